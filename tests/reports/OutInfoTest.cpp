// The output-info records: the bytes of "OutInfo.xml" in the order of its
// elements, values taken from the delivered files' headers and archives, a
// save that loads back equal, the list of sessions, and element names that
// stay registered while any root of their file lives.
#include "reports/OutInfo.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "GoldenFile.h"
#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "reports/OutInfoSessions.h"
#include "runtime/MDEDataSet.h"

namespace zavek {
namespace {

// A delivered file with a header and, optionally, the archive it came from.
std::unique_ptr<TMDEFileInfo> File(const std::string& name, const std::string& begin, const std::string& end,
                                   int64_t rows, const std::string& archive = {}) {
  auto f = std::make_unique<TMDEFileInfo>();
  TMDEFileAttributes& a = *f->Attrs();
  a.SetFullName("/in/" + name);
  a.GUID = "G-" + name;
  // Makes the size follow the row count, for example 1010 for 10 rows, so files with different row
  // counts can be told apart in the output.
  a.FileSize = 1000 + rows;
  TryEncodeDate(2023, 4, 1, a.DateCreate);
  // Adds the time of day as a fraction of a day: 10:20:30.045 is 37230045 ms, and divided by
  // 86400000 that gives about 0.4309.
  a.DateCreate += (((10 * 60 + 20) * 60 + 30) * 1000 + 45) / 86400000.0;
  a.SetHashCalc("H" + name);
  // Without an archive name the archive attributes stay unset, and InitArchInfo then lists nothing
  // for the file.
  if (!archive.empty()) {
    a.ArchFullName = "/in/" + archive;
    a.ArchGUID = "A-" + archive;
    a.ArchFileSize = 777;
    // A whole date without a fraction, which is why the archive test expects the time
    // 00:00:00.000.
    TryEncodeDate(2023, 4, 2, a.ArchDateCreate);
  }
  TMDEFileInfoHDR& h = f->FileInfoHDR();
  h.FBankRegN = "1481";
  h.FBankFilN = "0";
  h.FBank = Utf8ToCp1251("Банк");  // as the header reader gives it
  h.FVsp = "12";
  h.FPBDate = begin;
  h.FPLDate = end;
  h.FRowCount = rows;
  return f;
}

// A session of one data set with a KO data set of two files from one
// archive, and three protocols.
void FillSession(TFLOutInfo& info, std::vector<std::unique_ptr<TMDEFileInfo>>& files) {
  info.METADATAINFO->VERSION = "1.17.11.63";
  info.SESSIONINFO->USERNAME = "ivanov (host)";
  info.SESSIONINFO->SID = "S-1-22-1-1000";
  info.SESSIONINFO->HASHGOST = "2012";
  info.SESSIONINFO->HASHLENGTH = "256";
  info.SESSIONINFO->ISKOSESSION = false;
  TFLDataset& ds = info.DATASETS->AddDataset();
  ds.RequestInfo->NUMB = "7";
  ds.RequestInfo->DATE = "01.02.2023";
  ds.FileTrue->HASH = "ABC";
  TFLItemTable& t = ds.TABLES->AddTable();
  t.ID = "T";
  t.FILENAME = "/out/r_TABLE_T.TXT";
  t.REPORT = "/out/r_TABLE_T_REP.TXT";
  // The caller's vector owns the files and the record is filled through raw pointers to them, so
  // the vector has to outlive this function's use of those pointers.
  files.push_back(File("a.xml", "05.01.2023", "31.03.2023", 10, "p.zip"));
  files.push_back(File("b.xml", "03.01.2023", "28.02.2023", 5, "p.zip"));
  files[0]->FilesOB().Add()->Attrs()->SetFullName("/in/a_ob.xml");
  std::vector<TMDEFileInfo*> raw{files[0].get(), files[1].get()};
  ds.DATASETSKO->AddDatasetKO().InitRec("KO", raw);
  ds.ID = "ACCOUNTS";
  ds.DATASETNAME = Utf8ToCp1251("Счета");
  ds.OPERATIONNUMB = "1";
  // The delimiter is stored as visible escape text, a backslash and a letter, not as the control
  // characters themselves.
  ds.ROWDELIMITER = "\\r\\n";
  ds.CHARSET = "1251";
  ds.FLAGFINISH = 1;
  ds.ROWCOUNT = 15;
  ds.ROWCOUNTBAD = 2;
  // Collects the archives already listed. Both files name p.zip, so the session gets one archive
  // entry.
  std::vector<std::string> known;
  info.InitArchInfo(raw, known);
  // Passes three pairs of a protocol and its appendices, which become entries 0, 1 and 2. The
  // middle one has an empty list.
  info.InitProtocol("/out/ProtocolDM.txt", {"ProtocolDMP1.txt", "ProtocolDMP2.txt"}, "/out/ProtocolSP.txt", {},
                    "/out/ProtocolDV.txt", {"ProtocolDVP1.txt"});
}

TEST(OutInfo, WritesItsElementsInTheirOrderAndLoadsBackEqual) {
  TTempFolder dir;
  std::vector<std::unique_ptr<TMDEFileInfo>> files;
  const std::string path = dir.Path() + "/OutInfo.xml";
  {
    // The writing root is destroyed before the file is read, so the loaded record can draw on
    // nothing but the file.
    TFLOutInfo info;
    FillSession(info, files);
    info.Save(path);
  }
  const std::string bytes = ReadWholeFile(path);
  ExpectGoldenBytes("reports/OutInfo.xml", bytes);

  TFLOutInfo back;
  EXPECT_EQ(back.Load(path), "");
  const std::string again = dir.Path() + "/again.xml";
  back.Save(again);
  // Saving the loaded record must give the same bytes, so an element dropped or reordered while
  // loading shows up here.
  EXPECT_EQ(ReadWholeFile(again), bytes);
  TFLItemDatasetKO* ko = dynamic_cast<TFLItemDatasetKO*>(back.DATASETS->GetItemDataset(0)->DATASETSKO->Get(0));
  ASSERT_NE(ko, nullptr);
  EXPECT_EQ(ko->Count(), 1) << "the FILESINFO read replaces the one made with the record";
  // The files begin on 05.01.2023 and 03.01.2023, and the set takes the earlier date.
  EXPECT_EQ(ko->CollectFilesInfo()->PBDATE, "03.01.2023");
  ASSERT_NE(back.PROTOCOLS->GetProtocolDM(2), nullptr);
  EXPECT_EQ(back.PROTOCOLS->GetProtocolDM(2)->APPFILES->APPFILE()->FileList,
            std::vector<std::string>{"ProtocolDVP1.txt"});
  // The protocol without appendices still has its APPFILE element after loading, with an empty
  // list.
  EXPECT_EQ(back.PROTOCOLS->GetProtocolDM(1)->APPFILES->APPFILE()->FileList.size(), 0u);
}

TEST(OutInfo, HeaderDatesGiveTheEarliestBeginAndTheLatestEnd) {
  struct Case {
    const char* b1;
    const char* e1;
    const char* b2;
    const char* e2;
    const char* pb;
    // In the second row 31.02.2023 is no calendar date, so both results stay empty. In the third,
    // 5.1.2023 is padded to 05.01.2023, "garbage" is ignored, and the end date comes from the
    // second file alone.
    const char* pl;
  } cases[] = {
      {"05.01.2023", "31.03.2023", "03.01.2023", "28.02.2023", "03.01.2023", "31.03.2023"},
      {"", "", "31.02.2023", "x", "", ""},
      {"5.1.2023", "", "garbage", "1.2.2024", "05.01.2023", "01.02.2024"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pb);
    auto a = File("a.xml", c.b1, c.e1, 3), b = File("b.xml", c.b2, c.e2, 4);
    TFLFilesInfo info;
    info.InitRec({a.get(), b.get()});
    EXPECT_EQ(info.PBDATE, c.pb);
    EXPECT_EQ(info.PLDATE, c.pl);
    EXPECT_EQ(info.ROWSCOUNT, "7");
    // The header holds the name in windows-1251 and the record answers UTF-8, so InitRec converts
    // it.
    EXPECT_EQ(info.BANKNAME, "Банк");
    TFLFileInfo one;
    one.InitRec(*b);
    // For a single file an unreadable begin date gives an empty value. Of the second files, just
    // the one dated 03.01.2023 keeps its date.
    EXPECT_EQ(one.PBDATE.empty(), std::string(c.b2) != "03.01.2023");
  }
  TFLFilesInfo none;
  none.InitRec({});
  EXPECT_EQ(none.BANKNUMB, "") << "a KO data set without files has no header to name the organisation";
  EXPECT_EQ(none.PBDATE, "");
  // The row count of an empty set is the text "0", while the name and date stay empty.
  EXPECT_EQ(none.ROWSCOUNT, "0");
}

TEST(OutInfo, ArchivesAreListedOncePerSessionAndProtocolsEvenWithoutAppendices) {
  auto a = File("a.xml", "", "", 1, "p.zip"), b = File("b.xml", "", "", 1, "p.zip"), c = File("c.xml", "", "", 1),
       d = File("d.xml", "", "", 1, "q.zip");
  TFLOutInfo info;
  // One list serves both calls, and that is what makes the archives unique for the session. The
  // first call lists p.zip once for a and b and skips c; the second adds q.zip for d and finds
  // p.zip already known.
  std::vector<std::string> known;
  info.InitArchInfo({a.get(), b.get(), c.get()}, known);
  info.InitArchInfo({d.get(), a.get()}, known);
  ASSERT_EQ(info.ARCHIVES->Count(), 2);
  EXPECT_EQ(info.ARCHIVES->GetArchive(0)->FILENAME, "/in/p.zip");
  EXPECT_EQ(info.ARCHIVES->GetArchive(0)->ArchFileInfo()->DATE_CREATE, "02.04.2023 00:00:00.000");
  EXPECT_EQ(info.ARCHIVES->GetArchive(1)->ArchFileInfo()->GUID, "A-q.zip");
}

TEST(OutInfo, ElementNamesStayWhileAnyRootLives) {
  TTempFolder dir;
  const std::string path = dir.Path() + "/OutInfo.xml";
  // Held by pointer so that it can be destroyed while the second root is still alive.
  auto first = std::make_unique<TFLOutInfo>();
  first->METADATAINFO->VERSION = "1";
  first->DATASETS->AddDataset().ID = "D";
  first->Save(path);
  // Taken while the first root exists, so it already counts that root. With both roots gone the
  // count ends one lower.
  const int32_t before = OutInfoTags().Users();
  {
    TFLOutInfo second;
    EXPECT_EQ(OutInfoTags().Users(), before + 1);
    first.reset();  // one reader gone: the names of the other stay
    // Loading finds elements by their registered names, so this fails if destroying the first root
    // removed names the second still uses.
    EXPECT_EQ(second.Load(path), "");
    EXPECT_EQ(second.DATASETS->Count(), 1);
    EXPECT_EQ(second.METADATAINFO->VERSION, "1");
  }
  EXPECT_EQ(OutInfoTags().Users(), before - 1);
}

// Saving an element of the file leaves its identifiers out, so a copy keeps
// the copy's own: the direct copy, which would take them, leaves these
// classes to the tree.
TEST(OutInfo, ACopyOfAnElementKeepsTheCopysIdentifiersAsItsSavingLeavesThemOut) {
  TFLOutInfo root;  // the element names live while a root does
  TFLMetadataInfo source, direct, tree;
  source.SetId("SRC");
  source.SetMDName("Source");
  source.VERSION = "2";
  for (TFLMetadataInfo* copy : {&direct, &tree}) {
    // The copies get identifiers different from the source's, so an overwritten one would be
    // noticed after copying.
    copy->SetId("OWN");
    copy->SetMDName("Own");
  }
  direct.Assign(&source);
  tree.AssignThroughTree(&source);
  for (TFLMetadataInfo* copy : {&direct, &tree}) {
    EXPECT_EQ(copy->VERSION, "2");
    EXPECT_EQ(copy->Id(), "OWN");
    EXPECT_EQ(copy->MDName(), "Own");
  }
}

TEST(OutInfo, SessionsListKeepsCountersAndRemovesTheLaterEntry) {
  TFLOutInfo info;
  TFLDataset& clean = info.DATASETS->AddDataset();
  clean.ID = "A";
  clean.ROWCOUNT = 3;
  TFLDataset& bad = info.DATASETS->AddDataset();
  bad.ID = "B";
  // One skipped row makes B count as bad in BadDSCount, and ISVIRTUAL below takes it out of
  // CountNonVirtual, which leaves 1.
  bad.ROWCOUNTSKIP = 1;
  bad.ISVIRTUAL = true;
  EXPECT_EQ(info.DATASETS->CountNonVirtual(), 1);

  TFLCollectOutSessionDSInfo list;
  // The reference is used after further AddInfo calls, so entries must keep their address as the
  // list grows; the address check after DelExisting relies on that too.
  TFLOutSessionDSInfo& s1 = list.AddInfo();
  s1.InitSessionParams("2024.01.05 07.05.09.000", "op", *info.DATASETS);
  s1.NotPassedControlsDSCount = 1;
  list.AddInfo().DateTimeInfo = "2024.01.06 08.00.00.000";
  // Repeats the time of s1 on purpose, as the duplicate that DelExisting has to remove.
  list.AddInfo().DateTimeInfo = "2024.01.05 07.05.09.000";
  EXPECT_EQ(s1.DSCOLLECT->BadDSCount(), 1);
  EXPECT_FALSE(s1.DSCOLLECT->GetItemDataset(1)->ISVIRTUAL) << "not copied";
  EXPECT_EQ(s1.DSCOLLECT->GetItemDataset(1)->DataSetId, "B");
  EXPECT_FALSE(list.CheckIsCorrect());
  EXPECT_TRUE(list.CheckExistSession("2024.01.06 08.00.00.000"));
  // The session name has to match in full; the date alone does not find the entry of that day.
  EXPECT_FALSE(list.CheckExistSession("2024.01.06"));

  // Three entries become two: the later duplicate goes, while s1 stays first and 2024.01.06
  // becomes entry 1.
  list.DelExisting("2024.01.05 07.05.09.000");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetItemSession(0), &s1);
  // Marking alone removes nothing; the entry leaves the list when DelAbsent runs.
  list.GetItemSession(1)->Absent = true;
  list.DelAbsent();
  EXPECT_EQ(list.Count(), 1);

  TTempFolder dir;
  const std::string path = dir.Path() + "/SessionsDSInfo.xml";
  list.Save(path);
  ExpectGoldenBytes("reports/SessionsDSInfo.xml", ReadWholeFile(path));
  TFLCollectOutSessionDSInfo back;
  EXPECT_EQ(back.Load(path), "");
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.GetItemSession(0)->NotPassedControlsDSCount, 1);
  EXPECT_EQ(back.GetItemSession(0)->DSCOLLECT->GetItemDataset(0)->ROWCOUNT, 3);
  EXPECT_FALSE(back.GetItemSession(0)->Absent);
}

TEST(OutInfo, ArchiveMatchOfTheDataSetsIsWorkedOutOnce) {
  struct Case {
    std::vector<bool> flags;
    TMatchArcName match;
  } cases[] = {
      {{}, tmNoCalc},
      {{false, false, false}, tmNoMatch},
      {{false, true, false}, tmSomeMatch},
      {{true, true, true}, tmAllMatch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.match);
    TFLCollectSimpleDS ds;
    for (bool f : c.flags) ds.AddDataset().ArchiveNameMatchesDirName = f;
    EXPECT_EQ(ds.ArchiveNameMatchesDirName(), c.match);
    if (!c.flags.empty()) {
      // The answer is kept from the first read. With three true flags, turning the first to false
      // would give tmSomeMatch if worked out again, but tmAllMatch stays. Flags therefore have to
      // be set before the first read.
      ds.GetItemDataset(0)->ArchiveNameMatchesDirName = !c.flags[0];
      EXPECT_EQ(ds.ArchiveNameMatchesDirName(), c.match) << "kept after the first read";
    }
  }
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

TEST(OutInfo, ADataSetRecordTakesTheRunValuesAndOnlyFilesThatExist) {
  TTempFolder dir;
  TAppParams appParams;
  TMDODataset desc(nullptr, appParams);
  desc.Id = "ACCOUNTS";
  desc.Name = Utf8ToCp1251("Счета");
  // Real control characters here; the record is expected to hold them as the escape text \r\n, and
  // the tab likewise as \t.
  desc.DelimRecords = "\r\n";
  desc.DelimFields4Out = "\t";
  desc.DateFormat4Out = "dd.MM.yyyy";
  desc.DecimalSep = ',';
  desc.PageCode = pcUTF8;
  TMDEDataSet run;
  run.DataSet = &desc;
  const std::string result = dir.Path() + "/r.txt";
  // The result file has to exist on disk, because InitSessionParams records a file name only when
  // the file is there.
  WriteFileAtomic(result, "x");
  run.SetFileNameSave(result);
  run.FileSaveHash = "H";
  run.FileSaveBadName = dir.Path() + "/r_bad.txt";  // never written
  run.RowCountSaved = 9;
  run.RowCountSkiped = 2;
  run.CountNesootvS = 1;
  run.FlagFinish = true;
  const char* numb = "12";
  run.RequestNumb = numb;
  auto file = File("a.xml", "01.01.2023", "31.01.2023", 4);

  TFLOutInfo info;
  // The 3 becomes OPERATIONNUMB and the final true becomes ArchiveNameMatchesDirName.
  TFLDataset& ds = info.InitSessionParams(run, {{"KO", {file.get()}}}, 3, true);
  EXPECT_EQ(ds.ID, "ACCOUNTS");
  EXPECT_EQ(ds.OPERATIONNUMB, "3");
  EXPECT_TRUE(ds.ArchiveNameMatchesDirName);
  EXPECT_EQ(ds.ROWDELIMITER, "\\r\\n");
  EXPECT_EQ(ds.FIELDDELIMITER, "\\t");
  EXPECT_EQ(ds.DECIMALSEPARATOR, ",");
  // The page code is written as its number, 65001 for UTF-8.
  EXPECT_EQ(ds.CHARSET, "65001");
  EXPECT_EQ(ds.FLAGFINISH, 1);
  EXPECT_EQ(ds.ROWCOUNT, 9);
  EXPECT_EQ(ds.ROWCOUNTSKIP, 2);
  EXPECT_EQ(ds.COUNTNESOOTVS, 1);
  EXPECT_EQ(ds.FILEBAD, "") << "no rejected-records file";
  EXPECT_EQ(ds.FileTrue->FILENAME, result);
  EXPECT_EQ(ds.RequestInfo->NUMB, "12");
  ASSERT_EQ(ds.DATASETSKO->Count(), 1);
  EXPECT_EQ(dynamic_cast<TFLItemDatasetKO&>(*ds.DATASETSKO->Get(0)).CollectFilesInfo()->ROWSCOUNT, "4");

  // Existence is checked when the record is made, so removing the file between the calls changes
  // the second record alone.
  std::remove(result.c_str());
  TFLDataset& missing = info.InitSessionParams(run, {}, 1);
  EXPECT_EQ(missing.FileTrue->FILENAME, "") << "a missing result file keeps only its hash";
  EXPECT_EQ(missing.FileTrue->HASH, "H");
}

// Names from the metadata and the header of a delivered file are
// windows-1251, and the file is written in windows-1251: they reach it as
// they are, and load back the same.
TEST(OutInfo, CyrillicNamesReachTheFileInItsEncoding) {
  TTempFolder dir;
  TAppParams appParams;
  TMDODataset desc(nullptr, appParams);
  desc.Id = "CLIENTS";
  desc.Name = Utf8ToCp1251("Сведения о клиентах");
  TMDEDataSet run;
  run.DataSet = &desc;
  auto file = File("a.xml", "01.03.2025", "01.03.2025", 2);
  // Replaces the helper's bank name so that the searched text belongs to this test.
  file->FileInfoHDR().FBank = Utf8ToCp1251("Образец");
  TFLOutInfo info;
  TFLDataset& ds = info.InitSessionParams(run, {{"KO", {file.get()}}}, 1);
  TFLItemTable& table = ds.TABLES->AddTable();
  table.ID = "T_KIND";
  table.TABLENAME = Utf8ToCp1251("Клиенты по видам");
  ds.INDEXES->AddIndex().INDEXNAME = Utf8ToCp1251("Индекс по клиенту");
  const std::string path = dir.Path() + "/OutInfo.xml";
  info.Save(path);
  const std::string bytes = ReadWholeFile(path);
  // The bank's name twice: for the file and for all files of the set.
  const struct {
    const char* element;
    int count;
  } expected[] = {{"<DATASETNAME>Сведения о клиентах</DATASETNAME>", 1},
                  {"<TABLENAME>Клиенты по видам</TABLENAME>", 1},
                  {"<INDEXNAME>Индекс по клиенту</INDEXNAME>", 1},
                  {"<BANKNAME>Образец</BANKNAME>", 2}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.element);
    const std::string text = Utf8ToCp1251(e.element);
    int count = 0;
    // The search resumes one byte after each hit, so it counts the occurrences in the whole file.
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++count;
    EXPECT_EQ(count, e.count) << Cp1251ToUtf8(bytes);
  }
  // The first "?>" closes the XML declaration, which has question marks of its own. One found
  // after it would mean a letter was replaced because it could not be converted.
  EXPECT_EQ(bytes.find('?', bytes.find("?>") + 2), std::string::npos) << Cp1251ToUtf8(bytes);

  TFLOutInfo back;
  EXPECT_EQ(back.Load(path), "");
  TFLDataset& again = *back.DATASETS->GetItemDataset(0);
  // The two names differ in memory: DATASETNAME comes back in windows-1251, equal to the
  // metadata's name, while BANKNAME below comes back as UTF-8.
  EXPECT_EQ(again.DATASETNAME, desc.Name);
  auto& ko = dynamic_cast<TFLItemDatasetKO&>(*again.DATASETSKO->Get(0));
  EXPECT_EQ(ko.CollectFilesInfo()->BANKNAME, "Образец");
}

}  // namespace
}  // namespace zavek
