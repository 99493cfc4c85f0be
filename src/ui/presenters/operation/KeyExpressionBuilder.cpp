#include "ui/presenters/operation/KeyExpressionBuilder.h"

#include <algorithm>

#include "project/ConstList.h"
#include "project/DataSetKO.h"
#include "project/IndexList.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "ui/presenters/designer/DesignerShared.h"

namespace zavek {
namespace {

template <class T, class C, class G>
T* FirstNamedIn(const C& Collection, G Get, const std::string& Name) {
  for (int i = 0; i < Collection.Count(); ++i)
    if (T* x = (Collection.*Get)(i); x && x->MDName() == Name) return x;
  return nullptr;
}

}  // namespace

const char* KeyElementTypeText(TKeyElementKind Kind) {
  switch (Kind) {
    case TKeyElementKind::keField: return "Поле";
    case TKeyElementKind::keConst: return "Константа";
    case TKeyElementKind::keVar: return "Переменная";
    case TKeyElementKind::keRule: return "Правило";
    case TKeyElementKind::keUnknown: break;
  }
  return "Не найдено";
}

bool KeyElementKindOf(const TMDObj& Object, TKeyElementKind& Kind) {
  if (dynamic_cast<const TMDField*>(&Object)) Kind = TKeyElementKind::keField;
  else if (dynamic_cast<const TMDConst*>(&Object)) Kind = TKeyElementKind::keConst;
  else if (dynamic_cast<const TMDVar*>(&Object)) Kind = TKeyElementKind::keVar;
  else if (dynamic_cast<const TMDRule*>(&Object)) Kind = TKeyElementKind::keRule;
  else return false;
  return true;
}

TKeyExpressionBuilder::TKeyExpressionBuilder(TMDDataSetKO& DataSet, TMDItemIndex& Index)
    : FDataSet(DataSet), FIndex(Index) {
  Fill();
}

std::string TKeyExpressionBuilder::Caption() const {
  return "Конструктор ключей. Индекс: " + FIndex.MDName() + " " + FIndex.MDCaption() + " ВНД: " + FDataSet.MDName();
}

void TKeyExpressionBuilder::Fill() {
  FKeys.clear();
  const TMDCollectIndexKeyExpressions& Keys = FIndex.CollectKeyExpressions();
  for (int i = 0; i < Keys.Count(); ++i)
    if (TMDItemKeyExpressions* K = Keys.GetItemKeyExpressions(i)) ReadKey(*K);
}

void TKeyExpressionBuilder::ReadKey(TMDItemKeyExpressions& Key) {
  TKey K{&Key, {}};
  for (const std::string& Word : GetAllField(Key.Expression)) {
    if (TMDField* F = FDataSet.FindField(Word)) {
      K.Elements.push_back({TKeyElementKind::keField, F, Word});
      continue;
    }
    // A name may be a constant and a variable at once: both are elements,
    // the constant first.
    TMDConst* C = FirstNamedIn<TMDConst>(FIndex.CollectConsts(), &TMDCollectConsts::GetConst, Word);
    TMDVar* V = FirstNamedIn<TMDVar>(FIndex.CollectVars(), &TMDCollectVars::GetItemVar, Word);
    if (C) K.Elements.push_back({TKeyElementKind::keConst, C, Word});
    if (V) K.Elements.push_back({TKeyElementKind::keVar, V, Word});
    if (!C && !V) K.Elements.push_back({TKeyElementKind::keUnknown, nullptr, Word});
  }
  if (!Key.RuleID.empty())
    if (TMDRule* R = FirstNamedIn<TMDRule>(FIndex.CollectRules(), &TMDCollectRules::GetRule, Key.RuleID))
      K.Elements.push_back({TKeyElementKind::keRule, R, R->MDName()});
  FKeys.push_back(std::move(K));
}

std::vector<TKeyExpressionBuilder::TRow> TKeyExpressionBuilder::Rows() const {
  std::vector<TRow> Rows;
  if (FKeys.empty()) {
    TRow KeyRow;
    KeyRow.KeyRow = KeyRow.Placeholder = true;
    Rows.push_back(KeyRow);
    TRow Element;
    Element.Placeholder = true;
    Rows.push_back(Element);
    return Rows;
  }
  for (size_t k = 0; k < FKeys.size(); ++k) {
    TRow KeyRow;
    KeyRow.KeyRow = true;
    KeyRow.Key = static_cast<int>(k);
    KeyRow.Number = std::to_string(k + 1);
    KeyRow.Expression = FKeys[k].Key->Expression;
    KeyRow.TypeText = "Ключевое выражение";
    KeyRow.Flagged = HasUnknownWords(static_cast<int>(k));
    Rows.push_back(KeyRow);
    if (FKeys[k].Elements.empty()) {
      TRow Element;
      Element.Placeholder = true;
      Element.Key = static_cast<int>(k);
      Rows.push_back(Element);
    }
    for (size_t e = 0; e < FKeys[k].Elements.size(); ++e) {
      const TKeyElement& El = FKeys[k].Elements[e];
      TRow Element;
      Element.Key = static_cast<int>(k);
      Element.Element = static_cast<int>(e);
      Element.ElementNumber = std::to_string(e + 1);
      Element.TypeText = KeyElementTypeText(El.Kind);
      Element.Name = El.Name;
      Element.Flagged = El.Kind == TKeyElementKind::keUnknown;
      Rows.push_back(Element);
    }
  }
  return Rows;
}

const TKeyElement& TKeyExpressionBuilder::Element(int Key, int Element) const {
  return FKeys.at(static_cast<size_t>(Key)).Elements.at(static_cast<size_t>(Element));
}

bool TKeyExpressionBuilder::HasUnknownWords(int Key) const {
  const auto& E = FKeys.at(static_cast<size_t>(Key)).Elements;
  return std::any_of(E.begin(), E.end(), [](const TKeyElement& x) { return x.Kind == TKeyElementKind::keUnknown; });
}

bool TKeyExpressionBuilder::HasRule(const TKey& Key) const {
  return !Key.Elements.empty() && Key.Elements.back().Kind == TKeyElementKind::keRule;
}

void TKeyExpressionBuilder::RefreshExpression(TKey& Key) {
  std::string Text;
  for (const TKeyElement& E : Key.Elements)
    if (E.Kind != TKeyElementKind::keRule) Text += (Text.empty() ? "" : "+") + E.Name;
  Key.Key->Expression = Text;
}

int TKeyExpressionBuilder::AddExpression() {
  TMDItemKeyExpressions* K = FIndex.CollectKeyExpressions().AddKeyExpression("EXPR_001");
  FKeys.push_back({K, {}});
  return KeyCount() - 1;
}

int TKeyExpressionBuilder::AddExpressionNear(int Key, bool Below) {
  const int Target = Key + (Below ? 1 : 0);
  TMDItemKeyExpressions* K = FIndex.CollectKeyExpressions().AddKeyExpression("EXPR_001");
  FIndex.CollectKeyExpressions().Move(K->ItemIndex(), FKeys.at(static_cast<size_t>(Key)).Key->ItemIndex() + (Below ? 1 : 0));
  FKeys.insert(FKeys.begin() + Target, TKey{K, {}});
  return Target;
}

void TKeyExpressionBuilder::MoveExpression(int Key, int Delta) {
  const int Other = Key + Delta;
  if (Other < 0 || Other >= KeyCount()) return;
  TKey& A = FKeys[static_cast<size_t>(Key)];
  TKey& B = FKeys[static_cast<size_t>(Other)];
  FIndex.CollectKeyExpressions().Move(B.Key->ItemIndex(), A.Key->ItemIndex());
  std::swap(A, B);
}

void TKeyExpressionBuilder::DeleteExpression(int Key) {
  TKey K = FKeys.at(static_cast<size_t>(Key));
  FKeys.erase(FKeys.begin() + Key);
  K.Key->DeleteSelf();
}

bool TKeyExpressionBuilder::AddElement(int Key, int At, TMDObj& Object) {
  TKeyElementKind Kind;
  if (!KeyElementKindOf(Object, Kind)) return false;
  TKey& K = FKeys.at(static_cast<size_t>(Key));
  if (Kind == TKeyElementKind::keRule) {
    if (HasRule(K)) K.Elements.back() = {Kind, &Object, Object.MDName()};
    else K.Elements.push_back({Kind, &Object, Object.MDName()});
    K.Key->RuleID = Object.MDName();
    return true;
  }
  const int Last = ElementCount(Key) - (HasRule(K) ? 1 : 0);
  At = std::clamp(At, 0, Last);
  K.Elements.insert(K.Elements.begin() + At, {Kind, &Object, Object.MDName()});
  RefreshExpression(K);
  return true;
}

bool TKeyExpressionBuilder::SetElement(int Key, int Element, TMDObj& Object) {
  TKeyElementKind Kind;
  if (!KeyElementKindOf(Object, Kind)) return false;
  TKey& K = FKeys.at(static_cast<size_t>(Key));
  TKeyElement& E = K.Elements.at(static_cast<size_t>(Element));
  // The rule keeps its place at the end; nothing else may take it.
  if ((Kind == TKeyElementKind::keRule) != (E.Kind == TKeyElementKind::keRule)) return false;
  E = {Kind, &Object, Object.MDName()};
  if (Kind == TKeyElementKind::keRule) K.Key->RuleID = Object.MDName();
  else RefreshExpression(K);
  return true;
}

void TKeyExpressionBuilder::DeleteElement(int Key, int Element) {
  TKey& K = FKeys.at(static_cast<size_t>(Key));
  const bool Rule = K.Elements.at(static_cast<size_t>(Element)).Kind == TKeyElementKind::keRule;
  K.Elements.erase(K.Elements.begin() + Element);
  if (Rule) K.Key->RuleID.clear();
  else RefreshExpression(K);
}

bool TKeyExpressionBuilder::CanMoveElement(int Key, int Element, int Delta) const {
  const TKey& K = FKeys.at(static_cast<size_t>(Key));
  const int Other = Element + Delta;
  if (Element < 0 || Element >= ElementCount(Key) || Other < 0 || Other >= ElementCount(Key)) return false;
  return K.Elements[static_cast<size_t>(Element)].Kind != TKeyElementKind::keRule &&
         K.Elements[static_cast<size_t>(Other)].Kind != TKeyElementKind::keRule;
}

bool TKeyExpressionBuilder::CanAddBelow(int Key, int Element) const {
  return Element >= 0 && Element < ElementCount(Key) && this->Element(Key, Element).Kind != TKeyElementKind::keRule;
}

void TKeyExpressionBuilder::MoveElement(int Key, int Element, int Delta) {
  if (!CanMoveElement(Key, Element, Delta)) return;
  TKey& K = FKeys[static_cast<size_t>(Key)];
  std::swap(K.Elements[static_cast<size_t>(Element)], K.Elements[static_cast<size_t>(Element + Delta)]);
  RefreshExpression(K);
}

}  // namespace zavek
