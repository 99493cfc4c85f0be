/*
 * Flattens the statistics model into a list of rows for the window: an operation, its kinds, their
 * items and nested children, then a total row. A row refers to its parent by index, so a parent is
 * pushed before its children and the list must not be reordered afterwards. Item rows also carry
 * the attachment and a search text, which StatViewerParams can turn into viewer parameters. The
 * two fit functions stand apart and work out window position and size from plain numbers.
 */
#include "StatTree.h"

#include <algorithm>
#include <tuple>

#include "StatModel.h"
#include "plugins/abi/ViewerEntries.h"
#include "platform/StrFormat.h"

namespace zavek::orrery {

namespace {

std::string CutBefore(const std::string& Text, const char* Mark) {
  const size_t at = Text.find(Mark);
  return at == std::string::npos ? Text : Text.substr(0, at);
}

// Cutting at both placeholders leaves the text before whichever comes first: "Поле %d:%s" gives
// "Поле ". One closing punctuation mark is then dropped, so "Код:%s" gives "Код". The empty test
// guards back(), as a description may start with a placeholder.
std::string StatBaseText(const std::string& Description, bool SearchByDescr, const std::string& SearchString) {
  if (!SearchByDescr) return SearchString;
  std::string base = CutBefore(CutBefore(Description, "%s"), "%d");
  if (!base.empty() && std::string_view("!,.:;").find(base.back()) != std::string_view::npos) base.pop_back();
  return base;
}

void AddStatItemRows(std::vector<TStatRow>& Rows, const TErrorStatItem& Item, int Parent, int Level,
                     enumErrorMsgPrefix Prefix) {
  TStatRow row;
  for (int c = 0; c < kStatColumns; ++c) row.Cells[c] = Item.GetNodeDescription(c);
  row.Level = Level;
  row.Parent = Parent;
  row.Attachment = Item.Attachment();
  row.Search = StatSearchText(enumErrorMsgPrefixInfos[Prefix <= empNONE ? Prefix : empNONE].CodeP, Item.ErrorCode,
                              Item.Description, Item.SearchByDescr, Item.SearchString(), Item.VirtualErrorCode,
                              Item.ShowWithCode);
  Rows.push_back(std::move(row));
  // Kept as an index because push_back calls in the recursion may reallocate Rows and invalidate
  // references.
  const int self = static_cast<int>(Rows.size()) - 1;
  const TErrorStatItemCollect& childs = Item.Childs();
  for (int i = 0; i < childs.Count(); ++i) AddStatItemRows(Rows, childs.Item(i), self, Level + 1, Prefix);
}

}  // namespace

// With word W, code 101 and base B, the text is "W. B", or "W. (Код сообщения 101) B" when
// ShowWithCode is set. A virtual code forces the form with the code and also fills Field: F10$7
// gives F10. Without a base, Field stays empty.
TStatSearch StatSearchText(const std::string& Word, int32_t Code, const std::string& Description,
                           bool SearchByDescr, const std::string& SearchString, const std::string& VirtualCode,
                           bool ShowWithCode) {
  const std::string base = StatBaseText(Description, SearchByDescr, SearchString);
  const std::string withCode = Word + StrFormat(". (Код сообщения %d)", Code);
  TStatSearch s;
  if (base.empty()) {
    s.Text = withCode;
  } else if (!VirtualCode.empty()) {
    s.Text = withCode + " " + base;
    s.Field = CutBefore(VirtualCode, "$");
  } else if (ShowWithCode) {
    s.Text = withCode + " " + base;
  } else {
    s.Text = Word + ". " + base;
  }
  return s;
}

std::vector<std::string> StatViewerParams(const std::string& File, const TStatSearch& Search) {
  const char sep = lantern::kViewerKeySeparator;
  std::vector<std::string> params{std::string("FILENAME") + sep + File, std::string("FINSSTR") + sep + Search.Text};
  if (!Search.Field.empty()) params.push_back(std::string("FINFLD") + sep + Search.Field);
  return params;
}

bool StatMessageBefore(const std::string& AttachmentA, int32_t CodeA, const std::string& AttachmentB,
                       int32_t CodeB) {
  // Byte order of the texts, as the attachments are compared by their codes.
  return std::tie(AttachmentA, CodeA) < std::tie(AttachmentB, CodeB);
}

std::vector<TStatRow> StatTreeRows(const TStatOperations& Model) {
  std::vector<TStatRow> rows;
  for (int o = 0; o < Model.OperationCount(); ++o) {
    const TStatOperation& op = Model.GetItemOperation(o);
    TStatRow opRow;
    opRow.Cells[0] = op.GetNodeDescription(0);
    rows.push_back(opRow);
    const int opIndex = static_cast<int>(rows.size()) - 1;
    std::vector<const TErrorStatItemCollect*> kinds{&op.FatalErrors(), &op.Errors(), &op.Warnings()};
    // HasInfos() comes first so that building rows does not create an empty collection through
    // Infos().
    if (op.HasInfos() && !op.ISKOSESSION) kinds.push_back(&op.Infos());
    for (const TErrorStatItemCollect* kind : kinds) {
      TStatRow kindRow;
      kindRow.Cells[0] = kind->GetNodeDescription(0);
      kindRow.Level = 1;
      kindRow.Parent = opIndex;
      rows.push_back(kindRow);
      const int kindIndex = static_cast<int>(rows.size()) - 1;
      std::vector<const TErrorStatItem*> items;
      for (int i = 0; i < kind->Count(); ++i) items.push_back(&kind->Item(i));
      // Sorts pointers, leaving the model's own order alone; the sort is stable, so items equal in
      // attachment and code keep their list order.
      std::stable_sort(items.begin(), items.end(), [](const TErrorStatItem* a, const TErrorStatItem* b) {
        return StatMessageBefore(a->Attachment(), a->ErrorCode, b->Attachment(), b->ErrorCode);
      });
      for (const TErrorStatItem* item : items) AddStatItemRows(rows, *item, kindIndex, 2, kind->Prefix);
    }
    TStatRow total;
    total.Cells[0] = StrFormat("ИТОГО: %lld", static_cast<long long>(op.TotalMsgCount));
    total.Total = true;
    rows.push_back(total);
  }
  return rows;
}

TStatGeometry StatFitWidth(int ColumnsWidth, int Left, int MonitorWidth) {
  int w = ColumnsWidth;
  if (w > kStatMinFormWidth) w -= kStatMinFormWidth;
  TStatGeometry g{Left, kStatMinFormWidth + w + 40};
  // A window past the right edge moves left: size 1000 at 1200 on a 1920 monitor starts at 920.
  // One wider than the monitor starts at 0 and takes the monitor's width.
  if (g.Start + g.Size > MonitorWidth) g.Start = std::max(0, MonitorWidth - g.Size);
  if (MonitorWidth < g.Size) g = {0, MonitorWidth};
  return g;
}

// For header 20, rows 900 and frame 40, n is 978; at top 100 in a work area of 1000 the window
// moves up to 22. With rows 2000, n is 2078, the start is held at 0 and the size ends at 1000.
TStatGeometry StatFitHeight(int HeaderHeight, int RowsHeight, int FrameHeight, int Top, int WorkAreaHeight,
                            int MonitorHeight) {
  int n = HeaderHeight + RowsHeight + FrameHeight + 18;
  TStatGeometry g{Top, n};
  if (g.Start + n > WorkAreaHeight) g.Start = WorkAreaHeight - n;
  if (g.Start < 0) {
    g.Start = 0;
    n = std::min(n, MonitorHeight);
  }
  g.Size = std::min(n, WorkAreaHeight);
  return g;
}

}  // namespace zavek::orrery
