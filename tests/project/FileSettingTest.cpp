#include "project/FileSetting.h"

#include <gtest/gtest.h>

#include <functional>

#include "Common/Sy/SyTreeNode.h"
#include "metadata/model/MDOFileSettings.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// The columns of a row, split at every ";" not escaped by a backslash.
std::vector<std::string> Columns(const std::string& Row) {
  std::vector<std::string> cols(1);
  for (size_t i = 0; i < Row.size(); ++i) {
    if (Row[i] == '\\' && i + 1 < Row.size()) {
      cols.back() += Row.substr(i, 2);
      ++i;
    } else if (Row[i] == ';') {
      cols.emplace_back();
    } else {
      cols.back() += Row[i];
    }
  }
  return cols;
}

TCfgRows Rows(const TMDFileSetting& fs) {
  TCfgRows rows;
  fs.GetResultMetadataInfo(rows);
  return rows;
}

TEST(FileSettingRows, DefaultsWriteOneRowOfTwentyOneValues) {
  TMDFileSetting fs;
  EXPECT_EQ(Rows(fs), (TCfgRows{";;;1251;\\t;\\r\\n;1.1;dd.mm.yyyy;hh:nn:ss.zzz;dd.mm.yyyy hh:nn:ss.zzz;.;0;;1;1;;;;0;;"}));
}

TEST(FileSettingRows, EachValueIsWrittenInItsColumn) {
  struct TCase {
    const char* What;
    std::function<void(TMDFileSetting&)> Set;
    int Column;  // from 0
    std::string Expected;
  };
  const TCase cases[] = {
      {"UTF-16BE has no code", [](auto& f) { f.fPageCode = pcUTF16BE; }, 3, ""},
      {"DOS code page", [](auto& f) { f.fPageCode = pcDOS866; }, 3, "866"},
      {"UTF-16LE code page", [](auto& f) { f.fPageCode = pcUTF16LE; }, 3, "1200"},
      {"UTF-8 code page", [](auto& f) { f.fPageCode = pcUTF8; }, 3, "65001"},
      {"name template code", [](auto& f) { f.FFileNameTmpl = fntKTFL; }, 2, "KTFL"},
      {"a ; in the mask is escaped", [](auto& f) { f.FFileMask = "A;B*.txt"; }, 1, "A\\;B*.txt"},
      {"header rows and position", [](auto& f) { f.FSkeepHeaderRows = 3; f.FHeaderPos = 2; }, 6, "3.2"},
      {"two date formats", [](auto& f) { f.fDateFormat = {"dd.mm.yyyy", "yyyy-mm-dd"}; }, 7,
       "dd.mm.yyyy//yyyy-mm-dd"},
      {"table tag Table is the default", [](auto& f) { f.FTableTagName = "Table"; }, 15, ""},
      {"another table tag", [](auto& f) { f.FTableTagName = "Tbl"; }, 15, "Tbl"},
      {"record tag Rec is the default", [](auto& f) { f.FRowTagName = "Rec"; }, 16, ""},
      {"another record tag", [](auto& f) { f.FRowTagName = "Row"; }, 16, "Row"},
      {"parsing by format", [](auto& f) { f.FRegExParser = true; f.FFormatDef = "(.*)"; }, 12, "(.*)"},
      {"logical integrity off", [](auto& f) { f.fLogicalIntegrity = false; }, 14, "0"},
      {"quoting on", [](auto& f) { f.fAllowQuotedFields = true; }, 18, "1"},
      {"quote characters", [](auto& f) { f.fQuoteChars = "\"'"; }, 19, "\"'"},
      {"metadata block tag", [](auto& f) { f.fMDBlockTagName = "MD"; }, 20, "MD"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TMDFileSetting fs;
    c.Set(fs);
    const TCfgRows rows = Rows(fs);
    ASSERT_EQ(rows.size(), 1u);
    const auto cols = Columns(rows[0]);
    ASSERT_EQ(cols.size(), 21u);
    EXPECT_EQ(cols[static_cast<size_t>(c.Column)], c.Expected);
  }
}

TEST(FileSettingRows, AdditionsCountOnlyMasksThatAreNotBlank) {
  TMDFileSetting fs;
  fs.FileSettingsOB().AddMask("A*.txt");
  fs.FileSettingsOB().AddMask("  ");
  fs.FileSettingsOB().AddMask("B;*.txt");
  fs.FileSettingsOB().fPhysicalIntegrity = true;
  const TCfgRows rows = Rows(fs);
  // No FILESVO lines at all: the possible list is empty.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], "DATAFILEMETADATA\\FILESETTINGS\\FILESOB;2;1;0");
  EXPECT_EQ(rows[2], "1;A*.txt");
  EXPECT_EQ(rows[3], "2;B\\;*.txt");
  EXPECT_TRUE(fs.IsGroupFilesExists(tmOB));
  EXPECT_FALSE(fs.IsGroupFilesExists(tmVO));
  EXPECT_FALSE(fs.IsGroupFilesExists(tmOS));
}

TEST(FileSettingBuild, FromMetadataEscapesDelimitersAndCarriesComments) {
  TMDOFileSetting rec(nullptr);
  rec.AddMDComments({"// setting"}, ecdAttr);
  rec.FileMask = "K1_*.txt";
  rec.DelimFields = "\t";
  rec.DelimRecords = "\r\n";
  rec.SetPageCode(pcDOS866);
  rec.DecimalSepA = {'.', ','};
  rec.FormatDefOn = fdoSetOn;
  rec.PhysControl = fpcControlOff;
  rec.LogicControl = flcControlOn;
  rec.XSDFileNames = {"a.xsd", "b.xsd", "c.xsd"};
  rec.DateFormatA = {"dd.mm.yyyy", "dd/mm/yy"};
  rec.AllowQuotedFields = efqfSetOn;
  TMDOFilesettingDOP& item = rec.FileSettingsOB().Add();
  item.FileMask = "K1_add.txt";
  item.AddMDComments({"// addition"}, ecdAttr);
  rec.FileSettingsOB().PhysControl = fpcControlOn;
  rec.FileSettingsOB().LogicControl = flcControlOff;

  TMDFileSetting fs;
  fs.InitRecord(rec);
  EXPECT_EQ(fs.fDelimFields, "\\t");
  EXPECT_EQ(fs.fDelimRecords, "\\r\\n");
  EXPECT_EQ(fs.FXSDFiles, "a.xsd//b.xsd//c.xsd");
  EXPECT_TRUE(fs.FRegExParser);
  EXPECT_FALSE(fs.fPhysicalIntegrity);
  EXPECT_TRUE(fs.fLogicalIntegrity);
  EXPECT_TRUE(fs.fAllowQuotedFields);
  EXPECT_TRUE(fs.GetPhysicalIntegrityOB());
  EXPECT_FALSE(fs.GetLogicalIntegrityVO());  // an empty metadata list leaves the flags

  // A setting from metadata writes the delimiters as a new one holds them.
  EXPECT_EQ(Rows(fs), (TCfgRows{
                          "// setting",
                          ";K1_*.txt;;866;\\t;\\r\\n;1.1;dd.mm.yyyy//dd/mm/yy;;;.,;1;;0;1;;;a.xsd//b.xsd//c.xsd;1;;",
                          "DATAFILEMETADATA\\FILESETTINGS\\FILESOB;1;1;0",
                          "// addition",
                          "1;K1_add.txt",
                      }));
}

TEST(FileSettingTree, SavedAndLoadedWritesTheSameRows) {
  TMDFileSetting fs;
  fs.FFileMask = Utf8ToCp1251("Файл_*.txt");
  fs.fPageCode = pcUTF8;
  fs.FFileNameTmpl = fntClnt;
  fs.FileSettingsOB().AddMask("OB1");
  fs.FileSettingsVO().AddMask("VO1");
  fs.FileSettingsVO().AddMask("VO2");
  fs.SetLogicalIntegrityVO(true);
  fs.fTimeFormat = {"hh:nn", "hh:nn:ss"};
  auto node = TSyTreeNode::Create("FS");
  fs.SaveToTree(*node);

  TMDFileSetting back;
  back.LoadFromTree(*node);
  EXPECT_EQ(Rows(back), Rows(fs));
  EXPECT_TRUE(back.GetLogicalIntegrityVO());
}

TEST(FileSettingTree, ItemParametersReplaceTheDefaultLists) {
  auto node = TSyTreeNode::Create("FS");
  node->AddParam("ItemDateFormat", TSyValue::FromAnsi("yyyy"));
  node->AddParam("Other", TSyValue::FromAnsi("x"));
  node->AddParam("ItemDateFormat", TSyValue::FromAnsi("dd"));
  TMDFileSetting fs;
  fs.LoadFromTree(*node);
  EXPECT_EQ(fs.fDateFormat, (std::vector<std::string>{"yyyy", "dd"}));
  EXPECT_TRUE(fs.fTimeFormat.empty());
  EXPECT_FALSE(fs.IsGroupFilesExists(tmOB));
}

}  // namespace
}  // namespace zavek
