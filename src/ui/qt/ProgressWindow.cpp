#include "ui/qt/ProgressWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtGui/QCloseEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeySequence>
#include <QtGui/QPainter>
#include <QtGui/QShortcut>
#include <QtGui/QScreen>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "platform/Exception.h"
#include "runtime/TableFileManager.h"
#include "services/ZavekLog.h"
#include "ui/presenters/run/ProgressRunner.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/LayoutBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {

namespace {

constexpr int kProgressHeight = 384;
constexpr int kProgressMinWidth = 1356;
constexpr int kProgressPanelWidths[4] = {200, 750, 170, 50};
constexpr int kScopeHistory = 60;

bool SameBar(const TProgressBarState& A, const TProgressBarState& B) {
  return A.Minimum == B.Minimum && A.Maximum == B.Maximum && A.Position == B.Position && A.Visible == B.Visible;
}

void ShowBar(QProgressBar& Bar, const TProgressBarState& State) {
  Bar.setRange(State.Minimum, std::max(State.Maximum, State.Minimum));
  Bar.setValue(std::clamp(State.Position, State.Minimum, std::max(State.Maximum, State.Minimum)));
  Bar.setFormat(Qt8(State.Text()));
  Bar.setVisible(State.Visible);
}

}  // namespace

// ---- The CPU scope

TCpuScope::TCpuScope(QWidget* Parent) : QWidget(Parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TCpuScope::AddLoad(double Load) {
  FLoads.push_back(Load);
  if (FLoads.size() > kScopeHistory) FLoads.erase(FLoads.begin());
  update();
}

void TCpuScope::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  p.setPen(QColor(0, 96, 0));
  const int w = width(), h = height();
  for (int x = 0; x < w; x += std::max(w / 8, 4)) p.drawLine(x, 0, x, h);
  for (int y = 0; y < h; y += std::max(h / 4, 4)) p.drawLine(0, y, w, y);
  if (FLoads.size() < 2) return;
  p.setPen(QPen(QColor(0, 255, 0), 1));
  const double step = static_cast<double>(w - 1) / (kScopeHistory - 1);
  const double x0 = (w - 1) - step * static_cast<double>(FLoads.size() - 1);
  for (size_t i = 1; i < FLoads.size(); ++i) {
    const QPointF a(x0 + step * static_cast<double>(i - 1), (h - 1) * (1.0 - FLoads[i - 1]));
    const QPointF b(x0 + step * static_cast<double>(i), (h - 1) * (1.0 - FLoads[i]));
    p.drawLine(a, b);
  }
}

// ---- The window

TProgressWindow::TProgressWindow(IProgressSession& Session, TPresenterServices& Services, QWidget* Parent,
                                 TCpuLoadProbe::TReadStat ReadStat)
    : QDialog(Parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint),
      FServices(Services),
      FReadStat(std::move(ReadStat)) {
  FPresenter = std::make_unique<TProgressPresenter>(Session, Services, *this);
  setObjectName("wControlProgress");
  setWindowTitle(Qt8(TProgressPresenter::kCaption));
  // Every table conversion of the session reports here.
  TTableFileManagerPool::SetSessionShow(FPresenter.get());

  FModel = std::make_unique<TRowsModel>(*FPresenter);
  BuildTree();

  FCpuButton = new QPushButton(Qt8("Использование ЦПУ"), this);
  FCpuButton->setObjectName("ButtonCPUUsage");
  connect(FCpuButton, &QPushButton::clicked, this, [this] { ToggleCpuUsage(); });
  FMessages = new QLabel(this);
  FMessages->setObjectName("Label1");
  FMessages->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FStatistics = new QPushButton(Qt8("Статистика"), this);
  FStatistics->setObjectName("bViewStatistics");
  connect(FStatistics, &QPushButton::clicked, this, [this] { FPresenter->ViewStatistics(); });
  FProtocol = new QPushButton(Qt8("Протокол контроля"), this);
  FProtocol->setObjectName("ButtonViewProtocol");
  connect(FProtocol, &QPushButton::clicked, this, [this] { FPresenter->ViewProtocol(); });
  FStop = new QPushButton(this);
  FStop->setObjectName("ButtonStop1");
  FStop->setAutoDefault(false);
  connect(FStop, &QPushButton::clicked, this, [this] { FPresenter->Stop(); });
  for (QPushButton* b : {FCpuButton, FStatistics, FProtocol}) b->setAutoDefault(false);
  FStop->setMinimumWidth(110);
  FProtocol->setMinimumWidth(150);
  FStatistics->setMinimumWidth(110);

  // Ctrl+C copies the whole table once the session has ended.
  auto* copy = new QShortcut(QKeySequence::Copy, this);
  connect(copy, &QShortcut::activated, this, [this] {
    if (FPresenter->State().CopyEnabled && FServices.Clipboard) FServices.Clipboard->SetText(FPresenter->CopyText());
  });

  FBar = new QProgressBar(this);
  FBar->setObjectName("ProgressBarProgress");
  FBar->setAlignment(Qt::AlignCenter);

  FCpuGroup = new QGroupBox(Qt8("Хронология загрузки ЦП"), this);
  FCpuGroup->setObjectName("GroupBoxCPUUsage");
  FCpuGroup->hide();

  BuildStatusBar();

  using namespace layout;
  Column{
      Grow{FTree, 1},
      Row{FCpuButton, Grow{FMessages, 1}, Space{12}, FStatistics, FProtocol, FStop},
      FBar,
      FCpuGroup,
      FStatusBar,
  }.AttachTo(this);

  const QScreen* screen = QGuiApplication::primaryScreen();
  const int desktop = screen ? screen->availableGeometry().width() : kProgressMinWidth;
  setMinimumWidth(std::min(kProgressMinWidth, std::max(desktop, 640)));
  setMaximumWidth(std::max(desktop, kProgressMinWidth));
  setFixedHeight(kProgressHeight);
  // On a desktop narrower than the window's width it opens as wide as the
  // desktop, so that its buttons at the right stay on the screen.
  resize(minimumWidth(), kProgressHeight);
  try {
    BuildCpuScopes();
  } catch (...) {
    // The scopes are a help, not the session: a window without them still
    // shows the run.
  }
  Refresh();
}

void TProgressWindow::BuildTree() {
  FTree = new QTreeView(this);
  FTree->setObjectName("VirtualStringTree1");
  FTree->setUniformRowHeights(true);
  FTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  auto* header = new THeaderView(FTree);
  FTree->setHeader(header);
  FTree->setModel(FModel.get());
  header->SetWrapTitles(true);
  header->setFixedHeight(47);
  header->setStretchLastSection(false);
  header->setDefaultAlignment(Qt::AlignCenter);
  for (int c = 0; c < FPresenter->ColumnCount(); ++c) header->resizeSection(c, FPresenter->Column(c).Width);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  // A file row opens under its operation's row as soon as it is added.
  connect(FModel.get(), &QAbstractItemModel::rowsInserted, FTree,
          [this](const QModelIndex& parent) { if (parent.isValid()) FTree->expand(parent); });
}

// The status bar's four panels, and the progress of the file being read.
void TProgressWindow::BuildStatusBar() {
  FStatusBar = new QWidget(this);
  FStatusBar->setObjectName("stBar");
  QBoxLayout* panels = layout::Row{layout::NoMargins, layout::Spacing{2}}.AttachTo(FStatusBar);
  for (int i = 0; i < 4; ++i) {
    FPanels[i] = new QLabel(FStatusBar);
    FPanels[i]->setFrameShape(QFrame::StyledPanel);
    FPanels[i]->setFrameShadow(QFrame::Sunken);
    FPanels[i]->setFixedWidth(kProgressPanelWidths[i]);
    FPanels[i]->setTextFormat(Qt::PlainText);
    if (i == 3) FPanels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    panels->addWidget(FPanels[i], i == 1 ? 1 : 0);
  }
  panels->addStretch(0);
  FSubBar = new QProgressBar(FStatusBar);
  FSubBar->setObjectName("PB");
  FSubBar->setAlignment(Qt::AlignCenter);
  FSubBar->hide();
}

TProgressWindow::~TProgressWindow() {
  if (FCpuTimer) FServices.Scheduler->Stop(FCpuTimer);
  // The measurement of the progress benchmark: how often the window was
  // brought up to date over the session, appended to the file it names.
  if (const char* stats = std::getenv("ZAVEK_PROGRESS_STATS"); stats && *stats && FShownAt.time_since_epoch().count()) {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - FShownAt).count();
    if (FILE* f = std::fopen(stats, "a")) {
      std::fprintf(f, "refreshes=%lld seconds=%.6f\n", static_cast<long long>(FRefreshes), seconds);
      std::fclose(f);
    }
  }
  TTableFileManagerPool::SetSessionShow(nullptr);
}

void TProgressWindow::BuildCpuScopes() {
  FProbe = std::make_unique<TCpuLoadProbe>(FReadStat);
  const int count = FProbe->Count();
  const TCpuScopeLayout layout = LayOutCpuScopes(count, width() - 24, fontMetrics().height());
  for (int i = 0; i < count; ++i) {
    auto* scope = new TCpuScope(FCpuGroup);
    scope->setObjectName(QStringLiteral("SimScope%1").arg(i));
    const TScopeRect& r = layout.Scopes[static_cast<size_t>(i)];
    scope->setGeometry(r.Left, r.Top, r.Width, r.Height);
    FScopes.push_back(scope);
  }
  FCpuGroupHeight = layout.GroupHeight > 0 ? layout.GroupHeight : FCpuGroupHeight;
  FCpuGroup->setFixedHeight(FCpuGroupHeight);
}

void TProgressWindow::SampleCpu() {
  if (!FProbe) return;
  const std::vector<double> loads = FProbe->Sample();
  for (size_t i = 0; i < loads.size() && i < FScopes.size(); ++i) FScopes[i]->AddLoad(loads[i]);
}

void TProgressWindow::ToggleCpuUsage() {
  if (FCpuShown) {
    if (FCpuTimer) FServices.Scheduler->Stop(FCpuTimer);
    FCpuTimer = 0;
    FCpuGroup->hide();
    setFixedHeight(kProgressHeight);
  } else {
    FCpuGroup->show();
    setFixedHeight(kProgressHeight + FCpuGroupHeight);
    SampleCpu();
    FCpuTimer = FServices.Scheduler->Start(std::chrono::milliseconds(100), [this] { SampleCpu(); });
  }
  FCpuShown = !FCpuShown;
}

void TProgressWindow::Refresh() {
  ++FRefreshes;
  const TProgressViewState& s = FPresenter->State();
  // The window is brought up to date on every block and file: only what
  // changed since it last showed the state goes to the widgets, so an update
  // converts no text it showed already and repaints no bar that stood still.
  const bool all = !FShownOnce;
  FShownOnce = true;
  TProgressViewState& shown = FShown;
  if (all || s.Caption != shown.Caption) {
    setWindowTitle(Qt8(s.Caption));
    shown.Caption = s.Caption;
  }
  for (int i = 0; i < 4; ++i) {
    if (s.Panels[i] == shown.Panels[i]) continue;
    shown.Panels[i] = s.Panels[i];
    // A text too long for its panel is drawn smaller, down to a size that
    // still reads; the whole text is the panel's hint.
    const QString text = Qt8(s.Panels[i]);
    QFont font = this->font();
    const int room = kProgressPanelWidths[i] - 8;
    while (font.pointSizeF() > 7.0 && QFontMetrics(font).horizontalAdvance(text) > room)
      font.setPointSizeF(font.pointSizeF() - 0.5);
    FPanels[i]->setFont(font);
    FPanels[i]->setText(text);
    FPanels[i]->setToolTip(text);
  }
  if (all || !SameBar(s.MainBar, shown.MainBar)) {
    ShowBar(*FBar, s.MainBar);
    // The main bar stays shown whatever its state says.
    FBar->setVisible(true);
    shown.MainBar = s.MainBar;
  }
  if (all || !SameBar(s.SubBar, shown.SubBar)) {
    ShowBar(*FSubBar, s.SubBar);
    shown.SubBar = s.SubBar;
  }
  if (all || s.MessagesText != shown.MessagesText) {
    FMessages->setText(Qt8(s.MessagesText));
    shown.MessagesText = s.MessagesText;
  }
  // A style sheet polishes the label again: set only when the colour turns.
  if (s.MessagesRed != shown.MessagesRed) {
    FMessages->setStyleSheet(s.MessagesRed ? QStringLiteral("color: red;") : QString());
    shown.MessagesRed = s.MessagesRed;
  }
  if (all || s.StopCaption != shown.StopCaption) {
    FStop->setText(Qt8(s.StopCaption));
    shown.StopCaption = s.StopCaption;
  }
  FStop->setEnabled(s.StopEnabled);
  FProtocol->setEnabled(s.ProtocolEnabled);
  FStatistics->setEnabled(s.StatisticsEnabled);
  if (s.Finished && !s.FocusOn.empty()) (s.FocusOn == "protocol" ? FProtocol : FStop)->setFocus();
  PlaceSubBar();
}

void TProgressWindow::PlaceSubBar() {
  // Over the third status panel, as far as it reaches.
  const QRect third = FPanels[2]->geometry();
  FSubBar->setGeometry(third.left() + 2, third.top() + 2, std::min(165, third.width() - 4), third.height() - 4);
  FSubBar->raise();
}

void TProgressWindow::ProcessEvents() { QCoreApplication::processEvents(); }

int TProgressWindow::ShowModal() { return TDialogHost::Run(*this); }

void TProgressWindow::Close() {
  FClosing = true;
  done(QDialog::Accepted);
}

void TProgressWindow::reject() {
  // Esc and the close box: "СТОП" while the session runs, which asks first;
  // after the end the window closes.
  if (FPresenter->State().StopCloses || FClosing) {
    FPresenter->Closed();
    QDialog::reject();
    return;
  }
  if (FPresenter->State().StopEnabled) FPresenter->Stop();
}

void TProgressWindow::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (FStartQueued) return;
  FStartQueued = true;
  FShownAt = std::chrono::steady_clock::now();
  // The session starts once the window is on the screen, inside its loop.
  QTimer::singleShot(0, this, [this] {
    FPresenter->Activate();
    // A window drawn without a screen has nobody to press "Закрыть": it
    // closes by itself once the session has ended.
    if (FPresenter->State().Finished && isVisible() && QGuiApplication::platformName() == "offscreen") Close();
  });
}

void TProgressWindow::closeEvent(QCloseEvent* Event) {
  if (!FPresenter->State().Closable && !FClosing) {
    Event->ignore();
    return;
  }
  FPresenter->Closed();
  QDialog::closeEvent(Event);
}

void TProgressWindow::resizeEvent(QResizeEvent* Event) {
  QDialog::resizeEvent(Event);
  PlaceSubBar();
}

// ---- The seam

namespace {

// The display the session holds: the window with its view of the runner,
// freed together on the windows' thread.
struct TProgressDisplay {
  explicit TProgressDisplay(TOperationMetadata& Runner) : Session(Runner) {
    Window = std::make_unique<TProgressWindow>(Session, ProgramPresenterServices(), TDialogHost::Owner());
    // Drawn on no screen, the window is seen by nobody: it keeps every text
    // and state but paints only what its first show asks for, not each bar
    // step and table change of the session.
    if (QGuiApplication::platformName() == "offscreen") Window->setUpdatesEnabled(false);
  }
  ~TProgressDisplay() {
    Window->hide();
    Window.reset();
  }
  TRunnerProgressSession Session;
  std::unique_ptr<TProgressWindow> Window;
};

}  // namespace

std::shared_ptr<ISessionShow> TQtSessionWindow::Create(TOperationMetadata& Runner) {
  if (FEnsureApplication && !FEnsureApplication()) throw Exception("Окно хода контроля не может быть открыто.");
  if (!QCoreApplication::instance()) throw Exception("Окно хода контроля не может быть открыто.");
  LogMsg("Ход сеанса контроля показывается в окне \"Индикация процесса контроля\".");
  auto display = std::make_shared<TProgressDisplay>(Runner);
  TProgressPresenter* presenter = &display->Window->Presenter();
  return std::shared_ptr<ISessionShow>(std::move(display), presenter);
}

}  // namespace zavek
