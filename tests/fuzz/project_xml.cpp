// "Project.xml" as any program or person may have left it: a requested data
// set (first byte even) or an external data set's file settings (odd) read
// from any bytes, then written back as CFG rows and saved again. Whatever
// the bytes, the read ends or fails with the program's own exceptions, and
// what was read writes its rows.
#include <string>

#include "Common/Sy/SyXmlSerializer.h"
#include "FuzzSupport.h"
#include "platform/ByteStream.h"
#include "project/DataSet.h"
#include "project/FileSetting.h"

using namespace zavek;

namespace {

template <class T>
void ReadAndWrite(std::string_view xml) {
  T object;
  TMemoryByteStream in(xml);
  if (!fuzz::Completes([&] { TSyXmlSerializer::LoadFromStream(object, in); })) return;
  TCfgRows rows;
  object.GetResultMetadataInfo(rows);
  TMemoryByteStream out;
  TSyXmlSerializer::SaveToStream(object, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  static const bool registered = [] {
    RegisterDataSetClasses();
    RegisterFileSettingClasses();
    return true;
  }();
  (void)registered;
  const std::string_view xml = fuzz::Bytes(data + 1, size - 1);
  if (data[0] % 2 == 0) {
    ReadAndWrite<TMDDatasetBase>(xml);
  } else {
    ReadAndWrite<TMDFileSetting>(xml);
  }
  return 0;
}
