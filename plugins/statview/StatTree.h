#pragma once
// What the statistics window shows, without Qt: the rows of the tree as a
// snapshot of the model (texts and what opening a row needs, so the window
// never reaches into a model the program may since have freed), the search
// text handed to the file viewer, the viewer's parameters and the fitting
// of the window to its content.
//
//   std::vector<TStatRow> rows = StatTreeRows(model, /*ko*/);
//   TStatGeometry g = StatFitWidth(columnsWidth, left, monitorWidth);
#include <cstdint>
#include <string>
#include <vector>

namespace zavek::orrery {

class TStatOperations;

// The viewer is told to find Text, inside the block of Field when set.
struct TStatSearch {
  std::string Text;
  std::string Field;
  bool operator==(const TStatSearch&) const = default;
};

// Word: the protocol word of the message's kind (CodeP). The base text is
// the description up to its first "%s", then up to its first "%d", without a
// final ! , . : ; (when searching by description), else the search string.
TStatSearch StatSearchText(const std::string& Word, int32_t Code, const std::string& Description,
                           bool SearchByDescr, const std::string& SearchString, const std::string& VirtualCode,
                           bool ShowWithCode);

// The viewer's parameters for a protocol file and a search.
std::vector<std::string> StatViewerParams(const std::string& File, const TStatSearch& Search);

inline constexpr int kStatColumns = 4;
inline constexpr int kStatTotalRowHeight = 36;

struct TStatRow {
  std::string Cells[kStatColumns];
  int Level = 0;       // 0 operation or total, 1 kind, 2 message, 3 breakdown
  int Parent = -1;     // the index of the parent row
  bool Total = false;  // the operation's total row
  // A message or breakdown row: the protocol part and what to find there.
  std::string Attachment;
  TStatSearch Search;
};

// Per operation: its row, its kinds (information only outside KO sessions,
// and only when the operation has it), under a kind its messages ordered by
// (protocol part as bytes, code) with equal ones keeping their order, under
// a message its breakdowns; then the operation's total row.
std::vector<TStatRow> StatTreeRows(const TStatOperations& Model);

// Sorting the messages of one kind: a strict weak ordering.
bool StatMessageBefore(const std::string& AttachmentA, int32_t CodeA, const std::string& AttachmentB,
                       int32_t CodeB);

inline constexpr int kStatMinFormWidth = 480;

struct TStatGeometry {
  int Start = 0;  // left or top
  int Size = 0;   // width or height
  bool operator==(const TStatGeometry&) const = default;
};

// The form's width for the columns' widths: the columns beyond the minimum
// width and 40 pixels for the frame, kept on the monitor.
TStatGeometry StatFitWidth(int ColumnsWidth, int Left, int MonitorWidth);
// The form's height for all rows: the header and the rows, the form around
// the tree and 18 pixels, kept in the work area.
TStatGeometry StatFitHeight(int HeaderHeight, int RowsHeight, int FrameHeight, int Top, int WorkAreaHeight,
                            int MonitorHeight);

}  // namespace zavek::orrery
