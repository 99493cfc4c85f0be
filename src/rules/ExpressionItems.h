#pragma once
// What the syntax control asks of the name space it checks an expression
// against: the evaluation context of a data set, an external data set or an
// operation implements IExpressionItemContext over the data-set model; a
// designer passes plain name lists instead (TExpressionContextDesigner).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/SharedTypes.h"
#include "rules/ExpressionContextFields.h"

namespace zavek {

enum TExpressionItemKind : uint8_t { eikUnknown, eikFieldContextInfo, eikVar, eikConst };

// One identifier the context recognised: a field entry, a variable or a
// constant of the context.
struct TExpressionItem {
  const void* ItemPtr = nullptr;
  TExpressionItemKind ItemKind = eikUnknown;
};
using TExpressionItems = std::vector<TExpressionItem>;

class IExpressionItemContext {
 public:
  virtual ~IExpressionItemContext() = default;
  // What an identifier denotes; nullptr with the reason in errMsg ("Обнаружен
  // неизвестный идентификатор "%s"." or a field validation message).
  virtual const void* ItemById(std::string_view itemId, TExpressionItemKind& itemKind, std::string& errMsg) = 0;
  // The header-block prefixes: identifiers holding one are header variables.
  virtual const TArrayOfString& HdrVarsPrfxs() const = 0;
  // The longest text the item contributes to a concatenation; for a field,
  // substringLength is the length written in its brace part, or null.
  virtual int32_t ItemMaxLength(const TExpressionItem& item, const std::string* substringLength) = 0;
  // Whether the value of the constant reads as the value kind "ACCOUNT".
  virtual bool ConstIsAccount(std::string_view constId) = 0;
};

// The component directory of an expression: what it reads, each once. A
// field's data set is the one its description belongs to.
struct TExpressionSpr {
  std::vector<const TMDODatasetField*> FieldsDS;
  std::vector<const TMDODatasetKOField*> FieldsKO;
  std::vector<const void*> Vars;    // the model's variables
  std::vector<const void*> Consts;  // the model's constants
};

// A designer's name space.
struct TExpressionContextDesigner {
  TExpressionContextFields Fields;
  TArrayOfString Vars;
  TArrayOfString Consts;
};
using PExpressionContextDesigner = TExpressionContextDesigner*;

struct TExpressionSprDesignerField {
  std::string DataId, IndexId, FieldId;
};
// What an expression reads, in order of occurrence, repeats included.
struct TExpressionSprDesigner {
  std::vector<TExpressionSprDesignerField> Fields;
  TArrayOfString Vars;
  TArrayOfString Consts;
};
using PExpressionSprDesigner = TExpressionSprDesigner*;

}  // namespace zavek
