#pragma once
// The linking page of the main window over its presenter: the left tree
// "TLStep3Source" (carriers and free files), the buttons "ПРИВЯЗАТЬ"
// ("ButtonSendRight") and "ОТВЯЗАТЬ" ("ButtonSendLeft"), and the right tree
// "TLStep3Main" (data sets and their files).
//
// Drags inside the program carry the rows in a private MIME type together
// with the process and the drag's serial number, so that a drag from another
// program (or a stale one) is never read as rows of this page. Files from the
// file manager dropped on the left tree go to the page's TDropFiles.
#include <functional>
#include <memory>
#include <vector>

#include <QtWidgets/QTreeView>
#include <QtWidgets/QWidget>

#include "ui/presenters/mainwindow/MainWindowActions.h"
#include "ui/presenters/mainwindow/DropFiles.h"
#include "ui/presenters/mainwindow/MainWindowLinking.h"

class QHBoxLayout;
class QPushButton;
class QSplitter;

namespace zavek {

class TRowsModel;

// One tree of the page: drags out its selected rows and takes drops.
class TLinkingTreeView final : public QTreeView {
 public:
  enum TSide { lsSource, lsMain };
  static constexpr const char* kMimeType = "application/x-zavek-linking-rows";

  TLinkingTreeView(TSide Side, TRowsModel& Model, QWidget* Parent);

  // Whether rows of the other (or this) side may land on a row (kRootRow:
  // empty space), and the drop itself with the rows dragged.
  std::function<bool(TSide From, TRowKey Target)> CanDrop;
  std::function<void(TSide From, const std::vector<TRowKey>& Rows, TRowKey Target)> Dropped;
  // Files from the file manager (the left tree only).
  TDropFiles* Files = nullptr;

  // The selected rows below the top level, in tree order.
  std::vector<TRowKey> SelectedChildRows() const;
  TSide Side() const { return FSide; }

 protected:
  void startDrag(Qt::DropActions Actions) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  bool viewportEvent(QEvent* Event) override;

 public:
  // The hint of a row; none: no hint.
  std::function<std::string(TRowKey Row)> HintOf;

 protected:

 private:
  // The side and rows of a drag of this page, none for any other.
  bool ReadDrag(const QMimeData* Data, TSide& From, std::vector<TRowKey>& Rows) const;
  TRowKey TargetAt(const QPoint& At) const;
  TSide FSide;
  TRowsModel& FModel;
};

class TLinkingPageWidget final : public QWidget {
 public:
  explicit TLinkingPageWidget(TLinkingPage::THooks Hooks, QWidget* Parent = nullptr);
  ~TLinkingPageWidget() override;

  TLinkingPage& Page() { return *FPage; }
  TDropFiles& DropFiles() { return FDropFiles; }
  TLinkingTreeView* SourceTree() const { return FSource; }
  TLinkingTreeView* MainTree() const { return FMain; }

  // Shows the carriers and the project and opens the rows as they were.
  // The fill threads' rows come through the GUI thread's queue; the page's
  // FinishFill waits for them.
  void Show(TMDCollectCarrier* Carriers, TMDProject* Project);
  void Refresh();
  // The page's commands below the trees: "Выбор режима работы"
  // ("ButtonWorkMode1"), "Выбор расположения файлов для контроля"
  // ("ButtonOpenDir") and "Продолжить" ("ButtonNext3"), which the window
  // fills; "Автоматическая установка связей" ("ButtonAuto1") is the page's.
  std::function<void()> OnWorkMode;
  std::function<void()> OnOpenDir;
  std::function<void()> OnContinue;
  std::function<void()> OnAutoLinked;
  // The service button "Save" at the foot of the column between the trees:
  // the program's parameters kept at once, as a confirmed close keeps them.
  std::function<void()> OnSave;

  // "ПРИВЯЗАТЬ", "ОТВЯЗАТЬ" and the automatic linking of every free file.
  void SendRight();
  void SendLeft();
  int LinkAll();

  // The metadata editor's button "Редактор метаданных" ("Button3") beside
  // "Выбор режима работы": Run on a click; shown while Visible says so, asked
  // again whenever the trees are rebuilt.
  QPushButton* AddCfgEditorButton(std::function<void()> Run, std::function<bool()> Visible);
  // The window's "Рассчитать хэш-функцию" as a button after the automatic
  // linking ("ButtonCalcHash") and an item of the left tree's menu; both are
  // offered while the left tree holds files to hash.
  QPushButton* AddHashCommand(QAction* Hash);

  // A double click on a request's own row of the right tree (its row is
  // the current one by then).
  std::function<void()> OnRequestRow;
  // The narrowest a tree of the page may become.
  static constexpr int kMinTreeWidth = 200;
  // The page's commands as the window's state allows them (the buttons and
  // the trees' menu items; "ОТВЯЗАТЬ" needs selected links besides).
  void SetCommandStates(const TLinkingButtonStates& States);

 private:
  // The two trees with the link buttons between them, the commands row,
  // and the trees' signals.
  QSplitter* BuildTrees();
  QHBoxLayout* BuildCommands();
  void WireTrees();
  std::vector<TMDFile*> SelectedFiles() const;
  std::vector<TMDMasterFileLink*> SelectedLinks() const;
  std::vector<TMDFile*> AllFreeFiles() const;
  void RestoreExpansion();
  void RestoreExpansion(bool MainTree, int First, int Count);
  void AfterFill();
  void UpdateButtons();
  void AddSaveButton(QWidget& Column);
  // A command placed right after the named one in the row below the trees
  // (at the page's foot when that button is not there).
  void InsertCommandAfter(const char* Neighbour, QPushButton* Button);
  // A change of the links rebuilds both trees, whose rows then come anew:
  // each tree keeps the user's place, its first visible row and its focused
  // row, found again by their objects as the rows arrive; a row that is gone
  // gives way to the nearest one once the tree is full.
  struct TRowPlace {
    void* Object = nullptr;
    void* Parent = nullptr;  // a child row's top row object
    int Top = -1, Child = -1;
    TRowKey Found = kRootRow;
  };
  struct TTreePlace {
    bool Pending = false;
    TRowPlace First, Focus;
  };
  void KeepPlaces();
  void ReturnToPlaces(bool MainTree, bool Final);
  void ReturnToPlacesAfterCommand();
  TRowPlace PlaceOf(bool MainTree, const QModelIndex& Index) const;
  TRowKey FindPlace(bool MainTree, const TRowPlace& Place, bool Nearest) const;
  void OnDropped(TLinkingTreeView::TSide From, const std::vector<TRowKey>& Rows, TRowKey Target,
                 TLinkingTreeView::TSide To);

  std::unique_ptr<TLinkingPage> FPage;
  std::unique_ptr<TRowsModel> FSourceModel;
  std::unique_ptr<TRowsModel> FMainModel;
  TDropFiles FDropFiles;
  TLinkingTreeView* FSource = nullptr;
  TLinkingTreeView* FMain = nullptr;
  QPushButton* FSendRight = nullptr;
  QPushButton* FSendLeft = nullptr;
  TTreePlace FPlaces[2];  // the left tree, the right tree
  bool FUnlinkAllowed = true;
};

}  // namespace zavek
