// "Описание структуры данных" opened on a sample as the designer opens it:
// the tab delimiter typed as a real tab, "Обновить" pressed, then "Ok" and
// the import confirmed; Esc leaves the set alone.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "project/DataSetKO.h"
#include "project/FileSetting.h"
#include "project/ModelFiles.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/StructureDSWindow.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

TEST(StructureDSWindow, ATypedTabDelimiterRebuildsTheListAndOkImportsIt) {
  RegisterProjectClasses();
  TTempFolder dir("zavek_structure_window");
  WriteFileAtomic(dir.File("s.txt"), "AA\tBB\r\n1\t2\r\n");
  TMDDataSetKO set;
  set.AddField()->SetMDName("OLD");
  set.FileSetting().fDelimFields = ";";
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Импортировать полученные параметры набора данных?", mrYes);
  int rowsBefore = -1, rowsAfter = -1;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto* tree = Child<QTreeView>(d, "cxTreeEditDS");
    rowsBefore = tree->model()->rowCount();
    auto* delim = Child<QComboBox>(d, "cxDSParamDelimFields");
    delim->setCurrentText("\t");
    ClickButton(d, "cxButtonAutoUpdate");
    rowsAfter = tree->model()->rowCount();
    ClickButton(d, "bOk");
  });
  EXPECT_TRUE(ShowStructureDS(set, dir.File("s.txt")));
  EXPECT_EQ(rowsBefore, 1) << "\";\" sees one name";
  EXPECT_EQ(rowsAfter, 2);
  ASSERT_EQ(set.CountField(), 2);
  EXPECT_EQ(set.GetField(1)->MDName(), "BB");
  EXPECT_EQ(set.FileSetting().fDelimFields, "\\t");

  // Esc: no question, nothing taken.
  TScopedOpenedHook escape([&](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
  EXPECT_FALSE(ShowStructureDS(set, dir.File("s.txt")));
  EXPECT_EQ(set.CountField(), 2);
}

}  // namespace
}  // namespace zavek
