/*
 * Carries the designer's commands to one operation inside a working copy and keeps the views in
 * step with it. Open has to succeed before a command is used, since it makes the copy. The
 * field-link rows hold bare pointers to links in that copy, so a command that alters data sets or
 * links ends with RefreshAll, which makes the rows again, and then Edited, which counts the
 * change. IsChange compares the copy with the snapshot from Open, and CloseWith is the one place
 * where the caller's project is written.
 */
#include "ui/presenters/operation/OperationDesigner.h"

#include <algorithm>
#include <utility>

#include "Common/Sy/SyException.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/FieldLink.h"
#include "project/IndexList.h"
#include "project/Project.h"
#include "project/RuleList.h"
#include "ui/presenters/operation/OperationDesignerSort.h"

namespace zavek {

TOperationDesignerPresenter::TOperationDesignerPresenter(TMDProject& Project, int Position, std::string Caption)
    : FTarget(Project), FPosition(Position), FCaption(std::move(Caption)), FTabs(std::make_unique<TOperationTabs>()) {
  // Edits in the tabs are counted without a refresh. The count goes up before OnTabEdit runs, so a
  // handler that asks IsChange gets the new state; the handler is looked up at each edit and can
  // be set at any time.
  FTabs->OnEdit = [this] {
    Edited();
    if (OnTabEdit) OnTabEdit();
  };
}

TOperationDesignerPresenter::~TOperationDesignerPresenter() = default;

std::string TOperationDesignerPresenter::Caption() const {
  if (FCaption != "NEW") return FCaption;
  // Positions count from 0 and the title from 1: position 3 shows №4.
  return "Проектировщик операций контроля: №" + std::to_string(FPosition + 1) + ", (Новая)";
}

TMDDSLink& TOperationDesignerPresenter::Operation() const {
  // Looked up at every call because the copy's objects can be replaced. Without a copy, or with a
  // position outside the list, an error is raised, so callers need no null check.
  TMDDSLink* Op = FWorking && FPosition >= 0 && FPosition < FWorking->Links().Count()
                      ? FWorking->Links().GetItemLink(FPosition)
                      : nullptr;
  if (!Op) RaiseListIndexError(FPosition);
  return *Op;
}

bool TOperationDesignerPresenter::Open() {
  // The operation's caption is taken from the caller's project: it is there
  // whatever became of the copy.
  const bool Inside = FPosition >= 0 && FPosition < FTarget.Links().Count();
  const TMDDSLink* Given = Inside ? FTarget.Links().GetItemLink(FPosition) : nullptr;
  const std::string Section = Given ? Given->GetMDCaption() : std::string();
  try {
    FWorking = std::make_unique<TMDProject>(FTarget.RunParams());
    FWorking->Assign(&FTarget);
    // Needs the lists that Assign has just filled, as owners are matched by place. Without it Fill
    // would offer sets that other operations have taken.
    CarryDataSetOwners(FTarget, *FWorking);
    TMDDSLink& Op = Operation();
    // Runs before the snapshot, so what it changes in the operation does not count as an edit.
    Op.CollectIndexLinks().PrepareToExport(&Op);
    RefreshAll();
    FSnapshot = FWorking->ComparisonBytes();
    FEdits = 0;
    // With both counters equal, IsChange answers false without a comparison until the first edit.
    FCheckedEdits = 0;
    FChanged = false;
    return true;
  } catch (...) {
    auto [inner, critical] = detail::CurrentExceptionText();
    (void)inner;
    // A critical exception goes on to the caller with no message; any other is turned into the
    // message below and the answer false.
    if (critical) throw;
    // The tabs and lists let go of the operation before the copy they point into is destroyed.
    FTabs->Clear();
    FLoadedList = TOperationDataSetList(false);
    FExternalList = TOperationDataSetList(true);
    FWorking.reset();
    // Without a snapshot IsChange is false, so closing after a failed opening asks nothing.
    FSnapshot.reset();
    ShowTaskMessage({}, "Для раздела \"" + Section + "\" нельзя проводить преобразование", tmkError, tbOk);
    return false;
  }
}

void TOperationDesignerPresenter::RefreshAll() {
  // Key marks first: the lists and the field links draw them.
  TMDDSLink& Op = Operation();
  FMarks = KeyFieldMarks(Op);
  FLoadedList.Fill(*FWorking, Op, FMarks);
  FFieldLinks = FieldLinkRows(Op, true);
  // The rows come in the operation's order; sorting them again keeps the last header click in
  // force across refreshes.
  if (FLinkSort != TFieldLinkSortColumn::flNone) SortFieldLinkRows(FFieldLinks, FLinkSort, FLinkSortDescending);
  MarkChartDataSetsUsed(Op);
  FChart = BuildChart(Op);
  FExternalList.Fill(*FWorking, Op, FMarks);
  FTabs->Show(Op);
}

void TOperationDesignerPresenter::Edited() { ++FEdits; }

bool TOperationDesignerPresenter::IsChange() {
  if (!FSnapshot) return false;
  // Five edits in a row cost one comparison, made at the next question. Since contents are
  // compared, an edit that was undone by hand gives false again.
  if (FCheckedEdits != FEdits) {
    ++FComparisons;
    FChanged = !FWorking->EqualsBytes(*FSnapshot);
    FCheckedEdits = FEdits;
  }
  return FChanged;
}

void TOperationDesignerPresenter::AfterNestedDialog() {
  // Whatever the dialog answered, its copy may have replaced the objects the
  // views hold: nothing of the old rows is used again.
  FFieldLinks.clear();
  FChart.clear();
  FTabs->Clear();
  FLoadedList = TOperationDataSetList(false);
  FExternalList = TOperationDataSetList(true);
  RefreshAll();
  // Counted even if the dialog changed nothing; the comparison in IsChange settles whether there
  // is a difference.
  Edited();
}

// Position is the set's place in the project's list, not a row on screen. The views are refreshed
// and an edit counted even when AppentDS gives -1; a needless count costs only one comparison.
int TOperationDesignerPresenter::AddDataSet(bool External, int Position) {
  TMDDataSet* DS = External ? static_cast<TMDDataSet*>(FWorking->ListDSKO().GetItemDSKO(Position))
                            : static_cast<TMDDataSet*>(Position >= 0 && Position < FWorking->ListDS().Count()
                                                           ? FWorking->ListDS().GetDataset(Position)
                                                           : nullptr);
  if (!DS) return -1;
  const int At = Operation().AppentDS(*DS, true);
  RefreshAll();
  Edited();
  return At;
}

bool TOperationDesignerPresenter::ShowKeyPosition() const {
  // The copy is tested first because Operation raises an error without one.
  return FWorking && Operation().CollectFieldLinks().Count() > 0;
}

bool TOperationDesignerPresenter::ClickAction(bool External, int Row) {
  TOperationDataSetList& list = DataSetList(External);
  // Row counts the rows shown, fields included; the row's DataSet and Field then lead to the
  // object in the model.
  if (Row < 0 || Row >= static_cast<int>(list.Rows().size())) return false;
  const TDataSetListRow r = list.Rows()[static_cast<size_t>(Row)];
  TMDDataSet* DS = External ? static_cast<TMDDataSet*>(FWorking->ListDSKO().GetItemDSKO(r.DataSet))
                            : static_cast<TMDDataSet*>(FWorking->ListDS().GetDataset(r.DataSet));
  if (!DS) return false;
  if (r.Field < 0) {
    if (!r.Free) return false;
    if (!External)
      for (int i = 0; i < FWorking->ListDS().Count(); ++i)
        if (TMDDataSet* L = FWorking->ListDS().GetDataset(i)) {
          // With no owner, no loaded set is hidden by the next Fill on account of another
          // operation. This comes before AppentDS so that the chosen set is free when it is added.
          L->SetIdMasterDSLink("");
          L->SetEnabledAccessibilityByOperation(true);
        }
    const int At = Operation().AppentDS(*DS, true);
    RefreshAll();
    Edited();
    return At >= 0;
  }
  TMDField* Field = DS->GetField(r.Field);
  if (!Field) return false;
  // A false answer means that no existing link had room for the field, and a new link is made to
  // hold it.
  if (!Operation().FindFirstEmptyFieldLink(*Field)) Operation().AddFieldLink()->AddField(*Field);
  RefreshAll();
  Edited();
  return true;
}

namespace {

TMDDataSet* DraggedDataSet(TMDProject& Project, const TDragItem& Item) {
  if (Item.External) return Project.ListDSKO().GetItemDSKO(Item.DataSet);
  return Item.DataSet < Project.ListDS().Count() ? Project.ListDS().GetDataset(Item.DataSet) : nullptr;
}

}  // namespace

bool TOperationDesignerPresenter::DeleteDataSetOfNode(int Node) {
  if (Node < 0 || Node >= static_cast<int>(FChart.size())) return false;
  const int Ref = FChart[static_cast<size_t>(Node)].Reference;
  // Nodes whose reference is outside the operation's data sets give null here and return before
  // any question is shown.
  TMDDataSet* DS = Ref >= 0 && Ref < Operation().CountDS() ? Operation().GetDS(Ref) : nullptr;
  if (!DS) return false;
  if (ShowTaskMessage({}, "Удалить набор данных: " + DS->MDCaption() + "?", tmkConfirmation, tbYes | tbNo) != mrYes)
    return false;
  Operation().DeleteDSbyPointer(DS);
  RefreshAll();
  Edited();
  return true;
}

bool TOperationDesignerPresenter::CanDropOnChart(const TDragItem& Item) const {
  const TMDDataSet* DS = DraggedDataSet(*FWorking, Item);
  // Only whole sets pass, as a dragged field has a Field of 0 or more. The availability mark was
  // written by the last Fill, so a set in use is refused.
  return DS && Item.Field < 0 && DS->EnabledAccessibilityByOperation();
}

int TOperationDesignerPresenter::DropOnChart(const TDragItem& Item) {
  if (!CanDropOnChart(Item)) return -1;
  return AddDataSet(Item.External, Item.DataSet);
}

bool TOperationDesignerPresenter::DropOnFieldLinks(const TDragItem& Item, int Row) {
  TMDDataSet* DS = DraggedDataSet(*FWorking, Item);
  TMDField* Field = DS && Item.Field >= 0 && Item.Field < DS->CountField() ? DS->GetField(Item.Field) : nullptr;
  if (!Field) return false;
  // Any row outside the list, not only -1, leads to a new link. No side is passed to AddField: the
  // side follows from the field, not from where it was dropped.
  if (Row >= 0 && Row < static_cast<int>(FFieldLinks.size())) FFieldLinks[static_cast<size_t>(Row)].Link->AddField(*Field);
  else Operation().AddFieldLink()->AddField(*Field);
  RefreshAll();
  Edited();
  return true;
}

bool TOperationDesignerPresenter::SwapFieldLinkSides(int From, int To, bool Left) {
  const int count = static_cast<int>(FFieldLinks.size());
  if (From < 0 || To < 0 || From >= count || To >= count || From == To) return false;
  TMDFieldLink& a = *FFieldLinks[static_cast<size_t>(From)].Link;
  TMDFieldLink& b = *FFieldLinks[static_cast<size_t>(To)].Link;
  // Two rows can lead to the same link, and there is nothing to exchange then.
  if (&a == &b) return false;
  TMDFieldURL& x = Left ? a.LeftSide() : a.RightSide();
  TMDFieldURL& y = Left ? b.LeftSide() : b.RightSide();
  // The three parts name one side together and have to move together. With links L1-R1 and L2-R2,
  // exchanging the left sides gives L2-R1 and L1-R2.
  std::swap(x.DatasetID, y.DatasetID);
  std::swap(x.FieldID, y.FieldID);
  std::swap(x.TypeDS, y.TypeDS);
  // Either may now hold nothing and remove itself: the rows are made again.
  a.CheckValid(true);
  b.CheckValid(true);
  RefreshAll();
  Edited();
  return true;
}

TInstanceChoice TOperationDesignerPresenter::InstanceChoice() const { return InstanceChoiceFor(Operation()); }

void TOperationDesignerPresenter::ChooseInstance(int Item) {
  // The qualifier is needed: inside the class the plain name finds this method, not the free
  // function.
  zavek::ChooseInstance(Operation(), Item);
  Edited();
}

void TOperationDesignerPresenter::AutoLink() {
  if (!AutoLinkEnabled()) return;
  try {
    AutoLinkFields(*FWorking, Operation());
  } catch (...) {
    // The linking may have made some links before it failed, so they are shown and counted before
    // the exception goes on.
    RefreshAll();
    Edited();
    throw;
  }
  RefreshAll();
  Edited();
}

void TOperationDesignerPresenter::ClearAll() {
  ClearAllFieldLinks(Operation());
  RefreshAll();
  Edited();
}

void TOperationDesignerPresenter::DeleteLink(int Row) {
  if (Row < 0 || Row >= static_cast<int>(FFieldLinks.size())) return;
  // From here until RefreshAll the row's pointer may lead to a link that is gone, so the row must
  // not be read in between.
  DeleteFieldLink(*FFieldLinks[static_cast<size_t>(Row)].Link);
  RefreshAll();
  Edited();
}

void TOperationDesignerPresenter::DeleteLinks(const std::vector<int>& Rows) {
  // The links are taken first: each one going renumbers the rows.
  std::vector<TMDFieldLink*> links;
  for (const int row : Rows)
    if (row >= 0 && row < static_cast<int>(FFieldLinks.size())) {
      TMDFieldLink* link = FFieldLinks[static_cast<size_t>(row)].Link;
      // Each link is taken once, since deleting it a second time would use an object already
      // removed. With three rows, the selection {2, 2, 9} yields one link.
      if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(link);
    }
  // When no row is valid, nothing is refreshed and no edit is counted.
  if (links.empty()) return;
  for (TMDFieldLink* link : links) DeleteFieldLink(*link);
  RefreshAll();
  Edited();
}

void TOperationDesignerPresenter::DeleteField(int Row, bool Left) {
  if (Row < 0 || Row >= static_cast<int>(FFieldLinks.size())) return;
  TMDFieldLink& Link = *FFieldLinks[static_cast<size_t>(Row)].Link;
  (Left ? Link.LeftSide() : Link.RightSide()).Clean();
  Link.CheckValid(true);  // may remove the link: the rows are made again below
  RefreshAll();
  Edited();
}

void TOperationDesignerPresenter::SortFieldLinks(TFieldLinkSortColumn Column, bool Descending) {
  FLinkSort = Column;
  FLinkSortDescending = Descending;
  // Sorting changes only the view, so Edited is not called. Making the rows anew brings back the
  // operation's order, which is all that flNone needs.
  FFieldLinks = FieldLinkRows(Operation(), false);
  if (Column != TFieldLinkSortColumn::flNone) SortFieldLinkRows(FFieldLinks, Column, Descending);
}

std::vector<std::string> TOperationDesignerPresenter::RuleItems() const {
  // The empty entry comes first, so the rule in row i of the tab is item i + 1.
  std::vector<std::string> items{""};
  const TDesignerList& rules = FTabs->List(TTabList::tlRules);
  for (int i = 0; i < rules.FlatCount(); ++i) items.push_back(rules.CellText(i, TDesignerColumnId::RuleId));
  return items;
}

namespace {

// Both names are folded the same way before they are compared; letters other than a to z have to
// match exactly.
std::string DesignerFoldLatin(std::string Text) {
  for (char& c : Text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return Text;
}

}  // namespace

bool TOperationDesignerPresenter::ChooseRule(int Row, const std::string& Value) {
  if (Row < 0 || Row >= static_cast<int>(FFieldLinks.size())) return false;
  TMDFieldLink& Link = *FFieldLinks[static_cast<size_t>(Row)].Link;
  if (Value.empty()) {
    // A link whose expression is already empty is left alone, and no edit is counted.
    if (Link.Rule().Pravilo.empty()) return false;
    Link.Rule().Pravilo.clear();
  } else {
    const TMDCollectRules& Rules = Operation().CollectRules();
    TMDRule* Found = nullptr;
    // The search stops at the first match, so of two rules whose names differ only in Latin case
    // the earlier one is used.
    for (int i = 0; i < Rules.Count() && !Found; ++i)
      if (TMDRule* R = Rules.GetRule(i); R && DesignerFoldLatin(R->MDName()) == DesignerFoldLatin(Value))
        Found = R;
    if (!Found) return false;
    Link.Rule().Assign(Found);
  }
  RefreshAll();
  Edited();
  return true;
}

TOperationDesignerPresenter::TIndexMenu TOperationDesignerPresenter::IndexMenu(int Selected, int Row) const {
  TIndexMenu Menu;
  // With several rows selected the menu is rebuilt empty and disabled, whatever row is under the
  // pointer.
  if (Selected >= 2) {
    Menu.Rebuilt = true;
    return Menu;
  }
  if (Row < 0 || Row >= static_cast<int>(FFieldLinks.size())) return Menu;
  Menu.Rebuilt = true;
  const TMDFieldLink& Link = *FFieldLinks[static_cast<size_t>(Row)].Link;
  const TMDField* Right = Link.RightSide().Field();
  const auto* KO = Right ? dynamic_cast<const TMDDataSetKO*>(Right->ParentDataset()) : nullptr;
  if (!KO) return Menu;
  Menu.Items.push_back("Нет");
  // "Нет" is marked unless an index below matches, so a link naming an index that the set does not
  // have also shows "Нет".
  Menu.Marked = 0;
  for (int i = 0; i < KO->CollectIndexes().Count(); ++i)
    if (const TMDItemIndex* I = KO->CollectIndexes().GetItemIndex(i)) {
      Menu.Items.push_back(I->MDName());
      // The place is taken from the items, not from i, because null indexes are skipped. Indexes A
      // and B with a link naming B give the items "Нет", A, B and mark 2.
      if (I->MDName() == Link.DatasetKOIndexId) Menu.Marked = static_cast<int>(Menu.Items.size()) - 1;
    }
  // A set without indexes leaves only "Нет", and there is nothing to choose.
  Menu.Enabled = Menu.Items.size() > 1;
  return Menu;
}

bool TOperationDesignerPresenter::ChooseIndex(int Row, int Item) {
  // The menu is built again so that Item is checked against the same entries it was picked from;
  // passing 1 as the selection lets the row alone decide.
  const TIndexMenu Menu = IndexMenu(1, Row);
  if (!Menu.Enabled || Item < 0 || Item >= static_cast<int>(Menu.Items.size())) return false;
  TMDFieldLink& Link = *FFieldLinks[static_cast<size_t>(Row)].Link;
  Link.DatasetKOIndexId = Item == 0 ? std::string() : Menu.Items[static_cast<size_t>(Item)];
  RefreshAll();
  Edited();
  return true;
}

std::optional<bool> TOperationDesignerPresenter::PressSave() { return CloseWith(true); }

std::optional<bool> TOperationDesignerPresenter::PressCancel() { return CloseWith(false); }

std::optional<bool> TOperationDesignerPresenter::CloseWith(bool SaveButton) {
  // "Сохранить" is disabled without changes, so an unchanged close is false.
  if (!IsChange()) return false;
  // Both buttons ask the same question, and the answer alone decides the result: written, dropped,
  // or still open.
  switch (ShowTaskMessage({}, "Cохранить изменения?", tmkConfirmation, tbYes | tbNo | tbCancel)) {
    case mrYes:
      // Assign comes before the owners are carried over, because they are matched by place with
      // the sets it puts into the caller's project.
      FTarget.Assign(FWorking.get());
      // Which operation has taken each data set is no property and does
      // not survive Assign; the copy kept it up to date.
      CarryDataSetOwners(*FWorking, FTarget);
      return true;
    case mrNo:
      return false;
    default:
      (void)SaveButton;
      // Cancel, like any answer other than yes or no, leaves the designer open with its copy and
      // edits intact.
      return std::nullopt;
  }
}

}  // namespace zavek
