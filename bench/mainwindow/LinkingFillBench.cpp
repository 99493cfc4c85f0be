// The main window's left tree filled from a large delivery, against the
// folder scan of the same folder without a window.
//
// The folder: 100,000 files in 1,000 subfolders, made once per run and read
// once before measuring (warm cache). ScanAlone: the folder scan into a new
// carrier collection on its worker thread, the caller waiting. Threaded: the
// scan on its worker while the GUI thread turns, then the linking page shown
// with the fill threads handing their rows over the GUI queue, until the last
// row is in the tree; "total_ms" from the scan's start to the last row,
// "longest_stall_ms" the longest single turn of the GUI thread (events,
// queued rows and a repaint of the trees). InPlace: the same with the trees
// filled on the GUI thread, for comparison.
// Goals: longest stall at most 50 ms; total at most 1.5 times the scan alone
// (the counter "total_vs_scan" of Threaded).
//
// LinkUnlink: the filled page of the same folder with a data set for its
// files; one file linked with "ПРИВЯЗАТЬ", then unlinked with "ОТВЯЗАТЬ",
// each until the rebuilt trees are in ("link_ms", "unlink_ms"), and the
// longest turn of the GUI thread meanwhile ("longest_stall_ms"; goal at most
// 50 ms): the rebuild of 100,000 rows runs on the fill thread.
// LinkUnlinkInPlace: the same with the rebuild on the GUI thread.
#include <stdlib.h>  // mkdtemp, setenv

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QtWidgets/QApplication>

#include "Common/strdll/StrDll.h"
#include "carriers/CarrierSession.h"
#include "carriers/MDCarrier.h"
#include "carriers/MasterFileLink.h"
#include "integrity/AddFileToCarrier.h"
#include "platform/MessageQueue.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "services/AppParams.h"
#include "ui/presenters/common/Look.h"
#include "ui/qt/MainWindowLinkingPage.h"
#include "ui/qt/QtLook.h"

namespace zavek {
namespace {

using TClock = std::chrono::steady_clock;
double MsSince(TClock::time_point Start) {
  return std::chrono::duration<double, std::milli>(TClock::now() - Start).count();
}

constexpr int kFolders = 1000;
constexpr int kFilesPerFolder = 100;

// The generated delivery, removed when the run ends.
struct TDelivery {
  TDelivery() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zavek_bench_delivery_XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    Path = pattern + "/";
    for (int d = 0; d < kFolders; ++d) {
      const std::string folder = Path + "d" + std::to_string(d) + "/";
      std::filesystem::create_directory(folder);
      for (int f = 0; f < kFilesPerFolder; ++f)
        std::ofstream(folder + "K_" + std::to_string(d) + "_" + std::to_string(f) + ".TXT") << "record\n";
    }
  }
  ~TDelivery() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  std::string Path;
};

TDelivery& Delivery() {
  static TDelivery delivery;
  return delivery;
}

void StartScan(TAddFileToCarrier& Scan, TMDCollectCarrier& Into) {
  Scan.SetContainingFolder(Delivery().Path);
  Scan.SetCollectCarriers(&Into);
  Scan.SetIncludeArchContent(true);
  Scan.Start();
}

int FileCount(TMDCollectCarrier& Carriers) {
  int n = 0;
  for (int i = 0; i < Carriers.Count(); ++i)
    if (auto* c = dynamic_cast<TMDCarrier*>(Carriers.Items(i))) n += c->Count();
  return n;
}

double ScanAloneMs() {
  TMDCarrierSession session;
  TAddFileToCarrier scan;
  const auto start = TClock::now();
  StartScan(scan, session.CollectCarrier());
  scan.WaitFor();
  const double ms = MsSince(start);
  if (FileCount(session.CollectCarrier()) != kFolders * kFilesPerFolder) throw std::runtime_error("scan incomplete");
  return ms;
}

void BM_ScanAlone(benchmark::State& State) {
  ScanAloneMs();  // the warm cache
  for (auto _ : State) {
    const double ms = ScanAloneMs();
    State.SetIterationTime(ms / 1000);
    State.counters["scan_ms"] = ms;
  }
}
BENCHMARK(BM_ScanAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The scan and the fill while the GUI thread turns; Threaded: the main queue
// serves the fill threads.
void ScanAndFill(benchmark::State& State, bool Threaded) {
  ScanAloneMs();
  const double scanMs = ScanAloneMs();
  for (auto _ : State) {
    TMessageQueue queue;
    TMessageQueue* before = SetMainThreadQueue(Threaded ? &queue : nullptr);
    TMDCarrierSession session;
    TMDProject project(GetAppParams());
    {
      TLinkingPageWidget page(TLinkingPage::THooks{});
      page.resize(1280, 640);
      page.show();
      QApplication::processEvents();
      double longest = 0;
      int turns = 0;
      double rowsAtLongest = 0;
      auto shownRows = [&] {
        int n = 0;
        for (const TLinkingTreeRows::TNode* top : page.Page().Source().Top()) n += static_cast<int>(top->Children.size());
        return n;
      };
      auto turn = [&] {
        const auto start = TClock::now();
        QApplication::processEvents();
        queue.ProcessMessages();
        page.SourceTree()->viewport()->repaint();
        page.MainTree()->viewport()->repaint();
        ++turns;
        if (MsSince(start) > longest) {
          longest = MsSince(start);
          rowsAtLongest = shownRows();
        }
      };
      const auto start = TClock::now();
      TAddFileToCarrier scan;
      StartScan(scan, session.CollectCarrier());
      while (!scan.Finished()) turn();
      scan.WaitFor();
      const double scanStall = longest;
      longest = 0;
      {
        // The scan's end on the GUI thread: the trees follow.
        const auto shown = TClock::now();
        page.Show(&session.CollectCarrier(), &project);
        longest = std::max(longest, MsSince(shown));
      }
      while (page.Page().Filling()) turn();
      turn();
      const double total = MsSince(start);
      int rows = 0;
      for (const TLinkingTreeRows::TNode* top : page.Page().Source().Top()) rows += static_cast<int>(top->Children.size());
      if (rows != kFolders * kFilesPerFolder) throw std::runtime_error("tree incomplete");
      State.SetIterationTime(total / 1000);
      State.counters["total_ms"] = total;
      State.counters["scan_ms"] = scanMs;
      State.counters["total_vs_scan"] = total / scanMs;
      State.counters["longest_stall_ms"] = std::max(longest, scanStall);
      State.counters["scan_stall_ms"] = scanStall;
      State.counters["fill_stall_ms"] = longest;
      // Where the longest turn of the fill came: the rows shown after it.
      State.counters["rows_at_longest"] = rowsAtLongest;
      State.counters["turns"] = turns;
    }
    SetMainThreadQueue(before);
  }
}

void BM_Threaded(benchmark::State& State) { ScanAndFill(State, true); }
BENCHMARK(BM_Threaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
void BM_InPlace(benchmark::State& State) { ScanAndFill(State, false); }
BENCHMARK(BM_InPlace)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

void LinkUnlink(benchmark::State& State, bool Threaded) {
  if (!CoverDllBound() && !BindCoverDll()) {
    State.SkipWithError("libvadaz.so not found beside the benchmark");
    return;
  }
  ScanAloneMs();
  for (auto _ : State) {
    TMessageQueue queue;
    TMessageQueue* before = SetMainThreadQueue(Threaded ? &queue : nullptr);
    TMDCarrierSession session;
    {
      TAddFileToCarrier scan;
      StartScan(scan, session.CollectCarrier());
      scan.WaitFor();
    }
    TMDProject project(GetAppParams());
    auto& ko = project.ListDSKO().AddNew<TMDDataSetKO>();
    ko.SetMDName("K1");
    ko.SetMDCaption("Клиенты");
    ko.FileSetting().FFileMask = "K_*.TXT";
    TMDDSLink& link = project.Links().AddNew<TMDDSLink>();
    TMDDatasetURL* target = link.GetDSURL(link.AddDS(ko));
    {
      TLinkingPageWidget page(TLinkingPage::THooks{});
      page.resize(1280, 640);
      page.show();
      double longest = 0;
      auto turn = [&] {
        const auto start = TClock::now();
        QApplication::processEvents();
        queue.ProcessMessages();
        page.SourceTree()->viewport()->repaint();
        page.MainTree()->viewport()->repaint();
        longest = std::max(longest, MsSince(start));
      };
      page.Show(&session.CollectCarrier(), &project);
      while (page.Page().Filling()) turn();
      turn();
      longest = 0;
      // A command is one turn of the GUI thread, then the rows come.
      auto command = [&](const std::function<int()>& Run) {
        const auto start = TClock::now();
        if (Run() != 1) throw std::runtime_error("nothing changed");
        longest = std::max(longest, MsSince(start));
        while (page.Page().Filling()) turn();
        turn();
        return MsSince(start);
      };
      TMDFile* file = static_cast<TMDFile*>(page.Page().Source().Top().at(0)->Children.at(0)->Object);
      const double linkMs = command([&] { return page.Page().SendRight({file}, target); });
      const double linkStall = longest;
      longest = 0;
      TMDMasterFileLink* linked =
          static_cast<TMDMasterFileLink*>(page.Page().Main().Top().at(0)->Children.at(0)->Object);
      const double unlinkMs = command([&] { return page.Page().Unlink({linked}); });
      if (page.Page().FreeFileCount() != kFolders * kFilesPerFolder) throw std::runtime_error("tree incomplete");
      State.SetIterationTime((linkMs + unlinkMs) / 1000);
      State.counters["link_ms"] = linkMs;
      State.counters["unlink_ms"] = unlinkMs;
      State.counters["link_stall_ms"] = linkStall;
      State.counters["unlink_stall_ms"] = longest;
      State.counters["longest_stall_ms"] = std::max(linkStall, longest);
    }
    SetMainThreadQueue(before);
  }
}
void BM_LinkUnlinkThreaded(benchmark::State& State) { LinkUnlink(State, true); }
BENCHMARK(BM_LinkUnlinkThreaded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
void BM_LinkUnlinkInPlace(benchmark::State& State) { LinkUnlink(State, false); }
BENCHMARK(BM_LinkUnlinkInPlace)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace zavek

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  zavek::ApplyProgramLook(zavek::kDefaultVisualStyle);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
