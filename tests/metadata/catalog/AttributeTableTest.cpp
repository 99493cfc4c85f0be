#include "metadata/catalog/AttributeTable.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/SectionCatalog.h"

namespace zavek {
namespace {

TEST(AttributeTable, HoldsFiveHundredElevenDistinctWellFormedKeys) {
  ASSERT_EQ(MDIAttributeTable.size(), 511u);
  const std::regex guid("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
  std::set<std::string> keys;
  for (const TMDIAttrRow& row : MDIAttributeTable) {
    SCOPED_TRACE(row.Name);
    EXPECT_TRUE(std::regex_match(row.Kind, guid));
    EXPECT_TRUE(keys.insert(row.Kind).second) << row.Kind;
    EXPECT_NE(std::string(row.Name), "");
  }
}

TEST(AttributeTable, CarriesTheMarksOfEscapesMaskChecksAndHeaders) {
  int all = 0, mask = 0, header = 0;
  for (const TMDIAttrRow& row : MDIAttributeTable) {
    all += row.CnvT == mdiAttrVC_ConvertALL;
    mask += CheckOffContains(row.Chck, mdiAttrChOff_Mask);
    header += row.Header;
  }
  EXPECT_EQ(all, 37);
  EXPECT_EQ(mask, 22);
  EXPECT_EQ(header, 35);
}

TEST(AttributeTable, OpensEachSectionGroupWithItsKeywordInKindOrder) {
  // Position 0 is the placeholder; then one group per kind 1..52, each opened
  // by the entry titled with the keyword; then 55 section-independent entries.
  EXPECT_STREQ(MDIAttributeTable[0].Name, "NO_ATTRIBUTE");
  std::vector<int> openers;
  for (size_t i = 0; i < MDIAttributeTable.size(); ++i) {
    const TMDISectionKind k = SectionKindByName(MDIAttributeTable[i].Name);
    if (k != mdiSect_NONE) {
      EXPECT_EQ(k, static_cast<int>(openers.size()) + 1) << MDIAttributeTable[i].Name;
      openers.push_back(static_cast<int>(i));
    }
  }
  ASSERT_EQ(openers.size(), 52u);
  EXPECT_EQ(openers.front(), 1);
  EXPECT_EQ(openers[mdiSect_ODSMD_DS_FLD - 1], 54);
  EXPECT_EQ(openers.back(), 447);
  EXPECT_STREQ(MDIAttributeTable[456].Name, "Информация о заявке.");
  EXPECT_STREQ(MDIAttributeTable[510].Name, "Степень детализации протокола для ЭВИ");
}

TEST(AttributeTable, KeepsTitlesByteForByte) {
  struct Case {
    const char* key;
    const char* title;
  };
  const Case cases[] = {
      {attrKey_OM_11, "1.11 Флаг управления добавлением даты к значению поля типа \"ВРЕМЯ\"."},
      // Latin "c" inside "запиcями".
      {attrKey_OM_12, "1.12 Флаг формирования файлов с Negative запи\x63ями"},
      {attrKey_ODSMD_DS_13, "4.13 Направление вывода выходных данных"},
      {attrKey_ODSMD_DS_15, "4.15 Значение для замены символов в значении поля ЗНД, совпадающих с разделителем полей ЗНД."},
      {attrKey_SI_08, "ИД ИВС ТОРВ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    bool found = false;
    for (const TMDIAttrRow& row : MDIAttributeTable)
      if (std::string(row.Kind) == c.key) {
        EXPECT_STREQ(row.Name, c.title);
        found = true;
      }
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace zavek
