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
#include "ui/qt/RuleActivityWindow.h"

namespace zavek {
namespace {

using test::Child;

struct TRuleWindowModel final : IRuleActivityModel {
  std::vector<TRuleTab> Metadata;
  std::vector<TRuleTab> Tabs() override { return Metadata; }
  void Write(const std::vector<TRuleTab>& t) override { Metadata = t; }
  std::optional<std::vector<TRuleTab>> CfgTabs() override { return std::nullopt; }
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

}  // namespace
}  // namespace zavek
