#pragma once
// The index list "Индексы" and the key-expression builder "Конструктор
// ключей" as dialogs on their working copies. Each decides at closing by
// comparing whole projects, so a change made only through "Связь" is kept
// too; after a nested dialog the edited objects are taken again by position.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/presenters/IndexListModel.h"
#include "ui/presenters/JoinLinkDialogs.h"
#include "ui/presenters/KeyExpressionBuilder.h"

namespace zavek {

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

  // "Редактировать": the builder works on this dialog's copy (the opener gets
  // the copy, the set's and the index's positions).
  using TBuilderOpener = std::function<int(TMDProject& Project, int DataSet, int Index, int LinkIndex)>;
  void EditIndex(int Row, const TBuilderOpener& Open);
  // "Связь": a 1 of the index link dialog writes the copy back and closes.
  std::optional<int> Link(const TJoinDialogOpener& Open);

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

 private:
  int FDataSet, FIndex;
  std::unique_ptr<TKeyExpressionBuilder> FBuilder;
};

}  // namespace zavek
