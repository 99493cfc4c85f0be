/*
 * Moves the general parameters between the project and a plain page structure, and checks what the
 * user types there. ShowGeneralParams fills the page from the session information and operation
 * modes, and SaveGeneralParams writes it back; the two have to mirror each other, with empty mask
 * texts standing for values that are not set. NormalizeVersionText, FilterDigitKey and
 * StartDateError work on text alone and leave it to the caller to show an error.
 */
#include "ui/presenters/editor/GeneralParams.h"

#include <charconv>

#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "project/Project.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

namespace {

// The editor's metadata check looks captions up by these names when it reports a ";" in a field,
// so a renamed row there would show the control's name instead of its caption.
constexpr std::array<TGeneralParamLabel, 23> kGeneralParamLabels{{
    {"DefSessionName", "Наименование сеанса контроля*"},
    {"KOName", "Фирменное наименование КО"},
    {"KORegN", "Рег. № КО"},
    {"FilName", "Наименование филиала КО"},
    {"FilNumb", "Порядковый № филиала"},
    {"PodrName", "Наименование внутреннего структурного подразделения"},
    {"IdIvsTorv", "ИД ИВС ТОРВ"},
    {"CheckStartDate", "Дата начала проверки"},
    {"MinZavekVersion", "Минимальная версия ЗавеК"},
    {"FlagCalcHashSum", "Выполнять вычисления хэш-значения на результирующие файлы"},
    {"ParamCotrolLEN", "Длина значения хэш-функции"},
    {"rgGostNum", "ГОСТ для вычисленияхэш-значения"},
    {"cbCreateZND", "Формировать загружаемый набор данных"},
    {"FlagExclFile", "Формировать файлы c исключёнными записями (excluded)"},
    {"FlagBadFile", "Формировать файлы с отбракованными записями (bad)"},
    {"cbFlagNegativeFile", "Формировать файлы с негативными записями (negative)"},
    {"cbControlXSD", "Осуществлять контроль по схемам XSD"},
    {"cbControlLogic", "Осуществлять логический контроль"},
    {"cmbSUBD", "СУБД АС Олмера:"},
    {"rbAllMessage", "Показывать все сообщения каждого вида"},
    {"rbInputCountMessage", "Показывать"},
    {"cbExtendedStatMsgs", "Статистика в разрезе полей данных"},
    {"rbUseDefDatePrefix4TimeVal", "Использовать префикс по-умолчанию"},
}};

// Cuts spaces only, at both ends; the spaces inside a mask text stay, so the empty date mask comes
// out as ".  .".
std::string GeneralTrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

// 2000 is a leap year by the 400 rule, 1900 is not, 2024 is.
bool StartDateIsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int StartDateDaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month must be 1 to 12, because it indexes the table; StartDateError tests the month before
  // it calls this.
  return m == 2 && StartDateIsLeap(y) ? 29 : kDays[m - 1];
}

// Both characters must already be known to be digits: "31" gives 3 * 10 + 1 = 31.
int StartDateTwoDigits(const std::string& s, size_t at) { return (s[at] - '0') * 10 + (s[at + 1] - '0'); }

}  // namespace

const std::array<TGeneralParamLabel, 23>& GeneralParamLabels() { return kGeneralParamLabels; }

// No selection (-1) or an index past the list gives an empty text, which SaveGeneralParams passes
// on as the database kind.
std::string TGeneralParams::SUBDText() const {
  return SUBDIndex >= 0 && SUBDIndex < static_cast<int>(SUBDItems.size()) ? SUBDItems[static_cast<size_t>(SUBDIndex)]
                                                                          : std::string();
}

// Starts from the defaults of the structure, so a new field is cleared without a line here. The
// database list is carried over because its entries depend on the project, and its first entry
// becomes the selection.
TGeneralParams ClearedGeneralParams(const TGeneralParams& Before) {
  TGeneralParams page;
  page.SUBDItems = Before.SUBDItems;
  page.SUBDIndex = Before.SUBDItems.empty() ? -1 : 0;
  page.ExtendedStatMsgs = Before.ExtendedStatMsgs;
  return page;
}

TGeneralParams ShowGeneralParams(TMDProject& Project) {
  const TMDSessionInfo& info = Project.SessionInfo();
  const TMDOperationModes& modes = Project.OperationModes();
  TGeneralParams page;
  page.DefSessionName = info.DefSessionName;
  page.KOName = info.KOName;
  page.KORegN = info.KORegN;
  page.FilName = info.FilName;
  page.FilNumb = info.FilNumb;
  page.PodrName = info.PodrName;
  page.IdIvsTorv = info.IdIvsTorv;
  page.CheckStartDate = info.CheckStartDate.empty() ? kEmptyDateMask : info.CheckStartDate;
  page.MinZavekVersion = modes.VersionMinMCD.empty() || modes.VersionMinMCD == "0.0.0.0"
                             ? kEmptyVersionMask
                             : Cp1251ToUtf8(modes.VersionMinMCD);
  page.FlagCalcHashSum = modes.FlagCalcHashSum();
  page.ParamCotrolLEN = modes.ParamCotrolLEN == hsLEN512 ? 1 : 0;
  page.GostNum = modes.ParamCotrolHASH == hsGOST94 ? 0 : 1;
  page.CreateZND = modes.FlagGenFile();
  page.ExclFile = modes.FlagExclFile();
  page.BadFile = modes.FlagBadFile();
  page.NegativeFile = modes.FlagNegativeFile();
  page.ControlXSD = modes.FlagXSDControl;
  page.ControlLogic = modes.FlagLogicControl;
  // "ORACLE" is offered only to a project that has it already.
  page.SUBDItems.clear();
  // A project of this kind gets the list ORACLE, MSSQL and index 0; any other project gets MSSQL
  // alone, at index 0 if that is its kind.
  if (modes.TypeSUBD == tsubdORACLE) page.SUBDItems.push_back("ORACLE");
  page.SUBDItems.push_back("MSSQL");
  page.SUBDIndex = -1;
  const std::string kind(enumTypeSUBDInfos[modes.TypeSUBD].Code);
  // A kind that matches no entry leaves the index at -1, so the page shows no selection.
  for (size_t i = 0; i < page.SUBDItems.size(); ++i)
    if (!kind.empty() && page.SUBDItems[i] == kind) page.SUBDIndex = static_cast<int>(i);
  page.AllMessages = modes.MaxErrors < 1;
  // A limit below 1 means that all messages are shown; the count field then proposes 10, which is
  // stored only if the user turns the "all" choice off.
  page.CountMessage = modes.MaxErrors < 1 ? 10 : modes.MaxErrors;
  page.ExtendedStatMsgs = modes.FlagExtendedStatMsgs();
  page.UseDefDatePrefix = modes.FlagDateAddToTime;
  return page;
}

// Writes every value of the page, changed or not. Callers run it before they compare, check or
// write the project, since edits live only in the page until then.
void SaveGeneralParams(const TGeneralParams& Page, TMDProject& Project) {
  TMDSessionInfo& info = Project.SessionInfo();
  TMDOperationModes& modes = Project.OperationModes();
  info.DefSessionName = Page.DefSessionName;
  info.KOName = Page.KOName;
  info.KORegN = Page.KORegN;
  info.FilName = Page.FilName;
  info.FilNumb = Page.FilNumb;
  info.PodrName = Page.PodrName;
  info.IdIvsTorv = Page.IdIvsTorv;
  // The untouched mask trims to ".  ." and is stored as an empty date; other text is stored as the
  // mask holds it, blanks included.
  info.CheckStartDate = GeneralTrimBlanks(Page.CheckStartDate) != ".  ." ? Page.CheckStartDate : std::string();
  // A version the page shows as it was read stays in the form it was read:
  // the CFG written from the project then says what it said.
  const std::string version = NormalizeVersionText(Page.MinZavekVersion);
  if (Page.MinZavekVersion == kEmptyVersionMask)
    modes.VersionMinMCD = "0.0.0.0";
  else if (version != NormalizeVersionText(Cp1251ToUtf8(modes.VersionMinMCD)))
    modes.VersionMinMCD = Utf8ToCp1251(version);
  modes.ParamCotrolLEN = Page.ParamCotrolLEN == 1 ? hsLEN512 : hsLEN256;
  modes.ParamCotrolHASH = Page.GostNum == 0 ? hsGOST94 : hsGOST2012;
  modes.SetFlagGenFile(Page.CreateZND);
  modes.SetFlagExclFile(Page.ExclFile);
  modes.SetFlagBadFile(Page.BadFile);
  modes.SetFlagNegativeFile(Page.NegativeFile);
  modes.FlagXSDControl = Page.ControlXSD;
  modes.FlagLogicControl = Page.ControlLogic;
  modes.TypeSUBD = StrToTypeSUBD(Page.SUBDText());
  modes.MaxErrors = Page.AllMessages ? 0 : Page.CountMessage;
  modes.SetFlagExtendedStatMsgs(Page.ExtendedStatMsgs);
  modes.FlagDateAddToTime = Page.UseDefDatePrefix;
}

std::string NormalizeVersionText(const std::string& Text) {
  std::vector<std::string> parts;
  size_t from = 0;
  // Splits at each dot and keeps empty parts, so "1..2" gives "1", "" and "2".
  for (;;) {
    const size_t dot = Text.find('.', from);
    parts.push_back(Text.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
    if (dot == std::string::npos) break;
    from = dot + 1;
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    // A part stands right-aligned wherever its blanks were: the edit's mask
    // leaves a short part typed before "." on the left.
    std::string part;
    for (char c : parts[i])
      if (c != ' ') part += c;
    const size_t width = i < 3 ? 2 : 4;
    // Pads only the parts that are there and never shortens one: "1.2" becomes "01.02", and a part
    // already longer than its width stays whole.
    if (i < 4 && part.size() < width) part.insert(0, width - part.size(), ' ');
    for (char& c : part)
      if (c == ' ') c = '0';
    if (i) out += '.';
    out += part;
  }
  return out;
}

// Ctrl+C, Backspace and Ctrl+X pass at once; a character that is neither a digit nor one of the
// four control codes is refused silently. A paste is judged by the clipboard's text, and a missing
// clipboard counts as an empty text, which is refused.
TDigitKeyResult FilterDigitKey(char Key, const std::string& FieldText, IClipboard* Clipboard) {
  constexpr char kCopy = 3, kBackspace = 8, kPaste = 22, kCut = 24;
  const bool control = Key == kCopy || Key == kBackspace || Key == kPaste || Key == kCut;
  if (!control && !AsciiIsDigit(Key)) return {};
  if (Key == kPaste) {
    const std::string text = Clipboard ? Clipboard->Text().value_or("") : std::string();
    long long n = 0;
    // The end pointer must reach the end of the text: "12a" parses as 12 but stops at the "a" and
    // is refused.
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size())
      return {false, "Допускаются только цифры."};
    if (text.size() > 5) return {false, "Максимум 5 цифр."};
  }
  // A field of five characters takes no further digit, while the control keys still work in it.
  if (FieldText.size() >= 5 && !control) return {};
  return {true, {}};
}

std::optional<std::string> StartDateError(const std::string& MaskText) {
  const std::string text = GeneralTrimBlanks(MaskText);
  if (text == ".  ." || text.empty()) return std::nullopt;
  // dd?mm?yyyy: the separators may be any character, the month starts 0-1,
  // the year 1-9.
  const bool shape = text.size() == 10 && AsciiIsDigit(text[0]) && AsciiIsDigit(text[1]) && text[3] >= '0' &&
                     text[3] <= '1' && AsciiIsDigit(text[4]) && text[6] >= '1' && text[6] <= '9' &&
                     AsciiIsDigit(text[7]) && AsciiIsDigit(text[8]) && AsciiIsDigit(text[9]);
  // The shape test compares the length first, so the fixed positions are read only in a text of
  // ten characters.
  if (!shape || text[2] != '.' || text[5] != '.') return std::string(kStartDateFormatError);
  const int day = StartDateTwoDigits(text, 0), month = StartDateTwoDigits(text, 3);
  // The year is read in two halves: "2024" gives 20 * 100 + 24.
  const int year = StartDateTwoDigits(text, 6) * 100 + StartDateTwoDigits(text, 8);
  // The month is tested before the day, which keeps the table index in range. An impossible date
  // counts as a format error even in an early year: 30.02.1850 gets that error, 28.02.1850 the one
  // for early dates.
  if (month < 1 || month > 12 || day < 1 || day > StartDateDaysInMonth(year, month)) return std::string(kStartDateFormatError);
  if (year < 1900) return std::string(kStartDateTooEarly);
  return std::nullopt;
}

}  // namespace zavek
