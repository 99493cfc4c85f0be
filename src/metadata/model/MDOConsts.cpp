#include "metadata/model/MDOConsts.h"

#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/AttributeKeys.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

constexpr const char* kNodeAttributes[3] = {attrKey_ODSMD_DS_CON_03, attrKey_ODSMD_DS_CON_04,
                                            attrKey_ODSMD_DS_CON_05};

}  // namespace

// ---- TMDOConst

TMDOConst::TMDOConst(TCommentedObject* owner) : TCommentedAtt(owner) { Init(); }

TMDOConsts* TMDOConst::Parent() const { return dynamic_cast<TMDOConsts*>(Owner()); }

void TMDOConst::Init() {
  NPP = 0;
  Id.clear();
  TypeConst = tcNONE;
  LengthConst = 0;
  fValue.clear();
}

std::string TMDOConst::GetValue() const {
  if (TypeConst != tcDATE && TypeConst != tcTIME && TypeConst != tcDATETIME) return fValue;
  if (fValue == "$NOW") {
    switch (TypeConst) {
      case tcDATE: return StartDateText();
      case tcTIME: return StartTimeText();
      default: return StartDateTimeText();
    }
  }
  if (Id == "$NOW_TIME") return StartTimeText();
  return fValue;
}

void TMDOConst::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOConst*>(&source);
  TCommentedAtt::Assign(source);
  if (!src || src == this) return;
  Init();
  NPP = src->NPP;
  Id = src->Id;
  TypeConst = src->TypeConst;
  SetValue(src->GetValue());
  CfgValue = src->CfgValue;
  LengthConst = src->LengthConst;
}

void TMDOConst::Prep() { LengthConst = static_cast<int32_t>(GetValue().size()); }

std::string TMDOConst::GetNodeCaption(int32_t index) const {
  if (index == 0) return Id;
  if (index >= 1 && index <= 3) return AttrTitle8(kNodeAttributes[index - 1]);
  return std::string();
}

void TMDOConst::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, Id, this);
  for (int32_t i = 1; i <= 3; ++i) AddTreeNode(tree, own, i, GetNodeCaption(i), this);
}

std::string TMDOConst::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) return GetNodeCaption(index);
  if (column != 1) return std::string();
  switch (index) {
    case 1: return Id;
    case 2: return To8(enumTypeConstInfos[TypeConst].Code);
    case 3: return EscapeStr(GetValue(), TConvertStrKindSet(), false);
    default: return std::string();
  }
}

std::optional<TEditControlDescr> TMDOConst::AddControlEdit(int32_t index) {
  switch (index) {
    case 1: {
      TEditControlDescr d = CreateEdit();
      d.Text = Id;
      return d;
    }
    case 2: {
      TEditControlDescr d = CreateComboBox();
      d.DropDownList = true;
      for (const TenumTypeConstInfo& row : enumTypeConstInfos) {
        if (row.Code.empty()) continue;
        d.Items.push_back({To8(row.Code), row.Kind});
        if (row.Kind == TypeConst) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
      }
      return d;
    }
    case 3: {
      TEditControlDescr d = CreateEdit();
      d.Text = GetValue();
      return d;
    }
    default: return std::nullopt;
  }
}

void TMDOConst::SetValueFromTree(int32_t index, std::string_view newText) {
  switch (index) {
    case 1: Id = std::string(newText); return;
    case 2: {
      const enumTypeConst kind = StrToTypeConst(newText);
      // Only one of the six codes as a whole changes the type.
      if (kind != tcNONE && kind != tcUNKNOWN) TypeConst = kind;
      return;
    }
    case 3: {
      // The writer writes the CFG text, so the edit changes both: a value
      // changed only in memory would be lost at the next save.
      const std::string value = UnEscapeStr(newText, TConvertStrKindSet());
      SetValue(value);
      CfgValue = value;
      return;
    }
    default: return;
  }
}

void TMDOConst::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  AddItemCommands(menuItem, *ClassRow());
}

TFormNotices TMDOConst::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TMDOConst* added = nullptr;
  if (TMDOConsts* parent = Parent(); menuItem.Command == 0 && parent) {
    added = parent->Add();
    added->Id = parent->AddedItemId();
  }
  return ItemCommandNotices(menuItem.Command, added, this, ClassRow()->Notice, TCommentedAtt::DoPopUpMenuCommand(menuItem));
}

// ---- TMDOConsts

TMDOConsts::TMDOConsts(TCommentedObject* owner) : TMDOList(owner) { Init(); }

void TMDOConsts::Init() {
  fItems.Clear();
  fHasVirtual = false;
}

TMDOConst* TMDOConsts::Add() {
  std::unique_ptr<TMDOConst> virtualConst;
  if (fHasVirtual) virtualConst = fItems.Delete(fItems.Size() - 1);
  TMDOConst* c = fItems.Append(std::make_unique<TMDOConst>(this));
  if (virtualConst) fItems.Append(std::move(virtualConst));
  c->NPP = GetCount();
  return c;
}

std::unique_ptr<TMDOConst> TMDOConsts::Delete(int32_t index) {
  std::unique_ptr<TMDOConst> out = fItems.Delete(index);
  if (fHasVirtual && out->Id == kNowConstId && index == fItems.Size()) fHasVirtual = false;
  fItems.Renumber();
  return out;
}

std::unique_ptr<TMDOConst> TMDOConsts::Delete(const TMDOConst* item) { return Delete(fItems.IndexOf(item)); }

TMDOConst* TMDOConsts::ConstByID(std::string_view id, TOptionFindByStrIdSet options) {
  try {
    const std::string_view name = id == "$NOW" ? kNowConstId : id;
    for (const auto& c : fItems)
      if (IdMatches(c->Id, name, options)) return c.get();
    if (name == kNowConstId) {
      TMDOConst* c = Add();
      c->Id = std::string(kNowConstId);
      c->TypeConst = tcDATE;
      c->SetValue("$NOW");
      c->CfgValue = "$NOW";
      c->Prep();
      fHasVirtual = true;
      return c;
    }
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найдена константа с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска константы с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

void TMDOConsts::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOConsts*>(&source);
  TCommentedObject::Assign(source);
  if (!src || src == this) return;
  Init();
  for (const auto& c : src->fItems) Add()->Assign(*c);
}

void TMDOConsts::Prep() {
  try {
    for (int32_t i = 0; i < GetCount(); ++i) fItems.At(i)->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки к выполнению списка констант.");
  }
}

void TMDOConsts::SetCountInCFG(int32_t value) {
  TCommentedObject::SetCountInCFG(value);
  fItems.Truncate(value);
}

void TMDOConsts::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "CONSTS", this);
  for (int32_t i = 0; i < GetCount(); ++i) fItems.At(i)->AddVirtualNode(tree, own);
}

std::string TMDOConsts::SetValuesToTree(int32_t column, int32_t) { return column == 0 ? "CONSTS" : std::string(); }

TFormNotices TMDOConsts::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) {
    TMDOConst* added = Add();
    added->Id = AddedItemId();
  }
  return ListCommandNotices(menuItem);
}

}  // namespace zavek
