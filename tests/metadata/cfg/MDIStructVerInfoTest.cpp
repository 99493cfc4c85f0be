/*
 * Checks the object that answers where an attribute stands in a file of a given version. Init sets
 * the version, and later queries for sections, attribute records and column indexes go by it until
 * Init is called again. Before the first Init the queries raise an error.
 */
#include "metadata/cfg/MDIStructVerInfo.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/catalog/AttributeKeys.h"

namespace zavek {
namespace {

PMDIStructVer Version(int n) { return &MDIHist().Hist()[static_cast<size_t>(n - 1)]; }

TEST(MDIStructVerInfo, AnswersColumnsOfTheVersionInForce) {
  TMDIStructVerInfo info;
  info.Init(Version(31));
  EXPECT_EQ(info.Info(), Version(31));
  EXPECT_EQ(info.GetRowAttr_IdxByKnd(mdiSect_OM, attrKey_OM_01), 0);
  // An index is the position within the version's own list, from 0, so the fourteenth row
  // attribute is at 13. Header attributes are counted apart from row attributes.
  EXPECT_EQ(info.GetRowAttr_IdxByKnd(mdiSect_OM, attrKey_OM_14), 13);
  EXPECT_EQ(info.GetSectAttr_IdxByKnd(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_00), 0);
  EXPECT_EQ(info.GetSectAttr_IdxByKnd(mdiSect_ODSMD_DS_FLD, attrKey_ODSMD_DS_FLD_01), 1);
  EXPECT_EQ(info.GetRowAttr_IdxByKnd(mdiSect_OM, attrKey_OM_00), -1);  // a header attribute
  EXPECT_EQ(info.GetRowAttr_IdxByKnd(mdiSect_DFMD_FS_ADD_OLD, attrKey_OM_01), -1);
  ASSERT_NE(info.GetRowAttrInfo(mdiSect_OM, attrKey_OM_01), nullptr);
  EXPECT_EQ(info.GetRowAttrInfo(mdiSect_OM, attrKey_OM_01)->DefValue, "10");
  // A row attribute is not found among header attributes: the section exists, so the answer is
  // null and not an error.
  EXPECT_EQ(info.GetSectAttrInfo(mdiSect_OM, attrKey_OM_01), nullptr);
  EXPECT_TRUE(info.GetInfoSectExist(mdiSect_DBWRI));

  // Re-initialised for a file of another version.
  info.Init(Version(5));
  // Column 1 exists for this key because version 5 still has the attribute; version 6 deletes it.
  EXPECT_EQ(info.GetRowAttr_IdxByKnd(mdiSect_ODSMD_DS, attrKey_ODSMD_DS_16), 1);
  EXPECT_FALSE(info.GetInfoSectExist(mdiSect_ODSMD_DS_INSTS));
  EXPECT_EQ(info.GetSect(mdiSect_ODSMD_DS_INSTS), nullptr);
  // For a section the version lacks, the index queries answer -1, while the queries for attribute
  // records below raise an error.
  EXPECT_EQ(info.GetSectAttr_IdxByKnd(mdiSect_ODSMD_DS_INSTS, attrKey_ODSMD_DS_INSTS_00), -1);
  EXPECT_EQ(ErrorOf([&] { info.GetRowAttrInfo(mdiSect_ODSMD_DS_INSTS, attrKey_ODSMD_DS_INSTS_01); }),
            "Информации о секции \"OLMDATASETMETADATA\\DATASET\\INSTANCES\" не найдена.");
  EXPECT_EQ(ErrorOf([&] { info.GetSectAttrInfo(mdiSect_ODSMD_DS_INSTS, attrKey_ODSMD_DS_INSTS_00); }),
            "Информации о секции \"OLMDATASETMETADATA\\DATASET\\INSTANCES\" не найдена.");
}

TEST(MDIStructVerInfo, EveryQueryNeedsAVersion) {
  // Left without Init on purpose; being const, it also shows that the queries do not change the
  // object.
  const TMDIStructVerInfo info;
  const char* expected = "Версия структуры метаданных не определена.";
  EXPECT_EQ(ErrorOf([&] { info.GetSect(mdiSect_OM); }), expected);
  EXPECT_EQ(ErrorOf([&] { info.GetInfoSectExist(mdiSect_OM); }), expected);
  EXPECT_EQ(ErrorOf([&] { info.GetSectAttrInfo(mdiSect_OM, attrKey_OM_00); }), expected);
  EXPECT_EQ(ErrorOf([&] { info.GetRowAttrInfo(mdiSect_OM, attrKey_OM_01); }), expected);
  EXPECT_EQ(ErrorOf([&] { info.GetSectAttr_IdxByKnd(mdiSect_OM, attrKey_OM_00); }), expected);
  EXPECT_EQ(ErrorOf([&] { info.GetRowAttr_IdxByKnd(mdiSect_OM, attrKey_OM_01); }), expected);
}

}  // namespace
}  // namespace zavek
