// The KO data-set parser's preparation: delimiters and DBF special texts of
// the set, the XML node list, the per-run values of the output data sets,
// the file-format guard, and the bounds of a DBF field's raw text.
#include <gtest/gtest.h>

#include "PassRig.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "parsing/ControlTag.h"
#include "passes/FieldPassFakes.h"

namespace zavek::test {
namespace {

using zavek::testing::TMemoryReader;

TEST(KOParser, InitTakesTheSetsDelimitersAndOneDbfSpecialTextPerDecimalSeparator) {
  TPassRig rig;
  TFSmartParserOper p(rig.Md.get());
  p.Init(rig.Op, rig.KO, &rig.Agent, true);
  EXPECT_EQ(p.DelimFldTXT(), "|");
  EXPECT_EQ(p.DelimRowTXT(), "\r\n");
  // The file setting accepts "." and ",".
  ASSERT_EQ(p.DBFFieldNumberValueIsNullArr().size(), 2u);
  EXPECT_EQ(p.DBFFieldNumberValueIsNullArr()[0].Val, "-0.0000001");
  EXPECT_EQ(p.DBFFieldNumberValueIsNullArr()[1].Val, "-0,0000001");
  EXPECT_EQ(p.DBFFieldNumberValueIsNullArr()[1].Len, 10);
  EXPECT_EQ(p.DBFFieldNumberValueIsNepredArr()[0].Val, "0.0000001");
  EXPECT_EQ(p.DBFFieldNumberValueIsNepredArr()[1].Val, "0,0000001");
  // The set reads the record id through the parser's XML control.
  EXPECT_EQ(rig.KO->XMLRecId, &p.RecXMLControl()->fRecId);
}

// An element field mapped to a substring of another field gets it as its
// value, as if read from the record; a faulty expression is the parser's
// failure, every record again.
TEST(KOParser, ElementFieldComputedByAnExpressionTakesItsValueFromTheRecord) {
  TPassRig rig;
  for (const auto& f : rig.KO->Fields) f->fFieldKO->FieldKind = fkFieldElement;
  const TMDEField_UsedKindSet data{fukDSKOFieldData};
  rig.SetUses({data, data, data, data, data});
  TMDODatasetKOField& computed = *rig.Field(1).fFieldKO;
  computed.MappingXML = computed.Origin = "Rec/F1{2,3}";
  computed.ValidMapping = true;
  TRecordingPass<TFSmartParserOper> oper(rig.Md.get());
  oper.Init(rig.Op, rig.KO, &rig.Agent, false);
  oper.InitFF(ffXML);
  for (const char* value : {"abcdef", "uvwxyz"}) {
    SCOPED_TRACE(value);
    oper.Log.clear();
    // F1 as its conversion leaves it: a value.
    TMDODatasetKOField& source = *rig.Field(0).fFieldKO;
    zavek::testing::SetKOValue(source, value);
    source.FieldIsNull = 0;
    source.FieldIsNone = false;
    oper.ProcessMapNewFields();
    EXPECT_EQ(oper.Log, StrFormat("F2[%.3s](%.3s) ", value + 1, value + 1));
  }

  computed.MappingXML = computed.Origin = "Rec/F1{2,3";
  TRecordingPass<TFSmartParserOper> faulty(rig.Md.get());
  faulty.Init(rig.Op, rig.KO, &rig.Agent, false);
  faulty.InitFF(ffXML);
  for (int record = 0; record < 2; ++record) {
    try {
      faulty.ProcessMapNewFields();
      ADD_FAILURE() << "a faulty expression passed";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()).rfind("Ошибка в процедуре ProcessMapNewFields().", 0), 0u) << e.what();
    }
  }
  EXPECT_EQ(faulty.Log, "");
}

TEST(KOParser, ARecordFormatDefinitionLeavesNoFieldDelimiter) {
  TPassRig rig;
  rig.FileSetting().FormatDefOn = fdoSetOn;
  TFSmartParserOper p(rig.Md.get());
  p.Init(rig.Op, rig.KO, &rig.Agent, false);
  EXPECT_EQ(p.DelimFldTXT(), "");
  EXPECT_EQ(p.DelimRowTXT(), "\r\n");
}

TEST(KOParser, NodeListHoldsTheElementFieldsTheirParentsAndTheExceptionElement) {
  TPassRig rig;
  for (const auto& f : rig.KO->Fields) f->fFieldKO->FieldKind = fkFieldElement;
  TMDODatasetKOField& mapped = *rig.Field(1).fFieldKO;
  mapped.MappingXML = "A/B{COPY(X,1,2)}";
  mapped.Origin = "A/B{COPY(X,1,2)}";
  TMDODatasetKOField& attr = *rig.Field(3).fFieldKO;
  attr.FieldKind = fkRecAttr;
  attr.Origin = "kind";
  TFSmartParserOper p(rig.Md.get());
  p.Init(rig.Op, rig.KO, &rig.Agent, true);
  TMDControlTag& x = *p.RecXMLControl();
  struct Case {
    const char* name;
    int32_t field;
  } cases[] = {{"F1", 0}, {"A/B", 1}, {"a/b", 1}, {"F3", 2}, {"F4", -1}, {"F5", 4}, {"RCR_EXCEPTION", 5}, {"F2", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t entry = x.LookupNodePublic(c.name, static_cast<int32_t>(std::strlen(c.name)));
    EXPECT_EQ(entry < 0 ? -1 : x.NodeField(entry), c.field);
  }
  EXPECT_TRUE(x.InParentListPublic("A", 1));
  EXPECT_FALSE(x.InParentListPublic("B", 1));
}

TEST(KOParser, InitFFRefusesAFileOfNoKnownFormat) {
  TPassRig rig;
  TFSmartParserOper p(rig.Md.get());
  p.Init(rig.Op, rig.KO, &rig.Agent, false);
  for (enumFormatFile f : {ffNONE, ffUNKNOWN}) {
    try {
      p.InitFF(f);
      FAIL();
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Сбой инициализации входного буфера парсера для формата \"\".\r\nНеизвестный формат файла.");
    }
  }
  p.InitFF(ffDBF);
  EXPECT_EQ(p.Format(), ffDBF);
}

TEST(KOParser, OutputDelimitersToNeutraliseComeLongestFirst) {
  struct Case {
    TAppMode mode;
    const char* rec;
    const char* fld;
    std::vector<std::string> expected;
  } cases[] = {
      {apmZAVEKKO, "\r\n", "|", {"\r\n", "|"}},
      {apmZAVEKOLM, "\r\n", "|", {"\r\n", "#$"}},  // equal lengths keep their order
      {apmZAVEKKO, "\n", "||", {"||", "\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fld);
    TPassRig rig(c.mode);
    TMDODataset& ds = *rig.Op->DataSets().Items(0)->DataSet;
    ds.DelimRecords = c.rec;
    ds.DelimFields = c.fld;
    TFSmartParserOper p(rig.Md.get());
    p.Init(rig.Op, rig.KO, &rig.Agent, false);
    EXPECT_EQ(ds.NormDelimArr, c.expected);
    ASSERT_EQ(ds.NormDelimLenArr.size(), 2u);
    EXPECT_EQ(ds.NormDelimLenArr[0], static_cast<int32_t>(c.expected[0].size()));
  }
}

TEST(KOParser, NotPresentedOutputsFollowTheDataSetsFormats) {
  TPassRig rig;
  TMDODataset& ds = *rig.Op->DataSets().Items(0)->DataSet;
  ds.DecimalSep = ',';
  TFSmartParserOper p(rig.Md.get());
  p.Init(rig.Op, rig.KO, &rig.Agent, false);
  EXPECT_EQ(ds.OutORACLEFieldIsNepredNumberActSep, "0,000000000000000001");
  EXPECT_EQ(ds.OutMSSQLFieldIsNepredNumberActSep, "0,000000000000000001");
  EXPECT_EQ(ds.OutORACLEFieldIsNepredNumberActSepLen, 20);
  EXPECT_EQ(ds.OutORACLEFieldIsNepredDateActFmt, "01.01.1800");
  EXPECT_EQ(ds.OutMSSQLFieldIsNepredDateTimeActFmt, "01.01.1800 00:00:00");
  EXPECT_EQ(ds.OutORACLEFieldIsNepredTimeActFmt, "01.01.1800 00:00:00");
}

TEST(KOParser, DbfRawTextBoundsDependOnTheFieldType) {
  // "   12.50" and "AB      " as the DBF parser cuts them.
  struct Case {
    enumTypeField type;
    int32_t trimStart, trimLen;
    int32_t start, len;
  } cases[] = {
      {tfREAL, 3, 5, 3, 5}, {tfINT, 3, 5, 3, 5}, {tfSTRING, 0, 2, 0, 2}, {tfSTRING, 2, 3, 0, 5},
      {tfDATE, 0, 8, 0, 8},  // the whole field
      {tfREAL, 0, 0, 0, 8},  // blanks only: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    int32_t start = 0, len = 8;
    TFSmartParserDataSetKO::DBFFieldTextBounds(c.type, start, len, c.trimStart, c.trimLen);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(len, c.len);
  }
}

// The source text of a field at every length its short move handles
// differently (and past it), also from a place inside the field's own buffer:
// the bytes, the closing NUL and the length, nothing behind them touched.
TEST(KOParser, ASourceTextIsTakenWholeAtAnyLengthEvenFromItsOwnBuffer) {
  struct Exposed : TFSmartParserDataSetKO {
    using TFSmartParserDataSetKO::TakeSourceText;
  };
  TMDODatasetKO ko(nullptr);
  TMDODatasetKOField& k = *ko.Fields().Add();
  std::string from;
  for (int i = 0; i < 48; ++i) from += static_cast<char>('A' + i % 26);
  for (int32_t len = 0; len <= 40; ++len) {
    SCOPED_TRACE(len);
    Exposed::TakeSourceText(k, std::string(48, '#').data(), 48);
    Exposed::TakeSourceText(k, from.data(), len);
    ASSERT_EQ(len, k.ValueStrSrcLen);
    ASSERT_EQ(from.substr(0, static_cast<size_t>(len)), std::string(k.ValueStrSrc.data(), static_cast<size_t>(len)));
    ASSERT_EQ('\0', k.ValueStrSrc[static_cast<size_t>(len)]);
    ASSERT_EQ('#', k.ValueStrSrc[static_cast<size_t>(len) + 1]);
    // The same text one place to the left, read from the buffer itself.
    Exposed::TakeSourceText(k, from.data(), 48);
    Exposed::TakeSourceText(k, k.ValueStrSrc.data() + 1, len);
    ASSERT_EQ(from.substr(1, static_cast<size_t>(len)), std::string(k.ValueStrSrc.data(), static_cast<size_t>(len)));
  }
}

// Both texts of a field, the working one the raw one itself (a value without
// blanks around it, read once for both) or a part of it, at every length the
// moves handle differently: each buffer holds its text, its NUL and nothing
// changed behind them.
class KOParserTexts : public zavek::testing::BoundLibrary {};

TEST_F(KOParserTexts, BothTextsOfAFieldAreTakenWholeAtAnyLength) {
  struct Exposed : TFSmartParserDataSetKO {
    using TFSmartParserDataSetKO::TFSmartParserDataSetKO;
    using TFSmartParserDataSetKO::TakeFieldTexts;
  };
  Exposed parser(nullptr);
  TMDODatasetKO ko(nullptr);
  TMDODatasetKOField& k = *ko.Fields().Add();
  TMDEField field;
  field.PrepBy_KO(&k);
  std::string from;
  for (int i = 0; i < 72; ++i) from += static_cast<char>('a' + i % 26);
  auto text = [](const TValueBuffer& b, int32_t len) { return std::string(b.data(), static_cast<size_t>(len)); };
  for (int32_t len = 0; len <= 66; ++len)
    for (const int32_t cut : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << len << " cut " << cut);
      parser.TakeFieldTexts(field, std::string(72, '#').data(), 72, std::string(72, '%').data(), 72);
      const int32_t work = std::max(len - 2 * cut, 0);
      parser.TakeFieldTexts(field, from.data(), len, from.data() + cut, work);
      ASSERT_EQ(parser.CurrFieldKO(), &field);
      ASSERT_EQ(k.ValueStrSrcLen, len);
      ASSERT_EQ(k.ValueStringLen, work);
      ASSERT_EQ(text(k.ValueStrSrc, len), from.substr(0, static_cast<size_t>(len)));
      ASSERT_EQ(text(k.ValueString, work), from.substr(static_cast<size_t>(cut), static_cast<size_t>(work)));
      ASSERT_EQ(k.ValueStrSrc[static_cast<size_t>(len)], '\0');
      ASSERT_EQ(k.ValueString[static_cast<size_t>(work)], '\0');
      ASSERT_EQ(k.ValueStrSrc[static_cast<size_t>(len) + 1], '#');
      ASSERT_EQ(k.ValueString[static_cast<size_t>(work) + 1], '%');
    }
}

}  // namespace
}  // namespace zavek::test
