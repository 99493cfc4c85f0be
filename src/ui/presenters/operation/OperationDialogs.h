#pragma once
// The index list "Индексы" and the key-expression builder "Конструктор
// ключей" as dialogs on their working copies. Each decides at closing by
// comparing whole projects, so a change made only through "Связь" is kept
// too; after a nested dialog the edited objects are taken again by position.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/presenters/designer/DesignerDatasetKO.h"
#include "ui/presenters/operation/IndexListModel.h"
#include "ui/presenters/operation/JoinLinkDialogs.h"
#include "ui/presenters/operation/KeyExpressionBuilder.h"

namespace zavek {

class IKeyboardLayout;

class TIndexListDialog final : public TOperationCopyDialog {
 public:
  TIndexListDialog(TMDProject& Project, int LinkIndex);
  static constexpr const char* kCaption = "Индексы";
  TIndexListModel& List() { return *FList; }

  TMDItemIndex* AddIndex(int Row);
  TMDItemIndex* AddIndexNear(int Row, bool Below);
  // "Удалить индекс": asks first; true when it went.
  bool DeleteIndex(int Row);
  // "Удалить" and "Удалить индексы": no question.
  void DeleteWithoutQuestion(int Row);
  void MoveIndex(int Row, int Delta);
  void MoveDataSet(int Row, int Delta);
  void RenameIndex(int Row, const std::string& Name);
  void SetIndexCaption(int Row, const std::string& Caption);
  // A click in a cell: the name column makes the US English layout active,
  // the description column the Russian one; true when the click was on an
  // index's name, which the text editor then opens on.
  bool ClickCell(int Row, TIndexListColumn Column, IKeyboardLayout& Keyboard);

  // "Редактировать": the builder works on this dialog's copy (the opener gets
  // the copy, the set's and the index's positions).
  using TBuilderOpener = std::function<int(TMDProject& Project, int DataSet, int Index, int LinkIndex)>;
  void EditIndex(int Row, const TBuilderOpener& Open);
  // "Связь": a 1 of the index link dialog writes the copy back and closes.
  std::optional<int> Link(const TJoinDialogOpener& Open);
  // The button of an index's rules cell: the external designer on the
  // index's rules page, with its own save button, run by Run on this
  // dialog's copy; the rows are refilled whatever it answers. False for a
  // row that is no index.
  bool EditIndexRules(int Row, const TDatasetKOWindowRunner& Run);

 private:
  void Refill();
  std::unique_ptr<TIndexListModel> FList;
};

class TKeyExpressionDialog final : public TOperationCopyDialog {
 public:
  // The data set by its place in the project's external sets, the index by
  // its place in the set.
  TKeyExpressionDialog(TMDProject& Project, int DataSet, int Index, int LinkIndex);
  TKeyExpressionBuilder& Builder() { return *FBuilder; }
  std::string Caption() const { return FBuilder->Caption(); }
  TMDDataSetKO& DataSet() const;
  TMDItemIndex& Index() const;
  // "Связь": its result is not used; the builder is rebuilt on the copy.
  void Link(const TJoinDialogOpener& Open);

  // ---- Elements picked in the external data-set designer
  // What the designer is opened with to pick an element of the kind: the
  // index's page of constants, variables or rules, with the select button;
  // Current (the element the row holds) chooses the variables tab by its
  // kind.
  TDatasetKODesignerSettings PickSettings(TKeyElementKind Kind, const TMDObj* Current) const;
  // A field through SelectDatasetKOField, the others through
  // ShowDatasetKODesigner, each run by Run on the dialog's copy; nothing
  // when the user chose nothing or an object of another kind.
  TMDObj* PickElement(TKeyElementKind Kind, const TMDObj* Current, const TDatasetKOWindowRunner& Run);
  // A picked element at At of the key (a rule replaces the key's rule);
  // false when nothing was picked.
  bool AddPicked(int Key, int At, TKeyElementKind Kind, const TDatasetKOWindowRunner& Run);
  // The element takes a picked object of its own kind.
  bool EditElement(int Key, int Element, const TDatasetKOWindowRunner& Run);

 private:
  int FDataSet, FIndex;
  std::unique_ptr<TKeyExpressionBuilder> FBuilder;
};

}  // namespace zavek
