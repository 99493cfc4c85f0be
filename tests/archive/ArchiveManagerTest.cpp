#include "archive/ArchiveManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "ArchiveFixtures.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Seam.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;
using test::TMemberSpec;
using test::TWriteKind;

std::vector<std::string> Names(const TArcEntryList& list) {
  std::vector<std::string> names;
  for (const TArcEntry& e : list) names.push_back(e.Name);
  return names;
}

// Every entry below the folder, relative to it.
std::vector<std::string> Tree(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& e : fs::recursive_directory_iterator(folder)) found.push_back(fs::relative(e.path(), folder));
  std::sort(found.begin(), found.end());
  return found;
}

TEST(ArchiveNames, KindComesFromTheExtensionWhateverItsCase) {
  struct {
    std::string Name;
    TArcExtType Type;
    std::string Ext;
    bool Archive;
  } cases[] = {
      {"data.Tgz", aeTgz, ".Tgz", true},        {"DATA.TAR.GZ", aeTarGZ, ".TAR.GZ", true},
      {"x.gz", aeGZ, ".gz", true},              {"x.tar.xz", aeTarXZ, ".tar.xz", true},
      {"x.xz", aeXZ, ".xz", true},              {"a/b.ZIP", aeZip, ".ZIP", true},
      {"x.7z", ae7z, ".7z", true},              {"x.arj", aeArj, ".arj", true},
      {"x.txt", aeNone, "", false},             {"x.", aeNone, ".", true},
      {"gz", aeNone, "", false},                {"отчёт.rar", aeRar, ".rar", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(CheckExtType(c.Name), c.Type);
    EXPECT_EQ(ExtractExtFileExtended(c.Name), c.Ext);
    EXPECT_EQ(CheckOnArchive(c.Name), c.Archive);
  }
}

class ArchiveManagerTest : public ::testing::Test {
 protected:
  std::string Make(const std::string& name, TWriteKind kind, const std::vector<TMemberSpec>& members) {
    std::string path = Dir.File(name);
    test::WriteArchive(path, kind, members);
    return path;
  }
  std::string Out() const { return Dir.File("out"); }

  TTempFolder Dir{"zavek_arc"};
  TArchiveManager Manager;
  TCapturedLog Log;
};

TEST_F(ArchiveManagerTest, ListsAndExtractsMembersOfEveryMultiMemberKind) {
  const std::vector<TMemberSpec> members = {
      {"dir", "", AE_IFDIR}, {"dir/f.txt", "hello"}, {"top.bin", std::string(3000, 'z')}};
  for (auto [name, kind] : {std::pair{"a.tar", TWriteKind::Tar}, {"a.zip", TWriteKind::Zip},
                            {"a.7z", TWriteKind::SevenZip}}) {
    SCOPED_TRACE(name);
    std::string arch = Make(name, kind, members);
    // The order is the archive's own (the 7z writer puts folders last).
    std::unique_ptr<TArcEntryList> list = Manager.GetFileNamesInArc(arch);
    std::sort(list->begin(), list->end(), [](const TArcEntry& a, const TArcEntry& b) { return a.Name < b.Name; });
    ASSERT_EQ(Names(*list), (std::vector<std::string>{"dir", "dir/f.txt", "top.bin"}));
    EXPECT_EQ((*list)[0].Attr, kArcEntryDirectory);
    EXPECT_EQ((*list)[1].Attr, kArcEntryArchive);
    EXPECT_EQ((*list)[2].Size, 3000);
    EXPECT_TRUE(Manager.FileExist(arch, "dir/f.txt"));
    EXPECT_FALSE(Manager.FileExist(arch, "DIR/f.txt"));
    EXPECT_EQ(Manager.GetFileSize(arch, "top.bin"), 3000);

    std::string out = Dir.File(std::string("out_") + name);
    EXPECT_EQ(Manager.ExtractFile(arch, "dir/f.txt", out), out + "/dir/f.txt");
    EXPECT_EQ(ReadWholeFile(out + "/dir/f.txt"), "hello");
    int top = 0, dir = 0;
    for (int i = 0; i < 3; ++i) {
      if (Manager.GetFileNamesInArc(arch)->at(i).Name == "top.bin") top = i;
      if (Manager.GetFileNamesInArc(arch)->at(i).Name == "dir") dir = i;
    }
    EXPECT_EQ(Manager.ExtractFile(arch, top, out + "/"), out + "/top.bin");
    EXPECT_EQ(ReadWholeFile(out + "/top.bin"), std::string(3000, 'z'));
    EXPECT_EQ(Manager.ExtractFile(arch, dir, out), "") << "a folder is no member to extract";
  }
}

TEST_F(ArchiveManagerTest, TarListingKeepsFoldersAndHidesExtendedHeaders) {
  // A name past the plain header's 100 bytes makes the writer add an
  // extended header entry before it.
  std::string longName = "d/" + std::string(120, 'n') + ".txt";
  std::string arch = Make("pax.tar", TWriteKind::Tar, {{"d", "", AE_IFDIR}, {longName, "x"}});
  EXPECT_EQ(Names(*Manager.GetFileNamesInArc(arch)), (std::vector<std::string>{"d", longName}));
}

TEST_F(ArchiveManagerTest, ZipNamesWithoutTheUtf8FlagAreCodePage866) {
  std::string arch = Dir.File("names.zip");
  test::WriteRawZip(arch, {{"\x8F\xE0\xA8\xA2\xA5\xE2.txt", "a"},            // "Привет" in 866
                           {"\xD0\xB4\xD0\xB0.txt", "b", 0x800},             // "да" flagged UTF-8
                           {"win\\sub\\f.txt", "c"}});
  EXPECT_EQ(Names(*Manager.GetFileNamesInArc(arch)),
            (std::vector<std::string>{"Привет.txt", "да.txt", "win/sub/f.txt"}));
  EXPECT_EQ(Manager.ExtractFile(arch, "Привет.txt", Out()), Out() + "/Привет.txt");
  EXPECT_EQ(ReadWholeFile(Out() + "/Привет.txt"), "a");
}

// A name that is not UTF-8 would reach the logs, the protocols and the file
// system as bytes no other part reads: the archive is refused, and the
// refusal shows the name readably. A valid name in a pax record is taken.
TEST_F(ArchiveManagerTest, TarNamesThatAreNotUtf8AreRefused) {
  struct {
    const char* Label;
    std::string PaxPath;
    const char* Listed;  // nullptr: refused
  } cases[] = {
      {"windows-1251 bytes", "\xCF\xF0\xE8\xE2\xE5\xF2.xml", nullptr},
      {"a cut sequence", "ok\xD0.xml", nullptr},
      {"an encoded surrogate", "\xED\xA0\x80.xml", nullptr},
      {"UTF-8", "Привет.xml", "Привет.xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    const std::string arch = Dir.File("names.tar");
    test::WritePaxPathTar(arch, c.PaxPath, "plain.xml", "<a/>");
    if (c.Listed) {
      EXPECT_EQ(Names(*Manager.GetFileNamesInArc(arch)), (std::vector<std::string>{c.Listed}));
      EXPECT_EQ(ReadWholeFile(Manager.ExtractFile(arch, c.Listed, Out())), "<a/>");
      continue;
    }
    for (const auto& call : std::vector<std::function<void()>>{
             [&] { Manager.GetFileNamesInArc(arch); },
             [&] { Manager.ExtractFile(arch, "plain.xml", Out()); },
         }) {
      try {
        call();
        ADD_FAILURE() << "no refusal";
      } catch (const EArchiveException& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("Не поддерживаемй архив \"" + arch + "\": имя \""), std::string::npos) << text;
        EXPECT_NE(text.find("\" не в кодировке UTF-8"), std::string::npos) << text;
        bool readable = true;
        for (size_t i = 0; i < text.size();) {
          char32_t cp = 0;
          const size_t n = DecodeUtf8(text.data() + i, text.size() - i, cp);
          if (cp == 0xFFFD && n == 1) readable = false;
          i += n;
        }
        EXPECT_TRUE(readable) << "the message itself is UTF-8";
      }
    }
    EXPECT_FALSE(fs::exists(Out()));
  }
}

TEST_F(ArchiveManagerTest, SingleStreamsAreNamedAfterTheArchive) {
  std::string tarBytes;
  {
    std::string tar = Make("inner.tar", TWriteKind::Tar, {{"dir/f.txt", "inside"}});
    tarBytes = ReadWholeFile(tar);
  }
  struct {
    std::string Name;
    TWriteKind Kind;
    std::string Expected;
  } cases[] = {
      {"data.tar.gz", TWriteKind::GzStream, "data.tar"}, {"data.Tgz", TWriteKind::GzStream, "data.tar"},
      {"data.tar.xz", TWriteKind::XzStream, "data.tar"}, {"data.xz", TWriteKind::XzStream, "data"},
      {"data.gz", TWriteKind::GzStream, "data.gz.tar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string arch = Make(c.Name, c.Kind, {{"data", tarBytes}});
    std::string out = Dir.File("out_" + c.Name);
    EXPECT_EQ(Manager.ExtractFile(arch, 0, out), out + "/" + c.Expected);
    EXPECT_EQ(ReadWholeFile(out + "/" + c.Expected), tarBytes);
    ASSERT_EQ(Manager.GetFileNamesInArc(arch)->size(), 1u);
    // A compressed tar lists the tar's members; any other stream is one.
    const bool compressedTar = c.Expected == "data.tar";
    EXPECT_EQ(Names(*Manager.ListMembers(arch)),
              compressedTar ? std::vector<std::string>{"dir/f.txt"} : std::vector<std::string>{""});
  }
  // By name a compressed tar is read as a stream: only the member is written.
  for (const char* name : {"data.tar.gz", "data.Tgz", "data.tar.xz"}) {
    SCOPED_TRACE(name);
    std::string out = Dir.File(std::string("byname_") + name);
    EXPECT_EQ(Manager.ExtractFile(Dir.File(name), "dir/f.txt", out), out + "/dir/f.txt");
    EXPECT_EQ(ReadWholeFile(out + "/dir/f.txt"), "inside");
    EXPECT_EQ(Tree(out), (std::vector<std::string>{"dir", "dir/f.txt"}));
  }
  // A gz stream not named as a compressed tar is still unpacked to its tar.
  std::string out = Dir.File("byname");
  EXPECT_EQ(Manager.ExtractFile(Dir.File("data.gz"), "dir/f.txt", out), out + "/dir/f.txt");
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"data.gz.tar", "dir", "dir/f.txt"}));
  // An xz stream is the member itself, whatever name is asked for.
  EXPECT_TRUE(Manager.FileExist(Dir.File("data.xz"), "anything"));
  EXPECT_FALSE(Manager.FileExist(Dir.File("data.tar.xz"), "anything"));
  // By name a compressed tar holds the members of its tar, as extraction finds them.
  EXPECT_TRUE(Manager.FileExist(Dir.File("data.tar.xz"), "dir/f.txt"));
  EXPECT_EQ(Manager.GetFileSize(Dir.File("data.tar.gz"), "dir/f.txt"), 6);
  EXPECT_EQ(Manager.ExtractFile(Dir.File("data.xz"), "anything", Dir.File("xz")), Dir.File("xz") + "/data");
}

TEST_F(ArchiveManagerTest, MissingMembersAndArchivesAreAnswersNotFailures) {
  std::string arch = Make("a.zip", TWriteKind::Zip, {{"f.txt", "x"}});
  EXPECT_EQ(Manager.ExtractFile(arch, "g.txt", Out()), "");
  EXPECT_FALSE(fs::exists(Out()));
  EXPECT_EQ(Manager.GetFileSize(arch, "g.txt"), -1);
  EXPECT_EQ(Manager.GetFileSize(Dir.File("none.zip"), "f.txt"), -1);
  EXPECT_FALSE(Manager.FileExist(Dir.File("plain.txt"), "f.txt"));
  EXPECT_EQ(ErrorOf([&] { Manager.ExtractFile(arch, 5, Out()); }), "List index out of bounds (5)");
  EXPECT_TRUE(Manager.CheckExtractFileToDisk(Dir.Path(), arch, "f.txt"));
  EXPECT_FALSE(Manager.CheckExtractFileToDisk(Dir.Path(), arch, "g.txt"));
}

TEST_F(ArchiveManagerTest, UnreadableOrForeignArchivesRaiseTheirTexts) {
  std::string text = Dir.File("text.zip");
  WriteFileAtomic(text, "not an archive at all");
  WriteFileAtomic(Dir.File("a.txt"), "x");
  struct {
    std::string Arch;
    std::string Error;
  } cases[] = {
      {Dir.File("a.txt"), "Неизвестный формат архивного файла \"" + Dir.File("a.txt") + "\""},
      {text, "Не поддерживаемй архив \"" + text + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Arch);
    EXPECT_EQ(ErrorOf([&] { Manager.GetFileNamesInArc(c.Arch); }), c.Error);
  }
  // A gzip stream named as an xz one is not taken for raw bytes.
  std::string gz = Make("x.gz", TWriteKind::GzStream, {{"data", "abc"}});
  fs::rename(gz, Dir.File("x.xz"));
  EXPECT_EQ(ErrorOf([&] { Manager.ExtractFile(Dir.File("x.xz"), 0, Out()); }),
            "Не поддерживаемй архив \"" + Dir.File("x.xz") + "\"");

  // A missing archive is refused as one that cannot be opened.
  std::string missing = Dir.File("none.zip");
  EXPECT_THROW(Manager.ExtractFile(missing, "f", Out()), EAccessDenied);
  EXPECT_EQ(ErrorOf([&] { Manager.ExtractFile(missing, "f", Out()); }),
            "Отказано в доступе к файлу " + missing + " или файл не найден");
  if (::geteuid() != 0) {
    std::string locked = Make("locked.zip", TWriteKind::Zip, {{"f", "x"}});
    ::chmod(locked.c_str(), 0);
    EXPECT_THROW(Manager.ExtractFile(locked, "f", Out()), EAccessDenied);
  }
  EXPECT_FALSE(fs::exists(Out()));
}

// Members that try to reach outside OutDir: each is refused and nothing is
// written outside (the archive's folder holds only what the test put there).
TEST_F(ArchiveManagerTest, HostileMembersWriteNothingOutsideOutDir) {
  std::string arch = Make("evil.tar", TWriteKind::Tar,
                          {{"../x", "1"},
                           {"/tmp/zavek_abs_x", "2"},
                           {"a/../../x", "3"},
                           {"lnk", "", AE_IFLNK, Dir.Path()},
                           {"hard", "", AE_IFREG, "../victim", true},
                           {"dev", "", AE_IFCHR},
                           {"ok/planted/x", "4"},
                           {"ok/leaf.txt", "5"}});
  for (const std::string member : {"../x", "/tmp/zavek_abs_x", "a/../../x", "lnk", "hard", "dev"}) {
    SCOPED_TRACE(member);
    EXPECT_THROW(Manager.ExtractFile(arch, member, Out()), EErrorExtractFile);
    EXPECT_EQ(Manager.CurrentError(), "Ошибка извлечения файла " + member + " из архива " + arch);
  }
  EXPECT_FALSE(fs::exists("/tmp/zavek_abs_x"));
  EXPECT_FALSE(fs::exists(Out())) << "a failed extraction removes OutDir";

  // Links already in OutDir are neither followed on the way nor written
  // through at the end.
  std::string victim = Dir.File("victim");
  WriteFileAtomic(victim, "keep");
  fs::create_directories(Out() + "/ok");
  fs::create_directory_symlink(Dir.Path(), Out() + "/ok/planted");
  fs::create_symlink(victim, Out() + "/ok/leaf.txt");
  EXPECT_THROW(Manager.ExtractFile(arch, "ok/planted/x", Out()), EErrorExtractFile);
  fs::create_directories(Out() + "/ok");
  fs::create_symlink(victim, Out() + "/ok/leaf.txt");
  EXPECT_EQ(Manager.ExtractFile(arch, "ok/leaf.txt", Out()), Out() + "/ok/leaf.txt");
  EXPECT_EQ(ReadWholeFile(victim), "keep");
  EXPECT_EQ(ReadWholeFile(Out() + "/ok/leaf.txt"), "5");
  EXPECT_FALSE(fs::exists(Dir.File("x")));
  EXPECT_EQ(Tree(Dir.Path()),
            (std::vector<std::string>{"evil.tar", "out", "out/ok", "out/ok/leaf.txt", "victim"}));
}

TEST_F(ArchiveManagerTest, BombsStopAtTheListedSizeOrTheFreeSpace) {
  // The directory lists 10 bytes for a member whose data is 100 KB.
  std::string liar = Dir.File("liar.zip");
  test::WriteRawZip(liar, {{"f.bin", std::string(100000, 'b'), 0, 10}});
  // The library itself notices only after the whole data: no byte past the
  // listed size may reach the disk before.
  int64_t written = 0;
  Manager.SetProgress([&](int64_t done, int64_t) { written = done; });
  EXPECT_THROW(Manager.ExtractFile(liar, "f.bin", Out()), EErrorExtractFile);
  EXPECT_LE(written, 10);
  EXPECT_FALSE(fs::exists(Out()));

  // A small stream that unpacks to more than may be written: what may be
  // written is the free space less the room the program keeps.
  std::string bomb = Make("bomb.tar.gz", TWriteKind::GzStream, {{"data", std::string(4 << 20, '\0')}});
  Manager.SetFreeSpaceProbe([](const std::string&) { return kArchiveKeepFreeSpace + (1 << 20); });
  const std::string refused = "Файл bomb.tar из архива " + bomb +
                              " не извлечён: он не умещается в 1048576 байт, которые можно занять на диске (300 Мб "
                              "остаются для работы программы).";
  EXPECT_EQ(ErrorOf([&] { Manager.ExtractFile(bomb, 0, Out()); }), refused);
  EXPECT_EQ(Manager.CurrentError(), refused);
  EXPECT_TRUE(Tree(Out()).empty()) << "the partial file is removed";
  EXPECT_TRUE(Log.Has(refused));
  EXPECT_EQ(Tree(Dir.Path()), (std::vector<std::string>{"bomb.tar.gz", "liar.zip", "out"}));
}

// A compressed tar whose member unpacks to 4 GiB from a few bytes: the member
// is refused by its listed size before a byte of it is read or written, and
// the folder it was to go to is left as it was.
TEST_F(ArchiveManagerTest, ACompressedTarBombIsRefusedBeforeAnythingIsWritten) {
  std::string bomb = Dir.File("bomb.tar.gz");
  test::WriteTarGzBomb(bomb, "zeros.bin", uint64_t{4} << 30, 64 << 10);
  Manager.SetFreeSpaceProbe([](const std::string&) { return kArchiveKeepFreeSpace + (64 << 20); });
  int64_t written = 0;
  Manager.SetProgress([&](int64_t done, int64_t) { written = done; });
  const std::string refused = "Файл zeros.bin из архива " + bomb +
                              " не извлечён: ему нужно 4294967296 байт, а на диске можно занять не более 67108864 "
                              "байт (300 Мб остаются для работы программы).";
  EXPECT_EQ(ErrorOf([&] { Manager.ExtractFile(bomb, "zeros.bin", Out()); }), refused);
  EXPECT_EQ(Manager.CurrentError(), refused);
  EXPECT_TRUE(Log.Has(refused));
  EXPECT_EQ(written, 0);
  EXPECT_FALSE(fs::exists(Out()));
  // A disk with less than the kept room takes nothing at all.
  std::string small = Make("small.tar.gz", TWriteKind::TarGz, {{"one.txt", "1"}});
  Manager.SetFreeSpaceProbe([](const std::string&) { return kArchiveKeepFreeSpace - 1; });
  EXPECT_THROW(Manager.ExtractFile(small, "one.txt", Out()), EErrorExtractFile);
  EXPECT_FALSE(fs::exists(Out()));
  EXPECT_EQ(Tree(Dir.Path()), (std::vector<std::string>{"bomb.tar.gz", "small.tar.gz"}));
}

// A sparse member takes on the disk what its data takes, not its length.
TEST_F(ArchiveManagerTest, ASparseMemberIsWrittenSparsely) {
  const std::string src = Dir.File("src");
  fs::create_directory(src);
  const std::string cmd = "cd '" + src +
                          "' && truncate -s 64M holes.bin && printf abc | dd of=holes.bin bs=1 seek=1048576 "
                          "conv=notrunc status=none && tar -S -czf ../sparse.tar.gz holes.bin";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  fs::remove_all(src);
  const std::string arch = Dir.File("sparse.tar.gz");
  const auto list = Manager.ListMembers(arch);
  ASSERT_EQ(list->size(), 1u);
  EXPECT_EQ(list->front().Size, 64 << 20);
  // Its length would not fit, its data does.
  Manager.SetFreeSpaceProbe([](const std::string&) { return kArchiveKeepFreeSpace + (1 << 20); });
  const std::string made = Manager.ExtractFile(arch, "holes.bin", Out());
  ASSERT_EQ(made, Out() + "/holes.bin");
  struct stat st {};
  ASSERT_EQ(::stat(made.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 64 << 20);
  EXPECT_LT(st.st_blocks * 512, 1 << 20) << "the holes stay holes";
  const std::string data = ReadWholeFile(made);
  EXPECT_EQ(data.substr(1048576 - 1, 5), std::string("\0abc\0", 5));
  EXPECT_EQ(data.find_first_not_of('\0'), 1048576u);
  EXPECT_EQ(data.find_last_not_of('\0'), 1048578u);
}

// A compressed tar that is cut, garbage or not compressed at all is a damaged
// archive, and the text says why.
TEST_F(ArchiveManagerTest, DamagedCompressedTarsSayWhatIsWrong) {
  std::string good = Make("good.tar.gz", TWriteKind::TarGz, {{"a.txt", std::string(200000, 'a')}, {"b.txt", "b"}});
  const std::string bytes = ReadWholeFile(good);
  std::string garbage(4096, '\0');
  uint32_t x = 2463534242u;
  for (char& c : garbage) x ^= x << 13, x ^= x >> 17, x ^= x << 5, c = static_cast<char>(x);
  std::string plainTar = ReadWholeFile(Make("plain.tar", TWriteKind::Tar, {{"a.txt", "a"}}));
  // Reason: nullptr where the library's own text is the reason.
  struct {
    const char* Name;
    std::string Bytes;
    const char* Reason;
  } cases[] = {
      {"cut.tar.gz", bytes.substr(0, bytes.size() / 2), nullptr},
      {"header.tar.gz", bytes.substr(0, 10), nullptr},
      {"garbage.tar.gz", garbage, "не сжат gzip"},
      {"gzipped garbage.tgz", "", nullptr},
      {"plain.tar.gz", plainTar, "не сжат gzip"},
      {"empty.tar.gz", "", "не сжат gzip"},
      {"gzipped.tar.xz", bytes, "не сжат xz"},
  };
  test::WriteArchive(Dir.File("gzipped garbage.tgz"), TWriteKind::GzStream, {{"data", garbage}});
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string arch = Dir.File(c.Name);
    if (std::string(c.Name) != "gzipped garbage.tgz") WriteFileAtomic(arch, c.Bytes);
    const std::string error = ErrorOf([&] { Manager.ListMembers(arch); });
    const std::string head = "Архивный файл \"" + arch + "\" повреждён: ";
    ASSERT_EQ(error.substr(0, head.size()), head) << error;
    if (c.Reason) EXPECT_EQ(error.substr(head.size()), c.Reason);
    else EXPECT_GT(error.size(), head.size() + 3) << "a reason follows: " << error;
    EXPECT_EQ(ErrorOf([&] { Manager.ExtractFile(arch, "b.txt", Out()); }).substr(0, head.size()), head);
    EXPECT_FALSE(fs::exists(Out()));
  }
}

TEST_F(ArchiveManagerTest, AbortStopsAtTheNextBlockAndCleansOutDir) {
  std::string arch = Make("big.tar", TWriteKind::Tar, {{"d/big.bin", std::string(1 << 20, 'q')}});
  int blocks = 0;
  Manager.SetProgress([&](int64_t, int64_t max) {
    EXPECT_EQ(max, 1 << 20);
    if (++blocks == 1) Manager.Abort();
  });
  std::string expected = "Извлечение файла d/big.bin из архива " + arch + " было прервано пользователем.";
  try {
    Manager.ExtractFile(arch, "d/big.bin", Out());
    ADD_FAILURE() << "no stop";
  } catch (const EExtractAborted& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  EXPECT_EQ(blocks, 1);
  EXPECT_TRUE(Log.Has(expected));
  EXPECT_FALSE(fs::exists(Out()));

  // A stop given while nothing runs does not reach the next extraction.
  Manager.SetProgress(nullptr);
  Manager.Abort();
  EXPECT_EQ(Manager.ExtractFile(arch, "d/big.bin", Out()), Out() + "/d/big.bin");
  EXPECT_EQ(fs::file_size(Out() + "/d/big.bin"), 1u << 20);
}

// Each extraction is counted from its first block, which gives its total,
// to its end; one refused before a byte is written tells nothing.
TEST_F(ArchiveManagerTest, AnExtractionIsCountedFromItsFirstBlockToItsEnd) {
  std::vector<std::string> told;
  int64_t last = 0;
  Manager.SetExtractProgress({[&](int64_t Max) { told.push_back("begin " + std::to_string(Max)); },
                              [&](int64_t Done) {
                                EXPECT_GT(Done, last) << "the count only grows";
                                last = Done;
                              },
                              [&] { told.push_back("end at " + std::to_string(last)); }});
  const std::string data(300 * 1024, 'd');
  std::string arch = Make("a.zip", TWriteKind::Zip, {{"big.bin", data}});
  EXPECT_EQ(Manager.ExtractFile(arch, "big.bin", Out()), Out() + "/big.bin");
  const std::string size = std::to_string(data.size());
  EXPECT_EQ(told, (std::vector<std::string>{"begin " + size, "end at " + size}));

  told.clear();
  Manager.SetFreeSpaceProbe([](const std::string&) { return kArchiveKeepFreeSpace + 10; });
  EXPECT_THROW(Manager.ExtractFile(arch, "big.bin", Dir.File("out2")), EErrorExtractFile);
  EXPECT_TRUE(told.empty()) << "nothing was written";
}

TEST_F(ArchiveManagerTest, InstalledManagerServesTheCarriers) {
  std::string arch = Make("a.tar", TWriteKind::Tar, {{"f.txt", "x"}});
  TScopedInstall<TArchExtrsManager*> installed(&SetArchExtrsManager, &Manager);
  EXPECT_TRUE(GetArchExtrsManager().FileExist(arch, "f.txt"));
}


// ARJ and WIM, which the archive library cannot read, go through 7-Zip:
// listed, found, sized and unpacked as the other kinds are, and bytes it
// refuses are the archive's refusal in the program's words.
class SevenZipArchiveTest : public ArchiveManagerTest {
 protected:
  void SetUp() override {
    if (!fs::exists(kSevenZipProgram)) GTEST_SKIP() << "7zip (7zz) is not installed";
  }
  // A copy of the fixture, so that nothing is ever written beside it.
  std::string Fixture(const std::string& name) {
    const std::string copy = Dir.File(name);
    fs::copy_file(std::string(ZAVEK_TEST_DATA_DIR) + "/archive/" + name, copy);
    return copy;
  }
};

TEST_F(SevenZipArchiveTest, ArjAndWimAreListedAndUnpackedThrough7Zip) {
  struct {
    const char* Name;
    std::vector<std::string> Members;
  } cases[] = {
      {"delivery.arj", {"dir/f.txt", "top.bin"}},
      {"delivery.wim", {"dir", "dir/f.txt", "top.bin", "отчёт.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string arch = Fixture(c.Name);
    std::unique_ptr<TArcEntryList> list = Manager.GetFileNamesInArc(arch);
    std::vector<std::string> names = Names(*list);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.Members);
    for (const TArcEntry& e : *list) EXPECT_EQ(e.Attr, e.Name == "dir" ? kArcEntryDirectory : kArcEntryArchive) << e.Name;
    EXPECT_TRUE(Manager.OpenArchive(arch));
    EXPECT_TRUE(Manager.FileExist(arch, "dir/f.txt"));
    EXPECT_FALSE(Manager.FileExist(arch, "dir/F.txt"));
    EXPECT_EQ(Manager.GetFileSize(arch, "top.bin"), 3000);

    const std::string out = Dir.File(std::string("out_") + c.Name);
    int64_t done = 0, max = 0;
    Manager.SetProgress([&](int64_t d, int64_t m) { done = d, max = m; });
    EXPECT_EQ(Manager.ExtractFile(arch, "top.bin", out), out + "/top.bin");
    EXPECT_EQ(ReadWholeFile(out + "/top.bin"), std::string(3000, 'z'));
    EXPECT_EQ(std::make_pair(done, max), std::make_pair(int64_t{3000}, int64_t{3000})) << "the unpacking is counted";
    Manager.SetProgress(nullptr);
    EXPECT_EQ(Manager.ExtractFile(arch, "missing.txt", out), "");
    int at = 0;
    for (size_t i = 0; i < list->size(); ++i)
      if ((*list)[i].Name == "dir/f.txt") at = static_cast<int>(i);
    EXPECT_EQ(Manager.ExtractFile(arch, at, out + "/"), out + "/dir/f.txt");
    EXPECT_EQ(ReadWholeFile(out + "/dir/f.txt"), "hello");
    EXPECT_EQ(ErrorOf([&] { Manager.ExtractFile(arch, 9, out); }), "List index out of bounds (9)");
    EXPECT_EQ(Tree(out), (std::vector<std::string>{"dir", "dir/f.txt", "top.bin"}));
  }
  const std::string wim = Dir.File("delivery.wim");
  EXPECT_EQ(ReadWholeFile(Manager.ExtractFile(wim, "отчёт.txt", Out())), "да");
}

TEST_F(SevenZipArchiveTest, WhatSevenZipRefusesIsTheArchivesRefusal) {
  const std::string arj = Fixture("delivery.arj");
  const std::string wim = Fixture("delivery.wim");
  // Bytes of the other format under the name, and a cut archive.
  const std::string foreign = Dir.File("foreign.arj");
  fs::copy_file(wim, foreign);
  const std::string cut = Dir.File("cut.wim");
  WriteFileAtomic(cut, ReadWholeFile(wim).substr(0, 600));
  EXPECT_EQ(ErrorOf([&] { Manager.GetFileNamesInArc(foreign); }), "Не поддерживаемй архив \"" + foreign + "\"");
  EXPECT_FALSE(ErrorOf([&] { Manager.GetFileNamesInArc(cut); }).empty());
  EXPECT_EQ(Manager.GetFileSize(Dir.File("none.arj"), "top.bin"), -1);
  EXPECT_THROW(Manager.ExtractFile(Dir.File("none.wim"), "top.bin", Out()), EAccessDenied);

  // No room for the member: refused before 7-Zip unpacks anything.
  Manager.SetFreeSpaceProbe([](const std::string&) { return kArchiveKeepFreeSpace + 100; });
  const std::string refusal = ErrorOf([&] { Manager.ExtractFile(arj, "top.bin", Out()); });
  EXPECT_NE(refusal.find("ему нужно 3000 байт"), std::string::npos) << refusal;
  EXPECT_FALSE(fs::exists(Out() + "/top.bin"));

  // Without 7-Zip the format is named and so is the missing program.
  Manager.SetSevenZipProgram(Dir.File("no-7zz"));
  EXPECT_EQ(ErrorOf([&] { Manager.GetFileNamesInArc(arj); }),
            "Архивный файл \"" + arj + "\" в формате ARJ не может быть прочитан: архиватор 7-Zip (" + Dir.File("no-7zz") +
                ") не установлен.");
}

TEST(SevenZipListing, BlocksOfKeysAreMembers) {
  const std::string text =
      "Path = a b/c.txt\nFolder = -\nSize = 12\nAttributes = A -rw-r--r--\n\n"
      "Path = a b\nFolder = +\nSize = \nAttributes = D drwxr-xr-x\n\n"
      "Path = link\nFolder = -\nSize = 4\nAttributes = A lrwxrwxrwx\n\n"
      "Path = x = y\nFolder = -\nSize = junk\n";
  const std::vector<TArchiveMember> m = ParseSevenZipListing(text);
  ASSERT_EQ(m.size(), 4u);
  EXPECT_EQ(m[0].Name, "a b/c.txt");
  EXPECT_TRUE(m[0].HasSize);
  EXPECT_EQ(m[0].Size, 12);
  EXPECT_EQ(m[0].Kind, TMemberKind::File);
  EXPECT_EQ(m[1].Kind, TMemberKind::Folder);
  EXPECT_FALSE(m[1].HasSize);
  EXPECT_EQ(m[2].Kind, TMemberKind::Other) << "a link is no file to unpack";
  EXPECT_EQ(m[3].Name, "x = y");
  EXPECT_FALSE(m[3].HasSize);
}

}  // namespace
}  // namespace zavek
