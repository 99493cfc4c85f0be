// The plain-number course of the field conversion and the field values
// against the general course: two identical rigs, one allowed the plain
// course and one not, read the same records one after the other and must
// leave the same texts, values, states and findings after every record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "passes/FieldPassFakes.h"
#include "passes/FieldValues.h"
#include "runtime/MDEFields.h"
#include "runtime/MDEOperation.h"

namespace zavek::testing {
namespace {

struct FileSetup {
  const char* name;
  enumFormatFile format;
  enumTypeField koType;
  TWidthRec koWidth;
  enumTypeField outType;
  TWidthRec outWidth;
  bool table = false;
  char outSep = '.';
  const char* seps = ".,";  // the separators the file setting accepts
  const char* valIsNull = "";
  int dimKO = -999, dimOut = -999;
  bool join = false;
  // Whether the plain rig's fields are expected to take the plain course.
  bool koPlain = true;
  bool outPlain = true;
  bool database = false;  // the output goes to a database
  char quote = 0;         // the framing quote of the file's values
  EnumVariantValue variant = vvNONE;  // the output field's value variant
  const char* koId = "K";
  const char* koMask = "";  // the external field's length mask
  const char* outMask = "";  // the output field's
  std::vector<std::string> outList = {};  // the output field's permitted values
  std::vector<std::string> outRefused = {};  // and its values not allowed
  std::vector<std::string> delims = {};   // the data set's delimiters a text must not hold
  // The operation whose control step the conversion sets itself, as a
  // pass's converter does, instead of asking the host.
  bool stepOperation = false;
  const char* valIsEmpty = "";  // the external field's text read as empty
  const char* outSeps = "";     // the separators the output data set allows
  bool fileTexts = true;        // a writer takes the record's file texts
};

// One external field linked to one output field, with its converter and
// values, as the pass sets them up for a file.
struct Rig {
  TMDODatasetKO DSKO{nullptr};
  TAppParams AppParams;
  TMDODataset DS{nullptr, AppParams};
  TMDEField KE;
  TMDODatasetKOField* K = nullptr;
  TMDODatasetField* F = nullptr;
  TFormatSettings Fmt = PointFormat();
  TRecordingKOHost KOHost;
  TRecordingDSHost DSHost;
  TKOFieldConvertEnv KOEnv;
  TDSFieldEnv DSEnv;
  TMDEOperation Oper;
  std::vector<char> SepList;
  std::unique_ptr<TKOFieldConverter> Conv;
  std::unique_ptr<TDSFieldValues> Values;

  bool Plain;
  std::string Block;

  Rig(const FileSetup& s, bool plain) : Plain(plain) {
    K = DSKO.Fields().Add();
    K->Id = s.koId;
    K->Maska = s.koMask;
    K->TypeField = s.koType;
    K->WidthRec = s.koWidth;
    K->Width = StrFormat("%d.%d", s.koWidth.m, s.koWidth.n);
    K->FieldNote = "note";
    K->FieldNoteFmt = "{%s}";
    K->ValIsNull = s.valIsNull;
    K->ValIsEmpty = s.valIsEmpty;
    K->Dimension = s.dimKO;
    K->Prep(&DSKO);
    DS.DecimalSep = s.outSep;
    for (const char* c = s.outSeps; *c; ++c) DS.DecimalSepArr[static_cast<unsigned char>(*c)] = true;
    DS.NormDelimArr = s.delims;
    if (s.table) DS.SetOutDirect(odrTable);
    if (s.database) DS.SetOutDirect(odrDB);
    F = DS.Fields().Add();
    F->Id = "F";
    F->TypeField = s.outType;
    F->WidthRec = s.outWidth;
    F->Dimension = s.dimOut;
    F->FieldNote = "note";
    F->FieldNoteFmt = "{%s}";
    F->VariantValue = s.variant;
    F->Maska = s.outMask;
    F->SetLegalValue = s.outList;
    F->NeDopZnach = s.outRefused;
    F->PRecDataset = &DS;
    F->Prep();
    KE.PrepBy_KO(K);
    F->PFieldsKOInfo.push_back({&KE, -1});
    F->PFieldKOAssigned = true;
    TDSFieldValues::BindFieldKO(KE, *F);
    KOEnv.FileFormat = s.format;
    KOEnv.QuoteCH = s.quote;
    for (const char* c = s.seps; *c; ++c) {
      KOEnv.DecimalSeps[static_cast<unsigned char>(*c)] = true;
      SepList.push_back(*c);
    }
    KOEnv.DecimalSepList = SepList;
    KOEnv.TableOutput = s.table;
    KOEnv.OutDecimalSep = s.outSep;
    KOEnv.FormatSettings = &Fmt;
    KOEnv.Host = &KOHost;
    if (s.stepOperation) KOEnv.StepOperation = &Oper;
    DSEnv.DataSet = &DS;
    DSEnv.FileFormat = s.format;
    DSEnv.IsJoin = s.join;
    DSEnv.FormatSettings = &Fmt;
    DSEnv.Host = &DSHost;
    Conv = std::make_unique<TKOFieldConverter>(KOEnv);
    Values = std::make_unique<TDSFieldValues>(DSEnv);
    Conv->UsePlainCourse(plain);
    Values->UsePlainCourse(plain);
    Values->SetFileTextsWanted(s.fileTexts);
  }

  // The reader's copy: the raw text, and the working text without the
  // blanks at its ends (or, now and then, a raw text of nothing).
  void Read(const std::string& raw, bool noRaw) {
    std::memcpy(K->ValueStrSrc.data(), raw.data(), raw.size());
    K->ValueStrSrc[raw.size()] = 0;
    K->ValueStrSrcLen = noRaw ? 0 : static_cast<int32_t>(raw.size());
    size_t b = 0, e = raw.size();
    while (b < e && raw[b] == ' ') ++b;
    while (e > b && raw[e - 1] == ' ') --e;
    std::memcpy(K->ValueString.data(), raw.data() + b, e - b);
    K->ValueString[e - b] = 0;
    K->ValueStringLen = static_cast<int32_t>(e - b);
  }

  // The plain rig hands the conversion the text where a reader took it
  // from, as the pass does: in a block, followed by the next field's
  // delimiter and bytes the course must not look at (blanks, control
  // characters).
  void Record(const std::string& raw, bool noRaw, bool rowReset) {
    Read(raw, noRaw);
    Oper.SetControlTehnologyStep(ctsControlByDSCheckInfo);
    const bool taken = Plain && !noRaw && K->ValueStringLen == static_cast<int32_t>(raw.size());
    Block = raw + ";  \t\x01" + std::string(32, ' ');
    Conv->ConvertField(*K, taken ? Block.data() : nullptr);
    Values->ProcessField(*F);
    if (rowReset) KE.InitAfterRow_KO();
  }
};

std::string Bytes(const char* p, int32_t len) {
  return len < 0 ? "<" + std::to_string(len) + ">" : std::string(p, static_cast<size_t>(len));
}
std::string Bytes(const TExtendedX87& x) { return std::string(reinterpret_cast<const char*>(x.AsBytes), 10); }

// Everything a record leaves in the external and the output field, the
// parser's settings and the hosts, as one comparable text.
std::string State(const Rig& r) {
  const TMDODatasetKOField& k = *r.K;
  const TMDODatasetField& f = *r.F;
  std::string s;
  auto add = [&s](const char* name, const std::string& v) { s.append(name).append("=[").append(v).append("] "); };
  auto num = [](int64_t v) { return std::to_string(v); };
  add("kv", Bytes(k.ValueString.data(), k.ValueStringLen < 0 ? k.ValueStringLen : k.ValueStringLen + 1));
  add("kraw", num(k.ValueStrSrcLen));
  add("kcur", Bytes(k.ValueCurrency));
  add("kflags", num(k.FieldIsNull) + num(k.FieldIsEmpty) + num(k.FieldIsNepred) + num(k.FieldIsIgnoreVal) +
                    num(k.FieldIsNone) + num(k.isZeroINN));
  add("ksep", num(k.DecimalSepAct));
  add("kbefore", num(k.BeforeAddValueStringLen));
  add("kpos", num(k.FormatConvPos));
  add("fmt", num(r.Fmt.DecimalSeparator));
  add("parts", std::string(r.Conv->Parts().Text()));
  add("out", Bytes(f.ValueStrOut.data(), f.ValueStrOutLen + 1));
  add("notdb", Bytes(f.ValueStrOutNotDB.data(), f.ValueStrOutNotDBLen + 1));
  add("db", Bytes(f.ValueStrOutDB.data(), f.ValueStrOutLenDB + 1));
  add("frac", num(f.FractionLen));
  add("fcur", Bytes(f.ValueCurrency));
  add("fflags", num(f.FieldIsNull) + num(f.FieldIsEmpty) + num(f.FieldIsNepred) + num(f.FieldIsIgnoreVal) +
                    num(f.FieldIsNone) + num(f.PFieldKOAssigned));
  add("fbefore", num(f.BeforeAddValueStringLen));
  add("fpos", num(f.FormatConvPos));
  add("active", num(f.PFieldKOInfoActive ? f.PFieldKOInfoActive - f.PFieldsKOInfo.data() : -1));
  add("steps", num(r.KOHost.Steps));
  add("step", num(r.Oper.ControlTehnologyStep()));
  add("row", num(r.DSHost.State));
  for (const std::string& c : r.KOHost.Seen) add("ko", c);
  for (const std::string& c : r.DSHost.Seen) add("ds", c);
  return s;
}

// Number texts of every kind a file may hold: most plainly written, the
// rest with blanks, signs, separators, leading or trailing zeros, letters,
// 8-bit characters, overflowing or too long.
std::vector<std::string> Texts() {
  std::vector<std::string> t = {"",
                                " ",
                                "   ",
                                "-",
                                " - ",
                                "0",
                                " 0 ",
                                "-0",
                                "00",
                                "007",
                                "0.5",
                                ".5",
                                "5.",
                                "12",
                                " 12 ",
                                "12 ",
                                " 12",
                                "-12",
                                "+12",
                                "12-",
                                "--12",
                                "1 2",
                                "12.5",
                                "12,5",
                                "12.50",
                                "12,500",
                                "1.2.3",
                                "1,2.3",
                                "1e5",
                                "12a",
                                "\xB9" "12",
                                "9999999999999999999",
                                "-9999999999999999999",
                                "9223372036854775807",
                                "9223372036854775808",
                                "18446744073709551615",
                                "18446744073709551616",
                                "99999999999999999999",
                                "1234567890123456",
                                "12345678901234567",
                                "-123456789012345",
                                "-1234567890123456",
                                "123456789012345.5",
                                std::string(40, '7'),
                                "12345",
                                "123456",
                                "1234",
                                "1.25",
                                // Pointed numbers by their first and last digits.
                                "-0.5",
                                "-.5",
                                "0.05",
                                "0.0",
                                "-0.0",
                                "00.5",
                                "-1.50",
                                "-12.5",
                                "0.",
                                "-5."};
  uint64_t state = 2718281828;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  static constexpr char kAlphabet[] = "0123456789000--+ ..,,x\xB9";
  for (int i = 0; i < 3000; ++i) {
    std::string s;
    if (i % 3 != 0) {
      // A number as files write it, now and then framed in blanks.
      if (next() % 5 == 0) s += '-';
      s += std::to_string(next() % 9 + 1);
      for (uint64_t d = next() % 18; d > 0; --d) s += static_cast<char>('0' + next() % 10);
      if (next() % 4 == 0) {
        s += next() % 2 ? '.' : ',';
        for (uint64_t d = next() % 4; d > 0; --d) s += static_cast<char>('0' + next() % 10);
      }
      if (next() % 6 == 0) s = std::string(next() % 3, ' ') + s + std::string(next() % 3, ' ');
    } else {
      for (uint64_t n = next() % 22; n > 0; --n) s += kAlphabet[next() % (sizeof kAlphabet - 1)];
    }
    t.push_back(s);
  }
  return t;
}

TEST(PlainCourse, LeavesWhatTheGeneralCourseLeaves) {
  const FileSetup setups[] = {
      {"txt whole numbers", ffTXT, tfINT, {12, 0}, tfINT, {12, 0}},
      {"txt narrow widths", ffTXT, tfINT, {5, 0}, tfINT, {4, 0}},
      {"txt wide", ffTXT, tfINT, {25, 0}, tfINT, {25, 0}},
      {"xml", ffXML, tfINT, {10, 0}, tfINT, {10, 0}},
      {"xml comma out", ffXML, tfINT, {10, 0}, tfINT, {10, 0}, false, ','},
      {"table output", ffTXT, tfINT, {6, 0}, tfINT, {6, 0}, true},
      {"point only", ffTXT, tfINT, {12, 0}, tfINT, {12, 0}, false, '.', "."},
      {"comma only, comma out", ffTXT, tfINT, {12, 0}, tfINT, {12, 0}, false, ',', ","},
      {"join", ffTXT, tfINT, {12, 0}, tfINT, {12, 0}, false, '.', ".,", "", -999, -999, true},
      {"real output without fraction", ffTXT, tfINT, {12, 0}, tfREAL, {12, 0}},
      {"real output, fraction zeros appended",
       ffTXT, tfINT, {12, 0}, tfREAL, {12, 2}, false, '.', ".,", "", -999, -999, false, false, true},
      {"real into real", ffTXT, tfREAL, {12, 2}, tfREAL, {12, 2}},
      {"real, four fraction digits", ffTXT, tfREAL, {12, 4}, tfREAL, {12, 4}},
      {"real, narrow widths", ffTXT, tfREAL, {5, 2}, tfREAL, {5, 2}},
      {"real without fraction", ffTXT, tfREAL, {12, 0}, tfREAL, {12, 0}},
      {"real, xml, comma out", ffXML, tfREAL, {18, 2}, tfREAL, {18, 2}, false, ','},
      {"real, comma only", ffTXT, tfREAL, {12, 2}, tfREAL, {12, 2}, false, ',', ","},
      {"real, table output", ffTXT, tfREAL, {8, 2}, tfREAL, {8, 2}, true},
      {"real into int", ffTXT, tfREAL, {12, 0}, tfINT, {12, 0}},
      {"real into a wider fraction",
       ffTXT, tfREAL, {12, 2}, tfREAL, {12, 4}, false, '.', ".,", "", -999, -999, false, false, true},
      {"real into a narrower fraction",
       ffTXT, tfREAL, {12, 4}, tfREAL, {12, 2}, false, '.', ".,", "", -999, -999, false, false, true},
      {"real into int, fraction cut",
       ffTXT, tfREAL, {12, 2}, tfINT, {12, 0}, false, '.', ".,", "", -999, -999, false, false, true},
      {"int into real, narrow", ffTXT, tfINT, {6, 0}, tfREAL, {5, 1}, false, '.', ".,", "", -999, -999, false, false,
       true},
      {"special null text", ffTXT, tfINT, {12, 0}, tfINT, {12, 0}, false, '.', ".,", "0", -999, -999, false, false,
       true},
      {"scaled", ffTXT, tfINT, {12, 0}, tfINT, {12, 0}, false, '.', ".,", "", 0, 2, false, true, true},
      {"dbf", ffDBF, tfINT, {10, 0}, tfINT, {10, 0}, false, '.', ".,", "", -999, -999, false, false, true},
      {.name = "greater than zero", .format = ffTXT, .koType = tfINT, .koWidth = {12, 0}, .outType = tfINT,
       .outWidth = {12, 0}, .variant = vvGZERO},
      {.name = "real, not below zero", .format = ffTXT, .koType = tfREAL, .koWidth = {12, 2}, .outType = tfREAL,
       .outWidth = {12, 2}, .variant = vvGEZERO},
      {.name = "whole numbers not below zero", .format = ffTXT, .koType = tfINT, .koWidth = {12, 0},
       .outType = tfINT, .outWidth = {12, 0}, .variant = vvGEZERO},
      {.name = "narrow whole numbers not above zero", .format = ffTXT, .koType = tfINT, .koWidth = {12, 0},
       .outType = tfINT, .outWidth = {4, 0}, .variant = vvLEZERO},
      {.name = "whole numbers below zero", .format = ffTXT, .koType = tfINT, .koWidth = {12, 0},
       .outType = tfINT, .outWidth = {12, 0}, .variant = vvLZERO},
      {.name = "a sum", .format = ffTXT, .koType = tfREAL, .koWidth = {12, 2}, .outType = tfREAL,
       .outWidth = {12, 2}, .variant = vvSUM},
      // The amount check reads the output's separator against the data
      // set's own: allowed, not allowed, or a set holding a digit.
      {.name = "a sum, the point allowed", .format = ffTXT, .koType = tfREAL, .koWidth = {12, 2},
       .outType = tfREAL, .outWidth = {12, 2}, .variant = vvSUM, .outSeps = "."},
      {.name = "a sum written with a comma, both allowed", .format = ffTXT, .koType = tfREAL, .koWidth = {12, 2},
       .outType = tfREAL, .outWidth = {18, 2}, .outSep = ',', .variant = vvSUM, .outSeps = ".,"},
      {.name = "a whole sum, a digit among the separators", .format = ffTXT, .koType = tfINT, .koWidth = {12, 0},
       .outType = tfINT, .outWidth = {20, 0}, .variant = vvSUM, .outSeps = ".0"},
      {.name = "a sum, the point not allowed", .format = ffTXT, .koType = tfREAL, .koWidth = {12, 2},
       .outType = tfREAL, .outWidth = {12, 2}, .variant = vvSUM, .outSeps = ","},
      {.name = "variant, table output", .format = ffTXT, .koType = tfINT, .koWidth = {6, 0}, .outType = tfINT,
       .outWidth = {6, 0}, .table = true, .variant = vvLZERO},
      // No writer of the record's file texts: the number's file copy is left.
      {.name = "reals not below zero, no file texts", .format = ffTXT, .koType = tfREAL, .koWidth = {12, 2},
       .outType = tfREAL, .outWidth = {12, 2}, .variant = vvGEZERO, .fileTexts = false},
      {.name = "table output, no file texts", .format = ffTXT, .koType = tfINT, .koWidth = {6, 0},
       .outType = tfINT, .outWidth = {6, 0}, .table = true, .fileTexts = false},
  };
  const std::vector<std::string> texts = Texts();
  for (const FileSetup& s : setups) {
    SCOPED_TRACE(s.name);
    Rig plain(s, true), general(s, false);
    bool koPlainSeen = false, outPlainSeen = false;
    for (size_t i = 0; i < texts.size(); ++i) {
      const bool noRaw = i % 17 == 5, rowReset = i % 3 == 1;
      plain.Record(texts[i], noRaw, rowReset);
      general.Record(texts[i], noRaw, rowReset);
      ASSERT_EQ(State(plain), State(general)) << "text [" << texts[i] << "] raw " << !noRaw;
      koPlainSeen = koPlainSeen || plain.K->ConvPlanPlainNumber;
      outPlainSeen = outPlainSeen || plain.F->ValuesPlanPlainNumber;
      for (Rig* r : {&plain, &general}) {
        r->KOHost.Seen.clear();
        r->DSHost.Seen.clear();
      }
    }
    // The comparison covers the plain course where it is meant to run, and
    // only there; the general rig never takes it.
    EXPECT_EQ(koPlainSeen, s.koPlain);
    EXPECT_EQ(outPlainSeen, s.outPlain);
    EXPECT_FALSE(general.K->ConvPlanPlainNumber);
    EXPECT_FALSE(general.F->ValuesPlanPlainNumber);
  }
}

// Texts of a delimited or XML file: the plain ones (no blank at the ends,
// no control character, no pair of spaces, in XML no "&") skip the
// normaliser and the entities, everything else, and every file or field
// where a step may change a plain text too, goes the general way; both
// leave the same.
TEST(PlainCourse, TextsLeaveWhatTheGeneralCourseLeaves) {
  const FileSetup setups[] = {
      {"text into text", ffTXT, tfSTRING, {20, 0}, tfSTRING, {20, 0}},
      {"narrow widths", ffTXT, tfSTRING, {4, 0}, tfSTRING, {3, 0}},
      {"text into whole numbers", ffTXT, tfSTRING, {20, 0}, tfINT, {10, 0}},
      {"text into reals", ffTXT, tfSTRING, {20, 0}, tfREAL, {12, 2}},
      {.name = "text into sums",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {60, 0},
       .outType = tfREAL,
       .outWidth = {30, 15},
       .variant = vvSUM,
       .outSeps = ".,"},
      {.name = "text into whole numbers greater than zero", .format = ffTXT, .koType = tfSTRING, .koWidth = {20, 0},
       .outType = tfINT, .outWidth = {5, 0}, .variant = vvGZERO},
      {.name = "text into whole numbers not below zero", .format = ffTXT, .koType = tfSTRING, .koWidth = {20, 0},
       .outType = tfINT, .outWidth = {12, 0}, .variant = vvGEZERO},
      {.name = "text into reals not below zero", .format = ffTXT, .koType = tfSTRING, .koWidth = {20, 0},
       .outType = tfREAL, .outWidth = {8, 2}, .variant = vvGEZERO},
      {.name = "text into reals, comma out", .format = ffTXT, .koType = tfSTRING, .koWidth = {20, 0},
       .outType = tfREAL, .outWidth = {12, 2}, .outSep = ',', .variant = vvLEZERO},
      {.name = "text into reals greater than zero", .format = ffTXT, .koType = tfSTRING, .koWidth = {20, 0},
       .outType = tfREAL, .outWidth = {18, 2}, .variant = vvGZERO},
      {.name = "text into reals below zero", .format = ffTXT, .koType = tfSTRING, .koWidth = {20, 0},
       .outType = tfREAL, .outWidth = {12, 2}, .variant = vvLZERO},
      {.name = "text into reals not above zero", .format = ffTXT, .koType = tfSTRING, .koWidth = {20, 0},
       .outType = tfREAL, .outWidth = {18, 4}, .variant = vvLEZERO},
      {.name = "text into reals below zero, comma out", .format = ffTXT, .koType = tfSTRING, .koWidth = {20, 0},
       .outType = tfREAL, .outWidth = {12, 4}, .outSep = ',', .variant = vvLZERO},
      {"text into dates", ffTXT, tfSTRING, {20, 0}, tfDATE, {0, 0}},
      // The width checks a plain text passes without a call, and what they
      // still see: the zero of an INN, a length mask of digits.
      {.name = "an INN of 10 or 12 digits",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {12, 0},
       .outType = tfSTRING,
       .outWidth = {12, 0},
       .koId = "DT_EXT_INN",
       .koMask = "\\d{10}|\\d{12}"},
      {.name = "an INN without a mask",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {12, 0},
       .outType = tfSTRING,
       .outWidth = {12, 0},
       .koId = "DT_EXT_INN"},
      {.name = "an output length mask",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {12, 0},
       .outMask = "\\d{10}|\\d{12}"},
      {.name = "an INN variant",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {12, 0},
       .variant = vvINN},
      {.name = "permitted values",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {3, 0},
       .outList = {"RUB", "USD", "ab", "0"}},
      // Values not allowed: the plan's lengths leave every text to the
      // check, of any width.
      {.name = "values not allowed",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {12, 0},
       .outRefused = {"RUB", "ab", "7712345678"}},
      // The checks a plain text passes without their calls: a length mask
      // with a list, a mask longer than the width, a list with a variant.
      {.name = "permitted values under a length mask",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {12, 0},
       .outMask = "\\d{3}|\\d{10}",
       .outList = {"123", "12a", "7712345678", "RUB"}},
      {.name = "long length masks",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {60, 0},
       .outType = tfSTRING,
       .outWidth = {40, 0},
       .outMask = "\\d{16}|\\d{17}|\\d{20}|\\d{32}|\\d{33}|\\d{40}"},
      {.name = "a length mask beyond the width",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {4, 0},
       .outMask = "\\d{4}|\\d{10}"},
      {.name = "permitted values with an INN variant",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {12, 0},
       .variant = vvINN,
       .outList = {"7712345678", "0", "ab"}},
      // Delimiters removed from the texts: the plain course looks for the
      // control characters they start with, the general for the delimiters.
      {.name = "line ends and tabs removed",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {60, 0},
       .outType = tfSTRING,
       .outWidth = {60, 0},
       .delims = {"\r\n", "\t", "\x7F"}},
      {.name = "line ends and semicolons removed",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {60, 0},
       .outType = tfSTRING,
       .outWidth = {60, 0},
       .delims = {"\r\n", ";"}},
      // A mask of digits tested where the delimiters leave the text as it
      // came and where taking them out made another text: a digit among
      // the delimiters can leave a text no longer all digits.
      {.name = "tabs removed under a mask of digits",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {60, 0},
       .outType = tfSTRING,
       .outWidth = {60, 0},
       .outMask = "\\d{2}|\\d{3}",
       .delims = {"\t"}},
      {.name = "a digit among the delimiters removed under a mask of digits",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {60, 0},
       .outType = tfSTRING,
       .outWidth = {60, 0},
       .outMask = "\\d{2}|\\d{3}",
       .delims = {"0", "\t"}},
      {"table output", ffTXT, tfSTRING, {8, 0}, tfSTRING, {8, 0}, true},
      // External widths at the lengths the short shape test reads and at
      // the dash's; length masks beyond what a word of lengths holds.
      {"external width of 32", ffTXT, tfSTRING, {32, 0}, tfSTRING, {40, 0}},
      {"external width of one", ffTXT, tfSTRING, {1, 0}, tfSTRING, {1, 0}},
      {.name = "length masks of 63 characters and more",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {100, 0},
       .outType = tfSTRING,
       .outWidth = {80, 0},
       .outMask = "\\d{63}|\\d{64}|\\d{70}"},
      {.name = "a length mask, no file texts",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {12, 0},
       .outMask = "\\d{10}|\\d{12}",
       .fileTexts = false},
      {.name = "text into whole numbers above zero, no file texts", .format = ffTXT, .koType = tfSTRING,
       .koWidth = {20, 0}, .outType = tfINT, .outWidth = {5, 0}, .variant = vvGZERO, .fileTexts = false},
      {"special null text", ffTXT, tfSTRING, {20, 0}, tfSTRING, {20, 0}, false, '.', ".,", "ab", -999, -999, false,
       false},
      {.name = "framed values",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {20, 0},
       .koPlain = false,
       .quote = '"'},
      // An XML file's texts: an entity's "&" anywhere sends a text the
      // general way (the setups named below run as XML too).
      {"xml", ffXML, tfSTRING, {20, 0}, tfSTRING, {20, 0}},
      // A blank read as empty: the empty test then fails for every plain
      // text, as without it. A text of its own must be compared each time.
      {.name = "a blank read as empty",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {20, 0},
       .valIsEmpty = " "},
      {.name = "a blank read as empty, xml",
       .format = ffXML,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {20, 0},
       .valIsEmpty = " "},
      {.name = "a blank read as empty, into numbers",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfREAL,
       .outWidth = {12, 2},
       .valIsEmpty = " "},
      {.name = "a text of its own read as empty",
       .format = ffTXT,
       .koType = tfSTRING,
       .koWidth = {20, 0},
       .outType = tfSTRING,
       .outWidth = {20, 0},
       .koPlain = false,
       .valIsEmpty = "ab"},
  };
  std::vector<std::string> texts = {"",         " ",        "  ",        "-",          " - ",       "--",
                                    "0",        "ab",       " ab",       "ab ",        " ab ",      "a b",
                                    "a  b",     "a\tb",     "a\x01b",    "a\x7F",      "\"ab\"",    "\"a\"\"b\"",
                                    "12345",    "1234",     "12,5",      "01.02.2003", "31.02.2003", "\xCE\xCE\xCE",
                                    "&amp;",    "a;b",      "abc\r",     std::string(30, 'x'),
                                    // Entities, a lone "&", markup an XML text may carry.
                                    "a&lt;b&gt;", "&quot;ab&apos;", "&amp;lt;", "a&b", "ab&", "&", "&&",
                                    "<![CDATA[ab]]>", "a<b", "\"a&amp;b\"",
                                    // Signs read from the text: zeros, fractions of zero, a zero in front.
                                    "0.00",     "0,0",      "-0.5",      "0.05",       "-12.5",     "00.5",
                                    "1.",       "-.5",      "-0",        "-0.00",      "10.00",     "-1,25",
                                    "7712345678", "771234567890", "77123456789", "771234567a", "RUB", "USD",
                                    "RUBL", "rub", "123", "12a", "1234", "0123", "12 3"};
  uint64_t state = 141421;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  static constexpr char kAlphabet[] = "ab09 .,-\"\t\xE0";
  for (int i = 0; i < 3000; ++i) {
    std::string t;
    for (uint64_t n = next() % 14; n > 0; --n) t += kAlphabet[next() % (sizeof kAlphabet - 1)];
    texts.push_back(t);
  }
  // Long texts with a control character or a delimiter at either end of a
  // sixteen-character stretch.
  for (const size_t at : {0, 7, 8, 15, 16, 17, 31, 32, 40})
    for (const char* c : {"\t", "\r\n", "\x01", "\x7F", ";", "\x9F", "&", "&amp;"}) {
      std::string t(42, 'x');
      t.replace(at, 1, c);
      texts.push_back(t);
      texts.push_back(t.substr(0, at + 1));
    }
  // An XML entity in the last bytes of a text of 17 to 32 characters, which
  // only the second sixteen bytes the shape test reads hold.
  for (const size_t n : {17, 21, 22, 27, 32}) texts.push_back(std::string(n - 5, 'x') + "&amp;");
  // Digits of the lengths a mask may want, one of them now and then not a
  // digit ('/' and ':' border the digits, 0xB9 has the top bit).
  for (const size_t n : {16, 17, 20, 32, 33, 40, 63, 64, 65, 70}) {
    texts.push_back(std::string(n, '7'));
    for (const size_t at : {size_t{0}, size_t{15}, size_t{16}, n - 16, n - 1})
      for (const char c : {'/', ':', 'a', '\xB9', ' '}) {
        std::string t(n, '3');
        t[at] = c;
        texts.push_back(t);
      }
  }
  // Numbers written as texts, for the number fields they feed.
  for (const std::string& t : Texts()) texts.push_back(t);
  // These setups again as an XML file's: its texts take the same courses.
  std::vector<FileSetup> all(std::begin(setups), std::end(setups));
  std::deque<std::string> xmlNames;
  for (const char* name : {"narrow widths", "external width of 32", "text into reals", "an INN of 10 or 12 digits",
                           "line ends and semicolons removed", "table output", "special null text", "framed values"}) {
    const auto it = std::find_if(std::begin(setups), std::end(setups),
                                 [name](const FileSetup& s) { return std::string_view(s.name) == name; });
    ASSERT_NE(it, std::end(setups)) << name;
    all.push_back(*it);
    all.back().format = ffXML;
    all.back().name = xmlNames.emplace_back(std::string("xml, ") + name).c_str();
  }
  // Each setup with the host asked for the control step and with the
  // operation set straight, as a pass's converter has it.
  std::vector<FileSetup> runs;
  for (const FileSetup& s : all) {
    runs.push_back(s);
    runs.push_back(s);
    runs.back().stepOperation = true;
  }
  for (const FileSetup& s : runs) {
    SCOPED_TRACE(std::string(s.name) + (s.stepOperation ? ", step set on the operation" : ""));
    Rig plain(s, true), general(s, false);
    bool plainSeen = false, outPlainSeen = false, outTextSeen = false;
    for (size_t i = 0; i < texts.size(); ++i) {
      const bool noRaw = i % 17 == 5, rowReset = i % 3 == 1;
      plain.Record(texts[i], noRaw, rowReset);
      general.Record(texts[i], noRaw, rowReset);
      ASSERT_EQ(State(plain), State(general)) << "text [" << texts[i] << "] raw " << !noRaw;
      plainSeen = plainSeen || plain.K->ConvPlanPlainText;
      outPlainSeen = outPlainSeen || plain.F->ValuesPlanPlainNumber;
      outTextSeen = outTextSeen || plain.F->ValuesPlanPlainText;
      for (Rig* r : {&plain, &general}) {
        r->KOHost.Seen.clear();
        r->DSHost.Seen.clear();
      }
    }
    EXPECT_EQ(plainSeen, s.koPlain);
    EXPECT_FALSE(general.K->ConvPlanPlainText);
    // A number field takes its plain course from a text too.
    EXPECT_EQ(outPlainSeen, s.outType == tfINT || s.outType == tfREAL);
    EXPECT_FALSE(general.F->ValuesPlanPlainNumber);
    // And a text field its own.
    EXPECT_EQ(outTextSeen, s.outType == tfSTRING);
    EXPECT_FALSE(general.F->ValuesPlanPlainText);
  }
}

// The output values alone, over external fields left in any state with any
// text (a linked reader or the variables may leave what the conversion
// never would).
TEST(PlainCourse, OutputValuesOfAnyExternalTextMatchTheGeneralCourse) {
  const FileSetup setups[] = {
      {"whole numbers to a file", ffTXT, tfINT, {12, 0}, tfINT, {6, 0}},
      {"real output, comma", ffTXT, tfINT, {12, 0}, tfREAL, {8, 2}, false, ','},
      {.name = "real output, comma, greater than zero", .format = ffTXT, .koType = tfREAL, .koWidth = {12, 2},
       .outType = tfREAL, .outWidth = {12, 4}, .outSep = ',', .variant = vvGZERO},
      {.name = "real output, not above zero", .format = ffTXT, .koType = tfREAL, .koWidth = {12, 2},
       .outType = tfREAL, .outWidth = {8, 2}, .variant = vvLEZERO},
      {"table output", ffXML, tfINT, {12, 0}, tfINT, {6, 0}, true},
      {"join", ffTXT, tfINT, {12, 0}, tfINT, {12, 0}, false, '.', ".,", "", -999, -999, true},
      {.name = "database",
       .format = ffTXT,
       .koType = tfINT,
       .koWidth = {12, 0},
       .outType = tfINT,
       .outWidth = {12, 0},
       .database = true},
  };
  const std::vector<std::string> texts = Texts();
  uint64_t state = 31415;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  static constexpr char kSeps[] = {0, '.', ',', '5'};
  for (const FileSetup& s : setups) {
    SCOPED_TRACE(s.name);
    Rig plain(s, true), general(s, false);
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string& t = texts[i];
      // Mostly a value; now and then an absent, empty or ignored one.
      const uint64_t kind = next() % 16;
      const char sep = kSeps[next() % 4], parserSep = next() % 2 ? '.' : ',';
      const long double value = static_cast<long double>(next() % 100000) / 100.0L;
      for (Rig* r : {&plain, &general}) {
        TMDODatasetKOField& k = *r->K;
        std::memcpy(k.ValueStrSrc.data(), t.data(), t.size());
        std::memcpy(k.ValueString.data(), t.data(), t.size());
        k.ValueString[t.size()] = 0;
        k.ValueStrSrcLen = k.ValueStringLen = static_cast<int32_t>(t.size());
        k.FieldIsNull = kind == 1 ? 1 : 0;
        k.FieldIsNepred = kind == 2 ? 1 : 0;
        k.FieldIsEmpty = kind == 3 ? 1 : 0;
        k.FieldIsIgnoreVal = kind == 4 ? 1 : 0;
        k.DecimalSepAct = sep;
        k.ValueCurrency = value;
        k.BeforeAddValueStringLen = kind == 5 ? static_cast<int32_t>(t.size() / 2) : 0;
        r->Fmt.DecimalSeparator = parserSep;
        // The database text is the output's until a record clears it.
        if (i % 2 == 0) r->F->ValueStrOutLenDB = 0;
        r->Values->ProcessField(*r->F);
      }
      ASSERT_EQ(State(plain), State(general)) << "text [" << t << "] kind " << kind << " sep " << (sep ? sep : '0');
      for (Rig* r : {&plain, &general}) r->DSHost.Seen.clear();
    }
    EXPECT_TRUE(plain.F->ValuesPlanPlainNumber);
  }
}

// Date texts under the data set's own output mask: the ones its one-pass
// reading accepts are copied instead of written again, and everything the
// record leaves must be what the general course leaves, for well-formed,
// out-of-range, short and framed dates alike.
TEST(PlainCourse, DatesOfTheOutputMaskMatchTheGeneralCourse) {
  std::vector<std::string> texts = {"",           " ",           "01.02.2003",  "31.12.9999",  "29.02.2000",
                                    "29.02.1900", "31.04.2021",  "00.01.2000",  "01.00.2000",  "01.13.2000",
                                    "01.01.0999", "01.01.1000",  "1.02.2003",   "01.02.03",    " 01.02.2003",
                                    "01.02.2003 ", "01,02.2003", "01.02.2003x", "0a.02.2003",  "01.02.2003 12:00"};
  uint64_t state = 1618033;
  auto next = [&state] { return (state = state * 6364136223846793005ull + 1442695040888963407ull) >> 33; };
  for (int i = 0; i < 4000; ++i) {
    char t[16];
    std::snprintf(t, sizeof t, "%02d.%02d.%04d", static_cast<int>(next() % 33), static_cast<int>(next() % 14),
                  static_cast<int>(next() % 3 == 0 ? next() % 10000 : 1900 + next() % 200));
    texts.emplace_back(t);
  }
  for (const char* mask : {"dd.mm.yyyy", "yyyymmdd", "dd.mm.yy"}) {
    SCOPED_TRACE(mask);
    const FileSetup s{"dates", ffTXT, tfSTRING, {60, 0}, tfDATE, {0, 0}, false, '.', ".,", "", -999, -999,
                      false, false, false};
    Rig plain(s, true), general(s, false);
    for (Rig* r : {&plain, &general}) {
      r->DS.DateFormat = r->DS.DateFormat4Out = mask;
      std::string err;
      ASSERT_TRUE(PrepareDateTimeFormat(mask, &r->DS.DateFormatRec, dtftDate, err)) << err;
    }
    plain.Values->UsePlainCourse(true);
    general.Values->UsePlainCourse(false);
    EXPECT_EQ(std::string(mask) != "dd.mm.yy", plain.Values->DateWritesBack());
    EXPECT_FALSE(general.Values->DateWritesBack());
    for (size_t i = 0; i < texts.size(); ++i) {
      const std::string& t = texts[i];
      const uint64_t kind = next() % 8;
      for (Rig* r : {&plain, &general}) {
        if (kind < 5) {
          r->Record(t, kind == 1, kind == 2);
        } else {
          // An external field a linked reader left with a value or an added length.
          TMDODatasetKOField& k = *r->K;
          std::memcpy(k.ValueStrSrc.data(), t.data(), t.size());
          std::memcpy(k.ValueString.data(), t.data(), t.size());
          k.ValueString[t.size()] = 0;
          k.ValueStrSrcLen = k.ValueStringLen = static_cast<int32_t>(t.size());
          k.FieldIsNull = 0;
          k.ValueCurrency = kind == 5 ? TExtendedX87(40000.0L) : TExtendedX87();
          k.BeforeAddValueStringLen = kind == 6 ? 3 : 0;
          r->Values->ProcessField(*r->F);
        }
      }
      ASSERT_EQ(State(plain), State(general)) << "text [" << t << "] kind " << kind;
      for (Rig* r : {&plain, &general}) {
        r->KOHost.Seen.clear();
        r->DSHost.Seen.clear();
      }
    }
    // The date's own course runs where the texts are copied, and only there.
    EXPECT_EQ(plain.F->ValuesPlanPlainDate, plain.Values->DateWritesBack());
    EXPECT_FALSE(general.F->ValuesPlanPlainDate);
  }
}

}  // namespace
}  // namespace zavek::testing
