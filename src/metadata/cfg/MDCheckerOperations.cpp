// The operations: their field links and the identifiers they name, the
// links each operation type needs, their own variables, constants and
// rules, and the key-field and index links between external data sets.
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDCheckContext.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCheckerSupport.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"

#include <algorithm>

namespace zavek {

using checker::SectMsg;
using checker::U;

namespace {

std::string T(const char* key) { return AttrTitle(key); }

// The operation's position in its list, from 1: the number the messages give.
int OperationNumber(const TMDOOperation& op) { return op.Parent() ? op.Parent()->IndexOf(&op) + 1 : op.NPP; }

// The row messages shared by the link sections of an operation.
struct TRowMsgs {
  // The members are filled by position, in this order: section, operation number, row, tail.
  // Moving one breaks the braced initialisers in the three methods that build this struct.
  TMDISectionKind Kind;
  int N;
  // The loops must set this before any row message is built, because the message lambdas read it
  // through a reference to the struct. Count does not use it and can be called while it is still
  // 0.
  int L = 0;
  // Differs between the sections, which word a missing value differently. The pointer is not
  // owned; the callers pass string literals.
  const char* UndefinedTail;
  std::string Unordered(const char* key, int32_t npp) const {
    return SectMsg(Kind, ". Операция \"%d\". Строка \"%d\". Атрибут \"%s\". Значение \"%d\". Не по порядку.", N, L,
                   T(key).c_str(), npp);
  }
  std::string Undefined(const char* key) const {
    return SectMsg(Kind, ". Операция \"%d\". Строка \"%d\". Атрибут \"%s\". %s", N, L, T(key).c_str(), UndefinedTail);
  }
  // The value comes in raw from the metadata and goes through U here, so callers must not convert
  // it beforehand.
  std::string Unknown(const char* key, const std::string& value) const {
    return SectMsg(Kind, ". Операция \"%d\". Строка \"%d\". Атрибут \"%s\". Значение \"%s\". Неизвестный идентификатор.",
                   N, L, T(key).c_str(), U(value).c_str());
  }
  std::string Count(const char* key, int32_t inCfg, int32_t count) const {
    return SectMsg(Kind, ". Операция \"%d\". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".", N,
                   T(key).c_str(), inCfg, count);
  }
};

}  // namespace

// Compares the count stated in the configuration with the number of operations loaded, then checks
// the operations one by one, whether or not the counts agree.
void TMDChecker::CheckOperations(TMDOOperations& Operations) {
  checker::InSection(mdiSect_OMD, [&] {
    CheckCondition(Operations.CountInCFG() == Operations.GetCount(),
                   [&]() -> std::string { return SectMsg(mdiSect_OMD, ". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".",
                           T(attrKey_OMD_01).c_str(), Operations.CountInCFG(), Operations.GetCount()); });
    for (int32_t i = 0; i < Operations.GetCount(); ++i) CheckOperation(*Operations.Items(i));
  });
}

// Checks the field links row by row, then what depends on all rows together: the instance, the
// link sections the type allows, and the operation's own variables, constants and rules. The key
// and index links come last. FMTD must be set, since it is dereferenced at once to reach both data
// set lists.
void TMDChecker::CheckOperation(TMDOOperation& Operation) {
  constexpr TMDISectionKind kOp = mdiSect_OMD_ODS;
  checker::InSection(kOp, [&] {
    const int n = OperationNumber(Operation);
    const TMDOFieldLinks& links = Operation.FieldLinks();
    const TMDODatasets& datasets = FMTD->Datasets();
    const TMDODatasetsKO& datasetsKO = FMTD->DatasetsKO();
    const enumTypeOperation type = Operation.TypeOperation;
    // An operation without field links is an error in itself, apart from any mismatch with the
    // stated count: a stated 0 with no rows passes the next check but fails this one.
    CheckCondition(links.GetCount() > 0, [&]() -> std::string { return SectMsg(kOp, ". Операция \"%d\". Атрибут \"%s\". Значние 0 недопустимо.", n,
                                                 T(attrKey_OMD_ODS_01).c_str()); });
    TRowMsgs row{kOp, n, 0, "Не определено значение."};
    CheckCondition(links.CountInCFG() == links.GetCount(), [&]() -> std::string { return row.Count(attrKey_OMD_ODS_01, links.CountInCFG(), links.GetCount()); });
    // toSPLIT is refused here as well, though the code below still tests it for key links.
    CheckCondition(type == toJOIN || type == toCONV,
                   [&]() -> std::string { return SectMsg(kOp, ". Операция \"%d\". Атрибут \"%s\". Некорректное значение.", n, T(attrKey_OMD_ODS_02).c_str()); });
    // Overwritten by each row that is no constant link and read after the loop, so the instance
    // check uses the data set of the last such row. It is null when that row's identifier was not
    // found.
    const TMDODataset* destination = nullptr;
    // The rows are compared with the first row that is no constant link.
    bool haveFirst = false;
    std::string firstKO, firstDS;
    for (int32_t i = 0; i < links.GetCount(); ++i) {
      const TMDOFieldLink& l = *links.Items(i);
      row.L = i + 1;
      // Row numbers must follow the position: the link at i = 0 needs NPP 1.
      CheckCondition(l.NPP == row.L, [&]() -> std::string { return row.Unordered(attrKey_OMD_ODS_03, l.NPP); });
      CheckCondition(!l.DatasetKOId.empty(), [&]() -> std::string { return row.Undefined(attrKey_OMD_ODS_04); });
      const TMDODatasetKO* ko = datasetsKO.DSKOByID(l.DatasetKOId);
      // A constant link: the field identifier names a constant of the target data set. The rest of
      // the row is skipped, including the rule lookup, and the row neither sets nor is compared
      // with the first-row values. It still counts in the row numbers.
      if (ko && datasets.FindConstByID(l.DatasetId, l.DatasetKOFieldId)) continue;
      // The index is optional. When given it must exist in the external data set and also take
      // part in the operation's index links; the two conditions are reported separately.
      if (ko && !l.DatasetKOIndexId.empty()) {
        CheckCondition(ko->Indexes().IndexByID(l.DatasetKOIndexId) != nullptr,
                       [&]() -> std::string { return row.Unknown(attrKey_OMD_ODS_05, l.DatasetKOIndexId); });
        CheckCondition(Operation.IndexLinks().GetCount() > 0 && Operation.IndexLinks().IsIndexLinkedById(l.DatasetKOIndexId),
                       [&]() -> std::string { return SectMsg(kOp,
                               ". Операция \"%d\". Строка \"%d\". Атрибут \"%s\". Значение \"%s\". Идентификатор не имеет "
                               "связи c другими индексами.",
                               n, row.L, T(attrKey_OMD_ODS_05).c_str(), U(l.DatasetKOIndexId).c_str()); });
      }
      // Here the external data set identifier itself names a constant. Such a row needs no field
      // identifier and is exempt from the single-source rule of CONV below.
      const bool koIsConst = datasets.FindConstByID(l.DatasetId, l.DatasetKOId);
      if (!koIsConst) CheckCondition(!l.DatasetKOFieldId.empty(), [&]() -> std::string { return row.Undefined(attrKey_OMD_ODS_06); });
      if (ko && !l.DatasetKOFieldId.empty())
        CheckCondition(ko->Fields().FieldByID(l.DatasetKOFieldId) != nullptr,
                       [&]() -> std::string { return row.Unknown(attrKey_OMD_ODS_06, l.DatasetKOFieldId); });
      CheckCondition(!l.DatasetId.empty(), [&]() -> std::string { return row.Undefined(attrKey_OMD_ODS_07); });
      // Looked up even for an empty identifier, which has been reported as undefined just above;
      // the next check then skips it, so a missing value is not also called unknown.
      destination = datasets.DSByID(l.DatasetId);
      if (!l.DatasetId.empty()) CheckCondition(destination != nullptr, [&]() -> std::string { return row.Unknown(attrKey_OMD_ODS_07, l.DatasetId); });
      CheckCondition(!l.DatasetFieldId.empty(), [&]() -> std::string { return row.Undefined(attrKey_OMD_ODS_08); });
      if (destination && !l.DatasetFieldId.empty())
        CheckCondition(destination->Fields().FieldByID(l.DatasetFieldId) != nullptr,
                       [&]() -> std::string { return row.Unknown(attrKey_OMD_ODS_08, l.DatasetFieldId); });
      // Both identifiers must be filled before they are compared, otherwise two missing ones would
      // be reported as equal.
      if (!l.DatasetKOId.empty() && !l.DatasetId.empty())
        CheckCondition(l.DatasetKOId != l.DatasetId,
                       [&]() -> std::string { return SectMsg(kOp, ". Операция \"%d\". Строка \"%d\". Атрибут \"%s\" и \"%s\" не должны совпадать. Значение \"%s\".",
                               n, row.L, T(attrKey_OMD_ODS_04).c_str(), T(attrKey_OMD_ODS_07).c_str(),
                               U(l.DatasetKOId).c_str()); });
      // This row becomes the reference for later rows and is not compared with itself.
      if (!haveFirst) {
        haveFirst = true;
        firstKO = l.DatasetKOId;
        firstDS = l.DatasetId;
      } else {
        // The rows of one operation share one target: with DatasetId A, A, B the third row is
        // reported.
        CheckCondition(l.DatasetId == firstDS,
                       [&]() -> std::string { return SectMsg(kOp,
                               ". Операция \"%d\". Строка \"%d\". Атрибут \"%s\". Операция JOIN. Значение \"%s\" "
                               "отличается от значения в 1-й строке связей.",
                               n, row.L, T(attrKey_OMD_ODS_07).c_str(), U(l.DatasetId).c_str()); });
        // CONV reads a single external data set, so rows with X, X, Y are reported at Y. JOIN may
        // name several, and its sources are tied together by the link sections instead.
        if (type == toCONV && !koIsConst)
          CheckCondition(l.DatasetKOId == firstKO,
                         [&]() -> std::string { return SectMsg(kOp,
                                 ". Операция \"%d\". Строка \"%d\". Атрибут \"%s\". Операция CONV. Значение \"%s\" "
                                 "отличается от значения в 1-й строке связей.",
                                 n, row.L, T(attrKey_OMD_ODS_04).c_str(), U(l.DatasetKOId).c_str()); });
      }
      // The rule is optional and is looked up among the operation's own rules, not those of a data
      // set or an index.
      if (!l.RuleID.empty())
        CheckCondition(Operation.Rules().RuleByID(l.RuleID) != nullptr, [&]() -> std::string { return row.Unknown(attrKey_OMD_ODS_09, l.RuleID); });
    }
    const std::string& instanceId = Operation.GetInstanceId();
    // Needs a resolved target: without one there is no instance list to search, and the bad
    // identifier has already been reported in its row.
    if (destination && !instanceId.empty())
      CheckCondition(destination->Instances().InstanceByID(instanceId) != nullptr,
                     [&]() -> std::string { return SectMsg(mdiSect_OMD_ODS_DSINFO,
                             ". Операция \"%d\". Атрибут \"%s\". Значение \"%s\". Неизвестный идентификатор.", n,
                             T(attrKey_OMD_ODS_DSINFO_01).c_str(), U(instanceId).c_str()); });
    // Taken once, because the flags decide both which sections are allowed and which link checks
    // run at the end.
    const bool keyLinks = Operation.FieldKeyLinks().GetCount() > 0, indexLinks = Operation.IndexLinks().GetCount() > 0;
    // Key-field links are refused for these types, while index links are not refused for any type
    // here.
    if (type == toSPLIT || type == toCONV)
      CheckCondition(!keyLinks,
                     [&]() -> std::string { return SectMsg(mdiSect_OMD_ODS_LINK, ". Операция \"%d\". Секция недопустима для данного вида операций.", n); });
    // Either section is enough for a JOIN, and both together are accepted; without links the
    // sources could not be matched to one another.
    if (type == toJOIN)
      CheckCondition(keyLinks || indexLinks,
                     [&]() -> std::string { return SectMsg(kOp, ". Операция \"%d\". Для операции JOIN отсуствуют секций связей наборов.", n); });
    {
      // Unlike the context of an index, this one is built from the operation and the whole
      // metadata. It points to the operation's own lists and ends with this block.
      TMDCheckContext ctx(Operation, *FMTD, {&Operation.Vars(), &Operation.Consts(), &Operation.Rules(), nullptr, {}});
      // Takes the place of the raw Index.Id that index checks pass to the same methods, hence the
      // conversion to Cp1251. The prefix below goes into message text and is left unconverted.
      // Both carry the stored NPP, whereas the row messages carry the position n.
      const std::string objName = Utf8ToCp1251(StrFormat("Операция №%d", Operation.NPP));
      const std::string prefix = StrFormat(". Операция \"%d\". ", Operation.NPP);
      checker::InSection(mdiSect_OMD_ODS_VAR, [&] {
        CheckVars(ctx, Operation.Vars(), objName, mdiSect_OMD_ODS_VAR, false);
        // Variables of an operation may not have codes, the same rule that holds for the variables
        // of an index.
        CheckVarsWithoutCodes(Operation.Vars(), mdiSect_OMD_ODS_VAR, prefix, attrKey_OMD_ODS_VAR_14,
                              "Атрибут в данном контексте не заполняется.");
      });
      checker::InSection(mdiSect_OMD_ODS_CON, [&] { CheckConsts(Operation.Consts(), objName, mdiSect_OMD_ODS_CON); });
      checker::InSection(mdiSect_OMD_ODS_RUL, [&] {
        CheckRules(ctx, Operation.Vars(), Operation.Rules(), objName, mdiSect_OMD_ODS_RUL, false);
        CheckRulesWithoutCodes(Operation.Rules(), mdiSect_OMD_ODS_RUL, prefix, attrKey_OMD_ODS_RUL_06,
                               attrKey_OMD_ODS_RUL_07);
      });
    }
    // Key links on another type are not examined row by row; for toCONV and toSPLIT the section as
    // a whole was reported above. Index links are examined whatever the type.
    if (type == toJOIN && keyLinks) CheckFieldKeyLinks(Operation);
    if (indexLinks) CheckIndexLinks(Operation);
  });
}

// Called for a JOIN with at least one key link. Each row pairs a key field of a left data set with
// one of a right data set; the pair must agree in type and size, and the left data set must be the
// same in all rows.
void TMDChecker::CheckFieldKeyLinks(TMDOOperation& Operation) {
  constexpr TMDISectionKind kLink = mdiSect_OMD_ODS_LINK;
  checker::InSection(kLink, [&] {
    const int n = OperationNumber(Operation);
    const TMDOFieldKeyLinks& links = Operation.FieldKeyLinks();
    const TMDODatasetsKO& datasetsKO = FMTD->DatasetsKO();
    TRowMsgs row{kLink, n, 0, "Значение не определено."};
    CheckCondition(links.CountInCFG() == links.GetCount(),
                   [&]() -> std::string { return row.Count(attrKey_OMD_ODS_LINK_01, links.CountInCFG(), links.GetCount()); });
    // The side of a link: its data set and its key field, each named.
    const auto side = [&](const std::string& dsId, const char* dsKey, const std::string& fieldId,
                          const char* fieldKey) -> const TMDODatasetKOField* {
      // Returns the field if both identifiers resolve and null otherwise, having reported why.
      // Each identifier gives at most one finding, either undefined or unknown, because the lookup
      // result is tested for filled identifiers alone. The field is not called unknown when its
      // data set was not found.
      CheckCondition(!dsId.empty(), [&]() -> std::string { return row.Undefined(dsKey); });
      const TMDODatasetKO* ko = datasetsKO.DSKOByID(dsId);
      if (!dsId.empty()) CheckCondition(ko != nullptr, [&]() -> std::string { return row.Unknown(dsKey, dsId); });
      CheckCondition(!fieldId.empty(), [&]() -> std::string { return row.Undefined(fieldKey); });
      const TMDODatasetKOField* f = ko && !fieldId.empty() ? ko->Fields().FieldByID(fieldId) : nullptr;
      if (ko && !fieldId.empty()) CheckCondition(f != nullptr, [&]() -> std::string { return row.Unknown(fieldKey, fieldId); });
      return f;
    };
    // Gives a text such as "DS1.ACC[code;20]", where code comes from the type table and 20 from
    // WidthRec.m. TypeField indexes that table directly, so it must be in step with the
    // enumeration. Code is copied into a std::string so that %s gets a terminated text.
    const auto describe = [](const std::string& dsId, const TMDODatasetKOField& f) {
      return StrFormat("%s.%s[%s;%d]", U(dsId).c_str(), U(f.Id).c_str(),
                       std::string(enumTypeFieldInfos[f.TypeField].Code).c_str(), f.WidthRec.m);
    };
    // The left data set all rows must share, taken from the first row that names one.
    std::string main;
    for (int32_t i = 0; i < links.GetCount(); ++i) {
      const TMDOFieldKeyLink& k = *links.Items(i);
      row.L = i + 1;
      CheckCondition(k.NPP == row.L, [&]() -> std::string { return row.Unordered(attrKey_OMD_ODS_LINK_02, k.NPP); });
      // Both sides are resolved before any comparison, so a row with two bad sides reports both of
      // them.
      const TMDODatasetKOField* f1 = side(k.DatasetKO1Id, attrKey_OMD_ODS_LINK_03, k.DatasetKO1FieldId, attrKey_OMD_ODS_LINK_04);
      const TMDODatasetKOField* f2 = side(k.DatasetKO2Id, attrKey_OMD_ODS_LINK_05, k.DatasetKO2FieldId, attrKey_OMD_ODS_LINK_06);
      if (!k.DatasetKO1Id.empty() && !k.DatasetKO2Id.empty())
        CheckCondition(k.DatasetKO1Id != k.DatasetKO2Id,
                       [&]() -> std::string { return SectMsg(kLink, ". Операция \"%d\". Строка \"%d\". Атрибуты \"%s\" и \"%s\". Значение \"%s\". Совпадение недопустимо.",
                               n, row.L, T(attrKey_OMD_ODS_LINK_03).c_str(), T(attrKey_OMD_ODS_LINK_05).c_str(),
                               U(k.DatasetKO1Id).c_str()); });
      // The number refers to a field link counted from 1, so a value equal to the count is still
      // in range: with four field links 4 passes and 5 fails.
      CheckCondition(k.DatasetKO1FieldNum <= Operation.FieldLinks().GetCount(),
                     [&]() -> std::string { return SectMsg(kLink, ". Операция \"%d\". Строка \"%d\". Атрибут \"%s\". Значение \"%d\". Связь полей с таким индексом не найдена.",
                             n, row.L, T(attrKey_OMD_ODS_LINK_07).c_str(), k.DatasetKO1FieldNum); });
      // Skipped when either side is unresolved. The type and WidthRec.m must match, while
      // WidthRec.n is not compared: m = 10 against m = 12 fails, equal m with different n passes.
      if (f1 && f2)
        CheckCondition(f1->TypeField == f2->TypeField && f1->WidthRec.m == f2->WidthRec.m,
                       [&]() -> std::string { return SectMsg(kLink,
                               ". Операция \"%d\". Строка \"%d\". Не идентичны типы и размеры ключевых полей в сливаемых "
                               "наборах ПЛ (\"%s\" и \"%s\").",
                               n, row.L, describe(k.DatasetKO1Id, *f1).c_str(), describe(k.DatasetKO2Id, *f2).c_str()); });
      // Must come before the comparison, so the row that sets the value agrees with itself. With
      // left identifiers A, A, B the third row is reported. Once the value is set, a later empty
      // identifier also differs from it and is reported here besides the undefined finding.
      if (main.empty()) main = k.DatasetKO1Id;
      CheckCondition(k.DatasetKO1Id == main,
                     [&]() -> std::string { return SectMsg(kLink,
                             ". Операция \"%d\". Строка \"%d\". В левой части связей ключевых полей допустимо "
                             "использование полей только из одной электронной выборки информации (которая будет "
                             "считаться главной при выполнении операции JOIN).",
                             n, row.L); });
    }
  });
}

// Works in several passes. The first checks each row alone and looks for repeated links; the
// second gathers both sides and holds the left one to a single data set; then the right entries
// are looked up among the left ones, and a last pass looks for repeats once more under a looser
// condition.
void TMDChecker::CheckIndexLinks(TMDOOperation& Operation) {
  constexpr TMDISectionKind kIdx = mdiSect_OMD_ODS_LINKBYIDX;
  checker::InSection(kIdx, [&] {
    const int n = OperationNumber(Operation);
    const TMDOIndexLinks& links = Operation.IndexLinks();
    const TMDODatasetsKO& datasetsKO = FMTD->DatasetsKO();
    TRowMsgs row{kIdx, n, 0, "Значение не определено."};
    CheckCondition(links.CountInCFG() == links.GetCount(),
                   [&]() -> std::string { return row.Count(attrKey_OMD_ODS_LINKBYIDX_01, links.CountInCFG(), links.GetCount()); });
    // Like its namesake for key links, but it returns nothing, since indexes are not compared by
    // type or size.
    const auto side = [&](const std::string& dsId, const char* dsKey, const std::string& indexId, const char* indexKey) {
      CheckCondition(!dsId.empty(), [&]() -> std::string { return row.Undefined(dsKey); });
      const TMDODatasetKO* ko = datasetsKO.DSKOByID(dsId);
      if (!dsId.empty()) CheckCondition(ko != nullptr, [&]() -> std::string { return row.Unknown(dsKey, dsId); });
      CheckCondition(!indexId.empty(), [&]() -> std::string { return row.Undefined(indexKey); });
      if (ko && !indexId.empty()) CheckCondition(ko->Indexes().IndexByID(indexId) != nullptr, [&]() -> std::string { return row.Unknown(indexKey, indexId); });
    };
    TMDChecker_UniqueStringList seen;
    for (int32_t i = 0; i < links.GetCount(); ++i) {
      const TMDOIndexLink& k = *links.Items(i);
      row.L = i + 1;
      CheckCondition(k.NPP == row.L, [&]() -> std::string { return row.Unordered(attrKey_OMD_ODS_LINKBYIDX_02, k.NPP); });
      side(k.DatasetKO1Id, attrKey_OMD_ODS_LINKBYIDX_03, k.DatasetKO1IndexId, attrKey_OMD_ODS_LINKBYIDX_04);
      side(k.DatasetKO2Id, attrKey_OMD_ODS_LINKBYIDX_05, k.DatasetKO2IndexId, attrKey_OMD_ODS_LINKBYIDX_06);
      // Kept raw, as it serves as the key of the duplicate list; U is applied when it is shown. A
      // row reads like "A.I1 = B.I2".
      const std::string t = k.DatasetKO1Id + "." + k.DatasetKO1IndexId + " = " + k.DatasetKO2Id + "." + k.DatasetKO2IndexId;
      // Two indexes of one data set may be linked: A.I1 = A.I2 passes and A.I1 = A.I1 is reported.
      // This is looser than the key links, which refuse the same data set on both sides.
      if (!k.DatasetKO1Id.empty() && !k.DatasetKO2Id.empty())
        CheckCondition(k.DatasetKO1Id != k.DatasetKO2Id || k.DatasetKO1IndexId != k.DatasetKO2IndexId,
                       [&]() -> std::string { return SectMsg(kIdx, ". Операция \"%d\". Строка \"%d\". Значение \"%s\". Недопустимо связывание индекса с самим собой.",
                               n, row.L, U(t).c_str()); });
      // Incomplete rows stay out of the list; their missing parts have been reported, and two of
      // them would look alike without being the same link.
      if (!k.DatasetKO1Id.empty() && !k.DatasetKO1IndexId.empty() && !k.DatasetKO2Id.empty() &&
          !k.DatasetKO2IndexId.empty()) {
        // The text keeps the direction, so B.I2 = A.I1 is no duplicate of A.I1 = B.I2. That pair
        // is caught further down, where both indexes turn up on both sides.
        CheckCondition(!UniqueListContains(seen, t),
                       [&]() -> std::string { return SectMsg(kIdx, ". Операция \"%d\". Строка \"%d\". Значение \"%s\". Обнаружен дубликат связи по индексам.",
                               n, row.L, U(t).c_str()); });
        UniqueListAdd(seen, t);
      }
    }
    // One supporting data set on the left; no index on both sides.
    std::string main;
    // Entries of both lists have the same "set.index" form, so they can be compared as plain text.
    std::vector<std::string> left, right;
    for (int32_t i = 0; i < links.GetCount(); ++i) {
      const TMDOIndexLink& k = *links.Items(i);
      // An empty left identifier is passed over, so here it neither sets the common data set nor
      // counts as a departure from it.
      if (!k.DatasetKO1Id.empty()) {
        if (main.empty()) main = k.DatasetKO1Id;
        CheckCondition(k.DatasetKO1Id == main,
                       [&]() -> std::string { return SectMsg(kIdx,
                               ". Операция \"%d\". Строка \"%d\". В левой части связей по индексам допустимо "
                               "использование индексов, только одного ОПОРНОГО набора данных.",
                               n, i + 1); });
      }
      // The sides are gathered independently: a row whose right half is missing still contributes
      // its left index, and the reverse.
      if (!k.DatasetKO1Id.empty() && !k.DatasetKO1IndexId.empty()) left.push_back(k.DatasetKO1Id + "." + k.DatasetKO1IndexId);
      if (!k.DatasetKO2Id.empty() && !k.DatasetKO2IndexId.empty()) right.push_back(k.DatasetKO2Id + "." + k.DatasetKO2IndexId);
    }
    // Must wait until all rows are gathered, since an index on the right of one row may stand on
    // the left of a later one. A.I1 = B.I1 followed by B.I1 = C.I1 is reported for B.I1. The lists
    // keep no row numbers, so the message gives none, and an index repeated on the right is
    // reported once for each entry.
    for (const std::string& r : right)
      CheckCondition(!UniqueListContains(left, r),
                     [&]() -> std::string { return SectMsg(kIdx,
                             ". Операция \"%d\". Значение \"%s\". Недопустимо использование индекса одновременной в "
                             "левой и правой части условий связи.",
                             n, U(r).c_str()); });
    // The list is reused for keys of another form, joined by "; " and not by " = ", so the old
    // entries have to go.
    seen.clear();
    for (int32_t i = 0; i < links.GetCount(); ++i) {
      const TMDOIndexLink& k = *links.Items(i);
      // Here the right side alone has to be complete. Two rows without a left identifier and with
      // the same right index are therefore compared, which the first pass skipped.
      if (k.DatasetKO2Id.empty() || k.DatasetKO2IndexId.empty()) continue;
      // The key covers both sides: "A.I1; C.I1" and "A.I2; C.I1" differ, so one right index may be
      // linked to two left ones.
      const std::string key = k.DatasetKO1Id + "." + k.DatasetKO1IndexId + "; " + k.DatasetKO2Id + "." + k.DatasetKO2IndexId;
      CheckCondition(!UniqueListContains(seen, key),
                     [&]() -> std::string { return SectMsg(kIdx, ". Операция \"%d\". Строка \"%d\". Значение \"%s\". Обнаружен дубликат индекса в правой части связей.",
                             n, i + 1, U(key).c_str()); });
      UniqueListAdd(seen, key);
    }
  });
}

// ---- the editor's variant

void TMDCheckerForEditor::CheckSections(TMDOMetadata& MTD, bool WithoutExpressionControl) {
  // The common checks come first. What follows adds the data sets of either kind that no operation
  // links: it lists them, strikes out those named in field links and reports what remains.
  TMDChecker::CheckSections(MTD, WithoutExpressionControl);
  // Case-insensitive sorted lists, each link taking away one entry of each.
  const auto less = [](const std::string& a, const std::string& b) { return AsciiUpperCopy(a) < AsciiUpperCopy(b); };
  // Must agree with the ordering above in ignoring ASCII case, so an identifier typed as "Acc" in
  // a link still matches "ACC".
  const auto same = [](const std::string& a, const std::string& b) { return AsciiSameText(a, b); };
  std::vector<std::string> unlinked, unlinkedKO;
  // Data sets without fields are left out, as a field link has nothing to point to in them.
  // External data sets are listed whether they have fields or not.
  for (int32_t i = 0; i < MTD.Datasets().GetCount(); ++i)
    if (MTD.Datasets().Items(i)->Fields().GetCount() > 0) unlinked.push_back(MTD.Datasets().Items(i)->Id);
  for (int32_t i = 0; i < MTD.DatasetsKO().GetCount(); ++i) unlinkedKO.push_back(MTD.DatasetsKO().Items(i)->Id);
  // The order decides how the findings are listed. The sort is stable, so identifiers that differ
  // by case alone keep their metadata order.
  std::stable_sort(unlinked.begin(), unlinked.end(), less);
  std::stable_sort(unlinkedKO.begin(), unlinkedKO.end(), less);
  // Removes the first match and leaves at once, because erase invalidates the iterator. An
  // identifier not in the list changes nothing, so ten links to one data set strike it out once
  // and the other nine have no effect. Two data sets with the same Id need two links before both
  // are gone.
  const auto takeOne = [&](std::vector<std::string>& list, const std::string& id) {
    for (auto it = list.begin(); it != list.end(); ++it)
      if (same(*it, id)) {
        list.erase(it);
        return;
      }
  };
  // Operations of every type count, and so do constant links, which are not set apart here.
  for (int32_t i = 0; i < MTD.Operations().GetCount(); ++i) {
    const TMDOFieldLinks& links = MTD.Operations().Items(i)->FieldLinks();
    for (int32_t k = 0; k < links.GetCount(); ++k) {
      takeOne(unlinked, links.Items(k)->DatasetId);
      takeOne(unlinkedKO, links.Items(k)->DatasetKOId);
    }
  }
  // Whatever is left was never matched, so the condition is false outright and each entry gives
  // one finding.
  for (const std::string& id : unlinked)
    CheckCondition(false, [&]() -> std::string { return SectMsg(mdiSect_ODSMD_DS, ". Набор ЗНД \"%s\" не связан с ВНД в операции.", U(id).c_str()); });
  for (const std::string& id : unlinkedKO)
    CheckCondition(false, [&]() -> std::string { return SectMsg(mdiSect_ODSKOMD_DSKO, ". Набор ВНД \"%s\" не связан с ЗНД в операции.", U(id).c_str()); });
}

}  // namespace zavek
