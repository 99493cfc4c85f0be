// Smoke tests of the loaded data-set designer's window: opened as the
// metadata editor opens it, a property typed in the grid, a field added,
// and the closing paths through "Сохранить", "Отмена" and the close box.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "project/DataSet.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "ui/qt/DesignerDatasetBaseWindow.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

struct TDesignerWindowFixture {
  TDesignerWindowFixture() {
    RegisterProjectClasses();
    project.MDTambrix().SetMetadata(std::make_unique<TMDOMetadata>());
    TMDODataset* desc = project.MDTambrix().Metadata()->Datasets().Add();
    desc->Id = "PAY";
    desc->Name = Utf8ToCp1251("Платежи");
    set = &project.AddNewDatasetBase();
    set->SetMDName("PAY");
    set->SetMDCaption("Платежи");
    set->MDCommentInfo = desc;
  }
  TMDProject project;
  TMDDatasetBase* set = nullptr;
  TQtDatasetBaseDesigner designer;
};

TEST(DesignerDatasetBaseWindow, OpensWithTheCaptionAndSavesATypedName) {
  TDesignerWindowFixture fx;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  QString title;
  QStringList tabs;
  int groups = -1;
  TScopedOpenedHook answer([&](QDialog& d) {
    title = d.windowTitle();
    auto* pages = Child<QTabWidget>(d, "cxPageControlMain");
    for (int i = 0; i < pages->count(); ++i) tabs << pages->tabText(i);
    auto* grid = Child<QTreeView>(d, "VS1");
    groups = grid->model()->rowCount();
    auto& model = static_cast<TRowsModel&>(*grid->model());
    grid->model()->setData(model.IndexOfKey(TDesignerPropertyRows::PropertyRow(2), 2), QString("Счета"));
    EXPECT_EQ(d.windowTitle(), "Загружаемый набор данных: Счета");
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  EXPECT_EQ(title, "Загружаемый набор данных: Платежи");
  EXPECT_EQ(tabs, (QStringList{"Свойства", "Поля"}));
  EXPECT_EQ(groups, 4);
  EXPECT_EQ(fx.set->MDCaption(), "Счета");
}

TEST(DesignerDatasetBaseWindow, CloseBoxAsksAndCancelKeepsTheWindowThenCancelDropsTheField) {
  TDesignerWindowFixture fx;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrCancel);
  bool stayed = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto& window = static_cast<TDesignerDatasetBaseWindow&>(d);
    window.Presenter().AddField();
    EXPECT_EQ(window.FieldGrid()->model()->rowCount(), 1);
    window.close();
    stayed = window.isVisible();
    ClickButton(d, "bCancel");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, false), mrNo);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(fx.set->CountField(), 0);
}

TEST(DesignerDatasetBaseWindow, WithoutTabsOnlyThePropertiesAreReachable) {
  TDesignerWindowFixture fx;
  bool tabBarShown = true;
  TScopedOpenedHook answer([&](QDialog& d) {
    tabBarShown = Child<QTabWidget>(d, "cxPageControlMain")->tabBar()->isVisible();
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, false), mrNo);
  EXPECT_FALSE(tabBarShown);
}

}  // namespace
}  // namespace zavek
