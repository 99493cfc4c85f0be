// The CFG tree editor over a large CFG: a generated file of the newest
// structure version with 50 data sets of 200 fields (about 200,000 nodes).
//
// Open: the editor's load (its trial read, the working read, the project
// built, the tree made) and every branch expanded (each node's children and
// its caption asked, as a view showing everything does), against the CFG
// reader reading the same file alone, in the same run. Peak memory: each of
// the two in a child process of its own (its peak resident set, VmHWM, as
// the child reports it at its end: a spawned child's own rusage would count
// the parent's pages it shared before exec).
// Goals: time at most 3 times, peak memory at most 2 times the read alone
// (counters "time_ratio", "memory_ratio" of BM_OpenAgainstRead).
// Add: the field's add command on the last field of a 10,000-field set, with
// its tree request; its time must not grow with the set (no scan).
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Common/system/FileInfoMain.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "project/Project.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "ui/presenters/cfgtree/CfgTree.h"

extern char** environ;

namespace zavek {
namespace {

namespace fs = std::filesystem;

void InstallCfg() {
  static const bool done = [] {
    SetProgramVersionText("1.17.12.0088");
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
    LogDisable();
    return true;
  }();
  (void)done;
}

// The fixture's one data set made into `sets` of `fields` fields each, saved
// by the writer (the newest structure version).
std::string Generate(int sets, int fields, const std::string& name) {
  InstallCfg();
  const fs::path file = fs::temp_directory_path() / name;
  if (fs::exists(file)) return file.string();
  TMetadataTAMBRIX md{GetAppParams()};
  if (!md.LoadMetadataForDesigned(std::string(ZAVEK_BENCH_DATA_DIR) + "/ui/cfgtree.cfg", true, false, false))
    std::abort();
  TMDODatasets& list = md.Metadata()->Datasets();
  TMDODataset& first = *list.Items(0);
  const TMDODatasetField& model = *first.Fields().Items(1);
  for (int s = 0; s < sets; ++s) {
    TMDODataset* ds = s == 0 ? &first : list.Add();
    if (s > 0) {
      ds->Assign(first);
      ds->Id = StrFormat("D%d", s);
    }
    for (int f = ds->Fields().GetCount(); f < fields; ++f) {
      TMDODatasetField* field = ds->Fields().Add();
      field->Assign(model);
      field->Id = StrFormat("F%d", f);
    }
  }
  md.MD_Save(file.string());
  return file.string();
}

void ReadAlone(const std::string& file) {
  TMetadataTAMBRIX md{GetAppParams()};
  if (!md.LoadMetadataForDesigned(file, true, false, false)) std::abort();
}

// Every branch opened: the children and the caption of every node.
size_t ExpandAll(const TCfgTreePresenter& p, TRowKey row) {
  size_t n = 0;
  for (int i = 0, count = p.RowCount(row); i < count; ++i) {
    const TRowKey child = p.Row(row, i);
    benchmark::DoNotOptimize(p.Text(child, 0));
    n += 1 + ExpandAll(p, child);
  }
  return n;
}

size_t OpenAndExpand(const std::string& file) {
  TCfgTreePresenter p(GetAppParams(), TCfgTreeServices{});
  p.LoadCFGFile(file, false);
  return ExpandAll(p, kRootRow);
}

// The child mode: the bench started again with ZAVEK_CFGTREE_CHILD=read|open
// and ZAVEK_CFGTREE_FILE does that one job and ends before benchmark's main.
[[maybe_unused]] const bool kChild = [] {
  const char* mode = getenv("ZAVEK_CFGTREE_CHILD");
  const char* file = getenv("ZAVEK_CFGTREE_FILE");
  if (!mode || !file) return false;
  InstallCfg();
  if (std::string(mode) == "read")
    ReadAlone(file);
  else
    OpenAndExpand(file);
  if (const char* out = getenv("ZAVEK_CFGTREE_OUT")) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("VmHWM:", 0) == 0) std::ofstream(out) << std::stol(line.substr(6));
  }
  std::fflush(nullptr);
  _exit(0);
}();

// Peak resident set (KB) of the bench started again in a child mode.
long ChildPeakKb(const char* mode, const std::string& file) {
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  const std::string report = (fs::temp_directory_path() / "zavek_cfgtree_peak.txt").string();
  std::string m = std::string("ZAVEK_CFGTREE_CHILD=") + mode, f = "ZAVEK_CFGTREE_FILE=" + file,
              o = "ZAVEK_CFGTREE_OUT=" + report;
  char* argv[] = {exe.data(), nullptr};
  char* env[] = {m.data(), f.data(), o.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv, env) != 0) return -1;
  int status = 0;
  rusage ru{};
  while (wait4(pid, &status, 0, &ru) < 0) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  long kb = -1;
  std::ifstream(report) >> kb;
  return kb;
}

void BM_ReadAlone(benchmark::State& state) {
  const std::string file = Generate(50, 200, "zavek_cfgtree_50x200.cfg");
  for (auto _ : state) ReadAlone(file);
}
BENCHMARK(BM_ReadAlone)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OpenAndExpandAll(benchmark::State& state) {
  const std::string file = Generate(50, 200, "zavek_cfgtree_50x200.cfg");
  size_t nodes = 0;
  for (auto _ : state) nodes = OpenAndExpand(file);
  state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_OpenAndExpandAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// Both in one benchmark, alternating, so the ratio compares like with like.
void BM_OpenAgainstRead(benchmark::State& state) {
  const std::string file = Generate(50, 200, "zavek_cfgtree_50x200.cfg");
  double read = 0, open = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    ReadAlone(file);
    auto t1 = std::chrono::steady_clock::now();
    OpenAndExpand(file);
    auto t2 = std::chrono::steady_clock::now();
    read += std::chrono::duration<double>(t1 - t0).count();
    open += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["time_ratio"] = open / read;
  const long readKb = ChildPeakKb("read", file), openKb = ChildPeakKb("open", file);
  state.counters["read_peak_mb"] = static_cast<double>(readKb) / 1024.0;
  state.counters["open_peak_mb"] = static_cast<double>(openKb) / 1024.0;
  state.counters["memory_ratio"] = readKb > 0 ? static_cast<double>(openKb) / static_cast<double>(readKb) : -1;
}
BENCHMARK(BM_OpenAgainstRead)->Unit(benchmark::kMillisecond)->Iterations(3);

// Where the open spends its time: the trial read, the working read, the
// project built, the tree made and every branch expanded (counters in ms).
void BM_OpenPhases(benchmark::State& state) {
  const std::string file = Generate(50, 200, "zavek_cfgtree_50x200.cfg");
  double t[5] = {};
  auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    {
      TMDProject trial(GetAppParams());
      trial.LoadMetadataTambrix(file, true, true);
    }
    auto t1 = std::chrono::steady_clock::now();
    TMDProject project(GetAppParams());
    project.LoadMetadataTambrix(file, true, true);
    auto t2 = std::chrono::steady_clock::now();
    project.BuildMDTambrix();
    auto t3 = std::chrono::steady_clock::now();
    TCfgTreeNodes nodes;
    project.MDTambrix().Metadata()->AddVirtualNode(nodes, nullptr);
    auto t4 = std::chrono::steady_clock::now();
    size_t n = 0;
    for (TCfgTreeNodes::TId id = 1; id < nodes.Count(); ++id)
      if (nodes.Alive(id) && nodes.Obj(id)) {
        benchmark::DoNotOptimize(Cp1251ToUtf8(nodes.Obj(id)->SetValuesToTree(0, nodes.Index(id))));
        ++n;
      }
    auto t5 = std::chrono::steady_clock::now();
    t[0] += ms(t0, t1), t[1] += ms(t1, t2), t[2] += ms(t2, t3), t[3] += ms(t3, t4), t[4] += ms(t4, t5);
  }
  const double k = static_cast<double>(state.iterations());
  state.counters["trial_ms"] = t[0] / k;
  state.counters["read_ms"] = t[1] / k;
  state.counters["build_ms"] = t[2] / k;
  state.counters["tree_ms"] = t[3] / k;
  state.counters["captions_ms"] = t[4] / k;
}
BENCHMARK(BM_OpenPhases)->Unit(benchmark::kMillisecond)->Iterations(3);

// The add command on the last field of one large set, as the menu runs it.
void BM_AddFieldAfterTheLast(benchmark::State& state) {
  const int fields = static_cast<int>(state.range(0));
  const std::string file =
      Generate(1, fields, "zavek_cfgtree_1x" + std::to_string(fields) + ".cfg");
  TCfgTreePresenter p(GetAppParams(), TCfgTreeServices{});
  p.LoadCFGFile(file, false);
  TMDODatasetFields& list = p.Metadata()->Datasets().Items(0)->Fields();
  TMenuItemDescr add;
  add.Command = 1;  // "Добавить поле"
  for (auto _ : state) {
    TMDODatasetField* last = list.Items(list.GetCount() - 1);
    p.ChooseMenu(p.FindNodeOfObject(last), add);
  }
  state.counters["fields"] = static_cast<double>(list.GetCount());
}
BENCHMARK(BM_AddFieldAfterTheLast)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace
}  // namespace zavek
