#include "passes/NewRecordProcess.h"

#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "passes/FieldValues.h"
#include "platform/Cp1251.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDEOperation.h"

namespace zavek {

// ---- the values of the data-set fields

class TDataSetFieldControl::TDataSetHost final : public IDSFieldHost {
 public:
  TDataSetHost(TFSmartParserOper& parser, TMDEDataSet& ds) : fParser(&parser), fDS(ds), fValues(Env()) {}

  TMDEDataSet& DS() const { return fDS; }
  // The parser (and the file format it reads) may change between records.
  void Bind(TFSmartParserOper& parser) {
    if (fParser == &parser && fFormat == parser.Format()) return;
    fParser = &parser;
    fValues.Reset(Env());
  }
  TDSFieldValues& Values() { return fValues; }

  // A finding's texts are windows-1251, the agent's are UTF-8.
  void AddError_DS(const TFieldFinding& f, const TMDODatasetField& field) override {
    if (!fDS.Context) return;
    fDS.LAgent().AddError_DS({.DataSet = fDS,
                              .Context = *fDS.Context,
                              .ErrorKind = f.Kind,
                              .LogLevel = f.Level,
                              .MsgPrfx = f.Prefix,
                              .CriticalApply = f.Critical,
                              .RowNumber = fDS.RowCountSaved + 1,
                              .ErrMessage = Cp1251ToUtf8(f.Message),
                              .ErrMsgAdd1 = Cp1251ToUtf8(f.Add1Text),
                              .ErrMsgAdd2 = Cp1251ToUtf8(f.Add2Text),
                              .FieldDS = RunField(field)});
  }
  void AddError_KO(const TFieldFinding& f, const TMDODatasetKOField& field) override {
    if (IParserAgent* agent = fParser->fFLAgent)
      agent->AddError_KOParts({.Oper = fParser->Operation(),
                               .DSKO = fParser->DataSetKO(),
                               .Kind = f.Kind,
                               .Level = f.Level,
                               .Prefix = f.Prefix,
                               .ApplyCritical = f.Critical,
                               .RowNumber = fParser->FRowNumber,
                               .Message = Cp1251ToUtf8(f.Message),
                               .Part1 = Cp1251ToUtf8(f.Add1Text),
                               .Part2 = Cp1251ToUtf8(f.Add2Text),
                               .MsgParts = f.Parts,
                               .Field = &field});
  }
  enumRowState RowState() const override { return fDS.RowState(); }
  void SetRowState(enumRowState state) override { fDS.SetRowState(state); }
  void SetTypeOperationDataEVI() override {
    if (fDS.TypeOperationData() == todESDasESD) fDS.SetTypeOperationData(todESDasEVI);
    if (TMDEOperation* op = fParser->Operation()) op->TODMaxUpdate();
  }
  bool ConstValue(std::string_view id, std::string_view& value) override {
    const TMDOConst* c = fDS.DataSet ? fDS.DataSet->Consts().ConstByID(id) : nullptr;
    if (!c) return false;
    fConstValue = c->GetValue();
    value = fConstValue;
    return true;
  }

 private:
  TDSFieldEnv Env() {
    fFormat = fParser->Format();
    TDSFieldEnv env;
    env.DataSet = fDS.DataSet;
    env.FileFormat = fFormat;
    const TMDOMetadata* md = fDS.Metadata();
    env.SUBD = md ? md->OperationModes().SUBD : tsubdNONE;
    env.IsJoin = fParser->Operation() && fParser->Operation()->TypeOperation() == toJOIN;
    env.FormatSettings = &fParser->FormatSettingsKOParser();
    env.StrDll = &fParser->StrDll();
    env.Host = this;
    return env;
  }
  const IRunField* RunField(const TMDODatasetField& field) const {
    for (const auto& f : fDS.Fields)
      if (f->fFieldDS == &field) return f.get();
    return nullptr;
  }

  TFSmartParserOper* fParser;
  TMDEDataSet& fDS;
  enumFormatFile fFormat = ffTXT;
  TDSFieldValues fValues;
  std::string fConstValue;
};

TDataSetFieldControl::TDataSetFieldControl() = default;
TDataSetFieldControl::~TDataSetFieldControl() = default;

inline TDataSetFieldControl::TDataSetHost& TDataSetFieldControl::HostOf(TFSmartParserOper& Parser,
                                                                       TMDEDataSet& DS) {
  // A record asks for the same data set's host twice (its values, then its
  // saved variables), and an operation with one data set every record.
  if (fLast && &fLast->DS() == &DS) {
    fLast->Bind(Parser);
    return *fLast;
  }
  return FindHost(Parser, DS);
}

TDataSetFieldControl::TDataSetHost& TDataSetFieldControl::FindHost(TFSmartParserOper& Parser, TMDEDataSet& DS) {
  for (const auto& h : fHosts)
    if (&h->DS() == &DS) {
      h->Bind(Parser);
      fLast = h.get();
      return *h;
    }
  fHosts.push_back(std::make_unique<TDataSetHost>(Parser, DS));
  fLast = fHosts.back().get();
  return *fLast;
}

void TDataSetFieldControl::FieldValues(TFSmartParserOper& Parser, TMDEDataSet& DS) {
  TDataSetHost& host = HostOf(Parser, DS);
  // The file texts go into a record only through these writers.
  host.Values().SetFileTextsWanted(DS.BuffWrite || DS.BuffWriteBad || DS.BuffWriteExcl);
  host.Values().ProcessFields(DS.OutFields.data(), DS.OutFields.size());
}

void TDataSetFieldControl::RefreshSavedVarFields(TFSmartParserOper& Parser, TMDEDataSet& DS) {
  if (DS.DataSet) HostOf(Parser, DS).Values().RefreshSavedVarFields(DS.DataSet->Fields());
}

void TNewRecordProcess::NewRecord(TFSmartParserOper& Parser, int64_t RowNumber, int32_t FieldCount, int64_t) {
  fParser = &Parser;
  fPass.Oper = Parser.Operation();
  fPass.DSKO = Parser.DataSetKO();
  fPass.Host = this;
  fPass.Join = &Parser;
  fPass.StrDll = &Parser.StrDll();
  fPass.FileFormat = Parser.Format();
  fPass.NumBlock = static_cast<int32_t>(Parser.NumBlock());
  zavek::NewRecord(fPass, RowNumber, FieldCount);
}

void TNewRecordProcess::InitAfterRow(TFSmartParserOper& Parser) {
  if (Parser.Operation()) NewRecordProcess_InitAfterRow(*Parser.Operation());
}

void TNewRecordProcess::HasLinkedField(TFSmartParserOper& Parser, TMDEIndex& IndexI, TMDEIndex& IndexC) {
  if (Parser.Operation()) Parser.Operation()->FieldLinks().HasLinkedField(IndexI, IndexC);
}

void TNewRecordProcess::ProcessHeaderAndMapFields() {
  fParser->ProcessHeaderDataFields();
  fParser->ProcessMapNewFields();
}

void TNewRecordProcess::DataSetFieldValues(TMDEDataSet& DS) {
  if (FieldControl) FieldControl->FieldValues(*fParser, DS);
}

void TNewRecordProcess::RefreshSavedVarFields(TMDEDataSet& DS) {
  if (FieldControl) FieldControl->RefreshSavedVarFields(*fParser, DS);
}

void TNewRecordProcess::AddError_KO(TReservedErrorKind Kind, enumLogLevel Level, enumErrorMsgPrefix Prefix,
                                    bool Critical, const std::string& Part1, const std::string& Part2) {
  if (IParserAgent* agent = fParser->fFLAgent)
    agent->AddError_KOParts({.Oper = fPass.Oper,
                             .DSKO = fPass.DSKO,
                             .Kind = Kind,
                             .Level = Level,
                             .Prefix = Prefix,
                             .ApplyCritical = Critical,
                             .RowNumber = fPass.RowNumber,
                             .Part1 = Part1,
                             .Part2 = Part2});
}

void TNewRecordProcess::FlushGreyBuffersIfNeed(TMDEDataSet& DS, int64_t RowNumber) {
  if (Bookkeeping) Bookkeeping->FlushGreyBuffersIfNeed(DS, *fPass.DSKO, RowNumber);
}

void TNewRecordProcess::AddKORowShown(TMDEDataSet& FirstDS) {
  if (Bookkeeping) Bookkeeping->AddKORowShown(FirstDS);
}

}  // namespace zavek
