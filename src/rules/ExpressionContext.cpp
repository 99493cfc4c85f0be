/*
 * Binds expressions to a data object and resolves the names they use. A FieldsPrep method notes
 * its source and fills the shared field list; Kind derives the state of the context from the
 * source pointers, and the lookups answer from that state and list. Variables, constants and rules
 * come from Lists, errors from Errors. For run-time sources the context also hands out addresses
 * inside live field state, so the fields must be prepared before a program is bound. Most failures
 * are raised again under a text naming the operation that failed.
 */
#include "rules/ExpressionContext.h"

#include <algorithm>
#include <set>

#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "rules/RuleChain.h"
#include "rules/VarRun.h"

namespace zavek {

namespace {

// The kind's value is used as the index, so the order here must be that of TExpressionContextKind.
constexpr std::string_view kKindNames[] = {"eckDataSet",       "eckDataSetKO",     "eckOperation", "eckDataSetInfo",
                                           "eckDataSetKOInfo", "eckOperationInfo", "eckNone"};

// One pointer getter: its own wrapping text and its accessor's, whose side
// ("ЗНД." for the data set, "ВНД." for external data sets) is appended.
struct TStateGetter {
  // The item this row describes; it must equal the row's index.
  TFieldStateItem Item;
  // A whole sentence, with one %s for the field name.
  const char* GetterText;
  // Ends in a blank because the side is appended to it.
  const char* AccessorText;
  // Set for the items that exist on the data-set side alone; a request from an external context is
  // refused before the field is looked up.
  bool DataSetOnly;
};

// One row per state item, in the order of TFieldStateItem, since FieldStatePtrGet takes the row by
// index without a search.
constexpr TStateGetter kStateGetters[] = {
    {fsiBuffStr, "Сбой получения указателя на буфер для поля \"%s\" в контексте.",
     "Сбой получения указателя на буфер для поля \"%s\" в контексте ", false},
    {fsiBuffFCh, "Сбой получения указателя на 1-й символ буфера для поля \"%s\" в контексте.",
     "Сбой получения указателя на 1-й символ буфера для поля \"%s\" в контексте ", false},
    {fsiBuffLen, "Сбой получения указателя на длину буфера для поля \"%s\" в контексте.",
     "Сбой получения указателя на длину буфера для поля \"%s\" в контексте ", false},
    {fsiValue, "Сбой получения указателя на численное значение для поля \"%s\" в контексте.",
     "Сбой получения указателя числовое значение поля \"%s\" в контексте ", false},
    {fsiIsNone, "Сбой получения указателя на признак валидности поля \"%s\" в контексте.",
     "Сбой получения указателя на признак валидности поля \"%s\" в контексте ", false},
    {fsiIsNull, "Сбой получения указателя на признак \"IsNull\" поля \"%s\" в контексте.",
     "Сбой получения указателя на признак \"IsNull\" поля \"%s\" в контексте ", false},
    {fsiValIsNullStr,
     "Сбой получения указателя на строковый эквивалент непредставленного значения поля \"%s\" в контексте.",
     "Сбой получения указателя на строку эквивалента \"IsNull\" поля \"%s\" в контексте ", false},
    {fsiValIsNullLen, "Сбой получения указателя на длину эквивалента \"IsNull\" поля \"%s\" в контексте.",
     "Сбой получения указателя на длину эквивалента \"IsNull\" поля \"%s\" в контексте ", false},
    {fsiIsEmpty, "Сбой получения указателя на признак \"IsEmpty\" поля \"%s\" в контексте.",
     "Сбой получения указателя на признак \"IsEmpty\" поля \"%s\" в контексте ", false},
    {fsiValIsEmptyStr, "Сбой получения указателя на строковый эквивалент пустого значения поля \"%s\" в контексте.",
     "Сбой получения указателя на строку эквивалента \"IsEmpty\" поля \"%s\" в контексте ", false},
    {fsiValIsEmptyLen, "Сбой получения указателя на длину эквивалента \"IsEmpty\" поля \"%s\" в контексте.",
     "Сбой получения указателя на длину эквивалента \"IsEmpty\" поля \"%s\" в контексте ", false},
    {fsiIsNepred, "Сбой получения указателя на признак \"IsNepred\" поля \"%s\" в контексте.",
     "Сбой получения указателя на признак \"IsNepred\" поля \"%s\" в контексте ", false},
    {fsiValIsNepredStr, "Сбой получения указателя на строковый эквивалент \"значение не нужно\" поля \"%s\" в контексте.",
     "Сбой получения указателя на строку эквивалента \"IsNepred\" поля \"%s\" в контексте ", false},
    {fsiValIsNepredLen, "Сбой получения указателя на длину эквивалента \"IsNepred\" поля \"%s\" в контексте.",
     "Сбой получения указателя на длину эквивалента \"IsNepred\" поля \"%s\" в контексте ", false},
    {fsiVariantValue, "Сбой получения указателя на признак \"Вариант значения\" поля \"%s\" в контексте.",
     "Сбой получения указателя на признак \"Вариант значения\" поля \"%s\" в контексте ", true},
    {fsiDecimalSepArr,
     "Сбой получения указателя на массви ожидаемых десятичных разделителей для поля \"%s\" в контексте.",
     "Сбой получения указателя на массив десятичных указателей поля \"%s\" в контексте ", true},
};
// Proves at compile time that row i describes item i. fsiValue, for example, has the value 3 and
// must stand in the fourth row; a swapped pair would put the wrong field texts under a failure.
constexpr bool GettersFollowItems() {
  for (size_t i = 0; i < std::size(kStateGetters); ++i)
    if (kStateGetters[i].Item != i) return false;
  return true;
}
// The size half ties the table to the last item, fsiDecimalSepArr. An item added after it needs a
// row above and its own name in this assertion.
static_assert(std::size(kStateGetters) == fsiDecimalSepArr + 1 && GettersFollowItems());

// Names are windows-1251 while the message texts are UTF-8, so a name is converted before it is
// formatted into a message.
std::string U(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

// Runs f; a failure is raised again under the operation's own text.
template <class F>
auto Wrapped(const std::string& text, F f) -> decltype(f()) {
  // The text is an ordinary argument, so callers format it before f runs, on success too. Nested
  // calls stack their texts, the innermost operation's closest to the cause. The result type is
  // that of f, so void bodies work as well.
  try {
    return f();
  } catch (...) {
    RaiseWrapped(text);
  }
}

}  // namespace

std::string_view ExpressionContextKindName(TExpressionContextKind kind) { return kKindNames[kind]; }

// The scratch buffers are made at construction; an empty factory throws std::bad_function_call
// here.
TExpressionContext::TExpressionContext(const TBuffListFactory& buffLists)
    : FBuffList(buffLists(kBuffSize, kBuffCount)) {}

// Defined here, where the kept types are complete, because std::unique_ptr needs that to delete
// them.
TExpressionContext::~TExpressionContext() = default;

// Made on the first request and handed back on later ones, so what one evaluation keeps is there
// for the next. ChainPlanKept works the same way.
TVarRunKept& TExpressionContext::VarRunKept() {
  if (!fVarRunKept) fVarRunKept = std::make_unique<TVarRunKept>();
  return *fVarRunKept;
}

TRuleChainPlan& TExpressionContext::ChainPlanKept() {
  if (!fChainPlan) fChainPlan = std::make_unique<TRuleChainPlan>();
  return *fChainPlan;
}

// The first pointer set decides, in this order: a context with both FDataSet and FDataSetInfo set
// answers as eckDataSet. Id, DecSep, GetSUBD and the run-time checks follow this choice.
TExpressionContextKind TExpressionContext::Kind() const {
  if (FDataSet) return eckDataSet;
  if (FDataSetKO) return eckDataSetKO;
  if (FOperation) return eckOperation;
  if (FDataSetInfo) return eckDataSetInfo;
  if (FDataSetKOInfo) return eckDataSetKOInfo;
  if (FOperationInfo) return eckOperationInfo;
  return eckNone;
}

// The prefix separates a description from its run-time counterpart, so "DS_" and "DSI_" ids cannot
// be equal. An operation with NPP 3 gives "OP_3"; an unbound context gives empty text.
std::string TExpressionContext::Id() const {
  switch (Kind()) {
    case eckDataSet: return "DS_" + FDataSet->Id();
    case eckDataSetKO: return "KO_" + FDataSetKO->Id();
    case eckOperation: return "OP_" + std::to_string(FOperation->NPP());
    case eckDataSetInfo: return "DSI_" + FDataSetInfo->DescriptionId() + "_" + FDataSetInfo->IdMDEDS();
    case eckDataSetKOInfo: return "KOI_" + FDataSetKOInfo->DescriptionId() + "_" + FDataSetKOInfo->IdMDEKO();
    case eckOperationInfo: return "OPI_" + FOperationInfo->CalcUniqueID() + "_" + FOperationInfo->OperID();
    case eckNone: break;
  }
  return {};
}

// The two data-set kinds bring their own separator; external data sets, operations and an unbound
// context use the point.
char TExpressionContext::DecSep() const {
  switch (Kind()) {
    case eckDataSet: return FDataSet->DecimalSep();
    case eckDataSetInfo: return FDataSetInfo->DecimalSep();
    default: return '.';
  }
}

enumTypeSUBD TExpressionContext::GetSUBD() const {
  switch (Kind()) {
    case eckDataSet: return FDataSet->SUBD();
    case eckDataSetKO: return FDataSetKO->SUBD();
    case eckOperation: return FOperation->SUBD();
    case eckDataSetInfo: return FDataSetInfo->SUBD();
    case eckDataSetKOInfo: return FDataSetKOInfo->SUBD();
    case eckOperationInfo: return FOperationInfo->SUBD();
    case eckNone: break;
  }
  // Reached by an unbound context, which still has to name some DBMS.
  return tsubdMSSQL;
}

// ---- field lists

void TExpressionContext::FieldsPrep_DS(const IContextDescription& ds) {
  // Counted before the work starts, so a preparation that fails counts too.
  ++fFieldsPrepared;
  Wrapped("Сбой подготовки списка полей ЗНД.", [&] {
    FContextFields.Reset();
    // Kept as a pointer, so the description must outlive its use here. It is set before the fields
    // are read: if reading them throws, the context already has the new source, with a list that
    // was just reset.
    FDataSet = &ds;
    const auto fields = ds.Fields();
    FContextFields.IncFieldsSize(static_cast<int32_t>(fields.size()));
    // Design-time entries carry a null run-time field; the description pointer and the type stand
    // in for it.
    for (const auto& f : fields) FContextFields.FieldAdd(ds.Id(), "", f.Id, f.NPP, nullptr, f.FieldDS, nullptr, f.TypeField);
  });
}

void TExpressionContext::FieldsPrep_KO(const IContextDescription& ko) {
  ++fFieldsPrepared;
  Wrapped("Сбой подготовки списка полей ВНД.", [&] {
    FContextFields.Reset();
    FDataSetKO = &ko;
    const auto fields = ko.Fields();
    FContextFields.IncFieldsSize(static_cast<int32_t>(fields.size()));
    // No type is passed, because TypeField belongs to data-set fields.
    for (const auto& f : fields) FContextFields.FieldAdd(ko.Id(), "", f.Id, f.NPP, nullptr, nullptr, f.FieldKO);
  });
}

void TExpressionContext::FieldsPrep_OP(const IContextOperation& op) {
  ++fFieldsPrepared;
  Wrapped("Сбой подготовки списка полей для ВНД операции.", [&] {
    FContextFields.Reset();
    FOperation = &op;
    // Each linked external data set once, in ascending byte order of its id.
    const TArrayOfString linked = op.LinkedDataSetKOIds();
    const std::set<std::string> ids(linked.begin(), linked.end());
    for (const auto& id : ids) {
      const IContextDescription* ko = op.DSKOByID(id);
      // A link may name an id that the root does not hold; it is left out without an error.
      if (!ko) continue;
      const auto fields = ko->Fields();
      TArrayOfString indexes = ko->IndexIds();
      if (indexes.empty()) indexes.emplace_back();  // listed once, without an index
      // The fields are repeated under every index: an external data set with 2 indexes and 5
      // fields gives 10 entries, told apart by their index id.
      for (const auto& index : indexes) {
        FContextFields.IncFieldsSize(static_cast<int32_t>(fields.size()));
        for (const auto& f : fields) FContextFields.FieldAdd(ko->Id(), index, f.Id, f.NPP, nullptr, nullptr, f.FieldKO);
      }
    }
  });
}

void TExpressionContext::AppendRunFields(const std::vector<IRunField*>& fields, const std::string& dataId,
                                         const std::string& indexId, bool external) {
  // Appends to what the list holds, so the caller resets it first. Each entry keeps the live
  // field's pointer and just one of the two description pointers, chosen by external. The fields
  // must therefore outlive the list's use.
  FContextFields.IncFieldsSize(static_cast<int32_t>(fields.size()));
  for (IRunField* f : fields)
    FContextFields.FieldAdd(dataId, indexId, f->Id(), f->NPP(), f, external ? nullptr : f->FieldDS(),
                            external ? f->FieldKO() : nullptr, f->TypeField());
}

void TExpressionContext::FieldsPrep_DSI(const IRunDataSet& dsi) {
  ++fFieldsPrepared;
  Wrapped("Сбой подготовки списка полей ЗНД.", [&] {
    FContextFields.Reset();
    FDataSetInfo = &dsi;
    AppendRunFields(dsi.Fields(), dsi.DescriptionId(), "", false);
  });
}

void TExpressionContext::FieldsPrep_KOI(const IRunDataSetKO& dskoi) {
  ++fFieldsPrepared;
  Wrapped("Сбой подготовки списка полей ВНД.", [&] {
    // Nothing is reset up front, unlike in the other FieldsPrep methods, since the old entries may
    // be reused below.
    FDataSetKOInfo = &dskoi;
    const auto fields = dskoi.Fields();
    const auto n = static_cast<int32_t>(fields.size());
    // The parser of an external data set prepares one context again and
    // again for the same instance: the entries are rewritten in place. A list
    // of another length is built anew.
    if (FContextFields.Count() != n) {
      FContextFields.Reset();
      FContextFields.IncFieldsSize(n);
      // FieldUpdate writes by index, so the n entries have to exist before the loop.
      FContextFields.SetCount(n);
    }
    for (int32_t i = 0; i < n; ++i)
      FContextFields.FieldUpdate(i, dskoi.DescriptionId(), "", fields[i]->Id(), fields[i]->NPP(), fields[i], nullptr,
                                 fields[i]->FieldKO());
  });
}

void TExpressionContext::FieldsPrep_OPI(const IRunOperation& opi) {
  ++fFieldsPrepared;
  Wrapped("Сбой подготовки списка полей для ВНД операции.", [&] {
    FContextFields.Reset();
    FOperationInfo = &opi;
    const IRunDataSetKO* reference = opi.DSKOI_A();
    // The reference instance is required even when no item turns out to be it. The list is already
    // reset and FOperationInfo set at this point, so after the failure the context is an operation
    // without fields.
    if (!reference) throw Exception("Не определен опорный ВНД.");
    for (const IRunDataSetKO* r : opi.Items()) {
      const auto indexes = r->Indexes();
      // An instance is listed once per index. A reference with two chain heads and one other index
      // appears three times: twice with its own buffers, once with the copy of the third index.
      for (const IRunIndex* x : indexes) {
        // The reference instance's own buffers stand under each index that
        // heads a chain; every other index reads its own copy.
        const IRunDataSetKO* listed = r == reference && x->HeadsChain() ? r : x->OwnCopy();
        AppendRunFields(listed->Fields(), listed->DescriptionId(), x->IndexId(), true);
      }
      // Without an index there is no copy to choose, so the instance's own fields go in under an
      // empty index id.
      if (indexes.empty()) AppendRunFields(r->Fields(), r->DescriptionId(), "", true);
    }
  });
}

// ---- lookups

bool TExpressionContext::FieldNameValid(std::string_view fieldName, std::string& errMsg, TTypeFieldKindSet checkType) {
  // A message from an earlier check is dropped before this one starts, outside the wrapping, so it
  // cannot be taken for the new result.
  errMsg.clear();
  return Wrapped(StrFormat("Сбой проверки имени поля \"%s\" в контексте.", U(fieldName).c_str()),
                 [&] { return FContextFields.FieldNameValid(fieldName, errMsg, checkType); });
}

bool TExpressionContext::FieldNPPValid(int32_t fieldNPP, std::string& errMsg, TTypeFieldKindSet checkType) {
  errMsg.clear();
  return Wrapped(StrFormat("Сбой проверки имени поля с номером №\"%d\" в контексте.", fieldNPP),
                 [&] { return FContextFields.FieldNPPValid(fieldNPP, errMsg, checkType); });
}

bool TExpressionContext::FieldNameExist(std::string_view fieldName) {
  // Several fields under one name also count as existing; whether the name can be used is for
  // FieldNameValid to say.
  return Wrapped(StrFormat("Сбой проверки существования поля \"%s\".", U(fieldName).c_str()),
                 [&] { return FContextFields.FieldCountByName(fieldName) > 0; });
}

namespace {
// Design-time entries hold no live field. Raising here keeps that case apart from a null result,
// which the callers use for a field that was not found.
void RequireRunTimeKind(TExpressionContextKind kind) {
  if (kind != eckDataSetInfo && kind != eckDataSetKOInfo && kind != eckOperationInfo)
    throw Exception(StrFormat("Контекст находится в состоянии \"%s\". Запрашиваемая информация не доступна.",
                              std::string(ExpressionContextKindName(kind)).c_str()));
}
}  // namespace

IRunField* TExpressionContext::FieldInfoByName(std::string_view fieldName) {
  return Wrapped(StrFormat("Сбой получения поля \"%s\" в контесте.", U(fieldName).c_str()), [&]() -> IRunField* {
    // An empty name and a context of the wrong kind raise; an unknown name gives null, and the
    // caller has to test for it.
    if (fieldName.empty()) throw Exception("Имя поля не определено.");
    RequireRunTimeKind(Kind());
    const int32_t i = FContextFields.FieldIndexByName(fieldName);
    // FieldInf is an untyped pointer. The cast is right because the run-time preparations store an
    // IRunField* there, and RequireRunTimeKind has ruled the other kinds out.
    return i < 0 ? nullptr : static_cast<IRunField*>(const_cast<void*>(FContextFields.Fields()[i].FieldInf));
  });
}

IRunField* TExpressionContext::FieldInfoByNPP(int32_t fieldNPP) {
  return Wrapped(StrFormat("Сбой получения поля №\"%d\" в контесте.", fieldNPP), [&]() -> IRunField* {
    // Numbers count from 1: zero or less is an error, while a positive number that no field has
    // gives null.
    if (fieldNPP <= 0) throw Exception("Не корректный номер.");
    RequireRunTimeKind(Kind());
    const int32_t i = FContextFields.FieldIndexByNPP(fieldNPP);
    return i < 0 ? nullptr : static_cast<IRunField*>(const_cast<void*>(FContextFields.Fields()[i].FieldInf));
  });
}

// Needs ids and no live field, so it serves design-time contexts too and makes no check of the
// kind. A positive number without a field gives empty text.
std::string TExpressionContext::FieldNameByNPP(int32_t fieldNPP) {
  return Wrapped(StrFormat("Сбой получения имени поля по его номеру №\"%d\" в контесте.", fieldNPP), [&] {
    if (fieldNPP <= 0) throw Exception("Не корректный номер.");
    const int32_t i = FContextFields.FieldIndexByNPP(fieldNPP);
    if (i < 0) return std::string();
    const auto& e = FContextFields.Fields()[i];
    // The data, index and field ids are joined into the full name, since a field id alone may
    // occur under several indexes.
    return TFieldNameInExpressionSyntax::FieldNameEncode(e.DataId, e.IndexId, e.FieldId);
  });
}

void TExpressionContext::FieldNamesAsArray(TArrayOfString& fieldsIdArr) {
  Wrapped("Сбой получения списка идентификаторов полей контекста.",
          [&] { FContextFields.FieldNamesAsArray(fieldsIdArr); });
}

void TExpressionContext::VarsIdAsArray(TArrayOfString& varsIdArr) {
  Wrapped("Сбой получения списка идентификатров переменных в контексте ЗНД.", [&] {
    // Missing lists raise here, whereas the const overload below answers with an empty array.
    if (!Lists) throw Exception("Не указаны Vars для получения списка идентификатров переменных в контексте ЗНД.");
    varsIdArr = Lists->VarIds();
  });
}

// Unlike the overload with an output argument, it adds no text of its own to a failure.
std::vector<std::string> TExpressionContext::FieldNamesAsArray() const {
  std::vector<std::string> names;
  FContextFields.FieldNamesAsArray(names);
  return names;
}

std::vector<std::string> TExpressionContext::VarsIdAsArray() const {
  return Lists ? Lists->VarIds() : std::vector<std::string>();
}

// Without the lists set nothing is found.
const void* TExpressionContext::VarById(std::string_view varId) const { return Lists ? Lists->VarById(varId) : nullptr; }
const void* TExpressionContext::ConstById(std::string_view constId) const {
  return Lists ? Lists->ConstById(constId) : nullptr;
}
const void* TExpressionContext::RuleById(std::string_view ruleId) const {
  return Lists ? Lists->RuleById(ruleId) : nullptr;
}
// ErrorByCode where the dense table does not serve.
TMDOError* TExpressionContext::ErrorByCodeListed(int32_t errCode) const {
  if (!Errors) return nullptr;
  // The index is matched to the list by address and length alone, and it holds plain pointers to
  // the errors. For another list, or one that has grown or shrunk, the list's own search answers.
  // Exchanging an error at equal length calls for IndexErrors again.
  if (Errors != fErrorsIndexed || Errors->Items().size() != fErrorsIndexedCount) return Errors->ErrorByCode(errCode);
  // lower_bound stops at the first code not below the one sought, so equality must still be
  // tested: among 10 and 30, a search for 20 stops at 30 and gives null.
  const auto it = std::lower_bound(fErrorIndex.begin(), fErrorIndex.end(), errCode,
                                   [](const auto& e, int32_t code) { return e.first < code; });
  return it != fErrorIndex.end() && it->first == errCode ? it->second : nullptr;
}

// Builds a sorted index of the errors and, where the codes lie close together, a table addressed
// directly by code. Run it after Errors is set or its contents change.
void TExpressionContext::IndexErrors() {
  fErrorIndex.clear();
  fErrorDense.clear();
  // Noted even for a null list, so that later lookups can tell which list the index stands for.
  fErrorsIndexed = Errors;
  fErrorsIndexedCount = Errors ? Errors->Items().size() : 0;
  if (!Errors) return;
  for (const auto& item : Errors->Items()) fErrorIndex.emplace_back(item->ErrorCode, item.get());
  // Equal codes keep list order, and the first of them stays.
  std::stable_sort(fErrorIndex.begin(), fErrorIndex.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  fErrorIndex.erase(std::unique(fErrorIndex.begin(), fErrorIndex.end(),
                                [](const auto& a, const auto& b) { return a.first == b.first; }),
                    fErrorIndex.end());
  if (fErrorIndex.empty()) return;
  // Counted in 64 bits, because the distance between two 32-bit codes can exceed 32 bits.
  const int64_t span = int64_t{fErrorIndex.back().first} - fErrorIndex.front().first + 1;
  // Bounds the memory spent on gaps. Ten errors allow a span of 4 * 10 + 64 = 104: codes 1 to 100
  // get the table, codes 1 to 200 stay with the sorted index.
  if (span > 4 * static_cast<int64_t>(fErrorIndex.size()) + 64) return;
  fErrorDenseBase = fErrorIndex.front().first;
  // Codes in the gaps keep nullptr, which reads as no such error.
  fErrorDense.assign(static_cast<size_t>(span), nullptr);
  for (const auto& [code, err] : fErrorIndex) fErrorDense[static_cast<size_t>(code - fErrorDenseBase)] = err;
}

// The result is untyped: itemKind tells the caller whether it points to a field's context info, a
// variable or a constant. Null comes with eikUnknown when the name is unknown or its field is
// refused.
const void* TExpressionContext::ItemById(std::string_view itemId, TExpressionItemKind& itemKind, std::string& errMsg) {
  return Wrapped(StrFormat("Сбой определения идентификатора выражения \"%s\".", U(itemId).c_str()), [&]() -> const void* {
    itemKind = eikUnknown;
    errMsg.clear();
    // A field hides a variable or a constant of the same name.
    if (FieldNameExist(itemId)) {
      // A field name that exists but fails the check ends the search; it does not fall through to
      // a variable of that name.
      if (!FieldNameValid(itemId, errMsg, {})) return nullptr;
      itemKind = eikFieldContextInfo;
      return FContextFields.FieldContextInfoByName(itemId);
    }
    // Variables are asked before constants, so a variable hides a constant of the same id.
    if (const void* v = VarById(itemId)) {
      itemKind = eikVar;
      return v;
    }
    if (const void* c = ConstById(itemId)) {
      itemKind = eikConst;
      return c;
    }
    errMsg = StrFormat("Обнаружен неизвестный идентификатор \"%s\".", U(itemId).c_str());
    return nullptr;
  });
}

int32_t TExpressionContext::ItemMaxLength(const TExpressionItem& item, const std::string* substringLength) {
  // Without the lists an item adds nothing to the length.
  return Lists ? Lists->ItemMaxLength(item, substringLength) : 0;
}

bool TExpressionContext::ConstIsAccount(std::string_view constId) { return Lists && Lists->ConstIsAccount(constId); }

// ---- pointer getters

void* TExpressionContext::FieldStatePtrGet(TFieldStateItem item, std::string_view fieldName) {
  // Indexed directly; the assertion on the table guarantees that this is the row of the item.
  const TStateGetter& g = kStateGetters[item];
  const std::string name = U(fieldName);
  return Wrapped(StrFormat(g.GetterText, name.c_str()), [&]() -> void* {
    if (fieldName.empty()) throw Exception("Имя поля не определено.");
    const TExpressionContextKind kind = Kind();
    // Outside the run-time kinds there is no live state to point at, and the answer is null rather
    // than an exception. Callers must expect it.
    if (kind != eckDataSetInfo && kind != eckDataSetKOInfo && kind != eckOperationInfo) return nullptr;
    // External data sets and operations both read the external side of a field.
    const bool external = kind != eckDataSetInfo;
    // Refused outside the inner wrapping, so the failure carries the getter's text without the
    // accessor's.
    if (external && g.DataSetOnly)
      throw Exception(kind == eckDataSetKOInfo ? "Отсутсвует в данном контексте." : "Пока не реализовано.");
    // The side completes the accessor's sentence: "ЗНД." for a data set, "ВНД." for the two
    // external kinds.
    const std::string accessor = StrFormat(g.AccessorText, name.c_str()) + (external ? "ВНД." : "ЗНД.");
    return Wrapped(accessor, [&] {
      // A failure inside this lookup carries three texts: its own, the accessor's and the
      // getter's. An unknown name comes back as null and is turned into an exception on the next
      // line.
      IRunField* field = FieldInfoByName(fieldName);
      if (!field) throw Exception("Поле не найдено.");
      // The address leads into the field's own state, so it holds while that field keeps its
      // buffers in place. The DBMS type goes along because some equivalents depend on it.
      return field->StateItem(item, external, GetSUBD());
    });
  });
}

}  // namespace zavek
