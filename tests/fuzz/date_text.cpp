// Date, time and date-time texts of data fields: a mask, a NUL and a value.
// The first byte picks the kind of mask. The mask is prepared as the data-set
// description gives it; the value is normalised in buffers of exactly the
// documented size, then decoded, and read by the word parsers; the value
// decoded is written back by the mask taken as a pattern.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "Common/kernel/DateTimeDecode.h"
#include "Common/kernel/DateTimeFormat.h"
#include "Common/kernel/DateTimeNormalize.h"
#include "Common/kernel/DateTimeTextA.h"
#include "FuzzSupport.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto kind = static_cast<TDTFormatType>(data[0] % 3);
  const bool restart = data[0] & 4;
  std::string_view rest = fuzz::Bytes(data + 1, size - 1);
  const std::string_view mask = fuzz::Head(rest);
  const std::string_view value = rest;
  const int len = static_cast<int>(value.size());

  TDateTime dt = 0;
  TryTextToDateDMY(value, dt, '.');
  TryTextToTimeHMSZ(value, dt, ':');
  TExtendedX87 words;
  TextToDateTimeByWords(value, words, data[0] % 8, '.', ':');

  TDateTimeFormat f;
  std::string error;
  // An empty mask or one past the longest raises; a faulty one gives false.
  bool prepared = false;
  fuzz::Completes([&] { prepared = PrepareDateTimeFormat(mask, &f, kind, error); });
  if (!prepared) return 0;
  DecodeDateTimeText(value.data(), len, &f, dt, restart);

  const int room = std::max(len, DateTimeNormalizeRoom);
  std::unique_ptr<char[]> work(new char[static_cast<size_t>(room)]), buf(new char[static_cast<size_t>(room)]);
  if (len == 0) return 0;  // an empty value is left as it is, unterminated
  std::memcpy(buf.get(), value.data(), value.size());
  int n = len;
  TNormalizeFlags flags = TNormalizeFlags::None;
  switch (kind) {
    case dtftDate: flags = NormalizeDate(work.get(), buf.get(), n, f); break;
    case dtftTime: flags = NormalizeTime(work.get(), buf.get(), n, f); break;
    case dtftDtTm: flags = NormalizeDateTime(work.get(), buf.get(), n, f); break;
  }
  if (n < 0 || n >= room || buf[n] != '\0') fuzz::Fail("normalised length");
  if (std::strlen(work.get()) > static_cast<size_t>(n)) fuzz::Fail("work copy longer than the value");
  // A date-time's completion writes only the places the mask has (two for a one-letter
  // part, and a century in front of a short year, whatever its digits), and
  // the output copy leaves out zeros alone: every other digit stays, in its
  // order.
  // (A digit the mask has as a separator goes with the part it stands by.)
  int places = 0;
  bool sepDigit[256] = {};
  for (int k = 0; k < f.PartCount(); ++k) {
    const TDTFormatPartInfo& p = f.Part(k);
    if (p.PTyp == fctSP) {
      for (char c : p.PStr)
        if (c >= '0' && c <= '9') {
          ++places;
          sepDigit[static_cast<unsigned char>(c)] = true;
        }
    } else {
      places += p.PLen == 1 ? 2 : p.PLen + (p.PTyp == fctYY ? 2 : 0);
    }
  }
  auto nonZeroDigits = [&](std::string_view s) {
    std::string d;
    for (char c : s)
      if (c >= '1' && c <= '9' && !sepDigit[static_cast<unsigned char>(c)]) d += c;
    return d;
  };
  const std::string_view normalised(buf.get(), static_cast<size_t>(n));
  // (Checked where nothing was dropped: a text with stray characters is
  // reported and refused whatever it became. The time alone keeps its rule
  // of ":00" after a text read as hours and minutes, whatever the mask's last
  // parts.)
  const bool onlyCompleted =
      !Any(flags & ~(TNormalizeFlags::PartCompleted | TNormalizeFlags::TimeAdded | TNormalizeFlags::ZeroSecondsCut));
  if (kind == dtftDtTm && onlyCompleted &&
      std::count_if(normalised.begin(), normalised.end(), [](char c) { return c >= '0' && c <= '9'; }) > places)
    fuzz::Fail("more digits than the mask has places");
  if (nonZeroDigits(work.get()) != nonZeroDigits(normalised)) fuzz::Fail("the output copy lost a digit");
  if (DecodeDateTimeText(buf.get(), n, &f, dt, restart)) {
    char text[256];
    const int written = DateTimeToTextA(text, sizeof text, mask, dt);
    if (written < 0 || written >= static_cast<int>(sizeof text)) fuzz::Fail("date text length");
  }
  DateTimeFormatClear(&f);
  return 0;
}
