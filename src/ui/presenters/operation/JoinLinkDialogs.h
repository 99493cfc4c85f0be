#pragma once
// The two dialogs that join an operation's external data sets: "Связь по
// ключевым полям" (key-field links) and "Связь по индексам" (index links).
// Each edits the links of its own working copy row by row (placeholder rows
// stand after the link rows) and can convert all of them into the other
// form, handing the converted project to the other dialog; the caller's
// project changes only when that dialog answers 1.
#include <functional>
#include <optional>
#include <string>

#include "ui/presenters/operation/OperationCopyDialog.h"

namespace zavek {

class TMDItemFieldKeyLinks;
class TMDItemIndexLinks;

enum class TJoinSide { jsMain, jsAux };

// Opens the other dialog on a converted project (owner, project, operation
// position, conversion mode); its result.
using TJoinDialogOpener = std::function<int(TMDProject& Project, int LinkIndex, bool IsConvert)>;

class TKeyFieldLinksDialog final : public TOperationCopyDialog {
 public:
  TKeyFieldLinksDialog(TMDProject& Project, int LinkIndex, bool IsConvert);

  static constexpr const char* kCaption = "Связь по ключевым полям";
  int RowCount() const;
  // Null for a placeholder row.
  TMDItemFieldKeyLinks* LinkOfRow(int Row) const;
  // The cells: "№", "Основной НД", "Поле основного НД", "Вспомогательный
  // НД", "Поле вспомогательного НД", "Номер строки …".
  std::string Cell(int Row, int Column) const;

  // A data set chosen for a side; another set empties that side's field.
  // A placeholder row becomes a link.
  void ChooseDataSet(int Row, TJoinSide Side, const std::string& Name);
  void ChooseField(int Row, TJoinSide Side, const std::string& Name);
  // "0" clears the row number; a number sets it.
  void ChooseRowNumber(int Row, const std::string& Text);
  // New links directly above or below the row's link; their rows.
  int AddNear(int Row, bool Below);
  void Move(int Row, int Delta);
  bool CanMove(int Row, int Delta) const;
  void Delete(int Row);
  // "Добавить": a placeholder row at the end.
  void AddEmptyRow() { ++FPlaceholders; }

  bool ConvertEnabled() const;
  // "Заменить на связь по индексам": after "Да" the links become indexes in
  // a temporary project that OpenIndexLinks gets in conversion mode; its 1
  // writes everything back and gives this dialog's result 1.
  std::optional<int> Convert(const TJoinDialogOpener& OpenIndexLinks);

 protected:
  void AfterWriteBack() override;

 private:
  TMDItemFieldKeyLinks* LinkForEdit(int Row);
  int LinkCount() const;
  int FPlaceholders = 0;
};

class TIndexLinksDialog final : public TOperationCopyDialog {
 public:
  TIndexLinksDialog(TMDProject& Project, int LinkIndex, bool IsConvert);

  static constexpr const char* kCaption = "Связь по индексам";
  int RowCount() const;
  TMDItemIndexLinks* LinkOfRow(int Row) const;
  // "№", "Основной ВНД", "Индекс основного ВНД", "Вспомогательный ВНД",
  // "Индекс вспомогательного ВНД".
  std::string Cell(int Row, int Column) const;
  // The box is ticked for a link that is NOT obligatory.
  bool BoxTicked(int Row) const;
  void SetBox(int Row, bool Ticked);
  // The hint of the row's link.
  std::string ObligatoryText(int Row) const;

  void ChooseDataSet(int Row, TJoinSide Side, const std::string& Name);
  void ChooseIndex(int Row, TJoinSide Side, const std::string& Name);
  int AddNear(int Row, bool Below);
  void Move(int Row, int Delta);
  bool CanMove(int Row, int Delta) const;
  void Delete(int Row);
  void AddEmptyRow() { ++FPlaceholders; }

  bool ConvertEnabled() const;
  // "Заменить на связь по ключевым полям"; a failure is shown as
  // "…\r\nПроизошла ошибка конвертации данных." and changes nothing.
  std::optional<int> Convert(const TJoinDialogOpener& OpenKeyFieldLinks);

 private:
  TMDItemIndexLinks* LinkForEdit(int Row);
  int LinkCount() const;
  int FPlaceholders = 0;
};

}  // namespace zavek
