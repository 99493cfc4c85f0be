#include "StatWindow.h"

#include <QtCore/QMimeData>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QShortcut>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

#include "StatModel.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/SharedLibrary.h"
#include "platform/StrFormat.h"
#include "plugins/abi/ViewerEntries.h"

namespace zavek::orrery {

namespace {

constexpr int kStatRowRole = Qt::UserRole + 1;
// The viewer shows protocols without any code-page check.
constexpr int32_t kStatPageUnknown = 6;

QString StatQt(const std::string& Text) { return QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())); }

// The total rows: 36 pixels high, their first cell drawn as a branch of the
// tree that ends in the total, in bold and never cut short.
class TStatDelegate final : public QStyledItemDelegate {
 public:
  TStatDelegate(QTreeWidget& Tree, const std::vector<TStatRow>& Rows)
      : QStyledItemDelegate(&Tree), FTree(Tree), FRows(Rows) {}

  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize s = QStyledItemDelegate::sizeHint(Option, Index);
    if (IsTotal(Index)) s.setHeight(kStatTotalRowHeight);
    return s;
  }

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    if (!IsTotal(Index)) {
      QStyledItemDelegate::paint(Painter, Option, Index);
      return;
    }
    if (Index.column() != 0) return;
    const QRect r = Option.rect;
    const int indent = FTree.indentation();
    Painter->save();
    Painter->fillRect(r, Option.palette.base());
    QPen pen(Option.palette.color(QPalette::Mid));
    pen.setStyle(Qt::DotLine);
    Painter->setPen(pen);
    QFont bold = Option.font;
    bold.setBold(true);
    const int x = r.left() + indent / 2 - 5;
    const int y = r.top() + QFontMetrics(bold).height() / 2 + 3;
    const bool sibling = Index.sibling(Index.row() + 1, 0).isValid();
    Painter->drawLine(x, r.top(), x, sibling ? r.bottom() : y);
    Painter->drawLine(x, y, x + indent, y);
    Painter->setFont(bold);
    Painter->setPen(Option.palette.color(QPalette::Text));
    const QRect text(x + indent + 3, r.top(), FTree.viewport()->width(), QFontMetrics(bold).height() + 6);
    Painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, Index.data().toString());
    Painter->restore();
  }

 private:
  bool IsTotal(const QModelIndex& Index) const {
    const QVariant v = Index.sibling(Index.row(), 0).data(kStatRowRole);
    if (!v.isValid()) return false;
    const int row = v.toInt();
    return row >= 0 && row < static_cast<int>(FRows.size()) && FRows[row].Total;
  }
  QTreeWidget& FTree;
  const std::vector<TStatRow>& FRows;
};

class TStatDialog final : public QDialog {
 public:
  std::function<void()> OnShown;

 protected:
  void showEvent(QShowEvent* Event) override {
    QDialog::showEvent(Event);
    if (OnShown) OnShown();
  }
};

QString HtmlEscaped(const QString& Text) { return Text.toHtmlEscaped(); }

}  // namespace

struct TStatWindow::TForm {
  TStatDialog Dialog;
  QTreeWidget* Tree = nullptr;
  QPushButton* Open = nullptr;
  QPushButton* Close = nullptr;
  QScreen* ToMonitor = nullptr;
  bool Fitted = false;
};

bool HasGuiApplication() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

std::unique_ptr<IStatWindow> MakeQtStatWindow() {
  if (!HasGuiApplication()) return nullptr;
  return std::make_unique<TStatWindow>(ProgramFolder(), &OpenInLantern);
}

void OpenInLantern(const std::vector<std::string>& Params, uintptr_t Owner) {
  // Loaded once from this plug-in's own folder, never searched for.
  static TSharedLibrary lantern;
  if (!lantern.IsLoaded()) {
    const std::string path = LoadedBinaryFolderOf(reinterpret_cast<const void*>(&OpenInLantern)) + "liblantern.so";
    if (!IsExistingFile(path)) {
      QMessageBox::critical(reinterpret_cast<QWidget*>(Owner), QStringLiteral("Ошибка"),
                            StatQt(StrFormat("Не найден ресурс %s", "Lanterndll")));
      return;
    }
    if (!lantern.Load(path)) {
      QMessageBox::critical(reinterpret_cast<QWidget*>(Owner), QStringLiteral("Ошибка"), StatQt(lantern.ErrorText()));
      return;
    }
  }
  auto show = lantern.SymbolAs<lantern::TViewerShowFiles>("ShowFiles");
  if (!show) return;
  std::vector<const char*> texts;
  for (const std::string& p : Params) texts.push_back(p.c_str());
  show(0, Owner, texts.data(), static_cast<int32_t>(texts.size()), kStatPageUnknown);
}

TStatWindow::TStatWindow(std::string ProgramFolder, TStatViewerOpener Opener)
    : F(std::make_unique<TForm>()), FProgramFolder(std::move(ProgramFolder)), FOpener(std::move(Opener)) {
  QDialog& d = F->Dialog;
  d.setWindowTitle(QStringLiteral("Статистика сообщений контроля"));
  d.setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  d.setMinimumSize(kStatMinFormWidth, 80);
  d.resize(1116, 441);
  auto* layout = new QVBoxLayout(&d);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  F->Tree = new QTreeWidget(&d);
  QTreeWidget& tree = *F->Tree;
  tree.setColumnCount(kStatColumns);
  tree.setHeaderLabels({QStringLiteral("Тип \\ Код сообщения"), QStringLiteral("Кол-во"), QStringLiteral("Описание"),
                        QStringLiteral("Раздел протокола")});
  tree.header()->setMinimumSectionSize(38);
  tree.header()->setFixedHeight(22);
  tree.header()->setStretchLastSection(true);
  tree.setColumnWidth(0, 107);
  tree.setColumnWidth(2, 793);
  tree.setSelectionMode(QAbstractItemView::SingleSelection);
  tree.setSelectionBehavior(QAbstractItemView::SelectRows);
  tree.setExpandsOnDoubleClick(false);
  tree.setUniformRowHeights(false);
  tree.setItemDelegate(new TStatDelegate(tree, FRows));
  layout->addWidget(&tree, 1);
  auto* bottom = new QWidget(&d);
  bottom->setFixedHeight(33);
  auto* buttons = new QHBoxLayout(bottom);
  buttons->setContentsMargins(4, 4, 4, 4);
  buttons->addStretch(1);
  F->Open = new QPushButton(QStringLiteral("Открыть приложение"), bottom);
  F->Close = new QPushButton(QStringLiteral("Закрыть"), bottom);
  for (QPushButton* b : {F->Open, F->Close}) {
    b->setFixedWidth(148);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  F->Open->setEnabled(false);
  layout->addWidget(bottom);

  QObject::connect(F->Close, &QPushButton::clicked, &d, &QDialog::reject);
  QObject::connect(F->Open, &QPushButton::clicked, &d, [this] { OpenAttachment(); });
  QObject::connect(&tree, &QTreeWidget::currentItemChanged, &d,
                   [this](QTreeWidgetItem*, QTreeWidgetItem*) { F->Open->setEnabled(CanOpenAttachment()); });
  QObject::connect(&tree, &QTreeWidget::itemDoubleClicked, &d, [this](QTreeWidgetItem* Item, int) {
    const int row = Item->data(0, kStatRowRole).toInt();
    // A message row opens its protocol part and stays as it is; the rows
    // above it fold and unfold.
    if (FRows[row].Level >= 2) {
      F->Tree->setCurrentItem(Item);
      if (CanOpenAttachment()) OpenAttachment();
    } else {
      Item->setExpanded(!Item->isExpanded());
    }
  });
  auto* copy = new QShortcut(QKeySequence::Copy, &d);
  QObject::connect(copy, &QShortcut::activated, &d, [this] { CopyToClipboard(); });
  F->Dialog.OnShown = [this] {
    if (!F->Fitted) AutoFit();
    QScreen* screen = F->ToMonitor ? F->ToMonitor : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    F->Dialog.move(area.left() + (area.width() - F->Dialog.width()) / 2,
                   area.top() + (area.height() - F->Dialog.height()) / 2);
  };
}

TStatWindow::~TStatWindow() = default;

QDialog& TStatWindow::Form() { return F->Dialog; }

uintptr_t TStatWindow::Handle() { return reinterpret_cast<uintptr_t>(static_cast<QWidget*>(&F->Dialog)); }

void TStatWindow::ClearTree() {
  F->Tree->clear();
  FRows.clear();
  F->Open->setEnabled(false);
}

void TStatWindow::BeginUpdate() { F->Tree->setUpdatesEnabled(false); }

void TStatWindow::EndUpdate() {
  F->Tree->expandAll();
  F->Tree->setUpdatesEnabled(true);
  AutoFit();
}

void TStatWindow::BuildTree(TStatOperations& Model) {
  ClearTree();
  FRows = StatTreeRows(Model);
  std::vector<QTreeWidgetItem*> items(FRows.size(), nullptr);
  QFont bold = F->Tree->font();
  bold.setBold(true);
  for (size_t i = 0; i < FRows.size(); ++i) {
    const TStatRow& r = FRows[i];
    auto* item = r.Parent >= 0 ? new QTreeWidgetItem(items[r.Parent]) : new QTreeWidgetItem(F->Tree);
    for (int c = 0; c < kStatColumns; ++c) item->setText(c, StatQt(r.Cells[c]));
    item->setData(0, kStatRowRole, static_cast<int>(i));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    if (r.Level <= 1) {
      // Operations, kinds and totals are headings: bold and never selected.
      for (int c = 0; c < kStatColumns; ++c) item->setFont(c, bold);
      item->setFlags(item->flags() & ~Qt::ItemIsSelectable);
    }
    items[i] = item;
  }
}

void TStatWindow::AutoFit() {
  QTreeWidget& tree = *F->Tree;
  int sum = 0;
  for (int c = 0; c < kStatColumns; ++c) {
    tree.resizeColumnToContents(c);
    sum += tree.columnWidth(c);
  }
  QDialog& d = F->Dialog;
  QScreen* screen = QGuiApplication::screenAt(d.geometry().center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect monitor = screen ? screen->geometry() : QRect(0, 0, 1920, 1080);
  const QRect area = screen ? screen->availableGeometry() : monitor;
  const TStatGeometry w = StatFitWidth(sum, d.x(), monitor.width());
  // Every row the user can reach by scrolling, at the height it is drawn.
  int rows = 0;
  const int rowHeight = std::max(tree.sizeHintForRow(0), QFontMetrics(tree.font()).height() + 2);
  for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
    bool visible = true;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) visible = visible && p->isExpanded();
    if (!visible) continue;
    const int index = (*it)->data(0, kStatRowRole).toInt();
    rows += FRows[index].Total ? kStatTotalRowHeight : rowHeight;
  }
  // The form around the tree: its frame and the button panel.
  const int frame = (d.frameGeometry().height() - d.geometry().height()) + 33;
  const TStatGeometry h = StatFitHeight(tree.header()->height(), rows, frame, d.y(), area.height(), monitor.height());
  d.setGeometry(w.Start, h.Start, w.Size, h.Size);
  F->Fitted = true;
}

bool TStatWindow::CanOpenAttachment() const {
  QTreeWidgetItem* item = F->Tree->currentItem();
  if (!item) return false;
  const TStatRow& r = FRows[item->data(0, kStatRowRole).toInt()];
  return r.Level >= 2 && !r.Total && !r.Cells[3].empty();
}

void TStatWindow::OpenAttachment() {
  if (!CanOpenAttachment()) return;
  const TStatRow& r = FRows[F->Tree->currentItem()->data(0, kStatRowRole).toInt()];
  std::string relative = ToSlashes(r.Attachment);
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  // An attachment that is still absolute joins into no file: nothing opens.
  const std::string file = FProgramFolder + relative;
  if (HasDrive(r.Attachment) || !IsExistingFile(file)) return;
  const std::vector<std::string> params = StatViewerParams(file, r.Search);
  const uintptr_t owner = Handle();
  // The viewer opens after the current event has finished.
  QTimer::singleShot(0, &F->Dialog, [this, params, owner] { FOpener(params, owner); });
}

void TStatWindow::CopyToClipboard() {
  QString html = QStringLiteral("<table border=\"1\"><tr>");
  QString text;
  for (int c = 0; c < kStatColumns; ++c) html += "<th>" + HtmlEscaped(F->Tree->headerItem()->text(c)) + "</th>";
  html += "</tr>";
  for (QTreeWidgetItemIterator it(F->Tree); *it; ++it) {
    bool visible = true;
    for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent()) visible = visible && p->isExpanded();
    if (!visible) continue;
    html += "<tr>";
    for (int c = 0; c < kStatColumns; ++c) {
      html += "<td>" + HtmlEscaped((*it)->text(c)) + "</td>";
      text += (c ? "\t" : "") + (*it)->text(c);
    }
    html += "</tr>";
    text += "\n";
  }
  html += "</table>";
  auto* mime = new QMimeData;
  mime->setHtml(html);
  mime->setText(text);
  QGuiApplication::clipboard()->setMimeData(mime);
}

void TStatWindow::ShowModal(uintptr_t Owner) {
  QWidget* owner = Owner ? reinterpret_cast<QWidget*>(Owner)->window() : nullptr;
  F->ToMonitor = owner ? owner->screen() : QGuiApplication::primaryScreen();
  // The window belongs to its owner while it is shown, as every dialog of
  // the program does: it stays above it and goes with it when it is
  // minimised. Afterwards it is nobody's child again, since the host may
  // free the owner before the plug-in frees this window.
  QDialog& d = F->Dialog;
  const Qt::WindowFlags flags = d.windowFlags();
  if (owner) d.setParent(owner, flags);
  d.setWindowModality(Qt::ApplicationModal);
  d.exec();
  if (owner) d.setParent(nullptr, flags);
}

}  // namespace zavek::orrery
