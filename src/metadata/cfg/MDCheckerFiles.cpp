// The file settings of the external data sets and their lists of mandatory
// and optional accompanying files.
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCheckerSupport.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

namespace zavek {

using checker::SectMsg;
using checker::U;

namespace {

// Walks the file settings section from the outside in: the section's count and identifiers, then
// every single setting, then the two lists of accompanying files that a setting holds.
// CheckDataFileMetadata passes each setting to CheckFileSetting, which calls CheckFilesDOP once
// per list, and each level runs its body through checker::InSection under its own section kind.
// The code after a failed condition does not count on having been left early, so it tests again
// for a null data set or an empty text before using one. The walk also writes to the model,
// because date and time masks are replaced by their normal form.
std::string T(const char* key) { return AttrTitle(key); }

// A schema name with a drive or a full path stands for itself; any other is
// sought among the program's schemas.
std::string SchemaPath(const std::string& name) {
  // The slash form is what gets tested and returned, while the colon is looked for in the raw
  // name. A name such as "a/b.xsd" has neither a colon nor a root, so it becomes the program
  // folder followed by "Metadata/XSD/a/b.xsd".
  const std::string n = ToSlashes(U(name));
  if (name.find(':') != std::string::npos || IsAbsolutePath(n)) return n;
  return IncludeTrailingPathDelimiter(ProgramFolder()) + "Metadata/XSD/" + n;
}

}  // namespace

// Takes the settings by non-const reference because CheckFileSetting may rewrite masks inside
// them.
void TMDChecker::CheckDataFileMetadata(TMDOFileSettings& FileSettings) {
  checker::InSection(mdiSect_DFMD, [&] {
    // The count written in the configuration must equal the number of settings really held; the
    // message shows both numbers.
    CheckCondition(FileSettings.CountInCFG() == FileSettings.GetCount(),
                   [&]() -> std::string { return SectMsg(mdiSect_DFMD, ". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".",
                           T(attrKey_DFMD_01).c_str(), FileSettings.CountInCFG(), FileSettings.GetCount()); });
    // The empty identifier counts like any other: a second setting without
    // one is a duplicate too.
    TMDChecker_UniqueStringList seen;
    for (int32_t i = 0; i < FileSettings.GetCount(); ++i) {
      TMDOFileSetting& fs = *FileSettings.Items(i);
      // The lookup has to come before UniqueListAdd below. In the other order each identifier
      // would find itself and be reported as a duplicate.
      CheckCondition(!UniqueListContains(seen, fs.DatasetKOId),
                     [&]() -> std::string { return SectMsg(mdiSect_DFMD_FS,
                             ". Атрибут \"%s\". Значение \"%s\". Обнаружен дубликат идентифкатора внешнего набора. Для "
                             "каждого ВНД допустимо только одно описание основного файла.",
                             T(attrKey_DFMD_FS_01).c_str(), U(fs.DatasetKOId).c_str()); });
      UniqueListAdd(seen, fs.DatasetKOId);
      CheckFileSetting(fs);
    }
  });
}

// Checks one setting on its own and against the data set it names. Most attributes are tested
// independently, so one bad setting can fail several conditions.
void TMDChecker::CheckFileSetting(TMDOFileSetting& fs) {
  constexpr TMDISectionKind kFS = mdiSect_DFMD_FS;
  checker::InSection(kFS, [&] {
    // Stays null when there is no metadata or the identifier is not known. Without metadata a
    // non-empty identifier therefore fails the lookup check below, and the format check that needs
    // the data set is skipped.
    const TMDODatasetKO* ko = FMTD ? FMTD->DatasetsKO().DSKOByID(fs.DatasetKOId) : nullptr;
    const auto undefined = [&](const char* key) {
      return SectMsg(kFS, ". Атрибут \"%s\". Значение не определено.", T(key).c_str());
    };
    const auto incorrect = [&](const char* key) {
      return SectMsg(kFS, ". Атрибут \"%s\". Некорректное значение.", T(key).c_str());
    };
    const auto unknownId = [&](const char* key) {
      return SectMsg(kFS, ". Атрибут \"%s\". Неизвестный идентификатор.", T(key).c_str());
    };
    CheckCondition(!fs.DatasetKOId.empty(), [&]() -> std::string { return undefined(attrKey_DFMD_FS_01); });
    // An empty identifier has just failed as undefined; the guard keeps it from failing a second
    // time as unknown.
    if (!fs.DatasetKOId.empty())
      CheckCondition(ko != nullptr, [&]() -> std::string { return SectMsg(kFS, ". Атрибут \"%s\". Значение \"%s\". Неизвестный идентификатор.",
                                            T(attrKey_DFMD_FS_01).c_str(), U(fs.DatasetKOId).c_str()); });
    CheckCondition(fs.FileNameTmpl != fntUNKNOWN, [&]() -> std::string { return unknownId(attrKey_DFMD_FS_03); });
    CheckCondition(fs.GetPageCode() != pcNONE && fs.GetPageCode() != pcUNKNOWN, [&]() -> std::string { return unknownId(attrKey_DFMD_FS_04); });
    // The field delimiter is needed only when parsing by format string is off, whereas the record
    // delimiter below is required in both modes.
    if (fs.FormatDefOn == fdoSetOff) CheckCondition(!fs.DelimFields.empty(), [&]() -> std::string { return undefined(attrKey_DFMD_FS_05); });
    CheckCondition(!fs.DelimRecords.empty(), [&]() -> std::string { return undefined(attrKey_DFMD_FS_06); });
    // Both delimiters must be present before they are compared: find() with an empty text returns
    // 0, not npos, so a missing delimiter would also count as contained in the other.
    if (!fs.DelimFields.empty() && !fs.DelimRecords.empty()) {
      const std::string aFields = T(attrKey_DFMD_FS_05), aRecords = T(attrKey_DFMD_FS_06);
      CheckCondition(fs.DelimFields != fs.DelimRecords,
                     [&]() -> std::string { return SectMsg(kFS, ". Атрибут \"%s\" и \"%s\". Равенство недопустимо.", aFields.c_str(), aRecords.c_str()); });
      const char* inside = ". Атрибут \"%s\" и \"%s\". Вхождение разделителя в разделитель как подстроки недопустимо.";
      // Containment is tested in both directions. With ";" for fields and ";#" for records this
      // test passes, but the next one finds ";" at position 0 and fails. Equal delimiters fail the
      // equality test and both of these.
      CheckCondition(fs.DelimFields.find(fs.DelimRecords) == std::string::npos,
                     [&]() -> std::string { return SectMsg(kFS, inside, aFields.c_str(), aRecords.c_str()); });
      CheckCondition(fs.DelimRecords.find(fs.DelimFields) == std::string::npos,
                     [&]() -> std::string { return SectMsg(kFS, inside, aRecords.c_str(), aFields.c_str()); });
    }
    // With no rows skipped the header position is not looked at. Otherwise the header must lie
    // within the skipped rows: with 3 rows skipped, position 3 passes and 4 fails. A negative row
    // count fails at once.
    CheckCondition(fs.SkeepHeaderRows >= 0 && (fs.SkeepHeaderRows == 0 || fs.HeaderPos <= fs.SkeepHeaderRows),
                   [&]() -> std::string { return incorrect(attrKey_DFMD_FS_07); });
    CheckCondition(!fs.DecimalSepA.empty(), [&]() -> std::string { return undefined(attrKey_DFMD_FS_11); });
    // The counterpart of the field delimiter rule: a format string is demanded only in the mode
    // that parses by it.
    if (fs.FormatDefOn == fdoSetOn)
      CheckCondition(!fs.FormatDef.empty(),
                     [&]() -> std::string { return SectMsg(kFS,
                             ". Атрибут \"%s\". Значение не определено при включенном режиме разбора файла с "
                             "использованием строки формата.",
                             T(attrKey_DFMD_FS_13).c_str()); });
    // The field numbers in the format can be resolved only against a known data set, and
    // FieldRefsExist takes it by reference, so ko must be tested first.
    if (ko && fs.FormatDefOn == fdoSetOn && !fs.FormatDef.empty())
      CheckCondition(FieldRefsExist(*ko, fs.FormatDef),
                     [&]() -> std::string { return SectMsg(kFS, ". Неизвестный номер поля в описании формата \"%s\".", U(fs.FormatDef).c_str()); });
    // The two sentinels get different messages here and for the modes below: NONE is reported as
    // not defined, UNKNOWN as an incorrect value.
    CheckCondition(fs.PhysControl != fpcNONE, [&]() -> std::string { return undefined(attrKey_DFMD_FS_14); });
    CheckCondition(fs.PhysControl != fpcUNKNOWN, [&]() -> std::string { return incorrect(attrKey_DFMD_FS_14); });
    CheckCondition(fs.LogicControl != flcNONE, [&]() -> std::string { return undefined(attrKey_DFMD_FS_15); });
    CheckCondition(fs.LogicControl != flcUNKNOWN, [&]() -> std::string { return incorrect(attrKey_DFMD_FS_15); });
    CheckCondition(!fs.TableTagName().empty(), [&]() -> std::string { return undefined(attrKey_DFMD_FS_16); });
    CheckCondition(!fs.RowTagName.empty(), [&]() -> std::string { return undefined(attrKey_DFMD_FS_17); });
    // Only the first mask of each list is examined; its normal form replaces it.
    const struct {
      // A pointer to the setting's own list, so that the replacement below reaches the setting and
      // not a copy.
      std::vector<std::string>* List;
      TDTFormatType Kind;
      const char* Key;
    } masks[] = {{&fs.DateFormatA, dtftDate, attrKey_DFMD_FS_08},
                 {&fs.TimeFormatA, dtftTime, attrKey_DFMD_FS_09},
                 {&fs.DtTmFormatA, dtftDtTm, attrKey_DFMD_FS_10}};
    for (const auto& m : masks) {
      // A setting may leave a mask list empty without failing. The skip also protects front(),
      // which must not be called on an empty vector.
      if (m.List->empty()) continue;
      std::string& first = m.List->front();
      // Created anew for each mask, so a normal form left by the previous kind cannot be written
      // into this list.
      TDateTimeFormat scratch;
      std::string error;
      const bool ok = PrepareDateTimeFormat(first, &scratch, m.Kind, error);
      // The replacement does not depend on ok, so a rejected mask is replaced too if a changed
      // form was produced. The message below reads first after this step and therefore shows the
      // new text.
      if (!scratch.FmtStrChanged.empty()) first = scratch.FmtStrChanged;
      CheckCondition(ok, [&]() -> std::string { return SectMsg(kFS, ". Атрибут \"%s\". Некорректная маска \"%s\". %s.", T(m.Key).c_str(),
                                 U(first).c_str(), error.c_str()); });
    }
    // Schema files matter only while schema control is switched on in the operation modes. An
    // empty list then fails once, and the loop below has nothing to visit.
    if (FMTD && FMTD->OperationModes().FlagXSDControl == fxsdSetOn) {
      CheckCondition(!fs.XSDFileNames.empty(),
                     [&]() -> std::string { return SectMsg(kFS, ". Атрибут \"%s\". Не указаны файлы XSD схем.", T(attrKey_DFMD_FS_18).c_str()); });
      for (const std::string& name : fs.XSDFileNames)
        CheckCondition(IsExistingFile(SchemaPath(name)),
                       [&]() -> std::string { return SectMsg(kFS, ". Атрибут \"%s\". Указанный файл XSD схемы \"%s\" не найден.",
                               T(attrKey_DFMD_FS_18).c_str(), U(name).c_str()); });
    }
    CheckCondition(fs.AllowQuotedFields != efqfNONE, [&]() -> std::string { return undefined(attrKey_DFMD_FS_19); });
    CheckCondition(fs.AllowQuotedFields != efqfUNKNOWN, [&]() -> std::string { return incorrect(attrKey_DFMD_FS_19); });
    // No quote character at all is accepted; only more than one fails.
    CheckCondition(fs.QuoteChars.size() <= 1, [&]() -> std::string { return SectMsg(kFS, ". Атрибут \"%s\". Обрамляющий символ должен быть один.",
                                                      T(attrKey_DFMD_FS_20).c_str()); });
    CheckFilesDOP(fs.FileSettingsOB(), true);
    CheckFilesDOP(fs.FileSettingsVO(), false);
  });
}

// Serves both lists with the same rules; the flag selects the section kind and the attribute
// titles, so that messages name the right list.
void TMDChecker::CheckFilesDOP(TMDOFileSettingsDOP& Files, bool mandatory) {
  const TMDISectionKind kind = mandatory ? mdiSect_DFMD_FS_OB : mdiSect_DFMD_FS_VO;
  // The order matters, since the checks pick titles by position: 0 physical control, 1 logical
  // control, 2 ordinal number, 3 file mask.
  const char* const keys[4] = {mandatory ? attrKey_DFMD_FS_OB_02 : attrKey_DFMD_FS_VO_02,
                               mandatory ? attrKey_DFMD_FS_OB_03 : attrKey_DFMD_FS_VO_03,
                               mandatory ? attrKey_DFMD_FS_OB_04 : attrKey_DFMD_FS_VO_04,
                               mandatory ? attrKey_DFMD_FS_OB_05 : attrKey_DFMD_FS_VO_05};
  checker::InSection(kind, [&] {
    const auto undefined = [&](const char* key) {
      return SectMsg(kind, ". Атрибут \"%s\". Значение не определено.", T(key).c_str());
    };
    const auto incorrect = [&](const char* key) {
      return SectMsg(kind, ". Атрибут \"%s\". Некорректное значение.", T(key).c_str());
    };
    // The control modes are required only when there are files to control, so an empty list passes
    // with both modes unset.
    if (!Files.Items.empty()) {
      CheckCondition(Files.PhysControl != fpcNONE, [&]() -> std::string { return undefined(keys[0]); });
      CheckCondition(Files.PhysControl != fpcUNKNOWN, [&]() -> std::string { return incorrect(keys[0]); });
      CheckCondition(Files.LogicControl != flcNONE, [&]() -> std::string { return undefined(keys[1]); });
      CheckCondition(Files.LogicControl != flcUNKNOWN, [&]() -> std::string { return incorrect(keys[1]); });
    }
    for (size_t p = 0; p < Files.Items.size(); ++p) {
      const TMDOFilesettingDOP& f = *Files.Items[p];
      // Ordinal numbers start at 1 and follow the list without gaps: the item at index 0 must
      // carry 1, the item at index 1 must carry 2.
      CheckCondition(f.NPP == static_cast<int32_t>(p + 1), [&]() -> std::string { return incorrect(keys[2]); });
      CheckCondition(!f.FileMask.empty(), [&]() -> std::string { return undefined(keys[3]); });
    }
  });
}

}  // namespace zavek
