#pragma once
// The operation designer without Qt: one operation of a project edited on a
// working copy of the whole project. The copy is taken synchronously on
// opening; the snapshot after the first refresh, so what that refresh
// writes (data-set marks, field-link order) is no change. Edits are
// counted, and the copy is compared with the snapshot only when the count
// moved. Closing with changes asks "Cохранить изменения?"; "Да" writes the
// working copy into the project the caller passed and the designer reports
// true whichever button closed it, so a caller never drops what was written.
//
//   TOperationDesignerPresenter d(project, 3, "NEW");
//   if (!d.Open()) return false;           // the failure was shown
//   d.AutoLink();
//   if (auto r = d.PressSave()) return *r;
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/operation/OperationChart.h"
#include "ui/presenters/operation/OperationDataSetLists.h"
#include "ui/presenters/operation/OperationDrag.h"
#include "ui/presenters/operation/OperationFieldLinks.h"
#include "ui/presenters/operation/OperationTabs.h"

namespace zavek {

class TMDDSLink;
class TMDProject;

class TOperationDesignerPresenter {
 public:
  TOperationDesignerPresenter(TMDProject& Project, int Position, std::string Caption);
  ~TOperationDesignerPresenter();
  TOperationDesignerPresenter(const TOperationDesignerPresenter&) = delete;
  TOperationDesignerPresenter& operator=(const TOperationDesignerPresenter&) = delete;

  // Copies the project, prepares the operation's index links, fills every
  // view and takes the snapshot. False after showing "Для раздела "%s"
  // нельзя проводить преобразование" when it cannot.
  bool Open();

  // The given caption, or "Проектировщик операций контроля: №%d, (Новая)"
  // for "NEW".
  std::string Caption() const;
  TMDProject& WorkingCopy() const { return *FWorking; }
  // The edited operation inside the working copy, taken by position.
  TMDDSLink& Operation() const;
  int Position() const { return FPosition; }

  // ---- Views, rebuilt by RefreshAll
  void RefreshAll();
  const std::vector<TChartNode>& Chart() const { return FChart; }
  const TKeyFieldMarks& KeyMarks() const { return FMarks; }
  TOperationDataSetList& DataSetList(bool External) { return External ? FExternalList : FLoadedList; }
  // The external list shows the key's place among its set's key fields
  // while the operation has key-field links, else the key picture.
  bool ShowKeyPosition() const;
  const std::vector<TFieldLinkRow>& FieldLinks() const { return FFieldLinks; }
  // The constants, variables and rules tabs over the operation taken now;
  // shown again by every refresh, so no row outlives a nested dialog's
  // copy. Their edits end with Edited() and then OnTabEdit.
  TOperationTabs& Tabs() const { return *FTabs; }
  std::function<void()> OnTabEdit;

  // ---- Edits
  // Every command that changes the working copy ends with this.
  void Edited();
  int Edits() const { return FEdits; }
  // The working copy differs from the snapshot; compared at most once per
  // edit batch.
  bool IsChange();
  bool SaveEnabled() { return IsChange(); }
  // How often the copy was compared with the snapshot.
  int Comparisons() const { return FComparisons; }
  // A nested dialog may have replaced the copy's objects: the operation is
  // taken again by position and every view refilled.
  void AfterNestedDialog();

  // ---- Data sets
  // A data set of the working copy (by its place in the loaded or the
  // external list) put into the operation, as a drop on the chart does; a
  // loaded one replaces the operation's after its question. The reference's
  // place, or -1 when nothing was added.
  int AddDataSet(bool External, int Position);

  // A click on the "Действие" cell of a list row: a free set goes into the
  // operation (a loaded one after every loaded set was freed), a field into
  // the first field link with its side empty or into a new one. False when
  // nothing changed (a used set, no row).
  bool ClickAction(bool External, int Row);

  // A drop on the chart takes a free data set (not a field, not a set in use).
  bool CanDropOnChart(const TDragItem& Item) const;
  int DropOnChart(const TDragItem& Item);
  // A field dropped on a field-link row goes to its side of that link; below
  // the rows (Row -1) it makes a new link.
  bool DropOnFieldLinks(const TDragItem& Item, int Row);
  // A row of the field links dragged onto another: the two links exchange
  // their loaded (Left) or external sides; a link left with no side goes.
  bool SwapFieldLinkSides(int From, int To, bool Left);

  // "Удалить НД" on a chart node that shows a data set: after "Удалить
  // набор данных: %s?" the set leaves the operation with its fields' links.
  // Other nodes do nothing.
  bool DeleteDataSetOfNode(int Node);
  // The version combo under the chart's root: which rules of the loaded
  // data set the operation uses; item 0 its base rules, each further item
  // one of its instances.
  TInstanceChoice InstanceChoice() const;
  void ChooseInstance(int Item);

  // ---- Field links
  bool AutoLinkEnabled() const { return FFieldLinks.empty(); }
  void AutoLink();
  void ClearAll();
  void DeleteLink(int Row);
  // "Удалить связь" on several selected rows: every one of their links goes.
  void DeleteLinks(const std::vector<int>& Rows);
  // "Удалить поле": the row's loaded (Left) or external side is emptied; a
  // link left with no side goes.
  void DeleteField(int Row, bool Left);

  // A header click on the field-link tree: the rows in that order from now
  // on (flNone: the operation's order); the links keep theirs.
  void SortFieldLinks(TFieldLinkSortColumn Column, bool Descending);

  // "Правило" of a field-link row: "" then the identifiers of the rules
  // tab's rows in list order.
  std::vector<std::string> RuleItems() const;
  // The chosen value: "" empties the link's rule expression, a rule's name
  // (letter case ignored) makes the link's rule a copy of it, any other
  // text changes nothing. True when the link changed.
  bool ChooseRule(int Row, const std::string& Value);

  // "Определить подгруппу внешнего набора" for the rows selected and the
  // row under the pointer: "Нет" and the indexes of the row's external set,
  // the one the link names marked (0 for "Нет").
  struct TIndexMenu {
    bool Rebuilt = false;  // false: the menu stays as it was
    bool Enabled = false;
    std::vector<std::string> Items;
    int Marked = -1;
  };
  TIndexMenu IndexMenu(int Selected, int Row) const;
  // An item of that menu on the row: 0 "Нет" empties the link's index, the
  // others name theirs; the marks are computed again.
  bool ChooseIndex(int Row, int Item);

  // ---- Frame
  // The width a side area may keep: at most a third of the form.
  static int ClampSideArea(int Width, int FormWidth) { return Width > FormWidth / 3 ? FormWidth / 3 : Width; }

  // ---- Closing: the designer's result, or none while it stays open.
  std::optional<bool> PressSave();
  std::optional<bool> PressCancel();
  std::optional<bool> PressClose() { return PressCancel(); }

 private:
  std::optional<bool> CloseWith(bool SaveButton);

  TMDProject& FTarget;
  int FPosition;
  std::string FCaption;
  std::unique_ptr<TMDProject> FWorking;
  // The working copy's form as it opened: only "changed or not" is asked of
  // it, and "Нет"/"Отмена" restore by not writing the copy back.
  std::optional<std::string> FSnapshot;
  std::vector<TChartNode> FChart;
  TKeyFieldMarks FMarks;
  TFieldLinkSortColumn FLinkSort = TFieldLinkSortColumn::flNone;
  bool FLinkSortDescending = false;
  TOperationDataSetList FLoadedList{false}, FExternalList{true};
  std::vector<TFieldLinkRow> FFieldLinks;
  std::unique_ptr<TOperationTabs> FTabs;
  int FEdits = 0, FCheckedEdits = -1, FComparisons = 0;
  bool FChanged = false;
};

}  // namespace zavek
