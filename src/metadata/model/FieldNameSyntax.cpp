#include "metadata/model/FieldNameSyntax.h"

#include <algorithm>

namespace zavek {

bool TFieldNameInExpressionSyntax::FieldNameCheck(std::string_view fieldName, std::string& errMsg) {
  errMsg.clear();
  if (fieldName.empty()) {
    errMsg = "Имя поля не определено.";
    return false;
  }
  const auto count = [&](char c) { return std::count(fieldName.begin(), fieldName.end(), c); };
  if (count('.') >= 2) {
    errMsg = "Обнаружено более одного вхождения в символа \".\" обозначающего идентификатор набора.";
    return false;
  }
  if (count(':') >= 2) {
    errMsg = "Обнаружено более одного вхождения в символа \":\" обозначающего идентификатор группы записей (индекса).";
    return false;
  }
  const size_t dot = fieldName.find('.'), colon = fieldName.find(':');
  if (dot != std::string_view::npos && colon != std::string_view::npos && colon < dot) {
    errMsg = "Некорректная последовательность расположения идентификатора набора и группы записей (индекса).";
    return false;
  }
  std::string dataId, indexId, fieldId;
  FieldNameDecode(fieldName, dataId, indexId, fieldId);
  if (dot != std::string_view::npos && dataId.empty()) {
    errMsg = "Не определен индентификатор набора.";
    return false;
  }
  if (colon != std::string_view::npos && indexId.empty()) {
    errMsg = "Не определен индентификатор группы записей (индекса).";
    return false;
  }
  if (fieldId.empty()) {
    errMsg = "Не определен индентификатор поля.";
    return false;
  }
  return true;
}

void TFieldNameInExpressionSyntax::FieldNameDecode(std::string_view fieldName, std::string& dataId,
                                                   std::string& indexId, std::string& fieldId) {
  const size_t dot = fieldName.find('.'), colon = fieldName.find(':');
  constexpr size_t none = std::string_view::npos;
  dataId = dot != none ? std::string(fieldName.substr(0, dot)) : std::string();
  if (colon == none) indexId.clear();
  else if (dot != none) indexId = colon > dot ? std::string(fieldName.substr(dot + 1, colon - dot - 1)) : std::string();
  else indexId = std::string(fieldName.substr(0, colon));
  if (colon != none) fieldId = std::string(fieldName.substr(colon + 1));
  else if (dot != none) fieldId = std::string(fieldName.substr(dot + 1));
  else fieldId = std::string(fieldName);
}

std::string TFieldNameInExpressionSyntax::FieldNameEncode(std::string_view dataId, std::string_view indexId,
                                                          std::string_view fieldId) {
  std::string name;
  if (!dataId.empty()) name.append(dataId).append(".");
  if (!indexId.empty()) name.append(indexId).append(":");
  return name.append(fieldId);
}

}  // namespace zavek
