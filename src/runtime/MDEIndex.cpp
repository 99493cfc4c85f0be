/*
 * Computes index keys for records, and uses them either to add records to trees or to join one
 * data set to others. Preparation gives each index its own expression context; then, for each
 * record, a rule chain picks the key expression whose text is digested into a fixed-length key.
 * While indexes are being built, the key is stored with the record's position. In a join, the keys
 * of parent indexes are looked up in the trees of their children, found records are read and
 * failed lookups reported. Key buffers and flags belong to the index object and are reused from
 * record to record.
 */
#include "runtime/MDEIndex.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "Common/strdll/StrDll.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelSupport.h"
#include "datafiles/BufferWriter.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "rules/ExpressionContext.h"
#include "rules/ModelEngine.h"
#include "rules/RuleChain.h"
#include "rules/RuleParser.h"
#include "rules/VarRun.h"
#include "metadata/model/MDODatasetKO.h"
#include "runtime/MDEKeyDigest.h"
#include "index/BTree.h"
#include "index/IndexesManager.h"

namespace zavek {

namespace {

constexpr int32_t kRaise = 1;       // options bit 0: raise when nothing is found
constexpr int32_t kIgnoreCase = 2;  // options bit 1: also a match ignoring case

// The index-run lock: lookups in the shared trees and the B readers of one
// join never run beside another join.
std::mutex& IndexRunLock() {
  // A function-local static is created on first use, and its initialization is thread-safe in C++.
  // All lists in the process share this one mutex.
  static std::mutex lock;
  return lock;
}

bool SameId(std::string_view a, std::string_view b, int32_t options) {
  return a == b || ((options & kIgnoreCase) != 0 && AsciiSameText(a, b));
}

// The scratch buffers of an index's context.
class TRunBuffList final : public IBuffList {
 public:
  // Sizes below 1 are raised to 1, so there is at least one buffer of one byte and the modulo in
  // BuffNext never divides by zero.
  TRunBuffList(int32_t size, int32_t count)
      : FBuffs(static_cast<size_t>(std::max(count, 1)), std::vector<char>(static_cast<size_t>(std::max(size, 1)))) {}
  char* BuffFirst() override {
    FNext = 0;
    return BuffNext();
  }
  char* BuffNext() override {
    // The buffers form a ring and each is zeroed as it is handed out. With three buffers the
    // fourth call returns the first one again and wipes it, so a pointer stays usable only for as
    // many calls as there are buffers.
    std::vector<char>& b = FBuffs[FNext++ % FBuffs.size()];
    std::fill(b.begin(), b.end(), '\0');
    return b.data();
  }

 private:
  std::vector<std::vector<char>> FBuffs;
  size_t FNext = 0;
};

TBuffListFactory BuffListsOrDefault(const TBuffListFactory& f) { return f ? f : RunTimeBuffLists(); }

// A catalogue text with its "%s" filled in order ("%%" is a percent sign);
// the catalogue may be edited, so it is never given to printf.
std::string FillPercentS(std::string_view pattern, std::initializer_list<std::string> args) {
  // Arguments are consumed from left to right. "%s: 5%%" with the argument A gives "A: 5%". A "%s"
  // beyond the last argument vanishes, surplus arguments are ignored, and a percent sign before
  // any other character or at the end is copied as it is.
  std::string out;
  auto arg = args.begin();
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      if (pattern[i + 1] == 's') {
        if (arg != args.end()) out += *arg++;
        ++i;
        continue;
      }
      if (pattern[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

std::string VariantText(TReservedErrorKind kind, int variant) {
  return ReservedErrors.Items[static_cast<size_t>(kind)].TextVariants[static_cast<size_t>(variant)].Text;
}

// Strips plain spaces only; tabs and zero bytes stay.
std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

TBuffListFactory RunTimeBuffLists() {
  return [](int32_t size, int32_t count) { return std::make_unique<TRunBuffList>(size, count); };
}

// ---- competitors and field infos ------------------------------------------------------------

std::string TCompetitorsFields::GetCompetitor() const {
  // The active position is -1 before the first SetNextIndex and after ClearStat, and then the
  // answer is an empty name.
  if (fActiveCompetitorInd < 0 || fActiveCompetitorInd >= static_cast<int32_t>(fListCompetitors.size())) return {};
  return fListCompetitors[static_cast<size_t>(fActiveCompetitorInd)];
}

// The position wraps round the list: 5 in a list of three gives the entry at 2. The active
// competitor is not touched.
std::string TCompetitorsFields::CalcCompetitorByIndex(int32_t ind) const {
  if (fListCompetitors.empty() || ind < 0) return {};
  return fListCompetitors[static_cast<size_t>(ind) % fListCompetitors.size()];
}

bool TCompetitorsFields::IsFieldInList(std::string_view DSField) const {
  return std::find(fListCompetitors.begin(), fListCompetitors.end(), DSField) != fListCompetitors.end();
}

// Starts from -1 and cycles: with two competitors successive calls give 0, 1, 0. An empty list
// stays at -1.
void TCompetitorsFields::SetNextIndex() {
  const int32_t n = static_cast<int32_t>(fListCompetitors.size());
  fActiveCompetitorInd = n == 0 ? -1 : (fActiveCompetitorInd + 1 >= n ? 0 : fActiveCompetitorInd + 1);
}

// Groups the data-set fields that take their value from the same source field. The first field of
// a source gets no group. The second creates one holding both, and later ones join it: fields A, B
// and C of one source lead to no group, then {A, B}, then {A, B, C}. Only the pointer is kept, so
// the caller must keep FI alive as long as the list uses it.
void TFieldInfoList::Add(TMDEFieldIndInfo* FI) {
  bool grouped = false;
  for (auto& c : fCompList)
    if (c->fVndField == FI->fSourceField) {
      if (!c->IsFieldInList(FI->fDSFieldName)) c->AddCompetitor(FI->fDSFieldName);
      grouped = true;
      break;
    }
  if (!grouped)
    for (TMDEFieldIndInfo* other : fList)
      if (other->fSourceField == FI->fSourceField) {
        auto c = std::make_unique<TCompetitorsFields>(FI->fSourceField);
        c->AddCompetitor(other->fDSFieldName);
        c->AddCompetitor(FI->fDSFieldName);
        fCompList.push_back(std::move(c));
        break;
      }
  fList.push_back(FI);
}

// Ownership goes to fKept first, so the raw pointer put into the working list by the other
// overload refers to an object this list already holds.
TMDEFieldIndInfo* TFieldInfoList::Add(std::unique_ptr<TMDEFieldIndInfo> FI) {
  TMDEFieldIndInfo* fi = FI.get();
  fKept.push_back(std::move(FI));
  Add(fi);
  return fi;
}

TMDEFieldIndInfo* TFieldInfoList::GetItem(int32_t i) const {
  return i >= 0 && i < GetCount() ? fList[static_cast<size_t>(i)] : nullptr;
}

TCompetitorsFields* TFieldInfoList::GetItemComp(int32_t i) const {
  return i >= 0 && i < CompCount() ? fCompList[static_cast<size_t>(i)].get() : nullptr;
}

int32_t TFieldInfoList::FieldInListPos(std::string_view fld) const {
  for (size_t i = 0; i < fList.size(); ++i)
    if (fList[i]->fDSFieldName == fld) return static_cast<int32_t>(i);
  return -1;
}

int32_t TFieldInfoList::FieldInCompListPos(std::string_view fld) const {
  for (size_t i = 0; i < fCompList.size(); ++i)
    if (fCompList[i]->IsFieldInList(fld)) return static_cast<int32_t>(i);
  return -1;
}

// A field without competitors is ready as soon as it is in the list. One in a group is ready only
// while it is the active competitor, so after ClearStat no grouped field is ready until NextComp
// has run. For {A, B} the first NextComp makes A ready and B not.
bool TFieldInfoList::FieldIsReadyForLink(std::string_view fld) const {
  const int32_t c = FieldInCompListPos(fld);
  if (c < 0) return FieldInListPos(fld) >= 0;
  return fCompList[static_cast<size_t>(c)]->GetCompetitor() == fld;
}

// Advances every group by one step together; fields outside the groups are unaffected.
void TFieldInfoList::NextComp() {
  for (auto& c : fCompList) c->SetNextIndex();
}

void TFieldInfoList::ClearStat() {
  for (auto& c : fCompList) c->fActiveCompetitorInd = -1;
}

// ---- key expressions ----------------------------------------------------------------------------

TMDEIndexKeyExpression::TMDEIndexKeyExpression() = default;
TMDEIndexKeyExpression::~TMDEIndexKeyExpression() = default;

void TMDEIndexKeyExpression::Init() {
  KeyExpression = nullptr;
  KeyLenMax = 0;
  NullFlags.clear();
  fRule.reset();
}

// Created on first use and then kept until Init. Its address serves as the identity of the key
// expression: IndexKeyRule stores it and KeyIsNull searches by it.
TMDORule& TMDEIndexKeyExpression::Rule() {
  if (!fRule) fRule = std::make_unique<TMDORule>(nullptr);
  return *fRule;
}

// Wraps the key expression in a private, always active rule, so that KeyCalc can run it with the
// same executor as ordinary rules. Context must already know the fields, and it has to outlive
// this object, because NullFlags keeps pointers into its state.
void TMDEIndexKeyExpression::PrepBy(const TMDOIndexKeyExpression* Rec, TExpressionContext& Context) {
  try {
    KeyExpression = Rec;
    TMDORule& rule = Rule();
    rule.Init();
    rule.ID = Rec->RuleID;
    rule.Expression = Rec->Expression;
    rule.IsActive = raActiveOn;
    rule.Prep_Expression(Context, true);
    KeyLenMax = RuleMaxResultLength(Rec->Expression, &Context, true);
    // The fields whose null flags make an empty key NULL: the "+"-separated
    // names of the expression that are no variables or constants.
    NullFlags.clear();
    std::string_view text = Rec->Expression;
    while (!text.empty()) {
      const size_t plus = text.find('+');
      const std::string_view part = text.substr(0, plus);
      text = plus == std::string_view::npos ? std::string_view() : text.substr(plus + 1);
      // For "A + $V + B" the middle part is skipped, and the flags of A and B are collected if the
      // context knows those names. Spaces inside a part are removed before the name is looked up,
      // so a part that is a function call or a literal normally matches no field and adds nothing.
      if (part.find('$') != std::string_view::npos) continue;
      std::string name;
      for (char c : part)
        if (c != ' ') name += c;
      if (name.empty() || !Context.FieldNameExist(name)) continue;
      // The address is stored, not the value, so KeyIsNull sees the state of the current record.
      if (const uint8_t* flag = Context.FieldIsNullPtrGet(name)) NullFlags.push_back(flag);
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнению выражения ключевого значения.");
  }
}

// Each entry is a separate heap object, so pointers to it and to its rule stay valid when the list
// grows.
TMDEIndexKeyExpression* TMDEIndexKeyExpressions::Add() {
  return Items.emplace_back(std::make_unique<TMDEIndexKeyExpression>()).get();
}

void TMDEIndexKeyExpressions::PrepBy(const TMDOIndex* Rec, TExpressionContext& Context) {
  try {
    Init();
    const TMDOIndexKeyExpressions& list = Rec->KeyExpressions();
    for (int32_t i = 0; i < list.GetCount(); ++i) Add()->PrepBy(list.Items(i), Context);
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнению списка выражений ключевых значений.");
  }
}

TMDEIndexKeyExpression* TMDEIndexKeyExpressions::KeyExprByRuleId(std::string_view RuleId, int32_t Options) const {
  for (const auto& e : Items)
    if (e->KeyExpression && SameId(e->KeyExpression->RuleID, RuleId, Options)) return e.get();
  if (Options & kRaise)
    throw Exception(WrapMessage(
        StrFormat("Сбой поиска ключевого выражения по идентификатору правила \"%s\".", MsgText(RuleId).c_str()),
        StrFormat("Не найдено ключевое выражение связанное с правилом с идентификатором \"%s\".",
                  MsgText(RuleId).c_str())));
  return nullptr;
}

// ---- the index ------------------------------------------------------------------------------------

TMDEIndex::TMDEIndex() : fDigest(std::make_unique<TKeyDigest>()) {}

// An exception must not leave a destructor, so a failure to close the tree is logged and the rest
// of the cleanup still takes place.
TMDEIndex::~TMDEIndex() {
  try {
    CloseIndexObject();
  } catch (...) {
    LogDroppedFailure("Ошибка в методе TMDEIndex.CloseIndexObject() при освобождении индекса.");
  }
  FreeOwnDataSetKO();
}

// Brings the object back to the unprepared state, dropping relations and the owned data-set copy
// as well. Relations and readers must therefore be set after PrepBy_DS or PrepBy_KO, since both
// start with this call.
void TMDEIndex::Init() {
  IndexRec = nullptr;
  KeysLenMax = 0;
  KeyRuleBezIF = nullptr;
  Context.reset();
  NeedCreate = false;
  IndexManHndl = nullptr;
  KeyStrNULL = false;
  KeyStrRes = false;
  KeyStrLen = 0;
  KeyStrSrcLen = 0;
  RelationsClear();
  ObligatoryChildLink = false;
  FreeOwnDataSetKO();
  SPJBReader = nullptr;
  fKeyExpressions.Init();
  fLists.reset();
}

// Copies the model reference, the variable, constant and rule lists and the obligatory flag.
// Context, key expressions, buffers and relations are not taken over, so the target needs
// PrepBy_DS or PrepBy_KO before it can compute keys.
void TMDEIndex::Assign(const TMDEIndex& source) {
  IndexRec = source.IndexRec;
  fVars.Assign(source.fVars);
  fConsts.Assign(source.fConsts);
  fRules.Assign(source.fRules);
  ObligatoryChildLink = source.ObligatoryChildLink;
}

IRunDataSetKO* TMDEIndex::OwnCopy() const { return PDataSetKOInfo ? &PDataSetKOInfo->RunView() : nullptr; }

// Takes ownership of both objects and publishes the run-time copy through PDataSetKOInfo. Any
// earlier pair is freed first, so pointers to it end here.
void TMDEIndex::SetOwnDataSetKO(std::unique_ptr<TMDODatasetKO> model, std::unique_ptr<TMDEDataSetKO> copy) {
  FreeOwnDataSetKO();
  fOwnModelKO = std::move(model);
  fOwnDataSetKO = std::move(copy);
  PDataSetKOInfo = fOwnDataSetKO.get();
}

// The run-time copy is destroyed before the model object, and the public pointer is cleared before
// either.
void TMDEIndex::FreeOwnDataSetKO() {
  PDataSetKOInfo = nullptr;
  fOwnDataSetKO.reset();
  fOwnModelKO.reset();
}

std::string TMDEIndex::IndexId() const { return IndexRec ? IndexRec->Id : std::string(); }

// Binds the index to the fields of a data set. NeedCreate is set last, so a preparation that fails
// leaves it false.
void TMDEIndex::PrepBy_DS(TMDOIndex* Rec, const IRunDataSet& PDSInfo, const TBuffListFactory& buffLists) {
  try {
    Init();
    IndexRec = Rec;
    Context = std::make_unique<TExpressionContext>(BuffListsOrDefault(buffLists));
    Context->FieldsPrep_DSI(PDSInfo);
    PrepBy("PrepBy");
    NeedCreate = true;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки информации об индексе \"%s\" в TMDEIndex.PrepBy_DS().",
                           MsgText(Rec ? Rec->Id : std::string()).c_str()));
  }
}

// Same path for an external set, but NeedCreate stays false: IndexesMakeKO passes over this index
// until someone sets the flag.
void TMDEIndex::PrepBy_KO(TMDOIndex* Rec, const IRunDataSetKO& PKOInfo, const TBuffListFactory& buffLists) {
  try {
    Init();
    IndexRec = Rec;
    Context = std::make_unique<TExpressionContext>(BuffListsOrDefault(buffLists));
    Context->FieldsPrep_KOI(PKOInfo);
    PrepBy("PrepBy");
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки информации об индексе \"%s\" в TMDEIndex.PrepBy_KO().",
                           MsgText(Rec ? Rec->Id : std::string()).c_str()));
  }
}

// The order matters: variables are prepared before the rules that receive them, and key
// expressions come last because the links from rules to expressions need both sides. IndexRec and
// Context must be set beforehand. The text argument is not used.
void TMDEIndex::PrepBy(const char*) {
  try {
    if (!IndexRec) throw Exception("Не задано описание индекса.");
    TMDOVars& vars = IndexRec->Vars();
    TMDORules& rules = IndexRec->Rules();
    fLists = std::make_unique<TModelItemLists>(&vars, &IndexRec->Consts(), &rules);
    ContextBindModel(*Context, *fLists, &vars, &rules);
    // Variables, constants and rules of the index, then the key expressions.
    vars.Prep();
    for (int32_t i = 0; i < vars.GetCount(); ++i) vars.Items(i)->Index = i;
    fVars.PrepBy(vars, *Context);
    IndexRec->Consts().Prep();
    fConsts.PrepBy(IndexRec->Consts());
    rules.Prep(&vars);
    fRules.PrepBy(rules, *Context);
    fKeyExpressions.PrepBy(IndexRec, *Context);
    KeysLenMax = 0;
    KeyRuleBezIF = nullptr;
    for (auto& e : fKeyExpressions.Items) {
      KeysLenMax = std::max(KeysLenMax, e->KeyLenMax);
      // The first expression without a rule id becomes the fallback key, used when no rule that
      // held leads to an expression of its own. KeysLenMax is the largest limit over all
      // expressions, not that of the one chosen later.
      if (!KeyRuleBezIF && e->KeyExpression->RuleID.empty()) KeyRuleBezIF = &e->Rule();
    }
    for (int32_t i = 0; i < rules.GetCount(); ++i) {
      TMDORule* r = rules.Items(i);
      // Ids are compared exactly. A rule without an expression gets null, which IndexARun takes as
      // a rule that only steers the chain.
      TMDEIndexKeyExpression* e = fKeyExpressions.KeyExprByRuleId(r->ID, 0);
      r->IndexKeyRule = e ? &e->Rule() : nullptr;
    }
    KeyStrBuff.assign(kKeyBuffSize, ' ');
    KeyStrSrcBuff.assign(kKeyBuffSize, '\0');
    try {
      StrDll = std::make_unique<TStrDll>(kFieldBufferSize);
    } catch (...) {
      // Without the value-format library only its functions are unavailable.
      StrDll.reset();
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки информации об индексе \"%s\" в TMDEIndex.PrepBy().",
                           MsgText(IndexId()).c_str()));
  }
}

// True when at least one collected field of the expression is NULL. An expression with no
// collected fields never counts as NULL, and neither does a rule that is not one of this index's
// key rules.
bool TMDEIndex::KeyIsNull(const TMDORule& keyRule) const {
  for (const auto& e : fKeyExpressions.Items)
    if (&e->Rule() == &keyRule)
      return std::any_of(e->NullFlags.begin(), e->NullFlags.end(), [](const uint8_t* f) { return *f != 0; });
  return false;
}

// Runs the key expression, keeps its text for messages and turns it into the digest that the trees
// are searched by. It relies on IndexARun having cleared KeyStrRes, since this method only ever
// sets it.
void TMDEIndex::KeyCalc(TMDORule& keyRule) {
  enumErrorCriticalLevel critical = eclContinue;
  RuleExecute(*Context, keyRule, critical, StrDll.get());
  const char* text = keyRule.ResultStrPtr ? keyRule.ResultStrPtr : "";
  const int32_t len = keyRule.ResultStrPtr ? std::max(keyRule.ResultStrLen, 0) : 0;
  if (len > KeysLenMax)
    throw Exception(StrFormat("Длина результата вычисления выражения \"%s\" больше допустимой длины: \"%d\" при "
                              "максимуме \"%d\".",
                              MsgText(keyRule.Expression).c_str(), len, KeysLenMax));
  // Only the readable copy is cut to leave room for the closing zero; the digest below is taken
  // over the full text, so long keys that differ near the end are still digested from different
  // input.
  const int32_t src = std::min(len, kKeyBuffSize - 1);
  std::memcpy(KeyStrSrcBuff.data(), text, static_cast<size_t>(src));
  KeyStrSrcBuff[static_cast<size_t>(src)] = '\0';
  KeyStrSrcLen = src;
  // An empty result is NULL only if one of its fields is. Empty text from fields that are all
  // non-NULL is digested and searched like any other key.
  KeyStrNULL = len == 0 && KeyIsNull(keyRule);
  if (KeyStrNULL) return;  // the key buffer keeps what it held
  fDigest->Compute(text, len, KeyStrBuff.data());
  KeyStrBuff[kKeyLen] = '\0';
  KeyStrLen = kKeyLen;
  KeyStrRes = true;
}

// Walks the rule chain to choose a key expression. True means that an expression was run, not that
// there is a key: a NULL result returns true with KeyStrRes false and KeyStrNULL set, so callers
// check the flags too. For example, if rule 1 fails and leads to rule 2, which holds and has an
// expression, that expression gives the key and the walk ends.
bool TMDEIndex::IndexARun() {
  try {
    // Both flags are cleared before anything can throw, so a failed run does not leave the key of
    // the previous record marked as valid.
    KeyStrRes = false;
    KeyStrNULL = false;
    RunVarALL(*Context, StrDll.get());
    TMDORules& rules = IndexRec->Rules();
    bool held = false;
    if (rules.GetCount() > 0) {
      // A cycle of links ends when a rule comes round again.
      std::vector<const TMDORule*> seen;
      for (TMDORule* r = rules.RuleStart; r && std::find(seen.begin(), seen.end(), r) == seen.end();) {
        seen.push_back(r);
        enumErrorCriticalLevel critical = eclContinue;
        const bool ok = RuleExecute(*Context, *r, critical, StrDll.get());
        if (ok) {
          held = true;
          if (r->IndexKeyRule) {
            KeyCalc(*r->IndexKeyRule);
            return true;
          }
          r = r->ActionTrueStop ? nullptr : r->ActionTrueNextRule;
        } else {
          r = r->ActionFalseStop ? nullptr : r->ActionFalseNextRule;
        }
      }
      // When the index has rules and none of them held, the record gets no key, even if there is a
      // fallback expression. An index without rules goes straight to the fallback.
      if (!held) return false;
    }
    if (!KeyRuleBezIF) return false;
    KeyCalc(*KeyRuleBezIF);
    return true;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой вычисления индекса \"%s\" в TMDEIndex.IndexCalc().", MsgText(IndexId()).c_str()));
  }
}

// Stores the digest as the key, with the three references and the readable text. It must follow a
// run that set KeyStrRes, otherwise the buffer holds an older key.
void TMDEIndex::AddKey(TBTree& tree, int64_t Ref1, int64_t Ref2, int64_t Ref3) {
  tree.KeyAdd(KeyStrBuff.data(), kKeyLen, Ref1, Ref2, Ref3, KeyStrSrcBuff.data());
}

void TMDEIndex::IndexMakeDS(int64_t PosRecord, int64_t RowNumber) {
  try {
    // A record without a key is left out of the index silently, and the check for an open tree
    // comes only after that.
    if (!IndexARun() || !KeyStrRes) return;
    if (!IndexBT) throw Exception("Индексный файл не открыт.");
    AddKey(*IndexBT, PosRecord, RowNumber, 0);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка добавления ключевой информации в индексный файл для индекса \"%s\".",
                           MsgText(IndexId()).c_str()));
  }
}

// Works like IndexMakeDS, but writes to the tree held by the index manager and stores FIndex as
// the third reference.
void TMDEIndex::IndexMakeKO(int64_t PosRecord, int64_t RowNumber, int64_t FIndex) {
  try {
    if (!IndexARun() || !KeyStrRes) return;
    if (!IndexManHndl || !IndexManHndl->IndexBT) throw Exception("Получена ссылка на индекс из менеджера индексов равная nil.");
    AddKey(*IndexManHndl->IndexBT, PosRecord, RowNumber, FIndex);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка добавления ключевой информации в индексный файл для индекса \"%s\".",
                           MsgText(IndexId()).c_str()));
  }
}

// Closes the previous tree first, so calling it again starts a new file. The tree becomes a member
// and is registered among the open trees only after Init and BuildSorted succeed; if they throw,
// the local pointer frees it.
void TMDEIndex::InitIndexObject(const std::string& FileNameSave) {
  try {
    CloseIndexObject();
    IndexFileName = ChangeFileExt(FileNameSave, "_INDEX_" + IndexId() + ".IDX");
    auto tree = std::make_unique<TBTree>();
    tree->Init(IndexFileName, 0, kKeyLen, 0);
    // The saved set's index is only added to until it is closed.
    tree->BuildSorted();
    IndexBT = std::move(tree);
    OpenBTrees().Add(IndexBT.get());
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка инициализации индексного объекта для индекса \"%s\".", MsgText(IndexId()).c_str()));
  }
}

// The tree is unregistered and moved out of the member before Close. If Close throws, IndexBT is
// already empty, so a second call, such as the one in the destructor, does nothing.
void TMDEIndex::CloseIndexObject() {
  if (!IndexBT) return;
  OpenBTrees().Remove(IndexBT.get());
  std::unique_ptr<TBTree> tree = std::move(IndexBT);
  tree->Close();
}

// Anything but fcsCalcDone counts as still owed, including fields that went bad. An index with an
// empty field list owes nothing.
bool TMDEIndex::HasUnCalcFields() const {
  for (int32_t i = 0; i < fZndFieldList.GetCount(); ++i)
    if (fZndFieldList.GetItem(i)->fFieldCalcStatus != fcsCalcDone) return true;
  return false;
}

void TMDEIndex::RelationsClear() {
  IndexParent = nullptr;
  IndexChilds.clear();
  IndexANext = nullptr;
}

// Role bits derived from the relations. Children without a parent give used plus A, a parent gives
// used plus B even if there are children too, and neither gives 0.
uint8_t TMDEIndex::StateUsing() const {
  uint8_t s = 0;
  if (IndexParent || !IndexChilds.empty()) s |= isuUsed;
  if (!IndexChilds.empty() && !IndexParent) s |= isuIndexA;
  if (IndexParent) s |= isuIndexB;
  return s;
}

// ---- the list ---------------------------------------------------------------------------------------

TMDEIndexes::TMDEIndexes() = default;
TMDEIndexes::~TMDEIndexes() = default;

void TMDEIndexes::Init() {
  Items.clear();
  IndexAExists = false;
  IndexAStart = nullptr;
}

TMDEIndex* TMDEIndexes::Add() { return Items.emplace_back(std::make_unique<TMDEIndex>()).get(); }

// Removal destroys the index and moves later ones down by one position, so positions obtained
// earlier must be looked up again.
void TMDEIndexes::Del(int32_t Idx) {
  if (Idx < 0 || Idx >= GetCount())
    throw Exception(WrapMessage("Сбой удаления информации об индексе из списка.",
                                StrFormat("Индекс элемента AMDEIndexes[%d] выходит за границы списка.", Idx)));
  Items.erase(Items.begin() + Idx);
}

void TMDEIndexes::PrepBy_DS(const std::vector<TMDOIndex*>& Recs, const IRunDataSet& PDSInfo,
                            const TBuffListFactory& buffLists) {
  try {
    Init();
    for (TMDOIndex* r : Recs) Add()->PrepBy_DS(r, PDSInfo, buffLists);
  } catch (...) {
    RaiseWrapped("Сбой подготовки информации об индексах в TMDEIndexes.PrepBy_DS().");
  }
}

void TMDEIndexes::PrepBy_KO(TMDOIndexes& rec, TMDEDataSetKO& owner) {
  std::vector<TMDOIndex*> recs;
  for (int32_t i = 0; i < rec.GetCount(); ++i) recs.push_back(rec.Items(i));
  PrepBy_KO(recs, owner.RunView());
}

// Another implementation of the interface is ignored and the list stays as it was. Self-assignment
// must return before Init, which would empty the source.
void TMDEIndexes::Assign(const IMDEIndexesKO& src) {
  const auto* other = dynamic_cast<const TMDEIndexes*>(&src);
  if (!other || other == this) return;
  Init();
  for (const auto& i : other->Items) Add()->Assign(*i);
}

IMDEIndexKO* TMDEIndexes::IndexByID(std::string_view id) const { return IndexByID(id, 0); }

void TMDEIndexes::PrepBy_KO(const std::vector<TMDOIndex*>& Recs, const IRunDataSetKO& PKOInfo,
                            const TBuffListFactory& buffLists) {
  try {
    Init();
    for (TMDOIndex* r : Recs) Add()->PrepBy_KO(r, PKOInfo, buffLists);
  } catch (...) {
    RaiseWrapped("Сбой подготовки информации об индексах в TMDEIndexes.PrepBy_KO().");
  }
}

// The exact match is tried over the whole list before case is ignored: with "ab" and "AB" stored
// in that order, a search for "AB" finds the second one.
TMDEIndex* TMDEIndexes::IndexByID(std::string_view Id, int32_t Options) const {
  for (const auto& i : Items)
    if (i->IndexRec && i->IndexRec->Id == Id) return i.get();
  if (Options & kIgnoreCase)
    for (const auto& i : Items)
      if (i->IndexRec && AsciiSameText(i->IndexRec->Id, Id)) return i.get();
  if (Options & kRaise)
    throw Exception(WrapMessage(
        StrFormat("Сбой поиска Index, связанного с операцией по идентификатору \"%s\".", MsgText(Id).c_str()),
        StrFormat("Не найдено описание индекса, связанного с операцией по идентификатору \"%s\".",
                  MsgText(Id).c_str())));
  return nullptr;
}

int32_t TMDEIndexes::IndexIndexOf(const TMDEIndex* IndexInfo, int32_t Options) const {
  for (size_t i = 0; i < Items.size(); ++i)
    if (Items[i].get() == IndexInfo) return static_cast<int32_t>(i);
  if (Options & kRaise)
    throw Exception(WrapMessage(
        "Сбой поиска описания индекса.",
        StrFormat("Не найдено описание индекса, связанного с набором операции с идентификатором \"%s\".",
                  MsgText(IndexInfo ? IndexInfo->IndexId() : std::string()).c_str())));
  return -1;
}

// One entry per data-set field name. If the name is already listed, the existing entry is returned
// with the external field it was first given, and KoFieldName has no effect.
TMDEFieldIndInfo* TMDEIndexes::AddFieldInfo(const std::string& KoFieldName, const std::string& DSFieldName) {
  const int32_t at = fFieldsCalbByInd.FieldInListPos(DSFieldName);
  if (at >= 0) return fFieldsCalbByInd.GetItem(at);
  return fFieldsCalbByInd.Add(std::make_unique<TMDEFieldIndInfo>(KoFieldName, DSFieldName));
}

void TMDEIndexes::IndexesMakeKO(int64_t PosRecord, int64_t RowNumber, int64_t FIndex) {
  for (auto& i : Items)
    if (i->NeedCreate) i->IndexMakeKO(PosRecord, RowNumber, FIndex);
}

// Unlike the external variant this runs every index, so each one that yields a key needs its tree
// opened by InitIndexObject beforehand.
void TMDEIndexes::IndexesMakeDS(int64_t PosRecord, int64_t RowNumber) {
  for (auto& i : Items) i->IndexMakeDS(PosRecord, RowNumber);
}

// Joins one record: computes the keys of all A-indexes, then looks each key up in the trees of
// that index's children. False is returned only when an obligatory child found no single match for
// a field that was ready; other lookup failures are just reported. IndexAStart, the chain, the
// children and their readers must be set up before the call.
bool TMDEIndexes::IndexesARun(IJoinParser& SP) {
  // Statuses belong to one record, and HasUnCalcFields would otherwise skip children on account of
  // the previous one.
  for (int32_t i = 0; i < fFieldsCalbByInd.GetCount(); ++i) fFieldsCalbByInd.GetItem(i)->fFieldCalcStatus = fcsNone;
  // Held until return, through the callbacks to SP and the B readers as well. The mutex is not
  // recursive, so none of them may call IndexesARun on the same thread.
  std::lock_guard<std::mutex> lock(IndexRunLock());
  bool result = true;
  TMDEIndex* current = nullptr;
  int64_t rPos = 0, rNmb = 0, fIdx = 0;
  // Takes every child's competitor choice back to none, so that the next record starts again from
  // the first competitor. It runs on all three ways out, including the exception.
  auto clearStat = [&] {
    for (TMDEIndex* a = IndexAStart; a; a = a->IndexANext)
      for (TMDEIndex* b : a->IndexChilds) b->fZndFieldList.ClearStat();
  };
  try {
    bool any = false;
    for (TMDEIndex* a = IndexAStart; a; a = a->IndexANext) {
      current = a;
      // A NULL key counts here too, because IndexARun returns true for it; the branch for
      // KeyStrNULL below can then report it. If no index ran an expression, the record is accepted
      // without touching its links.
      if (a->IndexARun()) any = true;
    }
    if (!any) {
      clearStat();
      return true;
    }
    SP.FieldLinksClearCalc();
    const int64_t row = SP.RowNumber();
    for (TMDEIndex* a = IndexAStart; a; a = a->IndexANext) {
      current = a;
      if (a->KeyStrRes) {
        for (TMDEIndex* b : a->IndexChilds) {
          // A child whose fields were all supplied by earlier indexes in the chain is not
          // searched, so the order of indexes decides which one supplies a shared field.
          if (!b->HasUnCalcFields()) continue;
          b->fZndFieldList.NextComp();
          if (!b->IndexManHndl || !b->IndexManHndl->IndexBT)
            throw Exception("Получена ссылка на индекс из менеджера индексов равная nil.");
          int32_t dup = 0;
          const bool found = b->IndexManHndl->IndexBT->KeyFind(a->KeyStrBuff.data(), TMDEIndex::kKeyLen, rPos, rNmb,
                                                               fIdx, dup);
          // Only an unambiguous hit is used. A key found with dup above zero is handled below as a
          // failure, with a message text of its own.
          if (found && dup <= 0) {
            SP.FieldLinksSetCalculated(*b);
            // The record is read only when at least one link would take a value from it; otherwise
            // finding the key is enough.
            if (SP.FieldLinksOfIndex(*b) > 0) {
              if (!b->SPJBReader) throw Exception("Не определен читатель набора-Б.");
              try {
                b->SPJBReader->ReadRecord(*b, rPos, rNmb, fIdx);
              } catch (...) {
                const std::string bId = MsgText(b->SPJBReader->DataSetId());
                RaiseWrapped<EZavekException>(StrFormat("Ошибка чтения набора-Б \"%s\" по индексу \"%s\".",
                                                        bId.c_str(), MsgText(b->IndexId()).c_str()));
              }
            }
            continue;
          }
          // Comes before the messages, since the loop below reads the field statuses to pick the
          // prefix and this call may change them.
          SP.FieldLinksNoteFailure(*a, *b);
          const std::string keyText = MsgText(std::string_view(a->KeyStrSrcBuff.data(), a->KeyStrSrcLen));
          const std::string bFile = b->SPJBReader ? b->SPJBReader->CurrentFileName() : std::string();
          const std::string bName = b->SPJBReader ? MsgText(b->SPJBReader->DataSetName()) : std::string();
          for (int32_t k = 0; k < b->fZndFieldList.GetCount(); ++k) {
            TMDEFieldIndInfo* fi = b->fZndFieldList.GetItem(k);
            // Competitors that are not active now get no message: for {A, B} with A active only A
            // is reported.
            if (!b->fZndFieldList.FieldIsReadyForLink(fi->fDSFieldName)) continue;
            enumErrorMsgPrefix prefix = empNesootv;
            // An obligatory child makes the whole call return false and marks the row to be
            // skipped when saving. For other children the messages are written but the row goes
            // on.
            if (b->ObligatoryChildLink) {
              result = false;
              if (fi->fFieldCalcStatus == fcsCalcBad) prefix = empNesootvS;
              SP.SetRowStateDSKO(rsSkipSaving);
            }
            SP.AddError_KO(errDSKO_INDEX_KEY_NOT_FOUND, llDECISION_MAKING, prefix, false, row,
                           FillPercentS(VariantText(errDSKO_INDEX_KEY_NOT_FOUND, 3),
                                        {MsgText(fi->fDSFieldName), bFile, bName}));
            // The second message shows the readable key text, since the digest would mean nothing
            // to a user. The variant separates a key that was found more than once from one that
            // was not found.
            SP.AddError_KO(errDSKO_INDEX_KEY_NOT_FOUND, llSPECIFICATION, prefix, true, row,
                           FillPercentS(VariantText(errDSKO_INDEX_KEY_NOT_FOUND, found ? 2 : 1), {keyText}));
          }
        }
      } else if (a->KeyStrNULL) {
        for (TMDEIndex* b : a->IndexChilds)
          if (b->ObligatoryChildLink)
            SP.AddError_KO(errDSKO_JOIN_KEYFIELD_VALUE_EMPTY, llDECISION_MAKING, empNesootvS, true, row,
                           VariantText(errDSKO_JOIN_KEYFIELD_VALUE_EMPTY, 0));
      }
    }
    clearStat();
    return result;
  } catch (...) {
    clearStat();
    // The last index reached decides the text: without a valid key there is nothing worth
    // printing. Otherwise the key and the references of the last lookup are included, which stay 0
    // if no lookup took place.
    if (current && (!current->KeyStrRes || current->KeyStrNULL))
      RaiseWrapped("Значение ключевого выражения не рассчитано, оно не может быть NULL");
    std::string key = current ? Trimmed(std::string_view(current->KeyStrBuff.data(), current->KeyStrLen)) : "";
    RaiseWrapped(StrFormat("Ошибка в TMDEIndexes.IndexesARun().\r\nKey=%s\r\nKeyLen=%d\r\nRPos=%lld\r\nRNmb=%lld\r\n"
                           "FIdx=%lld",
                           key.c_str(), current ? current->KeyStrLen : 0, static_cast<long long>(rPos),
                           static_cast<long long>(rNmb), static_cast<long long>(fIdx)));
  }
}

// Gives the byte offset at which the next record will start: the size of the file plus what waits
// in the writer. With 100 bytes in the file and position 20 the result is 120.
int64_t ResultRecordOffset(const TBufferWriter& writer, bool Utf16) {
  int64_t inFile = 0;
  if (writer.FFileHndl != kNoFileHandle && writer.FFileHndl != kInvalidFileHandle) {
    // An open handle is asked first and the file name only without one. If the size can't be
    // obtained, the file counts as empty.
    if (!HandleSize(static_cast<int>(writer.FFileHndl), inFile)) inFile = 0;
  } else if (!writer.FFileName.empty()) {
    TFileStatus st;
    if (ReadFileStatus(writer.FFileName, st)) inFile = st.Size;
  }
  // For UTF-16 the position is counted in two-byte units, and an empty file is taken as 2 bytes
  // long. Position 5 gives 2 + 10 = 12 for an empty file and 100 + 10 = 110 for one of 100 bytes.
  if (Utf16) return (inFile > 0 ? inFile : 2) + int64_t{writer.FPosition} * 2;
  return inFile + writer.FPosition;
}

}  // namespace zavek
