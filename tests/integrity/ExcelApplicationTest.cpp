// The spreadsheet export: the workbook model's operations, and the .xlsx file
// the save writes (read back through the archive manager).
#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "integrity/ExcelApplication.h"
#include "archive/ArchiveManager.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

// A workbook is a zip archive; the archive manager knows it by that name.
std::string Member(const std::string& xlsx, const std::string& member, const std::string& outDir) {
  // The copy is named after outDir, and copy_file throws if its target exists, so each call needs
  // an outDir of its own.
  const std::string zip = outDir + ".zip";
  std::filesystem::copy_file(xlsx, zip);
  TArchiveManager archives;
  const std::string path = archives.ExtractFile(zip, member, outDir);
  // An empty path means the member was not extracted. The empty text returned then makes the
  // caller's search fail in place of a read error.
  return path.empty() ? std::string() : ReadWholeFile(path);
}

TEST(ExcelApplication, SavedWorkbookHoldsTextsAlignmentAndWidths) {
  TTempFolder dir;
  TExcelApplicaton excel;
  ASSERT_TRUE(excel.AddBook());
  const std::string sheet = excel.GetActiveSheet();
  excel.SetVisible(false);
  excel.SetRange(sheet, "B1", std::string("Имя файла"));
  excel.SetRange(sheet, "D2", std::string("Да"));
  excel.SetHorizontalAlignment(sheet, "D2", kXlCenter);
  excel.SetColumnWidth(sheet, "C", 100);
  const std::string target = dir.File("out.xlsx");
  // The target already exists, so the save has to replace it and not merely create it.
  WriteFileAtomic(target, "old");
  ASSERT_TRUE(excel.SaveWorkBookAs(target));
  // Alerts must be on again once the save is over.
  EXPECT_TRUE(excel.DisplayAlerts());
  // This has to be counted before Member() is called, since that puts zip copies into the same
  // folder.
  EXPECT_EQ(dir.Entries(), 1);  // no sibling left behind
  EXPECT_TRUE(excel.CloseWorkBook());

  // Cell texts are kept in the shared strings part of the workbook, and the sheet refers to them
  // from there. So the texts are looked up here and the cell addresses in sheet1.xml.
  const std::string strings = Member(target, "xl/sharedStrings.xml", dir.File("x1"));
  EXPECT_NE(strings.find("Имя файла"), std::string::npos);
  const std::string cells = Member(target, "xl/worksheets/sheet1.xml", dir.File("x2"));
  EXPECT_NE(cells.find("r=\"B1\""), std::string::npos);
  EXPECT_NE(cells.find("r=\"D2\""), std::string::npos);
  // The closing quote is left out of the search so that a width written with a fraction matches as
  // well.
  EXPECT_NE(cells.find("width=\"100"), std::string::npos);
  const std::string styles = Member(target, "xl/styles.xml", dir.File("x3"));
  // Alignment belongs to a cell style, so it shows in styles.xml and not in the sheet.
  EXPECT_NE(styles.find("horizontal=\"center\""), std::string::npos);
}

TEST(ExcelApplication, FailuresByTheirRule) {
  TExcelApplicaton excel;
  // No workbook: quiet operations answer, the others raise.
  EXPECT_EQ(excel.BookCount(), 0);
  EXPECT_FALSE(excel.CloseWorkBook());
  EXPECT_FALSE(excel.AddSheet("x"));
  // ErrorOf gives "(no exception)" when nothing was thrown. Comparing against that checks that the
  // call raises without tying the test to a message text.
  EXPECT_NE(ErrorOf([&] { excel.GetActiveSheet(); }), "(no exception)");
  EXPECT_FALSE(excel.SaveWorkBookAs("/nonexistent-folder/x.xlsx"));
  ASSERT_TRUE(excel.AddBook());
  // This time there is a workbook and the folder is the obstacle. The save reports false both
  // times and doesn't throw, and alerts are on afterwards here too.
  EXPECT_FALSE(excel.SaveWorkBookAs("/nonexistent-folder/x.xlsx"));
  EXPECT_TRUE(excel.DisplayAlerts());
  // No match is -1, so it can't be confused with a row number.
  EXPECT_EQ(excel.Find(1, "nothing"), -1);
  EXPECT_NE(ErrorOf([&] { excel.WrapText("no sheet", "A1", true); }), "(no exception)");
}

TEST(ExcelApplication, SheetNamesBordersAndFind) {
  TExcelApplicaton excel;
  ASSERT_TRUE(excel.AddBook());
  // Excel limits a sheet name to 31 characters, so the forty letters are cut to fit and the sheet
  // is still added.
  ASSERT_TRUE(excel.AddSheet(std::string(40, 'S')));
  EXPECT_EQ(excel.CountSheets(), 2);
  // The added sheet is number 1, ahead of the one the workbook began with.
  EXPECT_EQ(excel.SelectSheet1(1), std::string(31, 'S'));
  const std::string sheet = excel.GetActiveSheet();
  int style = 0, weight = 0, index = 0, color = 0;
  ASSERT_TRUE(excel.SetBorderRange(sheet, "A1", kXlEdgeTop, kXlContinuous, kXlThin, 0, 0xFF));
  ASSERT_TRUE(excel.GetBorderRange(sheet, "A1", kXlEdgeTop, style, weight, index, color));
  EXPECT_EQ(color, 0xFF);
  // A colour index other than 0 takes precedence: the colour 0x00 passed with index 3 is ignored,
  // and 0xFF from the call with index 0 remains.
  ASSERT_TRUE(excel.SetBorderRange(sheet, "A1", kXlEdgeTop, kXlContinuous, kXlThin, 3, 0x00));
  ASSERT_TRUE(excel.GetBorderRange(sheet, "A1", kXlEdgeTop, style, weight, index, color));
  EXPECT_EQ(index, 3);
  EXPECT_EQ(color, 0xFF);  // left alone
  excel.SetRange(sheet, "A1:B3", std::string("x"));
  excel.SetRange(sheet, "C7", std::string("needle"));
  // By sheet number, Find returns the row, 7 for C7. The overload that takes a sheet name just
  // says whether the text was found.
  EXPECT_EQ(excel.Find(1, "needle"), 7);
  EXPECT_TRUE(excel.Find(sheet, "needle"));
}

}  // namespace
}  // namespace zavek
