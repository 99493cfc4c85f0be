/*
 * Shows control rules as a tab bar over one tree and passes what the user does to
 * TRuleActivityPresenter, which holds the state. The constructor creates FModel before BuildTree
 * attaches it, and the tree reads its rows through it from then on. Clicks in the tree, Space and
 * the undo and restore buttons call the presenter first and then FollowPresenter, which brings the
 * undo button and the header up to date. The presenter is held by reference and must outlive the
 * window. With no tabs the window shows just a text and a closing button.
 */
#include "ui/qt/RuleActivityWindow.h"

#include <algorithm>

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QShortcut>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/HeaderView.h"
#include "ui/qt/FitHeight.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

TRuleActivityWindow::TRuleActivityWindow(TRuleActivityPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint), FPresenter(Presenter) {
  setObjectName("RulesFormNoModal");
  setWindowTitle(Qt8(TRuleActivityPresenter::kCaption));
  FModel = std::make_unique<TRowsModel>(FPresenter);

  FTabs = new QTabBar(this);
  FTabs->setObjectName("PageControl1");
  for (int i = 0; i < FPresenter.TabCount(); ++i) FTabs->addTab(Qt8(FPresenter.TabCaption(i)));
  // The tab is chosen before BuildTree connects currentChanged, so filling the bar does not call
  // SetActiveTab.
  FTabs->setCurrentIndex(FPresenter.ActiveTab());
  BuildTree();
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, [this] {
    if (FPresenter.TabCount() > 0) QGuiApplication::clipboard()->setText(Qt8(FPresenter.CopyText()));
  });

  FEmpty = new QLabel(this);
  FEmpty->setObjectName("EmptyText");
  FEmpty->setAlignment(Qt::AlignCenter);

  FUndo = new QPushButton(Qt8("Вернуть"), this);
  FUndo->setObjectName("Button3");
  FUndo->setToolTip(Qt8("Отменить последнее изменение"));
  auto* restore = new QPushButton(Qt8("Восстановить из cfg"), this);
  restore->setObjectName("Button4");
  restore->setToolTip(Qt8("Восстановить исходное значение из загруженного CFG файла"));
  auto* ok = new QPushButton(Qt8("OK"), this);
  ok->setObjectName("Button1");
  // Without tabs there is nothing to confirm or take back: the other buttons are hidden below and
  // this one reads as a plain close.
  auto* cancel = new QPushButton(Qt8(FPresenter.TabCount() ? "Отмена" : "Закрыть"), this);
  cancel->setObjectName("Button2");
  connect(FUndo, &QPushButton::clicked, this, [this] {
    FPresenter.Undo();
    // Undo may make another tab active. If it does, setCurrentIndex fires currentChanged, whose
    // handler calls FollowPresenter too; if the tab stays the same no signal comes, hence the call
    // that follows.
    FTabs->setCurrentIndex(FPresenter.ActiveTab());
    FollowPresenter();
  });
  connect(restore, &QPushButton::clicked, this, [this] {
    FPresenter.RestoreFromCfg();
    FollowPresenter();
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    FPresenter.Ok();
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] {
    FPresenter.Cancel();
    reject();
  });
  const bool tabs = FPresenter.TabCount() > 0;
  FTabs->setVisible(tabs);
  FTree->setVisible(tabs);
  FEmpty->setVisible(!tabs);
  FEmpty->setText(Qt8(FPresenter.EmptyText()));
  ok->setVisible(tabs);
  FUndo->setVisible(tabs);
  restore->setVisible(tabs);

  using namespace layout;
  Column{
      FTabs,
      Grow{FTree, 1},
      Grow{FEmpty, 1},
      Space{6},
      Row{FUndo, restore, Stretch{1}, ok, cancel},
      Spacing{0},
  }.AttachTo(this);
  // A tall form: the rule trees grow downwards.
  setMinimumSize(480, 640);
  resize(1020, 640);
  FollowPresenter();
}

// The rules of the active tab; a header click sorts them, a click on
// "Включить" turns the rule on or off.
void TRuleActivityWindow::BuildTree() {
  FTree = new QTreeView(this);
  FTree->setObjectName("vstRules");
  FTree->setUniformRowHeights(true);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  auto* header = new THeaderView(FTree);
  FTree->setHeader(header);
  FTree->setModel(FModel.get());
  header->setStretchLastSection(false);
  header->setSectionsClickable(true);
  for (int c = 0; c < FPresenter.ColumnCount(); ++c) header->resizeSection(c, FPresenter.Column(c).Width);
  // Column 3 takes the width the others leave. This must come after setModel, as the header has no
  // sections before it.
  header->setSectionResizeMode(3, QHeaderView::Stretch);
  // The tree opens whole, its columns as wide as their contents.
  auto fit = [this] {
    FTree->expandAll();
    for (int c = 0; c <= 4; ++c) {
      FTree->resizeColumnToContents(c);
      // The data set's row may run past its column: the others keep room.
      const int wide = std::min(FTree->header()->sectionSize(c) + 8, c == 1 ? 230 : 400);
      // The presenter's width is a floor applied last, so it beats the cap. For column 1 with a
      // floor of 100, a section of 300 gives min(308, 230) = 230, and one of 40 gives 48, raised
      // to 100.
      FTree->header()->resizeSection(c, std::max(wide, FPresenter.Column(c).Width));
    }
  };
  fit();
  // A model reset folds the tree, so it is opened and measured again after each one.
  connect(FModel.get(), &QAbstractItemModel::modelReset, FTree, fit);
  connect(FTabs, &QTabBar::currentChanged, this, [this](int tab) {
    FPresenter.SetActiveTab(tab);
    FollowPresenter();
  });
  connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
    FPresenter.SortBy(column);
    // The sorted column shows its direction; the others show none.
    const int dir = FPresenter.SortDirection(column);
    header->setSortIndicatorShown(dir != 0);
    if (dir != 0) header->setSortIndicator(column, dir > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    FollowPresenter();
  });
  FTree->installEventFilter(this);
  connect(FTree, &QTreeView::clicked, this, [this](const QModelIndex& index) {
    if (index.column() != 1) return;
    FPresenter.ClickActive(FModel->KeyOf(index));
    FollowPresenter();
  });

}

bool TRuleActivityWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FTree && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Space) {
    const QModelIndex current = FTree->currentIndex();
    // Space in another column or on a row that is no rule goes on to the base class. A handled key
    // returns true, so the tree does not act on it as well.
    if (current.isValid() && current.column() == 1 && FPresenter.IsRuleRow(FModel->KeyOf(current))) {
      FPresenter.ClickActive(FModel->KeyOf(current));
      FollowPresenter();
      return true;
    }
  }
  return QDialog::eventFilter(Watched, Event);
}

void TRuleActivityWindow::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Later showings keep the size the user has given the window. Without tabs the tree is hidden
  // and there is no height to fit.
  if (FFitted) return;
  FFitted = true;
  if (FPresenter.TabCount() > 0) FitHeightToTree(*this, *FTree);
}

// Defined here, where TRowsModel is a complete type, as the unique_ptr needs it to delete the
// model.
TRuleActivityWindow::~TRuleActivityWindow() = default;

void TRuleActivityWindow::FollowPresenter() {
  FUndo->setEnabled(FPresenter.CanUndo() && FPresenter.TabCount() > 0);
  FTree->header()->viewport()->update();
}

}  // namespace zavek
