#pragma once
// The control page's list of what a run will control: each data set with
// its data files, their paths and the result of the physical control (the
// file's hash, its comment, or "Файл отсутствует"), sorted by a header click
// that cycles descending, ascending and unsorted.
//
//   TControlPagePresenter page;
//   page.Fill(dataSets);       // from the project's links
//   page.HeaderClick(1);       // names descending
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/common/ViewRows.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDProject;

// What the page's buttons offer for the project shown (none: nothing).
struct TControlPageCommands {
  bool Run = false;        // the logical control: files are linked
  bool Hash = false;       // the hash control: files linked, the program not updating
  bool Protocol = false;   // the protocols: the CFG lets them be viewed, not updating
  bool Statistic = false;  // the statistics: likewise
};
TControlPageCommands ControlPageCommandsOf(TMDProject* Project, bool Updating);
// Only a session of the organisations' files marks its faulty files red;
// a program without an application object (Running none) counts as one.
bool ControlPageColoursFaults(std::optional<enumSessionType> Running);

struct TControlPageFile {
  std::string Name;
  std::string PathWithArch;   // the path, the archive part included
  std::string SortPath;       // the archive-aware path to sort by
  std::string ArchFileName;   // empty: not in an archive
  bool Exists = true;         // the file, or its archive, is there
  std::string Hash;           // the calculated hash
  std::string Comment;        // shown for an archived file without a hash
  bool Faulty = false;        // corrupted, missing, unreadable, …: red
  bool ArchiveNameClash = false;
  int Tag = 0;                // the place in its master-file collection
};

struct TControlPageDataSet {
  std::string Caption;
  std::vector<TControlPageFile> Files;
};

class TControlPagePresenter final : public IViewRows {
 public:
  // ColourFaults: faulty files show red (a session of the organisations'
  // files alone marks them).
  void Fill(std::vector<TControlPageDataSet> DataSets, bool ColourFaults = true);
  // A click on a column's header: column 0 does nothing; another column
  // sorts descending, then ascending, then not at all.
  void HeaderClick(int Column);
  int SortColumn() const { return FSortColumn; }
  bool Descending() const { return FDescending; }
  bool HasFiles() const;
  std::string Hint(TRowKey Row) const;
  // The view's hint of every cell of a row is the row's.
  std::string Hint(TRowKey Row, int) const override { return Hint(Row); }

  int ColumnCount() const override { return 4; }
  TViewColumn Column(int Column) const override;
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;
  std::optional<TRgb> Foreground(TRowKey Row, int Column) const override;
  bool HasChildren(TRowKey Row) const override { return Row == kRootRow || (Row >> 20) == 0; }

 private:
  void Sort();
  const TControlPageFile* FileOf(TRowKey Row) const;
  std::vector<TControlPageDataSet> FDataSets;
  std::vector<std::vector<int>> FOrder;
  int FSortColumn = -1;
  bool FDescending = true;
  bool FColourFaults = true;
};

}  // namespace zavek
