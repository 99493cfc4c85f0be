// Smoke tests of the loaded data-set designer's window: opened as the
// metadata editor opens it, a property typed in the grid, a field added,
// and the closing paths through "Сохранить", "Отмена" and the close box.
#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "project/ConstList.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/InstanceList.h"
#include "project/RuleList.h"
#include "project/TableList.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/DesignerDatasetBaseWindow.h"
#include "ui/qt/DataTypeFrameWidget.h"
#include "ui/qt/DesignerListView.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

// Typed characters as the keyboard sends them, Cyrillic ones included.
void TypeText(QWidget* Target, const QString& Text) {
  for (const QChar c : Text) {
    const int key = c.isLetterOrNumber() && c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(Target, &release);
  }
}

struct TDesignerWindowFixture {
  TDesignerWindowFixture() {
    RegisterProjectClasses();
    project.MDTambrix().SetMetadata(std::make_unique<TMDOMetadata>(GetAppParams()));
    TMDODataset* desc = project.MDTambrix().Metadata()->Datasets().Add();
    desc->Id = "PAY";
    desc->Name = Utf8ToCp1251("Платежи");
    set = &project.AddNewDatasetBase();
    set->SetMDName("PAY");
    set->SetMDCaption("Платежи");
    set->MDCommentInfo = desc;
  }
  TMDProject project{test::RunParams()};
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
    EXPECT_FALSE(pages->isTabVisible(4));  // the index page is not offered
    auto* grid = Child<QTreeView>(d, "VS1");
    groups = grid->model()->rowCount();
    auto& model = static_cast<TRowsModel&>(*grid->model());
    grid->model()->setData(model.IndexOfKey(TDesignerPropertyRows::PropertyRow(2), 2), QString("Счета"));
    EXPECT_EQ(d.windowTitle(), "Загружаемый набор данных: Счета");
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  EXPECT_EQ(title, "Загружаемый набор данных: Платежи");
  EXPECT_EQ(tabs, (QStringList{"Свойства", "Поля", "Экземпляры правил контроля", "Подготовка аналитической информации",
                              "Правила получения групп записей"}));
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

TEST(DesignerDatasetBaseWindow, OneClickOnAPropertysValueOpensItsEditor) {
  TDesignerWindowFixture fx;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  bool opened = false;
  QString typed;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto* grid = Child<QTreeView>(d, "VS1");
    auto& model = static_cast<TRowsModel&>(*grid->model());
    const QModelIndex id = model.IndexOfKey(TDesignerPropertyRows::PropertyRow(1), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(id).center());
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(id));
    opened = editor != nullptr;
    if (editor) {
      editor->selectAll();
      TypeText(editor, "жq1");  // the identifier rule holds here too
      typed = editor->text();
      grid->itemDelegate()->setModelData(editor, &model, id);
    }
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  EXPECT_TRUE(opened);
  EXPECT_EQ(typed, "Q1");
  EXPECT_EQ(fx.set->MDName(), "Q1");
}

TEST(DesignerDatasetBaseWindow, UpAndDownInAPropertysEditorCommitAndMoveToTheNeighbour) {
  TDesignerWindowFixture fx;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  bool closed = false;
  TRowKey afterDown = 0, afterUp = 0;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto* grid = Child<QTreeView>(d, "VS1");
    auto& model = static_cast<TRowsModel&>(*grid->model());
    const QModelIndex id = model.IndexOfKey(TDesignerPropertyRows::PropertyRow(1), 2);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(id).center());
    QApplication::processEvents();
    auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(id));
    ASSERT_TRUE(editor);
    editor->selectAll();
    TypeText(editor, "q2");
    QTest::keyClick(editor, Qt::Key_Down);
    QApplication::processEvents();
    closed = grid->indexWidget(id) == nullptr;
    afterDown = model.KeyOf(grid->currentIndex());
    // Up from the next property's editor comes back to the identifier.
    const QModelIndex next = grid->currentIndex().siblingAtColumn(2);
    grid->edit(next);
    if (QWidget* open = grid->indexWidget(next)) QTest::keyClick(open, Qt::Key_Up);
    QApplication::processEvents();
    afterUp = model.KeyOf(grid->currentIndex());
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  EXPECT_TRUE(closed);
  EXPECT_EQ(afterDown, TDesignerPropertyRows::PropertyRow(2));
  EXPECT_EQ(afterUp, TDesignerPropertyRows::PropertyRow(1));
  EXPECT_EQ(fx.set->MDName(), "Q2");
}

TEST(DesignerDatasetBaseWindow, TheIdentifierRowTakesOnlyIdentifierKeys) {
  TDesignerWindowFixture fx;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  QString afterCyrillic, afterLetter;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto* grid = Child<QTreeView>(d, "VS1");
    auto& model = static_cast<TRowsModel&>(*grid->model());
    grid->setFocus();
    grid->setCurrentIndex(model.IndexOfKey(TDesignerPropertyRows::PropertyRow(1), 1));
    TypeText(grid, "ж");
    afterCyrillic = model.data(model.IndexOfKey(TDesignerPropertyRows::PropertyRow(1), 2)).toString();
    EXPECT_FALSE(grid->findChild<QLineEdit*>());  // no editor opened
    TypeText(grid, "p");
    auto* editor = grid->findChild<QLineEdit*>();
    EXPECT_TRUE(editor);
    if (editor) {
      EXPECT_EQ(editor->text(), "P");
      TypeText(editor, "1ж_x");
      EXPECT_EQ(editor->text(), "P1_X");
      const QModelIndex value = model.IndexOfKey(TDesignerPropertyRows::PropertyRow(1), 2);
      grid->itemDelegate()->setModelData(editor, &model, value);
    }
    afterLetter = model.data(model.IndexOfKey(TDesignerPropertyRows::PropertyRow(1), 2)).toString();
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  EXPECT_EQ(afterCyrillic, "PAY");
  EXPECT_EQ(afterLetter, "P1_X");
  EXPECT_EQ(fx.set->MDName(), "P1_X");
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

TEST(DesignerDatasetBaseWindow, TheInstancesPageAddsIntoTheFocusedInstanceAndCancelDropsIt) {
  TDesignerWindowFixture fx;
  fx.set->CollectInstances().AddItemInstance("REQ1");
  test::TScriptedDialogs dialogs;
  int rules = -1, children = -1;
  QString focused, editorOpen;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto* pages = Child<QTabWidget>(d, "cxPageControlMain");
    pages->setCurrentIndex(2);
    auto* list = Child<QTreeView>(d, "cxTLInstanceList");
    children = list->model()->rowCount(list->model()->index(0, 0));
    focused = list->currentIndex().data().toString();
    auto* view = Child<TDesignerListView>(d, "cxTLRules");
    view->Add();
    rules = view->model()->rowCount();
    editorOpen = view->viewport()->findChild<QLineEdit*>() ? "open" : "closed";
    ClickButton(d, "bCancel");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrNo);
  EXPECT_EQ(children, 1);
  EXPECT_EQ(focused, "REQ1");
  EXPECT_EQ(rules, 1);
  EXPECT_EQ(editorOpen, "open");
  EXPECT_EQ(fx.set->CollectInstances().GetItemInstances(0)->CollectRules().Count(), 0);  // put back
}

// A text confirmed in the pop-up editor of a list's cell is stored, and the
// focus goes on from the list to the next control, as after an entry.
TEST(DesignerDatasetBaseWindow, APopUpConfirmationMovesTheFocusOnFromTheList) {
  // The one shared editor belongs to a window that outlives the designer's.
  QWidget owner;
  ShowTextEditor(QPoint(0, 0), "", &owner, [](const std::string&) {});
  ClickButton(*SharedTextEditor(), "cxCancel");
  TDesignerWindowFixture fx;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  bool listHadFocus = false, listHasFocus = true;
  TScopedOpenedHook answer([&](QDialog& d) {
    d.show();
    Child<QTabWidget>(d, "cxPageControlMain")->setCurrentIndex(2);
    Child<QTabWidget>(d, "cxPageControl3")->setCurrentIndex(1);
    auto* view = Child<TDesignerListView>(d, "cxTLConsts");
    view->Add();
    QApplication::processEvents();
    TDesignerList& consts = view->List();
    const QModelIndex value = view->model()->index(0, consts.ShownColumn(TDesignerColumnId::ConstValue));
    view->setFocus();
    view->setCurrentIndex(value);
    view->edit(value);
    QApplication::processEvents();
    listHadFocus = view->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == view;
    const auto cell = consts.Editor(1, value.column());
    ASSERT_TRUE(cell && cell->OnRightButton);
    cell->OnRightButton({});
    TTextEditorWindow* editor = SharedTextEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QTest::keyClicks(Child<QPlainTextEdit>(*editor, "Memo1"), "42");
    ClickButton(*editor, "cxOk");
    QApplication::processEvents();
    QWidget* now = QApplication::focusWidget();
    listHasFocus = now == view || view->isAncestorOf(now);
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  EXPECT_TRUE(listHadFocus);
  EXPECT_FALSE(listHasFocus);
  const TMDCollectConsts& consts = fx.set->ItemInstance().CollectConsts();
  ASSERT_EQ(consts.Count(), 1);
  EXPECT_EQ(consts.GetConst(0)->Value, "42");
}

// The menu of a list as the right button shows it: its captions.
std::vector<std::string> ListMenuCaptions(TDesignerListView& View) {
  std::vector<std::string> captions;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) captions.push_back(a->text().toStdString());
    menu->close();
  });
  emit View.customContextMenuRequested(QPoint(2, 2));
  QApplication::processEvents();
  return captions;
}

// The instances page moves its items by the menu; a table's own lists offer
// no moves.
TEST(DesignerDatasetBaseWindow, OnlyTheInstancesPageListsOfferMoves) {
  TDesignerWindowFixture fx;
  fx.set->CollectTables().AddTable("T1");
  test::TScriptedDialogs dialogs;
  std::vector<std::string> instanceMenu, tableMenu;
  TScopedOpenedHook answer([&](QDialog& d) {
    d.show();
    Child<QTabWidget>(d, "cxPageControlMain")->setCurrentIndex(2);
    instanceMenu = ListMenuCaptions(*Child<TDesignerListView>(d, "cxTLConsts"));
    Child<QTabWidget>(d, "cxPageControlMain")->setCurrentIndex(3);
    tableMenu = ListMenuCaptions(*Child<TDesignerListView>(d, "cxTLTablesConst"));
    ClickButton(d, "bCancel");
  });
  fx.designer.ExecuteDesignerDatasetBase(*fx.set, true);
  EXPECT_EQ(instanceMenu, (std::vector<std::string>{"Добавить", "Удалить", "Подвинуть вверх", "Подвинуть вниз"}));
  EXPECT_EQ(tableMenu, (std::vector<std::string>{"Добавить", "Удалить"}));
}

// The message filter drops its check list down under its button: ticks
// taken back with "Отмена" leave the filter as it was, "OK" applies them.
TEST(DesignerDatasetBaseWindow, TheMessageFilterIsACheckListWithOkAndCancel) {
  TDesignerWindowFixture fx;
  for (const char* id : {"SUM", "DATE_IN"}) fx.set->AddField()->SetMDName(id);
  TMDItemInstance& own = fx.set->ItemInstance();
  TMDRule* rule = own.CollectRules().AddNewRule();
  rule->Pravilo = "SUM > 0";
  rule->CodeError = 10001;
  own.CollectErrors().AddNewErrorIncreaseCode(10001);
  test::TScriptedDialogs dialogs;
  QString afterCancel, afterOk;
  int items = -1, messages = -1;
  TScopedOpenedHook answer([&](QDialog& d) {
    Child<QTabWidget>(d, "cxPageControlMain")->setCurrentIndex(2);
    auto* filter = Child<QToolButton>(d, "cxCheckComboBoxFilterListError");
    const auto drop = [&] {
      filter->click();
      QWidget* list = nullptr;
      for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == "DropForm" && w->isVisible()) list = w;
      return list;
    };
    QWidget* list = drop();
    if (!list) return ClickButton(d, "bCancel");
    auto* checks = Child<QListWidget>(*list, "cxCheckListBox1");
    items = checks->count();
    checks->item(0)->setCheckState(Qt::Checked);
    ClickButton(*list, "bCancel");
    afterCancel = filter->text();
    list = drop();
    Child<QListWidget>(*list, "cxCheckListBox1")->item(0)->setCheckState(Qt::Checked);
    ClickButton(*list, "bOK");
    afterOk = filter->text();
    messages = Child<QTreeView>(d, "cxTLErrors")->model()->rowCount();
    ClickButton(d, "bCancel");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrNo);
  EXPECT_EQ(items, 2);
  EXPECT_EQ(afterCancel, "Пусто");
  EXPECT_EQ(afterOk, "SUM");
  EXPECT_EQ(messages, 1);
}

TEST(DesignerDatasetBaseWindow, TheFirstTableShowsTheTablePagesAndSaveKeepsIt) {
  TDesignerWindowFixture fx;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  bool hiddenBefore = false, shownAfter = false, propertiesFirst = false, identifierOpen = false;
  int fields = -1;
  TScopedOpenedHook answer([&](QDialog& d) {
    Child<QTabWidget>(d, "cxPageControlMain")->setCurrentIndex(3);
    auto* sub = Child<QTabWidget>(d, "cxPageControlTables");
    hiddenBefore = !sub->isVisible();
    sub->setCurrentIndex(1);
    Child<TDesignerListView>(d, "cxTLTablesList")->Add();
    QApplication::processEvents();
    shownAfter = sub->isVisible();
    propertiesFirst = sub->currentIndex() == 0;
    auto* params = Child<QTreeView>(d, "cxTLTablesParam");
    identifierOpen = params->indexWidget(params->model()->index(0, 1)) != nullptr;
    auto* fieldView = Child<TDesignerListView>(d, "cxTreeListTablesFields");
    fieldView->Add();
    fields = fieldView->model()->rowCount();
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  EXPECT_TRUE(hiddenBefore);
  EXPECT_TRUE(shownAfter);
  EXPECT_TRUE(propertiesFirst) << "\"Свойства таблицы\" comes to the front";
  EXPECT_TRUE(identifierOpen) << "the new table's identifier is open for typing";
  EXPECT_EQ(fields, 1);
  ASSERT_EQ(fx.set->CollectTables().Count(), 1);
  EXPECT_EQ(fx.set->CollectTables().GetItemTable(0)->MDName(), "TAB_001");
  EXPECT_EQ(fx.set->CollectTables().GetItemTable(0)->CollectTablesFields().Count(), 1);
}

TEST(DesignerDatasetBaseWindow, TheTypeFrameStoresTheChosenTypeIntoTheField) {
  TDesignerWindowFixture fx;
  TMDField* field = fx.set->AddField();
  field->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
  field->SetMDName("SUM");
  field->TypeField = tfREAL;
  field->WidthRecM = 10;
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  int openedOn = -1;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto& w = static_cast<TDesignerDatasetBaseWindow&>(d);
    w.Pages()->setCurrentIndex(1);
    w.OpenTypeFrame(0);
    TDataTypeFrameWidget* frame = w.TypeFrame();
    openedOn = frame->Pages()->currentIndex();
    frame->Pages()->setCurrentIndex(TDataTypeFrame::tpString);
    Child<QSpinBox>(*frame, "cxSpinEdit1")->setValue(25);
    ClickButton(*frame, "cxButton3");
    EXPECT_FALSE(frame->isVisible());
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  EXPECT_EQ(openedOn, TDataTypeFrame::tpReal);
  EXPECT_EQ(field->TypeField, tfSTRING);
  EXPECT_EQ(field->WidthRecM, 25);
}

// The pop-up editor of a field's list cell, opened from the cell's button
// by Ctrl+Enter as by a click, writes its lines into that cell's list.
TEST(DesignerDatasetBaseWindow, TheButtonOfAListCellOpensThePopUpEditorForThatCell) {
  QWidget owner;
  ShowTextEditor(QPoint(0, 0), "", &owner, [](const std::string&) {});
  ClickButton(*SharedTextEditor(), "cxCancel");
  TDesignerWindowFixture fx;
  for (const char* name : {"ACC", "CURR"}) {
    TMDField* field = fx.set->AddField();
    field->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    field->SetMDName(name);
    field->TypeField = tfSTRING;
    field->WidthRecM = 3;
  }
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  TScopedOpenedHook answer([&](QDialog& d) {
    d.show();
    auto& w = static_cast<TDesignerDatasetBaseWindow&>(d);
    w.Pages()->setCurrentIndex(1);
    QTreeView* grid = w.FieldGrid();
    const QModelIndex legal =
        grid->model()->index(1, TDesignerFieldRows::ColumnOf(TDesignerFieldRows::fcolLegal));
    grid->setFocus();
    grid->setCurrentIndex(legal);
    grid->edit(legal);
    QApplication::processEvents();
    QWidget* cell = grid->indexWidget(legal);
    ASSERT_TRUE(cell);
    QTest::keyClick(cell, Qt::Key_Return, Qt::ControlModifier);
    TTextEditorWindow* editor = SharedTextEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QPlainTextEdit* memo = Child<QPlainTextEdit>(*editor, "Memo1");
    QTest::keyClicks(memo, "EUR");
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, "USD");
    ClickButton(*editor, "cxOk");
    QApplication::processEvents();
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  const TMDField* curr = fx.set->GetField(1);
  ASSERT_TRUE(curr);
  EXPECT_EQ(curr->MDName(), "CURR");
  EXPECT_EQ(curr->AttributeDS()->SetLegalValue, (std::vector<std::string>{"EUR", "USD"}));
}

TEST(DesignerDatasetBaseWindow, AFieldDraggedOntoAnotherGoesBeforeIt) {
  TDesignerWindowFixture fx;
  for (const char* id : {"A", "B", "C"}) {
    TMDField* f = fx.set->AddField();
    f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    f->SetMDName(id);
  }
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  TScopedOpenedHook answer([&](QDialog& d) {
    auto& w = static_cast<TDesignerDatasetBaseWindow&>(d);
    w.Pages()->setCurrentIndex(1);
    QTreeView& grid = *w.FieldGrid();
    test::DragViewRow(grid, 2, 0);
    ClickButton(d, "bSave");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrOk);
  std::vector<std::string> names;
  for (int i = 0; i < fx.set->CountField(); ++i) names.push_back(fx.set->GetField(i)->MDName());
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B"}));
}

TEST(DesignerDatasetBaseWindow, AHeaderClickSortsTheFieldRowsAndAddOpensTheNewIdentifier) {
  TDesignerWindowFixture fx;
  for (const char* id : {"C", "A", "B"}) {
    TMDField* f = fx.set->AddField();
    f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    f->SetMDName(id);
  }
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrNo);
  std::vector<std::string> sorted;
  bool editing = false;
  std::string editedRowId;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto& w = static_cast<TDesignerDatasetBaseWindow&>(d);
    w.Pages()->setCurrentIndex(1);
    QApplication::processEvents();
    QTreeView& grid = *w.FieldGrid();
    const int id = TDesignerFieldRows::ColumnOf(TDesignerFieldRows::fcolId);
    QHeaderView& header = *grid.header();
    const QPoint at(header.sectionViewportPosition(id) + header.sectionSize(id) / 2, header.height() / 2);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {}, at);
    for (int r = 0; r < grid.model()->rowCount(); ++r)
      sorted.push_back(grid.model()->index(r, id).data().toString().toStdString());
    // "Добавить" from the grid's menu, chosen as soon as it shows.
    QTimer::singleShot(0, [] {
      if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
        for (QAction* a : menu->actions())
          if (a->text() == "Добавить") a->trigger();
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    emit grid.customContextMenuRequested(QPoint(5, 5));
    QApplication::processEvents();
    editing = grid.indexWidget(grid.currentIndex()) != nullptr;
    editedRowId = grid.currentIndex().siblingAtColumn(id).data().toString().toStdString();
    ClickButton(d, "bSave");
  });
  fx.designer.ExecuteDesignerDatasetBase(*fx.set, true);
  EXPECT_EQ(sorted, (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(editing) << "the new field's identifier is open for typing";
  EXPECT_EQ(editedRowId, "FIELD_001");
  ASSERT_EQ(fx.set->CountField(), 3) << "answered no: the new field is dropped";
  EXPECT_EQ(fx.set->GetField(0)->MDName(), "C") << "a sort moves no field";
}

// Walking over the fields with the keyboard reads them: only a click or
// Space on a box changes "Обязательность поля".
TEST(DesignerDatasetBaseWindow, MovingTheFocusThroughTheRequiredColumnTogglesNothing) {
  TDesignerWindowFixture fx;
  std::vector<TMDField*> fields;
  for (const char* id : {"A", "B", "C"}) {
    TMDField* f = fx.set->AddField();
    f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    f->SetMDName(id);
    fields.push_back(f);
  }
  test::TScriptedDialogs dialogs;
  std::vector<bool> seen;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto& w = static_cast<TDesignerDatasetBaseWindow&>(d);
    w.Pages()->setCurrentIndex(1);
    QTreeView& grid = *w.FieldGrid();
    QAbstractItemModel& model = *grid.model();
    int required = -1;
    for (int c = 0; c < model.columnCount(); ++c)
      if (model.headerData(c, Qt::Horizontal).toString() == QStringLiteral("Обязательность поля")) required = c;
    ASSERT_GE(required, 0);
    grid.setFocus();
    grid.setCurrentIndex(model.index(0, required));
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(grid.currentIndex().column(), required) << "the focus walked down the check column";
    for (TMDField* f : fields) seen.push_back(f->AttributeDS()->EmptyValue);
    ClickButton(d, "bCancel");
  });
  fx.designer.ExecuteDesignerDatasetBase(*fx.set, true);
  EXPECT_EQ(seen, (std::vector<bool>{false, false, false}));
}

TEST(DesignerDatasetBaseWindow, TabGoesFromTheLastPropertyToTheButtonsAndBack) {
  TDesignerWindowFixture fx;
  QStringList stops;
  TScopedOpenedHook answer([&](QDialog& d) {
    auto& w = static_cast<TDesignerDatasetBaseWindow&>(d);
    QTreeView& grid = *w.PropertyGrid();
    auto& model = static_cast<TRowsModel&>(*grid.model());
    grid.setFocus();
    grid.setCurrentIndex(model.IndexOfKey(TDesignerPropertyRows::PropertyRow(9)));  // the last row shown
    for (int i = 0; i < 3; ++i) {
      QTest::keyClick(d.focusWidget() ? d.focusWidget() : &grid, Qt::Key_Tab);
      QWidget* f = d.focusWidget();
      stops << (f == w.SaveButton()     ? "save"
                : f == w.CancelButton() ? "cancel"
                : f == &grid ? "row " + QString::number(TDesignerPropertyRows::PropertyOf(model.KeyOf(grid.currentIndex())))
                             : "other");
    }
    ClickButton(d, "bCancel");
  });
  EXPECT_EQ(fx.designer.ExecuteDesignerDatasetBase(*fx.set, true), mrNo);
  EXPECT_EQ(stops, (QStringList{"save", "cancel", "row 1"}));
}

// The window asks the keyboard hook which layout types: while it says
// Russian, keys typed on the identifier row start nothing; other rows take
// them.
TEST(DesignerDatasetBaseWindow, ARussianLayoutSwallowsTheKeysOfTheIdentifierRowOnly) {
  TDesignerWindowFixture fx;
  test::TFakeKeyboardLayout keyboard;
  TDesignerDatasetBasePresenter presenter(*fx.set, *fx.project.MDTambrix().Metadata(), true, &keyboard);
  TDesignerDatasetBaseWindow window(presenter);
  window.show();
  QTreeView& grid = *window.PropertyGrid();
  auto& model = static_cast<TRowsModel&>(*grid.model());
  grid.setFocus();
  grid.setCurrentIndex(model.IndexOfKey(TDesignerPropertyRows::PropertyRow(1), 1));
  EXPECT_EQ(keyboard.Layouts, std::vector<std::string>{"00000409"}) << "the row asks for US English";
  TypeText(&grid, "p");
  EXPECT_FALSE(grid.findChild<QLineEdit*>());
  EXPECT_EQ(model.data(model.IndexOfKey(TDesignerPropertyRows::PropertyRow(1), 2)).toString(), "PAY");
  grid.setCurrentIndex(model.IndexOfKey(TDesignerPropertyRows::PropertyRow(2), 1));
  TypeText(&grid, "ж");
  auto* editor = grid.findChild<QLineEdit*>();
  ASSERT_TRUE(editor) << "another row takes a Russian key";
  EXPECT_EQ(editor->text(), "ж");
  window.hide();
}

}  // namespace
}  // namespace zavek
