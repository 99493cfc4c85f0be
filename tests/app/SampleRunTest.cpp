// The main job end to end: the program, run as a real process, checks the
// sample delivery of resources/Sample in batch mode into the output folder
// its parameters file names (relative to that file), and finds what was
// planted there. Then hostile deliveries: each ends with the program's own
// message and a failure status, and the output of an earlier run survives.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "AppTestSupport.h"
#include "GoldenFile.h"
#include "app/ExitCodes.h"
#include "platform/SystemError.h"
#include "services/AppINI.h"
#include "services/ProgramIdentity.h"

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
  // Planted, but outside what a batch run checks: a batch run compares no
  // hash values (it computes none, and its parameters file states none), so
  // the hash list's wrong value waits for a session on a prepared carrier,
  // whose own hash list the program reads.
  const std::set<int> outsideBatch = {504};
  // Found besides the planted ones: the physical stage's opening record of
  // each file (500); the logical file checks' start of the file list, each
  // file's size and their conclusion (506, 507, 524); the decoded "&quot;"
  // of firm names (566); the record-level consequences of rejected records
  // (581, 601). A code that leaves this list fails no test; a new one does.
  const std::set<int> besides = {500, 506, 507, 524, 566, 581, 601};
  for (int code : planted)
    EXPECT_TRUE(outsideBatch.count(code) || codes.count(code))
        << "planted " << code << " not found\n"
        << log;
  for (int code : codes)
    EXPECT_TRUE(planted.count(code) || besides.count(code) || !piped) << "unplanned " << code;
  for (int code : outsideBatch) EXPECT_FALSE(codes.count(code)) << code << " is found by a batch run now";
  if (!piped) return;

  // Beside each value-control appendix an index a spreadsheet opens: the
  // header's fixed columns, then one column per message code; each row one
  // listed record with an "X" under each of its messages.
  int indexes = 0;
  for (const auto& e : fs::directory_iterator(session)) {
    const std::string name = e.path().filename().string();
    if (!name.ends_with("_index.xls")) continue;
    SCOPED_TRACE(name);
    ++indexes;
    const std::string appendix = name.substr(0, name.size() - std::string_view("_index.xls").size()) + ".txt";
    EXPECT_TRUE(fs::exists(session / appendix));
    std::istringstream lines(Cp1251ToUtf8(ReadWholeFile(e.path().string())));
    std::string header;
    ASSERT_TRUE(std::getline(lines, header));
    ASSERT_EQ(header.rfind("Имя файла\tЗапись №\tRecID\t№ строки в файле\t", 0), 0u) << header;
    const auto cells = std::count(header.begin(), header.end(), '\t') + 1;
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
      // Each row ends with its own TAB before the line break.
      EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), cells) << line;
      EXPECT_NE(line.find("\tX\t"), std::string::npos) << line;
      EXPECT_TRUE(line.starts_with("CL_20250301.XML\t") || line.starts_with("ACC_20250301.TXT\t") ||
                  line.starts_with("RT_2025030"))
          << line;
    }
    EXPECT_GT(rows, 0);
  }
  EXPECT_GE(indexes, 2);
}

// A fifth operation of the same kind over the same sets as the third (the
// day's rates once more) shares the third's logger record: it runs, and its
// findings are counted beside the third's, none lost.
TEST_F(SampleRun, ASecondOperationOverTheSameSetsRunsAndKeepsItsFindings) {
  std::string cfg = ReadWholeFile(sample.File("Sample.cfg"));
  const std::string count = "OPERATIONSMETADATA\r\n4\r\n";
  ASSERT_NE(cfg.find(count), std::string::npos);
  cfg.replace(cfg.find(count), count.size(), "OPERATIONSMETADATA\r\n5\r\n");
  const std::string session = "\r\nSESSIONINFO";
  ASSERT_NE(cfg.find(session), std::string::npos);
  cfg.insert(cfg.find(session), Utf8ToCp1251("OPERATIONSMETADATA\\OPERATIONSONDATASET;3;КОНВ\r\n"
                                             "1;KO_RATES;;CURR;RATES;CURR;\r\n"
                                             "2;KO_RATES;;RDATE;RATES;RDATE;\r\n"
                                             "3;KO_RATES;;RATE;RATES;RATE;\r\n"));
  WriteFileAtomic(sample.File("Sample.cfg"), cfg);
  std::string params = ReadWholeFile(sample.File("Sample.xml"));
  const std::string end = "</INIOPERATIONS>";
  ASSERT_NE(params.find(end), std::string::npos);
  params.insert(params.find(end),
                "<INIOPERATION>\r\n<NPP>5</NPP>\r\n<INIDATASETKO>\r\n<DSKOID>KO_RATES</DSKOID>\r\n<INIFILES>\r\n"
                "<INIFILE>\r\n<FileName>delivery/RT_20250301.DBF</FileName>\r\n</INIFILE>\r\n</INIFILES>\r\n"
                "</INIDATASETKO>\r\n</INIOPERATION>\r\n");
  // The broken header of the second day's file stops its operation and,
  // with it, the loop over the operations: the fifth would never run.
  const std::string broken = "<INIFILE>\r\n<FileName>delivery/RT_20250302.DBF</FileName>\r\n</INIFILE>\r\n";
  ASSERT_NE(params.find(broken), std::string::npos);
  params.erase(params.find(broken), broken.size());
  WriteFileAtomic(sample.File("Sample.xml"), params);

  const auto run = Batch(sample.File("Sample.xml"));
  const std::string log = program.Log();
  ASSERT_EQ(run.Status, ecSuccess) << log;
  ASSERT_EQ(sample.Sessions().size(), 1u);
  const auto found = FoundCodes(ReadWholeFile((sample.Sessions()[0] / "ProtocolStatInfo.txt").string()));
  // The rule and the value list fire on the same record of the first day's
  // file in both operations.
  for (int code : {20201, 596}) {
    const auto it = found.find({"RATES", code});
    EXPECT_EQ(it == found.end() ? 0 : it->second, 2) << code;
  }
}

// The program knows its own version: the log's start line names it, the
// run's CFG copy (which carries the program's version) reads back in its
// structure version without a guess or a CFG error, the output information
// reports it, and a CFG that demands this version runs.
TEST_F(SampleRun, TheProgramKnowsItsOwnVersion) {
  std::string cfg = ReadWholeFile(sample.File("Sample.cfg"));
  const std::string header = "OLMDATASETMETADATA\r\n1.17.12.0088;3;0.0.0.0\r\n";
  ASSERT_NE(cfg.find(header), std::string::npos);
  cfg.replace(cfg.find(header), header.size(),
              std::string("OLMDATASETMETADATA\r\n1.17.12.0088;3;") + kProgramVersionText + "\r\n");
  WriteFileAtomic(sample.File("Sample.cfg"), cfg);

  const auto run = Batch(sample.File("Sample.xml"));
  const std::string log = program.Log();
  EXPECT_EQ(run.Status, GoodStatus(log)) << log;
  EXPECT_NE(log.find(std::string("ЗаВеК ПЛ. Версия ") + kProgramVersionText + " x64"), std::string::npos) << log;
  for (const char* text : {"Ошибка в CFG файле", "выполнен подбор актуальной версии метаданных",
                           "Необходимо использовать ЗаВеК версии"})
    EXPECT_EQ(log.find(text), std::string::npos) << text << "\n" << log;
  ASSERT_EQ(sample.Sessions().size(), 1u);
  EXPECT_NE(ReadWholeFile((sample.Sessions()[0] / "OutInfo.xml").string())
                .find(std::string("<VERSION>") + kProgramVersionText + "</VERSION>"),
            std::string::npos);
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

// The golden protocols, statistics and results of the sample run, kept in
// tests/app/golden/sample. What differs from run to run is masked here, in
// the comparison, never in the program: the run's dates, every clock time,
// GUIDs, the session folder's name, the time stamps that start result file
// names, the absolute folders of the run, and the user and security id of
// the machine. ZAVEK_UPDATE_GOLDEN=1 rewrites the files from the
// single-threaded run; the pipeline's run is compared with them all the same.
struct TRunFacts {
  std::vector<std::string> Folders;  // absolute, longest first
  std::string Session;               // the session folder's name
  std::set<std::string> Days;        // the run's days as dd.mm.yyyy
};

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%d.%m.%Y", &local);
  return text;
}

std::string MaskRun(std::string bytes, const TRunFacts& facts) {
  const auto replaceAll = [&bytes](const std::string& what, const std::string& by) {
    if (what.empty()) return;
    for (size_t at = 0; (at = bytes.find(what, at)) != std::string::npos; at += by.size())
      bytes.replace(at, what.size(), by);
  };
  for (const std::string& folder : facts.Folders) replaceAll(folder, "<FOLDER>");
  replaceAll(facts.Session, "<SESSION>");
  for (const std::string& day : facts.Days) replaceAll(day, "<DATE>");
  static const std::pair<std::regex, const char*> patterns[] = {
      {std::regex("[0-9]{8} [0-9]{6}_"), "<STAMP>_"},
      {std::regex("\\{?[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{8,12}\\}?"), "<GUID>"},
      {std::regex("\\b[0-9A-F]{32}\\b"), "<GUID>"},
      {std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}(\\.[0-9]{3})?"), "<TIME>"},
      {std::regex(Utf8ToCp1251("«[0-9]{1,2}» [^ ]+ [0-9]{4} г\\.")), "<DATE>"},
      {std::regex("<(USERNAME|SID)>[^<]*</"), "<$1>*</"},
  };
  for (const auto& [pattern, by] : patterns) bytes = std::regex_replace(bytes, pattern, by);
  return bytes;
}

// The session's protocols, statistics, output information and text results
// by name, the time stamp dropped from the name, masked. The run's copy of
// the CFG and the analytic tables' binary stores are not among them.
std::map<std::string, std::string> GoldenOutputs(const fs::path& session, const TRunFacts& facts) {
  static const std::regex stamp("^[0-9]{8} [0-9]{6}_");
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(session)) {
    const std::string name = e.path().filename().string();
    const std::string ext = e.path().extension().string();
    // The protocols, their appendices' indexes ("_index.xls", tab-separated
    // text) and the results.
    if (name == "WorkMetadata.cfg" ||
        (ext != ".TXT" && ext != ".txt" && ext != ".XML" && ext != ".xml" && ext != ".xls"))
      continue;
    out[std::regex_replace(name, stamp, "")] = MaskRun(ReadWholeFile(e.path().string()), facts);
  }
  return out;
}

// What to mask in the output of a run of the sample that wrote the session
// folder, on the days it ran.
TRunFacts FactsOfRun(const fs::path& Session, std::set<std::string> Days, const TSampleCopy& Sample,
                     const TInstalledProgram& Program) {
  TRunFacts facts;
  facts.Days = std::move(Days);
  facts.Session = Session.filename().string();
  facts.Folders = {fs::path(Sample.File("")).lexically_normal().string(), Program.Folder()};
  for (std::string& folder : facts.Folders)
    if (!folder.empty() && folder.back() == '/') folder.pop_back();
  std::sort(facts.Folders.begin(), facts.Folders.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  return facts;
}

const std::string kGolden = "../app/golden/sample/";

TEST_F(SampleRun, ProtocolsAndResultsMatchTheGoldenFilesInOneThreadAndInThePipeline) {
  const char* update = std::getenv("ZAVEK_UPDATE_GOLDEN");
  const bool updating = update && *update && *update != '0';
  for (const bool pipeline : {false, true}) {
    SCOPED_TRACE(pipeline ? "pipeline" : "one thread");
    std::vector<std::string> args = {"-AUTO",   "-INI",  sample.File("Sample.xml"), "-SILENT",
                                     "-NOSTOP", "-LSIS", "-LEIS"};
    if (!pipeline) args.push_back("-MTHROFF");
    std::set<std::string> days = {Today()};
    const auto run = program.Run(args);
    days.insert(Today());
    ASSERT_EQ(run.Status, ecSuccess) << program.Log();
    const fs::path session = sample.Sessions().back();
    const auto outputs = GoldenOutputs(session, FactsOfRun(session, days, sample, program));
    ASSERT_FALSE(outputs.empty());
    if (updating && !pipeline) {
      // Files the run no longer writes go from the golden folder.
      if (fs::exists(TestDataPath(kGolden)))
        for (const auto& e : fs::directory_iterator(TestDataPath(kGolden)))
          if (!outputs.count(e.path().filename().string())) fs::remove(e.path());
      for (const auto& [name, bytes] : outputs) ExpectGoldenBytes(kGolden + name, bytes);
      continue;
    }
    std::set<std::string> golden;
    for (const auto& e : fs::directory_iterator(TestDataPath(kGolden))) golden.insert(e.path().filename().string());
    std::set<std::string> written;
    for (const auto& [name, bytes] : outputs) written.insert(name);
    EXPECT_EQ(written, golden);
    for (const auto& [name, bytes] : outputs) {
      if (!golden.count(name)) continue;
      const std::string expected = ReadGoldenFile(kGolden + name);
      EXPECT_TRUE(expected == bytes) << name << ": " << FirstDifference(expected, bytes);
    }
  }
}

// How the clients' file is packed.
struct TPacking {
  std::string Folder;           // the member's folder inside the archive, with its "/"
  bool AsLink = false;          // the member is a symbolic link to a copy
  bool ConversionOnly = false;  // the join reads the file unpacked
  uint64_t Zeros = 0;           // bytes of "zeros.bin", packed last and named by no parameter
};

// The clients' XML file delivered packed: "pack.tar.gz" in the sample
// folder holds it (made from the delivery with the system's tar), and the
// operations that read the file (the conversion, and unless ConversionOnly
// the join too) name the archive instead. A link is listed, but it is no
// file that can be unpacked.
void PackClients(const TSampleCopy& s, const TPacking& p = {}) {
  const std::string member = p.Folder + "CL_20250301.XML";
  fs::create_directories(s.File("pack/" + p.Folder));
  std::string cmd = "cd '" + s.File("pack") + "' && ";
  cmd += p.AsLink ? "cp ../delivery/CL_20250301.XML real.xml && ln -s real.xml " + member +
                        " && tar czf ../pack.tar.gz real.xml " + member
                  : "cp ../delivery/CL_20250301.XML " + member + " && tar czf ../pack.tar.gz " + member;
  if (p.Zeros > 0) {
    cmd.insert(cmd.find("tar czf"), "head -c " + std::to_string(p.Zeros) + " /dev/zero > zeros.bin && ");
    cmd += " zeros.bin";
  }
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  fs::remove_all(s.File("pack"));
  std::string text = ReadWholeFile(s.File("Sample.xml"));
  const std::string plain =
      "<INIFILES>\r\n<INIFILE>\r\n<FileName>delivery/CL_20250301.XML</FileName>\r\n</INIFILE>\r\n</INIFILES>";
  const std::string packed =
      "<INIARCHIVES>\r\n<INIARCHIVE>\r\n<ArchName>pack.tar.gz</ArchName>\r\n<INIFILES>\r\n<INIFILE>\r\n"
      "<FileName>" + member + "</FileName>\r\n</INIFILE>\r\n</INIFILES>\r\n</INIARCHIVE>\r\n</INIARCHIVES>";
  int replaced = 0;
  for (size_t at = 0; (at = text.find(plain, at)) != std::string::npos && !(p.ConversionOnly && replaced > 0);
       at += packed.size(), ++replaced)
    text.replace(at, plain.size(), packed);
  ASSERT_EQ(replaced, p.ConversionOnly ? 1 : 2) << "the conversion and the join read the clients' file";
  WriteFileAtomic(s.File("Sample.xml"), text);
}

// The two thread settings a delivery must give the same output in.
const std::pair<const char*, std::vector<std::string>> kThreadings[] = {
    {"one thread", {"-MTHROFF"}},
    {"8 workers", {"-MTHRCNT", "8", "-MTWKCNT", "8"}},
};

// A delivery with its clients' file in an archive is checked as the same
// delivery unpacked: the same findings, counts, protocols and results. Only
// the output information differs, which names the archive the file came in.
TEST_F(SampleRun, APackedFileIsCheckedAsTheSameFileUnpacked) {
  for (const auto& [label, threading] : kThreadings) {
    SCOPED_TRACE(label);
    std::vector<std::string> args = {"-AUTO", "-INI", sample.File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS"};
    args.insert(args.end(), threading.begin(), threading.end());
    std::map<std::string, std::string> outputs[2];
    for (const bool packed : {false, true}) {
      sample.Restore();
      // In a folder of the archive: the member is found by its path there.
      if (packed) PackClients(sample, {.Folder = "data/"});
      std::set<std::string> days = {Today()};
      const auto run = program.Run(args);
      days.insert(Today());
      const std::string log = program.Log();
      ASSERT_EQ(run.Status, ecSuccess) << log;
      EXPECT_EQ(log.find("Невозможно извлечь файл"), std::string::npos) << log;
      const fs::path session = sample.Sessions().back();
      outputs[packed] = GoldenOutputs(session, FactsOfRun(session, days, sample, program));
    }
    const std::string info = Cp1251ToUtf8(outputs[1]["OutInfo.xml"]);
    EXPECT_NE(info.find("/pack.tar.gz</FILENAME>"), std::string::npos) << info;
    outputs[0].erase("OutInfo.xml");
    outputs[1].erase("OutInfo.xml");
    // A finding of the join names the file its look-up read: for the packed
    // delivery that is the member unpacked into the program's "Temp" folder.
    static const std::regex kUnpacked(R"(<FOLDER>/Temp/[^\x0d\x0a\xab\xbb]*CL_20250301\.XML)");
    for (auto& [name, bytes] : outputs[1]) bytes = std::regex_replace(bytes, kUnpacked, "<FOLDER>/delivery/CL_20250301.XML");
    ASSERT_FALSE(outputs[0].empty());
    EXPECT_EQ(outputs[1].size(), outputs[0].size());
    for (const auto& [name, bytes] : outputs[0]) {
      const std::string& got = outputs[1][name];
      EXPECT_TRUE(got == bytes) << name << ": " << FirstDifference(bytes, got);
    }
    // What the user reads of the packed file: its records were checked.
    const std::string protocol = Cp1251ToUtf8(outputs[1]["ProtocolDM.txt"]);
    EXPECT_NE(protocol.find("Файл 1. «CL_20250301.XML»: проверено служебных параметров 4002."), std::string::npos)
        << protocol;
    EXPECT_NE(protocol.find("Всего проверено записей: 2000, прошли контроль: 1997, не прошли контроль: 3."),
              std::string::npos)
        << protocol;
  }
}

// A small archive that unpacks to far more than its size beside the file
// the parameters name: the set-up lists it without unpacking it, and the
// session unpacks the named member alone. The run may write no file larger
// than a sixth of what the archive holds, so unpacking the whole of it
// would end the program.
TEST_F(SampleRun, ABombBesideThePackedFileIsNeverUnpacked) {
  sample.Restore();
  TPacking bomb;
  bomb.Zeros = uint64_t{192} << 20;
  PackClients(sample, bomb);
  ASSERT_LT(fs::file_size(sample.File("pack.tar.gz")), uint64_t{4} << 20);
  struct TFileSizeLimit {
    rlimit Old{};
    TFileSizeLimit() {
      getrlimit(RLIMIT_FSIZE, &Old);
      rlimit limited = Old;
      limited.rlim_cur = rlim_t{32} << 20;
      setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~TFileSizeLimit() { setrlimit(RLIMIT_FSIZE, &Old); }
  };
  TInstalledProgram::TRun run{};
  {
    TFileSizeLimit limit;
    run = Batch(sample.File("Sample.xml"));
  }
  const std::string log = program.Log();
  ASSERT_EQ(run.Status, GoodStatus(log)) << log;
  EXPECT_EQ(log.find("Невозможно извлечь файл"), std::string::npos) << log;
  EXPECT_FALSE(program.Exists("Temp"));
  const std::string protocol = Cp1251ToUtf8(ReadWholeFile((sample.Sessions().back() / "ProtocolDM.txt").string()));
  EXPECT_NE(protocol.find("Файл 1. «CL_20250301.XML»: проверено служебных параметров 4002."), std::string::npos)
      << protocol;
}

// A member that cannot be unpacked is a file the user was not given: the
// protocol says so, and the operation over it reads no record it could not
// have. Where the file is what a join looks its records up in, the join
// cannot run and neither can the session: it fails with the program's
// message. An archive damaged as a whole stops the run at its set-up.
TEST_F(SampleRun, APackedFileThatCannotBeUnpackedIsAFindingOrAFailedRun) {
  for (const auto& [label, threading] : kThreadings) {
    SCOPED_TRACE(label);
    std::vector<std::string> args = {"-AUTO", "-INI", sample.File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS"};
    args.insert(args.end(), threading.begin(), threading.end());
    sample.Restore();
    TPacking link;
    link.AsLink = true;
    link.ConversionOnly = true;
    PackClients(sample, link);
    const size_t before = sample.Sessions().size();
    auto run = program.Run(args);
    std::string log = program.Log();
    EXPECT_EQ(run.Status, ecSuccess) << log;
    EXPECT_NE(log.find("Невозможно извлечь файл"), std::string::npos) << log;
    ASSERT_EQ(sample.Sessions().size(), before + 1);
    const fs::path session = sample.Sessions().back();
    const std::string protocol = Cp1251ToUtf8(ReadWholeFile((session / "ProtocolDM.txt").string()));
    EXPECT_NE(protocol.find("Файл «CL_20250301.XML»\r\n\tСУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. (Код сообщения 502) "
                            "Недоступен предоставленный файл."),
              std::string::npos)
        << protocol;
    EXPECT_NE(protocol.find("Файл 1. «CL_20250301.XML»: проверено служебных параметров 0."), std::string::npos)
        << protocol;
    const auto found = FoundCodes(ReadWholeFile((session / "ProtocolStatInfo.txt").string()));
    int notAccessible = 0;
    for (const auto& [key, count] : found)
      if (key.second == 502) notAccessible += count;
    // The unpacked delivery misses one file of its own (the third day's
    // rates); the member that cannot be unpacked is the second.
    EXPECT_EQ(notAccessible, 2);

    sample.Restore();
    link.ConversionOnly = false;
    PackClients(sample, link);
    run = program.Run(args);
    log = program.Log();
    EXPECT_EQ(run.Status, ecBatchFailed) << log;
    EXPECT_NE(log.find("Сбой создания индексов для набора \"KO_CLIENTS\".\r\nСбой формирования индексов в "
                       "TOperationIndex.Run().\r\nНе удалось распаковать файл \"CL_20250301.XML\"."),
              std::string::npos)
        << log;
    EXPECT_FALSE(fs::exists(sample.Sessions().back() / "ProtocolDM.txt")) << "no protocol of a run that failed";

    // The archive damaged as a whole: the set-up names it and says why,
    // and no archiver is blamed.
    sample.Restore();
    PackClients(sample);
    const std::string packed = ReadWholeFile(sample.File("pack.tar.gz"));
    std::string garbage(packed.size(), '\0');
    uint32_t x = 2463534242u;
    for (char& c : garbage) x ^= x << 13, x ^= x >> 17, x ^= x << 5, c = static_cast<char>(x);
    const std::pair<const char*, std::string> damaged[] = {
        {"cut in the middle", packed.substr(0, packed.size() / 2)},
        {"garbage", garbage},
        {"a text, not gzip", ReadWholeFile(sample.File("delivery/CL_20250301.XML"))},
    };
    for (const auto& [how, bytes] : damaged) {
      SCOPED_TRACE(how);
      WriteFileAtomic(sample.File("pack.tar.gz"), bytes);
      run = program.Run(args);
      log = program.Log();
      EXPECT_EQ(run.Status, ecBatchFailed) << log;
      // The log hides what stands in quotes: the archive's name among it.
      const size_t said = log.find("Сбой инициализации пакетного режима.\r\nАрхивный файл \"");
      ASSERT_NE(said, std::string::npos) << log;
      const std::string line = log.substr(said, log.find("\r\n", log.find("\r\n", said) + 2) - said);
      EXPECT_NE(line.find(".gz\" повреждён: "), std::string::npos) << line;
      EXPECT_EQ(log.find("Не найдено ни одного годного архиватора"), std::string::npos) << log;
      EXPECT_FALSE(fs::exists(sample.Sessions().back() / "ProtocolDM.txt")) << "no protocol of a run that did not start";
      EXPECT_FALSE(program.Exists("Temp")) << "nothing was unpacked";
    }
  }
}

// An output file system that fills up midway: by its size the run meets the
// full disk in another file (the first pages of a table's index, the table's
// data file, an index that grows). The session fails with the system's cause
// in the log and the batch status, in one thread and with workers alike; a
// mapped file whose space was not taken first killed the process (SIGBUS)
// without a word.
TEST_F(SampleRun, AFullOutputDiskFailsTheRunWithItsCauseInTheLog) {
  const std::string noSpace = SystemErrorRec(ENOSPC).Text;
  for (const int kib : {40, 200, 300}) {
    for (const auto& [label, threading] : kThreadings) {
      SCOPED_TRACE(std::to_string(kib) + " KiB, " + label);
      TSmallFileSystem disk(uint64_t(kib) * 1024);
      if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
      sample.Restore();
      std::string text = ReadWholeFile(sample.File("Sample.xml"));
      const std::string out = "<ValS>out</ValS>";
      ASSERT_NE(text.find(out), std::string::npos);
      text.replace(text.find(out), out.size(), "<ValS>" + disk.Path() + "</ValS>");
      WriteFileAtomic(sample.File("Sample.xml"), text);
      // A self-test block, so that the run's result file must say why it
      // failed as well (it is written in the program folder, not on the
      // full disk).
      {
        TMDAppINIRoot params;
        ASSERT_TRUE(params.LoadFromFile(sample.File("Sample.xml")));
        params.AddTests().Comment = "Сеанс на полном диске";
        params.Tests()->TestAdd("T1", "ProtocolDM.txt", "Итого");
        params.SaveToFile(sample.File("Sample.xml"));
      }
      fs::remove(program.File("zavek.log"));
      std::vector<std::string> args = {"-AUTO", "-INI", sample.File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS"};
      args.insert(args.end(), threading.begin(), threading.end());
      const auto run = program.Run(args);
      const std::string log = program.Log();
      EXPECT_EQ(run.Status, ecBatchFailed) << log << run.Err;
      EXPECT_NE(log.find("28 - " + noSpace), std::string::npos) << log;
      ASSERT_TRUE(program.Exists("ZAVEKTEST.xml")) << log;
      const std::string result = Cp1251ToUtf8(ReadWholeFile(program.File("ZAVEKTEST.xml")));
      EXPECT_NE(XmlElement(result, "ResultInfo").find(noSpace), std::string::npos) << result;
    }
  }
}

// An output disk that fills while the last index of the run is finished
// (its list file, the last table files): each run ends well or fails with
// the cause in the log, never killed. A run that failed there left the index
// open past the unloading of the buffer library it reads through, and the
// process crashed at its exit (SIGSEGV) instead of ending with status 5.
TEST_F(SampleRun, AnOutputDiskThatFillsLateNeverKillsTheProgram) {
  const std::string noSpace = SystemErrorRec(ENOSPC).Text;
  for (int kib = 976; kib <= 992; kib += 4) {
    for (const auto& [label, threading] : kThreadings) {
      SCOPED_TRACE(std::to_string(kib) + " KiB, " + label);
      TSmallFileSystem disk(uint64_t(kib) * 1024);
      if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
      // The parameters' "out" leads to the small disk.
      fs::remove_all(sample.File("out"));
      fs::create_directory_symlink(disk.Path(), sample.File("out"));
      fs::remove(program.File("zavek.log"));
      std::vector<std::string> args = {"-AUTO", "-INI", sample.File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS"};
      args.insert(args.end(), threading.begin(), threading.end());
      const auto run = program.Run(args);
      const std::string log = program.Log();
      if (run.Status == ecSuccess) {
        // A run that ends well on the nearly full disk has checked the sample
        // and written its protocol whole.
        const std::string protocol =
            Cp1251ToUtf8(ReadWholeFile((sample.Sessions().back() / "ProtocolDM.txt").string()));
        EXPECT_NE(protocol.find("Файл 1. «CL_20250301.XML»: проверено служебных параметров 4002."),
                  std::string::npos)
            << protocol;
        continue;
      }
      EXPECT_EQ(run.Status, ecBatchFailed) << log << run.Err;
      EXPECT_NE(log.find(noSpace), std::string::npos) << log;
    }
  }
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

// Delivered data the reader cannot take as it stands: a value longer than
// the field buffer, a line longer than a block. Each is a finding (605) at
// the record where it stands; the session goes on and writes its protocols,
// one thread or eight workers alike.
struct TBrokenDelivery {
  const char* name;
  std::function<void(const TSampleCopy&)> spoil;
  const char* where;  // the appendix's heading of the record with the finding
  // Lines of the protocol that show the reading went on behind the broken
  // record, which counts with the records read and checked and never passes:
  // the counts of its data set, and the accounts' merge, which found every
  // client it looked up, as it does in the delivery as made.
  std::vector<const char*> protocolLines;
  const char* laterRecord;  // a later record's heading in an appendix, or none
};

// The clients' record with RecID 500 gets Value as its name.
void SetClientName(const TSampleCopy& s, const std::string& Value) {
  std::string text = ReadWholeFile(s.File("delivery/CL_20250301.XML"));
  const size_t rec = text.find("RecID=\"500\"");
  ASSERT_NE(rec, std::string::npos);
  const size_t open = text.find("<NAME>", rec) + 6;
  text.replace(open, text.find("</NAME>", open) - open, Value);
  WriteFileAtomic(s.File("delivery/CL_20250301.XML"), text);
}

// Every appendix of the session, as UTF-8.
std::string Appendices(const fs::path& session) {
  std::string out;
  for (const auto& e : fs::directory_iterator(session))
    if (e.path().filename().string().starts_with("ProtocolDMP"))
      out += Cp1251ToUtf8(ReadWholeFile(e.path().string()));
  return out;
}

TEST_F(SampleRun, OverlongDataIsAFindingWhereItStandsAndTheSessionGoesOn) {
  // The clients' counts with one record of 2,000 unreadable, and the
  // accounts' as they are in the delivery as made.
  const std::vector<const char*> clientsCounted = {
      "Всего проверено записей: 2000, прошли контроль: 1996, не прошли контроль: 4.",
      "Прочитано записей: 2000 (отвергнуто: 3, исключено: 0, пропущено: 3, не представлено всего: 6).",
      "Всего проверено записей: 5998, прошли контроль: 2998, не прошли контроль: 2."};
  const TBrokenDelivery cases[] = {
      {"a name of 9,000 letters", [](const TSampleCopy& s) { SetClientName(s, std::string(9000, 'A')); },
       "Запись № 500 RecID=500(504) файла «CL_20250301.XML»", clientsCounted,
       "Запись № 900 RecID=900(904) файла «CL_20250301.XML»"},
      {"100,000 nested elements in a name",
       [](const TSampleCopy& s) {
         std::string nested;
         for (int i = 0; i < 100000; ++i) nested += "<a>";
         nested += "x";
         for (int i = 0; i < 100000; ++i) nested += "</a>";
         SetClientName(s, nested);
       },
       "Запись № 500 RecID=500(504) файла «CL_20250301.XML»", clientsCounted,
       "Запись № 900 RecID=900(904) файла «CL_20250301.XML»"},
      {"a line of 50 MB after the 1,000th account",
       [](const TSampleCopy& s) {
         std::string text = ReadWholeFile(s.File("delivery/ACC_20250301.TXT"));
         size_t at = 0;
         for (int line = 0; line < 1001; ++line) at = text.find("\r\n", at) + 2;  // the title and 1,000 records
         text.insert(at, std::string(50'000'000, 'x') + "\r\n");
         WriteFileAtomic(s.File("delivery/ACC_20250301.TXT"), text);
       },
       "Запись № 1001 файла «ACC_20250301.TXT»",
       {"Всего проверено записей: 5999, прошли контроль: 2998, не прошли контроль: 3.",
        "Прочитано записей: 3001 (отвергнуто: 3, исключено: 0, пропущено: 2, не представлено всего: 5)."},
       // The short record of the accounts' file, its last, moved one on.
       "Запись № 3001 файла «ACC_20250301.TXT»"},
  };
  for (const TBrokenDelivery& c : cases) {
    sample.Restore();
    c.spoil(sample);
    for (const bool pipeline : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pipeline ? ", 8 workers" : ", one thread"));
      std::vector<std::string> args = {"-AUTO", "-INI", sample.File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS"};
      for (const char* a : pipeline ? std::vector<const char*>{"-MTHRCNT", "8", "-MTWKCNT", "8"}
                                    : std::vector<const char*>{"-MTHROFF"})
        args.push_back(a);
      const auto run = program.Run(args);
      const std::string log = program.Log();
      EXPECT_EQ(run.Status, ecSuccess) << log;
      EXPECT_EQ(log.find("MER_00001"), std::string::npos) << log;
      const fs::path session = sample.Sessions().back();
      for (const char* name : {"ProtocolDM.txt", "ProtocolStatInfo.txt", "OutInfo.xml"})
        EXPECT_TRUE(fs::exists(session / name)) << name;
      if (!fs::exists(session / "ProtocolStatInfo.txt")) continue;
      int found605 = 0;
      const auto found = FoundCodes(ReadWholeFile((session / "ProtocolStatInfo.txt").string()));
      for (const auto& [key, count] : found)
        if (key.second == 605) found605 += count;
      EXPECT_EQ(found605, 1);
      // The other operations ran: the rates' planted faults are found.
      EXPECT_TRUE(found.count({"RATES", 596}) && found.count({"RATES", 20201}));
      const std::string appendices = Appendices(session);
      // The record's heading in some appendix is followed by the 605 line
      // (other appendices may list the same record for other findings).
      bool placed = false;
      for (size_t at = appendices.find(c.where); at != std::string::npos && !placed;
           at = appendices.find(c.where, at + 1)) {
        const size_t next = appendices.find('\n', at) + 1;
        placed = appendices.substr(next, appendices.find('\n', next) - next).find("(Код сообщения 605)") !=
                 std::string::npos;
      }
      EXPECT_TRUE(placed) << appendices;
      const std::string protocol = Cp1251ToUtf8(ReadWholeFile((session / "ProtocolDM.txt").string()));
      for (const char* line : c.protocolLines) EXPECT_NE(protocol.find(line), std::string::npos) << line;
      if (c.laterRecord) {
        EXPECT_NE(appendices.find(c.laterRecord), std::string::npos) << appendices;
      }
    }
  }
}

// A delivered file that breaks off, or holds nothing at all, is a finding the
// user reads: its code in the statistics and the protocol's lines for its
// data set, in a run that still ends well. Each file is cut before its first
// planted fault, so that the break alone turns the data set's conclusion.
struct TBrokenFile {
  const char* name;
  std::function<void(const TSampleCopy&)> spoil;
  std::vector<int> codes;
  const char* dataSets;            // the protocol's line that opens the data set's section
  std::vector<std::string> lines;  // lines of that section
};

// The protocol's section of one data set: from its line of data sets to the
// next such line.
std::string DataSetSection(const std::string& protocol, const std::string& dataSets) {
  const std::string opening = "Информация представлена в наборах данных: ";
  const size_t at = protocol.find(opening + dataSets + "\r\n");
  if (at == std::string::npos) return {};
  const size_t end = protocol.find(opening, at + opening.size());
  return protocol.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

void CutFile(const std::string& file, const std::string& before, size_t keep) {
  std::string bytes = ReadWholeFile(file);
  const size_t at = bytes.find(before);
  ASSERT_NE(at, std::string::npos) << before;
  WriteFileAtomic(file, bytes.substr(0, at + keep));
}

TEST_F(SampleRun, ABrokenOrEmptyFileIsAFindingThatTurnsTheConclusion) {
  // The conclusions of a data set whose file broke off or came empty: the
  // file check made before the reading no longer holds, the service tags
  // were not as required, and no file was checked against a schema.
  const std::string kEsdFormatNotMet =
      "\tЗАКЛЮЧЕНИЕ. Требования к составу файлов и (или) формату каждого файла электронного документа (информации) "
      "не соблюдены в полном объеме.";
  const std::string kServiceTagsNotMet =
      "\tЗАКЛЮЧЕНИЕ. Требования к служебным параметрам файла электронного документа (информации) не соблюдены.";
  const std::string kXsdNotChecked = "ЗАКЛЮЧЕНИЕ. Соответствие файлов электронного документа XSD-схемам не проверено.";
  // What such a section never claims.
  const char* const claims[] = {") соблюдены.", "ЗАКЛЮЧЕНИЕ. Файлы электронного документа соответствуют XSD-схемам.",
                                "ЗАКЛЮЧЕНИЕ. Несоответствий служебных параметров файла не выявлено."};
  const TBrokenFile cases[] = {
      {"XML document cut inside its tenth record",
       [](const TSampleCopy& s) { CutFile(s.File("delivery/CL_20250301.XML"), "<Rec RecID=\"10\"", 40); },
       // The rejected fragment; the table's stated count against the nine
       // records read.
       {605, 552},
       "Файл клиентов (XML).",
       {kEsdFormatNotMet, "\tНЕСООТВЕТСТВИЕ. Вычисленные значения служебного параметра 'nRec' не идентичны указанным в "
                          "электронном документе (информации): строка Table(4), \"9\" (вычислено), \"2000\" (по документу).",
        // The count of the broken rows, under a name that says what it counts.
        "\tНарушения состава и структуры строк, дублирующие элементы данных: 2 существенных несоответствия.",
        kServiceTagsNotMet, kXsdNotChecked, "ЗАКЛЮЧЕНИЕ. Значения реквизитов не соответствуют установленным требованиям."}},
      {"XML document of no byte",
       [](const TSampleCopy& s) { WriteFileAtomic(s.File("delivery/CL_20250301.XML"), ""); }, {533},
       "Файл клиентов (XML).",
       {kEsdFormatNotMet, "\tСУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ. Предоставлен «пустой» файл электронного документа (информации).",
        kServiceTagsNotMet, kXsdNotChecked, "ЗАКЛЮЧЕНИЕ. Значения реквизитов не проверены: не прочитано ни одной записи.",
        "ЗАКЛЮЧЕНИЕ. Информация базового набора данных не проверена: не прочитано ни одной записи."}},
      {"DBF file cut after nine of its thousand records",
       [](const TSampleCopy& s) {
         // 129 bytes of header, 24 bytes a record, no end-of-file byte.
         std::filesystem::resize_file(s.File("delivery/RT_20250301.DBF"), 129 + 9 * 24);
         // The second day's broken header would turn the conclusion by itself.
         std::string params = ReadWholeFile(s.File("Sample.xml"));
         const std::string second = "<INIFILE>\r\n<FileName>delivery/RT_20250302.DBF</FileName>\r\n</INIFILE>\r\n";
         ASSERT_NE(params.find(second), std::string::npos);
         params.erase(params.find(second), second.size());
         WriteFileAtomic(s.File("Sample.xml"), params);
       },
       {560}, "Файл курсов валют (DBF).",
       {"\tЗАКЛЮЧЕНИЕ. Требование к вариантам формата файлов выборки информации (набора записей) не соблюдены.",
        "ЗАКЛЮЧЕНИЕ. Значения реквизитов не соответствуют установленным требованиям."}},
  };
  for (const TBrokenFile& c : cases) {
    for (const bool pipeline : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (pipeline ? ", pipeline" : ", one thread"));
      sample.Restore();
      c.spoil(sample);
      std::vector<std::string> args = {"-AUTO", "-INI", sample.File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS"};
      if (!pipeline) args.push_back("-MTHROFF");
      const auto run = program.Run(args);
      ASSERT_EQ(run.Status, ecSuccess) << program.Log();
      const fs::path session = sample.Sessions().back();
      std::set<int> found;
      for (const auto& [key, count] : FoundCodes(ReadWholeFile((session / "ProtocolStatInfo.txt").string())))
        found.insert(key.second);
      for (int code : c.codes) EXPECT_TRUE(found.count(code)) << code;
      const std::string section =
          DataSetSection(Cp1251ToUtf8(ReadWholeFile((session / "ProtocolDM.txt").string())), c.dataSets);
      ASSERT_FALSE(section.empty()) << c.dataSets;
      for (const std::string& line : c.lines) EXPECT_NE(section.find("\r\n" + line + "\r\n"), std::string::npos) << line;
      for (const char* claim : claims) EXPECT_EQ(section.find(claim), std::string::npos) << claim;
    }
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

// The clients' file delivered in UTF-16 (with its byte-order mark, its
// declaration and the description saying so) is read alike by the clients'
// conversion and by the accounts' merge, which looks its records up through
// the clients' index: one thread and the pipeline find what the sample as
// delivered finds, by data set and message code, and write the same
// NEGATIVE files.
TEST_F(SampleRun, AClientsFileInUtf16GivesTheFindingsOfTheSample) {
  // The NEGATIVE files of the last session by name, the time stamp dropped.
  const auto negatives = [&] {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(sample.Sessions().back())) {
      const std::string name = e.path().filename().string();
      if (name.ends_with("_NEGATIVE.TXT")) out[name.substr(16)] = ReadWholeFile(e.path().string());
    }
    return out;
  };
  const auto found = [&] { return FoundCodes(ReadWholeFile((sample.Sessions().back() / "ProtocolStatInfo.txt").string())); };
  const auto first = Batch(sample.File("Sample.xml"));
  ASSERT_EQ(first.Status, ecSuccess) << program.Log();
  const auto expected = found();
  const auto expectedNegative = negatives();
  ASSERT_EQ(expectedNegative.size(), 3u);

  const std::string clients = sample.File("delivery/CL_20250301.XML");
  std::string text = ReadWholeFile(clients);
  const std::string declared = "encoding=\"windows-1251\"";
  ASSERT_NE(text.find(declared), std::string::npos);
  text.replace(text.find(declared), declared.size(), "encoding=\"UTF-16LE\"");
  std::string wide = "\xFF\xFE";
  for (char16_t u : Cp1251ToUtf16(text)) {
    wide += static_cast<char>(u & 0xFF);
    wide += static_cast<char>(u >> 8);
  }
  WriteFileAtomic(clients, wide);
  std::string cfg = ReadWholeFile(sample.File("Sample.cfg"));
  const std::string setting = "KO_CLIENTS;CL_!1(#{8}).XML;;1251;";
  ASSERT_NE(cfg.find(setting), std::string::npos);
  cfg.replace(cfg.find(setting), setting.size(), "KO_CLIENTS;CL_!1(#{8}).XML;;1200;");
  WriteFileAtomic(sample.File("Sample.cfg"), cfg);

  for (const bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "the pipeline" : "one thread");
    std::vector<std::string> args = {"-AUTO", "-INI", sample.File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS"};
    if (!piped) args.push_back("-MTHROFF");
    const auto run = program.Run(args);
    ASSERT_EQ(run.Status, ecSuccess) << program.Log();
    EXPECT_EQ(found(), expected);
    EXPECT_EQ(negatives(), expectedNegative);
  }
}

}  // namespace
}  // namespace zavek
