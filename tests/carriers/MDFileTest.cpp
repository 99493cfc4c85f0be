/*
 * Exercises a single carrier file object: the name it composes for an archive member, the dates it
 * reads from its own name, the problem texts it joins, its probing of the disk and its links. Most
 * cases build a bare TMDFile, set its names by hand and ask one question, so they need no carrier
 * or session. Those that touch the disk work in a temporary folder, and those that expect or
 * exclude a message capture the log. The link cases attach a file to a TMDCollectFiles and then
 * drop the link or destroy the file first.
 */
#include "carriers/MDFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "CarrierTestSupport.h"
#include "TestSupport.h"

namespace zavek {
namespace {

TEST(MDFileNames, FullFileNameWritesMembersAsFolderArchiveInnerFolderAndName) {
  struct Case {
    const char* arch;
    const char* inner;
    const char* name;
    const char* full;
  };
  const Case cases[] = {
      {"", "", "/in/sub/f.xml", "/in/sub/f.xml"},          // no archive: the name unchanged
      {"/in/a.zip", "p/", "x.xml", "/in/[a.zip]/p/x.xml"},
      {"/in/a.zip", "p", "p/x.xml", "/in/[a.zip]/p/x.xml"},  // the name part of a member path
      {"/a.zip", "", "x.xml", "/[a.zip]/x.xml"},             // no inner folder doubles no delimiter
      {"D:\\in\\a.zip", "p\\", "x.xml", "D:/in/[a.zip]/p/x.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    EXPECT_EQ(GetFullFileName(c.arch, c.inner, c.name), c.full);
  }
}

TEST(MDFileNames, AMemberReadThroughTheArchiveManagerShowsItsComposedName) {
  TMDFile f;
  f.SetFullName("p/x.xml");
  f.SetName("x.xml");
  f.SetArchFileName("/in/a.zip");
  f.SetPathInArch("p");
  f.SetUseArchExtrsManager(true);
  // Set as "p", the inner folder is handed back with its closing delimiter, while PathWithArch
  // below ends without one.
  EXPECT_EQ(f.PathInArch(), "p/");
  // The inner folder appears once, although the stored full name "p/x.xml" already carries it.
  EXPECT_EQ(f.FullName(), "/in/[a.zip]/p/x.xml");
  EXPECT_EQ(f.PathWithArch(), "/in/[a.zip]/p");
  EXPECT_EQ(f.FileNameInArc(), "p/x.xml");  // first read stores the full name
  // Its run-time description asks the file for the same composition.
  const IMDEFileLink& link = f;
  EXPECT_EQ(link.GetFullFileName("/in/a.zip", "p/", "x.xml"), "/in/[a.zip]/p/x.xml");
}

TEST(MDFileCheckInterval, ReadsTheDatesOfAnLsoName) {
  struct Case {
    const char* name;
    const char* interval;
    bool logged;
  };
  const Case cases[] = {
      {"LSO_F20200101_L20201231_C1.xml", "01.01.2020-31.12.2020", false},
      {"lso_F20200101_L20201231_C1.xml", "01.01.2020-31.12.2020", false},
      {"LSO_F2020_L20201231_C1.xml", "30.12.1899-31.12.2020", false},  // a short part keeps date 0
      {"LSO_F2020AB01_L20201231_C1.xml", "x", true},
      {"LSO_F20201301_L20201231_C1.xml", "x", true},                   // no month 13
      {"LSO_F20200101_L20201231.xml", "x", false},                     // no "_C"
      {"ABC_F20200101_L20201231_C1.xml", "x", false},                  // not an LSO name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh log and a fresh file for each row: neither a message nor an interval left by an
    // earlier name can satisfy this one.
    TCapturedLog log;
    TMDFile f;
    f.SetFullName(std::string("/nowhere/") + c.name);
    f.SetName(c.name);
    // The result is read through CheckDateInterval. A name that gives no interval leaves "x"
    // there.
    f.GetCheckInterval();
    EXPECT_EQ(f.CheckDateInterval(), c.interval);
    // A message is due just for a name that has the LSO parts but unusable dates. Names of another
    // shape give "x" silently, and a part that is too short, such as F2020, is not reported
    // either.
    EXPECT_EQ(log.Has(std::string("Не удалось получить интервал проверки из имени файла: \"") + c.name + "\""),
              c.logged);
  }
}

TEST(MDFileComment, JoinsTheProblemsInTheirOrder) {
  TMDFile f;
  f.SetIsNoAcessFile(true);
  f.SetIsNoNameFromArch(true);
  EXPECT_EQ(f.GetCommentText(), "Файл недоступен или занят другим приложением;Ошибка получения имен файлов из архива");
  // Takes back both problems set above, so the second half starts from an empty text.
  f.SetValidFile();
  EXPECT_EQ(f.GetCommentText(), "");
  f.SetArchIsNoValid(true);
  f.SetCorruptedLControl(true);
  f.SetIsErrorCalcHash(true);
  EXPECT_EQ(f.GetCommentText(),
            "Ошибка извлечения файла из архиваОшибка извлечения файла из архива;Ошибка расчета ХЕШ-суммы");
}

TEST(MDFileAccess, AReadOnlyFileIsAccessibleAMissingOneOrAPipeIsNot) {
  TTempFolder dir("carrier");
  const std::string ro = dir.File("ro.xml");
  WriteTestFile(ro, "<a/>");
  // Without write permission the file must still pass, because the check asks for reading.
  ASSERT_EQ(::chmod(ro.c_str(), 0444), 0);
  TMDFile f;
  f.SetFullName(ro);
  // The answer is true when the file can NOT be accessed, so a readable file expects false.
  EXPECT_FALSE(f.CheckAcessFile());
  f.SetFullName(dir.File("gone.xml"));
  EXPECT_TRUE(f.CheckAcessFile());
  // A pipe is no file to read, and the check does not wait for a writer.
  const std::string pipe = dir.File("pipe.xml");
  // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
  // here, so a check that simply opened the path would hang the test.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  f.SetFullName(pipe);
  EXPECT_TRUE(f.CheckAcessFile());
  // A member is judged by its archive.
  f.SetFullName("x.xml");
  f.SetArchFileName(ro);
  // No file "x.xml" is created; the good answer can come just from the readable archive path.
  EXPECT_FALSE(f.CheckAcessFile());
}

TEST(MDFileExists, PlainFilesByDiskMembersFailWithoutAnArchiveManager) {
  TTempFolder dir("carrier");
  WriteTestFile(dir.File("a.xml"), "x");
  WriteTestFile(dir.File("a.zip"), "PK");
  TMDFile plain;
  plain.SetFullName(dir.File("a.xml"));
  EXPECT_TRUE(plain.CheckExistsFile());
  EXPECT_FALSE(plain.IsFileNotFound());
  // The same object is asked again under a new name, so an answer kept from the first check would
  // be noticed.
  plain.SetFullName(dir.File("b.xml"));
  EXPECT_FALSE(plain.CheckExistsFile());
  EXPECT_TRUE(plain.IsFileNotFound());

  TMDFile member;  // the stand-in manager raises: never reported as existing
  member.SetName("x.xml");
  // The archive does exist on disk, so the negative answer below is not due to a missing archive.
  member.SetArchFileName(dir.File("a.zip"));
  EXPECT_FALSE(member.CheckExistsFile());
}

TEST(MDFileEncoding, DetectsAByteOrderMarkOfAnXmlFileReadOnly) {
  TTempFolder dir("carrier");
  struct Case {
    const char* name;
    std::string bytes;
    const char* encoding;
  };
  const Case cases[] = {
      {"u8.xml", "\xEF\xBB\xBF<a/>", "UTF-8"},
      {"plain.xml", "<a/>", ""},  // no mark: not determined
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteTestFile(dir.File(c.name), c.bytes);
    // Detection has to manage without write access.
    ASSERT_EQ(::chmod(dir.File(c.name).c_str(), 0444), 0);
    TMDFile f;
    f.SetFullName(dir.File(c.name));
    f.SetName(c.name);
    EXPECT_EQ(f.Encoding(), c.encoding);
    // An encoding that could not be determined still counts as checked: plain.xml gives an empty
    // name and true. The unreadable file further down stays unchecked.
    EXPECT_TRUE(f.CheckedEncode());
  }
  TCapturedLog log;
  TMDFile gone;
  gone.SetFullName(dir.File("gone.xml"));
  gone.SetName("gone.xml");
  gone.Encoding();
  EXPECT_FALSE(gone.CheckedEncode());
  EXPECT_TRUE(log.Has("Не удалось получить доступ к файлу \"" + dir.File("gone.xml") + "\""));
}

TEST(MDFileLinks, DroppingTheLastLinkLeavesTheFileUnlinked) {
  TMDCollectFiles files;
  TMDFile f;
  f.SetFullName("/in/a.xml");
  int changes = 0;
  f.OnIsLink = [&](TMDFile&) { ++changes; };
  TMDFileLink* link = files.AddFile(&f, nullptr);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(f.IsLink());
  EXPECT_EQ(link->SourceObjFile(), &f);
  EXPECT_EQ(files.SourceObjFiles().Count(), 1);
  f.DelLink(link);
  EXPECT_FALSE(f.IsLink());
  // One event for gaining the first link and one for losing the last.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(files.AddFile(nullptr, nullptr), nullptr);
}

TEST(MDFileLinks, AFileThatGoesLeavesItsLinksUnresolved) {
  TMDCollectFiles files;
  // Declared outside the block because the link belongs to the collection and outlives the file,
  // which is destroyed at the closing brace.
  TMDFileLink* link = nullptr;
  {
    TMDFile f;
    f.SetFullName("/in/a.xml");
    link = files.AddFile(&f, nullptr);
  }
  // No carrier session: the link falls back on the copy its collection keeps.
  TMDFile* copy = files.FindSourceFileForItem(0, "/in/a.xml");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->StoredFullName(), "/in/a.xml");
  // The link must resolve to that very copy and not to the address of the destroyed file.
  EXPECT_EQ(link->SourceObjFile(), copy);
}

}  // namespace
}  // namespace zavek
