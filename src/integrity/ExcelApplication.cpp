/*
 * Keeps workbooks in memory behind an Excel-like interface and writes the active one to an .xlsx
 * file through libxlsxwriter. Callers name a sheet and an A1-style range; Sheet finds the sheet,
 * Cells expands the range into zero-based row and column pairs, and the setters change the cells
 * stored under those pairs. Nothing reaches the disk before SaveWorkBookAs, which turns the stored
 * values, looks, sizes and merges into library calls. Book, Sheet and the address parser report
 * trouble by exception; many public methods turn it into false, -1 or no change, while others let
 * it through.
 */
#include "integrity/ExcelApplication.h"

#include <xlsxwriter.h>

#include <cstdio>

#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/Guid.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

// Excel's limit for a sheet name, counted in characters and not in bytes.
constexpr size_t kSheetNameMax = 31;

std::string Cut31(const std::string& name) {
  // Cut on a whole UTF-8 character.
  size_t chars = 0, i = 0;
  while (i < name.size() && chars < kSheetNameMax) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // The lead byte tells the length of the character, so a Cyrillic name of 31 letters keeps all
    // its 62 bytes. A character cut short at the end of the text can push i past it, hence the min
    // below.
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  return name.substr(0, std::min(i, name.size()));
}

// The object model keeps colours as 0x00BBGGRR, the file as 0xRRGGBB.
lxw_color_t FileColor(int rgb) {
  // Red is 0x0000FF in the model and comes out as 0xFF0000; green stays in the middle byte.
  const unsigned v = unsigned(rgb);
  return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

// The line style decides first. Any style not listed counts as a solid line, and only then does
// the weight choose between hair, thin, medium and thick.
uint8_t FileBorder(const TExcelBorder& b) {
  switch (b.LineStyle) {
    case kXlLineNone:
      return LXW_BORDER_NONE;
    case -4115:
      return LXW_BORDER_DASHED;
    case -4118:
      return LXW_BORDER_DOTTED;
    case -4119:
      return LXW_BORDER_DOUBLE;
    default:
      return b.Weight == kXlMedium ? LXW_BORDER_MEDIUM : b.Weight == kXlThick ? LXW_BORDER_THICK
                                                        : b.Weight == 1        ? LXW_BORDER_HAIR
                                                                               : LXW_BORDER_THIN;
  }
}

uint8_t FileHAlign(int a) {
  switch (a) {
    case kXlCenter:
      return LXW_ALIGN_CENTER;
    case kXlLeft:
      return LXW_ALIGN_LEFT;
    case kXlRight:
      return LXW_ALIGN_RIGHT;
    default:
      // Means no explicit alignment: formatOf then leaves the property unset and Excel aligns by
      // the type of the value.
      return LXW_ALIGN_NONE;
  }
}

uint8_t FileVAlign(int a) {
  switch (a) {
    case kXlCenter:
      return LXW_ALIGN_VERTICAL_CENTER;
    case kXlTop:
      return LXW_ALIGN_VERTICAL_TOP;
    default:
      return LXW_ALIGN_VERTICAL_BOTTOM;
  }
}

}  // namespace

std::pair<int, int> ParseCellAddress(const std::string& text) {
  size_t i = 0;
  int col = 0;
  while (i < text.size() && text[i] == '$') ++i;
  const size_t letters = i;
  // Column letters are Latin whatever the locale: only a-z and A-Z count.
  while (i < text.size() && AsciiUpper(text[i]) >= 'A' && AsciiUpper(text[i]) <= 'Z')
    col = col * 26 + (AsciiUpper(text[i++]) - 'A' + 1);
  if (i == letters || col > 16384) throw Exception(StrFormat("Неверный адрес ячейки \"%s\"", text.c_str()));
  while (i < text.size() && text[i] == '$') ++i;
  if (i == text.size()) return {-1, col - 1};
  int row = 0;
  const size_t digits = i;
  // The bound on row ends the loop before a long digit string can overflow the int; the check
  // below then rejects it.
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) && row <= 1048576)
    row = row * 10 + (text[i++] - '0');
  if (i != text.size() || i == digits || row < 1 || row > 1048576)
    throw Exception(StrFormat("Неверный адрес ячейки \"%s\"", text.c_str()));
  return {row - 1, col - 1};
}

TExcelApplicaton::TExcelApplicaton() { CreateExcel(); }
TExcelApplicaton::~TExcelApplicaton() = default;

bool TExcelApplicaton::CreateExcel() {
  FStarted = true;
  return true;
}

// Discards every book, saved or not. FStarted stays set, so AddBook works again afterwards.
bool TExcelApplicaton::CloseExcel() {
  FDisplayAlerts = false;
  FBooks.clear();
  FActiveBook = -1;
  return true;
}

int TExcelApplicaton::BookCount() const { return FStarted ? int(FBooks.size()) : -1; }

bool TExcelApplicaton::AddBook() {
  if (!FStarted) return false;
  TExcelBook book;
  book.Name = StrFormat("Книга%d", int(FBooks.size()) + 1);
  book.Sheets.push_back({});
  book.Sheets.back().Name = "Лист1";
  FBooks.push_back(std::move(book));
  FActiveBook = int(FBooks.size()) - 1;
  return true;
}

bool TExcelApplicaton::OpenBook(const std::string&) { return false; }

// The reference points into FBooks and is good only until a book is added or closed.
TExcelBook& TExcelApplicaton::Book() {
  if (FActiveBook < 0) throw Exception("Нет активной книги");
  return FBooks[size_t(FActiveBook)];
}

const TExcelBook* TExcelApplicaton::ActiveBook() const {
  return FActiveBook < 0 ? nullptr : &FBooks[size_t(FActiveBook)];
}

// An exact name wins over a position: "2" finds a sheet called "2" first and only otherwise the
// second sheet. Positions count from 1. The reference goes stale once a sheet is added or deleted.
TExcelSheet& TExcelApplicaton::Sheet(const std::string& nameOrPosition) {
  TExcelBook& book = Book();
  for (TExcelSheet& s : book.Sheets)
    if (s.Name == nameOrPosition) return s;
  char* end = nullptr;
  const long pos = std::strtol(nameOrPosition.c_str(), &end, 10);
  if (!nameOrPosition.empty() && *end == 0 && pos >= 1 && pos <= long(book.Sheets.size()))
    return book.Sheets[size_t(pos - 1)];
  throw Exception(StrFormat("Лист \"%s\" не найден", nameOrPosition.c_str()));
}

TExcelSheet& TExcelApplicaton::ActiveSheet() {
  TExcelBook& book = Book();
  return book.Sheets.at(size_t(book.ActiveSheet));
}

// The corners may come in any order: "B3:A2" yields A2, B2, A3, B3. MergeCells and GetBorderRange
// rely on this row by row order, with the top left cell at the front and the bottom right one at
// the back.
std::vector<std::pair<int, int>> TExcelApplicaton::Cells(const std::string& address) const {
  const size_t colon = address.find(':');
  auto first = ParseCellAddress(address.substr(0, colon));
  auto last = colon == std::string::npos ? first : ParseCellAddress(address.substr(colon + 1));
  // Whole columns such as "A:C" parse with row -1 and are refused here; SetColumnWidth takes them
  // by parsing the address itself.
  if (first.first < 0 || last.first < 0) throw Exception(StrFormat("Неверный адрес ячейки \"%s\"", address.c_str()));
  if (first.first > last.first) std::swap(first.first, last.first);
  if (first.second > last.second) std::swap(first.second, last.second);
  std::vector<std::pair<int, int>> out;
  for (int r = first.first; r <= last.first; ++r)
    for (int c = first.second; c <= last.second; ++c) out.push_back({r, c});
  return out;
}

// Works in three stages: build the workbook under a temporary name, close it, which is when the
// library writes the file, and rename it over the target. A failure on the way, a missing active
// book included, gives false.
bool TExcelApplicaton::SaveWorkBookAs(const std::string& FileName) {
  FDisplayAlerts = false;
  bool ok = false;
  try {
    const TExcelBook& book = Book();
    // A sibling first: the target is replaced only by a whole workbook.
    const std::string temp = FileName + "." + NewGuidHex() + ".tmp";
    lxw_workbook_options options{};
    // Constant memory mode would flush earlier rows as writing moves on, but the merges below go
    // back to rows already written.
    options.constant_memory = LXW_FALSE;
    const std::string tmpdir = ExtractFilePath(FileName);
    options.tmpdir = tmpdir.empty() ? nullptr : const_cast<char*>(tmpdir.c_str());
    lxw_workbook* wb = workbook_new_opt(temp.c_str(), &options);
    if (!wb) throw Exception("workbook");
    std::map<std::string, lxw_format*> formats;
    // Cells that look alike share one library format, found by a key made of all their visible
    // properties. A new cell property must go into both the key and the format, or cells that
    // differ in it would get the same look. The workbook owns the formats and frees them on
    // closing.
    const auto formatOf = [&](const TExcelCell& cell) -> lxw_format* {
      std::string key = StrFormat("%d|%d|%d|%d|%d", cell.HorizontalAlignment, cell.VerticalAlignment, int(cell.Wrap),
                                  int(cell.Filled), cell.FillColor);
      for (const auto& [edge, b] : cell.Borders) key += StrFormat("|%d:%d:%d:%d:%d", edge, b.LineStyle, b.Weight, b.ColorIndex, b.Color);
      auto found = formats.find(key);
      if (found != formats.end()) return found->second;
      lxw_format* f = workbook_add_format(wb);
      if (FileHAlign(cell.HorizontalAlignment) != LXW_ALIGN_NONE) format_set_align(f, FileHAlign(cell.HorizontalAlignment));
      format_set_align(f, FileVAlign(cell.VerticalAlignment));
      if (cell.Wrap) format_set_text_wrap(f);
      if (cell.Filled) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, FileColor(cell.FillColor));
      }
      for (const auto& [edge, b] : cell.Borders) {
        const uint8_t style = FileBorder(b);
        // SetBorderRange stores index 0 along with an explicit colour, and that colour is written.
        // A positive index or the automatic mark leaves the line in the library's default colour.
        const bool ownColor = b.ColorIndex <= 0 && b.ColorIndex != kXlAutomatic;
        switch (edge) {
          case kXlEdgeLeft:
            format_set_left(f, style);
            if (ownColor) format_set_left_color(f, FileColor(b.Color));
            break;
          case kXlEdgeTop:
            format_set_top(f, style);
            if (ownColor) format_set_top_color(f, FileColor(b.Color));
            break;
          case kXlEdgeBottom:
            format_set_bottom(f, style);
            if (ownColor) format_set_bottom_color(f, FileColor(b.Color));
            break;
          case kXlEdgeRight:
            format_set_right(f, style);
            if (ownColor) format_set_right_color(f, FileColor(b.Color));
            break;
          default:
            break;
        }
      }
      formats.emplace(key, f);
      return f;
    };
    for (const TExcelSheet& s : book.Sheets) {
      lxw_worksheet* ws = workbook_add_worksheet(wb, s.Name.c_str());
      if (!ws) {
        // Closing is still needed to free the workbook, and it may leave a file behind, which is
        // why the removal follows.
        workbook_close(wb);
        std::remove(temp.c_str());
        throw Exception("worksheet");
      }
      if (s.Orientation == 2) worksheet_set_landscape(ws);
      worksheet_set_paper(ws, uint8_t(s.PaperSize));
      for (const auto& [col, width] : s.ColumnWidths) worksheet_set_column(ws, lxw_col_t(col), lxw_col_t(col), width, nullptr);
      for (const auto& [row, height] : s.RowHeights) worksheet_set_row(ws, lxw_row_t(row), height, nullptr);
      for (const auto& [at, cell] : s.Cells) {
        lxw_format* f = formatOf(cell);
        const lxw_row_t r = lxw_row_t(at.first);
        const lxw_col_t c = lxw_col_t(at.second);
        if (const auto* text = std::get_if<std::string>(&cell.Value))
          worksheet_write_string(ws, r, c, text->c_str(), f);
        else if (const auto* number = std::get_if<double>(&cell.Value))
          worksheet_write_number(ws, r, c, *number, f);
        else
          worksheet_write_blank(ws, r, c, f);
      }
      // The merge call rewrites the whole area, so it must come after the cells and is handed the
      // top left cell's text and format again.
      for (const auto& m : s.Merged) {
        const auto found = s.Cells.find({m[0], m[1]});
        const std::string text = found != s.Cells.end() && std::holds_alternative<std::string>(found->second.Value)
                                     ? std::get<std::string>(found->second.Value)
                                     : std::string();
        worksheet_merge_range(ws, lxw_row_t(m[0]), lxw_col_t(m[1]), lxw_row_t(m[2]), lxw_col_t(m[3]), text.c_str(),
                              found != s.Cells.end() ? formatOf(found->second) : nullptr);
      }
    }
    // The workbook is freed whether or not closing succeeds, so wb must not be used from here on.
    if (workbook_close(wb) != LXW_NO_ERROR) {
      std::remove(temp.c_str());
      throw Exception("close");
    }
    if (const TFilesResult r = Files().Rename(temp, FileName); !r) {
      std::remove(temp.c_str());
      throw Exception(r.Text());
    }
    // From now on SetActiveBook finds the book under its file name without the folder.
    Book().Name = ExtractFileName(FileName);
    ok = true;
  } catch (const std::exception&) {
    ok = false;
  }
  FDisplayAlerts = true;
  return ok;
}

bool TExcelApplicaton::CloseWorkBook() {
  FDisplayAlerts = false;
  const bool ok = FActiveBook >= 0;
  if (ok) {
    FBooks.erase(FBooks.begin() + FActiveBook);
    // The first remaining book becomes active, whichever one was closed; -1 stands for no book.
    FActiveBook = FBooks.empty() ? -1 : 0;
  }
  FDisplayAlerts = true;
  return ok;
}

// An unknown name leaves the active book as it was, without a signal.
void TExcelApplicaton::SetActiveBook(const std::string& BookName) {
  for (size_t i = 0; i < FBooks.size(); ++i)
    if (FBooks[i].Name == BookName) {
      FActiveBook = int(i);
      return;
    }
}

int TExcelApplicaton::CountSheets() const {
  if (FActiveBook < 0) throw Exception("Нет активной книги");
  return int(FBooks[size_t(FActiveBook)].Sheets.size());
}

// The name is cut before the comparison, so two long names that share their first 31 characters
// clash and the second is refused.
bool TExcelApplicaton::AddSheet(const std::string& Sheetname) {
  if (FActiveBook < 0) return false;
  TExcelBook& book = Book();
  const std::string name = Cut31(Sheetname);
  for (const TExcelSheet& s : book.Sheets)
    if (s.Name == name) return false;
  TExcelSheet sheet;
  sheet.Name = name;
  // Inserted in front of the active sheet while the index stays, which makes the new sheet the
  // active one: adding C to A, B with B active gives A, C, B with C active.
  book.Sheets.insert(book.Sheets.begin() + book.ActiveSheet, std::move(sheet));
  return true;
}

bool TExcelApplicaton::DeleteSheet(const std::string& SheetName) {
  FDisplayAlerts = false;
  bool ok = false;
  try {
    TExcelBook& book = Book();
    TExcelSheet& s = Sheet(SheetName);
    // A workbook must keep at least one sheet, so deleting the last one returns false.
    if (book.Sheets.size() > 1) {
      book.Sheets.erase(book.Sheets.begin() + (&s - book.Sheets.data()));
      // Keeps the index within the list: with three sheets and the third active, deleting one
      // moves the index from 2 to 1.
      book.ActiveSheet = std::min(book.ActiveSheet, int(book.Sheets.size()) - 1);
      ok = true;
    }
  } catch (const std::exception&) {
  }
  FDisplayAlerts = true;
  return ok;
}

bool TExcelApplicaton::SelectSheet(const std::string& SheetName) {
  try {
    TExcelSheet& s = Sheet(SheetName);
    Book().ActiveSheet = int(&s - Book().Sheets.data());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Gives the name of the sheet now selected, or an empty text when there is none at that position.
std::string TExcelApplicaton::SelectSheet1(int SheetName) {
  const std::string pos = std::to_string(SheetName);
  return SelectSheet(pos) ? Sheet(pos).Name : std::string();
}

std::string TExcelApplicaton::GetActiveSheet() const {
  if (FActiveBook < 0) throw Exception("Нет активной книги");
  const TExcelBook& book = FBooks[size_t(FActiveBook)];
  return book.Sheets.at(size_t(book.ActiveSheet)).Name;
}

void TExcelApplicaton::SetNameSheet(const std::string& OldName, const std::string& NewName) {
  // A sheet found under OldName becomes the active one and stays so after the renaming.
  SelectSheet(OldName);
  ActiveSheet().Name = Cut31(NewName);
}

void TExcelApplicaton::SetRange(const std::string& Sheet_, const std::string& Range, const TExcelValue& Value) {
  try {
    TExcelSheet& s = Sheet(Sheet_);
    // Every cell of the range gets the same value, and cells not yet held are created. The address
    // is parsed in full first, so a bad one changes nothing.
    for (const auto& at : Cells(Range)) s.Cells[at].Value = Value;
  } catch (const std::exception&) {
  }
}

bool TExcelApplicaton::MergeCells(const std::string& Sheet_, const std::string& Range, bool Merge) {
  try {
    TExcelSheet& s = Sheet(Sheet_);
    const auto cells = Cells(Range);
    const std::array<int, 4> area{cells.front().first, cells.front().second, cells.back().first, cells.back().second};
    // Removing the same area first keeps a repeated merge from being listed twice, and is also how
    // Merge = false undoes one. Only an identical area matches: "A1:B2" is stored as {0, 0, 1, 1}.
    std::erase(s.Merged, area);
    if (Merge && cells.size() > 1) s.Merged.push_back(area);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TExcelApplicaton::SetHorizontalAlignment(const std::string& ASheet, const std::string& ARange, int Alignment) {
  try {
    TExcelSheet& s = Sheet(ASheet);
    for (const auto& at : Cells(ARange)) s.Cells[at].HorizontalAlignment = Alignment;
  } catch (const std::exception&) {
  }
}

void TExcelApplicaton::SetVerticalAlignment(const std::string& sheet, const std::string& range, int alignment) {
  try {
    TExcelSheet& s = Sheet(sheet);
    for (const auto& at : Cells(range)) s.Cells[at].VerticalAlignment = alignment;
  } catch (const std::exception&) {
  }
}

void TExcelApplicaton::WrapText(const std::string& aSheet, const std::string& aRange, bool Wrap) {
  TExcelSheet& s = Sheet(aSheet);
  for (const auto& at : Cells(aRange)) {
    s.Cells[at].Wrap = Wrap;
    // Centres the cell vertically even when Wrap is false, so another vertical alignment has to be
    // set after this call. Unlike the alignment setters, a bad sheet or range throws here.
    s.Cells[at].VerticalAlignment = kXlCenter;
  }
}

// Sets the height of each row the range touches; the columns do not matter. Errors reach the
// caller as exceptions.
void TExcelApplicaton::SetHeightRow(const std::string& aSheet, const std::string& aRange, int, double Height) {
  TExcelSheet& s = Sheet(aSheet);
  for (const auto& at : Cells(aRange)) s.RowHeights[at.first] = Height;
}

void TExcelApplicaton::SetColumnWidth(const std::string& sheet, const std::string& column, double width) {
  try {
    TExcelSheet& s = Sheet(sheet);
    const size_t colon = column.find(':');
    // Only the column part is used: "A1:C5" and "A:C" both set columns 0 to 2.
    int first = ParseCellAddress(column.substr(0, colon)).second;
    int last = colon == std::string::npos ? first : ParseCellAddress(column.substr(colon + 1)).second;
    if (first > last) std::swap(first, last);
    for (int c = first; c <= last; ++c) s.ColumnWidths[c] = width;
  } catch (const std::exception&) {
  }
}

void TExcelApplicaton::SetBKColor(const std::string& ASheet, const std::string& ARange, int Color) {
  try {
    TExcelSheet& s = Sheet(ASheet);
    for (const auto& at : Cells(ARange)) {
      // A flag of its own, because colour 0 is black and cannot stand for "no fill".
      s.Cells[at].Filled = true;
      s.Cells[at].FillColor = Color;
    }
  } catch (const std::exception&) {
  }
}

bool TExcelApplicaton::SetBorderRange(const std::string& ASheet, const std::string& ARange, int Edge, int LineStyle,
                                      int Weight, int ColorIndex, int Color) {
  try {
    TExcelSheet& s = Sheet(ASheet);
    // The edge is set on each cell of the range, not just along its outline.
    for (const auto& at : Cells(ARange)) {
      TExcelBorder& b = s.Cells[at].Borders[Edge];
      b.Weight = Weight;
      b.LineStyle = LineStyle;
      // An index of zero or below means that Color counts. With a positive index the earlier Color
      // stays stored but is not written on saving.
      if (ColorIndex <= 0) {
        b.Color = Color;
        b.ColorIndex = 0;
      } else {
        b.ColorIndex = ColorIndex;
      }
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TExcelApplicaton::GetBorderRange(const std::string& ASheet, const std::string& ARange, int Edge, int& LineStyle,
                                      int& Weight, int& ColorIndex, int& Color) {
  try {
    TExcelSheet& s = Sheet(ASheet);
    const auto at = Cells(ARange).front();
    // Looked up with find, since the index operator would create an empty cell just by reading. A
    // cell or edge not held reports the defaults of TExcelBorder.
    const auto cell = s.Cells.find(at);
    TExcelBorder b;
    if (cell != s.Cells.end()) {
      const auto edge = cell->second.Borders.find(Edge);
      if (edge != cell->second.Borders.end()) b = edge->second;
    }
    Weight = b.Weight;
    LineStyle = b.LineStyle;
    ColorIndex = b.ColorIndex;
    Color = b.Color;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Returns the row counted from 1, so a match in A4, held as row 3, gives 4; -1 covers both no
// match and an unknown sheet. The search is case-sensitive, matches part of a text and passes over
// numbers.
int TExcelApplicaton::Find(int aSheet, const std::string& Text) {
  try {
    const TExcelSheet& s = Sheet(std::to_string(aSheet));
    for (const auto& [at, cell] : s.Cells)
      if (const auto* t = std::get_if<std::string>(&cell.Value); t && t->find(Text) != std::string::npos)
        return at.first + 1;
  } catch (const std::exception&) {
  }
  return -1;
}

bool TExcelApplicaton::Find(const std::string& aSheet, const std::string& Text) {
  try {
    const TExcelSheet& s = Sheet(aSheet);
    for (const auto& [at, cell] : s.Cells)
      if (const auto* t = std::get_if<std::string>(&cell.Value); t && t->find(Text) != std::string::npos) return true;
  } catch (const std::exception&) {
  }
  return false;
}

TPageSetupDialog& TExcelApplicaton::PageSetup() {
  // Created on first use and kept; it refers back to this object and so must not outlive it.
  if (!FPageSetup) FPageSetup = std::make_unique<TPageSetupDialog>(*this);
  return *FPageSetup;
}

void TPageSetupDialog::PageOrientation(int orientation) {
  // The number is stored as given. On saving, 2 means landscape and any other value leaves the
  // library's portrait default.
  FExcel.Sheet(FExcel.GetActiveSheet()).Orientation = orientation;
}

void TPageSetupDialog::PagePaperSize(int papersize) { FExcel.Sheet(FExcel.GetActiveSheet()).PaperSize = papersize; }

// The view itself is not stored; the call to Book just raises the usual exception when no workbook
// is active.
void TPageSetupDialog::WindowView(int) { FExcel.Book(); }

}  // namespace zavek
