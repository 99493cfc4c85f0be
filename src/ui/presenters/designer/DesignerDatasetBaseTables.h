#pragma once
// The pages "Подготовка аналитической информации" (the analytic tables of
// the data set, each with its fields, constants, variables and rules) and
// "Правила получения групп записей" (the indexes, each with its key
// expressions, constants, variables and rules) of the loaded data-set
// designer, over the shared designer lists.
//
//   TDesignerTablesPage tables(dataSet, [&] { ++edits; });
//   tables.Fill();                        // the first table focused
//   AppendItem(tables.Tables());          // "TAB_001", focused and shown
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/designer/DesignerLists.h"

namespace zavek {

class TMDCollectIndexes;
class TMDDataSet;
class TMDDatasetBase;
class TMDItemIndex;
class TMDItemTable;

// The identifier and the caption of one object, as a two-row grid.
class TDesignerNameRows final : public TFlatViewRows {
 public:
  // IdentifierOnly: the identifier takes only what the index identifier
  // editor does (a Latin letter or "_" first, then Latin letters, digits
  // and "_"); PopUp: both rows edit through the pop-up text editor.
  TDesignerNameRows(std::string IdCaption, std::string NameCaption, bool IdentifierOnly, bool PopUp)
      : FIdCaption(std::move(IdCaption)), FNameCaption(std::move(NameCaption)), FIdentifierOnly(IdentifierOnly),
        FPopUp(PopUp) {}
  int FlatCount() const override { return 2; }
  int ColumnCount() const override { return 2; }
  TViewColumn Column(int Column) const override;
  std::string Text(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;

  void Show(TMDObj* Obj);
  TMDObj* Object() const { return FObj; }
  // Row 0 the identifier, 1 the caption; false: refused or nothing shown.
  bool Commit(int Row, const std::string& Text);

  std::function<void()> OnEdit;
  std::function<void(TMDObj&)> OnRenamed;
  std::function<std::optional<std::string>(int Row, const std::string& Current)> OnPopUp;

 private:
  std::string FIdCaption, FNameCaption;
  bool FIdentifierOnly, FPopUp;
  TMDObj* FObj = nullptr;
};

// Whether the text fits the index identifier editor.
bool IndexIdentifierAccepts(const std::string& Text);

class TDesignerTablesPage {
 public:
  TDesignerTablesPage(TMDDatasetBase& DataSet, std::function<void()> OnEdit);
  TDesignerTablesPage(const TDesignerTablesPage&) = delete;
  TDesignerTablesPage& operator=(const TDesignerTablesPage&) = delete;

  TDesignerList& Tables() { return FTables; }
  TDesignerNameRows& Params() { return FParams; }
  TDesignerList& Fields() { return FFields; }
  TDesignerList& Consts() { return FConsts; }
  TDesignerList& VarLibrary() { return FVarLibrary; }
  TDesignerList& VarExpression() { return FVarExpression; }
  TDesignerList& VarMask() { return FVarMask; }
  TDesignerList& Rules() { return FRules; }

  void Fill();
  TMDItemTable* Focused() const { return FFocused; }
  // Shows the table's sub-pages; nullptr hides them.
  void Focus(TMDItemTable* Table);
  // The sub-pages are shown while a table is focused.
  bool SubPagesVisible() const { return FFocused != nullptr; }
  void Detach();

 private:
  void Edited() const {
    if (FOnEdit) FOnEdit();
  }
  void FollowListFocus();

  TMDDatasetBase& FDataSet;
  std::function<void()> FOnEdit;
  TDesignerList FTables, FFields, FConsts, FVarLibrary, FVarExpression, FVarMask, FRules;
  TDesignerNameRows FParams{"Идентификатор выборки", "Описание выборки информации", false, true};
  TMDItemTable* FFocused = nullptr;
};

// The lists of one designer's index page: the loaded designer's by default;
// the external designer gives its own (code columns typed as numbers, every
// text through the pop-up editor, new indexes "INDEX_001").
struct TDesignerIndexPageMaps {
  TDesignerColumnMap Indexes = IndexListColumns();
  TDesignerColumnMap KeyExpressions = KeyExpressionColumns();
  TDesignerColumnMap Consts = ConstColumns();
  TDesignerColumnMap VarLibrary = VarLibraryColumns(false);
  TDesignerColumnMap VarExpression = VarExpressionColumns();
  TDesignerColumnMap VarMask = VarMaskColumns(false);
  TDesignerColumnMap Rules = RuleColumns();
  std::string NewIndexName;  // empty: "NEW"
  bool PopUpParams = false;  // the identifier and caption rows through the pop-up editor
};

class TDesignerIndexesPage {
 public:
  TDesignerIndexesPage(TMDDatasetBase& DataSet, std::function<void()> OnEdit);
  // The indexes of any data set: its fields fill the directory variables'
  // search column.
  TDesignerIndexesPage(TMDDataSet& DataSet, TMDCollectIndexes& Indexes, std::function<void()> OnEdit,
                       TDesignerIndexPageMaps Maps);
  TDesignerIndexesPage(const TDesignerIndexesPage&) = delete;
  TDesignerIndexesPage& operator=(const TDesignerIndexesPage&) = delete;

  TDesignerList& Indexes() { return FIndexes; }
  TDesignerNameRows& Params() { return FParams; }
  TDesignerList& KeyExpressions() { return FKeys; }
  TDesignerList& Consts() { return FConsts; }
  TDesignerList& VarLibrary() { return FVarLibrary; }
  TDesignerList& VarExpression() { return FVarExpression; }
  TDesignerList& VarMask() { return FVarMask; }
  TDesignerList& Rules() { return FRules; }

  void Fill();
  TMDItemIndex* Focused() const { return FFocused; }
  void Focus(TMDItemIndex* Index);
  bool SubPagesVisible() const { return FFocused != nullptr; }
  void Detach();
  // The data set's field names again in the directory variables' search
  // column (after fields were added, renamed or deleted).
  void RefreshFields();
  // Every list of the page, the index list first.
  std::vector<TDesignerList*> Lists();
  // No list takes an edit (a picker).
  void SetReadOnly(bool ReadOnly);
  bool ReadOnly() const { return FIndexes.ReadOnly; }

 private:
  void Edited() const {
    if (FOnEdit) FOnEdit();
  }
  void FollowListFocus();

  TMDDataSet& FDataSet;
  TMDCollectIndexes& FCollection;
  std::function<void()> FOnEdit;
  TDesignerList FIndexes, FKeys, FConsts, FVarLibrary, FVarExpression, FVarMask, FRules;
  TDesignerNameRows FParams;
  TMDItemIndex* FFocused = nullptr;
};

}  // namespace zavek
