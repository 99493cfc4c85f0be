// The main job with the file system failing under it: the sample delivery's
// batch session is run once for each n with the n-th call of the program's
// file-system door failing, as a full disk (ENOSPC) or a failing device
// (EIO) would make it fail. Every run ends with status 5 and the system's
// text in "zavek.log" and "ZAVEKTEST.xml", or, where the failed call did not
// matter, with success and the findings of an undisturbed run; never killed,
// never hanging, the delivery untouched, and the next run on the same folders
// works. Where the session makes more calls than the time allows, n is
// sampled evenly over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>

#include "AppTestSupport.h"
#include "app/ExitCodes.h"
#include "platform/SystemError.h"
#include "services/AppINI.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

const fs::path kFaultsSample = fs::path(ZAVEK_TEST_DATA_DIR) / ".." / ".." / "resources" / "Sample";

// The runs each error number gets at most, so that both fit in five minutes
// on two cores (a run, and the clean run after a failed one, take about
// 0.3 s each): the sample session's 353 calls are all tried, and an even
// sample of them under the sanitizers. ZAVEK_FAULT_RUNS asks for another
// count.
#ifndef ZAVEK_FAULT_RUNS_DEFAULT
#define ZAVEK_FAULT_RUNS_DEFAULT 400
#endif
long MaxRuns() {
  const char* runs = std::getenv("ZAVEK_FAULT_RUNS");
  return runs && std::atol(runs) > 1 ? std::atol(runs) : ZAVEK_FAULT_RUNS_DEFAULT;
}

// Every file under a folder with its bytes.
std::map<std::string, std::string> FaultsSnapshot(const fs::path& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(folder))
    if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = ReadWholeFile(e.path().string());
  return out;
}

// The counts of the statistics file: what a session found, as a text that
// names neither times nor folders.
std::string SessionFindings(const fs::path& session) {
  const fs::path file = session / "ProtocolStatInfo.txt";
  if (!fs::exists(file)) return "<no statistics>";
  std::istringstream in(Cp1251ToUtf8(ReadWholeFile(file.string())));
  std::string line, out;
  while (std::getline(in, line)) {
    int code = 0, count = 0;
    // An operation's own identifier is made anew by each run.
    if (const size_t ds = line.find("DATASETID = \""); ds != std::string::npos)
      out += line.substr(ds) + "\n";
    else if (std::sscanf(line.c_str(), " ErrorCode = %d, Count = %d", &code, &count) == 2)
      out += line + "\n";
  }
  return out;
}

const char* const kSessionStart = "СТАРТ инициализации сеанса контроля в пакетном режиме.";

class FaultInjectionRun : public ::testing::TestWithParam<int> {
 protected:
  FaultInjectionRun() : program(ZAVEK_FAULTY_EXE_PATH), folder("zavek_faults") {
    for (const char* name : {"Sample.xml", "Sample.cfg"}) fs::copy_file(kFaultsSample / name, File(name));
    fs::copy(kFaultsSample / "delivery", File("delivery"), fs::copy_options::recursive);
    // A self-test block, so that the result file must tell how the run ended.
    TMDAppINIRoot params;
    EXPECT_TRUE(params.LoadFromFile(File("Sample.xml")));
    params.AddTests().Comment = "Сеанс при сбоях файловой системы";
    params.Tests()->TestAdd("T1", "ProtocolDM.txt", "Итого");
    params.SaveToFile(File("Sample.xml"));
  }
  std::string File(const std::string& name) const { return folder.File(name); }

  struct TOutcome {
    int Status;
    std::string Log, Result, Err;
    fs::path Session;  // the newest session folder, empty when none
  };
  // One batch run with the n-th call failing (0: none fails).
  TOutcome Run(long n, int code) {
    fs::remove(program.File("zavek.log"));
    fs::remove(program.File("ZAVEKTEST.xml"));
    const std::string at = std::to_string(n), errorNumber = std::to_string(code);
    const std::string calls = File("calls.txt");
    TScopedEnvironment env({{"ZAVEK_FAIL_AT", at.c_str()},
                            {"ZAVEK_FAIL_CODE", errorNumber.c_str()},
                            {"ZAVEK_FAIL_CALLS", calls.c_str()},
                            {"ZAVEK_FAIL_SECONDS", "60"}});
    const auto run = program.Run({"-AUTO", "-INI", File("Sample.xml"), "-SILENT", "-NOSTOP", "-LSIS", "-LEIS",
                                  "-MTHROFF"});
    TOutcome o{run.Status, program.Log(), "", run.Err, {}};
    if (program.Exists("ZAVEKTEST.xml")) o.Result = Cp1251ToUtf8(ReadWholeFile(program.File("ZAVEKTEST.xml")));
    if (fs::exists(calls)) {
      std::istringstream in(ReadWholeFile(calls));
      in >> Calls;
      std::getline(in >> std::ws, Failed);
      fs::remove(calls);
    }
    std::vector<fs::path> sessions;
    if (fs::exists(File("out")))
      for (const auto& e : fs::directory_iterator(File("out")))
        if (e.is_directory()) sessions.push_back(e.path());
    std::sort(sessions.begin(), sessions.end());
    if (!sessions.empty() && sessions.back() != Newest) o.Session = Newest = sessions.back();
    return o;
  }

  TInstalledProgram program;
  TTempFolder folder;
  long Calls = 0;
  std::string Failed;
  fs::path Newest;
};

TEST_P(FaultInjectionRun, EveryFailedCallEndsTheRunWithItsCauseOrDoesNotMatter) {
  const int code = GetParam();
  const std::string systemText = SystemErrorRec(code).Text;
  const auto delivery = FaultsSnapshot(File("delivery"));

  const TOutcome clean = Run(0, code);
  ASSERT_EQ(clean.Status, ecSuccess) << clean.Log << clean.Err;
  ASSERT_FALSE(clean.Session.empty());
  const std::string findings = SessionFindings(clean.Session);
  ASSERT_NE(findings.find("ErrorCode"), std::string::npos) << findings;
  const long total = Calls;
  ASSERT_GT(total, 0);

  const long most = MaxRuns();
  std::vector<long> sample;
  for (long i = 0; i < std::min(total, most); ++i)
    sample.push_back(total <= most ? i + 1 : 1 + i * (total - 1) / (most - 1));
  int failedRuns = 0;
  for (const long n : sample) {
    SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(total));
    const TOutcome o = Run(n, code);
    SCOPED_TRACE("the failed call: " + Failed);
    // Before the batch session starts, the program's own start (its log, its
    // folders) may fail: that is the start's failure, status 1, and no
    // session ran whose result the result file could give. A result file
    // that cannot be written is told by status 6, the driver's only way to
    // learn it.
    const bool sessionStarted = o.Log.find(kSessionStart) != std::string::npos;
    ASSERT_TRUE(o.Status == ecSuccess || o.Status == ecBatchFailed ||
                (o.Status == ecStartFailed && !sessionStarted) || (o.Status == ecSelfTestFailed && o.Result.empty()))
        << "status " << o.Status << " (a signal is 128 + its number)\n"
        << o.Log << o.Err;
    EXPECT_EQ(FaultsSnapshot(File("delivery")), delivery) << "the delivery is the program's input: it stays as delivered";
    if (o.Status == ecSuccess) {
      // A failed call that did not matter: the session found all it finds.
      ASSERT_FALSE(o.Session.empty()) << o.Log;
      EXPECT_EQ(SessionFindings(o.Session), findings) << o.Log;
      EXPECT_EQ(XmlElement(o.Result, "ResultInfo"), "<none>") << o.Result;
      continue;
    }
    ++failedRuns;
    // A start that fails at its own log says why on the standard error.
    EXPECT_TRUE(o.Log.find(systemText) != std::string::npos ||
                (o.Status == ecStartFailed && o.Err.find(systemText) != std::string::npos))
        << o.Log << o.Err;
    if (o.Status == ecBatchFailed) {
      EXPECT_NE(XmlElement(o.Result, "ResultInfo").find(systemText), std::string::npos) << o.Result << "\n" << o.Log;
    }
    // The next run on the same folders works.
    const TOutcome next = Run(0, code);
    ASSERT_EQ(next.Status, ecSuccess) << next.Log << next.Err;
    ASSERT_EQ(SessionFindings(next.Session), findings) << next.Session << "\n" << next.Log;
  }
  RecordProperty("calls", std::to_string(total));
  RecordProperty("failed runs", std::to_string(failedRuns));
  std::printf("%ld calls, %zu runs, %d failed\n", total, sample.size(), failedRuns);
}

INSTANTIATE_TEST_SUITE_P(Errors, FaultInjectionRun, ::testing::Values(ENOSPC, EIO),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == ENOSPC ? "ENOSPC" : "EIO");
                         });

}  // namespace
}  // namespace zavek
