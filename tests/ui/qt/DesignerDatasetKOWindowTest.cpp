// The external data-set designer opened as the metadata editor opens it:
// through the installed designer, a description typed and kept; and as the
// operation designer's field picker, a double click choosing the field.
#include <gtest/gtest.h>

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "project/DataSetKO.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/IndexList.h"
#include "project/VarList.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/DesignerDatasetKOWindow.h"
#include "ui/qt/DataTypeFrameWidget.h"
#include "ui/qt/DesignerListView.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/PopupEditors.h"
#include "ui/qt/QtServices.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

using test::Child;
using test::ClickButton;

TEST(DesignerDatasetKOWindow, TheEditorsDesignerKeepsATypedDescription) {
  RegisterProjectClasses();
  TMDProject project{test::RunParams()};
  project.MDTambrix().SetMetadata(std::make_unique<TMDOMetadata>(GetAppParams()));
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

// The window open on a set "ACC" of three fields and one index, its
// description in the metadata.
struct TKOWindowFixture {
  TKOWindowFixture() {
    RegisterProjectClasses();
    set.SetMDName("ACC");
    set.SetMDCaption("Счета");
    for (const char* f : {"A", "B", "C"}) set.AddField()->SetMDName(f);
    index = set.CollectIndexes().AddItemIndex("IDX");
    presenter = std::make_unique<TDesignerDatasetKOPresenter>(set, &metadata, TKODesignerMode::Edit);
  }
  void Open() {
    window = std::make_unique<TDesignerDatasetKOWindow>(*presenter);
    window->show();
  }
  TMDOMetadata metadata{GetAppParams()};
  TMDDataSetKO set;
  TMDItemIndex* index = nullptr;
  std::unique_ptr<TDesignerDatasetKOPresenter> presenter;
  std::unique_ptr<TDesignerDatasetKOWindow> window;
};

void TypeKOKey(QWidget* Target, const QString& Text) {
  const QChar c = Text.at(0);
  const int key = c.unicode() < 128 ? int(c.toUpper().unicode()) : int(Qt::Key_unknown);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, Text);
  QApplication::sendEvent(Target, &press);
}

TEST(DesignerDatasetKOWindow, ARussianLayoutSwallowsTheKeysOfTheIdentifierRowOnly) {
  test::TFakeKeyboardLayout keyboard;  // outlives the window, which may still ask it while it goes
  TKOWindowFixture fx;
  fx.presenter->SetKeyboard(&keyboard);
  fx.Open();
  QTreeView& grid = *fx.window->PropertyGrid();
  auto& model = static_cast<TRowsModel&>(*grid.model());
  grid.setFocus();
  grid.setCurrentIndex(model.IndexOfKey(TDesignerKOPropertyRows::CodeRow(TDesignerDatasetKOPresenter::kCodeId)));
  EXPECT_EQ(keyboard.Layouts, std::vector<std::string>{"00000409"}) << "the row asks for US English";
  TypeKOKey(&grid, "a");
  EXPECT_FALSE(grid.findChild<QLineEdit*>()) << "swallowed while Russian types";
  keyboard.Language = 1033;
  TypeKOKey(&grid, "a");
  auto* editor = grid.findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->text(), "A");
  for (const char* k : {"1", "ж", "b"}) TypeKOKey(editor, k);
  EXPECT_EQ(editor->text(), "A1B") << "the editor takes identifier keys only";

  // Another page's focused cell decides the layout: the fields' identifier
  // column US English, the caption row back to the layout saved before.
  QTreeView& fields = *fx.window->FieldList();
  fields.setCurrentIndex(fields.model()->index(0, TDesignerKOFieldRows::kId));
  // Leaving the row commits the identifier, which refills the grid: the
  // caption row is focused again after it.
  grid.setCurrentIndex(model.IndexOfKey(TDesignerKOPropertyRows::CodeRow(TDesignerDatasetKOPresenter::kCodeName)));
  grid.setCurrentIndex(model.IndexOfKey(TDesignerKOPropertyRows::CodeRow(TDesignerDatasetKOPresenter::kCodeName)));
  EXPECT_EQ(fx.set.MDName(), "A1B");
  keyboard.Language = 1049;
  keyboard.Layouts.clear();
  fx.window->Pages()->setCurrentIndex(1);
  fx.window->Pages()->setCurrentIndex(0);
  EXPECT_EQ(keyboard.Layouts, (std::vector<std::string>{"00000409", "00000419"}));
}

TEST(DesignerDatasetKOWindow, ACountRowsEditorTakesDigitsOnly) {
  TKOWindowFixture fx;
  fx.Open();
  QTreeView& grid = *fx.window->PropertyGrid();
  auto& model = static_cast<TRowsModel&>(*grid.model());
  grid.setFocus();
  grid.setCurrentIndex(model.IndexOfKey(TDesignerKOPropertyRows::CodeRow(17)));
  TypeKOKey(&grid, "x");
  EXPECT_FALSE(grid.findChild<QLineEdit*>()) << "a letter starts no edit";
  TypeKOKey(&grid, "1");
  auto* editor = grid.findChild<QLineEdit*>();
  ASSERT_TRUE(editor);
  for (const char* k : {"a", "2", "ж", " ", "3"}) TypeKOKey(editor, k);
  EXPECT_EQ(editor->text(), "123");
}

TEST(DesignerDatasetKOWindow, CtrlUpAndDownMoveTheFocusedField) {
  TKOWindowFixture fx;
  fx.Open();
  TDesignerDatasetKOWindow& w = *fx.window;
  w.Pages()->setCurrentIndex(1);
  QApplication::setActiveWindow(&w);
  QTreeView& fields = *w.FieldList();
  fields.setFocus();
  fields.setCurrentIndex(fields.model()->index(0, TDesignerKOFieldRows::kId));
  QApplication::processEvents();
  QTest::keyClick(&fields, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(fx.set.GetField(0)->MDName(), "B");
  EXPECT_EQ(fx.set.GetField(1)->MDName(), "A");
  EXPECT_EQ(fields.currentIndex().row(), 1) << "the focus goes with the field";
  QTest::keyClick(&fields, Qt::Key_Up, Qt::ControlModifier);
  EXPECT_EQ(fx.set.GetField(0)->MDName(), "A");
}

TEST(DesignerDatasetKOWindow, TabRunsTheButtonsThenTheGridRows) {
  TKOWindowFixture fx;
  fx.presenter->SetSessionLevel(stLvlOLM);  // the import is offered outside a control session
  fx.Open();
  TDesignerDatasetKOWindow& w = *fx.window;
  QTreeView& grid = *w.PropertyGrid();
  auto& model = static_cast<TRowsModel&>(*grid.model());
  const std::vector<int> codes = TDesignerKOPropertyRows::Codes();
  const auto stop = [&] {
    QWidget* f = w.focusWidget();
    return f == w.ImportButton()   ? QString("import")
           : f == w.SaveButton()   ? QString("save")
           : f == w.CancelButton() ? QString("cancel")
           : f == &grid ? "row " + QString::number(TDesignerKOPropertyRows::CodeOf(model.KeyOf(grid.currentIndex())))
                        : QString("other");
  };
  grid.setFocus();
  grid.setCurrentIndex(model.IndexOfKey(TDesignerKOPropertyRows::CodeRow(codes.back())));
  QStringList stops;
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(w.focusWidget() ? w.focusWidget() : &grid, Qt::Key_Tab);
    stops << stop();
  }
  EXPECT_EQ(stops, (QStringList{"import", "save", "cancel", "row " + QString::number(codes[0]),
                                "row " + QString::number(codes[1])}));
}

TEST(DesignerDatasetKOWindow, AFieldDraggedOntoAnotherGoesBeforeIt) {
  TKOWindowFixture fx;
  fx.Open();
  fx.window->Pages()->setCurrentIndex(1);
  QTreeView& list = *fx.window->FieldList();
  test::DragViewRow(list, 2, 0);
  std::vector<std::string> names;
  for (int i = 0; i < fx.set.CountField(); ++i) names.push_back(fx.set.GetField(i)->MDName());
  EXPECT_EQ(names, (std::vector<std::string>{"C", "A", "B"}));
}

// The index page's lists are the shared designer lists: a command of one
// list's menu adds to that list and the index's collection alone, and the
// code cell shows "Пусто".
TEST(DesignerDatasetKOWindow, TheIndexPageListsAddIntoTheirOwnListOnly) {
  TKOWindowFixture fx;
  fx.Open();
  fx.window->Pages()->setCurrentIndex(2);
  auto* mask = Child<TDesignerListView>(*fx.window, "cxTLIndexVarMask");
  auto* expr = Child<TDesignerListView>(*fx.window, "cxTLIndexVarExprassion");
  ASSERT_TRUE(mask && expr);
  mask->Add();
  ASSERT_EQ(fx.index->CollectVars().Count(), 1);
  EXPECT_EQ(fx.index->CollectVars().GetItemVar(0)->VarType(), trByMask);
  EXPECT_EQ(mask->model()->rowCount(), 1);
  EXPECT_EQ(expr->model()->rowCount(), 0);
  const int code = mask->List().ShownColumn(TDesignerColumnId::VarCode);
  EXPECT_EQ(mask->model()->index(0, code).data().toString(), "Пусто");
  auto* indexes = Child<TDesignerListView>(*fx.window, "cxTLIndexesList");
  indexes->Add();
  EXPECT_EQ(fx.set.CollectIndexes().GetItemIndex(1)->MDName(), "INDEX_001");
  EXPECT_EQ(mask->model()->rowCount(), 0) << "the new index's lists are shown";
  EXPECT_EQ(fx.index->CollectVars().Count(), 1);
}

// A picker of key elements takes the menu from the list it picks from: no
// element is added, deleted or moved while one is chosen.
TEST(DesignerDatasetKOWindow, AKeyElementPickerOffersNoMenuInTheListItPicksFrom) {
  struct TCase {
    int indexPage;
    bool disable;
    std::vector<const char*> withoutMenu;
  };
  const TCase cases[] = {
      {2, true, {"cxTLIndexConst"}},
      {3, true, {"cxTLIndexVarExprassion", "cxTLIndexVarMask", "cxTLIndexVarLibrary"}},
      {4, true, {"cxTLIndexRule"}},
      {2, false, {}},
  };
  const char* lists[] = {"cxTLIndexConst", "cxTLIndexVarExprassion", "cxTLIndexVarMask", "cxTLIndexVarLibrary",
                         "cxTLIndexRule"};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.indexPage);
    TKOWindowFixture fx;
    TDatasetKODesignerSettings settings;
    settings.MainPage = 2;
    settings.IndexPage = c.indexPage;
    settings.IndexNum = 0;
    settings.DisablePopUp = c.disable;
    fx.presenter->ApplySettings(settings);
    fx.Open();
    for (const char* name : lists) {
      SCOPED_TRACE(name);
      auto* view = Child<TDesignerListView>(*fx.window, name);
      ASSERT_NE(view, nullptr);
      const bool without = std::find_if(c.withoutMenu.begin(), c.withoutMenu.end(), [&](const char* n) {
                             return std::string(n) == name;
                           }) != c.withoutMenu.end();
      EXPECT_EQ(view->contextMenuPolicy() == Qt::NoContextMenu, without);
    }
  }
}

// A double click on a field's type cell opens the type frame on the field;
// "Применить" stores the chosen type and counts as an edit.
TEST(DesignerDatasetKOWindow, TheTypeCellOpensTheFrameThatStoresTheChosenType) {
  TKOWindowFixture fx;
  TMDField& field = *fx.set.GetField(0);
  field.TypeField = tfREAL;
  field.WidthRecM = 10;
  fx.presenter.reset();  // opened again on the set as it stands now
  fx.presenter = std::make_unique<TDesignerDatasetKOPresenter>(fx.set, &fx.metadata, TKODesignerMode::Edit);
  fx.Open();
  fx.window->Pages()->setCurrentIndex(1);
  QTreeView& list = *fx.window->FieldList();
  emit list.doubleClicked(list.model()->index(0, TDesignerKOFieldRows::kType));
  TDataTypeFrameWidget* frame = fx.window->TypeFrame();
  ASSERT_TRUE(frame->isVisible());
  EXPECT_EQ(frame->Pages()->currentIndex(), TDataTypeFrame::tpReal);
  frame->Pages()->setCurrentIndex(TDataTypeFrame::tpString);
  Child<QSpinBox>(*frame, "cxSpinEdit1")->setValue(25);
  ClickButton(*frame, "cxButton3");
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(field.TypeField, tfSTRING);
  EXPECT_EQ(field.WidthRecM, 25);
  EXPECT_EQ(list.model()->index(0, TDesignerKOFieldRows::kType).data().toString(), QString::fromStdString(field.TypeInfo()));
  test::TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrNo);
  EXPECT_EQ(fx.presenter->PressClose(), std::optional<int>(mrNo));
  // The write-back replaced the field objects: the set is asked again.
  EXPECT_EQ(fx.set.GetField(0)->TypeField, tfREAL) << "\"Нет\" puts the type back";
}

// A mask variable's "Маска выделения значения" goes through the pop-up text
// editor into that variable; a confirmation after the window went writes
// nothing.
TEST(DesignerDatasetKOWindow, APopUpConfirmationWritesTheMaskOfItsVariableOnly) {
  // The one shared editor belongs to a window that outlives the designer's.
  QWidget owner;
  ShowTextEditor(QPoint(0, 0), "", &owner, [](const std::string&) {});
  ClickButton(*SharedTextEditor(), "cxCancel");
  TKOWindowFixture fx;
  fx.Open();
  fx.window->Pages()->setCurrentIndex(2);
  TDesignerList& mask = fx.presenter->Variables(1);
  auto& v = dynamic_cast<TMDVar&>(AppendItem(mask));
  const auto typeIntoEditor = [&](const char* Text) {
    const auto cell = mask.Editor(1, mask.ShownColumn(TDesignerColumnId::VarPravilo));
    ASSERT_TRUE(cell && cell->OnRightButton);
    cell->OnRightButton({});
    TTextEditorWindow* editor = SharedTextEditor();
    ASSERT_TRUE(editor && editor->isVisible());
    QPlainTextEdit* memo = Child<QPlainTextEdit>(*editor, "Memo1");
    QTest::keyClicks(memo, Text);
  };
  typeIntoEditor("1-3");
  ClickButton(*SharedTextEditor(), "cxOk");
  EXPECT_EQ(v.Pravilo, "1-3");
  EXPECT_TRUE(v.IdFieldDatCmp.empty()) << "the other cell of the row stays";

  typeIntoEditor("7");
  fx.window.reset();
  ASSERT_TRUE(SharedTextEditor());
  ClickButton(*SharedTextEditor(), "cxOk");
  EXPECT_EQ(v.Pravilo, "1-3");
}

// The program's keyboard hook: where the platform only echoes the system's
// locale (the offscreen platform, X11 without an input method) it tells no
// layout, so no identifier key is swallowed.
TEST(DesignerDatasetKOWindow, TheProgramsKeyboardHookTellsNoLayoutWhereThePlatformKnowsNone) {
  TQtKeyboardLayout keyboard;
  EXPECT_EQ(keyboard.ActiveLanguage(), 0u);
}

}  // namespace
}  // namespace zavek
