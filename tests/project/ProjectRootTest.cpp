/*
 * Exercises the project as the root of its data sets, links and session data, mostly in memory and
 * partly through files. The helpers fill the project's own lists and hand back references into
 * them, so those references hold only while the project keeps the items. Links tie a requested
 * data set to an external one, and lookups, code pages and the express control are then asked of
 * the project. The last tests save and reload a project, build the organisation's name and make a
 * CFG load fail.
 */
#include "project/Project.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "ProjectTestSupport.h"
#include "TestSupport.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/ModelFiles.h"
#include "vocabulary/Exceptions.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

// Add appends, so the new data set is the last item. The static cast relies on that: the item was
// made as a TMDDatasetBase just before.
TMDDataSet& AddDataSet(TMDProject& project, const std::string& name) {
  project.ListDS().Add(std::make_unique<TMDDatasetBase>());
  auto* ds = static_cast<TMDDataSet*>(project.ListDS().Items(project.ListDS().Count() - 1));
  ds->SetMDName(name);
  return *ds;
}

// AddField is called on the concrete class, so the kind is found out first. Whatever is not a
// TMDDataSetKO is taken for a TMDDatasetBase, which holds for the data sets these tests create.
TMDField& AddField(TMDDataSet& ds, const std::string& name) {
  TMDField* f = dynamic_cast<TMDDataSetKO*>(&ds) ? static_cast<TMDDataSetKO&>(ds).AddField()
                                                 : static_cast<TMDDatasetBase&>(ds).AddField();
  f->SetMDName(name);
  return *f;
}

// The external data set is added first, so the status can be seen to stay epsNone with it alone
// and to change only with the requested one.
TEST(ProjectRoot, StatusAndContentFollowTheRequestedDataSetsAndLinks) {
  TTestProject project;
  EXPECT_EQ(project.StatusProject(), epsNone);
  EXPECT_FALSE(project.IsExistsMetadata());
  project.AddNewDatasetKO();
  EXPECT_EQ(project.StatusProject(), epsNone) << "external data sets do not count";
  TMDDatasetBase& ds = project.AddNewDatasetBase();
  EXPECT_EQ(project.CountDataSet(), 1);
  EXPECT_EQ(project.GetDataset(0), &ds);
  EXPECT_EQ(project.ListDSKO().Count(), 1);
  EXPECT_EQ(project.StatusProject(), epsEdit);
  EXPECT_FALSE(project.IsExistsMetadata()) << "one data set and no link";
}

// A requested data set ACCOUNTS (ID, SUM, NOTE) and its external copy made
// from it, whose fields are SUM, ID and an own one.
struct TAutoLinkFixture {
  // Project must stay the first member: Accounts and Ko are references initialised from it, in
  // order of declaration. The common fields stand in a different order on the two sides, so
  // pairing by position would give ID=SUM and be noticed.
  TTestProject Project;
  TMDDataSet& Accounts = AddDataSet(Project, "ACCOUNTS");
  TMDDataSetKO& Ko = Project.AddNewDatasetKO();
  TAutoLinkFixture() {
    for (const char* f : {"ID", "SUM", "NOTE"}) AddField(Accounts, f);
    for (const char* f : {"SUM", "ID", "EXTRA"}) AddField(Ko, f);
    Ko.SetMDName("ACCOUNTS_KO");
    // The parent is named by identifier, not by data set name; AvtoCreateDSLink finds ACCOUNTS
    // through this value.
    Ko.ParentDatasetId = Accounts.Id();
  }
  // The field links as "left=right" by field name.
  static std::vector<std::string> FieldPairs(const TMDDSLink& link) {
    // Pairs are listed in the order of the link's field links, so a comparison checks the order as
    // well as the matches.
    std::vector<std::string> out;
    for (int i = 0; i < link.CountFieldLink(); ++i)
      out.push_back(link.GetFieldLink(i)->LeftSide().Field()->MDName() + "=" +
                    link.GetFieldLink(i)->RightSide().Field()->MDName());
    return out;
  }
};

// Runs once with no link given, where a new one must appear in the project, and once with an empty
// link to be filled. In both cases the project ends with exactly one link, requested data set
// first.
TEST(ProjectRoot, AnExternalDataSetIsLinkedToItsParentFieldByField) {
  for (bool target : {false, true}) {
    SCOPED_TRACE(target);
    TAutoLinkFixture f;
    TMDDSLink* given = target ? &f.Project.Links().AddNew<TMDDSLink>() : nullptr;
    TMDDSLink* link = f.Project.AvtoCreateDSLink(f.Ko, given);
    ASSERT_NE(link, nullptr);
    if (target) {
      EXPECT_EQ(link, given);
    }
    ASSERT_EQ(f.Project.CountListLink(), 1);
    EXPECT_EQ(f.Project.GetDSLink(0), link);
    ASSERT_EQ(link->CountDS(), 2);
    EXPECT_EQ(link->GetDS(0), &f.Accounts);
    EXPECT_EQ(link->GetDS(1), &f.Ko);
    EXPECT_FALSE(f.Accounts.EnabledAccessibilityByOperation()) << "taken into use";
    EXPECT_FALSE(f.Ko.EnabledAccessibilityByOperation());
    // The order is that of the parent's fields, although the external data set begins with SUM.
    // NOTE and EXTRA have no partner and get no field link.
    EXPECT_EQ(TAutoLinkFixture::FieldPairs(*link), (std::vector<std::string>{"ID=ID", "SUM=SUM"}));
  }
}

// A refusal must leave no trace: no half-made link in the list, and the external data set still
// free for an operation.
TEST(ProjectRoot, AnExternalDataSetWithoutItsParentGetsNoLink) {
  TAutoLinkFixture f;
  f.Ko.ParentDatasetId = "missing";
  EXPECT_EQ(f.Project.AvtoCreateDSLink(f.Ko, nullptr), nullptr);
  EXPECT_EQ(f.Project.CountListLink(), 0);
  EXPECT_TRUE(f.Ko.EnabledAccessibilityByOperation());
  // Its parent's identifier names an external data set: still none.
  f.Ko.ParentDatasetId = f.Ko.Id();
  EXPECT_EQ(f.Project.AvtoCreateDSLink(f.Ko, nullptr), nullptr);
  EXPECT_EQ(f.Project.CountListLink(), 0);
}

// The answer depends on the reference as well as on its data set: ko has pcDOS866, yet its
// reference in the disabled link gives pcNONE. A virtual external side has no file setting here
// and takes the page of the requested data set it was initialised from.
TEST(ProjectRoot, TheCodePageOfAReferenceComesFromItsFirstEnabledLink) {
  TTestProject project;
  auto& base = static_cast<TMDDatasetBase&>(AddDataSet(project, "V1"));
  base.PageCode = pcUTF8;
  TMDDataSetKO& ko = project.AddNewDatasetKO();
  ko.FileSetting().fPageCode = pcDOS866;

  // The disabled link stands before the enabled one and holds the same external data set, so a
  // search that ignored EnabledLink would give onlyOff a page.
  TMDDSLink& off = project.Links().AddNew<TMDDSLink>();
  off.EnabledLink = false;
  // AddDS returns the index of the new reference, which GetDSURL turns into the reference itself.
  TMDDatasetURL* onlyOff = off.GetDSURL(off.AddDS(ko));
  TMDDSLink& on = project.Links().AddNew<TMDDSLink>();
  TMDDatasetURL* requested = on.GetDSURL(on.AddDS(base));
  TMDDatasetURL* external = on.GetDSURL(on.AddDS(ko));
  auto& virtualSide = on.ListDatasetURL().AddNew<TMDVirtualDatasetKOURL>();
  virtualSide.Init(base);
  TMDDatasetURL stranger;

  struct Case {
    const char* name;
    const TMDDatasetURL* ref;
    enumPageCode page;
  };
  const Case cases[] = {
      {"external", external, pcDOS866},    {"virtual external", &virtualSide, pcUTF8},
      {"requested", requested, pcNONE},    {"only in a disabled link", onlyOff, pcNONE},
      {"in no link", &stranger, pcNONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(project.FindPageCodeForDSKOByUrl(c.ref), c.page);
  }
}

// Both pairs, ACCOUNTS with ACCOUNTS_KO and DEMANDS with DEMANDS_KO, must share a link and have
// files. In the last case the first ACCOUNTS link has no file, so the answer is false although a
// later link with the same names has one.
TEST(ProjectRoot, ExpressControlNeedsDeliveredAccountsAndDemands) {
  // Per link: requested name, external name, whether the external has files.
  struct TLinkSpec {
    const char *base, *ko;
    bool files;
  };
  struct Case {
    const char* name;
    std::vector<TLinkSpec> links;
    bool enabled;
  };
  const Case cases[] = {
      {"both delivered", {{"ACCOUNTS", "ACCOUNTS_KO", true}, {"DEMANDS", "DEMANDS_KO", true}}, true},
      {"demands without files", {{"ACCOUNTS", "ACCOUNTS_KO", true}, {"DEMANDS", "DEMANDS_KO", false}}, false},
      {"no demands", {{"ACCOUNTS", "ACCOUNTS_KO", true}}, false},
      {"external under another name", {{"ACCOUNTS", "ACCOUNTS_KO", true}, {"DEMANDS", "OTHER_KO", true}}, false},
      {"the first link holding both decides",
       {{"ACCOUNTS", "ACCOUNTS_KO", false}, {"ACCOUNTS", "ACCOUNTS_KO", true}, {"DEMANDS", "DEMANDS_KO", true}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTestProject project;
    TLinkedFiles files;
    // Each entry makes data sets of its own, even under a repeated name, so the last case has two
    // requested data sets called ACCOUNTS.
    for (const TLinkSpec& l : c.links) {
      TMDDSLink& link = project.Links().AddNew<TMDDSLink>();
      link.AddDS(AddDataSet(project, l.base));
      TMDDataSetKO& ko = project.AddNewDatasetKO();
      ko.SetMDName(l.ko);
      TMDDatasetURL& ref = *link.GetDSURL(link.AddDS(ko));
      // The file belongs to the reference within this link, not to the external data set as a
      // whole.
      if (l.files) files.Link(ref, std::string("/d/") + l.ko + ".txt");
    }
    EXPECT_EQ(project.EnabledExpressControl(), c.enabled);
  }
}

// The number is the lowest free one, not the highest plus one: with 001 and 003 taken the next is
// 002.
TEST(ProjectRoot, VirtualDataSetNamesFillTheFirstGap) {
  TTestProject project;
  EXPECT_EQ(project.GenVirtualDSName(), "VDATASET001");
  AddDataSet(project, "VDATASET001");
  AddDataSet(project, "VDATASET003");
  EXPECT_EQ(project.GenVirtualDSName(), "VDATASET002");
}

// Identifier and name are separate keys, so a name passed to FindDS finds nothing. Names are
// compared with regard to case; a miss is nullptr or, for the index, -1.
TEST(ProjectRoot, DataSetsAreFoundByIdentifierOrName) {
  TTestProject project;
  TMDDataSet& accounts = AddDataSet(project, "ACCOUNTS");
  EXPECT_EQ(project.FindDS(accounts.Id()), &accounts);
  EXPECT_EQ(project.FindDS("ACCOUNTS"), nullptr);
  EXPECT_EQ(project.FindDSByMDName("ACCOUNTS"), &accounts);
  EXPECT_EQ(project.FindDSIndexByMDName("accounts"), -1);
}

// The data sets alone are not metadata; IsExistsMetadata turns true once a link joins them.
TEST(ProjectRoot, ReferencesResolveThroughTheProject) {
  TTestProject project;
  TMDDataSet& accounts = AddDataSet(project, "ACCOUNTS");
  auto& ko = project.ListDSKO().AddNew<TMDDataSetKO>();
  ko.SetMDName("ACCOUNTS_KO");
  EXPECT_EQ(project.GetItemDSKOByID(ko.Id()), &ko);
  EXPECT_EQ(project.GetItemsDSKOByName("ACCOUNTS_KO"), &ko);
  EXPECT_EQ(project.FindDS(ko.Id()), nullptr) << "external data sets are not searched";
  EXPECT_FALSE(project.IsExistsMetadata());

  TMDDSLink& link = project.Links().AddNew<TMDDSLink>();
  link.AddDS(accounts);
  link.AddDS(ko);
  EXPECT_TRUE(project.IsExistsMetadata());
  EXPECT_EQ(link.ParentProject(), &project);
  EXPECT_EQ(link.GetDS(0), &accounts);
  EXPECT_EQ(link.GetDS(1), &ko);
  EXPECT_EQ(project.DefaultLink().GetDS(0)->MDName(), kDefaultDataSetBase);

  // Clean empties all three lists, so the references taken above are not used after it.
  project.Clean();
  EXPECT_EQ(project.CountListLink(), 0);
  EXPECT_EQ(project.CountDataSet(), 0);
  EXPECT_EQ(project.ListDSKO().Count(), 0);
}

TEST(ProjectRoot, TheProjectFileKeepsLinksAndLogLines) {
  RegisterProjectClasses();
  TTempFolder dir("zavek_rootfile");
  const std::string file = dir.File("Project.xml");
  TTestProject saved;
  TMDDataSet& accounts = AddDataSet(saved, "ACCOUNTS");
  auto& ko = saved.ListDSKO().AddNew<TMDDataSetKO>();
  ko.SetMDName("ACCOUNTS_KO");
  TMDDSLink& link = saved.Links().AddNew<TMDDSLink>();
  link.AddDS(accounts);
  link.AddDS(ko);
  link.EnabledLink = false;
  // One Cyrillic and one Latin line, so the comparison after the load also covers the text
  // encoding.
  saved.ListLogMetadata = {"первая строка", "second"};
  SaveModelToXmlFile(file, saved);

  TTestProject loaded;
  EXPECT_EQ(LoadModelFromXmlFile(file, loaded), "");
  ASSERT_EQ(loaded.CountListLink(), 1);
  const TMDDSLink& back = *loaded.GetDSLink(0);
  EXPECT_FALSE(back.EnabledLink);
  ASSERT_EQ(back.CountDS(), 2);
  // Identifiers survive the file, which is why the identifier of the saved data set finds its
  // counterpart here. The pointers compared both belong to the loaded project.
  EXPECT_EQ(back.GetDS(0), loaded.FindDS(accounts.Id())) << "the reference finds the loaded data set";
  EXPECT_EQ(back.GetDS(1), loaded.GetItemsDSKOByName("ACCOUNTS_KO"));
  EXPECT_EQ(loaded.ListLogMetadata, saved.ListLogMetadata);
  EXPECT_EQ(loaded.DefaultLink().CountDS(), 1) << "the placeholder is not doubled by a load";
  // The data sets and operations write the same rows: the record delimiter
  // "\r\n" comes back whole, not as "\n".
  auto* backDS = dynamic_cast<TMDDatasetBase*>(loaded.FindDS(accounts.Id()));
  ASSERT_NE(backDS, nullptr);
  EXPECT_EQ(static_cast<TMDDatasetBase&>(accounts).DelimRecords, "\r\n");
  EXPECT_EQ(backDS->DelimRecords, "\r\n");
  EXPECT_EQ(loaded.ResultMetaData(), saved.ResultMetaData());
}

// The registration number stands even without the organisation's name, but the branch number is
// dropped without the branch's name: "123" and "7" alone give only the first. Commas join a name
// to its number, a semicolon joins the two halves.
TEST(ProjectRoot, TheOrganisationNameJoinsOnlyThePartsPresent) {
  struct Case {
    const char *name, *regN, *filName, *filNumb, *full;
  };
  const Case cases[] = {
      {"Банк", "123", "Филиал", "7", "Банк, регистрационный номер 123; Филиал, порядковый номер 7"},
      {"", "", "Филиал", "7", "Филиал, порядковый номер 7"},
      {"", "123", "", "7", "регистрационный номер 123"},
      {"Банк", "", "", "", "Банк"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    TTestProject project;
    project.SessionInfo().KOName = c.name;
    project.SessionInfo().KORegN = c.regN;
    project.SessionInfo().FilName = c.filName;
    project.SessionInfo().FilNumb = c.filNumb;
    EXPECT_EQ(project.GetKOFullName(), c.full);
  }
}

// A failed load must raise TErrorLoadCFGException and leave the project without a file name or
// hash. Outside batch mode the message is wrapped with the file and the log's name; in batch mode
// the wrapping text must be absent.
TEST(ProjectRoot, AnUnreadableCfgNamesTheFileAndTheLog) {
  TParamsGuard params;
  TTempFolder dir("zavek_root");
  const std::string cfg = dir.File("broken.cfg");
  std::ofstream(cfg, std::ios::binary) << "not a metadata file";
  struct Case {
    bool batch;
    std::string message;
  };
  const Case cases[] = {
      {false, "Произошел сбой загрузки файла метаданных\r\n" + cfg + ".\r\nПодробная информация размещена в zavek.log."},
      {true, ""},  // the inner message alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.batch);
    // The project's own switch decides, the program's says the other.
    TAppParams own;
    own.ExecAUTO = c.batch;
    TParamsGuard::P().ExecAUTO = !c.batch;
    // The parameters are declared before the project and so outlive it.
    TMDProject project(own);
    bool threw = false;
    try {
      project.LoadMetadataTambrix(cfg, false, true);
    } catch (const TErrorLoadCFGException& e) {
      threw = true;
      if (!c.batch)
        EXPECT_EQ(std::string(e.what()), c.message);
      else
        EXPECT_EQ(std::string(e.what()).find("Произошел сбой"), std::string::npos);
    }
    // The flag catches a load that raises nothing, in which case no check inside the handler would
    // run.
    EXPECT_TRUE(threw);
    EXPECT_EQ(project.MetadataFileName(), "");
    EXPECT_EQ(project.HashCfgFileInClass(), "");
    EXPECT_FALSE(own.LogUndepSave) << "restored after the load";
  }
}

}  // namespace
}  // namespace zavek
