#pragma once
// The error report for support drawn over its presenter, and
// ShowMsgErrorReport, which the program log's developer block calls through
// its hook (services/LibraryLoad.h). One report serves the whole run.
//
// Object names: "MsgErrorReport" with "Label2", "CreateGetReport",
// "CloseForm".
#include <memory>
#include <string>

#include <QtWidgets/QDialog>

#include "ui/presenters/common/ErrorReport.h"

class QLabel;
class QPushButton;

namespace zavek {

class TMsgErrorReportWindow final : public QDialog {
 public:
  explicit TMsgErrorReportWindow(TMsgErrorReportPresenter& Presenter, QWidget* Parent = nullptr);
  // The presenter's state on the widgets (after Show or a press).
  void ShowState();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void reject() override;

 private:
  void SetLabelLook(bool Hovered);
  TMsgErrorReportPresenter& FPresenter;
  QLabel* FText;
  QPushButton* FButton;
  bool FHovered = false;
};

// The error with its caption, modally, with the report button (the
// developer block asks for it only in runs that show messages). From a
// worker thread it is shown on the windows' thread, which the worker waits
// for.
void ShowMsgErrorReport(const std::string& Text, const std::string& Caption);
// The window of the run goes (before the GUI application does).
void ReleaseMsgErrorReport();

}  // namespace zavek
