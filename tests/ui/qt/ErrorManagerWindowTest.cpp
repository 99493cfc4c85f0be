// Smoke test of the reserved-message configurator's window: the message
// list with its bands, the row commands following the focused row's status,
// and a close that asks about unsaved rows.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "ui/qt/ErrorManagerWindow.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

using test::Child;

TEST(ErrorManagerWindow, ALimitTickEnablesTheRowCommandsAndTheCloseAsks) {
  test::TScriptedDialogs dialogs;
  TTempFolder dir("zavek_errwin");
  TReservedErrorsArr live;
  ReservedErrorsInit(live);
  BuildReservedErrors(live);
  TErrorManagerWindow window(live, dir.File("Errors.info"));
  window.show();
  QApplication::processEvents();
  EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Конфигуратор сообщений об ошибках"));
  auto* list = Child<QTreeView>(window, "cxTreeList1");
  TRowsModel& model = window.Model();
  EXPECT_EQ(model.rowCount(), 113);
  EXPECT_EQ(model.headerData(TErrorManagerPresenter::colCriticalESD, Qt::Horizontal).toString(),
            QString::fromUtf8("для ЭСД"));
  const QModelIndex first = model.index(0, TErrorManagerPresenter::colLimited);
  list->setCurrentIndex(first);
  auto* rowSave = Child<QAction>(window, "actENodeSave");
  EXPECT_FALSE(rowSave->isEnabled());
  const bool ticked = model.data(first, Qt::CheckStateRole).toInt() == Qt::Checked;
  ASSERT_TRUE(model.setData(first, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole));
  window.Follow();
  EXPECT_TRUE(rowSave->isEnabled());
  EXPECT_TRUE(Child<QAction>(window, "actENodeRestore")->isEnabled());
  EXPECT_TRUE(Child<QAction>(window, "actErrorsSave")->isEnabled());

  dialogs.Expect("Сохранить все несохраненные изменения в файл с зарезервированными сообщениями?", mrCancel);
  window.reject();
  EXPECT_TRUE(window.isVisible()) << "Cancel keeps the form open";
  dialogs.Expect("Сохранить все несохраненные изменения в файл с зарезервированными сообщениями?", mrNo);
  window.reject();
  EXPECT_FALSE(window.isVisible());
}

}  // namespace
}  // namespace zavek
