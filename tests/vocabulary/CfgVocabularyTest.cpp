#include "vocabulary/CfgVocabulary.h"

#include <gtest/gtest.h>

#include "VocabularyTestUtil.h"

namespace zavek {
namespace {

using testing_vocab::As;
using testing_vocab::ParseCase;
using testing_vocab::RunParseCases;
using testing_vocab::WalkCodes;

TEST(CfgVocabulary, EveryTableRoundTripsItsCodes) {
  WalkCodes("enumTypeFieldInfos", enumTypeFieldInfos, 8, 6, StrToTypeField, &TenumTypeFieldInfo::Code);
  WalkCodes("enumTypeConstInfos", enumTypeConstInfos, 8, 6, StrToTypeConst, &TenumTypeConstInfo::Code);
  WalkCodes("enumTypeDatasetInfos", enumTypeDatasetInfos, 6, 4, StrToTypeDataset, &TenumTypeDatasetInfo::Code);
  WalkCodes("enumTypeMaskInfos", enumTypeMaskInfos, 7, 5, StrToTypeMask, &TenumTypeMaskInfo::Code);
  WalkCodes("enumTypeOperationInfos", enumTypeOperationInfos, 5, 3, StrToTypeOperation,
            &TenumTypeOperationInfo::Code);
  WalkCodes("enumTypeOperationInfos EN", enumTypeOperationInfos, 5, 3, StrToTypeOperationEN,
            &TenumTypeOperationInfo::CodeEN);
  WalkCodes("enumTypeOperationDataInfos", enumTypeOperationDataInfos, 4, 0, StrToTypeField,
            &TenumTypeOperationDataInfo::Code);
  WalkCodes("enumTypeSUBDInfos", enumTypeSUBDInfos, 4, 2, StrToTypeSUBD, &TenumTypeSUBDInfo::Code);
  WalkCodes("enumUsingVersionInfos", enumUsingVersionInfos, 4, 2, StrToUsingVersion,
            &TenumUsingVersionInfo::Code);
  WalkCodes("enumVarKindInfos", enumVarKindInfos, 6, 4, StrToVarKind, &TEnumVarKindInfo::Code);
  WalkCodes("enumHashSumGOSTInfos", enumHashSumGOSTInfos, 4, 2, StrToHashSumGOST, &TenumHashSumGOSTInfo::Code);
  WalkCodes("enumHashSumLENInfos", enumHashSumLENInfos, 4, 2, StrToHashSumLEN, &TenumHashSumLENInfo::Code);
  WalkCodes("enumFileNameTemplInfos", enumFileNameTemplInfos, 8, 6, StrToFileNameTempl,
            &TenumFileNameTemplInfo::Code);
  WalkCodes("enumVarDelimFieldInfos", enumVarDelimFieldInfos, 8, 0, StrToTypeField, &TEnumVarDelimFieldInfo::Code);
  WalkCodes("enumVarDelimNextRecInfos", enumVarDelimNextRecInfos, 9, 0, StrToTypeField,
            &TEnumVarDelimNextRecInfo::Code);
  WalkCodes("enumAggrKindInfos", enumAggrKindInfos, 10, 4, StrToAggrKind, &TenumAggrKindInfo::Code);
}

TEST(CfgVocabulary, EverySwitchTableRoundTripsZeroAndOne) {
#define ZAVEK_WALK_SWITCH(table, record, parse) WalkCodes(#table, table, 4, 2, parse, &record::Code)
  ZAVEK_WALK_SWITCH(enumCriticalUsesInfos, TenumCriticalUsesInfo, StrToCriticalUses);
  ZAVEK_WALK_SWITCH(enumIndexLinkObligatInfos, TenumIndexLinkObligatInfo, StrToIndexLinkObligat);
  ZAVEK_WALK_SWITCH(enumRuleActiveInfos, TEnumRuleActiveInfo, StrToRuleActive);
  ZAVEK_WALK_SWITCH(enumRuleVarErrorRSInfos, TEnumRuleVarErrorRS, StrToRuleVarErrorRS);
  ZAVEK_WALK_SWITCH(enumVarErrorOutInfos, TEnumVarErrorOutInfo, StrToVarErrorOut);
  ZAVEK_WALK_SWITCH(enumVarFlagSetValueInfos, TEnumVarFlagSetValueInfo, StrToVarFlagSetValue);
  ZAVEK_WALK_SWITCH(enumFileLogicControlInfos, TenumFileLogicControlInfo, StrToFileLogicControl);
  ZAVEK_WALK_SWITCH(enumFilePhysicControlInfos, TenumFilePhysicControlInfo, StrToFilePhysicControl);
  ZAVEK_WALK_SWITCH(enumFlagBadFileInfos, TEnumFlagBadFileInfo, StrToFlagBadFile);
  ZAVEK_WALK_SWITCH(enumFlagExclFileInfos, TEnumFlagExclFileInfo, StrToFlagExclFile);
  ZAVEK_WALK_SWITCH(enumFlagNegativeFileInfos, TEnumFlagNegativeFileInfo, StrToFlagNegativeFile);
  ZAVEK_WALK_SWITCH(enumFlagExtendedStatInfos, TEnumFlagExtendedStatInfo, StrToFlagExtendedStat);
  ZAVEK_WALK_SWITCH(enumFlagReadHeaderEndInfos, TEnumFlagReadFileEndInfo, StrToFlagReadHeaderEnd);
  ZAVEK_WALK_SWITCH(enumFlagGenerateFileInfos, TEnumFlagGenerateFileInfo, StrToFlagGenerateFile);
  ZAVEK_WALK_SWITCH(enumFlagHashSumInfos, TEnumFlagHashSumInfo, StrToFlagHashSum);
  ZAVEK_WALK_SWITCH(enumFlagLogicControlInfos, TEnumFlagLogicControlInfo, StrToFlagLogicControl);
  ZAVEK_WALK_SWITCH(enumFlagQuotedFieldsInfos, TEnumFlagQuotedFieldsInfo, StrToFlagQuotedFields);
  ZAVEK_WALK_SWITCH(enumFlagIgnoreFieldInfos, TEnumFlagIgnoreFieldInfo, StrToFlagIgnoreField);
  ZAVEK_WALK_SWITCH(enumFlagXSDControlInfos, TEnumFlagXSDControlInfo, StrToFlagXSDControl);
  ZAVEK_WALK_SWITCH(enumFlagDateAddInfos, TEnumFlagDateAddInfo, StrToFlagDateAdd);
  ZAVEK_WALK_SWITCH(enumFormatDefOnInfos, TEnumFormatDefOnInfo, StrToFormatDefOn);
#undef ZAVEK_WALK_SWITCH
}

TEST(CfgVocabulary, SwitchRowsKeepTheirOwnOrderAndNoneUnknownForm) {
  // The rule switch lists "on" first; its codes still say 1 = on.
  EXPECT_EQ(enumRuleActiveInfos[raActiveOn].Code, "1");
  EXPECT_EQ(enumRuleActiveInfos[raActiveOn].Note, "правило включено");
  EXPECT_EQ(enumRuleActiveInfos[raActiveOff].Code, "0");
  // Code "1" of the ignore flag leaves the field out: its caption says so.
  EXPECT_EQ(enumFlagIgnoreFieldInfos[efafSetOn].Note, "Возможность вывода поля в загружаемый набор данных отключена");
  // NONE/UNKNOWN rows: captions (form A), codes (form B), or nothing (form C).
  EXPECT_EQ(enumCriticalUsesInfos[cusNONE].Code, "");
  EXPECT_EQ(enumCriticalUsesInfos[cusUNKNOWN].Note, "UNKNOWN");
  EXPECT_EQ(enumFlagDateAddInfos[efdaNONE].Note, "NONE");
  EXPECT_EQ(enumFlagBadFileInfos[fbfNONE].Code, "NONE");
  EXPECT_EQ(enumFlagBadFileInfos[fbfUNKNOWN].Note, "");
  EXPECT_EQ(enumFormatDefOnInfos[fdoUNKNOWN].Code, "");
  EXPECT_EQ(enumFormatDefOnInfos[fdoUNKNOWN].Note, "");
  // Delimiters keep the backslash form of the CFG.
  EXPECT_EQ(enumVarDelimFieldInfos[rf4927].Code.size(), 5u);
  EXPECT_EQ(enumVarDelimNextRecInfos[rz4927].Code.size(), 7u);
  EXPECT_EQ(enumVarDelimNextRecInfos[rz3462].Code, "\\r\\n");
  EXPECT_EQ(enumVarDelimFieldInfos[rfSlash].Note, "\\");
}

TEST(CfgVocabulary, ParseRoutinesApplyTheirOwnTrimmingAndCaseRules) {
  RunParseCases({
      {"StrToTypeField", As(StrToTypeField), " date ", tfDATE},
      {"StrToTypeField", As(StrToTypeField), "\tDateTime\r\n", tfDATETIME},
      {"StrToTypeField", As(StrToTypeField), "", tfNONE},
      {"StrToTypeField", As(StrToTypeField), "   ", tfNONE},
      {"StrToTypeField", As(StrToTypeField), "NUMBER", tfUNKNOWN},
      {"StrToTypeField", As(StrToTypeField), "DAT", tfUNKNOWN},
      {"StrToTypeConst", As(StrToTypeConst), " string", tcSTRING},
      {"StrToTypeConst", As(StrToTypeConst), "", tcNONE},
      // Cyrillic is not upper-cased for masks, but is for data-set kinds.
      {"StrToTypeMask", As(StrToTypeMask), "ос", tmUNKNOWN},
      {"StrToTypeMask", As(StrToTypeMask), " ОС ", tmOS},
      {"StrToTypeMask", As(StrToTypeMask), "**", tmOF},
      {"StrToTypeDataset", As(StrToTypeDataset), "эсд", tdESD},
      {"StrToTypeDataset", As(StrToTypeDataset), " Эви ", tdEVI},
      {"StrToTypeDataset", As(StrToTypeDataset), "", tdNONE},
      {"StrToTypeDataset", As(StrToTypeDataset), "ESD", tdUNKNOWN},
      // Operations: no trimming, Latin case ignored.
      {"StrToTypeOperation", As(StrToTypeOperation), "РАЗД", toSPLIT},
      {"StrToTypeOperation", As(StrToTypeOperation), " РАЗД", toUNKNOWN},
      {"StrToTypeOperation", As(StrToTypeOperation), "разд", toUNKNOWN},
      {"StrToTypeOperation", As(StrToTypeOperation), "", toNONE},
      {"StrToTypeOperationEN", As(StrToTypeOperationEN), "join", toJOIN},
      {"StrToTypeOperationEN", As(StrToTypeOperationEN), "JOIN ", toUNKNOWN},
      {"StrToTypeOperationEN", As(StrToTypeOperationEN), " ", toUNKNOWN},
      {"StrToTypeSUBD", As(StrToTypeSUBD), " mssql ", tsubdMSSQL},
      {"StrToTypeSUBD", As(StrToTypeSUBD), "ORA", tsubdUNKNOWN},
      {"StrToUsingVersion", As(StrToUsingVersion), "о", uvDECISION_MAKING},
      {"StrToUsingVersion", As(StrToUsingVersion), " В ", uvSPECIFICATION},
      {"StrToUsingVersion", As(StrToUsingVersion), "O", uvUNKNOWN},  // Latin O
      {"StrToUsingVersion", As(StrToUsingVersion), "DM", uvUNKNOWN},
      {"StrToUsingVersionCFG01", As(StrToUsingVersionCFG01), " dm", uvDECISION_MAKING},
      {"StrToUsingVersionCFG01", As(StrToUsingVersionCFG01), "SP", uvSPECIFICATION},
      {"StrToUsingVersionCFG01", As(StrToUsingVersionCFG01), "О", uvUNKNOWN},
      {"StrToUsingVersionCFG01", As(StrToUsingVersionCFG01), "", uvNONE},
      {"StrToVarKind", As(StrToVarKind), " 3 ", vkVarHeader},
      {"StrToVarKind", As(StrToVarKind), "4", vkUNKNOWN},
      {"StrToVarKind", As(StrToVarKind), "NONE", vkUNKNOWN},
      {"StrToVarKind", As(StrToVarKind), "", vkNONE},
      // Switches.
      {"StrToRuleActive", As(StrToRuleActive), "1", raActiveOn},
      {"StrToRuleActive", As(StrToRuleActive), " 0 ", raActiveOff},
      {"StrToRuleActive", As(StrToRuleActive), "", raNONE},
      {"StrToRuleActive", As(StrToRuleActive), "2", raUNKNOWN},
      {"StrToVarErrorOut", As(StrToVarErrorOut), " 1", veoUNKNOWN},
      {"StrToVarErrorOut", As(StrToVarErrorOut), "1", veoErrorOutByTrue},
      {"StrToVarErrorOut", As(StrToVarErrorOut), " ", veoUNKNOWN},
      {"StrToVarErrorOut", As(StrToVarErrorOut), "", veoNONE},
      {"StrToFlagBadFile", As(StrToFlagBadFile), " 1", fbfSetOn},
      {"StrToFlagBadFile", As(StrToFlagBadFile), " ", fbfNONE},
      {"StrToFlagBadFile", As(StrToFlagBadFile), "NONE", fbfUNKNOWN},
      {"StrToIndexLinkObligat", As(StrToIndexLinkObligat), "0", iloObligatOff},
      {"StrToIndexLinkObligat", As(StrToIndexLinkObligat), "1 ", iloUNKNOWN},
      {"StrToIndexLinkObligat", As(StrToIndexLinkObligat), "", iloNONE},
      {"StrToCriticalUses", As(StrToCriticalUses), "\t1\t", cusUserSet},
      {"StrToFlagIgnoreField", As(StrToFlagIgnoreField), "1", efafSetOn},
      {"StrToFormatDefOn", As(StrToFormatDefOn), "01", fdoUNKNOWN},
      {"StrToRuleVarErrorRS", As(StrToRuleVarErrorRS), " 0", rveOFF},
      // Hashes: exact, untrimmed.
      {"StrToHashSumGOST", As(StrToHashSumGOST), "2012", hsGOST2012},
      {"StrToHashSumGOST", As(StrToHashSumGOST), "GOST2012", hsUNKNOWN},
      {"StrToHashSumGOST", As(StrToHashSumGOST), " 94", hsUNKNOWN},
      {"StrToHashSumGOST", As(StrToHashSumGOST), "", hsNONE},
      {"StrToHashSumLEN", As(StrToHashSumLEN), "512", hsLEN512},
      {"StrToHashSumLEN", As(StrToHashSumLEN), "1024", hsLenUNKNOWN},
      {"StrToHashSumLEN", As(StrToHashSumLEN), "", hsLenNONE},
      // File-name templates: trimmed, case-sensitive.
      {"StrToFileNameTempl", As(StrToFileNameTempl), " LSOs ", fntLSOs},
      {"StrToFileNameTempl", As(StrToFileNameTempl), "LSOS", fntUNKNOWN},
      {"StrToFileNameTempl", As(StrToFileNameTempl), "clnt", fntUNKNOWN},
      {"StrToFileNameTempl", As(StrToFileNameTempl), "\t", fntNONE},
  });
}

TEST(CfgVocabulary, AggregatesNeedTheirBracketsAndNothingAfter) {
  RunParseCases({
      {"StrToAggrKind", As(StrToAggrKind), " cnt ", akCNT},
      {"StrToAggrKind", As(StrToAggrKind), "lst", akLST},
      {"StrToAggrKind", As(StrToAggrKind), "summaxfor(a, b)", akSUMMAXFOR},
      {"StrToAggrKind", As(StrToAggrKind), "SUMMINFOR(X,Y)", akSUMMINFOR},
      {"StrToAggrKind", As(StrToAggrKind), "SUMMAXFOR", akUNKNOWN},
      {"StrToAggrKind", As(StrToAggrKind), "SUMMAXFOR(A,B) ", akSUMMAXFOR},  // trimmed first
      {"StrToAggrKind", As(StrToAggrKind), "SUMMAXFOR(A,B)X", akUNKNOWN},
      {"StrToAggrKind", As(StrToAggrKind), "SUMMAXFOR(A)B)", akUNKNOWN},
      {"StrToAggrKind", As(StrToAggrKind), "SUMMAXFOR (A,B)", akUNKNOWN},
      {"StrToAggrKind", As(StrToAggrKind), "NONE", akUNKNOWN},
      {"StrToAggrKind", As(StrToAggrKind), "", akNONE},
  });
  EXPECT_EQ(enumAggrKindInfos[akSUMMAXFOR].GroupFuncArgCount, 2);
  EXPECT_EQ(enumAggrKindInfos[akSUMMINFOR].GroupFuncArgCount, 2);
  EXPECT_EQ(enumAggrKindInfos[akSUM].GroupFuncArgCount, 0);
}

TEST(CfgVocabulary, BracketArgumentsAreCountedAndPickedWithoutBlanks) {
  struct Case {
    const char* expr;
    int32_t count;
    const char* first;
    const char* second;
    const char* third;
  };
  const Case cases[] = {
      {"summaxfor(field_a, field_b)", 2, "FIELD_A", "FIELD_B", ""},
      {"SUM", 0, "", "", ""},
      {"F()", 0, "", "", ""},
      {"F(A,,B)", 2, "A", "", "B"},
      {"F(,A,)", 1, "", "A", ""},
      {"F(A,B)C", 2, "A", "B)C", ""},  // ")" not last: kept
      {"F(A B , c d)", 2, "AB", "CD", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expr);
    EXPECT_EQ(GetParamCountInBrackets(c.expr), c.count);
    EXPECT_EQ(GetParamInBrackets(c.expr, 1), c.first);
    EXPECT_EQ(GetParamInBrackets(c.expr, 2), c.second);
    EXPECT_EQ(GetParamInBrackets(c.expr, 3), c.third);
    EXPECT_EQ(GetParamInBrackets(c.expr, 0), "");
    EXPECT_EQ(GetParamInBrackets(c.expr, -1), "");
  }
}

TEST(CfgVocabulary, FieldTypeNamesAndCaptions) {
  EXPECT_EQ(TypeFieldToStr(tfDATE), "tfDATE");
  EXPECT_EQ(TypeFieldToStr(tfSTRING), "tfSTRING");
  EXPECT_EQ(TypeFieldToStr(tfUNKNOWN), "tfUNKNOWN");
  EXPECT_EQ(TypeFieldToCaption(tfINT), "число");
  EXPECT_EQ(TypeFieldToCaption(tfREAL), "число");
  EXPECT_EQ(TypeFieldToCaption(tfDATE), "дата");
  EXPECT_EQ(TypeFieldToCaption(tfNONE), "NONE");
  TTypeFieldKindSet numbers{tfREAL, tfINT};
  EXPECT_TRUE(numbers.Contains(tfINT));
  EXPECT_FALSE(numbers.Contains(tfSTRING));
  EXPECT_EQ(numbers.ToBits(), 0x18);
}

}  // namespace
}  // namespace zavek
