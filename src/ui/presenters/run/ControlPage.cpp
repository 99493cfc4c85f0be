/*
 * Shows data sets and their files as a two-level tree that a header click can reorder. Fill takes
 * the data over and Sort builds FOrder, which holds for each data set the stored file indexes in
 * shown order; the files themselves don't move. Row keys carry stored indexes, so a file keeps its
 * key through a re-sort, while Row and IndexOf translate between keys and shown places. FOrder
 * must be rebuilt whenever FDataSets changes.
 */
#include "ui/presenters/run/ControlPage.h"

#include <algorithm>
#include <numeric>

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/LocaleCompare.h"
#include "platform/StrFormat.h"
#include "project/Project.h"

namespace zavek {

namespace {

// Data set d is key d + 1; its file f is ((f + 1) << 20) | (d + 1).
constexpr TRowKey ControlPageDataSetKey(int d) { return static_cast<TRowKey>(d) + 1; }
// The third data set's fifth file (d = 2, f = 4) gets 5 << 20 | 3 = 5242883. The data set's part
// has 20 bits, so d + 1 must not exceed 1048575.
constexpr TRowKey ControlPageFileKey(int d, int f) {
  return (static_cast<TRowKey>(f) + 1) << 20 | (static_cast<TRowKey>(d) + 1);
}
int ControlPageDataSetOf(TRowKey k) { return static_cast<int>(k & 0xFFFFF) - 1; }
// A data set's key has nothing above bit 19 and gives -1 here, which is how the other methods tell
// a data set from a file.
int ControlPageFileOf(TRowKey k) { return static_cast<int>(k >> 20) - 1; }

constexpr TRgb kControlPageRed = 0xFF0000;

}  // namespace

// Without a project every command stays off. An update in progress blocks all but Run, which needs
// just a project that is not empty.
TControlPageCommands ControlPageCommandsOf(TMDProject* Project, bool Updating) {
  TControlPageCommands c;
  if (!Project) return c;
  const TMDOMetadata* metadata = Project->MDTambrix().Metadata();
  c.Run = !Project->IsEmpty();
  c.Hash = !Updating && c.Run;
  c.Protocol = !Updating && metadata && metadata->ViewReports;
  c.Statistic = !Updating && metadata && metadata->ViewStatistic;
  return c;
}

bool ControlPageColoursFaults(std::optional<enumSessionType> Running) { return !Running || *Running == stLvlKO; }

void TControlPagePresenter::Fill(std::vector<TControlPageDataSet> DataSets, bool ColourFaults) {
  NotifyBeginReset();
  FDataSets = std::move(DataSets);
  FColourFaults = ColourFaults;
  // Sorting belongs inside the reset: the view may ask for rows as soon as it ends, and FOrder has
  // to fit the new data by then. The column and direction chosen earlier apply to the new data as
  // well.
  Sort();
  NotifyEndReset();
}

bool TControlPagePresenter::HasFiles() const {
  return std::any_of(FDataSets.begin(), FDataSets.end(), [](const TControlPageDataSet& d) { return !d.Files.empty(); });
}

// Three clicks on column 2 give descending, ascending and FSortColumn = -1. The next click finds a
// different column and starts with descending again.
void TControlPagePresenter::HeaderClick(int Column) {
  if (Column <= 0 || Column >= ColumnCount()) return;
  if (Column != FSortColumn) {
    FSortColumn = Column;
    FDescending = true;
  } else if (FDescending) {
    FDescending = false;
  } else {
    FSortColumn = -1;
  }
  NotifyBeginReset();
  Sort();
  NotifyEndReset();
}

void TControlPagePresenter::Sort() {
  FOrder.clear();
  // Names, paths and hashes sort as the user's locale orders them.
  const TLocaleCollator collator;
  for (const TControlPageDataSet& d : FDataSets) {
    std::vector<int> order(d.Files.size());
    std::iota(order.begin(), order.end(), 0);
    // The sort key can differ from the shown text: column 2 sorts by SortPath but shows
    // PathWithArch, and column 3 sorts by Hash even where the cell shows a comment or "Файл
    // отсутствует".
    auto key = [&](int i) -> const std::string& {
      const TControlPageFile& f = d.Files[static_cast<size_t>(i)];
      return FSortColumn == 1 ? f.Name : FSortColumn == 2 ? f.SortPath : f.Hash;
    };
    // Unsorted means the order of the Tags, not of the vector.
    if (FSortColumn < 0)
      std::stable_sort(order.begin(), order.end(),
                       [&](int a, int b) { return d.Files[static_cast<size_t>(a)].Tag < d.Files[static_cast<size_t>(b)].Tag; });
    else
      std::stable_sort(order.begin(), order.end(),
                       [&](int a, int b) { return FDescending ? collator.Less(key(b), key(a)) : collator.Less(key(a), key(b)); });
    FOrder.push_back(std::move(order));
  }
}

// Gives nullptr for a data set's row too, so callers use it to tell the two levels apart.
const TControlPageFile* TControlPagePresenter::FileOf(TRowKey Row) const {
  const int d = ControlPageDataSetOf(Row), f = ControlPageFileOf(Row);
  if (f < 0 || d < 0 || d >= static_cast<int>(FDataSets.size())) return nullptr;
  const auto& files = FDataSets[static_cast<size_t>(d)].Files;
  return f < static_cast<int>(files.size()) ? &files[static_cast<size_t>(f)] : nullptr;
}

TViewColumn TControlPagePresenter::Column(int Column) const {
  static const char* const titles[] = {"№ п/п", "Файлы наборов данных", "Путь", "Результат физического контроля"};
  static const int widths[] = {70, 310, 390, 400};
  TViewColumn c;
  if (Column < 0 || Column > 3) return c;
  c.Title = titles[Column];
  c.Width = widths[Column];
  return c;
}

int TControlPagePresenter::RowCount(TRowKey Parent) const {
  if (Parent == kRootRow) return static_cast<int>(FDataSets.size());
  if (ControlPageFileOf(Parent) >= 0) return 0;
  const int d = ControlPageDataSetOf(Parent);
  return d >= 0 && d < static_cast<int>(FDataSets.size()) ? static_cast<int>(FDataSets[static_cast<size_t>(d)].Files.size())
                                                           : 0;
}

// Index must be below RowCount(Parent), as FOrder is read without a check.
TRowKey TControlPagePresenter::Row(TRowKey Parent, int Index) const {
  if (Parent == kRootRow) return ControlPageDataSetKey(Index);
  const int d = ControlPageDataSetOf(Parent);
  return ControlPageFileKey(d, FOrder[static_cast<size_t>(d)][static_cast<size_t>(Index)]);
}

TRowKey TControlPagePresenter::ParentOf(TRowKey Row) const {
  return ControlPageFileOf(Row) < 0 ? kRootRow : ControlPageDataSetKey(ControlPageDataSetOf(Row));
}

int TControlPagePresenter::IndexOf(TRowKey Row) const {
  const int d = ControlPageDataSetOf(Row), f = ControlPageFileOf(Row);
  if (f < 0) return d;
  const auto& order = FOrder[static_cast<size_t>(d)];
  // Looks for the shown place of a stored index: with the order {2, 0, 1}, file 0 is at place 1.
  return static_cast<int>(std::find(order.begin(), order.end(), f) - order.begin());
}

std::string TControlPagePresenter::Text(TRowKey Row, int Column) const {
  const int d = ControlPageDataSetOf(Row);
  if (d < 0 || d >= static_cast<int>(FDataSets.size())) return {};
  const TControlPageFile* f = FileOf(Row);
  if (!f) {
    if (Column == 0) return std::to_string(d + 1) + ".";
    return Column == 1 ? FDataSets[static_cast<size_t>(d)].Caption : std::string();
  }
  switch (Column) {
    // The second number is the shown place, so files are renumbered after a sort: the first file
    // shown in the second data set is always "2.1.".
    case 0: return std::to_string(d + 1) + "." + std::to_string(IndexOf(Row) + 1) + ".";
    case 1: return f->Name;
    case 2: return f->PathWithArch;
    case 3:
      if (!f->Exists) return "Файл отсутствует";
      // An archived file that has no hash yet shows its comment; a missing file has been dealt
      // with above.
      if (!f->ArchFileName.empty() && f->Hash.empty()) return f->Comment;
      return f->Hash;
    default: return {};
  }
}

std::optional<TRgb> TControlPagePresenter::Foreground(TRowKey Row, int) const {
  const TControlPageFile* f = FileOf(Row);
  // A clash of archive names colours the row even if the file is not faulty.
  if (FColourFaults && f && (f->Faulty || f->ArchiveNameClash)) return kControlPageRed;
  return std::nullopt;
}

std::string TControlPagePresenter::Hint(TRowKey Row) const {
  const TControlPageFile* f = FileOf(Row);
  if (!f || !f->ArchiveNameClash) return {};
  // Drops the last four characters, taken as a dot and a three-letter extension: "data.zip"
  // becomes "data". A name of four characters or fewer gives an empty one.
  const std::string base = f->ArchFileName.size() > 4 ? f->ArchFileName.substr(0, f->ArchFileName.size() - 4) : "";
  return StrFormat("Имя файла архива недопустимо. Конфликт с именем файла %s. Измените имя архива для создания "
                   "носителя.",
                   base.c_str());
}

}  // namespace zavek
