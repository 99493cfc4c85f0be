/*
 * Runs the modal work-mode dialog and the small window that asks for a chapter name.
 * TWorkModeWindow keeps no chapter data itself: a button, menu entry, drop or folder change calls
 * the presenter, and FollowPresenter then rebuilds the tabs from the presenter's state. Two guards
 * keep this loop from feeding itself: FFollowing silences the widgets' signals during a rebuild,
 * and FQuietUntil silences the folder watch after the dialog's own commands. ShowWorkModeDialog
 * builds the window, restores what was remembered, runs it and hands back the result code and the
 * chosen CFG.
 */
#include "ui/qt/WorkModeWindow.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QTimer>
#include <QtGui/QRegularExpressionValidator>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>

#include "carriers/CarrierSession.h"
#include "platform/FileIO.h"
#include "platform/ShellNotification.h"
#include "platform/ProgramLog.h"
#include "services/AppParams.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/DropFilesFilter.h"
#include "ui/qt/FormPlacementFilter.h"
#include "ui/qt/QtServices.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"

namespace zavek {

namespace {

// The dialog's place and, in the same section, its start folder in the
// user's settings.
constexpr const char* kWorkModeForm = "TuwOpenMetadataFile";
constexpr const char* kWorkModeSection = "Software\\ZAVEK\\TuwOpenMetadataFile";

QPushButton* WorkModeButton(const char* Name, const char* Text, QWidget* Parent) {
  auto* b = new QPushButton(Qt8(Text), Parent);
  b->setObjectName(Name);
  return b;
}

// The modal loop goes on handling events, so a second request can arrive while the first dialog is
// still open. The flag is a plain bool, meant for the thread that runs the widgets.
bool GWorkModeOpen = false;

}  // namespace

TWorkModeWindow::TWorkModeWindow(std::string ProgramFolder, TAppMode Mode, enumSessionType Session,
                                 IFileChooser& Files, QWidget* Parent)
    : QDialog(Parent), FSession(Session) {
  setObjectName("uwOpenMetadataFile");
  setWindowTitle(Qt8(TWorkModePresenter::kCaption));
  setMinimumSize(584, 370);
  resize(1275, 534);
  InstallFormPlacement(*this, kWorkModeForm);
  // The presenter asks for chapter names through this callback and so needs no widgets of its own.
  // The callback captures the window, which owns the presenter and therefore outlives it.
  FPresenter = std::make_unique<TWorkModePresenter>(
      std::move(ProgramFolder), Mode, Files, [this](const std::string& Initial) { return InputChapterName(this, Initial); });

  using namespace layout;
  auto* listLabel = new QLabel(Qt8(TWorkModePresenter::kListLabel), this);
  FTabs = New<QTabWidget>("cxPageControl1", this);
  FTabs->setContextMenuPolicy(Qt::ActionsContextMenu);
  FChoose = WorkModeButton("ButtonChoose", "Выбрать", this);
  FChoose->setDefault(true);
  FAdd = WorkModeButton("ButtonAddNew", "Добавить...", this);
  FExclude = WorkModeButton("ButtonDelFromList", "Исключить", this);
  auto* reset = WorkModeButton("ButtonReset", "Исходное состояние...", this);
  FEditors = new QWidget(this);
  FEditors->setObjectName("Panel3");
  auto* cfgEdit = WorkModeButton("ButtonCFGEdit", "Редактор CFG", FEditors);
  auto* errors = WorkModeButton("ButtonEditErrors", "Конфигуратор сообщений", FEditors);
  Row{cfgEdit, errors, Stretch{}, NoMargins}.AttachTo(FEditors);
  FEditors->setVisible(FPresenter->EditorsVisible(FSession));
  auto* request = WorkModeButton("Button2", TWorkModePresenter::kRequestButton, this);
  auto* carrier = WorkModeButton("Button3", TWorkModePresenter::kCarrierButton, this);
  Column{
      listLabel,
      Grow{Row{Grow{FTabs, 1}, Column{FChoose, FAdd, FExclude, reset, Stretch{}}}, 1},
      FEditors,
      request,
      carrier,
  }.AttachTo(this);

  AddTabMenu();
  // QuietWatch comes before the command, so that reports of the files it writes already find the
  // watch muted.
  connect(reset, &QPushButton::clicked, this, [this] {
    QuietWatch();
    FPresenter->Reset();
    FollowPresenter();
  });
  // Choose may refuse; CloseWith then leaves the dialog open and redraws the lists instead of
  // accepting.
  connect(FChoose, &QPushButton::clicked, this, [this] { CloseWith(FPresenter->Choose()); });
  connect(FAdd, &QPushButton::clicked, this, [this] {
    QuietWatch();
    FPresenter->AddNew();
    FollowPresenter();
  });
  connect(FExclude, &QPushButton::clicked, this, [this] {
    FPresenter->Exclude();
    FollowPresenter();
  });
  connect(cfgEdit, &QPushButton::clicked, this, [this] {
    FPresenter->ChooseEditor(wmrCfgEditor);
    CloseWith(true);
  });
  connect(errors, &QPushButton::clicked, this, [this] {
    FPresenter->ChooseEditor(wmrMessageConfig);
    CloseWith(true);
  });
  connect(request, &QPushButton::clicked, this, [this] { CloseWith(FPresenter->ChooseRequestCfg()); });
  connect(carrier, &QPushButton::clicked, this, [this] {
    FPresenter->ChooseCarrierControl();
    CloseWith(true);
  });
  connect(FTabs, &QTabWidget::currentChanged, this, [this](int Index) {
    // FollowPresenter removes and adds tabs, which emits this signal too. Without the test those
    // passing indexes would be written into the presenter as if the user had clicked them.
    if (FFollowing) return;
    FPresenter->SetActiveTab(Index);
    // A chapter that cannot be opened leaves the previous tab active.
    if (FPresenter->ActiveTab() != Index) FollowPresenter();
    UpdateButtons();
  });

  // Files and folders dropped on the chapters.
  FDrop.OnDropFiles = [this](TDropFiles& Drop) {
    QuietWatch();
    FPresenter->Drop(Drop.Files());
    // The chapters are read again after the drop, before the tabs are rebuilt, so the lists show
    // what the drop changed.
    FPresenter->Reload(false);
    FollowPresenter();
  };
  FDropFilter = std::make_unique<TQtDropFiles>(FDrop, FTabs);

  // The order matters: RestoreMissingKO runs before the first reading, so the lists show its
  // outcome, and the watch starts only after both.
  FPresenter->RestoreMissingKO();
  FPresenter->Reload(true);
  FollowPresenter();
  WatchMetadata();
  // The dialog is not running yet, so a direct reject() here would have no effect on the later
  // modal run. The queued call is delivered once the event loop turns, and the caller then gets
  // wmrNone.
  if (FPresenter->MustClose()) QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

// The chapters' pop-up menu: the buttons' commands and those of the
// chapters themselves.
void TWorkModeWindow::AddTabMenu() {
  const struct {
    const char* Text;
    std::function<void()> Run;
  } menu[] = {
      {"Выбрать", [this] { CloseWith(FPresenter->Choose()); }},
      {"Добавить...", [this] { FPresenter->AddNew(); }},
      {"Исключить", [this] { FPresenter->Exclude(); }},
      {"Исходное состояние...", [this] { FPresenter->Reset(); }},
      {"Добавить раздел...", [this] { FPresenter->AddChapter(); }},
      {"Удалить раздел", [this] { FPresenter->DeleteChapter(); }},
      {"Переименовать раздел", [this] { FPresenter->RenameChapter(); }},
  };
  for (const auto& m : menu) {
    auto* a = new QAction(Qt8(m.Text), FTabs);
    // The function is copied into the slot, because the menu array is gone when AddTabMenu returns
    // while the actions live as long as FTabs.
    connect(a, &QAction::triggered, this, [this, run = m.Run] {
      QuietWatch();
      run();
      FollowPresenter();
    });
    FTabs->addAction(a);
  }
}

// Defined here rather than in the header, where TQtDropFiles and TShellNotification are only
// declared: their unique_ptr members need the complete types to be destroyed.
TWorkModeWindow::~TWorkModeWindow() = default;

void TWorkModeWindow::QuietWatch() {
  // What the dialog's own commands write into "Metadata" they show
  // themselves; the watch's echo of it (arriving a moment later) would read
  // the chapters over what the command has just listed.
  FQuietUntil = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  // A reading already scheduled by an earlier change is cancelled too. FReload is null when there
  // is no watch.
  if (FReload) FReload->stop();
}

bool TWorkModeWindow::Quiet() const { return std::chrono::steady_clock::now() < FQuietUntil; }

void TWorkModeWindow::WatchMetadata() {
  TMessageQueue* queue = MainThreadQueue();
  // Without a main-thread queue the dialog works unwatched: FWatch and FReload stay null.
  if (!queue) return;
  // A burst of changes (a folder copied in) is read once it has settled.
  FReload = new QTimer(this);
  FReload->setSingleShot(true);
  // Each start() begins the 500 ms anew. Changes at 0, 300 and 600 ms therefore lead to one
  // reading at 1100 ms, not three.
  FReload->setInterval(500);
  connect(FReload, &QTimer::timeout, this, [this] {
    FPresenter->Reload(true);
    FollowPresenter();
  });
  FWatch = std::make_unique<TShellNotification>(*queue);
  FWatch->SetWatchSubTree(true);
  FWatch->SetPath(FPresenter->MetadataFolder());
  using TChange = TWorkModePresenter::TMetadataChange;
  // Makes the handler for one kind of change. Kind is captured by value because the handlers
  // outlive this function. The presenter decides from kind and path whether a change calls for a
  // new reading.
  auto on = [this](TChange Kind) {
    return [this, Kind](TShellNotification&, const std::string& Path) {
      if (!Quiet() && FPresenter->MetadataChanged(Kind, Path)) FReload->start();
    };
  };
  // The watch reports the old path first, while MetadataChanged takes the new one first, so the
  // two are swapped on purpose.
  auto renamed = [this](TChange Kind) {
    return [this, Kind](TShellNotification&, const std::string& OldPath, const std::string& NewPath) {
      if (!Quiet() && FPresenter->MetadataChanged(Kind, NewPath, OldPath)) FReload->start();
    };
  };
  FWatch->OnFileCreate = on(TWorkModePresenter::mcFileCreated);
  FWatch->OnFileDelete = on(TWorkModePresenter::mcFileDeleted);
  FWatch->OnFileUpdate = on(TWorkModePresenter::mcFileChanged);
  FWatch->OnDirCreate = on(TWorkModePresenter::mcFolderCreated);
  FWatch->OnFolderRemove = on(TWorkModePresenter::mcFolderRemoved);
  FWatch->OnItemRename = renamed(TWorkModePresenter::mcItemRenamed);
  FWatch->OnFolderRename = renamed(TWorkModePresenter::mcFolderRenamed);
  // Switched on last, when the path and the handlers are in place, so that no report finds a
  // handler unset.
  FWatch->SetActive(true);
}

QListWidget* TWorkModeWindow::ActiveList() const {
  return FTabs->currentWidget() ? qobject_cast<QListWidget*>(FTabs->currentWidget()) : nullptr;
}

// Rebuilds the tabs from nothing instead of comparing them with the presenter. Pointers to the old
// list widgets are invalid afterwards.
void TWorkModeWindow::FollowPresenter() {
  FFollowing = true;
  while (FTabs->count() > 0) {
    QWidget* page = FTabs->widget(0);
    // removeTab only takes the page out of the tab widget; without the delete the old lists would
    // pile up as hidden children.
    FTabs->removeTab(0);
    delete page;
  }
  for (const auto& c : FPresenter->Chapters()) {
    auto* list = new QListWidget(FTabs);
    list->setObjectName("ListBoxConfigList");
    for (const std::string& line : c->Lines.Lines) list->addItem(Qt8(line));
    // Set before the signal is connected, so the presenter's own row is not reported back to it
    // through Select.
    list->setCurrentRow(c->Lines.Index);
    connect(list, &QListWidget::currentRowChanged, this, [this](int Row) {
      if (FFollowing) return;
      FPresenter->Select(Row);
      UpdateButtons();
    });
    connect(list, &QListWidget::itemDoubleClicked, this, [this] { CloseWith(FPresenter->Choose()); });
    FTabs->addTab(list, Qt8(c->Caption));
  }
  // A negative index means that no chapter is active, and the tab widget keeps its own choice.
  if (FPresenter->ActiveTab() >= 0) FTabs->setCurrentIndex(FPresenter->ActiveTab());
  FFollowing = false;
  UpdateButtons();
}

void TWorkModeWindow::UpdateButtons() {
  FChoose->setEnabled(FPresenter->CanChoose());
  FExclude->setEnabled(FPresenter->CanChoose());
  FAdd->setEnabled(FPresenter->CanAdd());
}

// The common end of the commands that may close the dialog. False keeps it open and shows the
// presenter's state; true writes the closing line to the log, if there is one, and accepts.
void TWorkModeWindow::CloseWith(bool Closes) {
  if (!Closes) {
    FollowPresenter();
    return;
  }
  if (const std::string line = FPresenter->ClosingLogLine(); !line.empty()) LogText(line);
  accept();
}

TNewChapterWindow::TNewChapterWindow(const std::string& Initial, QWidget* Parent) : QDialog(Parent) {
  setObjectName("FormNewChapter");
  setWindowTitle(Qt8("Раздел"));
  auto* root = new QVBoxLayout(this);
  root->addWidget(new QLabel(Qt8("Имя раздела"), this));
  FEdit = new QLineEdit(Qt8(Initial), this);
  FEdit->setObjectName("Edit1");
  // The pattern also matches an empty text, so OK is possible with nothing typed; InputChapterName
  // deals with that case. Typing "a:b" leaves "ab", as the colon is refused.
  FEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"*/:<>?\\\\|]*")), FEdit));
  root->addWidget(FEdit);
  auto* buttons = new QDialogButtonBox(this);
  auto* ok = buttons->addButton(Qt8("OK"), QDialogButtonBox::AcceptRole);
  ok->setObjectName("bOK");
  ok->setDefault(true);
  buttons->addButton(Qt8("Отмена"), QDialogButtonBox::RejectRole)->setObjectName("bCancel");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  root->addWidget(buttons);
  setMinimumWidth(320);
}

std::string TNewChapterWindow::Name() const { return Std8(FEdit->text()); }

std::optional<std::string> InputChapterName(QWidget* Owner, const std::string& Initial) {
  TNewChapterWindow window(Initial, Owner);
  if (TDialogHost::Run(window) != QDialog::Accepted) return std::nullopt;
  const std::string name = window.Name();
  // Clearing the field and pressing OK keeps the old name: Initial "A" with empty text gives "A".
  // With an empty Initial the result is an empty string, which callers must tell apart from
  // nullopt, the answer to a cancel.
  return name.empty() && !Initial.empty() ? Initial : name;
}

int ShowWorkModeDialog(QWidget* Owner, const TAppParams& Params, std::optional<enumSessionType> Session,
                       std::string& Chosen, TWorkModeMemory* Memory) {
  // Chosen and Memory are left untouched on this path.
  if (GWorkModeOpen) return wmrAlreadyOpen;
  GWorkModeOpen = true;
  // Clears the flag on any way out, exceptions included. It is declared after the test above, so a
  // refused second call does not clear the flag of the dialog that is still open.
  struct TOpenGuard {
    ~TOpenGuard() { GWorkModeOpen = false; }
  } guard;
  // Declared before the window, which receives it by reference, and so destroyed after it.
  TQtFileChooser files;
  const TAppMode mode = Params.AppMode();
  // A session given by the caller wins. Otherwise the work mode decides, and modes other than the
  // two named fall to stLvlKO.
  const enumSessionType session = Session                ? *Session
                                  : mode == apmZAVEKTORV ? stLvlTORV
                                  : mode == apmZAVEKOLM  ? stLvlOLM
                                                         : stLvlKO;
  TWorkModeWindow window(ProgramFolder(), mode, session, files, Owner);
  // The start folder of "Добавить..." is kept between runs, the tab and its
  // lines within the run.
  ISettings* settings = nullptr;
  try {
    settings = ProgramPresenterServices().UserSettings;
  } catch (const std::exception&) {
    // A host without the program's services keeps nothing.
  }
  if (settings) window.Presenter().SetDefaultPath(settings->Read(kWorkModeSection, "CurrPath").value_or(""));
  if (Memory) {
    window.Presenter().Recall(*Memory);
    // The constructor has already filled the tabs, so what Recall changed needs a second rebuild
    // to show.
    window.FollowPresenter();
  }
  const int shown = TDialogHost::Run(window);
  // The presenter's result counts only after an accept. Chosen, Memory and the start folder are
  // taken over after a cancel as well, so the caller must look at the result code before using
  // Chosen.
  const int result = shown == QDialog::Accepted ? window.Presenter().Result() : wmrNone;
  Chosen = window.Presenter().ChosenCfgFileName();
  if (Memory) window.Presenter().Remember(*Memory);
  if (settings) {
    // A failed write of the start folder is only logged; the user's choice is still returned.
    try {
      settings->Write(kWorkModeSection, "CurrPath", window.Presenter().DefaultPath());
      settings->Flush();
    } catch (const std::exception& e) {
      LogText(e.what());
    }
  }
  return result;
}

}  // namespace zavek
