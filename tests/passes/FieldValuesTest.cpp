// The output values of a data set's fields and their checks: scale and
// separator of numbers, the choice among several sources, obligation,
// widths, value lists and the value-format masks.
#include <gtest/gtest.h>

#include <deque>

#include "Common/kernel/NumTextA.h"
#include "Common/kernel/ValueNormalize.h"
#include "Common/strdll/StrDll.h"
#include "passes/FieldPassFakes.h"
#include "passes/FieldValues.h"
#include "runtime/MDEFields.h"

namespace zavek::testing {
namespace {

// The shift works on the text alone, so digits survive that a binary number would round. A
// negative d moves the point left and pads with zeros: "5" by -3 gives "0.005". A positive d moves
// it right, and the point goes once no fraction is left: "1.2" by 2 gives "120". A sign stays in
// front and an empty text stays empty.
TEST(ShiftDecimalPoint, MovesThePointAndFillsZeros) {
  struct Case {
    const char* in;
    // The separator the text really holds, 0 when it has none. It may differ from the one written:
    // "12,5" with ',' and no shift comes out as "12.5".
    char sep0;
    int d;
    const char* out;
  };
  const Case cases[] = {
      {"12,5", ',', 0, "12.5"},  {"5", 0, -3, "0.005"},       {"-5", 0, -1, "-0.5"},      {"123", 0, -2, "1.23"},
      {"12.5", '.', -1, "1.25"}, {"12.5", '.', -3, "0.0125"}, {"1.2", '.', 2, "120"},     {"1.234", '.', 2, "123.4"},
      {"5", 0, 2, "500"},        {"+7", 0, 3, "+7000"},       {"12345", 0, -2, "123.45"}, {"", 0, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    char out[64] = {};
    // The returned length bounds the comparison below, so this test says nothing about a
    // terminator after the result.
    const int n = TDSFieldValues::ShiftDecimalPoint(c.in, static_cast<int>(std::strlen(c.in)), c.sep0, c.d, '.', out);
    EXPECT_EQ(std::string(out, static_cast<size_t>(n)), c.out);
  }
}

// The one-pass copy of a number into the output text leaves what the shift
// by no places and the zero trimming leave, for any text and declared size.
TEST(CopyNumberText, LeavesWhatShiftAndTrimmingLeave) {
  // A fixed seed makes a failing text come back on every run. The shift by 33 drops the low bits,
  // whose short periods would otherwise show in the small remainders taken below.
  uint64_t state = 99;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  // Zero stands three times among the sixteen characters, so leading and trailing zeros, the cases
  // trimming has to get right, turn up often. Signs and both separators may land anywhere, so many
  // texts are not numbers at all.
  static constexpr char kAlphabet[] = "000123456789-+.,";
  static constexpr char kSep0[] = {0, '.', ','};
  std::vector<std::string> texts = {"", "0", "0.", ".5", "0.5", "00.5", "-0.50", "5.", "120", "1.20", "-.5", "+0.5"};
  for (int i = 0; i < 200000; ++i) {
    // Every fourth text has up to 23 characters, the others up to 9. The longest still leaves room
    // in the 32-byte buffers below for an added zero and the terminator.
    std::string t(next() % (i % 4 == 0 ? 24 : 10), ' ');
    for (char& ch : t) ch = kAlphabet[next() % (sizeof kAlphabet - 1)];
    texts.push_back(t);
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& t = texts[i];
    // The remainders by 3 and by 2 run through all six pairs of source and target separator in any
    // six neighbouring texts. sep0 is chosen without looking at the text, which may therefore hold
    // the other separator or several.
    const char sep0 = kSep0[i % 3], sep = i % 2 ? '.' : ',';
    // Braces evaluate their items from left to right, so the two draws keep their order and the
    // sequence stays repeatable.
    const TDeclaredSize declared{static_cast<int32_t>(next() % 12), static_cast<int32_t>(next() % 4)};
    const int32_t len = static_cast<int32_t>(t.size());
    SCOPED_TRACE(::testing::Message() << "[" << t << "] " << (sep0 ? sep0 : '0') << sep << declared.Decimals);
    char expected[32] = {}, got[32] = {}, in[32];
    // A field's buffer: room behind the text, holding other bytes.
    std::memset(in, i % 2 ? sep0 : '0', sizeof in);
    // The bytes behind the text are the separator or '0', so a copy that read past len would take
    // them for part of the number and differ from the expected text.
    std::memcpy(in, t.data(), t.size());
    int n = TDSFieldValues::ShiftDecimalPoint(t.data(), len, sep0, 0, sep, expected);
    // The two start apart, 0 and -1. For a text that leaves nothing, the expected value stays 0,
    // and the comparison holds only if CopyNumberText stores the 0 itself.
    int32_t expectedFraction = 0, gotFraction = -1;
    if (n > 0) expectedFraction = TrimNumberZeros(expected, n, sep, &declared);
    expected[n] = 0;
    const int32_t m = TDSFieldValues::CopyNumberText(in, len, sep0, sep, declared, got, gotFraction);
    // The asserts end the test at the first difference; with some 200,000 texts, one broken rule
    // would otherwise flood the log.
    ASSERT_EQ(std::string(got, static_cast<size_t>(m)), std::string(expected, static_cast<size_t>(n)));
    ASSERT_EQ(got[m], 0);
    ASSERT_EQ(gotFraction, expectedFraction);
  }
}

// A test sets the options of DS, makes an output field with Out and its sources with KO, joins
// them with Link and runs Process, then compares texts, flags and the calls Host recorded.
// GoogleTest builds a new fixture for each test, but the cases of a table share one, so they clear
// Host.Seen and add fresh fields.
class FieldValues : public BoundLibrary {
 protected:
  TAppParams AppParams;
  // Built from AppParams, which therefore has to be declared before it: members are constructed in
  // the order of their declaration.
  TMDODataset DS{nullptr, AppParams};
  TMDODatasetKO DSKO{nullptr};
  // KO hands out references into this container. A deque keeps them valid when more elements are
  // appended at the end; a vector could move its elements and leave the earlier sources of a test
  // dangling.
  std::deque<TMDEField> KOs;
  TRecordingDSHost Host;
  TFormatSettings Fmt = PointFormat();
  TStrDll Dll;
  TDSFieldEnv Env;

  // Env holds plain pointers to members of this fixture, so a change a test makes to DS, Fmt or
  // Host is seen through it.
  void SetUp() override {
    DS.DecimalSep = '.';
    Env.DataSet = &DS;
    Env.FormatSettings = &Fmt;
    Env.StrDll = &Dll;
    Env.Host = &Host;
  }

  // m is the permitted width and n the decimals. The note and its format are visible in the width
  // findings: "{%s}" around the measured size "7.3" gives "{7.3}". EmptyValue is the opposite of
  // obligatory.
  TMDODatasetField& Out(enumTypeField type, int m, int n, bool obligatory = false) {
    TMDODatasetField* f = DS.Fields().Add();
    f->Id = "F";
    f->TypeField = type;
    f->WidthRec = {m, n};
    f->EmptyValue = !obligatory;
    f->FieldNote = "note";
    f->FieldNoteFmt = "{%s}";
    f->PRecDataset = &DS;
    return *f;
  }

  // An external field with its value (UTF-8), as the conversion left it.
  TMDEField& KO(const char* id, enumTypeField type, const std::string& value, char sep = 0) {
    TMDODatasetKOField* k = DSKO.Fields().Add();
    k->Id = id;
    k->TypeField = type;
    // SetKOValue copies into the field's buffers as it finds them, so Prep goes before it, and
    // after the type is set.
    k->Prep(&DSKO);
    SetKOValue(*k, value);
    // An empty text counts as null here. Tests that need another state, such as a text "NULL" that
    // is null or an empty text that is not, overwrite these flags after the call.
    k->FieldIsNull = value.empty() ? 1 : 0;
    k->FieldIsNepred = 0;
    k->DecimalSepAct = sep;
    TMDEField& e = KOs.emplace_back();
    e.PrepBy_KO(k);
    return e;
  }

  // Needs at least one source, since the first is dereferenced to be bound. The rest are merely
  // listed, in the order given, and choosing among them is left to ProcessField.
  void Link(TMDODatasetField& f, std::initializer_list<TMDEField*> sources) {
    f.Prep();
    for (TMDEField* s : sources) f.PFieldsKOInfo.push_back({s, -1});
    f.PFieldKOAssigned = true;
    TDSFieldValues::BindFieldKO(*sources.begin()[0], f);
  }

  // Each call makes its own TDSFieldValues, so nothing it remembers passes from one case to the
  // next. Tests of a setup kept over several records build that object themselves and use this one
  // as the measure.
  void Process(TMDODatasetField& f, bool fileTexts = true) {
    TDSFieldValues values(Env);
    values.SetFileTextsWanted(fileTexts);
    values.ProcessField(f);
  }

  // An output calendar field fed by an external field whose conversion
  // left Value (and Before, its length before additions).
  TMDODatasetField& ProcessCalendar(enumTypeField outType, enumTypeField koType, const char* koText, long double value,
                                    int before = 0) {
    TMDODatasetField& f = Out(outType, 30, 0);
    TMDEField& k = KO("K", koType, koText);
    // KO marks an empty text as null, yet a calendar source may have an empty text and still carry
    // a value, as the case of value 0 does.
    k.fFieldKO->FieldIsNull = 0;
    k.fFieldKO->ValueCurrency = value;
    k.fFieldKO->BeforeAddValueStringLen = before;
    Link(f, {&k});
    Process(f);
    return f;
  }
};

// The shift is the source's dimension less the field's: 0 and 2 turn "12345" into "123.45", 3 and
// 0 turn "7" into "7000". A value too wide for its field is reported but still written whole:
// "123.456" in a field of 5 and 2 gives the finding "{7.3}", seven characters with the point and
// three decimals.
TEST_F(FieldValues, NumbersTakeTheDataSetsSeparatorAndScale) {
  struct Case {
    const char* name;
    enumTypeField type;
    int m, n, dimKO, dimDS;
    const char* value;
    char sep;
    const char* out;
    long double currency;
    Calls calls;
  };
  const Case cases[] = {
      {"comma unified",
       tfREAL,
       10,
       2,
       -999,
       -999,
       "12,5",
       ',',
       "12.5",
       12.5L,
       {"evi", "DS F 584 DM P C [3] [12.5] [] "}},
      {"point kept silently", tfREAL, 10, 2, -999, -999, "12.5", '.', "12.5", 12.5L, {}},
      {"scale down by two", tfREAL, 10, 2, 0, 2, "12345", 0, "123.45", 123.45L, {}},
      {"scale up by three", tfINT, 10, 0, 3, 0, "7", 0, "7000", 7000.0L, {}},
      {"real too wide",
       tfREAL,
       5,
       2,
       -999,
       -999,
       "123.456",
       '.',
       "123.456",
       123.456L,
       {"DS F 589 DM NS C [note] [{7.3}] [] "}},
      {"int with a fraction",
       tfINT,
       5,
       0,
       -999,
       -999,
       "12.5",
       '.',
       "12.5",
       12.5L,
       {"DS F 589 DM NS C [note] [{4.1}] [] "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host.Seen.clear();
    TMDODatasetField& f = Out(c.type, c.m, c.n);
    f.Dimension = c.dimDS;
    TMDEField& k = KO("K", tfREAL, c.value, c.sep);
    k.fFieldKO->Dimension = c.dimKO;
    TExtendedX87 v;
    ASSERT_TRUE(
        TextToExtendedA(c.value, static_cast<int>(std::strlen(c.value)), v, c.sep == ',' ? TFormatSettings{} : Fmt));
    // No conversion runs in this test, so its numeric result is set by hand, still unscaled: 12345
    // goes in and Process has to bring the number to 123.45 along with the text.
    k.fFieldKO->ValueCurrency = v;
    Link(f, {&k});
    Process(f);
    EXPECT_EQ(OutText(f), c.out);
    // A scaled value such as 123.45 has no exact binary form, so the numbers are compared within a
    // tolerance, the texts exactly.
    EXPECT_NEAR(static_cast<double>(f.ValueCurrency.Value()), static_cast<double>(c.currency), 1e-9);
    EXPECT_EQ(Host.Seen, c.calls);
  }
}

// Sources are compared by value. "1" against "2" gives one finding that lists every source with
// its text, then the finding of a field without value; the field ends up null and no longer
// assigned to a source.
TEST_F(FieldValues, DifferingSourcesLeaveTheFieldWithoutValue) {
  TMDODatasetField& f = Out(tfSTRING, 10, 0);
  TMDEField& a = KO("K1", tfSTRING, "1");
  TMDEField& b = KO("K2", tfSTRING, "2");
  Link(f, {&a, &b});
  Process(f);
  const std::string text =
      "Отсутствует возможность однозначно установить значение параметра из следующего состава значений: "
      "\r\n\"K1\" = \"1\"\r\n\"K2\" = \"2\"";
  // Left without a value, the field reports that too.
  EXPECT_EQ(Host.Seen, (Calls{"DS F 614 DM NS C [" + text + "] [] [] ", "DS F 587 DM I C [N] [] [] "}));
  EXPECT_EQ(f.FieldIsNull, 1);
  EXPECT_FALSE(f.PFieldKOAssigned);

  // Equal values: the first is taken silently.
  Host.Seen.clear();
  TMDODatasetField& g = Out(tfSTRING, 10, 0);
  TMDEField& c = KO("K3", tfSTRING, "7");
  TMDEField& d = KO("K4", tfSTRING, "7");
  Link(g, {&c, &d});
  Process(g);
  EXPECT_EQ(Host.Seen, Calls{});
  EXPECT_EQ(OutText(g), "7");
  EXPECT_EQ(g.FieldIsNull, 0);
}

// One value gives two findings. The DM line spells the text as character codes, "AB" as \65\66,
// and is not critical; the DV line, for the missing list entry, is critical.
TEST_F(FieldValues, ValueOutsideThePermittedListIsReportedAtTwoLevels) {
  TMDODatasetField& f = Out(tfSTRING, 10, 0);
  f.SetLegalValue = {"X", "Y"};
  TMDEField& k = KO("K", tfSTRING, "AB");
  Link(f, {&k});
  Process(f);
  EXPECT_EQ(Host.Seen,
            (Calls{"DS F 596 DM NS - [Значение параметра недопустимо (кодировка значения \"\\65\\66\").] [] [] ",
                   "DS F 596 DV NS C [Значение отсутствует в составе допустимых значений параметра.] [] [] "}));
}

// Null and not presented are separate states with separate codes: 585 and 586 for an obligatory
// field, 587 and 588 for one that may be empty. With 587 the first addition tells whether the
// initial value was used (I, followed by that value) or there was none (N).
TEST_F(FieldValues, ObligationFindingsByValueState) {
  struct Case {
    const char* name;
    bool obligatory;
    const char* init;
    const char* nullText;
    const char* koValue;  // nullptr: not presented
    Calls calls;
  };
  const Case cases[] = {
      {"obligatory without value", true, "", "", "", {"DS F 585 DM NS C [] [] [] "}},
      {"obligatory not presented", true, "", "", nullptr, {"DS F 586 DM NS C [] [] [] "}},
      {"initial value used", false, "0", "", "", {"DS F 587 DM I C [I] [0] [] "}},
      {"no initial value, empty", false, "", "", "", {"DS F 587 DM I C [N] [] [] "}},
      {"no initial value, explicit null text",
       false,
       "",
       "NULL",
       "NULL",
       {"DS F 587 DM I C [N] [] [] ", "DS F 587 DM I C [N] [] [] "}},
      {"not obligatory not presented", false, "", "", nullptr, {"DS F 588 DM I C [] [] [] "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host.Seen.clear();
    TMDODatasetField& f = Out(tfINT, 5, 0, c.obligatory);
    f.InitValue = c.init;
    f.ValIsNull = c.nullText;
    TMDEField& k = KO("K", tfINT, c.koValue ? c.koValue : "-");
    // Exactly one of the two flags is set, whatever KO derived from the text. The "-" passed for a
    // source not presented is mere filling.
    k.fFieldKO->FieldIsNull = c.koValue ? 1 : 0;
    k.fFieldKO->FieldIsNepred = c.koValue ? 0 : 1;
    Link(f, {&k});
    Process(f);
    EXPECT_EQ(Host.Seen, c.calls);
  }
}

// In these masks !1(...) marks the part to keep: "№ 12345" is reduced to "12345". Components are
// joined with slashes and an absent one leaves its place empty, so "12-" gives "12//". When every
// component is absent, the value stays as it was and 593 is reported.
TEST_F(FieldValues, MasksReduceOrRejectTheValue) {
  struct Case {
    const char* name;
    const char* dopust;
    const char* obsost;
    const char* value;
    const char* out;
    Calls calls;
  };
  const Case cases[] = {
      {"permitted part replaces the value", "'№ '!1(#{5})", "", "№ 12345", "12345", {}},
      {"components joined", "", "!1(#{2})-!2(#{2}){0,1}", "12-", "12//", {}},
      {"every component absent", "", "!1(#{2}){0,1}x", "x", "x", {"DS F 593 DM NS C [] [] [] "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host.Seen.clear();
    TMDODatasetField& f = Out(tfSTRING, 20, 0);
    // SetKOValue stores the value in CP1251, so the masks need the same encoding, or the literal
    // "№" would not match its single byte there.
    f.MaskDopust = Utf8ToCp1251(c.dopust);
    f.MaskIzvlObSost = Utf8ToCp1251(c.obsost);
    TMDEField& k = KO("K", tfSTRING, c.value);
    Link(f, {&k});
    Process(f);
    EXPECT_EQ(OutText(f), c.out);
    EXPECT_EQ(Host.Seen, c.calls);
  }
}

// The number counts days, with the time of day as its fraction: 45000 is 15.03.2023 and .75 is
// 18:00. A date field drops the fraction. A value without a day part is written with day 2, which
// is 01.01.1900, so 0.75 becomes 18:00 of that date.
TEST_F(FieldValues, CalendarValuesTakeTheOutputFormats) {
  DS.DateFormat4Out = "dd.mm.yyyy";
  DS.DtTmFormat4Out = "dd.mm.yyyy hh:nn:ss";
  struct Case {
    const char* name;
    enumTypeField outType, koType;
    const char* koText;
    long double value;
    const char* out;
  };
  const Case cases[] = {
      {"empty date-time of value 0 is day 2", tfDATETIME, tfDATETIME, "", 0.0L, "01.01.1900 00:00:00"},
      {"date-time cut to its date", tfDATE, tfDATETIME, "15.03.2023 18:00:00", 45000.75L, "15.03.2023"},
      {"time of day only gets day 2", tfDATETIME, tfTIME, "18:00:00", 0.75L, "01.01.1900 18:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host.Seen.clear();
    TMDODatasetField& f = ProcessCalendar(c.outType, c.koType, c.koText, c.value);
    EXPECT_EQ(OutText(f), c.out);
    EXPECT_EQ(Host.Seen, Calls{});
  }
}

// The length before the conversion's additions: a value read from a text or
// a date had no seconds of its own, so zero seconds the output format adds
// are left out of it; a time or date-time value keeps its own length shifted.
TEST_F(FieldValues, ZeroSecondsAddedByTheOutputFormatAreNotPartOfTheValue) {
  DS.TimeFormat4Out = "hh:nn:ss";
  DS.DtTmFormat4Out = "dd.mm.yyyy hh:nn:ss.zzz";
  struct Case {
    const char* name;
    enumTypeField outType, koType;
    const char* koText;
    long double value;
    int before;
    const char* out;
    int beforeOut;
  };
  // One second is 1/86400 of a day, so this is 18:00:15. Seconds that are not zero belong to the
  // value and have to be counted in its length.
  const long double at15s = 45000.75L + 15.0L / 86400.0L;
  // Lengths follow the output text: "15.03.2023 18:00" has 16 characters, 19 with ":15", and the
  // whole text with milliseconds 23. A date-time source grows from 16 to 23 characters, so its
  // length 16 moves by 7 to 23. A length of 0, nothing added, stays 0.
  const Case cases[] = {
      {"date gets zero time", tfDATETIME, tfDATE, "15.03.2023", 45000.0L, 10, "15.03.2023 00:00:00.000", 16},
      {"text with zero seconds", tfDATETIME, tfSTRING, "x", 45000.75L, 1, "15.03.2023 18:00:00.000", 16},
      {"text with seconds", tfDATETIME, tfSTRING, "x", at15s, 1, "15.03.2023 18:00:15.000", 19},
      {"text as time", tfTIME, tfSTRING, "x", 0.75L, 1, "18:00:00", 5},
      {"nothing added", tfDATETIME, tfDATE, "15.03.2023", 45000.0L, 0, "15.03.2023 00:00:00.000", 0},
      {"date-time shifted by the growth", tfDATETIME, tfDATETIME, "15.03.2023 18:00", 45000.75L, 16,
       "15.03.2023 18:00:00.000", 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMDODatasetField& f = ProcessCalendar(c.outType, c.koType, c.koText, c.value, c.before);
    EXPECT_EQ(OutText(f), c.out);
    EXPECT_EQ(f.BeforeAddValueStringLen, c.beforeOut);
  }
}

// A text value reaches the output and file texts whole at every length its
// short move handles differently, ends in its NUL and leaves the bytes
// behind it (a longer value of an earlier record) as they are.
TEST_F(FieldValues, TextValuesOfAnyLengthReachTheOutputWhole) {
  DS.SetOutDirect(odrFile);
  std::string text;
  for (int i = 0; i < 40; ++i) text += static_cast<char>('a' + i % 26);
  TMDODatasetField& f = Out(tfSTRING, 60, 0);
  // Longer than any text that follows, so the first Process fills the output buffer with '#'
  // beyond the reach of the loop.
  TMDEField& k = KO("K", tfSTRING, std::string(48, '#'));
  Link(f, {&k});
  Process(f);
  // The lengths must rise. Each text writes its characters and a NUL at len, so the byte at len +
  // 1 still holds the first value's '#'. A longer text tried earlier would have overwritten it.
  for (size_t len = 1; len <= text.size(); ++len) {
    SCOPED_TRACE(len);
    SetKOValue(*k.fFieldKO, text.substr(0, len));
    Process(f);
    ASSERT_EQ(OutText(f), text.substr(0, len));
    ASSERT_EQ(std::string(f.ValueStrOutNotDB.data(), static_cast<size_t>(f.ValueStrOutNotDBLen)), text.substr(0, len));
    ASSERT_EQ(f.ValueStrOut[len], '\0');
    ASSERT_EQ(f.ValueStrOut[len + 1], '#');
  }
}

// Where the delimiter goes depends on the target. A database, and XML even with a replacement set,
// lose it from the value itself: "a;b" becomes "ab". A text file with a replacement keeps the
// value and changes its file copy to "a_b". Framing keeps the delimiter in both, because the
// quotes enclose it.
TEST_F(FieldValues, RegistryDelimitersLeaveTextValues) {
  DS.NormDelimArr = {";"};
  struct Case {
    const char* name;
    enumOutDirect direct;
    const char* change;
    const char* out;
    const char* fileText;
    Calls calls;
    const char* framing = "";
    enumFormatFile format = ffTXT;
  };
  const Case cases[] = {
      {"removed for a database", odrDB, "", "ab", "", {"evi", "DS F 584 DM P C [5] [ab] [] "}},
      {"replaced in a file",
       odrFile,
       "_",
       "a;b",
       "a_b",
       {"evi", "DS F 584 DM P C [5] [a_b] [\"\\;\" заменены на \"_\"] "}},
      {"kept in a framed file", odrFile, "", "a;b", "\"a;b\"", {}, "\""},
      {"removed from XML, a replacement set", odrFile, "_", "ab", "ab", {"evi", "DS F 584 DM P C [5] [ab] [] "}, "",
       ffXML},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host.Seen.clear();
    // DS and Env outlive the case, so every option is set each time, defaults included; the
    // framing of one case would otherwise reach the next.
    DS.SetOutDirect(c.direct);
    DS.DelimChangeValue = c.change;
    DS.FramingValue = c.framing;
    Env.DataSet = &DS;
    Env.FileFormat = c.format;
    TMDODatasetField& f = Out(tfSTRING, 20, 0);
    TMDEField& k = KO("K", tfSTRING, "a;b");
    Link(f, {&k});
    Process(f);
    EXPECT_EQ(OutText(f), c.out);
    EXPECT_EQ(std::string(f.ValueStrOutNotDB.data(), static_cast<size_t>(f.ValueStrOutNotDBLen)), c.fileText);
    EXPECT_EQ(Host.Seen, c.calls);
  }
}

// Without a writer of the record's file texts the copy for the file is not
// made, but a delimiter replaced in it is still reported: the finding does
// not depend on which output files are on.
TEST_F(FieldValues, WithoutAFileWriterTheFileTextIsNotBuiltButItsFindingStays) {
  DS.NormDelimArr = {";"};
  struct Case {
    const char* name;
    const char* change;
    const char* out;
    const char* fileText;
    Calls calls;
  };
  // With a replacement the file text "a_b" is there even without a writer, and the finding quotes
  // it. Without a replacement the delimiter is taken from the value itself and the file text stays
  // empty.
  const Case cases[] = {
      {"delimiters removed from the value", "", "ab", "", {"evi", "DS F 584 DM P C [5] [ab] [] "}},
      {"delimiters replaced in the file text", "_", "a;b", "a_b",
       {"evi", "DS F 584 DM P C [5] [a_b] [\"\\;\" заменены на \"_\"] "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host.Seen.clear();
    DS.SetOutDirect(odrFile);
    DS.DelimChangeValue = c.change;
    Env.DataSet = &DS;
    TMDODatasetField& f = Out(tfSTRING, 20, 0);
    TMDEField& k = KO("K", tfSTRING, "a;b");
    Link(f, {&k});
    Process(f, false);
    EXPECT_EQ(OutText(f), c.out);
    EXPECT_EQ(std::string(f.ValueStrOutNotDB.data(), static_cast<size_t>(f.ValueStrOutNotDBLen)), c.fileText);
    EXPECT_EQ(Host.Seen, c.calls);
  }
}

// Without a writer of the record's file texts the file copy of a value to a
// file is left out, and nothing else: a database still gets its text, a
// join's source is still reset for its next record, texts and numbers alike.
TEST_F(FieldValues, WithoutAFileWriterOnlyTheFileCopyIsLeftOut) {
  struct Case {
    const char* name;
    enumOutDirect direct;
    bool join;
    enumTypeField type;
    const char* dbText;
    bool sourceReset;
  };
  const Case cases[] = {
      {"a text to a file", odrFile, false, tfSTRING, "", false},
      {"a number to a file", odrFile, false, tfINT, "", false},
      {"a text to a database", odrDB, false, tfSTRING, "42", false},
      {"a number to a database", odrDB, false, tfINT, "42", false},
      {"a text of a join", odrFile, true, tfSTRING, "", true},
      {"a number of a join", odrTable, true, tfINT, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DS.SetOutDirect(c.direct);
    Env.IsJoin = c.join;
    Env.DataSet = &DS;
    TMDODatasetField& f = Out(c.type, 20, 0);
    TMDEField& k = KO("K", tfSTRING, "42");
    Link(f, {&k});
    Process(f, false);
    EXPECT_EQ(OutText(f), "42");
    EXPECT_EQ(f.ValueStrOutNotDBLen, 0);
    EXPECT_EQ(std::string(f.ValueStrOutDB.data(), static_cast<size_t>(f.ValueStrOutLenDB)), c.dbText);
    // KO put "42" into the source, so a length of 0 can come only from the processing. The
    // comparison works both ways: outside a join the source has to keep its text.
    EXPECT_EQ(k.fFieldKO->ValueStringLen == 0, c.sourceReset);
  }
}

// One setup over many records follows the writers of each record and the
// data set's output direction as they change: every record's texts are
// those a setup made for that record alone gives.
TEST_F(FieldValues, ASetupFollowsTheWritersAndTheOutputDirectionOfEachRecord) {
  struct Step {
    bool fileTexts;
    enumOutDirect direct;
  };
  // From step to step the writer, the direction, both or neither change, so a choice the kept
  // setup remembers from the record before shows up as a wrong text.
  const Step steps[] = {{true, odrFile},  {false, odrFile}, {false, odrFile}, {true, odrFile},
                        {true, odrDB},    {false, odrDB},   {true, odrDB},    {false, odrDB},
                        {false, odrFile}, {true, odrTable}, {true, odrFile}};
  for (enumTypeField type : {tfINT, tfSTRING}) {
    SCOPED_TRACE(static_cast<int>(type));
    DS.SetOutDirect(odrFile);
    TMDODatasetField& f = Out(type, 20, 0);
    TMDEField& k = KO("K", tfSTRING, "42");
    Link(f, {&k});
    TMDEField out;
    out.PrepBy_DS(&f);
    // The bars keep the three texts apart, so a value that lands in the wrong copy is seen even
    // when its characters are right.
    auto texts = [&f] {
      return std::string(f.ValueStrOutNotDB.data(), static_cast<size_t>(f.ValueStrOutNotDBLen)) + "|" +
             std::string(f.ValueStrOutDB.data(), static_cast<size_t>(f.ValueStrOutLenDB)) + "|" + OutText(f);
    };
    // Made once for all steps, while Process builds a new setup for the same record to compare
    // with.
    TDSFieldValues kept(Env);
    for (const Step& s : steps) {
      SCOPED_TRACE(::testing::Message() << s.fileTexts << " " << static_cast<int>(s.direct));
      DS.SetOutDirect(s.direct);
      out.InitAfterRow_DS();
      Process(f, s.fileTexts);
      const std::string alone = texts();
      // The field is reset again between the two runs; otherwise texts left by the first could
      // pass for the work of the second.
      out.InitAfterRow_DS();
      kept.SetFileTextsWanted(s.fileTexts);
      kept.ProcessField(f);
      EXPECT_EQ(texts(), alone);
    }
  }
}

// A text and a number of one record, whose file copies a setup decides
// apart (a text's copy replaces the data set's delimiters even without a
// writer of file texts, a number's is then left out): each gets the copy a
// setup made for it alone gives, in either order, as the writers change.
TEST_F(FieldValues, TextsAndNumbersOfOneRecordTakeTheirOwnCopies) {
  DS.NormDelimArr = {";"};
  DS.SetOutDirect(odrFile);
  for (const char* change : {"", "_"}) {
    SCOPED_TRACE(change);
    DS.DelimChangeValue = change;
    Env.DataSet = &DS;
    TMDODatasetField& text = Out(tfSTRING, 20, 0);
    TMDEField& textKO = KO("T", tfSTRING, "a;b");
    Link(text, {&textKO});
    TMDODatasetField& number = Out(tfINT, 20, 0);
    // The source is a text although the output field is an integer; the type of the output field
    // is what sets the two fields of this record apart.
    TMDEField& numberKO = KO("N", tfSTRING, "42");
    Link(number, {&numberKO});
    TMDEField textRun, numberRun;
    textRun.PrepBy_DS(&text);
    numberRun.PrepBy_DS(&number);
    auto fileText = [](const TMDODatasetField& f) {
      return std::string(f.ValueStrOutNotDB.data(), static_cast<size_t>(f.ValueStrOutNotDBLen));
    };
    auto alone = [&](TMDODatasetField& f, TMDEField& run, bool fileTexts) {
      run.InitAfterRow_DS();
      Process(f, fileTexts);
      return fileText(f) + "|" + OutText(f);
    };
    TDSFieldValues kept(Env);
    // The writer switches on and off and once stays off, with both orders of the fields at each
    // value. Whichever field comes first, its choice of copy must not be carried over to the
    // other.
    for (const bool fileTexts : {false, true, false, false, true}) {
      for (const bool textFirst : {true, false}) {
        SCOPED_TRACE(::testing::Message() << fileTexts << " " << textFirst);
        const std::string textAlone = alone(text, textRun, fileTexts);
        const std::string numberAlone = alone(number, numberRun, fileTexts);
        // Replaced in the file's copy, or taken out of the value itself.
        EXPECT_EQ(textAlone, *change ? "a_b|a;b" : fileTexts ? "ab|ab" : "|ab");
        EXPECT_EQ(numberAlone, std::string(fileTexts ? "42" : "") + "|42");
        textRun.InitAfterRow_DS();
        numberRun.InitAfterRow_DS();
        kept.SetFileTextsWanted(fileTexts);
        TMDODatasetField* const both[2] = {textFirst ? &text : &number, textFirst ? &number : &text};
        kept.ProcessFields(both, 2);
        EXPECT_EQ(fileText(text) + "|" + OutText(text), textAlone);
        EXPECT_EQ(fileText(number) + "|" + OutText(number), numberAlone);
      }
    }
  }
}

// After the variables ran, only the fields they write into get their
// output texts again, on every record, whichever field of the list it is.
TEST_F(FieldValues, TheFieldsVariablesWriteTakeTheirNewValueOnEveryRecord) {
  for (enumOutDirect od : {odrFile, odrDB}) {
    SCOPED_TRACE(static_cast<int>(od));
    // The second direction starts with an empty list, without the marked fields and the late one
    // of the first.
    DS.Fields().Clear();
    DS.SetOutDirect(od);
    Env.DataSet = &DS;
    TDSFieldValues values(Env);
    TMDODatasetField* fields[4];
    for (TMDODatasetField*& f : fields) {
      f = &Out(tfSTRING, 20, 0);
      f->Prep();
    }
    // One marked field lies between unmarked ones and one ends the list, so a search that stops at
    // the first hit or before the end is noticed.
    fields[1]->FieldUsedAsSaveVAR = fields[3]->FieldUsedAsSaveVAR = true;
    auto copy = [&](const TMDODatasetField& f) {
      return od == odrFile ? std::string(f.ValueStrOutNotDB.data(), static_cast<size_t>(f.ValueStrOutNotDBLen))
                           : std::string(f.ValueStrOutDB.data(), static_cast<size_t>(f.ValueStrOutLenDB));
    };
    // The empty value in the middle shows that a copy from the record before is cleared, and the
    // third that FieldIsNone is taken back when a value returns.
    for (const char* value : {"first", "", "third"}) {
      SCOPED_TRACE(value);
      for (TMDODatasetField* f : fields) {
        std::memcpy(f->ValueStrOut.data(), value, std::strlen(value) + 1);
        f->ValueStrOutLen = static_cast<int32_t>(std::strlen(value));
      }
      values.RefreshSavedVarFields(DS.Fields());
      // The unmarked fields got the same output text, so their empty copies prove that they were
      // passed over.
      EXPECT_EQ(copy(*fields[0]), "");
      EXPECT_EQ(copy(*fields[1]), value);
      EXPECT_EQ(copy(*fields[2]), "");
      EXPECT_EQ(copy(*fields[3]), value);
      EXPECT_EQ(fields[3]->FieldIsNone, *value == 0);
    }
    // A field added to the list later is found as well.
    TMDODatasetField& added = Out(tfSTRING, 20, 0);
    added.Prep();
    added.FieldUsedAsSaveVAR = true;
    std::memcpy(added.ValueStrOut.data(), "late", 5);
    added.ValueStrOutLen = 4;
    // The same object has already gone through the list for earlier records, so a list of marked
    // fields it may keep has to take in the new one.
    values.RefreshSavedVarFields(DS.Fields());
    EXPECT_EQ(copy(added), "late");
  }
}

// The same text can be a marker in one format and a plain value in another: 0.0000001 means not
// presented in DBF and is a number in TXT, where "-" has that role. An empty text is null, while
// "0" in an integer or a blank in a string counts as empty. No row expects more than one flag.
TEST_F(FieldValues, DefaultMarkersFollowTheFileFormat) {
  struct Case {
    enumFormatFile format;
    enumTypeField type;
    const char* text;
    int isNull, isNepred, isEmpty;
  };
  const Case cases[] = {
      {ffDBF, tfREAL, "0.0000001", 0, 1, 0}, {ffTXT, tfREAL, "0.0000001", 0, 0, 0},
      {ffTXT, tfREAL, "-", 0, 1, 0},         {ffDBF, tfREAL, "-0.0000001", 1, 0, 0},
      {ffTXT, tfINT, "", 1, 0, 0},           {ffTXT, tfINT, "0", 0, 0, 1},
      {ffXML, tfSTRING, "", 1, 0, 0},        {ffTXT, tfSTRING, " ", 0, 0, 1},
      {ffDBF, tfDATE, "18000101", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.format));
    Env.FileFormat = c.format;
    // Seven decimals leave room for the markers, whose last digit stands in the seventh place.
    TMDODatasetField& f = Out(c.type, 20, 7);
    f.Prep();
    std::strcpy(f.ValueStrOut.data(), c.text);
    f.ValueStrOutLen = static_cast<int32_t>(std::strlen(c.text));
    TDSFieldValues values(Env);
    // The text was put straight into the output buffer, with no source linked, so the flags come
    // from this call alone.
    values.ClassifyOutputValue(f);
    EXPECT_EQ(f.FieldIsNull, c.isNull);
    EXPECT_EQ(f.FieldIsNepred, c.isNepred);
    EXPECT_EQ(f.FieldIsEmpty, c.isEmpty);
  }
}

}  // namespace
}  // namespace zavek::testing
