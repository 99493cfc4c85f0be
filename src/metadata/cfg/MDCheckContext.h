#pragma once
// The name space in which the checker examines the expressions of one level
// of a data set (the data set itself, an analytic table, an index): the data
// set's fields and the level's variables, constants, rules and messages,
// bound to the rule engine's evaluation context. It lives for the checks of
// that level and owns nothing of the structure.
//
// The face speaks in plain values, so the section checks need none of the
// rule engine's headers: the model side hands in its lists as lookups.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "project/base/CfgVocabulary.h"
#include "project/base/SharedTypes.h"

namespace zavek {

class TMDODatasetField;
class TMDOErrors;

struct TMDCheckField {
  std::string Id;
  int32_t NPP = 0;
  const TMDODatasetField* Field = nullptr;
  enumTypeField TypeField = tfUNKNOWN;
};

// The level's lists: each lookup answers the model object or null.
struct TMDCheckLists {
  std::function<const void*(std::string_view)> VarById;    // Latin letters folded
  std::function<const void*(std::string_view)> ConstById;  // Latin letters folded; "$NOW" made on first use
  std::function<const void*(std::string_view)> RuleById;   // exact
  std::function<TArrayOfString()> VarIds;
};

class TMDCheckContext {
 public:
  // errors may be null (levels without messages).
  TMDCheckContext(std::string datasetId, std::vector<TMDCheckField> fields, TMDCheckLists lists,
                  const TMDOErrors* errors, const TArrayOfString& hdrVarsPrfxs);
  ~TMDCheckContext();
  TMDCheckContext(const TMDCheckContext&) = delete;
  TMDCheckContext& operator=(const TMDCheckContext&) = delete;

  // The rule language's syntax control; concatOnly for text expressions.
  bool SyntaxCheck(std::string_view expression, std::string& errMsg, bool concatOnly);
  // The variables the expression names (model objects, each once); false
  // when the components could not be built.
  bool SprBuild(std::string_view expression, bool concatOnly, std::vector<const void*>& vars);
  bool FieldNameValid(std::string_view fieldName, std::string& errMsg);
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
