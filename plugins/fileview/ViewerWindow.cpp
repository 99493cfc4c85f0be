/*
 * Puts a TViewerSession on screen as a Qt dialog with menus, tabs, a search panel and printing.
 * Menu actions and buttons change the session and then call Refresh, which copies its state back
 * into the title, status bar, ticks and scroll position. Each TTextView paints one page straight
 * from its document, reached by index through the session. Long work runs on a second thread while
 * a nested event loop keeps the window alive. The Loading and Incremental flags and the signal
 * blockers keep widget changes made by code from being taken for the user's.
 */
#include "ViewerWindow.h"

#include <atomic>
#include <thread>

#include <QtCore/QEventLoop>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QClipboard>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QFontDatabase>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QScreen>
#include <QtGui/QWheelEvent>
#include <QtPrintSupport/QPageSetupDialog>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QAbstractScrollArea>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStatusBar>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

namespace zavek::lantern {

namespace {

// The session's strings are UTF-8 while Qt's are UTF-16, so text crosses over through these two
// helpers. The explicit size keeps text after a zero byte.
QString ViewerQt(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string ViewerUtf8(const QString& s) { return s.toUtf8().toStdString(); }

// Files up to this size scroll by lines; larger ones by their bytes, so the
// scroll bar never waits for all lines to be counted.
constexpr int64_t kLineScrollLimit = int64_t{32} << 20;
// Scroll bar positions are int, so the bytes of a large file are mapped onto this many steps.
constexpr int kByteScrollSteps = 10000;

// Painting and LineHeight must both take their font from here, or the page step and the line under
// the mouse would not fit what is drawn. The style hint asks for another fixed-width font where
// the named one is missing.
QFont ViewerFont(int Size) {
  QFont f(QStringLiteral("DejaVu Sans Mono"));
  f.setStyleHint(QFont::Monospace);
  f.setPointSize(Size);
  return f;
}

// One page's text: only the lines in sight are decoded and painted.
class TTextView final : public QAbstractScrollArea {
 public:
  // The view keeps an index and not a pointer, so it looks its page up anew on each use. The
  // session must still have a page at that index whenever the view paints or scrolls.
  TTextView(TViewerSession& Session, int Index, QWidget* Parent)
      : QAbstractScrollArea(Parent), FSession(Session), FIndex(Index) {
    setFrameShape(QFrame::NoFrame);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
      TTextDocument& doc = *Page().Doc;
      // For a large file the position is a share of its bytes: in a file of 100 MiB, step 2500 of
      // 10000 is byte 26214400, and the line holding that byte becomes the top one.
      FTop = doc.Size() <= kLineScrollLimit ? v : doc.LineOf(doc.Size() * v / kByteScrollSteps);
      viewport()->update();
    });
  }
  TViewerPage& Page() { return FSession.Page(FIndex); }
  QMenu* Popup = nullptr;
  // The line shown at a height of the view.
  int64_t LineAt(int Y) const { return FTop + std::max(0, Y - 2) / LineHeight(); }
  void ShowLine(int64_t Line) {
    FTop = std::max<int64_t>(0, Line - 2);
    UpdateScrollBar();
    viewport()->update();
  }
  void UpdateScrollBar() {
    TTextDocument& doc = *Page().Doc;
    // Without the blocker setValue would call the valueChanged handler. For a large file that
    // would turn the rounded step back into a line and move FTop away from the line just asked
    // for.
    QSignalBlocker block(verticalScrollBar());
    if (doc.Size() <= kLineScrollLimit) {
      // LineCount needs the whole file counted, which is why this branch is kept to small files.
      // Below the limit the count also fits an int.
      verticalScrollBar()->setRange(0, static_cast<int>(std::max<int64_t>(0, doc.LineCount() - 1)));
      verticalScrollBar()->setValue(static_cast<int>(FTop));
    } else {
      verticalScrollBar()->setRange(0, kByteScrollSteps);
      // LineStart is negative for a line that does not exist; the bar then goes to the top. The
      // divisor is kept at 1 or more for an empty document.
      const int64_t start = std::max<int64_t>(0, doc.LineStart(FTop));
      verticalScrollBar()->setValue(static_cast<int>(start * kByteScrollSteps / std::max<int64_t>(1, doc.Size())));
    }
    verticalScrollBar()->setPageStep(std::max(1, viewport()->height() / LineHeight()));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(viewport());
    TViewerPage& page = Page();
    TTextDocument& doc = *page.Doc;
    p.setFont(ViewerFont(page.FontSize));
    if (doc.Size() == 0) {
      p.drawText(viewport()->rect(), Qt::AlignCenter, QString::fromUtf8(kEmptyCaption));
      return;
    }
    const QFontMetrics fm(p.font());
    // The 8 pixels are the left margin of 4, used again when drawing below, and as much on the
    // right.
    const int h = fm.lineSpacing(), width = viewport()->width() - 8;
    int y = 2;
    for (int64_t line = FTop; y < viewport()->height(); ++line) {
      const int64_t start = doc.LineStart(line);
      // A negative start means the file has no such line, so painting ends with the last one.
      if (start < 0) break;
      const QString text = ViewerQt(doc.LineText(line, page.NonPrinting));
      // The selection, in characters of this line.
      int selFrom = -1, selLength = 0;
      const TFound& sel = page.Selection;
      // The highlight is left out in the non-printing and hex displays, where the characters shown
      // do not match the decoded bytes one to one. It is worked out on the line where the match
      // starts.
      if (sel.Kind == TFound::Found && !page.NonPrinting && !doc.IsHex() && doc.LineOf(sel.Offset) == line) {
        const int64_t lead = sel.Offset - start;
        // Match positions are bytes, painting needs characters. In UTF-8 "Да нет" the match "нет"
        // starts at byte 5; the prefix "Да " decodes to 3 characters, and the 6 bytes of the match
        // to 3 more.
        std::string prefix(doc.Bytes().substr(static_cast<size_t>(start), static_cast<size_t>(std::max<int64_t>(0, lead))));
        std::string match(doc.Bytes().substr(static_cast<size_t>(sel.Offset), static_cast<size_t>(sel.Length)));
        selFrom = static_cast<int>(DecodedLength(doc, prefix, line == 0));
        selLength = static_cast<int>(DecodedLength(doc, match, false));
      }
      int from = 0;
      // The body runs once even for an empty line, so that the line still takes up a row.
      do {
        int n = text.size() - from;
        // WrapRowLength takes at least one character of a non-empty text, so from grows on each
        // pass and the loop ends.
        if (page.WordWrap && n > 0)
          n = WrapRowLength(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()) + from,
                                                static_cast<size_t>(n)),
                            width, [&fm](char16_t c) { return fm.horizontalAdvance(QChar(c)); });
        const QString piece = text.mid(from, n);
        // True when the row [from, from + n) and the selection overlap. For a row of characters 10
        // to 17 and a selection of 15 to 20, a is 5 and b is 8; the next row, starting at 18, gets
        // 0 and 3.
        if (selFrom >= 0 && selFrom < from + n && selFrom + selLength > from) {
          const int a = std::max(selFrom, from) - from, b = std::min(selFrom + selLength, from + n) - from;
          const int x = 4 + fm.horizontalAdvance(piece.left(a));
          // Filled before the text is drawn, otherwise the highlight would cover the characters.
          p.fillRect(QRect(x, y, fm.horizontalAdvance(piece.mid(a, b - a)), h), palette().highlight());
        }
        p.setPen(palette().color(QPalette::Text));
        p.drawText(4, y + fm.ascent(), piece);
        y += h;
        from += n;
      } while (page.WordWrap && from < text.size() && y < viewport()->height());
    }
  }
  void contextMenuEvent(QContextMenuEvent* Event) override {
    if (Popup) Popup->exec(Event->globalPos());
  }
  void wheelEvent(QWheelEvent* Event) override {
    ShowLine(std::max<int64_t>(0, FTop + 2 + (Event->angleDelta().y() > 0 ? -3 : 3)));
  }
  void resizeEvent(QResizeEvent* Event) override {
    QAbstractScrollArea::resizeEvent(Event);
    // The page step depends on the height of the viewport.
    UpdateScrollBar();
  }

 private:
  static qsizetype DecodedLength(TTextDocument& Doc, const std::string& Bytes, bool First) {
    // The characters the bytes show as in the page's encoding; the
    // byte-order mark is no character of the first line.
    std::string_view b(Bytes);
    if (First && Doc.Encoding() == TViewEncoding::Utf8 && b.substr(0, 3) == "\xEF\xBB\xBF") b.remove_prefix(3);
    if (First && (Doc.Encoding() == TViewEncoding::Utf16LE || Doc.Encoding() == TViewEncoding::Utf16BE) &&
        (b.substr(0, 2) == "\xFF\xFE" || b.substr(0, 2) == "\xFE\xFF"))
      b.remove_prefix(2);
    return CharCount(Doc, b);
  }
  // Counts UTF-16 units, as QString does, because the result is used to index the line's QString.
  // A UTF-8 character outside the basic plane, 4 bytes long, therefore counts as 2. The remaining
  // encodings take one byte for each character.
  static qsizetype CharCount(TTextDocument& Doc, std::string_view b) {
    switch (Doc.Encoding()) {
      case TViewEncoding::Utf16LE:
      case TViewEncoding::Utf16BE:
        return static_cast<qsizetype>(b.size() / 2);
      case TViewEncoding::Utf8:
        return QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())).size();
      default:
        return static_cast<qsizetype>(b.size());
    }
  }
  // Measured anew on each call, so a zoom step takes effect without any cached height to update.
  int LineHeight() const { return QFontMetrics(ViewerFont(FSession.Page(FIndex).FontSize)).lineSpacing(); }

  TViewerSession& FSession;
  int FIndex;
  // The first line in sight, counted from 0. The session has its own top line, which Refresh hands
  // over through ShowLine.
  int64_t FTop = 0;
};

// Shows the session's messages as modal boxes over FOwner, which it does not own and which must
// outlive it. The calls return once the user has closed the box, so they belong on the GUI thread.
class TQtViewerDialogs final : public IViewerDialogs {
 public:
  explicit TQtViewerDialogs(QWidget* Owner) : FOwner(Owner) {}
  void Warn(const TViewerWarning& W) override {
    // With a title, the title is the main line and the text goes below it; without one the text
    // takes the main line, so the box is never without its message.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Предупреждение"), ViewerQt(W.Title.empty() ? W.Text : W.Title),
                    QMessageBox::Ok, FOwner);
    if (!W.Title.empty()) box.setInformativeText(ViewerQt(W.Text));
    box.exec();
  }
  bool Ask(const std::string& Q) override {
    // Closing the box in another way than by Yes counts as no.
    return QMessageBox::question(FOwner, QStringLiteral("Информация"), ViewerQt(Q)) == QMessageBox::Yes;
  }
  void Notice(const std::string& T) override { QMessageBox::information(FOwner, QStringLiteral("Информация"), ViewerQt(T)); }
  void ViewerError(const std::string& T) override { QMessageBox::critical(FOwner, QStringLiteral("Viewer"), ViewerQt(T)); }
  void ViewerWarning(const std::string& T) override {
    QMessageBox::warning(FOwner, QStringLiteral("Viewer"), ViewerQt(T));
  }

 private:
  QWidget* FOwner;
};

// Borrowed pointers into the dialog built by MakeProgress. The dialog owns the widgets, so they
// are valid no longer than it is.
struct TProgressWidgets {
  QLabel* Search;
  QLabel* Percent;
  QProgressBar* Bar;
  QPushButton* Cancel;
};

// Builds the dialog without showing it and fills W with the parts the caller has to drive.
// Connecting Cancel is the caller's task.
std::unique_ptr<QDialog> MakeProgress(QWidget* Owner, const std::string& Label, TProgressWidgets& W) {
  auto d = std::make_unique<QDialog>(Owner);
  d->setWindowTitle(QStringLiteral("Прогресс"));
  // CustomizeWindowHint with the title alone leaves out the close button, so Cancel is the button
  // that ends the work.
  d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  d->setMinimumSize(280, 100);
  auto* l = new QVBoxLayout(d.get());
  W.Search = new QLabel(ViewerQt(Label), d.get());
  W.Percent = new QLabel(QStringLiteral("0%"), d.get());
  W.Bar = new QProgressBar(d.get());
  W.Bar->setRange(0, 100);
  W.Bar->setTextVisible(false);
  W.Cancel = new QPushButton(QStringLiteral("Отмена"), d.get());
  l->addWidget(W.Search);
  l->addWidget(W.Percent);
  l->addWidget(W.Bar);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(W.Cancel);
  l->addLayout(row);
  return d;
}

// The operation runs on a worker over the mapped bytes; its progress is
// read by the GUI thread every 20 ms, and the dialog fades in, so a search
// under about half a second is never seen.
class TQtViewerWork final : public IViewerWork {
 public:
  explicit TQtViewerWork(QWidget* Owner) : FOwner(Owner) {}
  // Must be called on the GUI thread, as it creates widgets and runs an event loop. Body runs on
  // the worker and must not touch widgets. The call returns when Body has ended, also after a
  // cancel, which Body notices the next time it reports progress.
  TFound Run(const std::string& Label, int64_t TargetLine,
             const std::function<TFound(const TViewProgress&)>& Body) override {
    // A row of -1 marks a search and 0 a line count, so ProgressTexts picks the right wording even
    // before the first report.
    std::atomic<int64_t> current{0}, maximum{0}, row{Label.empty() ? 0 : -1};
    std::atomic<bool> cancel{false}, done{false};
    TFound result;
    std::exception_ptr failure;
    std::thread worker([&] {
      try {
        result = Body([&](int64_t c, int64_t m, int64_t r) {
          current = c;
          maximum = m;
          row = r;
          return !cancel.load();
        });
      } catch (...) {
        // An exception leaving a thread's function would end the program, so it is kept and thrown
        // again on the calling thread.
        failure = std::current_exception();
      }
      // Set last, after result or failure has been stored.
      done = true;
    });
    TProgressWidgets w{};
    std::unique_ptr<QDialog> dialog = MakeProgress(FOwner, Label, w);
    dialog->setWindowOpacity(0.0);
    QObject::connect(w.Cancel, &QPushButton::clicked, dialog.get(), [&] { cancel = true; });
    QEventLoop loop;
    int opacity = 0;
    const auto started = std::chrono::steady_clock::now();
    QTimer poll, fade;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
      // The poll timer is what ends the loop, so the call returns up to about 20 ms after the work
      // is done.
      if (done) return loop.quit();
      const auto texts =
          ProgressTexts(current, maximum, row, TargetLine,
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started));
      // A search keeps saying what it looks for; a count says how far it is.
      w.Search->setText(ViewerQt(Label.empty() ? texts.Search : Label));
      w.Percent->setText(ViewerQt(texts.Percent));
      w.Bar->setValue(maximum > 0 ? static_cast<int>(current * 100 / maximum) : 0);
    });
    QObject::connect(&fade, &QTimer::timeout, dialog.get(), [&] {
      opacity = NextProgressOpacity(opacity);
      // The step counts from 0 to 255, while Qt takes an opacity from 0.0 to 1.0.
      dialog->setWindowOpacity(opacity / 255.0);
      if (opacity >= 255) fade.stop();
    });
    poll.start(20);
    fade.start(100);
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    // Work that has already finished needs no loop.
    if (!done) loop.exec();
    // The worker refers to the locals of this function, so it must have ended before they go. The
    // join also makes result and failure safe to read from this thread.
    worker.join();
    dialog->hide();
    // Thrown after the dialog is hidden, so an error box shown by the caller does not stand behind
    // it.
    if (failure) std::rethrow_exception(failure);
    return result;
  }

 private:
  QWidget* FOwner;
};

}  // namespace

// The cast gives null without an application object and also for one that is not a QApplication,
// under which no widget may be created. The thread check is there because widgets belong to the
// application's thread.
bool HasViewerGuiApplication() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  return app && QThread::currentThread() == app->thread();
}

// The window's state behind TLanternWindow. Members are destroyed from last to first, so Session
// goes before OwnWork and OwnDialogs, which it refers to, and Dialog goes last. The raw widget and
// action pointers are borrowed; their objects hang on the Qt parent tree below Dialog.
struct TLanternWindow::TForm {
  QDialog Dialog;
  std::unique_ptr<IViewerDialogs> OwnDialogs;
  std::unique_ptr<IViewerWork> OwnWork;
  std::unique_ptr<TViewerSession> Session;
  // The dialogs in use, either the caller's or OwnDialogs.
  IViewerDialogs* Dialogs = nullptr;
  QTabWidget* Tabs = nullptr;
  QWidget* SearchPanel = nullptr;
  QLineEdit* SearchEdit = nullptr;
  QStatusBar* Status = nullptr;
  std::vector<QLabel*> Panels;
  QPrinter Printer;
  // True while Load fills the tabs; the currentChanged handler then does nothing.
  bool Loading = false;
  // False until the first Load is through, so text set in the search box before that starts no
  // search.
  bool Incremental = false;
  QAction* Wrap = nullptr;
  QAction* NonPrinting = nullptr;
  QAction* OnTop = nullptr;
  // The code-page actions of the menu and of the pages' pop-up menu.
  std::vector<std::pair<QAction*, TViewEncoding>> CodeActions;
  QMenu* PagePopup = nullptr;

  // The cast holds because the tabs are filled with TTextView objects and nothing else. Null when
  // there is no tab.
  TTextView* View() { return Tabs->count() ? static_cast<TTextView*>(Tabs->currentWidget()) : nullptr; }
};

// Null arguments get the Qt versions made here. Objects passed in are not owned and must outlive
// the window, as the session keeps references to them.
TLanternWindow::TLanternWindow(IViewerDialogs* Dialogs, IViewerWork* Work) : F(std::make_unique<TForm>()) {
  QDialog& d = F->Dialog;
  if (!Dialogs) F->OwnDialogs = std::make_unique<TQtViewerDialogs>(&d);
  if (!Work) F->OwnWork = std::make_unique<TQtViewerWork>(&d);
  F->Dialogs = Dialogs ? Dialogs : F->OwnDialogs.get();
  F->Session = std::make_unique<TViewerSession>(*F->Dialogs, Work ? *Work : *F->OwnWork);
  TViewerSession& s = *F->Session;
  d.setWindowTitle(QStringLiteral("Просмотр файлов"));
  d.setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  d.setMinimumSize(800, 600);
  d.resize(803, 561);
  auto* layout = new QVBoxLayout(&d);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* menu = new QMenuBar(&d);
  layout->setMenuBar(menu);
  F->Tabs = new QTabWidget(&d);
  F->Tabs->setDocumentMode(true);
  layout->addWidget(F->Tabs, 1);

  F->SearchPanel = new QWidget(&d);
  auto* panel = new QHBoxLayout(F->SearchPanel);
  panel->setContentsMargins(6, 4, 6, 4);
  panel->addWidget(new QLabel(QStringLiteral("Поиск:"), F->SearchPanel));
  F->SearchEdit = new QLineEdit(F->SearchPanel);
  F->SearchEdit->setMinimumWidth(260);
  panel->addWidget(F->SearchEdit);
  auto* back = new QPushButton(QStringLiteral("Назад"), F->SearchPanel);
  auto* next = new QPushButton(QStringLiteral("Вперёд"), F->SearchPanel);
  auto* close = new QPushButton(QStringLiteral("Закрыть"), F->SearchPanel);
  // Push buttons in a QDialog are auto-default, so Enter in the search box would otherwise press
  // one of them.
  for (QPushButton* b : {back, next, close}) b->setAutoDefault(false);
  panel->addWidget(back);
  panel->addWidget(next);
  panel->addStretch(1);
  panel->addWidget(close);
  layout->addWidget(F->SearchPanel);
  F->Status = new QStatusBar(&d);
  F->Status->setSizeGripEnabled(false);
  layout->addWidget(F->Status);

  // Creates one menu entry. Refresh follows each run, failed ones included, so the actions below
  // just change the session or page and leave the display alone.
  auto action = [&](QMenu* m, const char* text, QKeySequence key, std::function<void()> run) {
    QAction* a = m->addAction(QString::fromUtf8(text));
    if (!key.isEmpty()) a->setShortcut(key);
    QObject::connect(a, &QAction::triggered, &d, [this, run] {
      // A failure of an action is shown; the window stays.
      try {
        run();
      } catch (const std::exception& e) {
        F->Dialogs->ViewerError(e.what());
      }
      Refresh();
    });
    return a;
  };
  QMenu* file = menu->addMenu(QStringLiteral("Файл"));
  action(file, "&Открыть...", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
    const QString chosen = QFileDialog::getOpenFileName(&F->Dialog, QStringLiteral("Открыть файл"));
    if (chosen.isEmpty()) return;
    // The old views reach their pages by index, so they are taken out of the tabs before the
    // session replaces its pages.
    F->Tabs->clear();
    F->Session->OpenChosen(ViewerUtf8(chosen));
    auto* page = new TTextView(*F->Session, 0, F->Tabs);
    page->Popup = F->PagePopup;
    F->Tabs->addTab(page, ViewerQt(F->Session->Page(0).Caption));
  });
  action(file, "Свойства файла...", {}, [this] {
    if (TViewerPage* p = F->Session->ActivePage())
      QMessageBox::information(&F->Dialog, QStringLiteral("Свойства файла"),
                               ViewerQt(p->Doc->Path() + "\n" + FileSizeText(p->Doc->Size())));
  });
  action(file, "Печать текущего документа", QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
    QPrintDialog dialog(&F->Printer, &F->Dialog);
    if (dialog.exec() == QDialog::Accepted) PrintPages(F->Printer, F->Tabs->currentIndex(), F->Tabs->currentIndex());
  });
  action(file, "Печатать все", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [this] {
    QPrintDialog dialog(&F->Printer, &F->Dialog);
    // Every page, with the dialog's settings, whether or not it was confirmed.
    dialog.exec();
    PrintAll(F->Printer);
  });
  action(file, "Параметры страницы", {}, [this] {
    QPageSetupDialog dialog(&F->Printer, &F->Dialog);
    dialog.exec();
  });
  action(file, "Выход", {}, [this] { F->Dialog.reject(); });
  QMenu* edit = menu->addMenu(QStringLiteral("Правка"));
  // Shared by the Edit menu and the pop-up menu. Copies at most 64 MiB, that is 67108864 bytes,
  // and decodes them in the page's current encoding, so the clipboard gets the text as shown and
  // not the raw bytes.
  auto copySelection = [this] {
    TViewerPage* p = F->Session->ActivePage();
    if (!p || p->Selection.Kind != TFound::Found) return;
    const int64_t n = std::min<int64_t>(p->Selection.Length, int64_t{64} << 20);
    const std::string bytes(p->Doc->Bytes().substr(static_cast<size_t>(p->Selection.Offset), static_cast<size_t>(n)));
    QGuiApplication::clipboard()->setText(ViewerQt(p->Doc->Decode(bytes)));
  };
  action(edit, "Копировать", QKeySequence(Qt::CTRL | Qt::Key_C), copySelection);
  action(edit, "Найти...", QKeySequence(Qt::CTRL | Qt::Key_F), [this] { FindWithDialog(F->Session->Options().Back); });
  action(edit, "Найти следующий", QKeySequence(Qt::Key_F3), [this] { F->Session->FindNext(); });
  action(edit, "Найти предыдущий", QKeySequence(Qt::CTRL | Qt::Key_F3), [this] { F->Session->FindPrevious(); });
  action(edit, "Перейти...", QKeySequence(Qt::CTRL | Qt::Key_G), [this] {
    std::unique_ptr<QDialog> go = MakeGotoDialog();
    if (go->exec() != QDialog::Accepted) return;
    // Found by the object name given in MakeGotoDialog; both places must use the same one.
    const bool percent = go->findChild<QRadioButton*>(QStringLiteral("chkPercent"))->isChecked();
    F->Session->GoTo(percent ? TGotoMode::Percent : TGotoMode::Line,
                     ViewerUtf8(go->findChild<QLineEdit*>()->text().trimmed()));
  });
  QMenu* view = menu->addMenu(QStringLiteral("Вид"));
  QAction* wrap = action(view, "Перенос по словам", QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
    // The page holds the setting and not the action. Qt flips the tick on a click, and Refresh
    // then sets it from the active page.
    if (TViewerPage* p = F->Session->ActivePage()) p->WordWrap = !p->WordWrap;
  });
  wrap->setCheckable(true);
  F->Wrap = wrap;
  QAction* np = action(view, "Непечатные символы", QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
    if (TViewerPage* p = F->Session->ActivePage()) p->NonPrinting = !p->NonPrinting;
  });
  np->setCheckable(true);
  F->NonPrinting = np;
  QMenu* codes = view->addMenu(QStringLiteral("Кодировка"));
  struct TCodeAction {
    const char* Text;
    TViewEncoding Encoding;
  };
  for (const TCodeAction& c : {TCodeAction{"&Windows-1251", TViewEncoding::Ansi}, {"&OEM-866 (DOS)", TViewEncoding::Oem},
                               {"&UTF-8(юникод)", TViewEncoding::Utf8}, {"U&TF-16LE(юникод)", TViewEncoding::Utf16LE},
                               {"UT&F-16BE(юникод)", TViewEncoding::Utf16BE}, {"&KOI8-R", TViewEncoding::Koi8}}) {
    // Copied for the lambda, which lives longer than the loop variable c.
    const TViewEncoding e = c.Encoding;
    QAction* a = action(codes, c.Text, {}, [this, e] { F->Session->SwitchEncoding(e); });
    // The actions are not grouped; Refresh ticks the one that matches the document's encoding and
    // clears the others, whichever was clicked.
    a->setCheckable(true);
    F->CodeActions.push_back({a, e});
  }
  QMenu* zoom = view->addMenu(QStringLiteral("Масштаб"));
  action(zoom, "Увеличить", QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), [this] {
    // Sizes stay between 4 and 72 points. The reset below goes to 10, the size a new page starts
    // with.
    if (TViewerPage* p = F->Session->ActivePage()) p->FontSize = std::min(72, p->FontSize + 1);
  });
  action(zoom, "Уменьшить", QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), [this] {
    if (TViewerPage* p = F->Session->ActivePage()) p->FontSize = std::max(4, p->FontSize - 1);
  });
  action(zoom, "Исходный", QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk), [this] {
    if (TViewerPage* p = F->Session->ActivePage()) p->FontSize = 10;
  });
  QAction* top = action(view, "Поверх остальных окон", {}, [this] {
    const bool on = !(F->Dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    F->Dialog.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // Changing a window flag hides the window in Qt, so it has to be shown again.
    F->Dialog.show();
  });
  top->setCheckable(true);
  F->OnTop = top;
  // The pages' pop-up menu.
  F->PagePopup = new QMenu(&d);
  action(F->PagePopup, "Копировать", {}, copySelection);
  action(F->PagePopup, "Выделить строку", {}, [this] {
    TViewerPage* p = F->Session->ActivePage();
    TTextView* v = F->View();
    if (!p || !v) return;
    // The mouse has moved to the menu entry by now, so the line is taken from where the menu was
    // opened.
    const int64_t line = v->LineAt(v->viewport()->mapFromGlobal(F->PagePopup->pos()).y());
    const int64_t start = p->Doc->LineStart(line), next = p->Doc->LineStart(line + 1);
    // The selection runs to the start of the next line and so includes the line break; on the last
    // line it runs to the end of the file.
    if (start >= 0) p->Selection = {TFound::Found, start, (next >= 0 ? next : p->Doc->Size()) - start};
  });
  action(F->PagePopup, "Выделить всё", {}, [this] {
    if (TViewerPage* p = F->Session->ActivePage()) p->Selection = {TFound::Found, 0, p->Doc->Size()};
  });
  QMenu* popupCodes = F->PagePopup->addMenu(QStringLiteral("Кодировки"));
  for (const TCodeAction& c : {TCodeAction{"Windows-1251", TViewEncoding::Ansi}, {"KOI8-R", TViewEncoding::Koi8},
                               {"OEM-866", TViewEncoding::Oem}, {"UTF-8", TViewEncoding::Utf8},
                               {"UTF-16LE", TViewEncoding::Utf16LE}, {"UTF-16BE", TViewEncoding::Utf16BE}}) {
    const TViewEncoding e = c.Encoding;
    QAction* a = action(popupCodes, c.Text, {}, [this, e] { F->Session->SwitchEncoding(e); });
    a->setCheckable(true);
    // The pop-up entries join the same list as the menu's, so one loop in Refresh keeps both sets
    // of ticks in step.
    F->CodeActions.push_back({a, e});
  }
  auto* escape = new QAction(&d);
  escape->setShortcut(QKeySequence(Qt::Key_Escape));
  d.addAction(escape);
  QObject::connect(escape, &QAction::triggered, &d, &QDialog::reject);
  QObject::connect(close, &QPushButton::clicked, &d, &QDialog::reject);
  QObject::connect(back, &QPushButton::clicked, &d, [this] {
    F->Session->FindPrevious();
    Refresh();
  });
  QObject::connect(next, &QPushButton::clicked, &d, [this] {
    F->Session->FindNext();
    Refresh();
  });
  QObject::connect(F->Tabs, &QTabWidget::currentChanged, &d, [this](int i) {
    // The index is -1 when the last tab has gone, and there is no page to activate then.
    if (F->Loading || i < 0) return;
    F->Session->ActivatePage(i);
    Refresh();
  });
  QObject::connect(F->SearchEdit, &QLineEdit::textChanged, &d, [this](const QString& t) {
    // Typing searches on each change of the text; code that fills the box blocks its signals
    // instead.
    if (!F->Incremental) return;
    F->Session->IncrementalSearch(ViewerUtf8(t));
    Refresh();
  });
  // "Найти следующий", "Вперёд" and "Назад" with nothing to look for ask
  // what to look for, in the direction they were pressed for.
  s.OnFindDialog = [this] { FindWithDialog(F->Session->BackSearch()); };
}

// Defined here because deleting F needs the complete TForm.
TLanternWindow::~TLanternWindow() = default;

QDialog& TLanternWindow::Form() { return F->Dialog; }
TViewerSession& TLanternWindow::Session() { return *F->Session; }

// The order matters: the pages are opened, then the tabs built, then page 0 activated, and the
// search comes last because it needs the page's encoding. An exception from Open is passed on with
// the tabs already empty.
void TLanternWindow::Load(const TViewerRequest& Request, enumPageCode Forced) {
  // Adding the first tab makes it current and sends currentChanged. Without the flag that would
  // activate the page, warnings included, while the tabs are still being built.
  F->Loading = true;
  F->Tabs->clear();
  TViewerSession& s = *F->Session;
  try {
    s.Open(Request, Forced);
  } catch (...) {
    // Left set, the flag would make later tab changes do nothing.
    F->Loading = false;
    throw;
  }
  for (int i = 0; i < s.PageCount(); ++i) {
    auto* page = new TTextView(s, i, F->Tabs);
    page->Popup = F->PagePopup;
    F->Tabs->addTab(page, ViewerQt(s.Page(i).Caption));
  }
  F->Tabs->tabBar()->setVisible(s.TabsShown());
  F->SearchPanel->setVisible(s.SearchPanelShown());
  F->Loading = false;
  if (s.PageCount() > 0) {
    // Index 0 is normally current by now, so this sends no signal; the next call does the
    // activation.
    F->Tabs->setCurrentIndex(0);
    s.ActivatePage(0);
  }
  {
    // On a second Load the box already reacts to typing. The signal would start IncrementalSearch,
    // which clears the requested field before FirstShowing can use it.
    QSignalBlocker block(F->SearchEdit);
    F->SearchEdit->setText(ViewerQt(s.FindText()));
  }
  s.FirstShowing();
  // Typing searches from now on.
  F->Incremental = true;
  Refresh();
}

int TLanternWindow::ExecModal(const QWidget* Owner) {
  QScreen* screen = CentringScreen(Owner);
  if (screen) {
    const QRect area = screen->availableGeometry();
    // Centred in the area free of task bars: on an area 1920 wide, a dialog of 803 is placed 558
    // from the left edge.
    F->Dialog.move(area.left() + (area.width() - F->Dialog.width()) / 2,
                   area.top() + (area.height() - F->Dialog.height()) / 2);
  }
  // A non-empty StateFile replaces the default place below the user's configuration folder.
  const QString file = StateFile.empty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                               QStringLiteral("/ZAVEK/lantern.ini")
                                         : QString::fromStdString(StateFile);
  QSettings state(file, QSettings::IniFormat);
  if (state.value(QStringLiteral("TfmViewer/Maximized")).toBool())
    F->Dialog.setWindowState(F->Dialog.windowState() | Qt::WindowMaximized);
  const int result = F->Dialog.exec();
  // A settings file that cannot be written only loses the state.
  state.setValue(QStringLiteral("TfmViewer/Maximized"), bool(F->Dialog.windowState() & Qt::WindowMaximized));
  state.sync();
  return result;
}

// Rebuilds what is on display from the session and can be called at any time, with or without
// pages. Changes to a page that go round the action helper need a call to it.
void TLanternWindow::Refresh() {
  TViewerSession& s = *F->Session;
  F->Dialog.setWindowTitle(ViewerQt(s.Caption()));
  for (QLabel* l : F->Panels) {
    // removeWidget takes the label out of the bar but does not delete it, hence the delete after
    // it.
    F->Status->removeWidget(l);
    delete l;
  }
  F->Panels.clear();
  for (const std::string& text : s.StatusPanels()) {
    auto* l = new QLabel(ViewerQt(text), F->Status);
    // The panel that starts with "Файл:" grows with its text plus 20 pixels; the others are at
    // least 200 wide.
    l->setMinimumWidth(text.rfind("Файл:", 0) == 0 ? l->sizeHint().width() + 20 : 200);
    F->Status->addWidget(l);
    F->Panels.push_back(l);
  }
  if (TTextView* v = F->View()) {
    v->ShowLine(s.TopLine());
  }
  // Each action is ticked while the active page is as it says.
  if (TViewerPage* p = s.ActivePage()) {
    F->Wrap->setChecked(p->WordWrap);
    F->NonPrinting->setChecked(p->NonPrinting);
    for (auto& [a, e] : F->CodeActions) a->setChecked(p->Doc->Encoding() == e);
  }
  F->OnTop->setChecked(F->Dialog.windowFlags() & Qt::WindowStaysOnTopHint);
}

void TLanternWindow::PrintAll(QPrinter& Printer) { PrintPages(Printer, 0, F->Session->PageCount() - 1); }

// Prints the pages From to To, both included and counted from 0. Bounds outside the session's
// pages are cut off; with no current tab both are -1 and the loop does not run. Text is printed at
// 10 points whatever the zoom on screen.
void TLanternWindow::PrintPages(QPrinter& Printer, int From, int To) {
  TViewerSession& s = *F->Session;
  QPainter p(&Printer);
  const QFont font = ViewerFont(10);
  p.setFont(font);
  // Measured for the printer, whose resolution differs from the screen's; screen metrics would
  // give the wrong line spacing.
  const QFontMetrics fm(font, &Printer);
  const QRect page = p.viewport();
  bool first = true;
  for (int i = std::max(0, From); i <= To && i < s.PageCount(); ++i) {
    TTextDocument& doc = *s.Page(i).Doc;
    // The painter starts on a fresh sheet, so a break is needed before the second and later
    // documents but not before the first.
    if (!first) Printer.newPage();
    first = false;
    int y = 0;
    for (int64_t line = 0;; ++line) {
      if (doc.LineStart(line) < 0) break;
      // Breaks before a line that would not fit whole. With a spacing of 60 and a height of 1000,
      // 16 lines take 960 and the 17th starts the next sheet.
      if (y + fm.lineSpacing() > page.height()) {
        Printer.newPage();
        y = 0;
      }
      p.drawText(0, y + fm.ascent(), ViewerQt(doc.LineText(line)));
      y += fm.lineSpacing();
    }
  }
}

// Tries the monitor nearest to the owner's window first, then the screen Qt gives for the owner.
// Without an owner, or if both fail, it is the dialog's own screen and at last the primary one,
// which can be null when there is no screen.
QScreen* TLanternWindow::CentringScreen(const QWidget* Owner) const {
  if (Owner) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    std::vector<QRect> areas;
    // Filled in the order of screens, so the index from NearestMonitor fits both lists.
    for (const QScreen* s : screens) areas.push_back(s->geometry());
    const QWidget* top = Owner->window();
    const QRect frame = top->isWindow() ? top->frameGeometry() : QRect(Owner->mapToGlobal(QPoint()), Owner->size());
    const int nearest = NearestMonitor(frame, areas);
    if (nearest >= 0) return screens[nearest];
    if (Owner->screen()) return Owner->screen();
  }
  return F->Dialog.screen() ? F->Dialog.screen() : QGuiApplication::primaryScreen();
}

// Returns the index of the monitor sharing the largest area with Owner. If 400 of a frame's 1000
// columns lie on monitor 0 and 600 on monitor 1, the answer is 1. An equal area keeps the earlier
// monitor, and -1 comes back just for an empty list.
int NearestMonitor(const QRect& Owner, const std::vector<QRect>& Monitors) {
  int best = -1;
  int64_t bestArea = 0;
  for (size_t i = 0; i < Monitors.size(); ++i) {
    const QRect common = Monitors[i].intersected(Owner);
    // Widened before multiplying, so that the product is not formed in int.
    const int64_t area = common.isEmpty() ? 0 : int64_t{common.width()} * common.height();
    if (area > bestArea) {
      bestArea = area;
      best = static_cast<int>(i);
    }
  }
  if (best >= 0) return best;
  // On no monitor: the one whose area comes closest to the frame's centre.
  const QPoint c = Owner.center();
  int64_t bestDistance = 0;
  for (size_t i = 0; i < Monitors.size(); ++i) {
    const QRect& m = Monitors[i];
    // The distance is 0 while the centre lies between the edges. For a monitor covering 0 to 1919,
    // a centre at 2000 gives 2000 - 1919 = 81.
    const int64_t dx = c.x() < m.left() ? m.left() - c.x() : c.x() > m.right() ? c.x() - m.right() : 0;
    const int64_t dy = c.y() < m.top() ? m.top() - c.y() : c.y() > m.bottom() ? c.y() - m.bottom() : 0;
    // Squared distances order the same way as real ones, so no root is needed.
    const int64_t distance = dx * dx + dy * dy;
    if (best < 0 || distance < bestDistance) {
      bestDistance = distance;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Back presets the direction and overrides the one MakeFindDialog took from the saved options. The
// widgets are looked up by the object names given there, so a renamed one would give a null
// pointer here.
void TLanternWindow::FindWithDialog(bool Back) {
  std::unique_ptr<QDialog> find = MakeFindDialog();
  (Back ? find->findChild<QRadioButton*>(QStringLiteral("chkDirBackward"))
        : find->findChild<QRadioButton*>(QStringLiteral("chkDirForward")))
      ->setChecked(true);
  // RunDialog, when set, answers in place of the modal loop and gets the finished dialog to fill
  // in.
  const int answer = RunDialog ? RunDialog(*find) : find->exec();
  if (answer != QDialog::Accepted) return;
  auto* text = find->findChild<QComboBox*>();
  TViewerFindOptions o;
  o.Words = find->findChild<QCheckBox*>(QStringLiteral("chkWords"))->isChecked();
  o.Case = find->findChild<QCheckBox*>(QStringLiteral("chkCase"))->isChecked();
  o.Back = find->findChild<QRadioButton*>(QStringLiteral("chkDirBackward"))->isChecked();
  o.Origin = find->findChild<QRadioButton*>(QStringLiteral("chkOriginCursor"))->isChecked();
  const std::string t = ViewerUtf8(text->currentText());
  {
    // The box shall show the new text without starting IncrementalSearch, since DialogSearch below
    // does the searching with the chosen options.
    QSignalBlocker block(F->SearchEdit);
    F->SearchEdit->setText(text->currentText());
  }
  F->Session->DialogSearch(t, o);
}

// Built anew for each use from the session's history and options, so nothing is kept in the dialog
// itself. The caller owns it and reads the choices before letting it go.
std::unique_ptr<QDialog> TLanternWindow::MakeFindDialog() {
  auto d = std::make_unique<QDialog>(&F->Dialog);
  d->setWindowTitle(QStringLiteral("Найти"));
  d->resize(394, 152);
  auto* l = new QVBoxLayout(d.get());
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Текст:"), d.get()));
  auto* text = new QComboBox(d.get());
  text->setEditable(true);
  text->setMinimumWidth(280);
  for (const std::string& h : F->Session->History()) text->addItem(ViewerQt(h));
  // Comes after the items because adding the first one to an empty combo box puts it into the edit
  // field. Text in the search box is preferred to the session's.
  text->setEditText(F->SearchEdit->text().isEmpty() ? ViewerQt(F->Session->FindText()) : F->SearchEdit->text());
  row->addWidget(text, 1);
  l->addLayout(row);
  auto* groups = new QHBoxLayout;
  const TViewerFindOptions& o = F->Session->Options();
  // Each group box is the parent of its own radio buttons, so direction and origin exclude choices
  // separately.
  auto box = [&](const char* title) {
    auto* g = new QGroupBox(QString::fromUtf8(title), d.get());
    g->setLayout(new QVBoxLayout);
    groups->addWidget(g);
    return g;
  };
  // The names set here are the ones FindWithDialog searches for.
  auto add = [](QGroupBox* g, QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    g->layout()->addWidget(w);
  };
  QGroupBox* opts = box("Опции");
  auto* words = new QCheckBox(QStringLiteral("&Слово целиком"), opts);
  words->setChecked(o.Words);
  add(opts, words, "chkWords");
  auto* kase = new QCheckBox(QStringLiteral("&С учетом регистра"), opts);
  kase->setChecked(o.Case);
  add(opts, kase, "chkCase");
  // The regular-expression, hex and multi-line choices stay hidden and off.
  for (const char* hidden : {"RegEx", "Hex string", "Multiline regex"}) {
    auto* c = new QCheckBox(QString::fromLatin1(hidden), opts);
    c->setVisible(false);
    c->setChecked(false);
  }
  QGroupBox* dir = box("Направление");
  auto* fwd = new QRadioButton(QStringLiteral("Вперед"), dir);
  auto* bwd = new QRadioButton(QStringLiteral("Назад"), dir);
  add(dir, fwd, "chkDirForward");
  add(dir, bwd, "chkDirBackward");
  (o.Back ? bwd : fwd)->setChecked(true);
  QGroupBox* origin = box("Начало");
  auto* cursor = new QRadioButton(QStringLiteral("С текущей страницы"), origin);
  auto* entire = new QRadioButton(QStringLiteral("Весь файл"), origin);
  add(origin, cursor, "chkOriginCursor");
  add(origin, entire, "chkOriginEntire");
  (o.Origin ? cursor : entire)->setChecked(true);
  l->addLayout(groups);
  auto* buttons = new QDialogButtonBox(d.get());
  QPushButton* ok = buttons->addButton(QStringLiteral("Найти"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d.get(), &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d.get(), &QDialog::reject);
  l->addWidget(buttons);
  return d;
}

// Starts with the position and mode of the last accepted go-to. The caller finds the edit field by
// its type, so a second QLineEdit here would make that lookup ambiguous.
std::unique_ptr<QDialog> TLanternWindow::MakeGotoDialog() {
  auto d = std::make_unique<QDialog>(&F->Dialog);
  d->setWindowTitle(QStringLiteral("Перейти"));
  d->setMinimumSize(250, 150);
  auto* l = new QVBoxLayout(d.get());
  auto* g = new QGroupBox(QStringLiteral("Новая позиция:"), d.get());
  auto* gl = new QVBoxLayout(g);
  auto* pos = new QLineEdit(QString::number(F->Session->GotoPosition()), g);
  auto* percent = new QRadioButton(QStringLiteral("Процент (%)"), g);
  percent->setObjectName(QStringLiteral("chkPercent"));
  auto* line = new QRadioButton(QStringLiteral("Номер строки"), g);
  line->setObjectName(QStringLiteral("chkLine"));
  (F->Session->GotoMode() == TGotoMode::Percent ? percent : line)->setChecked(true);
  gl->addWidget(pos);
  gl->addWidget(percent);
  gl->addWidget(line);
  l->addWidget(g);
  auto* buttons = new QDialogButtonBox(d.get());
  QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
  ok->setDefault(true);
  QObject::connect(buttons, &QDialogButtonBox::accepted, d.get(), &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, d.get(), &QDialog::reject);
  l->addWidget(buttons);
  return d;
}

// Gives out the progress dialog in its starting state, with Label and 0%. The widget pointers are
// dropped, and the timers and the Cancel handler belong to TQtViewerWork::Run.
std::unique_ptr<QDialog> TLanternWindow::MakeProgressDialog(const std::string& Label) {
  TProgressWidgets w{};
  auto d = MakeProgress(&F->Dialog, Label, w);
  return d;
}

}  // namespace zavek::lantern
