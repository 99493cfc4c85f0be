/*
 * Sorts the pieces of a delivered file's name into kinds and reports which are absent or malformed
 * as ready Russian list text. The constructor only splits the name and opens the slots. Check then
 * hands each piece, left to right, to SetPart, and the PartExist and PartValid queries mean
 * something only after that. The free functions at the end build a fresh object per call, run
 * Check and collect the findings.
 */
#include "integrity/ESDFileName.h"

#include <climits>

#include "datafiles/ESDFileName.h"
#include "platform/Path.h"

namespace zavek {
namespace {

// The list items of the kinds from the registration number on: what is
// missing, and (genitive) what is malformed.
struct TPartTexts {
  const char* Missing;
  const char* Invalid;
};
// Indexed by part kind, so the rows must keep the order of the enum. The first row stays blank
// because both list builders start at fnpRegN.
constexpr TPartTexts kPartTexts[fnpNONE] = {
    {"", ""},
    {"\t- регистрационный номер поднадзорной организации", "\t- регистрационного номера поднадзорной организации"},
    {"\t- порядковый номер филиала поднадзорной организации",
     "\t- порядкового номера филиала поднадзорной организации"},
    {"\t- дата начала периода, за который предоставляется информация",
     "\t- даты начала периода, за который предоставляется информация"},
    {"\t- дата окончания периода, за который предоставляется информация",
     "\t- даты окончания периода, за который предоставляется информация"},
    {"\t- дата формирования файла электронного документа", "\t- даты формирования файла электронного документа"},
    {"\t- порядковый номер файла", "\t- порядкового номера файла"},
    {"\t- обозначение кодировки (кодовой страницы), использованной для представления файла электронного документа",
     "\t- обозначения кодировки (кодовой страницы), использованной для представления файла электронного документа"},
};

// Two items give "a;\r\nb."; no items give an empty text without the closing full stop.
std::string JoinList(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ";\r\n" : "") + items[i];
  return items.empty() ? out : out + ".";
}

}  // namespace

TESDFileName::TESDFileName(TMDEFileInfo& MDEFileInfo, enumFileNameTempl FNmTmpl) : FNameTempl(FNmTmpl) {
  TMDEFileAttributes& attrs = *MDEFileInfo.Attrs();
  FFileName = ExtractFileName(attrs.FileName());
  // -1 means the edition is not yet known. The result is stored in the attributes, so later
  // objects for the same file reuse it.
  if (attrs.EditionNum == -1) attrs.EditionNum = ESDFileNameKind(FFileName);
  FFileEdition = attrs.EditionNum;
  const size_t dot = FFileName.rfind('.');
  const std::string stem = dot == std::string::npos ? FFileName : FFileName.substr(0, dot);
  size_t start = 0;
  for (;;) {
    const size_t us = stem.find('_', start);
    // Empty pieces between doubled underscores are kept, so a part's Index counts them too. Even
    // an empty stem yields one piece.
    SLParts.push_back(stem.substr(start, us == std::string::npos ? std::string::npos : us - start));
    if (us == std::string::npos) break;
    start = us + 1;
  }
  FPartsArr[fnpFDat].MrkCh = 'F';
  FPartsArr[fnpLDat].MrkCh = 'L';
  FPartsArr[fnpCDat].MrkCh = 'C';
  FPartsArr[fnpNONE].Skeep = true;
}

int32_t TESDFileName::AsInteger(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return -1;
  long long v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
    // One above INT_MAX is let through so that "-2147483648" still parses; the check after the
    // sign rejects the positive case. Stopping here also keeps a long digit string from
    // overflowing v.
    if (v > (long long)INT_MAX + 1) return -1;
  }
  if (negative) v = -v;
  if (v > INT_MAX || v < INT_MIN) return -1;
  return int32_t(v);
}

TDateTime TESDFileName::TextAsDate(const std::string& text) {
  if (text.size() != 8) return 0;
  const int y = AsInteger(text.substr(0, 4)), m = AsInteger(text.substr(4, 2)), d = AsInteger(text.substr(6, 2));
  if (y == -1 || m == -1 || d == -1) return 0;
  TDateTime value = 0;
  return TryEncodeDate(y, m, d, value) ? value : 0;
}

void TESDFileName::Check() {
  for (size_t i = 0; i < SLParts.size(); ++i) SetPart(SLParts[i], int32_t(i));
}

// The first non-empty piece is the code if it is no number; otherwise the code stays absent and
// the piece becomes the registration number. Later pieces go by opening letter or else to the
// first open plain kind, and a piece with no open kind is dropped.
void TESDFileName::SetPart(const std::string& T, int32_t i) {
  if (T.empty()) return;
  const auto assign = [&](TESDFileNamePartKind k) {
    FPartsArr[k].Index = i;
    FPartsArr[k].Skeep = true;
    // Both numbers stand before the dates, so the first date closes them. In
    // "LSOZ_1234_F20200101_001" the "001" therefore becomes the file number and the branch stays
    // missing.
    if (k == fnpFDat || k == fnpLDat || k == fnpCDat) FPartsArr[fnpRegN].Skeep = FPartsArr[fnpFilN].Skeep = true;
  };
  for (int k = fnpDocId; k < fnpNONE; ++k) {
    const auto K = TESDFileNamePartKind(k);
    if (FPartsArr[K].Skeep) continue;
    if (K == fnpDocId) {
      if (AsInteger(T) == -1) {
        assign(fnpDocId);
      } else {
        FPartsArr[fnpDocId].Skeep = true;
        assign(fnpRegN);
      }
      return;
    }
    const TESDFileNamePartKind M = T[0] == 'F' ? fnpFDat : T[0] == 'L' ? fnpLDat : T[0] == 'C' ? fnpCDat : fnpNONE;
    if (M != fnpNONE) {
      // A second piece with the same date letter is ignored, not passed on to a plain kind.
      if (!FPartsArr[M].Skeep) assign(M);
      return;
    }
    if (FPartsArr[K].MrkCh) continue;
    assign(K);
    return;
  }
}

std::string TESDFileName::PartText(TESDFileNamePartKind kind) const {
  const int32_t i = FPartsArr[kind].Index;
  return i < 0 ? std::string() : SLParts[size_t(i)];
}

std::string TESDFileName::DateText(TESDFileNamePartKind kind) const {
  const std::string t = PartText(kind);
  // Drops the opening letter: "F20200101" gives "20200101".
  return t.size() <= 1 ? std::string() : t.substr(1);
}

std::string TESDFileName::DocIdConst() const {
  return FNameTempl <= fntCtBk ? std::string(enumFileNameTemplInfos[FNameTempl].Code) : std::string();
}

bool TESDFileName::PartValid(TESDFileNamePartKind kind) const {
  switch (kind) {
    case fnpDocId:
      return DocIdValid();
    case fnpRegN:
      return RegNumValid();
    case fnpFilN:
      return FilNumValid();
    case fnpFDat:
      return DatFstValid();
    case fnpLDat:
      return DatLstValid();
    case fnpCDat:
      return DatCrtValid();
    case fnpPNum:
      return PNumValid();
    case fnpCPage:
      return CPageValid();
    default:
      return false;
  }
}

bool ESDFileNameDocIdValid(TMDEFileInfo& FileInfo, enumFileNameTempl Templ) {
  TESDFileName name(FileInfo, Templ);
  name.Check();
  return name.DocIdValid();
}

bool ESDFileNameMissingParts(TMDEFileInfo& FileInfo, enumFileNameTempl Templ, std::string& Text, int& Count) {
  TESDFileName name(FileInfo, Templ);
  name.Check();
  std::vector<std::string> items;
  for (int k = fnpRegN; k <= fnpCPage; ++k) {
    // Only edition 2 names carry a code page, so its absence counts there alone.
    if (k == fnpCPage && name.FileEdition() != 2) continue;
    if (!name.PartExist(TESDFileNamePartKind(k))) items.push_back(kPartTexts[k].Missing);
  }
  Count = int(items.size());
  Text = JoinList(items);
  return Count == 0;
}

bool ESDFileNameInvalidParts(TMDEFileInfo& FileInfo, enumFileNameTempl Templ, std::string& Text) {
  TESDFileName name(FileInfo, Templ);
  name.Check();
  std::vector<std::string> items;
  for (int k = fnpRegN; k <= fnpCPage; ++k) {
    const auto K = TESDFileNamePartKind(k);
    // Absent parts are left to ESDFileNameMissingParts. The code page needs no edition test here,
    // since CPageValid accepts anything outside edition 2.
    if (name.PartExist(K) && !name.PartValid(K)) items.push_back(kPartTexts[k].Invalid);
  }
  Text = JoinList(items);
  return items.empty();
}

}  // namespace zavek
