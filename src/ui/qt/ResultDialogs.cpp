/*
 * Builds two modal dialogs over presenters and runs them through TDialogHost. The upload window
 * shows its presenter's rows through a TRowsModel and only reads them. The style window sends each
 * click or tick to its presenter and then redraws all boxes from the presenter's state, so the
 * list never holds a choice of its own. Both entry routines create the presenter before the
 * window, because the window or its model refers to it until destroyed.
 */
#include "ui/qt/ResultDialogs.h"

#include <algorithm>

#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "ui/presenters/common/Look.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/QtLook.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

TUploadResultWindow::TUploadResultWindow(TUploadResultPresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      FModel(std::make_unique<TRowsModel>(Presenter)) {
  setObjectName("UploadResult");
  setWindowTitle(Qt8(TUploadResultPresenter::kCaption));

  auto* tree = new QTreeView(this);
  tree->setObjectName("VirtualStringTree1");
  tree->setRootIsDecorated(false);
  tree->setUniformRowHeights(true);
  tree->setAlternatingRowColors(true);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* header = new THeaderView(tree);
  tree->setHeader(header);
  // The header gets its sections from the model, so the widths below can be set only after this
  // call.
  tree->setModel(FModel.get());
  header->setFixedHeight(30);
  header->setStretchLastSection(false);
  int width = 0;
  for (int c = 0; c < Presenter.ColumnCount(); ++c) {
    header->resizeSection(c, Presenter.Column(c).Width);
    width += Presenter.Column(c).Width;
  }
  // The first column takes up the spare width; the others keep the widths set above.
  header->setSectionResizeMode(0, QHeaderView::Stretch);

  auto* close = new QPushButton(Qt8(TUploadResultPresenter::kCloseText), this);
  close->setObjectName("Button1");
  close->setDefault(true);
  close->setFocus();
  connect(close, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* all = new QVBoxLayout(this);
  all->addWidget(tree, 1);
  all->addLayout(buttons);
  // Room for the rows there are, between a few and a screenful.
  const int rows = std::clamp(Presenter.FlatCount(), 4, 20);
  // With no rows sizeHintForRow gives -1, and the font height plus 4 is used instead.
  const int rowHeight = std::max(tree->sizeHintForRow(0), tree->fontMetrics().height() + 4);
  resize(width + 40, 30 + rows * rowHeight + close->sizeHint().height() + 40);
}

// Defined here, where TRowsModel is a complete type, because the unique_ptr must be able to delete
// it; the header only declares the class.
TUploadResultWindow::~TUploadResultWindow() = default;

TVisualStyleWindow::TVisualStyleWindow(TVisualStylePresenter& Presenter, QWidget* Parent)
    : QDialog(Parent), FPresenter(Presenter) {
  setObjectName("VisualStyle");
  setWindowTitle(Qt8(TVisualStylePresenter::kCaption));

  FList = new QListWidget(this);
  FList->setObjectName("CheckListBox1");
  for (const std::string& name : FPresenter.Names()) {
    auto* item = new QListWidgetItem(Qt8(name), FList);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
  }
  ShowTicks();
  // A click on a line or on its box leaves exactly that line ticked.
  connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    FPresenter.Select(FList->row(item));
    ShowTicks();
  });
  // A box can also be toggled from the keyboard, which sends no click. Clearing the ticked line's
  // box differs from the presenter's state as well, so it too goes through Select and is redrawn.
  connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
    const bool ticked = item->checkState() == Qt::Checked;
    if (ticked != FPresenter.Ticked(FList->row(item))) {
      FPresenter.Select(FList->row(item));
      ShowTicks();
    }
  });

  auto* ok = new QPushButton(Qt8(TVisualStylePresenter::kOkText), this);
  ok->setObjectName("bOK");
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* cancel = new QPushButton(Qt8(TVisualStylePresenter::kCancelText), this);
  cancel->setObjectName("bCancel");
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* all = new QVBoxLayout(this);
  all->addWidget(FList, 1);
  all->addLayout(buttons);
  resize(280, 150);
}

// Setting a check state emits itemChanged, which would call back into the handler while the boxes
// are half updated, so the list's signals are blocked here. The list's inner model is not blocked,
// and the view still repaints.
void TVisualStyleWindow::ShowTicks() {
  const QSignalBlocker quiet(FList);
  for (int i = 0; i < FList->count(); ++i)
    FList->item(i)->setCheckState(FPresenter.Ticked(i) ? Qt::Checked : Qt::Unchecked);
  FList->setCurrentRow(FPresenter.Selected());
}

// Without a logger the presenter gets an empty row list, so the window opens with no lines instead
// of being skipped.
void ShowUploadResult(QWidget* Owner, const TLogger2* Logger) {
  std::unique_ptr<TUploadResultPresenter> presenter =
      Logger ? std::make_unique<TUploadResultPresenter>(*Logger)
             : std::make_unique<TUploadResultPresenter>(std::vector<TUploadResultRow>{});
  TUploadResultWindow window(*presenter, Owner);
  TDialogHost::Run(window);
}

void SelectVisualStyle() {
  std::vector<std::string> names;
  for (const TVisualStyle& s : VisualStyles()) names.push_back(s.Name);
  TVisualStylePresenter presenter(std::move(names), ActiveVisualStyle());
  TVisualStyleWindow window(presenter, QApplication::activeWindow());
  // Anything but acceptance leaves before the result is asked for, so the current style stays. An
  // empty result after "OK" applies nothing either.
  if (TDialogHost::Run(window) != QDialog::Accepted) return;
  if (const auto chosen = presenter.Result(true)) ApplyVisualStyle(*chosen);
}

}  // namespace zavek
