// The loaded data-set designer on a large data set: 5,000 fields, each
// described by a row of the metadata, and 200 rules in its own instance.
// Timed: opening the designer (the description found, the working copy
// taken, every page filled) and closing it unchanged, against copying that
// data set alone, in the same run.
//
// Goal: open and close <= 3x the copy.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "project/InstanceList.h"
#include "project/ModelFiles.h"
#include "ui/presenters/designer/DesignerDatasetBase.h"

namespace {

using namespace zavek;

struct TDesignerBenchSet {
  TDesignerBenchSet() {
    RegisterProjectClasses();
    TMDODataset* desc = metadata.Datasets().Add();
    desc->InitDefault();
    desc->Id = "BIG";
    desc->Name = Utf8ToCp1251("Большой набор");
    set.SetMDName("BIG");
    set.MDCommentInfo = desc;
    // As a loaded project has it: every field described by its own row of
    // the description, and pointing at that row.
    for (int i = 0; i < 5000; ++i) {
      TMDField* f = set.AddField();
      f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
      f->SetMDName("F" + std::to_string(i));
      f->TypeField = i % 2 ? tfSTRING : tfREAL;
      f->WidthRecM = 10;
      TMDODatasetField* row = desc->Fields().Add();
      row->Id = "F" + std::to_string(i);
      row->TypeField = f->TypeField;
      row->WidthRec.m = 10;
      f->MDCommentInfo = row;
    }
    for (int i = 0; i < 200; ++i) {
      TMDRule* r = set.ItemInstance().CollectRules().AddNewRule("R_" + std::to_string(i));
      r->Pravilo = "F" + std::to_string(i) + " > 0";
      r->CodeError = 10001;
    }
  }
  TMDOMetadata metadata{GetAppParams()};
  TMDDatasetBase set;
};

void BM_DesignerOpenCloseUnchanged(benchmark::State& state) {
  TDesignerBenchSet bench;
  for (auto _ : state) {
    TDesignerDatasetBasePresenter designer(bench.set, bench.metadata, true);
    benchmark::DoNotOptimize(designer.PressClose());
  }
}
BENCHMARK(BM_DesignerOpenCloseUnchanged)->Unit(benchmark::kMillisecond);

void BM_DatasetCloneAlone(benchmark::State& state) {
  TDesignerBenchSet bench;
  for (auto _ : state) {
    TMDDatasetBase copy;
    copy.Assign(&bench.set);
    benchmark::DoNotOptimize(copy.CountField());
  }
}
BENCHMARK(BM_DatasetCloneAlone)->Unit(benchmark::kMillisecond);

}  // namespace
