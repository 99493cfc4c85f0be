/*
 * Turns a tab-separated directory text into a block of version records sorted by code and begin
 * date, with a slot table leading from a code to its newest version. LoadSpravText cuts the lines,
 * ParseSpravLine makes a record of a line or leaves it out, and BuildSprav links the sorted
 * records. The loader keeps finished directories in one list under fCrit and reads a missing one
 * on request. Pointers it hands out last until LoadAllSpravZAVEK clears that list or the loader is
 * destroyed.
 */
#include "rules/SpravLoader.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "Common/kernel/StrUtilsA.h"
#include "platform/AsciiCase.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"
#include "rules/SpravInfo.h"

namespace zavek {
namespace {

constexpr int64_t kFixed = 10000;  // fixed-point scale of numbers and dates
constexpr int64_t kPage = 4096;

// Field names in capitals with their byte positions in a version; the same
// for both directories.
struct TFieldOffset {
  std::string_view Name;
  int64_t Offset;
};
// The offsets repeat the layout of TSpravHistoryRec. Both directories share one record, so names
// pair up: CODEOB1 and CODE_S both mean the Code field at 0.
constexpr TFieldOffset kFieldOffsets[] = {{"CODEOB1", 0}, {"CODE_S", 0},   {"D_BEG", 8},   {"DATE_IN", 8},
                                          {"D_END", 16},  {"DATE_OUT", 16}, {"SIGN", 24}, {"RELATE", 24}};

// The columns a version is read from (1-based), with the description of each
// for the load messages.
enum TSpravColumn : uint8_t { scBAL, scSIGN, scCODEOB1, scD_BEG, scD_END, scCODE, scRELATE, scDATE_IN, scDATE_OUT, scCODE_S };
// Indexed by TSpravColumn, so the texts must stay in the order of that enum.
constexpr std::string_view kColumnNotes[] = {
    "Реквизит №1 - BAL",
    "Реквизит №4 - SIGN (тип)",
    "Реквизит №5 - CODEOB1 (балансовые счета)",
    "Реквизит №6 - D_BEG (дата начала действия)",
    "Реквизит №7 - D_END (дата конца действия)",
    "Реквизит №1 - CODE",
    "Реквизит №4 - RELATE (тип кассового символа)",
    "Реквизит №5 - DATE_IN (дата начала действия)",
    "Реквизит №6 - DATE_OUT (дата конца действия)",
    "Реквизит №8 - CODE_S (символ кассовой операции)",
};

// The fields of a line: split at single TABs, an empty field between two
// TABs counting; missing fields read as empty.
class TSpravLine {
 public:
  explicit TSpravLine(std::string_view line) : FLine(line) {
    size_t start = 0;
    for (;;) {
      const size_t tab = line.find('\t', start);
      // "A", two TABs and "B" give three fields, the middle one empty; an empty line gives one
      // empty field.
      FFields.push_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
  }
  std::string_view Field(int column) const {
    return column <= static_cast<int>(FFields.size()) ? TrimControl(FFields[static_cast<size_t>(column - 1)])
                                                      : std::string_view();
  }
  std::string_view Text() const { return FLine; }

 private:
  std::string_view FLine;
  std::vector<std::string_view> FFields;
};

// The cast comes before the multiplication, so the product is formed in 64 bits and a large 32-bit
// value cannot overflow.
int64_t ReadFixedInt(std::string_view text) { return static_cast<int64_t>(StrToIntA(text)) * kFixed; }

// "d.m.yyyy" with parts of any width, as a fixed-point day number.
int64_t ReadFixedDate(std::string_view text) {
  const TByteSet dot(".");
  TDateTime date = 0;
  // The count is tested first, so the parts are extracted only when there are three. They are
  // passed as year, month, day: "01.12.1997" is day 35765 and returns 357650000.
  if (StrWordCount(text, dot) < 3 ||
      !TryEncodeDate(StrToIntA(StrExtractWord(3, text, dot, false)), StrToIntA(StrExtractWord(2, text, dot, false)),
                     StrToIntA(StrExtractWord(1, text, dot, false)), date))
    throw EConvertError(StrFormat("'%s' is not a valid date", Cp1251ToUtf8(text).c_str()));
  return std::llround(date * kFixed);
}

// Parses one version line; false for a line that is left out.
bool ParseSpravLine(enumVarSprav kind, const TSpravLine& line, TSpravHistoryRec& rec) {
  // Names the column being read; each step below sets it before converting, so the handler can
  // tell which field failed.
  TSpravColumn reading = kind == vsGLMX ? scBAL : scCODE;
  rec = TSpravHistoryRec{};
  try {
    if (kind == vsGLMX) {
      // Only the first five characters count as the code. The key must be positive, and five
      // characters cannot exceed 99999, so it fits a slot: "20202" is stored as 202020000.
      std::string_view code = line.Field(5);
      if (code.size() < 5) return false;
      code = code.substr(0, 5);
      int32_t key = 0;
      if (!TryStrToIntA(code, key) || key <= 0) return false;
      reading = scSIGN, rec.Type = ReadFixedInt(line.Field(4));
      reading = scCODEOB1, rec.Code = ReadFixedInt(code);
      reading = scD_BEG, rec.DBeg = ReadFixedDate(line.Field(6));
      reading = scD_END, rec.DEnd = ReadFixedDate(line.Field(7));
      return true;
    }
    if (kind == vsF202R) {
      if (StrToIntA(line.Field(1)) < 0) return false;
      reading = scRELATE, rec.Type = ReadFixedInt(line.Field(4));
      reading = scDATE_IN, rec.DBeg = ReadFixedDate(line.Field(5));
      reading = scDATE_OUT, rec.DEnd = ReadFixedDate(line.Field(6));
      reading = scCODE_S;
      const int32_t symbol = StrToIntA(line.Field(8));
      // A symbol outside the address space could never be found: it is left
      // out with a note instead of being written past the slots.
      if (symbol < 0 || symbol >= TRecSpravLoadStruct::kSlots) {
        LogText(StrFormat("Справочник %s: символ %d вне диапазона 0..99999, строка пропущена: %s",
                          std::string(EnumVarSpravInfos[kind].Code).c_str(), symbol,
                          Cp1251ToUtf8(line.Text()).c_str()));
        return false;
      }
      rec.Code = int64_t{symbol} * kFixed;
      return true;
    }
    return false;
  } catch (...) {
    // The line's message carries the cause inside it, not after it.
    const auto [inner, critical] = detail::CurrentExceptionText();
    // A critical exception goes on unchanged; only ordinary ones are rewritten with the field and
    // the line.
    if (critical) throw;
    throw Exception(StrFormat("%s\r\nОшибка: %s\r\nПоле: %s\r\nСтрока: %s", Cp1251ToUtf8(line.Field(1)).c_str(),
                              inner.c_str(), std::string(kColumnNotes[reading]).c_str(),
                              Cp1251ToUtf8(line.Text()).c_str()));
  }
}

// The directory of the sorted versions: one history block and the slots.
std::unique_ptr<TRecSpravLoadStruct> BuildSprav(const std::vector<TSpravHistoryRec>& versions) {
  auto sprav = std::make_unique<TRecSpravLoadStruct>();
  const int64_t n = static_cast<int64_t>(versions.size());
  // Rounding down and adding a page always gives more than n * 40 bytes, so the n records fit and
  // an empty directory still gets a block: 103 versions take 4120 bytes and give 8192.
  sprav->SizeOfVAddressHistory = n * 40 / kPage * kPage + kPage;
  sprav->FHistory.reset(new TSpravHistoryRec[static_cast<size_t>(sprav->SizeOfVAddressHistory / 40)]());
  sprav->SizeOfVAddressSpace = int64_t{TRecSpravLoadStruct::kSlots} * 8 / kPage * kPage + kPage;
  sprav->FSpace.reset(new const TSpravHistoryRec*[static_cast<size_t>(sprav->SizeOfVAddressSpace / 8)]());
  TSpravHistoryRec* history = sprav->FHistory.get();
  for (int64_t i = 0; i < n; ++i) {
    history[i] = versions[static_cast<size_t>(i)];
    // Needs the sorted order: versions of one code are neighbours, so the record before is the
    // next older one. The slot is overwritten by each later version and ends at the newest, from
    // which Next leads back in time.
    if (i > 0 && history[i].Code / kFixed == history[i - 1].Code / kFixed) history[i].Next = &history[i - 1];
    sprav->FSpace[static_cast<size_t>(history[i].Code / kFixed)] = &history[i];
  }
  sprav->PBeginVAddressHistory = history;
  sprav->PBeginVAddressSpace = sprav->FSpace.get();
  sprav->Count = n;
  return sprav;
}

}  // namespace

TSpravLoader::TSpravLoader(std::string folder) : FFolder(std::move(folder)) {}
TSpravLoader::~TSpravLoader() = default;

std::unique_ptr<TRecSpravLoadStruct> TSpravLoader::LoadSprav(enumVarSprav kind, const std::string& path) {
  return LoadSpravText(kind, ReadWholeFile(path), path);
}

std::unique_ptr<TRecSpravLoadStruct> TSpravLoader::LoadSpravText(enumVarSprav kind, std::string_view all,
                                                                const std::string& path) {
  std::vector<TSpravHistoryRec> versions;
  std::string_view rest = all;
  int lineNo = 0;
  while (!rest.empty()) {
    std::string_view line = SplitHead(rest, "\n");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (++lineNo == 1) continue;  // the header is never read
    try {
      TSpravHistoryRec rec;
      if (ParseSpravLine(kind, TSpravLine(line), rec)) versions.push_back(rec);
    } catch (...) {
      RaiseWrapped(StrFormat("Ошибка чтения строки %d справочника \"%s\":", lineNo, path.c_str()));
    }
  }
  // Code, then begin date: the order of the key texts "00018 1997.12.01",
  // as codes lie in 0..99,999 and years in 1..9,999.
  std::stable_sort(versions.begin(), versions.end(), [](const TSpravHistoryRec& a, const TSpravHistoryRec& b) {
    return a.Code != b.Code ? a.Code < b.Code : a.DBeg < b.DBeg;
  });
  return BuildSprav(versions);
}

void TSpravLoader::LoadAllSpravZAVEK() {
  try {
    {
      // The lock ends with this block because GetSpravInfoByName takes it again for itself.
      std::lock_guard lock(fCrit);
      SLForMetaDataSprList.clear();
    }
    GetSpravInfoByName(vsGLMX);
    GetSpravInfoByName(vsF202R);
  } catch (...) {
    RaiseWrapped("Ошибка загрузки справочников:");
  }
}

// Reads the list without locking, so the caller must hold fCrit.
PRecSpravLoadStruct TSpravLoader::Registered(enumVarSprav kind) const {
  for (const auto& [code, sprav] : SLForMetaDataSprList)
    if (code == EnumVarSpravInfos[kind].Code) return sprav.get();
  return nullptr;
}

PRecSpravLoadStruct TSpravLoader::GetSpravInfoByName(enumVarSprav varSpr) {
  // Held while the file is read, so two threads asking for the same directory cannot both load it.
  // A failed load registers nothing, and the next request tries again.
  std::lock_guard lock(fCrit);
  if (varSpr != vsGLMX && varSpr != vsF202R)
    throw Exception(StrFormat("Нет такого справочника \"%s\".", std::string(EnumVarSpravInfos[std::min<int>(varSpr, vsUNKNOWN)].Code).c_str()));
  if (PRecSpravLoadStruct found = Registered(varSpr)) return found;
  auto loaded = LoadSprav(varSpr, FFolder + std::string(EnumVarSpravInfos[varSpr].FileName));
  SLForMetaDataSprList.emplace_back(std::string(EnumVarSpravInfos[varSpr].Code), std::move(loaded));
  // Each directory sits behind its own unique_ptr, so this pointer stays good when the list grows
  // and moves its entries.
  return SLForMetaDataSprList.back().second.get();
}

int64_t TSpravLoader::GetOffsetFiledInRecSprByName(std::string_view nameField) {
  std::lock_guard lock(fCrit);
  for (const TFieldOffset& f : kFieldOffsets)
    if (AsciiSameText(f.Name, nameField)) return f.Offset;
  throw Exception(StrFormat("Нет такого поля \"%s\".", Cp1251ToUtf8(nameField).c_str()));
}

std::string SpravFolder() { return ProgramFolder() + "Sprav/"; }

TSpravLoader& SpravLoaderInstance() {
  static std::once_flag once;
  static std::unique_ptr<TSpravLoader> loader;
  std::exception_ptr failure;
  std::call_once(once, [&] {
    loader = std::make_unique<TSpravLoader>(SpravFolder());
    // The failure is kept and rethrown after call_once, because an exception leaving the callable
    // would not count as done and the next caller would run it again.
    try {
      loader->LoadAllSpravZAVEK();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
  return *loader;
}

}  // namespace zavek
