#pragma once
// The pass rig: the output fixture CFG read into a prepared metadata (one
// operation, data set CLIENTS, external data set KO_CL of five fields
// F1..F5, "|" and CR LF), a recording agent that rejects the record on a
// critical finding of a rejecting kind as the registration does, and passes
// whose conversion records what it was given.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "parsing/ParserFakes.h"
#include "passes/SmartParserIndex.h"
#include "passes/SmartParserOper.h"
#include "platform/StrFormat.h"
#include "runtime/MDEOperationRig.h"

namespace zavek::test {

struct TKOFinding {
  TReservedErrorKind Kind;
  enumLogLevel Level;
  bool Critical;
  std::string Message, Part1, Part2, MsgParts;
};

class TRecordingAgent final : public IParserAgent {
 public:
  void AddError_KO(const TParserKOFinding& F) override { AddError_KOParts(F); }
  void AddError_KOParts(const TParserKOFinding& F) override {
    Findings.push_back({F.Kind, F.Level, F.ApplyCritical, std::string(F.Message), std::string(F.Part1),
                        std::string(F.Part2), std::string(F.MsgParts)});
    if (F.ApplyCritical && Rejecting && F.Oper) F.Oper->SetRowStateDSKO(rsSkipSaving);
  }
  void AddError_ST(const TParserSTFinding& F) override {
    Findings.push_back({F.Kind, F.Level, F.Critical, "", std::string(F.Part1), std::string(F.Part2), ""});
  }
  std::vector<TReservedErrorKind> Kinds() const {
    std::vector<TReservedErrorKind> out;
    for (const TKOFinding& f : Findings) out.push_back(f.Kind);
    return out;
  }
  // Every critical finding rejects the record (the kind's criticality is
  // eclRowSkeep).
  bool Rejecting = false;
  std::vector<TKOFinding> Findings;
};

// What a conversion was given: "Id[raw](working) ".
template <class TPass>
class TRecordingPass : public TPass {
 public:
  using TPass::TPass;
  void ConvertField() override {
    const TMDODatasetKOField& k = *this->CurrFieldKO()->fFieldKO;
    Log += k.Id + "[" + std::string(k.ValueStrSrc.data(), static_cast<size_t>(k.ValueStrSrcLen)) + "](" +
           std::string(k.ValueString.data(), static_cast<size_t>(k.ValueStringLen)) + ") ";
  }
  void NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override {
    TPass::NewRecord(RowNumber, FieldCount, RecOffset);
    Log += StrFormat("#%lld\n", static_cast<long long>(RowNumber));
  }
  std::string Log;
};

struct TPassRig {
  TModeParams Params;  // the work mode is read as the CFG loads
  std::unique_ptr<TMDOMetadata> Md;
  TMDEOperation* Op = nullptr;
  TMDEDataSetKO* KO = nullptr;
  TRecordingAgent Agent;

  explicit TPassRig(const std::string& cfg = "runtime/output.cfg") : TPassRig(apmZAVEKKO, cfg) {}
  explicit TPassRig(TAppMode mode, const std::string& cfg = "runtime/output.cfg") : Params(mode) {
    EnsureBufferLibrary();
    Md = LoadPreparedMetadata(TestDataPath(cfg), Params);
    Op = dynamic_cast<TMDEOperations*>(Md->OperationsExec())->Items(0);
    KO = Op->DataSetsKO().Items(0);
  }

  TMDEField& Field(int32_t i) { return *KO->Fields.Items(i); }
  // The uses of each field, in field order.
  void SetUses(std::initializer_list<TMDEField_UsedKindSet> uses) {
    int32_t i = 0;
    for (TMDEField_UsedKindSet u : uses) Field(i++).FieldUsed = u;
  }
  TMDOFileSetting& FileSetting() { return *KO->DataSetKO()->FileSetting; }
};

}  // namespace zavek::test
