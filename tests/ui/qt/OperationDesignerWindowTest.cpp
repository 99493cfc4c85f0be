// Smoke tests of the operation designer's windows: opened as the metadata
// editor opens the designer, fields linked by the button and kept by
// "Сохранить" and "Да"; an unchanged close box; the chart drawn from the
// presenter's nodes; a nested dialog cancelled; a picker choice.
#include <gtest/gtest.h>

#include <QtCore/QMimeData>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "../presenters/OperationFixtures.h"
#include "platform/DialogPresenter.h"
#include "ui/presenters/OperationDrag.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/OperationChartView.h"
#include "ui/qt/OperationDesignerWindow.h"
#include "ui/qt/OperationDialogWindows.h"

namespace zavek {
namespace {

using test::ClickButton;
using test::TScriptedDialogs;

struct TWindowProject : test::TOperationProject {
  TWindowProject() {
    Op = &Operation({&Loaded("D", {"A", "B"}), &External("K1", {"A", "C"}), &External("K2", {"A"})});
  }
  TMDDSLink* Op;
};

TEST(OperationDesignerWindow, LinksMadeByTheButtonAreKeptBySaveAndYes) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  dialogs.Expect("Cохранить изменения?", mrYes);
  bool opened = false;
  TScopedOpenedHook answer([&](QDialog& d) {
    opened = true;
    auto* save = test::Child<QPushButton>(d, "bSaveLink");
    EXPECT_FALSE(save->isEnabled());
    ClickButton(d, "Button1");
    EXPECT_TRUE(save->isEnabled());
    EXPECT_FALSE(test::Child<QPushButton>(d, "Button1")->isEnabled());
    ClickButton(d, "bSaveLink");
  });
  TQtOperationDesigner designer;
  EXPECT_TRUE(designer.ShowOperationDesigner(p.Project, 0, "NEW"));
  EXPECT_TRUE(opened);
  EXPECT_EQ(p.Project.GetDSLink(0)->CountFieldLink(), 2);
}

TEST(OperationDesignerWindow, AnUnchangedCloseBoxAsksNothing) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TScopedOpenedHook answer([](QDialog& d) {
    EXPECT_EQ(d.windowTitle().toStdString(), "Проектировщик операций контроля: №1, (Новая)");
    d.close();
  });
  TQtOperationDesigner designer;
  EXPECT_FALSE(designer.ShowOperationDesigner(p.Project, 0, "NEW"));
}

TEST(OperationDesignerWindow, TheChartDrawsEveryNodeLeftToRight) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter presenter(p.Project, 0, "Op");
  ASSERT_TRUE(presenter.Open());
  TOperationDesignerWindow window(presenter);
  window.show();
  QApplication::processEvents();
  const auto& rects = window.Chart()->NodeRects();
  ASSERT_EQ(rects.size(), presenter.Chart().size());
  for (size_t i = 1; i < rects.size(); ++i) {
    const int parent = presenter.Chart()[i].Parent;
    EXPECT_GT(rects[i].left(), rects[static_cast<size_t>(parent)].right()) << "a child stands right of its parent";
  }
}

TEST(OperationDesignerWindow, TheChartTakesOurOwnDropsAndRefusesForeignOnes) {
  test::TOperationProject p;
  TMDDatasetBase& d = p.Loaded("D", {"A"});
  p.External("K1", {"A"});
  p.Operation({&d});
  TScriptedDialogs dialogs;
  TOperationDesignerPresenter presenter(p.Project, 0, "Op");
  ASSERT_TRUE(presenter.Open());
  TOperationDesignerWindow window(presenter);
  window.show();
  QApplication::processEvents();
  const auto drop = [&](const char* Mime, const std::string& Data) {
    QMimeData data;
    data.setData(Mime, QByteArray::fromStdString(Data));
    const bool over = window.Chart()->CanTake(&data);
    EXPECT_EQ(window.Chart()->Take(&data), over) << "a drop takes what the drag over it offered";
    return over;
  };
  EXPECT_FALSE(drop("text/plain", EncodeDragItem({true, 0, -1})));
  EXPECT_FALSE(drop(kOperationDragMime, "K:0:0")) << "a field is refused";
  EXPECT_EQ(presenter.Operation().CountDS(), 1);
  EXPECT_TRUE(drop(kOperationDragMime, EncodeDragItem({true, 0, -1})));
  EXPECT_EQ(presenter.Operation().CountDS(), 2);
  EXPECT_EQ(window.Chart()->NodeRects().size(), presenter.Chart().size());
}

TEST(OperationDesignerWindow, ANestedDialogCancelledLeavesTheWorkingCopyAlone) {
  TWindowProject p;
  TScriptedDialogs dialogs;
  TScopedOpenedHook answer([](QDialog& d) {
    ClickButton(d, "bAdd");
    ClickButton(d, "bCancel");
  });
  EXPECT_EQ(ShowKeyFieldLinksWindow(p.Project, 0, false), 2);
  EXPECT_EQ(p.Op->CollectFieldLinks().Count(), 0);
}

TEST(OperationDesignerWindow, ThePickerGivesTheChosenRow) {
  TWindowProject p;
  TScopedOpenedHook answer([](QDialog& d) { ClickButton(d, "bSelect"); });
  EXPECT_EQ(ShowOperationPickerWindow(*p.Op, p.Project.ListDSKO().GetItemDSKO(0), TPickerMode::pmFields), "A");
  TScopedOpenedHook cancel([](QDialog& d) { ClickButton(d, "bCancel"); });
  EXPECT_EQ(ShowOperationPickerWindow(*p.Op, nullptr, TPickerMode::pmDataSetsOrIndexes), "");
}

}  // namespace
}  // namespace zavek
