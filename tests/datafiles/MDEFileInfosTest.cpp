/*
 * Covers the descriptions kept for loaded files. TMDEFileAttributes holds names, sizes and numbers
 * that Prep works out from the name and the disk; TMDEFileInfoHDR holds header values in a
 * dictionary and a map; TMDEFileInfo joins the two with counters and nested lists, and
 * TMDEFileInfos is the list searched by name or code. A recurring concern is what Assign and Init
 * carry over, reset or leave alone. Attributes may also link to a carrier file, which supplies
 * names of archive members and is told when the attributes go away.
 */
#include "datafiles/MDEFileInfos.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <stdexcept>
#include <thread>

#include "FailingFiles.h"
#include "datafiles/TestFiles.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

using testing::WriteBytes;

// A carrier file as the project would link it: it names archive members by
// a fixed rule and records that the description let go of it.
class TCarrierFileFake : public IMDEFileLink {
 public:
  // The separators make each argument and its place visible in the result.
  std::string GetFullFileName(const std::string& ArchFullName, const std::string& PathInArch,
                              const std::string& FileName) const override {
    return ArchFullName + "|" + PathInArch + "|" + FileName;
  }
  // The attributes may be destroyed right after this call, so the stored pointers serve for
  // comparing addresses and must not be followed.
  void AttrsReleased(const TMDEFileAttributes* Attrs) override { released.push_back(Attrs); }
  std::vector<const TMDEFileAttributes*> released;
};

TEST(MDEFileAttributes, PrepTakesNumbersFromTheNamesOfFileAndArchive) {
  // The registration number is made of the second and third words of the file name, and a second
  // word as short as "12" gives none. The checking number is the first seven characters of the
  // archive name: "AB12CD3_anything.zip" gives "AB12CD3", while a dash among them or a name of
  // five characters gives an empty one.
  struct Case { const char* file; const char* archive; const char* regNum; const char* checkNum; } cases[] = {
      {"A_1234_5678_x.xml", "AB12CD3_anything.zip", "1234_5678", "AB12CD3"},
      {"A_12_5678.xml", "AB-2CD3.zip", "", ""},
      {"A__1234__5678.xml", "abcdefg", "1234_5678", "abcdefg"},  // runs of "_" separate one word
      {"A_1234_5678", "AB12C", "1234_5678", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    TMDEFileAttributes a;
    a.SetFullName(std::string("/no/such/folder/") + c.file);
    a.ArchFullName = std::string("/no/such/folder/") + c.archive;
    // Neither file exists. Prep still fills whatever the names alone can give and does not throw.
    a.Prep();
    EXPECT_EQ(a.FileName(), c.file);
    EXPECT_EQ(a.KORegNum, c.regNum);
    EXPECT_EQ(a.ArchFileName, c.archive);
    EXPECT_EQ(a.CheckingNum, c.checkNum);
    EXPECT_TRUE(a.IsNotGive());  // the archive is not on disk
    EXPECT_FALSE(a.FileInArc());
    EXPECT_EQ(a.GUID.size(), 32u);
    EXPECT_EQ(a.ASFileName, a.FileName());
    EXPECT_EQ(a.PathFileWithArc(), std::string("/no/such/folder/[") + c.archive + "]");
  }
}

TEST(MDEFileAttributes, PrepReadsSizeAndTimesOfFileAndArchive) {
  TTempFolder folder;
  const std::string file = folder.File("data.txt"), archive = folder.File("ZZ12345.zip");
  WriteBytes(file, "12345");
  // These five bytes are no valid archive. Prep is expected to take its facts from the file system
  // without opening the contents.
  WriteBytes(archive, "PK123");
  TMDEFileAttributes a;
  a.SetFullName(file);
  a.ArchFullName = archive;
  a.Prep();
  EXPECT_EQ(a.FileSize, 5);
  EXPECT_GT(a.DateModify, 0);
  EXPECT_TRUE(a.FileInArc());
  EXPECT_FALSE(a.IsNotGive());
  EXPECT_EQ(a.ArchFileSize, 5);
  EXPECT_EQ(a.CheckingNum, "ZZ12345");
  EXPECT_EQ(a.FileFmt(), ffTXT);
}

// A file the system cannot tell about (a failing device) is no empty file:
// its preparation fails with the system's text instead of a size of 0.
TEST(MDEFileAttributes, AFileTheSystemCannotReadFailsItsPreparation) {
  TTempFolder folder;
  const std::string file = folder.File("data.txt");
  WriteBytes(file, "12345");
  TFailingFiles failing(0, EIO);
  // The file exists, but asking for its facts fails with EIO. That must be told apart from a
  // missing file, which Prep accepts.
  failing.FailEvery("Stat", file);
  TMDEFileAttributes a;
  a.SetFullName(file);
  try {
    a.Prep();
    ADD_FAILURE() << "no failure";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Сбой чтения сведений о файле \"" + file + "\"."), std::string::npos)
        << e.what();
    EXPECT_NE(std::string(e.what()).find("Input/output error"), std::string::npos) << e.what();
  }
}

TEST(MDEFileAttributes, ArchiveMemberGetsItsFullNameFromTheCarrierFile) {
  // Declared before the attributes so that it outlives them: their destruction calls AttrsReleased
  // on the linked carrier.
  TCarrierFileFake carrier;
  TMDEFileAttributes a;
  a.UseArchExtrsManager = true;
  a.SetFileName("x.xml");
  a.PathInArch = "p";
  a.ArchFullName = "/in/a.zip";
  a.SetLinkMDFile(&carrier);
  a.Prep();
  // Prep closes the inner path with a backslash before it asks the carrier, so "p" arrives there
  // as "p\".
  EXPECT_EQ(a.PathInArch, "p\\");
  EXPECT_EQ(a.FullName(), "/in/a.zip|p\\|x.xml");
  EXPECT_EQ(a.ASFullName, a.FullName());

  // With no carrier to ask, the full name stays empty and Prep does not fail.
  TMDEFileAttributes unlinked;
  unlinked.UseArchExtrsManager = true;
  unlinked.SetFileName("x.xml");
  unlinked.Prep();
  EXPECT_EQ(unlinked.FullName(), "");
}

TEST(MDEFileAttributes, FormatIsWorkedOutOnceFromTheName) {
  TMDEFileAttributes a;
  a.SetFileName("noext");
  EXPECT_EQ(a.FileFmt(), ffNONE);
  a.SetFileName("f.DBF");
  EXPECT_EQ(a.FileFmt(), ffDBF);  // ffNONE is asked again
  a.SetFileName("f.xml");
  EXPECT_EQ(a.FileFmt(), ffDBF);  // a found format stays
}

TEST(MDEFileAttributes, AssignCopiesAllButLinkArchiveFlagAndFormat) {
  TTempFolder folder;
  const std::string archive = folder.File("a.zip");
  WriteBytes(archive, "z");
  TCarrierFileFake carrier;
  bool corrupted = false;
  TMDEFileAttributes src;
  src.SetFullName("/d/f.xml");
  src.ArchFullName = archive;
  src.Prep();
  // Renaming after Prep leaves the full name at /d/f.xml, while FileFmt settles on ffTXT. If
  // Assign carried that format over, the copy would still answer ffTXT for g.xml at the end of the
  // test.
  src.SetFileName("f.txt");
  EXPECT_EQ(src.FileFmt(), ffTXT);
  src.SetPageCode(pcUTF8);
  src.SetHashEntry("H");
  src.SetPCorrupted(&corrupted);
  src.SetConfirm(false);
  src.SetLinkMDFile(&carrier);
  ASSERT_TRUE(src.FileInArc());

  TMDEFileAttributes copy;
  copy.Assign(&src);
  // Assigning null must change nothing; the checks below would show a reset.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.FullName(), "/d/f.xml");
  EXPECT_EQ(copy.GUID, src.GUID);
  EXPECT_EQ(copy.PageCode(), pcUTF8);
  EXPECT_EQ(copy.HashEntry(), "H");
  // The pointer itself is copied, so source and copy share one flag, which has to outlive both.
  EXPECT_EQ(copy.PCorrupted(), &corrupted);
  EXPECT_FALSE(copy.Confirm());
  EXPECT_EQ(copy.LinkMDFile(), nullptr);
  EXPECT_FALSE(copy.FileInArc());
  copy.SetFileName("g.xml");
  EXPECT_EQ(copy.FileFmt(), ffXML);
}

TEST(MDEFileInfoHDR, DictionaryKeysLoseBlanksAndAreFoundIgnoringCase) {
  TMDEFileInfoHDR h;
  // Blanks are removed inside the key as well as at its ends, which leaves "Root/Item" with 9
  // characters. The empty key below is dropped, so four calls leave three entries.
  h.AddToDict(" Root/\tItem\r\n", "v1");
  h.AddToDict("", "ignored");
  h.AddToDict("ROOT/ITEM", "second");  // a duplicate is appended
  h.AddToDict("Root/@attr", nullptr);
  EXPECT_EQ(h.DictCount(), 3);
  char key[] = "root/item";
  // A length of 0 takes the key up to its NUL. With 9, just the first nine characters of
  // "root/itemXYZ" are compared. Of two equal keys the first added is found, and the second can be
  // reached by index.
  EXPECT_EQ(h.GetDictKeyIndex(key, 0), 0);
  EXPECT_STREQ(h.GetDictKeyVal(key, 0), "v1");
  EXPECT_STREQ(h.GetDictKeyVal("root/itemXYZ", 9), "v1");
  // The key is present but its value is null, so a null result does not prove that a key is
  // missing. GetDictKeyIndex gives -1 for that.
  EXPECT_EQ(h.GetDictKeyVal("Root/@attr", 0), nullptr);
  EXPECT_EQ(h.GetDictKeyIndex("nothing", 0), -1);
  EXPECT_STREQ(h.GetDictIndexVal(1), "second");
  EXPECT_EQ(h.GetDictIndexVal(7), nullptr);
  auto keys = h.GetDictKeys();
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0], "ROOT/ITEM");
  EXPECT_EQ(h.GetDictLens(), (std::vector<int>{9, 9, 10}));
  // The keys have already been asked for once; an entry added afterwards must still appear in the
  // next answer.
  h.AddToDict("later", "x");
  EXPECT_EQ(h.GetDictKeys().size(), 4u);

  h.AddToMap("Tag", 12);
  EXPECT_EQ(h.GetMapKeyVal("TAG"), 12);
  // -1 marks an unknown tag, so a stored -1 could not be told from a missing one.
  EXPECT_EQ(h.GetMapKeyVal("never"), -1);
}

TEST(MDEFileInfoHDR, InitKeepsTheFlagsAndAssignCopiesOnlySlotsAndCounters) {
  TMDEFileInfoHDR h;
  h.FDate = "d";
  h.FRowCount = 5;
  h.FStateNL = stnlNot;
  h.XMLEdition = 3;
  h.FHeaderIsEmpty = true;
  h.SetHeaderIsValid(true);
  h.SetHeaderRecPath("a/b");
  h.AddToDict("k", "v");
  h.AddToMap("t", 1);

  TMDEFileInfoHDR copy;
  // Assign leaves the dictionary, the record path and the valid flag of the target at their
  // defaults.
  copy.Assign(&h);
  EXPECT_EQ(copy.FDate, "d");
  EXPECT_EQ(copy.FRowCount, 5);
  EXPECT_EQ(copy.FStateNL, stnlNot);
  EXPECT_EQ(copy.XMLEdition, 3);
  EXPECT_EQ(copy.DictCount(), 0);
  EXPECT_EQ(copy.HeaderRecPath(), "");
  EXPECT_FALSE(copy.HeaderIsValid());

  // Init does not simply zero the object: the edition returns to 1 and the state to stnlYes. The
  // two header flags set above survive, so a caller that needs them cleared must do it separately.
  h.Init();
  EXPECT_EQ(h.FDate, "");
  EXPECT_EQ(h.FRowCount, 0);
  EXPECT_EQ(h.FStateNL, stnlYes);
  EXPECT_EQ(h.XMLEdition, 1);
  EXPECT_EQ(h.DictCount(), 0);
  EXPECT_EQ(h.GetMapKeyVal("t"), -1);
  EXPECT_EQ(h.HeaderRecPath(), "");
  EXPECT_TRUE(h.FHeaderIsEmpty);
  EXPECT_TRUE(h.HeaderIsValid());
}

TEST(MDEFileInfos, DelRemovesOneEntryOrRefusesABadIndex) {
  TMDEFileInfos list;
  list.IncSize(3);
  for (const char* n : {"a", "b", "c"}) list.Add()->Attrs()->SetFullName(n);
  // The first index past the end and a negative one are refused, and the list is unchanged after
  // both.
  EXPECT_EQ(ErrorOf([&] { list.Del(3); }), "Индекс элемента выходит за границы списка.");
  EXPECT_EQ(ErrorOf([&] { list.Del(-1); }), "Индекс элемента выходит за границы списка.");
  ASSERT_EQ(list.Count(), 3);
  list.Del(0);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0]->Attrs()->FullName(), "b");
  EXPECT_EQ(list[1]->Attrs()->FullName(), "c");
  // The array shrinks together with the count, so no spare slot is left behind.
  EXPECT_EQ(list.Items.size(), 2u);
}

TEST(MDEFileInfos, LookupByNameAndCode) {
  TMDEFileInfos list;
  list.IncSize(2);
  TMDEFileInfo* a = list.Add();
  a->Attrs()->SetFullName("/d/File.txt");
  a->FileNameCode = "F1";
  TMDEFileInfo* b = list.Add();
  b->Attrs()->SetFullName("/d/file.txt");
  b->FileNameCode = "F2";
  // The two names differ in case alone. An exact search for "/d/file.txt" passes over a and finds
  // b; ignoring case, the same search stops at a, because the first match wins and a later exact
  // one is not preferred.
  struct Case { const char* name; int options; TMDEFileInfo* found; } cases[] = {
      {"/d/file.txt", 0, b}, {"/d/FILE.TXT", 0, nullptr}, {"/d/FILE.TXT", kFileInfoIgnoreCase, a},
      {"/d/file.txt", kFileInfoIgnoreCase, a},  // tests are made entry by entry
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(list.FileInfoByFileName(c.name, c.options), c.found);
  }
  // Without this option a failed search returns null; with it the search throws, and the message
  // names what was sought.
  EXPECT_EQ(ErrorOf([&] { list.FileInfoByFileName("/x", kFileInfoMustExist); }),
            "Сбой поиска файла с именем \"/x\".\r\nНе найден файл с именем \"/x\".");
  EXPECT_EQ(list.FileInfoByFileCode("F2", 0), b);
  // Codes are compared with regard to case, even though names may be searched without it.
  EXPECT_EQ(list.FileInfoByFileCode("f2", 0), nullptr);
  EXPECT_EQ(ErrorOf([&] { list.FileInfoByFileCode("F9", kFileInfoMustExist); }),
            "Сбой поиска файла с кодом \"F9\".\r\nНе найден файл с кодом \"F9\".");

  TMDEFileInfo* c = list.Add();  // Add grows the array when no room was reserved
  EXPECT_EQ(list.Count(), 3);
  c->FilesOB().IncSize(1);
  c->FilesOB().Add()->Attrs()->SetFullName("/d/ob.txt");
  // The OB and VO lists are separate: a name added to one is not found in the other.
  EXPECT_NE(c->FilesOB().FileInfoOBByFileName("/D/OB.TXT", kFileInfoIgnoreCase), nullptr);
  EXPECT_EQ(c->FilesVO().FileInfoVOByFileName("/d/ob.txt", 0), nullptr);
}

TEST(MDEFileInfos, NamesForTheBufferLibraryKeepEachFileOnItsLine) {
  TTempFolder folder;
  const std::string a = folder.File("a.txt"), c = folder.File("c.txt"), tmp = folder.File("x.tmp");
  WriteBytes(a, "a");
  WriteBytes(c, "c");
  WriteBytes(tmp, "x");
  TMDEFileInfos list;
  // Room is reserved for five entries and six are added, so the last one also makes the array
  // grow.
  list.IncSize(5);
  list.Add()->Attrs()->SetFullName(folder.File("missing0.txt"));
  list.Add()->Attrs()->SetFullName(a);
  list.Add()->Attrs()->SetFullName(folder.File("missing2.txt"));
  TMDEFileAttributes* member = list.Add()->Attrs();
  // An archive member has no file of its own on disk; its extracted temporary file goes into the
  // list in place of the bracketed name.
  member->UseArchExtrsManager = true;
  member->SetFullName(folder.Path() + "/[arc.zip]/x.xml");
  member->TempFileName = tmp;
  list.Add()->Attrs()->SetFullName(c);
  list.Add()->Attrs()->SetFullName(folder.File("missing5.txt"));
  EXPECT_EQ(list.FileOSNamesAsStr(), "\r\n" + a + "\r\n\r\n" + tmp + "\r\n" + c);

  TMDEFileInfos none;
  none.Add()->Attrs()->SetFullName(folder.File("missing.txt"));
  // Where no file is found the result is an empty text, not a row of breaks.
  EXPECT_EQ(none.FileOSNamesAsStr(), "");
}

TEST(MDEFileInfos, FormatsOfTheFilesAreListedOnceEach) {
  TMDEFileInfos list;
  // The .txt and .csv files share one set of formats, and .xml and .dbf share another. The empty
  // name and .zip contribute nothing, so six files give two formats.
  for (const char* n : {"/d/a.txt", "/d/b.xml", "/d/c.dbf", "/d/d.csv", "", "/d/e.zip"})
    list.Add()->Attrs()->SetFullName(n);
  for (int32_t i = 0; i < list.Count(); ++i) list[i]->Attrs()->Prep();
  // The last argument picks the format: 0 for the date, 1 for the time, 2 for both together. The
  // template is repeated for each distinct format, with the separator between them.
  EXPECT_EQ(list.FormatStrByFileExt("[%s]", ";", false, 0), "[dd.mm.yyyy];[yyyymmdd]");
  EXPECT_EQ(list.FormatStrByFileExt("%s", ", ", false, 1), "hh:nn:ss.zzz, yyyymmddhh:nn:ss.zzz");
  // Only %s is replaced; %d stays as text, so the template is not handled like a printf format.
  EXPECT_EQ(list.FormatStrByFileExt("%s %d", "", false, 2), "dd.mm.yyyy hh:nn:ss.zzz %dyyyymmddhh:nn:ss.zzz %d");
  // With the flag set the format letters are Russian and come in code page 1251, so they are
  // converted before the comparison with this UTF-8 source.
  EXPECT_EQ(Cp1251ToUtf8(list.FormatStrByFileExt("(%s)", " / ", true, 0)), "(дд.мм.гггг) / (ггггммдд)");
  EXPECT_EQ(TMDEFileInfos().FormatStrByFileExt("[%s]", ";", false, 0), "");
}

TEST(MDEFileInfo, LowestTableEndBlockWinsWhateverTheOrder) {
  TMDEFileInfo info;
  for (int32_t v : {7, 3, 5}) info.SetMinBlockTableAbnormalyEnd(v);
  EXPECT_EQ(info.MinBlockTableAbnormalyEnd(), 3);

  TMDEFileInfo shared;
  std::vector<std::thread> workers;
  for (int t = 0; t < 8; ++t)
    workers.emplace_back([&shared, t] {
      // Worker t counts down from 1000 + t in steps of 8. Only worker 2 reaches 10 (1002 - 124 *
      // 8); the others stop between 11 and 17. If a racing worker could overwrite a lower value
      // with a higher one, the result could end above 10.
      for (int32_t v = 1000 + t; v >= 10; v -= 8) shared.SetMinBlockTableAbnormalyEnd(v);
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(shared.MinBlockTableAbnormalyEnd(), 10);
}

TEST(MDEFileInfo, InitAssignAndReleaseOfTheCarrierFile) {
  TCarrierFileFake carrier;
  // Kept outside the block for its address alone; the object is already destroyed when it is
  // compared.
  const TMDEFileAttributes* attrs = nullptr;
  {
    TMDEFileInfo info;
    EXPECT_EQ(info.FBlockRecIdLast, -1);
    info.FileNameCode = "C1";
    info.FCounterSTErrArr[6] = 4;
    info.FTotalBlockCounter = 9;
    info.Attrs()->SetFullName("/d/f.txt");
    info.FilesVO().Add()->Attrs()->SetFullName("/d/vo.txt");
    info.FileInfoHDR().FDate = "x";

    TMDEFileInfo copy;
    // Assign carries over the description of the file: its code, attributes and nested lists. The
    // header values and the counters of work done start afresh in the copy.
    copy.Assign(&info);
    EXPECT_EQ(copy.FileNameCode, "C1");
    EXPECT_EQ(copy.Attrs()->FullName(), "/d/f.txt");
    EXPECT_EQ(copy.FilesVO().Count(), 1);
    EXPECT_EQ(copy.FileInfoHDR().FDate, "");
    EXPECT_EQ(copy.FCounterSTErrArr[6], 0);
    EXPECT_EQ(copy.FTotalBlockCounter, 0);

    // The link is set on info alone, so leaving the block must report exactly one release, with
    // the address of its attributes.
    info.Attrs()->SetLinkMDFile(&carrier);
    attrs = info.Attrs();
  }
  ASSERT_EQ(carrier.released.size(), 1u);
  EXPECT_EQ(carrier.released[0], attrs);
}

TEST(MDEFileInfos, ParseStateCaptionsHaveOneRowPerValue) {
  ASSERT_EQ(enumXMLParseStateNLInfos().size(), 3u);
  // As the rows are meant to follow the enum, a caption out of order would show here as a wrong
  // Kind.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(enumXMLParseStateNLInfos()[i].Kind, static_cast<enumXMLParseStateNL>(i));
  EXPECT_STREQ(enumXMLParseStateNLInfos()[2].Name, "UNKNOWN STATE");
}

}  // namespace
}  // namespace zavek
