#pragma once
// The main window's side of its CFG commands (ui/presenters/
// MainWindowCommands.h): the current project's load with a trial load in a
// project of its own, the comparison with reference metadata in the
// comparison window, the clearing of the session; and the window's actions
// "Перечитать", "Сверка метаданныx с эталонными", "Очистить текущий сеанс",
// "Автоматическая установка связей", "Выюор визуального стиля" (the choice
// stored for the next start) and "Завершить работу" (only after a run); and
// the metadata editor's mode of the work-mode choice and the first page's
// editor button (TMainWindow4::CfgEditorMode).
//
//   InstallMainWindowCommands(window);   // owned by the window from here on
#include <functional>
#include <memory>

#include <QtCore/QObject>

#include "ui/presenters/mainwindow/MainWindowCommands.h"

namespace zavek {

class TMainWindow4;
struct TPresenterServices;

class TQtMainWindowCommandsHost final : public IMainWindowCommandsHost {
 public:
  TQtMainWindowCommandsHost(TMainWindow4& Window, TPresenterServices& Services)
      : FWindow(Window), FServices(Services) {}
  bool ConfigLoaded() override;
  bool HasLoadedFiles() override;
  void NewSession(bool KeepFiles) override;
  bool FileExists(const std::string& Path) override;
  std::string ProjectCfgFile() override;
  void SetProjectCfgFile(const std::string& Path) override;
  bool TrialLoad(const std::string& Path) override;
  bool Load(const std::string& Path) override;
  void SetWizardCfgPath(const std::string& Path) override;
  void RecordLoadedCfg(const std::string& Path) override;
  void ProjectChanged() override;
  void CleanProject() override;
  void LockCfg() override;
  void UnlockCfg() override;
  std::optional<std::string> ChooseReferenceCfg() override;
  void CompareWith(const std::string& Current, const std::string& Reference) override;
  void ForgetCurrentCfg() override;
  void UpdateProjectCfgHash() override;
  void FullClearProject() override;
  void DetachWindowEvents() override;
  void BindWindowEvents() override;
  void ShowMetadataEditor() override;
  bool Confirm(const std::string& Text) override;
  void ShowError(const std::string& Text) override;
  void Log(const std::string& Text) override;

  // In place of "Редактор метаданных" (a test's own editor); none: the real one.
  std::function<void()> MetadataEditor;

 private:
  TMainWindow4& FWindow;
  TPresenterServices& FServices;
};

class TMainWindowCommandsInstall final : public QObject {
 public:
  TMainWindowCommandsInstall(TMainWindow4& Window, TPresenterServices& Services);
  TMainWindowCommands& Commands() { return FCommands; }
  TQtMainWindowCommandsHost& Host() { return FHost; }

 private:
  TQtMainWindowCommandsHost FHost;
  TMainWindowCommands FCommands;
};

// The commands on the window with the program's services; none without them.
TMainWindowCommandsInstall* InstallMainWindowCommands(TMainWindow4& Window);

}  // namespace zavek
