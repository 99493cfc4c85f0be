#pragma once
// The main window's first page, "Связь наборов и файлов данных", without Qt:
// the left tree of carriers and the files not linked yet, the right tree of
// the data-set references of the enabled operations and the files linked to
// them, and the ways of linking: "ПРИВЯЗАТЬ", "ОТВЯЗАТЬ", drops from one
// tree onto the other, moves between references and the automatic linking.
//
// The page holds no data of its own: every change goes through the carrier
// and project model, and both trees are rebuilt from it afterwards, so a
// linked file lives in the right tree only and comes back to the left when
// it is unlinked.
//
//   TLinkingPage page(hooks);
//   page.Show(&session.CollectCarrier(), project);
//   page.SendRight(selectedFiles, page.Main().ReferenceOf(focused));
//   page.AutoLink(allFiles);
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/common/FreeSpace.h"
#include "vocabulary/RunVocabulary.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TMDCarrier;
class TMDCollectCarrier;
class TMDCollectMasterFiles;
class TMDDatasetURL;
class TMDFile;
class TMDMasterFileLink;
class TMDProject;

namespace linking_texts {
constexpr const char* kUnavailable = " (Недоступен)";
constexpr const char* kVirtual = " (виртуальный)";
constexpr const char* kNotFound = " (файл не найден)";
constexpr const char* kAskLink = "Привязать выбранные файлы к набору \"%s\"?";
constexpr const char* kFileLinked = "Файл \"%s\" привязан к набору данных \"%s\".";
// The byte count is 64-bit: "%lld" prints what "%d" of a 64-bit value does.
constexpr const char* kTotalLinked =
    "Всего файлов привязано к набору данных \"%s\": %d. Общий размер привязанных файлов: %lld байт.";
constexpr const char* kCannotLink = "С набором данных «%s» не могут быть связаны следующие файлы:";
constexpr const char* kDamaged = "Поврежденные файлы невозможно добавить в набор.";
constexpr const char* kUnlinking = "Отвязывание";
constexpr const char* kLinking = "Связывание";
}  // namespace linking_texts

// The status bar's guidance on the linking page: panel 0 the steps left of
// three, panel 1 what to do next, and the button that should get the focus.
struct TLinkingSteps {
  int Missing = 0;
  std::string Panel0;
  std::string Panel1;
  std::string FocusButton;  // "ButtonNext3", "ButtonAuto1", "ButtonOpenDir" or "ButtonWorkMode1"
};
TLinkingSteps LinkingStepHints(bool HasDataSets, bool HasCarriers, bool AnyLinked, bool CarrierControl);
// A status panel's text: trailing blanks and one trailing ";" go.
std::string StatusPanelText(std::string Text);

// "%d." and "%d.%d." of the first column; sizes " 1 234" grouped by the
// program's thousands separator (UTF-8).
std::string LinkingNodeNumber(int ParentIndex, int Index);
std::string LinkingFileSize(int64_t Size);

// The size of the carrier files no link uses yet, once for every non-base
// data-set reference of the project's operations whose data set accepts
// the file: what linking them all would bring in. MaxArch is raised to the
// largest such file that lies in an archive.
int64_t SumUnlinkedCarrierFiles(TMDCollectCarrier& Carriers, TMDProject& Project, int64_t& MaxArch);

// The log lines of the links read with prepared carriers: each file linked,
// then the total of its data set, for every reference the right tree shows.
void LogCarrierLinks(TMDProject& Project, const std::function<void(const std::string& Line)>& Log);

// The rows of one tree: carriers (or references) on the top level, files
// (or links) under them. A row's key is its node, stable until the next
// rebuild.
class TLinkingTreeRows : public IViewRows {
 public:
  struct TNode {
    void* Object = nullptr;
    TNode* Parent = nullptr;
    int Index = 0;
    std::vector<TNode*> Children;
  };

  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;

  // The rows of the top level, each with its children, in shown order.
  const std::vector<TNode*>& Top() const { return FTop; }
  static TNode* NodeOf(TRowKey Row) { return reinterpret_cast<TNode*>(Row); }
  static TRowKey KeyOf(const TNode* Node) { return reinterpret_cast<TRowKey>(Node); }
  // The sort column (-1: none) and direction.
  int SortColumn() const { return FSortColumn; }
  bool Ascending() const { return FAscending; }
  // The sort of another tree, without sorting (for a tree built apart).
  void KeepSortOf(const TLinkingTreeRows& Other) {
    FSortColumn = Other.FSortColumn;
    FAscending = Other.FAscending;
  }

  // Empties the tree.
  void Clear();
  // A tree built apart (on a fill thread, with no view watching it) comes
  // over batch by batch: the first call takes its nodes, each call appends
  // up to Rows rows in tree order (whole top rows with their children; a
  // larger one's children in steps). True when every row has come.
  bool AdoptBatch(TLinkingTreeRows& Built, size_t Rows);

 protected:
  // What a tree keeps beside its nodes (its model, the carriers' folders).
  virtual void TakeStateOf(TLinkingTreeRows& Built) = 0;
  TNode& AddNode(TNode* Parent, void* Object);
  void ClearNodes();
  void Renumber();
  std::vector<std::unique_ptr<TNode>> FNodes;
  std::vector<TNode*> FTop;
  int FSortColumn = 1;
  bool FAscending = true;
  // The tree whose nodes the batches take, while it comes over, and the
  // children of the last top row shown that are still to come.
  const TLinkingTreeRows* FAdopting = nullptr;
  std::vector<TNode*> FPending;
  size_t FPendingNext = 0;
};

// The left tree: "№ п/п", "Носители и файлы", "Относительный путь",
// "Размер файла, байт", "Hash", "Комментарий".
class TLinkingSourceRows final : public TLinkingTreeRows {
 public:
  int ColumnCount() const override { return 6; }
  TViewColumn Column(int Column) const override;
  std::string Text(TRowKey Row, int Column) const override;
  std::optional<TRgb> Foreground(TRowKey Row, int Column) const override;

  TMDCarrier* CarrierOf(TRowKey Row) const;
  TMDFile* FileOf(TRowKey Row) const;
  // Rebuilds from the carriers; a carrier whose files are all linked keeps
  // its row.
  void Fill(TMDCollectCarrier* Carriers);
  // A click on a column other than the first makes it the sort column and
  // turns the direction round.
  void HeaderClick(int Column);
  void SortBy(int Column, bool Ascending);

 private:
  void TakeStateOf(TLinkingTreeRows& Built) override;
  void Sort();
  TMDCollectCarrier* FCarriers = nullptr;
  std::vector<bool> FFolderExists;
};

// The right tree: "№ п/п", "Наборы данных", "Путь".
class TLinkingMainRows final : public TLinkingTreeRows {
 public:
  TLinkingMainRows() { FSortColumn = -1; }
  int ColumnCount() const override { return 3; }
  TViewColumn Column(int Column) const override;
  std::string Text(TRowKey Row, int Column) const override;
  std::optional<TRgb> Foreground(TRowKey Row, int Column) const override;

  TMDDatasetURL* ReferenceOf(TRowKey Row) const;
  TMDMasterFileLink* LinkOf(TRowKey Row) const;
  // The reference of a row, or of its parent for a link row.
  TMDDatasetURL* TargetOf(TRowKey Row) const;
  // Rebuilds from the project: the non-base references of the enabled
  // operations in order, then those of the default operation; each
  // reference and link once.
  void Fill(TMDProject* Project);
  // The three-click cycle: descending, ascending, back to the links' own
  // order.
  void HeaderClick(int Column);
  // The hint of a requested data set's row: its request's number, date and
  // item, then the dates, the storage path and the comment that are given.
  // Empty for every other row.
  std::string Hint(TRowKey Row) const;

 private:
  void TakeStateOf(TLinkingTreeRows& Built) override;
  void Sort();
  TMDProject* FProject = nullptr;
};

class TLinkingPage {
 public:
  struct THooks {
    // The free-space guard's linking condition with the sizes of the files
    // about to be linked; false: nothing is linked.
    std::function<bool(const TSizesForCheck& Sizes, int64_t MaxArchFileSize)> CheckFreeSpace;
    // A yes/no question; no hook answers yes.
    std::function<bool(const std::string& Question)> Confirm;
    // The linking error window: a heading over the items, one per line
    // (comma text: each item quoted and followed by a comma).
    std::function<void(const std::string& Heading, const std::string& Items)> ShowErrorInfo;
    std::function<void(const std::string& Line)> Log;
    // Progress of a long change: Max = -1 ends it.
    std::function<void(int Max, const std::string& Caption)> Progress;
    // After every change of the links (the registered notifiers).
    std::function<void()> LinksChanged;
    // The file viewer: its "KEY" 0x1D "value" entries, or a file inside an
    // archive (its name, the archive, the folder inside it, two entries).
    // ShowFiles: false when the viewer could not show the file.
    std::function<bool(const std::vector<std::string>& Params, enumPageCode Page)> ShowFiles;
    std::function<void(const std::string& Name, const std::string& Archive, const std::string& FolderInArchive,
                       enumPageCode Page, const std::string& Extra1, const std::string& Extra2)>
        ShowArchived;
    // Hands a call to the GUI thread's queue and returns at once; false
    // when the queue has stopped. With it both trees are filled by fill
    // threads and their rows reach the trees through the queue in batches;
    // without it they fill on the caller's thread.
    std::function<bool(std::function<void()> Call)> PostToGui;
    // A batch of top rows has come into a tree (on the GUI thread).
    std::function<void(bool MainTree, int First, int Count)> RowsArrived;
    // Both trees are full.
    std::function<void()> Filled;
    // Waits for a scan of a folder into the carriers that is under way: the
    // scan writes the carriers the trees show, so nothing reads them before
    // it has ended (every command and fill asks first).
    std::function<void()> WaitCarrierScan;
    // A link operation begins (true) and ends (false): the application's
    // status says that files are being linked meanwhile. Nested operations
    // tell only the outermost pair.
    std::function<void(bool Linking)> LinkingStatus;
  };

  // The rows of a batch: the GUI thread takes them in steps this large, so
  // that it keeps painting while a large delivery comes in.
  static constexpr size_t kBatchRows = 2000;
  // The time one turn of the GUI thread takes batches for.
  static constexpr std::chrono::milliseconds kAdoptTurn{8};

  explicit TLinkingPage(THooks Hooks) : FHooks(std::move(Hooks)) {}
  ~TLinkingPage();
  TLinkingPage(const TLinkingPage&) = delete;
  TLinkingPage& operator=(const TLinkingPage&) = delete;

  TLinkingSourceRows& Source() { return FSource; }
  TLinkingMainRows& Main() { return FMain; }

  // Shows the carriers and the project. With a GUI queue both trees are
  // emptied at once and filled by the fill thread; else they are rebuilt
  // here. After every change of the links the trees are rebuilt the same
  // way, so the GUI thread only takes rows over.
  void Show(TMDCollectCarrier* Carriers, TMDProject* Project);
  // Rebuilds both trees here, after a fill under way has come in.
  void Refresh();
  // Whether fill threads are at work or their rows still coming in.
  bool Filling() const { return FFill != nullptr; }
  // Waits for a scan under way and for the fill threads, and takes every row
  // they built. The fill threads read the carriers and the project: whatever
  // changes them on the GUI thread calls this first (the page's commands do).
  void FinishFill();

  // Whether the right tree's row takes a drop: a reference or a link, never
  // a placeholder reference.
  bool AcceptsDrop(TRowKey MainRow) const;
  // Whether the left tree takes files dragged from the right one (which
  // unlinks them): never in carrier control, whose links come with the
  // carrier.
  bool AcceptsUnlinkDrop() const;

  // "ПРИВЯЗАТЬ": the files selected on the left to the focused reference,
  // after the free-space check and the question. The number linked.
  int SendRight(const std::vector<TMDFile*>& Selected, TMDDatasetURL* Target);
  // Links without asking (the question answered): files already linked are
  // passed over silently; the refused ones are listed.
  int LinkSelectedFiles(const std::vector<TMDFile*>& Selected, TMDDatasetURL* Target);
  // The file links of every non-base reference of every operation in the
  // order of the linked files' full names, the order the run reads them in.
  void SortMasterFileLinks();
  // "ОТВЯЗАТЬ" and a drop from the right tree onto the left.
  int Unlink(const std::vector<TMDMasterFileLink*>& Selected);
  // Files dropped from the left tree onto a reference, or onto empty space
  // (Target null: the automatic linking).
  int DropOnMain(const std::vector<TMDFile*>& Selected, TMDDatasetURL* Target);
  // Links dragged from one reference onto another.
  int MoveLinks(const std::vector<TMDMasterFileLink*>& Selected, TMDDatasetURL* Target);
  // Each file to the first reference of the right tree whose data set
  // accepts it; missing and damaged files are listed. The number linked.
  int AutoLink(const std::vector<TMDFile*>& Selected);

  // A double click on a row: a free file opens in the viewer as it is, a
  // linked one with its data set's code page, its instance and the CFG. A
  // carrier or data-set row opens nothing. True when something was shown
  // (a file the viewer could not open was not).
  bool OpenInViewer(TRowKey Row, bool MainTree);

  // A top row opened or closed by the user: carriers (left) and data sets
  // (right) keep it, and the trees open them so again after every rebuild.
  // Other rows keep nothing.
  void SetExpanded(TRowKey Row, bool MainTree, bool Open);
  // Whether a top row is kept open; none for any other row.
  std::optional<bool> KeptExpanded(TRowKey Row, bool MainTree) const;
  // A requested data set's own row (a top row of the right tree): its
  // commands and a double click open the request's information, not the
  // viewer.
  bool IsRequestRow(TRowKey MainRow) const;

  // The step guidance: the files left to link and the linked ones.
  int FreeFileCount() const;
  int LinkedFileCount() const;

 private:
  struct TFill;
  // KeepSource: the left tree stays shown until its new rows come (a change
  // of the links removes no file, while links may have gone).
  void StartFill(bool KeepSource);
  // The next batch of a tree of the fill under way (from the queue).
  void AdoptNext(bool MainTree);
  void EndFill();
  bool SpaceForLinking(const std::vector<TMDFile*>& Selected);
  bool Accepts(TMDDatasetURL& Ref, TMDFile& File) const;
  // Some shown reference other than the virtual ones accepts the file.
  bool SomeReferenceAccepts(TMDFile& File) const;
  // The reference's collection that holds the link, among the shown ones.
  TMDCollectMasterFiles* OwnerOf(TMDMasterFileLink* Link) const;
  void LinkOne(TMDDatasetURL& Ref, TMDFile& File, bool Virtual);
  void Log(const std::string& Line) const;
  // LinksMoved: files were linked or unlinked.
  void Changed(bool LinksMoved);
  std::vector<TMDDatasetURL*> ShownReferences() const;
  // Tells LinkingStatus for the time of one link operation.
  class TLinkingScope {
   public:
    explicit TLinkingScope(TLinkingPage& Page);
    ~TLinkingScope();
    TLinkingScope(const TLinkingScope&) = delete;
    TLinkingScope& operator=(const TLinkingScope&) = delete;

   private:
    TLinkingPage& FPage;
  };

  THooks FHooks;
  int FLinkingDepth = 0;
  TMDCollectCarrier* FCarriers = nullptr;
  TMDProject* FProject = nullptr;
  TLinkingSourceRows FSource;
  TLinkingMainRows FMain;
  std::shared_ptr<TFill> FFill;
};

}  // namespace zavek
