// The database page as the user works on it: a file name typed (a slash
// refused), "Создать SQL запрос" pressed, a table page picked and a link's
// column typed in the tree, the script following.
#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtGui/QIcon>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "database/MetaDBInfo.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "ui/presenters/editor/DBTab.h"
#include "ui/qt/DBTabWidget.h"
#include "ui/qt/DataTypeFrameWidget.h"

namespace zavek {
namespace {

using test::Child;

TEST(DBTabWidget, CreatesSettingsAndFollowsALinkEditedInTheTree) {
  RegisterProjectClasses();
  GetMDBDataBase().ClearParams();
  TMDProject project{test::RunParams()};
  for (const char* name : {"ACCOUNTS", "DEMANDS"}) {
    TMDDatasetBase& ds = project.AddNewDatasetBase();
    ds.SetMDName(name);
    ds.SetMDCaption(std::string("Набор ") + name);
    TMDField* f = ds.AddField();
    f->SetMDName(std::string(name) + "_ID");
    f->TypeField = tfINT;
    f->WidthRecM = 5;
  }
  test::TScriptedDialogs dialogs;
  {
    TDBTabPresenter presenter(project);
    TDBTabWidget page(presenter, stLvlKO);
    page.resize(900, 700);
    page.show();
    auto* name = Child<QLineEdit>(page, "FileName");
    EXPECT_FALSE(page.CreateAction()->isEnabled());
    QTest::keyClicks(name, "lo/ad");
    EXPECT_EQ(name->text(), "load") << "a slash cannot be part of a file name";
    EXPECT_TRUE(page.CreateAction()->isEnabled());
    page.CreateAction()->trigger();
    auto* tables = Child<QTabBar>(page, "PageTables");
    ASSERT_EQ(tables->count(), 2);
    EXPECT_EQ(tables->tabText(1), "Набор DEMANDS");
    EXPECT_EQ(name->text(), "load.XML");
    auto* script = Child<QPlainTextEdit>(page, "CreateSQL");
    EXPECT_TRUE(script->toPlainText().startsWith("create table OZ_@CheckingNum@_@KORegNum@"));

    tables->setCurrentIndex(1);
    EXPECT_TRUE(script->toPlainText().contains("DEMANDS_ID INT null")) << script->toPlainText().toStdString();
    auto* tree = Child<QTreeView>(page, "cxTreeList1");
    ASSERT_EQ(tree->model()->rowCount(), 1);
    EXPECT_EQ(tree->model()->index(0, 0).data().toString(), "DEMANDS_ID");
    const QModelIndex warning = tree->model()->index(0, 2);
    EXPECT_TRUE(warning.data(Qt::DecorationRole).isNull()) << "field and column alike: no picture";
    ASSERT_TRUE(tree->model()->setData(tree->model()->index(0, 1), "DEM_ID"));
    EXPECT_FALSE(warning.data(Qt::DecorationRole).value<QIcon>().isNull()) << "a renamed column is flagged";
    EXPECT_TRUE(script->toPlainText().contains("DEM_ID INT null")) << script->toPlainText().toStdString();
    EXPECT_EQ(presenter.MetaDBInfo()->OperationByDSId("DEMANDS")->MDBFieldLinks().GetItem(0)->TableFieldId, "DEM_ID");

    // The type pop-up below its cell, with the frame's pages; "Применить"
    // puts the new width into the script.
    ASSERT_TRUE(page.OpenTypeFrame(0));
    ASSERT_TRUE(page.TypeFrame()->isVisible());
    auto* digits = Child<QSpinBox>(*page.TypeFrame(), "cxSpinEdit4");
    digits->setValue(19);
    QTest::mouseClick(Child<QPushButton>(*page.TypeFrame(), "cxButton3"), Qt::LeftButton);
    EXPECT_FALSE(page.TypeFrame()->isVisible());
    EXPECT_EQ(tree->model()->index(0, 4).data().toString(), "Целое(19)");
    EXPECT_TRUE(script->toPlainText().contains("DEM_ID NUMERIC(19) null")) << script->toPlainText().toStdString();
    Child<QRadioButton>(page, "RadioAppend")->setChecked(true);
    EXPECT_FALSE(page.OpenTypeFrame(0)) << "an appended table keeps its columns";
    EXPECT_FALSE(page.TypeFrame()->isVisible());
    page.DeleteAction()->trigger();
    EXPECT_FALSE(tables->isVisible());
    EXPECT_FALSE(presenter.HasSettings());
  }
  EXPECT_TRUE(dialogs.Seen.empty());
  GetMDBDataBase().ClearParams();
}

// A settings file's driver that the list does not hold is shown and read
// back as it stands: a save never turns "PG" into "MSSQL".
TEST(DBTabWidget, AFilesOwnDriverIsReadBackAsItStands) {
  RegisterProjectClasses();
  GetMDBDataBase().ClearParams();
  TMDProject project{test::RunParams()};
  TDBTabPresenter presenter(project);
  TDBTabWidget page(presenter, stLvlKO);
  auto* type = Child<QComboBox>(page, "DBServerType");
  for (const char* driver : {"PG", "ORACLE", "MSSQL", "PG"}) {
    presenter.Settings().DBServerType = driver;
    page.ShowValues();
    presenter.Settings().DBServerType.clear();
    page.ReadValues();
    EXPECT_EQ(presenter.Settings().DBServerType, driver);
    EXPECT_EQ(type->currentText().toStdString(), driver);
  }
  EXPECT_EQ(type->count(), 3) << "each driver once";
  GetMDBDataBase().ClearParams();
}

}  // namespace
}  // namespace zavek
