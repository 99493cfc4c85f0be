// TMDReader.Read of a generated version-31 CFG file of 50 data sets with 100
// fields each, against the plainest reading of the same bytes: the file read
// whole, cut into lines with std::getline and each line split on ";" into a
// vector of strings. The reader does the same cutting and, on top, the field
// counts, the version search, the parents, the escapes, the value checks and
// the defaults; its builder here does nothing, so that only reading is timed.
//
// Goal: at least half as fast as the plain split (ratio >= 0.5).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>
#include <vector>

#include "metadata/cfg/MDIHist.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace {

using namespace zavek;

std::string GeneratedCfg() {
  std::string t;
  t += "OPERATIONMODES\r\n10;1;ORACLE;1;1;1;2012;256;0;1;0;1;0;0\r\n";
  t += "OLMDATASETMETADATA\r\n1.17.12.0088;50;0.0.0.0\r\n";
  for (int d = 0; d < 50; ++d) {
    t += "# data set " + std::to_string(d) + "\r\n";
    t += "OLMDATASETMETADATA\\DATASET\r\n";
    t += "DS" + std::to_string(d) + Utf8ToCp1251(";Набор данных;О;ЭСД;\\r\\n;\\t;;;;;1251;0;FILE;;\r\n");
    t += "OLMDATASETMETADATA\\DATASET\\FIELDS;100\r\n";
    for (int f = 1; f <= 100; ++f)
      t += std::to_string(f) + ";F" + std::to_string(f) + Utf8ToCp1251(";Поле;STRING;;255;;a\\;b;;;;;;;;;;;;;0\r\n");
  }
  return t;
}

const std::string& BenchFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/zavek_bench_reader.cfg";
    WriteFileAtomic(p, GeneratedCfg());
    return p;
  }();
  return path;
}

struct TNoBuild final : IMDCreater {
  void RunCreate() override {}
};

void BM_TMDReaderRead(benchmark::State& state) {
  MDIHist();  // built once at start-up in the program
  TMDReader reader;
  reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader&, TMDIStructVerInfo&, TMDOMetadata*) {
    return std::unique_ptr<IMDCreater>(new TNoBuild);
  });
  TAppParams appParams;
  TMDOMetadata target{appParams};
  for (auto _ : state) {
    bool ok = reader.Read(BenchFile(), &target, MDIAttrChOffNone, false);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(GeneratedCfg().size()));
}
BENCHMARK(BM_TMDReaderRead)->Unit(benchmark::kMillisecond);

void BM_GetlineSplit(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in(ReadWholeFile(BenchFile()));
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<std::string>& values = rows.emplace_back();
      size_t start = 0;
      for (size_t semi; (semi = line.find(';', start)) != std::string::npos; start = semi + 1)
        values.emplace_back(line, start, semi - start);
      values.emplace_back(line, start);
    }
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(GeneratedCfg().size()));
}
BENCHMARK(BM_GetlineSplit)->Unit(benchmark::kMillisecond);

}  // namespace
