#include "metadata/model/MDOOperations.h"

#include "metadata/catalog/AttributeKeys.h"
#include "platform/Exception.h"

namespace zavek {

void TMDODatasetInfo::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  if (const auto* src = dynamic_cast<const TMDODatasetInfo*>(&source)) fValue = src->fValue;
}

void TMDODatasetInfo::SetValueFromTree(int32_t index, std::string_view newText) {
  if (index == 1) fValue = newText;
}

// ---- TMDOOperation

TMDOOperation::TMDOOperation(TCommentedObject* owner)
    : TCommentedAtt(owner),
      fDatasetInfo(std::make_unique<TMDODatasetInfo>(this)),
      fVars(std::make_unique<TMDOVars>(this)),
      fConsts(std::make_unique<TMDOConsts>(this)),
      fRules(std::make_unique<TMDORules>(this)),
      fIndexLinks(std::make_unique<TMDOIndexLinks>(this)),
      fFieldLinks(std::make_unique<TMDOFieldLinks>(this)),
      fFieldKeyLinks(std::make_unique<TMDOFieldKeyLinks>(this)) {
  Init();
}

TMDOOperation::~TMDOOperation() = default;

void TMDOOperation::Init() {
  TypeOperation = toNONE;
  SetInstanceId("");
  NPP = 0;
}

void TMDOOperation::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  Init();
  const auto* src = dynamic_cast<const TMDOOperation*>(&source);
  if (!src) return;
  TypeOperation = src->TypeOperation;
  fDatasetInfo->Assign(*src->fDatasetInfo);
  fFieldLinks->Assign(*src->fFieldLinks);
  fIndexLinks->Assign(*src->fIndexLinks);
  fVars->Assign(*src->fVars);
  fConsts->Assign(*src->fConsts);
  fRules->Assign(*src->fRules);
}

void TMDOOperation::Prep() {
  // Nothing of its own to ready: its rules, variables and links are compiled
  // when the execution-time operation is built from it.
  try {
  } catch (const Exception&) {
    RaiseWrapped("Сбой подготовки к выполнению операции.");
  }
}

void TMDOOperation::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 1, AttrTitle8(attrKey_OMD_ODS_02), this);
  if (fFieldLinks->GetCount() > 0) fFieldLinks->AddVirtualNode(tree, own);
  if (fRules->GetCount() > 0) fRules->AddVirtualNode(tree, own);
  if (fVars->GetCount() > 0) fVars->AddVirtualNode(tree, own);
  if (fConsts->GetCount() > 0) fConsts->AddVirtualNode(tree, own);
  if (fIndexLinks->GetCount() > 0) fIndexLinks->AddVirtualNode(tree, own);
  if (fFieldKeyLinks->GetCount() > 0) fFieldKeyLinks->AddVirtualNode(tree, own);
}

std::string TMDOOperation::SetValuesToTree(int32_t column, int32_t) {
  return column == 0 ? "OPERATIONSONDATASET" : std::string();
}

std::optional<TEditControlDescr> TMDOOperation::AddControlEdit(int32_t index) {
  if (index != 1) return std::nullopt;
  TEditControlDescr d = CreateComboBox();
  d.DropDownList = true;
  for (const auto& row : enumTypeOperationInfos) {
    if (row.Code.empty()) continue;
    d.Items.push_back({To8(row.Note), row.Kind});
    if (row.Kind == TypeOperation) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
  }
  return d;
}

void TMDOOperation::SetValueFromTree(int32_t index, std::string_view newText) {
  if (index != 1) return;
  // The last row whose caption equals the text wins, so an empty text
  // selects toUNKNOWN.
  for (const auto& row : enumTypeOperationInfos)
    if (To8(row.Note) == newText) TypeOperation = row.Kind;
}

// ---- TMDOOperations

TMDOOperation* TMDOOperations::Add() {
  TMDOOperation* op = fItems.Append(std::make_unique<TMDOOperation>(this));
  op->SetParent(this);
  op->NPP = GetCount();
  return op;
}

void TMDOOperations::Assign(const TCommentedObject& source) {
  TCommentedObject::Assign(source);
  const auto* src = dynamic_cast<const TMDOOperations*>(&source);
  if (!src) return;
  for (const auto& op : src->fItems) Add()->Assign(*op);
}

void TMDOOperations::Prep() {
  try {
    int32_t n = 0;
    for (const auto& op : fItems) {
      op->NPP = ++n;
      op->Prep();
    }
  } catch (const Exception&) {
    RaiseWrapped("Сбой подготовки операций к выполнению.");
  }
}

void TMDOOperations::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  for (const auto& op : fItems) op->AddVirtualNode(tree, node);
}

}  // namespace zavek
