// The service folder of output carriers: which files "inf" gets, the merged
// inventory's numbering, the expansion pages, the hash list against the hash
// tool, and the inventory templates themselves.
#include "LayoutFixture.h"

#include "integrity/EDocInventory.h"
#include "integrity/HashTool.h"
#include "ScriptedDialogs.h"
#include "carrierlayout/CarrierAdd.h"
#include "carrierlayout/InventoryReports.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "project/ModelFiles.h"
#include "carriers/CarrierClasses.h"
#include "reports/TemplateReport.h"
#include "services/FileRoutines.h"

namespace zavek::test {
namespace {

// Points at the program's own form templates rather than at test copies, so a change to a form is
// checked here too.
const std::string kForms = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/forms/";

// Directory iteration has no fixed order, hence the sort. It compares bytes, so capitals come
// before small letters and attachED.html ends up last in the expected lists.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Extends the layout fixture with what the service folder needs: both inventory templates and the
// real hash tool. The host gets bare pointers while ownership stays here, so a test can withdraw a
// template by setting the host's pointer to null.
class ServiceFilesTest : public LayoutTest {
 protected:
  // The base set-up has to come first, because Host and Temp, used below, belong to it. Failed
  // loads end the test here instead of showing up later as missing pages.
  void SetUp() override {
    LayoutTest::SetUp();
    // The carriers and the project are written as XML by their class names,
    // which the program registers at start-up.
    static const bool registered = (RegisterCarrierClasses(), RegisterProjectClasses(), true);
    (void)registered;
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
    ED = LoadInventoryReport(kForms, kInventoryTemplateED, kInventoryStyleED);
    Expansion = LoadInventoryReport(kForms, kInventoryTemplateExpansion, kInventoryStyleExpansion);
    ASSERT_TRUE(ED && Expansion);
    Host.ED = ED.get();
    Host.Expansion = Expansion.get();
    Tool = std::make_unique<TToolFileHashTool>(ZAVEK_TALLYX_PATH, Temp);
    Host.Tool = Tool.get();
  }
  std::unique_ptr<TMDReport> ED, Expansion;
  std::unique_ptr<TToolFileHashTool> Tool;
};

// Of the three session files Protocol1.txt and Project.xml are copied to "inf" and Other.txt is
// not. The session's hash list deliberately holds made-up values, so each line in the result shows
// where it came from.
TEST_F(ServiceFilesTest, CarrierGetsInventoriesDescriptionsHashListAndSessionFiles) {
  TMDLocationItemProjects& s = AddSession({{"a.dat", 100}, {"b.dat", 200}});
  WriteFileAtomic(s.SourceProjectPath + "Protocol1.txt", "p1");
  WriteFileAtomic(s.SourceProjectPath + "Project.xml", "<x/>");
  WriteFileAtomic(s.SourceProjectPath + "Other.txt", "o");
  TFileHashList session{"MD.xml=SESSIONHASH", "Protocol1.txt=P1HASH"};
  SaveStringListBase64(session, s.SourceProjectPath + "HInfo.dat");
  Place();
  Run.PrepareOutputCatalogWithCarrier(Tmp.File("_OutCD/"));
  const std::string inf = Root + "CD1/inf/";
  EXPECT_EQ(FolderNames(inf), (std::vector<std::string>{"CurrCDInfo.xml", "FullCDInfo.xml", "FullMetadata.cfg",
                                                          "HInfo.dat", "MD.xml", "Project.xml", "Protocol1.txt",
                                                          "attachED.html"}));
  // The list holds the files made for "inf", hashed by the hash tool; the
  // session's lines come in afterwards without replacing the carrier's.
  TFileHashList list;
  LoadStringListBase64(list, inf + "HInfo.dat");
  // Five files made for "inf" plus the session's line for Protocol1.txt. HInfo.dat does not list
  // itself, and Project.xml has no line in the session's list to bring along.
  ASSERT_EQ(list.size(), 6u);
  for (const std::string& line : list) {
    SCOPED_TRACE(line);
    const std::string name = line.substr(0, line.find('='));
    const std::string hash = line.substr(line.find('=') + 1);
    // The made-up value proves that the session's line was carried over and not calculated again.
    // MD.xml takes the other branch, so its SESSIONHASH must have lost to the carrier's own hash.
    if (name == "Protocol1.txt") EXPECT_EQ(hash, "P1HASH");
    else EXPECT_EQ(hash, Tool->CalcFileHashByTool(inf + name, hsLEN256));
  }
  const std::string page = Cp1251ToUtf8(ReadWholeFile(inf + "attachED.html"));
  // One row per file: number, data set caption, period, and the packed name with ".zip", not the
  // source name.
  EXPECT_NE(page.find("<td>1</td><td>K caption</td><td>01.01.2020 - 31.03.2020</td><td>a.dat.zip</td>"),
            std::string::npos)
      << page;
  // Traces the template leaves in the page when a field or object could not be resolved.
  for (const char* fault : {"{Атрибут", "{Объект", "{ERROR", "{Error"}) EXPECT_EQ(page.find(fault), std::string::npos);
}

// Brought back into a project, the carrier checks against its own hash list.
TEST_F(ServiceFilesTest, CarrierPassesItsHashCheckUntilADescriptionChanges) {
  AddSession({{"a.dat", 100}});
  Place();
  Run.PrepareOutputCatalogWithCarrier({});
  const std::string inf = Root + "CD1/inf/";
  // Must exist before the check, which reports mismatches through dialogs; this records them
  // instead of waiting for a user.
  TScriptedDialogs dialogs;
  CheckCarrierHashes(inf, "CD1", *Tool, Temp);
  // The streamed text is evaluated only when the expectation fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(dialogs.Seen.empty()) << dialogs.Texts().front();
  WriteFileAtomic(inf + "MD.xml", "<changed/>");
  CheckCarrierHashes(inf, "CD1", *Tool, Temp);
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{
                "В составе носителя \"CD1\" обнаружено несоответствие контрольных сумм для файлов:\r\nMD.xml."});
}

// Sizes are chosen against the names: by size k1b would precede k1a and k2c would come first in
// K2. The expected rows therefore show that names decide the order within a document, while the
// number runs on from one document to the next.
TEST_F(ServiceFilesTest, FilesAreNumberedAcrossDocumentsInNameOrder) {
  TMDLocationItemProjects& s = AddSession({{"k1b.dat", 10}, {"k1a.dat", 11}}, tdESD, "K1");
  AddDataSet(s, {{"k2c.dat", 12}, {"k2a.dat", 13}, {"k2b.dat", 14}}, tdESD, "K2");
  Place();
  // All files must share one carrier, as the numbering is checked within a single merged
  // inventory.
  ASSERT_EQ(Carriers().Count(), 1);
  TMDCarrier& cd = Carriers().GetItemCarrier(0);
  // A paper document added by hand, with no data set behind it; it comes after the data sets'
  // files and takes number 6.
  EDoc& ed = cd.DocList(TMDCarrier::dkED)->GetDocs().AddDoc("Бумага", -1);
  ed.Files().AddFileEDocFile("p.pdf", "x", "", "", "", "", "", "", 0);
  Run.PrepareOutputCatalogWithCarrier({});
  // The merged list is still held by the report after the run. The cast to a reference throws if
  // the resource is of another type, which fails the test.
  auto& merged = dynamic_cast<TEDocList&>(*ED->Resource().Get(0));
  std::vector<std::string> rows;
  for (int d = 0; d < merged.Documents().Count(); ++d)
    for (int f = 0; f < merged.Documents().Document(d).FileList().Count(); ++f) {
      const TEDocFile& file = merged.Documents().Document(d).FileList().File(f);
      rows.push_back(std::to_string(file.AbsNumber) + " " + file.FileName);
    }
  EXPECT_EQ(rows, (std::vector<std::string>{"1 k1a.dat.zip", "2 k1b.dat.zip", "3 k2a.dat.zip", "4 k2b.dat.zip",
                                            "5 k2c.dat.zip", "6 p.pdf"}));
  EXPECT_TRUE(merged.CarrierMode);
  // A data set of type tdESD gets no expansion page, in contrast to the tdEVI one in the next
  // test.
  EXPECT_FALSE(std::filesystem::exists(Root + "CD1/inf/attachEXP_K1.html"));
}

TEST_F(ServiceFilesTest, ElectronicInformationDataSetGetsAnExpansionPage) {
  TMDLocationItemProjects& s = AddSession({{"e.xml", 10}}, tdEVI, "EVI1");
  // The name must match the one given to AddSession, as the result is dereferenced without a
  // check.
  auto& ko = *s.Project().GetItemsDSKOByName("EVI1");
  TMDField* field = ko.AddField();
  field->SetMDName("SUMMA");
  field->TypeField = tfREAL;
  auto attr = std::make_unique<TMDFieldAttributeDSKO>();
  // Contains ">" so that the page must show it escaped as "&gt;".
  attr->Expression = "SUMMA > 0";
  field->SetAttributeDSKO(std::move(attr));
  Place();
  Run.PrepareOutputCatalogWithCarrier({});
  const std::string page = Cp1251ToUtf8(ReadWholeFile(Root + "CD1/inf/attachEXP_EVI1.html"));
  EXPECT_NE(page.find("формата выборки данных «EVI1 caption»"), std::string::npos) << page;
  EXPECT_NE(page.find("<td>SUMMA</td><td>REAL</td>"), std::string::npos) << page;
  EXPECT_NE(page.find("4.2.14. Выражение: SUMMA &gt; 0"), std::string::npos) << page;
}

// Without this template the descriptions, the session files and the hash list are left out as
// well, not just the page. is_empty throws for a missing path, so this also shows that the folder
// itself was created.
TEST_F(ServiceFilesTest, WithoutTheInventoryTemplateInfStaysEmpty) {
  Host.ED = nullptr;
  AddSession({{"a.dat", 10}});
  Place();
  Run.PrepareOutputCatalogWithCarrier({});
  EXPECT_TRUE(std::filesystem::is_empty(Root + "CD1/inf/"));
}

TEST_F(ServiceFilesTest, NewInventoryPrintsTheBlanksOfThePrintedForm) {
  // Feeds the report an empty list directly, without a carrier run, so the date fields have no
  // value and must print as underscores to be filled in by hand.
  ED->Resource().Add(std::make_unique<TEDocList>());
  ED->SaveResultToFile(Tmp.File("empty.html"));
  const std::string page = Cp1251ToUtf8(ReadWholeFile(Tmp.File("empty.html")));
  EXPECT_NE(page.find("от «____» ________ ______ г."), std::string::npos) << page;
  EXPECT_NE(page.find("антивирусная база от «____» _________ _____ г."), std::string::npos) << page;
  EXPECT_EQ(page.find("{Атрибут"), std::string::npos) << page;
}

}  // namespace
}  // namespace zavek::test
