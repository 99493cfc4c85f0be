/*
 * Builds the main window's menu bar and tool bar from command tables, creates the actions the
 * window does not have yet and keeps their state in step with the program. Actions are found by
 * object name among the window's actions, so commands installed elsewhere and those made here are
 * handled alike. The constructor makes the missing actions, then places them, then adds the debug
 * drop-downs, since each step looks up what an earlier one made. Afterwards a timer, opening menus
 * and a window callback lead to UpdateActions, which applies the rules to one snapshot from
 * ReadState. The inventory reaches the window through a host object, and a scope guard covers the
 * work-mode loop.
 */
#include "ui/qt/MainWindowMenus.h"

#include <algorithm>
#include <thread>

#include <QtCore/QUrl>
#include <QtGui/QAction>
#include <QtGui/QDesktopServices>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "carrierlayout/CarrierAdd.h"
#include "carrierlayout/InventoryReports.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/AsciiCase.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "project/DataSet.h"
#include "project/DatasetURL.h"
#include "project/InstanceList.h"
#include "project/MasterStepStatus.h"
#include "project/OperationModes.h"
#include "project/Project.h"
#include "project/SessionInfo.h"
#include "project/SessionMetadata.h"
#include "project/WorkAnimate.h"
#include "ui/presenters/mainwindow/MainWindowLinking.h"
#include "reports/TemplateReport.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/LibraryLoad.h"
#include "services/RunFolders.h"
#include "ui/presenters/mainwindow/MainWindowCommands.h"
#include "ui/presenters/mainwindow/RequestDataSets.h"
#include "ui/presenters/mainwindow/WorkMode.h"
#include "ui/presenters/run/ControlParams.h"
#include "ui/presenters/run/MainWindowRunHost.h"
#include "ui/qt/CfgTreeWindow.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowCommandsHost.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/MainWindowSessionPages.h"
#include "ui/qt/PagesView.h"
#include "ui/qt/RunControlPage.h"
#include "ui/presenters/integrity/CarrierCreate.h"
#include "integrity/InputHash.h"
#include "app/ApplicationInit.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RequestInfoWindow.h"
#include "ui/qt/RowsModel.h"
#include "ui/qt/SettingsWindow.h"

namespace zavek {

namespace {

// The icon of a command: the desktop's theme first, the style's own where
// the theme has none and the style draws a fitting one.
QIcon MenusIconOf(const char* Name) {
  if (!*Name) return {};
  static const struct {
    const char* Name;
    QStyle::StandardPixmap Pixmap;
  } kFallbacks[] = {
      {"document-open", QStyle::SP_DialogOpenButton}, {"view-refresh", QStyle::SP_BrowserReload},
      {"edit-clear", QStyle::SP_DialogResetButton},   {"application-exit", QStyle::SP_DialogCloseButton},
      {"process-stop", QStyle::SP_BrowserStop},       {"insert-link", QStyle::SP_CommandLink},
      {"preferences-system", QStyle::SP_FileDialogInfoView},
  };
  // Stays a null icon when the name is not in the table, so such a command has an icon only if the
  // theme supplies one.
  QIcon fallback;
  // The names are compared as strings, because comparing the two char pointers would compare
  // addresses. The loop has no early exit, which is harmless as no name occurs twice in the table.
  for (const auto& f : kFallbacks)
    if (std::string(f.Name) == Name) fallback = QApplication::style()->standardIcon(f.Pixmap);
  return QIcon::fromTheme(QString::fromLatin1(Name), fallback);
}

// The inventory's side in the window: the program's folders, the current
// project and carriers, the wait animation.
class TQtInventoryHost final : public IInventoryHost {
 public:
  explicit TQtInventoryHost(TMainWindow4& Window) : FWindow(Window) {}
  bool ProgramDirsWritable() override { return CheckProgramDirsWritable({"Out", "Temp"}); }
  std::string OutputFolder() override { return IncludeTrailingPathDelimiter(FWindow.Folders().Output()); }
  std::string NowFolderName() override { return GetSessionDirName(); }
  // A folder that cannot be made is logged and reported as false, not thrown, so the caller
  // decides whether to go on.
  bool CreateFolder(const std::string& Folder) override {
    std::string error;
    if (MakeFolders(Folder, error)) return true;
    LogText(error);
    return false;
  }
  // Without a current project this and UnlockCfg do nothing, unlike the saving methods, which
  // throw through Project().
  void LockCfg() override {
    if (TMDProject* p = FWindow.CurrentProject()) p->LockControlFile();
  }
  void UnlockCfg() override {
    if (TMDProject* p = FWindow.CurrentProject()) p->UnLockControlFile();
  }
  // Qt keeps override cursors on a stack, so each StartWait needs exactly one StopWait. A missing
  // one would leave the wait cursor on for the whole application.
  void StartWait(const std::string& Caption) override {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    zavek::StartWait(Caption);
  }
  // Undoes StartWait in reverse order, then refreshes the step hints, as the work just finished
  // may have changed what comes next.
  void StopWait() override {
    zavek::StopWait();
    QApplication::restoreOverrideCursor();
    FWindow.UpdateStepHints();
  }
  void SaveRequestList(const std::string& Folder) override { FWindow.CarrierSession()->SaveListQuery(Folder); }
  void SaveProjectCfg(const std::string& Path) override { Project().SaveAsCFG(Path, true); }
  void SaveInventory(const std::string& Path) override {
    // Templates removed from the program folder come back from the ones the
    // program carries, as at start-up.
    const std::string forms = ProgramFolder() + "Forms/";
    // The two files are tested one by one, so a template that is present is not overwritten when
    // only the style is missing. The folder is made only when a file has to be restored.
    for (const char* name : {kInventoryTemplateED, kInventoryStyleED})
      if (std::string error; !IsExistingFile(forms + name) && MakeFolders(forms, error))
        RestoreFileFromResource(forms + name);
    // A null report becomes an exception here, so SaveManualDocTo is not reached without a
    // template. When started from the action made in MakeOwnActions, the message ends up in
    // ShowError.
    std::unique_ptr<TMDReport> report = LoadInventoryReport(forms, kInventoryTemplateED, kInventoryStyleED);
    if (!report) throw Exception(StrFormat("Отсутствует шаблон протокола %s", kInventoryTemplateED));
    Project().SaveManualDocTo(Path, *report);
  }
  void Log(const std::string& Text) override { LogText(Text); }
  bool Confirm(const std::string& Text) override { return AskConfirmation(Text); }
  void OpenDocument(const std::string& Path) override {
    QDesktopServices::openUrl(QUrl::fromLocalFile(Qt8(Path)));
  }

 private:
  // Looks the project up on each call instead of keeping a pointer, and turns a missing one into
  // an exception so that the callers can use the reference without a check.
  TMDProject& Project() {
    TMDProject* p = FWindow.CurrentProject();
    if (!p) throw Exception("Нет текущего проекта");
    return *p;
  }
  TMainWindow4& FWindow;
};

// The sessions and carriers pages of the window, none on a bare window.
TMainWindowSessionPages* MenusSessionPages(const TMainWindow4& Window) {
  // Only direct children are searched. Callers look the pages up at each use and must accept null.
  for (QObject* child : Window.children())
    if (auto* pages = dynamic_cast<TMainWindowSessionPages*>(child)) return pages;
  return nullptr;
}

}  // namespace

// The order matters: the actions must exist before the menus are built, and the tool bar before
// the debug drop-downs, which look for the work-mode button on it. The window is the QObject
// parent and so owns this object. Commands may be null, in which case choosing a CFG from the
// drop-down does nothing.
TMainWindowMenus::TMainWindowMenus(TMainWindow4& Window, TMainWindowCommandsInstall* Commands)
    : QObject(&Window), FWindow(Window), FCommands(Commands) {
  ShowRequestInfo = [](TMDItemInstance& Instance) { return ShowRequestInfoEdit(Instance); };
  Confirm = [](const std::string& Question) { return AskConfirmation(Question); };
  MakeOwnActions();
  BuildMenusAndToolBar();
  // The debug start: the work-mode button drops down the CFGs of the
  // metadata folder and the latest loads.
  if (Window.Params().Debug) AddDebugDropDowns();

  // Passing this as the context ends the connection together with the object, so the timer cannot
  // call into a destroyed one.
  connect(&FUpdate, &QTimer::timeout, this, [this] { UpdateActions(); });
  FUpdate.start(250);
  // These two callbacks hold a plain this pointer and, unlike the signal connections, are not cut
  // by Qt, so the destructor has to clear them.
  Window.UpdateCommandStates = [this] { UpdateActions(); };
  Window.PageSteps = [this](int Page) { return ApplyPageSteps(Page, ReadState()); };
  // Applies the rules at once, otherwise the commands would show unchecked states until the first
  // timer tick.
  UpdateActions();
}

// The commands of this file's own, those the window has not installed.
void TMainWindowMenus::MakeOwnActions() {
  using TRun = std::function<void(TMainWindowMenus&)>;
  const struct {
    TMainWindowActionId Id;
    TRun Run;
  } kOwn[] = {
      {mwaInventory, [](TMainWindowMenus& m) { m.Inventory(); }},
      {mwaViewCfgTree, &TMainWindowMenus::ViewCfgTree},   {mwaCheckAccess, &TMainWindowMenus::CheckAccess},
      {mwaRequestAdd, &TMainWindowMenus::AddRequest},     {mwaRequestEdit, &TMainWindowMenus::EditRequest},
      {mwaRequestDelete, &TMainWindowMenus::DeleteRequest}, {mwaRequestDuplicate, &TMainWindowMenus::DuplicateRequest},
      {mwaSettings, &TMainWindowMenus::Settings},
  };
  // Action() finds a command by its object name among the window's actions, so both setting the
  // name and adding the action to the window are needed. Without either, menus, tool bar and state
  // updates would pass the command by.
  auto make = [&](TMainWindowActionId Id) {
    const TMainWindowAction& a = MainWindowAction(Id);
    auto* action = new QAction(Qt8(a.Caption), &FWindow);
    action->setObjectName(a.Name);
    FWindow.addAction(action);
    return action;
  };
  if (!Action(mwaWorkMode))
    connect(make(mwaWorkMode), &QAction::triggered, this, [this] { FWindow.RunWorkModeCommand(); });
  // "Продолжить" after a run: on to the sessions page, freshly read, where
  // the work ends.
  if (!Action(mwaNext5)) connect(make(mwaNext5), &QAction::triggered, this, [this] { EnterSessionsPage(); });
  if (!Action(mwaStopHash)) {
    // The application-wide context lets Escape stop the hash calculation even when another window
    // of the program has the focus. With no session pages the key does nothing.
    QAction* stop = make(mwaStopHash);
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    stop->setShortcutContext(Qt::ApplicationShortcut);
    connect(stop, &QAction::triggered, this, [this] {
      if (TMainWindowSessionPages* pages = MenusSessionPages(FWindow)) pages->StopHash();
    });
  }
  // "Создать носитель" drops the media sizes down, as the sessions page's
  // button does.
  if (!Action(mwaCreateCarrier)) {
    // The action itself is connected to nothing; only the entries of its menu start a creation.
    // The media type is copied into each entry's lambda as an int, so the entry does not depend on
    // the loop variable.
    QAction* create = make(mwaCreateCarrier);
    auto* sizes = new QMenu(&FWindow);
    sizes->setObjectName("CarrierMediaMenu");
    for (const TCarrierMediaItem& m : kCarrierMedia)
      sizes->addAction(Qt8(m.Caption), this, [this, type = int(m.MediaType)] { CreateCarrier(type); });
    create->setMenu(sizes);
  }
  for (const auto& own : kOwn) {
    // A command already installed on the window keeps its own action and handler, which avoids two
    // actions of the same name, of which Action() would find only the first.
    if (Action(own.Id)) continue;
    // Copied because the table is local to this method, while the handler runs long after it has
    // returned.
    auto run = own.Run;
    connect(make(own.Id), &QAction::triggered, this, [this, run] {
      // A failure of a command is the user's to see, never the end of the
      // program.
      try {
        run(*this);
      } catch (const std::exception& e) {
        ShowError(e.what());
      }
    });
  }
}

void TMainWindowMenus::BuildMenusAndToolBar() {
  // Captions, hints and icons as the window shows them, also for the
  // commands installed elsewhere.
  for (const TMainWindowAction& a : MainWindowActions())
    if (QAction* action = Action(a.Id)) {
      // Hint and icon are set only when the table gives one, so an empty entry leaves what an
      // action installed elsewhere already has.
      action->setText(Qt8(a.Caption));
      if (*a.Hint) action->setToolTip(Qt8(a.Hint));
      if (*a.Icon) action->setIcon(MenusIconOf(a.Icon));
    }

  for (const TMainWindowMenu& m : MainWindowMenus()) {
    QMenu* menu = FWindow.menuBar()->addMenu(Qt8(m.Caption));
    // The number is taken after the menu was added, so on a bar that was empty the first menu is
    // "Menu1", the second "Menu2". Changing the order of the menus changes these names.
    menu->setObjectName(QStringLiteral("Menu%1").arg(FWindow.menuBar()->actions().size()));
    for (const auto& entry : m.Entries) {
      // An empty entry stands for a separator. A command with no action on this window is left out
      // silently.
      if (!entry) {
        menu->addSeparator();
      } else if (QAction* action = Action(*entry)) {
        menu->addAction(action);
      }
    }
    // Checks the states again right before the menu shows, as the last timer tick may be up to a
    // quarter of a second old.
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateActions(); });
  }
  // The request commands also in the right tree's own menu, where the
  // request is.
  if (TLinkingPageWidget* page = FWindow.LinkingPage()) {
    auto* line = new QAction(page->MainTree());
    line->setSeparator(true);
    // The tree receives the same QAction objects as the menu bar, so one change of state in
    // UpdateActions reaches both places.
    page->MainTree()->addAction(line);
    for (TMainWindowActionId id : {mwaRequestAdd, mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate})
      if (QAction* action = Action(id)) page->MainTree()->addAction(action);
  }
  FToolBar = FWindow.addToolBar(Qt8("Команды"));
  FToolBar->setObjectName("ToolBarMain");
  FToolBar->setMovable(false);
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  for (const auto& entry : MainWindowToolBar()) {
    if (!entry)
      FToolBar->addSeparator();
    else if (QAction* action = Action(*entry))
      FToolBar->addAction(action);
  }
}

// The work-mode button's drop-down of CFGs, and the recent folders from an
// arrow beside the first page's folder button.
void TMainWindowMenus::AddDebugDropDowns() {
  FCfgMenu = new QMenu(&FWindow);
  FCfgMenu->setObjectName("CfgDropDown");
  connect(FCfgMenu, &QMenu::aboutToShow, this, [this] { RebuildCfgDropDown(); });
  // Filled once now and again at each opening, so the menu has its entries before it is first
  // shown.
  RebuildCfgDropDown();
  // A button exists only if the tool bar holds the work-mode command; otherwise the cast gives
  // null and the menu stays without a button. MenuButtonPopup keeps a press on the button itself
  // as the command and opens the menu only from the arrow part.
  if (auto* button = qobject_cast<QToolButton*>(FToolBar->widgetForAction(Action(mwaWorkMode)))) {
    button->setMenu(FCfgMenu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
  }
  // The folder button of the first page drops the recent folders down
  // from an arrow of its own beside it.
  if (TLinkingPageWidget* page = FWindow.LinkingPage())
    if (auto* open = page->findChild<QAbstractButton*>("ButtonOpenDir"))
      for (QLayout* row : page->findChildren<QLayout*>())
        if (const int at = row->indexOf(open); at >= 0) {
          // indexOf finds only widgets that the layout holds directly, so this is the row with the
          // folder button. With the button at index 2 the arrow goes in at 3, right behind it. A
          // layout that is not a box gets no arrow, and the search ends either way.
          if (auto* box = qobject_cast<QBoxLayout*>(row)) {
            FDirMenu = new QMenu(&FWindow);
            FDirMenu->setObjectName("DirDropDown");
            connect(FDirMenu, &QMenu::aboutToShow, this, [this] { RebuildDirDropDown(); });
            auto* arrow = new QToolButton(page);
            arrow->setObjectName("ButtonOpenDirDropDown");
            arrow->setArrowType(Qt::DownArrow);
            arrow->setPopupMode(QToolButton::InstantPopup);
            arrow->setMenu(FDirMenu);
            arrow->setMinimumHeight(open->minimumHeight());
            box->insertWidget(at + 1, arrow);
            // Both are guarded pointers that turn null when the widgets are deleted, which is why
            // UpdateActions tests them before each use.
            FDirArrow = arrow;
            FDirButton = open;
            RebuildDirDropDown();
          }
          break;
        }
}

TMainWindowMenus::~TMainWindowMenus() {
  FWindow.UpdateCommandStates = nullptr;
  FWindow.PageSteps = nullptr;
}

// For the first page, index 0, and for negative indexes the status panels are left as they are and
// the result is empty. Otherwise the name of the next step's button is returned and the focus is
// left to the caller.
std::string TMainWindowMenus::ApplyPageSteps(int Page, const TMainWindowState& State) {
  if (Page <= 0) return {};
  // The words of the buttons as the pages show them.
  TPageStepCaptions captions;
  // Keeps the default caption when the button is missing or has no text. A line break in a caption
  // becomes a space, so "A\nB" reads "A B" in the status bar; text() returns a copy, so the button
  // itself does not change.
  auto captionOf = [this](const char* Name, std::string& Caption) {
    if (auto* b = FWindow.findChild<QAbstractButton*>(QLatin1String(Name)); b && !b->text().isEmpty())
      Caption = b->text().replace(QLatin1Char('\n'), QLatin1Char(' ')).toStdString();
  };
  captionOf("ButtonFullRunKO", captions.Run);
  captionOf("ButtonRunHASHKO", captions.Hash);
  captionOf("ButtonCrasherRun", captions.CreateCarrier);
  const TPageSteps steps = PageStepHints(Page, State, captions);
  FWindow.StatusPanel(0)->setText(Qt8(StatusPanelText(steps.Panel0)));
  FWindow.StatusPanel(1)->setText(Qt8(StatusPanelText(steps.Panel1)));
  return steps.FocusButton;
}

// Searches the window's actions by the name in the command table. Callers must expect null, since
// a window need not have every command.
QAction* TMainWindowMenus::Action(TMainWindowActionId Id) const {
  const QString name = QString::fromLatin1(MainWindowAction(Id).Name);
  for (QAction* a : FWindow.actions())
    if (a->objectName() == name) return a;
  return nullptr;
}

// Gives null when there is no linking page, no usable model, no current row or a row that is not a
// request. TopLevel is written only when a request row is found, so the caller has to initialise
// it.
TMDDatasetURL* TMainWindowMenus::FocusedRequest(bool* TopLevel) const {
  TLinkingPageWidget* page = FWindow.LinkingPage();
  if (!page) return nullptr;
  QTreeView* tree = page->MainTree();
  auto* model = qobject_cast<TRowsModel*>(tree->model());
  const QModelIndex focused = tree->currentIndex();
  if (!model || !focused.isValid()) return nullptr;
  const TRowKey row = model->KeyOf(focused);
  if (!page->Page().IsRequestRow(row)) return nullptr;
  TMDDatasetURL* reference = page->Page().Main().ReferenceOf(row);
  if (TopLevel) *TopLevel = !focused.parent().isValid();
  return reference;
}

// Collects one snapshot without changing anything. Parts that are absent, such as the project, a
// page or a tree, leave the defaults of their fields in place.
TMainWindowState TMainWindowMenus::ReadState() const {
  TMainWindowState s;
  const TAppParams& params = FWindow.Params();
  // A nonzero update count in the run parameters means that an update is under way;
  // TWorkModeLoopGuard holds one for the whole work-mode loop.
  s.Updating = !params.IsZerro();
  s.Automation = params.Embedding;
  // The connection is that of the application object's run, whose sessions
  // the window starts.
  TMDApplicationInit* app = FWindow.Application();
  s.DatabaseConnected = app && app->Run().DBConnection().Connected();
  s.Mode = params.AppMode();
  // A window without tabs counts as being on the first page.
  s.ActivePage = FWindow.Pages() ? FWindow.Pages()->currentIndex() : 0;
  if (TMDProject* project = FWindow.CurrentProject()) {
    s.StartMode = project->MasterStep().StartMode;
    s.RunDone = project->MasterStep().IsRunControl;
    s.HasMetadata = project->MDTambrix().Metadata() != nullptr;
  }
  // In an update a thread of its own may be adding files to the carriers:
  // they are not read then. The rules that need them are off in an update
  // anyway; only the work end waits for the update to end as well.
  TMDCarrierSession* carriers = s.Updating ? nullptr : FWindow.CarrierSession();
  // During an update this is null, so the carrier fields keep their defaults, and AllHashed below
  // is not computed either.
  if (carriers) {
    TMDCollectCarrier& collect = carriers->CollectCarrier();
    s.HasCarriers = collect.Count() > 0;
    for (int i = 0; i < collect.Count(); ++i) {
      const TMDCarrier& c = collect.GetItemCarrier(i);
      // One carrier is enough to set either flag: with two carriers holding 0 and 3 files,
      // CarriersHaveFiles is true.
      if (c.Count() > 0) s.CarriersHaveFiles = true;
      if (c.CountNoLink() > 0) s.UnlinkedFiles = true;
    }
  }
  if (TLinkingPageWidget* page = FWindow.LinkingPage()) {
    s.RightTreeHasRows = page->Page().Main().RowCount(kRootRow) > 0;
    s.LinkedFiles = page->Page().LinkedFileCount() > 0;
    // Must start as false, because FocusedRequest leaves it alone when the focus is not on a
    // request.
    bool top = false;
    s.FocusOnRequest = FocusedRequest(&top) != nullptr;
    // Every request the tree shows belongs to the loaded project.
    s.FocusOnTopRequest = s.FocusOnRequest && top;
    // The tree last worked in; the left one when neither has the focus.
    QWidget* focus = QApplication::focusWidget();
    s.ActiveTreeIsLeft = focus != page->MainTree();
  }
  if (TMDProject* project = FWindow.CurrentProject()) s.ProjectEmpty = project->IsEmpty();
  // A tree that has no model yet counts as empty, just like one whose model has no rows.
  if (auto* carriersTree = FWindow.findChild<QTreeView*>("TLStep6"))
    s.CarriersTreeEmpty = !carriersTree->model() || carriersTree->model()->rowCount() == 0;
  if (auto* sessions = FWindow.findChild<QTreeView*>("TLStep5"))
    s.SessionsTreeEmpty = !sessions->model() || sessions->model()->rowCount() == 0;
  if (auto* control = FWindow.findChild<QTreeView*>("TLStep4"))
    s.ControlTreeEmpty = !control->model() || control->model()->rowCount() == 0;
  // The hash check runs only after a finished run and while the carriers may be read, which spares
  // the quarter-second timer the work in other cases.
  if (TMDProject* project = FWindow.CurrentProject(); project && s.RunDone && carriers)
    s.AllHashed = ControlRunAllHashCalculated(*project);
  // The catalogue is built into the program and made at start-up.
  s.AttributeCatalogue = true;
  if (app) s.SessionTypeKO = app->SessionType() == stLvlKO;
  if (TMainWindowSessionPages* pages = MenusSessionPages(FWindow)) {
    // Null when no hash calculation is running, so the manager may be asked only after that test.
    TInputHash* hash = pages->RunningHash();
    s.Hashing = hash != nullptr;
    s.HashManager = hash && hash->Manager();
    s.SessionsChosen = pages->Sessions().HasChosenSessions();
  }
  // Has to stay last: the rule for ending the work is evaluated on the fields filled above, and a
  // field set after this line would be missed.
  s.WorkEndEnabled = ActionStateOf(mwaWorkEnd, s).Enabled;
  return s;
}

// All parts of the window are updated from the same snapshot, so buttons, tabs and menus cannot
// disagree within one pass. It runs four times a second, hence it should stay cheap and free of
// dialogs.
void TMainWindowMenus::UpdateActions() {
  const TMainWindowState state = ReadState();
  FWindow.ShowDatabaseState(state.DatabaseConnected);
  if (TLinkingPageWidget* page = FWindow.LinkingPage()) page->SetCommandStates(LinkingButtonStatesOf(state));
  // A tab that would show nothing cannot be entered and looks so; the page
  // the user is on stays.
  if (QTabWidget* pages = FWindow.Pages())
    for (int i = 0; i < pages->count(); ++i) {
      // The current tab is kept enabled whatever the rule says, as Qt moves to another tab when
      // the current one is disabled. On page 2 of a state that forbids pages 1 and 2, only tab 1
      // is switched off.
      const bool enabled = i == pages->currentIndex() || PageTabEnabled(i, state);
      if (pages->isTabEnabled(i) != enabled) pages->setTabEnabled(i, enabled);
    }
  // The returned button name is dropped on purpose: moving the focus on a timer would take it away
  // from the user.
  if (state.ActivePage > 0) ApplyPageSteps(state.ActivePage, state);
  for (const TMainWindowAction& a : MainWindowActions()) {
    QAction* action = Action(a.Id);
    if (!action) continue;
    const TActionState rule = ActionStateOf(a.Id, state);
    // "Edit Cfg" stays hidden while its editor is open.
    if (a.Id == mwaViewCfgTree && action->property("zavekEditing").toBool()) continue;
    bool enabled = rule.Enabled;
    action->setEnabled(enabled);
    action->setVisible(rule.Visible);
  }
  // The sessions page's commands follow the same update state.
  if (TMainWindowSessionPages* pages = MenusSessionPages(FWindow))
  {
    if (TSessionsPageView* view = pages->SessionsView()) view->UpdateCommands(state.Updating);
    if (TCarriersPageView* view = pages->CarriersView()) view->UpdateCommands(state.Updating);
  }
  if (auto* control = ControlPageOf(FWindow)) control->UpdateCommands(state.Updating);
  // A recent folder is chosen only when the folder button itself could be.
  if (FDirArrow && FDirButton && FDirArrow->isEnabled() != FDirButton->isEnabled())
    FDirArrow->setEnabled(FDirButton->isEnabled());
  // The hint of the settings follows the session's texts.
  if (QAction* settings = Action(mwaSettings))
    if (TMDProject* project = FWindow.CurrentProject()) {
      // The line ends are normalised and an empty hint gives way to the command's caption. The
      // tool tip is set only when it differs, so a timer tick with nothing new leaves it alone.
      QString hint = Qt8(SettingsHint(project->SessionInfo())).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      if (hint.isEmpty()) hint = settings->text();
      if (settings->toolTip() != hint) settings->setToolTip(hint);
    }
}

void TMainWindowMenus::RebuildCfgDropDown() {
  if (!FCfgMenu) return;
  FCfgMenu->clear();
  const std::string metadata = ProgramFolder() + "Metadata/";
  std::vector<std::string> files;
  // Every CFG file below the folder; a folder that cannot be read, or that
  // a link leads to, adds nothing.
  const std::function<void(const std::string&)> scan = [&](const std::string& folder) {
    std::vector<std::string> names;
    if (!Files().List(folder, names)) return;
    for (const std::string& name : names) {
      const std::string p = JoinPath(folder, name);
      // The first answer, taken with false, does not count a linked folder as a folder, and only
      // it leads to recursion; a link back to a parent could otherwise recurse without end. Files
      // are judged by the second, default answer, and the extension is compared in lower case, so
      // "A.CFG" is taken too.
      const TFileKind kind = FilesKindOf(p, false);
      if (kind == TFileKind::Folder) scan(p);
      else if (FilesKindOf(p) == TFileKind::File && AsciiLowerCopy(ExtractFileExt(name)) == ".cfg") files.push_back(p);
    }
  };
  scan(ExcludeTrailingPathDelimiter(metadata));
  for (const TCfgMenuGroup& group : CfgMenuGroups(metadata, files)) {
    QMenu* sub = FCfgMenu->addMenu(Qt8(group.Caption));
    for (const TCfgMenuGroup::TEntry& e : group.Entries) {
      QAction* item = sub->addAction(Qt8(e.Caption));
      // The handler needs its own copy, since the groups exist only while this loop runs.
      const std::string path = e.Path;
      connect(item, &QAction::triggered, this, [this, path] { LoadFromDropDown(path); });
    }
  }
  FCfgMenu->addSeparator();
  QMenu* latest = FCfgMenu->addMenu(QStringLiteral("Latest opens"));
  latest->setObjectName("LastMenu");
  // Without installed commands the window's own list is shown, though its entries then load
  // nothing.
  const std::vector<std::string> recent = FCommands ? FCommands->Commands().RecentCfgs() : FWindow.LastCfgLoad();
  const std::vector<std::string> captions = LatestOpensCaptions(recent);
  // Captions and paths are matched by index, so LatestOpensCaptions has to return one caption for
  // each path, in the same order.
  for (size_t i = 0; i < recent.size(); ++i) {
    QAction* item = latest->addAction(Qt8(captions[i]));
    const std::string path = recent[i];
    connect(item, &QAction::triggered, this, [this, path] { LoadFromDropDown(path); });
  }
}

void TMainWindowMenus::RebuildDirDropDown() {
  if (!FDirMenu) return;
  FDirMenu->clear();
  const std::vector<std::string> recent = FWindow.LastOpenDir();
  const std::vector<std::string> captions = LatestOpensCaptions(recent);
  for (size_t i = 0; i < recent.size(); ++i) {
    QAction* item = FDirMenu->addAction(Qt8(captions[i]));
    const std::string folder = recent[i];
    // The folder is scanned into the carriers again and goes to the top.
    connect(item, &QAction::triggered, this, [this, folder] {
      // Only when the folder button itself could be pressed.
      TLinkingPageWidget* page = FWindow.LinkingPage();
      // The button is looked up at the moment of the click, as its state may have changed since
      // the menu was filled. Without the page or the button no folder is opened.
      auto* open = page ? page->findChild<QAbstractButton*>("ButtonOpenDir") : nullptr;
      if (open && open->isEnabled()) FWindow.OpenFolder(folder);
    });
  }
}

void TMainWindowMenus::LoadFromDropDown(const std::string& Path) {
  if (!FCommands) return;
  // WaitTreeFill goes first here and in the request commands, before the project is changed and
  // the trees are refreshed.
  FWindow.WaitTreeFill();
  FCommands->Commands().LoadCfg(Path);
}

void TMainWindowMenus::AddRequest() {
  TMDProject* project = FWindow.CurrentProject();
  if (!project) return;
  FWindow.WaitTreeFill();
  // The dialog is handed over as a callback, and the trees are refreshed only when a data set was
  // really added.
  if (AddRequestDataSet(*project, ShowRequestInfo)) FWindow.RefreshTrees();
}

void TMainWindowMenus::EditRequest() {
  TMDProject* project = FWindow.CurrentProject();
  TMDDatasetURL* reference = FocusedRequest();
  if (!project || !reference) return;
  FWindow.WaitTreeFill();
  // Only the result 1, the dialog's OK, refreshes the trees. A reference without a data set opens
  // no dialog.
  if (TMDDatasetBase* set = RequestDataSetOf(*project, *reference); set && ShowRequestInfo(set->ItemInstance()) == 1)
    FWindow.RefreshTrees();
}

void TMainWindowMenus::DeleteRequest() {
  TMDProject* project = FWindow.CurrentProject();
  // The request is the focused row of the right tree; with the focus on another kind of row the
  // command ends quietly.
  TMDDatasetURL* reference = FocusedRequest();
  if (!project || !reference) return;
  FWindow.WaitTreeFill();
  // The rows go before what they show.
  if (DeleteRequestDataSet(*project, *reference, Confirm)) FWindow.RefreshTrees();
}

void TMainWindowMenus::DuplicateRequest() {
  TMDProject* project = FWindow.CurrentProject();
  TMDDatasetURL* reference = FocusedRequest();
  if (!project || !reference) return;
  FWindow.WaitTreeFill();
  // The source is tested first, so the duplicate is tried only when the reference leads to a data
  // set.
  if (TMDDatasetBase* source = RequestDataSetOf(*project, *reference);
      source && DuplicateRequestDataSet(*project, *source, ShowRequestInfo))
    FWindow.RefreshTrees();
}

void TMainWindowMenus::CheckAccess() {
  FWindow.WaitTreeFill();
  TMDCollectCarrier& collect = FWindow.CarrierSession()->CollectCarrier();
  for (int i = 0; i < collect.Count(); ++i) collect.GetItemCarrier(i).CheckFileAcess();
  // Item views paint their rows in the viewport, so that is what must be updated to show the new
  // access results. The rows themselves are not rebuilt.
  if (TLinkingPageWidget* page = FWindow.LinkingPage()) page->SourceTree()->viewport()->update();
}

void TMainWindowMenus::ViewCfgTree() {
  QAction* action = Action(mwaViewCfgTree);
  TMDProject* project = FWindow.CurrentProject();
  const std::string cfg = project ? project->MetadataFileName() : std::string();
  // The mark is set before the action is hidden, because the timer may call UpdateActions while
  // the editor is open and would otherwise show the command again.
  action->setProperty("zavekEditing", true);
  action->setVisible(false);
  try {
    ShowCfgTree(FWindow.Params(), cfg, &FWindow);
  } catch (...) {
    // The mark is taken back on failure too, or the command would stay hidden for good. The
    // exception goes on to the action's handler, which shows its text.
    action->setProperty("zavekEditing", false);
    throw;
  }
  action->setProperty("zavekEditing", false);
  UpdateActions();
}

void TMainWindowMenus::EnterSessionsPage() {
  // The rule is checked again on a fresh state, as the one behind the enabled button may be a
  // timer tick old.
  if (!ActionStateOf(mwaNext5, ReadState()).Enabled) return;
  if (QAction* end = Action(mwaWorkEnd)) end->setVisible(true);
  // An empty std::function throws when called, hence the test. The callback runs before the switch
  // of tabs, so it has finished when the page appears.
  if (FWindow.OnOutputFolderChange) FWindow.OnOutputFolderChange();
  // Tab indexes start at 0, so this is the third tab.
  if (QTabWidget* pages = FWindow.Pages()) pages->setCurrentIndex(2);
  if (auto* end = FWindow.findChild<QAbstractButton*>("ButtonEndWork5"); end && end->isEnabled()) end->setFocus();
  FWindow.UpdateStepHints();
}

int TMainWindowMenus::CreateCarrier(int MediaType) {
  TMainWindowSessionPages* pages = MenusSessionPages(FWindow);
  // The entries of the media menu are actions of their own that UpdateActions does not disable, so
  // the rule is applied here as well.
  if (!pages || !ActionStateOf(mwaCreateCarrier, ReadState()).Enabled) return 0;
  return pages->CreateCarrier(MediaType);
}

std::optional<std::string> TMainWindowMenus::Inventory() {
  // The host lives on the stack and holds a reference to the window, so it is valid only for the
  // duration of this call.
  TQtInventoryHost host(FWindow);
  return CreateInventory(host);
}

void TMainWindowMenus::Settings() {
  TMDProject* project = FWindow.CurrentProject();
  if (!project) return;
  const TMainWindowState state = ReadState();
  // hardware_concurrency may return 0 when the number is unknown, so at least one thread is
  // offered: 0 becomes 1, while 8 stays 8. The literal is unsigned because std::max needs both
  // arguments of one type.
  TSettingsPresenter::TOptions options = TSettingsPresenter::OptionsFor(
      state.Mode, state.StartMode, project->MasterStep().SessionType, FWindow.RunningSessionType(),
      static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  options.LogExtSave = FWindow.Params().LogExtSave;
  options.LogUndepSave = FWindow.Params().LogUndepSave;
  // Any result other than 1 leaves here, before the operation modes are written to their file.
  if (ShowSettings(options, FWindow.Folders()) != 1) return;
  SaveObjectToXml(OperationModesFileName(), project->OperationModes(), "TMDOperationModes");
  if (TLinkingPageWidget* page = FWindow.LinkingPage()) {
    page->SourceTree()->viewport()->update();
    page->MainTree()->viewport()->update();
  }
  FWindow.UpdateStepHints();
}

TMainWindowMenus* InstallMainWindowMenus(TMainWindow4& Window, TMainWindowCommandsInstall* Commands) {
  return new TMainWindowMenus(Window, Commands);
}

// The state of the watches is read in the initialiser list, before the body turns them off, so the
// destructor can bring back exactly that state. Watches that were off before the loop stay off
// after it.
TWorkModeLoopGuard::TWorkModeLoopGuard(TMainWindow4& Window) : FWindow(Window), FWatches(Window.FolderWatchesOn()) {
  FWindow.Params().BeginUpdate();
  FWindow.SetFolderWatches(false);
}

TWorkModeLoopGuard::~TWorkModeLoopGuard() {
  FWindow.SetFolderWatches(FWatches);
  // A destructor must not let an exception out, as that would end the program. A failure of
  // EndUpdate is therefore logged, and the step hints are still refreshed.
  try {
    FWindow.Params().EndUpdate();
  } catch (const std::exception& e) {
    LogText(e.what());
  }
  FWindow.UpdateStepHints();
}

void ApplyWorkModeChoice(TMainWindow4& Window, int Code) {
  // The project is passed on as a pointer and may be null here, whereas ApplyDatePrefixMode below
  // needs a project and does nothing without one.
  TMainWindowCommands::ApplyWorkModeChoice(Code, Window.CurrentProject(), Window.Params());
}

void ApplyDatePrefixMode(TMainWindow4& Window) {
  if (TMDProject* project = Window.CurrentProject()) TMainWindowCommands::ApplyDatePrefixMode(*project, Window.Params());
}

}  // namespace zavek
