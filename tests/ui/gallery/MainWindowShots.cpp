/*
 * Sets up the main window and the dialogs around it for the gallery to draw. MainWindowShots
 * itself only pairs names with functions; a widget is made when its function runs. That function
 * builds a fixture or a lone window, brings it into the wanted state, gives it to the holder and
 * returns a bare pointer to the widget. The fixtures derive from QObject so that one holder can
 * own and delete them through the common base. Within a fixture the window must go first, since it
 * works on the folder, project and carriers kept beside it.
 */
#include "MainWindowShots.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include "TestSupport.h"
#include "carriers/MDCarrier.h"
#include "carriers/MasterFileLink.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "project/ProjectTestSupport.h"
#include "services/RunFolders.h"
#include "platform/DialogPresenter.h"
#include "ui/presenters/mainwindow/AddFolder.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/presenters/common/FreeSpace.h"
#include "ui/qt/AddFolderWindow.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowCommandsHost.h"
#include "ui/qt/MainWindowMenus.h"
#include "ui/qt/QtDialogPresenter.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/WorkModeWindow.h"

namespace zavek {

namespace {

// A program folder whose "Metadata" holds a few chapters, kept while the
// picture is drawn.
struct TGalleryProgramFolder : QObject {
  TGalleryProgramFolder() {
    const struct {
      const char* File;
      const char* Session;
    } cfgs[] = {
        {"KO/KO_CL.cfg", "Сведения о клиентах кредитной организации"},
        {"KO/KO_ACC.cfg", "Сведения о счетах клиентов"},
        {"KO/KO_OPER.cfg", "Операции по счетам клиентов"},
        {"ПДН/PDN_2025.cfg", "Показатель долговой нагрузки"},
        {"РЗМФО/RZMFO_F1.cfg", "Отчётность микрофинансовых организаций"},
        {"Loose.cfg", "Пользовательская проверка"},
    };
    for (const auto& c : cfgs) {
      // The path carries the chapter's subfolder, so "KO/KO_CL.cfg" needs "Metadata/KO" made
      // first; for "Loose.cfg" the parent is "Metadata" itself.
      const std::filesystem::path path = Dir.File(std::string("Metadata/") + c.File);
      std::filesystem::create_directories(path.parent_path());
      // The session's name is the sixth field of the line after SESSIONINFO, behind five filler
      // values. The text is written in code page 1251, in binary mode so that "\n" stays one byte.
      // The stream is a temporary: the file is flushed and closed at the end of this statement,
      // before the window can read it.
      std::ofstream(path, std::ios::binary) << Utf8ToCp1251(std::string("SESSIONINFO\n1;2;3;4;5;") + c.Session + "\n");
    }
    // These two folders stay empty, unlike the chapters above that hold a .cfg file.
    std::filesystem::create_directories(Dir.File("Metadata/ПУРЦБ"));
    std::filesystem::create_directories(Dir.File("Metadata/XSD"));
  }
  TTempFolder Dir{"zavek_gallery_wm"};
  test::TNoFiles Files;
  // Goes before the folder, saving its lists there.
  std::unique_ptr<TWorkModeWindow> Window;
};

// A delivery folder of a bank's reporting, three data sets and a requested
// one, some files linked and some still free (one of them damaged).
struct TGalleryLinking : QObject {
  TGalleryLinking() {
    // The closing slash lets the file names below be appended to the folder as they are.
    const std::string folder = Dir.File("Поставка 2025-04-15/");
    // Creates the delivery folder and its subfolder in one go; one of the files below is written
    // into the subfolder.
    std::filesystem::create_directories(folder + "Архив");
    struct TSet {
      const char* Name;
      const char* Caption;
    };
    const TSet sets[] = {{"CL", "Сведения о клиентах"}, {"ACC", "Счета клиентов"}, {"RT", "Курсы валют"}};
    // Kept in the order of the sets, so that a file can name its data set by position: 0 is CL, 1
    // is ACC, 2 is RT.
    std::vector<TMDDatasetURL*> refs;
    for (const TSet& set : sets) {
      auto& ko = Project.ListDSKO().AddNew<TMDDataSetKO>();
      ko.SetMDName(set.Name);
      ko.SetMDCaption(set.Caption);
      TMDDSLink& link = Project.Links().AddNew<TMDDSLink>();
      refs.push_back(link.GetDSURL(link.AddDS(ko)));
    }
    auto& requested = Project.ListDS().AddNew<TMDDatasetBase>();
    requested.SetMDName("DOCS");
    requested.SetMDCaption("Документы по запросу");
    requested.IsVirtual = true;
    // The requested data set gets a link of its own, and both the set and the link are marked
    // virtual. Its reference is added by hand and tied to the set with Init, where the sets above
    // went through AddDS.
    TMDDSLink& virtualLink = Project.Links().AddNew<TMDDSLink>();
    virtualLink.IsVirtual = true;
    virtualLink.ListDatasetURL().AddNew<TMDVirtualDatasetKOURL>().Init(requested);

    TMDCarrier& carrier =
        Carriers.CollectCarrier().AddCarrier("", "", folder, false, true, "*.*", nullptr);
    struct TFile {
      const char* Name;
      int64_t Size;
      // An index into refs. RT, at 2, is named by no file, so its reference stays without files in
      // the picture.
      int LinkTo;  // -1 free
    };
    const TFile files[] = {
        {"CL_20250415.XML", 322456, 0},    {"CL_20250416.XML", 318112, 0}, {"ACC_20250415.TXT", 153610, 1},
        {"RT_20250415.DBF", 24130, -1},   {"RT_20250416.DBF", 24130, -1}, {"Архив/Пояснение.pdf", 1048576, -1},
        {"ACC_20250416.TXT", 2147483648LL, -1},
    };
    for (const TFile& f : files) {
      // One byte is enough on the disk, because the size shown is set by hand below. The entry of
      // 2147483648 bytes therefore takes no real space; it is one more than a signed 32-bit number
      // holds, hence the int64_t field and the LL suffix.
      WriteFileAtomic(folder + f.Name, "x");
      TMDFile* file = carrier.AddFile(folder + f.Name, "", "", true, 1, folder, "", false);
      file->SetFileSize(f.Size);
      // The check comes before the cast: -1 turned into size_t would be a huge index.
      if (f.LinkTo >= 0) refs[static_cast<size_t>(f.LinkTo)]->CollectFilesMaster().AddFile(file, nullptr);
      // Name is a plain character pointer, so it is wrapped in a string to compare the text and
      // not the address.
      if (std::string(f.Name) == "RT_20250416.DBF") file->SetCorrupted(true);
    }
  }
  TTempFolder Dir{"zavek_gallery_link"};
  TTestProject Project;
  TMDCarrierSession Carriers;
  // Goes before the project and carriers it shows.
  std::unique_ptr<TMainWindow4> Window;
};

// The linking window with its menus, for the picture of an open menu.
struct TGalleryMenus : TGalleryLinking {
  // The window's commands hold the services: it goes first.
  ~TGalleryMenus() override { Window.reset(); }
  // Members of a derived class are destroyed before those of its base, and Window lives in the
  // base. Without the reset in the destructor the services would be gone while the window still
  // stood.
  test::TFakeServices Fakes;
  // The label handed to the gallery; the window itself only serves to draw its pixmap.
  std::unique_ptr<QLabel> Picture;
};

// A folder holding two prepared carriers, chosen in the carrier mode.
struct TGalleryAddFolder : QObject {
  // Both carriers get an "inf" folder with the same three file names; the content is a single
  // letter, so only the names and places resemble a real carrier.
  TGalleryAddFolder() {
    for (const char* carrier : {"BDXL01", "BDXL02"}) {
      const std::string inf = Dir.File(std::string("Носители/") + carrier + "/inf/");
      std::filesystem::create_directories(inf);
      for (const char* name : {"MD.xml", "CurrCDInfo.xml", "FullCDInfo.xml"}) WriteFileAtomic(inf + name, "x");
    }
  }
  TTempFolder Dir{"zavek_gallery_add"};
  std::unique_ptr<TAddFolderPresenter> Presenter;
  // Built on *Presenter, so it is declared after it and destroyed before it.
  std::unique_ptr<TAddFolderWindow> Window;
};

}  // namespace

std::vector<TGalleryShot> MainWindowShots() {
  return {
      {"AddFolder",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto fixture = std::make_unique<TGalleryAddFolder>();
         fixture->Presenter = std::make_unique<TAddFolderPresenter>(TAddFolderPresenter::TSetup{
             smCarriers, stLvlKO, apmZAVEKKO, "/opt/zavek/", fixture->Dir.File("Носители")});
         fixture->Window = std::make_unique<TAddFolderWindow>(*fixture->Presenter);
         TAddFolderWindow* window = fixture->Window.get();
         // The fixture's part of the file system, the same on every machine.
         window->SetTreeRoot(fixture->Dir.Path());
         window->resize(900, 420);
         // The folder tree reads the file system in the background.
         QEventLoop wait;
         // Looks every 20 ms whether the tree has reached the chosen folder and leaves the loop as
         // soon as it has. The lambda refers to locals, which is fine because exec() returns
         // before they go out of scope.
         QTimer poll;
         QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
           if (window->ShowsChosenFolder()) wait.quit();
         });
         poll.start(20);
         // The upper bound: after three seconds the drawing goes on with whatever the tree shows,
         // so a slow disk cannot hang the gallery. With the loop as its receiver, a timer still
         // pending is dropped when the loop is destroyed.
         QTimer::singleShot(3000, &wait, &QEventLoop::quit);
         wait.exec();
         // Called only after the wait, once the tree has had its time to reach the folder.
         window->FillCarrierList();
         holder.push_back(std::move(fixture));
         return window;
       }},
      {"FreeSpaceDialog",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         TTaskMessage m;
         m.Caption = "Ошибка";
         m.Kind = tmkError;
         m.Text = FreeSpaceShortageText("/opt/zavek/");
         m.Buttons = tbAbort | tbRetry;
         auto* window = new TTaskDialogWindow(m);
         // There is no fixture here: the holder takes the dialog itself and deletes it.
         holder.emplace_back(window);
         return window;
       }},
      {"MainWindowLinking",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto fixture = std::make_unique<TGalleryLinking>();
         TMainWindowPresenter::THooks hooks;
         // Answers with 0 at once and opens nothing, since nobody is there to close a dialog.
         hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
         fixture->Window = std::make_unique<TMainWindow4>(GetAppParams(), ProgramFolders(), hooks);
         TMainWindow4* window = fixture->Window.get();
         window->SetWorkModeAtFirstShow(false);
         window->Presenter().SetCaptionToProject(TMainWindowPresenter::kCaption, mwmStandard, "KO_2025.cfg");
         // The caption was set on the presenter, so it is copied to the title bar by hand.
         window->setWindowTitle(QString::fromStdString(window->Presenter().Caption()));
         // The page gets addresses inside the fixture. They stay good after the move below, which
         // passes on the pointer and leaves the fixture where it is in memory.
         window->LinkingPage()->Show(&fixture->Carriers.CollectCarrier(), &fixture->Project);
         window->LinkingPage()->Page().FinishFill();
         window->UpdateStepHints();
         window->resize(1280, 640);
         holder.push_back(std::move(fixture));
         return window;
       }},
      {"MainWindowMenu",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto fixture = std::make_unique<TGalleryMenus>();
         TMainWindowPresenter::THooks hooks;
         hooks.ShowWorkModeDialog = [](std::string&) { return 0; };
         fixture->Window = std::make_unique<TMainWindow4>(GetAppParams(), ProgramFolders(), hooks);
         TMainWindow4* window = fixture->Window.get();
         window->SetWorkModeAtFirstShow(false);
         // The commands work on the fixture's fake services, so choosing a menu item would not
         // reach real ones. The menus have to be in place before the window is shown and its first
         // title looked up.
         InstallMainWindowMenus(*window, new TMainWindowCommandsInstall(*window, fixture->Fakes.Services));
         window->Presenter().SetCaptionToProject(TMainWindowPresenter::kCaption, mwmStandard, "KO_2025.cfg");
         window->setWindowTitle(QString::fromStdString(window->Presenter().Caption()));
         window->LinkingPage()->Show(&fixture->Carriers.CollectCarrier(), &fixture->Project);
         window->LinkingPage()->Page().FinishFill();
         window->UpdateStepHints();
         window->resize(1280, 640);
         window->show();
         // Handling one event may post others, such as a layout followed by a repaint, so the
         // queue is run several times before the window is grabbed.
         for (int i = 0; i < 5; ++i) QApplication::processEvents();
         // A pop-up is a window of its own: the open menu is drawn over the
         // window's picture where it opens, below its title.
         QMenuBar* bar = window->menuBar();
         // value(0) gives null for an empty bar instead of failing; the picture is then the plain
         // window grabbed below.
         QAction* title = bar->actions().value(0);
         QMenu* menu = title ? title->menu() : nullptr;
         QPixmap picture = window->grab();
         if (menu) {
           bar->setActiveAction(title);
           // The lower left corner of the title in the window's coordinates. It is used twice:
           // turned into screen coordinates to open the menu, and as it is to paint the menu into
           // the picture, so both agree.
           const QPoint at = bar->mapTo(window, bar->actionGeometry(title).bottomLeft());
           menu->popup(window->mapToGlobal(at));
           for (int i = 0; i < 5; ++i) QApplication::processEvents();
           // Grabbed anew, because the first picture was taken before the title became active.
           picture = window->grab();
           QPainter painter(&picture);
           painter.drawPixmap(at, menu->grab());
           painter.end();
           menu->hide();
         }
         // The window has done its work and must not stay on the screen beside the label.
         window->hide();
         fixture->Picture = std::make_unique<QLabel>();
         fixture->Picture->setPixmap(picture);
         fixture->Picture->setFixedSize(picture.size());
         QLabel* shown = fixture->Picture.get();
         holder.push_back(std::move(fixture));
         return shown;
       }},
      {"WorkMode",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto folder = std::make_unique<TGalleryProgramFolder>();
         folder->Window = std::make_unique<TWorkModeWindow>(folder->Dir.Path(), apmZAVEKTORV, stLvlTORV, folder->Files);
         TWorkModeWindow* window = folder->Window.get();
         // The choice is made on the presenter and not by a click, so the window is then told to
         // follow it.
         window->Presenter().Select(1);
         window->FollowPresenter();
         holder.push_back(std::move(folder));
         return window;
       }},
      {"NewChapter",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto* window = new TNewChapterWindow("Сведения 2025");
         holder.emplace_back(window);
         return window;
       }},
  };
}

}  // namespace zavek
