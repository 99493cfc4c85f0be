/*
 * Checks how a carrier names, adds, finds, deletes, copies and saves its files, and how the
 * collection finds carriers and files across them. Most tests add paths that need not exist on
 * disk, since adding takes the caller's word for it; those about sizes, access or hash lists write
 * real files first. Lookups and counters are compared after each change, because they have to
 * follow the file list. The thread test also needs a main-thread queue, which it installs before
 * any file is added.
 */
#include "carriers/MDCarrier.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "CarrierTestSupport.h"
#include "Common/system/Base64FileList.h"
#include "Common/Sy/SyXmlSerializer.h"
#include "TestSupport.h"
#include "platform/MessageQueue.h"
#include "platform/Seam.h"
#include "carriers/CarrierClasses.h"
#include "carriers/CarrierSession.h"
#include "carriers/CarrierText.h"

namespace zavek {
namespace {

// A collection with carrier A1 at /in/.
struct TCarriers {
  // Must stay declared before the reference below: members are initialised in this order, and
  // AddCarrier needs a finished collection.
  TMDCollectCarrier all;
  TMDCarrier& a1;
  // A fixed Id makes the file identifiers predictable, such as "A1|f.xml".
  TCarriers() : a1(all.AddCarrier("A1", "01.01.2024", "/in/", false, false, "", nullptr)) { a1.SetId("A1"); }
};

TEST(CarrierIds, FilesAreNamedBelowTheCarrierRoot) {
  TCarriers t;
  // The root is given without its closing slash and still cut off cleanly: "/in/sub/f.xml" becomes
  // "sub/f.xml", and RootDir gives "/in/".
  TMDFile* plain = t.a1.AddFile("/in/sub/f.xml", "", "", true, 5, "/in", "", false);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->Id(), "A1|sub/f.xml");
  EXPECT_EQ(plain->Path(), "/in/sub/");
  EXPECT_EQ(plain->RootDir(), "/in/");

  // An archive member is named as if the archive were a folder in brackets: "p/x.xml" in
  // "/in/a.zip" becomes "[a.zip]/p/x.xml" below the root.
  TMDFile* member = t.a1.AddFile("p/x.xml", "/in/a.zip", "p/", true, 7, "/in", "G", false);
  ASSERT_NE(member, nullptr);
  EXPECT_EQ(member->Id(), "A1|[a.zip]/p/x.xml");
  EXPECT_EQ(member->FullName(), "/in/[a.zip]/p/x.xml");
  EXPECT_TRUE(member->UseArchExtrsManager());
  EXPECT_EQ(member->FileSize(), 7);
  EXPECT_TRUE(member->Corrupted());  // the archive is not there: no access

  // With "$" in place of the inner folder the file counts as already extracted. It is named by its
  // own path on disk, and the archive is kept only as its origin.
  TMDFile* extracted = t.a1.AddFile("/in/tmp/y.xml", "/in/b.zip", "$", true, 0, "", "G2", false);
  ASSERT_NE(extracted, nullptr);
  EXPECT_EQ(extracted->Id(), "A1|tmp/y.xml");
  EXPECT_TRUE(extracted->ExtractedFromArch());
  EXPECT_FALSE(extracted->UseArchExtrsManager());
  EXPECT_EQ(extracted->ArchFileName(), "/in/b.zip");

  // A member counts the size it was given, a file on disk its size there
  // (none of these is).
  EXPECT_EQ(t.a1.ContentSize(), 7);
  // Two different orders: the keys put "[" before small letters, as byte values do, while the file
  // names put it after them.
  EXPECT_EQ(t.a1.DictKeys(), (std::vector<std::string>{"A1|[a.zip]/p/x.xml", "A1|sub/f.xml", "A1|tmp/y.xml"}));
  // Ordered the same on every system: Latin letters ignoring case.
  EXPECT_EQ(t.a1.FileNames(), (std::vector<std::string>{"/in/sub/f.xml", "/in/tmp/y.xml", "/in/[a.zip]/p/x.xml"}));
}

TEST(CarrierAddFile, TheSameFileTwiceGivesNoneAndNoEvent) {
  TCarriers t;
  int events = 0;
  t.a1.OnAddFile = [&](TMDCarrier&, TMDFile&) { ++events; };
  EXPECT_NE(t.a1.AddFile("/in/f.xml", "", "", true, 3, "", "", false), nullptr);
  EXPECT_EQ(t.a1.AddFile("/in/f.xml", "", "", true, 3, "", "", false), nullptr);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(t.a1.Count(), 1);
}

TEST(CarrierAddFile, AMissingFileIsRecordedApart) {
  TCarriers t;
  int events = 0;
  t.a1.OnAddFile = [&](TMDCarrier&, TMDFile&) { ++events; };
  // The false says that the file does not exist. It then goes to a collection of its own and stays
  // out of Count, yet the add event still fires.
  TMDFile* f = t.a1.AddFile("/in/gone.xml", "", "", false, 0, "", "", false);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(t.a1.Count(), 0);
  ASSERT_EQ(t.a1.CollectFilesAddAsNotExist().Count(), 1);
  EXPECT_EQ(f->StoredFullName(), "/in/gone.xml");
  EXPECT_EQ(f->MDCaption(), "/in/gone.xml");
  EXPECT_EQ(events, 1);
}

TEST(CarrierAddFile, DeletingAFileTakesItOutOfTheLookups) {
  TCarriers t;
  TMDFile* f = t.a1.AddFile("/in/f.xml", "", "", true, 3, "", "", false);
  // Selected before the deletion, so that the collection's count must drop from 1 to 0 with the
  // file.
  f->SetSelected(true);
  EXPECT_EQ(t.all.SelectedCount(), 1);
  std::string deleted;
  // The handler reads the Id, so the event has to come while the file is still whole.
  t.a1.OnDeleteFile = [&](TMDCarrier&, TMDFile& g) { deleted = g.Id(); };
  f->DeleteSelf();
  EXPECT_EQ(deleted, "A1|f.xml");
  EXPECT_EQ(t.a1.Count(), 0);
  EXPECT_TRUE(t.a1.DictKeys().empty());
  EXPECT_TRUE(t.a1.FileNames().empty());
  EXPECT_EQ(t.all.SelectedCount(), 0);
  // ... and the file may come back.
  EXPECT_NE(t.a1.AddFile("/in/f.xml", "", "", true, 3, "", "", false), nullptr);
}

TEST(CarrierCollection, AFileOfAnotherCarrierIsADuplicate) {
  TCarriers t;
  TMDCarrier& b = t.all.AddCarrier("B", "", "/in/", false, false, "", nullptr);
  t.a1.AddFile("/in/f.xml", "", "", true, 1, "", "", false);
  // An empty result means the name is refused. The refusal also enters the name in the duplicate
  // list, together with the carrier that already holds the file.
  EXPECT_EQ(b.CheckEixstFileName("/in/f.xml", "", ""), "");
  auto dups = t.all.FileDublicateList();
  ASSERT_EQ(dups.size(), 1u);
  EXPECT_EQ(dups.begin()->first, "/in/f.xml");
  EXPECT_EQ(dups.begin()->second, &t.a1);
  // A free name gives the identifier the file would get on this carrier.
  EXPECT_EQ(b.CheckEixstFileName("/in/g.xml", "", ""), b.Id() + "|g.xml");
  // Its own identifier is refused too.
  t.a1.AddFile("/in/h.xml", "", "", true, 1, "", "", false);
  EXPECT_EQ(t.a1.CheckEixstFileName("/in/h.xml", "", ""), "");
}

TEST(CarrierCollection, FindsCarriersByCaptionOrByARootBelowTheFolder) {
  TMDCollectCarrier all;
  TMDCarrier& sub = all.AddCarrier("S", "", "/in/sub", false, false, "", nullptr);
  EXPECT_EQ(all.ExistCarrierEx("/in"), &sub);
  EXPECT_EQ(all.ExistCarrierEx("/in/"), &sub);
  EXPECT_EQ(all.ExistCarrierEx("/in/sub"), &sub);
  EXPECT_EQ(all.ExistCarrierEx("/in/other"), nullptr);
  EXPECT_EQ(all.ExistCarrierEx("/inx"), nullptr);
  // Every path begins with an empty string, yet an empty folder finds no carrier.
  EXPECT_EQ(all.ExistCarrierEx(""), nullptr);
  // A named carrier's caption has a line break: a plain folder never hits it.
  EXPECT_EQ(all.ExistCarrier("/in/sub"), nullptr);
  EXPECT_EQ(all.ExistCarrier("S\r\n/in/sub"), &sub);
}

TEST(CarrierCollection, RefusesAnItemThatIsNoCarrier) {
  TMDCollectCarrier all;
  // The collection accepts an item of another class; the check comes when the item is fetched as a
  // carrier, and the error names the class found.
  all.AddNew<TMDFile>();
  EXPECT_EQ(ErrorOf([&] { all.GetItemCarrier(0); }), "Некорректный класс в коллекции носителей TMDFile");
}

TEST(CarrierCollection, EventsOfCarriers) {
  TMDCollectCarrier all;
  std::vector<std::string> seen;
  all.OnAddCarrier = [&](TMDCarrier& c) { seen.push_back("add " + c.Name()); };
  all.OnDeleteCarrier = [&](TMDCarrier& c) { seen.push_back("del " + c.Name()); };
  TMDCarrier& c = all.AddCarrier("C", "", "/c/", false, false, "*.xml", nullptr);
  EXPECT_EQ(c.CurrentFile, "*.xml");
  // The selected file goes away with its carrier, so the selection count has to return to 0 though
  // the file itself was never deleted.
  c.AddFile("/c/f.xml", "", "", true, 1, "", "", false)->SetSelected(true);
  all.Delete(0);
  EXPECT_EQ(seen, (std::vector<std::string>{"add C", "del C"}));
  EXPECT_EQ(all.SelectedCount(), 0);
}

// Scan threads add files while the main thread copies another carrier into
// the same one; every OnAddFile runs on the main thread.
TEST(CarrierThreads, AddingWhileCopyingKeepsTheLookupsWhole) {
  TTempFolder dir("carrier");
  constexpr int kCopied = 200, kThreads = 4, kPerThread = 100;
  auto name = [&](const std::string& base, int i) { return dir.File(base + std::to_string(i) + ".xml"); };
  // Copied files hold one byte and those of the threads two, so the total shows a loss on either
  // side: 200 * 1 + 400 * 2 = 1000.
  for (int i = 0; i < kCopied; ++i) WriteTestFile(name("c", i), "1");
  for (int w = 0; w < kThreads; ++w)
    for (int i = 0; i < kPerThread; ++i) WriteTestFile(name("w" + std::to_string(w) + "_", i), "22");

  TMessageQueue mainQueue;
  // Installed before the threads start, so that their add events have a main-thread queue to go
  // to.
  TScopedInstall<TMessageQueue*> mainThread(&SetMainThreadQueue, &mainQueue);
  TCarriers t;
  TMDCarrier& src = t.all.AddCarrier("SRC", "", "/src/", false, false, "", nullptr);
  // The size passed is 0; what counts later is the size on disk, so the files had to be written
  // beforehand.
  for (int i = 0; i < kCopied; ++i) src.AddFile(name("c", i), "", "", true, 0, "", "", false);

  const std::thread::id mainId = std::this_thread::get_id();
  std::atomic<int> events{0}, offMain{0};
  t.a1.OnAddFile = [&](TMDCarrier&, TMDFile&) {
    ++events;
    if (std::this_thread::get_id() != mainId) ++offMain;
  };
  std::atomic<int> done{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < kThreads; ++w)
    workers.emplace_back([&, w] {
      for (int i = 0; i < kPerThread; ++i)
        t.a1.AddFile(name("w" + std::to_string(w) + "_", i), "", "", true, 0, "", "", false);
      // Counted before the wake-up: in the other order the main thread could test the condition
      // too early and miss the last thread's finish.
      ++done;
      mainQueue.Wake();
    });
  TCapturedLog log;  // only the copying main thread writes to it
  t.all.CopyCarrier("SRC", "A1");
  // The events of the threads run here as the main thread serves its queue, so this must come
  // before the joins and the counts.
  ASSERT_TRUE(mainQueue.ProcessUntil([&] { return done.load() == kThreads; }));
  for (auto& w : workers) w.join();

  const int total = kCopied + kThreads * kPerThread;
  EXPECT_EQ(t.a1.Count(), total);
  EXPECT_EQ(t.a1.DictKeys().size(), static_cast<size_t>(total));
  const std::vector<std::string> names = t.a1.FileNames();
  EXPECT_EQ(names.size(), static_cast<size_t>(total));
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                             [](const std::string& a, const std::string& b) { return CompareFileNames(a, b) < 0; }));
  EXPECT_EQ(t.a1.ContentSize(), kCopied * 1 + kThreads * kPerThread * 2);
  // Copying raises no add event: the carrier holds 600 files, but only the 400 from the threads
  // are counted.
  EXPECT_EQ(events.load(), kThreads * kPerThread);
  EXPECT_EQ(offMain.load(), 0);
  // Each copied file is now on both SRC and A1, which makes 200 duplicates; the files of the
  // threads are on A1 alone.
  EXPECT_EQ(t.all.FileDublicateList().size(), static_cast<size_t>(kCopied));
  EXPECT_TRUE(log.Has("Скопирован файл: \"" + name("c", 0) + "\". Размер файла: 1 байт"));
}

TEST(CarrierHashList, TakesTheStatedHashOfExactlyItsOwnName) {
  TTempFolder dir("carrier");
  const std::string list = dir.File("HInfo.dat");
  TCarriers t;
  TMDFile* a = t.a1.AddFile("/in/a.txt", "", "", true, 1, "", "", false);
  TMDFile* b = t.a1.AddFile("/in/b.txt", "", "", true, 1, "", "", false);
  // The first name begins with the whole of "/in/a.txt", so a lookup by prefix would hand that
  // file the wrong hash.
  TFileHashList lines = {"/in/a.txt.bak=BAK", "/in/b.txt=HB"};
  SaveStringListBase64(lines, list);
  t.a1.CorrectHIinfoData(list);
  EXPECT_EQ(a->HashEntry(), "");  // never the hash of a.txt.bak
  EXPECT_EQ(b->HashEntry(), "HB");
  EXPECT_TRUE(a->IsLink());

  // Only the start of the message is compared, as the rest depends on the cause of the failure.
  EXPECT_EQ(ErrorOf([&] { t.a1.CorrectHIinfoData(dir.File("missing.dat")); }).rfind("Сбой расшифровки файла HInfo.Dat: ", 0),
            0u);
}

TEST(CarrierAccess, ACheckMarksFilesAndArchivesItCannotRead) {
  TTempFolder dir("carrier");
  WriteTestFile(dir.File("ok.xml"), "x");
  WriteTestFile(dir.File("a.zip"), "PK");
  TMDCollectCarrier all;
  TMDCarrier& c = all.AddCarrier("C", "", dir.Path() + "/", false, false, "", nullptr);
  TMDFile* ok = c.AddFile(dir.File("ok.xml"), "", "", true, 1, "", "", false);
  TMDFile* member = c.AddFile("x.xml", dir.File("a.zip"), "", true, 1, "", "", false);
  // Added as existing though it is not on disk, so it sits among the ordinary files, where the
  // access check has to find it.
  TMDFile* gone = c.AddFile(dir.File("gone.xml"), "", "", true, 1, "", "", false);
  c.CheckFileAcess();
  EXPECT_EQ(ok->GetCommentText(), "");
  EXPECT_FALSE(ok->Corrupted());
  // No archive manager is installed yet: the names count as unreadable.
  EXPECT_EQ(member->GetCommentText(), "Ошибка получения имен файлов из архива");
  EXPECT_TRUE(member->Corrupted());
  EXPECT_EQ(gone->GetCommentText(), "Файл недоступен или занят другим приложением");
  EXPECT_EQ(c.CheckExistsFilesByCarrier(false), 1);
  // The checks mark files but drop none: all three keys remain.
  EXPECT_EQ(c.DictKeys().size(), 3u);
}

TEST(CarrierPersistence, ACarrierSavedToXmlReloadsEqual) {
  // The classes are registered before the load, which has to create carriers and files from the
  // class names in the XML.
  RegisterCarrierClasses();
  TTempFolder dir("carrier");
  TCarriers t;
  TMDFile* f = t.a1.AddFile("/in/sub/LSO_F20200101_L20201231_C1.xml", "", "", true, 5, "/in", "", false);
  // Takes the interval from the file name, F20200101 to L20201231, so that there is a value to
  // save; it is read back below as "01.01.2020-31.12.2020".
  f->GetCheckInterval();
  f->SetHashEntry("ABC");
  t.a1.AddFile("p/x.xml", "/in/a.zip", "p/", true, 7, "/in", "G", false)->TarGZArc().FTarGZFile = "t.tar";
  t.a1.AddFile("/in/gone.xml", "", "", false, 0, "", "", false);

  const std::string path = dir.File("ReestrQuery.xml");
  TSyXmlSerializer::SaveToFile(t.all, path);
  TMDCollectCarrier back;
  TSyXmlSerializer::LoadFromFile(back, path);
  EXPECT_TRUE(back.Equals(&t.all));
  TMDCarrier& c = back.GetItemCarrier(0);
  EXPECT_EQ(c.Name(), "A1");
  EXPECT_EQ(c.OutDirectoryCDInf(), "/in/");
  ASSERT_EQ(c.Count(), 2);
  EXPECT_EQ(c.GetItemFile(0)->CheckDateInterval(), "01.01.2020-31.12.2020");
  EXPECT_EQ(c.CollectFilesAddAsNotExist().Count(), 1);
  // Lookups come back once the carrier rebuilds them.
  EXPECT_TRUE(c.DictKeys().empty());
  c.UpdateDirectDictionary();
  // The missing file is kept apart, so the archive member is the second ordinary file, at index 1.
  EXPECT_EQ(c.GetFileById("A1|[a.zip]/p/x.xml", ""), c.GetItemFile(1));
  UnRegisterCarrierClasses();
}

}  // namespace
}  // namespace zavek
