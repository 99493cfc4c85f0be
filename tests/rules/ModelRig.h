#pragma once
// A run-time context over the model's variables, rules and messages, with
// the rule engine installed behind the model's compile seam, a data set
// under control whose logger agent records every call (a strict fake: the
// test compares the whole list), and live field buffers set per record.
#include <deque>
#include <string>
#include <vector>

#include "PiTestRig.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/StrFormat.h"
#include "rules/ModelEngine.h"
#include "rules/RuleChain.h"
#include "rules/VarRun.h"

namespace zavek::test {

class TRecordingDataSet final : public IRunDataSetControl, public ILoggerAgentDS {
 public:
  std::vector<std::string> Calls;
  enumOutDirect Out = odrFile;
  enumTypeOperationData TypeData = todEVIasEVI;
  int64_t Saved = 41;

  void SetRowState(enumRowState state) override { Calls.push_back(StrFormat("SetRowState %d", state)); }
  int64_t GetRowCountSaved() const override { return Saved; }
  enumOutDirect OutDirect() const override { return Out; }
  // How often the operation type and the agent were asked for.
  mutable int TypeAsked = 0;
  int AgentAsked = 0;
  enumTypeOperationData TypeOperationData() const override {
    ++TypeAsked;
    return TypeData;
  }
  enumErrorCriticalLevel ReservedCritical(TReservedErrorKind kind) const override {
    return kind == errDS_VAR_VALUE_METALANG_MASK_GET_PART_FMT ? eclStopOper
           : kind == errDS_VAR_ERROR                          ? eclRowSkeep
                                                              : eclContinue;
  }
  ILoggerAgentDS& LAgent() override {
    ++AgentAsked;
    return *this;
  }

  void AddError_DS(const TRunDSFinding& F) override {
    Calls.push_back(StrFormat("DS %d L%d P%d %s row %lld [%s] [%s] [%s] rule %d", F.ErrorKind, F.LogLevel, F.MsgPrfx,
                              F.CriticalApply ? "apply" : "-", static_cast<long long>(F.RowNumber),
                              std::string(F.ErrMessage).c_str(), std::string(F.ErrMsgAdd1).c_str(),
                              std::string(F.ErrMsgAdd2).c_str(), F.RuleIndex));
  }
  void AddError_DS_RUL(IRunDataSetControl&, enumLogLevel level, int64_t row, TMDORule& rule,
                       TExpressionContext&) override {
    Calls.push_back(StrFormat("RUL %s L%d row %lld", rule.ID.c_str(), level, static_cast<long long>(row)));
  }
  void AddError_DS_VAR(IRunDataSetControl&, enumLogLevel level, int64_t row, int32_t code, std::string_view name,
                       TExpressionContext&) override {
    Calls.push_back(StrFormat("VAR %s %d L%d row %lld", std::string(name).c_str(), code, level,
                              static_cast<long long>(row)));
  }
};

// A field of the rig whose description is a real field of the model's data
// set, so that evaluation may read the description's attributes.
struct TModelField : pi::test::TRigField {
  TModelField(TMDODatasetField& description, int32_t npp, enumTypeField type)
      : TRigField(description.Id, npp, type), Description(description) {}
  const TMDODatasetField* FieldDS() const override { return &Description; }
  TMDODatasetField& Description;
};

struct TModelRunDataSet : IRunDataSet {
  std::deque<TModelField> FFields;
  std::string DescriptionId() const override { return "DS"; }
  std::string IdMDEDS() const override { return "DS"; }
  std::vector<IRunField*> Fields() const override {
    std::vector<IRunField*> out;
    for (auto& f : FFields) out.push_back(const_cast<TModelField*>(&f));
    return out;
  }
  char DecimalSep() const override { return '.'; }
  enumTypeSUBD SUBD() const override { return tsubdMSSQL; }
};

class TModelRig {
 public:
  // ownedByDataSet false: variables outside any data set.
  explicit TModelRig(bool ownedByDataSet = true)
      : Vars(ownedByDataSet ? &Model : nullptr),
        Context([](int32_t size, int32_t count) { return std::make_unique<pi::test::TRigBuffList>(size, count); }) {
    InstallExpressionEngine();
    ContextBindModel(Context, Lists, &Vars, &Rules);
    Context.Errors = &Errors;
    // The program's fixed forms, as a data set without formats of its own has.
    SetFormats("dd.mm.yyyy", "hh:nn:ss", "dd.mm.yyyy hh:nn:ss");
  }

  // The owning data set's date, time and date-time formats.
  void SetFormats(const std::string& date, const std::string& time, const std::string& dateTime) {
    Model.DateFormat = date;
    Model.TimeFormat = time;
    Model.DtTmFormat = dateTime;
    std::string error;
    if (!PrepareDateTimeFormat(date, &Model.DateFormatRec, dtftDate, error) ||
        !PrepareDateTimeFormat(time, &Model.TimeFormatRec, dtftTime, error) ||
        !PrepareDateTimeFormat(dateTime, &Model.DtTmFormatRec, dtftDtTm, error))
      throw std::runtime_error(error);
  }

  TModelField& AddField(const std::string& id, enumTypeField type = tfSTRING) {
    TMDODatasetField* description = Model.Fields().Add();
    description->Id = id;
    description->TypeField = type;
    description->NPP = Model.Fields().GetCount();
    DataSet.FFields.emplace_back(*description, description->NPP, type);
    return DataSet.FFields.back();
  }
  TModelField& Field(const std::string& id) {
    for (auto& f : DataSet.FFields)
      if (f.FId == id) return f;
    throw std::runtime_error("no field " + id);
  }
  // A message of the context: logged at the decision-making level.
  void AddMessage(int32_t code) {
    TMDOError* e = Errors.Add();
    e->ErrorCode = code;
    e->LogLevelEVI = llDECISION_MAKING;
    e->LogLevelESD = llSPECIFICATION;
    e->CriticalEVIPtr = &Continue;
    e->CriticalESDPtr = &Continue;
  }
  TMDORule& AddRule(const std::string& id, const std::string& expression, int32_t code,
                    const std::string& actionTrue = "", const std::string& actionFalse = "") {
    TMDORule* r = Rules.Add();
    r->ID = id;
    r->Expression = expression;
    r->ErrorCode = code;
    r->IsActive = raActiveOn;
    r->ActionTrue = actionTrue;
    r->ActionFalse = actionFalse;
    return *r;
  }
  void AddConst(const std::string& id, enumTypeConst type, const std::string& value) {
    TMDOConst* c = Consts.Add();
    c->Id = id;
    c->TypeConst = type;
    c->SetValue(value);
    c->LengthConst = static_cast<int32_t>(value.size());
  }
  TMDOVar& AddVar(const std::string& id, enumVarKind kind) {
    TMDOVar* v = Vars.Add();
    v->Id = id;
    v->VarKind = kind;
    v->FlagSetValue = fsvSetOff;
    return *v;
  }
  // Binds the fields, loads the variables and compiles the rules.
  void Prepare() {
    Context.FieldsPrep_DSI(DataSet);
    Context.LogPartType = lptControlByDS;
    Context.IndexErrors();  // as a run's data-set context does
    for (int32_t i = 0; i < Vars.GetCount(); ++i) {
      Vars.Items(i)->Index = i;
      Vars.Items(i)->Prep();
      Vars.Items(i)->GetLoadedVar(Context);
    }
    Rules.Prep(&Vars);
    for (int32_t i = 0; i < Rules.GetCount(); ++i) Rules.Items(i)->Prep_Expression(Context, false);
  }
  // One record: the variables, then the chain.
  void Run() {
    RunVarALL_DataSetRowControl(Context, DSI, DSI.Saved + 1, nullptr);
    RulesChainRun(Context, DSI, DSI.Saved + 1, nullptr);
  }

  enumErrorCriticalLevel Continue = eclContinue;
  TMDODataset Model{nullptr, GetAppParams()};  // the descriptions of the fields
  TModelRunDataSet DataSet;
  TMDOVars Vars;  // owned by the data set, as a data set's variables are
  TMDORules Rules{nullptr};
  TMDOErrors Errors{nullptr};
  TMDOConsts Consts{nullptr};
  TModelItemLists Lists{&Vars, &Consts, &Rules};
  TExpressionContext Context;
  TRecordingDataSet DSI;
};

}  // namespace zavek::test
