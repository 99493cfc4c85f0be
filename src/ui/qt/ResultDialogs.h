#pragma once
// The upload results and the visual-style chooser: the windows of
// TUploadResultPresenter and TVisualStylePresenter, and their entry
// routines.
//
// Object names: "VirtualStringTree1", "Button1"; "CheckListBox1", "bOK",
// "bCancel".
#include <QtWidgets/QDialog>

#include "ui/presenters/run/UploadResult.h"
#include "ui/presenters/common/VisualStyle.h"

class QListWidget;

namespace zavek {

class TLogger2;
class TRowsModel;

class TUploadResultWindow final : public QDialog {
 public:
  explicit TUploadResultWindow(TUploadResultPresenter& Presenter, QWidget* Parent = nullptr);
  ~TUploadResultWindow() override;

 private:
  std::unique_ptr<TRowsModel> FModel;
};

class TVisualStyleWindow final : public QDialog {
 public:
  explicit TVisualStyleWindow(TVisualStylePresenter& Presenter, QWidget* Parent = nullptr);

 private:
  void ShowTicks();
  TVisualStylePresenter& FPresenter;
  QListWidget* FList;
};

// Shows the upload counters of the session's logger (the run host asks for
// it only when the program is connected to a database); without a logger
// nothing is listed.
void ShowUploadResult(QWidget* Owner, const TLogger2* Logger);
// The user chooses the style of all windows; "OK" applies it.
void SelectVisualStyle();

}  // namespace zavek
