#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <sstream>
#include <utility>

#include "ModelRig.h"
#include "TestSupport.h"
#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/NumTextA.h"
#include "platform/FormatSettings.h"
#include "rules/ModelEngine.h"
#include "rules/PiCompare.h"
#include "rules/VarExecInfo.h"
#include "rules/VarRun.h"

namespace zavek::test {
namespace {

using Calls = std::vector<std::string>;

// The value record of an expression variable with its text lent, as a
// compiled program that reads the text takes its address (a numeric
// variable's text is made only for such a reader).
const TVarExecInfoMulti* LentRecord(TMDOVar& v) {
  pi::IPiVar* view = PiVarOf(v);
  EXPECT_NE(view->PiLoadedChars(), nullptr);
  EXPECT_NE(view->PiLoadedLenPtr(), nullptr);
  return dynamic_cast<const TVarExecInfoMulti*>(v.LoadedVar.get());
}

TEST(VarFieldPart, SplitsNameAndPart) {
  struct Case {
    const char* text;
    const char* name;
    int32_t start, len;
  } cases[] = {{"CODE", "CODE", -1, 0},      {"CODE{1,5}", "CODE", 0, 5},   {"CODE{x,5}", "CODE", -2, 5},
               {"CODE{2,}", "CODE", 1, -1},  {"CODE{$A,2}", "CODE", 9, 2}, {"\"A{B\"", "\"A{B\"", -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string name;
    TVarFieldPart part;
    VarFieldPartParse(name, c.text, part);
    EXPECT_EQ(name, c.name);
    EXPECT_EQ(part.Start, c.start);
    if (c.start != -1) {
      EXPECT_EQ(part.Len, c.len);
      EXPECT_EQ(part.LenPlus1, c.len + 1);
    }
  }
  std::string name;
  TVarFieldPart part;
  EXPECT_EQ(ErrorOf([&] { VarFieldPartParse(name, "CODE{2}", part); }), "Ошибка имени  \"CODE{2}\".");
  EXPECT_EQ(ErrorOf([&] { VarFieldPartParse(name, "CODE{1,2,3}", part); }), "Ошибка имени  \"CODE{1,2,3}\".");
  EXPECT_EQ(ErrorOf([&] { VarFieldPartParse(name, "", part); }), "Не указано поле базового набора.");
}

// A directory variable over the chart of accounts the program carries.
TMDOVar& AddAccountVar(TModelRig& rig, const std::string& cmp = "ACC") {
  rig.AddField("ACC");
  rig.AddField("DT", tfDATE).Set("01.01.2020", 43831);
  TMDOVar& v = rig.AddVar("$V", vkVarSprav);
  v.IdSprav = vsGLMX;
  v.IdFieldDatCmp = cmp;
  v.IdFieldSprVal = "SIGN";
  v.IdFieldSprCmp = "CODEOB1";
  v.IdFieldDatDate = "DT";
  v.IdFieldSprDBeg = "D_BEG";
  v.IdFieldSprDEnd = "D_END";
  return v;
}

TEST(VarExecInfo, RecordsResolveWhatEachKindReads) {
  TModelRig rig;
  TMDOVar& sprav = AddAccountVar(rig, "ACC{1,5}");
  TMDOVar& plain = rig.AddVar("$P", vkVarSprav);
  plain.IdFieldDatCmp = "ACC";
  TMDOVar& mask = rig.AddVar("$M", vkVarMetalang);
  mask.IdFieldDatCmp = "ACC";
  mask.Expression = "!5";
  rig.Prepare();
  auto* rec = dynamic_cast<TVarExecInfoRec*>(sprav.LoadedVar.get());
  ASSERT_NE(rec, nullptr);
  EXPECT_TRUE(rec->HasSprav);
  EXPECT_EQ(rec->FieldName, "ACC");
  EXPECT_EQ(rec->Part.Len, 5);
  EXPECT_EQ(rec->OffsetSprVal, 24);
  EXPECT_EQ(rec->OffsetSprCmp, 0);
  EXPECT_EQ(rec->OffsetSprDBeg, 8);
  EXPECT_EQ(rec->OffsetSprDEnd, 16);
  EXPECT_EQ(rec->NextOffset, 32);
  EXPECT_EQ(rec->DateValuePtr, &rig.Field("DT").Value);
  EXPECT_EQ(rec->ValueStrPtr, rig.Field("ACC").Buff.data());
  EXPECT_NE(rec->Field, nullptr);
  EXPECT_TRUE(rec->Data.empty());
  auto* p = dynamic_cast<TVarExecInfoRec*>(plain.LoadedVar.get());
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->HasSprav);
  EXPECT_EQ(p->SpravInfo, nullptr);
  EXPECT_EQ(p->DateValuePtr, nullptr);
  auto* m = dynamic_cast<TVarExecInfoRec*>(mask.LoadedVar.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Data.size(), 10000u);
  EXPECT_EQ(m->ValueStrPtr, m->Data.data());
  EXPECT_EQ(m->ValueLenPtr, nullptr);
  EXPECT_EQ(m->Mask, "!5");
}

TEST(VarExecInfo, BadReferencesFailTheLoad) {
  struct Case {
    const char* cmp;
    const char* sprVal;
    const char* expected;
  } cases[] = {
      {"NOFIELD", "SIGN", "Поле \"NOFIELD\" в текущем контексте не найдено."},
      {"ACC", "NAMEOB", "Нет такого поля \"NAMEOB\"."},
      {"ACC{2}", "SIGN", "Ошибка имени  \"ACC{2}\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cmp);
    TModelRig rig;
    TMDOVar& v = AddAccountVar(rig, c.cmp);
    v.IdFieldSprVal = c.sprVal;
    rig.Context.FieldsPrep_DSI(rig.DataSet);
    rig.Context.LogPartType = lptControlByDS;
    EXPECT_EQ(ErrorOf([&] { VarExecInfoCreate(v, rig.Context); }), c.expected);
  }
}

// A directory of one code with versions built by hand: fixed-point values.
struct THandDirectory {
  TRecSpravLoadStruct Sprav;
  TSpravHistoryRec Versions[2]{};
  THandDirectory() {
    Sprav.FSpace.reset(new const TSpravHistoryRec*[TRecSpravLoadStruct::kSlots]());
    Sprav.PBeginVAddressSpace = Sprav.FSpace.get();
    // 1.1.2000 - 31.12.2010 of value 1234567, then from 1.1.2005 on of value 20000.
    Versions[0] = {7 * 10000LL, 36526 * 10000LL, 40543 * 10000LL, 1234567, nullptr};
    Versions[1] = {7 * 10000LL, 38353 * 10000LL, 2958465 * 10000LL, 20000, &Versions[0]};
    Sprav.FSpace[7] = &Versions[1];
  }
};

TEST(VarSprav, FindsTheVersionValidOnTheRecordsDate) {
  THandDirectory dir;
  TMDOVar var(nullptr);
  TVarExecInfoRec rec;
  rec.SpravInfo = &dir.Sprav;
  rec.OffsetSprVal = 24;
  rec.OffsetSprDBeg = 8;
  rec.OffsetSprDEnd = 16;
  rec.NextOffset = 32;
  long double date = 0;
  rec.DateValuePtr = &date;
  struct Case {
    int32_t key;
    long double date;
    bool found;
    long double value;
  } cases[] = {{7, 37000, true, 123.4567L},  // only the first version covers it
               {7, 39000, true, 2.0L},       // both do: the later begin date wins
               {7, 36000, false, 0},         {8, 37000, false, 0},
               {100000, 37000, false, 0},    {-7, 37000, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    date = c.date;
    var.ValueCurrency = TExtendedX87(0);
    EXPECT_EQ(VarSpravFind(var, rec, c.key), c.found);
    EXPECT_EQ(static_cast<double>(var.ValueCurrency.Value()), static_cast<double>(c.value));
  }
}

TEST(VarRun, DirectoryKeysByRecord) {
  struct Case {
    const char* cmp;
    const char* text;  // null: the field is none
    bool none;
    long double value;
    bool failed;
  } cases[] = {{"ACC", " 20202 ", false, 1, false},  {"ACC{3,5}", "0020202810", false, 1, false},
               {"ACC", "40702", false, 2, false},    {"ACC", "12345", true, 0, false},
               {"ACC", "99999999", true, 0, false},  {"ACC", "2x", true, 0, true},
               {"ACC{3,50}", "0020202", false, 1, false},  // a part past the value reads only the value
               {"ACC", nullptr, true, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(none)");
    TModelRig rig;
    TMDOVar& v = AddAccountVar(rig, c.cmp);
    rig.Prepare();
    if (c.text)
      rig.Field("ACC").Set(c.text);
    else
      rig.Field("ACC").SetNone();
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
    EXPECT_EQ(v.ValueIsNone, c.none);
    EXPECT_EQ(v.ValueCurrency.Value(), c.value);
    EXPECT_EQ(v.ExecErrorRS, c.failed);
    if (c.failed) {
      EXPECT_EQ(v.ExecCriticalLevel, eclRowSkeep);
      EXPECT_EQ(rig.DSI.Calls,
                (Calls{"DS 102 L0 P1 - row 42 [Ошибка вычисления значения переменной для параметра \"ACC\".] [] [$V] rule -1",
                       "DS 102 L2 P1 - row 42 [Ошибка вычисления ключа: \"2x\" не является целым числом.] [] [$V] rule -1"}));
    } else {
      EXPECT_TRUE(rig.DSI.Calls.empty());
    }
  }
}

TEST(VarRun, OwnMessageOfAVariable) {
  TModelRig rig;
  TMDOVar& v = AddAccountVar(rig);
  v.ErrorCode = 1001;
  v.ErrorOut = veoErrorOutByFalse;
  rig.AddMessage(1001);
  rig.Prepare();
  // A key field that is none counts as false for the message in row control.
  rig.Field("ACC").SetNone();
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_EQ(rig.DSI.Calls, (Calls{"VAR $V 1001 L0 row 42"}));
  EXPECT_TRUE(v.ExecErrorDS);
  // ...while the run without registration leaves it alone.
  rig.DSI.Calls.clear();
  RunVarALL(rig.Context, nullptr);
  EXPECT_FALSE(v.ExecErrorDS);
  // A found key is no finding; a missing one is.
  rig.Field("ACC").Set("20202");
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_TRUE(rig.DSI.Calls.empty());
  rig.Field("ACC").Set("12345");
  RunVarALL(rig.Context, nullptr);
  EXPECT_TRUE(v.ExecErrorDS);
  // An analytic-table data set registers no variable message.
  rig.DSI.Out = odrTable;
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_TRUE(rig.DSI.Calls.empty());
  EXPECT_TRUE(v.ExecErrorDS);
}

// An analytic table evaluates the variables saved into its fields and what
// they read. The selection it keeps from record to record is made again
// when what it was made from changes: the field list prepared again with
// other saved fields, a variable's new program that reads another variable,
// a program put in place by hand, the list with a variable less.
TEST(VarRun, AnalyticTableEvaluatesOnlyTheSavedVariablesAndWhatTheyRead) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("4");
  rig.AddField("TOTAL", tfINT).Description.FieldUsedAsSaveVAR = true;
  rig.AddField("BASE", tfINT);
  TMDOVar& base = rig.AddVar("$BASE", vkVarExpression);
  base.Expression = "A + 1";
  TMDOVar& other = rig.AddVar("$OTHER", vkVarExpression);
  other.Expression = "A + 2";
  TMDOVar& total = rig.AddVar("$TOTAL", vkVarExpression);
  total.Expression = "$BASE * 10";
  rig.Prepare();
  rig.DSI.Out = odrTable;
  // Which of base, other and total the record evaluated.
  auto evaluated = [&] {
    for (TMDOVar* v : {&base, &other, &total}) v->ValueCurrency = TExtendedX87(-7);
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
    std::string out;
    for (TMDOVar* v : {&base, &other, &total}) out += v->ValueCurrency.Value() == -7 ? '-' : '+';
    return out;
  };
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_EQ(total.ValueCurrency.Value(), 50.0L);
  EXPECT_EQ(base.ValueCurrency.Value(), 5.0L);
  EXPECT_EQ(other.ValueCurrency.Value(), 0.0L);  // not evaluated
  EXPECT_EQ(evaluated(), "+-+");
  total.PiCod.reset();
  total.Expression = "$OTHER * 10";
  total.Prep_Expression(rig.Context);
  EXPECT_EQ(evaluated(), "-++");
  EXPECT_EQ(total.ValueCurrency.Value(), 60.0L);
  rig.Field("TOTAL").Description.FieldUsedAsSaveVAR = false;
  rig.Field("BASE").Description.FieldUsedAsSaveVAR = true;
  rig.Context.FieldsPrep_DSI(rig.DataSet);
  EXPECT_EQ(evaluated(), "+--");
  rig.Field("BASE").Description.FieldUsedAsSaveVAR = false;
  rig.Context.FieldsPrep_DSI(rig.DataSet);
  EXPECT_EQ(evaluated(), "+++");  // no saved field: every variable
  rig.Field("TOTAL").Description.FieldUsedAsSaveVAR = true;
  rig.Context.FieldsPrep_DSI(rig.DataSet);
  EXPECT_EQ(evaluated(), "-++");
  // A program put in place by hand, the facts not forgotten: the selection
  // is made again from the children as they stand.
  std::unique_ptr<TPiProc> readsOther = std::move(total.PiCod);
  total.Expression = "$BASE * 10";
  total.Prep_Expression(rig.Context);
  EXPECT_EQ(evaluated(), "+-+");
  std::swap(readsOther, total.PiCod);
  total.AChildVars = {&other};
  EXPECT_EQ(evaluated(), "-++");
  EXPECT_EQ(total.ValueCurrency.Value(), 60.0L);
  std::swap(readsOther, total.PiCod);
  total.AChildVars = {&base};
  EXPECT_EQ(evaluated(), "+-+");
  EXPECT_EQ(total.ValueCurrency.Value(), 50.0L);
  std::unique_ptr<TMDOVar> gone = rig.Vars.Delete(&other);
  for (TMDOVar* v : {&base, &total}) v->ValueCurrency = TExtendedX87(-7);
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_EQ(base.ValueCurrency.Value(), 5.0L);
  EXPECT_EQ(total.ValueCurrency.Value(), 50.0L);
  EXPECT_TRUE(rig.DSI.Calls.empty());
}

// The course a variable's facts take follows its set flag and kind put in
// place by hand: a set, a single value, a kind the run does not know.
TEST(VarRun, VariableFollowsItsSetFlagAndKind) {
  TModelRig rig;
  rig.AddField("LIST").Set("12;34");
  TMDOVar& v = rig.AddVar("$S", vkVarSprav);
  v.FlagSetValue = fsvSetOn;
  v.IdFieldDatCmp = "LIST[;]";
  rig.Prepare();
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_EQ(v.CurCountSubField, 2);
  EXPECT_EQ(v.GetAValueExtended(2).Value(), 34.0L);
  v.FlagSetValue = fsvNONE;  // the slots of a set, nothing evaluated
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_EQ(v.CurCountSubField, 1);
  EXPECT_TRUE(v.AValueIsNone[1]);
  v.FlagSetValue = fsvSetOff;  // one value: the key "12;34" is no integer
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_TRUE(v.ExecErrorRS);
  EXPECT_TRUE(v.ValueIsNone);
  ASSERT_EQ(rig.DSI.Calls.size(), 2u);
  v.VarKind = vkVarHeader;
  EXPECT_EQ(ErrorOf([&] { RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr); }),
            "Сбой вычисления переменных в процедуре RunVarALL_DataSetRowControl().\r\nНеизвестный вид переменной.");
  EXPECT_FALSE(v.ExecErrorRS);  // reset before the kind is told
  v.LoadedVar.reset();
  EXPECT_EQ(ErrorOf([&] { RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr); }),
            "Сбой вычисления переменных в процедуре RunVarALL_DataSetRowControl().\r\nПеременная не подготовлена к "
            "выполнению \"$S\".");
}

// A date variable's value and text through the run, in and beyond the
// calendar.
TEST(VarRun, DateVariableTextIsTheGeneralWritersText) {
  TModelRig rig;
  rig.AddField("DT", tfDATE);
  TMDOVar& v = rig.AddVar("$D", vkVarExpression);
  v.Expression = "DT";
  rig.Prepare();
  ASSERT_EQ(v.GetRezType(), rtDate);
  const auto* data = dynamic_cast<TVarExecInfoMulti*>(v.LoadedVar.get());
  ASSERT_NE(data, nullptr);
  for (const double d : {43831.0, 43831.5, 0.0, -1.25, 2958465.0, 3e6, 1e300}) {
    SCOPED_TRACE(d);
    rig.Field("DT").Set("x", d);
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
    char general[kVarDateTimeTextSize];
    const int n = DateTimeToTextA(general, sizeof general, "dd.mm.yyyy", d);
    EXPECT_EQ(std::string(data->Value.data(), static_cast<size_t>(data->ValueLen)),
              std::string(general, static_cast<size_t>(n)));
    EXPECT_EQ(v.ValueCurrency.Value(), static_cast<long double>(d));
    EXPECT_FALSE(v.ValueIsNone);
  }
}

// Date, time and date-time variables write their texts in the owning data
// set's formats; those texts are what rules compare and messages show.
TEST(VarRun, DateVariablesTakeTheirDataSetsFormats) {
  struct Case {
    enumTypeField type;
    enumResType rt;
    const char* date;
    const char* time;
    const char* dateTime;
    double value;
    const char* text;
  } cases[] = {
      {tfDATE, rtDate, "yyyy-mm-dd", "hh:nn:ss", "dd.mm.yyyy hh:nn:ss", 43831.0, "2020-01-01"},
      {tfDATE, rtDate, "dd-mm-yyyy", "hh:nn:ss", "dd.mm.yyyy hh:nn:ss", 43831.0, "01-01-2020"},
      {tfTIME, rtTime, "yyyy-mm-dd", "hh.nn.ss", "dd.mm.yyyy hh:nn:ss", 0.75 + 65.0 / 86400, "18.01.05"},
      {tfDATETIME, rtDtTm, "yyyy-mm-dd", "hh:nn:ss", "yyyy-mm-dd hh:nn:ss.zzz", 43831.5, "2020-01-01 12:00:00.000"},
      {tfDATETIME, rtDtTm, "dd.mm.yyyy", "hh:nn:ss", "dd.mm.yyyy hh:nn:ss", 43831.5, "01.01.2020 12:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TModelRig rig;
    rig.SetFormats(c.date, c.time, c.dateTime);
    rig.AddField("DT", c.type);
    TMDOVar& v = rig.AddVar("$D", vkVarExpression);
    v.Expression = "DT";
    rig.Prepare();
    ASSERT_EQ(v.GetRezType(), c.rt);
    const auto* data = dynamic_cast<TVarExecInfoMulti*>(v.LoadedVar.get());
    ASSERT_NE(data, nullptr);
    rig.Field("DT").Set("x", c.value);
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
    EXPECT_EQ(std::string(data->Value.data(), static_cast<size_t>(data->ValueLen)), c.text);
    EXPECT_EQ(v.ValueCurrency.Value(), static_cast<long double>(c.value));
  }
  // A date variable outside any data set (an operation's own) has no format
  // of its own and keeps the usual one.
  TModelRig loose(false);
  loose.AddField("DT", tfDATE);
  TMDOVar& v = loose.AddVar("$D", vkVarExpression);
  v.Expression = "DT";
  loose.Prepare();
  const auto* data = dynamic_cast<TVarExecInfoMulti*>(v.LoadedVar.get());
  ASSERT_NE(data, nullptr);
  loose.Field("DT").Set("x", 43831.0);
  RunVarALL_DataSetRowControl(loose.Context, loose.DSI, 42, nullptr);
  EXPECT_EQ(std::string(data->Value.data(), static_cast<size_t>(data->ValueLen)), "01.01.2020");
}

TEST(VarRun, ValueSetsSplitIntoElements) {
  struct Case {
    const char* text;
    std::vector<long double> elements;
    int failure;  // 0 none, 1 not an integer (with the element's text), 2 invalid characters
    const char* failedText;
  } cases[] = {
      {"12;34;56", {12, 34, 56}, 0, ""},
      {"1;2", {1, 2}, 0, ""},
      {" 7;8  ", {7, 8}, 0, ""},
      {"1 ;2", {1}, 0, ""},
      {"1;;2", {1}, 2, ""},
      {"1;x", {1}, 2, ""},
      {"1;2;", {1}, 1, "2;"},
      {"", {}, 0, ""},
      {"   ", {}, 0, ""},
      {"1;2;3;4;5;6;7;8;9", {1, 2, 3, 4, 5, 6, 7, 8}, 1, "9"},  // the variable holds eight
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TModelRig rig;
    rig.AddField("LIST");
    TMDOVar& set = rig.AddVar("$S", vkVarSprav);
    set.FlagSetValue = fsvSetOn;
    set.IdFieldDatCmp = "LIST[;]";
    rig.Prepare();
    rig.Field("LIST").Set(c.text);
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
    ASSERT_EQ(set.CurCountSubField, c.elements.size());
    for (size_t i = 0; i < c.elements.size(); ++i)
      EXPECT_EQ(set.GetAValueExtended(static_cast<int>(i) + 1).Value(), c.elements[i]);
    EXPECT_EQ(set.ExecErrorRS, c.failure != 0);
    if (c.failure == 0) {
      EXPECT_TRUE(rig.DSI.Calls.empty());
    } else {
      ASSERT_EQ(rig.DSI.Calls.size(), 2u);
      EXPECT_EQ(rig.DSI.Calls[1],
                c.failure == 2
                    ? "DS 102 L2 P1 - row 42 [Переменная \"$S\" не может быть вычислена, т.к. в поле недопустимые символы.] [] [$S] rule -1"
                    : StrFormat("DS 102 L2 P1 - row 42 [Ошибка вычисления ключа: \"%s\" не является целым числом.] [] [$S] rule -1",
                                c.failedText));
    }
  }
}

TEST(VarRun, ExpressionVariablesKeepValueAndText) {
  TModelRig rig;
  rig.AddField("A", tfINT);
  TMDOVar& sum = rig.AddVar("$SUM", vkVarExpression);
  sum.Expression = "A + 1";
  TMDOVar& inf = rig.AddVar("$INF", vkVarExpression);
  inf.Expression = "A / 0";
  TMDOVar& twice = rig.AddVar("$TWICE", vkVarExpression);
  twice.Expression = "$SUM * 2";
  rig.Prepare();
  rig.Field("A").SetNumber("4");
  const auto* data = LentRecord(sum);
  ASSERT_NE(data, nullptr);
  RunVarALL(rig.Context, nullptr);
  EXPECT_EQ(sum.ValueCurrency.Value(), 5.0L);
  EXPECT_EQ(std::string(data->Value.data(), static_cast<size_t>(data->ValueLen)), "5");
  EXPECT_TRUE(inf.ValueIsNone);  // +infinity has no text
  EXPECT_EQ(dynamic_cast<TVarExecInfoMulti*>(inf.LoadedVar.get())->ValueLen, 0);
  EXPECT_EQ(twice.ValueCurrency.Value(), 10.0L);
  EXPECT_FALSE(twice.ExecNotTrusted);
}

// An expression variable's trust follows the variables it reads on every
// record, through a variable that reads another, and also on a record where
// its own program fails.
TEST(VarRun, ExpressionVariableTrustFollowsWhatItReadsEachRecord) {
  TModelRig rig;
  TMDOVar& key = AddAccountVar(rig);  // a key of "2x" fails it
  rig.AddField("D", tfDATE);
  rig.AddConst("$DAYS", tcSTRING, "D");
  TMDOVar& sum = rig.AddVar("$SUM", vkVarExpression);
  sum.Expression = "$V + 1";
  TMDOVar& twice = rig.AddVar("$TWICE", vkVarExpression);
  twice.Expression = "$SUM * 2";
  // Fails where D holds no date.
  TMDOVar& days = rig.AddVar("$DAYSV", vkVarExpression);
  days.Expression = "DTDIFF(D,DT,$DAYS) + $V";
  rig.Prepare();
  const long double kNoDate = std::numeric_limits<long double>::infinity();
  struct TCase {
    const char* Key;
    long double D;
    bool KeyFailed, Throws;
  };
  // One record after another: each flag is the record's own, whatever the
  // record before left.
  const TCase cases[] = {
      {"2x", 43831, true, false}, {" 20202 ", 43831, false, false}, {"2x", kNoDate, true, true},
      {" 20202 ", kNoDate, false, true}, {"2x", 43831, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(StrFormat("key %s, throws %d", c.Key, c.Throws));
    rig.Field("ACC").Set(c.Key);
    rig.Field("D").Set("", c.D);
    if (c.Throws)
      EXPECT_THROW(RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr), std::exception);
    else
      RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
    EXPECT_EQ(key.ExecErrorRS, c.KeyFailed);
    EXPECT_EQ(sum.ExecNotTrusted, c.KeyFailed);
    EXPECT_EQ(twice.ExecNotTrusted, c.KeyFailed);
    EXPECT_EQ(days.ExecNotTrusted, c.KeyFailed);
  }
}

// A numeric variable's text is made for its readers: a rule's function that
// takes the text (STRLEN) sees each record's own, a whole number and a
// fraction alike, and so does the field the variable is saved into.
TEST(VarRun, NumericVariableTextFollowsTheRecordForItsReaders) {
  TModelRig rig;
  rig.AddField("A", tfINT);
  rig.AddVar("$N", vkVarExpression).Expression = "A + 1";
  rig.AddVar("$F", vkVarExpression).Expression = "A / 4";
  TMDOVar& saved = rig.AddVar("$S", vkVarExpression);
  saved.Expression = "A * 3";
  rig.AddMessage(1001);
  rig.AddMessage(1002);
  rig.AddRule("WIDE", "STRLEN($N) > 1", 1001);
  rig.AddRule("FRACTION", "STRLEN($F) > 3", 1002);
  rig.Prepare();
  char field[TVarExecInfoMulti::kValueSize] = {};
  int32_t fieldLen = 0;
  saved.SaveValueBuffStr = field;
  saved.SaveValueBuffLen = &fieldLen;
  struct Case {
    const char* a;
    Calls registered;
    const char* savedText;
  } cases[] = {
      {"4", {}, "12"},                                                  // "5", "1"
      {"5", {"RUL FRACTION L0 row 42"}, "15"},                          // "6", "1.25"
      {"20", {"RUL WIDE L0 row 42"}, "60"},                             // "21", "5"
      {"2", {}, "6"},                                                   // "3", "0.5"
      {"-7", {"RUL WIDE L0 row 42", "RUL FRACTION L0 row 42"}, "-21"},  // "-6", "-1.75"
      {"0", {}, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    rig.Field("A").SetNumber(c.a);
    rig.DSI.Calls.clear();
    rig.Run();
    EXPECT_EQ(rig.DSI.Calls, c.registered);
    EXPECT_EQ(std::string(field, static_cast<size_t>(fieldLen)), c.savedText);
  }
}

// The direct text of whole numbers against the general format it stands for,
// on the edges of the direct path and on generated values either side.
TEST(VarRun, NumericTextOfAWholeNumberIsTheGeneralFormatsText) {
  std::vector<long double> values = {0.0L, -0.0L, 1, -1, 9, 10, -10, 123456789, 999999999999999.0L,
                                     -999999999999999.0L, 1e15L, -1e15L, 1e15L + 1, 0.5L, -2.5L, 1e-20L,
                                     12345678901234567.0L, 4503599627370497.0L, 1e300L, -1e4000L,
                                     std::numeric_limits<long double>::infinity(),
                                     -std::numeric_limits<long double>::infinity(),
                                     std::numeric_limits<long double>::quiet_NaN(),
                                     std::numeric_limits<long double>::denorm_min()};
  // Every count up to 20,000, either sign: the edges of the digit pairs.
  for (int k = 1; k <= 20000; ++k) {
    values.push_back(static_cast<long double>(k));
    values.push_back(static_cast<long double>(-k));
  }
  uint64_t state = 20261219;
  for (int i = 0; i < 2000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto whole = static_cast<int64_t>(state >> (1 + i % 40)) % 1000000000000000LL;
    values.push_back(static_cast<long double>(i % 2 ? -whole : whole));
    values.push_back(static_cast<long double>(whole) / 100);
  }
  for (const long double v : values) {
    SCOPED_TRACE(static_cast<double>(v));
    char fast[64], general[64];
    const int32_t n = VarNumberText(fast, TExtendedX87(v));
    const int m = FloatToTextA(general, TExtendedX87(v), ffGeneral, 18, 0, FormatSettings(), true);
    EXPECT_EQ(std::string(fast, static_cast<size_t>(n)), std::string(general, static_cast<size_t>(m)));
  }
}

// A value of a set keeps the general format's text, cut to its slot.
TEST(VarRun, SetValueTextIsTheGeneralFormatsTextCutToTheSlot) {
  TMDOVar var(nullptr);
  for (const long double v : {0.0L, -0.0L, 7.0L, -12.0L, 123456789012345.0L, 0.25L, 1e20L, -1.0L / 3,
                              std::numeric_limits<long double>::quiet_NaN()}) {
    SCOPED_TRACE(static_cast<double>(v));
    char general[kFloatTextBufferSize];
    const int m = FloatToTextA(general, TExtendedX87(v), ffGeneral, 18, 0, FormatSettings(), true);
    var.SetAValueExtended(3, TExtendedX87(v));
    EXPECT_EQ(std::string(var.StrValueCurrency[3].data()),
              std::string(general, static_cast<size_t>(std::min(m, TMDOVar::kStrValueSize - 1))));
  }
}

// The skip of the date reading of a string variable's text against the
// reading itself: wherever the skip is taken, the reading gives no value
// other than zero.
TEST(VarRun, DateReadingIsSkippedOnlyForTextsThatGiveNoDate) {
  struct Case {
    const char* text;
    bool mayRead;  // what the test must leave to the reading
  } cases[] = {
      {"01.02.2020", true},      {"1.2.2020 10:20:30", true}, {"10:20:30", true},      {"2020", true},
      {"  42", true},            {"-1", true},                {"+7", true},            {"$A.$B.$ABC", true},
      {"x1:x2:x3", true},        {"0x1.0x2.0x7E4", true},     {"e1", true},            {"0.0", false},
      {"00:00", false},          {"0.0.0", true},             {"ABC-DEF", false},      {"AB.CD.EF", false},
      {"Ivanov Ivan Petrovich", false},                       {"AB 12", false},        {"-0", false},
      {"", false},               {" ", false},                {"1", true},             {"31.02.2020", true},
      {"01.02.20x", true},       {"\xc0\xc1 1.2.2020", false}, {"E", false},          {"+", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VarTextMayReadAsDate(c.text), c.mayRead);
  }
  // A number may open with the decimal separator, words may not.
  const std::string point(1, FormatSettings().DecimalSeparator);
  EXPECT_TRUE(VarTextMayReadAsDate(point + "5"));
  EXPECT_FALSE(VarTextMayReadAsDate(point + "0"));
  // Generated texts over the bytes that matter to either reading.
  static const char kBytes[] = "0019.: $xXeE+-,A\xc0";
  uint64_t state = 20261220;
  std::vector<std::string> texts;
  for (const Case& c : cases) texts.emplace_back(c.text);
  for (int i = 0; i < 20000; ++i) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    std::string t;
    for (int n = static_cast<int>(state >> 60) % 11, k = 0; k < n; ++k) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      t += kBytes[(state >> 33) % (sizeof kBytes - 1)];
    }
    texts.push_back(t);
  }
  int read = 0;
  for (const std::string& t : texts) {
    if (VarTextMayReadAsDate(t)) continue;
    SCOPED_TRACE(t);
    TExtendedX87 value(0.0L);
    if (TextToDateTimeByWords(t, value, 0, '.', ':')) {
      ++read;
      EXPECT_EQ(value.Value(), 0.0L);
    }
  }
  EXPECT_GT(read, 0);  // zeros the skip spares are among them
}

// A string variable of a data set's context takes the date its text reads
// as for its value, and keeps zero for any other text.
TEST(VarRun, StringVariableOfADataSetTakesTheDateItsTextReads) {
  struct Case {
    const char* text;
    long double value;
  } cases[] = {{"01.02.2020", 43862},  {"01.02.2020 12:00:00", 43862.5L}, {"$1.$2.$7E4", 43862},
               {"31.02.2020", 0},      {"01.02.20x", 0},                  {"ABC-DEF", 0},
               {"12:00", 0},           {"12:00:00", 0.5L},                {"00.00", 0},
               {"", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TModelRig rig;
    rig.AddField("S").Set(c.text);
    rig.AddConst("$E", tcSTRING, "");
    TMDOVar& v = rig.AddVar("$T", vkVarExpression);
    v.Expression = "CONCAT(S,$E,$E)";
    rig.Prepare();
    rig.Context.ModelDataSet = &rig.Model;
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
    EXPECT_EQ(v.ValueCurrency.Value(), c.value);
    EXPECT_EQ(std::string(dynamic_cast<TVarExecInfoMulti*>(v.LoadedVar.get())->Value.data()), c.text);
    EXPECT_FALSE(v.ValueIsNone);
  }
}

// The result type and program a variable's evaluation takes once follow a
// new program and a new compared field.
TEST(VarRun, ExpressionVariableFollowsItsNewProgramAndComparedField) {
  TModelRig rig;
  rig.AddField("A", tfINT).SetNumber("4");
  rig.AddField("S").Set("AB");
  TMDOVar& v = rig.AddVar("$V", vkVarExpression);
  v.Expression = "A + 1";
  rig.Prepare();
  ASSERT_NE(LentRecord(v), nullptr);
  // The text as its length gives it and as its terminator does.
  auto text = [&] {
    const auto* data = dynamic_cast<TVarExecInfoMulti*>(v.LoadedVar.get());
    const std::string byLength(data->Value.data(), static_cast<size_t>(data->ValueLen));
    EXPECT_EQ(std::string(data->Value.data()), byLength);
    return byLength;
  };
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_EQ(text(), "5");
  EXPECT_TRUE(v.ValueIsExtended);
  // A new program of another type.
  v.PiCod.reset();
  v.Expression = "CONCAT(S,S,S)";
  v.Prep_Expression(rig.Context);
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_EQ(text(), "ABABAB");
  EXPECT_FALSE(v.ValueIsExtended);
  // A part of a field in the compared field makes the variable numeric.
  v.SetValueFromTree(5, "S{1,2}");
  RunVarALL(rig.Context, nullptr);
  EXPECT_EQ(text(), "0");
  EXPECT_TRUE(v.ValueIsExtended);
  v.SetValueFromTree(5, "");
  RunVarALL(rig.Context, nullptr);
  EXPECT_EQ(text(), "ABABAB");
  // A program put in place by hand is read, not the one the facts were
  // taken for.
  std::unique_ptr<TPiProc> old = std::move(v.PiCod);
  v.Expression = "A * 3";
  v.Prep_Expression(rig.Context);
  RunVarALL(rig.Context, nullptr);
  EXPECT_EQ(text(), "12");
  v.PiCod = std::move(old);
  RunVarALL(rig.Context, nullptr);
  EXPECT_EQ(text(), "ABABAB");
}

TEST(VarRun, TextLongerThanTheValueBufferFailsTheVariable) {
  TModelRig rig;
  rig.AddField("A");
  rig.AddConst("$L", tcSTRING, std::string(4000, 'x'));
  rig.AddConst("$E", tcSTRING, "");
  TMDOVar& fits = rig.AddVar("$FITS", vkVarExpression);
  fits.Expression = "CONCAT($L,$L,$E)";
  TMDOVar& big = rig.AddVar("$BIG", vkVarExpression);
  big.Expression = "CONCAT($L,$L,$L)";
  rig.Prepare();
  RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
  EXPECT_EQ(dynamic_cast<TVarExecInfoMulti*>(fits.LoadedVar.get())->ValueLen, 8000);
  EXPECT_FALSE(fits.ExecErrorRS);
  EXPECT_TRUE(big.ExecErrorRS);
  EXPECT_EQ(big.ExecCriticalLevel, eclRowSkeep);
  EXPECT_EQ(dynamic_cast<TVarExecInfoMulti*>(big.LoadedVar.get())->ValueLen, 0);
  EXPECT_EQ(rig.DSI.Calls,
            (Calls{"DS 102 L0 P1 - row 42 [Ошибка вычисления значения переменной для параметра \"$BIG\".] [] [$BIG] rule -1",
                   "DS 102 L2 P1 - row 42 [Значение переменной \"$BIG\" длиннее 9999 символов (12000).] [] [$BIG] rule -1"}));
}

// A numeric variable's value, none flag, text and truth (as its message
// by truth shows it) against the general format and the tolerant zero test,
// at the edges of the direct text: zeros of both signs, fractions, 10^15
// either side, values beyond a double, infinities and NaN.
TEST(VarRun, NumericVariableAgreesWithTheGeneralCourseAtTheEdgesOfTheDirectText) {
  const long double inf = std::numeric_limits<long double>::infinity();
  const long double values[] = {0.0L, -0.0L, 1, -1, 7, 10, -99, 0.5L, -2.5L, 1e-20L,
                                std::numeric_limits<long double>::denorm_min(), 562949953421311.0L,
                                562949953421312.0L, 999999999999999.0L, -999999999999999.0L, 1e15L, -1e15L,
                                1e15L + 1, 4503599627370497.0L, 12345678901234567.0L, 1e300L, 1e4000L, -1e4000L,
                                inf, -inf, std::numeric_limits<long double>::quiet_NaN()};
  TModelRig rig;
  rig.AddField("A", tfINT);
  TMDOVar& v = rig.AddVar("$V", vkVarExpression);
  v.Expression = "A * 1";
  v.ErrorCode = 1001;
  v.ErrorOut = veoErrorOutByTrue;
  rig.AddMessage(1001);
  rig.Prepare();
  const auto* data = LentRecord(v);
  ASSERT_NE(data, nullptr);
  for (const long double a : values) {
    SCOPED_TRACE(static_cast<double>(a));
    rig.Field("A").Set("x", a);
    rig.DSI.Calls.clear();
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
    const TExtendedX87 x = v.ValueCurrency;
    // The product leaves every edge within the kernel's scale as it is;
    // the kernel gives its own value for the others.
    if (!pi::IsOffScale(a)) {
      EXPECT_EQ(std::memcmp(x.AsBytes, TExtendedX87(a).AsBytes, 10), 0);
    }
    const bool none = !std::isfinite(static_cast<double>(x.Value()));
    char general[kFloatTextBufferSize];
    const int n = none ? 0 : FloatToTextA(general, x, ffGeneral, 18, 0, FormatSettings(), true);
    EXPECT_EQ(v.ValueIsNone, none);
    EXPECT_TRUE(v.ValueIsExtended);
    EXPECT_FALSE(v.ExecErrorRS);
    EXPECT_EQ(std::string(data->Value.data(), static_cast<size_t>(data->ValueLen)),
              std::string(general, static_cast<size_t>(n)));
    EXPECT_EQ(std::string(data->Value.data()), std::string(general, static_cast<size_t>(n)));
    EXPECT_EQ(rig.DSI.Calls, pi::EqualsZero(x) ? Calls{} : Calls{"VAR $V 1001 L0 row 42"});
  }
}

// A string variable's text at every short length, after longer ones: the
// bytes and the terminator of each, nothing of the one before.
TEST(VarRun, StringVariableTextAtEveryShortLength) {
  TModelRig rig;
  rig.AddField("S");
  rig.AddConst("$E", tcSTRING, "");
  TMDOVar& v = rig.AddVar("$T", vkVarExpression);
  v.Expression = "CONCAT(S,$E,$E)";
  rig.Prepare();
  const auto* data = dynamic_cast<TVarExecInfoMulti*>(v.LoadedVar.get());
  ASSERT_NE(data, nullptr);
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (int len = 26; len >= 0; --len) {
    SCOPED_TRACE(len);
    const std::string text = letters.substr(static_cast<size_t>(26 - len));  // each length its own bytes
    rig.Field("S").Set(text);
    RunVarALL_DataSetRowControl(rig.Context, rig.DSI, 42, nullptr);
    EXPECT_EQ(data->ValueLen, len);
    EXPECT_EQ(std::string(data->Value.data()), text);
    EXPECT_FALSE(v.ValueIsNone);
    EXPECT_FALSE(v.ValueIsExtended);
  }
  EXPECT_TRUE(rig.DSI.Calls.empty());
}

// The direct text of a date, time or date-time variable against the general
// writer, bit for bit: day 0 and the days before it, leap days, the ends of
// the calendar and beyond, times that round up to the next second or day.
TEST(VarRun, DateTimeTextIsTheGeneralWritersText) {
  constexpr double kMs = 1.0 / 86400000;
  std::vector<double> values = {0.0, -0.0, 1, -1, 0.5, -0.5, -1.25, 2, 59, 60, 61, 366, 367,  // 1899/1900
                                -693593, -693594, -693593.5, -693595,  // 01.01.0001 and before it
                                2958465, 2958465.999, 2958466, 2958466.25, 3e6, 1e15, -1e15, 1e300, -1e300,
                                std::numeric_limits<double>::denorm_min(), 0.1, 0.9999999, 1 - kMs / 2,
                                1 - kMs / 3, -1 + kMs / 2, 45000 + 86399.4995 / 86400, 45000 + 86399.5 / 86400,
                                45000 + 86399.9995 / 86400, 45000 + 0.4995 * kMs, 45000 + 0.5 * kMs,
                                std::nextafter(45000.0, 0.0), std::nextafter(45000.0, 1e9), 1.5 * kMs};
  for (int year : {1, 4, 100, 400, 1600, 1896, 1900, 2000, 2024, 2100, 9996, 9999}) {
    TDateTime d = 0;
    for (const auto& [month, day] : {std::pair{2, 28}, {2, 29}, {3, 1}, {12, 31}, {1, 1}})
      if (TryEncodeDate(year, month, day, d)) values.insert(values.end(), {d, d + 0.75, d - 0.75, d + 1 - kMs});
  }
  uint64_t state = 99;
  for (int i = 0; i < 2000; ++i) {  // days of the whole calendar with random times
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    values.push_back(static_cast<double>(state >> 11) / 0x1p53 * 3652060.0 - 693594.0);
  }
  // Every day of the calendar.
  for (double day = -693593; day <= 2958465; ++day) {
    char general[kVarDateTimeTextSize], direct[kVarDateTimeTextSize];
    const int n = DateTimeToTextA(general, sizeof general, "dd.mm.yyyy", day);
    ASSERT_EQ(VarDateTimeText(direct, rtDate, day), n) << day;
    ASSERT_EQ(std::memcmp(direct, general, static_cast<size_t>(n) + 1), 0) << day;
  }
  for (const enumResType rt : {rtDate, rtTime, rtDtTm}) {
    const char* pattern = rt == rtDate ? "dd.mm.yyyy" : rt == rtTime ? "hh:nn:ss" : "dd.mm.yyyy hh:nn:ss";
    for (const double v : values) {
      char general[kVarDateTimeTextSize], direct[kVarDateTimeTextSize];
      const int n = DateTimeToTextA(general, sizeof general, pattern, v);
      const int32_t k = VarDateTimeText(direct, rt, v);
      ASSERT_EQ(std::string(direct, static_cast<size_t>(k)), std::string(general, static_cast<size_t>(n)))
          << pattern << " " << std::setprecision(17) << v;
      ASSERT_EQ(direct[k], 0);
    }
  }
  // The time separator of the settings, none where it is none.
  TFormatSettings& settings = MutableFormatSettings();
  const char saved = settings.TimeSeparator;
  for (const char separator : {'-', '\0'}) {
    settings.TimeSeparator = separator;
    char general[kVarDateTimeTextSize], direct[kVarDateTimeTextSize];
    const int n = DateTimeToTextA(general, sizeof general, "dd.mm.yyyy hh:nn:ss", 45000.75);
    EXPECT_EQ(std::string(direct, static_cast<size_t>(VarDateTimeText(direct, rtDtTm, 45000.75))),
              std::string(general, static_cast<size_t>(n)));
  }
  settings.TimeSeparator = saved;
}

TEST(VarRun, UnpreparedVariableFailsThePass) {
  TModelRig rig;
  rig.AddField("ACC");
  TMDOVar& v = rig.AddVar("$V", vkVarSprav);
  v.IdFieldDatCmp = "ACC";
  rig.Context.FieldsPrep_DSI(rig.DataSet);
  EXPECT_EQ(ErrorOf([&] { RunVarALL(rig.Context, nullptr); }),
            "Сбой вычисления переменных в процедуре RunVarALL().\r\nПеременная не подготовлена к выполнению \"$V\".");
}

// A data-set control run keeps each expression variable's course from
// record to record; what the variables show must be what the general
// evaluation gives, record after record, while what the course was made
// from changes under it: a text lent to a reader, a save buffer bound, a
// message asked for, the variable turned into a value set and back, its
// program replaced, its compared field given a part. The second rig drops
// the kept courses before each record, so that it never runs one.
TEST(VarRun, KeptCoursesShowWhatTheGeneralEvaluationShows) {
  struct TRun {
    TModelRig Rig;
    std::vector<TMDOVar*> Vars;
    char Saved[TVarExecInfoMulti::kValueSize] = {};
    int32_t SavedLen = 0;
    TExtendedX87 SavedValue;
    char TextSaved[TVarExecInfoMulti::kValueSize] = {};
    int32_t TextSavedLen = 0;
    std::unique_ptr<TPiProc> Old;
    TRun() {
      AddAccountVar(Rig);  // fails on a key that is no number
      Rig.AddField("A", tfINT);
      Rig.AddField("B", tfINT);
      Rig.AddField("S");
      Rig.AddField("D", tfDATE);
      Rig.AddConst("$SEP", tcSTRING, "-");
      Rig.AddConst("$DAYS", tcSTRING, "D");
      Rig.AddVar("$SUM", vkVarExpression).Expression = "A + B";
      Rig.AddVar("$Q", vkVarExpression).Expression = "A / B";  // a fraction, infinity or no number
      Rig.AddVar("$TXT", vkVarExpression).Expression = "CONCAT(S,$SEP,S)";
      Rig.AddVar("$DD", vkVarExpression).Expression = "DTDIFF(D,DT,$DAYS)";  // fails without a date
      Rig.AddVar("$TRUST", vkVarExpression).Expression = "$V + $SUM";
      Rig.AddMessage(1001);
      Rig.AddMessage(1002);
      Rig.Prepare();
      for (int32_t i = 0; i < Rig.Vars.GetCount(); ++i) Vars.push_back(Rig.Vars.Items(i));
    }
    TMDOVar& Var(const std::string& id) { return *Rig.Vars.VarByID(id); }
  };
  const long double kNoDate = std::numeric_limits<long double>::infinity();
  struct TCase {
    const char *A, *B, *S, *Key;
    long double D;
    int Change;  // before the record, on both rigs
  };
  enum {
    kNone, kLend, kSave, kSaveText, kMessages, kSetOn, kSetOff, kNewProgram, kOldProgram, kTextSave, kPart, kNoPart
  };
  const TCase cases[] = {
      {"4", "5", "ab", "20202", 43900, kNone},
      {"7", "2", "", "2x", 43800, kNone},
      {"1", "0", "xyz", "20202", 43831, kNone},  // infinity
      {"0", "0", "q", "20202", 43831, kNone},    // no number
      {"3", "4", "ab", "20202", kNoDate, kNone},
      {"12", "3", "12.05.2020", "2x", 43900, kLend},
      {"5", "8", "c", "20202", 43850, kNone},
      {"-3", "3", "d", "20202", 43850, kSave},
      {"9", "4", "e", "20202", 43850, kSaveText},
      {"0", "7", "f", "20202", 43831, kMessages},
      {"6", "-6", "g", "2x", 43831, kNone},
      {"2", "2", "h", "20202", kNoDate, kNone},
      {"8", "1", "i", "20202", 43900, kSetOn},
      {"8", "1", "i", "20202", 43900, kSetOff},
      {"1", "2", "j", "20202", 43900, kNewProgram},
      {"4", "4", "k", "20202", 43800, kOldProgram},
      {"5", "6", "lm", "20202", 43800, kTextSave},
      {"5", "6", "", "20202", 43800, kPart},
      {"5", "6", "77", "20202", 43800, kNone},
      {"5", "6", "ab", "20202", 43800, kNoPart},
  };
  TRun course, general;
  auto change = [](TRun& run, int what) {
    switch (what) {
      case kLend:
        LentRecord(run.Var("$SUM"));
        LentRecord(run.Var("$Q"));
        break;
      case kSave:  // the value alone
        run.Var("$DD").SaveValueBuffOn = true;
        run.Var("$DD").SaveValueCurr = &run.SavedValue;
        break;
      case kSaveText:
        run.Var("$Q").SaveValueBuffOn = true;
        run.Var("$Q").SaveValueBuffStr = run.Saved;
        run.Var("$Q").SaveValueBuffLen = &run.SavedLen;
        break;
      case kMessages:
        run.Var("$SUM").ErrorCode = 1001;
        run.Var("$SUM").ErrorOut = veoErrorOutByFalse;
        run.Var("$TRUST").ErrorCode = 1001;
        run.Var("$TRUST").ErrorOut = veoErrorOutByTrue;
        run.Var("$TXT").ErrorCode = 1002;
        run.Var("$TXT").ErrorOut = veoErrorOutByFalse;
        break;
      case kSetOn: run.Var("$Q").FlagSetValue = fsvSetOn; break;
      case kSetOff: run.Var("$Q").FlagSetValue = fsvSetOff; break;
      case kNewProgram:
        run.Old = std::move(run.Var("$SUM").PiCod);
        run.Var("$SUM").Expression = "A - B";
        run.Var("$SUM").Prep_Expression(run.Rig.Context);
        break;
      case kOldProgram:  // put back by hand: its facts are not forgotten
        std::swap(run.Old, run.Var("$SUM").PiCod);
        break;
      case kTextSave:
        run.Var("$TXT").SaveValueBuffStr = run.TextSaved;
        run.Var("$TXT").SaveValueBuffLen = &run.TextSavedLen;
        break;
      case kPart: run.Var("$TXT").SetValueFromTree(5, "S{1,2}"); break;  // numeric now
      case kNoPart: run.Var("$TXT").SetValueFromTree(5, ""); break;
      default: break;
    }
  };
  auto load = [](TRun& run, const TCase& c) {
    run.Rig.Field("A").SetNumber(c.A);
    run.Rig.Field("B").SetNumber(c.B);
    run.Rig.Field("S").Set(c.S);
    run.Rig.Field("D").Set("", c.D);
    run.Rig.Field("ACC").Set(c.Key);
    run.Rig.DSI.Calls.clear();
  };
  auto runRecord = [](TRun& run) {
    try {
      RunVarALL_DataSetRowControl(run.Rig.Context, run.Rig.DSI, 42, nullptr);
      return std::string();
    } catch (const std::exception& e) {
      return std::string(e.what());
    }
  };
  auto shown = [](TRun& run) {
    std::string s;
    for (TMDOVar* v : run.Vars) {
      const auto* multi = dynamic_cast<const TVarExecInfoMulti*>(v->LoadedVar.get());
      std::ostringstream out;
      out << v->Id << ": " << std::setprecision(21) << v->ValueCurrency.Value() << " none " << v->ValueIsNone
          << " ext " << v->ValueIsExtended << " rs " << v->ExecErrorRS << " ds " << v->ExecErrorDS << " level "
          << v->ExecCriticalLevel << " untrusted " << v->ExecNotTrusted << " count " << int{v->CurCountSubField};
      if (multi) out << " text [" << std::string(multi->Value.data(), static_cast<size_t>(multi->ValueLen)) << "]";
      s += out.str() + "\n";
    }
    s += "saved [" + std::string(run.Saved, static_cast<size_t>(run.SavedLen)) + "] " +
         StrFormat("%.6Lf", run.SavedValue.Value()) + " text saved [" +
         std::string(run.TextSaved, static_cast<size_t>(run.TextSavedLen)) + "]\n";
    for (const std::string& call : run.Rig.DSI.Calls) s += call + "\n";
    return s;
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const TCase& c = cases[i];
    SCOPED_TRACE(StrFormat("record %zu: A %s B %s S \"%s\" key %s", i, c.A, c.B, c.S, c.Key));
    for (TRun* run : {&course, &general}) {
      change(*run, c.Change);
      load(*run, c);
    }
    general.Rig.Context.VarRunKept().Courses.clear();
    const std::string failure = runRecord(course);
    EXPECT_EQ(failure, runRecord(general));
    EXPECT_EQ(shown(course), shown(general));
  }
  // The first rig did keep its expression variables' tree courses.
  const auto& courses = course.Rig.Context.VarRunKept().Courses;
  ASSERT_EQ(courses.size(), course.Vars.size());
  for (size_t i = 1; i < courses.size(); ++i)
    EXPECT_NE(courses[i].Kind, TVarRunKept::TCourse::kGeneral) << course.Vars[i]->Id;
}

}  // namespace
}  // namespace zavek::test
