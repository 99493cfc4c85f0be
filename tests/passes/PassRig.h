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
  void AddError_KO(IParserOperation* Oper, IParserDataSetKO* DSKO, TReservedErrorKind Kind, enumLogLevel Level,
                   enumErrorMsgPrefix Prefix, bool ApplyCritical, int64_t RowNumber,
                   const std::string& Message) override {
    AddError_KOParts(Oper, DSKO, Kind, Level, Prefix, ApplyCritical, RowNumber, Message, "", "", {}, nullptr);
  }
  void AddError_KOParts(IParserOperation* Oper, IParserDataSetKO*, TReservedErrorKind Kind, enumLogLevel Level,
                        enumErrorMsgPrefix, bool ApplyCritical, int64_t, const std::string& Message,
                        const std::string& Part1, const std::string& Part2, std::string_view MsgParts,
                        const TMDODatasetKOField*) override {
    Findings.push_back({Kind, Level, ApplyCritical, Message, Part1, Part2, std::string(MsgParts)});
    if (ApplyCritical && Rejecting && Oper) Oper->SetRowStateDSKO(rsSkipSaving);
  }
  void AddError_ST(TLogger2File*, TReservedErrorKind Kind, enumLogLevel Level, enumErrorMsgPrefix, bool Critical,
                   const std::string& Part1, const std::string& Part2, int64_t, const std::string&, int64_t,
                   enumInBlock, int64_t, enumInBlock) override {
    Findings.push_back({Kind, Level, Critical, "", Part1, Part2, ""});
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
  std::unique_ptr<TMDOMetadata> Md;
  TMDEOperation* Op = nullptr;
  TMDEDataSetKO* KO = nullptr;
  TRecordingAgent Agent;

  explicit TPassRig(const std::string& cfg = "runtime/output.cfg") {
    EnsureBufferLibrary();
    Md = LoadPreparedMetadata(TestDataPath(cfg));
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
