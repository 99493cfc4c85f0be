// The hidden run's job file, as a script or a person may have written it:
// any bytes through the job reader. A file either reads or is refused with
// the parser's message; what it reads holds upper-cased switches and names.
#include <string>

#include "FuzzSupport.h"
#include "platform/AsciiCase.h"
#include "ui/presenters/run/HiddenRunJob.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  THiddenRunJob job;
  if (!fuzz::Completes([&] { job = ReadHiddenRunJob(std::string(fuzz::Bytes(data, size))); })) return 0;
  if (job.HashCtrl != AsciiUpperCopy(job.HashCtrl)) fuzz::Fail("a switch is not upper-cased");
  for (const THiddenRunItem& item : job.Data)
    if (item.DataSet != AsciiUpperCopy(item.DataSet)) fuzz::Fail("a data-set name is not upper-cased");
  if (!job.HasData && !job.Data.empty()) fuzz::Fail("files without DATA");
  return 0;
}
