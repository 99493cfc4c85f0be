/*
 * Builds the two trees of the first page, free carrier files on the left and data sets with their
 * linked files on the right, and links, unlinks and moves files between them. A row points into
 * the project's model without owning it, so after each edit the rows are rebuilt from the model.
 * With a GUI queue the rebuild runs on a thread that fills separate row sets, and the GUI thread
 * adopts them in batches; without one it runs at once. Link edits and the viewer call FinishFill
 * first, because they search the shown rows and must not touch the model while the fill thread
 * reads it.
 */
#include "ui/presenters/mainwindow/MainWindowLinking.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "carriers/MDCarrier.h"
#include "carriers/MasterFileLink.h"
#include "platform/LocaleCompare.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/Project.h"
#include "app/FileViewer.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

constexpr TRgb kDamagedColour = 0xFF0000;
constexpr TRgb kPlaceholderColour = 0x808080;

// Decides the row colour only. It is wider than the test AutoLink refuses files by: a file whose
// sole fault is an invalid archive or a failed hash shows in the damaged colour, yet AutoLink
// still offers it to the data sets.
bool LinkingFileDamaged(const TMDFile& f) {
  return f.Corrupted() || f.ArchIsNoValid() || f.IsFileNotFound() || f.IsNoAcessFile() || f.IsErrorCalcHash() ||
         f.IsNoNameFromArch();
}

// A placeholder is known by its dynamic type alone. It gets a row in the right tree but no
// children, and every way of linking refuses it.
bool IsPlaceholder(const TMDDatasetURL& Ref) { return dynamic_cast<const TMDDatasetKOURLFake*>(&Ref) != nullptr; }
// A virtual target takes the files no ordinary data set wants, so callers pair this test with
// SomeReferenceAccepts instead of Accepts.
bool IsVirtualTarget(const TMDDatasetURL& Ref) {
  return dynamic_cast<const TMDVirtualDatasetKOURL*>(&Ref) != nullptr;
}

// The name of the file as a refusal list gives it: the name part of its
// file information's name, in quotation marks, with the missing mark
// inside them.
// One item of the comma text the error window reads: quoted, an inner quote
// doubled, so that a name with a comma stays one line.
std::string CommaItem(const std::string& Text) {
  // For example, the name a"b,c becomes "a""b,c" followed by a comma. The trailing comma lets
  // callers build a list by appending items one after another.
  std::string out = "\"";
  for (char c : Text) out += c == '"' ? std::string(2, '"') : std::string(1, c);
  return out + "\",";
}

std::string RefusedItem(TMDFile& File) {
  // The file information may carry no name; the file's own name stands in then, so a refused file
  // is still named.
  std::string name = ExtractFileName(File.FileInfo().Name.empty() ? File.Name() : File.FileInfo().Name);
  if (File.IsFileNotFound()) name += linking_texts::kNotFound;
  return CommaItem(name);
}

// Strips blanks only, not tabs or line ends; a text of nothing but blanks gives an empty string.
// The carrier sort uses it so that a leading blank does not move a folder.
std::string TrimBlanks(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A comparison of three ways, so that equal keys stay equal and a stable
// sort keeps them in tree order.
template <class T>
int ThreeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

// The blanks must go before the semicolon is looked for: a step text ends in "; ", and its
// semicolon is the last character only once the blank is off. A single semicolon is removed.
std::string StatusPanelText(std::string Text) {
  while (!Text.empty() && Text.back() == ' ') Text.pop_back();
  if (!Text.empty() && Text.back() == ';') Text.pop_back();
  return Text;
}

// Counts the steps still to do and words them in one text. Carrier control needs none of the
// three, so it skips the checks and comes out with 0 steps left and the focus on ButtonNext3.
TLinkingSteps LinkingStepHints(bool HasDataSets, bool HasCarriers, bool AnyLinked, bool CarrierControl) {
  static const char* const kPress = "Нажмите кнопку \"%s\"; ";
  static const char* const kNext = "Продолжить";
  TLinkingSteps steps;
  std::string text;
  if (!CarrierControl) {
    if (!HasDataSets) {
      text += StrFormat(kPress, "Выбор режима работы");
      ++steps.Missing;
    }
    if (!HasCarriers) {
      text += StrFormat(kPress, "Выбор расположения файлов для контроля");
      ++steps.Missing;
    }
    if (!AnyLinked) {
      text += StrFormat(
          "Свяжите контролируемые файлы из левой панели с наборами данных на правой панели, либо перетащив их мышью, "
          "либо кнопкой \"связать файл с набором данных\", либо кнопкой \"%s\" \r\n",
          "Автоматическая установка связей");
      ++steps.Missing;
    }
  }
  steps.Panel1 = StatusPanelText(text.empty() ? StrFormat("Нажмите кнопку \"%s\"", kNext) : "Для продолжения: " + text);
  steps.Panel0 = StrFormat("Шагов осталось %d из %d", steps.Missing, 3);
  // Indexed by the number of steps left, so the table needs an entry for every count from 0 to 3:
  // three left gives ButtonWorkMode1, two ButtonOpenDir, one ButtonAuto1, none ButtonNext3. A
  // further step needs a further entry here and a new total in Panel0.
  static const char* const kFocus[] = {"ButtonNext3", "ButtonAuto1", "ButtonOpenDir", "ButtonWorkMode1"};
  steps.FocusButton = kFocus[steps.Missing];
  return steps;
}

// Positions count from 0 and the shown numbers from 1: the first top row is "1.", and the child at
// index 4 under the top row at index 1 is "2.5.". A negative parent index marks a top row.
std::string LinkingNodeNumber(int ParentIndex, int Index) {
  return ParentIndex < 0 ? StrFormat("%d.", Index + 1) : StrFormat("%d.%d.", ParentIndex + 1, Index + 1);
}

std::string LinkingFileSize(int64_t Size) { return " " + FormatIntThousands(Size); }

// ---- TLinkingTreeRows ------------------------------------------------------------

int TLinkingTreeRows::RowCount(TRowKey Parent) const {
  if (Parent == kRootRow) return static_cast<int>(FTop.size());
  return static_cast<int>(NodeOf(Parent)->Children.size());
}

TRowKey TLinkingTreeRows::Row(TRowKey Parent, int Index) const {
  const std::vector<TNode*>& list = Parent == kRootRow ? FTop : NodeOf(Parent)->Children;
  // The checked access raises std::out_of_range on a bad index; a negative one becomes a huge
  // unsigned number and is caught the same way.
  return KeyOf(list.at(static_cast<size_t>(Index)));
}

TRowKey TLinkingTreeRows::ParentOf(TRowKey Row) const {
  const TNode* p = NodeOf(Row)->Parent;
  return p ? KeyOf(p) : kRootRow;
}

int TLinkingTreeRows::IndexOf(TRowKey Row) const { return NodeOf(Row)->Index; }

// FNodes owns the nodes, while FTop and Children hold plain pointers to them. Each node is
// allocated by itself, so its address, and the row key made from it, stays good as FNodes grows.
// No view is notified here: the caller has to stand inside a reset.
TLinkingTreeRows::TNode& TLinkingTreeRows::AddNode(TNode* Parent, void* Object) {
  FNodes.push_back(std::make_unique<TNode>());
  TNode& node = *FNodes.back();
  node.Object = Object;
  node.Parent = Parent;
  std::vector<TNode*>& list = Parent ? Parent->Children : FTop;
  node.Index = static_cast<int>(list.size());
  list.push_back(&node);
  return node;
}

// Sends no notice itself, so callers bracket it with a reset. It also forgets an adoption under
// way, since the pending children point into the nodes freed here. Row keys taken earlier are dead
// afterwards.
void TLinkingTreeRows::ClearNodes() {
  FTop.clear();
  FNodes.clear();
  FAdopting = nullptr;
  FPending.clear();
  FPendingNext = 0;
}

void TLinkingTreeRows::Clear() {
  NotifyBeginReset();
  ClearNodes();
  NotifyEndReset();
}

// Takes over the rows of Built in steps of about Rows rows and returns true once all are in. The
// first call moves the ownership of all nodes at once; later calls only append pointers to the
// shown lists. Built.FTop stays the list of what is still to come, so Built must live, unchanged,
// until true is returned.
bool TLinkingTreeRows::AdoptBatch(TLinkingTreeRows& Built, size_t Rows) {
  if (FAdopting != &Built) {
    NotifyBeginReset();
    // Must come before the nodes are moved in and before FAdopting is set, because it empties
    // FNodes and resets FAdopting.
    ClearNodes();
    FNodes = std::move(Built.FNodes);
    Built.FNodes.clear();
    // The state the cells read, such as the folder marks, has to be in place before the reset
    // ends, as a view may ask for texts from then on.
    TakeStateOf(Built);
    FAdopting = &Built;
    NotifyEndReset();
  }
  // At least one row is taken even for Rows 0, so repeated calls always come to an end.
  size_t budget = std::max<size_t>(Rows, 1);
  while (budget > 0) {
    // The children of the last top row still to come: a carrier of 100,000
    // files comes in steps too.
    if (FPendingNext < FPending.size()) {
      // Pending children belong to the last top row: a row whose children do not fit uses up the
      // budget, so no other top row can follow it before they are in.
      TNode* top = FTop.back();
      const size_t n = std::min(budget, FPending.size() - FPendingNext);
      const auto from = FPending.begin() + static_cast<std::ptrdiff_t>(FPendingNext);
      NotifyBeginInsert(KeyOf(top), static_cast<int>(top->Children.size()), static_cast<int>(n));
      top->Children.insert(top->Children.end(), from, from + static_cast<std::ptrdiff_t>(n));
      NotifyEndInsert();
      FPendingNext += n;
      budget -= n;
      continue;
    }
    FPending.clear();
    FPendingNext = 0;
    // The rows taken so far are the first ones of Built.FTop, so their count is also the place to
    // go on from.
    const size_t first = FTop.size();
    if (first == Built.FTop.size()) break;
    // Whole top rows while they fit; the first that does not comes without
    // its children, which follow.
    size_t last = first;
    // With a budget of 1000 and carriers of 300 and 900 files, the first takes 301 rows and leaves
    // 699. The second would need 901, so it comes alone and its 900 files wait in FPending. The
    // next call takes those 900 and has 100 left for further carriers.
    while (last < Built.FTop.size() && budget > 0) {
      TNode* top = Built.FTop[last++];
      const size_t rows = 1 + top->Children.size();
      if (rows > budget) {
        // The children are taken off before the row is announced, so a view first sees a row
        // without children and then has them inserted. Announcing the row with its children still
        // on it would show them twice.
        FPending = std::move(top->Children);
        top->Children.clear();
        budget = 0;
        break;
      }
      budget -= rows;
    }
    NotifyBeginInsert(kRootRow, static_cast<int>(first), static_cast<int>(last - first));
    FTop.insert(FTop.end(), Built.FTop.begin() + static_cast<std::ptrdiff_t>(first),
                Built.FTop.begin() + static_cast<std::ptrdiff_t>(last));
    NotifyEndInsert();
  }
  // Checked here and not only at the top of the loop, so a budget that runs out exactly on the
  // last row already reports the end and no empty step follows.
  if (FTop.size() < Built.FTop.size() || FPendingNext < FPending.size()) return false;
  FAdopting = nullptr;
  FPending.clear();
  FPendingNext = 0;
  return true;
}

// Index feeds the shown numbers and IndexOf, so it has to be renewed after every reordering.
// Adopted rows need no renumbering, as they arrive in the order in which they were numbered.
void TLinkingTreeRows::Renumber() {
  for (size_t i = 0; i < FTop.size(); ++i) {
    FTop[i]->Index = static_cast<int>(i);
    for (size_t j = 0; j < FTop[i]->Children.size(); ++j) FTop[i]->Children[j]->Index = static_cast<int>(j);
  }
}

// ---- TLinkingSourceRows ----------------------------------------------------------

TViewColumn TLinkingSourceRows::Column(int Column) const {
  static const TViewColumn kColumns[] = {
      {"№ п/п", caLeft, 80},           {"Носители и файлы", caLeft, 200}, {"Относительный путь", caLeft, 200},
      {"Размер файла, байт", caRight, 150}, {"Hash", caLeft, 200},         {"Комментарий", caLeft, 100},
  };
  return kColumns[Column];
}

// Object is untyped and only the level tells what it is: a carrier on a top row, a file on a
// child. The level test therefore has to come before the cast, here and in FileOf.
TMDCarrier* TLinkingSourceRows::CarrierOf(TRowKey Row) const {
  if (Row == kRootRow || NodeOf(Row)->Parent) return nullptr;
  return static_cast<TMDCarrier*>(NodeOf(Row)->Object);
}

TMDFile* TLinkingSourceRows::FileOf(TRowKey Row) const {
  if (Row == kRootRow || !NodeOf(Row)->Parent) return nullptr;
  return static_cast<TMDFile*>(NodeOf(Row)->Object);
}

// A carrier row fills only the number and name columns and leaves the others empty, whereas an
// empty cell of a file row becomes a single blank.
std::string TLinkingSourceRows::Text(TRowKey Row, int Column) const {
  const TNode* node = NodeOf(Row);
  if (!node->Parent) {
    const auto* carrier = static_cast<const TMDCarrier*>(node->Object);
    if (Column == 0) return LinkingNodeNumber(-1, node->Index);
    if (Column != 1) return {};
    // FFolderExists runs parallel to the top rows as Sort left them. A row beyond its end counts
    // as unavailable.
    const bool exists = static_cast<size_t>(node->Index) < FFolderExists.size() && FFolderExists[node->Index];
    return carrier->OutDirectoryCDInf() + (exists ? "" : linking_texts::kUnavailable);
  }
  auto* file = static_cast<TMDFile*>(node->Object);
  std::string text;
  switch (Column) {
    case 0:
      text = LinkingNodeNumber(node->Parent->Index, node->Index);
      break;
    case 1:
      text = file->Name() + (file->IsFileNotFound() ? linking_texts::kUnavailable : "");
      break;
    case 2: {
      const std::string rel = file->RelativePath();
      if (!rel.empty()) text = std::string(1, PathDelim) + rel;
      // A path that already began with its delimiter gets only one.
      if (text.find(std::string(2, PathDelim)) != std::string::npos) text.erase(0, 2);
      break;
    }
    case 3:
      text = LinkingFileSize(file->FileSize());
      break;
    case 4:
      text = file->HashCalc();
      break;
    case 5:
      text = file->GetCommentText();
      break;
    default:
      break;
  }
  return text.empty() ? " " : text;
}

std::optional<TRgb> TLinkingSourceRows::Foreground(TRowKey Row, int) const {
  const TMDFile* file = FileOf(Row);
  if (file && LinkingFileDamaged(*file)) return kDamagedColour;
  return std::nullopt;
}

// Lists the files not yet linked, so a file leaves this tree when it gains a link and returns when
// it loses it. Entries that are not a TMDCarrier are skipped, and a null collection gives an empty
// tree.
void TLinkingSourceRows::Fill(TMDCollectCarrier* Carriers) {
  NotifyBeginReset();
  FCarriers = Carriers;
  ClearNodes();
  if (Carriers) {
    for (int i = 0; i < Carriers->Count(); ++i) {
      auto* carrier = dynamic_cast<TMDCarrier*>(Carriers->Items(i));
      if (!carrier) continue;
      TNode& top = AddNode(nullptr, carrier);
      for (int j = 0; j < carrier->Count(); ++j)
        if (TMDFile* file = carrier->GetItemFile(j); file && !file->IsLink()) AddNode(&top, file);
    }
  }
  // Needed even when no column is chosen: it also finds out which folders exist and numbers the
  // rows.
  Sort();
  NotifyEndReset();
}

// The cast relies on the caller pairing like with like; AdoptNext and FinishFill choose both trees
// by the same flag.
void TLinkingSourceRows::TakeStateOf(TLinkingTreeRows& Built) {
  auto& built = static_cast<TLinkingSourceRows&>(Built);
  FCarriers = built.FCarriers;
  FFolderExists = std::move(built.FFolderExists);
}

// Every click turns the direction, also when it chooses another column: from column 1 ascending, a
// click on column 3 sorts descending by 3. The number column does not sort.
void TLinkingSourceRows::HeaderClick(int Column) {
  if (Column <= 0 || Column >= ColumnCount()) return;
  FSortColumn = Column;
  FAscending = !FAscending;
  NotifyBeginReset();
  Sort();
  NotifyEndReset();
}

void TLinkingSourceRows::SortBy(int Column, bool Ascending) {
  FSortColumn = Column;
  FAscending = Ascending;
  NotifyBeginReset();
  Sort();
  NotifyEndReset();
}

// Orders carriers only by column 1, and files only within their own carrier. For a column without
// a comparison all files count as equal, and the stable sort leaves them where they were.
void TLinkingSourceRows::Sort() {
  const int column = FSortColumn;
  const bool ascending = FAscending;
  // Descending tests for greater instead of negating less: a negated test would call equal keys
  // ordered both ways, which std::stable_sort does not allow.
  auto ordered = [ascending](int c) { return ascending ? c < 0 : c > 0; };
  const TLocaleCollator names;
  if (column == 1)
    std::stable_sort(FTop.begin(), FTop.end(), [&](const TNode* a, const TNode* b) {
      return ordered(names.Compare(TrimBlanks(static_cast<TMDCarrier*>(a->Object)->OutDirectoryCDInf()),
                                   TrimBlanks(static_cast<TMDCarrier*>(b->Object)->OutDirectoryCDInf())));
    });
  auto compareFiles = [column, &names](const TMDFile& a, const TMDFile& b) {
    switch (column) {
      case 1: return names.Compare(a.FullNameForSort(), b.FullNameForSort());
      case 2: return names.Compare(a.PathForSort(), b.PathForSort());
      case 3: return ThreeWay(a.FileSize(), b.FileSize());
      case 4: return names.Compare(a.HashCalc(), b.HashCalc());
      default: return 0;
    }
  };
  for (TNode* top : FTop)
    std::stable_sort(top->Children.begin(), top->Children.end(), [&](const TNode* a, const TNode* b) {
      return ordered(compareFiles(*static_cast<TMDFile*>(a->Object), *static_cast<TMDFile*>(b->Object)));
    });
  // The disk is asked once per sort, not each time a cell is drawn, so the mark shows how things
  // stood at the last sort. It must follow the sorting of FTop, because the answers are looked up
  // by position.
  FFolderExists.clear();
  for (const TNode* top : FTop)
    FFolderExists.push_back(DirectoryExists(static_cast<TMDCarrier*>(top->Object)->OutDirectoryCDInf()));
  Renumber();
}

// ---- TLinkingMainRows ------------------------------------------------------------

TViewColumn TLinkingMainRows::Column(int Column) const {
  static const TViewColumn kColumns[] = {
      {"№ п/п", caLeft, 80}, {"Наборы данных", caLeft, 134}, {"Путь", caLeft, 353}};
  return kColumns[Column];
}

TMDDatasetURL* TLinkingMainRows::ReferenceOf(TRowKey Row) const {
  if (Row == kRootRow || NodeOf(Row)->Parent) return nullptr;
  return static_cast<TMDDatasetURL*>(NodeOf(Row)->Object);
}

TMDMasterFileLink* TLinkingMainRows::LinkOf(TRowKey Row) const {
  if (Row == kRootRow || !NodeOf(Row)->Parent) return nullptr;
  return static_cast<TMDMasterFileLink*>(NodeOf(Row)->Object);
}

// A file row stands for the data set above it, so dropping on a linked file means dropping on its
// data set.
TMDDatasetURL* TLinkingMainRows::TargetOf(TRowKey Row) const {
  if (Row == kRootRow) return nullptr;
  const TNode* node = NodeOf(Row);
  return static_cast<TMDDatasetURL*>((node->Parent ? node->Parent : node)->Object);
}

std::string TLinkingMainRows::Text(TRowKey Row, int Column) const {
  const TNode* node = NodeOf(Row);
  try {
    if (!node->Parent) {
      const auto* ref = static_cast<const TMDDatasetURL*>(node->Object);
      if (Column == 0) return LinkingNodeNumber(-1, node->Index);
      if (Column != 1) return {};
      const TMDDataSet* ds = ref->GetDataset();
      // Without a resolved data set the row still shows the identifier that the reference carries.
      if (!ds) return ref->DatasetID;
      const auto* base = dynamic_cast<const TMDDatasetBase*>(ds);
      return ds->MDCaption() + (base && base->IsVirtual ? linking_texts::kVirtual : "");
    }
    auto* link = static_cast<TMDMasterFileLink*>(node->Object);
    TMDFile* file = link->SourceObjFile();
    switch (Column) {
      case 0: return LinkingNodeNumber(node->Parent->Index, node->Index);
      case 1: return file ? file->Name() : std::string();
      case 2: return file ? file->PathWithArch() : std::string();
      default: return {};
    }
  } catch (const std::exception&) {
    // A reference outside a project names no data set: the cell stays empty.
    return {};
  }
}

std::optional<TRgb> TLinkingMainRows::Foreground(TRowKey Row, int) const {
  if (const TMDDatasetURL* ref = ReferenceOf(Row); ref && IsPlaceholder(*ref)) return kPlaceholderColour;
  return std::nullopt;
}

// Only a virtual data set with a request number has a hint. The number, date and point lines are
// then given even when empty; the other lines appear only when they have a value.
std::string TLinkingMainRows::Hint(TRowKey Row) const {
  const TMDDatasetURL* ref = ReferenceOf(Row);
  if (!ref || !IsVirtualTarget(*ref) || !FProject) return {};
  const auto* base = dynamic_cast<const TMDDatasetBase*>(FProject->FindDS(ref->DatasetID));
  if (!base) return {};
  const TMDRequestInfo& r = base->ItemInstance().RequestInfo();
  if (r.RequestNumber.empty()) return {};
  std::string hint = StrFormat("Номер заявки: %s\r\nДата заявки: %s\r\nНомер пункта заявки: %s", r.RequestNumber.c_str(),
                               r.RequestDate.c_str(), r.RequestNumPoint.c_str());
  // Value refers to the strings of the request information without copying them, which is fine
  // because the table does not outlive this call.
  const struct {
    const char* Format;
    const std::string& Value;
  } optional[] = {{"\r\nПлановая дата предоставления данных: %s", r.PlanEndDate},
                  {"\r\nФактическая дата предоставления данных: %s", r.FactEndDate},
                  {"\r\nПуть размещения на ресурсе ПО: %s", r.FilePathInfo},
                  {"\r\nПримечание: %s", r.Comment}};
  for (const auto& o : optional)
    if (!o.Value.empty()) hint += StrFormat(o.Format, o.Value.c_str());
  return hint;
}

// Collects the references of the enabled links, then those of the default link, and hangs the
// linked files below them. Top rows keep this order, which is also the order in which AutoLink
// tries the data sets.
void TLinkingMainRows::Fill(TMDProject* Project) {
  NotifyBeginReset();
  FProject = Project;
  ClearNodes();
  if (Project) {
    std::vector<TMDDSLink*> links;
    for (int i = 0; i < Project->Links().Count(); ++i)
      if (TMDDSLink* link = Project->Links().GetItemLink(i); link && link->EnabledLink) links.push_back(link);
    // The default link is shown only when the project has some link at all; disabled ones count
    // for this test too.
    if (Project->Links().Count() > 0) links.push_back(&Project->DefaultLink());
    std::vector<const void*> shown;
    // A reference or file link reached by two paths gets one row, at its first place. The call
    // records what it is asked about, so it has to be the last test in each condition: an entry
    // skipped for another reason must not be marked as shown.
    auto once = [&shown](const void* p) {
      if (std::find(shown.begin(), shown.end(), p) != shown.end()) return false;
      shown.push_back(p);
      return true;
    };
    for (TMDDSLink* link : links)
      for (int i = 0; i < link->ListDatasetURL().Count(); ++i) {
        TMDDatasetURL* ref = link->ListDatasetURL().GetItem(i);
        if (!ref || ref->IsDatasetBase() || !once(ref)) continue;
        TNode& top = AddNode(nullptr, ref);
        if (IsPlaceholder(*ref)) continue;
        TMDCollectMasterFiles& files = ref->CollectFilesMaster();
        for (int j = 0; j < files.Count(); ++j) {
          TMDMasterFileLink* fileLink = files.GetItemFile(j);
          // A link without a file gets no row. LogCarrierLinks relies on this and uses the file of
          // every child unchecked.
          if (!fileLink || !fileLink->SourceObjFile() || !once(fileLink)) continue;
          AddNode(&top, fileLink);
        }
      }
  }
  Sort();
  NotifyEndReset();
}

void TLinkingMainRows::TakeStateOf(TLinkingTreeRows& Built) {
  FProject = static_cast<TLinkingMainRows&>(Built).FProject;
}

// Clicks on one column go descending, ascending, then back to the links' own order (FSortColumn
// -1). Another column starts the round afresh: from column 1 ascending, a click on column 2 gives
// column 2 descending.
void TLinkingMainRows::HeaderClick(int Column) {
  if (Column <= 0 || Column >= ColumnCount()) return;
  if (Column != FSortColumn) FSortColumn = -1;
  if (FSortColumn < 0) {
    FSortColumn = Column;
    FAscending = false;
  } else if (!FAscending) {
    FAscending = true;
  } else {
    FSortColumn = -1;
  }
  NotifyBeginReset();
  Sort();
  NotifyEndReset();
}

void TLinkingMainRows::Sort() {
  const int column = FSortColumn;
  const bool ascending = FAscending;
  const TLocaleCollator names;
  auto compare = [column, &names](TMDMasterFileLink& a, TMDMasterFileLink& b) {
    TMDFile* fa = a.SourceObjFile();
    TMDFile* fb = b.SourceObjFile();
    // Without a chosen column the links follow their own sort order.
    if (column < 0) return ThreeWay(a.OrderForSort(), b.OrderForSort());
    if (!fa || !fb) return 0;
    if (column == 1) return names.Compare(fa->Name(), fb->Name());
    if (column == 2) return names.Compare(fa->PathWithArchForSort(), fb->PathWithArchForSort());
    return 0;
  };
  for (TNode* top : FTop)
    std::stable_sort(top->Children.begin(), top->Children.end(), [&](const TNode* a, const TNode* b) {
      const int c = compare(*static_cast<TMDMasterFileLink*>(a->Object), *static_cast<TMDMasterFileLink*>(b->Object));
      // The condition groups as (column < 0 || ascending), so the links' own order always runs
      // upwards, whatever direction the last chosen column had.
      return column < 0 || ascending ? c < 0 : c > 0;
    });
  Renumber();
}

// ---- Carrier control ----------------------------------------------------------

int64_t SumUnlinkedCarrierFiles(TMDCollectCarrier& Carriers, TMDProject& Project, int64_t& MaxArch) {
  // References of disabled links are gathered as well; data set bases and placeholders are not.
  std::vector<TMDDatasetURL*> refs;
  for (int i = 0; i < Project.Links().Count(); ++i)
    if (TMDDSLink* link = Project.Links().GetItemLink(i))
      for (int j = 0; j < link->ListDatasetURL().Count(); ++j)
        if (TMDDatasetURL* ref = link->ListDatasetURL().GetItem(j); ref && !ref->IsDatasetBase() && !IsPlaceholder(*ref))
          refs.push_back(ref);
  int64_t total = 0;
  for (int c = 0; c < Carriers.Count(); ++c) {
    auto* carrier = dynamic_cast<TMDCarrier*>(Carriers.Items(c));
    if (!carrier) continue;
    for (int i = 0; i < carrier->Count(); ++i) {
      TMDFile* file = carrier->GetItemFile(i);
      if (!file || file->IsLink()) continue;
      // A free file is added once for each reference that accepts it: 10 MB accepted by two
      // references adds 20 MB to the total.
      for (TMDDatasetURL* ref : refs) {
        const TMDDataSet* ds = ref->GetDataset();
        if (!ds || !CheckFile(*ds, *file)) continue;
        total += file->FileSize();
        // MaxArch is only ever raised, so the caller must set its starting value.
        if (file->UseArchExtrsManager()) MaxArch = std::max(MaxArch, file->FileSize());
      }
    }
  }
  return total;
}

void LogCarrierLinks(TMDProject& Project, const std::function<void(const std::string& Line)>& Log) {
  if (!Log) return;
  // A tree of its own that no view watches: the log then follows the same rules as the right tree
  // about which links count and which are left out.
  TLinkingMainRows rows;
  rows.Fill(&Project);
  for (const TLinkingTreeRows::TNode* top : rows.Top()) {
    if (top->Children.empty()) continue;
    auto* ref = static_cast<TMDDatasetURL*>(top->Object);
    const std::string caption = ref->Caption();
    int64_t bytes = 0;
    for (const TLinkingTreeRows::TNode* child : top->Children) {
      TMDFile* file = static_cast<TMDMasterFileLink*>(child->Object)->SourceObjFile();
      Log(StrFormat(linking_texts::kFileLinked, file->FullName().c_str(), caption.c_str()));
      bytes += file->FileSize();
    }
    Log(StrFormat(linking_texts::kTotalLinked, caption.c_str(), static_cast<int>(top->Children.size()),
                  static_cast<long long>(bytes)));
  }
}

// ---- TLinkingPage ----------------------------------------------------------------

// One fill of both trees. The fill thread builds them apart, with no view
// watching, and posts them to the GUI thread, which takes them over batch by
// batch. A fill the page no longer waits for (a newer one, or the page gone)
// has Page null, and its posted calls do nothing.
struct TLinkingPage::TFill : std::enable_shared_from_this<TLinkingPage::TFill> {
  TLinkingPage* Page = nullptr;  // GUI thread only
  // Returns false when the queue no longer takes calls. It must only queue the call, neither
  // running it on the fill thread nor waiting for it: Page belongs to the GUI thread, and that
  // thread may be blocked in Join meanwhile.
  std::function<bool(std::function<void()>)> Post;
  TLinkingSourceRows Source;
  TLinkingMainRows Main;
  // What a tree's build raised: told when its rows come in.
  std::string Error[2];
  // Indexed by the MainTree flag: 1 is the data-set tree, 0 the carriers. The flag is set with
  // release and read with acquire, so a GUI thread that sees it true also sees the finished rows
  // and the error text.
  std::atomic<bool> Built[2] = {false, false};
  bool Adopted[2] = {false, false};  // GUI thread only
  // A std::thread destroyed while joinable ends the program, so each path that drops a fill joins
  // it first.
  std::thread Thread;

  void Join() {
    if (Thread.joinable()) Thread.join();
  }
  // Hands the next batch of a tree to the GUI thread.
  bool PostNext(bool MainTree) {
    // The queued call shares ownership, so the fill outlives the page if need be and the late call
    // finds Page null instead of freed memory.
    std::shared_ptr<TFill> self = shared_from_this();
    return Post([self, MainTree] {
      if (self->Page) self->Page->AdoptNext(MainTree);
    });
  }
  // On the fill thread: the data-set tree first (it is small and the user
  // links into it), then the carriers. One thread reads the model, so the
  // two builds never race on the files' lazily read information.
  void Run(TMDCollectCarrier* Carriers, TMDProject* Project) {
    for (bool mainTree : {true, false}) {
      try {
        if (mainTree)
          Main.Fill(Project);
        else
          Source.Fill(Carriers);
      } catch (const std::exception& e) {
        // A failed build still counts as built, with the rows it had so far; otherwise the page
        // would wait for this tree forever.
        Error[mainTree] = e.what();
      }
      Built[mainTree].store(true, std::memory_order_release);
      // A stopped queue: the page takes the rows when it next waits.
      PostNext(mainTree);
    }
  }
};

TLinkingPage::~TLinkingPage() {
  // The rows of a fill under way are dropped unseen: the trees go with the
  // page and no view is told anything now.
  if (FFill) {
    // The thread reads the model through plain pointers, so it has to be finished before the page,
    // and perhaps the model after it, goes away.
    FFill->Join();
    FFill->Page = nullptr;
  }
}

void TLinkingPage::Show(TMDCollectCarrier* Carriers, TMDProject* Project) {
  // The scan has to be over before the carriers are read.
  if (FHooks.WaitCarrierScan) FHooks.WaitCarrierScan();
  FCarriers = Carriers;
  FProject = Project;
  if (FHooks.PostToGui)
    StartFill(false);
  else
    Refresh();
}

// Starts a new fill and drops any earlier one. KeepSource leaves the left tree on show until its
// new rows come in. The right tree is always emptied, because its rows point to file links that an
// edit may have just deleted.
void TLinkingPage::StartFill(bool KeepSource) {
  if (FFill) {
    // An older fill only read the model; its rows are not wanted now.
    FFill->Join();
    FFill->Page = nullptr;
    FFill.reset();
    // Its rows half taken over are not kept either.
    KeepSource = false;
  }
  // The trees shown so far may name carriers and links that are gone.
  if (!KeepSource) FSource.Clear();
  FMain.Clear();
  auto fill = std::make_shared<TFill>();
  fill->Page = this;
  fill->Post = FHooks.PostToGui;
  // The new rows are sorted on the fill thread and adopted as they stand, so the user's column and
  // direction must be handed over before it starts.
  fill->Source.KeepSortOf(FSource);
  fill->Main.KeepSortOf(FMain);
  // The page's share keeps the fill alive once the local one ends, and shared_from_this on the
  // fill thread needs such an owner.
  FFill = fill;
  // The thread gets a plain pointer on purpose: if it shared ownership it could be the last owner,
  // and would then destroy its own still joinable thread object. The model pointers are copied so
  // that the thread never reads the page's members.
  fill->Thread = std::thread([raw = fill.get(), carriers = FCarriers, project = FProject] { raw->Run(carriers, project); });
}

void TLinkingPage::AdoptNext(bool MainTree) {
  // FFill is set here: the posted call checks Page first, and Page is cleared whenever a fill is
  // let go.
  TFill& fill = *FFill;
  if (fill.Adopted[MainTree] || !fill.Built[MainTree].load(std::memory_order_acquire)) return;
  TLinkingTreeRows& rows = MainTree ? static_cast<TLinkingTreeRows&>(FMain) : FSource;
  TLinkingTreeRows& built = MainTree ? static_cast<TLinkingTreeRows&>(fill.Main) : fill.Source;
  const int first = static_cast<int>(rows.Top().size());
  if (first == 0 && !fill.Error[MainTree].empty()) Log(fill.Error[MainTree]);
  // Batches while the turn stays short: a view lays out its whole tree once
  // a turn, so a few batches in one turn cost less than as many turns.
  const auto until = std::chrono::steady_clock::now() + kAdoptTurn;
  // One batch is taken before the clock is looked at, so each turn makes progress however slow the
  // view is.
  bool done = rows.AdoptBatch(built, kBatchRows);
  while (!done && std::chrono::steady_clock::now() < until) done = rows.AdoptBatch(built, kBatchRows);
  // A stopped queue takes no further step: the rest comes at once.
  if (!done && !fill.PostNext(MainTree)) done = rows.AdoptBatch(built, SIZE_MAX);
  if (FHooks.RowsArrived) FHooks.RowsArrived(MainTree, first, static_cast<int>(rows.Top().size()) - first);
  if (!done) return;
  fill.Adopted[MainTree] = true;
  // The fill ends with whichever tree comes in last. EndFill lets go of FFill, so nothing after
  // this may use the fill reference.
  if (fill.Adopted[0] && fill.Adopted[1]) EndFill();
}

// Brings in all outstanding rows at once and returns with no fill running. Without it an edit
// would search a half-filled tree, and OwnerOf, for instance, would miss links whose rows had not
// arrived. With no fill under way it only waits for the carrier scan.
void TLinkingPage::FinishFill() {
  if (FHooks.WaitCarrierScan) FHooks.WaitCarrierScan();
  if (!FFill) return;
  std::shared_ptr<TFill> fill = FFill;
  // After the join both trees are built, so the Built flags need no check here.
  fill->Join();
  for (bool mainTree : {true, false}) {
    if (fill->Adopted[mainTree]) continue;
    TLinkingTreeRows& rows = mainTree ? static_cast<TLinkingTreeRows&>(FMain) : FSource;
    TLinkingTreeRows& built = mainTree ? static_cast<TLinkingTreeRows&>(fill->Main) : fill->Source;
    const int first = static_cast<int>(rows.Top().size());
    if (first == 0 && !fill->Error[mainTree].empty()) Log(fill->Error[mainTree]);
    // Goes on from where the batches stopped, since the tree remembers which build it is adopting;
    // an unlimited budget takes the rest in one call.
    rows.AdoptBatch(built, SIZE_MAX);
    if (FHooks.RowsArrived) FHooks.RowsArrived(mainTree, first, static_cast<int>(rows.Top().size()) - first);
    fill->Adopted[mainTree] = true;
  }
  EndFill();
}

void TLinkingPage::EndFill() {
  // FFill is emptied first, so the Filled hook at the end already finds no fill under way and may
  // start another.
  std::shared_ptr<TFill> fill = std::move(FFill);
  // The thread has posted its last call, or is just leaving the post.
  fill->Join();
  fill->Page = nullptr;
  if (FHooks.Filled) FHooks.Filled();
}

void TLinkingPage::Refresh() {
  // Ends a running fill first, so that two threads never read the files' lazily read information
  // together.
  FinishFill();
  FSource.Fill(FCarriers);
  FMain.Fill(FProject);
}

// Tells only whether the row can be a target at all. Whether each file fits is decided on the
// drop.
bool TLinkingPage::AcceptsDrop(TRowKey MainRow) const {
  const TMDDatasetURL* ref = FMain.TargetOf(MainRow);
  return ref && !IsPlaceholder(*ref);
}

// Scopes nest, as when DropOnMain hands over to AutoLink. The status goes on with the outermost
// scope and off when that one ends, also when an exception leaves it.
TLinkingPage::TLinkingScope::TLinkingScope(TLinkingPage& Page) : FPage(Page) {
  if (FPage.FLinkingDepth++ == 0 && FPage.FHooks.LinkingStatus) FPage.FHooks.LinkingStatus(true);
}

TLinkingPage::TLinkingScope::~TLinkingScope() {
  if (--FPage.FLinkingDepth == 0 && FPage.FHooks.LinkingStatus) FPage.FHooks.LinkingStatus(false);
}

bool TLinkingPage::AcceptsUnlinkDrop() const { return !FProject || !FProject->MasterStep().IsWorkWithCarrier(); }

void TLinkingPage::Log(const std::string& Line) const {
  if (FHooks.Log) FHooks.Log(Line);
}

void TLinkingPage::Changed(bool LinksMoved) {
  // Other links than those controlled: the session must be controlled again
  // before the work can be ended.
  if (LinksMoved && FProject) {
    // Only a real change of links resets the control; a call that linked nothing keeps the run
    // already made.
    FProject->MasterStep().IsRunControl = false;
    FProject->MasterStep().NumberOfCompletedTasks = 0;
  }
  // The rebuild of 100,000 rows takes a third of a second: with a GUI queue
  // it runs on the fill thread (the one that reads the files' lazily read
  // information), and the GUI thread only takes the rows.
  if (FHooks.PostToGui)
    StartFill(true);
  else
    Refresh();
  // With a GUI queue this comes while the trees are still filling. What needs all the rows has to
  // wait for the Filled hook.
  if (FHooks.LinksChanged) FHooks.LinksChanged();
}

std::vector<TMDDatasetURL*> TLinkingPage::ShownReferences() const {
  std::vector<TMDDatasetURL*> refs;
  for (const TLinkingTreeRows::TNode* top : FMain.Top()) refs.push_back(static_cast<TMDDatasetURL*>(top->Object));
  return refs;
}

// A link is looked up among the shown references and yields null when none of them holds it;
// callers pass such a link over.
TMDCollectMasterFiles* TLinkingPage::OwnerOf(TMDMasterFileLink* Link) const {
  if (!Link) return nullptr;
  for (TMDDatasetURL* ref : ShownReferences())
    if (ref->CollectFilesMaster().IndexOf(Link) >= 0) return &ref->CollectFilesMaster();
  return nullptr;
}

bool TLinkingPage::Accepts(TMDDatasetURL& Ref, TMDFile& File) const {
  if (IsPlaceholder(Ref)) return false;
  const TMDDataSet* ds = Ref.GetDataset();
  return ds && CheckFile(*ds, File);
}

// Virtual data sets are left out, as this answers whether an ordinary one would take the file. If
// so, a virtual data set must not.
bool TLinkingPage::SomeReferenceAccepts(TMDFile& File) const {
  for (TMDDatasetURL* ref : ShownReferences())
    if (!IsVirtualTarget(*ref) && Accepts(*ref, File)) return true;
  return false;
}

bool TLinkingPage::SpaceForLinking(const std::vector<TMDFile*>& Selected) {
  if (!FHooks.CheckFreeSpace) return true;
  TSizesForCheck sizes;
  int64_t maxArch = 0;
  // Linked files are summed by kind, while selected ones enter only the total; the largest archive
  // is sought among both. With a linked plain file of 100, a linked archive of 40 and a selected
  // archive of 30, FilesSize is 100, ArchFilesSize 40, TotalFilesSize 170 and maxArch 40.
  auto add = [&](const TMDFile& f, bool linked) {
    if (f.UseArchExtrsManager()) {
      maxArch = std::max(maxArch, f.FileSize());
      if (linked) sizes.ArchFilesSize += f.FileSize();
    } else if (linked) {
      sizes.FilesSize += f.FileSize();
    }
  };
  for (const TLinkingTreeRows::TNode* top : FMain.Top())
    for (const TLinkingTreeRows::TNode* child : top->Children)
      if (TMDFile* f = static_cast<TMDMasterFileLink*>(child->Object)->SourceObjFile()) add(*f, true);
  sizes.TotalFilesSize = sizes.FilesSize + sizes.ArchFilesSize;
  for (TMDFile* f : Selected)
    if (f) {
      add(*f, false);
      sizes.TotalFilesSize += f->FileSize();
    }
  return FHooks.CheckFreeSpace(sizes, maxArch);
}

void TLinkingPage::LinkOne(TMDDatasetURL& Ref, TMDFile& File, bool Virtual) {
  if (Virtual) {
    Ref.CollectFilesMaster().AddFile(&File, nullptr);
    File.SetEncoding("");
    File.SetLinkIsVirtual(true);
  } else {
    File.GetCheckInterval();
    Ref.CollectFilesMaster().AddFile(&File, nullptr);
  }
  Log(StrFormat(linking_texts::kFileLinked, File.FullName().c_str(), Ref.Caption().c_str()));
}

// Checks the space and asks the user before anything is touched, so a refusal returns 0 with the
// links and trees as they were.
int TLinkingPage::SendRight(const std::vector<TMDFile*>& Selected, TMDDatasetURL* Target) {
  FinishFill();
  if (!Target || !SpaceForLinking(Selected)) return 0;
  const std::string caption = Target->Caption();
  if (FHooks.Confirm && !FHooks.Confirm(StrFormat(linking_texts::kAskLink, caption.c_str()))) return 0;
  const int linked = LinkSelectedFiles(Selected, Target);
  // Has to come before Changed, which may start the fill thread: that thread reads the collections
  // sorted here.
  SortMasterFileLinks();
  Changed(linked > 0);
  return linked;
}

// Sorts the stored collections themselves by full file name, not just the rows, and does so for
// disabled links too. A link without a file sorts as an empty name.
void TLinkingPage::SortMasterFileLinks() {
  if (!FProject) return;
  std::vector<TMDDSLink*> links;
  for (int i = 0; i < FProject->Links().Count(); ++i)
    if (TMDDSLink* link = FProject->Links().GetItemLink(i)) links.push_back(link);
  links.push_back(&FProject->DefaultLink());
  const TLocaleCollator names;
  for (TMDDSLink* link : links)
    for (int i = 0; i < link->ListDatasetURL().Count(); ++i) {
      TMDDatasetURL* ref = link->ListDatasetURL().GetItem(i);
      if (!ref || ref->IsDatasetBase() || IsPlaceholder(*ref)) continue;
      ref->CollectFilesMaster().Sort([&names](TSyPersistent* a, TSyPersistent* b) {
        auto* la = dynamic_cast<TMDMasterFileLink*>(a);
        auto* lb = dynamic_cast<TMDMasterFileLink*>(b);
        const TMDFile* fa = la ? la->SourceObjFile() : nullptr;
        const TMDFile* fb = lb ? lb->SourceObjFile() : nullptr;
        return names.Compare(fa ? fa->FullNameForSort() : std::string(), fb ? fb->FullNameForSort() : std::string());
      });
    }
}

// Changes the links but does not rebuild the trees; the caller has to call Changed afterwards, as
// SendRight does.
int TLinkingPage::LinkSelectedFiles(const std::vector<TMDFile*>& Selected, TMDDatasetURL* Target) {
  FinishFill();
  const TLinkingScope linking(*this);
  if (!Target || IsPlaceholder(*Target)) return 0;
  const bool virtualTarget = IsVirtualTarget(*Target);
  std::string refused;
  int count = 0;
  int64_t bytes = 0;
  for (TMDFile* file : Selected) {
    if (!file || file->IsLink()) continue;  // already linked: passed over silently
    bool linked = false;
    if (virtualTarget) {
      // A virtual target turns a file away exactly when some ordinary data set would accept it.
      if (SomeReferenceAccepts(*file)) {
        refused += CommaItem(ExtractFileName(file->Name()));
      } else {
        LinkOne(*Target, *file, true);
        linked = true;
      }
    } else if (Accepts(*Target, *file)) {
      LinkOne(*Target, *file, false);
      linked = true;
    } else {
      refused += CommaItem(ExtractFileName(file->Name()));
    }
    if (linked) {
      ++count;
      bytes += file->FileSize();
    }
  }
  const std::string caption = Target->Caption();
  if (!refused.empty() && FHooks.ShowErrorInfo)
    FHooks.ShowErrorInfo(StrFormat(linking_texts::kCannotLink, caption.c_str()), refused);
  Log(StrFormat(linking_texts::kTotalLinked, caption.c_str(), count, static_cast<long long>(bytes)));
  return count;
}

int TLinkingPage::Unlink(const std::vector<TMDMasterFileLink*>& Selected) {
  FinishFill();
  const TLinkingScope linking(*this);
  if (FHooks.Progress) FHooks.Progress(static_cast<int>(Selected.size()), linking_texts::kUnlinking);
  int count = 0;
  for (TMDMasterFileLink* link : Selected) {
    TMDCollectMasterFiles* owner = OwnerOf(link);
    if (!owner) continue;
    owner->DeleteFileLink(link);
    ++count;
  }
  // A count of -1 ends the progress display begun above.
  if (FHooks.Progress) FHooks.Progress(-1, {});
  Changed(count > 0);
  return count;
}

// A drop outside any data set links automatically. On a data set each file is judged by itself, so
// one refused file does not stop the others; the refused ones are shown together at the end.
int TLinkingPage::DropOnMain(const std::vector<TMDFile*>& Selected, TMDDatasetURL* Target) {
  FinishFill();
  const TLinkingScope linking(*this);
  if (!Target) return AutoLink(Selected);
  if (IsPlaceholder(*Target) || !SpaceForLinking(Selected)) return 0;
  const bool virtualTarget = IsVirtualTarget(*Target);
  std::string refused;
  int count = 0;
  for (TMDFile* file : Selected) {
    if (!file || file->IsLink()) continue;
    if (!file->IsFileNotFound() && !virtualTarget && Accepts(*Target, *file)) {
      LinkOne(*Target, *file, false);
      ++count;
      continue;
    }
    // An ordinary target has had its chance above, so whatever reaches this test with one is
    // refused. A virtual target takes the file only if it exists, is not corrupted and no ordinary
    // data set accepts it.
    if (!virtualTarget || file->IsFileNotFound() || file->Corrupted() || SomeReferenceAccepts(*file)) {
      refused += RefusedItem(*file);
      continue;
    }
    LinkOne(*Target, *file, true);
    ++count;
  }
  if (!refused.empty() && FHooks.ShowErrorInfo) {
    const TMDDataSet* ds = Target->GetDataset();
    const std::string name = ds ? ds->MDName() : Target->DatasetID;
    FHooks.ShowErrorInfo(StrFormat(linking_texts::kCannotLink, name.c_str()), refused);
  }
  Changed(count > 0);
  return count;
}

// Moves links between data sets. A link dropped on the data set that already holds it is passed
// over without a message.
int TLinkingPage::MoveLinks(const std::vector<TMDMasterFileLink*>& Selected, TMDDatasetURL* Target) {
  FinishFill();
  const TLinkingScope linking(*this);
  if (!Target || IsPlaceholder(*Target)) return 0;
  const bool virtualTarget = IsVirtualTarget(*Target);
  std::string refused;
  int count = 0;
  for (TMDMasterFileLink* link : Selected) {
    TMDFile* file = link ? link->SourceObjFile() : nullptr;
    TMDCollectMasterFiles* owner = OwnerOf(link);
    if (!file || !owner || owner == &Target->CollectFilesMaster()) continue;
    // Decided before the old link is deleted, so a refused file keeps the link it had.
    const bool fits = virtualTarget ? !SomeReferenceAccepts(*file) : Accepts(*Target, *file);
    if (!fits) {
      refused += RefusedItem(*file);
      continue;
    }
    // The file pointer was read from the link beforehand, since the link may be gone after this.
    // The file is then marked free before it is linked anew.
    owner->DeleteFileLink(link);
    file->SetIsLink(false);
    LinkOne(*Target, *file, virtualTarget);
    ++count;
  }
  if (!refused.empty() && FHooks.ShowErrorInfo) {
    const TMDDataSet* ds = Target->GetDataset();
    const std::string name = ds ? ds->MDName() : Target->DatasetID;
    FHooks.ShowErrorInfo(StrFormat(linking_texts::kCannotLink, name.c_str()), refused);
  }
  Changed(count > 0);
  return count;
}

// Gives each free file to the first ordinary data set, in row order, that accepts it; virtual ones
// are never tried. A sound file that fits nowhere stays free and is not reported.
int TLinkingPage::AutoLink(const std::vector<TMDFile*>& Selected) {
  FinishFill();
  const TLinkingScope linking(*this);
  if (!SpaceForLinking(Selected)) return 0;
  if (FHooks.Progress) FHooks.Progress(static_cast<int>(Selected.size()), linking_texts::kLinking);
  const std::vector<TMDDatasetURL*> refs = ShownReferences();
  std::string refused;
  int count = 0;
  for (TMDFile* file : Selected) {
    if (!file || file->IsLink()) continue;
    // Damage found only by an earlier logical control does not keep the
    // file from a new run.
    if (file->Corrupted() && file->CorruptedLControl()) {
      // Both marks are cleared together. Damage not marked as found by logical control stays, and
      // the test below refuses the file.
      file->SetCorrupted(false);
      file->SetCorruptedLControl(false);
    }
    if (file->IsFileNotFound() || file->Corrupted() || file->IsNoNameFromArch()) {
      refused += RefusedItem(*file);
      continue;
    }
    for (TMDDatasetURL* ref : refs)
      if (!IsVirtualTarget(*ref) && Accepts(*ref, *file)) {
        LinkOne(*ref, *file, false);
        ++count;
        // One file gets one link: without this it would be linked to every data set that accepts
        // it.
        break;
      }
  }
  if (!refused.empty() && FHooks.ShowErrorInfo) FHooks.ShowErrorInfo(linking_texts::kDamaged, refused);
  if (FHooks.Progress) FHooks.Progress(-1, {});
  // Passed as true whatever the count, so a completed automatic run always asks for a new control.
  Changed(true);
  return count;
}

// The state is kept in the reference or carrier and not in the row, so it survives the rebuilding
// of the trees. File rows have none and are ignored.
void TLinkingPage::SetExpanded(TRowKey Row, bool MainTree, bool Open) {
  if (MainTree) {
    if (TMDDatasetURL* r = FMain.ReferenceOf(Row)) r->Expanded = Open;
  } else if (TMDCarrier* c = FSource.CarrierOf(Row)) {
    c->SetExpanded(Open);
  }
}

std::optional<bool> TLinkingPage::KeptExpanded(TRowKey Row, bool MainTree) const {
  if (MainTree) {
    if (const TMDDatasetURL* r = FMain.ReferenceOf(Row)) return r->Expanded;
  } else if (const TMDCarrier* c = FSource.CarrierOf(Row)) {
    return c->Expanded();
  }
  return std::nullopt;
}

bool TLinkingPage::IsRequestRow(TRowKey MainRow) const {
  // ReferenceOf gives null for file rows, and a dynamic_cast of null is null again, so only a top
  // row can answer true.
  return dynamic_cast<TMDVirtualDatasetKOURL*>(FMain.ReferenceOf(MainRow)) != nullptr;
}

// Picks the viewer by two questions: whether the file lies in an archive, and whether it is
// linked. Only a linked file passes on its data set's instance, page code and CFG name. Carrier
// and data-set rows have no file and open nothing.
bool TLinkingPage::OpenInViewer(TRowKey Row, bool MainTree) {
  FinishFill();
  TMDFile* file = nullptr;
  TMDDatasetURL* ref = nullptr;
  if (MainTree) {
    TMDMasterFileLink* link = FMain.LinkOf(Row);
    file = link ? link->SourceObjFile() : nullptr;
    ref = FMain.TargetOf(Row);
  } else {
    file = FSource.FileOf(Row);
  }
  if (!file) return false;
  // A member of a compressed tar is read from the tar inside it.
  const std::string archive = file->ArcIsTarGZ() ? file->ArchiveToRead() : file->ArchFileName();
  if (!ref) {
    if (archive.empty()) {
      return FHooks.ShowFiles && FHooks.ShowFiles({ViewerParam("FILENAME", file->FullName())}, pcNONE);
    } else {
      if (!FHooks.ShowArchived) return false;
      FHooks.ShowArchived(file->Name(), archive, file->PathInArch(), pcNONE, "", "");
    }
    return true;
  }
  const enumPageCode page = FProject ? FProject->FindPageCodeForDSKOByUrl(ref) : pcNONE;
  const std::string cfg = FProject ? ExtractFileName(FProject->MetadataFileName()) : std::string();
  if (archive.empty()) {
    // A linked file that has gone from disk opens nothing.
    if (!FileExists(file->FullName()) || !FHooks.ShowFiles) return false;
    return FHooks.ShowFiles({ViewerParam("STRING", ref->InstanceId), ViewerParam("FILENAME", file->FullName()),
                             ViewerParam("CFGNAME", cfg)},
                            page);
  }
  if (!FHooks.ShowArchived) return false;
  FHooks.ShowArchived(file->Name(), archive, file->PathInArch(), page, ViewerParam("CFGNAME", cfg),
                      ViewerParam("STRING", ref->InstanceId));
  return true;
}

// Counts the rows on show, so during a fill it covers only those adopted so far; a carrier whose
// files are still pending adds 0.
int TLinkingPage::FreeFileCount() const {
  int n = 0;
  for (const TLinkingTreeRows::TNode* top : FSource.Top()) n += static_cast<int>(top->Children.size());
  return n;
}

int TLinkingPage::LinkedFileCount() const {
  int n = 0;
  for (const TLinkingTreeRows::TNode* top : FMain.Top()) n += static_cast<int>(top->Children.size());
  return n;
}

}  // namespace zavek
