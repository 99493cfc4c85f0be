// The metadata editor on a large project: a generated CFG of the newest
// structure with 50 loaded data sets of 200 fields, 50 external data sets
// and 50 operations. Timed: opening it in the editor (the read with the
// check, the project built, the lists filled), the modified check of the
// save question (the project copied and compared), and, in the same run,
// the CFG reader reading the same file alone into a metadata model.
//
// Goals: open <= 3x the read; the modified check <= 1x the read.
// The operation designer on the same project: opening it on one operation
// (the working copy and its snapshot) <= 2x the read; 1,000 action updates
// compare nothing; one edit costs one comparison; an unchanged close none.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>

#include "Common/system/FileInfoMain.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MDIHist.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "services/AppParams.h"
#include "ui/presenters/editor/MetadataEditor.h"
#include "ui/presenters/operation/OperationDesigner.h"
#include "ui/presenters/common/PresenterServices.h"

namespace {

using namespace zavek;

constexpr int kSets = 50, kFields = 200;

std::string GeneratedCfg() {
  std::string t = "OPERATIONMODES\r\n10;1;MSSQL;0;1;1;2012;256;0;1;0;1;0;0\r\n";
  t += "OLMDATASETMETADATA\r\n1.17.12.0088;" + std::to_string(kSets) + ";0.0.0.0\r\n";
  for (int d = 0; d < kSets; ++d) {
    const std::string n = std::to_string(d);
    t += "OLMDATASETMETADATA\\DATASET\r\n";
    t += "DS" + n + Utf8ToCp1251(";Набор данных " + n) +
         ";\xCE;\xDD\xD1\xC4;\\r\\n;|;dd.mm.yyyy;hh:nn:ss;dd.mm.yyyy hh:nn:ss;.;1251;0;FILE;;\r\n";
    t += "OLMDATASETMETADATA\\DATASET\\FIELDS;" + std::to_string(kFields) + "\r\n";
    for (int f = 1; f <= kFields; ++f)
      t += std::to_string(f) + ";F" + std::to_string(f) + Utf8ToCp1251(";Поле;STRING;50;;;;;;;;;;;;;;;;0\r\n");
  }
  t += "OLMDATASETKOMETADATA\r\n" + std::to_string(kSets) + "\r\n";
  for (int d = 0; d < kSets; ++d) {
    t += "OLMDATASETKOMETADATA\\DATASETKO\r\nKO" + std::to_string(d) + Utf8ToCp1251(";ЭСД;Внешний набор\r\n");
    t += "OLMDATASETKOMETADATA\\DATASETKO\\FIELDS;" + std::to_string(kFields) + "\r\n";
    for (int f = 1; f <= kFields; ++f)
      t += std::to_string(f) + ";K" + std::to_string(f) + Utf8ToCp1251(";Поле;STRING;50;;;;;;;;\r\n");
  }
  t += "DATAFILEMETADATA\r\n" + std::to_string(kSets) + "\r\n";
  for (int d = 0; d < kSets; ++d)
    t += "DATAFILEMETADATA\\FILESETTINGS\r\nKO" + std::to_string(d) + ";K" + std::to_string(d) +
         "_*.TXT;;1251;|;\\r\\n;0;;;;.,;0;;1;1;Table;Rec;;0;\";Meta\r\n";
  t += "OPERATIONSMETADATA\r\n" + std::to_string(kSets) + "\r\n";
  for (int d = 0; d < kSets; ++d) {
    const std::string n = std::to_string(d);
    t += "OPERATIONSMETADATA\\OPERATIONSONDATASET;" + std::to_string(kFields) + ";\xCA\xCE\xCD\xC2\r\n";
    for (int f = 1; f <= kFields; ++f)
      t += std::to_string(f) + ";KO" + n + ";;K" + std::to_string(f) + ";DS" + n + ";F" + std::to_string(f) + ";\r\n";
  }
  return t;
}

const std::string& BenchFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/zavek_bench_editor.cfg";
    WriteFileAtomic(p, GeneratedCfg());
    return p;
  }();
  return path;
}

void Setup() {
  static const bool once = [] {
    SetProgramVersionText("1.17.12.0088");
    RegisterProjectClasses();
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
    MDIHist();
    return true;
  }();
  (void)once;
}

class TOneFile final : public IFileChooser {
 public:
  std::optional<std::string> OpenFile(const std::string&, const std::string&, const std::string&) override {
    return BenchFile();
  }
  std::optional<std::string> SaveFile(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
};

struct TEditorBench {
  TMDProject Project{GetAppParams()};
  TSystemClock Clock;
  TOneFile Files;
  TNoKeyboardLayout Keyboard;
  TPresenterServices Services{&Clock, nullptr, &Files, nullptr, nullptr, nullptr, nullptr, nullptr, &Keyboard};
  TMetadataEditorPresenter Editor{Project, Services, {}};
};

void BM_ReaderAlone(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    TMDReader reader;
    TMDOMetadata md{GetAppParams()};
    const bool ok = reader.Read(BenchFile(), &md, MDIAttrChOffNone, false);
    if (!ok) {
      state.SkipWithError("the generated CFG does not read");
      break;
    }
    benchmark::DoNotOptimize(md);
  }
}
BENCHMARK(BM_ReaderAlone)->Unit(benchmark::kMillisecond);

void BM_EditorOpen(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    state.PauseTiming();
    auto bench = std::make_unique<TEditorBench>();
    bench->Editor.Open();
    state.ResumeTiming();
    if (!bench->Editor.Execute(eaOpen) || bench->Editor.ListDS().FlatCount() != kSets) {
      state.SkipWithError("the editor did not open the generated CFG");
      break;
    }
    state.PauseTiming();
    bench.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EditorOpen)->Unit(benchmark::kMillisecond);

void BM_ModifiedCheck(benchmark::State& state) {
  Setup();
  TEditorBench bench;
  bench.Editor.Open();
  if (!bench.Editor.Execute(eaOpen)) {
    state.SkipWithError("the editor did not open the generated CFG");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(bench.Editor.IsEqualsProject());
}
BENCHMARK(BM_ModifiedCheck)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {
void BM_ProjectAssignOnly(benchmark::State& state) {
  Setup();
  TEditorBench bench;
  bench.Editor.Open();
  bench.Editor.Execute(eaOpen);
  TMDProject copy(GetAppParams());
  for (auto _ : state) copy.Assign(&bench.Project);
}
BENCHMARK(BM_ProjectAssignOnly)->Unit(benchmark::kMillisecond);

// The same copy through a temporary tree, the general path Assign leaves
// only the odd class to: what the direct copy saves.
void BM_ProjectAssignThroughTree(benchmark::State& state) {
  Setup();
  TEditorBench bench;
  bench.Editor.Open();
  bench.Editor.Execute(eaOpen);
  TMDProject copy(GetAppParams());
  for (auto _ : state) copy.AssignThroughTree(&bench.Project);
}
BENCHMARK(BM_ProjectAssignThroughTree)->Unit(benchmark::kMillisecond);

void BM_ProjectEqualsOnly(benchmark::State& state) {
  Setup();
  TEditorBench bench;
  bench.Editor.Open();
  bench.Editor.Execute(eaOpen);
  TMDProject copy(GetAppParams());
  copy.Assign(&bench.Project);
  for (auto _ : state) benchmark::DoNotOptimize(copy.Equals(&bench.Project));
}
BENCHMARK(BM_ProjectEqualsOnly)->Unit(benchmark::kMillisecond);
}  // namespace

namespace {
// The designer opened on the first operation of the opened project.
void BM_OperationDesignerOpen(benchmark::State& state) {
  Setup();
  TEditorBench bench;
  bench.Editor.Open();
  if (!bench.Editor.Execute(eaOpen)) {
    state.SkipWithError("the editor did not open the generated CFG");
    return;
  }
  for (auto _ : state) {
    std::optional<TOperationDesignerPresenter> designer;
    designer.emplace(bench.Project, 0, "NEW");
    if (!designer->Open()) {
      state.SkipWithError("the designer did not open");
      break;
    }
    state.PauseTiming();
    designer.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OperationDesignerOpen)->Unit(benchmark::kMillisecond);

// 1,000 action updates, one edit with its comparison, then an unchanged
// close of a second designer; the comparisons are counted.
void BM_OperationDesignerUpdatesAndEdit(benchmark::State& state) {
  Setup();
  TEditorBench bench;
  bench.Editor.Open();
  if (!bench.Editor.Execute(eaOpen)) {
    state.SkipWithError("the editor did not open the generated CFG");
    return;
  }
  int comparisons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    TOperationDesignerPresenter designer(bench.Project, 0, "Op");
    designer.Open();
    state.ResumeTiming();
    for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(designer.SaveEnabled());
    designer.DeleteLink(0);
    benchmark::DoNotOptimize(designer.SaveEnabled());
    comparisons = designer.Comparisons();
    state.PauseTiming();
    TOperationDesignerPresenter unchanged(bench.Project, 0, "Op");
    unchanged.Open();
    state.ResumeTiming();
    benchmark::DoNotOptimize(unchanged.PressClose());
    comparisons += unchanged.Comparisons();
  }
  state.counters["comparisons"] = comparisons;
}
BENCHMARK(BM_OperationDesignerUpdatesAndEdit)->Unit(benchmark::kMillisecond);
}  // namespace
