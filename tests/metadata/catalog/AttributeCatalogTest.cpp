#include "metadata/catalog/AttributeCatalog.h"

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "metadata/catalog/CatalogueStartup.h"
#include "metadata/catalog/SelfCheck.h"
#include "platform/AsciiCase.h"

namespace zavek {
namespace {

TEST(AttributeCatalog, FindsEveryEntryByItsKeyInAnyLetterCase) {
  InitMetadataCatalogues();  // the built-in tables pass their start-up checks
  const TMDIAttributes& attrs = MDIAttributes();
  ASSERT_EQ(attrs.Count(), 511);
  for (int32_t i = 0; i < attrs.Count(); ++i) {
    EXPECT_EQ(attrs.GetAttrInfoByKind(AsciiLowerCopy(attrs.Item(i)->Kind)), attrs.Item(i));
  }
}

TEST(AttributeCatalog, AnswersNoneForKeysItDoesNotHold) {
  const TMDIAttributes& attrs = MDIAttributes();
  const std::string cases[] = {"", std::string("{") + attrKey_OM_01 + "}", "00000000-0000-0000-0000-000000000000",
                               std::string(attrKey_OM_01).substr(1)};
  for (const std::string& key : cases) {
    SCOPED_TRACE(key);
    EXPECT_EQ(attrs.GetAttrInfoByKind(key), nullptr);
  }
  const TMDIAttrInfo* placeholder = attrs.GetAttrInfoByKind(attrKey_NO_ATTRIBUTE);
  ASSERT_NE(placeholder, nullptr);
  EXPECT_EQ(placeholder->Name, "NO_ATTRIBUTE");
  EXPECT_EQ(placeholder->Note, "Атрибут отсутствует.");
}

TEST(AttributeCatalog, FillsEntriesFromTheirRows) {
  const TMDIAttributes& attrs = MDIAttributes();
  struct Case {
    const char* key;
    const char* name;
    const char* note;
    TMDIAttrValConvertType cnvt;
    bool maskOff;
  };
  const Case cases[] = {
      {attrKey_ODSMD_DS_13, "4.13 Направление вывода выходных данных",
       "Флаг направления вывода выходных данных: FILE|DB|ALL.", mdiAttrVC_ConvertMDL, false},
      {attrKey_ODSMD_DS_05, "4.5 Разделитель строк/записей выходного файла", "Разделитель строк/записей выходного файла.",
       mdiAttrVC_ConvertALL, false},
      {attrKey_ODSMD_DS_01, "4.1 Идентификатор описания загружаемого набора данных",
       "Идентификатор описания загружаемого набора данных.", mdiAttrVC_ConvertMDL, true},
      {attrKey_ODSMD_DS_ERR_00, "OLMDATASETMETADATA\\DATASET\\ERRORS", "Описание регистрируемых сообщений.",
       mdiAttrVC_ConvertMDL, false},
      {attrKey_OM_10, "1.10 Флаг управления выполнением логического контроля.",
       "Флаг управления выполнением логического контроля.", mdiAttrVC_ConvertMDL, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TMDIAttrInfo* info = attrs.GetAttrInfoByKind(c.key);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->Name, c.name);
    EXPECT_EQ(info->Note, c.note);
    EXPECT_EQ(info->CnvT, c.cnvt);
    EXPECT_EQ(CheckOffContains(info->Chck, mdiAttrChOff_Mask), c.maskOff);
  }
}

TEST(AttributeCatalog, OwnsItsEntriesAsChildrenInCatalogueOrder) {
  const TMDIAttributes& attrs = MDIAttributes();
  auto e = attrs.GetEnumerator();
  int position = 0;
  while (e.MoveNext()) {
    const TMDObj* child = e.Current();
    ASSERT_EQ(child, attrs.Item(position));
    EXPECT_EQ(child->ParMDObj(), &attrs);
    EXPECT_EQ(child->ItemIndex(), position);
    ++position;
  }
  EXPECT_EQ(position, MDIAttributeCount);
  EXPECT_FALSE(e.MoveNext());
  EXPECT_STREQ(attrs.ClassName(), "TMDIAttributes");
  EXPECT_STREQ(attrs.Item(0)->ClassName(), "TMDIAttrInfo");
}

TEST(AttributeCatalog, ResetEmptiesAnEntry) {
  TMDIAttributes attrs;
  TMDIAttrInfo* info = attrs.AddAttrInfo();
  EXPECT_EQ(info->ParMDObj(), &attrs);
  info->Kind = "K";
  info->Name = "N";
  info->Note = "T";
  info->CnvT = mdiAttrVC_ConvertALL;
  info->Chck = MDIAttrChOffMaskSet;
  info->Reset();
  EXPECT_EQ(info->Kind + info->Name + info->Note, "");
  EXPECT_EQ(info->CnvT, mdiAttrVC_ConvertMDL);
  EXPECT_EQ(info->Chck, MDIAttrChOffNone);
}

TEST(AttributeCatalog, SelfCheckReportsTheFaultOfADamagedCopy) {
  struct Case {
    int row;
    const char* kind;  // nullptr: keep
    const char* name;  // nullptr: keep
    const char* message;
  };
  const std::string dupLower = AsciiLowerCopy(MDIAttributeTable[1].Kind);
  const std::string dupMessage = "В справочнике атрибутов обнаружен дубликат вида атрибута \"" + dupLower + "\".";
  const std::string emptyNameMessage =
      std::string("В справочнике атрибутов обнаружен атрибут с пустым наименованием \"") + MDIAttributeTable[7].Kind +
      "\".";
  const Case cases[] = {
      {3, "", nullptr, "В справочнике атрибутов обнаружен атрибут с пустым признаком Вида атрибута."},
      {7, nullptr, "", emptyNameMessage.c_str()},
      {9, dupLower.c_str(), nullptr, dupMessage.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<TMDIAttrRow> rows(MDIAttributeTable.begin(), MDIAttributeTable.end());
    if (c.kind) rows[c.row].Kind = c.kind;
    if (c.name) rows[c.row].Name = c.name;
    auto attrs = MakeMDIAttributes(rows);
    EXPECT_EQ(ErrorOf([&] { CheckAttributesInfo(*attrs); }), c.message);
  }
  auto attrs = MakeMDIAttributes(MDIAttributeTable);
  EXPECT_NO_THROW(CheckAttributesInfo(*attrs));
  attrs->Put(5, std::make_unique<TMDObj>());
  EXPECT_THROW(CheckAttributesInfo(*attrs), std::exception);
}

TEST(AttributeCatalog, FailedStartupCheckRaisesAProgramStopWithTheSelfCheckStatus) {
  std::vector<TMDIAttrRow> rows(MDIAttributeTable.begin(), MDIAttributeTable.end());
  rows[20].Name = "";
  auto attrs = MakeMDIAttributes(rows);
  const TProgramStopSeen stop =
      ProgramStopOf([&] { RunSelfCheck("Attributes Info check", [&] { CheckAttributesInfo(*attrs); }); });
  EXPECT_TRUE(stop.Raised);
  EXPECT_EQ(stop.ExitCode, SelfCheckExitCode);
  EXPECT_EQ(stop.Caption, "Attributes Info check");
}

}  // namespace
}  // namespace zavek
