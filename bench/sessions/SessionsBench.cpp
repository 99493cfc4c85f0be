// The sessions page over a generated output folder of 1,000 session folders
// (each with its output info of two data sets), none of them in the list of
// known sessions yet.
//
// BM_ScanAlone: the session-folder scan (the rescan of the output folder
// into the list) alone; BM_ScanAloneOnTheCallingThread the same without a
// thread of its own. BM_ScanAndShow: "Перечитать сеансы" on the page (the
// same scan through the page's host), the page refreshed, every session row's
// texts, colour and expander asked as a view showing them does, and the
// first session opened (its data-set rows read from its output info). As in
// the window, the page's scan goes on a thread of its own while the calling
// thread (the GUI thread there) waits on its queue, and so does the page's
// reading of the list and the session folders; the longest stretch of
// the calling thread's own work is the stall ("stall_ms"), and "ratio" is
// the page's total against the scan alone in the same run, made on a thread
// of its own as the window makes it ("ratio_in_place": against the scan on
// the calling thread, which in some runs comes out up to a third faster).
// Goals: stall at most 50 ms; total at most 1.5 times the scan alone.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "platform/Cp1251.h"
#include "platform/MessageQueue.h"
#include "platform/StrFormat.h"
#include "reports/OutInfo.h"
#include "reports/OutInfoSessions.h"
#include "reports/SessionFolders.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"
#include "ui/presenters/integrity/SessionsPage.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;
constexpr int kSessions = 1000;

class TBenchFoldersHost final : public ISessionFoldersHost {
 public:
  std::string OutputFolder() override;
  std::string OperationsDescr(TFLOutInfo&, const std::string& Folder) override {
    return "Контроль " + fs::path(Folder).filename().string();
  }
  void LockControlFile() override {}
  void UnLockControlFile() override {}
  int AskSkipOrCancel(const std::string&, const std::string&, bool&) override { return faSkip; }
  int AskYesNoCancel(const std::string&, const std::string&, bool&) override { return faYes; }
  void BeginProgress(int32_t, const std::string&) override {}
  void IncProgress() override {}
  void EndProgress() override {}
};

class TBenchSessionsHost final : public ISessionsPageHost {
 public:
  explicit TBenchSessionsHost(std::string Folder) : Folder(std::move(Folder)) {}
  std::string ServiceFile() override { return Folder + "SessionsDSInfo.xml"; }
  std::string OutputFolder() override { return Folder + "Out/"; }
  void SetWatches(bool) override {}
  // As the window's host does: with Threaded the scan goes on a thread of
  // its own while the calling thread (the GUI thread there) waits on its
  // queue, free for its events; the time spent so is Waited.
  int ScanOutputFolder(std::unique_ptr<TFLCollectOutSessionDSInfo>& Saved) override {
    TCollectOutInfo collect;
    TReadOutDirSelf scan(collect, Folders, ServiceFile());
    int result = -1;
    OffTheGuiThread([&] { result = scan.Run(); });
    Saved = scan.TakeSavedSessions();
    return result;
  }
  // The page's own reading of the list and the folders goes the same way.
  void OffTheGuiThread(const std::function<void()>& Work) override {
    if (!Threaded) return Work();
    const auto start = std::chrono::steady_clock::now();
    std::atomic<bool> done{false};
    std::thread worker([&] {
      Work();
      done = true;
      Main.Wake();
    });
    Main.ProcessUntil([&] { return done.load(); });
    worker.join();
    Waited += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  bool Threaded = false;
  double Waited = 0;
  TMessageQueue Main;
  bool FolderFilesAccessible(const std::string&) override { return true; }
  std::optional<std::string> ChooseSessionFolder() override { return std::nullopt; }
  int AddSessionFolder(const std::string&) override { return 0; }
  bool OutputFolderWritable() override { return true; }
  bool OpenDocument(const std::string&) override { return false; }
  std::string Folder;
  TBenchFoldersHost Folders;
};

// The output folder, made once per process.
const std::string& BenchFolder() {
  static const std::string folder = [] {
    const fs::path root = fs::temp_directory_path() / "zavek_bench_sessions/";
    fs::remove_all(root);
    fs::create_directories(root / "Out");
    for (int i = 0; i < kSessions; ++i) {
      const std::string name = StrFormat("2025.%02d.%02d %02d.%02d.%02d.%03d", 1 + i % 12, 1 + i % 28, i % 24,
                                         (i / 24) % 60, i % 60, i % 1000);
      fs::create_directories(root / "Out" / name);
      TFLOutInfo info;
      for (const char* id : {"DS_CL", "DS_ACC"}) {
        TFLDataset& ds = info.DATASETS->AddDataset();
        ds.ID = id;
        ds.DATASETNAME = Utf8ToCp1251("Сведения о клиентах");
        ds.DATASETSKO->AddDatasetKO().ID = std::string("KO_") + id;
      }
      info.Save((root / "Out" / name / "OutInfo.xml").string());
    }
    LogDisable();
    SetOutputDir((root / "Out/").string());
    return root.string();
  }();
  return folder;
}

std::string TBenchFoldersHost::OutputFolder() { return BenchFolder() + "Out/"; }

void ForgetList() { fs::remove(BenchFolder() + "SessionsDSInfo.xml"); }

double g_scanSeconds = 0, g_scanInPlaceSeconds = 0;

// The scan alone, on a thread of its own as the window runs it (Threaded),
// or on the calling thread.
double ScanAloneSeconds(benchmark::State& state, bool Threaded) {
  TBenchSessionsHost host(BenchFolder());
  host.Threaded = Threaded;
  double total = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetList();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TFLCollectOutSessionDSInfo> saved;
    benchmark::DoNotOptimize(host.ScanOutputFolder(saved));
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return total / double(state.iterations());
}

void BM_ScanAloneOnTheCallingThread(benchmark::State& state) { g_scanInPlaceSeconds = ScanAloneSeconds(state, false); }
BENCHMARK(BM_ScanAloneOnTheCallingThread)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScanAlone(benchmark::State& state) { g_scanSeconds = ScanAloneSeconds(state, true); }
BENCHMARK(BM_ScanAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScanAndShow(benchmark::State& state) {
  TBenchSessionsHost host(BenchFolder());
  host.Threaded = true;
  double total = 0, stall = 0, view = 0;
  int rows = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ForgetList();
    TSessionsPagePresenter page(host, true);
    state.ResumeTiming();
    double longest = 0;
    auto timed = [&](auto&& call) {
      const auto start = std::chrono::steady_clock::now();
      call();
      const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      longest = std::max(longest, s);
      return s;
    };
    host.Waited = 0;
    double sum = timed([&] { page.Rescan(); });
    // The wait on the queue leaves the GUI thread free: the stall is the
    // rest of the call.
    longest = std::max(0.0, longest - host.Waited);
    const double shown = timed([&] {
      rows = page.RowCount(kRootRow);
      for (int i = 0; i < rows; ++i) {
        const TRowKey row = page.Row(kRootRow, i);
        for (int c = 0; c < page.ColumnCount(); ++c) benchmark::DoNotOptimize(page.Text(row, c));
        benchmark::DoNotOptimize(page.Foreground(row, TSessionsPagePresenter::scContent));
        benchmark::DoNotOptimize(page.HasChildren(row));
      }
      // The first session opened, as the page opens the focused one.
      if (rows > 0) {
        const TRowKey first = page.Row(kRootRow, 0);
        if (page.CanFetchMore(first)) page.FetchMore(first);
        for (int c = 0, n = page.RowCount(first); c < n; ++c)
          benchmark::DoNotOptimize(page.Text(page.Row(first, c), TSessionsPagePresenter::scContent));
      }
    });
    sum += shown;
    view += shown;
    total += sum;
    stall = std::max(stall, longest);
  }
  const double mean = total / double(state.iterations());
  state.counters["sessions"] = rows;
  state.counters["stall_ms"] = stall * 1000;
  state.counters["view_ms"] = view * 1000 / double(state.iterations());
  state.counters["scan_alone_ms"] = g_scanSeconds * 1000;
  if (g_scanSeconds > 0) state.counters["ratio"] = mean / g_scanSeconds;
  if (g_scanInPlaceSeconds > 0) state.counters["ratio_in_place"] = mean / g_scanInPlaceSeconds;
}
BENCHMARK(BM_ScanAndShow)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace zavek
