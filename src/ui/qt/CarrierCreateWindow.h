#pragma once
// The Qt face of "Создание носителя" and of its over-long path list
// "Ошибка". The behaviour is TCarrierCreatePresenter's: the run starts when
// the window is first shown and the window closes only once it has ended.
#include <memory>

#include <QtWidgets/QDialog>

#include "ui/presenters/integrity/CarrierCreate.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace zavek {

class TRowsModel;

class TLongPathsWindow final : public QDialog {
 public:
  explicit TLongPathsWindow(TLongPathsPresenter& Rows, QWidget* Parent = nullptr);
  ~TLongPathsWindow() override;

 private:
  std::unique_ptr<TRowsModel> FModel;
};

// Shows the list modally: true for "Да" (go on), false for "OK".
bool AskLongPathsWindow(TLongPathsPresenter& Rows);

class TCarrierCreateWindow final : public QDialog {
 public:
  // StartOnShow false: the window only shows the presenter's state (a
  // picture of it).
  explicit TCarrierCreateWindow(TCarrierCreatePresenter& Presenter, QWidget* Parent = nullptr,
                                bool StartOnShow = true);
  ~TCarrierCreateWindow() override;

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;
  void reject() override;

 private:
  void FollowState();

  TCarrierCreatePresenter& FPresenter;
  QLabel* FStatus = nullptr;
  QProgressBar* FProgress = nullptr;
  QPushButton* FButton = nullptr;
  bool FShown = false;
  bool FStartOnShow = true;
};

// The window for the chosen sessions: the run's result (1 done, -1 failed
// or broken off).
int ShowCarrierCreateWindow(ICarrierLayoutHost& Host, const std::string& ServiceFolder,
                            const std::function<void(TCarrierCreateRun&)>& SetUp);

}  // namespace zavek
