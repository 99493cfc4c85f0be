// "Project.xml" as any program or person may have left it: a requested data
// set, an external data set's file settings, an external data set or an
// operation (first byte 0, 1, 2 or 3 modulo 4) read from any bytes, then written back as CFG rows and saved again. Whatever
// the bytes, the read ends or fails with the program's own exceptions, and
// what was read writes its rows.
#include <string>

#include "Common/Sy/SyXmlSerializer.h"
#include "FuzzSupport.h"
#include "platform/ByteStream.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/FileSetting.h"

using namespace zavek;

namespace {

template <class T>
void ReadAndWrite(std::string_view xml) {
  T object;
  TMemoryByteStream in(xml);
  if (!fuzz::Completes([&] { TSyXmlSerializer::LoadFromStream(object, in); })) return;
  TCfgRows rows;
  // An operation read alone is outside a project: resolving its data sets
  // fails with the program's own message.
  if (!fuzz::Completes([&] { object.GetResultMetadataInfo(rows); })) return;
  TMemoryByteStream out;
  TSyXmlSerializer::SaveToStream(object, out);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 20)) return 0;
  static const bool registered = [] {
    RegisterDataSetClasses();
    RegisterFileSettingClasses();
    RegisterOperationClasses();
    return true;
  }();
  (void)registered;
  const std::string_view xml = fuzz::Bytes(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: ReadAndWrite<TMDDatasetBase>(xml); break;
    case 1: ReadAndWrite<TMDFileSetting>(xml); break;
    case 2: ReadAndWrite<TMDDataSetKO>(xml); break;
    default: ReadAndWrite<TMDDSLink>(xml); break;
  }
  return 0;
}
