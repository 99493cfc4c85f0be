// "Управление правилами контроля" on the offscreen platform: a click in
// "Включить" switches the rule, "Вернуть" takes it back, "OK" writes.
#include <gtest/gtest.h>

#include <QtGui/QFont>
#include <QtTest/QTest>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>

#include "QtTestSupport.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/FitHeight.h"
#include "ui/qt/RuleActivityWindow.h"

namespace zavek {
namespace {

using test::Child;

struct TRuleWindowModel final : IRuleActivityModel {
  std::vector<TRuleTab> Metadata;
  std::vector<TRuleTab> Tabs() override { return Metadata; }
  void Write(const std::vector<TRuleTab>& t) override { Metadata = t; }
  std::optional<std::vector<TRuleTab>> CfgTabs() override { return std::nullopt; }
  bool HasOwnRules() override { return false; }
  void Log(const std::string&) override {}
};

TEST(RuleActivityWindow, AClickSwitchesUndoTakesBackAndOkWrites) {
  TRuleWindowModel model;
  TRuleTab own;
  own.Caption = "DATASET\\RULES";
  own.DataSetId = "KO_CL";
  own.OwnRules = true;
  own.Containers = {{"", "", {{"R1", "ИНН", 120, "СН", true}, {"R2", "ОГРН", 121, "П", true},
                              {"R3", "Сверка без сообщения", -1, "", true}}}};
  model.Metadata = {own};
  TRuleActivityPresenter presenter(model);
  presenter.Open();
  TRuleActivityWindow window(presenter);
  TScopedOpenedHook answer([&](QDialog& d) {
    auto* tree = Child<QTreeView>(d, "vstRules");
    const QModelIndex root = tree->model()->index(0, 0);
    const QModelIndex r2 = tree->model()->index(1, 1, root);
    EXPECT_EQ(r2.data().toString(), "Да");
    // A rule without a message shows its description in italics.
    EXPECT_TRUE(tree->model()->index(2, 3, root).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(tree->model()->index(1, 3, root).data(Qt::FontRole).value<QFont>().italic());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(r2).center());
    EXPECT_EQ(r2.data().toString(), "Нет");
    QTest::mouseClick(Child<QPushButton>(d, "Button3"), Qt::LeftButton);
    EXPECT_EQ(r2.data().toString(), "Да");
    // A rule without a message shows its description in italics.
    EXPECT_TRUE(tree->model()->index(2, 3, root).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(tree->model()->index(1, 3, root).data(Qt::FontRole).value<QFont>().italic());
    // Space on the focused rule in "Включить" switches it as a click does;
    // on another column it does not.
    const QModelIndex r1 = tree->model()->index(0, 1, root);
    tree->setCurrentIndex(tree->model()->index(0, 2, root));
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(r1.data().toString(), "Да");
    tree->setCurrentIndex(r1);
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(r1.data().toString(), "Нет");
    QTest::keyClick(tree, Qt::Key_Space);
    EXPECT_EQ(r1.data().toString(), "Да");
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(r2).center());
    // A header click sorts and shows its direction on that column alone.
    QHeaderView* header = tree->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2));
    EXPECT_TRUE(header->isSortIndicatorShown());
    EXPECT_EQ(header->sortIndicatorSection(), 4);
    const Qt::SortOrder first = header->sortIndicatorOrder();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2));
    EXPECT_NE(header->sortIndicatorOrder(), first);
    QTest::mouseClick(Child<QPushButton>(d, "Button1"), Qt::LeftButton);
  });
  EXPECT_EQ(TDialogHost::Run(window), QDialog::Accepted);
  EXPECT_TRUE(model.Metadata[0].Containers[0].Rules[0].Active);
  EXPECT_FALSE(model.Metadata[0].Containers[0].Rules[1].Active);
}


// The form grows node by node while its tree has more nodes than it shows,
// never past the limit; a tree that fits leaves the form as it is.
TEST(RuleActivityWindow, TheFormGrowsWithItsTreeUpToTheLimit) {
  struct Case {
    const char* what;
    int form, tree, header;
    std::vector<int> nodes;
    int limit, expected;
  };
  const Case cases[] = {
      {"fits", 640, 500, 20, {20, 20, 20}, 900, 640},
      {"one node over", 640, 50, 10, {20, 20, 20}, 900, 660},
      {"stops at the limit", 640, 50, 10, {20, 20, 20, 20, 20}, 690, 680},
      {"a node taller than what is left", 640, 10, 0, {20, 100}, 700, 660},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FittedFormHeight(c.form, c.tree, c.header, c.nodes, c.limit), c.expected);
  }
  TRuleWindowModel model;
  TRuleTab own;
  own.Caption = "DATASET\\RULES";
  own.DataSetId = "KO_CL";
  own.OwnRules = true;
  own.Containers = {{"", "", {}}};
  for (int i = 0; i < 200; ++i) own.Containers[0].Rules.push_back({"R" + std::to_string(i), "Правило", 100 + i, "", true});
  model.Metadata = {own};
  TRuleActivityPresenter presenter(model);
  presenter.Open();
  TRuleActivityWindow window(presenter);
  int shown = 0;
  TScopedOpenedHook answer([&](QDialog& d) {
    QTest::qWait(50);
    shown = d.height();
    d.reject();
  });
  TDialogHost::Run(window);
  EXPECT_GT(shown, 640) << "200 rules do not fit the form's first height";
  EXPECT_LE(shown, FormHeightLimit(window));
}

}  // namespace
}  // namespace zavek
