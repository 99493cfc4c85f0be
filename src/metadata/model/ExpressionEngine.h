#pragma once
// The interfaces through which the model compiles and loads the expressions
// of its rules and variables. The rule engine above the model translates
// expressions to Pi-code and loads the programs; the run-time provides the
// evaluation contexts. Until a translator and a loader are installed, no
// expression compiles: Prep_Expression refuses with the model's own message.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDOConst;
class TMDODataset;
class TMDODatasetField;
class TMDORule;
class TMDOVar;
class TMDOVars;

enum TExpressionContextKind : uint8_t {
  eckDataSet,
  eckDataSetKO,
  eckOperation,
  eckDataSetInfo,
  eckDataSetKOInfo,
  eckOperationInfo,
  eckNone,
};

// The evaluation context of an expression (a data set, external data set or
// operation, or its run-time form): the names it offers and its variables.
// The live buffers of a field of an execution-time data set: its characters,
// their length and its numeric value, and the field's description.
struct TSaveFieldBuffers {
  char* Str = nullptr;
  int32_t* Len = nullptr;
  long double* Value = nullptr;
  TMDODatasetField* Field = nullptr;
};

class IExpressionContext {
 public:
  virtual ~IExpressionContext() = default;
  virtual std::vector<std::string> FieldNamesAsArray() const = 0;
  virtual std::vector<std::string> VarsIdAsArray() const = 0;
  // The prefixes that mark a name as a variable of the data file's header.
  virtual std::vector<std::string> MDHdrVarsPrfxs() const = 0;
  virtual TMDOVars* Vars() const = 0;
  virtual std::string GetId() const = 0;
  virtual TExpressionContextKind GetKind() const = 0;
  // The model of the context's execution-time data set, or none.
  virtual TMDODataset* DataSetModel() const { return nullptr; }
  // The buffers of the context's field of this name (FieldNameValid), for a
  // variable that saves every value it computes into the field; false when
  // the context knows no such field.
  virtual bool SaveFieldBuffers(std::string_view, TSaveFieldBuffers&) const { return false; }
  int32_t StatIndex = -1;
};

// The components an expression names.
struct TExpressionComponents {
  std::vector<TMDODatasetField*> FieldsDS;
  std::vector<void*> FieldsKO;
  std::vector<TMDOVar*> Vars;
  std::vector<TMDOConst*> Consts;
};

// A loaded Pi-code program; freed with its owner or when loading failed.
class TPiProc {
 public:
  virtual ~TPiProc() = default;
  // The result type of its last instruction (rtString for string expressions).
  virtual enumResType ResultType() const = 0;
};

// The execution record of a variable: the directory or mask record the
// loader makes, or the plain value record of expression and header variables.
class TVarExecInfo {
 public:
  virtual ~TVarExecInfo() = default;
};

// The value record of an expression or header variable: its Id and a value
// buffer of 10,000 bytes, zero-filled.
class TVarExecInfoMulti : public TVarExecInfo {
 public:
  static constexpr int32_t kValueSize = 10000;
  explicit TVarExecInfoMulti(std::string id) : Id(std::move(id)), Value(kValueSize, 0) {}
  std::string Id;
  std::vector<char> Value;
  int32_t ValueLen = 0;
  bool TextLent = false;  // a compiled program holds Value's or ValueLen's address: its text must be kept
};

// Translation of control-language expressions to Pi-code text.
class IExpressionTranslator {
 public:
  virtual ~IExpressionTranslator() = default;
  // False (empty text) for a Polish-form expression that does not reduce to
  // one result; varIds may come back longer, with the header variables the
  // expression names.
  virtual bool RuleTranslate(std::string_view expression, const std::vector<std::string>& fieldNames,
                             const std::vector<std::string>& headerVarPrefixes, std::vector<std::string>& varIds,
                             std::string& piCodeText) = 0;
  virtual bool ExpressionSprBuild(std::string_view expression, IExpressionContext& context, TExpressionComponents& spr,
                                  int flag) = 0;
};

// Loading of Pi-code programs and of the execution records of variables.
class IPiCodeLoader {
 public:
  virtual ~IPiCodeLoader() = default;
  // Exactly one of rule and var is given: the owner, whose ADataSetFields
  // (and a rule's AVarsRule) the loader fills. A structural fault of the text
  // comes back in errorText.
  virtual std::unique_ptr<TPiProc> PiCodeLoad(std::string_view piCodeText, std::string& errorText, TMDORule* rule,
                                              TMDOVar* var, bool isStrExpr, IExpressionContext& context) = 0;
  virtual std::unique_ptr<TVarExecInfo> VarExecInfoCreate(TMDOVar& var, IExpressionContext& context) = 0;
};

// Installed once at start-up by the rule engine; none until then.
IExpressionTranslator* SetExpressionTranslator(IExpressionTranslator* translator);
IExpressionTranslator* ExpressionTranslator();
IPiCodeLoader* SetPiCodeLoader(IPiCodeLoader* loader);
IPiCodeLoader* PiCodeLoader();

// The failure of a compile while no translator or loader is installed.
[[noreturn]] void RaiseNoExpressionEngine();

// After trimming: at least two characters, the first one of "*/+-<>=!|&^",
// a leading "-" counting only when a second "-" follows.
bool IsPolishExpression(std::string_view expression);

// The names in an expression: the text cut at the 24 operator and bracket
// characters of the control language, empty pieces skipped.
std::vector<std::string_view> ExpressionTokens(std::string_view expression);

}  // namespace zavek
