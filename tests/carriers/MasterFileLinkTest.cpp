/*
 * Exercises the collection of master file links: adding a file raises an event and marks it as
 * linked, removing links frees the files again, and linked files are turned into run descriptions
 * or inventory rows. The files mostly come from a TMDCarrier, whose CountNoLink tells how many of
 * them no link holds. A master link also carries two groups of companion files, which preparation
 * and removal have to cover as well. The inventory case feeds two collections into one document
 * list, so the row numbers must run on between them.
 */
#include "carriers/MasterFileLink.h"

#include <gtest/gtest.h>

#include "CarrierTestSupport.h"
#include "TestSupport.h"
#include "carriers/MDCarrier.h"

namespace zavek {
namespace {

TEST(MasterFiles, NoFileAddsNothingAndRaisesNoEvent) {
  TMDCollectMasterFiles masters;
  int events = 0;
  masters.OnAddFileLink = [&](TMDCollectMasterFiles&, TMDMasterFileLink&) { ++events; };
  EXPECT_EQ(masters.AddFile(nullptr, nullptr), nullptr);
  EXPECT_EQ(masters.Count(), 0);
  EXPECT_EQ(events, 0);
}

TEST(MasterFiles, GroupsKeepTheirNames) {
  TMDMasterFileLink link;
  EXPECT_EQ(link.CollectOBFiles().Id(), "Группа обязательных файлов");
  EXPECT_EQ(link.CollectVOFiles().Id(), "Группа возможных файлов");
}

TEST(MasterFiles, AMemberOfALinkedZipNamedLikeALinkedFolderGetsTheMatchFlag) {
  TMDCollectCarrier all;
  TMDCarrier& c = all.AddCarrier("C", "", "/in/", false, false, "", nullptr);
  TMDFile* folder = c.AddFile("/in/doc", "", "", true, 0, "", "", false);
  // Without its extension the archive path /in/doc.ZIP equals the folder /in/doc, which makes the
  // match. The capitals show that the extension is recognised in either case; /in/other.zip has no
  // such folder.
  TMDFile* member = c.AddFile("x.xml", "/in/doc.ZIP", "", true, 1, "", "", false);
  TMDFile* other = c.AddFile("y.xml", "/in/other.zip", "", true, 1, "", "", false);
  TMDCollectMasterFiles masters;
  int events = 0;
  masters.OnAddFileLink = [&](TMDCollectMasterFiles&, TMDMasterFileLink&) { ++events; };
  masters.AddFile(folder, nullptr);
  masters.AddFile(member, nullptr);
  masters.AddFile(other, nullptr);
  EXPECT_EQ(events, 3);
  EXPECT_TRUE(member->IsLink());
  // True for the whole collection once one member matches. The flags on the files tell which one
  // it was.
  EXPECT_TRUE(masters.CheckFilesNameMatchesArcName());
  EXPECT_TRUE(member->ArchiveNameMatchesDirName());
  EXPECT_FALSE(other->ArchiveNameMatchesDirName());
  EXPECT_EQ(c.CountNoLink(), 0);
}

TEST(MasterFiles, DeAssigningEveryLinkUnlinksTheFiles) {
  TMDCollectCarrier all;
  TMDCarrier& c = all.AddCarrier("C", "", "/in/", false, false, "", nullptr);
  TMDFile* a = c.AddFile("/in/a.xml", "", "", true, 0, "", "", false);
  TMDFile* ob = c.AddFile("/in/ob.xml", "", "", true, 0, "", "", false);
  TMDCollectMasterFiles masters;
  // AddFile returns the new link, so the companion goes straight into its group. The file ob is
  // linked through that group alone.
  masters.AddFile(a, nullptr)->CollectOBFiles().AddFile(ob, nullptr);
  EXPECT_EQ(c.CountNoLink(), 0);
  masters.DeleteObjWithSourseID("");
  EXPECT_EQ(masters.Count(), 0);
  EXPECT_FALSE(a->IsLink());
  // Removing a master link has to release its companions too; otherwise ob would still count as
  // linked and the carrier would report 1 instead of 2.
  EXPECT_FALSE(ob->IsLink());
  EXPECT_EQ(c.CountNoLink(), 2);
}

TEST(MasterFiles, OneLinkPreparesOneDescriptionWithBothCompanions) {
  TTempFolder dir("carrier");
  WriteTestFile(dir.File("main.xml"), "<a/>");
  TMDCollectCarrier all;
  TMDCarrier& c = all.AddCarrier("C", "", dir.Path() + "/", false, false, "", nullptr);
  c.SetId("C1");
  TMDFile* main = c.AddFile(dir.File("main.xml"), "", "", true, 4, "", "", false);
  TMDFile* ob = c.AddFile("p/ob.xml", dir.File("a.zip"), "p/", true, 10, "", "G", false);
  TMDFile* vo = c.AddFile("vo.xml", dir.File("a.zip"), "", true, 20, "", "G", false);
  TMDCollectMasterFiles masters;
  TMDMasterFileLink* link = masters.AddFile(main, nullptr);
  link->CollectOBFiles().AddFile(ob, nullptr);
  link->CollectVOFiles().AddFile(vo, nullptr);

  TMDEFileInfos infos;
  infos.Add();  // a description already there keeps its place
  masters.PrepareMDTambrixForRun(infos);
  ASSERT_EQ(infos.Count(), 2);
  TMDEFileInfo& info = *infos[1];
  EXPECT_EQ(info.Attrs()->FullName(), dir.File("main.xml"));
  EXPECT_EQ(info.Attrs()->IdStorage(), "C1");
  EXPECT_EQ(info.Attrs()->PCorrupted(), main->CorruptedFlag());
  // The connection runs both ways: the file points to its description, and a description points to
  // its file through LinkMDFile.
  EXPECT_EQ(main->Attrs(), info.Attrs());
  ASSERT_EQ(info.FilesOB().Count(), 1);
  ASSERT_EQ(info.FilesVO().Count(), 1);
  // The companions are archive members: Prep asked the file for their names.
  EXPECT_EQ(info.FilesOB()[0]->Attrs()->FullName(), dir.Path() + "/[a.zip]/p/ob.xml");
  EXPECT_EQ(info.FilesVO()[0]->Attrs()->FullName(), dir.Path() + "/[a.zip]/vo.xml");
  EXPECT_EQ(info.FilesOB()[0]->Attrs()->LinkMDFile(), ob);
  // The companions went to the new description at index 1, not to the one that was there before.
  EXPECT_EQ(infos[0]->FilesOB().Count(), 0);

  // Descriptions that go take their link back from the files.
  infos.Init();
  EXPECT_EQ(main->Attrs(), nullptr);
  EXPECT_EQ(ob->Attrs(), nullptr);
}

TEST(MasterFiles, AnUnresolvedLinkStopsThePreparation) {
  TMDCollectMasterFiles masters;
  TMDFile f;
  f.SetFullName("/in/a.xml");
  // The link stays in the collection but has no file. Preparation must raise an error instead of
  // skipping it or reading through a null pointer.
  masters.AddFile(&f, nullptr)->SetSourceObjFile(nullptr);
  TMDEFileInfos infos;
  EXPECT_EQ(ErrorOf([&] { masters.PrepareMDTambrixForRun(infos); }),
            "PrepareMDTambrixForRun: Объект TMDFile не определен");
}

TEST(MasterFileInventory, RowsNumberOnAcrossReferencesAndEscapeNames) {
  TTempFolder dir("carrier");
  WriteTestFile(dir.File("a.xml"), "<a/>");
  // The name holds markup characters. The rows contain HTML, so it has to arrive there as
  // b&lt;1&gt;.xml.
  WriteTestFile(dir.File("b<1>.xml"), "<b/>");
  TMDCollectCarrier all;
  TMDCarrier& c = all.AddCarrier("C", "", dir.Path() + "/", false, false, "", nullptr);
  TMDFile* a = c.AddFile(dir.File("a.xml"), "", "", true, 4, "", "", false);
  a->SetHashCalc("H1");
  TMDFile* b = c.AddFile(dir.File("b<1>.xml"), "", "", true, 4, "", "", false);
  // Neither this file nor the archive of the next one is created. The first row reports a missing
  // file, the second a missing archive, with the member shown as lost.zip/m.xml.
  TMDFile* gone = c.AddFile(dir.File("gone.xml"), "", "", true, 0, "", "", false);
  TMDFile* member = c.AddFile("m.xml", dir.File("lost.zip"), "", true, 1, "", "", false);

  TMDCollectMasterFiles first, second;
  first.AddFile(a, nullptr);
  first.AddFile(b, nullptr);
  second.AddFile(gone, nullptr);
  second.AddFile(member, nullptr);

  TFakeDocList list;
  EDoc& doc1 = list.GetDocs().AddDoc("ЭСД 1", 0);
  EDoc& doc2 = list.GetDocs().AddDoc("ЭСД 2", 1);
  // Two rows go to the first document and two to the second. The numbers continue, so the second
  // document starts at 3 and not at 1.
  first.AddInventoryRows(list, doc1);
  second.AddInventoryRows(list, doc2);
  EXPECT_FALSE(list.CarrierMode);

  struct Row {
    const char* name;
    const char* hash;
    int num;
  };
  const Row want[] = {
      {"a.xml", "H1", 1},
      {"b&lt;1&gt;.xml", "", 2},
      {"<font color=\"red\">gone.xml - Файл не найден</font>", "<font color=\"red\">Файл не найден</font>", 3},
      {"<font color=\"red\">lost.zip/m.xml - Архив не найден</font>", "<font color=\"red\">Файл не найден</font>", 4},
  };
  // Flattens the rows of both documents in document order, so each can be compared with the
  // expected row at the same index.
  std::vector<TFakeDocRow*> rows;
  for (auto& d : list.Docs.Docs)
    for (auto& r : d->FilesList.Rows) rows.push_back(r.get());
  // Has to stop the test on a mismatch, since the loop indexes the expected rows by the actual
  // count.
  ASSERT_EQ(rows.size(), std::size(want));
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(want[i].name);
    EXPECT_EQ(rows[i]->Name, want[i].name);
    EXPECT_EQ(rows[i]->Hash, want[i].hash);
    EXPECT_EQ(rows[i]->Num, want[i].num);
  }
  EXPECT_EQ(rows[1]->Description, "b&lt;1&gt;.xml");
  // The name a.xml carries no check dates, and "x" is what such a name yields as its interval.
  EXPECT_EQ(rows[0]->Period, "x");
}

}  // namespace
}  // namespace zavek
