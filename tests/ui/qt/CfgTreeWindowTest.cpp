// Smoke tests of the CFG tree editor's window: a fixture CFG opened and
// expanded to a field, a value edited through the view and saved, a check
// that fails opening the error pane, and the "-LCE" start with its own log.
#include <gtest/gtest.h>

#include <filesystem>

#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTreeView>

#include "Common/system/FileInfoMain.h"
#include "GoldenFile.h"
#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataSeams.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ServicesTestSupport.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/CfgTreeWindow.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

using test::Child;

// Drives the CFG tree editor and checks the outcome in the model, the metadata and the files on
// disk. Before each test the CFG reader, writer and checker are installed and the fixture is
// copied into a temporary folder, so a save leaves the fixture alone. The tests find a field by
// its metadata object, turn it into a row key and edit the value rows beneath it. The first two
// open a window over fake services; the last goes through the start object.
struct TCfgTreeWindowTest : ::testing::Test {
  void SetUp() override {
    SetProgramVersionText("1.17.12.0088");
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
    std::filesystem::copy_file(TestDataPath("ui/cfgtree.cfg"), file);
    services.Files = &files;
    services.FormSettings = &settings;
  }
  void TearDown() override {
    SetDefaultMDCreaterFactory(nullptr);
    SetProgramVersionText("0.0.0.0");
  }
  TParamsGuard params;
  TTempFolder dir{"zavek_cfgwin"};
  // Built from dir, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string file = dir.File("x.cfg");
  test::TNoFiles files;
  test::TMemorySettings settings;
  // Holds pointers to the two fakes above, set in SetUp. Declared after them, it is destroyed
  // first.
  TCfgTreeServices services;
};

TEST_F(TCfgTreeWindowTest, AnEditedValueIsSavedAndAFailedCheckOpensTheErrorPane) {
  test::TScriptedDialogs dialogs;
  TCfgTreeWindow window(test::RunParams(), services, false);
  window.resize(941, 561);
  window.show();
  window.Open(file);
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Редактор CFG файлов: ") + QString::fromStdString(file));
  window.ExpandAll();
  auto* tree = Child<QTreeView>(window, "VS1");
  TRowsModel& model = window.Model();
  EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QString::fromUtf8("Коментарий"));

  // Items counts from 0: this is the second field of the first data set, as the window holds it in
  // memory.
  TMDODatasetField* dname = window.Presenter().Metadata()->Datasets().Items(0)->Fields().Items(1);
  const QModelIndex field = model.IndexOfKey(window.Presenter().FindNodeOfObject(dname));
  ASSERT_TRUE(field.isValid());
  const QModelIndex name = model.index(1, 1, field);  // "6.4 Наименование поля", value column
  EXPECT_TRUE(model.flags(name) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(model.index(1, 0, field)) & Qt::ItemIsEditable);
  EXPECT_FALSE(model.flags(field.siblingAtColumn(1)) & Qt::ItemIsEditable) << "an item node";
  ASSERT_TRUE(model.setData(name, QString::fromUtf8("Имя клиента")));
  window.Run(&TCfgTreePresenter::Save);
  // A separate reader loads the file from disk, so equal names prove that the edit was written and
  // not just kept in the window's memory.
  TMetadataTAMBRIX reloaded{GetAppParams()};
  ASSERT_TRUE(reloaded.LoadMetadataForDesigned(file, true, false, false));
  EXPECT_EQ(reloaded.Metadata()->Datasets().Items(0)->Fields().Items(1)->Name, dname->Name);

  // Two fields of one name fail the check: nothing is written, the pane opens.
  const auto written = std::filesystem::last_write_time(file);
  // This changes row 0 under the field, not the row 1 edited above. The edit itself is accepted;
  // the duplicate is refused only at the save.
  ASSERT_TRUE(model.setData(model.index(0, 1, field), QString("DKEY")));
  dialogs.Expect("Обнаружены ошибки!", mrOk);
  window.Run(&TCfgTreePresenter::Save);
  QApplication::processEvents();
  EXPECT_EQ(std::filesystem::last_write_time(file), written);
  auto* errors = Child<QPlainTextEdit>(window, "Memo1");
  EXPECT_FALSE(errors->toPlainText().isEmpty());
  // value(1) yields 0 when there is no second pane, so that case fails here instead of reading out
  // of range. Sizes from 246 to 254 pass.
  EXPECT_NEAR(Child<QSplitter>(window, "Splitter1")->sizes().value(1), 250, 4) << "the splitter's handle";
  EXPECT_TRUE(tree->isExpanded(field));
}

TEST_F(TCfgTreeWindowTest, DownOnAValueEditorStoresTheTextAndMovesToTheNextNode) {
  test::TScriptedDialogs dialogs;
  TCfgTreeWindow window(test::RunParams(), services, false);
  window.resize(941, 561);
  window.show();
  window.Open(file);
  window.ExpandAll();
  auto* tree = window.Tree();
  TRowsModel& model = window.Model();
  TMDODatasetField* dname = window.Presenter().Metadata()->Datasets().Items(0)->Fields().Items(1);
  const QModelIndex field = model.IndexOfKey(window.Presenter().FindNodeOfObject(dname));
  const QModelIndex name = model.index(1, 1, field);
  tree->setCurrentIndex(name);
  tree->edit(name);
  QApplication::processEvents();
  auto* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  // Keys sent to the tree itself would not test the editor, so the test stops unless the focus has
  // moved off it.
  ASSERT_NE(editor, tree);
  // Moves the cursor behind the present text, so the typed X is appended: "Имя" becomes "ИмяX".
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, "X");
  QTest::keyClick(editor, Qt::Key_Down);
  QApplication::processEvents();
  EXPECT_EQ(tree->currentIndex(), model.index(2, 1, field)) << "the next value";
  // Names are kept in Windows-1251 while the literals here are UTF-8, hence the conversion.
  EXPECT_EQ(dname->Name, Utf8ToCp1251("ИмяX"));

  // Escape leaves the value as it was.
  tree->edit(tree->currentIndex());
  QApplication::processEvents();
  QTest::keyClicks(QApplication::focusWidget(), "zzz");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(dname->TypeField, tfSTRING);
}

TEST_F(TCfgTreeWindowTest, TheCfgEditorStartLogsIntoItsOwnFile) {
  test::TScriptedDialogs dialogs;
  // A start with "-CFGEDIT" and the file to edit.
  TAppParams params = GetAppParams().Snapshot();
  params.isCfgEdit = true;
  params.CfgNameToEdit = file;
  // A log left by an earlier run would satisfy the checks at the end, so it goes first; a missing
  // file is no error here.
  std::filesystem::remove(ProgramFolder() + "CFGLOG.LOG");
  {
    TCfgEditorStart start(params);
    EXPECT_EQ(params.AppMode(), apmZAVEKTORV);
    EXPECT_TRUE(start.Window().isVisible());
    EXPECT_EQ(start.Window().windowTitle(),
              QString::fromUtf8("Редактор CFG файлов: ") + QString::fromStdString(file));
    // One value edited and saved: the file read back differs in that value alone.
    TCfgTreePresenter& p = start.Window().Presenter();
    TMDODatasetField* dname = p.Metadata()->Datasets().Items(0)->Fields().Items(1);
    const TRowKey field = p.FindNodeOfObject(dname);
    ASSERT_TRUE(p.SetText(p.Row(field, 1), 1, "Имя клиента"));
    start.Window().Run(&TCfgTreePresenter::Save);
    TMetadataTAMBRIX reloaded{params};
    ASSERT_TRUE(reloaded.LoadMetadataForDesigned(file, true, false, false));
    TMDODatasetField* back = reloaded.Metadata()->Datasets().Items(0)->Fields().Items(1);
    EXPECT_EQ(back->Name, Utf8ToCp1251("Имя клиента"));
    // Both sides get the same name again, so that the comparison below fails on a difference
    // anywhere else.
    back->Name = dname->Name = Utf8ToCp1251("Имя");
    TCompareLines l, r;
    EXPECT_TRUE(p.Metadata()->CompareBy(*reloaded.Metadata(), l, r));
    start.Window().close();
  }
  // The block above has ended, so the start object is destroyed before its log is read.
  EXPECT_TRUE(std::filesystem::exists(ProgramFolder() + "CFGLOG.LOG"));
  EXPECT_NE(ReadWholeFile(ProgramFolder() + "CFGLOG.LOG"), "") << "the editor's log was written";
}

}  // namespace
}  // namespace zavek
