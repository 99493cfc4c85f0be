// The whole file: the top-level layout, the external data sets, file settings
// and operations, the producers of the comparison against the written lines,
// and the failures of a save.
#include <algorithm>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOSession.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

using TLines = std::vector<std::string>;

// Runs a complete save in memory: SaveSections only collects lines, so the empty path is never
// used.
TLines Written(TMDOMetadata& md) {
  TMDSaver saver;
  saver.Init(&md, MDIHist().StructVerLast(), "");
  saver.SaveSections(md);
  return saver.Lines();
}

// A writer bound to the newest structure version but to no model, which is enough for the GetSect
// functions because they take the object as an argument.
TMDSaver Producer() {
  TMDSaver saver;
  saver.Init(MDIHist().StructVerLast(), "");
  return saver;
}

TEST(WriterRoot, EmptyMetadataGivesTheSixTopSectionsAndAnEmptyLastLine) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  md.Version = "1.17.12.132";
  const TLines lines = Written(md);
  // Each header is followed by one row. For the data sets it holds the metadata version and the
  // count, for the other lists just the count. The operation modes row is taken from the producer,
  // so this test checks its place and not its content.
  const TLines expected = {"OPERATIONMODES",       Producer().GetSect_OM(md.OperationModes()),
                           "OLMDATASETMETADATA",   "1.17.12.132;0;",
                           "OLMDATASETKOMETADATA", "0",
                           "DATAFILEMETADATA",     "0",
                           "OPERATIONSMETADATA",   "0",
                           "SESSIONINFO",          ";;;;;;;",
                           ""};
  EXPECT_EQ(lines, expected);

  // The database section appears, second, only when it names a file.
  md.DBWriteInfo().SetMetaDB_XML("db.xml");
  // Comments attached to a section are written above its header line, so "# db" is expected before
  // DBWRITEINFO.
  md.DBWriteInfo().AddMDComments({"# db"}, ecdSect);
  const TLines withDb = Written(md);
  ASSERT_GE(withDb.size(), 5u);
  // The first two lines, the operation modes header and row, are skipped; the next three must be
  // the database section.
  EXPECT_EQ(TLines(withDb.begin() + 2, withDb.begin() + 5), (TLines{"# db", "DBWRITEINFO", "db.xml"}));
}

TEST(WriterRoot, OperationModesRowInVersionOrder) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  TMDOOperationModes& m = md.OperationModes();
  m.ErrorLimit = 0;
  m.SUBD = tsubdORACLE;
  m.FlagGenFile = fgfSetOff;
  m.FlagHashSum = fhsSetOn;
  m.HashSumGOST = hsGOST94;
  m.SetHashSumLEN(hsLEN512);
  m.FlagNegativeFile = fngNONE;
  m.FlagReadHeaderInEnd = frheSetOn;
  // Values that have a code are written by it: hsGOST94 as 94, hsLEN512 as 512. Columns that are
  // not set above come from the defaults of a new model, so a changed default changes this row
  // too.
  EXPECT_EQ(Producer().GetSect_OM(m), "0;0;ORACLE;1;1;1;94;512;1;1;0;NONE;0;1");
}

TEST(WriterRoot, ExternalDataSetBlock) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  TMDODatasetKO* ko = md.DatasetsKO().Add();
  ko->Id = "ACCOUNTS_KO";
  ko->TypeDatasetKO = tdESD;
  ko->Name = Utf8ToCp1251("Счета");
  TMDODatasetKOField* open = ko->Fields().Add();
  open->NPP = 1;
  open->Id = "OPEN";
  open->Name = "a/b";
  open->TypeField = tfDATE;
  // The length is given because a string made from the literal "\0" would be empty. The single
  // zero character is written as \0, which keeps it apart from no value at all.
  open->ValIsNull = std::string(1, '\0');
  TMDODatasetKOField* virt = ko->Fields().Add();
  virt->NPP = 2;
  // A field whose identifier starts with $ is left out of the file together with its comment. The
  // header therefore counts 2 of the 3 fields, and the field after it keeps its number 3.
  virt->Id = "$CONST";
  virt->AddMDComments({"# never written"}, ecdAttr);
  TMDODatasetKOField* syn = ko->Fields().Add();
  syn->NPP = 3;
  syn->Id = "KIND";
  syn->Dimension = 2;
  // Synonym pairs are written with the target first and all parts joined by //, so S1 to D1 and S2
  // to D2 become D1//S1//D2//S2.
  syn->SynonimArr.resize(2);
  syn->SynonimArr[0].SrcStr = "S1";
  syn->SynonimArr[0].DstStr = "D1";
  syn->SynonimArr[1].SrcStr = "S2";
  syn->SynonimArr[1].DstStr = "D2";
  syn->Expression = "X";

  const TLines lines = Written(md);
  // Cuts out the lines from this section's header up to the next top section, leaving the rest of
  // the file aside.
  const TLines block(std::find(lines.begin(), lines.end(), "OLMDATASETKOMETADATA"),
                     std::find(lines.begin(), lines.end(), "DATAFILEMETADATA"));
  EXPECT_EQ(block, (TLines{"OLMDATASETKOMETADATA", "1", "OLMDATASETKOMETADATA\\DATASETKO",
                           Utf8ToCp1251("ACCOUNTS_KO;ЭСД;Счета"), "OLMDATASETKOMETADATA\\DATASETKO\\FIELDS;2",
                           "1;OPEN;a/b;DATE;;;;;\\0;;;;", "3;KIND;;;;2;;;;;;D1//S1//D2//S2;X", ""}));

  // The comparison reads the name with every escape; the rest as written.
  const TMDSaver p = Producer();
  // This is the one difference between the two forms: the file has a/b, the comparison line a\/b.
  EXPECT_EQ(p.GetSect_ODSKOMD_DSKO_FLD(*open), "1;OPEN;a\\/b;DATE;;;;;\\0;;;;");
  // Element 6 of the block is the row of KIND, so the producer's line is compared with the line
  // really written.
  EXPECT_EQ(p.GetSect_ODSKOMD_DSKO_FLD(*syn), lines[std::find(lines.begin(), lines.end(), block[6]) - lines.begin()]);
  EXPECT_EQ(p.GetSect_ODSKOMD_DSKO_FLDS(ko->Fields()), "OLMDATASETKOMETADATA\\DATASETKO\\FIELDS;2");
}

TEST(WriterRoot, FileSettingRowAndItsFileLists) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  TMDOFileSetting* fs = md.FileSettings().Add();
  fs->DatasetKOId = "KO";
  fs->FileMask = "in/*.txt";
  fs->DelimFields = "\t";
  fs->DelimRecords = "\r\n";
  fs->SkeepHeaderRows = 1;
  // The skip count and the header position share one column: 1 and 2 give "1.2".
  fs->HeaderPos = 2;
  fs->DateFormatA = {"dd.mm.yyyy", "yyyymmdd"};
  // Lists are joined in different ways: the date formats by //, the decimal separators with
  // nothing between them, giving ".,".
  fs->DecimalSepA = {'.', ','};
  fs->XSDFileNames = {"C:\\xsd\\a.xsd", "b.xsd"};
  TMDOFilesettingDOP& ob1 = fs->FileSettingsOB().Add();
  ob1.NPP = 1;
  ob1.FileMask = "a/b";
  TMDOFilesettingDOP& ob2 = fs->FileSettingsOB().Add();
  ob2.NPP = 2;
  ob2.FileMask = "c";
  // The two controls follow the number of files in the header, 1 for on and 0 for off, hence
  // FILESOB;2;1;0.
  fs->FileSettingsOB().PhysControl = fpcControlOn;
  fs->FileSettingsOB().LogicControl = flcControlOff;

  const TLines lines = Written(md);
  const TLines block(std::find(lines.begin(), lines.end(), "DATAFILEMETADATA"),
                     std::find(lines.begin(), lines.end(), "OPERATIONSMETADATA"));
  // In the file the schema names lose their folders and are joined by two backslashes.
  const std::string row = "KO;in\\/*.txt;;;\\t;\\r\\n;1.2;dd.mm.yyyy//yyyymmdd;;;.,;0;;;;;;a.xsd\\\\b.xsd;NONE;;";
  EXPECT_EQ(block, (TLines{"DATAFILEMETADATA", "1", "DATAFILEMETADATA\\FILESETTINGS", row,
                           "DATAFILEMETADATA\\FILESETTINGS\\FILESOB;2;1;0", "1;a\\/b", "2;c", ""}));
  const TMDSaver p = Producer();
  // For the comparison the schema names keep their full paths and are joined by //, so two
  // settings that differ only in the folder give different lines here but the same row in the
  // file.
  EXPECT_EQ(p.GetSect_DFMD_FS(*fs),
            "KO;in\\/*.txt;;;\\t;\\r\\n;1.2;dd.mm.yyyy//yyyymmdd;;;.,;0;;;;;;C:\\xsd\\a.xsd//b.xsd;NONE;;");
  EXPECT_EQ(p.GetSect_DFMD_FS_OB_HDR(fs->FileSettingsOB()), "DATAFILEMETADATA\\FILESETTINGS\\FILESOB;2;1;0");
  EXPECT_EQ(p.GetSect_DFMD_FS_OB(ob1), "1;a\\/b");
  EXPECT_EQ(p.GetSect_DFMD(md.FileSettings()), "1");

  // A version from before the header position takes the skip count alone.
  TMDSaver old;
  old.Init(&md, MDIHist().StructVerFindByVersion("1.4.38.600"), "");
  old.SaveSect_DFMD(md.FileSettings());
  // Saved alone, the section has its header, the count and the sub-section header first, which
  // puts the row at index 3. The first 25 characters end just after "1;", so a position written as
  // "1.2" would fail the comparison.
  EXPECT_EQ(old.Lines()[3].substr(0, 25), "KO;in\\/*.txt;;;\\t;\\r\\n;1;");
}

// The operation blocks with their fixed empty lines.
TEST(WriterRoot, OperationBlockLayouts) {
  const std::string hdr = "OPERATIONSMETADATA\\OPERATIONSONDATASET";
  struct Case {
    const char* name;
    int fieldLinks, keyLinks, indexLinks;
    bool instance, typed;
    // The lines expected from the operation's own row up to the session section. The last empty
    // line closes the operation. Before it, the field links end with one empty line, each key link
    // is followed by one, the index link by two, and the instance by one.
    TLines block;
  } cases[] = {
      {"bare", 0, 0, 0, false, false, {hdr + ";0;", ""}},
      {"field links", 1, 0, 0, false, true, {hdr + ";1;" + Utf8ToCp1251("КОНВ"), "1;;;;;;", "", ""}},
      {"key links", 0, 2, 0, false, false,
       {hdr + ";0;", hdr + "\\DATASETKOLINK;2", "1;;;;;-1", "", "2;;;;;-1", "", ""}},
      {"index links", 0, 0, 1, false, false, {hdr + ";0;", hdr + "\\DATASETKOLINKBYINDEX;1", "1;;;;;0", "", "", ""}},
      {"instance", 0, 0, 0, true, false, {hdr + ";0;", hdr + "\\DATASETINFO", "INST", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new model for each case, so that the links of one layout do not carry over into the next.
    TAppParams appParams;
    TMDOMetadata md{appParams};
    TMDOOperation* op = md.Operations().Add();
    if (c.typed) op->TypeOperation = toCONV;
    for (int i = 0; i < c.fieldLinks; ++i) op->FieldLinks().Add();
    for (int i = 0; i < c.keyLinks; ++i) op->FieldKeyLinks().Add();
    for (int i = 0; i < c.indexLinks; ++i) op->IndexLinks().Add();
    if (c.instance) op->DatasetInfo().SetValue("INST");
    const TLines lines = Written(md);
    // Two lines are stepped over, the section header and the count of operations.
    const auto begin = std::find(lines.begin(), lines.end(), "OPERATIONSMETADATA") + 2;
    EXPECT_EQ(TLines(begin, std::find(begin, lines.end(), "SESSIONINFO")), c.block);
    EXPECT_EQ(Producer().GetSect_OMD_DS(*op), c.block[0]);
  }
}

TEST(WriterRoot, SaveFailuresArriveWithEveryLevel) {
  TTempFolder dir("writer");
  TAppParams appParams;
  TMDOMetadata md{appParams};
  const std::string path = dir.Path() + "/m.cfg";
  WriteFileAtomic(path + ".keep", "");
  // The folder of that name makes the final replacement fail after all sections were formed, so
  // the message has only the two file levels.
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  TMDSaver saver;
  saver.Init(&md, MDIHist().StructVerLast(), path);
  EXPECT_EQ(ErrorOf([&] { saver.Save(); }),
            "Сбой сохранения метаданных в файл.\r\nСбой сохранения метаданных в файл \"" + path +
                "\".\r\nОшибка: \"21 - Is a directory\".");

  TMDSaver unbound;
  // Without a structure version the save stops at the first section. The message names
  // OPERATIONMODES and no system error, as the file is not reached.
  unbound.Init(&md, nullptr, path);
  EXPECT_EQ(ErrorOf([&] { unbound.Save(); }),
            "Сбой сохранения метаданных в файл.\r\nСбой формирования секции \"OPERATIONMODES\".\r\n"
            "Версия структуры метаданных не определена.");
}

// The comparison reaches the producers through its own interface, by name.
TEST(WriterRoot, TheComparisonAsksTheWriterForItsLines) {
  TAppParams appParams;
  TMDOMetadata md{appParams};
  md.SessionInfo().DefSessionName = "S";
  TMDOOperation* op = md.Operations().Add();
  op->FieldKeyLinks().Add()->DatasetKO1Id = "A";
  const std::unique_ptr<ICfgLineProducer> lines = MakeSaverLineProducer(md);
  const TMDSaver p = Producer();
  // The enumerator chooses the producer and the object supplies the data; the default session name
  // lands in the sixth column.
  EXPECT_EQ(lines->GetSect(TSectProducer::GetSect_SI, md.SessionInfo()), ";;;;;S;;");
  EXPECT_EQ(lines->GetSect(TSectProducer::GetSect_OMD_ODS_FKLINK, *op->FieldKeyLinks().Items(0)),
            p.GetSect_OMD_ODS_FKLINK(*op->FieldKeyLinks().Items(0)));
  EXPECT_EQ(lines->GetSect(TSectProducer::GetSect_OMD_DS, *op), p.GetSect_OMD_DS(*op));
  // An object of another class is refused, not misread.
  EXPECT_THROW(lines->GetSect(TSectProducer::GetSect_OM, md.SessionInfo()), std::exception);
}

// Installed, the writer serves the comparison of two roots: a variable that
// differs shows in the lines of both sides.
TEST(WriterRoot, ComparisonOfTwoRootsRunsOnTheWritersLines) {
  // Must come before CompareBy, because the comparison gets its lines from the installed writer.
  InstallMDSaver();
  TAppParams appParams;
  TMDOMetadata a{appParams}, b{appParams};
  // Both models get the same variable, so the first comparison has to find them equal.
  for (TMDOMetadata* md : {&a, &b}) md->Datasets().Add()->Vars().Add()->Id = "$V";
  TCompareLines left, right;
  EXPECT_TRUE(a.CompareBy(b, left, right));
  b.Datasets().Items(0)->Vars().Items(0)->Expression = "X";
  // Emptied so that the checks below see only the lines of the second comparison.
  left.clear();
  right.clear();
  EXPECT_FALSE(a.CompareBy(b, left, right));
  // Looks for a line with exactly this text anywhere in a side, so the test does not depend on
  // which other lines the comparison adds.
  auto has = [](const TCompareLines& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const TCompareLine& l) { return l.Text == text; });
  };
  // The changed model was passed as the other root, so its row with X appears on the right, while
  // the left shows the same column empty.
  EXPECT_TRUE(has(right, "1;$V;NONE;;;;;;;;X;NONE;0;NONE"));
  EXPECT_TRUE(has(left, "1;$V;NONE;;;;;;;;;NONE;0;NONE"));
}

}  // namespace
}  // namespace zavek
