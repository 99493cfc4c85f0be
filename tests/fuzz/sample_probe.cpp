// A sample file's head through the structure probe: the first byte chooses
// the format (text, DBF, XML), the code page and the delimiters, the rest is
// the file. The probe never raises; it gives columns or a reason, never
// both, and reads no more than its head limit.
#include <string>

#include "FuzzSupport.h"
#include "headers/SampleProbe.h"
#include "platform/ByteStream.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 17)) return 0;
  TMemoryByteStream in;
  in.Write(data + 1, size - 1);
  in.Seek(0, TSeekOrigin::soBeginning);
  TSampleProbeSettings s;
  const int kind = data[0] & 3;
  s.Format = kind == 0 ? ffTXT : kind == 1 ? ffDBF : kind == 2 ? ffXML : ffNONE;
  s.PageCode = data[0] & 4 ? pcUTF16LE : data[0] & 8 ? pcDOS866 : pcWIN1251;
  s.DelimFields = data[0] & 16 ? "\t" : ";";
  s.DelimRecords = data[0] & 32 ? "\n" : "\r\n";
  s.SkeepHeaderRows = (data[0] >> 6) & 3;
  s.TableTag = data[0] & 64 ? "T" : "";
  s.HeadLimit = 4096;
  const TSampleProbe p = ProbeSampleStructure(in, "sample.dat", s);
  if (p.Columns.empty() == p.Reason.empty()) fuzz::Fail("columns and a reason, or neither");
  if (in.Position() > 4096) fuzz::Fail("read past the head");
  return 0;
}
