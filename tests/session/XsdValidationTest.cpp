/*
 * Runs the XSD validation over small fixture files against a fake host that supplies the input and
 * records what it is told back. Each test fills the host, builds the manager over it, calls Init
 * and then Run, and compares the host's counters and findings with the fixtures' known content.
 * The reader count is settled at construction, before Init. The host is used by reference from the
 * manager and from the registrations it hands out, so it must outlive both. Buffers and findings
 * are shared between readers and are changed under one lock.
 */
#include "session/XsdValidation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/FileSystem.h"
#include "platform/Mutex.h"
#include "vocabulary/Exceptions.h"
#include "services/SharedHelpers.h"

namespace zavek::xsd {
namespace {

const std::string kData = std::string(ZAVEK_TEST_DATA_DIR) + "/session/xsd/";

// A strict host: it records what the validation asks of it and fails the test
// on a registration into a file whose XSD logger buffer is not open.
class TFakeHost : public IXsdValidationHost {
 public:
  struct TFinding {
    enumErrorMsgPrefix Prefix;
    int64_t Line;
  };

  class TRegistration : public ISAXParserRegistration {
   public:
    explicit TRegistration(TFakeHost& h) : H(h) {}
    // Pairs with the increment in NewRegistration, so a count of zero after a run proves that no
    // registration leaked.
    ~TRegistration() override { --H.LiveRegistrations; }
    void AddError_XSD(TMDEFileInfo* FileInfo, enumErrorMsgPrefix Prefix, int64_t Line, int64_t, int32_t,
                      std::string&) override {
      std::lock_guard<std::mutex> g(H.Lock);
      // ADD_FAILURE marks the test failed but lets the call go on, so a reader is not cut short
      // halfway through a file.
      if (!H.OpenBuffers.count(FileInfo)) ADD_FAILURE() << "registered into a file without its XSD buffer";
      // Thrown before the finding is stored, so a critical failure leaves no entry for it; the
      // guard releases Lock during unwinding.
      if (H.RaiseCritical) throw EZavekException("Критическая ошибка регистрации.");
      H.Findings[FileInfo].push_back({Prefix, Line});
    }
    void IncSAXElementCount(int64_t Value) override { H.Elements += Value; }
    // Counts the call before it may throw, so Finished holds attempts, not successes. The failure
    // test has to allow for that.
    void Finish() override {
      ++H.Finished;
      if (H.FinishFails) throw Exception("находки не переданы");
    }
    TFakeHost& H;
  };

  int32_t ThreadLimit() override { return Limit; }
  std::vector<TXsdFile> Files() override { return FileList; }
  std::vector<std::string> SchemaFileNames() override { return Schemas; }
  std::unique_ptr<ISAXParserRegistration> NewRegistration() override {
    ++LiveRegistrations;
    ++Registrations;
    return std::make_unique<TRegistration>(*this);
  }
  void LogBuffCreateXSD(const TXsdFile& f) override {
    std::lock_guard<std::mutex> g(Lock);
    // With PausedPolls = 2, polls 1 and 2 report a pause and poll 3 does not, so a file may begin
    // once PausePolls is 3. With the default of 0 the check still demands one poll of Paused
    // before the first file.
    if (PausePolls <= PausedPolls) ADD_FAILURE() << "a file begun while the session is paused";
    if (!OpenBuffers.insert(f.Info).second) ADD_FAILURE() << "buffer made twice";
  }
  void LogBuffFreeXSD(const TXsdFile& f) override {
    std::lock_guard<std::mutex> g(Lock);
    if (!OpenBuffers.erase(f.Info)) ADD_FAILURE() << "buffer freed that was not made";
    ++Freed;
  }
  // Stands in for unpacking by copying the fixture of the same base name out of the data folder,
  // since the archive path itself does not exist on disk. The folder is joined without a
  // separator, so it must end in one, and it must already exist because copy_file creates no
  // directories. The folder is recorded even when the extraction then fails.
  std::string ExtractFile(const TXsdFile& f, const std::string& folder) override {
    Folders.push_back(folder);
    if (ExtractFails) throw Exception("архив повреждён");
    const std::string target = ExtractOutside ? Temp.File("outside.xml") : folder + "member.xml";
    std::filesystem::copy_file(kData + std::filesystem::path(f.FullName).filename().string(), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
  }
  std::string TempFolder() override { return Temp.Path() + "/"; }
  // A negative BreakAfter never breaks and leaves the polls uncounted. With BreakAfter = 1 the
  // first poll gives 1 > 1, false, and the second gives 2 > 1, true; every later poll stays true.
  bool BreakRead() override { return BreakAfter >= 0 && ++BreakPolls > BreakAfter; }
  bool Paused() override { return ++PausePolls <= PausedPolls; }
  void ShowProgress(int64_t Total, int64_t Processed, TDateTime) override { Progress.push_back({Total, Processed}); }
  void ShowCaption(const std::string& c) override { Caption = c; }
  void InitSAXStat() override { ++StatInits; }
  void IncAllCountFilesXSD() override { ++AllFiles; }
  void IncBadCountFilesXSD() override { ++BadFiles; }

  // Appends one entry to FileList, whose position is the index FindingsOf expects; non-XML files
  // take up an index too. A fixture that does not exist gets size 0. An archive member has an
  // invented path but the size of the real fixture. Adding one name twice gives two separate
  // infos, so their findings stay apart.
  void AddFile(const std::string& name, bool isXML = true, bool inArchive = false) {
    Infos.push_back(std::make_unique<TMDEFileInfo>());
    const std::string path = kData + name;
    int64_t size = 0;
    if (std::filesystem::exists(path)) size = static_cast<int64_t>(std::filesystem::file_size(path));
    FileList.push_back({Infos.back().get(), inArchive ? "/arch/set.zip/" + name : path, size, isXML, inArchive});
  }
  // Reads Findings without taking Lock, so call it only after Run has returned. A file with no
  // findings has no map entry and counts as 0.
  int32_t FindingsOf(int index, enumErrorMsgPrefix p) const {
    auto it = Findings.find(FileList[static_cast<size_t>(index)].Info);
    int32_t n = 0;
    if (it != Findings.end())
      for (const TFinding& f : it->second) n += f.Prefix == p;
    return n;
  }

  TTempFolder Temp{"xsdhost"};
  // Above the number of files in most tests, so that the file count decides the number of readers
  // unless a test lowers it.
  int32_t Limit = 8;
  std::vector<std::string> Schemas{kData + "persons.xsd"};
  // Owns the infos through pointers, so the raw addresses used in FileList and as map keys stay
  // valid when the vector grows.
  std::vector<std::unique_ptr<TMDEFileInfo>> Infos;
  std::vector<TXsdFile> FileList;
  // Guards OpenBuffers and Findings, which the buffer calls and the registrations both touch.
  TMutex Lock;
  std::set<TMDEFileInfo*> OpenBuffers;
  std::map<TMDEFileInfo*, std::vector<TFinding>> Findings;
  // Atomic because IncSAXElementCount adds to it without taking Lock.
  std::atomic<int64_t> Elements{0};
  int LiveRegistrations = 0, Registrations = 0, Finished = 0, Freed = 0, StatInits = 0, AllFiles = 0, BadFiles = 0;
  int BreakAfter = -1, BreakPolls = 0;
  int PausedPolls = 0, PausePolls = 0;
  bool RaiseCritical = false, ExtractFails = false, FinishFails = false, ExtractOutside = false;
  std::vector<std::string> Folders;
  std::vector<std::pair<int64_t, int64_t>> Progress;
  std::string Caption;
};

TEST(XsdValidation, ValidatesEveryXmlFileWithAtMostOneReaderPerFile) {
  TFakeHost host;
  host.AddFile("good.xml");
  host.AddFile("data.txt", false);
  host.AddFile("bad.xml");
  host.AddFile("good.xml");
  {
    // The inner scope destroys the manager before the totals are checked, so LiveRegistrations
    // also covers whatever its destructor releases.
    TSAXParserSVisor manager(host);
    // Three XML files under a limit of 8 give three readers; data.txt gets none.
    EXPECT_EQ(manager.ReaderCount(), 3);
    EXPECT_EQ(host.StatInits, 1);
    manager.Init();
    manager.Run();
    // Only an upper bound, because how many readers overlap depends on scheduling.
    EXPECT_LE(manager.PeakThreadCount(), 3);
  }
  EXPECT_EQ(host.AllFiles, 3);
  EXPECT_EQ(host.BadFiles, 1);
  // Index 2 is bad.xml, as data.txt holds index 1.
  EXPECT_EQ(host.FindingsOf(2, empNesootv), 2);
  EXPECT_EQ(host.FindingsOf(2, empPredupr), 1);
  EXPECT_EQ(host.FindingsOf(0, empNesootv) + host.FindingsOf(3, empNesootv), 0);
  EXPECT_EQ(host.Elements.load(), 21);
  EXPECT_EQ(host.Freed, 3);
  EXPECT_TRUE(host.OpenBuffers.empty());
  EXPECT_EQ(host.Registrations, 3);
  EXPECT_EQ(host.Finished, 3) << "every reader handed its findings over";
  EXPECT_EQ(host.LiveRegistrations, 0);
  // Entries 0 and 3 are both good.xml, hence the factor of two; the size of data.txt must stay out
  // of the total.
  const int64_t total = host.FileList[0].Size * 2 + host.FileList[2].Size;
  ASSERT_FALSE(host.Progress.empty());
  EXPECT_EQ(host.Progress.front(), std::make_pair(total, int64_t{0}));
  EXPECT_EQ(host.Progress.back(), std::make_pair(total, total));
  EXPECT_EQ(host.Caption, "Запущен MS SAX-парсинг на основе XSD-схем для обработки 3 файлов общим размером " +
                              FormatIntThousandsOrZero(total) + " байт");
}

// Five files under a limit of two leave two readers to share the work, so at least one reader must
// go on to further files after its first.
TEST(XsdValidation, ReaderCountIsBoundedByTheThreadLimit) {
  TFakeHost host;
  host.Limit = 2;
  for (int i = 0; i < 5; ++i) host.AddFile(i == 3 ? "bad.xml" : "good.xml");
  TSAXParserSVisor manager(host);
  EXPECT_EQ(manager.ReaderCount(), 2);
  manager.Init();
  manager.Run();
  EXPECT_LE(manager.PeakThreadCount(), 2);
  EXPECT_EQ(host.AllFiles, 5);
  EXPECT_EQ(host.BadFiles, 1);
}

TEST(XsdValidation, FailuresEndTheRunWithTheirWrappedTexts) {
  struct Case {
    const char* name;
    std::function<void(TFakeHost&)> setup;
    // Compared as a prefix only: the text after it comes from the parser or the system and may
    // vary.
    std::string expected;
    bool critical;
  };
  const std::string broken = kData + "broken.xml";
  const Case cases[] = {
      {"schema",
       [](TFakeHost& h) { h.Schemas = {kData + "broken.xsd"}; },
       "Ошибка в методе TSAXParserSVisor.Init().\r\nОшибка в методе TSAXParserReader.PrepSchemaCollect().\r\n"
       "Ошибка при загрузке схемы \"" + kData + "broken.xsd\":\r\n<",
       false},
      {"malformed file",
       [](TFakeHost& h) { h.AddFile("broken.xml"); },
       "Ошибка в ходе выполнения рабочего цикла менеджера SAX-парсинга TSAXParserSVisor.Run().\r\n"
       "Ошибка в методе TSAXParserReader.Parse() при обработке файла \"" + broken + "\".\r\n",
       false},
      {"critical registration",
       [](TFakeHost& h) {
         // good.xml alone would not do here: the throw sits in AddError_XSD, which runs only when
         // there is a finding to register.
         h.AddFile("bad.xml");
         h.RaiseCritical = true;
       },
       "Критическая ошибка регистрации.", true},
      {"archive member not unpacked",
       [](TFakeHost& h) {
         h.AddFile("good.xml", true, true);
         h.ExtractFails = true;
       },
       "Ошибка в ходе выполнения рабочего цикла менеджера SAX-парсинга TSAXParserSVisor.Run().\r\n"
       "Не удалось распаковать файл \"/arch/set.zip/good.xml\".",
       false},
      {"findings not handed over",
       [](TFakeHost& h) { h.FinishFails = true; },
       "Ошибка в ходе выполнения рабочего цикла менеджера SAX-парсинга TSAXParserSVisor.Run().\r\n"
       "Ошибка в методе TSAXParserSVisor.FinishReaders().\r\nнаходки не переданы",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFakeHost host;
    host.AddFile("good.xml");
    // Applied after good.xml is added, so a file added by a case stands second, behind a sound
    // one.
    c.setup(host);
    TCapturedLog log;
    std::string text;
    bool critical = false;
    try {
      // Built inside the try block, so unwinding has destroyed the manager by the time the checks
      // below count live registrations.
      TSAXParserSVisor manager(host);
      manager.Init();
      manager.Run();
    } catch (const EZavekException& e) {
      text = e.what();
      critical = true;
    } catch (const std::exception& e) {
      text = e.what();
    }
    EXPECT_EQ(text.substr(0, c.expected.size()), c.expected) << text;
    EXPECT_EQ(critical, c.critical);
    EXPECT_EQ(host.LiveRegistrations, 0);
    // Finish counts itself before throwing, so the case where it fails cannot expect zero.
    if (!host.FinishFails) {
      EXPECT_EQ(host.Finished, 0) << "a failed run hands no findings over";
    }
    if (host.ExtractFails) {
      EXPECT_TRUE(log.Has("Невозможно извлечь файл \"/arch/set.zip/good.xml\" при выполнении "
                          "TSAXParserReader.Init(). Произошла ошибка: архив повреждён"));
    }
  }
}

// An archive member is validated in a folder of its own, gone afterwards;
// a member unpacked outside that folder is refused and removed nowhere.
TEST(XsdValidation, ArchiveMembersAreUnpackedIntoTheirOwnFolder) {
  TFakeHost host;
  host.AddFile("bad.xml", true, true);
  {
    TSAXParserSVisor manager(host);
    manager.Init();
    manager.Run();
  }
  // An ASSERT, because the next lines index the first folder.
  ASSERT_EQ(host.Folders.size(), 1u);
  EXPECT_EQ(host.Folders[0].size(), host.TempFolder().size() + 33);
  EXPECT_FALSE(std::filesystem::exists(host.Folders[0]));
  // The same two findings that bad.xml gives when read straight from disk.
  EXPECT_EQ(host.FindingsOf(0, empNesootv), 2);
  EXPECT_EQ(host.Temp.Entries(), 0);

  TCapturedLog log;
  TFakeHost outside;
  outside.AddFile("good.xml", true, true);
  outside.ExtractOutside = true;
  TSAXParserSVisor manager(outside);
  manager.Init();
  // Searched for anywhere in the text, since the wrapping message of Run comes first.
  EXPECT_NE(ErrorOf([&] { manager.Run(); }).find("Не удалось распаковать файл"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(outside.Temp.File("outside.xml")));
  EXPECT_TRUE(log.Has("lies outside its folder"));
}

TEST(XsdValidation, UserBreakReturnsQuietlyAfterEveryThreadEnded) {
  TFakeHost host;
  host.Limit = 2;
  for (int i = 0; i < 6; ++i) host.AddFile("good.xml");
  host.BreakAfter = 1;
  {
    TSAXParserSVisor manager(host);
    manager.Init();
    EXPECT_NO_THROW(manager.Run());
  }
  // How many files had begun before the break depends on timing, so only "fewer than all" can be
  // claimed.
  EXPECT_LT(host.AllFiles, 6);
  // A break differs from a failure here: after a failed run no reader hands its findings over,
  // after a break every registration is finished.
  EXPECT_EQ(host.Finished, host.Registrations) << "what was found before the break is kept";
  EXPECT_EQ(host.LiveRegistrations, 0);
}

// Past the end of the document the parser's complaint is a finding of the
// file, not a failure of the validation.
TEST(XsdValidation, GarbageAfterTheDocumentIsAFindingNotAFailure) {
  TFakeHost host;
  host.AddFile("tail.xml");
  host.AddFile("good.xml");
  {
    TSAXParserSVisor manager(host);
    manager.Init();
    EXPECT_NO_THROW(manager.Run());
  }
  EXPECT_EQ(host.FindingsOf(0, empNesootvS), 1);
  // Both files are counted, so the finding in tail.xml did not keep good.xml from being validated.
  EXPECT_EQ(host.AllFiles, 2);
  EXPECT_EQ(host.BadFiles, 1);
}

TEST(XsdValidation, APausedSessionBeginsNoFileUntilItGoesOn) {
  TFakeHost host;
  host.PausedPolls = 2;
  host.AddFile("good.xml");
  TSAXParserSVisor manager(host);
  manager.Init();
  manager.Run();
  // Two polls answer "paused", so a file can begin only after a third; LogBuffCreateXSD fails the
  // test if one begins earlier.
  EXPECT_GT(host.PausePolls, 2);
  EXPECT_EQ(host.AllFiles, 1);
}

// With zero readers Init and Run must still be callable and return without an error.
TEST(XsdValidation, NoXmlFileMeansNothingToDo) {
  TFakeHost host;
  host.AddFile("data.txt", false);
  TSAXParserSVisor manager(host);
  EXPECT_EQ(manager.ReaderCount(), 0);
  manager.Init();
  manager.Run();
  EXPECT_EQ(host.AllFiles, 0);
}

}  // namespace
}  // namespace zavek::xsd
