// The layout of output carriers: which file lands on which carrier, where it
// lies there, what a session's links then point at, and which failures keep
// or remove the run's folder. Capacities are those of a CD scaled by 1/1024.
#include "LayoutFixture.h"

#include "archive/ArchiveFixtures.h"
#include "archive/ArchiveManager.h"
#include "archive/ShellZip.h"
#include "platform/Seam.h"
#include "vocabulary/Exceptions.h"

namespace zavek::test {
namespace {

using Lines = std::vector<std::string>;

// Files are taken by size, not in the order they were added. b200 and c250 fill 450 KiB of the 650
// KiB carrier; a300 would bring it to 750 KiB, so it opens CD2.
TEST_F(LayoutTest, SmallestFilesFillTheFirstCarrier) {
  TMDLocationItemProjects& s = AddSession({{"a300.dat", 300 * 1024}, {"b200.dat", 200 * 1024}, {"c250.dat", 250 * 1024}});
  // Taken before the run and read after it: the checks below need the session's own link object,
  // which the run rewrites in place.
  TMDDatasetURL& ref = *s.Project().Links().GetItemLink(0)->GetDSURL(0);
  Place();
  EXPECT_EQ(Layout(), (Lines{"CD1: b200.dat c250.dat", "CD2: a300.dat"}));
  for (const auto& [folder, name] : {std::pair{"CD1", "b200.dat"}, {"CD1", "c250.dat"}, {"CD2", "a300.dat"}}) {
    SCOPED_TRACE(name);
    // Plain byte comparison works because the fixture's compressor leaves the contents as they
    // are, although the placed file has a packed name. The next test covers real packing.
    EXPECT_EQ(ReadWholeFile(Placed(folder, name)), ReadWholeFile(Src + name));
  }
  // The session's links follow the files onto the carriers.
  EXPECT_EQ(ref.CollectFilesMaster().GetItemFile(1)->SourceID(), "CD1|" + Src.substr(1) + "b200.dat");
  // The master list keeps the order of adding, so index 0 is a300.dat although it was placed last.
  // An ID is the carrier's name, a bar, and the source path without its leading slash.
  EXPECT_EQ(ref.CollectFilesMaster().GetItemFile(0)->SourceID(), "CD2|" + Src.substr(1) + "a300.dat");
  // Carriers are indexed from 0 but named from 1, so item 1 is CD2.
  TMDFile& onCarrier = FirstFile(Carriers().GetItemCarrier(1));
  EXPECT_EQ(onCarrier.Id(), "CD2|" + Src.substr(1) + "a300.dat");
  EXPECT_EQ(onCarrier.ArchFileName(), Placed("CD2", "a300.dat"));
  // Every temporary folder is gone.
  EXPECT_TRUE(std::filesystem::is_empty(Temp));
  // After placement CarrierSize holds the room still left, not the capacity: 650 KiB less the 200
  // and 250 KiB files leaves 200 KiB.
  EXPECT_EQ(Carriers().GetItemCarrier(0).CarrierSize, Run.fMasterCarrierSize - 450 * 1024);
}

TEST_F(LayoutTest, ApplicationCompressorPacksEachFileIntoAZipOfItsOwn) {
  TShellZip shellZip;
  TShellZipCompressor compressor(shellZip);
  // A minimal host: it passes on the compressor by reference, so the compressor must outlive it,
  // and it returns null for both report makers because this test never builds the service folder.
  struct THost final : ICarrierLayoutHost {
    explicit THost(ICarrierCompressor& C) : Zipper(C) {}
    ICarrierCompressor& Compressor() override { return Zipper; }
    TMDReport* ReportMakerED() override { return nullptr; }
    TMDReport* ReportMakerExpansion() override { return nullptr; }
    IFileHashTool& HashTool() override { return Hash; }
    ICarrierCompressor& Zipper;
    TSizeHashTool Hash;
  } host(compressor);
  // Run keeps a plain pointer to this local object, so every use of the host has to happen before
  // the test returns.
  Run.Host = &host;
  AddSession({{"data.xml", 5000}});
  Place();
  TArchiveManager archives;
  const std::string zip = Placed("CD1", "data.xml");
  auto entries = archives.GetFileNamesInArc(zip);
  // An assertion that ends the test, since the next line indexes the first entry.
  ASSERT_EQ(entries->size(), 1u);
  EXPECT_EQ((*entries)[0].Name, "data.xml");
  const std::string out = archives.ExtractFile(zip, "data.xml", Tmp.File("check/"));
  EXPECT_EQ(ReadWholeFile(out), ReadWholeFile(Src + "data.xml"));
}

// 700 KiB cannot fit even an empty 650 KiB carrier. The two small files share CD1, and the big one
// gets a separate carrier that takes the next number, 2.
TEST_F(LayoutTest, FileLargerThanACarrierGetsOneOfItsOwn) {
  AddSession({{"big.dat", 700 * 1024}, {"s1.dat", 100 * 1024}, {"s2.dat", 100 * 1024}});
  Place();
  EXPECT_EQ(Layout(), (Lines{"CD1: s1.dat s2.dat", "CD2 big: big.dat"}));
  // The carrier is listed as CD2 but its folder on disk is HD2. Code that builds a path from the
  // listed name alone would miss the folder of an oversized file.
  EXPECT_TRUE(std::filesystem::exists(Placed("HD2", "big.dat")));
  EXPECT_FALSE(std::filesystem::exists(Root + "CD2"));
}

// With a type that has no known capacity even a 10-byte file counts as too large. The first
// carrier is still opened and stays empty, so the files' own carriers start at number 2.
TEST_F(LayoutTest, UnknownMediaPutsEveryFileOnACarrierOfItsOwn) {
  Run.fMasterCarrierSize = CarrierCapacity(7);
  EXPECT_EQ(CarrierNamePrefix(7), "Неизвестный носитель");
  // Set by hand because the prefix for this type is a message text, not a usable folder name.
  Run.FCarrierName = "CD";
  AddSession({{"x.dat", 10}, {"y.dat", 20}});
  Place();
  EXPECT_EQ(Layout(), (Lines{"CD1:", "CD2 big: x.dat", "CD3 big: y.dat"}));
}

// The second session starts on a new carrier: b300 goes to CD2 although CD1 still has 550 KiB
// free. c400 would make 700 KiB on CD2, so the search goes back to the earlier carriers and finds
// room on CD1.
TEST_F(LayoutTest, FirstFitLooksAtTheCarriersOfEarlierSessions) {
  AddSession({{"a100.dat", 100 * 1024}});
  TMDLocationItemProjects& second = AddSession({{"b300.dat", 300 * 1024}, {"c400.dat", 400 * 1024}});
  Place();
  EXPECT_EQ(Layout(), (Lines{"CD1: a100.dat c400.dat", "CD2: b300.dat"}));
  TMDCarrier& first = Carriers().GetItemCarrier(0);
  // A carrier shared by two sessions refers to the one that wrote to it last, here the second, for
  // both its project and its source path.
  EXPECT_EQ(first.LocationProject, &second.Project());
  EXPECT_EQ(first.SourceProjectPath, second.SourceProjectPath);
}

// Two outcomes of corrupted input: with no valid file left the run reports that there is nothing
// to write, and with one valid file among them it reports an incomplete carrier and points to the
// log. Both wrap the cause in the same prefix.
TEST_F(LayoutTest, CorruptedFilesEndTheRunAndRemoveItsFolder) {
  struct Case {
    std::vector<TSourceFile> files;
    std::string message;
  };
  const Case cases[] = {
      {{{"a.dat", 10, true}, {"b.dat", 20, true}}, "Не найдено ни одного валидного файла для записи."},
      {{{"c.dat", 10, true}, {"d.dat", 20}},
       "Не все файлы были записаны на носитель. Подробности в журнале выполнения ЗаВеК: " + ProgramFolder() +
           "zavek.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case gets fresh sessions, so files and links left by the previous case cannot affect
    // the next one.
    TMDLocationCollectProjects sessions;
    TMDLocationItemProjects& item = sessions.AddItemProjects();
    item.TempDir = Temp;
    AddDataSet(item, c.files, tdESD, "K");
    sessions.PrepareFileList(LongPaths);
    // LocateProject is called directly here, so the test makes the run's folder itself. Without it
    // the check that the folder was removed would pass even if nothing had been deleted.
    std::filesystem::create_directories(Root);
    EXPECT_EQ(ErrorOf([&] { Run.LocateProject(item, 0); }), "Ошибка создания носителя:\r\n" + c.message);
    EXPECT_FALSE(std::filesystem::exists(Root));
    // The failed run also empties the session's source list, not just the disk.
    EXPECT_EQ(item.SourceFileList().Count(), 0);
  }
}

// The free-space watch is asked before each file, smallest first, with the
// member's size in its archive or the file's size on disk; a refusal ends
// the run before that file is packed, and the run's folder goes.
TEST_F(LayoutTest, AFileTheDiskCannotTakeEndsTheRunBeforeItIsPacked) {
  // Records each question and refuses the third one, which lets the test see both the order of
  // asking and what had been done before the refusal.
  struct TWatch final : ICarrierFreeSpace {
    bool HasRoomFor(bool ArchiveMember, int64_t Size, const std::string& CarrierFolder) override {
      Asked.emplace_back(ArchiveMember, Size);
      Folders.push_back(CarrierFolder);
      // The question is recorded before the count is compared, so calls one and two return true
      // and the third returns false.
      return Asked.size() < 3;
    }
    std::vector<std::pair<bool, int64_t>> Asked;
    std::vector<std::string> Folders;
  } watch;
  Host.Space = &watch;
  WriteArchive(Src + "pack.zip", TWriteKind::Zip, {{"m.xml", "<m/>"}});
  TMDLocationItemProjects& item = AddSession({{"a.dat", 10}, {"b.dat", 20}});
  TMDCarrier& carrier = item.CarrierSession().CollectCarrier().GetItemCarrier(0);
  // The size given here, 4, matches the four bytes of "<m/>" and makes the member the smallest
  // item, so it is asked about first.
  TMDFile* member = carrier.AddFile("m.xml", Src + "pack.zip", "", true, 4, Src, "G", false);
  ASSERT_NE(member, nullptr);
  // The member must also be in the link's master list; adding it to the carrier alone does not
  // connect it to the data set whose files are collected.
  item.Project().Links().GetItemLink(0)->GetDSURL(0)->CollectFilesMaster().AddFile(member, nullptr);
  // The file grew since it was linked: the disk's size counts.
  WriteRandom(Src + "b.dat", 25);
  std::filesystem::create_directories(Root);
  TCapturedLog log;
  Sessions.PrepareFileList(LongPaths);
  try {
    Run.LocateProject(item, 0);
    FAIL() << "the refusal did not end the run";
  } catch (const EFreeSpaceException& e) {
    EXPECT_STREQ(e.what(), kCarrierNoFreeSpace);
  }
  using TAsked = std::vector<std::pair<bool, int64_t>>;
  // Order by size gives the member (4), a.dat (10) and b.dat. The last is asked with 25, its size
  // on disk now, not the 20 bytes it was linked with.
  EXPECT_EQ(watch.Asked, (TAsked{{true, 4}, {false, 10}, {false, 25}}));
  EXPECT_EQ(watch.Folders, std::vector<std::string>(3, Run.RootDir())) << "the carriers' disk is asked too";
  // The member and a.dat were packed before the third question; b.dat never reached the
  // compressor.
  ASSERT_EQ(Host.Zipper.Packed.size(), 2u);
  EXPECT_EQ(Host.Zipper.Packed[1], Src + "a.dat");
  EXPECT_FALSE(std::filesystem::exists(Root));
  EXPECT_TRUE(log.Has(kCarrierNoFreeSpace));
  EXPECT_TRUE(log.Has("При создании носителя произошла ошибка - не хватает места на диске, каталог " + Root + " удалён"));
}

// A data file data.xml beside an archive data.xml.zip: the archive's members
// need a folder where the packed data file lies.
TEST_F(LayoutTest, DataFileBesideItsNamesakeArchiveIsANameConflict) {
  WriteArchive(Src + "data.xml.zip", TWriteKind::Zip, {{"m.xml", "<m/>"}});
  TMDLocationItemProjects& item = AddSession({{"data.xml", 4096}});
  TMDCarrier& carrier = item.CarrierSession().CollectCarrier().GetItemCarrier(0);
  // At 4 bytes against 4096 the member is placed first. It creates the folder data.xml.zip on the
  // carrier, and the packed data.xml then needs that same name for a file.
  TMDFile* member = carrier.AddFile("m.xml", Src + "data.xml.zip", "", true, 4, Src, "G", false);
  ASSERT_NE(member, nullptr);
  item.Project().Links().GetItemLink(0)->GetDSURL(0)->CollectFilesMaster().AddFile(member, nullptr);
  std::filesystem::create_directories(Root);
  Sessions.PrepareFileList(LongPaths);
  try {
    Run.LocateProject(item, 0);
    FAIL() << "no conflict";
  } catch (const ECarrierCreateException& e) {
    EXPECT_NE(std::string(e.what()).find("присутствует папка с именем: \"data.xml.zip\"."), std::string::npos) << e.what();
  }
  // The member placed before the conflict stays where it is.
  EXPECT_TRUE(std::filesystem::exists(Placed("CD1", "data.xml") + "/m.xml.zip"));
  // Unlike a lack of space or corrupted files, a name conflict keeps the run's folder.
  EXPECT_TRUE(std::filesystem::exists(Root));
}

// Members of a compressed tar that the folder scan listed from its stream:
// each is read alone from the archive onto its carrier, and one that would
// take the room the program keeps free is refused with its name and the
// archive's. "Temp" is left as it was, where the whole tar was unpacked into
// it first and stayed there.
TEST_F(LayoutTest, AMemberOfACompressedTarIsReadFromItsStreamAndABombIsRefused) {
  TArchiveManager archives;
  // Reports 64 MiB above the reserve whatever folder is asked about, so the result does not depend
  // on the real disk. 64 MiB is the 67108864 bytes named in the refusal below.
  archives.SetFreeSpaceProbe([](const std::string&) { return kArchiveKeepFreeSpace + (64 << 20); });
  // Makes this manager the installed one for the length of the test, so the run reads archives
  // through it and its free-space probe applies.
  TScopedInstall<TArchExtrsManager*> installed{&SetArchExtrsManager, &archives};
  const std::string good = Src + "good.tar.gz";
  // The wanted member comes after a 1 MiB one, so reading it means passing over other data in the
  // stream first.
  WriteArchive(good, TWriteKind::TarGz, {{"big.bin", std::string(1 << 20, 'b')}, {"m.txt", "inside"}});
  const std::string bomb = Src + "bomb.tar.gz";
  // The member unpacks to 4 GiB, far over the 64 MiB allowed, while the archive itself is quick to
  // write.
  WriteTarGzBomb(bomb, "zeros.bin", uint64_t{4} << 30, 64 << 10);
  struct Case {
    std::string arch, member;
    int64_t size;
    std::string refusal;  // "(no exception)": the member reaches its carrier
  };
  const Case cases[] = {
      {good, "m.txt", 6, "(no exception)"},
      {bomb, "zeros.bin", int64_t{4} << 30,
       "Файл zeros.bin из архива " + bomb +
           " не извлечён: ему нужно 4294967296 байт, а на диске можно занять не более 67108864 байт (300 Мб "
           "остаются для работы программы)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    TCapturedLog log;
    TMDLocationCollectProjects sessions;
    TMDLocationItemProjects& item = sessions.AddItemProjects();
    item.TempDir = Temp;
    AddDataSet(item, {}, tdESD, "K");
    TMDCarrier& carrier = item.CarrierSession().CollectCarrier().GetItemCarrier(0);
    TMDFile* member = carrier.AddFile(c.member, c.arch, "", true, c.size, Src, "G", false);
    ASSERT_NE(member, nullptr);
    // Marks the member as coming from a compressed tar and names that tar as its source, as the
    // folder scan would; the run needs both to read it from the stream.
    member->SetArcIsTarGZ(true);
    member->SetSourceArchFileName(c.arch);
    item.Project().Links().GetItemLink(0)->GetDSURL(0)->CollectFilesMaster().AddFile(member, nullptr);
    sessions.PrepareFileList(LongPaths);
    std::filesystem::create_directories(Root);
    const std::string error = ErrorOf([&] { Run.LocateProject(item, 0); });
    // The success case compares with the marker "(no exception)", so one expectation serves both
    // outcomes.
    EXPECT_EQ(error, c.refusal);
    if (c.member == "m.txt") {
      std::vector<std::string> placed;
      // Searches the whole tree by file name, so the check does not depend on the exact folder the
      // member lands in.
      for (const auto& e : std::filesystem::recursive_directory_iterator(Root))
        if (e.path().filename() == "m.txt.zip") placed.push_back(e.path().string());
      ASSERT_EQ(placed.size(), 1u);
      EXPECT_EQ(ReadWholeFile(placed[0]), "inside");
    } else {
      EXPECT_TRUE(log.Has("Ошибка при создании носителя. " + c.refusal));
    }
    EXPECT_TRUE(std::filesystem::is_empty(Temp)) << "nothing is left in Temp";
  }
}

// The failure comes while the file list is being collected, before any carrier is laid out, so no
// run is started here.
TEST_F(LayoutTest, MissingSourceFileStopsTheCollection) {
  AddSession({{"gone.dat", 10}});
  std::filesystem::remove(Src + "gone.dat");
  try {
    Sessions.PrepareFileList(LongPaths);
    FAIL() << "collected";
  } catch (const EMissingFile& e) {
    EXPECT_EQ(std::string(e.what()), "Отсутствует файл или доступ к нему запрещен: \"" + Src + "gone.dat\"");
  }
}

TEST_F(LayoutTest, PathLongerThanTheLimitIsListed) {
  const std::string name = "f.dat";
  // The two sides of the limit: a full target path of 258 characters is accepted and one of 259 is
  // listed.
  for (const int length : {258, 259}) {
    SCOPED_TRACE(length);
    TMDLocationCollectProjects sessions;
    TMDLocationItemProjects& item = sessions.AddItemProjects();
    item.TempDir = Temp;
    AddDataSet(item, {{name, 5}}, tdESD, "K");
    // root + "BDXL01/" + source folder without its "/" + name + ".zip"
    const size_t rest = 7 + (Src.size() - 1) + name.size() + 4;
    // Pads the root so that the whole path has exactly the wanted length. With a 30-character Src,
    // rest is 7 + 29 + 5 + 4 = 45 and the root gets 213 characters for 258. The subtraction is
    // unsigned, so rest must stay below the wanted length.
    item.fRootDir = std::string(static_cast<size_t>(length) - rest, 'r');
    TLongPathList list;
    sessions.PrepareFileList(list);
    EXPECT_EQ(list.size(), length == 258 ? 0u : 1u);
    if (!list.empty()) {
      EXPECT_EQ(list[0].FileName, Src + name);
    }
  }
}

// The source path is kept below the carrier without its leading slash and without the file's name.
// For an archive member the archive's own name becomes a folder, followed by the path inside it,
// so members of different archives do not mix.
TEST(CarrierPath, KeepsTheSourceFoldersBelowTheCarrier) {
  struct Case {
    bool isArch;
    const char* arch;
    const char* inArch;
    const char* full;
    const char* path;
  };
  const Case cases[] = {
      {false, "", "", "/in/sub/data.xml", "in/sub/"},
      {true, "/in/a.zip", "p/q/", "", "in/a.zip/p/q/"},
      {true, "/in/a.zip", "", "", "in/a.zip/"},
      {false, "", "", "/data.xml", ""},
      {false, "", "", "rel/data.xml", "rel/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    EXPECT_EQ(TMDLocationProjects::ConstructLocatePathStr(c.isArch, c.arch, c.inArch, c.full), c.path);
  }
}

TEST(CarrierPath, CapacitiesOfTheMediaTypes) {
  // Types 1 to 5 are 650 MiB, 4400 MiB, 25 GiB, 50 GiB and 100 GiB. The numbers on either side of
  // that range give -1, meaning no known capacity.
  const int64_t expected[] = {-1, 681574400LL, 4613734400LL, 26843545600LL, 53687091200LL, 107374182400LL, -1};
  for (int t = 0; t <= 6; ++t) EXPECT_EQ(CarrierCapacity(t), expected[t]) << t;
  EXPECT_EQ(CarrierNamePrefix(estBDXL), "CD");
}


// The source list's helpers the creation run itself does not call.
TEST(SourceFileList, SortsSmallestFirstAndAppendsTheFilesOfLinks) {
  TMDLocationSourceFileList list;
  std::vector<std::unique_ptr<TMDFile>> files;
  for (const auto& [name, size] : std::vector<std::pair<std::string, int64_t>>{{"c", 300}, {"a", 100}, {"d", 300}, {"b", 200}}) {
    // The vector owns the files and the list is given bare pointers, so the vector has to live as
    // long as the list is used.
    files.push_back(std::make_unique<TMDFile>());
    files.back()->SetName(name);
    files.back()->SetFileSize(size);
    list.AddFile(files.back().get(), false, "/tmp/");
  }
  // AddFile does not sort; the order comes from this call. c and d are both 300 and were added in
  // that order, so a stable sort must keep c before d.
  list.SortedListByFileSize();
  std::string order;
  for (int i = 0; i < list.Count(); ++i) order += list.GetItemsFile(i)->Name();
  EXPECT_EQ(order, "abcd") << "smaller first; equal sizes keep their order";

  EXPECT_EQ(ErrorOf([&] { list.AddFile(static_cast<TMDFileLink*>(nullptr), "/tmp/"); }),
            "Объект FileLink: TMDFileLink не найден");
  // A link carries no data of its own here: the entry made from it takes its name from the source
  // file it points at, files[0], which is "c".
  TMDFileLink link;
  link.SetSourceObjFile(files[0].get());
  TMDFileForCrasher* added = list.AddFile(&link, "/tmp/");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(list.GetItemsFile(list.Count() - 1), added) << "appended, not ordered";
  EXPECT_EQ(added->Name(), "c");
}

TEST_F(LayoutTest, DeletingThePackedFilesRemovesFoldersLeftEmpty) {
  TMDLocationItemProjects item;
  std::vector<std::unique_ptr<TMDFile>> files;
  const std::string lone = Tmp.File("packed/lone/"), shared = Tmp.File("packed/shared/");
  std::filesystem::create_directories(lone);
  std::filesystem::create_directories(shared);
  WriteFileAtomic(shared + "keep.txt", "k");
  // Three situations: an archive alone in its folder, one beside another file, and one that was
  // never written to disk.
  for (const std::string& arch : {lone + "a.zip", shared + "b.zip", Tmp.File("packed/none.zip")}) {
    if (arch.find("none") == std::string::npos) WriteFileAtomic(arch, "z");
    files.push_back(std::make_unique<TMDFile>());
    files.back()->SetName("f");
    item.SourceFileList().AddFile(files.back().get(), false, Temp)->SetArchFileName(arch);
  }
  int steps = 0;
  item.FIncProgress = [&](int) { ++steps; };
  item.DeleteAllArchFiles();
  // Progress moves once per listed file, including the one missing from disk, so a bar sized by
  // the list's count still reaches its end.
  EXPECT_EQ(steps, 3);
  EXPECT_FALSE(std::filesystem::exists(lone)) << "emptied folder removed";
  EXPECT_FALSE(std::filesystem::exists(shared + "b.zip"));
  EXPECT_TRUE(std::filesystem::exists(shared + "keep.txt")) << "a folder with other files stays";
}

}  // namespace
}  // namespace zavek::test
