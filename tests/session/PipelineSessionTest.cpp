// One batch session run single-threaded and through the block pipeline in
// several thread settings, on generated files of many blocks: what it writes
// must not depend on how the blocks were parsed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <regex>
#include <span>
#include <sstream>
#include <cstdio>
#include <thread>

#include "SessionFakes.h"
#include "index/IndexesManager.h"
#include "metadata/model/ExpressionEngine.h"
#include "metadata/model/MDOVar.h"
#include "platform/Mutex.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEIndex.h"
#include "session/SingleThreadRun.h"
#include "session/MTEParams.h"
#include "session/OperBlockPass.h"
#include "session/OperFVisorHost.h"
#include "session/Pipeline.h"
#include "platform/Event.h"
#include "platform/StrFormat.h"

namespace zavek::testing {
namespace {

namespace fs = std::filesystem;

struct TRunSetting {
  const char* Name;
  bool ThreadsOff;
  int32_t Threads, Workers;
  bool ServiceOff;
};
const TRunSetting kRuns[] = {
    {"single-threaded", true, 0, 0, false},
    {"one thread and one worker", false, 1, 1, false},
    {"8 workers", false, 8, 8, false},
    {"service threads off", false, 4, 8, true},
};

// Takes the logger's files when the protocols are asked for, the last
// moment they are there.
class TLogCapture final : public ILogger2Reports {
 public:
  // AtReports: what a test looks at when the protocols are asked for.
  TLogCapture(std::string Folder, std::map<std::string, std::string>& Into, std::function<void()> AtReports = {})
      : fFolder(std::move(Folder)), fInto(Into), fAtReports(std::move(AtReports)) {}
  void Make(enumLogLevel, std::string& FileName, std::vector<std::string>& Appendices) override {
    FileName.clear();
    Appendices.clear();
    if (fAtReports) fAtReports();
    for (const auto& e : std::filesystem::directory_iterator(fFolder))
      if (e.is_regular_file()) fInto[e.path().filename().string()] = ReadWholeFile(e.path().string());
  }
  void OutInfoSave() override {}

 private:
  std::string fFolder;
  std::map<std::string, std::string>& fInto;
  std::function<void()> fAtReports;
};

// What the protocols read of the records with findings: per operation the
// external records it showed, per data set the records with findings and
// those it showed.
std::string FindingCounters(const TLogger2& Logger, TMDEOperations& Ops) {
  std::string sets;
  for (auto it = Logger.GetLogOperInfoIterator(mcCOMPLETE_COMPOSITION); it.MoveNext();)
    sets += StrFormat("external shown %lld; ", static_cast<long long>(it.Current().FDSKORowShowCount));
  for (int32_t op = 0; op < Ops.Count(); ++op) {
    TMDEDataSets& dss = Ops.Items(op)->DataSets();
    for (int32_t d = 0; d < dss.Count(); ++d) {
      const TMDEDataSet& ds = *dss.Items(d);
      sets += StrFormat("%d.%d: errors %lld shown %lld; ", op, d, static_cast<long long>(ds.RowErrorCount),
                        static_cast<long long>(ds.RowDSShowCount));
    }
  }
  return sets;
}

// A logger file with the row numbers a reader shows: a block's records count
// their rows from the block's start, and the boundary records before them
// (582 and 583 for the external set, 602 for a data set) give the rows
// before the block. Records are separated by 0x02, fields by 0x01; field 1
// is the code, field 4 the row number, a data-set record's field 5 its
// external rows ("file|row|record id|line" first) and an external record's
// field 14 its line. DataSets: the file of a data set's records, whose
// codes may look like an external set's.
std::string FileWideRows(const std::string& log, bool DataSets) {
  auto split = [](const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1) parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
  };
  auto join = [](const std::vector<std::string>& parts, char sep) {
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) text += (i ? std::string(1, sep) : "") + parts[i];
    return text;
  };
  auto shift = [](std::string& number, int64_t by) {
    if (by > 0 && !number.empty()) number = std::to_string(std::stoll(number) + by);
  };
  int64_t koRow = 0, koLine = 0, saved = 0, dsRow = 0, dsLine = 0;
  std::vector<std::string> kept;
  for (const std::string& rec : split(log, '\x02')) {
    std::vector<std::string> f = split(rec, '\x01');
    if (f.size() < 6) {
      kept.push_back(rec);
      continue;
    }
    if (f[1] == "582" || f[1] == "583") {
      (f[1] == "582" ? koRow : koLine) = f[4].empty() ? 0 : std::stoll(f[4]);
      continue;
    }
    if (f[1] == "602") {
      saved = f[4].empty() ? 0 : std::stoll(f[4]);
      const std::vector<std::string> at = split(f[5], '|');
      dsRow = at.size() > 1 && !at[1].empty() ? std::stoll(at[1]) : 0;
      dsLine = at.size() > 3 && !at[3].empty() ? std::stoll(at[3]) : 0;
      continue;
    }
    if (!DataSets && f[1].starts_with("5")) {  // an external record
      shift(f[4], koRow);
      if (f.size() > 14) shift(f[14], koLine);
    } else {
      shift(f[4], saved);
      std::vector<std::string> at = split(f[5], '|');
      if (at.size() > 1) shift(at[1], dsRow);
      if (at.size() > 3) shift(at[3], dsLine);
      f[5] = join(at, '|');
    }
    kept.push_back(join(f, '\x01'));
  }
  return join(kept, '\x02');
}

// The session folder's output files (with the analytic tables' descriptions)
// by their names with the session's stamp masked; ProtocolStatInfo.txt with
// its operation ids masked.
using TOutputs = std::map<std::string, std::string>;

// A file delivered to every operation that reads the external set.
struct TDelivered {
  std::string Ko, Name, Bytes;
};
using TDeliveries = std::vector<TDelivered>;

std::string Names(const TOutputs& o) {
  std::string all;
  for (const auto& [name, bytes] : o) all += name + " ";
  return all;
}

class PipelineSession : public ::testing::Test {
 protected:
  // Runs the session over the files (name, bytes) delivered to the first
  // operation's external set.
  // withLogs: the logger files too, with the row numbers a reader shows.
  // Broken: the user breaks the run, which then ends without success.
  // Prepare: what a test sets on the operations before the session runs.
  TOutputs Run(const TRunSetting& s, const char* cfg, const TDeliveries& files, std::string& log, bool withLogs,
               bool broken = false, const std::function<void(TMDEOperations&)>& Prepare = {}) {
    TTempFolder dir{"pipe"};
    TLogger2 logger;
    TRunFolders folders;
    PrepareSilentSession(dir, logger, folders);
    TTestRun run(SessionServicesDefaults(), &logger, folders.Choice());
    TAppParams& p = run.Params();
    p.LogStatSave = true;
    p.MThreadsOFF = s.ThreadsOff;
    p.MThreadsCntON = p.MTWorkersCntON = !s.ThreadsOff;
    p.SetMThreadsCntCount(s.Threads);
    p.SetMTWorkersCntCount(s.Workers);
    p.MTAsynchReadOFF = p.MTAsynchWriteOFF = p.MTAsynchStartOFF = s.ServiceOff;
    p.LogUnlimRecs = unlimitedRecs;
    // The session's own pipeline settings, with the test's blocks.
    TMTEParams mte(p, {{}, {}, blockSize});
    // The metadata is loaded for the run's parameters, which its readers
    // take.
    TMetadataTAMBRIX tambrix{p};
    tambrix.SetMetadata(test::LoadPreparedMetadata(TestDataPath(cfg), tambrix.RunParams()));
    if (errorLimit) tambrix.Metadata()->OperationModes().ErrorLimit = *errorLimit;
    auto& ops = *dynamic_cast<TMDEOperations*>(tambrix.Metadata()->OperationsExec());
    // The program's facade settles the operations' kinds of data before the
    // run; the criticality of a reserved message depends on them.
    if (knownKinds)
      for (int32_t op = 0; op < ops.Count(); ++op) ops.Items(op)->TODMaxUpdate();
    for (const TDelivered& d : files) {
      const std::string path = dir.File(d.Name);
      WriteFileAtomic(path, d.Bytes);
      for (int32_t op = 0; op < ops.Count(); ++op) {
        TMDEDataSetKO* ko = ops.Items(op)->DataSetsKO().DSKOByDSKOId(d.Ko);
        if (!ko) continue;
        TMDEFileInfo* f = ko->Files.Add();
        f->Attrs()->SetFullName(path);
        f->Attrs()->SetFileName(d.Name);
        f->Attrs()->FileSize = static_cast<int64_t>(d.Bytes.size());
      }
    }
    if (Prepare) Prepare(ops);
    TSessionServices& services = run.Services();
    services.MTE = &mte;
    waitCaptions.clear();
    services.WaitAnimation = [this](const std::string& Caption) { waitCaptions.push_back(Caption); };
    services.FreeAddressSpace = freeAddressSpace;
    TRunKindsProbe kinds(logger, run);
    kinds.BeforeFree = beforeFree;
    services.RunKinds = &kinds;
    std::map<std::string, std::string> logs;
    std::string countersAtReports;
    services.ReportsNew = [&](TLogger2& l, const std::string&) -> std::unique_ptr<ILogger2Reports> {
      return std::make_unique<TLogCapture>(dir.File("L2"), logs, [&, lp = &l] {
        if (atReports) atReports();
        countersAtReports = FindingCounters(*lp, ops);
      });
    };
    bool result = false;
    TEveryThreadLog every;
    log = RunSilentSession(tambrix, run, result, &every);
    everyThreadLog = every.Text();
    operationsFailed = tambrix.FOperationsFailed;
    sessionErrInfo = tambrix.FSessionErrInfo;
    if (!sessionFails) {
      EXPECT_EQ(result, !broken) << log;
      EXPECT_EQ(tambrix.FSessionErrInfo, "");
    }
    EXPECT_EQ(kinds.Pipelined, s.ThreadsOff ? 0 : ops.Count());
    EXPECT_EQ(kinds.Simple, s.ThreadsOff ? ops.Count() : 0);
    static const std::regex kStamp(R"(^\d{8} \d{6}_)");
    static const std::regex kOperId(R"(ID[0-9A-Fa-f-]{32})");
    TOutputs out;
    const std::string session = run.Folders().SessionPath();
    for (const auto& e : fs::directory_iterator(session)) {
      const std::string name = e.path().filename().string();
      if (name == "ProtocolStatInfo.txt")
        out[name] = std::regex_replace(ReadWholeFile(e.path().string()), kOperId, "ID<oper>");
      else if (std::regex_search(name, kStamp) && (name.ends_with(".TXT") || name.ends_with("_INF.XML")))
        out[std::regex_replace(name, kStamp, "<stamp>_")] = ReadWholeFile(e.path().string());
    }
    if (dataSetCounters) out["findings when the protocols are made"] = countersAtReports;
    // The external records each operation read, and the rows of each of its
    // files.
    for (int32_t op = 0; op < ops.Count(); ++op) {
      TMDEOperation& o = *ops.Items(op);
      std::string counts = "read " + std::to_string(o.RowCountDSKO);
      TMDEDataSetsKO& kos = o.DataSetsKO();
      for (int32_t k = 0; k < kos.Count(); ++k)
        for (int32_t f = 0; f < kos.Items(k)->Files.Count(); ++f)
          counts += " " + kos.Items(k)->Files[f]->Attrs()->FileName() + ":" +
                    std::to_string(kos.Items(k)->Files[f]->FileInfoHDR().FRowCount);
      out["rows of operation " + std::to_string(op)] = counts;
      // The counters of the rows each data set found faulty and showed.
      if (!dataSetCounters) continue;
      std::string sets;
      for (int32_t d = 0; d < o.DataSets().Count(); ++d) {
        const TMDEDataSet& ds = *o.DataSets().Items(d);
        sets += StrFormat("%d: errors %lld shown %lld; ", d, static_cast<long long>(ds.RowErrorCount),
                          static_cast<long long>(ds.RowDSShowCount));
      }
      out["rows of operation " + std::to_string(op) + " data sets"] = sets;
    }
    // A logger file of boundary records alone holds nothing a reader shows.
    if (withLogs)
      for (const auto& [name, bytes] : logs)
        if (std::string rows = FileWideRows(bytes, name.find("_6DS") != std::string::npos); !rows.empty()) {
          // The messages name the data files in the run's own folder.
          const std::string folder = Utf8ToCp1251(dir.Path());
          for (size_t at; (at = rows.find(folder)) != std::string::npos;) rows.replace(at, folder.size(), "<dir>");
          out["log " + name] = std::move(rows);
        }
    return out;
  }

  // Every setting gives what the single-threaded run gives; the
  // single-threaded run's outputs.
  // runs: the settings, the single-threaded run among them.
  TOutputs ExpectEqualRuns(const char* cfg, const TDeliveries& files,
                       const std::vector<std::string>& nonEmpty, bool withLogs = true,
                       const std::function<void(TMDEOperations&)>& Prepare = {},
                       std::span<const TRunSetting> runs = kRuns) {
    // nonEmpty: patterns of the outputs that must be there, many blocks long.
    std::string log;
    const TOutputs single = Run(kRuns[0], cfg, files, log, withLogs, false, Prepare);
    EXPECT_TRUE(single.count("ProtocolStatInfo.txt")) << log;
    for (const std::string& n : nonEmpty) {
      const std::string* bytes = Output(single, n);
      if (!bytes) {
        ADD_FAILURE() << n << " among " << Names(single);
        continue;
      }
      EXPECT_GT(bytes->size(), size_t{kBlock} * 3) << n << ": the output spans several blocks";
    }
    for (const TRunSetting& s : runs) {
      if (s.ThreadsOff) continue;
      SCOPED_TRACE(s.Name);
      const TOutputs got = Run(s, cfg, files, log, withLogs, false, Prepare);
      EXPECT_EQ(Names(got), Names(single)) << log;
      for (const auto& [name, bytes] : single) {
        if (!got.count(name)) continue;
        const std::string& mine = got.at(name);
        if (mine == bytes) continue;
        // Where the texts part, with some bytes before; the files are long.
        size_t at = 0;
        while (at < mine.size() && at < bytes.size() && mine[at] == bytes[at]) ++at;
        const size_t from = at > 120 ? at - 120 : 0;
        ADD_FAILURE() << name << " differs at byte " << at << "\n got:      " << ::testing::PrintToString(mine.substr(from, 240))
                      << "\n expected: " << ::testing::PrintToString(bytes.substr(from, 240));
      }
    }
    return single;
  }

  // The output whose masked name matches the pattern, or null.
  static const std::string* Output(const TOutputs& o, const std::string& pattern) {
    const std::regex re(pattern);
    auto it = std::find_if(o.begin(), o.end(), [&](const auto& e) { return std::regex_match(e.first, re); });
    return it == o.end() ? nullptr : &it->second;
  }

  static constexpr int32_t kBlock = 1024;
  // What a test looks at when the protocols are asked for.
  std::function<void()> atReports;
  // The block of the runs; a test with a large delivery takes larger ones.
  int32_t blockSize = kBlock;
  bool knownKinds = false;
  // The messages of each kind shown before the rest are kept back (0: all
  // are shown), when set.
  std::optional<int64_t> errorLimit;
  // "-LUR": the extended log takes every depersonalised record.
  bool unlimitedRecs = false;
  // Run gives each operation's data-set counters too.
  bool dataSetCounters = false;
  // The operations of the last run that failed (a batch run then ends
  // with a failure status).
  int32_t operationsFailed = -1;
  // The wait animation's captions of the last run.
  std::vector<std::string> waitCaptions;
  // The program log's entries of the last run, from every thread.
  std::string everyThreadLog;
  // What a test does between a pipeline's run and its freeing.
  std::function<void()> beforeFree;
  // The free address space the pipeline shares out; none: the system's.
  std::function<uint64_t()> freeAddressSpace;
  // The session of the test ends with a failure, which it reads in
  // sessionErrInfo.
  bool sessionFails = false;
  std::string sessionErrInfo;
  TParamsScope params;
};

// Rows with errors count per record: a second file like the first doubles
// them, whatever rows the records stand on, in every setting.
TEST_F(PipelineSession, RowsWithErrorsCountPerRecordAcrossFiles) {
  dataSetCounters = true;
  const auto errors = [](const TOutputs& o) {
    const std::string& sets = o.at("rows of operation 0 data sets");
    return std::atoll(sets.c_str() + sets.find("errors ") + 7);
  };
  const TOutputs one = ExpectEqualRuns("session/pipe.cfg", {{"KO_CL", "CL_1.TXT", ClientRecords(1, 40)}}, {});
  const TOutputs two = ExpectEqualRuns(
      "session/pipe.cfg", {{"KO_CL", "CL_1.TXT", ClientRecords(1, 40)}, {"KO_CL", "CL_2.TXT", ClientRecords(1, 40)}}, {});
  EXPECT_GT(errors(one), 0);
  EXPECT_EQ(errors(two), 2 * errors(one)) << two.at("rows of operation 0 data sets");
}

// The protocols show the records with findings as the run counted them:
// when they are made, the operation still holds its count of external
// records it showed and each data set its counts of records with findings
// and of records it showed, however the records were parsed. Of 40 records
// the 8 with a faulty id or amount are left at the external level, and the
// 3 with an impossible date also lose their data-set record: 11 external
// records shown, 3 data-set records shown. A finding of a field's value
// names the field and its value, so that the protocol shows it under that
// field: record 7's id "x7" in F1.
TEST_F(PipelineSession, TheProtocolsSeeTheRecordsWithFindingsTheRunCounted) {
  dataSetCounters = true;
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    const TOutputs out = Run(s, "session/pipe.cfg", {{"KO_CL", "CL_1.TXT", ClientRecords(1, 40)}}, log, true);
    EXPECT_EQ(out.at("findings when the protocols are made"), "external shown 11; 0.0: errors 32 shown 3; ") << log;
    const std::string* external = Output(out, "log L2_.*_5KO\\.LOG");
    ASSERT_TRUE(external) << Names(out);
    EXPECT_NE(external->find("\x01" "568\x01" "0\x01" "1\x01" "7\x01" "F1\x01" "x7\x01"), std::string::npos)
        << ::testing::PrintToString(*external);
  }
}

// The set also feeds two analytic tables: one row per record (P), and one
// group over the whole set (G) whose first and last names and sums depend on
// the order in which the rows reach it.
TEST_F(PipelineSession, DelimitedTextGivesTheSameFilesInEverySetting) {
  const TOutputs single =
      ExpectEqualRuns("session/pipe.cfg",
                      {{"KO_CL", "CL_1.TXT", ClientRecords(1, 400)}, {"KO_CL", "CL_2.TXT", ClientRecords(401, 150)}},
                      {R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)",
                       R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?_NEGATIVE\.TXT)",
                       R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?_TABLE_P\.TXT)"});
  // 550 records in the two files, each behind its title row: each file
  // counts its records, whatever the blocks it was cut into (every setting
  // gives what the single-threaded run gives).
  EXPECT_EQ(single.at("rows of operation 0"), "read 550 CL_1.TXT:400 CL_2.TXT:150");
  const std::string* group = Output(single, R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?_TABLE_G\.TXT)");
  ASSERT_NE(group, nullptr) << Names(single);
  // Row 1 is the first sound record, row 549 the last; the sum of the latest
  // amounts per date has a value.
  const std::string row = Cp1251ToUtf8(group->substr(group->find("\r\n") + 2));
  EXPECT_NE(row.find("|Клиент 1|Клиент 549|"), std::string::npos) << row;
  EXPECT_FALSE(row.starts_with("\r\n") || row.ends_with("|\r\n")) << row;
}

// A header that lists the columns in another order than the description is
// a 558 finding that skips its file: the file is skipped whole in every
// setting, with none of its blocks parsed or saved, and its finding follows
// the other file's records in the logger file.
TEST_F(PipelineSession, AFileWhoseColumnsStandInAnotherOrderIsSkippedWhole) {
  std::string second = Cp1251ToUtf8(ClientRecords(401, 300));
  std::string reordered;
  std::istringstream in(second);
  for (std::string row; std::getline(in, row);) {
    const size_t bar = row.find('|');
    const size_t next = row.find('|', bar + 1);
    reordered += row.substr(bar + 1, next - bar - 1) + "|" + row.substr(0, bar) + row.substr(next) + "\n";
  }
  ASSERT_TRUE(reordered.starts_with("F2|F1|F3|F4|F5\r\n")) << reordered.substr(0, 40);
  const TOutputs single = ExpectEqualRuns(
      "session/pipe.cfg",
      {{"KO_CL", "CL_1.TXT", ClientRecords(1, 300)}, {"KO_CL", "CL_2.TXT", Utf8ToCp1251(reordered)}},
      {R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)"});
  EXPECT_EQ(single.at("rows of operation 0"), "read 300 CL_1.TXT:300 CL_2.TXT:0");
  ASSERT_TRUE(single.count("ProtocolStatInfo.txt")) << Names(single);
  EXPECT_NE(single.at("ProtocolStatInfo.txt").find("ErrorCode = 558, Count = 1 ("), std::string::npos);
  const std::string* result = Output(single, R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)");
  ASSERT_NE(result, nullptr) << Names(single);
  const std::string rows = Cp1251ToUtf8(*result);
  EXPECT_NE(rows.find("#$Клиент 300#$"), std::string::npos);
  EXPECT_EQ(rows.find("Клиент 401"), std::string::npos);
}

// A block is cut on its last record end, found near the block's end; the
// records here are sometimes longer than the stretch looked at first, so
// that some blocks are cut after reading all of their bytes and others
// before.
TEST_F(PipelineSession, RecordsLongerThanTheCutWindowGiveTheSameFiles) {
  ExpectEqualRuns("session/pipe.cfg", {{"KO_CL", "CL_1.TXT", ClientRecords(1, 300, 4)}},
                  {R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)"});
}

// Records whose every 3rd value is longer than the field allows.
std::string XmlRecords(int count) {
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT>\r\n<TABLE>\r\n";
  for (int i = 1; i <= count; ++i) {
    const std::string v = i % 3 == 0 ? "значение слишком длинное " + std::to_string(i) : "знач " + std::to_string(i);
    text += "<Rec RecID=\"" + std::to_string(i) + "\"><F>" + v + "</F></Rec>\r\n";
  }
  return Utf8ToCp1251(text + "</TABLE>\r\n</TRANSPORT>\r\n");
}

// The logger files too: a finding's line number counts the lines of the
// blocks before its own, whichever worker parsed them.
TEST_F(PipelineSession, XmlGivesTheSameFilesInEverySetting) {
  const TOutputs single = ExpectEqualRuns(
      "session/xmlconv.cfg", {{"KO_X", "a.xml", XmlRecords(500)}, {"KO_X", "b.xml", XmlRecords(200)}},
      {R"(<stamp>_OUT_CONV_0(_[a-z0-9]+)?\.TXT)", R"(<stamp>_OUT_CONV_0(_[a-z0-9]+)?_NEGATIVE\.TXT)"});
  EXPECT_EQ(single.at("rows of operation 0"), "read 700 a.xml:500 b.xml:200");
}

// Settings of many pass copies, each with a block of its own waiting for
// its turn.
const TRunSetting kManyCopiesRuns[] = {
    kRuns[0], kRuns[1], kRuns[2],
    {"8 threads and 16 workers", false, 8, 16, false},
    {"2 threads and 12 workers", false, 2, 12, false},
};

// Past the error limit a message is kept back, and a record none of whose
// messages is shown is not counted as shown. A pass copy weighs its
// block's messages against what the blocks saved before it had counted
// when it started, so it shows records whose messages the blocks between
// have used up; the records the protocols announce as shown are still
// those a single pass shows. 3,000 records over a hundred blocks or more,
// a limit of 10: in the delimited text 10 records for each of the two
// external fields' messages (the id's and the amount's) and 10 for the
// date's message of the data set; in the XML file 10 for its one message;
// of the accounts those the rules' two messages show. A record taken back
// leaves the logger files too: they hold the records a single pass writes.
TEST_F(PipelineSession, TheRecordsShownPastTheLimitAreThoseASinglePassShows) {
  struct Case {
    const char* Cfg;
    TDelivered File;
    const char* Counters;
    std::function<void(TMDEOperations&)> Prepare;
  };
  // Accounts with every 3rd saldo negative and every 5th missing, the
  // rules' findings.
  std::string accounts = "ACC|SALDO\r\n";
  for (int i = 1; i <= 3000; ++i)
    accounts += std::to_string(i) + "|" + (i % 3 == 0 ? "-5.00" : i % 5 == 0 ? "" : "5.00") + "\r\n";
  // The rules' messages are registered by the kind of the data.
  const auto information = [](TMDEOperations& ops) {
    ops.Items(0)->DataSets().Items(0)->SetTypeOperationData(todEVIasEVI);
    ops.Items(0)->TODMaxUpdate();
  };
  const Case cases[] = {
      {"session/pipe.cfg", {"KO_CL", "CL_1.TXT", ClientRecords(1, 3000)},
       "external shown 20; 0.0: errors 2338 shown 10; ", {}},
      {"session/xmlconv.cfg", {"KO_X", "a.xml", XmlRecords(3000)}, "external shown 10; 0.0: errors 0 shown 0; ", {}},
      {"session/saldo.cfg", {"KO_AC", "AC_1.TXT", accounts}, "external shown 0; 0.0: errors 1400 shown 17; ", information},
  };
  dataSetCounters = true;
  errorLimit = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Cfg);
    const TOutputs single = ExpectEqualRuns(c.Cfg, {c.File}, {}, true, c.Prepare, kManyCopiesRuns);
    EXPECT_EQ(single.at("findings when the protocols are made"), c.Counters);
  }
}

// Clients of three kinds in an XML file, their dates of opening going up and
// down, every 9th without a date and every 10th with a negative saldo.
std::string XmlClients(int first, int count) {
  static const char* const kKinds[] = {"ФЛ", "ЮЛ", "ИП"};
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT>\r\n<Table>\r\n";
  for (int i = first; i < first + count; ++i) {
    const std::string date = i % 9 == 0 ? "" : StrFormat("%02d.%02d.20%02d", 1 + i * 7 % 28, 1 + i * 5 % 12, 10 + i % 13);
    text += StrFormat("<Rec RecID=\"%d\"><ID>%d</ID><KIND>%s</KIND><NAME>Клиент %d</NAME><OPENED>%s</OPENED>"
                      "<SALDO>%s%d.%02d</SALDO></Rec>\r\n",
                      i, i, kKinds[i % 3], i, date.c_str(), i % 10 == 0 ? "-" : "", i * 37 % 1000, i % 100);
  }
  return Utf8ToCp1251(text + "</Table>\r\n</TRANSPORT>\r\n");
}

// The analytic tables of an XML data set: a plain table of every record, a
// count per kind, per kind the first, last, earliest and latest values, whose
// results depend on the order in which the rows reach the table, and a table
// of the rows its selection rule takes. Their text files and descriptions
// are the same in every setting.
TEST_F(PipelineSession, AnalyticTablesOfAnXmlSetGiveTheSameFilesInEverySetting) {
  const char* const kTable = R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?_TABLE_%s\.TXT)";
  const TOutputs single = ExpectEqualRuns(
      "session/tables.cfg", {{"KO_CL", "CL_1.XML", XmlClients(1, 400)}, {"KO_CL", "CL_2.XML", XmlClients(401, 150)}},
      {R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)", StrFormat(kTable, "T_ALL")});
  EXPECT_EQ(single.at("rows of operation 0"), "read 550 CL_1.XML:400 CL_2.XML:150");
  // 550 clients by kind, the kinds in the order first met.
  const std::string* kinds = Output(single, StrFormat(kTable, "T_KIND"));
  ASSERT_NE(kinds, nullptr) << Names(single);
  EXPECT_EQ(Cp1251ToUtf8(*kinds), "KIND|CNT\r\nЮЛ|184\r\nИП|183\r\nФЛ|183\r\n");
  // The selection rule takes the 55 clients with a negative saldo.
  const std::string* negative = Output(single, StrFormat(kTable, "T_NEG"));
  ASSERT_NE(negative, nullptr) << Names(single);
  EXPECT_EQ(Cp1251ToUtf8(*negative), "KIND|N|FIRSTNAME|LOWEST\r\nЮЛ|19|Клиент 10|-920.60\r\nИП|18|Клиент 20|-960.80\r\n"
            "ФЛ|18|Клиент 30|-990.70\r\n");
  const std::string* dates = Output(single, StrFormat(kTable, "T_DATES"));
  ASSERT_NE(dates, nullptr) << Names(single);
  // The last client of a kind is the last one of the second file.
  EXPECT_NE(Cp1251ToUtf8(*dates).find("|550|Клиент 550|"), std::string::npos) << Cp1251ToUtf8(*dates);
  for (const char* table : {"T_ALL", "T_KIND", "T_DATES", "T_NEG"})
    EXPECT_NE(Output(single, StrFormat(R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?_TABLE_%s_INF\.XML)", table)), nullptr)
        << table << " among " << Names(single);
}

// Rates in a dBase III file: every 7th rate is not a number and every 11th
// date does not exist.
std::string DbfRates(int first, int count) {
  struct TColumn {
    const char* Name;
    char Type;
    int Len, Dec;
  };
  const TColumn columns[] = {{"CURR", 'C', 3, 0}, {"RDATE", 'D', 8, 0}, {"RATE", 'N', 12, 4}};
  const int headerLen = 32 + 32 * 3 + 1, recLen = 1 + 3 + 8 + 12;
  std::string h(32, '\0');
  h[0] = 3;
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<char>(static_cast<uint32_t>(count) >> (8 * i));
  h[8] = static_cast<char>(headerLen & 0xFF);
  h[9] = static_cast<char>(headerLen >> 8);
  h[10] = static_cast<char>(recLen);
  for (const TColumn& c : columns) {
    std::string d(32, '\0');
    d.replace(0, std::string_view(c.Name).size(), c.Name);
    d[11] = c.Type;
    d[16] = static_cast<char>(c.Len);
    d[17] = static_cast<char>(c.Dec);
    h += d;
  }
  h += '\r';
  static const char* const kCurr[] = {"USD", "EUR", "RUB"};
  for (int i = first; i < first + count; ++i) {
    char rec[64];
    const std::string date =
        i % 11 == 0 ? "20250231" : StrFormat("2025%02d%02d", 1 + i % 12, 1 + i % 28);
    const std::string rate = i % 7 == 0 ? "abc" : StrFormat("%d.%04d", 60 + i % 40, i % 10000);
    std::snprintf(rec, sizeof rec, " %s%s%12s", kCurr[i % 3], date.c_str(), rate.c_str());
    h.append(rec, recLen);
  }
  return h + '\x1a';
}

// Two files cut into blocks of whole records after the header, which only
// the file's first block holds.
TEST_F(PipelineSession, DbfGivesTheSameFilesInEverySetting) {
  const TOutputs single = ExpectEqualRuns(
      "session/dbf.cfg", {{"KO_RT", "RT_1.DBF", DbfRates(1, 400)}, {"KO_RT", "RT_2.DBF", DbfRates(401, 150)}},
      {R"(<stamp>_RATES_CONV_0(_[a-z0-9]+)?\.TXT)"});
  EXPECT_EQ(single.at("rows of operation 0"), "read 550 RT_1.DBF:400 RT_2.DBF:150");
}

// The extended log takes at most 100 depersonalised records of an
// operation, however many workers read its files: one count per operation,
// which every worker's copy takes its slots from.
TEST_F(PipelineSession, TheDepersonalisedRecordsOfAnOperationStopAtTheLimitInEverySetting) {
  GetAppParams().LogExtSave = true;
  // Every third record holds an element its set does not describe.
  const auto records = [](int count) {
    std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT>\r\n<TABLE>\r\n";
    for (int i = 1; i <= count; ++i)
      text += "<Rec RecID=\"" + std::to_string(i) + "\"><F>знач " + std::to_string(i) + "</F>" +
              (i % 3 == 0 ? "<X/>" : "") + "</Rec>\r\n";
    return Utf8ToCp1251(text + "</TABLE>\r\n</TRANSPORT>\r\n");
  };
  const TDeliveries files = {{"KO_X", "a.xml", records(900)}, {"KO_X", "b.xml", records(600)}};
  TMDEOperations* ops = nullptr;
  int32_t written = -1;
  atReports = [&] { written = ops->Items(0)->RecsInLogCount(); };
  const auto keep = [&](TMDEOperations& o) { ops = &o; };
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    Run(s, "session/xmlconv.cfg", files, log, false, false, keep);
    EXPECT_EQ(written, 100);
    // The single-threaded run writes from the thread whose log the test
    // reads.
    if (s.ThreadsOff) {
      const std::string head = "Вывод обезличенной записи из файла";
      size_t n = 0;
      for (size_t at = 0; (at = log.find(head, at)) != std::string::npos; at += head.size()) ++n;
      EXPECT_EQ(n, 100u);
    }
  }
  unlimitedRecs = true;
  std::string log;
  Run(kRuns[2], "session/xmlconv.cfg", files, log, false, false, keep);
  EXPECT_EQ(written, 500) << "every faulty record with the limit lifted";
  // The workers are made under the wait animation, one caption each.
  EXPECT_NE(log.find("Запуск тиражирования модели"), std::string::npos);
  std::vector<std::string> made;
  for (const std::string& c : waitCaptions)
    if (c.starts_with("Создание потока")) made.push_back(c);
  ASSERT_EQ(made.size(), 8u);
  EXPECT_EQ(made.front(), "Создание потока №1");
  EXPECT_EQ(made.back(), "Создание потока №8");
}

// Records whose service parameters are wrong here and there: every 17th
// RecID skips one, every 23rd is no number, every 29th is missing; with
// blocks of 1024 bytes some of them fall on a block's first record.
std::string XmlRecordsWithFaultyIds(const std::string& name, int count) {
  const std::string content = "\r\n<Bank>044525000</Bank>\r\n<PLDate>01.01.2020</PLDate>\r\n<PBDate>31.01.2020</PBDate>\r\n";
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT verspo=\"1.0\">\r\n<THEADER len=\"" +
                     std::to_string(content.size()) +
                     "\" date=\"01.02.2020\" time=\"10:20:30\" nmbbank=\"1234/56/7\" vsp=\"x\" file=\"" + name + "\">" +
                     content + "</THEADER>\r\n<TABLE len=\"10\" nRec=\"" + std::to_string(count) + "\">\r\n";
  int id = 0;
  for (int i = 1; i <= count; ++i) {
    id += i % 17 == 0 ? 2 : 1;
    const std::string attr = i % 29 == 0   ? ""
                             : i % 23 == 0 ? " RecID=\"z" + std::to_string(id) + "\""
                                           : " RecID=\"" + std::to_string(id) + "\"";
    text += "<Rec" + attr + "><F>знач " + std::to_string(i) + "</F></Rec>\r\n";
  }
  return Utf8ToCp1251(text + "</TABLE>\r\n</TRANSPORT>\r\n");
}

// The service-tag logs of the files are the same in every setting: the
// findings of each block behind the records of where the block starts, the
// RecID numbering checked across the blocks' boundaries (the second file
// long enough that a gap falls on a block's first record, its header not
// being part of any block).
TEST_F(PipelineSession, XmlServiceTagLogsAreTheSameInEverySetting) {
  const TDeliveries files = {{"KO_X", "a.xml", XmlRecordsWithFaultyIds("a.xml", 300)},
                             {"KO_X", "b.xml", XmlRecordsWithFaultyIds("b.xml", 240)}};
  const auto serviceTagLogs = [](const TOutputs& o) {
    TOutputs st;
    for (const auto& [name, bytes] : o)
      if (name.find("_3ST") != std::string::npos || name.starts_with("rows of")) st[name] = bytes;
    return st;
  };
  // Documents delivered as documents: their service parameters are checked.
  const auto esd = [](TMDEOperations& ops) {
    for (int32_t o = 0; o < ops.Count(); ++o) {
      TMDEDataSets& dss = ops.Items(o)->DataSets();
      for (int32_t i = 0; i < dss.Count(); ++i) dss.Items(i)->SetTypeOperationData(todESDasESD);
      ops.Items(o)->TODMaxUpdate();
    }
  };
  std::string log;
  const TOutputs single = serviceTagLogs(Run(kRuns[0], "session/xmlconv.cfg", files, log, true, false, esd));
  ASSERT_EQ(single.size(), 3u) << Names(single) << log;
  for (const auto& [name, bytes] : single) {
    if (name.starts_with("rows of")) continue;
    SCOPED_TRACE(name);
    // The gaps of the numbering (548), also where a block's first record
    // follows the last of the block before: that one's line, counted from
    // the block's start (field 8), lies before it.
    int gaps = 0, acrossBlocks = 0;
    for (size_t from = 0, at; from < bytes.size(); from = at + 1) {
      at = std::min(bytes.find('\x02', from), bytes.size());
      std::vector<std::string> f;
      for (size_t p = from, q; p <= at; p = q + 1) {
        q = std::min(bytes.find('\x01', p), at);
        f.push_back(bytes.substr(p, q - p));
      }
      if (f.size() < 9 || f[1] != "548") continue;
      ++gaps;
      if (std::stoll(f[8]) <= 0) ++acrossBlocks;
    }
    EXPECT_GT(gaps, acrossBlocks);
    EXPECT_GT(acrossBlocks, 0);
  }
  for (const TRunSetting& s : kRuns) {
    if (s.ThreadsOff) continue;
    SCOPED_TRACE(s.Name);
    const TOutputs got = serviceTagLogs(Run(s, "session/xmlconv.cfg", files, log, true, false, esd));
    EXPECT_EQ(Names(got), Names(single)) << log;
    for (const auto& [name, bytes] : single) {
      if (!got.count(name)) continue;
      const std::string& mine = got.at(name);
      size_t at = 0;
      while (at < mine.size() && at < bytes.size() && mine[at] == bytes[at]) ++at;
      const size_t from = at > 200 ? at - 200 : 0;
      EXPECT_TRUE(mine == bytes) << name << " differs at byte " << at << "\n got:      "
                             << ::testing::PrintToString(Cp1251ToUtf8(mine.substr(from, 400))) << "\n expected: "
                             << ::testing::PrintToString(Cp1251ToUtf8(bytes.substr(from, 400)));
    }
  }
}

// The records of a logger file with the given code.
size_t CountRecords(const std::string& log, const std::string& code) {
  size_t n = 0;
  // A record opens with its empty time field.
  const std::string head = "\x01" + code + "\x01";
  for (size_t at = 0; (at = log.find(head, at)) != std::string::npos; ++at)
    if (at == 0 || log[at - 1] == '\x02') ++n;
  return n;
}

// Documents delivered as documents: their service parameters are checked.
void DeliveredAsDocuments(TMDEOperations& ops) {
  for (int32_t o = 0; o < ops.Count(); ++o) {
    TMDEDataSets& dss = ops.Items(o)->DataSets();
    for (int32_t i = 0; i < dss.Count(); ++i) dss.Items(i)->SetTypeOperationData(todESDasESD);
    ops.Items(o)->TODMaxUpdate();
  }
}

// With more workers than threads the cutting runs ahead of the save into
// the empty file before the blocks of the files ahead of it are saved;
// with as many, blocks wait held for their turn.
const TRunSetting kEmptyFileRuns[] = {
    kRuns[0], kRuns[1], kRuns[2], kRuns[3],
    {"8 threads and 16 workers", false, 8, 16, false},
    {"2 threads and 2 workers", false, 2, 2, false},
};

// An empty file among documents is a finding of its service-tag log (533,
// an information message, counted though not shown here), and the file is
// finished unread, with no significant format violation (605). Among files
// that are not documents it is refused as a file that cannot be read (605),
// and none of its records are counted. Either way the files around it are
// read as usual, alike in every setting.
TEST_F(PipelineSession, AnEmptyFileEndsAloneAlikeInEverySetting) {
  struct Case {
    const char* Cfg;
    TDeliveries Files;
    const char* Result;
    const char* Rows;
    bool Documents;
  };
  const TDeliveries clients = {{"KO_CL", "CL_1.TXT", ClientRecords(1, 300)},
                               {"KO_CL", "CL_empty.TXT", ""},
                               {"KO_CL", "CL_2.TXT", ClientRecords(301, 150)}};
  const char* const kClients = R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)";
  const char* const kClientRows = "read 450 CL_1.TXT:300 CL_empty.TXT:0 CL_2.TXT:150";
  const Case cases[] = {
      {"session/xmlconv.cfg",
       {{"KO_X", "a.xml", XmlRecordsWithFaultyIds("a.xml", 300)},
        {"KO_X", "empty.xml", ""},
        {"KO_X", "b.xml", XmlRecordsWithFaultyIds("b.xml", 120)}},
       R"(<stamp>_OUT_CONV_0(_[a-z0-9]+)?\.TXT)", " a.xml:300 empty.xml:0 b.xml:120", true},
      {"session/pipe.cfg", clients, kClients, kClientRows, true},
      {"session/pipe.cfg", clients, kClients, kClientRows, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Cfg) + (c.Documents ? ", documents" : ""));
    const TOutputs single = ExpectEqualRuns(c.Cfg, c.Files, {c.Result}, true,
                                            c.Documents ? DeliveredAsDocuments : std::function<void(TMDEOperations&)>(),
                                            kEmptyFileRuns);
    ASSERT_TRUE(single.count("ProtocolStatInfo.txt")) << Names(single);
    const std::string& stat = single.at("ProtocolStatInfo.txt");
    EXPECT_NE(stat.find(c.Documents ? "ErrorCode = 533, Count = 1 (" : "ErrorCode = 533, Count = 0 ("),
              std::string::npos)
        << stat;
    EXPECT_NE(stat.find(c.Documents ? "ErrorCode = 605, Count = 0 (" : "ErrorCode = 605, Count = 1 ("),
              std::string::npos)
        << stat;
    EXPECT_TRUE(single.at("rows of operation 0").ends_with(c.Rows)) << single.at("rows of operation 0");
  }
}

// A dBase III file of currency rates: 16-byte records of a deletion flag, a
// currency and the rate First, First + 1, ... with 4 decimals, without the
// end-of-file mark. A broken header states a length far past the end of its
// file.
std::string RateFile(int first, int count, bool brokenHeader = false, const char* rateName = "RATE") {
  std::string f;
  auto le = [&f](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  f += "\x03\x7D\x03\x01";
  le(static_cast<uint32_t>(count), 4);
  le(brokenHeader ? 0xFFF0 : 32 + 2 * 32 + 1, 2);
  le(16, 2);
  f.append(20, '\0');
  for (const auto& [name, type, len, dec] : {std::tuple{"CURR", 'C', 3, 0}, std::tuple{rateName, 'N', 12, 4}}) {
    std::string d(32, '\0');
    d.replace(0, std::string(name).size(), name);
    d[11] = type;
    d[16] = static_cast<char>(len);
    d[17] = static_cast<char>(dec);
    f += d;
  }
  f += '\r';
  static const char* const kCurr[] = {"RUB", "USD", "EUR"};
  for (int i = first; i < first + count; ++i) {
    char rate[32];
    std::snprintf(rate, sizeof rate, "%7d.5000", i);
    f += std::string(" ") + kCurr[i % 3] + rate;
  }
  return f;
}

// Eight files of one block each, then one whose header states a length past
// the end of the file. The header reader's finding (557) stops the operation
// there, as its criticality says; every record of the files before it is
// kept, also when the pipeline reaches the broken header while blocks of
// those files are still being parsed.
TEST_F(PipelineSession, AnUnreadableHeaderStopsTheOperationBehindTheFilesBeforeIt) {
  TDeliveries files;
  std::string rows = "read 400";
  for (int i = 1; i <= 8; ++i) {
    files.push_back({"KO_RT", "RT_" + std::to_string(i) + ".DBF", RateFile(50 * i - 49, 50)});
    rows += " RT_" + std::to_string(i) + ".DBF:50";
  }
  files.push_back({"KO_RT", "RT_9.DBF", RateFile(401, 50, true)});
  rows += " RT_9.DBF:0";
  knownKinds = true;
  std::string firstResult;
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    const TOutputs out = Run(s, "session/dbfheader.cfg", files, log, false);
    EXPECT_NE(log.find("Критическая ошибка: 557 - "), std::string::npos) << log;
    ASSERT_TRUE(out.count("ProtocolStatInfo.txt")) << Names(out);
    EXPECT_NE(out.at("ProtocolStatInfo.txt").find("ErrorCode = 557, Count = 1 ("), std::string::npos);
    EXPECT_EQ(out.at("rows of operation 0"), rows);
    const std::string* result = Output(out, R"(<stamp>_RATES_CONV_0(_[a-z0-9]+)?\.TXT)");
    ASSERT_NE(result, nullptr) << Names(out);
    EXPECT_EQ(std::count(result->begin(), result->end(), '\n'), 1 + 400) << "the title row and every record";
    if (firstResult.empty())
      firstResult = *result;
    else
      EXPECT_EQ(*result, firstResult);
  }
  EXPECT_NE(firstResult.find("\r\nUSD#$400.5\r\n"), std::string::npos) << firstResult;
}

// A first file whose header names a field the description lacks (558, whose
// criticality abandons the file), then eight sound files: the first file is
// skipped with its finding, and the run goes on with the others.
TEST_F(PipelineSession, AHeaderThatDiffersFromTheDescriptionAbandonsItsFileOnly) {
  TDeliveries files = {{"KO_RT", "RT_0.DBF", RateFile(1, 50, false, "RATX")}};
  std::string rows = "read 400 RT_0.DBF:0";
  for (int i = 1; i <= 8; ++i) {
    files.push_back({"KO_RT", "RT_" + std::to_string(i) + ".DBF", RateFile(50 * i - 49, 50)});
    rows += " RT_" + std::to_string(i) + ".DBF:50";
  }
  knownKinds = true;
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    const TOutputs out = Run(s, "session/dbfheader.cfg", files, log, false);
    ASSERT_TRUE(out.count("ProtocolStatInfo.txt")) << Names(out);
    EXPECT_NE(out.at("ProtocolStatInfo.txt").find("ErrorCode = 558, Count = 1 ("), std::string::npos) << log;
    EXPECT_EQ(out.at("rows of operation 0"), rows);
    const std::string* result = Output(out, R"(<stamp>_RATES_CONV_0(_[a-z0-9]+)?\.TXT)");
    ASSERT_NE(result, nullptr) << Names(out);
    EXPECT_EQ(std::count(result->begin(), result->end(), '\n'), 1 + 400);
  }
}

// A record whose deletion mark is neither blank nor '*' breaks the DBF
// structure (560), a finding whose criticality stops the operation. Met in
// the middle of the second file, it ends the operation as a finding in every
// setting, also where a worker parses the block: the session counts no failed
// operation (a batch run's status stays that of a run that did its job), and
// nothing behind the broken record is saved. The pipeline keeps the blocks
// before the broken one; the single-threaded run keeps the broken block's
// records before it too.
TEST_F(PipelineSession, ABrokenRecordStopsTheOperationAsAFindingInEverySetting) {
  std::string broken = RateFile(201, 200);
  broken[97 + 16 * 149] = 'X';  // record 150, in the file's third block
  const TDeliveries files = {{"KO_RT", "RT_1.DBF", RateFile(1, 200)},
                             {"KO_RT", "RT_2.DBF", broken},
                             {"KO_RT", "RT_3.DBF", RateFile(401, 50)}};
  knownKinds = true;
  std::string single, piped;
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    const TOutputs out = Run(s, "session/dbfheader.cfg", files, log, false);
    EXPECT_NE(log.find("Критическая ошибка: 560 - "), std::string::npos) << log;
    EXPECT_EQ(operationsFailed, 0) << log;
    ASSERT_TRUE(out.count("ProtocolStatInfo.txt")) << Names(out);
    EXPECT_NE(out.at("ProtocolStatInfo.txt").find("ErrorCode = 560, Count = 1 ("), std::string::npos);
    const std::string* result = Output(out, R"(<stamp>_RATES_CONV_0(_[a-z0-9]+)?\.TXT)");
    ASSERT_NE(result, nullptr) << Names(out);
    if (s.ThreadsOff) {
      single = *result;
      continue;
    }
    if (piped.empty()) piped = *result;
    EXPECT_EQ(*result, piped);
    EXPECT_EQ(single.substr(0, result->size()), *result);
  }
  EXPECT_NE(piped.find("\r\nEUR#$200.5\r\n"), std::string::npos) << "the first file whole";
  EXPECT_TRUE(single.ends_with("\r\nUSD#$349.5\r\n")) << single.substr(single.size() - 60);
}

// Two joins of set A with set B through B's index, A in two files of many
// blocks: every 5th key of A is missing from B (its record goes to the
// NEGATIVE file), and B lists its records backwards. Each B record carries
// Pad bytes in a field no link reads, so that B is longer than a block of
// its reader and the look-ups meet a record across a block's end.
std::string JoinA(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i)
    text += std::to_string(i) + "|Имя " + std::to_string(i) + "|" + std::to_string(i % 2) + "\r\n";
  return Utf8ToCp1251(text);
}

std::string JoinB(int last, size_t Pad) {
  std::string text;
  for (int i = last; i >= 1; --i)
    if (i % 5 != 0) text += std::to_string(i) + "|значение " + std::to_string(i) + "|1|" + std::string(Pad, 'x') + "\r\n";
  return Utf8ToCp1251(text);
}


// Both operations join the same sets, so they share one logger record and
// its files: the second one's look-up findings follow the first one's in
// every setting. Every worker reads B through a reader of its own.
TEST_F(PipelineSession, JoinGivesTheSameFilesInEverySetting) {
  const std::string b = JoinB(350, 4000);
  ASSERT_GT(b.size(), size_t{983'040} + 4000) << "B spans more than one block of its reader";
  const TOutputs single =
      ExpectEqualRuns("session/join.cfg",
                      {{"KA", "A_1.TXT", JoinA(1, 250)}, {"KA", "A_2.TXT", JoinA(251, 100)}, {"KB", "B_1.TXT", b}},
                      {R"(<stamp>_D_JOIN_0(_[a-z0-9]+)?\.TXT)", R"(<stamp>_D_JOIN_1(_[a-z0-9]+)?\.TXT)"});
  // Each result row holds the value B has for its key.
  for (const char* result : {R"(<stamp>_D_JOIN_0(_[a-z0-9]+)?\.TXT)", R"(<stamp>_D_JOIN_1(_[a-z0-9]+)?\.TXT)"}) {
    const std::string* rows = Output(single, result);
    ASSERT_NE(rows, nullptr) << Names(single);
    std::istringstream in(Cp1251ToUtf8(*rows));
    std::string row;
    std::getline(in, row);  // the field ids
    int joined = 0;
    while (std::getline(in, row)) {
      const std::string key = row.substr(0, row.find("#$"));
      EXPECT_TRUE(row.ends_with("#$значение " + key + "\r")) << row;
      ++joined;
    }
    EXPECT_EQ(joined, 280) << result;
  }
  // The keys B lacks: 70 in each operation, each with a record for the
  // decision-making and for the description-refining level, all in one file.
  const std::string* ko = Output(single, R"(log L2_\d+_1_JOIN_5KO_KA\.LOG)");
  ASSERT_NE(ko, nullptr) << Names(single);
  EXPECT_EQ(CountRecords(*ko, "565"), size_t{2 * 70 * 2});
}

// A file in UTF-8 with its byte-order mark where the description declares
// windows-1251: its header's finding (603) lets the file be read. The
// pipeline reads that header while blocks of the first file are still being
// parsed; the finding still follows the first file's records in the logger
// file, as in the single-threaded run.
TEST_F(PipelineSession, AHeaderFindingThatLetsItsFileBeReadComesInItsFilesTurn) {
  const TOutputs single = ExpectEqualRuns(
      "session/pipe.cfg",
      {{"KO_CL", "CL_1.TXT", ClientRecords(1, 400)},
       {"KO_CL", "CL_2.TXT", "\xEF\xBB\xBF" + Cp1251ToUtf8(ClientRecords(401, 150))}},
      {R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)"});
  EXPECT_EQ(single.at("rows of operation 0"), "read 550 CL_1.TXT:400 CL_2.TXT:150");
  const std::string* ko = Output(single, R"(log L2_\d+_1_CONV_5KO\.LOG)");
  ASSERT_NE(ko, nullptr) << Names(single);
  ASSERT_EQ(CountRecords(*ko, "603"), 1u);
  // The first file's findings stand before it, the second file's behind.
  const std::string at603 = "\x01" "603" "\x01";
  const size_t at = ko->find(at603);
  EXPECT_GT(CountRecords(ko->substr(0, at), "568"), 40u);
  EXPECT_GT(CountRecords(ko->substr(at + at603.size()), "568"), 20u);
}

// The real pass of a worker with a hook that runs before each block it
// parses, on the worker's thread.
class TProbedPass final : public IBlockPass {
 public:
  using THook = std::function<void(IBlockPass& Inner, TMDOSessionParams& Session)>;
  // What the parser of the block will have written into the block's
  // rejected-data writer may be planted before it runs.
  using TBlockHook = std::function<void(TOperThreadBlockDescriptor& Block, TFailedBlockFileWriter& Rejected)>;
  // Told when a user break has been passed on to the pass.
  using TBreakHook = std::function<void(IBlockPass& Inner)>;
  TProbedPass(std::unique_ptr<IBlockPass> Inner, TMDOSessionParams& Session, THook Before, TBlockHook OnBlock = {},
              TBreakHook OnBreak = {})
      : FInner(std::move(Inner)),
        FSession(Session),
        FBefore(std::move(Before)),
        FOnBlock(std::move(OnBlock)),
        FOnBreak(std::move(OnBreak)) {}
  void PrepareBlock(TOperThreadBlockDescriptor& B, bool NewFile) override { FInner->PrepareBlock(B, NewFile); }
  void PrepareRun(TOperThreadBlockDescriptor& B) override { FInner->PrepareRun(B); }
  void Rebind(TOperThreadBlockDescriptor& B) override { FInner->Rebind(B); }
  int32_t OwnReaders() override { return FInner->OwnReaders(); }
  void SetBuffCap(const TBuffCap& Cap) override { FInner->SetBuffCap(Cap); }
  void ExecuteBlock(TOperThreadBlockDescriptor& B, TFailedBlockFileWriter& R) override {
    if (FBefore) FBefore(*FInner, FSession);
    if (FOnBlock) FOnBlock(B, R);
    FInner->ExecuteBlock(B, R);
  }
  int64_t RowNumber() const override { return FInner->RowNumber(); }
  void SetRowNumber(int64_t V) override { FInner->SetRowNumber(V); }
  void SaveData(TOperThreadBlockDescriptor& B, bool SaveResults, TOperThread* Thread) override {
    FInner->SaveData(B, SaveResults, Thread);
  }
  void RestartBuffers() override { FInner->RestartBuffers(); }
  void HoldRowsLimit(bool Hold) override { FInner->HoldRowsLimit(Hold); }
  void SetPaused(bool V) override { FInner->SetPaused(V); }
  void SetBreakRead() override {
    FInner->SetBreakRead();
    if (FOnBreak) FOnBreak(*FInner);
  }
  bool BreakRead() const override { return FInner->BreakRead(); }
  bool TableEnded() const override { return FInner->TableEnded(); }
  void RegisterFormatViolation(int32_t I, const std::string& F, const std::string& D) override {
    FInner->RegisterFormatViolation(I, F, D);
  }
  void CountFormatViolation() override { FInner->CountFormatViolation(); }
  IRejectedFragmentLog* RejectedFragmentLog() override { return FInner->RejectedFragmentLog(); }

 private:
  std::unique_ptr<IBlockPass> FInner;
  TMDOSessionParams& FSession;
  THook FBefore;
  TBlockHook FOnBlock;
  TBreakHook FOnBreak;
};

// The pipeline's parts with every worker's pass probed, for one test.
class TProbedParts {
 public:
  explicit TProbedParts(TProbedPass::THook Before, TProbedPass::TBlockHook OnBlock = {},
                        TProbedPass::TBreakHook OnBreak = {})
      : FSaved(PipelineParts().PassNew) {
    auto inner = FSaved;
    PipelineParts().PassNew = [inner, Before, OnBlock, OnBreak](TMDOMetadata& md, TMDEOperation& op,
                                                                IFVisorHost& host, int32_t i) {
      return std::make_unique<TProbedPass>(inner(md, op, host, i), md.SessionParams(), Before, OnBlock, OnBreak);
    };
  }
  ~TProbedParts() { PipelineParts().PassNew = FSaved; }

 private:
  decltype(TPipelineParts::PassNew) FSaved;
};

// The single-threaded run's writers and the pipeline workers' output and
// logger buffers take the buffer library's least size, for one test.
class TSmallWriters {
 public:
  static constexpr int32_t kWriter = 1'000'000;  // the buffer library's least
  TSmallWriters() {
    SimpleRunParts().OutputBufferSize = kWriter;
    PipelineParts().PassNew = [](TMDOMetadata& md, TMDEOperation& op, IFVisorHost& host,
                                 int32_t) -> std::unique_ptr<IBlockPass> {
      return std::make_unique<TOperBlockPass>(md, op, dynamic_cast<TOperFVisorHost&>(host), kWriter, kWriter);
    };
  }
  ~TSmallWriters() {
    SimpleRunParts().OutputBufferSize = FSaved;
    PipelineParts().PassNew = FSavedPass;
  }

 private:
  int32_t FSaved = SimpleRunParts().OutputBufferSize;
  decltype(TPipelineParts::PassNew) FSavedPass = PipelineParts().PassNew;
};

// A worker reads B through a reader of its own: a reader maps one block at
// a time, and replacing it under another thread's look-up would lose that
// thread's record.
// The session runs two joins, each with workers of its own, made when the
// one before has freed its workers: a worker is known by its operation and
// its pass, whose address and whose readers' addresses are its own only
// while its operation runs.
TEST_F(PipelineSession, EveryWorkerReadsBThroughItsOwnReader) {
  TMutex lock;
  using TWorkerKey = std::pair<int32_t, const IBlockPass*>;
  std::map<TWorkerKey, std::set<const void*>> readers;
  std::map<TWorkerKey, size_t> bReaders;
  TProbedParts parts([&](IBlockPass& inner, TMDOSessionParams&) {
    const auto& pass = dynamic_cast<const TOperBlockPass&>(inner);
    std::lock_guard<std::mutex> hold(lock);
    const TWorkerKey worker{pass.Copy().NumbInSess, &inner};
    const auto& mine = pass.Parser().Parser().BReaders();
    bReaders[worker] = std::max(bReaders[worker], mine.size());
    for (const auto& r : mine) readers[worker].insert(r->Reader->Reader());
  });
  std::string log;
  // Many blocks, so that every worker takes some.
  Run(kRuns[2], "session/join.cfg",
      {{"KA", "A_1.TXT", JoinA(1, 700)}, {"KA", "A_2.TXT", JoinA(701, 300)}, {"KB", "B_1.TXT", JoinB(1000, 0)}}, log,
      false);
  std::map<int32_t, std::set<const void*>> all;
  std::map<int32_t, size_t> owned, workers;
  for (const auto& [worker, mine] : readers) {
    SCOPED_TRACE("operation " + std::to_string(worker.first));
    EXPECT_EQ(bReaders[worker], 1u) << "one B-reader for the join's one B index";
    EXPECT_EQ(mine.size(), 1u) << "one reader for all the worker's blocks";
    EXPECT_EQ(mine.count(nullptr), 0u);
    all[worker.first].insert(mine.begin(), mine.end());
    owned[worker.first] += mine.size();
    ++workers[worker.first];
  }
  ASSERT_EQ(workers.size(), 2u) << "both joins ran through the workers";
  for (const auto& [operation, count] : workers) {
    SCOPED_TRACE("operation " + std::to_string(operation));
    EXPECT_GT(count, 1u) << "blocks went to several workers";
    EXPECT_EQ(all[operation].size(), owned[operation]) << "no reader serves two workers";
  }
}

// A user break is made by a worker's hook while it parses the BreakAt-th
// block of the run; the hook waits there until the break has reached its own
// copy: the user's break meets a worker in the middle of a block.
struct TBreakProbe {
  int BreakAt = 0;
  std::atomic<int> Started{0}, StartedAfterBreak{0};
  std::atomic<bool> Broke{false}, Reached{false};
  std::atomic<const IBlockPass*> Breaking{nullptr};
  TEvent BreakArrived;
  void operator()(IBlockPass& Inner, TMDOSessionParams& Session) {
    if (Broke.load()) ++StartedAfterBreak;
    if (++Started == BreakAt) {
      Breaking = &Inner;
      Session.BreakExecSns = true;
      Session.BreakRead = true;
      Broke = true;
      // The bound only keeps a run whose break never comes from hanging.
      Reached = BreakArrived.WaitFor(std::chrono::seconds(10)) && Inner.BreakRead();
    }
  }
  // On whichever thread passes the break on to a worker's pass.
  void Arrived(IBlockPass& Inner) {
    if (&Inner == Breaking.load()) BreakArrived.SetEvent();
  }
};

// A user break while a worker parses its block: no block starts after it,
// the run ends when the blocks in flight have ended, every output file holds
// whole rows that begin the unbroken run's file, and the log says the
// session was broken.
TEST_F(PipelineSession, AUserBreakInsideABlockKeepsAPrefixOfWholeRows) {
  const TDeliveries files = {{"KO_CL", "CL_1.TXT", ClientRecords(1, 1500)},
                             {"KO_CL", "CL_2.TXT", ClientRecords(1501, 500)}};
  std::string log;
  const TOutputs full = Run(kRuns[2], "session/pipe.cfg", files, log, false);
  for (const TRunSetting& s : kRuns) {
    if (s.ThreadsOff) continue;
    SCOPED_TRACE(s.Name);
    TBreakProbe probe;
    // Later than the workers: a worker takes a block only once its previous
    // one was saved, so blocks before the break are saved by then.
    probe.BreakAt = 20;
    TOutputs got;
    {
      TProbedParts parts([&probe](IBlockPass& inner, TMDOSessionParams& session) { probe(inner, session); }, {},
                         [&probe](IBlockPass& inner) { probe.Arrived(inner); });
      got = Run(s, "session/pipe.cfg", files, log, false, true);
    }
    EXPECT_TRUE(probe.Reached.load()) << "the break did not reach the worker inside its block";
    EXPECT_LT(probe.StartedAfterBreak.load(), s.Threads) << "at most the blocks handed to a thread at that moment";
    const std::string kEnd = "Выполнение сеанса контроля ПРЕРВАНО пользователем!";
    const size_t end = log.rfind(kEnd);
    ASSERT_NE(end, std::string::npos) << log;
    EXPECT_EQ(log.find_first_not_of("\r\n", end + kEnd.size()), std::string::npos) << log;
    size_t rows = 0;
    for (const auto& [name, bytes] : got) {
      if (name == "ProtocolStatInfo.txt" || name.starts_with("rows of operation")) continue;
      SCOPED_TRACE(name);
      ASSERT_TRUE(full.count(name)) << Names(full);
      EXPECT_EQ(full.at(name).substr(0, bytes.size()), bytes);
      EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n"));
      if (name.find("NEGATIVE") != std::string::npos) continue;
      rows = bytes.size();
      EXPECT_LT(bytes.size(), full.at(name).size());
    }
    EXPECT_GT(rows, 0u) << "the blocks before the break are kept";
  }
}

// A session broken by the user makes no protocols; what it prepared for its
// analytic tables must still end with it: the next session writes its table
// files.
TEST_F(PipelineSession, ASessionAfterABrokenOneWritesItsTables) {
  const TDeliveries files = {{"KO_CL", "CL_1.TXT", ClientRecords(1, 600)}};
  std::string log;
  TBreakProbe probe;
  probe.BreakAt = 3;
  {
    TProbedParts parts([&probe](IBlockPass& inner, TMDOSessionParams& session) { probe(inner, session); }, {},
                       [&probe](IBlockPass& inner) { probe.Arrived(inner); });
    Run(kRuns[2], "session/pipe.cfg", files, log, false, true);
  }
  ASSERT_TRUE(probe.Broke.load());
  const TOutputs after = Run(kRuns[0], "session/pipe.cfg", files, log, false);
  EXPECT_NE(Output(after, R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?_TABLE_P\.TXT)"), nullptr) << Names(after);
}

// A data file whose bytes from a place on cannot be read, as on a failing
// disk.
class TUnreadableFrom final : public TByteStream {
 public:
  TUnreadableFrom(const std::string& Name, int64_t From) : FFile(Name, TFileOpenMode::fmOpenRead), FFrom(From) {}
  size_t Read(void* Buf, size_t N) override {
    if (FFile.Position() + static_cast<int64_t>(N) > FFrom) throw EStreamError("Input/output error");
    return FFile.Read(Buf, N);
  }
  void Write(const void*, size_t) override { throw EStreamError("read only"); }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override { return FFile.Seek(Offset, Origin); }
  int64_t Size() override { return FFile.Size(); }
  void SetSize(int64_t) override { throw EStreamError("read only"); }

 private:
  TFileByteStream FFile;
  int64_t FFrom;
};

// A block in the middle of a file that cannot be read ends that file with
// the two significant-format findings, and the run goes on with the next
// file; no setting waits for the block that never came. The pipeline keeps
// the file's blocks before the failure, alike in every setting (the
// single-threaded run drops the failed file's rows).
TEST_F(PipelineSession, AnUnreadableBlockMidFileEndsOnlyItsFile) {
  const TDeliveries files = {{"KO_CL", "CL_1.TXT", ClientRecords(1, 600)},
                             {"KO_CL", "CL_2.TXT", ClientRecords(601, 100)}};
  struct TFailingDisk {
    TFVisorStreamOpen Saved = FVisorStreamOpen();
    TFailingDisk() {
      FVisorStreamOpen() = [open = Saved](const std::string& Name) -> std::unique_ptr<TByteStream> {
        if (Name.ends_with("CL_1.TXT")) return std::make_unique<TUnreadableFrom>(Name, 6 * kBlock);
        return open(Name);
      };
    }
    ~TFailingDisk() { FVisorStreamOpen() = Saved; }
  } disk;
  const std::string kNoBlock = Utf8ToCp1251("Не удалось получить блок данных в файле <dir>/CL_1.TXT");
  TOutputs first;
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    TOutputs got = Run(s, "session/pipe.cfg", files, log, true);
    std::vector<std::string> findings;
    for (const auto& [name, bytes] : got) {
      if (!name.starts_with("log ")) continue;
      for (size_t at = 0; (at = bytes.find("\x01" "605" "\x01", at)) != std::string::npos; ++at)
        findings.push_back(bytes.substr(at, bytes.find('\x02', at) - at));
    }
    ASSERT_EQ(findings.size(), 2u) << log;
    EXPECT_NE(findings[1].find(kNoBlock), std::string::npos) << findings[1];
    // The next file is read whole: its 100 records.
    EXPECT_NE(got.at("rows of operation 0").find(" CL_2.TXT:100"), std::string::npos) << got.at("rows of operation 0");
    if (s.ThreadsOff) continue;
    if (first.empty()) {
      first = std::move(got);
      continue;
    }
    for (const auto& [name, bytes] : first) {
      if (name.find("CONV_0") == std::string::npos) continue;
      EXPECT_EQ(got[name], bytes) << name;
    }
  }
}

// A value too long to hold in a later block of a delimited file skips the
// rest of that file: the finding stands at the record's row in the file, not
// in its block, and the records read before it in its block count, in every
// setting alike.
TEST_F(PipelineSession, ASkipInALaterBlockStandsAtItsRowInTheFile) {
  std::string records = ClientRecords(1, 1000);
  const std::string record701 = "\r\n701|";
  const size_t at = records.find(record701);
  ASSERT_NE(at, std::string::npos);
  const size_t note = records.find('|', at + record701.size()) + 1;
  records.replace(note, records.find('|', note) - note, std::string(9000, 'z'));
  // Blocks that hold the long record whole, behind records of its own
  // block: the file is cut in several.
  blockSize = 20000;
  ASSERT_GT(records.find(record701), size_t{20000}) << "the record stands in a later block";
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    const TOutputs got = Run(s, "session/pipe.cfg", {{"KO_CL", "CL_1.TXT", records}}, log, true);
    EXPECT_EQ(got.at("rows of operation 0"), "read 700 CL_1.TXT:700");
    // With the writer off the supervisor takes the failure over from the
    // computing thread with its message emptied: it is counted, not
    // registered.
    if (s.ServiceOff) continue;
    std::vector<std::string> rows;
    for (const auto& [name, bytes] : got) {
      if (!name.starts_with("log ") || !name.ends_with("KO.LOG")) continue;
      for (size_t f = 0; (f = bytes.find("\x01" "605" "\x01", f)) != std::string::npos; ++f) {
        // Field 1 the code, 4 the row.
        std::vector<std::string> parts{""};
        for (char ch : bytes.substr(f, bytes.find('\x02', f) - f)) {
          if (ch == '\x01')
            parts.emplace_back();
          else
            parts.back() += ch;
        }
        // A record's code stands at its start; elsewhere "605" is a value.
        if ((f == 0 || bytes[f - 1] == '\x02') && parts.size() > 4) rows.push_back(parts[4]);
      }
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"701", "701"})) << log;
  }
}

// The join's records read from set B count with the records of A that the
// operation read: after each block, whichever worker read them.
TEST_F(PipelineSession, JoinCountsTheRecordsItReadFromTheSecondSet) {
  const TOutputs single = ExpectEqualRuns(
      "session/join.cfg",
      {{"KA", "A_1.TXT", JoinA(1, 250)}, {"KA", "A_2.TXT", JoinA(251, 100)}, {"KB", "B_1.TXT", JoinB(350, 0)}},
      {R"(<stamp>_D_JOIN_0(_[a-z0-9]+)?\.TXT)"}, false);
  // Each of the two operations reads A's 350 records and B's record for
  // each of the 280 keys B has; the two share one logger record, whose
  // count the first one shows.
  const std::string& read = single.at("rows of operation 0");
  EXPECT_TRUE(read.starts_with("read 1260 A_1.TXT:250 A_2.TXT:100 ")) << read;
}

// A block whose results are dropped (its file is abandoned at a record it
// cannot hold) still writes what its look-ups found in the second set: the
// findings on B's records that the block read before the failure stand in
// the logger file as in the single-threaded run, in every setting. Every
// 3rd record of B has a flag that is no number; A's record 1500, in the
// middle of a later block, has a name too long to hold.
TEST_F(PipelineSession, ABlockWhoseResultsAreDroppedKeepsItsSecondSetFindings) {
  std::string a = JoinA(1, 3000);
  const std::string record1500 = "\r\n1500|";
  const size_t name = a.find(record1500) + record1500.size();
  a.replace(name, a.find('|', name) - name, std::string(9000, 'z'));
  std::string b;
  for (int i = 3000; i >= 1; --i)
    b += std::to_string(i) + "|v" + std::to_string(i) + "|" + (i % 3 == 0 ? "x" : "1") + "|\r\n";
  blockSize = 20000;
  ASSERT_GT(a.find(record1500), size_t{20000}) << "the record stands in a later block";
  // The findings on B's flags, in the order of the file.
  const auto flagFindings = [](const std::string& log) {
    std::vector<std::string> found;
    for (size_t at = 0; (at = log.find("\x01" "581" "\x01", at)) != std::string::npos; ++at)
      if (at == 0 || log[at - 1] == '\x02') found.push_back(log.substr(at, log.find('\x02', at) - at));
    return found;
  };
  std::vector<std::string> single;
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    const TOutputs out = Run(s, "session/joinflag.cfg", {{"KA", "A_1.TXT", a}, {"KB", "B_1.TXT", b}}, log, true);
    // The 1499 records before the failure and the one record of B each read.
    EXPECT_EQ(out.at("rows of operation 0"), "read 2998 A_1.TXT:1499 B_1.TXT:3000");
    const std::string* ko = Output(out, R"(log L2_\d+_1_JOIN_5KO_KA\.LOG)");
    ASSERT_NE(ko, nullptr) << Names(out);
    const std::vector<std::string> found = flagFindings(*ko);
    EXPECT_EQ(found.size(), size_t{1499 / 3});
    if (s.ThreadsOff) single = found;
    EXPECT_EQ(found, single);
  }
}

// Two identical conversions share one logger record; each one's data set
// counts the faulty rows of its own records, in every setting.
TEST_F(PipelineSession, TwinOperationsKeepTheirOwnDataSetCounters) {
  dataSetCounters = true;
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    const TOutputs out = Run(s, "session/twin.cfg", {{"KO_CL", "CL_1.TXT", ClientRecords(1, 400)}}, log, false);
    const std::string& first = out.at("rows of operation 0 data sets");
    EXPECT_EQ(out.at("rows of operation 1 data sets"), first);
    EXPECT_EQ(first.find("errors 0 "), std::string::npos) << first;
  }
}

// Records whose values name their own file or the other one, under a header
// whose "file" attribute names the file.
std::string XmlRecordsOfFile(const std::string& name, const std::string& other, int count) {
  const std::string content = "\r\n<Bank>044525000</Bank>\r\n<PLDate>01.01.2020</PLDate>\r\n<PBDate>31.01.2020</PBDate>\r\n";
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT verspo=\"1.0\">\r\n<THEADER len=\"" +
                     std::to_string(content.size()) +
                     "\" date=\"01.02.2020\" time=\"10:20:30\" nmbbank=\"1234/56/7\" vsp=\"x\" file=\"" + name + "\">" +
                     content + "</THEADER>\r\n<TABLE len=\"10\" nRec=\"" + std::to_string(count) + "\">\r\n";
  for (int i = 1; i <= count; ++i)
    text += "<Rec RecID=\"" + std::to_string(i) + "\"><F>" + (i % 2 == 0 ? name : other) + "</F></Rec>\r\n";
  return Utf8ToCp1251(text + "</TABLE>\r\n</TRANSPORT>\r\n");
}

// The visor of the single-threaded run with a hook before each block is
// parsed, given the block and the run's rejected-data writer.
class TProbedVisor final : public ISimpleRunVisor {
 public:
  TProbedVisor(std::unique_ptr<ISimpleRunVisor> Inner, TProbedPass::TBlockHook OnBlock)
      : FInner(std::move(Inner)), FOnBlock(std::move(OnBlock)) {}
  void Open() override { FInner->Open(); }
  bool GetBlock(TOperThreadBlockDescriptor& D) override { return FInner->GetBlock(D); }
  int64_t HeaderLen() const override { return FInner->HeaderLen(); }
  TFReadHeader* HeaderReader() override { return FInner->HeaderReader(); }
  TFailedBlockFileWriter* FailedWriter() override { return FInner->FailedWriter(); }
  void BlockStart(TOperThreadBlockDescriptor& D) override {
    FInner->BlockStart(D);
    if (TFailedBlockFileWriter* w = FInner->FailedWriter()) FOnBlock(D, *w);
  }
  void BlockParsed(TMDControlTag* C) override { FInner->BlockParsed(C); }
  void BlockDone(TOperThreadBlockDescriptor& D, int64_t Records, int64_t Lines) override {
    FInner->BlockDone(D, Records, Lines);
  }
  void FileDone(TMDEFileInfo& F) override { FInner->FileDone(F); }
  void FileBroken(TMDEFileInfo& F) override { FInner->FileBroken(F); }

 private:
  std::unique_ptr<ISimpleRunVisor> FInner;
  TProbedPass::TBlockHook FOnBlock;
};

// A rejected fragment that the parser of block 3 of a.xml met on the
// block's 2nd row and 3rd line, running to the file's end: its 605 message
// places it by the rows and lines of the blocks before, the same whichever
// worker read them.
TEST_F(PipelineSession, ARejectedFragmentIsPlacedAfterTheBlocksBefore) {
  int64_t rowsBefore = -1, firstLine = -1;
  const auto plant = [&](TOperThreadBlockDescriptor& B, TFailedBlockFileWriter& R) {
    if (B.BlockNum != 3 || !B.FileInfo() || B.FileInfo()->Attrs()->FileName() != "a.xml") return;
    R.SetStartRecId(3, 2, -1);
    // The single-threaded run reads its blocks in turn: the file's counts
    // are those before the block.
    rowsBefore = B.FileInfo()->FileInfoHDR().FRowCount;
    firstLine = B.FileInfo()->FileInfoHDR().FRowCountNL + B.BadBlocksLinesCount;
  };
  auto& visorNew = SimpleRunParts().VisorNew;
  const auto savedVisor = visorNew;
  visorNew = [savedVisor, plant](TMDOMetadata& md, TMDEOperation& op, TLoggerAgent& agent, TRunContext& run) {
    return std::make_unique<TProbedVisor>(savedVisor(md, op, agent, run), plant);
  };
  struct TRestore {
    decltype(SimpleRunParts().VisorNew)& To;
    decltype(SimpleRunParts().VisorNew) Saved;
    ~TRestore() { To = Saved; }
  } restore{visorNew, savedVisor};
  TProbedParts parts({}, [&](TOperThreadBlockDescriptor& B, TFailedBlockFileWriter& R) {
    if (B.BlockNum == 3 && B.FileInfo() && B.FileInfo()->Attrs()->FileName() == "a.xml") R.SetStartRecId(3, 2, -1);
  });
  const TOutputs single = ExpectEqualRuns(
      "session/xmlheader.cfg",
      {{"KO_X", "a.xml", XmlRecordsOfFile("a.xml", "b.xml", 300)},
       {"KO_X", "b.xml", XmlRecordsOfFile("b.xml", "a.xml", 120)}},
      {});
  ASSERT_GT(rowsBefore, 0) << "a.xml has a block 3";
  // The 605 finding, with the row, record id and line a reader shows: the
  // records are numbered from 1, so the last good one before the fragment
  // is the last of block 2.
  const std::string* ko = Output(single, R"(log L2_\d+_1_CONV_5KO\.LOG)");
  ASSERT_NE(ko, nullptr) << Names(single);
  std::vector<std::string> found;
  for (size_t at = 0; (at = ko->find("\x01" "605" "\x01", at)) != std::string::npos; ++at) {
    const size_t end = ko->find('\x02', at);
    // Field 1 the code, 4 the row, 13 the record id, 14 the line.
    std::vector<std::string> f{""};
    for (char ch : ko->substr(at, end == std::string::npos ? std::string::npos : end - at)) {
      if (ch == '\x01')
        f.emplace_back();
      else
        f.back() += ch;
    }
    if (f.size() > 14) found.push_back(f[4] + " " + f[13] + " " + f[14]);
  }
  EXPECT_EQ(found, std::vector<std::string>{StrFormat("%lld %lld %lld", static_cast<long long>(rowsBefore + 2),
                                                      static_cast<long long>(rowsBefore + 1),
                                                      static_cast<long long>(firstLine + 3))});
}

// The user breaks a single-threaded run in the middle of a.xml, before its
// block 4: what its blocks so far found is the file's to keep. Its
// service-tag logger file holds the records and the counters of those
// blocks by the time the protocols read them, and b.xml is never begun.
TEST_F(PipelineSession, ABreakInTheMiddleOfAFileKeepsWhatItsBlocksFound) {
  TMDOMetadata* metadata = nullptr;
  const auto breakAt = [&](TOperThreadBlockDescriptor& B, TFailedBlockFileWriter&) {
    if (B.BlockNum == 3 && B.FileInfo() && B.FileInfo()->Attrs()->FileName() == "a.xml")
      metadata->SessionParams().BreakRead = true;
  };
  auto& visorNew = SimpleRunParts().VisorNew;
  const auto savedVisor = visorNew;
  struct TRestore {
    decltype(SimpleRunParts().VisorNew)& To;
    decltype(SimpleRunParts().VisorNew) Saved;
    ~TRestore() { To = Saved; }
  } restore{visorNew, savedVisor};
  visorNew = [&](TMDOMetadata& md, TMDEOperation& op, TLoggerAgent& agent, TRunContext& run) {
    metadata = &md;
    return std::make_unique<TProbedVisor>(savedVisor(md, op, agent, run), breakAt);
  };
  TMDEFileInfo* a = nullptr;
  const auto documents = [&](TMDEOperations& ops) {
    DeliveredAsDocuments(ops);
    a = ops.Items(0)->DataSetsKO().Items(0)->Files[0];
  };
  struct TSeen {
    bool Logged = false, Released = false;
    int64_t Counted = -1, InFile = -1, Shown = -1;
  } seen;
  atReports = [&] {
    if (!a || !a->Log2FileST) return;
    seen.Logged = true;
    seen.Released = a->Log2FileST->BuffWrite() == nullptr;
    seen.Counted = a->Log2FileST->CounterSTErrALL;
    seen.InFile = a->FCounterSTErrALL;
    seen.Shown = a->Log2FileST->CounterSTErrArr[empNesootv] + a->Log2FileST->CounterSTErrArr[empNesootvS];
  };
  std::string log;
  const TOutputs got = Run(kRuns[0], "session/xmlconv.cfg",
                           {{"KO_X", "a.xml", XmlRecordsWithFaultyIds("a.xml", 300)},
                            {"KO_X", "b.xml", XmlRecordsWithFaultyIds("b.xml", 120)}},
                           log, true, false, documents);
  EXPECT_EQ(got.at("rows of operation 0"), "read 81 a.xml:81 b.xml:0") << "the blocks before the break";
  ASSERT_TRUE(seen.Logged) << log;
  EXPECT_TRUE(seen.Released) << "the file's logger file is closed";
  EXPECT_GT(seen.InFile, 0) << "the faulty record ids of the first blocks";
  EXPECT_EQ(seen.Counted, seen.InFile) << "the logger file takes the file's counters";
  EXPECT_EQ(seen.Shown, seen.Counted);
  const std::string* st = Output(got, R"(log L2_\d+_1_CONV_3ST_a\.LOG)");
  ASSERT_NE(st, nullptr) << Names(got);
  EXPECT_GT(CountRecords(*st, "548"), 0u) << "the gaps in the record ids are in the logger file";
  EXPECT_EQ(Output(got, R"(log L2_\d+_1_CONV_3ST_b\.LOG)"), nullptr) << Names(got);
}

// The findings of a logger file as "row:code", in the file's order.
std::vector<std::string> RowCodes(const std::string& log) {
  std::vector<std::string> found;
  for (size_t from = 0, at; from < log.size(); from = at + 1) {
    at = std::min(log.find('\x02', from), log.size());
    std::vector<std::string> f{""};
    for (char ch : log.substr(from, at - from)) {
      if (ch == '\x01')
        f.emplace_back();
      else
        f.back() += ch;
    }
    if (f.size() > 4 && !f[1].empty()) found.push_back(f[4] + ":" + f[1]);
  }
  return found;
}

// An account whose balance is not given: besides the missing obligatory
// value (585), which rejects it, both rules over the balance hold for it,
// since a comparison with a value that is not there holds: a rule cannot
// show such a value to be right (a description that wants otherwise guards
// its rule with ISNULL). The accounts with a balance are judged by it.
TEST_F(PipelineSession, RulesOverAnEmptyValueHoldForIt) {
  // The rules' messages are registered by the kind of the data: a delivery
  // of electronic information, as the set's description says.
  const auto information = [](TMDEOperations& ops) {
    ops.Items(0)->DataSets().Items(0)->SetTypeOperationData(todEVIasEVI);
    ops.Items(0)->TODMaxUpdate();
  };
  std::string log;
  const TOutputs got =
      Run(kRuns[0], "session/saldo.cfg",
          {{"KO_AC", "AC_1.TXT", "ACC|SALDO\r\n1|-5.00\r\n2|\r\n3|5.00\r\n4|2000000000.00\r\n"}}, log, true,
          false, information);
  const std::string* ds = Output(got, R"(log L2_\d+_1_CONV_6DS_ACCOUNTS\.LOG)");
  ASSERT_NE(ds, nullptr) << Names(got) << log;
  std::vector<std::string> found = RowCodes(*ds);
  std::sort(found.begin(), found.end());
  // Rows as the data set numbers them: the rejected account (601) is not
  // saved, so the fourth account is the third row.
  EXPECT_EQ(found, (std::vector<std::string>{"1:20101", "2:20101", "2:20102", "2:585", "2:601", "3:20102"}));
}

// The value of a header variable of the operation's first data set as its
// records see it; "none" without one.
std::string HeaderVarText(TMDEOperation& Op, const char* Id) {
  TMDEDataSet& ds = *Op.DataSets().Items(0);
  TMDOVar* v = ds.Context && ds.Context->Vars() ? ds.Context->Vars()->VarByID(Id) : nullptr;
  if (!v || v->ValueIsNone) return "none";
  const auto* rec = dynamic_cast<const TVarExecInfoMulti*>(v->LoadedVar.get());
  return rec ? std::string(rec->Value.data(), static_cast<size_t>(rec->ValueLen)) : "?";
}

// The expressions use two header variables: $THEADER_FILE, which each
// file's header gives with a value of its own, and $THEADER_NOPE, which no
// header gives. Every block is read with its own file's values, whichever
// worker read the file before; the missing one is told once per file.
TEST_F(PipelineSession, HeaderVariablesTakeTheValuesOfEachFilesHeader) {
  const TDeliveries files = {{"KO_X", "a.xml", XmlRecordsOfFile("a.xml", "b.xml", 300)},
                             {"KO_X", "b.xml", XmlRecordsOfFile("b.xml", "a.xml", 120)}};
  const std::map<std::string, std::set<std::string>> expected = {{"a.xml", {"a.xml/none"}},
                                                                 {"b.xml", {"b.xml/none"}}};
  TMutex lock;
  std::map<std::string, std::set<std::string>> seen;
  const auto note = [&](TMDEOperation& op, const TOperThreadBlockDescriptor* d) {
    if (!d || !d->FileInfo()) return;
    std::lock_guard<std::mutex> hold(lock);
    seen[d->FileInfo()->Attrs()->FileName()].insert(HeaderVarText(op, "$THEADER_FILE") + "/" +
                                                    HeaderVarText(op, "$THEADER_NOPE"));
  };
  TMDEOperation* sessionOp = nullptr;
  auto& visorNew = SimpleRunParts().VisorNew;
  const auto savedVisor = visorNew;
  visorNew = [&](TMDOMetadata& md, TMDEOperation& op, TLoggerAgent& agent, TRunContext& run) {
    return std::make_unique<TProbedVisor>(savedVisor(md, op, agent, run),
                                          [&](TOperThreadBlockDescriptor& B, TFailedBlockFileWriter&) {
                                            note(*sessionOp, &B);
                                          });
  };
  struct TRestore {
    decltype(SimpleRunParts().VisorNew)& To;
    decltype(SimpleRunParts().VisorNew) Saved;
    ~TRestore() { To = Saved; }
  } restore{visorNew, savedVisor};
  TProbedParts parts([&](IBlockPass& inner, TMDOSessionParams&) {
    auto& pass = dynamic_cast<TOperBlockPass&>(inner);
    note(pass.Copy(), pass.Parser().Parser().BlockDscr());
  });
  std::string single;
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    seen.clear();
    std::string log;
    const TOutputs out = Run(s, "session/xmlheader.cfg", files, log, true, false,
                             [&](TMDEOperations& ops) { sessionOp = ops.Items(0); });
    EXPECT_EQ(seen, expected);
    const std::string* ko = Output(out, R"(log L2_\d+_1_CONV_5KO\.LOG)");
    ASSERT_NE(ko, nullptr) << Names(out);
    EXPECT_EQ(CountRecords(*ko, "616"), size_t{2});
    if (s.ThreadsOff) single = *ko;
    EXPECT_EQ(*ko, single);
  }
}

// Fields that take their values from the file's header or from the file
// itself take those of each file, however the blocks were parsed; a field
// whose mapping the header does not fulfil is told in the program log once
// for each file the workers read (the single-threaded run reads such a
// field as empty and tells nothing).
TEST_F(PipelineSession, FieldsMappedIntoTheHeaderTakeEachFilesValues) {
  std::string second = XmlRecordsOfFile("b.xml", "a.xml", 120);
  second.replace(second.find("date=\"01.02.2020\""), 17, "date=\"02.02.2020\"");
  const TDeliveries files = {{"KO_X", "a.xml", XmlRecordsOfFile("a.xml", "b.xml", 300)}, {"KO_X", "b.xml", second}};
  const auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
  };
  std::string single;
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    // The files' attributes are read as the carrier's files have them.
    const TOutputs out = Run(s, "session/xmlmapped.cfg", files, log, false, false, [](TMDEOperations& ops) {
      TMDEFileInfos& delivered = ops.Items(0)->DataSetsKO().Items(0)->Files;
      for (int32_t i = 0; i < delivered.Count(); ++i) delivered[i]->Attrs()->Prep();
    });
    const std::string* result = Output(out, R"(<stamp>_OUT_CONV_0(_[a-z0-9]+)?\.TXT)");
    ASSERT_NE(result, nullptr) << Names(out);
    EXPECT_EQ(count(*result, "#$01.02.2020#$a.xml\r\n"), size_t{300});
    EXPECT_EQ(count(*result, "#$02.02.2020#$b.xml\r\n"), size_t{120});
    if (s.ThreadsOff) single = *result;
    EXPECT_EQ(*result, single);
    const std::string told = "были обнаружены ошибки мапирования полей: (N: /TRANSPORT/THEADER/@nope)";
    EXPECT_EQ(count(everyThreadLog, told), s.ThreadsOff ? size_t{0} : size_t{2}) << everyThreadLog;
    if (s.ThreadsOff) continue;
    for (const char* name : {"a.xml", "b.xml"})
      EXPECT_NE(everyThreadLog.find(std::string(name) + " " + told), std::string::npos) << everyThreadLog;
  }
}

// Closing the result files ends a pipeline run; a file that cannot be
// closed as it should (here: an empty rejected-rows file that cannot be
// removed) fails the run with the supervisor's texts around the cause.
TEST_F(PipelineSession, AResultFileThatCannotBeClosedFailsTheRunWithTheSupervisorsTexts) {
  TMDEOperation* op = nullptr;
  beforeFree = [&] {
    TMDEDataSet& ds = *op->DataSets().Items(0);
    ASSERT_NE(ds.BuffWriteBad, nullptr);
    ASSERT_TRUE(ds.FileSaveBadIsEmpty);
    ds.BuffWriteBad->FFileName = "/proc/version";
  };
  sessionFails = true;
  std::string log;
  Run(kRuns[2], "session/xmlmapped.cfg", {{"KO_X", "a.xml", XmlRecordsOfFile("a.xml", "b.xml", 300)}}, log, false,
      false, [&](TMDEOperations& ops) { op = ops.Items(0); });
  EXPECT_NE(sessionErrInfo.find("Ошибка уничтожения классов\r\nОшибка в методе TOperThreadSVisor.Destroy().\r\n"
                                "Ошибка в методе TOperThreadSVisor.Reset()\r\nСбой освобождения выходных буферов.\r\n"),
            std::string::npos)
      << sessionErrInfo;
}

// A message kept back over its limit is shown after all when its record has
// a message within the limit: the record is shown whole. Every record lacks
// its "len" (543); with one message of each kind shown, the 543 of record 7
// goes to the file's service-tag log only because the record also repeats an
// element (606).
TEST_F(PipelineSession, AServiceTagMessageOverTheLimitIsShownWithItsFaultyRecord) {
  errorLimit = 1;
  // The header of a well-formed document; its records follow.
  std::string text = XmlRecordsOfFile("a.xml", "a.xml", 0);
  text.resize(text.find("</TABLE>"));
  text = Cp1251ToUtf8(text);
  for (int i = 1; i <= 40; ++i)
    text += "<Rec RecID=\"" + std::to_string(i) + "\"><F>" + std::to_string(i) + "</F>" +
            (i == 7 ? "<F>again</F>" : "") + "</Rec>\r\n";
  const TDeliveries files = {{"KO_X", "a.xml", Utf8ToCp1251(text + "</TABLE>\r\n</TRANSPORT>\r\n")}};
  for (const TRunSetting& s : kRuns) {
    SCOPED_TRACE(s.Name);
    std::string log;
    const TOutputs out = Run(s, "session/xmlconv.cfg", files, log, true, false, DeliveredAsDocuments);
    const std::string* st = Output(out, R"(.*_3ST.*)");
    ASSERT_NE(st, nullptr) << Names(out);
    EXPECT_EQ(CountRecords(*st, "606"), size_t{1});
    // The positions of the 543 records.
    std::vector<std::string> rows;
    for (size_t at = 0; (at = st->find("\x01" "543" "\x01", at)) != std::string::npos; ++at) {
      const size_t end = st->find('\x02', at);
      std::vector<std::string> f{""};
      for (char ch : st->substr(at, end == std::string::npos ? std::string::npos : end - at)) {
        if (ch == '\x01')
          f.emplace_back();
        else
          f.back() += ch;
      }
      // Field 1 the code, 7 the position.
      if (f.size() > 7) rows.push_back(f[7]);
    }
    // Record 1's within the limit, record 7's kept back and then shown; the
    // rest dropped. Several workers each count towards the limit on their
    // own, so one of them may show the first 543 it meets.
    ASSERT_GE(rows.size(), size_t{2});
    EXPECT_EQ(rows[0], "RecID=1(%s)");
    EXPECT_EQ(rows[1], "RecID=7(%s)");
    if (s.Workers <= 1) {
      EXPECT_EQ(rows.size(), size_t{2}) << ::testing::PrintToString(rows);
    }
  }
}

// The little-endian UTF-16 form, with its byte-order mark, of a UTF-8 text.
std::string Utf16LeFile(const std::string& utf8) {
  std::string bytes = "\xFF\xFE";
  for (char16_t u : Utf8ToUtf16(utf8)) {
    bytes += static_cast<char>(u & 0xFF);
    bytes += static_cast<char>(u >> 8);
  }
  return bytes;
}

// Clients 1 to count in a UTF-16 XML file; every 10th is missing.
std::string Utf16Clients(int count) {
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<TRANSPORT>\r\n<TABLE>\r\n";
  for (int i = 1; i <= count; ++i)
    if (i % 10 != 0)
      text += "<Rec RecID=\"" + std::to_string(i) + "\"><ID>" + std::to_string(i) + "</ID><NAME>Клиент №" +
              std::to_string(i) + "</NAME></Rec>\r\n";
  return Utf16LeFile(text + "</TABLE>\r\n</TRANSPORT>\r\n");
}

// Accounts of clients spread over 1 to clients.
std::string AccountsOf(int clients, int count) {
  std::string text;
  for (int a = 0; a < count; ++a) text += "40817" + std::to_string(a) + "|" + std::to_string(1 + a * 53 % clients) + "\r\n";
  return Utf8ToCp1251(text);
}

// One UTF-16 XML file of clients read by two operations: the conversion of
// the clients reads it through the file visor, the join of the accounts
// through the clients' index and its record reader. Both must read the same
// names: every account of a client the file holds gets that client's name,
// the others go to the NEGATIVE file. The file spans several blocks of the
// index's reader.
TEST_F(PipelineSession, AUtf16XmlFileGivesTheSameValuesToAConversionAndAJoin) {
  constexpr int kClients = 15000, kAccounts = 900;
  blockSize = 64 * 1024;
  const std::string clientsFile = Utf16Clients(kClients);
  ASSERT_GT(clientsFile.size(), size_t{983'040} * 3 / 2) << "the clients span more than one block of the reader";
  const TOutputs single = ExpectEqualRuns(
      "session/xmljoin.cfg", {{"KC", "CL_1.xml", clientsFile}, {"KS", "AC_1.TXT", AccountsOf(kClients, kAccounts)}},
      {R"(<stamp>_AC_JOIN_1(_[a-z0-9]+)?\.TXT)"}, false);
  EXPECT_EQ(single.at("rows of operation 0"), "read 13500 CL_1.xml:13500");
  std::map<std::string, std::string> names;
  const std::string* clients = Output(single, R"(<stamp>_CL_CONV_0(_[a-z0-9]+)?\.TXT)");
  ASSERT_NE(clients, nullptr) << Names(single);
  std::istringstream conv(Cp1251ToUtf8(*clients));
  std::string row;
  std::getline(conv, row);  // the field ids
  while (std::getline(conv, row)) {
    const size_t sep = row.find("#$");
    names[row.substr(0, sep)] = row.substr(sep + 2);
  }
  ASSERT_EQ(names.size(), size_t{kClients - kClients / 10});
  EXPECT_EQ(names["7"], "Клиент №7\r");
  const std::string* accounts = Output(single, R"(<stamp>_AC_JOIN_1(_[a-z0-9]+)?\.TXT)");
  ASSERT_NE(accounts, nullptr) << Names(single);
  std::istringstream join(Cp1251ToUtf8(*accounts));
  std::getline(join, row);
  int joined = 0, missing = 0, wrong = 0;
  std::string firstWrong;
  for (int a = 0; a < kAccounts; ++a) missing += (1 + a * 53 % kClients) % 10 == 0 ? 1 : 0;
  while (std::getline(join, row)) {
    const size_t first = row.find("#$"), second = row.find("#$", first + 2);
    const std::string client = row.substr(first + 2, second - first - 2);
    if (row.substr(second + 2) != names[client] && wrong++ == 0) firstWrong = row;
    ++joined;
  }
  EXPECT_EQ(wrong, 0) << "the first: " << firstWrong;
  EXPECT_GT(missing, 0);
  EXPECT_EQ(joined, kAccounts - missing);
  const std::string* negative = Output(single, R"(<stamp>_AC_JOIN_1(_[a-z0-9]+)?_NEGATIVE\.TXT)");
  ASSERT_NE(negative, nullptr) << Names(single);
  EXPECT_EQ(std::count(negative->begin(), negative->end(), '\n'), 1 + missing) << "the title and the accounts of missing clients";
}

// A result written in UTF-16 whose windows-1251 text is longer than the
// single-threaded run's writer: the writer fills and flushes many times, and
// every flush must reach the file converted, with the byte-order mark once at
// its start. The pipeline's workers flush their blocks into the same file and
// must give the same bytes: the UTF-16 form of what a windows-1251 result
// holds.
TEST_F(PipelineSession, AUtf16ResultLongerThanItsWriterIsConvertedWhole) {
  // The single-threaded run's writers and the workers' block buffers take
  // the least size: a block's text fills more than half of a worker's
  // buffer, so that its UTF-16 form does not fit there.
  const TSmallWriters small;
  blockSize = 512 * 1024;
  const TDeliveries files = {{"KO_CL", "CL_1.TXT", ClientRecords(1, 30000)}};
  const char* result = R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?\.TXT)";
  const char* negative = R"(<stamp>_CLIENTS_CONV_0(_[a-z0-9]+)?_NEGATIVE\.TXT)";
  std::string log;
  const TOutputs ansi = Run(kRuns[0], "session/pipe.cfg", files, log, false);
  const TOutputs utf16 = ExpectEqualRuns("session/pipe.cfg", files, {result, negative}, false, [](TMDEOperations& ops) {
    ops.Items(0)->DataSets().Items(0)->DataSet->PageCode = pcUTF16LE;
  });
  for (const char* name : {result, negative}) {
    SCOPED_TRACE(name);
    const std::string* text = Output(ansi, name);
    const std::string* wide = Output(utf16, name);
    ASSERT_TRUE(text && wide) << Names(ansi) << "/ " << Names(utf16);
    std::string expected = "\xFF\xFE";
    for (char16_t u : Cp1251ToUtf16(*text)) {
      expected += static_cast<char>(u & 0xFF);
      expected += static_cast<char>(u >> 8);
    }
    EXPECT_EQ(wide->size(), expected.size());
    if (*wide == expected) continue;
    size_t at = 0;
    while (at < wide->size() && at < expected.size() && (*wide)[at] == expected[at]) ++at;
    ADD_FAILURE() << "differs at byte " << at << ": " << ::testing::PrintToString(wide->substr(at > 40 ? at - 40 : 0, 80))
                  << " where " << ::testing::PrintToString(expected.substr(at > 40 ? at - 40 : 0, 80));
  }
  EXPECT_GT(Output(ansi, result)->size(), size_t{TSmallWriters::kWriter}) << "the result's text fills its writer";
  EXPECT_GT(Output(ansi, result)->size(), size_t{TSmallWriters::kWriter}) << "the result fills more than a worker's buffer";
}

// A join whose result rows are several times longer than the records they
// join: the rows of one block fill more than a worker's output buffer, which
// grows to hold them until the block's save. Every record of A reaches the
// result file with B's value for its key, and the blocks stay as they were
// cut, so the files are those of the single-threaded run.
TEST_F(PipelineSession, ABlocksJoinedRowsLongerThanItsOutputBufferAllReachTheResult) {
  const TSmallWriters small;
  blockSize = 256 * 1024;
  constexpr int kKeys = 500, kRecords = 40000;
  std::string a, b;
  for (int i = 0; i < kRecords; ++i) a += std::to_string(i % kKeys + 1) + "|N|0\r\n";
  auto value = [](int key) {
    std::string v = "v" + std::to_string(key);
    return v + std::string(50 - v.size(), 'x');
  };
  for (int key = 1; key <= kKeys; ++key) b += std::to_string(key) + "|" + value(key) + "|1|\r\n";
  const char* result = R"(<stamp>_D_JOIN_0(_[a-z0-9]+)?\.TXT)";
  const TOutputs single = ExpectEqualRuns(
      "session/join.cfg", {{"KA", "A_1.TXT", a}, {"KB", "B_1.TXT", b}}, {result}, false);
  const std::string* rows = Output(single, result);
  ASSERT_NE(rows, nullptr) << Names(single);
  ASSERT_GT(rows->size(), size_t{TSmallWriters::kWriter} * 2) << "a block's rows overflow a worker's buffer";
  std::istringstream in(*rows);
  std::string row;
  std::getline(in, row);  // the field ids
  int joined = 0;
  while (std::getline(in, row)) {
    const int key = joined % kKeys + 1;
    ASSERT_EQ(row, std::to_string(key) + "#$N#$" + value(key) + "\r") << joined;
    ++joined;
  }
  EXPECT_EQ(joined, kRecords);
}

// B with every record twice: each look-up of A meets two equal keys in B's
// index, wherever the twins stand (side by side in a page, one in a page
// above, in neighbouring pages), and none is joined to one of the two.
TEST_F(PipelineSession, AJoinOverTwinKeysCallsEveryLookUpAmbiguous) {
  constexpr int kKeys = 1000;
  const std::string b = JoinB(kKeys, 0);
  const TDeliveries files = {{"KA", "A_1.TXT", JoinA(1, kKeys)}, {"KB", "B_1.TXT", b + b}};
  const std::string ambiguous = Utf8ToCp1251("Неоднозначный поиск записи по ключу");
  const std::string missing = Utf8ToCp1251("Неудачный поиск записи по ключу");
  auto count = [](const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
  };
  for (const TRunSetting& s : {kRuns[0], kRuns[2]}) {
    SCOPED_TRACE(s.Name);
    std::string log;
    const TOutputs out = Run(s, "session/join.cfg", files, log, true);
    const std::string* ko = Output(out, R"(log L2_\d+_1_JOIN_5KO_KA\.LOG)");
    ASSERT_NE(ko, nullptr) << Names(out);
    // Two operations, a record for each of two levels per record of A.
    EXPECT_EQ(CountRecords(*ko, "565"), size_t{2 * kKeys * 2});
    EXPECT_EQ(count(*ko, ambiguous), size_t{2 * kKeys * 4 / 5});
    EXPECT_EQ(count(*ko, missing), size_t{2 * kKeys / 5});
    for (const char* result : {R"(<stamp>_D_JOIN_0(_[a-z0-9]+)?\.TXT)", R"(<stamp>_D_JOIN_1(_[a-z0-9]+)?\.TXT)"}) {
      if (const std::string* rows = Output(out, result)) {
        EXPECT_EQ(rows->find(Utf8ToCp1251("значение")), std::string::npos) << "a record joined to one of two";
      }
    }
  }
}

// The supervisor shares three quarters of the free address space, less
// 10,000,000 bytes for each worker's block (2 here: A has two files), among
// the readers and index files of the run: per join the pooled readers of A
// and B, one B-reader of the pass of each of the 8 workers and of each
// holder (a pass of a holder parses blocks too, once it has moved to a
// worker) and the B index, 11 and the holders in all. Each worker opens its
// B-reader and, the first of them, the index with its first block: the cap
// reaches them there.
TEST_F(PipelineSession, TheBufferCapsReachTheReadersEveryWorkerOpens) {
  constexpr int64_t kCap = 3'000'000;
  const std::string a1 = JoinA(1, 700), a2 = JoinA(701, 300);
  const int64_t readers = 11 + HolderCount(8, 8, kBlock, a1.size() + a2.size());
  freeAddressSpace = [readers] { return uint64_t(2 * 10'000'000 + kCap * readers * 4 / 3); };
  TMutex lock;
  std::map<int32_t, std::set<const IBlockPass*>> workers;
  std::set<int64_t> bReaders, indexes;
  std::set<std::pair<int64_t, int64_t>> pooled;  // buffer and block
  TProbedParts parts([&](IBlockPass& inner, TMDOSessionParams&) {
    const auto& pass = dynamic_cast<const TOperBlockPass&>(inner);
    const TFSmartParserOper& parser = pass.Parser().Parser();
    std::lock_guard<std::mutex> hold(lock);
    workers[pass.Copy().NumbInSess].insert(&inner);
    for (const auto& r : parser.BReaders()) {
      bReaders.insert(r->Reader->Reader()->BuffSize());
      if (TBTree* tree = r->IndexInfo->IndexManHndl->IndexBT.get()) indexes.insert(tree->BuffSize());
    }
    for (int32_t i = 0; i < parser.Pool->Count(); ++i)
      pooled.insert({parser.Pool->Items(i)->BuffSize(), parser.Pool->Items(i)->BlockSize()});
  });
  std::string log;
  Run(kRuns[2], "session/join.cfg",
      {{"KA", "A_1.TXT", a1}, {"KA", "A_2.TXT", a2}, {"KB", "B_1.TXT", JoinB(1000, 0)}}, log, false);
  ASSERT_EQ(workers.size(), 2u) << "both joins ran through the workers";
  for (const auto& [operation, passes] : workers) EXPECT_GT(passes.size(), 1u) << "operation " << operation;
  // Whole blocks of the readers (983,040 bytes) and pages of the index
  // (65,536 bytes) within the cap.
  EXPECT_EQ(bReaders, (std::set<int64_t>{3 * 983'040}));
  EXPECT_EQ(indexes, (std::set<int64_t>{45 * 65'536}));
  // A pooled reader keeps at least one block: the sequential reader of A
  // one of about 10,000,000 bytes.
  ASSERT_FALSE(pooled.empty());
  for (const auto& [size, block] : pooled) EXPECT_LE(size, std::max(kCap, block)) << block;
}

// A cap the readers refuse (the free address space does not even hold the
// workers' blocks) fails the operation with the cap's text around the
// reader's own: the run is never a success.
TEST_F(PipelineSession, ABufferCapTheReadersRefuseFailsTheRun) {
  freeAddressSpace = [] { return uint64_t{5'000'000}; };
  sessionFails = true;
  std::string log;
  Run(kRuns[2], "session/xmlmapped.cfg", {{"KO_X", "a.xml", XmlRecordsOfFile("a.xml", "b.xml", 300)}}, log, false);
  // The first worker to open the reader of the file meets the refusal.
  EXPECT_NE(sessionErrInfo.find("Ошибка установки лимитов буферов для текущих BM в "
                                "TOperThreadSVisor.MemoryBuffSizesSet().\r\nОшибка изменения размера буфера в "
                                "FileBuffManager.SetBuffSize().\r\nНекорректный размер буфера -"),
            std::string::npos)
      << sessionErrInfo;
}

// The single-threaded run shares the free address space among the pooled
// readers once its pass is prepared; none at all refuses every reader.
TEST_F(PipelineSession, ASingleThreadedRunWithoutSpaceForItsReadersFails) {
  freeAddressSpace = [] { return uint64_t{0}; };
  sessionFails = true;
  std::string log;
  Run(kRuns[0], "session/xmlmapped.cfg", {{"KO_X", "a.xml", XmlRecordsOfFile("a.xml", "b.xml", 300)}}, log, false);
  EXPECT_NE(sessionErrInfo.find("Сбой определения лимитов буферов для текущих BM.\r\nОшибка изменения размера буфера в "
                                "FileBuffManager.SetBuffSize().\r\nНекорректный размер буфера 0."),
            std::string::npos)
      << sessionErrInfo;
}

// The data files among Paths that the process holds open, by the
// descriptors under /proc/self/fd that name them.
std::set<std::string> OpenDataFiles(const std::vector<std::string>& Paths) {
  std::set<std::string> open;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (ec) continue;
    for (const std::string& p : Paths)
      if (target == p || target == p + " (deleted)") open.insert(fs::path(p).filename().string());
  }
  return open;
}

// The visor of the single-threaded run, told when each file is done (after
// the run has finished with the file's readers).
class TFileEndVisor final : public ISimpleRunVisor {
 public:
  TFileEndVisor(std::unique_ptr<ISimpleRunVisor> Inner, std::function<void(TMDEFileInfo&)> AtEnd)
      : FInner(std::move(Inner)), FAtEnd(std::move(AtEnd)) {}
  void Open() override { FInner->Open(); }
  bool GetBlock(TOperThreadBlockDescriptor& D) override { return FInner->GetBlock(D); }
  int64_t HeaderLen() const override { return FInner->HeaderLen(); }
  TFReadHeader* HeaderReader() override { return FInner->HeaderReader(); }
  TFailedBlockFileWriter* FailedWriter() override { return FInner->FailedWriter(); }
  void BlockStart(TOperThreadBlockDescriptor& D) override { FInner->BlockStart(D); }
  void BlockParsed(TMDControlTag* C) override { FInner->BlockParsed(C); }
  void BlockDone(TOperThreadBlockDescriptor& D, int64_t Records, int64_t Lines) override {
    FInner->BlockDone(D, Records, Lines);
  }
  void FileDone(TMDEFileInfo& F) override {
    FAtEnd(F);
    FInner->FileDone(F);
  }
  void FileBroken(TMDEFileInfo& F) override { FInner->FileBroken(F); }

 private:
  std::unique_ptr<ISimpleRunVisor> FInner;
  std::function<void(TMDEFileInfo&)> FAtEnd;
};

// Files read one after the other (as those unpacked from archives are) are
// let go of as each is done, though the second set of the join reads the
// very same files and each look-up of a file finds its record in another
// one: record i of the 600 (200 a file) holds key i and, for the second
// set, the key i + 200 (wrapping), so that key i is found in record i - 200.
// At each file's end the run holds no data file, and every look-up of the
// later files still finds its record: the results are those of the
// pipeline, which reads the files side by side.
TEST_F(PipelineSession, ASequentialRunLetsGoOfEachFileItHasRead) {
  constexpr int kFiles = 3, kPerFile = 200, kAll = kFiles * kPerFile;
  auto wrap = [&](int i) { return (i - 1 + kAll) % kAll + 1; };
  TDeliveries files;
  for (int k = 0; k < kFiles; ++k) {
    std::string text;
    for (int i = k * kPerFile + 1; i <= (k + 1) * kPerFile; ++i)
      text += std::to_string(i) + "|" + std::to_string(wrap(i + kPerFile)) + "|1\r\n";
    const std::string name = "A_" + std::to_string(k + 1) + ".TXT";
    files.push_back({"KA", name, text});
    files.push_back({"KB", name, text});
  }
  std::vector<std::string> paths;
  std::vector<std::string> heldAtEnd;
  const auto savedVisor = SimpleRunParts().VisorNew;
  SimpleRunParts().VisorNew = [&](TMDOMetadata& md, TMDEOperation& op, TLoggerAgent& agent, TRunContext& run) {
    return std::make_unique<TFileEndVisor>(savedVisor(md, op, agent, run), [&](TMDEFileInfo& f) {
      std::string held = f.Attrs()->FileName() + ":";
      for (const std::string& name : OpenDataFiles(paths)) held += " " + name;
      heldAtEnd.push_back(held);
    });
  };
  std::string log;
  const TOutputs sequential = Run(kRuns[0], "session/samefilesjoin.cfg", files, log, true, false,
                                  [&](TMDEOperations& ops) {
                                    ops.Items(0)->Metadata()->SessionParams().FileProcessingMode = fpmSequence;
                                    TMDEFileInfos& kaFiles = ops.Items(0)->DataSetsKO().DSKOByDSKOId("KA")->Files;
                                    for (int32_t f = 0; f < kaFiles.Count(); ++f)
                                      paths.push_back(kaFiles[f]->Attrs()->FullName());
                                  });
  SimpleRunParts().VisorNew = savedVisor;
  EXPECT_EQ(heldAtEnd, (std::vector<std::string>{"A_1.TXT:", "A_2.TXT:", "A_3.TXT:"})) << log;

  const std::string* rows = Output(sequential, R"(<stamp>_D_JOIN_0(_[a-z0-9]+)?\.TXT)");
  ASSERT_NE(rows, nullptr) << Names(sequential);
  std::istringstream in(*rows);
  std::string row;
  std::getline(in, row);  // the field ids
  int joined = 0;
  while (std::getline(in, row)) {
    const int key = std::stoi(row.substr(0, row.find("#$")));
    EXPECT_TRUE(row.ends_with("#$" + std::to_string(wrap(key - kPerFile)) + "\r")) << row;
    ++joined;
  }
  EXPECT_EQ(joined, kAll);

  const TOutputs piped = Run(kRuns[2], "session/samefilesjoin.cfg", files, log, true);
  EXPECT_EQ(Names(piped), Names(sequential));
  for (const auto& [name, bytes] : sequential) {
    if (!piped.count(name)) continue;
    EXPECT_EQ(piped.at(name), bytes) << name;
  }
}

}  // namespace
}  // namespace zavek::testing
