#pragma once
// "Управление правилами контроля": single control rules switched on or off
// for the coming run, one tab per data set and rule container kind
// ("DATASET\RULES", "DATASET\TABLES", …). Clicks change a working copy of
// the rules in groups that "Вернуть" takes back one at a time; only OK
// writes the activity into the metadata, and "Отмена" or closing leaves it
// as it was. FillListRuleChanged lists for the protocols every rule whose
// activity differs from the CFG.
//
//   TRuleActivityPresenter p(model);
//   p.Open();
//   p.ClickActive(p.RuleRow(0, 0));   // the first rule toggled, logged
//   p.Ok();                           // raActiveOn / raActiveOff written
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TMDOperationModes;

struct TRuleItem {
  std::string Id;
  std::string Description;
  int32_t Code = -1;       // -1: the rule has no message
  std::string Critical;    // the criticality's short name ("П", "СН", …)
  bool Active = true;
};

// A table, instance or index with its rules; a tab of a data set's own
// rules has one container without a row of its own.
struct TRuleContainer {
  std::string Id;
  std::string Caption;
  std::vector<TRuleItem> Rules;
};

struct TRuleTab {
  std::string Caption;      // "DATASET\RULES", "DATASETKO\INDEXES", …
  std::string DataSetId;
  std::string DataSetName;
  bool OwnRules = false;
  bool External = false;    // an external data set's index
  int32_t DataSetNumber = 0;  // the data set's place in the metadata from 1
  std::vector<TRuleContainer> Containers;
};

class IRuleActivityModel {
 public:
  virtual ~IRuleActivityModel() = default;
  // The tabs with the metadata's activity (data sets that take part only).
  virtual std::vector<TRuleTab> Tabs() = 0;
  // OK: every rule's activity into the metadata (raActiveOn / raActiveOff).
  virtual void Write(const std::vector<TRuleTab>& Tabs) = 0;
  // The same tabs as the session's CFG file has them; none when the file
  // is not there or does not load.
  virtual std::optional<std::vector<TRuleTab>> CfgTabs() = 0;
  // The metadata's data sets hold own rules, whether they take part or not.
  virtual bool HasOwnRules() = 0;
  virtual void Log(const std::string& Text) = 0;
};

// The rules whose activity differs from the CFG: (data-set header, text) in
// the protocols' order. Without a CFG the list is empty and the log says so.
std::vector<std::pair<std::string, std::string>> FillListRuleChanged(IRuleActivityModel& Model);
// The list made by FillListRuleChanged, kept for the protocols in the
// project's operation modes in the data's 8-bit code page, with its count;
// it replaces the list kept before.
void StoreListRuleChanged(IRuleActivityModel& Model, TMDOperationModes& Modes);

class TRuleActivityPresenter final : public IViewRows {
 public:
  static constexpr const char* kCaption = "Управление правилами контроля";
  static constexpr int kPartlyActiveImage = 6;

  explicit TRuleActivityPresenter(IRuleActivityModel& Model);

  void Open();
  int TabCount() const { return static_cast<int>(FTabs.size()); }
  const std::string& TabCaption(int Tab) const { return FTabs.at(static_cast<size_t>(Tab)).Caption; }
  int ActiveTab() const { return FActive; }
  void SetActiveTab(int Tab);
  // The text behind the tabs when there is none.
  std::string EmptyText() const;

  // Rows of the active tab: the data set, a container, a rule.
  TRowKey DataSetRow() const { return 1; }
  TRowKey ContainerRow(int Container) const;
  TRowKey RuleRow(int Container, int Rule) const;
  // A click in "Включить": a rule toggles (logged), a container switches all
  // its rules on unless all are on (one step).
  void ClickActive(TRowKey Row);
  // The row is a rule (not the data set, not a container).
  bool IsRuleRow(TRowKey Row) const;
  // The header's box of "Включить": every rule of the tab (one step, one
  // log entry).
  TCellCheck HeaderCheck(int Column) const override;
  bool SetHeaderCheck(int Column, bool Checked) override;
  // A header click: columns 1 to 5 sort, each first descending.
  void SortBy(int Column);
  int SortDirection(int Column) const;

  bool CanUndo() const { return !FUndo.empty(); }
  void Undo();
  // The CFG's activity into the working copy; nothing is written before OK.
  void RestoreFromCfg();
  void Ok();
  // "Отмена": the working copy goes; the metadata was never touched.
  void Cancel() {}

  const TRuleItem& Rule(int Tab, int Container, int Rule) const;
  bool Italic(TRowKey Row, int Column) const override;
  std::string Hint(TRowKey Row, int Column) const;
  // The tab as tab-separated text (Ctrl+C).
  std::string CopyText() const;

  // IViewRows
  int ColumnCount() const override { return 6; }
  TViewColumn Column(int Column) const override;
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;
  bool Bold(TRowKey Row, int Column) const override { return Row == DataSetRow() && Column >= 0; }
  int IconId(TRowKey Row, int Column) const override;

 private:
  struct TChange {
    int Tab, Container, Rule;
    bool Was;
  };
  TRuleTab& Tab() { return FTabs.at(static_cast<size_t>(FActive)); }
  const TRuleTab& Tab() const { return FTabs.at(static_cast<size_t>(FActive)); }
  // The displayed order of containers and rules (indices into the tab).
  int ContainerAt(int Shown) const;
  int RuleAt(int Container, int Shown) const;
  void Set(int Container, int Rule, bool Active, std::vector<TChange>& Group);
  void ResetOrder();

  IRuleActivityModel& FModel;
  std::vector<TRuleTab> FTabs;
  int FActive = 0;
  std::vector<std::vector<TChange>> FUndo;
  std::vector<int> FContainerOrder;
  std::vector<std::vector<int>> FRuleOrder;
  bool FHasOwnRules = false;
};

}  // namespace zavek
