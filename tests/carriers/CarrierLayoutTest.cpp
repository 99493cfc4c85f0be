// The carrier's side of the output-carrier layout and of the current project.
#include <gtest/gtest.h>

#include "CarrierTestSupport.h"
#include "TestSupport.h"
#include "platform/Seam.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "carriers/MasterFileLink.h"

namespace zavek {
namespace {

class TFakeProject final : public ICarrierProject, public ICarrierApplication {
 public:
  std::optional<TCarrierDataSet> ExternalDataSet(const std::string& IdDSKO) override {
    // "KO1" is the one data set known here. Its first value, "ID-KO1", differs from the second, so
    // a document entered under the wrong one fails the check for Id "KO1" below; the 3 comes back
    // as the document's Position.
    if (IdDSKO != "KO1") return std::nullopt;
    return TCarrierDataSet{"ID-KO1", "KO1", "Сведения", 3};
  }
  std::optional<TCarrierDataSet> DataSetByMDName(const std::string&) override { return std::nullopt; }
  std::vector<TMDCollectMasterFiles*> MasterFileCollections() override { return {&Masters}; }
  // One object is both the application and its current project, so a carrier reaches the same
  // Masters and Carriers by either interface.
  ICarrierProject* CurrentProject() override { return this; }
  TMDCollectCarrier* CarrierSessionCarriers() override { return Carriers; }
  void ShowFileLink(TMDFileLink&, void*) override {}

  TMDCollectMasterFiles Masters;
  // Not owned, and null until a test points it at its own collection.
  TMDCollectCarrier* Carriers = nullptr;
};

TEST(CarrierLayout, AFileOfTheLayoutIsAddedAndEnteredInTheInventory) {
  TTempFolder dir("carrier");
  WriteTestFile(dir.File("f.xml"), "<a/>");
  TMDCollectCarrier all;
  TMDCarrier& c = all.AddCarrier("OUT", "", dir.Path() + "/", false, false, "", nullptr);
  c.SetId("K1");
  // The carrier takes ownership of the list through the unique_ptr, so this raw pointer is good
  // for reading the entries only while the carrier holds the list.
  auto* docs = new TFakeDocList;
  c.SetDocList(TMDCarrier::dkESD, std::unique_ptr<EDocList>(docs));
  int events = 0;
  c.OnAddFile = [&](TMDCarrier&, TMDFile&) { ++events; };

  TMDFileForCrasher item;
  TMDFile::ReadInfo(dir.File("f.xml"), item.FileInfo());
  // The four bytes of "<a/>". The same number must come back as the carrier's content size and in
  // the log line.
  item.SetFileSize(4);
  item.fHashSumm = "HS";
  item.fDSInfoType = tdESD;
  item.fDSKOId = "KO1";
  item.fAtributVersPo = "1.2";
  TFakeProject project;
  TCapturedLog log;
  TMDFile* f = c.InitFileForCrasher(&item, &project);
  ASSERT_NE(f, nullptr);
  // The identifier joins the carrier's Id to the path below its root, so SetId has to come before
  // the file is added.
  EXPECT_EQ(f->Id(), "K1|f.xml");
  EXPECT_EQ(f->HashEntry(), "HS");
  EXPECT_EQ(f->Name(), "f.xml");
  EXPECT_EQ(c.ContentSize(), 4);
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(log.Has("Загружен файл: \"" + dir.File("f.xml") + "\". Размер файла: 4 байт"));
  ASSERT_EQ(docs->Docs.Docs.size(), 1u);
  EXPECT_EQ(docs->Docs.Docs[0]->Id, "KO1");
  EXPECT_EQ(docs->Docs.Docs[0]->Position, 3);
  ASSERT_EQ(docs->Docs.Docs[0]->FilesList.Rows.size(), 1u);
  EXPECT_EQ(docs->Docs.Docs[0]->FilesList.Rows[0]->Version, "1.2");
  EXPECT_TRUE(docs->CarrierMode);
  EXPECT_TRUE(c.IsExistESD());
  EXPECT_FALSE(c.IsExistED());
  EXPECT_EQ(c.ListDSforCArrier.count("KO1"), 1u);

  // A further file of the same data set joins its document.
  WriteTestFile(dir.File("g.xml"), "<b/>");
  TMDFileForCrasher second;
  TMDFile::ReadInfo(dir.File("g.xml"), second.FileInfo());
  // No hash or version is given this time: the data set id alone decides that the file becomes a
  // second row of the document already there.
  second.fDSInfoType = tdESD;
  second.fDSKOId = "KO1";
  ASSERT_NE(c.InitFileForCrasher(&second, &project), nullptr);
  ASSERT_EQ(docs->Docs.Docs.size(), 1u);
  EXPECT_EQ(docs->Docs.Docs[0]->FilesList.Rows.size(), 2u);

  // The cast selects the overload that takes a layout item. A null item quietly gives null, while
  // a null project raises an error.
  EXPECT_EQ(c.AddFile(static_cast<TMDFileForCrasher*>(nullptr)), nullptr);
  EXPECT_EQ(ErrorOf([&] { c.InitFileForCrasher(&item, nullptr); }),
            "Почему-то не определены объекты при InitFileForCrasher(ItemFile: TMDFileForCrasher; TargetMDProject: "
            "TMDProject)");
}

TEST(CarrierProject, ADeletedFileLeavesTheProjectsLinksAndLinksResolveThroughTheSession) {
  TMDCollectCarrier all;
  TMDCarrier& c = all.AddCarrier("C", "", "/in/", false, false, "", nullptr);
  TMDFile* a = c.AddFile("/in/a.xml", "", "", true, 0, "", "", false);
  TMDFile* b = c.AddFile("/in/b.xml", "", "", true, 0, "", "", false);
  TFakeProject project;
  project.Carriers = &all;
  // Declared after the project and the collection, so it is destroyed first and the installation
  // does not outlive the objects it points to.
  TScopedInstall<ICarrierApplication*> installed(&SetCarrierApplication, &project);
  project.Masters.AddFile(a, nullptr);
  // Clearing the source makes the link unresolved, so the next lookup has to go through the
  // installed application to the session's carriers.
  project.Masters.AddFile(b, nullptr)->SetSourceObjFile(nullptr);
  // An unresolved link finds its file in the carrier session.
  EXPECT_EQ(project.Masters.GetItemFile(1)->SourceObjFile(), b);
  // The link to this file leaves the project's collection with it; the link to the other file
  // stays, hence a count of 1.
  a->DeleteSelf();
  EXPECT_EQ(project.Masters.Count(), 1);
  EXPECT_EQ(c.DeleteFileIncludedArchive("/none.zip"), 0);
  // The path is given in capitals: the lookup by full name ignores case.
  EXPECT_EQ(all.GetFileByLongId("/IN/B.XML"), b);
}

}  // namespace
}  // namespace zavek
