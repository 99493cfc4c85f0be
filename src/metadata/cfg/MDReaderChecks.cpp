// The reader's repair, checks and defaults: what it does to the records of a
// file between cutting it up and handing it to the section builder, and the
// two program-version checks around the build.
#include <string>
#include <unordered_map>

#include "Common/kernel/EscapeCodec.h"
#include "Common/system/FileInfoMain.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/cfg/HistFailure.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Regex.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"
#include "vocabulary/Exceptions.h"
#include "services/Dialogs.h"

namespace zavek {
namespace {

// The last version of the history whose files may still carry the old
// FILESETTINGS layout.
constexpr char kLastOldFileSettingsVersion[] = "1.3.37.463";

TConvertStrKindSet KindsOf(const TMDIAttrVer& attr) {
  const bool all = attr.AttrInfo && attr.AttrInfo->CnvT == mdiAttrVC_ConvertALL;
  return all ? TConvertStrKindSet{} : kConvertStrStdSet;
}

// Decoding never lengthens a value, so it is done in place, and only where
// there is a backslash at all.
void DecodeInPlace(std::string& value, const TMDIAttrVer& attr) {
  if (value.find('\\') == std::string::npos) return;
  value.resize(static_cast<size_t>(UnEscapeStrInPlace(value.data(), static_cast<int>(value.size()), KindsOf(attr))));
}

// Every value of the file with its description in the version in force:
// header values first, then row by row, each in layout order. The layouts
// are walked by position, the column an attribute key resolves to.
template <class Sects, class F>
void WalkValues(const TMDIStructVerInfo& info, Sects& sects, F&& f) {
  for (auto& s : sects) {
    PMDISectVer sv = TMDIHist::SectVerByKind(info.Info(), s.SectKnd);
    // Sections the version does not describe are passed over, unchecked and unchanged.
    if (!sv) continue;
    const TMDIAttrVerArr& hdr = sv->HdrAttr.AttrArr;
    for (size_t i = 0; i < hdr.size(); ++i) {
      // Values beyond the layout are not visited, but a missing one raises: with 5 attributes and
      // 3 values, f sees positions 0 to 2, then number 4 is reported against a limit of 3.
      if (i >= s.AttArr.size()) throw Exception(MDRPositionMessage(true, i, s.AttArr.size()));
      f(s.AttArr[i], hdr[i], s.RowNum, true, s);
    }
    const TMDIAttrVerArr& row = sv->RowAttr.AttrArr;
    for (auto& r : s.RowArr)
      for (size_t i = 0; i < row.size(); ++i) {
        if (i >= r.AttArr.size()) throw Exception(MDRPositionMessage(false, i, r.AttArr.size()));
        f(r.AttArr[i], row[i], r.RowNum, false, s);
      }
  }
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) {
    if (!out.empty()) out += "\r\n";
    out += l;
  }
  return out;
}

}  // namespace

// Old files keep 5-value rows in the same section as one long first row. They are moved to a
// section of their own, mdiSect_DFMD_FS_ADD_OLD, so that CheckAttrCounts and the version search
// meet rows of one length. Without a version stamp, or with one the history does not know, nothing
// is changed.
void TMDReader::RepairOldFileSettings() {
  Wrapped("Сбой исправления кривости расположения описаний OB,VO файлов в секции FileSettings для старых версий "
          "метаданных.",
          [&] {
            if (TrimControl(FMDRData.VersMCD).empty()) return;
            const TMDIHist& hist = MDIHist();
            PMDIStructVer ver = hist.StructVerFindByVersion(FMDRData.VersMCD);
            if (!ver) return;
            // Stays -1 when no history entry begins with the limit version; an index from 0 up is
            // then greater and the repair is skipped.
            int last = -1;
            for (size_t i = 0; i < hist.Hist().size() && last < 0; ++i)
              for (const TMDIStructPrpVersionMCDInfo& e : hist.Hist()[i].VersionMCDArr)
                if (e.VersionMCDBgn.VerStr == kLastOldFileSettingsVersion) last = static_cast<int>(i);
            if (hist.StructVerIndex(ver) > last) return;
            TMDRSectArr& sects = FMDRData.Sections();
            bool oldLayout = false;
            for (const TMDRSect& s : sects) {
              if (s.SectKnd != mdiSect_DFMD_FS || s.RowArr.size() < 2) continue;
              // The old layout is recognised by its counts alone: a first row of 14 or 15 values
              // and 5 in each further row. Rows of 14, 5 and 5 match; rows of 14 and 14 do not.
              const size_t first = s.RowArr.front().AttArr.size();
              bool rest = true;
              for (size_t r = 1; r < s.RowArr.size() && rest; ++r) rest = s.RowArr[r].AttArr.size() == 5;
              if ((first == 14 || first == 15) && rest) {
                oldLayout = true;
                break;
              }
            }
            if (!oldLayout) return;
            // One recognised section is enough: each section of this kind with two or more rows is
            // now split, keeping only its first row.
            for (size_t i = 0; i < sects.size(); ++i) {
              if (sects[i].SectKnd != mdiSect_DFMD_FS || sects[i].RowArr.size() < 2) continue;
              TMDRSect add;
              add.SectKnd = mdiSect_DFMD_FS_ADD_OLD;
              // A parsed heading holds its keyword as value 0, so the added section gets the same
              // shape.
              add.AttArr.emplace_back(MDISectionsInfo[mdiSect_DFMD_FS_ADD_OLD].Name);
              TMDRRowArr& rows = sects[i].RowArr;
              // The rows are moved out before resize drops their emptied places. Both must happen
              // before the insert, which may reallocate sects and leave the rows reference
              // dangling.
              add.RowArr.assign(std::make_move_iterator(rows.begin() + 1), std::make_move_iterator(rows.end()));
              rows.resize(1);
              // Placed right behind its source: A, a section with 3 rows, B becomes A, the section
              // with 1 row, the added one with 2 rows, B.
              sects.insert(sects.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(add));
              ++i;
            }
          });
}

// Works without a version by comparing sections of one kind with each other: the first header and
// the first row of a kind set the counts that the rest must have.
void TMDReader::CheckAttrCounts() const {
  Wrapped("Сбой контроля количества атрибутов в одинаковых секциях метаданных.", [&] {
    struct TRef {
      bool hdr = false, row = false;
      size_t hdrCount = 0, rowCount = 0;
      int32_t hdrLine = 0, rowLine = 0;
    };
    TRef refs[MDISectionKindCount];
    // Kinds in the order they first occur, each over its sections in file
    // order: the mismatch reported is the first of the first such kind.
    const TMDRSectArr& sects = FMDRData.Sections();
    TMDISectionKindSet seen;
    for (const TMDRSect& first : sects) {
      if (seen.Contains(first.SectKnd)) continue;
      seen.Include(first.SectKnd);
      TRef& ref = refs[first.SectKnd];
      const char* name = MDISectionsInfo[first.SectKnd].Name;
      for (const TMDRSect& s : sects) {
        if (s.SectKnd != first.SectKnd) continue;
        if (!ref.hdr) {
          ref = {true, false, s.AttArr.size(), 0, s.RowNum, 0};
        } else if (s.AttArr.size() != ref.hdrCount) {
          throw Exception(StrFormat("Секция \"%s\". В строках с заголовком №%d,%d файла обнаружено несовпадение "
                                    "количества атрибутов (%d и %d, соответственно).",
                                    name, ref.hdrLine, s.RowNum, static_cast<int>(ref.hdrCount),
                                    static_cast<int>(s.AttArr.size())));
        }
        for (const TMDRRow& r : s.RowArr) {
          // The row reference carries over between sections: if the first section has no rows, the
          // first row of the second sets it. After a reference row of 7 values, a row of 6 in a
          // later section of the kind raises.
          if (!ref.row) {
            ref.row = true;
            ref.rowCount = r.AttArr.size();
            ref.rowLine = r.RowNum;
          } else if (r.AttArr.size() != ref.rowCount) {
            throw Exception(StrFormat("Секция \"%s\". В строках №%d,%d файла обнаружено несовпадение количества "
                                      "атрибутов (%d и %d, соответственно).",
                                      name, ref.rowLine, r.RowNum, static_cast<int>(ref.rowCount),
                                      static_cast<int>(r.AttArr.size())));
          }
        }
      }
    }
  });
}

// Must run once per read, after FMDInfo has its version: a second pass would take backslashes left
// by the first for new escapes.
void TMDReader::ConvertSpecialChars() {
  Wrapped("Сбой конвертации предопределенных кобинаций символов в значениях атрибутов.", [&] {
    WalkValues(FMDInfo, FMDRData.Sections(),
               [](std::string& value, const TMDIAttrVer& attr, int32_t, bool, TMDRSect&) { DecodeInPlace(value, attr); });
  });
}

// Collects every such section before raising, so they are reported together. A section holding
// only comments counts as empty, since comments are not rows.
void TMDReader::CheckRequiredRows() const {
  Wrapped("Сбой контроля обязательных строк.", [&] {
    std::vector<std::string> lines;
    for (const TMDRSect& s : FMDRData.Sections()) {
      PMDISectVer sv = TMDIHist::SectVerByKind(FMDInfo.Info(), s.SectKnd);
      if (sv && sv->MustRow && s.RowArr.empty())
        lines.push_back(StrFormat("Секция \"%s\". Строка №%d. Не определены строки с данными.",
                                  MDISectionsInfo[s.SectKnd].Name, s.RowNum));
    }
    if (!lines.empty()) throw Exception(JoinLines(lines));
  });
}

// Findings are gathered over the whole file and raised as one text. One value can add several, for
// instance when it is both too long and against its mask. The values must already be decoded.
void TMDReader::CheckAttributes() const {
  Wrapped("Сбой контроля атрибутов.", [&] {
    const TMDIHist& hist = MDIHist();
    const bool maskOffAsked = CheckOffContains(FCheckOffAttr, mdiAttrChOff_Mask);
    std::vector<std::string> lines;
    // Each attribute's compiled mask, looked up once per read, not per value.
    std::unordered_map<const TMDIAttrVer*, const TMDIMask*> masks;
    WalkValues(FMDInfo, FMDRData.Sections(),
               [&](const std::string& value, const TMDIAttrVer& attr, int32_t line, bool header, const TMDRSect& s) {
                 // The texts of a finding are built only when there is one.
                 auto head = [&] {
                   return StrFormat("Секция \"%s\". Cтрока №%d. Атрибут \"%s\". ", MDISectionsInfo[s.SectKnd].Name, line,
                                    attr.AttrInfo ? attr.AttrInfo->Name.c_str() : "");
                 };
                 auto shown = [&] { return Cp1251ToUtf8(value); };
                 // An empty value can fail only this test; the length, mask and procedure tests
                 // below do not apply to it.
                 if (value.empty() && attr.CanValue == aceMustValue) lines.push_back(head() + "Не определено значение.");
                 if (!value.empty() && attr.CanValue == aceMustEmpty)
                   lines.push_back(head() + StrFormat("Значение \"%s\". Для текущей версии метаданных значение не "
                                                    "допускается.",
                                                    shown().c_str()));
                 // A limit of 0 or less means none. The size is in bytes, one per character in
                 // windows-1251: with a limit of 10, a size of 10 passes and 11 is reported.
                 if (attr.MaxLength > 0 && value.size() > static_cast<size_t>(attr.MaxLength))
                   lines.push_back(head() + StrFormat("Значение \"%s\". Длина значения \"%d\" превышает допустимую "
                                                    "длину \"%d\".",
                                                    shown().c_str(), static_cast<int>(value.size()), attr.MaxLength));
                 // The mask is waived only when both sides agree: the caller asked for it in Read
                 // and the attribute's own flags include it.
                 const bool maskOff =
                     maskOffAsked && attr.AttrInfo && CheckOffContains(attr.AttrInfo->Chck, mdiAttrChOff_Mask);
                 if (!attr.CheckMask.empty() && !value.empty() && !maskOff) {
                   // Keyed by the attribute's address in the version, which stays put during the
                   // walk. A null mask is remembered too, so it is not looked up again, and the
                   // value then passes this test.
                   auto cached = masks.try_emplace(&attr, nullptr);
                   if (cached.second) cached.first->second = hist.Mask(attr);
                   const TMDIMask* mask = cached.first->second;
                   if (mask && !mask->Matches(value))
                     lines.push_back(head() + (header ? StrFormat("Значение \"%s\". Некорректное значение.", shown().c_str())
                                                    : StrFormat("Значение \"%s\". Значение не соответствует маске "
                                                                "\"%s\".",
                                                                shown().c_str(), Cp1251ToUtf8(attr.CheckMask).c_str())));
                 }
                 // A procedure whose model class is not part of this build
                 // yet cannot judge the value; the checker judges it later.
                 if (attr.CheckFunc != TMDIProc::None && !value.empty() && MDIProcBound(attr.CheckFunc)) {
                   std::string why;
                   if (!MDICheckValue(attr.CheckFunc, value, why))
                     lines.push_back(head() + StrFormat("Значение \"%s\". Некорректно составленное значение.",
                                                      shown().c_str()) +
                                     (why.empty() ? std::string() : "\r\n" + why));
                 }
               });
    if (!lines.empty()) throw Exception(JoinLines(lines));
  });
}

void TMDReader::ApplyDefaults() {
  Wrapped("Сбой присвоения атрибутам значений по умолчанию.", [&] {
    WalkValues(FMDInfo, FMDRData.Sections(),
               [](std::string& value, const TMDIAttrVer& attr, int32_t, bool, TMDRSect&) {
                 // Only an optional attribute is filled. An empty value that must be present was
                 // refused by CheckAttributes, and one that must be empty has to stay so.
                 if (value.empty() && attr.CanValue == aceValOrEmpty && !attr.DefValue.empty()) {
                   value = attr.DefValue;
                   // ConvertSpecialChars has run before this, so the default needs its own
                   // decoding to match values from the file.
                   DecodeInPlace(value, attr);
                 }
               });
  });
}

// Compares the demand left in FMinZavekVersion with the program's own version; an equal version
// passes.
void TMDReader::CheckMinProgramVersion() const {
  const std::string& demanded = FMinZavekVersion;
  if (demanded == "0.0.0.0") return;
  static const TRegex kVersionForm("^([0-9]{1,2}\\.){3}([0-9]{1,4})$");
  TMDIStructPrpVersionMCD need;
  try {
    // The exception only leads into the handler below, so a wrong form and a failed parse give the
    // same leading message.
    if (!kVersionForm.Matches(demanded)) throw Exception("");
    TMDIHist::MDIStructVerMCDPrepare(demanded, &need);
  } catch (const std::exception& e) {
    throw Exception(WrapMessage(StrFormat("Ошибка в CFG файле. Значение параметра 3 в секции OLMDATASETMETADATA %s "
                                          "не соответствует маске: х.хх.хх.хххх, где х – цифра",
                                          Cp1251ToUtf8(demanded).c_str()),
                                e.what()));
  }
  TMDIStructPrpVersionMCD have;
  TMDIHist::MDIStructVerMCDPrepare(ProgramVersionText(), &have);
  if (TMDIHist::MDIStructVerMCDCompare(&have, &need) >= 0) return;
  const std::string text = StrFormat("Необходимо использовать ЗаВеК версии %s или выше.", demanded.c_str());
  // With ExecAUTO set no dialog is shown; the exception is raised in either case, and Read lets it
  // through unwrapped.
  if (!FMTData->RunParams().ExecAUTO) ShowError("Ошибка версии ЗаВеК. " + text);
  throw EMetadataVersionError("Ошибка версии ЗаВеК. " + text);
}

// Read asks this last, when the target is already built, so a refusal returns false but undoes
// nothing here.
bool TMDReader::ConfirmNewerFileVersion() const {
  return Wrapped("Сбой контроля превышения версии метаданных версии ЗаВеК.", [&] {
    const std::string stamp(TrimControl(FMDRData.VersMCD));
    if (stamp.empty()) return true;
    TMDIStructPrpVersionMCD file, program;
    TMDIHist::MDIStructVerMCDPrepare(stamp, &file);
    const std::string programText = ProgramVersionText();
    TMDIHist::MDIStructVerMCDPrepare(programText, &program);
    // With Embedding set a newer file is accepted without asking; otherwise only a strictly newer
    // one leads to the question.
    if (FMTData->RunParams().Embedding || TMDIHist::MDIStructVerMCDCompare(&file, &program) <= 0) return true;
    return AskConfirmation(StrFormat("Версия загружаемого файла с метаданными \"%s\" старше версии программы "
                                     "\"%s\".\r\nЗагрузить указанный файл ?",
                                     Cp1251ToUtf8(stamp).c_str(), programText.c_str()));
  });
}

}  // namespace zavek
