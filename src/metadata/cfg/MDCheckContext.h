#pragma once
// The name space in which the checker examines the expressions of one level:
// a level of a data set (the data set itself, an instance, an analytic
// table, an index) with the data set's fields, an index of an external data
// set with that data set's fields, or an operation with the fields of the
// data sets its links name; each with the level's variables, constants,
// rules and messages, bound to the rule engine's evaluation context. It
// lives for the checks of that level and owns nothing of the structure.
//
// The face speaks in plain values, so the section checks need none of the
// rule engine's headers.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/SharedTypes.h"

namespace zavek {

class TMDOConsts;
class TMDODataset;
class TMDODatasetKO;
class TMDOErrors;
class TMDOMetadata;
class TMDOOperation;
class TMDORules;
class TMDOVars;

// The lists of one level; errors and the header-variable names only where
// the level has messages.
struct TMDCheckLevel {
  TMDOVars* Vars = nullptr;
  TMDOConsts* Consts = nullptr;
  TMDORules* Rules = nullptr;
  const TMDOErrors* Errors = nullptr;
  TArrayOfString HdrVarsPrfxs;
};

class TMDCheckContext {
 public:
  TMDCheckContext(const TMDODataset& dataset, TMDCheckLevel level);
  TMDCheckContext(const TMDODatasetKO& datasetKO, TMDCheckLevel level);
  TMDCheckContext(const TMDOOperation& operation, const TMDOMetadata& root, TMDCheckLevel level);
  ~TMDCheckContext();
  TMDCheckContext(const TMDCheckContext&) = delete;
  TMDCheckContext& operator=(const TMDCheckContext&) = delete;

  // The rule language's syntax control; concatOnly for text expressions.
  [[nodiscard]] bool SyntaxCheck(std::string_view expression, std::string& errMsg, bool concatOnly);
  // The variables the expression names (model objects, each once); false
  // when the components could not be built.
  bool SprBuild(std::string_view expression, bool concatOnly, std::vector<const void*>& vars);
  [[nodiscard]] bool FieldNameValid(std::string_view fieldName, std::string& errMsg);
  bool FieldNameExist(std::string_view fieldName);
  // The field name without its trailing brace or bracket part.
  static std::string StripBrackets(std::string_view id);
  const TMDOErrors* Errors() const { return FErrors; }

 private:
  class TImpl;
  std::unique_ptr<TImpl> FImpl;
  const TMDOErrors* FErrors;
};

}  // namespace zavek
