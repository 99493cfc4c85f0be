// The report objects as a template sees them: attributes by exact name in
// declaration order, the defaults of new objects, the computed texts (row
// words, detail texts, row numbers), the finders and the streaming
// collections' failures.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "Common/Sy/SyRegistry.h"
#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "reports/ADataSet.h"
#include "reports/AFileChecks.h"
#include "reports/ARowErrors.h"

namespace zavek {
namespace {

// The attribute as the template engine reads it: the first property of that
// exact name in declaration order; UTF-8 for comparison.
std::string Attr(const TMDSource& o, const std::string& name) {
  // The sentinel keeps an absent attribute apart from one that is present but empty:
  // DSErrorsDetail reads as an empty text, Nope as "(none)".
  std::string out = "(none)";
  bool found = false;
  SyForEachProp(o.ClassType(), [&](const TSyPropInfo& p) {
    // The walk is not cut short, so the flag is what makes the first match win. A property without
    // a getter is passed over before the flag is set, so a later readable one of the same name
    // could still answer.
    if (found || p.Name != name || !p.GetValue) return;
    found = true;
    const TSyValue v = p.GetValue(o);
    // An enumeration with names is shown by name, with its raw value as the index, so the value
    // must lie within the name list. One without names falls through to the number.
    if (p.Kind == tkEnumeration && !p.EnumNames.empty())
      out = p.EnumNames[static_cast<size_t>(v.RawInt())];
    else if (p.Kind == tkInteger || p.Kind == tkInt64 || p.Kind == tkEnumeration)
      out = std::to_string(v.RawInt());
    else
      out = Cp1251ToUtf8(v.RawText());
  });
  return out;
}

TEST(ReportObjects, RegistersEveryClassButTheBaseSetConclusions) {
  std::set<std::string> names;
  for (TSyClass c : ReportObjectClasses()) {
    SCOPED_TRACE(c->Name);
    EXPECT_EQ(c->Name[0], 'A');
    // The insert fails on a repeated name, so this also proves that the class names are unique.
    EXPECT_TRUE(names.insert(c->Name).second);
    // Fatal, because the next line calls through this pointer.
    ASSERT_NE(c->Create, nullptr);
    // The created object must report the very descriptor it was made from, which catches a class
    // registered with another class's creator.
    EXPECT_EQ(c->Create()->ClassType(), c);
    EXPECT_TRUE(c->InheritsFrom(&TMDSource::ClassInfo));
  }
  // A class added to or dropped from the registration changes this count. The two checks below
  // make sure the total is not reached with the wrong classes.
  EXPECT_EQ(names.size(), 62u);
  EXPECT_FALSE(names.count("ADSRowZakl"));
  EXPECT_FALSE(names.count("ADSRowZaklColl"));
}

TEST(ReportObjects, NewObjectsCarryTheirDefaults) {
  ADataSet ds;
  AReportPart part;
  AReportPartVars vars;
  ALIDSKO lidsko;
  AErrorsLimits limits;
  // The cases point at the local objects above, so those must outlive the loop. Reading through
  // the base class shows that the attributes come from the object's own class and not from the
  // pointer's type.
  struct Case {
    const TMDSource* obj;
    const char* attr;
    const char* value;
  } cases[] = {
      {&ds, "ListNameDSKO", "список (из-за JOIN) идентификаторов DATASETKO"},
      {&ds, "NUMSUBCLAIM", "номер пункта заявки"},
      {&ds, "IsEVI", "True"},
      {&ds, "IsESD", "False"},
      {&ds, "XSDExistErrors", "True"},
      {&ds, "DF_P2N33_CHECKDS", "True"},
      {&ds, "DF_P2N34_XSDControl", "False"},
      {&ds, "DSKOExistErrors", "True"},
      {&ds, "DSErrorsDetail", ""},
      {&ds, "DSRowErrCountName", "записей"},
      {&ds, "Number", "0"},
      {&part, "Number", "___"},
      {&part, "PageCount", "_____"},
      {&part, "IsPartKindM", "True"},
      {&part, "IsPartKind1", "False"},
      {&vars, "NUMBER", "___"},
      {&vars, "TIME", "___:___:___"},
      {&vars, "NAMEDS", "________________________"},
      {&vars, "ErrorsExists", "False"},
      {&vars, "ROWSDSSHOWCOUNTNAME", "записей"},
      {&lidsko, "PartNumber", "___"},
      {&lidsko, "ErrFieldsExists", "False"},
      {&limits, "ErrorCount", "1"},
      {&ds, "Nope", "(none)"},
      {&ds, "isevi", "(none)"},  // names are case-sensitive
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.obj->ClassName()) + "." + c.attr);
    EXPECT_EQ(Attr(*c.obj, c.attr), c.value);
  }
}

TEST(ReportObjects, ChildCollectionsComeInCreationOrderAndNumbersArePositions) {
  ADataSets sets;
  ADataSet& ds = sets.AddDataset();
  // The first reference is still used after this second add, so adding a data set must not move
  // the ones already in the collection.
  ADataSet& second = sets.AddDataset();
  ASSERT_EQ(ds.Count(), 3);
  EXPECT_STREQ(ds.Get(0)->ClassName(), "ALIFGroups");
  EXPECT_STREQ(ds.Get(1)->ClassName(), "ASTFiles");
  EXPECT_STREQ(ds.Get(2)->ClassName(), "ALIDSKOColl");
  EXPECT_EQ(ds.STFiles().ADS, &ds);
  // Positions count from one. A data set that stands in no collection reads "0", as the defaults
  // test shows.
  EXPECT_EQ(Attr(second, "Number"), "2");
  EXPECT_EQ(Attr(sets, "IsNotNullCountItems"), "True");

  ASTFile st;
  EXPECT_STREQ(st.Get(0)->ClassName(), "ASTFileMessagesPart1");
  EXPECT_STREQ(st.Get(3)->ClassName(), "AErrorsLimitsColl");
  ADSRuleError rule;
  EXPECT_STREQ(rule.Get(0)->ClassName(), "ADSRuleVarErrorMsgColl");
  EXPECT_STREQ(rule.Get(2)->ClassName(), "ADSRuleFldColl");
}

// The singular form is taken for 1, 21 and 121, the plural for 2, 11, 111 and also 101 and
// 5000000001, which end in 01. Zero gives "записей" or "строк" even when the prepositional case is
// asked for. The flag chooses between "запись" and "строка".
TEST(ReportObjects, RowWordsFollowTheLastTwoDigits) {
  struct Case {
    int64_t count;
    bool evi;
    TRowWordCase wcase;
    const char* word;
  } cases[] = {
      {0, true, rwcGenitive, "записей"},      {0, true, rwcPrepositional, "записей"},
      {0, false, rwcPrepositional, "строк"},  {1, true, rwcGenitive, "записи"},
      {1, false, rwcPrepositional, "строке"}, {2, false, rwcGenitive, "строк"},
      {11, true, rwcPrepositional, "записях"}, {101, true, rwcPrepositional, "записях"},
      {111, true, rwcPrepositional, "записях"}, {21, true, rwcPrepositional, "записи"},
      {121, false, rwcGenitive, "строки"},    {121, false, rwcPrepositional, "строке"},
      {5000000001, false, rwcGenitive, "строк"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    EXPECT_EQ(Cp1251ToUtf8(RowCountWord(c.count, c.evi, c.wcase)), c.word);
  }
}

// The five counters stand for significant mismatches, mismatches, significant warnings, warnings
// and information messages, in that order. For {1, 5, 0, 3, 0} the third and fifth parts are left
// out, and each remaining noun is declined by its own number: 1 singular, 5 genitive plural, 3 the
// form for two to four.
TEST(ReportObjects, DetailTextsListTheCountersAboveZeroInPrefixOrder) {
  EXPECT_EQ(ErrorsDetailText({}), "");
  EXPECT_EQ(Cp1251ToUtf8(ErrorsDetailText({0, 0, 0, 0, 2})), "2 информационных сообщения");
  EXPECT_EQ(Cp1251ToUtf8(ErrorsDetailText({1, 5, 0, 3, 0})),
            "1 существенное несоответствие, 5 несоответствий, 3 предупреждения");
  EXPECT_EQ(Cp1251ToUtf8(ErrorsDetailText({0, 0, 2, 0, 0})), "2 существенных предупреждения");

  ASTFile st;
  st.CounterSTErrorN = 1;
  // The duplicate counter feeds a text of its own, so the two details do not mix: one mismatch in
  // the first, three significant ones in the second.
  st.CounterSTErrorDupALL = 3;
  EXPECT_EQ(Attr(st, "CounterSTParamsErrDetail"), "1 несоответствие");
  EXPECT_EQ(Attr(st, "CounterSTParamsErrDupDetail"), "3 существенных несоответствия");
  EXPECT_EQ(Attr(st, "CounterSTParamsErrExist"), "True");
  // No refresh call follows the change, so the text has to be worked out from the counter on
  // reading and not stored.
  st.CounterSTErrorDupALL = 0;
  EXPECT_EQ(Attr(st, "CounterSTParamsErrDupDetail"), "");

  ALIDSKO only_information;
  // Information messages alone do not count as field errors, so four of them leave the flag False.
  only_information.CounterErrorI = 4;
  EXPECT_EQ(Attr(only_information, "ErrFieldsExists"), "False");
}

// A line of -2 means the end of the file and overrides both the logged number and the record id.
// Otherwise the number comes first, then the record id, then the line in brackets, as in "12
// RecID=17(40)". A logged -1 is shown as 0, and a line that is empty or 0 adds no brackets.
TEST(ReportObjects, KORowNumberShowsLineRecordIdHeaderAndEnd) {
  struct Case {
    const char* logged;
    const char* line;
    const char* recid;
    const char* text;
  } cases[] = {
      {"-1", "15", "", "0(15)"},
      {"0", "", "", "0 (заголовок файла)"},
      {"7", "-2", "", " (конец файла)"},
      {"-1", "-2", "5", " (конец файла)"},
      {"12", "40", "17", "12 RecID=17(40)"},
      {"12", "0", "17", "12 RecID=17"},
      {"12", "", "", "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ADSKORowErrors row;
    row.RowNumberKO = c.logged;
    row.XMLRowNumNL = c.line;
    row.XMLRecID = c.recid;
    EXPECT_EQ(Attr(row, "RowNumber"), c.text);
  }
}

TEST(ReportObjects, PrintFlagsCompareNamesAsTheTemplatesNeed) {
  // The KO name is printed only when it tells the reader something new: it must be filled in and
  // differ by more than letter case. The case folding has to work for Cyrillic letters in CP1251,
  // as "Сумма" against "СУММА" shows.
  ADSFldError f;
  f.FieldName = Utf8ToCp1251("Сумма");
  f.FieldNameKO = Utf8ToCp1251("СУММА");
  EXPECT_EQ(Attr(f, "FieldNameKOPrint"), "False");
  f.FieldNameKO = Utf8ToCp1251("СУММА2");
  EXPECT_EQ(Attr(f, "FieldNameKOPrint"), "True");
  f.FieldNameKO.clear();
  EXPECT_EQ(Attr(f, "FieldNameKOPrint"), "False");

  // Identifiers follow a stricter rule than names: "A" and "a" count as different here. Both
  // identifiers must be filled in before the flag turns True.
  ALIFieldErrors lf;
  lf.FieldID = "A";
  EXPECT_EQ(Attr(lf, "FieldKOIDNeedPrint"), "False");
  lf.FieldKOID = "a";
  EXPECT_EQ(Attr(lf, "FieldKOIDNeedPrint"), "True");
  lf.FieldID.clear();
  EXPECT_EQ(Attr(lf, "FieldKOIDNeedPrint"), "False");
}

TEST(ReportObjects, FindersMatchExactlyAndSkipOtherClasses) {
  ADSFldErrorColl fields;
  fields.AddNew<ADSRuleFld>().FieldName = "F";  // another class with the same field
  // The finder has to check the class of an element before its field, or it would return an object
  // of the wrong type.
  EXPECT_EQ(fields.FindDSFldErrorByFieldId("F"), nullptr);
  ADSFldError& f = fields.AddDSFldError();
  f.FieldName = "F";
  EXPECT_EQ(fields.FindDSFldErrorByFieldId("F"), &f);
  EXPECT_EQ(fields.FindDSFldErrorByFieldId("f"), nullptr);

  ADSRuleErrorColl rules;
  ADSRuleError& r = rules.AddRuleErrors();
  r.ErrCode = 101;
  r.RuleIndex = 2;
  EXPECT_EQ(rules.FindDSRuleErrorByErrCode(101, 2), &r);
  // The index -1 is compared like any other value and does not stand for "any index".
  EXPECT_EQ(rules.FindDSRuleErrorByErrCode(101, -1), nullptr);

  ADSKOFldErrorMsgColl msgs;
  // An empty collection answers with null, so callers have to test the result.
  EXPECT_EQ(msgs.Last(), nullptr);
  msgs.AddDSKOFldErrorMsg();
  ADSKOFldErrorMsg& last = msgs.AddDSKOFldErrorMsg();
  EXPECT_EQ(msgs.Last(), &last);

  APIFiles files;
  files.AddFiles().Name = "a.xml";
  EXPECT_EQ(files.GetFileByName("A.xml"), nullptr);
  EXPECT_NE(files.GetFileByName("a.xml"), nullptr);
}

// Leading blanks are accepted, trailing ones are not. The prefixes "$", "0x" and "x" start a
// hexadecimal number that may fill all 32 bits, so $FFFFFFFF becomes -1, while decimal 2147483648
// is refused as too large.
TEST(ReportObjects, LogicalCheckCodesAreWrittenAsIntegers) {
  struct Case {
    const char* text;
    int32_t code;
  } cases[] = {{"615", 615}, {"  -12", -12}, {"$1F", 31}, {"0x10", 16}, {"x10", 16}, {"$FFFFFFFF", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new object for each case, so a code left from the case before cannot pass for a parsed
    // one.
    ALIError e;
    e.SetErrCodeStr(c.text);
    EXPECT_EQ(e.ErrCode, c.code);
  }
  ALIError e;
  for (const char* bad : {"abc", "", "12 ", "2147483648", "$"})
    EXPECT_EQ(ErrorOf([&] { e.SetErrCodeStr(bad); }), std::string("'") + bad + "' is not a valid integer value");
}

TEST(ReportObjects, ADeepCopyOfTheLogicalCheckKeepsMessagesAndCounters) {
  // The classes are registered only around the cloning. The checks below read the copy after they
  // have been unregistered.
  RegisterReportObjectClasses();
  ALIDSKOColl coll;
  ALIDSKO& ko = coll.AddLIDSKO();
  ko.DataSetKoID = "KO1";
  ko.CounterErrorN = 2;
  ko.ErrorExists = true;
  ALIError& e = ko.LIErrorColl().AddLIError();
  e.Assign(615, llDECISION_MAKING, empNesootv, Utf8ToCp1251("Текст"));
  ALIFieldErrors& fe = ko.LIFieldErrorsColl().AddLIFieldErrors();
  fe.FieldID = "F1";
  fe.FieldErrorColl().AddLIFieldError().ErrCode = 42;

  std::unique_ptr<TSyPersistent> copy = coll.Clone();
  UnRegisterReportObjectClasses();
  // A cast to a reference throws when the class differs, so each of these casts also checks that
  // the copy kept the exact kind of object.
  auto& c = dynamic_cast<ALIDSKOColl&>(*copy);
  ASSERT_EQ(c.Count(), 1);
  auto& k = dynamic_cast<ALIDSKO&>(*c.Get(0));
  EXPECT_EQ(k.DataSetKoID, "KO1");
  // The text is computed from the copied CounterErrorN of 2, so it shows that the counter itself
  // came across.
  EXPECT_EQ(Attr(k, "ErrFieldsDetail"), "2 несоответствия");
  EXPECT_EQ(Attr(k, "Number"), "1");
  ASSERT_EQ(k.LIErrorColl().Count(), 1);
  const auto& ce = dynamic_cast<ALIError&>(*k.LIErrorColl().Get(0));
  EXPECT_EQ(ce.ErrCode, 615);
  EXPECT_EQ(Attr(ce, "ErrPrefix"), "НЕСООТВЕТСТВИЕ");
  EXPECT_EQ(Attr(ce, "ErrMessage"), "Текст");
  // The copy is searched with the ordinary finder and then followed one level deeper, to the error
  // with code 42, since a shallow copy could still pass the checks higher up.
  ALIFieldErrors* cf = k.LIFieldErrorsColl().FindFieldErrorsByFieldId("F1");
  ASSERT_NE(cf, nullptr);
  ASSERT_EQ(cf->FieldErrorColl().Count(), 1);
  EXPECT_EQ(dynamic_cast<ALIFieldError&>(*cf->FieldErrorColl().Get(0)).ErrCode, 42);
}

TEST(ReportObjects, StreamingCollectionsNeedTheirOperationAndDataSet) {
  // The operation is checked before the data set, so with neither of them set the message names
  // the operation.
  ADSKORowErrorsColl ko;
  EXPECT_EQ(ErrorOf([&] { ko.GetCommonIterator(); }),
            "Сбой создания парсера-итератора для ошибок DSKO.\r\n"
            "Не определен объект с информацией о текущей операции.");
  ADSRowErrorsColl ds;
  EXPECT_EQ(ErrorOf([&] { ds.GetCommonIterator(); }),
            "Сбой создания парсера-итератора для ошибок DS.\r\n"
            "Не определен объект с информацией о текущей операции.");
  ds.LOI = reinterpret_cast<TLogger2OperInfo*>(&ds);  // only its presence is checked
  EXPECT_EQ(ErrorOf([&] { ds.GetCommonIterator(); }),
            "Сбой создания парсера-итератора для ошибок DS.\r\n"
            "Не определено описание целевого базового набора.");
  // A failure inside the factory is not passed on bare: the collection puts its own line before
  // the original text. No operation is set on this collection, yet the factory is reached.
  SetReportStreamFactory(rskXSDFiles, [](TMDSource&) -> TMDSourceIteratorRef { throw Exception("нет файлов"); });
  AXSDFiles xsd;
  EXPECT_EQ(ErrorOf([&] { xsd.GetCommonIterator(); }),
            "Сбой создания итератора по файлам для ошибок контроля по XSD.\r\nнет файлов");
  // The factories are shared by the whole process, so an empty one is put back to keep this lambda
  // from serving later tests.
  SetReportStreamFactory(rskXSDFiles, {});
}

// A reader that yields the same row object three times, cleared between
// rows, as the value-control readers do.
class TThreeRows final : public IMDSourceCommonIterator {
 public:
  // The row belongs to the collection and the reader only refers to it, so the collection must
  // outlive the reader. The data set id is written once here and never again, which lets the test
  // see whether clearing keeps it.
  explicit TThreeRows(ADSKORowErrorsColl& c) : FRow(c.AddDSKORowErrors()) { FRow.DSKOId = "KO"; }
  bool HasNext() override { return FDone < 3; }
  // This call, not HasNext, moves the reader on, so it must be made exactly once for each
  // successful HasNext.
  TMDSource* MDSource() override {
    // Without the clearing, the errors would add up: the second row would hold 1 + 2 = 3 of them
    // instead of 2.
    FRow.ClearRow();
    ++FDone;
    FRow.RowNumberKO = std::to_string(FDone);
    for (int i = 0; i < FDone; ++i) FRow.DSKORowErrorColl().AddDSKORowError();
    return &FRow;
  }

 private:
  ADSKORowErrors& FRow;
  int FDone = 0;
};

TEST(ReportObjects, AStreamedRowIsClearedButKeepsItsDataSet) {
  SetReportStreamFactory(rskDSKORows, [](TMDSource& c) -> TMDSourceIteratorRef {
    return std::make_shared<TThreeRows>(static_cast<ADSKORowErrorsColl&>(c));
  });
  ADSKORowErrorsColl coll;
  // The pointer only has to be non-null to get past the presence check. It must not be followed.
  coll.LOI = reinterpret_cast<TLogger2OperInfo*>(&coll);
  TMDSourceIteratorRef it = coll.GetCommonIterator();
  std::string seen;
  while (it->HasNext()) {
    auto* row = static_cast<ADSKORowErrors*>(it->MDSource());
    seen += row->RowNumberKO + ":" + std::to_string(row->DSKORowErrorColl().Count()) + ":" + row->DSKOId + " ";
    EXPECT_TRUE(row->MainDSKO);
  }
  EXPECT_EQ(seen, "1:1:KO 2:2:KO 3:3:KO ");
  // Three rows were read, but the collection holds the single object that was refilled.
  EXPECT_EQ(coll.Count(), 1);
  SetReportStreamFactory(rskDSKORows, {});
}

}  // namespace
}  // namespace zavek
