/*
 * Follows an external data set from the ways it is filled (a tree, metadata or a requested data
 * set) through editing to the rows it writes. Keys are held twice, as an ordered list and as a
 * number on the field, so key edits have to keep the two in step. File settings travel with the
 * data set; they are edited through numbered property rows and supply the mask that CheckFile
 * compares with a file's name before it links the file.
 */
#include "project/DataSetKO.h"

#include <gtest/gtest.h>

#include "Common/Sy/SyTreeNode.h"
#include "Common/strdll/StrDll.h"
#include "FakeProject.h"
#include "TestSupport.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "carriers/MDFile.h"

namespace zavek {
namespace {

TEST(DataSetKOKeys, RemovingTheMiddleKeyRenumbersTheOthers) {
  TFakeProject p;
  TMDDataSetKO& ko = p.AddDSKO("K", {"A", "B", "C"});
  for (int i = 0; i < 3; ++i) ko.AddKeyField(ko.GetField(i));
  EXPECT_EQ(KeyValues(ko), (std::vector<int>{0, 1, 2}));
  // C moves up from 2 to 1, while B also still reads 1. Whether a field is a key must therefore be
  // judged by the key list, not by KeyValue.
  ko.DelKeyField(ko.GetField(1));
  // B keeps its old number: only fields still named in the list are renumbered.
  EXPECT_EQ(KeyValues(ko), (std::vector<int>{0, 1, 1}));
  // Adding a field that is already a key does not duplicate it. A leaves the front, C drops to 0,
  // and A returns as 1, so the list is C, A.
  ko.AddKeyField(ko.GetField(0));  // moves A to the end
  EXPECT_EQ(KeyValues(ko), (std::vector<int>{1, 1, 0}));
  ASSERT_EQ(ko.KeyFieldCount(), 2);
  EXPECT_EQ(ko.ListKeyField()[0].Name, "C");
}

TEST(DataSetKOKeys, AnEntryWithoutFieldStaysAndChangesNothing) {
  TFakeProject p;
  TMDDataSetKO& ko = p.AddDSKO("K", {"A"});
  // An entry may have a name but no field, and it still occupies a position. It takes number 0
  // here, so A, added after it, gets 1.
  ko.AppendKeyField("GONE", nullptr);
  ko.AddKeyField(ko.GetField(0));
  EXPECT_EQ(ko.KeyFieldCount(), 2);
  EXPECT_EQ(ko.GetField(0)->KeyValue, 1);
}

TEST(DataSetKOTree, ItemKeyFieldWithoutNumberSavesBackWithMinusOne) {
  RegisterDataSetKOClasses();
  auto node = TSyTreeNode::Create("K");
  node->AddParam("ItemKeyField", TSyValue::FromText("INN"));
  // The text holds the field name, two asterisks and a number. A plain name such as INN loads with
  // -1, and saving writes that -1 out, so the saved text differs from the loaded one while its
  // meaning is kept.
  node->AddParam("ItemKeyField", TSyValue::FromText("KPP**3"));
  TMDDataSetKO ko;
  ko.LoadFromTree(*node);
  ASSERT_EQ(ko.KeyFieldCount(), 2);
  EXPECT_EQ(ko.ListKeyField()[0].Rec->DatasetKO1FieldNum, -1);
  EXPECT_EQ(ko.ListKeyField()[1].Rec->DatasetKO1FieldNum, 3);

  auto saved = TSyTreeNode::Create("K");
  ko.SaveToTree(*saved);
  std::vector<std::string> items;
  // The parameter name repeats once per key, so the parameters are walked by index; this also
  // checks that the key order is kept.
  for (int i = 0; i < saved->GetParamsCount(); ++i)
    if (saved->GetParamName(i) == "ItemKeyField") items.push_back(saved->GetParamValue(i).AsText());
  EXPECT_EQ(items, (std::vector<std::string>{"INN**-1", "KPP**3"}));
}

TEST(DataSetKOTree, SavedAndReloadedWritesTheSameRows) {
  TFakeProject p;
  TMDDataSetKO& ko = p.AddDSKO("K;1", {"A", "B"});
  ko.TypeDatasetKO = tdEVI;
  ko.FileSetting().FFileMask = "K_*.TXT";
  ko.AddKeyField(ko.GetField(1));
  auto node = TSyTreeNode::Create("K");
  ko.SaveToTree(*node);
  TMDDataSetKO back;
  back.LoadFromTree(*node);
  TCfgRows a, b;
  ko.GetResultMetadataInfo(a);
  back.GetResultMetadataInfo(b);
  EXPECT_EQ(a, b);
  // The mask is not part of the metadata rows, so equal rows say nothing about it and it needs a
  // check of its own.
  EXPECT_EQ(back.FileSetting().FFileMask, "K_*.TXT");
  EXPECT_EQ(back.FileSetting().DatasetKOName(), "K;1");  // the setting knows its owner after a load
}

TEST(DataSetKORows, NameTypeAndCaptionAreEscaped) {
  TFakeProject p;
  TMDDataSetKO& ko = p.AddDSKO("K;1", {"A"});
  ko.SetMDCaption("Сведения; банк");
  TCfgRows rows;
  ko.GetResultMetadataInfo(rows);
  // Only the separators inside values gain a backslash. The field row is taken from the field
  // itself, which limits this test to the layout and the data-set row.
  const TCfgRows expected = {
      "OLMDATASETKOMETADATA\\DATASETKO",
      "K\\;1;" + Utf8ToCp1251("ЭСД;Сведения\\; банк"),
      "OLMDATASETKOMETADATA\\DATASETKO\\FIELDS;1",
      ko.GetField(0)->ResultMDInfo(),
      "",  // no indexes
  };
  EXPECT_EQ(rows, expected);
}

TEST(DataSetKORows, WithoutFieldsTheHeaderCountsNone) {
  TMDDataSetKO ko;
  ko.SetMDName("K");
  ko.TypeDatasetKO = tdNONE;
  TCfgRows rows;
  ko.GetResultMetadataInfo(rows);
  // An external data set writes its FIELDS header with 0 when it has no fields, whereas a
  // requested data set leaves that section out. The missing caption still keeps its column, hence
  // the closing semicolon.
  EXPECT_EQ(rows, (TCfgRows{"OLMDATASETKOMETADATA\\DATASETKO", "K;NONE;", "OLMDATASETKOMETADATA\\DATASETKO\\FIELDS;0", ""}));
}

TEST(DataSetKOCopy, TakesTheFieldsOfARequestedDataSetWithoutDimension) {
  TFakeProject p;
  TMDDatasetBase& ds = p.AddDS("R", "Запрос");
  TMDField& f = TFakeProject::AddField(ds, "F1");
  f.Dimension = 3;
  f.KeyValue = 2;
  f.Maska = "#{3}";
  TMDDataSetKO ko;
  // The key number and mask are copied, but the dimension 3 is reset to 0. The new fields carry
  // the attributes of an external data set, and the source is remembered by its identifier.
  ko.AssignedWithDataSet(&ds);
  EXPECT_EQ(ko.ParentDatasetId, ds.Id());
  EXPECT_EQ(ko.MDName(), "R");
  EXPECT_EQ(ko.MDCaption(), "Запрос");
  ASSERT_EQ(ko.CountField(), 1);
  EXPECT_EQ(ko.GetField(0)->Dimension, 0);
  EXPECT_EQ(ko.GetField(0)->KeyValue, 2);
  EXPECT_EQ(ko.GetField(0)->Maska, "#{3}");
  EXPECT_NE(ko.GetField(0)->AttributeDSKO(), nullptr);
}

TEST(DataSetKOCopy, AnExternalSourceRaisesAfterTakingItsName) {
  TFakeProject p;
  TMDDataSetKO& src = p.AddDSKO("SRC", {"A"});
  TMDDataSetKO ko;
  ko.AddField();
  // The error comes late: by then the name has been taken over and the existing field removed. A
  // caller that catches it is left with a changed object.
  EXPECT_EQ(ErrorOf([&] { ko.AssignedWithDataSet(&src); }), "Неожиданно и неправильно");
  EXPECT_EQ(ko.MDName(), "SRC");
  EXPECT_EQ(ko.CountField(), 0);
}

TEST(DataSetKOBuild, TakesTheMetadataAndLeavesDefaultsWithoutFileSetting) {
  TMetadataTAMBRIX md{GetAppParams()};
  md.SetMetadata(std::make_unique<TMDOMetadata>(GetAppParams()));
  TMDODatasetKO& rec = *md.Metadata()->DatasetsKO().Add();
  rec.Id = "KO1";
  rec.Name = Utf8ToCp1251("Выписка");
  rec.TypeDatasetKO = tdEVI;
  TMDODatasetKOField& f = *rec.Fields().Add();
  f.Id = "INN";
  f.TypeField = tfSTRING;

  TMDDataSetKO ko;
  // InitRecord also points rec.OwnerMD at the object being built, so ko has to stay alive for as
  // long as the record's owner is used. The record's identifier becomes the name, while the object
  // gets an identifier of its own starting with ID.
  ko.InitRecord(md, rec);
  EXPECT_EQ(ko.MDName(), "KO1");
  EXPECT_EQ(ko.MDCaption(), "Выписка");
  EXPECT_EQ(ko.Id().rfind("ID", 0), 0u);
  EXPECT_EQ(ko.CountField(), 1);
  EXPECT_FALSE(ko.CreateDate.empty());
  EXPECT_EQ(ko.FileSetting().FSkeepHeaderRows, 1);  // no setting for KO1: defaults

  // The metadata designer reads the project object through OwnerMD.
  const auto* owner = dynamic_cast<const IDatasetKOOwner*>(rec.OwnerMD);
  ASSERT_NE(owner, nullptr);
  // The project object keeps its caption in UTF-8, but the owner interface hands it out in CP1251,
  // the encoding of the metadata.
  EXPECT_EQ(owner->OwnerMDCaption(), Utf8ToCp1251("Выписка"));
  EXPECT_EQ(owner->OwnerTypeDataset(), tdEVI);

  TMDOFileSetting& fs = *md.Metadata()->FileSettings().Add();
  // A file setting is matched to its data set by this identifier, which has to equal rec.Id.
  fs.DatasetKOId = "KO1";
  fs.FileMask = "V_*.XML";
  TMDDataSetKO withSetting;
  withSetting.InitRecord(md, rec);
  EXPECT_EQ(withSetting.FileSetting().FFileMask, "V_*.XML");
  // The last build is the project object the designer edits.
  owner = dynamic_cast<const IDatasetKOOwner*>(rec.OwnerMD);
  EXPECT_EQ(owner->OwnerFileSetting()->FileMask, "V_*.XML");
}

TEST(DataSetKOProperties, RowsShowAndTakeTheirValues) {
  struct TCase {
    int Display;
    std::string Value;     // given to ChangeProperty
    std::string Shown;     // GetValueProperty afterwards
  };
  // Unusable input falls back to a default: an unknown type text shows the ЭСД entry, an empty row
  // 17 shows 1 and an empty row 171 shows 0. A row number that is not known, such as 99, takes
  // nothing and reads as empty text.
  const TCase cases[] = {
      {2, "ЭВИ - " + std::string(enumTypeDatasetInfos[tdEVI].Note), "ЭВИ - " + std::string(enumTypeDatasetInfos[tdEVI].Note)},
      {2, "no such row", "ЭСД - " + std::string(enumTypeDatasetInfos[tdESD].Note)},
      {13, "<Отсутствует>", "<Отсутствует>"},
      {13, "KTFL - " + std::string(enumFileNameTemplInfos[fntKTFL].Note),
       "KTFL - " + std::string(enumFileNameTemplInfos[fntKTFL].Note)},
      {12, "Файл_*.TXT", "Файл_*.TXT"},
      {17, "", "1"},
      {17, "4", "4"},
      {171, "", "0"},
      {18, "dd.mm.yyyy\r\nyyyy-mm-dd", "dd.mm.yyyy\r\nyyyy-mm-dd"},
      {22, "1 - " + std::string(enumFormatDefOnInfos[fdoSetOff].Note),
       "1 - " + std::string(enumFormatDefOnInfos[fdoSetOn].Note)},
      {31, "A*\r\nB*", "A*\r\nB*"},
      {50, "NEWNAME", "NEWNAME"},
      {99, "ignored", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Display);
    // A new object for every case means that a fallback shows the default, not a value left by the
    // case before.
    TMDDataSetKO ko;
    ko.ChangeProperty(c.Display, c.Value);
    EXPECT_EQ(ko.GetValueProperty(c.Display), c.Shown);
  }
}

TEST(DataSetKOProperties, CheckBoxRowsToggleAndABadNumberKeepsTheValue) {
  TMDDataSetKO ko;
  for (int row : {24, 25, 29, 32, 33, 42, 43}) {
    SCOPED_TRACE(row);
    bool before = false, after = false;
    ASSERT_TRUE(ko.IsBoolProp(row, before));
    ko.ClickOnProperty(row);
    ASSERT_TRUE(ko.IsBoolProp(row, after));
    EXPECT_NE(before, after);
  }
  bool v = true;
  // The result tells whether the row is a check box at all; the state itself comes back through
  // the second argument. Row 12 holds text, so the answer is false.
  EXPECT_FALSE(ko.IsBoolProp(12, v));

  ko.ChangeProperty(24, std::string(enumFilePhysicControlInfos[fpcControlOff].Note));
  EXPECT_FALSE(ko.FileSetting().fPhysicalIntegrity);
  ko.ChangeProperty(24, std::string(enumFilePhysicControlInfos[fpcControlOn].Note));
  EXPECT_TRUE(ko.FileSetting().fPhysicalIntegrity);
  ko.ChangeProperty(32, "1");
  EXPECT_TRUE(ko.FileSetting().GetPhysicalIntegrityOB());
  // For this row only 1 switches the flag on in these cases; other text such as yes switches it
  // off without an error. Row 24 goes by the note text of its list instead.
  ko.ChangeProperty(32, "yes");
  EXPECT_FALSE(ko.FileSetting().GetPhysicalIntegrityOB());

  ko.ChangeProperty(17, "5");
  // The number is converted before it is stored, so the exception leaves the earlier 5 in place.
  // Empty text on the same row is no error.
  EXPECT_EQ(ErrorOf([&] { ko.ChangeProperty(17, "x"); }), "'x' is not a valid integer value");
  EXPECT_EQ(ko.FileSetting().FSkeepHeaderRows, 5);
}

class DataSetKOFileCheck : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. The condition skips the binding when the
  // library has already been bound in this process.
  static void SetUpTestSuite() {
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
  }
};

TEST_F(DataSetKOFileCheck, FoldsOnlyLatinLetters) {
  struct TCase {
    const char* Name;
    const char* Mask;
    bool Fits;
  };
  // Letter case is ignored for Latin letters only, in the name as well as in the mask. The number
  // of # signs fixes the length: KS_01.XML has two digits where three are wanted.
  const TCase cases[] = {
      {"KS_001.XML", "ks_###.xml", true},
      {"ks_001.xml", "KS_###.XML", true},
      {"ВЫП_1.TXT", "ВЫП_#.TXT", true},
      {"вып_1.txt", "ВЫП_#.TXT", false},  // Cyrillic keeps its case
      {"KS_01.XML", "KS_###.XML", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both texts are converted to CP1251 first, so a Cyrillic letter is a single byte during the
    // comparison.
    EXPECT_EQ(CheckFile(Utf8ToCp1251(c.Name), Utf8ToCp1251(c.Mask)), c.Fits);
  }
}

TEST_F(DataSetKOFileCheck, AFittingFileIsLinkedByName) {
  TFakeProject p;
  TMDDataSetKO& ko = p.AddDSKO("KO1");
  ko.FileSetting().FFileMask = "KS_###.XML";
  TMDFile fits, other;
  fits.SetName("ks_001.xml");
  other.SetName("ks_1.xml");
  other.LinkedDSKOName = "BEFORE";
  // This overload does more than answer: on a match it writes the data set's name into the file.
  // Without a match the earlier link is left alone, as BEFORE shows.
  EXPECT_TRUE(CheckFile(ko, fits));
  EXPECT_EQ(fits.LinkedDSKOName, "KO1");
  EXPECT_FALSE(CheckFile(ko, other));
  EXPECT_EQ(other.LinkedDSKOName, "BEFORE");
  // A requested data set never takes files.
  TMDDatasetBase& ds = p.AddDS("R");
  EXPECT_FALSE(CheckFile(ds, fits));
}

}  // namespace
}  // namespace zavek
