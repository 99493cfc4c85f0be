#include "metadata/model/MDOIndexes.h"

#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

// ---- TMDOIndexKeyExpression

TMDOIndexKeyExpressions* TMDOIndexKeyExpression::Parent() const {
  return dynamic_cast<TMDOIndexKeyExpressions*>(Owner());
}

void TMDOIndexKeyExpression::Clear() {
  NPP = 0;
  Expression.clear();
  RuleID.clear();
}

void TMDOIndexKeyExpression::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOIndexKeyExpression*>(&source);
  TCommentedAtt::Assign(source);
  if (!src || src == this) return;
  Clear();
  NPP = src->NPP;
  Expression = src->Expression;
  RuleID = src->RuleID;
}

// ---- TMDOIndexKeyExpressions

TMDOIndexKeyExpression* TMDOIndexKeyExpressions::Add() {
  TMDOIndexKeyExpression* e = fItems.Append(std::make_unique<TMDOIndexKeyExpression>(this));
  e->NPP = fItems.Size();
  return e;
}

void TMDOIndexKeyExpressions::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOIndexKeyExpressions*>(&source);
  TCommentedObject::Assign(source);
  if (!src || src == this) return;
  Clear();
  for (const auto& e : src->fItems) Add()->Assign(*e);
}

void TMDOIndexKeyExpressions::Prep() {
  try {
    for (const auto& e : fItems) e->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнению списка выражений ключевых значений.");
  }
}

// ---- TMDOIndex

TMDOIndex::TMDOIndex(TCommentedObject* owner)
    : TCommentedAtt(owner),
      fVars(std::make_unique<TMDOVars>(this)),
      fRules(std::make_unique<TMDORules>(this)),
      fConsts(std::make_unique<TMDOConsts>(this)),
      fKeyExpressions(std::make_unique<TMDOIndexKeyExpressions>(this)) {}

TMDOIndex::~TMDOIndex() {
  fVars.reset();
  fConsts.reset();
  fRules.reset();
  fKeyExpressions.reset();
}

TMDOIndexes* TMDOIndex::Parent() const { return dynamic_cast<TMDOIndexes*>(Owner()); }

void TMDOIndex::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOIndex*>(&source);
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  Id = src->Id;
  Name = src->Name;
  fKeyExpressions->Assign(*src->fKeyExpressions);
  fVars->Assign(*src->fVars);
  fConsts->Assign(*src->fConsts);
  fRules->Assign(*src->fRules);
}

void TMDOIndex::Prep() {
  try {
    fVars->Prep();
    fConsts->Prep();
    fRules->Prep(fVars.get());
    fKeyExpressions->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки описания Index.");
  }
}

// ---- TMDOIndexes

TMDOIndex* TMDOIndexes::IndexByID(std::string_view id, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& i : fItems)
      if (IdMatches(i->Id, id, options)) return i.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найден индекс с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска индекса с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

void TMDOIndexes::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOIndexes*>(&source);
  TCommentedObject::Assign(source);
  if (!src || src == this) return;
  for (const auto& i : src->fItems) Add()->Assign(*i);
}

void TMDOIndexes::Prep() {
  try {
    for (const auto& i : fItems) i->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки индексов внешнего набора данных к выполнению.");
  }
}

}  // namespace zavek
