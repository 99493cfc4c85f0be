#pragma once
// The syntax of a field's name in expressions: data id, '.', index id, ':',
// field id, each qualifier optional ('F', 'KO1.F', 'IDX1:F', 'KO1.IDX1:F').
// The model names its fields this way (links, generated keys), the rule engine
// resolves them; names are windows-1251 bytes, messages UTF-8.
#include <string>
#include <string_view>

namespace zavek {

class TFieldNameInExpressionSyntax {
 public:
  // Syntax check; on failure errMsg holds the reason, on success it is empty.
  [[nodiscard]] static bool FieldNameCheck(std::string_view fieldName, std::string& errMsg);
  static void FieldNameDecode(std::string_view fieldName, std::string& dataId, std::string& indexId,
                              std::string& fieldId);
  static std::string FieldNameEncode(std::string_view dataId, std::string_view indexId, std::string_view fieldId);
};

}  // namespace zavek
