#include "ui/qt/CfgCompareWindow.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QSplitter>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/DialogHost.h"
#include "ui/qt/QtText.h"

namespace zavek {
namespace {

const QColor kCompareRed(255, 0, 0);
const QColor kCompareCream(255, 251, 240);

QLabel* ComparePathLabel(QWidget* Parent, const char* Name) {
  auto* label = new QLabel(Parent);
  label->setObjectName(Name);
  label->setAutoFillBackground(true);
  QPalette p = label->palette();
  p.setColor(QPalette::Window, kCompareCream);
  label->setPalette(p);
  QFont f = label->font();
  f.setBold(true);
  label->setFont(f);
  label->setContentsMargins(4, 4, 4, 4);
  label->setMinimumWidth(40);
  // The text is fitted to the label, never the label to the text.
  label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  return label;
}

}  // namespace

TCfgCompareWindow::TCfgCompareWindow(TCfgComparePresenter& Presenter, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint), FPresenter(Presenter) {
  setObjectName("FormCompare");
  setWindowTitle(Qt8(TCfgComparePresenter::kCaption));
  setMinimumSize(340, 340);
  resize(900, 560);

  FLeft = MakeGrid("LeftGrid", Presenter.Left());
  FRight = MakeGrid("RightGrid", Presenter.Right());
  FLeftPath = ComparePathLabel(this, "LeftPath");
  FRightPath = ComparePathLabel(this, "RightPath");
  // Vertical scrolling follows the right grid; both move together.
  FLeft->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FRight->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  for (auto [a, b] : {std::pair{FLeft, FRight}, std::pair{FRight, FLeft}}) {
    connect(a->verticalScrollBar(), &QScrollBar::valueChanged, b->verticalScrollBar(), &QScrollBar::setValue);
    connect(a->horizontalScrollBar(), &QScrollBar::valueChanged, b->horizontalScrollBar(), &QScrollBar::setValue);
  }

  auto side = [this](const char* Title, QLabel* Path, QTableWidget* Grid) {
    auto* panel = new QWidget(this);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* heading = new QLabel(Qt8(Title), panel);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    heading->setContentsMargins(4, 4, 4, 4);
    v->addWidget(heading);
    v->addWidget(Path);
    v->addWidget(Grid, 1);
    return panel;
  };
  auto* splitter = new QSplitter(Qt::Horizontal, this);
  splitter->addWidget(side(TCfgComparePresenter::kLeftTitle, FLeftPath, FLeft));
  splitter->addWidget(side(TCfgComparePresenter::kRightTitle, FRightPath, FRight));
  splitter->setChildrenCollapsible(false);
  FLeftPath->installEventFilter(this);
  FRightPath->installEventFilter(this);

  auto* result = new QLabel(Qt8(Presenter.Verdict()), this);
  result->setObjectName("resultTextPanel");
  result->setAlignment(Qt::AlignCenter);
  result->setFrameShape(QFrame::StyledPanel);
  auto* exportButton = new QPushButton(Qt8("Экспорт в TXT"), this);
  exportButton->setObjectName("bExportTxt");
  connect(exportButton, &QPushButton::clicked, this, [this] { FPresenter.ExportTxt(); });
  auto* close = new QPushButton(Qt8("Закрыть"), this);
  close->setObjectName("bClose");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(result, 1);
  buttons->addWidget(exportButton);
  buttons->addWidget(close);
  auto* all = new QVBoxLayout(this);
  all->addWidget(splitter, 1);
  all->addLayout(buttons);
  ShowPaths();
}

QTableWidget* TCfgCompareWindow::MakeGrid(const char* Name, const std::vector<std::string>& Rows) {
  // Row 0, the file's path, stands above the grid and stays there.
  const int count = std::max(0, static_cast<int>(Rows.size()) - 1);
  auto* grid = new QTableWidget(count, 1, this);
  grid->setObjectName(Name);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(24);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setShowGrid(false);
  grid->setWordWrap(false);
  grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  for (int i = 0; i < count; ++i) {
    const std::string& text = Rows[size_t(i) + 1];
    auto* item = new QTableWidgetItem(Qt8(text));
    if (FPresenter.RowDiffers(i + 1)) item->setBackground(kCompareRed);
    if (FPresenter.RowIsHeading(text)) {
      QFont f = item->font();
      f.setBold(true);
      item->setFont(f);
    }
    grid->setItem(i, 0, item);
  }
  grid->resizeColumnToContents(0);
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->horizontalHeader()->setMinimumSectionSize(grid->columnWidth(0));
  if (count > 0) grid->selectRow(0);
  return grid;
}

void TCfgCompareWindow::ShowPaths() {
  for (auto [label, rows] : {std::pair{FLeftPath, &FPresenter.Left()}, std::pair{FRightPath, &FPresenter.Right()}}) {
    const std::string path = rows->empty() ? std::string() : rows->front();
    const QFontMetrics metrics(label->font());
    label->setText(Qt8(ShortenPathMiddle(path, label->width() - 8, [&](const std::string& s) {
      return metrics.horizontalAdvance(Qt8(s));
    })));
    label->setToolTip(Qt8(path));
  }
}

bool TCfgCompareWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::Resize && (Watched == FLeftPath || Watched == FRightPath)) ShowPaths();
  return QDialog::eventFilter(Watched, Event);
}

void ShowCompareCFGs(const TCompareLines& Compared, const TCompareLines& Reference, bool Same,
                     TPresenterServices* Services) {
  TCfgComparePresenter presenter(Compared, Reference, Same, Services ? *Services : ProgramPresenterServices());
  TCfgCompareWindow window(presenter, TDialogHost::Owner());
  TDialogHost::Run(window);
}

}  // namespace zavek
