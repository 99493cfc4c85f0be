// The external data-set designer opened as the metadata editor opens it:
// through the installed designer, a description typed and kept; and as the
// operation designer's field picker, a double click choosing the field.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "project/DataSetKO.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "ui/qt/DesignerDatasetKOWindow.h"
#include "ui/qt/DialogHost.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

TEST(DesignerDatasetKOWindow, TheEditorsDesignerKeepsATypedDescription) {
  RegisterProjectClasses();
  TMDProject project;
  project.MDTambrix().SetMetadata(std::make_unique<TMDOMetadata>());
  TMDDataSetKO& set = project.AddNewDatasetKO();
  set.SetMDName("ACC");
  set.SetMDCaption("Счета");
  set.AddField()->SetMDName("NUM");
  TQtDatasetKODesigner designer;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  QString title, afterEdit;
  bool selectHidden = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    title = d.windowTitle();
    selectHidden = !Child<QPushButton>(d, "ButtonSelect")->isVisible();
    auto* grid = Child<QTreeView>(d, "VS1");
    // Row 3 of the first group: the description.
    const QModelIndex value = grid->model()->index(2, 2, grid->model()->index(0, 0));
    EXPECT_TRUE(grid->model()->setData(value, "Вклады"));
    afterEdit = d.windowTitle();
    ClickButton(d, "bSave");
    if (d.isVisible()) d.done(-1);
  });
  EXPECT_EQ(designer.EditDatasetKO(set, true), mrOk);
  EXPECT_EQ(title, "Внешний набор данных: Счета");
  EXPECT_EQ(afterEdit, "Внешний набор данных: Вклады");
  EXPECT_TRUE(selectHidden);
  EXPECT_EQ(set.MDCaption(), "Вклады");
  ASSERT_EQ(project.MDTambrix().Metadata()->DatasetsKO().GetCount(), 1);
}

TEST(DesignerDatasetKOWindow, TheFieldPickerReturnsTheDoubleClickedField) {
  RegisterProjectClasses();
  TMDDataSetKO set;
  for (const char* f : {"NUM", "CLIENT"}) set.AddField()->SetMDName(f);
  TMDObj* chosen = nullptr;
  bool onFields = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    onFields = Child<QTabWidget>(d, "cxPageControl1")->currentIndex() == 1;
    auto* fields = Child<QTreeView>(d, "cxTreeListFields");
    emit fields->doubleClicked(fields->model()->index(1, 1));
    if (d.isVisible()) d.done(-1);  // the double click did not close it
  });
  EXPECT_EQ(SelectDatasetKOField(set, chosen, nullptr, RunDatasetKODesigner), mrOk);
  EXPECT_TRUE(onFields);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->MDName(), "CLIENT");
  EXPECT_EQ(set.MDCommentInfo, nullptr);
}

}  // namespace
}  // namespace zavek
