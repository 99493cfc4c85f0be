// The attribute catalogue is built once at start-up and then asked for
// entries by key for every attribute of every structure version and every
// row of a CFG file: both must stay cheap.
//
// Goal: the catalogue built within 1 ms, and all its keys looked up within
// 100 us.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "metadata/catalog/AttributeCatalog.h"
#include "platform/AsciiCase.h"

namespace zavek {
namespace {

void BM_BuildCatalogue(benchmark::State& state) {
  for (auto _ : state) {
    auto attributes = MakeMDIAttributes(MDIAttributeTable);
    benchmark::DoNotOptimize(attributes.get());
  }
  state.SetItemsProcessed(state.iterations() * MDIAttributeCount);
}
BENCHMARK(BM_BuildCatalogue);

// Every key of the catalogue, half of them in lower case.
void BM_GetAttrInfoByKind(benchmark::State& state) {
  const auto attributes = MakeMDIAttributes(MDIAttributeTable);
  std::vector<std::string> keys;
  for (size_t i = 0; i < MDIAttributeTable.size(); ++i) {
    keys.push_back(i % 2 ? AsciiLowerCopy(MDIAttributeTable[i].Kind) : std::string(MDIAttributeTable[i].Kind));
  }
  for (auto _ : state)
    for (const std::string& key : keys) benchmark::DoNotOptimize(attributes->GetAttrInfoByKind(key));
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.size()));
}
BENCHMARK(BM_GetAttrInfoByKind);

}  // namespace
}  // namespace zavek
