#include "metadata/model/FieldValueExpressions.h"

#include <cstring>

#include "Common/kernel/FixedConstsA.h"
#include "Common/kernel/StrUtilsA.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"
#include "platform/Regex.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

constexpr std::string_view kMappData = "MappData(";

bool StartsTextAscii(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && AsciiSameText(text.substr(0, prefix.size()), prefix);
}

// The mapping inside "MappData(...)", or none.
bool MappingOf(std::string_view expression, std::string_view& mapping) {
  if (!StartsTextAscii(expression, kMappData) || expression.size() < kMappData.size() + 1 ||
      expression.back() != ')')
    return false;
  mapping = expression.substr(kMappData.size(), expression.size() - kMappData.size() - 1);
  return true;
}

// The first match from the start covers the whole text. The patterns are
// compiled once; each call keeps its own match state, so checks may run on
// any thread.
bool CoversWhole(const TRegex& re, std::string_view text) {
  TRegexMatch m;
  return re.Search(text, 0, m) && m.Start(0) == 0 && m.End(0) == text.size();
}

const TRegex& PathPattern() {
  static const TRegex re("[?\\/_a-zA-Z0-9]*[@_.a-zA-Z0-9]+(\\{(\\d)+,(\\d)+\\})?");
  return re;
}

const TRegex& DateDiffPattern() {
  static const TRegex re(
      "(DTDIFF|DTRNDDIFF)\\([$]?[_.a-zA-Z0-9]+\\,[ ]*[$]?[_.a-zA-Z0-9]+\\,[ ]*[$][_.a-zA-Z0-9]+\\)");
  return re;
}

}  // namespace

bool CheckFieldExpression(std::string_view expression, std::string& message) {
  message.clear();
  std::string_view mapping;
  if (MappingOf(expression, mapping)) return true;
  std::string names;
  for (const std::string& name : FileAttributeNames()) {
    if (AsciiSameText(expression, name)) return true;
    if (!names.empty()) names += ", ";
    names += name;
  }
  message = StrFormat(
      "Выражение для значения поля должно иметь одно из следующих значений: MappData(<строка маппинга>), %s.",
      names.c_str());
  return false;
}

bool CheckFieldMapping(const TMDODatasetKOFields& fields, TMDODatasetKOField& field) {
  if (field.Origin == field.Id) return true;
  field.ValidMapping = CoversWhole(PathPattern(), field.Origin);
  if (!field.ValidMapping) field.ValidMapping = CoversWhole(DateDiffPattern(), field.Origin);
  if ((field.FieldKind == fkUnknown || field.FieldKind == fkFieldElement) && !field.MappingXML.empty()) {
    std::string path = field.Origin;
    if (field.DifficultMapping()) path = path.substr(0, path.find('{') == std::string::npos ? 0 : path.find('{'));
    for (char& c : path)
      if (c == '.') c = '_';
    std::vector<std::string> items;
    for (size_t start = 0;;) {
      const size_t slash = path.find('/', start);
      items.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    std::string suffix;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
      if (fields.FieldByID(*it + suffix)) {
        field.ValidMapping = true;
        field.FieldKind = fkFieldElement;
        break;
      }
      if (!it->empty()) suffix = "_" + *it + suffix;
    }
  }
  return field.ValidMapping;
}

TMDOFieldKind DefineFieldKind(const TMDOMetadata& metadata, const TMDODatasetKO& dataSetKO,
                              TMDODatasetKOField& field) {
  std::string_view mapping;
  if (MappingOf(field.Expression, mapping)) field.MappingXML = std::string(mapping);
  const std::string& m = field.MappingXML;
  if (m.empty()) {
    if (!field.Expression.empty()) return fkCalculated;
    field.Origin = field.Id;
    return fkFieldElement;
  }
  const size_t atPos = m.find('@');
  const int at = atPos == std::string::npos ? 0 : static_cast<int>(atPos) + 1;  // 1-based, 0 none
  const TByteSet slash("/");
  if (m[0] != '/' && at > 0 && StrWordCount(m, slash) == 2) {
    field.Origin = m;
    return fkFieldAttr;
  }
  if (m.find('/') == std::string::npos) {
    field.Origin = m;
    return m[0] == '@' ? fkRecAttr : fkFieldElement;
  }
  const TMDOFileSetting* fs = metadata.FileSettings().FileSettingByID(dataSetKO.Id);
  if (!fs)
    throw Exception(StrFormat("Для разбора маппинга \"%s\" нужна настройка файлов внешнего набора данных \"%s\", "
                              "а она не задана.",
                              MsgText(m).c_str(), MsgText(dataSetKO.Id).c_str()));
  const std::string upper = Cp1251UpperCopy(m);
  const std::string rowPath = Cp1251UpperCopy("/" + fs->TableTagName() + "/" + fs->RowTagName + "/");
  const std::string tablePath = Cp1251UpperCopy("/" + fs->TableTagName() + "/");
  const size_t p8 = upper.find(rowPath);
  const size_t p9 = upper.find(tablePath);
  if (p8 != std::string::npos) {
    if (at > 0) {
      const std::string_view last = StrExtractWord(StrWordCount(m, slash), m, slash, true);
      if (AsciiSameText(last, fs->RowTagName)) {
        field.Origin = m.substr(static_cast<size_t>(at - 1));
        return fkRecAttr;
      }
      field.Origin = std::string(last);
      return fkFieldAttr;
    }
    field.Origin = m.substr(p8 + rowPath.size());
    return fkFieldElement;
  }
  if (p9 != std::string::npos) {
    if (at > 0) {
      field.Origin = m.substr(static_cast<size_t>(at - 1));
      return fkTableAttr;
    }
    return fkUnknown;
  }
  field.Origin = m;
  const std::string prefixes[] = {
      "/" + std::string(kTagXmlUpper) + "/",
      "/" + std::string(kTagDcm) + "/",
      "/" + std::string(kTagRSHeader) + "/",
      "/" + std::string(kTagTransport) + "/" + std::string(kTagTHeader) + "/",
      "/" + std::string(kTagTransport) + "/" + fs->TableTagName() + "/",
      "/" + std::string(kTagDcmName) + "/" + std::string(kTagRSHeader) + "/",
  };
  for (const std::string& p : prefixes)
    if (StartsTextAscii(m, p)) return fkHeaderData;
  return fkUnknown;
}

bool IsIgnoreSVal(const TMDODatasetField& dataSetField, const TMDODatasetKOField& field) {
  if (!dataSetField.SignAssignIgnoreSVal || dataSetField.CountIgnoreSVal < 0 || field.ValueStringLen <= 0)
    return false;
  for (int32_t i = 0; i <= dataSetField.CountIgnoreSVal; ++i) {
    const size_t k = static_cast<size_t>(i);
    if (dataSetField.ALengthStrIgnoreSVal[k] == field.ValueStringLen &&
        std::memcmp(dataSetField.AIgnoreSVal[k], field.ValueString.data(), static_cast<size_t>(field.ValueStringLen)) ==
            0)
      return true;
  }
  return false;
}

}  // namespace zavek
