// The root sections: the operation modes, the database output, the list of
// data sets with each data set's own attributes and request dates, and the
// session information.
#include "Common/kernel/DateTimeDecode.h"
#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDBlockNames.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCheckerSupport.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "services/ZavekLog.h"

namespace zavek {

using checker::SectMsg;
using checker::U;

namespace {

// The title comes back by value, so a T(...).c_str() written inside a formatting call stays valid
// until that call has finished; it must not be stored for later use.
std::string T(const char* key) { return AttrTitle(key); }

// "Раздел \"<keyword>\"" followed by the filled suffix: the form with the
// keyword in quotes.
template <class... A>
std::string QuotedSectMsg(TMDISectionKind kind, const char* suffix, A... args) {
  // The heading and the suffix are formatted separately, so the placeholders in the suffix consume
  // args alone and the keyword is never one of them. The suffix is still a format string, so a
  // literal percent sign in it has to be doubled.
  return StrFormat("Раздел \"%s\"", checker::Keyword(kind)) + StrFormat(suffix, args...);
}

// The enumerator's value is the index into the table, so enumOutDirectInfos has to keep the order
// of enumOutDirect.
std::string OutDirectCode(enumOutDirect od) { return std::string(enumOutDirectInfos[od].Code); }

}  // namespace

// Works from a table of attribute key and verdict. The tests of the form "less than NONE" rely on
// the order of the enumerations: real codes stand before NONE, and UNKNOWN must not be moved in
// front of it. ErrorLimit is the numeric exception: 0 passes, while -1, the default MDCInt64Def
// gives for an empty or unreadable text, fails.
void TMDChecker::CheckOperationModes(const TMDOOperationModes& m) {
  checker::InSection(mdiSect_OM, [&] {
    // Each flag holds one of its two codes; NONE and UNKNOWN stand for an
    // empty and an unreadable text.
    const struct {
      const char* Key;
      // Computed while the array is being filled, so the loop below needs nothing from m and a new
      // mode takes just one more row.
      bool Ok;
    } rows[] = {
        {attrKey_OM_01, m.ErrorLimit >= 0},
        {attrKey_OM_02, m.FlagGenFile < fgfNONE},
        {attrKey_OM_03, m.SUBD < tsubdNONE},
        {attrKey_OM_04, m.FlagBadFile < fbfNONE},
        {attrKey_OM_05, m.FlagExclFile < fxfNONE},
        {attrKey_OM_06, m.FlagHashSum < fhsNONE},
        {attrKey_OM_07, m.HashSumGOST < hsNONE},
        {attrKey_OM_08, m.HashSumLEN() < hsLenNONE},
        {attrKey_OM_09, m.FlagXSDControl < fxsdNONE},
        {attrKey_OM_10, m.FlagLogicControl < eflcNONE},
        {attrKey_OM_11, m.FlagAddDateToTime < efdaNONE},
        {attrKey_OM_12, m.FlagNegativeFile < fngNONE},
        {attrKey_OM_13, m.FlagExtendedStat < fesNONE},
        {attrKey_OM_14, m.FlagReadHeaderInEnd < frheNONE},
    };
    for (const auto& r : rows)
      CheckCondition(r.Ok, [&]() -> std::string { return QuotedSectMsg(mdiSect_OM, ". Атрибут \"%s\". Некорректное значение.", T(r.Key).c_str()); });
  });
}

// A null pointer means there is no database output to examine. Unlike the other section checks
// here, this one does not run inside InSection, so an exception leaves it without the line that
// names the section.
void TMDChecker::CheckDBWriteInfo(const TMDODBWriteInfo* DBWriteInfo) {
  if (!DBWriteInfo) return;
  // The output directions as read: the data-set checks adjust them later.
  if (FMTD && FMTD->RunParams().AppMode() == apmZAVEKKO && FMTD->GetOutDirectForDB()) {
    // The surrounding if has already made the decision, so the condition is a constant false. The
    // branch is needed because this failure also has to mark FMDError, which a plain condition
    // could not do.
    CheckCondition(false, [&]() -> std::string { return QuotedSectMsg(mdiSect_DBWRI,
                                        ". Загрузка выбранной конфигурации метаданных в режиме ПЛ не допускается."); });
    FMDError.Include(tmErrorForUser);
  }
  // Without a description file named there is no path to build, and the existence test below would
  // have nothing to look for.
  if (DBWriteInfo->MetaDB_XML().empty()) return;
  // Converted once from the model's encoding and used for both the file test and the message. The
  // slashes are normalised for the test alone, so the message shows the path as the model gives
  // it.
  const std::string path = U(DBWriteInfo->GetFullPathName(true));
  CheckCondition(IsExistingFile(ToSlashes(path)),
                 [&]() -> std::string { return QuotedSectMsg(mdiSect_DBWRI, ". Атрибут \"%s\". Файл \"%s\" отсутствует.", T(attrKey_DBWRI_01).c_str(),
                               path.c_str()); });
}

// Checks the list header, then each data set in file order, then uniqueness across the whole list.
// Datasets is not const because the checks below may store a rewritten mask or an adjusted output
// direction in the model. FileSettings serves here only as the source of the block names.
void TMDChecker::CheckDatasetMetadata(TMDODatasets& Datasets, const TMDOFileSettings& FileSettings,
                                      bool WithoutExpressionControl) {
  constexpr TMDISectionKind kList = mdiSect_ODSMD;
  checker::InSection(kList, [&] {
    // The version belongs to the metadata root, not to the list, so without a root there is
    // nothing to compare and the condition passes.
    CheckCondition(FMTD == nullptr || !FMTD->Version.empty(),
                   [&]() -> std::string { return SectMsg(kList, ". Атрибут \"%s\". Значение не определено.", T(attrKey_ODSMD_01).c_str()); });
    // The declared count must equal the number of data sets read, in both directions. A header row
    // with an empty or unreadable count is read as -1 by MDCIntDef, which differs even from an
    // empty list with its count of 0.
    CheckCondition(Datasets.GetCount() == Datasets.CountInCFG(),
                   [&]() -> std::string { return SectMsg(kList, ". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".",
                           T(attrKey_ODSMD_02).c_str(), Datasets.GetCount(), Datasets.CountInCFG()); });
    TArrayOfString blockNames;
    // Gathered once before the loop, because the names depend on the file settings and not on the
    // data set being checked.
    GetUniqueMDBlockNamesOfList(FileSettings, blockNames);
    // Instance Ids share one list with the data-set Ids: a session names
    // either by the same word.
    TMDChecker_UniqueStringList ids, names;
    // The test comes before the insertion; the other way round each identifier would find itself.
    // With data set "A" followed by an instance "A", the first is accepted and the second is
    // reported under the key of the instance attribute.
    const auto duplicateId = [&](const std::string& id, const char* key) {
      CheckCondition(!UniqueListContains(ids, id),
                     [&]() -> std::string { return SectMsg(kList, ". Объект \"%s\". Атрибут \"%s\". Дублирование идентификатора.", U(id).c_str(),
                             T(key).c_str()); });
      UniqueListAdd(ids, id);
    };
    for (int32_t i = 0; i < Datasets.GetCount(); ++i) {
      TMDODataset& ds = *Datasets.Items(i);
      CheckDataset(ds, blockNames, WithoutExpressionControl);
      // A missing Id has already been reported by CheckDatasetAttributes. Adding it to the list
      // would make a second data set without an Id look like a duplicate as well. The data set's
      // Id is registered before those of its instances, so a clash inside one data set is reported
      // at the instance.
      if (!ds.Id.empty()) duplicateId(ds.Id, attrKey_ODSMD_DS_01);
      TMDODatasetInstances& instances = ds.Instances();
      for (int32_t k = 0; k < instances.GetCount(); ++k) duplicateId(instances.Items(k)->ID, attrKey_ODSMD_DS_INSTS_INST_01);
      // The continue skips the name test alone, since that is the last step of the loop. A step
      // added after it would be skipped too for data sets without a name.
      if (ds.Name.empty()) continue;
      CheckCondition(!UniqueListContains(names, ds.Name),
                     [&]() -> std::string { return SectMsg(mdiSect_ODSMD_DS, ". Набор \"%s\". Атрибут \"%s\". Дублирование наименования \"%s\".",
                             U(ds.Id).c_str(), T(attrKey_ODSMD_DS_02).c_str(), U(ds.Name).c_str()); });
      UniqueListAdd(names, ds.Name);
    }
  });
}

// The order matters: CheckDatasetAttributes prepares the date and time formats of the current data
// set, and the initial values of the fields are judged with them. Checking the fields first would
// apply the formats left by the previous data set.
void TMDChecker::CheckDataset(TMDODataset& Dataset, const TArrayOfString& hdrVarsPrfxs,
                              bool WithoutExpressionControl) {
  checker::InSection(mdiSect_ODSMD_DS, [&] {
    CheckDatasetAttributes(Dataset, WithoutExpressionControl);
    CheckRequestInfo(Dataset.RequestInfo(), Dataset.Id, mdiSect_ODSMD_DS_RQ);
    CheckFields(Dataset);
    CheckDatasetSubSections(Dataset, hdrVarsPrfxs, WithoutExpressionControl);
  });
}

// Checks the data set's own row and also corrects it: a mask may be replaced by its prepared form,
// and the output direction by the one CheckOutDirect settles on. Later tests in this method, and
// the sections checked after it, work with the corrected values.
void TMDChecker::CheckDatasetAttributes(TMDODataset& Dataset, bool WithoutExpressionControl) {
  constexpr TMDISectionKind kDs = mdiSect_ODSMD_DS;
  const std::string ds = U(Dataset.Id);
  // Points into ds, which therefore has to outlive the message lambdas below; they capture the
  // pointer and not the text.
  const char* d = ds.c_str();
  const auto undefined = [&](const char* key) {
    return SectMsg(kDs, ". Набор \"%s\". Атрибут \"%s\". Значение не определено.", d, T(key).c_str());
  };
  const auto incorrect = [&](const char* key) {
    return SectMsg(kDs, ". Набор \"%s\". Атрибут \"%s\". Некорректное значение.", d, T(key).c_str());
  };
  CheckCondition(!Dataset.Id.empty(),
                 [&]() -> std::string { return SectMsg(kDs, ". Атрибут \"%s\". Значение не определено.", T(attrKey_ODSMD_DS_01).c_str()); });
  CheckCondition(!Dataset.Name.empty(), [&]() -> std::string { return undefined(attrKey_ODSMD_DS_02); });
  CheckCondition(Dataset.UsingVersion < uvNONE, [&]() -> std::string { return incorrect(attrKey_ODSMD_DS_03); });
  CheckCondition(Dataset.TypeDataset < tdNONE, [&]() -> std::string { return incorrect(attrKey_ODSMD_DS_04); });
  CheckCondition(!Dataset.DelimRecords.empty(), [&]() -> std::string { return undefined(attrKey_ODSMD_DS_05); });
  CheckCondition(!Dataset.DelimFields.empty(), [&]() -> std::string { return undefined(attrKey_ODSMD_DS_06); });
  // Compared only when both are given. Two empty delimiters are equal as well, but each has
  // already been reported as undefined, and a third message about their equality would mislead.
  if (!Dataset.DelimFields.empty() && !Dataset.DelimRecords.empty())
    CheckCondition(Dataset.DelimFields != Dataset.DelimRecords,
                   [&]() -> std::string { return SectMsg(kDs, ". Набор \"%s\". Атрибуты \"%s\" и \"%s\". Значение \"%s\". Cовпадение недопустимо.", d,
                           T(attrKey_ODSMD_DS_06).c_str(), T(attrKey_ODSMD_DS_05).c_str(),
                           U(EscapeStr(Dataset.DelimRecords, {}, false)).c_str()); });
  CheckCondition(!Dataset.DateFormat.empty(), [&]() -> std::string { return undefined(attrKey_ODSMD_DS_07); });
  CheckCondition(!Dataset.TimeFormat.empty(), [&]() -> std::string { return undefined(attrKey_ODSMD_DS_08); });
  CheckCondition(!Dataset.DtTmFormat.empty(), [&]() -> std::string { return undefined(attrKey_ODSMD_DS_09); });
  // Each given mask is prepared for the initial values of this data set's
  // fields; a mask the preparation rewrites is stored rewritten. An empty
  // mask leaves the previous data set's format in place.
  struct TMask {
    std::string* Text;
    TDateTimeFormat* Format;
    TDTFormatType Kind;
    const char* Key;
  };
  const TMask masks[] = {{&Dataset.DateFormat, &DtFormat_CurrDS, dtftDate, attrKey_ODSMD_DS_07},
                         {&Dataset.TimeFormat, &TmFormat_CurrDS, dtftTime, attrKey_ODSMD_DS_08},
                         {&Dataset.DtTmFormat, &DtTmFormat_CurrDS, dtftDtTm, attrKey_ODSMD_DS_09}};
  for (const TMask& m : masks) {
    if (m.Text->empty()) continue;
    std::string error;
    const bool ok = PrepareDateTimeFormat(*m.Text, m.Format, m.Kind, error);
    // Stored before the condition is evaluated, so the message quotes the rewritten mask, and the
    // model keeps it whether or not the preparation succeeded.
    if (!m.Format->FmtStrChanged.empty()) *m.Text = m.Format->FmtStrChanged;
    CheckCondition(ok, [&]() -> std::string { return SectMsg(kDs, ". Набор \"%s\". Атрибут \"%s\". Некорректная маска \"%s\". %s.", d,
                               T(m.Key).c_str(), U(*m.Text).c_str(), error.c_str()); });
  }
  // The zero character stands for "not given", because a single char has no empty value of its
  // own.
  CheckCondition(Dataset.DecimalSep != '\0', [&]() -> std::string { return undefined(attrKey_ODSMD_DS_10); });
  CheckCondition(Dataset.PageCode == pcWIN1251 || Dataset.PageCode == pcUTF16LE, [&]() -> std::string { return incorrect(attrKey_ODSMD_DS_11); });
  CheckCondition(Dataset.CriticalUses < cusNONE, [&]() -> std::string { return incorrect(attrKey_ODSMD_DS_12); });

  // The original direction is kept because od may be changed by the call below, and the log
  // message needs both values.
  const enumOutDirect orig = Dataset.OutDirect();
  enumOutDirect od = orig;
  const bool odOk = CheckOutDirect(od, Dataset.RunParams().AppMode(), SelectedVersionMCD());
  if (od != orig) Dataset.SetOutDirect(od);
  // Read back from the data set instead of trusting the local value, so the tests and messages
  // below use the direction that is really in force.
  od = Dataset.OutDirect();
  // WithoutExpressionControl lets an unsuitable direction through this check. The adjustment above
  // and the log message below take place regardless of it.
  CheckCondition(odOk || WithoutExpressionControl,
                 [&]() -> std::string { return SectMsg(kDs,
                         ". Набор \"%s\". Атрибут \"%s\". Некорректное значение. Значение \"%s\" либо неизвестно, либо "
                         "неприменимо для данного режима работы ЗавеК.",
                         d, T(attrKey_ODSMD_DS_13).c_str(), OutDirectCode(od).c_str()); });
  // Tells the user that the configuration's value was not taken literally. If the direction is
  // unchanged after the read-back, nothing is logged.
  if (od != orig)
    LogMsg(StrFormat("Значение параметра OutDirect \"%s\" у набора данных \"%s\" является устаревшим либо недопустимым "
                     "и было считано как \"%s\".",
                     OutDirectCode(orig).c_str(), d, OutDirectCode(od).c_str()));

  // Model texts are windows-1251, one byte to a character, so the byte length is the number of
  // characters. An empty value means no framing and passes.
  CheckCondition(Dataset.FramingValue.size() <= 1,
                 [&]() -> std::string { return SectMsg(kDs, ". Набор \"%s\". Атрибут \"%s\". Обрамляющий символ должен быть один.", d,
                         T(attrKey_ODSMD_DS_14).c_str()); });
  // The lookup may yield no entry; the message below then shows an empty note instead of
  // dereferencing a null pointer.
  const TMDIAttrInfo* framing = MDIAttributes().GetAttrInfoByKind(attrKey_ODSMD_DS_14);
  // Uses the direction in force after the adjustment, so this test has to stay below it. A data
  // set without framing passes for any direction; one with framing fails for the three database
  // directions.
  CheckCondition(Dataset.FramingValue.empty() || (od != odrDB && od != odrFileDB && od != odrDBAll),
                 [&]() -> std::string { return SectMsg(kDs,
                         ". Набор \"%s\". Атрибут \"%s\" У набора данных ошибочно указано \"%s\". Для направления "
                         "вывода DB, DBALL, FILEDB поля не могут иметь обрамление.",
                         d, T(attrKey_ODSMD_DS_14).c_str(), framing ? framing->Note.c_str() : ""); });
  // The value must differ from both delimiters. The two comparisons are separate so that the
  // message can say which delimiter it collides with.
  CheckCondition(Dataset.DelimChangeValue != Dataset.DelimRecords,
                 [&]() -> std::string { return SectMsg(kDs,
                         ". Набор \"%s\". Атрибут \"%s\". Значение не может быть применено, так как эквивалентно "
                         "разделителю записей.",
                         d, T(attrKey_ODSMD_DS_15).c_str()); });
  CheckCondition(Dataset.DelimChangeValue != Dataset.DelimFields,
                 [&]() -> std::string { return SectMsg(kDs,
                         ". Набор \"%s\". Атрибут \"%s\". Значение не может быть применено, так как эквивалентно "
                         "разделителю полей.",
                         d, T(attrKey_ODSMD_DS_15).c_str()); });
}

// SectKind sets both the section named on failure and the one in the messages, so one routine can
// serve request sections of different owners. ObjName appears in the messages and nowhere else.
void TMDChecker::CheckRequestInfo(const TMDORequestInfo& RequestInfo, std::string_view ObjName,
                                  TMDISectionKind SectKind) {
  checker::InSection(SectKind, [&] {
    // Built on the first call and shared by later ones. If the preparation throws, the static
    // stays uninitialised and the next call tries again; the exception arises inside the InSection
    // body.
    static const TDateTimeFormat dayMonthYear = [] {
      TDateTimeFormat f;
      std::string error;
      if (!PrepareDateTimeFormat("dd.mm.yyyy", &f, dtftDate, error)) throw Exception(error);
      return f;
    }();
    const std::pair<const std::string*, const char*> dates[] = {{&RequestInfo.Date, attrKey_SHARED_03},
                                                                {&RequestInfo.PointDatePlan, attrKey_SHARED_05},
                                                                {&RequestInfo.PointDateFact, attrKey_SHARED_06}};
    for (const auto& date : dates) {
      // Plain names, not structured bindings: the message lambda captures
      // them, which clang accepts only from version 16.
      const std::string* text = date.first;
      const char* key = date.second;
      // A request date is optional: an empty text is no error and is not decoded.
      if (text->empty()) continue;
      // Receives the decoded date, which is not used afterwards; the check needs only the success
      // of the decoding.
      TDateTime v = 0;
      CheckCondition(DecodeDateTimeText(text->data(), static_cast<int>(text->size()), &dayMonthYear, v, false),
                     [&]() -> std::string { return SectMsg(SectKind, ". Набор \"%s\". Атрибут \"%s\". Значение \"%s\". Некорректное значение.",
                             U(ObjName).c_str(), T(key).c_str(), U(*text).c_str()); });
    }
  });
}

// The session information carries nothing the checker could refuse.
void TMDChecker::CheckSessionInfo(const TMDOSessionInfo&) {}

}  // namespace zavek
