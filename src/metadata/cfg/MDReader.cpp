// The reader's format work: the file cut into sections, rows, values and
// comments, the read's order of steps, the accessors the builders use and
// the iterators over the records.
#include "metadata/cfg/MDReader.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "Common/kernel/StrUtilsA.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/cfg/HistFailure.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"
#include "vocabulary/Exceptions.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

// The static is built on the first call, so a factory can be installed from another file's static
// initialisation without an order problem.
TMDCreaterFactory& DefaultCreaterSlot() {
  static TMDCreaterFactory slot;
  return slot;
}

size_t ShortestKeyword() {
  size_t n = std::string::npos;
  for (size_t k = 1; k < MDISectionsInfo.size(); ++k) n = std::min(n, std::char_traits<char>::length(MDISectionsInfo[k].Name));
  return n;
}

// The text before the first ";" of a trimmed line names a section only when
// it is a keyword path as it stands (a blank before the ";" counts).
TMDISectionKind SectKindOfLine(std::string_view trimmed) {
  const size_t semi = trimmed.find(';');
  const std::string_view word = semi == std::string_view::npos ? trimmed : trimmed.substr(0, semi);
  // Most lines are rows: a keyword path is at least as long as the shortest
  // keyword and holds letters and backslashes only.
  static const size_t shortest = ShortestKeyword();
  if (word.size() < shortest) return mdiSect_NONE;
  for (char c : word)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '\\')) return mdiSect_NONE;
  return SectionKindByName(word);
}

// Runs before the structure version is known, so decoding that depends on the attribute waits for
// ConvertSpecialChars.
void SplitAttrs(std::string_view src, TMDRAttrArr& out) {
  Wrapped("Сбой подготовки массива атрибутов.", [&] {
    out.clear();
    SplitEscapedA(src, ";", out, true, TConvertStrKindSet{cskTZ, cskBackSlash});
  });
}

// One class serves both walks over sections. It keeps an index and a reference to the reader's
// array, so it is bound to that reader and its records, and it visits matches in file order.
class TSectIterator final : public IMDReaderSectByKindIterator {
 public:
  // Walks the sections of the kind, or, with byParent, those whose parent is
  // parent (MDRNoSection: the top level).
  TSectIterator(TMDRSectArr& sects, bool byParent, TMDISectionKind kind, int32_t parent)
      : FSects(sects), FByParent(byParent), FKind(kind), FParent(parent) {}
  bool MoveNext() override {
    const int32_t n = static_cast<int32_t>(FSects.size());
    for (int32_t i = FIndex + 1; i < n; ++i) {
      const TMDRSect& s = FSects[static_cast<size_t>(i)];
      if (FByParent ? s.SectPar == FParent : s.SectKnd == FKind) {
        FIndex = i;
        return true;
      }
    }
    // Parked past the end, Current gives nullptr and a further MoveNext finds nothing again.
    FIndex = n;
    return false;
  }
  PMDRSect Current() const override {
    return FIndex >= 0 && FIndex < static_cast<int32_t>(FSects.size()) ? &FSects[static_cast<size_t>(FIndex)]
                                                                         : nullptr;
  }

 private:
  TMDRSectArr& FSects;
  bool FByParent;
  TMDISectionKind FKind;
  int32_t FParent;
  int32_t FIndex = -1;
};

class TRowsIterator final : public IMDReaderSectRowsIterator {
 public:
  explicit TRowsIterator(TMDRRowArr& rows) : FRows(rows) {}
  bool MoveNext() override {
    if (FIndex + 1 >= static_cast<int32_t>(FRows.size())) return false;
    ++FIndex;
    return true;
  }
  PMDRRow Current() const override {
    return FIndex >= 0 && FIndex < static_cast<int32_t>(FRows.size()) ? &FRows[static_cast<size_t>(FIndex)]
                                                                       : nullptr;
  }

 private:
  TMDRRowArr& FRows;
  int32_t FIndex = -1;
};

}  // namespace

double CfgFileDate(const std::string& path) {
  constexpr double kUnixEpoch = 25569.0;  // 1970-01-01 as days since 1899-12-30
  TFileStatus st;
  if (!ReadFileStatus(path, st) || st.Kind != TFileKind::File) return 0;
  // The time is taken in UTC, with no local offset. For example, tv_sec 129600 with no nanoseconds
  // is 1.5 days and gives 25570.5.
  return kUnixEpoch + (static_cast<double>(st.Modified.tv_sec) + st.Modified.tv_nsec / 1e9) / 86400.0;
}

// The position is turned into a number from 1: pos 3 against 3 values reports number 4 and a limit
// of 3.
std::string MDRPositionMessage(bool header, size_t pos, size_t count) {
  return header ? StrFormat("Порядковый номер атрибута %d превышает допустимое количество атрибутов заголовка секции %d.",
                            static_cast<int>(pos + 1), static_cast<int>(count))
                : StrFormat("Порядковый номер атрибута %d превышает допустимое количество атрибутов строки %d.",
                            static_cast<int>(pos + 1), static_cast<int>(count));
}

// Returns the factory it replaces, so that a caller can put it back afterwards.
TMDCreaterFactory SetDefaultMDCreaterFactory(TMDCreaterFactory factory) {
  return std::exchange(DefaultCreaterSlot(), std::move(factory));
}
const TMDCreaterFactory& DefaultMDCreaterFactory() { return DefaultCreaterSlot(); }

TMDReader::TMDReader(TMetadataTAMBRIX* aParent) : fParent(aParent) { Init(); }

// The creater factory and the parent also survive. The minimum version goes back to its no-check
// value, so a demand stored for an earlier file cannot reach the next one.
void TMDReader::Init() {
  Wrapped("Сбой инициализации информации с метаданными.", [&] {
    FFindWarning.clear();
    FMTData = nullptr;
    FCheckOffAttr = MDIAttrChOffNone;
    FMinZavekVersion = "0.0.0.0";
    FMDRData.Init();
  });
}

void TMDReader::SetCreaterFactory(TMDCreaterFactory factory) { FCreaterFactory = std::move(factory); }

// The steps depend on each other: the repair needs the split records, the version search needs the
// repaired ones, decoding and checks need the version's layouts, and the builder needs parents and
// defaults. The builder runs near the end, so an earlier failure means it has not touched MData,
// while a failed version check or a refusal after RunCreater comes when MData is already filled.
bool TMDReader::Read(const std::string& MDFName, TMDOMetadata* MData, TMDIAttrValCheckOffTypeSet CheckOffAttr,
                     bool CheckGrVer) {
  try {
    Init();
    FCheckOffAttr = CheckOffAttr;
    FMDRData.MDFName = MDFName;
    if (TrimControl(MDFName).empty()) throw Exception("Не определено имя файла.");
    if (!MData) throw Exception("Не определена целевая структура для метаданных.");
    FMTData = MData;
    TFileStatus status;
    if (!ReadFileStatus(MDFName, status) || status.Kind != TFileKind::File)
      throw Exception(StrFormat("Файл не найден \"%s\".", MDFName.c_str()));
    // The size is recorded as a 32-bit number; larger files keep the largest.
    FMDRData.MDFSize = static_cast<int32_t>(
        std::min<int64_t>(status.Size, std::numeric_limits<int32_t>::max()));
    if (status.Size == 0) throw Exception("Файл пуст.");
    FMDRData.MDFDate = CfgFileDate(MDFName);
    const std::string text = ReadWholeFile(MDFName);
    SplitLines(text);
    // Must precede the count check: an old section with rows of 14, 5 and 5 values would otherwise
    // be refused as inconsistent.
    RepairOldFileSettings();
    Wrapped("Сбой предварительного контроля структуры метаданных до вычисления версии.", [&] { CheckAttrCounts(); });

    const TMDIHist& hist = MDIHist();
    PMDIStructVer ver = hist.StructVerFind(&FMDRData, FFindWarning);
    // With logging on, the search's findings go to the log and the exception carries only the
    // general text; with it off they are appended to the exception.
    const bool logOn = IsLogEnabled();
    if (logOn && !FFindWarning.empty()) LogMsg("Ошибка в CFG файле: " + FFindWarning);
    if (!ver)
      throw EMetadataStructureError(
          "Не удалось определить версию структуры загружаемых метаданных или не определена ни одна операция "
          "контроля." +
          (logOn ? std::string() : "\r\n" + FFindWarning));
    std::string messages;
    if (!hist.StructVerFindCheckStructRel(&FMDRData, ver, true, messages))
      throw Exception(WrapMessage("Сбой установки родителей секций.", messages));
    // Row parents are section indexes, so they are set after RepairOldFileSettings has inserted
    // its sections and shifted the ones behind them.
    SetRowParents();
    FMDInfo.Init(ver);
    // Decoded before the checks, so masks and lengths are judged on the real values and not on
    // their escaped form.
    ConvertSpecialChars();
    Wrapped("Сбой контроля структуры метаданных.", [&] {
      if (!FMDInfo.Info()) throw Exception("Версия структуры метаданных не установлена.");
      CheckRequiredRows();
      CheckAttributes();
    });
    // Filled after the checks, so an inserted default is not itself tested against mask or length.
    ApplyDefaults();
    RunCreater();
    // The builder stores the demanded version through SetMinZavekVersion, so this can only be
    // checked once it has run.
    CheckMinProgramVersion();
    return CheckGrVer ? ConfirmNewerFileVersion() : true;
  } catch (const EMetadataStructureError& e) {
    // The type is kept, so a caller can tell an undetermined structure from other failures; only
    // the text is wrapped.
    throw EMetadataStructureError(WrapMessage("", e.what()));
  } catch (const EMetadataVersionError&) {
    // Passed on unchanged, because CheckMinProgramVersion has already composed the full message.
    throw;
  } catch (...) {
    RaiseWrapped("Сбой чтения файла с метаданными.");
  }
}

// One pass sorts the lines: blank ones are dropped, those starting with # wait as comments, a
// keyword line opens a section, and anything else becomes a row of the section opened last.
void TMDReader::SplitLines(std::string_view text) {
  // The file's name, size and date stay: only the records are made anew.
  TMDRSectArr& sects = FMDRData.Sections();
  sects.clear();
  TMDRCommentArr pending;
  int32_t n = 0;
  ForEachCfgLine(text, [&](std::string_view line) {
    // Counted before anything is skipped, so RowNum is the line's number in the file from 1, as
    // the messages show it.
    ++n;
    const std::string_view trimmed = TrimControl(line);
    if (trimmed.empty()) return;
    if (trimmed.front() == '#') {
      pending.emplace_back(line);
      return;
    }
    const TMDISectionKind kind = SectKindOfLine(trimmed);
    if (kind != mdiSect_NONE) {
      TMDRSect& s = sects.emplace_back();
      s.SectKnd = kind;
      s.RowNum = n;
      s.SrcStr.assign(trimmed);
      // The heading is split whole, so value 0 of AttArr is the section keyword itself and the
      // header layout counts its columns from there.
      SplitAttrs(s.SrcStr, s.AttArr);
      // The new section's comment list is empty, so the swap also clears pending for the next
      // record.
      s.CommArr.swap(pending);
      return;
    }
    if (sects.empty())
      throw Exception("Нарушена структура файла. Обнаружена строка метаданных до начала какой-либо секции.");
    TMDRSect& s = sects.back();
    TMDRRow& r = s.RowArr.emplace_back();
    // Constant values of a data set keep their blanks: they are data.
    r.SrcStr.assign(s.SectKnd == mdiSect_ODSMD_DS_CON ? line : trimmed);
    r.RowNum = n;
    SplitAttrs(r.SrcStr, r.AttArr);
    r.CommArr.swap(pending);
  });
  FMDRData.VersMCD.clear();
  for (const TMDRSect& s : sects)
    if (s.SectKnd == mdiSect_ODSMD) {
      if (!s.RowArr.empty() && !s.RowArr.front().AttArr.empty()) FMDRData.VersMCD = s.RowArr.front().AttArr.front();
      break;
    }
}

// Stores an index that SectOfRow resolves later; without this step GetRowAttr could not tell which
// layout a row follows.
void TMDReader::SetRowParents() {
  Wrapped("Сбой заполнения указателей на секцию-родитель для строк.", [&] {
    TMDRSectArr& sects = FMDRData.Sections();
    for (size_t i = 0; i < sects.size(); ++i)
      for (TMDRRow& r : sects[i].RowArr) r.SectPar = static_cast<int32_t>(i);
  });
}

void TMDReader::RunCreater() {
  Wrapped("Сбой применения создания метаданных с учетом их версии.", [&] {
    const TMDIMDCreateProc proc = FMDInfo.Info()->MDCreateProc;
    if (proc != cpvProcDef && proc != cpvProcVer01) throw Exception("Не определеная версия MDCreater.");
    // The reader's own factory wins; the program-wide one is used only when none was set here.
    const TMDCreaterFactory& factory = FCreaterFactory ? FCreaterFactory : DefaultMDCreaterFactory();
    std::unique_ptr<IMDCreater> creater = factory ? factory(proc, *this, FMDInfo, FMTData) : nullptr;
    if (!creater) throw Exception("Не определеная версия MDCreater.");
    creater->RunCreate();
  });
}

// ---- Accessors

int32_t TMDReader::IndexOf(PMDRSect Sect) const {
  // The index is derived from the address, so only a pointer into this reader's current array
  // counts: the address of the third section gives 2, nullptr gives MDRNoSection.
  const TMDRSectArr& sects = FMDRData.Sections();
  if (!Sect || sects.empty() || Sect < sects.data() || Sect >= sects.data() + sects.size()) return MDRNoSection;
  return static_cast<int32_t>(Sect - sects.data());
}

// Gives nullptr while SectPar is no index into the sections. The cast lets const accessors hand
// out records that the builders may change.
PMDRSect TMDReader::SectOfRow(PMDRRow Row) const {
  TMDRSectArr& sects = const_cast<TMDRData&>(FMDRData).Sections();
  if (Row->SectPar < 0 || Row->SectPar >= static_cast<int32_t>(sects.size())) return nullptr;
  return &sects[static_cast<size_t>(Row->SectPar)];
}

std::string TMDReader::AttrName(std::string_view AttrKnd) const {
  const TMDIAttrInfo* info = MDIAttributes().GetAttrInfoByKind(AttrKnd);
  return info ? info->Name : std::string(AttrKnd);
}

PMDRSect TMDReader::GetSectFirst(TMDISectionKind SectKnd) {
  return Wrapped("Сбой получения первой секции указанного вида.", [&]() -> PMDRSect {
    for (TMDRSect& s : FMDRData.Sections())
      if (s.SectKnd == SectKnd) return &s;
    return nullptr;
  });
}

PMDRSect TMDReader::GetSectChldFirst(PMDRSect SectPar, TMDISectionKind SectKnd) {
  return Wrapped("Сбой получения 1-й дочерней секции указанного вида.", [&]() -> PMDRSect {
    // IndexOf turns nullptr into MDRNoSection, so a null parent searches the top-level sections.
    const int32_t parent = IndexOf(SectPar);
    for (TMDRSect& s : FMDRData.Sections())
      if (s.SectPar == parent && s.SectKnd == SectKnd) return &s;
    return nullptr;
  });
}

int32_t TMDReader::GetSectRowsCount(PMDRSect Sect) const {
  return Sect ? static_cast<int32_t>(Sect->RowArr.size()) : 0;
}

PMDRRow TMDReader::GetRowFirst(PMDRSect Sect) const {
  return Sect && !Sect->RowArr.empty() ? &Sect->RowArr.front() : nullptr;
}

std::string TMDReader::GetSectAttr(PMDRSect Sect, std::string_view AttrKnd) const {
  try {
    if (!Sect) throw Exception("Не определена секция.");
    const int idx = FMDInfo.GetSectAttr_IdxByKnd(Sect->SectKnd, AttrKnd);
    if (idx < 0) {
      // The version in force has no such column, or lacks the section: the history is asked for a
      // description of the key, and its default stands in for the value. A builder can thus ask
      // for an attribute that the file's own version does not have.
      if (PMDIAttrVer a = MDIHist().AttrVerFindInHist(AttrKnd, FMDInfo.Info())) return a->DefValue;
      throw Exception(StrFormat("В строке заголовка секции атрибут \"%.*s\" не найден.",
                                static_cast<int>(AttrKnd.size()), AttrKnd.data()));
    }
    // The layout knows the column but the line is too short, which is an error and not a case for
    // a default.
    if (idx >= static_cast<int>(Sect->AttArr.size()))
      throw Exception(MDRPositionMessage(true, static_cast<size_t>(idx), Sect->AttArr.size()));
    return Sect->AttArr[static_cast<size_t>(idx)];
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой получения атрибута из заголовка секции \"%s\".", AttrName(AttrKnd).c_str()));
  }
}

std::string TMDReader::GetRowAttr(PMDRRow Row, std::string_view AttrKnd) const {
  try {
    if (!Row) throw Exception("Не определена строка.");
    PMDRSect sect = SectOfRow(Row);
    // The layout comes from the row's section; a row without one is treated as lacking the
    // attribute and falls to the history's default.
    const int idx = sect ? FMDInfo.GetRowAttr_IdxByKnd(sect->SectKnd, AttrKnd) : -1;
    if (idx < 0) {
      if (PMDIAttrVer a = MDIHist().AttrVerFindInHist(AttrKnd, FMDInfo.Info())) return a->DefValue;
      throw Exception(StrFormat("В строке секции атрибут \"%.*s\" не найден.", static_cast<int>(AttrKnd.size()),
                                AttrKnd.data()));
    }
    if (idx >= static_cast<int>(Row->AttArr.size()))
      throw Exception(MDRPositionMessage(false, static_cast<size_t>(idx), Row->AttArr.size()));
    return Row->AttArr[static_cast<size_t>(idx)];
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой получения атрибута \"%s\".", AttrName(AttrKnd).c_str()));
  }
}

// The caller names the layout, so the row's own section is not consulted. A missing column yields
// an empty string, without the search of the history that GetRowAttr makes.
std::string TMDReader::GetRowAttrForSectKind(PMDRRow Row, TMDISectionKind SectKnd, std::string_view AttrKnd) const {
  try {
    if (!Row) throw Exception("Не определена строка.");
    const int idx = FMDInfo.GetRowAttr_IdxByKnd(SectKnd, AttrKnd);
    if (idx < 0) return {};
    if (idx >= static_cast<int>(Row->AttArr.size()))
      throw Exception(MDRPositionMessage(false, static_cast<size_t>(idx), Row->AttArr.size()));
    return Row->AttArr[static_cast<size_t>(idx)];
  } catch (...) {
    RaiseWrapped(
        StrFormat("Сбой получения атрибута \"%s\" для указанного вида секции.", AttrName(AttrKnd).c_str()));
  }
}

void TMDReader::SetSectAttr(PMDRSect Sect, std::string_view AttrKnd, std::string value) {
  try {
    if (!Sect) throw Exception("Не определена секция.");
    const int idx = FMDInfo.GetSectAttr_IdxByKnd(Sect->SectKnd, AttrKnd);
    if (idx < 0) return;
    if (idx >= static_cast<int>(Sect->AttArr.size()))
      throw Exception(MDRPositionMessage(true, static_cast<size_t>(idx), Sect->AttArr.size()));
    Sect->AttArr[static_cast<size_t>(idx)] = std::move(value);
  } catch (...) {
    RaiseWrapped(
        StrFormat("Сбой присвоения значения атрибуту из заголовка секции \"%s\".", AttrName(AttrKnd).c_str()));
  }
}

void TMDReader::SetRowAttr(PMDRRow Row, std::string_view AttrKnd, std::string value) {
  try {
    if (!Row) throw Exception("Не определена строка.");
    PMDRSect sect = SectOfRow(Row);
    const int idx = sect ? FMDInfo.GetRowAttr_IdxByKnd(sect->SectKnd, AttrKnd) : -1;
    // Also taken when the row has no section, so such a row stays unchanged.
    if (idx < 0) return;
    if (idx >= static_cast<int>(Row->AttArr.size()))
      throw Exception(MDRPositionMessage(false, static_cast<size_t>(idx), Row->AttArr.size()));
    Row->AttArr[static_cast<size_t>(idx)] = std::move(value);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой присвоения значения атрибуту \"%s\".", AttrName(AttrKnd).c_str()));
  }
}

std::shared_ptr<IMDReaderSectByKindIterator> TMDReader::GetMDReaderSectByKindIterator(TMDISectionKind SectKnd) {
  return std::make_shared<TSectIterator>(FMDRData.Sections(), false, SectKnd, MDRNoSection);
}

std::shared_ptr<IMDReaderSectChldByParIterator> TMDReader::GetMDReaderSectChldByParIterator(PMDRSect SectPar) {
  return std::make_shared<TSectIterator>(FMDRData.Sections(), true, mdiSect_NONE, IndexOf(SectPar));
}

std::shared_ptr<IMDReaderSectRowsIterator> TMDReader::GetMDReaderSectRowsIterator(PMDRSect Sect) {
  if (!Sect) throw Exception("Не определена секция.");
  return std::make_shared<TRowsIterator>(Sect->RowArr);
}

}  // namespace zavek
