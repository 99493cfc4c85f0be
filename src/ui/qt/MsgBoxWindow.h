#pragma once
// The long message box and the list of files that cannot be linked: the
// windows of TMsgBoxPresenter and TErrorInfoPresenter, and their entry
// routines, which show them modally over the current project's lock.
//
// Object names: "mmMsg", "cbWordWrap", "bOK"; "Label1", "ListBox1", "Button1".
#include <string>

#include <QtWidgets/QDialog>

#include "ui/presenters/common/ErrorInfo.h"
#include "ui/presenters/common/MsgBox.h"

class QPlainTextEdit;

namespace zavek {

class TMsgBoxWindow final : public QDialog {
 public:
  explicit TMsgBoxWindow(TMsgBoxPresenter& Presenter, QWidget* Parent = nullptr);

 private:
  TMsgBoxPresenter& FPresenter;
  QPlainTextEdit* FText;
};

class TErrorInfoWindow final : public QDialog {
 public:
  explicit TErrorInfoWindow(const TErrorInfoPresenter& Presenter, QWidget* Parent = nullptr);
};

// The text, one line per line end, under the caption ("Сообщение" when
// empty).
void ShowMsgBox(const std::string& Text, const std::string& Caption);
// The heading over the items of the comma text, one per line.
void ShowErrorInfo(const std::string& Heading, const std::string& Items);

}  // namespace zavek
