// The conversion of an external field: classification of absent values,
// normalisation with its message parts, calendar variants, widths, the
// extraction mask, and where the decimal separator of the data is kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Common/kernel/NumTextA.h"
#include "Common/kernel/ValueNormalize.h"
#include "Common/strdll/StrDll.h"
#include "passes/FieldPassFakes.h"

namespace zavek::testing {
namespace {

class ConvertField : public BoundLibrary {
 protected:
  TMDODatasetKO DS{nullptr};
  TRecordingKOHost Host;
  TFormatSettings Fmt = PointFormat();
  TStrDll Dll;
  TFormats Dates{{"dd.mm.yyyy", "mm.dd.yyyy"}, dtftDate};
  TKOFieldConvertEnv Env;

  void SetUp() override {
    Env.Host = &Host;
    Env.StrDll = &Dll;
    Env.FormatSettings = &Fmt;
    Env.DateFormats = &Dates.Arr;
    Env.DateFormatLogStr = "dd.mm.yyyy; mm.dd.yyyy";
    Env.DecimalSeps['.'] = Env.DecimalSeps[','] = true;
    Env.DecimalSepList = {'.', ','};
  }

  TMDODatasetKOField& Field(enumTypeField type, int m = 0, int n = 0, const char* id = "F", const char* mask = "") {
    TMDODatasetKOField* f = DS.Fields().Add();
    f->Id = id;
    f->TypeField = type;
    f->WidthRec = {m, n};
    f->Width = StrFormat("%d.%d", m, n);
    f->FieldNoteFmt = "{%s}";
    f->FieldNote = "note";
    f->MaskP1ExtFmt = Utf8ToCp1251(mask);
    f->Prep(&DS);
    return *f;
  }

  void Convert(TMDODatasetKOField& f, const std::string& value) {
    SetKOValue(f, value);
    TKOFieldConverter conv(Env);
    conv.ConvertField(f);
  }
};

TEST_F(ConvertField, ClassifiesNormalisesAndChecksByTable) {
  struct Case {
    const char* name;
    enumFormatFile format;
    enumTypeField type;
    int m, n;
    const char* id;
    const char* value;
    bool table;
    const char* work;
    int isNull, isNepred;
    Calls calls;
  };
  const Case cases[] = {
      {"dbf date of blanks is null", ffDBF, tfDATE, 8, 0, "F", "        ", false, "", 1, 0, {}},
      {"dbf date 18000101 not presented", ffDBF, tfDATE, 8, 0, "F", "18000101", false, "18000101", 0, 1, {}},
      {"dbf number null text", ffDBF, tfREAL, 10, 7, "F", "-0,0000001", false, "-0,0000001", 1, 0, {}},
      {"txt dash not presented", ffTXT, tfINT, 5, 0, "F", "-", false, "-", 0, 1, {}},
      {"xml dash not presented for text", ffXML, tfSTRING, 5, 0, "F", "-", false, "-", 0, 1, {}},
      {"xml empty number null", ffXML, tfINT, 5, 0, "F", "", false, "", 1, 0, {}},
      {"txt empty text null", ffTXT, tfSTRING, 5, 0, "F", "", false, "", 1, 0, {}},
      {"reader cut blanks of a number",
       ffTXT,
       tfINT,
       5,
       0,
       "F",
       " 12 ",
       false,
       "12",
       0,
       0,
       {"KO F 568 DM I C [12] [] [] 10000000"}},
      {"fraction zeros appended",
       ffTXT,
       tfREAL,
       10,
       2,
       "F",
       "5",
       false,
       "5.00",
       0,
       0,
       {"KO F 568 DM I C [5] [] [] 00100000"}},
      {"leading junk of a number is significant",
       ffTXT,
       tfINT,
       5,
       0,
       "F",
       "N12",
       false,
       "12",
       0,
       0,
       {"skip", "downgrade", "KO F 568 DM NS C [N12] [] [] 00010000"}},
      {"number wider than its field",
       ffTXT,
       tfREAL,
       5,
       1,
       "F",
       "123.45",
       false,
       "123.45",
       0,
       0,
       {"downgrade", "KO F 577 DM NS C [{6.2}] [note] [] "}},
      {"date under two variants",
       ffTXT,
       tfDATE,
       10,
       0,
       "F",
       "12.03.2020",
       false,
       "12.03.2020",
       0,
       0,
       {"downgrade", "KO F 572 DM NS C [0] [dd.mm.yyyy; mm.dd.yyyy] [] "}},
      {"date under one variant", ffTXT, tfDATE, 10, 0, "F", "31.12.2020", false, "31.12.2020", 0, 0, {}},
      {"date no variant reads",
       ffTXT,
       tfDATE,
       10,
       0,
       "F",
       "31.02.2020",
       false,
       "31.02.2020",
       0,
       0,
       {"downgrade", "KO F 573 DM NS C [0] [dd.mm.yyyy; mm.dd.yyyy] [] "}},
      {"date no variant reads, table output", ffTXT, tfDATE, 10, 0, "F", "31.02.2020", true, "31.02.2020", 0, 0, {}},
      {"taxpayer zero passes a zero width", ffTXT, tfSTRING, 0, 0, "KT_EXT_INN", "0", false, "0", 0, 0, {}},
      {"other zero breaks a zero width",
       ffTXT,
       tfSTRING,
       0,
       0,
       "KT_EXT_KPP",
       "0",
       false,
       "0",
       0,
       0,
       {"downgrade", "KO KT_EXT_KPP 577 DM NS C [{1}] [note] [] "}},
      {"inner blanks of a text",
       ffTXT,
       tfSTRING,
       10,
       0,
       "F",
       "a  b",
       false,
       "a b",
       0,
       0,
       {"KO F 567 DM I C [] [] [] 01000000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host.Seen.clear();
    Env.FileFormat = c.format;
    Env.TableOutput = c.table;
    TMDODatasetKOField& f = Field(c.type, c.m, c.n, c.id);
    Convert(f, c.value);
    EXPECT_EQ(Host.Seen, c.calls);
    EXPECT_EQ(WorkText(f), c.work);
    EXPECT_EQ(f.FieldIsNull, c.isNull);
    EXPECT_EQ(f.FieldIsNepred, c.isNepred);
  }
  EXPECT_TRUE(DS.Fields().FieldByID("KT_EXT_INN")->isZeroINN);
}

TEST_F(ConvertField, ExplicitNotPresentedTextLeavesTheDashAlone) {
  TMDODatasetKOField* f = DS.Fields().Add();
  f->Id = "F";
  f->TypeField = tfINT;
  f->WidthRec = {5, 0};
  f->NoValueNeeded = "0.0000001";
  f->Prep(&DS);
  Convert(*f, "-");
  EXPECT_EQ(f->FieldIsNepred, 0);
  Host.Seen.clear();
  Convert(*f, "0.0000001");
  EXPECT_EQ(f->FieldIsNepred, 1);
  EXPECT_EQ(Host.Seen, Calls{});
}

TEST_F(ConvertField, ExtractionMaskReportsByTheLibrarysErrorClass) {
  Env.QuoteCH = '"';
  TStrDll probe;
  probe.ResultStringFormat("12a", 3, "!1(#{3})");
  const int dat = probe.fStrFmt->err, datF = probe.fStrFmt->i_f, datS = probe.fStrFmt->i_s;
  ASSERT_GT(dat, 100);
  probe.ResultStringFormat("123", 3, "!1(#{3}");
  const int fmt = probe.fStrFmt->err, fmtF = probe.fStrFmt->i_f;
  ASSERT_GT(fmt, 0);
  ASSERT_LT(fmt, 100);
  const std::string fmtText = Cp1251ToUtf8(probe.StrError(fmt)), datText = Cp1251ToUtf8(probe.StrError(dat));

  struct Case {
    const char* name;
    const char* mask;
    const char* value;
    const char* work;
    Calls calls;
  };
  const Case cases[] = {
      {"parameter inside kept framing",
       "'ИНН '!1(#{10})",
       "\"ИНН 7701234567\"",
       "7701234567",
       {"KO F 567 DM I C [] [] [] 00100000"}},
      // Unframed in a file that frames its values: a warning of its own.
      {"final star cuts the value", "#{10}*", "1234567890 (доп.)", "1234567890", {"KO F 567 DM P C [] [] [] 00001000"}},
      {"empty value: nothing to report", "#{3}", "\"\"", "\"\"", {}},
      {"faulty mask at three levels",
       "!1(#{3}",
       "123",
       "123",
       {"KO F 574 DM NS - [] [] [] ", StrFormat("KO F 574 SP NS - [%d] [%s] [] ", fmtF, fmtText.c_str()),
        "KO F 574 DV NS C [!1(#{3}] [] [] "}},
      {"value outside the mask",
       "!1(#{3})",
       "12a",
       "12a",
       {"downgrade", "KO F 576 DM NS - [] [] [] ", StrFormat("KO F 576 SP NS - [%d] [%s] [] ", datS, datText.c_str()),
        StrFormat("KO F 576 DV NS C [%d] [!1(#{3})] [] ", datF)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Host.Seen.clear();
    TMDODatasetKOField& f = Field(tfSTRING, 20, 0, "F", c.mask);
    Convert(f, c.value);
    EXPECT_EQ(Host.Seen, c.calls);
    EXPECT_EQ(WorkText(f), c.work);
  }
}

TEST_F(ConvertField, DecimalSeparatorOfTheDataStaysWithTheParser) {
  const char before = MutableFormatSettings().DecimalSeparator;
  TMDODatasetKOField& f = Field(tfREAL, 10, 1);
  Convert(f, "12,5");
  EXPECT_EQ(f.DecimalSepAct, ',');
  EXPECT_EQ(Fmt.DecimalSeparator, ',');
  EXPECT_EQ(MutableFormatSettings().DecimalSeparator, before);
  EXPECT_EQ(static_cast<double>(f.ValueCurrency.Value()), 12.5);
  EXPECT_EQ(Host.Seen, Calls{});
}

TEST_F(ConvertField, NullNumberTakesTheScaleOfItsOutputField) {
  TAppParams appParams;
  TMDODataset out(nullptr, appParams);
  TMDODatasetField* o = out.Fields().Add();
  o->TypeField = tfREAL;
  o->WidthRec = {8, 3};
  TMDODatasetKOField* f = DS.Fields().Add();
  f->Id = "F";
  f->TypeField = tfREAL;
  f->WidthRec = {8, 1};
  f->ValIsNull = "0";
  f->PRecField = o;
  f->Prep(&DS);
  f->PRecField = o;
  Convert(*f, "0.0");
  EXPECT_EQ(f->FieldIsNull, 1);
  EXPECT_EQ(WorkText(*f), "0.000");
}

// Numbers that the normaliser leaves alone skip it; those it changes must
// come out as before: value, working text and findings.
TEST_F(ConvertField, NumbersKeepTheirTextsValuesAndFindings) {
  struct Case {
    const char* value;
    enumTypeField type;
    int m, n;
    const char* work;
    double number;
    Calls calls;
  };
  const Case cases[] = {
      {"12345", tfINT, 5, 0, "12345", 12345, {}},
      {"-1234", tfINT, 5, 0, "-1234", -1234, {}},
      {"7", tfINT, 5, 0, "7", 7, {}},
      {"007", tfINT, 5, 0, "7", 7, {"KO F 568 DM I C [7] [] [] 10000000"}},
      {"-007", tfINT, 5, 0, "-7", -7, {"KO F 568 DM I C [-7] [] [] 10000000"}},
      {"+5", tfINT, 5, 0, "5", 5, {"KO F 568 DM I C [5] [] [] 10000000"}},
      {"1 234", tfINT, 5, 0, "1234", 1234, {"KO F 568 DM I C [1234] [] [] 01000000"}},
      {"12a", tfINT, 5, 0, "12", 12, {"skip", "downgrade", "KO F 568 DM NS C [12a] [] [] 00001000"}},
      {"123456", tfINT, 5, 0, "123456", 123456, {"downgrade", "KO F 577 DM NS C [{6}] [note] [] "}},
      // Twenty digits leave the exact 64-bit reading for the general one.
      {"99999999999999999999", tfINT, 20, 0, "99999999999999999999", 1e20, {}},
      {"9999999999999999999", tfINT, 20, 0, "9999999999999999999", 9999999999999999999.0, {}},
      {"0.5", tfREAL, 5, 1, "0.5", 0.5, {}},
      {"-0.5", tfREAL, 5, 1, "-0.5", -0.5, {}},
      {"1,25", tfREAL, 5, 2, "1,25", 1.25, {}},
      {"1.5", tfREAL, 5, 2, "1.50", 1.5, {"KO F 568 DM I C [1.5] [] [] 00100000"}},
      {"1.50", tfREAL, 5, 2, "1.50", 1.5, {"KO F 568 DM I C [1.5] [] [] 00100000"}},
      {".5", tfREAL, 5, 1, "0.5", 0.5, {"KO F 568 DM I C [0.5] [] [] 00100000"}},
      {"5.", tfREAL, 5, 0, "5", 5, {}},
      // A second point is no separator: the text is no number at all.
      {"1.2.3", tfREAL, 5, 2, "1.2.3", 0, {"downgrade", "KO F 573 DM NS C [3] [\"5.2\"] [] "}},
      {"123.456", tfREAL, 5, 2, "123.456", 123.456, {"downgrade", "KO F 577 DM NS C [{7.3}] [note] [] "}},
  };
  Env.FileFormat = ffTXT;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Host.Seen.clear();
    TMDODatasetKOField& f = Field(c.type, c.m, c.n);
    Convert(f, c.value);
    EXPECT_EQ(Host.Seen, c.calls);
    EXPECT_EQ(WorkText(f), c.work);
    EXPECT_EQ(static_cast<double>(f.ValueCurrency.Value()), c.number);
  }
}

// The plain-number test agrees with the normaliser on every text it takes:
// the normaliser would report nothing and keep the text, separator and
// fraction digits it names.
TEST(IsPlainNumber, TakesOnlyTextsTheNormaliserKeeps) {
  TDecimalSepArrayOfBoolean seps{};
  seps['.'] = seps[','] = true;
  struct Case {
    const char* text;
    bool plain;
    char sep;
    int frac;
  };
  const Case cases[] = {
      {"0", true, 0, 0},     {"7", true, 0, 0},       {"-7", true, 0, 0},      {"120", true, 0, 0},
      {"0.5", true, '.', 1}, {"-0,05", true, ',', 2}, {"12.25", true, '.', 2}, {"-0", false, 0, 0},
      {"00", false, 0, 0},   {"012", false, 0, 0},    {"-012", false, 0, 0},   {"1.50", false, 0, 0},
      {"1.0", false, 0, 0},  {"5.", false, 0, 0},     {".5", false, 0, 0},     {"-.5", false, 0, 0},
      {"1.2,3", false, 0, 0}, {"+5", false, 0, 0},    {" 5", false, 0, 0},     {"5 ", false, 0, 0},
      {"1e5", false, 0, 0},  {"-", false, 0, 0},      {"", false, 0, 0},       {"--5", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char sep = 'x';
    int frac = -1;
    const bool plain = IsPlainNumber(c.text, static_cast<int32_t>(std::strlen(c.text)), seps, sep, frac);
    EXPECT_EQ(plain, c.plain);
    if (plain) {
      EXPECT_EQ(sep, c.sep);
      EXPECT_EQ(frac, c.frac);
    }
  }

  uint64_t state = 777;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  static constexpr char kAlphabet[] = "0000123456789-.,+ a";
  int plainSeen = 0;
  for (int i = 0; i < 200000; ++i) {
    // Up to 21 characters: past the exact reading's 19 too.
    std::string t(1 + next() % (i % 4 == 0 ? 21 : 9), ' ');
    for (char& ch : t) ch = kAlphabet[next() % (sizeof kAlphabet - 1)];
    char sep = 0, genSep = 0;
    int frac = 0, genFrac = 0;
    if (!IsPlainNumber(t.data(), static_cast<int32_t>(t.size()), seps, sep, frac)) continue;
    ++plainSeen;
    SCOPED_TRACE(t);
    std::string value = t + "\0\0", work(t.size() + 2, '\0');
    int len = static_cast<int>(t.size());
    ASSERT_EQ(NormalizeNumber(work.data(), value.data(), len, seps, genSep, genFrac), TNormalizeFlags::None);
    ASSERT_EQ(std::string(value.data(), static_cast<size_t>(len)), t);
    ASSERT_EQ(sep, genSep);
    ASSERT_EQ(frac, genFrac);
  }
  EXPECT_GT(plainSeen, 1000);
}

// What the one scan carries to the later steps is what they would have read
// from the text themselves: the value bit for bit (also after zeros were
// appended, with or without a separator of their own), the fraction digits
// and whether the number is zero.
TEST(ScanPlainNumber, CarriesWhatTheGeneralReadingsFind) {
  TDecimalSepArrayOfBoolean seps{};
  seps['.'] = seps[','] = true;
  uint64_t state = 4242;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  static constexpr char kAlphabet[] = "00123456789-.,";
  int exactSeen = 0, paddedSeen = 0;
  for (int i = 0; i < 200000; ++i) {
    std::string t(1 + next() % 20, ' ');
    for (char& ch : t) ch = kAlphabet[next() % (sizeof kAlphabet - 1)];
    // A field's buffer: room behind the text, holding other bytes.
    char buffer[32];
    std::memset(buffer, i % 2 ? '5' : '.', sizeof buffer);
    std::memcpy(buffer, t.data(), t.size());
    TNumberScan scan;
    char sep = 0;
    int frac = 0;
    const bool plain = ScanPlainNumber(buffer, static_cast<int32_t>(t.size()), seps, scan);
    ASSERT_EQ(plain, IsPlainNumber(t.data(), static_cast<int32_t>(t.size()), seps, sep, frac)) << t;
    if (!plain) continue;
    SCOPED_TRACE(t);
    TFormatSettings fmt = PointFormat();
    fmt.DecimalSeparator = scan.Sep != 0 ? scan.Sep : '.';
    ASSERT_EQ(scan.Len, static_cast<int32_t>(t.size()));
    ASSERT_EQ(scan.Zero, t == "0");
    ASSERT_EQ(scan.Fraction, scan.Sep != 0 ? static_cast<int32_t>(t.size() - t.find(scan.Sep) - 1) : 0);
    // Zeros appended as the fraction padding does.
    const int zeros = static_cast<int>(next() % 4);
    std::string padded = t;
    if (zeros > 0 && scan.Sep == 0) padded += fmt.DecimalSeparator;
    padded.append(static_cast<size_t>(zeros), '0');
    TNumberScan grown = scan;
    grown.AppendedZeros(zeros, fmt.DecimalSeparator);
    ASSERT_EQ(grown.Len, static_cast<int32_t>(padded.size()));
    ASSERT_EQ(grown.Zero, scan.Zero);
    ASSERT_EQ(grown.Fraction, scan.Fraction + zeros);
    const std::pair<std::string, TNumberScan> both[] = {{t, scan}, {padded, grown}};
    for (int k = 0; k < 2; ++k) {
      const auto& [text, s] = both[k];
      ASSERT_EQ(s.Exact, text.size() <= 19) << text;
      if (!s.Exact) continue;
      TExtendedX87 general;
      ASSERT_TRUE(TextToExtendedA(text.data(), static_cast<int>(text.size()), general, fmt)) << text;
      TExtendedX87 carried;
      s.ValueTo(carried);
      EXPECT_EQ(std::memcmp(carried.AsBytes, general.AsBytes, 10), 0) << text;
      ++exactSeen;
      paddedSeen += k == 1 && zeros > 0;
    }
  }
  EXPECT_GT(exactSeen, 10000);
  EXPECT_GT(paddedSeen, 1000);
}

TEST(ReadNormalizedNumber, GivesTheGeneralReadersValueBitForBit) {
  TFormatSettings point = PointFormat();
  uint64_t state = 12345;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 11; };
  std::vector<std::string> texts = {"0",  "-0", "7", "-12.5", "0.1", "9999999999999999999", "1234567890.123456789",
                                    ".5", "5."};
  for (int i = 0; i < 20000; ++i) {
    std::string t = (next() % 3 == 0 ? "-" : "") + std::to_string(next() % 100000000000ull);
    if (next() % 2) t.insert(t.size() - std::min<size_t>(t.size() - (t[0] == '-' ? 1 : 0), next() % 12), ".");
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    TExtendedX87 fast, general;
    const int len = static_cast<int>(t.size());
    if (!ReadNormalizedNumber(t.data(), len, '.', fast)) continue;
    ASSERT_TRUE(TextToExtendedA(t.data(), len, general, point));
    EXPECT_EQ(std::memcmp(fast.AsBytes, general.AsBytes, 10), 0);
  }
  TExtendedX87 v;
  EXPECT_FALSE(ReadNormalizedNumber("1e5", 3, '.', v));
  EXPECT_FALSE(ReadNormalizedNumber("1.2.3", 5, '.', v));
  EXPECT_FALSE(ReadNormalizedNumber("-", 1, '.', v));
  EXPECT_FALSE(ReadNormalizedNumber("12345678901234567890", 20, '.', v));
}

// The spacing test of a short text, sixteen bytes at a time, against the
// general one, on texts of control characters, DEL, blanks alone and in
// pairs (across the two sixteens too), letters of the upper half and NULs,
// with any bytes behind the text, up to and past its 32 characters.
TEST(IsPlainSpacingShort, AgreesWithTheGeneralTest) {
  const char pool[] = {' ', ' ', 'a', '0', '\x1F', '\x7F', '\x80', '\xFF', '\0', '\t', '!', '\x20', '\xA0', '\x01'};
  uint64_t state = 4242;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  int plain = 0;
  for (int i = 0; i < 80000; ++i) {
    char buf[48];
    for (char& c : buf) c = static_cast<char>(next() % 256);
    const int len = static_cast<int>(next() % 41);
    // Mostly letters, so that longer texts are plain often enough.
    for (int k = 0; k < len; ++k) buf[k] = next() % 4 != 0 ? 'a' : pool[next() % sizeof pool];
    SCOPED_TRACE(std::string(buf, static_cast<size_t>(len)));
    const bool general = IsPlainSpacing(buf, len);
    ASSERT_EQ(general, IsPlainSpacingShort(buf, len));
    plain += general;
  }
  EXPECT_GT(plain, 4000);
}

// The short reading of a data-set number's text against the general
// reader: every text it takes must read the same bits there, and the texts
// of its shape (a sign, digits, one point, 1 to 16 characters) must all be
// taken, each telling whether it holds the point; signs, blanks, commas, two
// points and longer texts are left.
TEST(ReadPointNumberText, GivesTheGeneralReadersValueBitForBit) {
  const TFormatSettings point = PointFormat();
  uint64_t state = 977;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 11; };
  std::vector<std::string> texts = {"0", "-0", "00", "007", "-0.00", ".5", "5.", "-.5", "-5.", "9999999999999999",
                                    "999999999999999.9", ".999999999999999", "1234567.89", "0.0001", "123.40"};
  const char pool[] = "0123456789012345678901234567890123456789.-";
  for (int i = 0; i < 50000; ++i) {
    std::string t;
    const size_t len = 1 + next() % 17;
    for (size_t k = 0; k < len; ++k) t += pool[next() % (sizeof pool - 1)];
    texts.push_back(t);
  }
  int taken = 0;
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    char buf[32] = {};
    std::memcpy(buf, t.data(), t.size());
    // Bytes behind the text are not its own: they must not change the reading.
    for (size_t k = t.size(); k < sizeof buf; ++k) buf[k] = static_cast<char>(next() % 256);
    const int len = static_cast<int>(t.size());
    const size_t points = static_cast<size_t>(std::count(t.begin(), t.end(), '.'));
    const bool digits = t.find_first_of("0123456789") != std::string::npos;
    const bool shape = len <= 16 && digits && points <= 1 && t.find('-', 1) == std::string::npos;
    TExtendedX87 fast, general;
    bool whole = points != 0;  // the opposite of what a reading must tell
    const bool read = ReadPointNumberText(buf, len, fast, whole);
    ASSERT_EQ(shape, read);
    if (!read) continue;
    ++taken;
    EXPECT_EQ(whole, points == 0);
    int32_t at = -2;
    TExtendedX87 again;
    ASSERT_TRUE(ReadPointNumberTextAt(buf, len, again, at));
    EXPECT_EQ(at, points == 0 ? -1 : static_cast<int32_t>(t.find('.')));
    EXPECT_EQ(std::memcmp(again.AsBytes, fast.AsBytes, 10), 0);
    ASSERT_TRUE(TextToExtendedA(t.data(), len, general, point));
    EXPECT_EQ(std::memcmp(fast.AsBytes, general.AsBytes, 10), 0);
  }
  EXPECT_GT(taken, 5000);
  TExtendedX87 v;
  for (const char* t : {"", "-", ".", "-.", "+5", " 5", "5 ", "1,5", "1.2.3", "1e5", "12345678901234567"})
    EXPECT_FALSE(ReadPointNumberText(std::string(t).append(16, '0').data(), static_cast<int>(std::strlen(t)), v)) << t;
}

// The same against the general reader over every place of a text of 1 to
// 16 characters: a "-" in front, the point at each place, one stranger (a
// byte just outside the digits, a byte whose low seven bits are a digit, a
// second sign or point, a zero byte) at each place, the digits long and
// short, and the bytes behind the text digits or points that must not count.
TEST(ReadPointNumberText, TakesEveryPlaceOfSignPointAndStrangerAsTheGeneralReader) {
  const TFormatSettings point = PointFormat();
  const std::string digits[] = {"9999999999999999", "1000000000000000", "9876543210123456", "0000000000000001"};
  const char strangers[] = {'/', ':', ' ', ',', '+', '-', '.', 'e', '\0', '\x80', '\xB0', '\xB9', '\xFF'};
  std::vector<std::string> texts;
  for (const std::string& d : digits)
    for (size_t len = 1; len <= 16; ++len) {
      const std::string plain = d.substr(16 - len);
      std::vector<std::string> shapes = {plain, "-" + plain.substr(1)};
      for (size_t at = 0; at < len; ++at) {
        std::string pointed = plain;
        pointed[at] = '.';
        shapes.push_back(pointed);
        if (at > 0) shapes.push_back("-" + pointed.substr(1));
      }
      for (const std::string& t : shapes) {
        texts.push_back(t);
        for (size_t at = 0; at < len; ++at)
          for (const char c : strangers) {
            std::string odd = t;
            odd[at] = c;
            texts.push_back(odd);
          }
      }
    }
  int taken = 0;
  for (const char behind : {'7', '.', '-'})
    for (const std::string& t : texts) {
      SCOPED_TRACE(::testing::PrintToString(t) + " followed by " + behind);
      char buf[32];
      std::memset(buf, behind, sizeof buf);
      std::memcpy(buf, t.data(), t.size());
      const int len = static_cast<int>(t.size());
      const size_t points = static_cast<size_t>(std::count(t.begin(), t.end(), '.'));
      const bool shape = t.find_first_of("0123456789") != std::string::npos && points <= 1 &&
                         t.find_first_not_of("0123456789.-") == std::string::npos &&
                         t.find('-', 1) == std::string::npos;
      // A refused text leaves the value as it was: the field values read
      // straight into the field's value.
      const TExtendedX87 before = TExtendedX87::FromParts(true, 0x1234, 0x8765432112345678ull);
      TExtendedX87 fast = before, general;
      int32_t at = -2;
      ASSERT_EQ(ReadPointNumberTextAt(buf, len, fast, at), shape);
      if (!shape) {
        EXPECT_EQ(at, -2);
        EXPECT_EQ(std::memcmp(fast.AsBytes, before.AsBytes, 10), 0);
        continue;
      }
      ++taken;
      EXPECT_EQ(at, points == 0 ? -1 : static_cast<int32_t>(t.find('.')));
      ASSERT_TRUE(TextToExtendedA(t.data(), len, general, point));
      EXPECT_EQ(std::memcmp(fast.AsBytes, general.AsBytes, 10), 0);
    }
  EXPECT_GT(taken, 3000);
}

// The test on the value's bits against the FPU's own truncation, over the
// values a reading leaves (zeros, fractions, whole numbers, the limits) and
// the encodings no arithmetic makes but raw bytes can hold (denormals,
// pseudo-denormals, unnormals, pseudo-infinities, NaNs).
TEST(X87TruncatesToZero, AgreesWithTheFpusTruncation) {
  const long double values[] = {0.0L,  -0.0L, 0.5L,  -0.5L, 0.999999999999L, -0.9999999999999999999L,
                                1.0L,  -1.0L, 1.5L,  2.0L,  45000.25L,       1e4000L,
                                1e-4000L, -1e-4930L,
                                std::numeric_limits<long double>::denorm_min(),
                                std::numeric_limits<long double>::min(),
                                std::numeric_limits<long double>::max(),
                                std::nextafter(1.0L, 0.0L),
                                std::numeric_limits<long double>::infinity(),
                                -std::numeric_limits<long double>::infinity(),
                                std::numeric_limits<long double>::quiet_NaN()};
  std::vector<TExtendedX87> cases(std::begin(values), std::end(values));
  struct TRaw {
    uint16_t Se;
    uint64_t Mantissa;
  };
  const TRaw raws[] = {
      {0x0000, 0x8000000000000000ull},  // pseudo-denormal
      {0x8000, 0x8000000000000001ull},  // the same, negative
      {0x3FFE, 0x4000000000000000ull},  // unnormal below one
      {0x3FFF, 0x0000000000000000ull},  // unnormal of one's exponent
      {0x4010, 0x1234000000000000ull},  // unnormal above one
      {0x7FFF, 0x0000000000000000ull},  // pseudo-infinity
      {0x7FFF, 0x4000000000000000ull},  // pseudo-NaN
      {0x3FFE, 0xFFFFFFFFFFFFFFFFull},  // the largest value below one
      {0x3FFF, 0x8000000000000000ull},  // one
  };
  for (const TRaw& r : raws) {
    TExtendedX87 v;
    std::memcpy(v.AsBytes, &r.Mantissa, 8);
    std::memcpy(v.AsBytes + 8, &r.Se, 2);
    cases.push_back(v);
  }
  for (const TExtendedX87& v : cases) {
    uint16_t se;
    std::memcpy(&se, v.AsBytes + 8, 2);
    SCOPED_TRACE(::testing::Message() << std::hex << se);
    EXPECT_EQ(X87TruncatesToZero(v), std::trunc(v.Value()) == 0);
  }
}

}  // namespace
}  // namespace zavek::testing
