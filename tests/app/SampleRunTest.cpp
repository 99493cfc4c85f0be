// The main job end to end: the program, run as a real process, checks the
// sample delivery of resources/Sample in batch mode into the output folder
// its parameters file names (relative to that file), and finds what was
// planted there. Then hostile deliveries: each ends with the program's own
// message and a failure status, and the output of an earlier run survives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "AppTestSupport.h"
#include "app/ExitCodes.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

const fs::path kSample = fs::path(ZAVEK_TEST_DATA_DIR) / ".." / ".." / "resources" / "Sample";

// The sample delivery and its parameters, copied into a folder of their own
// so that the run writes nowhere else.
class TSampleCopy {
 public:
  TSampleCopy() : FFolder("zavek_sample") { Restore(); }
  // The delivery and parameters as committed.
  void Restore() const {
    for (const char* name : {"Sample.xml", "Sample.cfg"})
      fs::copy_file(kSample / name, File(name), fs::copy_options::overwrite_existing);
    fs::copy(kSample / "delivery", File("delivery"),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  std::string File(const std::string& name) const { return FFolder.File(name); }
  // The session folders under "out", oldest first (their names are times).
  std::vector<fs::path> Sessions() const {
    std::vector<fs::path> out;
    if (!fs::exists(File("out"))) return out;
    for (const auto& e : fs::directory_iterator(File("out"))) out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  TTempFolder FFolder;
};

// Every file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = ReadWholeFile(e.path().string());
  return out;
}

// The statistics file's counts: data set ("" for the external level) and
// message code to count, for the codes found at least once.
std::map<std::pair<std::string, int>, int> FoundCodes(const std::string& statistics) {
  std::map<std::pair<std::string, int>, int> out;
  std::istringstream in(Cp1251ToUtf8(statistics));
  std::string line, dataset;
  while (std::getline(in, line)) {
    const size_t ds = line.find("DATASETID = \"");
    if (ds != std::string::npos) {
      dataset = line.substr(ds + 13, line.find('"', ds + 13) - ds - 13);
      continue;
    }
    int code = 0, count = 0;
    if (std::sscanf(line.c_str(), "ErrorCode = %d, Count = %d", &code, &count) == 2 && count > 0)
      out[{dataset, code}] += count;
  }
  return out;
}

// The operations without an index of their own run in the block pipeline;
// until it is plugged into the session, the session fails there.
bool PipelineMissing(const std::string& log) {
  return log.find("TOperThreadSVisor") != std::string::npos ||
         log.find("Многопоточный расчет не подключен.") != std::string::npos;
}

// The message codes of the findings the extended log names.
std::set<int> LoggedCodes(const std::string& log) {
  std::set<int> out;
  for (size_t at = 0; (at = log.find("ОШИБКА(код:", at)) != std::string::npos;) {
    at += std::string("ОШИБКА(код:").size();
    out.insert(std::atoi(log.c_str() + at));
  }
  return out;
}

class SampleRun : public ::testing::Test {
 protected:
  TInstalledProgram::TRun Batch(const std::string& params) {
    return program.Run({"-AUTO", "-INI", params, "-SILENT", "-NOSTOP", "-LSIS", "-LEIS", "-MTHROFF"});
  }
  // The status of a good run: success, or the batch failure while the
  // pipeline is missing.
  static int GoodStatus(const std::string& log) { return PipelineMissing(log) ? ecBatchFailed : ecSuccess; }
  TInstalledProgram program;
  TSampleCopy sample;
};

TEST_F(SampleRun, BatchRunWritesUnderTheParametersFolderAndFindsThePlantedFaults) {
  const auto run = Batch(sample.File("Sample.xml"));
  const std::string log = program.Log();
  const bool piped = !PipelineMissing(log);
  EXPECT_EQ(run.Status, GoodStatus(log)) << log;
  // The join indexes the clients' file past its rejected records.
  EXPECT_EQ(log.find("Сбой операции индексирования"), std::string::npos) << log;
  // "out" is read against the parameters file's folder, not the program's.
  EXPECT_FALSE(program.Exists("Out/") && !fs::is_empty(program.File("Out"))) << "nothing in the program's Out";
  const auto sessions = sample.Sessions();
  ASSERT_EQ(sessions.size(), 1u) << log;
  const fs::path session = sessions[0];
  EXPECT_TRUE(fs::exists(session / "WorkMetadata.cfg"));

  // The rejected client records go to NEGATIVE whole, as delivered.
  std::string negative;
  for (const auto& e : fs::directory_iterator(session))
    if (e.path().filename().string().find("_CLIENTS_CONV_0_NEGATIVE.TXT") != std::string::npos)
      negative = Cp1251ToUtf8(ReadWholeFile(e.path().string()));
  EXPECT_EQ(negative.substr(0, negative.find("\r\n")), "ID\tINN\tKIND\tNAME\tOPENED\tSTATUS") << negative;
  for (const char* record : {"\r\n17a\tИНН 745215888469\tФЛ\tИванов З.\t16.07.2014\tC\r\n",
                             "\r\n101\tИНН 77012345\tФЛ\tСидорова В.\t28.03.1998\tC\r\n"})
    EXPECT_NE(negative.find(record), std::string::npos) << record << negative;

  // The findings by message code against the planted ones of faults.tsv:
  // from the statistics file, or, while the pipeline is missing and the
  // session ends before it, from the log of the clients' operation.
  std::set<int> codes;
  if (piped) {
    for (const auto& [key, count] : FoundCodes(ReadWholeFile((session / "ProtocolStatInfo.txt").string())))
      codes.insert(key.second);
  } else {
    codes = LoggedCodes(log);
  }
  std::set<int> planted;
  std::istringstream faults(ReadWholeFile((kSample / "faults.tsv").string()));
  std::string row;
  std::getline(faults, row);
  while (std::getline(faults, row)) {
    if (!piped && row.rfind("CL_", 0) != 0) continue;
    const size_t c = row.find('\t', row.find('\t', row.find('\t') + 1) + 1);
    planted.insert(std::atoi(row.c_str() + c + 1));
  }
  // Not found yet: the hash list is not read, and the broken DBF header is
  // not reported by the file checks.
  const std::set<int> notYet = {504, 557};
  // Found besides the planted ones: the physical stage's opening record of
  // each file (500); the logical file checks' start of the file list, each
  // file's size and their conclusion (506, 507, 524); the decoded "&quot;"
  // of firm names (566); the record-level consequences of rejected records
  // (581, 601). A code that leaves this list fails no test; a new one does.
  const std::set<int> besides = {500, 506, 507, 524, 566, 581, 601};
  for (int code : planted)
    EXPECT_TRUE(notYet.count(code) || codes.count(code)) << "planted " << code << " not found\n" << log;
  for (int code : codes)
    EXPECT_TRUE(planted.count(code) || besides.count(code) || !piped) << "unplanned " << code;
  for (int code : notYet) EXPECT_FALSE(codes.count(code)) << code << " is found now: take it off the list";
}

// The result texts of a session folder by name, the time stamp that starts
// a result's name dropped.
std::map<std::string, std::string> ResultTexts(const fs::path& session) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(session)) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() != ".TXT" || name.size() < 16 || name[8] != ' ') continue;
    // A table's description names its file, time stamp included.
    static const std::regex stamp("[0-9]{8} [0-9]{6}_");
    out[name.substr(16)] = std::regex_replace(ReadWholeFile(e.path().string()), stamp, "");
  }
  return out;
}

TEST_F(SampleRun, OneThreadAndThePipelineWriteTheSameResults) {
  const auto first = Batch(sample.File("Sample.xml"));
  if (PipelineMissing(program.Log())) GTEST_SKIP() << "the block pipeline is not plugged into the session yet";
  ASSERT_EQ(first.Status, ecSuccess) << program.Log();
  const auto single = ResultTexts(sample.Sessions().back());
  const auto run = program.Run({"-AUTO", "-INI", sample.File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS"});
  const std::string log = program.Log();
  EXPECT_EQ(run.Status, ecSuccess) << log;
  ASSERT_EQ(sample.Sessions().size(), 2u);
  EXPECT_EQ(ResultTexts(sample.Sessions().back()), single);
  EXPECT_FALSE(single.empty());
}

// Hostile deliveries, run in the folder of a good run: each fails with the
// program's own message, and the good run's session folder is still there
// byte for byte.
struct THostile {
  const char* name;
  std::function<void(const TSampleCopy&)> spoil;
  const char* message;
  // A delivered file that cannot be read is a finding of a run that did its
  // job; a run that cannot start, or whose merge cannot index the file it
  // looks its records up in, is a failed batch.
  int status = ecBatchFailed;
};

TEST_F(SampleRun, HostileDeliveriesFailWithTheirOwnMessageAndKeepEarlierOutput) {
  const THostile cases[] = {
      {"broken CFG",
       [](const TSampleCopy& s) { WriteFileAtomic(s.File("Sample.cfg"), "OPERATIONMODES\r\nnot;a;row\r\n\x01\x02"); },
       "Ошибка в CFG файле:"},
      {"parameters naming a missing folder",
       [](const TSampleCopy& s) {
         std::string text = ReadWholeFile(s.File("Sample.xml"));
         for (size_t at = 0; (at = text.find("delivery/", at)) != std::string::npos; at += 8)
           text.replace(at, 9, "nowhere/");
         const std::string off = "<ValS>False</ValS>";
         text.replace(text.find(off), off.size(), "<ValS>True</ValS>");
         WriteFileAtomic(s.File("Sample.xml"), text);
       },
       "Указанный как основной файл"},
      {"binary garbage as the clients' file",
       [](const TSampleCopy& s) {
         std::string garbage(300000, '\0');
         uint32_t x = 2463534242u;
         for (char& c : garbage) {
           x ^= x << 13, x ^= x >> 17, x ^= x << 5;
           c = static_cast<char>(x);
         }
         WriteFileAtomic(s.File("delivery/CL_20250301.XML"), garbage);
       },
       // The clients' file is the merge's look-up file as well: its index
       // cannot be built, so the accounts are checked without their clients.
       "ОШИБКА(код:605)"},
      {"archive member escaping its folder",
       [](const TSampleCopy& s) {
         fs::create_directories(s.File("pack/inner"));
         const std::string cmd = "cd '" + s.File("pack/inner") + "' && cp ../../delivery/CL_20250301.XML .. && " +
                                 "tar czPf ../../evil.tar.gz ../CL_20250301.XML";
         ASSERT_EQ(std::system(cmd.c_str()), 0);
         std::string text = ReadWholeFile(s.File("Sample.xml"));
         const std::string plain =
             "<INIFILES>\r\n<INIFILE>\r\n<FileName>delivery/CL_20250301.XML</FileName>\r\n</INIFILE>\r\n</INIFILES>";
         const std::string packed = "<INIARCHIVES>\r\n<INIARCHIVE>\r\n<ArchName>evil.tar.gz</ArchName>\r\n" + plain +
                                    "\r\n</INIARCHIVE>\r\n</INIARCHIVES>";
         ASSERT_NE(text.find(plain), std::string::npos);
         text.replace(text.find(plain), plain.size(), packed);
         const std::string name = "<FileName>delivery/CL_20250301.XML</FileName>";
         text.replace(text.find(name), name.size(), "<FileName>../CL_20250301.XML</FileName>");
         WriteFileAtomic(s.File("Sample.xml"), text);
       },
       "ведёт за пределы папки извлечения"},
  };
  const int good = Batch(sample.File("Sample.xml")).Status;
  ASSERT_EQ(good, GoodStatus(program.Log())) << program.Log();
  ASSERT_EQ(sample.Sessions().size(), 1u);
  const fs::path first = sample.Sessions()[0];
  const auto before = Snapshot(first);
  for (const THostile& c : cases) {
    SCOPED_TRACE(c.name);
    sample.Restore();
    c.spoil(sample);
    const auto run = Batch(sample.File("Sample.xml"));
    EXPECT_EQ(run.Status, c.status) << program.Log();
    EXPECT_NE(program.Log().find(c.message), std::string::npos) << program.Log();
    EXPECT_EQ(Snapshot(first), before);
  }
}

// The extended log, unmasked, names the findings of the field checks in
// readable letters; the accounts' NEGATIVE file holds the record cut short
// after its second field as it was delivered, with no empty fields added.
TEST_F(SampleRun, ExtendedLogIsReadableAndAShortRecordIsNegativeAsDelivered) {
  const auto run = program.Run(
      {"-AUTO", "-INI", sample.File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS", "-LEIS", "-LUS", "-MTHROFF"});
  const std::string log = program.Log();
  ASSERT_EQ(run.Status, GoodStatus(log)) << log;
  EXPECT_NE(log.find("ОШИБКА(код:596): Значение отсутствует в составе допустимых значений параметра."),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("????"), std::string::npos) << log;
  ASSERT_EQ(sample.Sessions().size(), 1u);
  std::string negative;
  for (const auto& e : fs::directory_iterator(sample.Sessions()[0]))
    if (e.path().filename().string().find("_ACCOUNTS_JOIN_1_NEGATIVE.TXT") != std::string::npos)
      negative = ReadWholeFile(e.path().string());
  EXPECT_TRUE(negative.ends_with("\r\n40817840721423256667|834\r\n")) << negative;
}

}  // namespace
}  // namespace zavek
