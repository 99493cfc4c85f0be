#include "metadata/model/MDODataset.h"

#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

constexpr uint32_t kNodeAdded = TFormNotice::kWmUser + 9;
constexpr uint32_t kDeleteRequest = TFormNotice::kWmUser + 10;

IDatasetSectionsDialog* gSectionsDialog = nullptr;

void PrepFormat(std::string_view mask, TDateTimeFormat& record, TDTFormatType kind) {
  std::string error;
  if (!PrepareDateTimeFormat(mask, &record, kind, error)) throw Exception(error);
}

void Append(TFormNotices& out, TFormNotices more) { out.insert(out.end(), more.begin(), more.end()); }

}  // namespace

void SetDatasetSectionsDialog(IDatasetSectionsDialog* dialog) { gSectionsDialog = dialog; }

// ---- TMDODataset

TMDODataset::TMDODataset(TCommentedObject* owner)
    : TCommentedAtt(owner),
      fConsts(std::make_unique<TMDOConsts>(this)),
      fVars(std::make_unique<TMDOVars>(this)),
      fRules(std::make_unique<TMDORules>(this)),
      fFields(std::make_unique<TMDODatasetFields>(this)),
      fErrors(std::make_unique<TMDOErrors>(this)),
      fIndexes(std::make_unique<TMDOIndexes>(this)),
      fTables(std::make_unique<TMDOTables>(this)) {}

TMDODataset::~TMDODataset() = default;

TMDODatasets* TMDODataset::Parent() const { return dynamic_cast<TMDODatasets*>(Owner()); }

void TMDODataset::Prep() {
  try {
    PrepFormat(DateFormat, DateFormatRec, dtftDate);
    PrepFormat(TimeFormat, TimeFormatRec, dtftTime);
    PrepFormat(DtTmFormat, DtTmFormatRec, dtftDtTm);
    for (int32_t i = 0; i < fFields->GetCount(); ++i) {
      TMDODatasetField* f = fFields->Items(i);
      f->PRecDataset = this;
      f->Prep();
    }
    fVars->Prep();
    fConsts->Prep();
    fRules->Prep(fVars.get());
    fErrors->Prep();
    // A variable's message is an information message, never a rejection.
    for (int32_t i = 0; i < fVars->GetCount(); ++i) {
      const TMDOVar* v = fVars->Items(i);
      if (v->ErrorCode == -1) continue;
      if (TMDOError* e = fErrors->ErrorByCode(v->ErrorCode)) {
        e->ErrorState = esMessage;
        e->SetCriticalESD(eclContinue);
        e->CriticalEVI = eclContinue;
        e->CriticalESD2 = e->CriticalESD();
        e->CriticalEVI2 = e->CriticalEVI;
      }
    }
    fTables->Prep();
    fIndexes->Prep();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой подготовки загружаемого набора \"%s\" к выполнению.", MsgText(Id).c_str()));
  }
}

void TMDODataset::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  // The data set's own attribute nodes come with its attribute editor; its
  // parts are shown when they hold something.
  if (fFields->GetCount()) fFields->AddVirtualNode(tree, node);
  if (fVars->GetCount()) fVars->AddVirtualNode(tree, node);
  if (fConsts->GetCount()) fConsts->AddVirtualNode(tree, node);
  if (fRules->GetCount()) fRules->AddVirtualNode(tree, node);
  if (fErrors->GetCount()) fErrors->AddVirtualNode(tree, node);
  if (fTables->GetCount()) fTables->AddVirtualNode(tree, node);
  if (fIndexes->GetCount()) fIndexes->AddVirtualNode(tree, node);
}

void TMDODataset::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  menuItem.Items.push_back({"Удалить датасет", 0, {}, -1});
  menuItem.Items.push_back({"-", -1, {}, -1});
  menuItem.Items.push_back({"Добавить секцию переменных", 2, {}, -1});
  menuItem.Items.push_back({"Добавить секцию констант", 11, {}, -1});
  menuItem.Items.push_back({"Добавить секцию правил", 3, {}, -1});
  menuItem.Items.push_back({"Добавить секцию сообщений", 5, {}, -1});
  menuItem.Items.push_back({"Добавить секцию полей", 4, {}, -1});
  menuItem.Items.push_back({"Добавить секцию индексов", 7, {}, -1});
  menuItem.Items.push_back({"Добавить секцию таблиц", 8, {}, -1});
}

TFormNotices TMDODataset::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  TFormNotices out;
  const int32_t tag = menuItem.Command;
  switch (tag) {
    case 0: out.push_back({kDeleteRequest, this, 0}); break;
    case 2: {
      auto* added = fVars->Add();
      added->Id = StrFormat("$VAR%d", fVars->GetCount());
      break;
    }
    case 3: {
      auto* added = fRules->Add();
      added->ID = StrFormat("RULE%d", fRules->GetCount());
      break;
    }
    case 4: {
      auto* added = fFields->Add();
      added->Id = StrFormat("FIELD%d", fFields->GetCount());
      break;
    }
    case 5: {
      const int32_t before = fErrors->GetCount();
      fErrors->Add()->ErrorCode = before;
      break;
    }
    case 11: {
      auto* added = fConsts->Add();
      added->Id = StrFormat("$CONST%d", fConsts->GetCount());
      break;
    }
    case 7: {
      auto* added = fIndexes->Add();
      added->Id = StrFormat("INDEX%d", fIndexes->GetCount());
      break;
    }
    case 8: {
      auto* added = fTables->Add();
      added->Id = StrFormat("TABLE%d", fTables->GetCount());
      break;
    }
    case 6:
      throw Exception(StrFormat("Секция с командой %d не поддерживается описанием набора данных.", tag));
    default: break;
  }
  if (tag == 2 || tag == 3 || tag == 4 || tag == 5 || tag == 7 || tag == 8 || tag == 11) out.push_back({kNodeAdded, this, tag});
  Append(out, TCommentedAtt::DoPopUpMenuCommand(menuItem));
  return out;
}

// ---- TMDODatasets

TMDODatasets::TMDODatasets(TCommentedObject* owner) : TCommentedObject(owner) {}

TMDODataset* TMDODatasets::Add() { return fItems.Append(std::make_unique<TMDODataset>(this)); }

TMDODataset* TMDODatasets::DSByID(std::string_view id, TOptionFindByStrIdSet options) const {
  try {
    for (const auto& ds : fItems)
      if (IdMatches(ds->Id, id, options)) return ds.get();
    if (options.Contains(fbsExceptionIfNull))
      throw Exception(StrFormat("Не найден загружаемый набор данных с идентификатором \"%s\".", MsgText(id).c_str()));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска загружаемого набора данных с идентификатором \"%s\".", MsgText(id).c_str()));
  }
}

void TMDODatasets::Prep() {
  try {
    for (const auto& ds : fItems) ds->Prep();
  } catch (...) {
    RaiseWrapped("Сбой подготовки ЗНД-х для выполнения.");
  }
}

void TMDODatasets::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 2, "DATASETS", this);
  for (const auto& ds : fItems) {
    if (ds->IsVirtual()) continue;
    ds->AddVirtualNode(tree, AddTreeNode(tree, own, 0, ds->Id, ds.get()));
  }
}

void TMDODatasets::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedObject::PopUpMenuItems(menuItem, tree, node);
  menuItem.Items.push_back({"Добавить датасет", 0, {}, 6});
}

TFormNotices TMDODatasets::DoPopUpMenuCommand(const TMenuItemDescr&) {
  TFormNotices out;
  std::vector<uint8_t> sections;
  if (!gSectionsDialog || !gSectionsDialog->SelectDatasetSections(sections)) return out;
  TMDODataset* ds = Add();
  ds->Id = StrFormat("DataSet%d", GetCount());
  out.push_back({kNodeAdded, this, 1});
  for (uint8_t tag : sections) {
    if (tag == 0) continue;
    TMenuItemDescr item;
    item.Command = tag;
    Append(out, ds->DoPopUpMenuCommand(item));
  }
  return out;
}

}  // namespace zavek
