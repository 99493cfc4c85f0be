#pragma once
// The record-output rig: the fixture CFG read into a prepared metadata, its
// one operation's writers made in a temporary folder, and a record filled as
// the parser and the field links leave it (output texts in the data-set
// fields, source texts in the external fields bound by pointer).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Common/strdll/StrDll.h"
#include "GoldenFile.h"
#include "TestSupport.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDReader.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOMetadata.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FormatSettings.h"
#include "rules/ModelEngine.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"

namespace zavek::test {

// The buffer library beside the test program, bound once for the run.
inline void EnsureBufferLibrary() {
  if (!TBufferWriterCreate) {
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  }
}

// The run parameters of a run in the given work mode.
struct TModeParams : TAppParams {
  explicit TModeParams(TAppMode mode = apmZAVEKKO) { SetAppMode(mode); }
};

// A CFG file read and prepared for a run with the given parameters (they
// outlive the metadata), with the run-time operations installed.
inline std::unique_ptr<TMDOMetadata> LoadPreparedMetadata(const std::string& path, const TAppParams& params) {
  SetProgramFormatSettings();  // as start-up: "." is the decimal separator
  if (!CoverDllBound()) BindCoverDll();
  InstallExpressionEngine();
  InstallMDEOperations();
  auto md = std::make_unique<TMDOMetadata>(params);
  TMDReader reader;
  reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* m) {
    return std::unique_ptr<IMDCreater>(new TMDCreater(r, i, *m));
  });
  if (!reader.Read(path, md.get(), MDIAttrChOffNone, false)) throw std::runtime_error("the fixture CFG was refused");
  md->Prep();
  return md;
}

struct TOutputRig {
  TTempFolder Dir{"mdeout"};
  // The run's parameters: the work mode is read as the CFG loads, the
  // switches whenever a record is written.
  TModeParams Params;
  std::unique_ptr<TMDOMetadata> Md;
  TMDEOperation* Op = nullptr;
  TMDEDataSet* DS = nullptr;
  TMDODatasetKO* KO = nullptr;

  explicit TOutputRig(const std::string& cfg = "runtime/output.cfg") : TOutputRig(apmZAVEKKO, cfg) {}
  explicit TOutputRig(TAppMode mode, const std::string& cfg = "runtime/output.cfg") : Params(mode) {
    EnsureBufferLibrary();
    Md = LoadPreparedMetadata(TestDataPath(cfg), Params);
    auto* ops = dynamic_cast<TMDEOperations*>(Md->OperationsExec());
    Op = ops->Items(0);
    DS = Op->DataSets().Items(0);
    KO = Md->DatasetsKO().Items(0);
    DS->SetFileNameSaveTmpl(Dir.File("result.txt"));
    DS->FileSaveBadNameTmpl = Dir.File("bad.txt");
    DS->FileSaveExclNameTmpl = Dir.File("excl.txt");
    DS->SetFileNameNegative(Dir.File("negative.txt"));
  }

  TMDODatasetField& Field(const char* id) { return *DS->DataSet->Fields().FieldByID(id); }
  TMDODatasetKOField& FieldKO(int32_t i) { return *KO->Fields().Items(i); }

  void Prep(int32_t bSize = kBuffOutSizePipeline) { Op->BuffOutPrep(Md->OperationModes(), bSize); }

  // The external field's source text, as the parser reads it (8-bit).
  void SetSource(int32_t koIndex, const std::string& text) {
    TMDODatasetKOField& f = FieldKO(koIndex);
    f.ValueStrSrc.assign(text.begin(), text.end());
    f.ValueStrSrc.resize(TMDODatasetKOField::kValueBufferSize, '\0');
    f.ValueStrSrcLen = static_cast<int32_t>(text.size());
  }
  // The data-set field fed by the external field: bound by pointer, as a
  // field link binds it.
  void Bind(const char* id, int32_t koIndex) {
    TMDODatasetField& f = Field(id);
    TMDODatasetKOField& k = FieldKO(koIndex);
    fSrcPtrs.push_back(std::make_unique<char*>(nullptr));
    f.PValueStrSrc = fSrcPtrs.back().get();
    *f.PValueStrSrc = k.ValueStrSrc.data();
    f.PValueStrSrcLen = &k.ValueStrSrcLen;
    f.PFieldKOAssigned = true;
  }
  // The field's converted output (the same text for file and database).
  void SetOut(const char* id, const std::string& text, long double value = 0.0L) {
    TMDODatasetField& f = Field(id);
    for (TValueBuffer* v : {&f.ValueStrOut, &f.ValueStrOutNotDB, &f.ValueStrOutDB}) {
      v->assign(text.begin(), text.end());
      v->resize(TMDODatasetField::kValueBufferSize, '\0');
    }
    f.ValueStrOutLen = f.ValueStrOutNotDBLen = f.ValueStrOutLenDB = static_cast<int32_t>(text.size());
    f.ValueCurrency = TExtendedX87(value);
    f.BeforeAddValueStringLen = 0;
  }

  std::string Read(const std::string& name) { return ReadWholeFile(Dir.File(name)); }

 private:
  std::vector<std::unique_ptr<char*>> fSrcPtrs;
};

}  // namespace zavek::test
