#pragma once
// The page "Экземпляры правил контроля" of the loaded data-set designer: the
// data set's own control instance as the one top row with the further
// instances under it, the focused instance's properties, and its
// constants, variables, rules and messages in the shared designer lists.
//
//   TDesignerInstancesPage page(dataSet, [&] { ++edits; });
//   page.Fill();                        // the first further instance focused
//   page.AddInstance();                 // "INST_001", focused
//   AppendRule(page.Rules());           // into the focused instance
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/designer/DesignerLists.h"

namespace zavek {

class TMDDatasetBase;
class TMDItemInstance;

// The instance list: key 1 the data set's own instance, 2 + i the further
// instance i under it. One column "Список".
class TDesignerInstanceRows final : public IViewRows {
 public:
  explicit TDesignerInstanceRows(TMDDatasetBase& DataSet) : FDataSet(DataSet) {}
  int ColumnCount() const override { return 1; }
  TViewColumn Column(int) const override { return {"Список", caLeft, 180}; }
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;

  TMDItemInstance* Instance(TRowKey Row) const;
  TRowKey KeyOf(const TMDItemInstance* Instance) const;
  // The text of the top row in place of the instance's identifier (the
  // data set's identifier after the properties page was left); empty: none.
  void SetTopText(std::string Text);
  void Refresh() const;

 private:
  TMDDatasetBase& FDataSet;
  std::string FTopText;
};

// The focused instance's properties: one row per property, caption and
// value.
class TDesignerInstanceParamRows final : public TFlatViewRows {
 public:
  enum TParam : uint8_t { ipId, ipCaption, ipUsing, ipType, ipDocDate, ipNumber, ipNumPoint, ipPlanDate, ipFactDate };
  int FlatCount() const override;
  int ColumnCount() const override { return 2; }
  TViewColumn Column(int Column) const override;
  std::string Text(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;

  static TRowKey RowOf(TParam Param) { return static_cast<TRowKey>(Param) + 1; }
  // The data set's identifier and caption, shown in the first two rows in
  // place of the instance's (and not edited there).
  struct TDefaults {
    std::string Id, Caption;
  };
  // The instance shown (nullptr: nothing to edit).
  void Show(TMDItemInstance* Instance, std::optional<TDefaults> Defaults = std::nullopt);
  TMDItemInstance* Instance() const { return FInstance; }
  // The value of a row as stored (UTF-8).
  std::string Value(TParam Param) const;
  // Stores a value as the user confirmed it; false: refused.
  bool Commit(TParam Param, const std::string& Text);

  std::function<void()> OnEdit;
  // A new identifier also renames the instance's row.
  std::function<void(TMDItemInstance&)> OnRenamed;
  // The pop-up text or date editor of a row (Date: the date editor); none:
  // cancelled.
  std::function<std::optional<std::string>(TParam Param, const std::string& Current, bool Date)> OnPopUp;

 private:
  TMDItemInstance* FInstance = nullptr;
  std::optional<TDefaults> FDefaults;
};

class TDesignerInstancesPage {
 public:
  TDesignerInstancesPage(TMDDatasetBase& DataSet, std::function<void()> OnEdit);
  TDesignerInstancesPage(const TDesignerInstancesPage&) = delete;
  TDesignerInstancesPage& operator=(const TDesignerInstancesPage&) = delete;

  TDesignerInstanceRows& Instances() { return FInstanceRows; }
  TDesignerInstanceParamRows& Params() { return FParams; }
  TDesignerMessageCodes& Codes() { return FCodes; }
  TDesignerList& VarLibrary() { return FVarLibrary; }
  TDesignerList& VarExpression() { return FVarExpression; }
  TDesignerList& VarMask() { return FVarMask; }
  TDesignerList& Rules() { return FRules; }
  TDesignerList& Consts() { return FConsts; }
  TDesignerList& Errors() { return FErrors; }

  // Fills the instance list; the first further instance is focused, else
  // the data set's own one.
  void Fill();
  bool Filled() const { return FFilled; }
  TMDItemInstance* Focused() const { return FFocused; }
  // The focus moved to an instance: its messages (through the field
  // filter), codes, rules, variables, constants and properties are shown.
  void Focus(TMDItemInstance* Instance);
  // A new further instance named "INST_001" or the next free, focused.
  // "Не заполнен список экземпляров" before the list was filled.
  TMDItemInstance& AddInstance();
  // Only a further instance can go; the data set's own one stays.
  bool CanDelete(const TMDItemInstance* Instance) const;
  bool DeleteInstance(TMDItemInstance* Instance);
  // The properties page was left: the data set's identifier and caption
  // (as the property grid holds them) show in the grid and on the top row.
  void ShowDefaults(const std::string& Id, const std::string& Caption);

  // "Определить порядок расчета": the dialog reorders the focused
  // instance's variables in place. A new order is an edit like any other,
  // so that "Сохранить" keeps it, and the variable lists follow it.
  void EditCalcOrder(const std::function<void(TMDCollectVars&)>& Dialog);

  // The field filter of the messages: one item per field of the data set.
  std::vector<std::string> FilterItems() const;
  const std::vector<std::string>& FilterTicked() const { return FTicked; }
  // "Пусто" with nothing ticked, else the ticked identifiers joined by ", ".
  std::string FilterText() const;
  // The check list closed with these items ticked: the messages' connected
  // fields are worked out anew and the focused instance's shown again.
  void SetFilter(const std::vector<std::string>& Ticked);
  // "Очистить".
  void ClearFilter();
  // Lets go of every object of the data set (before it is replaced).
  void Detach();
  // The messages changed: the code drop-downs and code cells follow.
  void MessagesChanged();

 private:
  void Edited() const {
    if (FOnEdit) FOnEdit();
  }

  TMDDatasetBase& FDataSet;
  std::function<void()> FOnEdit;
  TDesignerInstanceRows FInstanceRows;
  TDesignerInstanceParamRows FParams;
  TDesignerMessageCodes FCodes;
  TDesignerList FVarLibrary, FVarExpression, FVarMask, FRules, FConsts, FErrors;
  TMDItemInstance* FFocused = nullptr;
  std::vector<std::string> FTicked;
  bool FFilled = false;
};

}  // namespace zavek
