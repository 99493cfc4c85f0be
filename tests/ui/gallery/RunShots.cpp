/*
 * Draws the windows of a control run over fake models filled with fixed data. A fixture first
 * fills its model, then opens the presenter and lastly builds the window or tree on it, and the
 * holder keeps the whole together. The progress pictures go further: a script is set on the fake
 * session, Activate plays it, and the script calls the same reporting methods on the window that a
 * session would. Time comes from a fake clock moved by hand, so the figures do not depend on the
 * machine.
 */
#include "RunShots.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

#include "ui/presenters/run/FakeControlParamsModel.h"
#include "ui/presenters/run/FakeOutDirectModel.h"
#include "ui/presenters/run/FakeProgressSession.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/ControlParamsWindow.h"
#include "ui/qt/OutDirectWindow.h"
#include "ui/qt/RuleActivityWindow.h"
#include "ui/qt/RowsModel.h"
#include "ui/presenters/run/ControlPage.h"
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include "ui/qt/ProgressWindow.h"

namespace zavek {

namespace {

using namespace std::chrono_literals;

// A session of three operations over the fixture delivery, on a fixed
// clock, played on the window as the session engine reports it.
struct TProgressShot : QObject {
  TProgressShot() {
    // An operation and its files, each with a name, a number and a size in bytes. The scripts
    // below pass matching sizes: the second operation has 52428800 and 921600, together 53350400.
    Session.Ops = {{Opaque.Op(0), {{"KO_CL (Сведения о клиентах)", 2, 1843200}}},
                   {Opaque.Op(1), {{"KO_ACC (Сведения о счетах)", 3, 52428800}, {"KO_CL (справочник)", 1, 921600}}},
                   {Opaque.Op(2), {{"KO_OPER (Операции по счетам)", 1, 209715200}}}};
    Session.Records = 18342;
    Session.FileText = "/srv/zavek/Data/ACC_20250415.TXT";
    Session.FileBytes = 17476267;
    Session.Counts = {27, 5, 12};
    Session.Total = 1044;
    // Stands in for the system's processor counters, in the layout of Linux's /proc/stat: a
    // summary line and four cores. The text is the same at each call, so the difference between
    // two readings is nothing and the picture does not vary with the load.
    Window = std::make_unique<TProgressWindow>(Session, Services.Services, nullptr, [] {
      return std::string(
          "cpu  1 1 1 1 1 0 0 0\ncpu0 10 0 10 100 0 0 0 0\ncpu1 10 0 10 100 0 0 0 0\n"
          "cpu2 10 0 10 100 0 0 0 0\ncpu3 10 0 10 100 0 0 0 0\n");
    });
    Window->Presenter().Prepare(nullptr, nullptr);
    // The picture shows the window as a desktop wide enough for it does.
    Window->resize(Window->maximumWidth(), Window->height());
  }
  // Starts operation i and leaves it half done, so that a picture can be taken in the middle. For
  // a size of 1843200 the file stands at 0, then at 460800, and after one second on the fake clock
  // at 921600; another second passes before the method returns. Finish must follow with the same i
  // and size.
  void Operation(ISessionShow& s, int i, int64_t Size) {
    s.SetCurrentOper(Opaque.Op(i));
    s.BeginOperation(Opaque.Op(i));
    s.SetTimerEnabled(true);
    s.SetStatusText("Контроль логической целостности", 0);
    s.AddFileRow(Opaque.Op(i), Opaque.File(i));
    s.SetFileProgress(Size, 0, 0, 0);
    s.SetFileProgress(Size, Size / 4, 0, 0);
    // The clock moves only here and below. An operation thus takes exactly two seconds, however
    // long the drawing lasts.
    Services.Clock.Advance(1s);
    s.SetFileProgress(Size, Size / 2, 0, 0);
    Services.Clock.Advance(1s);
  }
  // Takes the operation from half to the full size and closes it. The counters are refreshed while
  // it is still open, and the timer that Operation switched on is switched off before the end is
  // reported.
  void Finish(ISessionShow& s, int i, int64_t Size) {
    s.FileDone(Opaque.Op(i), Opaque.File(i));
    s.SetFileProgress(Size, Size, 0, 0);
    s.RefreshCounters();
    s.SetTimerEnabled(false);
    s.EndOperation(Opaque.Op(i));
  }
  test::TOpaqueSlots Opaque;
  test::TFakeProgressSession Session;
  test::TFakeServices Services;
  // Built on the session and the services above, so it is declared after them and destroyed first.
  std::unique_ptr<TProgressWindow> Window;
  // Filled by the script of the running picture only; the finished one returns the live window.
  QPixmap Running;
};

// "Параметры контроля" of a ТОРВ session with the protocol levels shown.
struct TControlParamsShot : QObject {
  TControlParamsShot() {
    // Reached through a free function and not through the model, so it is no part of the fixture
    // and is not put back when the fixture goes. It is set before Open, like the rest of the
    // settings.
    ControlParamsDatePrefixMode() = 1;
    Model.Settings.ProtocolShowControl = true;
    Model.Settings.MaxErrors = 100;
    Model.Settings.DatePrefix = "01.01.2000";
    Model.Settings.BadFile = true;
    Presenter.Open();
    Window = std::make_unique<TControlParamsWindow>(Presenter);
  }
  test::TFakeControlParamsModel Model;
  // Bound to the model when the members are initialised, before the constructor's body fills in
  // the settings; that is why Open is a separate, later call.
  TControlParamsPresenter Presenter{Model};
  std::unique_ptr<TControlParamsWindow> Window;
};

// "Настройки вывода" over four data sets, with or without a database.
struct TOutDirectShot : QObject {
  // Connected decides three things together: the description's path, the model's flag and the
  // extra click below. Without a database the path is empty and no option is clicked.
  TOutDirectShot(TAppMode Mode, bool Connected) {
    Model.fMode = Mode;
    Model.Sets = {{"KO_CL", "Сведения о клиентах", odrFileDB, false},
                  {"KO_ACC", "Сведения о счетах", odrDBAll, false},
                  {"KO_OPER", "Операции по счетам", odrTable, false},
                  {"KO_REF", "Справочник подразделений", odrFile, false}};
    // The same four sets under names without "KO_", with the same directions in the same order as
    // above.
    Model.Project = {{"CL", odrFileDB}, {"ACC", odrDBAll}, {"OPER", odrTable}, {"REF", odrFile}};
    Model.Description = Connected ? "/srv/zavek/Db/zavek_db.xml" : "";
    Model.fConnected = Connected;
    Presenter.Open();
    // Has to follow Open and precede the window, which then starts with the option already chosen.
    if (Connected) Presenter.Click(Presenter.Options(2)[1]);
    Window = std::make_unique<TOutDirectWindow>(Presenter);
  }
  test::TFakeOutDirectModel Model;
  TOutDirectPresenter Presenter{Model};
  std::unique_ptr<TOutDirectWindow> Window;
};

// "Управление правилами контроля" on the tables of a data set, one table
// partly active.
struct TRuleActivityShot : QObject, IRuleActivityModel {
  // The fixture is its own model: the presenter asks this object for the tabs. They must therefore
  // be filled before Open.
  TRuleActivityShot() {
    TRuleTab own;
    own.Caption = "DATASET\\RULES";
    own.DataSetId = "KO_ACC";
    own.DataSetName = "Сведения о счетах";
    own.OwnRules = true;
    own.DataSetNumber = 1;
    own.Containers = {{"", "", {{"R_INN", "ИНН клиента заполнен", 20001, "СН", true}}}};
    // Starts as a copy, so both tabs speak of the same data set; only the caption, the ownership
    // flag and the rules are replaced.
    TRuleTab tables = own;
    tables.Caption = "DATASET\\TABLES";
    tables.OwnRules = false;
    // The last value of a rule tells whether it is active. T2 has two of three and so is partly
    // active, T10 has its only one. R_NOTE is the rule without a message, with -1 for a code and
    // an empty kind.
    tables.Containers = {
        {"T2", "Остатки на счетах",
         {{"R_BAL", "Остаток не отрицательный", 515, "П", true},
          {"R_CUR", "Код валюты по справочнику ОКВ", 1107, "Н", false},
          {"R_NOTE", "Сверка итогов по отделению (без сообщения)", -1, "", true}}},
        {"T10", "Обороты за период", {{"R_TURN", "Обороты не превышают остатков", 1012, "СН", true}}}};
    Tabs_ = {own, tables};
    Presenter.Open();
    // Counted from zero: the tab of tables, the second in the list.
    Presenter.SetActiveTab(1);
    Window = std::make_unique<TRuleActivityWindow>(Presenter);
  }
  std::vector<TRuleTab> Tabs() override { return Tabs_; }
  // Drops what it is given, so the picture's data cannot be changed through the window.
  void Write(const std::vector<TRuleTab>&) override {}
  // The same tabs as the current ones, so the session shows no departure from the CFG.
  std::optional<std::vector<TRuleTab>> CfgTabs() override { return Tabs_; }
  bool HasOwnRules() override { return true; }
  void Log(const std::string&) override {}
  std::vector<TRuleTab> Tabs_;
  // Takes a reference to an object still under construction. Tabs_ is declared above and so
  // already exists, though empty, at that moment.
  TRuleActivityPresenter Presenter{*this};
  std::unique_ptr<TRuleActivityWindow> Window;
};

// The control page's list of a delivery of two data sets; one file lies in
// a missing archive.
struct TControlPageShot : QObject {
  TControlPageShot() {
    TControlPageDataSet cl{"Набор данных: KO_CL - Сведения о клиентах", {}};
    // The number at the end is the file's place within its data set: 0 and 1 here, and again from
    // 0 in the next set.
    cl.Files.push_back({"CL_20250415.XML", "/srv/zavek/Data/2025-04/CL_20250415.XML", "", "", true,
                        "5B1D0C3E9A7F42D8B6E1C0A93F7D2E4B8A6C1D0E3F5A7B9C2D4E6F8A0B1C3D5E", "", false, false, 0});
    cl.Files.push_back({"CL_20250416.XML", "/srv/zavek/Data/2025-04/CL_20250416.XML", "", "", true,
                        "0E9D8C7B6A5F4E3D2C1B0A9F8E7D6C5B4A3F2E1D0C9B8A7F6E5D4C3B2A1F0E9D", "", false, false, 1});
    TControlPageDataSet acc{"Набор данных: KO_ACC - Сведения о счетах", {}};
    // The file in the missing archive: its path names the archive with the file in brackets, the
    // archive is repeated in a field of its own, and the checksum is left empty.
    acc.Files.push_back({"ACC_20250415.TXT", "/srv/zavek/Data/acc.zip[ACC_20250415.TXT]", "", "/srv/zavek/Data/acc.zip",
                         false, "", "", true, false, 0});
    acc.Files.push_back({"ACC_20250416.TXT", "/srv/zavek/Data/ACC_20250416.TXT", "", "", true,
                         "7F3A1C5E9B2D4F6A8C0E1B3D5F7A9C2E4B6D8F0A1C3E5B7D9F2A4C6E8B0D1F3A", "", false, false, 1});
    // Filled before the model is put over the page, so the tree finds all its rows at once.
    Page.Fill({cl, acc});
    Model = std::make_unique<TRowsModel>(Page);
    Tree = std::make_unique<QTreeView>();
    Tree->setModel(Model.get());
    Tree->setUniformRowHeights(true);
    for (int c = 0; c < Page.ColumnCount(); ++c) Tree->header()->resizeSection(c, Page.Column(c).Width);
    // Opens the rows that exist now, and so has to come after the model is set.
    Tree->expandAll();
    Tree->resize(1180, 260);
  }
  TControlPagePresenter Page;
  std::unique_ptr<TRowsModel> Model;
  // The view goes first, then the model, then the page they read from.
  std::unique_ptr<QTreeView> Tree;
};

}  // namespace

std::vector<TGalleryShot> RunShots() {
  return {
      {"ControlPage",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto shot = std::make_unique<TControlPageShot>();
         QWidget* tree = shot->Tree.get();
         holder.push_back(std::move(shot));
         return tree;
       }},
      {"RuleActivity",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto shot = std::make_unique<TRuleActivityShot>();
         QWidget* window = shot->Window.get();
         holder.push_back(std::move(shot));
         return window;
       }},
      {"OutDirectTORV",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto shot = std::make_unique<TOutDirectShot>(apmZAVEKTORV, false);
         QWidget* window = shot->Window.get();
         holder.push_back(std::move(shot));
         return window;
       }},
      {"OutDirectOLM",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto shot = std::make_unique<TOutDirectShot>(apmZAVEKOLM, true);
         QWidget* window = shot->Window.get();
         holder.push_back(std::move(shot));
         return window;
       }},
      {"ControlParams",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto shot = std::make_unique<TControlParamsShot>();
         QWidget* window = shot->Window.get();
         holder.push_back(std::move(shot));
         return window;
       }},
      {"ProgressRunning",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto shot = std::make_unique<TProgressShot>();
         TProgressShot* p = shot.get();
         // Only stored here and run within Activate. The bare pointer stays valid, as the holder
         // later takes over the same object.
         p->Session.Script = [p](ISessionShow& s) {
           p->Operation(s, 0, 1843200);
           p->Finish(s, 0, 1843200);
           p->Operation(s, 1, 52428800);
           s.SetCaption("Контроль файла ACC_20250415.TXT");
           s.SetStatusText("/srv/zavek/Data/ACC_20250415.TXT", 1);
           s.RefreshCounters();
           // The window is shown and grabbed inside the script, because by the time Activate
           // returns the session has moved on. At this point the first operation is finished and
           // the second stands at 26214400 of 52428800.
           p->Window->show();
           for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
           p->Running = p->Window->grab();
           // Closes the second operation after the picture, so that the timer is off before the
           // script ends.
           p->Finish(s, 1, 52428800);
         };
         // Must come before Running is read, which is empty until the script has run.
         p->Window->Presenter().Activate();
         auto* picture = new QLabel;
         picture->setPixmap(p->Running);
         picture->resize(p->Running.size());
         holder.push_back(std::move(shot));
         // The label is independent of the fixture, so the holder owns it as an entry of its own.
         holder.emplace_back(picture);
         return picture;
       }},
      {"ProgressFinished",
       [](std::vector<std::unique_ptr<QObject>>& holder) -> QWidget* {
         auto shot = std::make_unique<TProgressShot>();
         TProgressShot* p = shot.get();
         p->Session.Script = [p](ISessionShow& s) {
           // The whole of each operation: 53350400 is the sum of the second one's two files.
           // Played to the end, the three operations take six seconds on the fake clock.
           const int64_t sizes[] = {1843200, 53350400, 209715200};
           for (int i = 0; i < 3; ++i) {
             p->Operation(s, i, sizes[i]);
             p->Finish(s, i, sizes[i]);
           }
           s.SetStatusText("Всего выполнено операций: 3", 1);
           s.SetCaption("Протоколы сформированы");
           s.StopSession(false);
           s.ProgressDone();
         };
         p->Window->Presenter().Activate();
         QWidget* window = p->Window.get();
         holder.push_back(std::move(shot));
         return window;
       }},
  };
}

}  // namespace zavek
