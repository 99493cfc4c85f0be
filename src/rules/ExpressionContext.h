#pragma once
// The evaluation context: the name space against which expressions are
// checked, translated, loaded and run. Bound once to a data set, an external
// data set or an operation (design time, the metadata checker) or to an
// execution-time copy of one (preparation and run), it lists the fields that
// expressions may name, finds variables, constants, rules and messages, and
// hands out pointers into each field's live buffers so that a loaded program
// binds every operand once and reads records without lookups.
//
//   TExpressionContext ctx(MakeBuffList);
//   ctx.FieldsPrep_DSI(runDataSet);
//   ctx.Lists = &lists;
//   const long double* v = ctx.FieldValuePtrGet("SUMMA");
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Common/kernel/DateTimeFormat.h"
#include "Common/strdll/FieldBuffer.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/ExpressionEngine.h"
#include "vocabulary/Logger2PartType.h"
#include "rules/ContextSeams.h"
#include "rules/ExpressionContextFields.h"
#include "rules/ExpressionItems.h"

namespace zavek {

class TMDORules;
struct TVarRunKept;
struct TRuleChainPlan;

std::string_view ExpressionContextKindName(TExpressionContextKind kind);

// It is also the model's view of a context (IExpressionContext), through
// which the model's rules and variables compile against it.
class TExpressionContext : public IExpressionItemContext, public IExpressionContext {
 public:
  // The scratch buffers: 10 field buffers.
  static constexpr int32_t kBuffSize = kFieldBufferSize;
  static constexpr int32_t kBuffCount = 10;
  explicit TExpressionContext(const TBuffListFactory& buffLists);
  ~TExpressionContext() override;

  void FieldsPrep_DS(const IContextDescription& ds);
  void FieldsPrep_KO(const IContextDescription& ko);
  void FieldsPrep_OP(const IContextOperation& op);
  void FieldsPrep_DSI(const IRunDataSet& dsi);
  void FieldsPrep_KOI(const IRunDataSetKO& dskoi);
  void FieldsPrep_OPI(const IRunOperation& opi);

  TExpressionContextKind Kind() const;
  std::string Id() const;
  char DecSep() const;
  enumTypeSUBD GetSUBD() const;
  const TExpressionContextFields& ContextFields() const { return FContextFields; }
  IBuffList& BuffList() { return *FBuffList; }
  const IContextDescription* DataSet() const { return FDataSet; }
  const IContextDescription* DataSetKO() const { return FDataSetKO; }
  const IContextOperation* Operation() const { return FOperation; }
  const IRunDataSet* DataSetInfo() const { return FDataSetInfo; }
  const IRunDataSetKO* DataSetKOInfo() const { return FDataSetKOInfo; }
  const IRunOperation* OperationInfo() const { return FOperationInfo; }

  [[nodiscard]] bool FieldNameValid(std::string_view fieldName, std::string& errMsg, TTypeFieldKindSet checkType);
  [[nodiscard]] bool FieldNPPValid(int32_t fieldNPP, std::string& errMsg, TTypeFieldKindSet checkType);
  bool FieldNameExist(std::string_view fieldName);
  IRunField* FieldInfoByName(std::string_view fieldName);
  IRunField* FieldInfoByNPP(int32_t fieldNPP);
  std::string FieldNameByNPP(int32_t fieldNPP);
  void FieldNamesAsArray(TArrayOfString& fieldsIdArr);
  void VarsIdAsArray(TArrayOfString& varsIdArr);

  // IExpressionContext
  std::vector<std::string> FieldNamesAsArray() const override;
  std::vector<std::string> VarsIdAsArray() const override;
  std::vector<std::string> MDHdrVarsPrfxs() const override { return FMDHdrVarsPrfxs; }
  TMDOVars* Vars() const override { return ModelVars; }
  std::string GetId() const override { return Id(); }
  TExpressionContextKind GetKind() const override { return Kind(); }
  TMDODataset* DataSetModel() const override { return ModelDataSet; }
  void SetMDHdrVarsPrfxs(TArrayOfString prefixes) { FMDHdrVarsPrfxs = std::move(prefixes); }

  const void* VarById(std::string_view varId) const;
  const void* ConstById(std::string_view constId) const;
  const void* RuleById(std::string_view ruleId) const;
  // Inline where the dense table serves: the rule chain asks at every
  // finding.
  TMDOError* ErrorByCode(int32_t errCode) const {
    if (Errors && Errors == fErrorsIndexed && !fErrorDense.empty() && Errors->Items().size() == fErrorsIndexedCount) {
      const int64_t at = int64_t{errCode} - fErrorDenseBase;
      return at >= 0 && at < static_cast<int64_t>(fErrorDense.size()) ? fErrorDense[static_cast<size_t>(at)] : nullptr;
    }
    return ErrorByCodeListed(errCode);
  }
  // The dense table as it stands, for a caller that asks at many findings
  // while the descriptions cannot change (the rule chain over one record):
  // Items null where ErrorByCode has to be asked.
  struct TDenseErrors {
    TMDOError* const* Items = nullptr;
    int64_t Base = 0;
    int64_t Count = 0;
  };
  TDenseErrors DenseErrors() const {
    if (Errors && Errors == fErrorsIndexed && !fErrorDense.empty() && Errors->Items().size() == fErrorsIndexedCount)
      return {fErrorDense.data(), fErrorDenseBase, static_cast<int64_t>(fErrorDense.size())};
    return {};
  }
  // Lets ErrorByCode find the descriptions of Errors in a table by code
  // instead of walking the list: the rule chain asks at every finding. The
  // first description of a code is found, as by the walk; the table serves
  // while Errors and its count stay as they were.
  void IndexErrors();

  // Counts the preparations of the field list (FieldsPrep_*), so that what a
  // run keeps from record to record about the fields is taken again after
  // one.
  uint64_t FieldsPrepared() const { return fFieldsPrepared; }
  // What the evaluation of the variables keeps from record to record
  // (rules/VarRun.h): it lives as long as the context.
  TVarRunKept& VarRunKept();

  // The pointer getters: an item of the named field's live state; null in a
  // design-time context.
  void* FieldStatePtrGet(TFieldStateItem item, std::string_view fieldName);
  void* FieldBuffStrPtrGet(std::string_view n) { return FieldStatePtrGet(fsiBuffStr, n); }
  char* FieldBuffFChPtrGet(std::string_view n) { return As<char>(fsiBuffFCh, n); }
  int32_t* FieldBuffLenPtrGet(std::string_view n) { return As<int32_t>(fsiBuffLen, n); }
  long double* FieldValuePtrGet(std::string_view n) { return As<long double>(fsiValue, n); }
  bool* FieldIsNonePtrGet(std::string_view n) { return As<bool>(fsiIsNone, n); }
  uint8_t* FieldIsNullPtrGet(std::string_view n) { return As<uint8_t>(fsiIsNull, n); }
  char* FieldValIsNullStrPtrGet(std::string_view n) { return As<char>(fsiValIsNullStr, n); }
  int32_t* FieldValIsNullLenPtrGet(std::string_view n) { return As<int32_t>(fsiValIsNullLen, n); }
  uint8_t* FieldIsEmptyPtrGet(std::string_view n) { return As<uint8_t>(fsiIsEmpty, n); }
  char* FieldValIsEmptyStrPtrGet(std::string_view n) { return As<char>(fsiValIsEmptyStr, n); }
  int32_t* FieldValIsEmptyLenPtrGet(std::string_view n) { return As<int32_t>(fsiValIsEmptyLen, n); }
  uint8_t* FieldIsNepredPtrGet(std::string_view n) { return As<uint8_t>(fsiIsNepred, n); }
  char* FieldValIsNepredStrPtrGet(std::string_view n) { return As<char>(fsiValIsNepredStr, n); }
  int32_t* FieldValIsNepredLenPtrGet(std::string_view n) { return As<int32_t>(fsiValIsNepredLen, n); }
  void* FieldVariantValuePtrGet(std::string_view n) { return FieldStatePtrGet(fsiVariantValue, n); }
  TDecimalSepArrayOfBoolean* FieldDecimalSepArrPtrGet(std::string_view n) {
    return As<TDecimalSepArrayOfBoolean>(fsiDecimalSepArr, n);
  }

  // IExpressionItemContext
  const void* ItemById(std::string_view itemId, TExpressionItemKind& itemKind, std::string& errMsg) override;
  const TArrayOfString& HdrVarsPrfxs() const override { return FMDHdrVarsPrfxs; }
  int32_t ItemMaxLength(const TExpressionItem& item, const std::string* substringLength) override;
  bool ConstIsAccount(std::string_view constId) override;

  // Filled by the creator and the logger.
  int32_t StatIndex = -1;  // the context's entry in the session statistics
  int32_t InstIndex = -1;
  std::string InstIndexS;
  int32_t InstIndexL = 0;
  const IContextItemLists* Lists = nullptr;  // Vars, Consts, Rules of the owner
  const TMDOErrors* Errors = nullptr;
  // The model's objects behind Lists, for the model's compile seam.
  TMDOVars* ModelVars = nullptr;
  TMDORules* ModelRules = nullptr;  // the rule chain starts at its RuleStart
  TMDODataset* ModelDataSet = nullptr;
  TLogger2PartType LogPartType = lptUnknown;

  // The rule chain's plan of its walk over ModelRules (RuleChain.h), kept
  // for the records of the run and dropped with the context: a context
  // belongs to one run-time data set of one worker, so its plan is read and
  // made by that worker alone. ChainPlanKept makes an empty one if none is
  // kept.
  TRuleChainPlan* ChainPlan() const { return fChainPlan.get(); }
  TRuleChainPlan& ChainPlanKept();

 private:
  std::unique_ptr<TRuleChainPlan> fChainPlan;
  TMDOError* ErrorByCodeListed(int32_t errCode) const;
  const TMDOErrors* fErrorsIndexed = nullptr;
  size_t fErrorsIndexedCount = 0;
  std::vector<std::pair<int32_t, TMDOError*>> fErrorIndex;  // by code
  // Codes of a narrow range (the usual numbering of a project's messages)
  // are found by position, from fErrorDenseBase on; empty otherwise.
  std::vector<TMDOError*> fErrorDense;
  int32_t fErrorDenseBase = 0;
  template <class T>
  T* As(TFieldStateItem item, std::string_view n) {
    return static_cast<T*>(FieldStatePtrGet(item, n));
  }
  void AppendRunFields(const std::vector<IRunField*>& fields, const std::string& dataId, const std::string& indexId,
                       bool external);

  uint64_t fFieldsPrepared = 0;
  std::unique_ptr<TVarRunKept> fVarRunKept;
  TExpressionContextFields FContextFields;
  const IContextDescription* FDataSet = nullptr;
  const IContextDescription* FDataSetKO = nullptr;
  const IContextOperation* FOperation = nullptr;
  const IRunDataSet* FDataSetInfo = nullptr;
  const IRunDataSetKO* FDataSetKOInfo = nullptr;
  const IRunOperation* FOperationInfo = nullptr;
  std::unique_ptr<IBuffList> FBuffList;
  TArrayOfString FMDHdrVarsPrfxs;
};

}  // namespace zavek
