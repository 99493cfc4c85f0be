// Record output: SaveRec of 1,000,000 correct records of 20 fields (STRING,
// INT, REAL, DATE texts as the conversion leaves them) into a writer without
// a file, restarted when full, against the floor: the same bytes copied field
// by field with the separators into one reused buffer. Both sides produce the
// same bytes, checked over eight record variants before timing; the timed
// rows leave the last variant's texts in the fields, as the parser would. Report: ns per row; the ratio is
// Floor / SaveRec (goal at least 0.5).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "datafiles/BufferLibrary.h"
#include "platform/FormatSettings.h"
#include "runtime/MDEDataSet.h"

namespace zavek {
namespace {

constexpr int kRows = 1000000;
constexpr int kFields = 20;
constexpr int kVariants = 8;  // the bytes of both sides are compared over these
constexpr int32_t kBuffer = 10000000;

// The field values of one record variant (8-bit texts).
std::string Value(int field, int variant) {
  char buf[64];
  switch (field % 4) {
    case 0:
      std::snprintf(buf, sizeof buf, "Name %d of the client %d", field, variant * 7919 % 1000);
      break;
    case 1:
      std::snprintf(buf, sizeof buf, "%d", 100000 + variant * 37 + field);
      break;
    case 2:
      std::snprintf(buf, sizeof buf, "%d.%02d", variant * 13 + field, (variant * 7 + field) % 100);
      break;
    default:
      std::snprintf(buf, sizeof buf, "%02d.%02d.20%02d", 1 + variant % 28, 1 + field % 12, 10 + variant);
      break;
  }
  return buf;
}

enumTypeField TypeOf(int field) {
  static constexpr enumTypeField kTypes[] = {tfSTRING, tfINT, tfREAL, tfDATE};
  return kTypes[field % 4];
}

struct TRig {
  TAppParams AppParams;
  TMDODataset Model{nullptr, AppParams};
  TMDEDataSets List;
  TMDEDataSet* DS = nullptr;
  std::vector<std::vector<std::string>> Values;  // [variant][field]

  TRig() {
    SetProgramFormatSettings();
    if (!TBufferWriterCreate && !BufferLibraryLoad()) {
      std::fprintf(stderr, "%s\n", BufferLibraryError().c_str());
      std::exit(1);
    }
    Model.Id = "BENCH";
    Model.DelimFields = "|";
    Model.DelimRecords = "\r\n";
    DS = List.Add();
    DS->DataSet = &Model;
    for (int i = 0; i < kFields; ++i) {
      TMDODatasetField* f = Model.Fields().Add();
      f->Id = "F" + std::to_string(i);
      f->TypeField = TypeOf(i);
      f->IgnoreInDS = efafSetOff;
      f->PFieldKOAssigned = true;
      f->ValueStrOutNotDB.assign(TMDODatasetField::kValueBufferSize, '\0');
      DS->OutFields.push_back(f);
    }
    Values.resize(kVariants);
    for (int v = 0; v < kVariants; ++v)
      for (int i = 0; i < kFields; ++i) Values[v].push_back(Value(i, v));
    DS->BuffWrite = NewBufferWriter("|", "\r\n", kBuffer, std::string(), false);
  }

  // The parser's part: the converted texts of a record in the fields.
  void Fill(int variant) {
    for (int i = 0; i < kFields; ++i) {
      TMDODatasetField& f = *DS->OutFields[static_cast<size_t>(i)];
      const std::string& s = Values[static_cast<size_t>(variant)][static_cast<size_t>(i)];
      std::memcpy(f.ValueStrOutNotDB.data(), s.data(), s.size());
      f.ValueStrOutNotDB[s.size()] = '\0';
      f.ValueStrOutNotDBLen = static_cast<int32_t>(s.size());
    }
  }

  void SaveRec() {
    TBufferWriter& w = *DS->BuffWrite;
    if (w.BufferIsFull()) w.BufferRestart();
    List.SaveRec(0);
  }
};

// The floor: the same bytes, value and separator, into a reused buffer.
struct TFloor {
  std::unique_ptr<char[]> Buffer{new char[kBuffer]};
  int32_t Pos = 0;

  void Row(const TRig& rig) {
    if (Pos > kBuffer - 100000) Pos = 0;
    for (int i = 0; i < kFields; ++i) {
      const TMDODatasetField& f = *rig.DS->OutFields[static_cast<size_t>(i)];
      std::memcpy(Buffer.get() + Pos, f.ValueStrOutNotDB.data(), static_cast<size_t>(f.ValueStrOutNotDBLen));
      Pos += f.ValueStrOutNotDBLen;
      if (i + 1 < kFields) {
        Buffer[Pos++] = '|';
      } else {
        Buffer[Pos++] = '\r';
        Buffer[Pos++] = '\n';
      }
    }
  }
};

TRig& Rig() {
  static TRig rig;
  return rig;
}

// Both sides write the same bytes for every variant.
void CheckSameBytes() {
  TRig& rig = Rig();
  TFloor floor;
  rig.DS->BuffWrite->BufferRestart();
  for (int v = 0; v < kVariants; ++v) {
    rig.Fill(v);
    rig.SaveRec();
    floor.Row(rig);
  }
  if (rig.DS->BuffWrite->FPosition != floor.Pos ||
      std::memcmp(rig.DS->BuffWrite->FBuffer, floor.Buffer.get(), static_cast<size_t>(floor.Pos)) != 0) {
    std::fprintf(stderr, "SaveRec and the floor differ\n");
    std::abort();
  }
}

void PerRow(benchmark::State& state) {
  state.counters["ns/row"] = benchmark::Counter(static_cast<double>(kRows) * static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SaveRec(benchmark::State& state) {
  CheckSameBytes();
  TRig& rig = Rig();
  for (auto _ : state) {
    for (int r = 0; r < kRows; ++r) rig.SaveRec();
    benchmark::DoNotOptimize(rig.DS->BuffWrite->FPosition);
  }
  PerRow(state);
}
BENCHMARK(BM_SaveRec)->Unit(benchmark::kMillisecond);

void BM_Floor(benchmark::State& state) {
  TRig& rig = Rig();
  TFloor floor;
  for (auto _ : state) {
    for (int r = 0; r < kRows; ++r) floor.Row(rig);
    benchmark::DoNotOptimize(floor.Pos);
  }
  PerRow(state);
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zavek

BENCHMARK_MAIN();
