// The control page's list: numbers, paths and the physical control's
// result of each file, the header cycle, and the clash hint.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "carriers/MDFile.h"
#include "carriers/MasterFileLink.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "services/AppParams.h"
#include "ui/presenters/run/ControlPage.h"

namespace zavek {
namespace {

// The control page is filled from plain data and read back the way a view would read it: a data
// set's row hangs from the root, its files' rows hang from the data set, and text, colour and hint
// are asked for by row key. Header clicks reorder the files under their data set, so the tests
// fetch the keys again by position after a click. The button states and the colouring rule come
// from free functions that are tested without a page.
std::vector<TControlPageDataSet> ControlPageFixture() {
  TControlPageDataSet ds{"KO_CL - Сведения о клиентах", {}};
  // The files come as B, C, A, so the filled order, the ascending order and the descending order
  // are three different sequences and each step of the header cycle can be recognised.
  ds.Files.push_back({"B.TXT", "/data/B.TXT", "/data/B.TXT", "", true, "AA11", "", false, false, 0});
  ds.Files.push_back({"C.TXT", "/data/p.zip[C.TXT]", "/data/p.zip/C.TXT", "/data/p.zip", true, "", "Не рассчитана", false,
                      false, 1});
  // This file carries the text FF00, but the page shows "Файл отсутствует" in its result column
  // and colours the row red.
  ds.Files.push_back({"A.TXT", "/data/A.TXT", "/data/A.TXT", "", false, "FF00", "", true, false, 2});
  return {ds};
}

TEST(ControlPage, FilesShowTheirPathAndThePhysicalControlsResult) {
  TControlPagePresenter page;
  page.Fill(ControlPageFixture());
  // Rows are reached from their parent: first the data set under the root, then the files under
  // the data set.
  const TRowKey ds = page.Row(kRootRow, 0);
  EXPECT_EQ(page.Text(ds, 0), "1.");
  EXPECT_EQ(page.Text(ds, 1), "KO_CL - Сведения о клиентах");
  struct Case {
    int row;
    const char *number, *name, *result;
    bool red;
  };
  for (const Case& c : {Case{0, "1.1.", "B.TXT", "AA11", false}, Case{1, "1.2.", "C.TXT", "Не рассчитана", false},
                        Case{2, "1.3.", "A.TXT", "Файл отсутствует", true}}) {
    SCOPED_TRACE(c.name);
    const TRowKey f = page.Row(ds, c.row);
    EXPECT_EQ(page.Text(f, 0), c.number);
    EXPECT_EQ(page.Text(f, 1), c.name);
    EXPECT_EQ(page.Text(f, 3), c.result);
    // Red is checked by a foreground colour being present; the other files have none.
    EXPECT_EQ(page.Foreground(f, 1).has_value(), c.red);
  }
  EXPECT_TRUE(page.HasFiles());
  EXPECT_EQ(page.Column(3).Title, "Результат физического контроля");
}

TEST(ControlPage, HeaderClicksCycleDescendingAscendingUnsorted) {
  TControlPagePresenter page;
  page.Fill(ControlPageFixture());
  const TRowKey ds = page.Row(kRootRow, 0);
  // The names are read by position on each call, because a sort changes which file stands at a
  // position.
  auto names = [&] {
    std::string s;
    for (int i = 0; i < page.RowCount(ds); ++i) s += page.Text(page.Row(ds, i), 1) + " ";
    return s;
  };
  // The number column does not sort: after the click the sort column is still -1.
  page.HeaderClick(0);
  EXPECT_EQ(page.SortColumn(), -1);
  page.HeaderClick(1);
  // From B, C, A the first click gives C, B, A, the second A, B, C, and the third returns to the
  // filled order with no sort column.
  EXPECT_EQ(names(), "C.TXT B.TXT A.TXT ");
  page.HeaderClick(1);
  EXPECT_EQ(names(), "A.TXT B.TXT C.TXT ");
  page.HeaderClick(1);
  EXPECT_EQ(names(), "B.TXT C.TXT A.TXT ");
  EXPECT_EQ(page.SortColumn(), -1);
  // Another column starts descending again.
  page.HeaderClick(2);
  // Column 2 was left in the middle of its cycle; the click on column 3 starts a new cycle and
  // does not continue that one.
  page.HeaderClick(3);
  EXPECT_EQ(page.SortColumn(), 3);
  EXPECT_TRUE(page.Descending());
}

// Names sort as a person of the user's locale reads them: letters of one
// alphabet together whatever their case, the small letter first, the
// locale's own alphabet first; byte order would put "Z" before "a", "Б"
// before "б" and Latin before Cyrillic.
TEST(ControlPage, NamesSortByTheUsersLocale) {
  // The value is copied before setenv, which may invalidate the pointer from getenv. Later the
  // pointer is only tested for null, which tells an unset variable from one set to an empty
  // string.
  const char* before = std::getenv("LC_ALL");
  const std::string saved = before ? before : "";
  // The locale has to be in place before the page sorts, since the expected order depends on it.
  setenv("LC_ALL", "ru_RU.UTF-8", 1);
  TControlPageDataSet ds{"KO_CL", {}};
  int tag = 0;
  for (const char* name : {"Б.TXT", "Z.TXT", "я.TXT", "б.TXT", "a.TXT"})
    ds.Files.push_back({name, std::string("/d/") + name, std::string("/d/") + name, "", true, "", "", false, false,
                        tag++});
  TControlPagePresenter page;
  page.Fill({ds});
  const TRowKey set = page.Row(kRootRow, 0);
  auto column = [&](int c) {
    std::string s;
    for (int i = 0; i < page.RowCount(set); ++i) s += page.Text(page.Row(set, i), c) + " ";
    return s;
  };
  // The first click sorts descending, so this line is the exact reverse of the ascending one
  // below.
  page.HeaderClick(1);
  EXPECT_EQ(column(1), "Z.TXT a.TXT я.TXT Б.TXT б.TXT ");
  page.HeaderClick(1);
  EXPECT_EQ(column(1), "б.TXT Б.TXT я.TXT a.TXT Z.TXT ");
  // Two clicks bring the path column to ascending. The paths share the prefix "/d/", so they must
  // come in the same order as the names.
  page.HeaderClick(2);
  page.HeaderClick(2);
  EXPECT_EQ(column(2), "/d/б.TXT /d/Б.TXT /d/я.TXT /d/a.TXT /d/Z.TXT ");
  if (before)
    setenv("LC_ALL", saved.c_str(), 1);
  else
    unsetenv("LC_ALL");
}

TEST(ControlPage, AnArchiveNameClashIsRedWithItsHint) {
  auto data = ControlPageFixture();
  // File 1 is C.TXT inside /data/p.zip. The hint names the conflicting file as /data/p, the
  // archive's path without its extension.
  data[0].Files[1].ArchiveNameClash = true;
  TControlPagePresenter page;
  page.Fill(data);
  const TRowKey f = page.Row(page.Row(kRootRow, 0), 1);
  EXPECT_TRUE(page.Foreground(f, 0).has_value());
  EXPECT_EQ(page.Hint(f), "Имя файла архива недопустимо. Конфликт с именем файла /data/p. Измените имя архива для "
                          "создания носителя.");
  EXPECT_EQ(page.Hint(page.Row(page.Row(kRootRow, 0), 0)), "");
  // The view shows it over every cell of the row.
  const IViewRows& view = page;
  // The hint belongs to the row: asked through the view's interface for column 2, it is the same
  // text.
  EXPECT_EQ(view.Hint(f, 2), page.Hint(f));
  // Another kind of session marks nothing red.
  page.Fill(data, false);
  // The keys are fetched again after the second filling. The clash is still in the data, but the
  // flag passed to Fill switches the red off.
  EXPECT_FALSE(page.Foreground(page.Row(page.Row(kRootRow, 0), 1), 0).has_value());
}

// The run and the hash control need linked files, the protocols and the
// statistics a CFG that lets them be viewed; an update under way leaves the
// run alone.
TEST(ControlPage, TheButtonsFollowTheLinkedFilesTheCfgAndAnUpdate) {
  // The first row of flags is the state to build, the second the buttons expected to be enabled.
  struct Case {
    const char* Name;
    bool Project, Linked, Metadata, Reports, Statistic, Updating;
    bool Run, Hash, Protocol, Stats;
  };
  const Case cases[] = {
      {"no project", false, false, false, false, false, false, false, false, false, false},
      {"nothing linked", true, false, true, true, true, false, false, false, true, true},
      {"linked, no CFG", true, true, false, false, false, false, true, true, false, false},
      {"linked, protocols only", true, true, true, true, false, false, true, true, true, false},
      {"linked, statistics only", true, true, true, false, true, false, true, true, false, true},
      {"updating", true, true, true, true, true, true, true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TAppParams params;
    // The file is declared before the project, so it is destroyed after the project whose link was
    // given its address.
    TMDFile file;
    TTestProject project;
    if (c.Linked) {
      // An external set, a link that holds it and one master file on the set's URL are what it
      // takes for the project to count as having linked files.
      auto& ko = project.ListDSKO().AddNew<TMDDataSetKO>();
      TMDDSLink& link = project.Links().AddNew<TMDDSLink>();
      link.GetDSURL(link.AddDS(ko))->CollectFilesMaster().AddFile(&file, nullptr);
    }
    // Without this step the project has no metadata at all, which is how the "no CFG" case differs
    // from a CFG with both flags off.
    if (c.Metadata) {
      auto md = std::make_unique<TMDOMetadata>(params);
      md->ViewReports = c.Reports;
      md->ViewStatistic = c.Statistic;
      project.MDTambrix().SetMetadata(std::move(md));
    }
    // The first case passes a null project and expects every button disabled.
    const TControlPageCommands got = ControlPageCommandsOf(c.Project ? &project : nullptr, c.Updating);
    EXPECT_EQ(got.Run, c.Run);
    EXPECT_EQ(got.Hash, c.Hash);
    EXPECT_EQ(got.Protocol, c.Protocol);
    EXPECT_EQ(got.Statistic, c.Stats);
  }
}

TEST(ControlPage, OnlyTheOrganisationsSessionsColourTheirFaultyFiles) {
  // With no application object the level is unknown, and faults are coloured as in a stLvlKO
  // session.
  EXPECT_TRUE(ControlPageColoursFaults(std::nullopt)) << "no application object";
  EXPECT_TRUE(ControlPageColoursFaults(stLvlKO));
  EXPECT_FALSE(ControlPageColoursFaults(stLvlOLM));
  EXPECT_FALSE(ControlPageColoursFaults(stLvlTORV));
}

}  // namespace
}  // namespace zavek
