#pragma once
// The Qt face of "Параметры заявки, связанной с набором данных": the text
// fields, three date pickers that may stay empty, the comment with its
// presets, "Сохранить" and "Отмена".
#include <array>

#include <QtWidgets/QDialog>

#include "ui/presenters/mainwindow/RequestInfo.h"

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;

namespace zavek {

class TRequestInfoWindow final : public QDialog {
 public:
  explicit TRequestInfoWindow(TRequestInfoPresenter& Presenter, QWidget* Parent = nullptr);

 private:
  QWidget* Field(TRequestInfoPresenter::TField Field) const;
  void Save();

  TRequestInfoPresenter& FPresenter;
  std::array<QLineEdit*, 4> FTexts{};   // caption, number, point, path
  std::array<QDateEdit*, 3> FDates{};   // request, plan, fact
  QPlainTextEdit* FComment = nullptr;
};

// A date picker whose empty state is a value of its own; its text is the
// date as "dd.MM.yyyy", or empty.
std::string DatePickerText(const QDateEdit& Edit);
void SetDatePickerText(QDateEdit& Edit, const std::string& Text);

// 1 after a successful save, 2 after "Отмена" or closing.
int ShowRequestInfoEdit(TMDItemInstance& Instance);

}  // namespace zavek
