#pragma once
// The spreadsheet export: a workbook model with the operations of a
// spreadsheet application (books, sheets, cell values, borders, fill,
// alignment, wrapping, merging, row heights, column widths, find), written
// as an .xlsx file by SaveWorkBookAs. Cells stay in memory until the save,
// which writes a sibling and renames it over the target, so a failed save
// never leaves half a workbook in place of the old file.
//
//   TExcelApplicaton excel;
//   excel.AddBook();
//   const std::string sheet = excel.GetActiveSheet();
//   excel.SetRange(sheet, "A1", std::string("Имя файла"));
//   excel.SetHorizontalAlignment(sheet, "A1:C1", kXlCenter);
//   excel.SaveWorkBookAs(folder + "hash.xlsx");
//
// Operations whose failures are quiet return false, -1, 0 or an empty text;
// the others raise Exception (no workbook, no such sheet, a bad address).
// There is no application window: Visible is only remembered, and opening an
// existing workbook is not offered (OpenBook returns false).
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace zavek {

// Constants of the spreadsheet object model.
inline constexpr int kXlCenter = -4108;
inline constexpr int kXlLeft = -4131;
inline constexpr int kXlRight = -4152;
inline constexpr int kXlTop = -4160;
inline constexpr int kXlBottom = -4107;
inline constexpr int kXlAutomatic = -4105;
inline constexpr int kXlSolid = 1;
inline constexpr int kXlContinuous = 1;
inline constexpr int kXlLineNone = -4142;
inline constexpr int kXlThin = 2;
inline constexpr int kXlMedium = -4138;
inline constexpr int kXlThick = 4;
// Border edges: left, top, bottom, right.
inline constexpr int kXlEdgeLeft = 7, kXlEdgeTop = 8, kXlEdgeBottom = 9, kXlEdgeRight = 10;

using TExcelValue = std::variant<std::monostate, double, std::string>;

struct TExcelBorder {
  int LineStyle = kXlLineNone;
  int Weight = kXlThin;
  int ColorIndex = kXlAutomatic;
  int Color = 0;  // RGB value as the object model keeps it: 0x00BBGGRR
};

struct TExcelCell {
  TExcelValue Value;
  int HorizontalAlignment = 1;  // general
  int VerticalAlignment = kXlBottom;
  bool Wrap = false;
  bool Filled = false;
  int FillColor = 0;
  std::map<int, TExcelBorder> Borders;  // by edge
};

struct TExcelSheet {
  std::string Name;
  std::map<std::pair<int, int>, TExcelCell> Cells;  // (row, column) from 0
  std::map<int, double> ColumnWidths;
  std::map<int, double> RowHeights;
  std::vector<std::array<int, 4>> Merged;  // first row, first column, last row, last column
  int Orientation = 1;
  int PaperSize = 9;
};

struct TExcelBook {
  std::string Name;
  std::vector<TExcelSheet> Sheets;
  int ActiveSheet = 0;
};

class TExcelApplicaton;

// Page settings of the active sheet.
class TPageSetupDialog {
 public:
  explicit TPageSetupDialog(TExcelApplicaton& aExcel) : FExcel(aExcel) {}
  void PageOrientation(int orientation);
  void PagePaperSize(int papersize);
  void WindowView(int view);

 private:
  TExcelApplicaton& FExcel;
};

class TExcelApplicaton {
 public:
  TExcelApplicaton();
  ~TExcelApplicaton();

  bool CreateExcel();
  bool CloseExcel();
  int BookCount() const;
  bool AddBook();
  bool OpenBook(const std::string& FileName);
  bool SaveWorkBookAs(const std::string& FileName);
  bool CloseWorkBook();
  void SetActiveBook(const std::string& BookName);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value) { FVisible = Value; }

  int CountSheets() const;
  bool AddSheet(const std::string& Sheetname);
  bool DeleteSheet(const std::string& SheetName);
  bool SelectSheet(const std::string& SheetName);
  std::string SelectSheet1(int SheetName);
  std::string GetActiveSheet() const;
  void SetNameSheet(const std::string& OldName, const std::string& NewName);

  void SetRange(const std::string& Sheet, const std::string& Range, const TExcelValue& Value);
  bool MergeCells(const std::string& Sheet, const std::string& Range, bool Merge);
  void SetHorizontalAlignment(const std::string& ASheet, const std::string& ARange, int Alignment);
  void SetVerticalAlignment(const std::string& sheet, const std::string& range, int alignment);
  void WrapText(const std::string& aSheet, const std::string& aRange, bool Wrap);
  void SetHeightRow(const std::string& aSheet, const std::string& aRange, int Row, double Height);
  void SetColumnWidth(const std::string& sheet, const std::string& column, double width);
  void SetBKColor(const std::string& ASheet, const std::string& ARange, int Color);
  bool SetBorderRange(const std::string& ASheet, const std::string& ARange, int Edge, int LineStyle, int Weight,
                      int ColorIndex, int Color);
  bool GetBorderRange(const std::string& ASheet, const std::string& ARange, int Edge, int& LineStyle, int& Weight,
                      int& ColorIndex, int& Color);
  // The row (from 1) of the first cell holding the text; -1 when none.
  int Find(int aSheet, const std::string& Text);
  bool Find(const std::string& aSheet, const std::string& Text);

  TPageSetupDialog& PageSetup();
  // The workbook model (for the export's own checks and the tests).
  const TExcelBook* ActiveBook() const;
  bool DisplayAlerts() const { return FDisplayAlerts; }

 private:
  TExcelBook& Book();
  TExcelSheet& Sheet(const std::string& nameOrPosition);
  std::vector<std::pair<int, int>> Cells(const std::string& address) const;
  TExcelSheet& ActiveSheet();
  friend class TPageSetupDialog;

  std::vector<TExcelBook> FBooks;
  int FActiveBook = -1;
  bool FVisible = false;
  bool FDisplayAlerts = true;
  bool FStarted = false;
  std::unique_ptr<TPageSetupDialog> FPageSetup;
};

// "B2" as (row 1, column 1); a column alone ("B") as row -1. Raises for a
// text that is no cell address.
std::pair<int, int> ParseCellAddress(const std::string& text);

}  // namespace zavek
