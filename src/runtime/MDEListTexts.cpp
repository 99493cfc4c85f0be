/*
 * Keeps the message texts and the case-folding rule of the run-time lists in one constant table
 * and turns them into exceptions. A list passes its kind, which is directly the row index. The
 * raising functions take the row's texts, fill in the identifier, code or number and throw, either
 * as a new two-part message or wrapped around the exception being handled. The identifier
 * comparison called by the list template reads its folding rule from the same row.
 */
#include <iterator>

#include "platform/Cp1251Case.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "runtime/MDEList.h"

namespace zavek {

namespace {

// The texts are the program's own, typos included: users and tools compare
// the protocols that carry them.
constexpr TMDEListTexts kTexts[] = {
    {mlkFieldsDS, "TMDEFields", mlfCp1251,
     "Не найдено описание поля связанного с операцией по идентификатору \"%s\".",
     "Не найдено поле, связанное с операцией по номеру \"%d\".",
     "Сбой поиска поля ЗНД, связанного с операцией по идентификатору \"%s\".",
     "Сбой поиска поля, связанного с операцией по номеру \"%d\".", "Сбой подготовки FieldsInfo.",
     "Сбой подготовки FeildInfo: \"%s\"."},
    {mlkFieldsKO, "TMDEFields", mlfCp1251,
     "Не найдено описание поля связанного с операцией по идентификатору \"%s\".",
     "Не найдено поле, связанное с операцией по номеру \"%d\".",
     "Сбой поиска поля ЗНД, связанного с операцией по идентификатору \"%s\".",
     "Сбой поиска поля, связанного с операцией по номеру \"%d\".", "Сбой подготовки FieldsKOInfo.",
     "Сбой подготовки FeildKOInfo: \"%s\"."},
    {mlkRules, "TMDERules", mlfCp1251, "Не найдено Rule связанное с операцией по идентификатору \"%s\".",
     "Не найдено Rule, связанное с операцией по номеру \"%d\".",
     "Сбой поиска Rule, связанного с операцией по идентификатору \"%s\".",
     "Сбой поиска Rule, связанного с операцнией по номеру \"%d\".", "Сбой подготовки RulesInfo.", nullptr},
    {mlkVars, "TMDEVars", mlfLatin, "Не найдено Var связанное с операцией по идентификатору \"%s\".",
     "Не найдено Var, связанное с операцией по номеру \"%d\".",
     "Сбой поиска Var, связанного с операцией по идентификатору \"%s\".",
     "Сбой поиска Var, связанного с операцнией по номеру \"%d\".", "Сбой подготовки VarsInfo.",
     "Сбой подготовки VarInfo: \"%s\"."},
    {mlkConsts, "TMDEConsts", mlfLatin, "Не найдено Const связанное с операцией по идентификатору \"%s\".",
     "Не найдено Const, связанное с операцией по номеру \"%d\".",
     "Сбой поиска Const, связанного с операцией по идентификатору \"%s\".",
     "Сбой поиска Const, связанного с операцнией по номеру \"%d\".", "Сбой подготовки ConstsInfo.", nullptr},
    {mlkErrors, "TMDEErrors", mlfCp1251, "Не найдено Error, связанное с операцией по коду \"%d\".",
     "Не найдено Error, связанное с операцией по номеру \"%d\".",
     "Сбой поиска Error, связанного с операцнией по коду \"%d\".",
     "Сбой поиска Error, связанного с операцнией по номеру \"%d\".", "Сбой подготовки ErrorsInfo.",
     "Сбой подготовки ErrorInfo: \"%d\"."},
    {mlkDataSets, "TMDEDataSets", mlfCp1251, "Не найден связанный с операцией ЗНД с идентификатором \"%s\".",
     nullptr, "Сбой поиска связанного с операцией ЗНД с идентификатором \"%s\".", nullptr,
     "Сбой подготовки DataSetsInfo.", "Сбой подготовки DataSetInfo: \"%s\"."},
    {mlkDataSetsKO, "TMDEDataSetsKO", mlfCp1251,
     "Не найдено описание связанного с операцией ВНД с идентификатором \"%s\".", nullptr,
     "Сбой поиска описания связанного с операцией ВНД с идентификатором \"%s\".", nullptr,
     "Сбой подготовки DataSetsKOInfo.", "Сбой подготовки DataSetKOInfo: \"%s\"."},
    {mlkDataSetsKOE, "TMDEDataSetsKO", mlfCp1251, "Не найдена связь ЗНД с операцией с идентификатором \"%s\".",
     nullptr, "Сбой поиска связи ЗНД с операцией с идентификатором \"%s\".", nullptr,
     "Сбой подготовки DataSetsKOInfo.", "Сбой подготовки DataSetKOInfo: \"%s\"."},
    {mlkTables, "TMDETables", mlfCp1251, "Не найдена Table связанная с операцией по идентификатору \"%s\".",
     nullptr, "Сбой поиска Table, связанной с операцией по идентификатору \"%s\".", nullptr,
     "Сбой подготовки выборок в TMDETables.PrepBy().", nullptr},
    // The search by position has no placeholder in its failure text.
    {mlkOperations, "TMDEOperations", mlfCp1251, nullptr, "Операция с номером \"%d\" не найдена.", nullptr,
     "Сбой получения операции по прядковому номеру.", "Сбой подготовки OperationInfos.",
     "Сбой подготовки OperationInfo №%d."},
};

// Compares each row's Kind with its position, because the lookups below index the table by kind
// and do not search it.
constexpr bool RowsFollowKinds() {
  for (size_t i = 0; i < std::size(kTexts); ++i)
    if (kTexts[i].Kind != static_cast<TMDEListKind>(i)) return false;
  return true;
}
// mlkOperations is 10, so the table must have 11 rows; a missing, extra or misplaced row stops the
// build. A kind added after mlkOperations has to take its place in this bound.
static_assert(std::size(kTexts) == mlkOperations + 1 && RowsFollowKinds());

// A text of the table that the list does not have is a fault of the caller.
const char* Need(const char* text) {
  // For example, mlkTables has no texts for a search by number, so raising that failure ends here
  // and no null reaches the formatter.
  if (!text) throw Exception("Run-time list text missing.");
  return text;
}

}  // namespace

// The index is not checked: kind must be one of the enumerators.
const TMDEListTexts& MDEListTexts(TMDEListKind kind) { return kTexts[kind]; }

const std::vector<TMDEListTexts>& MDEListTextsAll() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The rows are copies, but their text pointers still lead to the same literals.
  static const std::vector<TMDEListTexts> all(std::begin(kTexts), std::end(kTexts));
  return all;
}

// For lists whose id texts hold "%s". The id texts of mlkErrors hold "%d", so that list goes
// through RaiseMDENotFoundCode.
void RaiseMDENotFoundId(TMDEListKind kind, std::string_view id) {
  const TMDEListTexts& t = kTexts[kind];
  const std::string value = MsgText(id);
  throw Exception(WrapMessage(StrFormat(Need(t.SearchFailId), value.c_str()), StrFormat(Need(t.NotFoundId), value.c_str())));
}

void RaiseMDENotFoundNPP(TMDEListKind kind, int32_t n) {
  const TMDEListTexts& t = kTexts[kind];
  // For mlkOperations the number shows only in the second part, the not-found text.
  throw Exception(WrapMessage(StrFormat(Need(t.SearchFailNPP), n), StrFormat(Need(t.NotFoundNPP), n)));
}

void RaiseMDENotFoundCode(TMDEListKind kind, int32_t code) {
  const TMDEListTexts& t = kTexts[kind];
  throw Exception(WrapMessage(StrFormat(Need(t.SearchFailId), code), StrFormat(Need(t.NotFoundId), code)));
}

void RaiseMDEPrepList(TMDEListKind kind) { RaiseWrapped(Need(kTexts[kind].PrepList)); }

// Fits the rows whose item text holds "%s"; mlkErrors and mlkOperations hold "%d" there and need
// the overload that takes a number.
void RaiseMDEPrepItem(TMDEListKind kind, std::string_view id) {
  RaiseWrapped(StrFormat(Need(kTexts[kind].PrepItem), MsgText(id).c_str()));
}

void RaiseMDEPrepItem(TMDEListKind kind, int32_t code) { RaiseWrapped(StrFormat(Need(kTexts[kind].PrepItem), code)); }

bool MDEIdMatches(TMDEListKind kind, std::string_view itemId, std::string_view wanted, TOptionFindByStrIdSet options) {
  // An exact match answers under any options, so folding is done only for identifiers that differ
  // in some byte.
  if (itemId == wanted) return true;
  if (!options.Contains(fbsIgnoreCase)) return false;
  // Variables and constants fold only A to Z: two Cyrillic names that differ in case stay
  // different there, while the other lists treat them as the same.
  return kTexts[kind].Fold == mlfLatin ? SameIdLatin(itemId, wanted) : Cp1251SameText(itemId, wanted);
}

}  // namespace zavek
