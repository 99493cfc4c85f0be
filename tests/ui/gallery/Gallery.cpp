// The screenshot gallery: every window of the binding drawn over the fixture
// project with a fixed clock, one PNG per window named after it, for
// reviewers to look at as a new user would.
//
//   zavek_ui_gallery <folder>           draws every window into the folder
//   zavek_ui_gallery --check <folder>   each picture is there and not blank
#include <stdlib.h>    // setenv
#include <sys/stat.h>  // mkdir

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "logging/Logger2.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/MessageQueue.h"
#include "platform/Seam.h"
#include "platform/FileIO.h"
#include "platform/SharedLibrary.h"
#include "plugins/abi/StatOperations.h"
#include "ViewerWindow.h"
#include "project/DataSet.h"
#include "project/ModelFiles.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/common/Look.h"
#include "ui/qt/GuiApplication.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "project/VarList.h"
#include "services/AppParams.h"
#include "ui/qt/DiagnosticWindows.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/EditorWindows.h"
#include "ui/qt/ErrorReportWindow.h"
#include "ui/qt/EditorStylesQt.h"
#include "ui/qt/InplaceComboPanel.h"
#include "ui/qt/RowsModel.h"
#include "ui/qt/MsgBoxWindow.h"
#include "ui/qt/PickerWindows.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/QtDialogPresenter.h"
#include "ui/qt/QtLook.h"
#include "ui/qt/QtText.h"
#include "ui/qt/ResultDialogs.h"
#include "ui/qt/WorkAnimatePanel.h"
#include "ui/presenters/common/FakeServices.h"
#include "EditorShots.h"
#include "CfgTreeShots.h"
#include "DBDesignerShots.h"
#include "DesignerShots.h"
#include "OperationShots.h"
#include "MainWindowShots.h"
#include "IntegrityShots.h"
#include "RunShots.h"

namespace zavek {
namespace {

// The statistics plug-in beside the gallery, filled through its interfaces
// as the program fills it after a run; its window is the plug-in's.
struct TOrreryShot : QObject {
  // Finds the plug-in's factory by name and asks it for the statistics object. If the symbol or
  // the object is not there, Ops stays null and the filling is skipped; the destructor checks for
  // that too.
  TOrreryShot() {
    Library.Load(ProgramFolder() + "liborrery.so");
    auto make = Library.SymbolAs<orrery::TGetOperationsClass>("GetOperationsClass");
    Ops = make ? make(0, 0, "/nowhere/StatInfo.xml") : nullptr;
    if (!Ops) return;
    const char* protocol = "D:\\ZAVEK\\Out\\2025.04.15 09.30.12.418\\ProtocolSP.txt";
    const char* partKO = "D:\\ZAVEK\\Out\\2025.04.15 09.30.12.418\\ProtocolKO_CL.txt";
    orrery::IStatOperation* op = Ops->AddOperation("Контроль файла сведений о клиентах CL_20250415.XML");
    // The first argument is a count. This general message has 12, and the two messages with the
    // same code that name a field, INN with 9 and OGRN with 3, add up to it. Keep the sums equal
    // when changing the numbers.
    op->AddErrorByPrfx_New(12, orrery::empNesootvS, 20001, "Не заполнено обязательное поле %s", partKO, 1, 1, "", "");
    op->AddErrorByPrfx_New(9, orrery::empNesootvS, 20001, "Не заполнено поле INN", partKO, 1, 1, "INN$ИНН клиента", "");
    op->AddErrorByPrfx_New(3, orrery::empNesootvS, 20001, "Не заполнено поле OGRN", partKO, 1, 1, "OGRN$ОГРН", "");
    op->AddErrorByPrfx_New(4, orrery::empNesootv, 1107, "Дата открытия счёта позже отчётной даты", protocol, 1, 0, "", "");
    op->AddErrorByPrfx_New(1, orrery::empNesootv, 1012, "Неверная контрольная сумма ИНН", protocol, 1, 0, "", "");
    op->AddErrorByPrfx_New(27, orrery::empPredupr, 510, "Адрес не найден в справочнике ФИАС", protocol, 1, 0, "", "");
    op->AddErrorByPrfx_New(1, orrery::empInformation, 501, "Обработано записей: %d", protocol, 1, 0, "", "");
    // The pointer to the operation is given back once its messages are in. The same variable is
    // then reused for the second operation, which is released in the same way.
    op->Release();
    op = Ops->AddOperation("Контроль файла счетов ACC_20250415.TXT");
    op->AddErrorByPrfx_New(2, orrery::empPredupr, 515, "Остаток на счёте отрицательный", protocol, 1, 0, "", "");
    op->Release();
    // The tree is generated after both operations are complete, inside one update bracket.
    Ops->BeginUpdate();
    Ops->GenerateTree();
    Ops->EndUpdate();
  }
  ~TOrreryShot() override {
    // The statistics object is released before the plug-in's own cleanup is called. Both run in
    // the destructor body, while the Library member still exists, so the plug-in's code is still
    // loaded.
    if (Ops) Ops->Release();
    if (auto free = Library.SymbolAs<orrery::TFreeOperationsClass>("FreeOperationsClass")) free();
  }
  QWidget* Window() {
    auto handle = Library.SymbolAs<orrery::TGetHandleWindow>("GetHandleWindow");
    // The handle is the plug-in's own widget, passed as a plain value. It is not put in the
    // holder, so nothing here deletes it.
    QWidget* w = handle ? reinterpret_cast<QWidget*>(handle()) : nullptr;
    // The offscreen screen is 800 pixels wide; the window is drawn at the
    // width its columns give it on a full HD monitor.
    if (w) w->resize(1180, w->height());
    return w;
  }
  TSharedLibrary Library;
  orrery::IStatOperations* Ops = nullptr;
};

// The file viewer over two protocol pages of a session, with the search the
// statistics window asks for.
struct TLanternShot : QObject {
  // Writes two protocol files to a fixed temporary folder and loads them. The five viewer shots
  // each construct this struct, so the files are rewritten with the same text every time.
  TLanternShot() {
    const std::string folder = QDir::tempPath().toStdString() + "/zavek_gallery_lantern/";
    QDir().mkpath(QString::fromStdString(folder));
    std::string protocol =
        "ПРОТОКОЛ ФОРМАТНО-ЛОГИЧЕСКОГО КОНТРОЛЯ\r\n"
        "Сеанс контроля: 15.04.2025 09:30:12\r\n"
        "Набор данных: KO_CL (Сведения о клиентах), файл CL_20250415.XML\r\n"
        "\r\n";
    // Records are numbered in steps of 17, from 17 to 680. Every fourth one is a serious finding,
    // which makes 10 of 40, and the rest are warnings. At i = 4 a long note is put in front of
    // record 68 to show word wrapping, so the searched word first occurs right after the note.
    for (int i = 1; i <= 40; ++i)
      protocol += std::string(i == 4 ? "Примечание: записи без ИНН проверены по справочнику ФИАС и по реестру клиентов "
                                       "отделения, сведения о которых получены вместе с файлом; длинная строка "
                                       "переносится по словам\r\n"
                                     : "") +
                  "Запись " + std::to_string(i * 17) +
                  (i % 4 ? ": ПРЕДУПРЕЖДЕНИЕ. Адрес не найден в справочнике ФИАС\r\n"
                         : ": СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. (Код сообщения 20001) Не заполнено поле INN\r\n");
    protocol += "ИТОГО: 40 сообщений\r\n";
    // The text is built in UTF-8 and stored in cp1251, which has to agree with the pcWIN1251
    // passed to Load below.
    WriteFileAtomic(folder + "ProtocolSP.txt", Utf8ToCp1251(protocol));
    WriteFileAtomic(folder + "ProtocolKO_CL.txt", Utf8ToCp1251("Параметр INN\r\n  Не заполнено поле INN\r\n"));
    // An entry is a key, the character 1D and a value. A hex escape takes in every hex digit after
    // it, so the literal either ends there or goes on with a Cyrillic letter. A value starting
    // with a digit or a Latin letter from A to F would need a split literal.
    Window.Load(lantern::ParseViewerEntries({"FILENAME\x1D" + folder + "ProtocolSP.txt",
                                             "FILENAME\x1D" + folder + "ProtocolKO_CL.txt",
                                             "FINSSTR\x1DНЕСООТВЕТСТВИЕ"}),
                lantern::pcWIN1251);
  }
  lantern::TImmediateWork Work;
  // Swallows the viewer's messages and answers no to its questions, so that no message box waits
  // for a user while pictures are taken.
  struct TQuiet final : lantern::IViewerDialogs {
    void Warn(const lantern::TViewerWarning&) override {}
    bool Ask(const std::string&) override { return false; }
    void Notice(const std::string&) override {}
    void ViewerError(const std::string&) override {}
    void ViewerWarning(const std::string&) override {}
  } Dialogs;
  // Takes the addresses of Dialogs and Work, so both are declared above it and outlive it.
  lantern::TLanternWindow Window{&Dialogs, &Work};
  // Holds the find, go-to or progress dialog made by Window. Being declared last, it is destroyed
  // before the window that made it.
  std::unique_ptr<QDialog> Dialog;
};

// Draws one window: returns the widget to grab (kept alive by the holder).
struct TShot {
  // Becomes the PNG's file name in Draw and the name Check looks for, so it has to be unique
  // across all the shot lists. A repeated name would overwrite the earlier picture.
  const char* Name;
  std::function<QWidget*(std::vector<std::unique_ptr<QObject>>& Holder)> Draw;
};

// A window that frees itself when closed (as the program's own do): closed
// when the shot is done with it.
struct TCloseOnRelease : QObject {
  // Does not own the window. The QPointer turns null if the window is deleted earlier, and the
  // destructor then has nothing to close.
  explicit TCloseOnRelease(QWidget* Window) : FWindow(Window) {}
  ~TCloseOnRelease() override {
    if (FWindow) FWindow->close();
  }
  QPointer<QWidget> FWindow;
};

// Creates an object, leaves it with the holder and returns a plain pointer to it. Draw empties the
// holder from the back, so whatever another object depends on must be kept first: the project,
// then the presenter, then the window. T has to derive from QObject.
template <class T, class... A>
T* Keep(std::vector<std::unique_ptr<QObject>>& holder, A&&... args) {
  auto owned = std::make_unique<T>(std::forward<A>(args)...);
  T* raw = owned.get();
  holder.push_back(std::move(owned));
  return raw;
}

// A presenter that lives as long as the window drawing it.
template <class P>
struct TPresenterHolder : QObject {
  // Passes its arguments straight on to P. The QObject base lets the holder keep types that are
  // not QObjects themselves, which is why projects and row lists are wrapped in it as well as
  // presenters.
  template <class... A>
  explicit TPresenterHolder(A&&... args) : Presenter(std::forward<A>(args)...) {}
  P Presenter;
};

// The closing line speaks of 5 errors, and five findings stand above it. Change both together.
const char* kMetadataFindings =
    "Секция OLMDATASETMETADATA: не задан обязательный атрибут \"Наименование набора данных\".\r\n"
    "Набор данных \"KO_CL\", поле \"CL_DATE\": маска даты \"ДД.ММ.ГГГГ\" не соответствует типу поля DATE, "
    "ожидается маска из допустимого списка масок даты.\r\n"
    "Набор данных \"KO_ACC\", правило RULE3: переменная $VAR12 не определена.\r\n"
    "Набор данных \"KO_ACC\", индекс INDEX1: поле ключа \"ACC_NUM\" отсутствует в наборе данных.\r\n"
    "Операция 2 (КОНВ): набор данных \"KO_RT\" не связан ни с одним внешним набором данных.\r\n"
    "Проверка метаданных завершена: обнаружено 5 ошибок.";

// The requested data sets of the fixture project as the pickers list them.
void FillGalleryDataSets(TMDProject& project) {
  RegisterProjectClasses();
  const std::pair<const char*, const char*> kSets[] = {
      {"KO_CL", "Сведения о клиентах"},
      {"KO_ACC", "Счета клиентов"},
      {"KO_OPER", "Операции по счетам"},
      {"KO_REST", "Остатки на счетах"},
      {"KO_CARD", "Банковские карты"},
  };
  // Sets are added in table order, and the picker shots tick them by row number. Counted from
  // zero, row 1 is KO_ACC and row 3 is KO_REST.
  for (const auto& [name, caption] : kSets) {
    TMDDatasetBase& ds = project.AddNewDatasetBase();
    ds.SetId(std::string("ID_") + name);
    ds.SetMDName(name);
    ds.SetMDCaption(caption);
  }
}

// The shared styles of the editor's lists, one row each, the pictures of
// the lists and the entries of the two image combos.
class TStyleRows final : public TFlatViewRows {
 public:
  struct TRow {
    std::string Name, Sample;
    // Points into the list returned by CellStyles(), so that list has to outlive the rows. It is
    // null for picture and combo rows, which the colour and bold methods test for.
    const TCellStyle* Style = nullptr;
    int Icon = -1;
  };
  TStyleRows() {
    for (const TCellStyle& s : CellStyles()) FRows.push_back({s.Name, "KO_ACC: правило RULE3", &s});
    // Picture numbers start at 1 and are also the icon ids. Pictures 1 and 2 have their captions
    // crossed: 1 is labelled kind 2 and 2 is labelled kind 1, while 3 stays 3. Picture 4 is the
    // link to another kind, and the later ones are states.
    for (int i = 1; i <= kArrowPictureCount; ++i)
      FRows.push_back({"cxImageCollectionListArrow " + std::to_string(i),
                       i == 4  ? std::string("связь операций другого вида")
                       : i < 4 ? "связь операций вида " + std::to_string(i == 2 ? 1 : i == 1 ? 2 : i)
                               : std::string("состояние"),
                       nullptr, i});
    for (const TImageComboItem& c : ConstantTypeItems())
      FRows.push_back({"ImageComboBoxItem1 " + std::to_string(c.Value), c.Description});
    for (const TImageComboItem& c : RuleCriticalityItems())
      FRows.push_back({"ImageComboBoxCritical " + std::to_string(c.Value), c.Description});
  }
  int FlatCount() const override { return static_cast<int>(FRows.size()); }
  int ColumnCount() const override { return 2; }
  TViewColumn Column(int c) const override { return {c == 0 ? "Элемент dmStyle" : "Как выглядит", caLeft, c == 0 ? 250 : 0}; }
  std::string Text(TRowKey r, int c) const override { return c == 0 ? At(r).Name : At(r).Sample; }
  // Style applies to the sample column alone, so the name column stays plain and readable. An
  // empty result means the row sets no colour of its own.
  std::optional<TRgb> Foreground(TRowKey r, int c) const override {
    return c == 1 && At(r).Style ? At(r).Style->TextColor : std::nullopt;
  }
  std::optional<TRgb> Background(TRowKey r, int c) const override {
    return c == 1 && At(r).Style ? At(r).Style->Background : std::nullopt;
  }
  bool Bold(TRowKey r, int c) const override { return c == 1 && At(r).Style && At(r).Style->Bold; }
  int IconId(TRowKey r, int c) const override { return c == 1 ? At(r).Icon : -1; }

 private:
  // Turns the key back into a position in FRows, so the key must come from these rows.
  const TRow& At(TRowKey r) const { return FRows[static_cast<size_t>(IndexOfKey(r))]; }
  std::vector<TRow> FRows;
};

// Builds the table of names and draw functions. No window is made until a Draw entry is called, so
// Check can use the same table just for its names. Objects declared static inside the entries live
// on after the shot, and some entries therefore reset them first.
std::vector<TShot> Shots() {
  std::vector<TShot> shots = {
      {"MsgBox",
       [](auto& holder) -> QWidget* {
         auto* p = Keep<TPresenterHolder<TMsgBoxPresenter>>(holder, kMetadataFindings,
                                                            "Ошибка проверки текущих метаданных");
         auto* w = Keep<TMsgBoxWindow>(holder, p->Presenter);
         w->resize(640, 300);
         return w;
       }},
      {"ErrorInfo",
       [](auto& holder) -> QWidget* {
         auto* p = Keep<TPresenterHolder<TErrorInfoPresenter>>(
             holder, "С набором данных «Клиенты» не могут быть связаны следующие файлы:",
             "\"CL_20250301.XML\",\"ACC 20250301.TXT\",\"RT_20250301.DBF\",\"Копия CL_20250301.XML\",");
         return Keep<TErrorInfoWindow>(holder, p->Presenter);
       }},
      {"UploadResult",
       [](auto& holder) -> QWidget* {
         // In the first row the last three numbers add up to the first: 12401 + 61 + 18 = 12480.
         // In the third they fall 41 short, and the last row is all zeros, so the dialog is shown
         // with different cases.
         std::vector<TUploadResultRow> rows = {
             {"Клиенты", "\xCA\xEB\xE8\xE5\xED\xF2\xFB", 12480, 12401, 61, 18},
             {"Счета клиентов", "\xD1\xF7\xE5\xF2\xE0", 35112, 35112, 0, 0},
             {"Операции по счетам", "\xCE\xEF\xE5\xF0\xE0\xF6\xE8\xE8", 208344, 207990, 301, 12},
             {"Архив остатков", "\xC0\xF0\xF5\xE8\xE2", 0, 0, 0, 0},
         };
         auto* p = Keep<TPresenterHolder<TUploadResultPresenter>>(holder, std::move(rows));
         return Keep<TUploadResultWindow>(holder, p->Presenter);
       }},
      {"VisualStyle",
       [](auto& holder) -> QWidget* {
         std::vector<std::string> names;
         for (const TVisualStyle& s : VisualStyles()) names.push_back(s.Name);
         auto* p = Keep<TPresenterHolder<TVisualStylePresenter>>(holder, std::move(names), kDefaultVisualStyle);
         return Keep<TVisualStyleWindow>(holder, p->Presenter);
       }},
      {"SelectSection",
       [](auto& holder) -> QWidget* {
         auto* p = Keep<TPresenterHolder<TSelectSectionPresenter>>(holder);
         p->Presenter.SetTicked(1, true);
         return Keep<TSelectSectionWindow>(holder, p->Presenter);
       }},
      {"CheckedList",
       [](auto& holder) -> QWidget* {
         auto* project = Keep<TPresenterHolder<TTestProject>>(holder);
         FillGalleryDataSets(project->Presenter);
         auto* p = Keep<TPresenterHolder<TCheckedListPresenter>>(holder, "Выбор наборов данных операции");
         // The list is shown before the checks are set, because SetCheck addresses rows by their
         // number in it.
         p->Presenter.ShowList(project->Presenter.ListDS());
         p->Presenter.SetCheck(1, 0, true);
         p->Presenter.SetCheck(3, 0, true);
         return Keep<TCheckedListWindow>(holder, p->Presenter);
       }},
      {"ChooseNDbyCFG",
       [](auto& holder) -> QWidget* {
         auto* source = Keep<TPresenterHolder<TTestProject>>(holder);
         auto* target = Keep<TPresenterHolder<TTestProject>>(holder);
         FillGalleryDataSets(source->Presenter);
         auto* p = Keep<TPresenterHolder<TChooseNDbyCFGPresenter>>(holder, source->Presenter, target->Presenter);
         // The source project is filled and the target is left empty. The single call here clears
         // the check of row 3.
         p->Presenter.SetCheck(3, 0, false);
         return Keep<TChooseNDbyCFGWindow>(holder, p->Presenter);
       }},
      {"DropForm",
       [](auto& holder) -> QWidget* {
         static TCheckComboItems combo;
         // The list is static so that it outlasts the form working on it, and it is assigned
         // afresh on each draw so that no earlier change of the checks carries over.
         combo = {{"Ошибки форматного контроля", true},
                  {"Ошибки логического контроля", true},
                  {"Предупреждения", false},
                  {"Сообщения о пропущенных записях", false},
                  {"Сообщения справочного контроля", true}};
         auto* w = Keep<TDropFormWindow>(holder);
         w->Open(std::make_unique<TDropFormPresenter>(combo), QPoint(0, 0), 280);
         return w;
       }},
      {"InplaceEditorComboBox",
       [](auto& holder) -> QWidget* {
         auto* p = Keep<TPresenterHolder<TInplaceEditorComboBoxPresenter>>(holder);
         p->Presenter.InitPopupPanelComboBox("Поле набора данных", true, true);
         for (const char* f : {"CL_NAME", "CL_DATE", "CL_INN", "CL_RESIDENT", "ACC_NUM", "ACC_SUM"})
           p->Presenter.AddRow(f);
         auto* w = Keep<TInplaceComboPanel>(holder, p->Presenter);
         w->Popup(QPoint(0, 0), 260);
         // Counted from zero, these rows are CL_DATE and ACC_NUM. They are selected after the
         // panel has popped up.
         p->Presenter.SetSelected({1, 4});
         return w;
       }},
      {"SynonymEdit",
       [](auto& holder) -> QWidget* {
         static TMDODatasetKOField field(nullptr);
         // Names and values alternate, parted by a double slash: "Да" goes with 1 and "Нет" with
         // 0. The value of the last pair consists of slashes itself, so they are escaped with
         // backslashes to keep them from being read as a separator.
         ParseKOFieldSynonyms(Utf8ToCp1251("Да//1//Нет//0//Не указано//\\/\\/"), &field);
         auto* p = Keep<TPresenterHolder<TSynonymEditPresenter>>(holder, field);
         auto* w = Keep<TSynonymEditWindow>(holder, p->Presenter);
         w->resize(340, 220);
         return w;
       }},
      {"VarsCalcOrder",
       [](auto& holder) -> QWidget* {
         static TMDCollectVars vars;
         // The collection is static, so names left by an earlier call are dropped before the six
         // are added.
         vars.Clear();
         for (const char* n : {"V_SUM_OPER", "V_REST_BEG", "V_REST_END", "V_ACC_TYPE", "V_CL_RESIDENT", "V_CHECK_DATE"})
           vars.AddNewVar(n);
         auto* p = Keep<TPresenterHolder<TVarsCalcOrderPresenter>>(holder, &vars);
         return Keep<TVarsCalcOrderWindow>(holder, p->Presenter);
       }},
      {"SelectFileDB",
       [](auto& holder) -> QWidget* {
         static test::TNoFiles files;
         files.Answer = "/srv/zavek/Metadata/Db/settings_pg.xml";
         auto* p = Keep<TPresenterHolder<TSelectFileDBPresenter>>(holder, "/srv/zavek/Metadata/Metadata.cfg", files);
         QWidget* w = Keep<TSelectFileDBWindow>(holder, p->Presenter);
         w->findChild<QAction*>("ButtonedEdit1RightButton")->trigger();
         return w;
       }},
      {"MemoryAvailable",
       [](auto& holder) -> QWidget* {
         static test::TFakeSystemProbe probe;
         probe.Physical = 6764573491ull;
         probe.Virtual = 140735340871680ull;
         probe.Disk = 215ull << 30;
         probe.Mounts = {"/", "/home", "/srv/zavek"};
         // Opened as "-DEBUG -SM" opens it, over the fixed probe and the
         // gallery's clock.
         TPresenterServices& services = ProgramPresenterServices();
         // The fixed probe is swapped in while the window opens, and the previous one is put back
         // right after. The probe is static, so it stays valid if the window goes on using it.
         ISystemProbe* system = std::exchange(services.System, &probe);
         TAppParams params;
         params.Debug = true;
         params.DebugShowMemoryCount = 1;
         QWidget* w = ShowStartDebugWindows(params);
         services.System = system;
         // Physical memory drops from about 6.3 to 5.5 GiB, and the clock is then moved on by one
         // second, so a reading taken on the timer sees the new value. The cast succeeds when the
         // scheduler is the manual clock that Draw installs.
         probe.Physical = 5905580032ull;
         if (auto* ticks = dynamic_cast<test::TManualClock*>(services.Scheduler))
           ticks->Advance(std::chrono::milliseconds(1000));
         // The window frees itself when closed; the holder closes it.
         holder.push_back(std::make_unique<TCloseOnRelease>(w));
         return w;
       }},
      {"WorkAnimate",
       [](auto& holder) -> QWidget* {
         auto* host = Keep<QWidget>(holder);
         host->resize(TWorkAnimatePanel::kWidth + 150, TWorkAnimatePanel::kHeight);
         auto* panel = new TWorkAnimatePanel(host);
         const QString caption = "Подготовка к запуску контроля данных...";
         // The width depends on the caption measured in the panel's own font, so the panel has to
         // exist first. The host starts out larger and is then shrunk to the panel. The panel is a
         // child of the host and is deleted with it.
         panel->resize(WorkAnimatePanelWidth(panel->fontMetrics().horizontalAdvance(caption)), TWorkAnimatePanel::kHeight);
         panel->SetFrame(caption, Qt8(ElapsedText(83000)), 7);
         host->resize(panel->size());
         return host;
       }},
      {"TaskDialog",
       [](auto& holder) -> QWidget* {
         TTaskMessage m;
         m.Kind = tmkConfirmation;
         m.Title = "В проекте есть несохранённые изменения";
         m.Text = "Файл метаданных «Metadata.cfg» изменён другой программой. Перезагрузить метаданные "
                  "и отказаться от изменений проекта?";
         m.Buttons = tbYes | tbNo | tbCancel;
         m.CustomButtons = {{"Сохранить проект и перезагрузить", 100, true},
                            {"Продолжить без перезагрузки", 101, false}};
         return Keep<TTaskDialogWindow>(holder, m);
       }},
      {"ErrorReport",
       [](auto& holder) -> QWidget* {
         // These four are static, so they outlive the presenter that is built on them.
         static test::TManualClock clock;
         static test::TFakeDesktop desktop;
         static TProgramErrorReportLog log;
         static TShellZipPacker packer;
         auto* p = Keep<TPresenterHolder<TMsgErrorReportPresenter>>(
             holder, clock, desktop, log, packer, TErrorReportPlaces{}, kDefaultSupportAddress);
         p->Presenter.Show("Сбой выполнения операции 2 (КОНВ) набора данных \"KO_ACC\".\r\n"
                           "Ошибка чтения блока данных файла \"ACC_20250301.TXT\": запись 18311 обрывается "
                           "до конца последнего поля.",
                           "Ошибка");
         return Keep<TMsgErrorReportWindow>(holder, p->Presenter);
       }},
      {"EditorStyles",
       [](auto& holder) -> QWidget* {
         auto* rows = Keep<TPresenterHolder<TStyleRows>>(holder);
         auto* model = Keep<TRowsModel>(holder, rows->Presenter);
         model->SetIcons(ArrowPictures());
         auto* view = Keep<QTreeView>(holder);
         view->setRootIsDecorated(false);
         view->setModel(model);
         // Sections exist once the model is set, so the column is sized after setModel.
         view->header()->resizeSection(0, 250);
         view->resize(900, 380);
         // Clears the current row, so that no selection colour covers the styles being shown.
         view->setCurrentIndex({});
         return view;
       }},
      {"TextEditor",
       [](auto& holder) -> QWidget* {
         auto* owner = Keep<QWidget>(holder);
         ShowTextEditor(QPoint(0, 0),
                        "IF ($VAR1 > 0) AND (CL_DATE <= $CONST_DATE)\\n  THEN RESULT := 1\\n  ELSE RESULT := 0\\n"
                        "// клиенты с датой открытия счёта до отчётной даты",
                        owner, {});
         // The editor is a shared widget that the holder does not own. The holder keeps just its
         // owner, and Draw hides the editor after the grab.
         return SharedTextEditor();
       }},
      {"Statistics", [](auto& holder) -> QWidget* { return Keep<TOrreryShot>(holder)->Window(); }},
      {"Lantern", [](auto& holder) -> QWidget* { return &Keep<TLanternShot>(holder)->Window.Form(); }},
      {"LanternFind",
       [](auto& holder) -> QWidget* {
         auto* shot = Keep<TLanternShot>(holder);
         // The dialog is stored in the shot, so it stays alive for the grab and is released
         // together with its viewer.
         shot->Dialog = shot->Window.MakeFindDialog();
         return shot->Dialog.get();
       }},
      {"LanternGoto",
       [](auto& holder) -> QWidget* {
         auto* shot = Keep<TLanternShot>(holder);
         shot->Dialog = shot->Window.MakeGotoDialog();
         return shot->Dialog.get();
       }},
      {"LanternProgress",
       [](auto& holder) -> QWidget* {
         auto* shot = Keep<TLanternShot>(holder);
         shot->Dialog = shot->Window.MakeProgressDialog("Поиск \"Не заполнено поле INN\":");
         // As it stands part-way through a large protocol.
         QDialog* dialog = shot->Dialog.get();
         // No search runs here. The bar and the second label are set by hand to the same 40%, and
         // are left alone if the dialog has no such children.
         if (auto* bar = dialog->findChild<QProgressBar*>()) bar->setValue(40);
         const auto labels = dialog->findChildren<QLabel*>();
         if (labels.size() > 1) labels[1]->setText(QStringLiteral("Поиск 40%"));
         return shot->Dialog.get();
       }},
      {"LanternIndexing",
       [](auto& holder) -> QWidget* {
         auto* shot = Keep<TLanternShot>(holder);
         shot->Dialog = shot->Window.MakeProgressDialog("");
         // Counting lines towards line 250000 of a large file, a few seconds in.
         const lantern::TProgressTexts texts =
             lantern::ProgressTexts(int64_t{1} << 30, int64_t{3} << 30, 120000, 250000, std::chrono::milliseconds(4200));
         QDialog* dialog = shot->Dialog.get();
         // One GiB out of three gives 33%, in step with the sizes passed to ProgressTexts. Those
         // sizes are int64_t because three GiB does not fit a 32-bit int.
         if (auto* bar = dialog->findChild<QProgressBar*>()) bar->setValue(33);
         const auto labels = dialog->findChildren<QLabel*>();
         if (labels.size() > 1) {
           labels[0]->setText(QString::fromStdString(texts.Search));
           labels[1]->setText(QString::fromStdString(texts.Percent));
         }
         return shot->Dialog.get();
       }},
      {"DateEditor",
       [](auto& holder) -> QWidget* {
         auto* owner = Keep<QWidget>(holder);
         ShowDateEditor(QPoint(0, 0), "15.04.2025", owner, {});
         return SharedDateEditor();
       }},
      {"MetadataEditor", [](auto& holder) { return gallery::DrawMetadataEditor(holder, 0, -1); }},
      {"MetadataEditorDataSets", [](auto& holder) { return gallery::DrawMetadataEditor(holder, 1, 1); }},
      {"MetadataEditorOperations", [](auto& holder) { return gallery::DrawMetadataEditor(holder, 3, 0); }},
      {"NewFieldsName", [](auto& holder) { return gallery::DrawNewFieldsName(holder); }},
      {"LoadMetaData", [](auto& holder) { return gallery::DrawLoadMetaData(holder); }},
  };
  // TGalleryShot and TShot have the same fields but are separate types, so the entries are copied
  // over field by field.
  for (const TGalleryShot& shot : CfgTreeShots()) shots.push_back({shot.Name, shot.Draw});
  for (const TGalleryShot& shot : MainWindowShots()) shots.push_back({shot.Name, shot.Draw});
  for (const TGalleryShot& shot : DesignerShots()) shots.push_back({shot.Name, shot.Draw});
  for (const TGalleryShot& shot : IntegrityShots()) shots.push_back({shot.Name, shot.Draw});
  for (const TGalleryShot& shot : OperationShots()) shots.push_back({shot.Name, shot.Draw});
  for (const TGalleryShot& shot : RunShots()) shots.push_back({shot.Name, shot.Draw});
  for (const TGalleryShot& shot : DBDesignerShots()) shots.push_back({shot.Name, shot.Draw});
  return shots;
}

// Not blank: more than a handful of colours, as any drawn window has.
bool IsDrawn(const QImage& image) {
  // A missing or unreadable file gives a null image. Anything under 50 by 30 pixels also counts as
  // not drawn.
  if (image.isNull() || image.width() < 50 || image.height() < 30) return false;
  QRgb first = image.pixel(0, 0);
  int differing = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2)
      if (image.pixel(x, y) != first) ++differing;
  // Every second pixel in both directions is compared with the top-left one, which samples a
  // quarter of the picture. More than 1/400 of the full area has to differ, about 1% of the
  // samples. At 1000 by 760 that means more than 1900 of 190000.
  return differing > (image.width() * image.height()) / 400;
}

// Goes through the whole list and reports each missing or blank picture instead of stopping at the
// first. Returns 1 if there was at least one, otherwise 0. Extra files in the folder are not
// looked at.
int Check(const QString& folder) {
  int failed = 0;
  for (const TShot& shot : Shots()) {
    const QString file = QDir(folder).filePath(QString(shot.Name) + ".png");
    const QImage image(file);
    if (image.isNull()) {
      std::fprintf(stderr, "%s: missing\n", file.toUtf8().constData());
      ++failed;
    } else if (!IsDrawn(image)) {
      std::fprintf(stderr, "%s: blank\n", file.toUtf8().constData());
      ++failed;
    } else {
      std::printf("%s: %dx%d\n", file.toUtf8().constData(), image.width(), image.height());
    }
  }
  return failed == 0 ? 0 : 1;
}

int Draw(const QString& folder) {
  QDir().mkpath(folder);
  TTestProject project;
  TFakeProjectApplication application(&project);
  test::TManualClock clock;
  // A copy of the program's services with the clock and scheduler replaced by the manual clock, so
  // time moves just when a shot advances it. The copy and the clock are declared before the
  // installer below and so outlive it.
  TPresenterServices services = ProgramPresenterServices();
  services.Clock = &clock;
  services.Scheduler = &clock;
  TScopedInstall<TPresenterServices*> fixed(&SetProgramPresenterServices, &services);
  int failed = 0;
  for (const TShot& shot : Shots()) {
    std::vector<std::unique_ptr<QObject>> holder;
    QWidget* w = shot.Draw(holder);
    w->show();
    // Handling one event can post others, such as layout and then paint, so several rounds are run
    // before the grab.
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const QString file = QDir(folder).filePath(QString(shot.Name) + ".png");
    // A picture that cannot be saved is counted and reported, and the remaining ones are still
    // drawn.
    if (!w->grab().save(file)) {
      std::fprintf(stderr, "%s: cannot be written\n", file.toUtf8().constData());
      ++failed;
    }
    w->hide();
    // Everything the window made goes before the next one.
    while (!holder.empty()) holder.pop_back();
    QApplication::processEvents();
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace zavek

// Returns 2 for wrong arguments, otherwise the result of Check or Draw: 0 if all went well and 1
// if a picture failed.
int main(int argc, char** argv) {
  const bool check = argc == 3 && std::string(argv[1]) == "--check";
  if (argc != 2 && !check) {
    std::fprintf(stderr, "usage: zavek_ui_gallery <folder> | --check <folder>\n");
    return 2;
  }
  const std::string folder = argv[check ? 2 : 1];
  ::mkdir(folder.c_str(), 0755);
  // A home of the gallery's own: no settings of the person running it.
  const std::string home = folder + "/.home";
  ::mkdir(home.c_str(), 0700);
  ::chmod(home.c_str(), 0700);
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Created after the environment is set, because Qt chooses its platform plug-in at this point.
  // The offscreen platform is a default: a QT_QPA_PLATFORM already set by the caller is kept,
  // whereas HOME and the XDG folders are replaced.
  zavek::TGuiApplication gui(argc, argv);
  zavek::ApplyProgramLook(zavek::kDefaultVisualStyle);
  return check ? zavek::Check(QString::fromStdString(folder)) : zavek::Draw(QString::fromStdString(folder));
}
