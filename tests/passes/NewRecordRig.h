#pragma once
// The record rig: a fixture CFG's operation with a second data set beside the
// first, every output of both written into the rig's folder; an agent of the
// data sets that records what the control registers; and data-set field
// values taken from the external record by position.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDORules.h"
#include "platform/StrFormat.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEOperationRig.h"

namespace zavek::test {

using Calls = std::vector<std::string>;

inline int32_t CodeOf(TReservedErrorKind kind) { return ReservedErrors.Items[kind].ErrorCode; }

// The agent behind the data sets: records what the control registers.
class TDataSetAgent final : public IMDEAgent {
 public:
  Calls Seen;
  Calls Messages;  // the message texts, as the agent takes them (UTF-8)
  void AddError_DS(const TRunDSFinding& F) override {
    Seen.push_back(StrFormat("%s: %d%s row %lld", Name(F.DataSet).c_str(), CodeOf(F.ErrorKind),
                             F.CriticalApply ? " critical" : "", static_cast<long long>(F.RowNumber)));
    Messages.emplace_back(F.ErrMessage);
  }
  void AddError_DS_RUL(IRunDataSetControl& dsi, enumLogLevel, int64_t, TMDORule& rule, TExpressionContext&) override {
    Seen.push_back(Name(dsi) + ": rule " + rule.ID);
  }
  void AddError_DS_VAR(IRunDataSetControl&, enumLogLevel, int64_t, int32_t, std::string_view,
                       TExpressionContext&) override {}
  enumErrorCriticalLevel ReservedCritical(TReservedErrorKind, enumTypeOperationData) const override {
    return eclContinue;
  }
  void Stat02InfoELinkInit(int32_t) override {}

 private:
  static std::string Name(IRunDataSetControl& dsi) { return static_cast<TMDEDataSet&>(dsi).DataSet->Id; }
};

// Every field of the data set takes the converted text of the external
// field at its position; a value "BAD" fails a critical check whose kind
// rejects the record.
inline void ValuesByPosition(const TMDODatasetKO& ko, TMDEDataSet& DS) {
  for (size_t i = 0; i < DS.OutFields.size(); ++i) {
    TMDODatasetField& f = *DS.OutFields[i];
    const TMDODatasetKOField& k = *ko.Fields().Items(static_cast<int32_t>(i));
    const std::string text(k.ValueString.data(), static_cast<size_t>(std::max(k.ValueStringLen, 0)));
    for (TValueBuffer* v : {&f.ValueStrOut, &f.ValueStrOutNotDB, &f.ValueStrOutDB}) {
      v->assign(text.begin(), text.end());
      v->resize(TMDODatasetField::kValueBufferSize, '\0');
    }
    f.ValueStrOutLen = f.ValueStrOutNotDBLen = f.ValueStrOutLenDB = static_cast<int32_t>(text.size());
    f.FieldIsNone = text.empty();
    f.FieldIsNull = 0;
    f.FieldIsEmpty = text.empty() ? 1 : 0;
    // A field without a value has no number either.
    f.ValueCurrency = TExtendedX87(text.empty() ? std::numeric_limits<long double>::quiet_NaN()
                                                : static_cast<long double>(std::atoi(text.c_str())));
    if (text == "BAD") DS.SetRowState(rsNoValid);
  }
}

struct TRecordRig {
  TTempFolder Dir{"newrec"};
  TModeParams Params;  // the work mode is read as the CFG loads
  std::unique_ptr<TMDOMetadata> Md;
  TMDEOperation* Op = nullptr;
  TMDODatasetKO* KO = nullptr;
  TDataSetAgent Agent;

  TRecordRig(TAppMode mode, const char* cfg, const char* secondDataSet) : Params(mode) {
    EnsureBufferLibrary();
    if (CodeOf(errDSKO_RECORD_IS_NOT_VALID) <= 0) BuildReservedErrors(ReservedErrors.Items);
    Md = LoadPreparedMetadata(TestDataPath(cfg), Params);
    Op = dynamic_cast<TMDEOperations*>(Md->OperationsExec())->Items(0);
    KO = Op->DataSetsKO().DSKOI_A->DataSetKO();
    TMDEDataSet* second = Op->DataSets().Add();
    second->NumbInOper = 1;
    second->PrepBy(Md->Datasets().DSByID(secondDataSet), nullptr, Md.get(), Op->Operation()->NPP);
    for (int32_t i = 0; i < Op->DataSets().Count(); ++i) {
      TMDEDataSet& d = *Op->DataSets().Items(i);
      const std::string n = std::to_string(i + 1);
      d.SetFileNameSaveTmpl(Dir.File("result" + n + ".txt"));
      d.FileSaveBadNameTmpl = Dir.File("bad" + n + ".txt");
      d.FileSaveExclNameTmpl = Dir.File("excl" + n + ".txt");
      d.SetFileNameNegative(Dir.File("negative" + n + ".txt"));
      d.FLAgent = &Agent;
    }
    Op->BuffOutPrep(Md->OperationModes(), kBuffOutSizePipeline);
    // The links made once before the run, as the session makes them.
    Op->FieldLinks().CalcNoRule();
  }

  TMDEDataSet& DS(int32_t i) { return *Op->DataSets().Items(i); }
  // Frees the writers.
  void Finish() { Op->BuffOutFree(); }
  // The content of an output file, "-" when none was left.
  std::string Out(const std::string& name) {
    const std::string path = Dir.File(name);
    return FileExists(path) ? ReadWholeFile(path) : "-";
  }
};

inline constexpr char kHeader[] = "ID|NAME|NOTE\r\n";
inline constexpr char kKOHeader[] = "F1|F2|F3\r\n";

}  // namespace zavek::test
