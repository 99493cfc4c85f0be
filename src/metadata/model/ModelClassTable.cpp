/*
 * Keeps one constant row per model class and builds two texts from it: the identifier of a new
 * list item and the question asked before a deletion. A row is found by using the TModelClass
 * value as an index, so the table and the enum must keep the same order. Rows whose question has a
 * place for a name also carry a small function that reads that name from the object. A
 * compile-time check covers the class names and the patterns for new identifiers, but neither the
 * row order nor the question texts.
 */
#include "metadata/model/ModelClassTable.h"

#include <array>
#include <string_view>

#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

// The object's text in its delete question. A row is returned only by its
// own class, so the object is of the class the row names.
template <class T>
std::string IdOf(const TCommentedObject& Obj) {
  // The cast is unchecked: the caller must pass an object of exactly the class whose row holds
  // this function, or a class derived from it.
  return static_cast<const T&>(Obj).Id;
}
// A separate template because these classes spell the member ID; member names are case sensitive,
// so IdOf would not compile for them.
template <class T>
std::string UpperIdOf(const TCommentedObject& Obj) {
  return static_cast<const T&>(Obj).ID;
}
// For links, which are asked about by number. The number is returned as text because every
// QuestionText result fills a "%s": NPP 3 turns "№%s" into "№3".
template <class T>
std::string NumberOf(const TCommentedObject& Obj) {
  return std::to_string(static_cast<const T&>(Obj).NPP);
}
std::string RuleIdOf(const TCommentedObject& Obj) { return static_cast<const TMDOIndexKeyExpression&>(Obj).RuleID; }
std::string DatasetKOIdOf(const TCommentedObject& Obj) { return static_cast<const TMDOFileSetting&>(Obj).DatasetKOId; }
// The question about deleting all fields names the data set, not the field list, so the name is
// looked up through the owner.
std::string OwnerDatasetIdOf(const TCommentedObject& Obj) {
  const TMDODataset* ds = Obj.GetOwnerClass<TMDODataset>();
  // Without an owning data set the question is still asked, with nothing between its quotes.
  return ds ? ds->Id : std::string();
}

// Short names for the delete pictures, to keep the rows readable. Rows that use neither hold -1,
// as TMDODataset does although it has a delete caption.
constexpr int32_t kOne = TModelClassRow::kDeleteOneImage;
constexpr int32_t kAll = TModelClassRow::kDeleteAllImage;

// "свзяь" and "датсет" are how the editor has always spelt them there.
constexpr std::array<TModelClassRow, mcCount> kRows{{
    {"TMDODatasets", "OLMDATASETMETADATA", "Добавить датасет", nullptr, -1, ncDatasets, "DataSet%d", dkNone, nullptr,
     nullptr, false},
    {"TMDODataset", nullptr, nullptr, "Удалить датасет", -1, ncNone, nullptr, dkItemKeepList,
     "Удалить датасет \"%s\"?", &IdOf<TMDODataset>, false},
    {"TMDODatasetFields", "FIELDS", "Добавить поле", "Удалить все поля", kAll, ncFields, "FIELD%d", dkListRemoveNode,
     "Удалить все поля из набора \"%s\"?", &OwnerDatasetIdOf, true},
    {"TMDODatasetField", nullptr, "Добавить поле", "Удалить поле", kOne, ncDatasetField, nullptr, dkSingle,
     "Удалить поле \"%s\" из набора?", &IdOf<TMDODatasetField>, true},
    {"TMDOVars", "VARS", "Добавить переменную", "Удалить все переменные", kAll, ncVars, "$VAR%d", dkListRemoveNode,
     "Удалить все переменные?", nullptr, false},
    {"TMDOVar", nullptr, "Добавить переменную", "Удалить переменную", kOne, ncVar, nullptr, dkSingle,
     "Удалить переменную \"%s\" из набора?", &IdOf<TMDOVar>, false},
    {"TMDOConsts", "CONSTS", "Добавить константу", "Удалить все константы", kAll, ncConsts, "$CONST%d",
     dkListRemoveNode, "Удалить все константы?", nullptr, false},
    {"TMDOConst", nullptr, "Добавить константу", "Удалить константу", kOne, ncConst, nullptr, dkSingle,
     "Удалить константу \"%s\" из набора?", &IdOf<TMDOConst>, false},
    {"TMDORules", "RULES", "Добавить правило", "Удалить все правила", kAll, ncRules, "RULE%d", dkListRemoveNode,
     "Удалить все правила из набора?", nullptr, false},
    {"TMDORule", nullptr, "Добавить правило", "Удалить правило", kOne, ncRule, nullptr, dkSingle,
     "Удалить правило \"%s\" из набора?", &UpperIdOf<TMDORule>, false},
    {"TMDODatasetInstances", "INSTANCES", "Добавить экземпляр", "Удалить все экземпляры", kAll, ncInstanceList,
     "INSTANCE%d", dkListRemoveNode, "Удалить все экземпляры из набора?", nullptr, false},
    {"TMDODatasetInstance", nullptr, nullptr, "Удалить экземпляр", -1, ncNone, nullptr, dkSingle,
     "Удалить экземпляр \"%s\" из набора?", &UpperIdOf<TMDODatasetInstance>, false},
    {"TMDOIndexes", "INDEXES", "Добавить индекс", "Удалить все индексы", kAll, ncIndexes, "INDEX%d", dkListRemoveNode,
     "Удалить все индексы?", nullptr, false},
    {"TMDOIndex", nullptr, "Добавить индекс", "Удалить индекс", kOne, ncIndex, nullptr, dkSingle,
     "Удалить индекс \"%s\" из набора?", &IdOf<TMDOIndex>, false},
    {"TMDOTables", "TABLES", "Добавить таблицу", "Удалить все таблицы", kAll, ncTableParts, "TABLE%d",
     dkListRemoveNode, "Удалить все таблицы?", nullptr, false},
    {"TMDOTable", nullptr, nullptr, "Удалить таблицу", -1, ncNone, nullptr, dkSingle,
     "Удалить таблицу \"%s\" из набора?", &IdOf<TMDOTable>, false},
    {"TMDOTableFields", "TABLEFIEELDS", "Добавить поле", "Удалить все поля", kAll, ncTableParts, "FIELD%d",
     dkListRemoveNode, "Удалить все поля из таблицы?", nullptr, false},
    {"TMDOTableField", nullptr, "Добавить поле", "Удалить поле", kOne, ncTableParts, nullptr, dkSingle,
     "Удалить поле \"%s\" из таблицы?", &IdOf<TMDOTableField>, false},
    {"TMDOIndexKeyExpressions", "INDEXKEYEXPRESSIONS", "Добавить выражение", "Удалить все выражения", kAll,
     ncKeyExpressions, nullptr, dkListRemoveNode, "Удалить все выражения из индексов?", nullptr, false},
    {"TMDOIndexKeyExpression", nullptr, "Добавить выражение", "Удалить выражение", kOne, ncKeyExpression, nullptr,
     dkSingle, "Удалить выражение \"%s\" из индексов?", &RuleIdOf, false},
    {"TMDODatasetsKO", "OLMDATASETKOMETADATA", "Добавить датасет ВНД", "Удалить все датасеты", kAll, ncDatasetsKO,
     "DataSetKO%d", dkListKeepNode, "Удалить все датасеты ВНД?", nullptr, false},
    {"TMDODatasetKO", nullptr, "Добавить датсет ВНД", "Удалить датсет ВНД", kOne, ncDatasetKO, nullptr,
     dkItemKeepList, "Удалить датасет ВНД \"%s\"?", &IdOf<TMDODatasetKO>, false},
    {"TMDODatasetKOFields", "DATASETKOFIELDS", "Добавить поле", "Удалить все поля", kAll, ncKOFields, "Field%d",
     dkListKeepNode, "Удалить все поля набора ВНД?", nullptr, false},
    {"TMDODatasetKOField", nullptr, "Добавить поле", "Удалить поле", kAll, ncKOField, nullptr, dkItemKeepList,
     "Удалить поле \"%s\"?", &IdOf<TMDODatasetKOField>, false},
    {"TMDOFileSettings", "FILESETTINGS", "Добавить идентификатор ВНД", "Удалить все идентификаторы ВНД", kAll,
     ncFileSettings, "FileSetting%d", dkListKeepNode, "Удалить все идентификаторы ВНД?", nullptr, false},
    {"TMDOFileSetting", nullptr, "Добавить идентификатор ВНД", "Удалить идентификатор ВНД", kAll, ncFileSetting,
     nullptr, dkItemKeepList, "Удалить идентификатор ВНД \"%s\"?", &DatasetKOIdOf, false},
    {"TMDOOperations", "OPERATIONS", "Добавить операцию", "Удалить все операции", kAll, ncOperations, nullptr,
     dkListKeepNode, "Удалить все операции?", nullptr, false},
    {"TMDOOperation", nullptr, "Добавить операцию", "Удалить операцию", kOne, ncOperation, nullptr, dkSingle,
     "Удалить операцию?", nullptr, false},
    {"TMDOFieldLinks", "FIELDLINKS", "Добавить связь", "Удалить все связи", kAll, ncFieldLinks, nullptr,
     dkListRemoveNode, "Удалить все связи?", nullptr, false},
    {"TMDOFieldLink", nullptr, "Добавить связь", "Удалить свзяь", kOne, ncFieldLink, nullptr, dkSingle,
     "Удалить связь №%s?", &NumberOf<TMDOFieldLink>, false},
    {"TMDOIndexLinks", "INDEXLINKS", "Добавить связь", "Удалить все связи", kAll, ncIndexLinks, nullptr,
     dkListRemoveNode, "Удалить все связи?", nullptr, false},
    {"TMDOIndexLink", nullptr, "Добавить связь", "Удалить связь", kAll, ncIndexLinks, nullptr, dkSingle,
     "Удалить связь №%s?", &NumberOf<TMDOIndexLink>, false},
    {"TMDOFieldKeyLinks", "DATASETKOLINK", "Добавить связь", "Удалить все связи", kAll, ncFieldKeyLinks, nullptr,
     dkListRemoveNode, "Удалить все связи?", nullptr, false},
    {"TMDOFieldKeyLink", nullptr, nullptr, nullptr, -1, ncNone, nullptr, dkSingle, "Удалить связь №%s?",
     &NumberOf<TMDOFieldKeyLink>, false},
}};

// Every row names its class once, and a list row (a section) names new items
// only with one number.
constexpr bool RowsAreSound() {
  for (size_t i = 0; i < kRows.size(); ++i) {
    // Also catches a class added to the enum without a row: the array is sized by mcCount, so its
    // last element would be left without a class name.
    if (!kRows[i].ClassName || !kRows[i].ClassName[0]) return false;
    // Comparing with the earlier rows only is enough to meet each pair once. The string_view makes
    // this a comparison of characters rather than of pointers.
    for (size_t j = 0; j < i; ++j)
      if (std::string_view(kRows[i].ClassName) == kRows[j].ClassName) return false;
    if (kRows[i].NewId) {
      // A pattern requires a section, but not the reverse: TMDOOperations has a section and no
      // pattern.
      if (!kRows[i].Section) return false;
      // Counts what the pattern would consume, because NewItemId passes exactly one integer. A
      // "%d" adds 1 and a "%" followed by anything else adds 100, so only a single plain "%d"
      // gives 1: "FIELD%d" passes, while "%d%d" (2), "%s" (100) and "%02d" (100) fail. A "%" at
      // the very end is fine to test, since p[1] is then the terminating zero.
      int conversions = 0;
      for (const char* p = kRows[i].NewId; *p; ++p)
        if (*p == '%') conversions += p[1] == 'd' ? 1 : 100;
      if (conversions != 1) return false;
    }
  }
  return true;
}
// A broken row stops the build here instead of failing when the editor formats it. Question texts
// are not examined: when adding a row, give it a QuestionText if its question contains "%s", and
// leave the function null if it does not.
static_assert(RowsAreSound());

}  // namespace

// The reference points into the constant table and stays valid for the whole run. The at() call
// raises std::out_of_range for mcCount or anything above it.
const TModelClassRow& ModelClassRow(TModelClass Class) { return kRows.at(Class); }

std::string NewItemId(const TModelClassRow& ListRow, int32_t Number) {
  // "DataSet%d" with the number 3 gives "DataSet3". Rows without a pattern, such as those of
  // single items, give an empty string, so a caller cannot count on getting a name.
  return ListRow.NewId ? StrFormat(ListRow.NewId, Number) : std::string();
}

// Three cases, tested in this order: no question, a fixed question, and a question completed with
// text from the object. Obj is read only in the last case, and there it must match the row's
// class.
std::string DeleteQuestion(const TModelClassRow& Row, const TCommentedObject& Obj) {
  // An empty result means the row has no question, as with TMDODatasets.
  if (!Row.DeleteQuestion) return std::string();
  // Returned as it stands, without going through StrFormat, so a "%s" in such a question would be
  // shown literally.
  if (!Row.QuestionText) return Row.DeleteQuestion;
  // The model text is windows-1251 while the question is UTF-8, so the name is converted before
  // the two are joined. The converted string is a temporary that lives until the end of this full
  // expression, which keeps c_str() valid during the StrFormat call.
  return StrFormat(Row.DeleteQuestion, Cp1251ToUtf8(Row.QuestionText(Obj)).c_str());
}

}  // namespace zavek
