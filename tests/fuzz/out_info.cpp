// "OutInfo.xml" of a session folder, as any program or person may have left
// it: any bytes through the reader of the output-info records. A file that
// reads saves to bytes that read back to the same record.
#include <string>

#include "FuzzSupport.h"
#include "reports/OutInfo.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  TFLOutInfo info;
  if (!fuzz::Completes([&] { info.LoadText(fuzz::Bytes(data, size)); })) return 0;
  const std::string saved = info.SaveText();
  TFLOutInfo back;
  if (!fuzz::Completes([&] { back.LoadText(saved); })) fuzz::Fail("a saved record does not read back");
  if (back.SaveText() != saved) fuzz::Fail("a saved record reads back different");
  return 0;
}
