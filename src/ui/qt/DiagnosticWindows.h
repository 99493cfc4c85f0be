#pragma once
// The database-settings file choice and the memory window, drawn over
// their presenters.
//
// Object names: "SelectFileDB" with "Label1", "ButtonedEdit1", "CheckBox1",
// "bOK", "bCancel"; "MemoryAvailable" with "LabelPhisicalMemory",
// "LabelVirtualMemory", "LabelDIskSpace", "MinPhisic", "MinVirtual",
// "Drive". Both open where the user left them (the sections
// "Software\ZAVEK\TFormSelectFileDB" and "...\TFormMemoryAvailable" of the
// user's settings file).
#include <memory>
#include <string>

#include <QtWidgets/QDialog>

#include "ui/presenters/mainwindow/MemoryAvailable.h"
#include "ui/presenters/cfgtree/SelectFileDB.h"

class QLabel;
class QLineEdit;

namespace zavek {

class TSelectFileDBWindow final : public QDialog {
 public:
  explicit TSelectFileDBWindow(TSelectFileDBPresenter& Presenter, QWidget* Parent = nullptr);

 private:
  TSelectFileDBPresenter& FPresenter;
  QLineEdit* FEdit;
};

// Modeless; the presenter is the window's and stops its tick when the
// window goes.
class TMemoryAvailableWindow final : public QWidget {
 public:
  explicit TMemoryAvailableWindow(std::unique_ptr<TMemoryAvailablePresenter> Presenter, QWidget* Parent = nullptr);
  ~TMemoryAvailableWindow() override;
  TMemoryAvailablePresenter& Presenter() { return *FPresenter; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void ShowValues();
  std::unique_ptr<TMemoryAvailablePresenter> FPresenter;
  QLabel *FPhysical, *FVirtual, *FDisk, *FMinPhysical, *FMinVirtual;
};

// The CFG's database-settings file the user chose, relative to the current
// project's CFG file when asked; empty when cancelled.
std::string SelectDBSettingsFile();
// The one memory window of the process, made on first call and shown.
TMemoryAvailableWindow* ShowMemoryAvailable();

}  // namespace zavek
