/*
 * Carries out the main window's CFG commands on the current project and puts them on the window as
 * named actions. Control goes from an action to the command object, which calls back into the
 * host; the host then reaches the project through the window or its application object. Most
 * project calls do nothing when there is no current project. Calls that load, clean, clear or edit
 * the project first wait for the trees' fill threads, because those read the same project.
 */
#include "ui/qt/MainWindowCommandsHost.h"

#include <functional>

#include <QtGui/QAction>

#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "project/Project.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/ZavekLog.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/CfgCompareWindow.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MetadataEditorWindow.h"
#include "ui/qt/QtLook.h"
#include "ui/qt/ResultDialogs.h"
#include "ui/qt/QtText.h"

namespace zavek {

bool TQtMainWindowCommandsHost::ConfigLoaded() { return FWindow.Params().ConfigLoaded; }

bool TQtMainWindowCommandsHost::HasLoadedFiles() { return FWindow.CarrierSessionHasFiles(); }

void TQtMainWindowCommandsHost::NewSession(bool KeepFiles) {
  FWindow.NewSession(KeepFiles ? spNoFileDelete : spClearAll);
}

bool TQtMainWindowCommandsHost::FileExists(const std::string& Path) { return IsExistingFile(Path); }

// An empty result also stands for no current project, so a caller cannot tell that case from a
// project whose CFG name is empty.
std::string TQtMainWindowCommandsHost::ProjectCfgFile() {
  TMDProject* project = FWindow.CurrentProject();
  return project ? project->MetadataFileName() : std::string();
}

void TQtMainWindowCommandsHost::SetProjectCfgFile(const std::string& Path) {
  if (TMDProject* project = FWindow.CurrentProject()) project->SetMetadataFileName(Path);
}

// Reads the CFG into a temporary project, so the outcome is known while the window's current
// project stays as it was. An exception goes on to the caller once logging is on again.
bool TQtMainWindowCommandsHost::TrialLoad(const std::string& Path) {
  // The trial's own messages stay out of the log; the real load writes them.
  LogDisable();
  // Declared outside the try block so that the result outlives the trial project, which is
  // destroyed while the log is still disabled.
  bool loaded = false;
  try {
    TMDAppProject trial(FWindow.Params());
    loaded = trial.LoadMetadataTambrix(Path);
  } catch (...) {
    // No scope guard restores the log, so each way out after LogDisable needs its own LogEnable;
    // without this one a throwing load would leave logging off.
    LogEnable();
    throw;
  }
  LogEnable();
  return loaded;
}

// False means either no application object or a failed load.
bool TQtMainWindowCommandsHost::Load(const std::string& Path) {
  TMDApplicationInit* app = FWindow.Application();
  if (!app) return false;
  // A scan or fill under way reads the project the load replaces.
  FWindow.WaitTreeFill();
  IAppProject* project = app->GetCurrProject();
  if (!project->LoadMetadataTambrix(Path)) return false;
  // Runs only on freshly loaded metadata. The file name is recorded after it, so a failed load, or
  // an exception here, leaves the earlier name in the window.
  project->BuildMDTambrix();
  FWindow.SetLoadedCfgFileName(Path);
  return true;
}

void TQtMainWindowCommandsHost::SetWizardCfgPath(const std::string& Path) {
  if (TMDProject* project = FWindow.CurrentProject()) project->MasterStep().SetPathCfg(Path);
}

void TQtMainWindowCommandsHost::RecordLoadedCfg(const std::string& Path) {
  // The qualifier is needed: inside this method the plain name finds the one-argument member,
  // which hides the namespace function.
  if (TMDProject* project = FWindow.CurrentProject()) zavek::RecordLoadedCfg(*project, Path);
}

void TQtMainWindowCommandsHost::ProjectChanged() {
  FWindow.RefreshTrees();
  // The caption names the CFG the project now holds, whichever command
  // loaded it (or the one kept when a load failed).
  FWindow.ShowProjectCaption();
}

void TQtMainWindowCommandsHost::CleanProject() {
  // The fill threads read the project until they are done.
  FWindow.WaitTreeFill();
  if (TMDApplicationInit* app = FWindow.Application()) app->GetCurrProject()->Clean();
}

void TQtMainWindowCommandsHost::LockCfg() {
  if (TMDProject* project = FWindow.CurrentProject()) project->LockControlFile();
}

void TQtMainWindowCommandsHost::UnlockCfg() {
  if (TMDProject* project = FWindow.CurrentProject()) project->UnLockControlFile();
}

// Without a file dialog service the answer is nullopt and nothing is shown.
std::optional<std::string> TQtMainWindowCommandsHost::ChooseReferenceCfg() {
  if (!FServices.Files) return std::nullopt;
  return FServices.Files->OpenFile("Загрузка эталонных метаданных", ProgramFolder(), "CFG документ (*.cfg)");
}

void TQtMainWindowCommandsHost::CompareWith(const std::string& Current, const std::string& Reference) {
  TMDProject* project = FWindow.CurrentProject();
  TMDOMetadata* current = project ? project->MDTambrix().Metadata() : nullptr;
  TMetadataTAMBRIX reference(FWindow.Params());
  // The order matters: with no current metadata the reference file is not read at all, and
  // Metadata() is asked only after a successful load. Past this check both sides can be
  // dereferenced.
  if (!current || !reference.LoadMetadataForDesigned(Reference, true, false, false) || !reference.Metadata())
    throw Exception(StrFormat("Не удалось загрузить метаданные из файла \"%s\".", Reference.c_str()));
  // Each list starts with its file's path: the view's headers and the
  // export's "Эталонные метаданные"/"Метаданные режима работы" lines read
  // row 0, which would otherwise be the first section's header.
  TCompareLines compared, referenced;
  compared.push_back({Utf8ToCp1251(Current), nullptr});
  referenced.push_back({Utf8ToCp1251(Reference), nullptr});
  // The current metadata fills the first list and the reference the second; the window below takes
  // them in the same order.
  const bool same = current->CompareBy(*reference.Metadata(), compared, referenced);
  ShowCompareCFGs(compared, referenced, same, &FServices);
}

void TQtMainWindowCommandsHost::ForgetCurrentCfg() { FWindow.ForgetCurrentCfg(); }

void TQtMainWindowCommandsHost::UpdateProjectCfgHash() {
  if (TMDProject* project = FWindow.CurrentProject()) project->UpdateHASHForCFG();
}

void TQtMainWindowCommandsHost::FullClearProject() {
  // The fill threads read the project until they are done.
  FWindow.WaitTreeFill();
  if (TMDProject* project = FWindow.CurrentProject()) project->FullClear();
}

void TQtMainWindowCommandsHost::DetachWindowEvents() {
  if (TMDApplicationInit* app = FWindow.Application()) app->ClearEvents();
}

void TQtMainWindowCommandsHost::BindWindowEvents() { FWindow.BindModelEvents(); }

void TQtMainWindowCommandsHost::ShowMetadataEditor() {
  // The editor changes the project the fill threads read.
  FWindow.WaitTreeFill();
  // An installed replacement runs instead of the real editor, but still after the wait above.
  if (MetadataEditor) {
    MetadataEditor();
    return;
  }
  TMDProject* project = FWindow.CurrentProject();
  if (!project) return;
  TMetadataEditorPresenter presenter(*project, FServices, QtMetadataEditorHooks(&FWindow), FWindow.CarrierSession());
  presenter.Open();
  // Declared after the presenter it refers to, so it is destroyed before it.
  TMetadataEditorWindow window(presenter, &FWindow);
  TDialogHost::Run(window);
}

bool TQtMainWindowCommandsHost::Confirm(const std::string& Text) { return AskConfirmation(Text); }

void TQtMainWindowCommandsHost::ShowError(const std::string& Text) { zavek::ShowError(Text, false); }

void TQtMainWindowCommandsHost::Log(const std::string& Text) { LogText(Text); }

// The host is built before the commands, which are constructed on it; the member order in the
// class must keep that. The window is the QObject parent and so deletes this object.
TMainWindowCommandsInstall::TMainWindowCommandsInstall(TMainWindow4& Window, TPresenterServices& Services)
    : QObject(&Window), FHost(Window, Services), FCommands(FHost) {
  FCommands.SetRecentCfgs(Window.LastCfgLoad());
  struct TCommandAction {
    const char* Name;
    const char* Caption;
    // A plain function pointer, so the table's lambdas can capture nothing and get the commands
    // and the window as arguments.
    void (*Run)(TMainWindowCommands&, TMainWindow4&);
  };
  const TCommandAction actions[] = {
      {"ActionReloadCFG", "Перечитать",
       [](TMainWindowCommands& c, TMainWindow4&) { c.ReloadCfg(); }},
      {"ActionCompareCFG", "Сверка метаданныx с эталонными",
       [](TMainWindowCommands& c, TMainWindow4&) { c.CompareCfg(); }},
      {"ActClearCurrProject", "Очистить текущий сеанс",
       [](TMainWindowCommands& c, TMainWindow4&) { c.ClearCurrentSession(); }},
  };
  for (const TCommandAction& a : actions) {
    auto* action = new QAction(Qt8(a.Caption), &Window);
    action->setObjectName(a.Name);
    // Copied out because the table is local to the constructor, while the action fires long after
    // it has returned.
    auto run = a.Run;
    connect(action, &QAction::triggered, this, [this, run, &Window] { run(FCommands, Window); });
    Window.addAction(action);
  }
  auto add = [&](const char* Name, const char* Caption, std::function<void()> Run) {
    auto* action = new QAction(Qt8(Caption), &Window);
    action->setObjectName(Name);
    connect(action, &QAction::triggered, this, std::move(Run));
    Window.addAction(action);
  };
  add("ActionAuto", "Автоматическая установка связей", [&Window] { Window.LinksAuto(); });
  // The work-mode dialog's CFG goes through the same load as "Перечитать".
  Window.LoadCfgCommand = [this](const std::string& Path) { return FCommands.LoadCfg(Path); };
  Window.RecentCfgs = [this] { return FCommands.RecentCfgs(); };
  // Work-mode choice 4 and the first page's editor button.
  Window.CfgEditorMode = [this] { FCommands.RunCfgEditorMode(); };
  // The style chosen is the one the window starts with next time.
  ISettings* form = Services.FormSettings;
  add("ActionVisualSelect", "Выюор визуального стиля", [form] {
    SelectVisualStyle();
    if (form) {
      // Read after the selection returns, so the style stored is the one then active. Without form
      // settings the choice is not stored.
      form->Write(mainwindow_settings::kSection, "VisualStyle", ActiveVisualStyle());
      form->Flush();
    }
  });
  // Only after a run: the window closes with its work done.
  add("ActWorkEnd", "Завершить работу", [&Window] {
    // Tested at each trigger against the project current at that moment, not once at installation.
    if (mainwindow_project::WorkEnds(Window.CurrentProject())) Window.CloseWorkDone();
  });
}

// A std::exception from getting the services or building the commands is logged and gives nullptr,
// so callers must check the result; other exception types pass through.
TMainWindowCommandsInstall* InstallMainWindowCommands(TMainWindow4& Window) {
  try {
    return new TMainWindowCommandsInstall(Window, ProgramPresenterServices());
  } catch (const std::exception& e) {
    LogText(e.what());
    return nullptr;
  }
}

}  // namespace zavek
