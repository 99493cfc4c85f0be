// The strict pre-check of an electronic document's XML header and the masked
// copy of a faulty header for the program log.
#include <algorithm>
#include <cstring>

#include "datafiles/XMLServiceNames.h"
#include "Common/strdll/FieldBuffer.h"
#include "headers/HeaderTexts.h"
#include "headers/XMLHeaderReader.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "services/Depersonalize.h"
#include "services/SharedHelpers.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

constexpr int32_t kMaxName = kFieldBufferSize;
// Every tag end the pre-check reaches by scanning to ">" lies at or below
// this offset: the header of an electronic document is short.
constexpr int32_t kMaxTagEnd = 8001;

// Ends the pre-check from any depth of its calls; CheckHeader catches the exception and hands the
// message on as the reason.
[[noreturn]] void Fail(const char* Message) { throw EExceptionSkipBlock(Message); }

// A prefix test that ignores ASCII case, so "file" accepts "FileName" as well; a shorter s never
// matches.
bool StartsCI(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && AsciiSameText(s.substr(0, prefix.size()), prefix);
}

}  // namespace

// The cursor p, the tag counter and the stack of open names are shared by all steps of one check.
// CheckHeader keeps the state outside its try block, so p is still readable after a failure.
struct TMDXMLHeaderReader::TCheckState {
  const char* B = nullptr;
  int32_t L = 0;
  int32_t p = 0;
  int32_t Tags = 0;
  std::vector<std::string> Stack;
  bool BlankBeforeGt = false;
};

namespace {

// Leaves p on the ">" itself, not behind it, and counts the tag. EndTest merely chooses the
// message given when the buffer runs out. The length test lets offset 8001 pass and fails at 8002.
void SkipToTagEnd(const char* B, int32_t L, int32_t& p, int32_t& Tags, bool EndTest) {
  for (;;) {
    if (EndTest && p > L - 1) Fail("Прочитан весь буфер, но конец строки не достигнут.");
    if (p > kMaxTagEnd) Fail("Превышение максимальной длины строки.");
    if (p < 0 || p >= L) Fail("Ошибка при получении очередного символа из буфера.");
    if (B[p] == '>') {
      ++Tags;
      return;
    }
    ++p;
  }
}

// Leaves p on the ">" of the closing mark and does not count a tag. It looks backwards from each
// ">", so it also works when the name scan has already run up to the comment's end.
void SkipComment(const char* B, int32_t L, int32_t& p) {
  for (; p < L; ++p)
    if (B[p] == '>' && p > 2 && B[p - 1] == '-' && B[p - 2] == '-') return;
  Fail("Прочитан весь буфер, но конец комментария не найден.");
}

}  // namespace

// Finds how far the header reaches once the check has failed, so that the caller gets a usable
// length. The first "<" that begins one of the four texts, ignoring case, decides: if its ">" is
// at offset 412 the answer is 413. With no match, or no ">" after it, the whole buffer counts as
// header.
int32_t TMDXMLHeaderReader::HeaderEndAfterFailure(const char* Buff, int32_t L) const {
  const std::string ends[] = {"</THEADER>", "</RSHEADER>", "<" + FTableTagName, "<" + FRowTagName};
  for (int32_t i = 0; i < L; ++i) {
    if (Buff[i] != '<') continue;
    for (const std::string& e : ends) {
      // An empty table or row tag would leave a bare "<", which matches at the very first tag; the
      // size test drops it.
      if (e.size() < 2 || static_cast<size_t>(L - i) < e.size()) continue;
      if (!Cp1251SameText(std::string_view(Buff + i, e.size()), e)) continue;
      const void* gt = std::memchr(Buff + i, '>', static_cast<size_t>(L - i));
      return gt ? static_cast<int32_t>(static_cast<const char*>(gt) - Buff) + 1 : L;
    }
  }
  return L;
}

// Expects Start at the first character of the name and p at or after it. The name must be a
// service tag and equal the most recently opened one, ignoring case. Success counts the tag and
// leaves p on its ">"; a mismatch moves p to the header's presumed end before failing, because
// CheckHeader reports p as the length.
void TMDXMLHeaderReader::CheckClosingTag(TCheckState& S, int32_t Start, bool Container) {
  SkipToTagEnd(S.B, S.L, S.p, S.Tags, true);
  // Taking the count back makes S.Tags + 1 this tag's number in the finding below, and a tag that
  // fails is not counted.
  --S.Tags;  // the tag was counted by the skip already
  std::string_view name(S.B + Start, static_cast<size_t>(std::max(S.p - Start, 0)));
  if (name.size() > static_cast<size_t>(kMaxName))
    Fail(Container ? "Длина закрывающего тега-контейнера превышает максимальное значение."
                   : "Длина закрывающего тега превышает максимальное значение.");
  bool blank = false;
  if (const size_t b = name.find(' '); b != std::string_view::npos) {
    name = name.substr(0, b);
    blank = true;
  }
  std::string popped;
  if (!S.Stack.empty()) {
    popped = S.Stack.back();
    S.Stack.pop_back();
  }
  // A closed container ends the check: the empty stack makes the loop in CheckHeaderStep return.
  if (Container) S.Stack.clear();
  if (IsServiceTag(name) && Cp1251SameText(name, popped)) {
    if (blank)
      AddST(errXML_SERVICETAG_CONTENT_HDR_SPACE, empNesootv, false,
            StrFormat(ReservedVariant(errXML_SERVICETAG_CONTENT_HDR_SPACE, 1).c_str(),
                      Cp1251ToUtf8(name).c_str(), std::to_string(S.Tags + 1).c_str()),
            "", false, "", S.Tags + 1);
    ++S.Tags;
    return;
  }
  S.p = HeaderEndAfterFailure(S.B, S.L);
  Fail(Container ? "Имя закрывающего тега-контейнера недопустимо, либо не совпадает с именем открывающего."
                 : "Имя закрывающего тега недопустимо, либо не совпадает с именем открывающего.");
}

// State 1 looks for the next "<", 2 reads a tag name, 3 skips attributes, 4 looks for the closing
// tag after a value, 5 and 6 check a closing tag. A tag with attributes is treated as a container
// and stays on the stack; one without them is a value element, closed before state 4 returns.
// Calls nest just a few levels deep, since state 1 loops over the tags instead of recursing.
void TMDXMLHeaderReader::CheckHeaderStep(TCheckState& S, int State, int32_t Start) {
  for (;;) {
    if (S.p < 0 || S.p >= S.L) Fail("Выход за границу буфера при разборе заголовка.");
    const char ch = S.B[S.p];
    switch (State) {
      case 1:
        if (ch == '<') {
          ++S.p;
          CheckHeaderStep(S, 2, S.p);
        }
        break;
      case 2: {
        while (S.p < S.L && S.B[S.p] != ' ' && S.B[S.p] != '/' && S.B[S.p] != '>') ++S.p;
        if (S.p >= S.L) Fail("Выход за границу буфера при разборе заголовка.");
        // A slash straight after "<" means a closing tag met between elements, which is the
        // container's; a value element's own closing tag is consumed in state 5.
        if (S.B[S.p] == '/') {
          ++S.p;
          CheckHeaderStep(S, 6, S.p);
          return;
        }
        const std::string_view name(S.B + Start, static_cast<size_t>(S.p - Start));
        if (name.size() > static_cast<size_t>(kMaxName)) Fail("Длина поля превышает максимальное значение.");
        bool blankBeforeGt = false;
        bool afterBlank = false;
        if (S.B[S.p] == ' ') {
          while (S.p < S.L && S.B[S.p] == ' ') ++S.p;
          if (S.p >= S.L) Fail("Прочитан весь буфер, но конец строки не достигнут.");
          if (S.B[S.p] == '>')
            blankBeforeGt = true;
          else
            afterBlank = true;
        }
        if (IsServiceTag(name)) {
          // A value element is counted once, at its closing tag, so findings for its opening and
          // closing tags carry the same number.
          if (blankBeforeGt)
            AddST(errXML_SERVICETAG_CONTENT_HDR_SPACE, empNesootv, false,
                  StrFormat(ReservedVariant(errXML_SERVICETAG_CONTENT_HDR_SPACE, 0).c_str(),
                            Cp1251ToUtf8(name).c_str(), std::to_string(S.Tags + 1).c_str()),
                  "", false, "", S.Tags + 1);
          S.Stack.emplace_back(name);
          // In state 3 p is on the first attribute, in state 4 on the ">" of the opening tag.
          CheckHeaderStep(S, afterBlank ? 3 : 4, S.p);
          return;
        }
        if (name.substr(0, 3) == "!--") {
          // A comment: skipped, and the level that met its "<" goes on.
          SkipComment(S.B, S.L, S.p);
          return;
        }
        S.p = HeaderEndAfterFailure(S.B, S.L);
        Fail("Имя открывающего тега недопустимо.");
      }
      case 3:
        SkipToTagEnd(S.B, S.L, S.p, S.Tags, false);
        return;
      case 4:
        if (ch == '<' && S.p + 1 < S.L && S.B[S.p + 1] == '/') {
          S.p += 2;
          CheckHeaderStep(S, 5, S.p);
          return;
        }
        break;
      case 5:
      case 6:
        CheckClosingTag(S, Start, State == 6);
        return;
      default:
        return;
    }
    // The stack starts with a placeholder name, so it is not empty before the first tag, and
    // closing a value element cannot empty it either.
    if (S.Stack.empty()) return;
    ++S.p;
    if (S.p > S.L - 1) Fail("Выход за границу буфера при разборе заголовка.");
  }
}

// Returns true with N on the ">" that closed the container. On a failed check N is the place
// reached, or the header end found after a bad tag name, and Reason says why. False with an empty
// Reason and N of 0 means that the file name, the description or a tag name was not set and
// nothing was examined.
bool TMDXMLHeaderReader::CheckHeader(const char* Buff, int32_t L, int32_t& N, std::string& Reason) {
  Reason.clear();
  N = 0;
  if (FFileName.empty() || !FMDEFileInfoHDR || FTableTagName.empty() || FRowTagName.empty()) return false;
  if ((FPageCode == pcNONE || FPageCode == pcUNKNOWN) && FDSKOI) FPageCode = FDSKOI->DeclaredPageCode();
  TCheckState S;
  S.B = Buff;
  // A null buffer gets length 0, so the first step fails with a message instead of reading it.
  S.L = Buff ? L : 0;
  S.Stack.emplace_back("Start");
  try {
    CheckHeaderStep(S, 1, 0);
    N = S.p;
    return true;
  } catch (const EExceptionSkipBlock& e) {
    // This handler comes before the general one so that the text from Fail becomes the reason
    // unchanged.
    Reason = e.what();
  } catch (const Exception& e) {
    // A critical exception is not turned into a reason; it goes on to the caller.
    if (e.IsCritical()) throw;
    Reason = std::string("Ошибка в CheckHeader().\r\nНеобработанное исключение при предварительной проверке "
                         "заголовка:\r\n") + e.what();
  }
  N = std::clamp(S.p, 0, S.L);
  return false;
}

// Masks a copy of the header in place, byte for byte, so the result has exactly N bytes and every
// tag, quote and line break keeps its offset. The scan reads Buff and writes out, so a masked byte
// can never be mistaken for markup.
std::string TMDXMLHeaderReader::ChangeSourceHeaderXML(const char* Buff, int32_t N) const {
  if (N <= 0 || !Buff) {
    bool found = false;
    return CopyFieldBytes(Buff, 0, 0, found);
  }
  std::string out(Buff, static_cast<size_t>(N));
  const int32_t limit = std::min(N, kScanLimit);
  // Declared outside the try block because the error message reports the position reached.
  int32_t i = 0;
  try {
    auto mask = [&](int32_t from, int32_t to) {
      for (int32_t k = from; k < to; ++k) out[static_cast<size_t>(k)] = DepersonalizeChar(out[static_cast<size_t>(k)]);
    };
    // Just the name lookups are limited to kScratchSize bytes; masking still covers the full
    // length of the name.
    auto examined = [&](int32_t from, int32_t to) {
      return std::string_view(Buff + from, static_cast<size_t>(std::min(to - from, kScratchSize)));
    };
    while (i < limit && Buff[i] != '<') ++i;  // bytes before the first tag stay
    while (i < limit) {
      if (Buff[i] != '<') {
        // Element text and the text between tags.
        const int32_t from = i;
        while (i < limit && Buff[i] != '<') ++i;
        mask(from, i);
        continue;
      }
      ++i;
      if (i < limit && Buff[i] == '!') {
        // A comment or declaration stays as written.
        while (i < limit && Buff[i] != '>') ++i;
        ++i;
        continue;
      }
      if (i < limit && Buff[i] == '/') ++i;
      const int32_t nameFrom = i;
      while (i < limit && Buff[i] != ' ' && Buff[i] != '/' && Buff[i] != '>' && Buff[i] != '\n') ++i;
      // Names from the service vocabulary stay readable in the log, others are masked.
      if (!IsServiceTag(examined(nameFrom, i))) mask(nameFrom, i);
      // Attributes up to the end of the tag.
      while (i < limit && Buff[i] != '>') {
        const char c = Buff[i];
        if (c == ' ' || c == '/' || c == '\r' || c == '\n' || c == '\t') {
          ++i;
          continue;
        }
        const int32_t attrFrom = i;
        while (i < limit && Buff[i] != '=' && Buff[i] != '>' && Buff[i] != ' ') ++i;
        const std::string_view attr = examined(attrFrom, i);
        if (!IsServiceAttribute(attr)) mask(attrFrom, i);
        while (i < limit && Buff[i] != '"' && Buff[i] != '\'' && Buff[i] != '>') ++i;
        // Without a quoted value there is nothing more to mask in this tag.
        if (i >= limit || Buff[i] == '>') break;
        // The value ends at the same kind of quote that opened it, so an apostrophe inside double
        // quotes belongs to the value.
        const char quote = Buff[i++];
        const int32_t valueFrom = i;
        while (i < limit && Buff[i] != quote) ++i;
        const int32_t valueTo = i;
        if (i < limit) ++i;
        if (valueTo == valueFrom) continue;
        // The attribute's name decides how its value is treated: a name starting with "file" has
        // its value masked as a file name, values of "version", "len" and "encoding" stay, and the
        // rest are masked by character. So version="4.01" remains, while sender="77" does not.
        if (StartsCI(attr, "file")) {
          const std::string masked = DepersonalizeFileName(std::string_view(Buff + valueFrom, static_cast<size_t>(valueTo - valueFrom)));
          // The copied length is capped at the value's own, so a longer masked name cannot
          // overwrite the closing quote.
          std::memcpy(out.data() + valueFrom, masked.data(), std::min(masked.size(), static_cast<size_t>(valueTo - valueFrom)));
        } else if (!StartsCI(attr, "version") && !StartsCI(attr, "len") &&
                   !StartsCI(attr, "encoding")) {
          mask(valueFrom, valueTo);
        }
      }
      ++i;
    }
  } catch (const Exception& e) {
    if (e.IsCritical()) throw;
    throw EExceptionSkipBlock(StrFormat("Ошибка в TMDXMLHeaderReader.ChangeSourceHeaderXML().\r\nНеобработанное "
                                        "исключение при обезличивании данных заголовка в позиции (%d). %s.",
                                        i, e.what()),
                              true);
  }
  return out;
}

// The heading is converted to windows-1251 while the body keeps the file's own bytes. The body is
// built before anything is written, so an exception while masking leaves no lone heading in the
// log.
void TMDXMLHeaderReader::LogMaskedHeader(const char* Buff, int32_t N) const {
  const std::string heading =
      Utf8ToCp1251(StrFormat("Вывод обезличенного заголовка для файла \"%s\" :\r\n", FFileName.c_str()));
  const std::string body = ChangeSourceHeaderXML(Buff, N);
  LogWriteData(heading, body, true, ltBoth);
}

}  // namespace zavek
