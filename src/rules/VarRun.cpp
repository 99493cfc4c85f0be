#include "rules/VarRun.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/strdll/StrDll.h"
#include "Common/strdll/StrDllBlocks.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/FormatSettings.h"
#include "platform/Exception.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"
#include "rules/ModelEngine.h"
#include "rules/PiCompare.h"
#include "rules/PiProcExecute.h"
#include "rules/PiSteps.h"
#include "rules/PiTree.h"

namespace zavek {
namespace {

// The texts of errDS_VAR_ERROR that evaluation formats itself.
constexpr const char* kVarErrorTexts[] = {
    "Ошибка вычисления значения переменной для параметра \"%s\".",
    "Ошибка вычисления ключа: \"%s\" не является целым числом.",
    "Переменная \"%s\" не может быть вычислена, т.к. в поле недопустимые символы.",
};
constexpr int32_t kMaxText = TVarExecInfoRec::kDataSize - 1;  // Data keeps its terminator

// The resolvings of the process, numbered from 1.
std::atomic<uint64_t> gResolutions{0};

// The text of a date, time or date-time expression follows its owning data
// set's format of that type; the fixed forms are told apart once here so
// that they keep the direct writing.
struct TDateTimeFormatFacts {
  const TDateTimeFormat* Format = nullptr;
  bool Fixed = false;
};
TDateTimeFormatFacts DateTimeFormatFacts(const TMDOVar& var, enumResType rt) {
  if (rt != rtDate && rt != rtTime && rt != rtDtTm) return {};
  const TMDODataset* ds = var.GetOwnerClass<TMDODataset>();
  if (!ds) return {};
  const TDateTimeFormat& f = rt == rtDate ? ds->DateFormatRec : rt == rtTime ? ds->TimeFormatRec : ds->DtTmFormatRec;
  std::string mask(f.FmtStr, f.FmtLen);
  for (char& c : mask) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool fixed = mask == (rt == rtDate ? "dd.mm.yyyy" : rt == rtTime ? "hh:nn:ss" : "dd.mm.yyyy hh:nn:ss");
  return {&f, fixed};
}

[[gnu::noinline]] const TVarRunFacts& ResolveFacts(TMDOVar& var) {
  const enumResType rt = var.VarKind == vkVarExpression ? var.GetRezType() : rtNONE;
  const TDateTimeFormatFacts format = DateTimeFormatFacts(var, rt);
  var.RunFacts = TVarRunFacts{.ForKind = var.VarKind,
                              .ForProgram = var.PiCod.get(),
                              .ForRecord = var.LoadedVar.get(),
                              .EngineProgram = EngineProgram(var.PiCod.get()),
                              .FullRecord = FullRecordOf(var.LoadedVar.get()),
                              .SimpleRecord = SimpleRecordOf(var.LoadedVar.get()),
                              // The other kinds' type follows their value.
                              .ExpressionType = rt,
                              .DateTimeFormat = format.Format,
                              .DateTimeFormatFixed = format.Fixed,
                              .Resolution = gResolutions.fetch_add(1, std::memory_order_relaxed) + 1};
  return var.RunFacts;
}

// The variable's run facts, resolved again when its program, record or kind
// is not the one they were taken for: in line, as it is asked for every
// variable of every record.
inline const TVarRunFacts& FactsOf(TMDOVar& var) {
  const TVarRunFacts& f = var.RunFacts;
  if (f.ForProgram == var.PiCod.get() && f.ForRecord == var.LoadedVar.get() && f.ForKind == var.VarKind) [[likely]]
    return f;
  return ResolveFacts(var);
}

TVarExecInfoRec* RecOf(TMDOVar& var) { return static_cast<TVarExecInfoRec*>(FactsOf(var).FullRecord); }

// The list's variables by position, its end read again for every one as
// its count was, without the count's virtual call and the bounds test.
size_t VarCount(const TMDOVars& vars) { return static_cast<size_t>(vars.end() - vars.begin()); }
TMDOVar& VarAt(const TMDOVars& vars, size_t i) { return *vars.begin()[static_cast<std::ptrdiff_t>(i)]; }

bool IsFieldNone(TMDOVar& var) {
  const TVarExecInfoRec* rec = RecOf(var);
  return rec && rec->FieldIsNone();
}

void ResetFailure(TMDOVar& var) {
  var.ExecErrorRS = false;
  var.ExecErrorDS = false;
  var.ExecCriticalLevel = eclContinue;
}

// The reset of a variable of one value (fsvSetOff) before its run.
void ResetOneValue(TMDOVar& var) {
  var.ValueCurrency = TExtendedX87();  // plus zero
  var.ValueIsNone = true;
  ResetFailure(var);
}

void Prepare(TMDOVar& var, bool resetTrust) {
  if (var.FlagSetValue == fsvSetOff) {
    ResetOneValue(var);
  } else {
    var.CurCountSubField = 1;
    var.SetAValueExtended(1, TExtendedX87(0));
    var.AValueIsNone[1] = true;
    ResetFailure(var);
  }
  if (resetTrust) var.ExecNotTrusted = false;
}

[[noreturn, gnu::cold]] void RaiseNotPrepared(const TMDOVar& var) {
  throw Exception(StrFormat("Переменная не подготовлена к выполнению \"%s\".", Cp1251ToUtf8(var.Id).c_str()));
}

bool MessageDue(const TMDOVar& var, bool result) {
  return var.ErrorCode > 0 && ((!result && var.ErrorOut == veoErrorOutByFalse) ||
                               (result && var.ErrorOut == veoErrorOutByTrue));
}

// The registration context of a data-set control run; null in RunVarALL.
struct TRowControl {
  TExpressionContext& Context;
  IRunDataSetControl& DSI;
  int64_t RowNumber;

  bool Registers() const { return Context.LogPartType == lptControlByDS && DSI.OutDirect() != odrTable; }
  void VarError(const TVarExecInfoRec& rec, enumLogLevel level, const std::string& text) {
    DSI.LAgent().AddError_DS({.DataSet = DSI,
                              .Context = Context,
                              .ErrorKind = errDS_VAR_ERROR,
                              .LogLevel = level,
                              .MsgPrfx = empNesootvS,
                              .RowNumber = RowNumber,
                              .ErrMessage = text,
                              .ErrMsgAdd2 = U(rec.Id),
                              .FieldDS = rec.Field});
  }
  // The two failure messages: the field, then the cause.
  void VarErrorPair(const TVarExecInfoRec& rec, int variant, std::string_view subject) {
    if (!Registers()) return;
    VarError(rec, llDECISION_MAKING, StrFormat(kVarErrorTexts[0], U(rec.FieldName).c_str()));
    VarError(rec, llDEVELOPER, StrFormat(kVarErrorTexts[variant], U(subject).c_str()));
  }
  // The variable's own message; the agent sets the row state.
  void OwnMessage(TMDOVar& var, std::string_view name) {
    TMDOError* err = Context.ErrorByCode(var.ErrorCode);
    var.ExecErrorDS = true;
    if (DSI.OutDirect() == odrTable) return;
    if (!err) throw Exception(StrFormat("Код сообщения %d отсутствует в списке сообщений контекста.", var.ErrorCode));
    enumLogLevel level;
    switch (DSI.TypeOperationData()) {
      case todEVIasEVI:
        if (err->CriticalEVIPtr) var.ExecCriticalLevel = *err->CriticalEVIPtr;
        level = err->LogLevelEVI;
        break;
      case todESDasESD:
      case todESDasEVI:
        if (err->CriticalESDPtr) var.ExecCriticalLevel = *err->CriticalESDPtr;
        level = err->LogLevelESD;
        break;
      default: return;
    }
    DSI.LAgent().AddError_DS_VAR(DSI, level, RowNumber, var.ErrorCode, name, Context);
  }
  static std::string U(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }
};

// The key text of a directory variable in the caller's scratch: the part
// (clipped to the field's current value, never past it) or the whole value
// without blanks at its ends.
std::string_view KeyText(const TVarExecInfoRec& rec) {
  std::string_view text = rec.FieldText();
  if (rec.Part.Start >= 0) {
    const size_t start = std::min<size_t>(static_cast<size_t>(rec.Part.Start), text.size());
    const size_t len = rec.Part.Len < 0 ? text.npos : static_cast<size_t>(rec.Part.Len);
    return text.substr(start, len);
  }
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool KeyToInt(std::string_view text, int32_t& key) {
  try {
    key = static_cast<int32_t>(PCharToInt64(text.data(), static_cast<int>(text.size())));
    return true;
  } catch (const EConvertError&) {
    return false;
  }
}

bool RunVarSprav(TMDOVar& var, TRowControl* row) {
  try {
    TVarExecInfoRec& rec = *RecOf(var);
    const std::string_view text = KeyText(rec);
    int32_t key = 0;
    if (!KeyToInt(text, key)) {
      var.ExecErrorRS = true;
      if (row) {
        var.ExecCriticalLevel = row->DSI.ReservedCritical(errDS_VAR_ERROR);
        row->VarErrorPair(rec, 1, text);
      }
      return false;
    }
    const bool found = VarSpravFind(var, rec, key);
    var.ValueIsNone = !found;
    return found;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой вычисления переменной \"%s\" по справочнику.", Cp1251ToUtf8(var.Id).c_str()));
  }
}

// The n bytes (sizeof(TWord) to twice that) as their two ends, which may
// overlap: both are loaded before either is stored, as a move would.
template <typename TWord>
void MoveEnds(char* to, const char* from, size_t n) {
  TWord head, tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Up to 16 bytes moved without a call, as a move would.
[[gnu::always_inline]] inline void MoveShort(char* to, const char* from, size_t k) {
  if (k >= 8) {
    MoveEnds<uint64_t>(to, from, k);
  } else if (k >= 4) {
    MoveEnds<uint32_t>(to, from, k);
  } else if (k >= 2) {
    MoveEnds<uint16_t>(to, from, k);
  } else if (k == 1) {
    to[0] = from[0];
  }
}

// Copies a text into a buffer of room bytes, cut to room - 1 and terminated.
// A variable's text is mostly short: up to 16 bytes move without a call.
int32_t CopyCut(char* to, int32_t room, const char* from, int32_t len) {
  const int32_t n = std::clamp(len, 0, room - 1);
  const auto k = static_cast<size_t>(n);
  if (k > 16)
    std::memmove(to, from, k);
  else
    MoveShort(to, from, k);
  to[n] = 0;
  return n;
}

void VarSaveValueCurr(TMDOVar& var, TExpressionContext* context) {
  if (!var.SaveValueBuffOn || !var.SaveValueCurr) return;
  *static_cast<TExtendedX87*>(var.SaveValueCurr) = var.ValueCurrency;
  (void)context;  // the saved field's flags belong to the run-time data set, which clears them on save
}

bool VarChildVarsUntrusted(const TMDOVar& var) {
  for (const TMDOVar* child : var.AChildVars)
    if (child && (child->ExecErrorRS || child->ExecErrorDS || child->ExecNotTrusted)) return true;
  return false;
}

// An expression variable's trust by its children, taken once its program
// has run, returned or failed (the guard's end): no program reads a
// variable's trust and the children ran before it, so that the flag is the
// one taken before the run. Taken before the run (before the variable's
// reset or after it alike), the record's variables of bench_rules took some
// 30 to 50 ns longer on the benchmarks' EPYC machine for the same
// instructions; the variables' lines fetched ahead changed nothing, so it
// is no wait on memory.
struct TTrustedAfterRun {
  TMDOVar& Var;
  ~TTrustedAfterRun() { Var.ExecNotTrusted = VarChildVarsUntrusted(Var); }
};

// A text longer than the variable's buffer is not cut silently: the
// variable fails for the record as any evaluation that cannot give a value.
[[gnu::cold, gnu::noinline]] void FailTooLong(TMDOVar& var, int32_t len, TRowControl* row) {
  var.ExecErrorRS = true;
  var.ValueIsNone = true;
  if (row) {
    var.ExecCriticalLevel = row->DSI.ReservedCritical(errDS_VAR_ERROR);
    if (row->Registers()) {
      const std::string id = Cp1251ToUtf8(var.Id);
      auto add = [&](enumLogLevel level, const std::string& text) {
        row->DSI.LAgent().AddError_DS({.DataSet = row->DSI,
                                       .Context = row->Context,
                                       .ErrorKind = errDS_VAR_ERROR,
                                       .LogLevel = level,
                                       .MsgPrfx = empNesootvS,
                                       .RowNumber = row->RowNumber,
                                       .ErrMessage = text,
                                       .ErrMsgAdd2 = id});
      };
      add(llDECISION_MAKING, StrFormat(kVarErrorTexts[0], id.c_str()));
      add(llDEVELOPER, StrFormat("Значение переменной \"%s\" длиннее %d символов (%d).", id.c_str(), kMaxText, len));
    }
  }
}

bool TextTooLong(TMDOVar& var, int32_t len, TRowControl* row) {
  if (len <= kMaxText) [[likely]] return false;
  FailTooLong(var, len, row);
  return true;
}

// A text into a value record, cut to its buffer; nothing without one. In
// line, as a string variable's text is set on every record.
[[gnu::always_inline]] inline void SetRecordText(TVarExecInfoMulti* multi, const char* text, int32_t len) {
  if (!multi) return;
  char* const to = multi->Value.data();
  const auto room = static_cast<int32_t>(multi->Value.size());
  // The usual short text, up to 16 bytes, as CopyCut moves it but in line.
  if (len >= 0 && len <= 16 && len < room) [[likely]] {
    const auto k = static_cast<size_t>(len);
    MoveShort(to, text, k);
    to[k] = 0;
    multi->ValueLen = len;
    return;
  }
  multi->ValueLen = CopyCut(to, room, text, len);
}

}  // namespace

namespace {

// The bytes that open a number or an integer word other than by the decimal
// separator: blanks before a number, a sign, a digit, the exponent, the marks
// of a hexadecimal word.
constexpr std::array<bool, 256> kDateOpeners = [] {
  std::array<bool, 256> t{};
  for (const char c : std::string_view("0123456789 +-$xXEe")) t[static_cast<unsigned char>(c)] = true;
  return t;
}();

}  // namespace

bool VarTextMayReadAsDate(std::string_view text) {
  if (text.empty()) return false;
  const char first = text.front();
  // Past the decimal separator only a number may follow.
  const bool wordsMay = kDateOpeners[static_cast<unsigned char>(first)];
  if (!wordsMay && first != FormatSettings().DecimalSeparator) return false;
  int separators = 0;
  for (const char c : text) {
    if (c >= '1' && c <= '9') return true;
    if (wordsMay && (c == '.' || c == ':' || c == ' ') && ++separators == 2) return true;
  }
  return false;
}

int32_t VarDateTimeText(char* buf, enumResType rt, double value) {
  const char* const pattern = rt == rtDate ? "dd.mm.yyyy" : rt == rtTime ? "hh:nn:ss" : "dd.mm.yyyy hh:nn:ss";
  // Milliseconds rounded half away from zero, the day toward zero and the
  // time of day from the magnitude, as the general writer splits a value.
  const double x = value * static_cast<double>(MSecsPerDay);
  if (!(std::fabs(x) < 0x1p62)) return DateTimeToTextA(buf, kVarDateTimeTextSize, pattern, value);
  auto ms = static_cast<int64_t>(x);
  const double frac = x - static_cast<double>(ms);
  ms += static_cast<int64_t>(frac >= 0.5) - static_cast<int64_t>(frac <= -0.5);
  const int64_t day = ms / MSecsPerDay;
  constexpr int64_t kLastDayNumber = 3652059;  // 31.12.9999
  if (rt != rtTime && (DateDelta + day <= 0 || DateDelta + day > kLastDayNumber))
    return DateTimeToTextA(buf, kVarDateTimeTextSize, pattern, value);
  char* p = buf;
  auto pair = [&](int two) {
    std::memcpy(p, &kVarDigitPairs[static_cast<size_t>(2 * two)], 2);
    p += 2;
  };
  if (rt != rtTime) {
    const TCivilDate date = CivilDateOfDay(DateDelta + day);
    pair(date.Day);
    *p++ = '.';
    pair(date.Month);
    *p++ = '.';
    pair(date.Year / 100);
    pair(date.Year % 100);
    if (rt == rtDate) {
      *p = 0;
      return static_cast<int32_t>(p - buf);
    }
    *p++ = ' ';
  }
  const char separator = FormatSettings().TimeSeparator;
  const auto msOfDay = static_cast<int>((ms < 0 ? -ms : ms) % MSecsPerDay);
  pair(msOfDay / 3600000);
  if (separator) *p++ = separator;
  pair(msOfDay / 60000 % 60);
  if (separator) *p++ = separator;
  pair(msOfDay / 1000 % 60);
  *p = 0;
  return static_cast<int32_t>(p - buf);
}

namespace {

// A text that write puts into a buffer of kRoom bytes, into the value
// record: straight into the record when it has that room (the text is
// shorter than either buffer).
template <size_t kRoom, typename TWrite>
[[gnu::always_inline]] inline void SetRecordWrittenText(TVarExecInfoMulti* multi, TWrite write) {
  if (multi && multi->Value.size() >= kRoom) {
    multi->ValueLen = write(multi->Value.data());
  } else {
    char buf[kRoom];
    SetRecordText(multi, buf, write(buf));
  }
}
// A number's text, written into a buffer of 64 bytes.
template <typename TWrite>
[[gnu::always_inline]] inline void SetRecordNumberText(TVarExecInfoMulti* multi, TWrite write) {
  SetRecordWrittenText<64>(multi, write);
}

// The text of a date, time or date-time variable, whose value becomes the
// double the text is made of.
void SetDateTimeText(TMDOVar& var, const TVarRunFacts& facts, TVarExecInfoMulti* multi, long double v) {
  // An operation's own variables belong to no data set: they keep the
  // program's usual forms, as every variable did before, rather than stop
  // the operation over a format nobody could have given them.
  const TDateTimeFormat* format = facts.DateTimeFormat;
  var.ValueCurrency = TExtendedX87(static_cast<double>(v));
  const double value = static_cast<double>(v);
  if (!format || facts.DateTimeFormatFixed) {
    SetRecordWrittenText<kVarDateTimeTextSize>(
        multi, [&](char* buf) { return VarDateTimeText(buf, facts.ExpressionType, value); });
  } else {
    const std::string_view pattern(format->FmtStr, format->FmtLen);
    SetRecordWrittenText<kVarDateTimeTextSize>(
        multi, [&](char* buf) { return DateTimeToTextA(buf, kVarDateTimeTextSize, pattern, value); });
  }
}

// Whether a numeric variable's text can be read at all: by a compiled
// program that holds the record's text (TextLent), or through its field's
// save buffer. Messages write a numeric value from the value itself, and
// nothing else reads the record's text, so that a variable whose number
// alone is read keeps the text it had.
inline bool NumberTextRead(const TMDOVar& var, const TVarExecInfoMulti* multi) {
  return multi && (multi->TextLent || var.SaveValueBuffStr);
}

// The record's text of a numeric variable into its field's save buffer.
void SaveRecordText(TMDOVar& var, const TVarExecInfoMulti* multi) {
  if (var.SaveValueBuffStr && multi && multi->ValueLen > 0)
    *var.SaveValueBuffLen =
        CopyCut(var.SaveValueBuffStr, TVarExecInfoMulti::kValueSize, multi->Value.data(), multi->ValueLen);
}

// The text and result of a numeric, date or time variable whose value has
// no direct text: out of line, as whole numbers below 10^15 take the direct
// course in line.
[[gnu::noinline]] bool NumberResult(TMDOVar& var, const TVarRunFacts& facts, TVarExecInfoMulti* multi,
                                    enumResType rt, TExpressionContext* context) {
  var.ValueIsExtended = rt == rtNumeric;
  const long double v = var.ValueCurrency.Value();
  if (!std::isfinite(static_cast<double>(v))) {
    SetRecordText(multi, "", 0);
    var.ValueIsNone = true;
  } else if (rt != rtNumeric) {
    SetDateTimeText(var, facts, multi, v);
  } else if (NumberTextRead(var, multi)) {
    SetRecordNumberText(multi, [&](char* buf) { return VarNumberText(buf, var.ValueCurrency); });
  }
  SaveRecordText(var, multi);
  VarSaveValueCurr(var, context);
  return !pi::EqualsZero(var.ValueCurrency);
}

// The numeric variable's text, saved copies and truth once its value is in
// place.
[[gnu::always_inline]] inline bool NumericResult(TMDOVar& var, const TVarRunFacts& facts, TVarExecInfoMulti* multi,
                                               TExpressionContext* context) {
  const TVarWholeNumber number = VarWholeNumberOf(var.ValueCurrency);
  if (!number.Direct) [[unlikely]]
    return NumberResult(var, facts, multi, rtNumeric, context);
  var.ValueIsExtended = true;
  if (NumberTextRead(var, multi)) {
    SetRecordNumberText(multi, [&](char* buf) { return VarWholeNumberText(buf, number); });
    SaveRecordText(var, multi);
  }
  VarSaveValueCurr(var, context);
  // Zero, or at least 1 in magnitude: clear of zero's tolerance.
  return number.Units != 0;
}

// A string variable's text into its record and save buffer, and the date
// it reads as in a model's data set; false where the text is too long, which
// fails the variable.
[[gnu::always_inline]] inline bool TakeText(TMDOVar& var, TVarExecInfoMulti* multi, const char* text, int32_t len,
                                          TExpressionContext* context, TRowControl* row) {
  var.ValueIsExtended = false;
  if (!text) return true;
  if (TextTooLong(var, len, row)) {
    SetRecordText(multi, "", 0);
    return false;
  }
  SetRecordText(multi, text, len);
  if (var.SaveValueBuffStr) {
    *var.SaveValueBuffLen = CopyCut(var.SaveValueBuffStr, TVarExecInfoMulti::kValueSize, text, len);
    var.ValueCurrency = TExtendedX87(0);
  }
  const std::string_view value(text, static_cast<size_t>(std::max(len, 0)));
  if (context && context->ModelDataSet && VarTextMayReadAsDate(value)) {
    TExtendedX87 d;
    if (TextToDateTimeByWords(value, d, 0, '.', ':') && d.Value() != 0) var.ValueCurrency = d;
  }
  return true;
}

[[gnu::always_inline]] inline bool RunVarExpression(TMDOVar& var, const TVarRunFacts& facts, TStrDll* strDll,
                                                  TExpressionContext* context, TRowControl* row) {
  auto* const program = static_cast<pi::TPiProc*>(facts.EngineProgram);
  const char* text = nullptr;
  int32_t len = 0;
  long double value;
  {
    const TTrustedAfterRun trust{var};
    if (!program) [[unlikely]] RaiseNotPrepared(var);
    // A program whose tree or steps are made runs them here, as the rule
    // chain does.
    value = program->TreeRoot         ? pi::tree::RunTree(*program, text, len, strDll)
            : program->StepsState > 0 ? pi::steps::RunMadeSteps(*program, text, len, strDll)
                                      : pi::PiProcExecuteValue(*program, text, len, strDll);
  }
  pi::StoreX87(var.ValueCurrency, value);
  var.ValueIsNone = false;
  TVarExecInfoMulti* const multi = facts.SimpleRecord;
  const enumResType rt = facts.ExpressionType;
  if (rt == rtNumeric) return NumericResult(var, facts, multi, context);
  if (rt == rtDate || rt == rtTime || rt == rtDtTm) return NumberResult(var, facts, multi, rt, context);
  if (rt == rtString && !TakeText(var, multi, text, len, context, row)) return false;
  VarSaveValueCurr(var, context);
  return !pi::EqualsZero(var.ValueCurrency);
}

bool VarMaskExtract(TMDOVar& var, TVarExecInfoRec& rec, TStrDll& strDll, int32_t& code) {
  rec.DataLen = 0;
  rec.Data[0] = 0;
  const std::string_view source = rec.FieldText();
  const int n = strDll.ResultStringFormat(source.data(), static_cast<int>(source.size()), rec.Mask.c_str());
  code = strDll.fStrFmt->err;
  if (code != 0) return false;
  bool ok = false;
  if (n >= 1) {
    // Only the first component: a mask variable takes one value.
    const char* item = strDll.ParamItem(0, "");
    const int32_t len = static_cast<int32_t>(std::strlen(item));
    if (len > 0) rec.DataLen = CopyCut(rec.Data.data(), TVarExecInfoRec::kDataSize, item, len);
    var.ValueIsNone = false;
    ok = true;
  }
  strDll.fStrFmt->err = 0;
  return ok;
}

// The component cut to the variable's part, in place.
void CutToPart(TVarExecInfoRec& rec) {
  if (rec.Part.Start < 0) return;
  const int32_t start = std::min(rec.Part.Start, rec.DataLen);
  const int32_t len = rec.Part.Len < 0 ? rec.DataLen - start : std::min(rec.Part.Len, rec.DataLen - start);
  rec.DataLen = CopyCut(rec.Data.data(), TVarExecInfoRec::kDataSize, rec.Data.data() + start, len);
}

bool RunVarMetalangRow(TMDOVar& var, TStrDll* strDll, TRowControl& row) {
  TVarExecInfoRec& rec = *RecOf(var);
  try {
    if (!strDll) throw Exception("Библиотека форматов не подключена.");
    int32_t code = 0;
    const bool ok = VarMaskExtract(var, rec, *strDll, code);
    if (ok) {
      bool converted = false;
      if (rec.Part.Start >= 0) {
        CutToPart(rec);
        int32_t value = 0;
        if (KeyToInt(std::string_view(rec.Data.data(), static_cast<size_t>(rec.DataLen)), value)) {
          var.ValueCurrency = TExtendedX87(static_cast<long double>(
              PCharToInt64(rec.Data.data(), rec.DataLen)));
          var.ValueIsExtended = true;
          converted = true;
        } else {
          var.ExecErrorRS = true;
          var.ExecCriticalLevel = row.DSI.ReservedCritical(errDS_VAR_ERROR);
          row.VarErrorPair(rec, 1, std::string_view(rec.Data.data(), static_cast<size_t>(rec.DataLen)));
        }
      } else if (rec.Field) {
        const std::string_view data(rec.Data.data(), static_cast<size_t>(rec.DataLen));
        switch (rec.Field->TypeField()) {
          case tfREAL:
          case tfINT:
            try {
              var.ValueCurrency = TExtendedX87(static_cast<long double>(PCharToInt64(data.data(), rec.DataLen)));
              var.ValueIsExtended = true;
            } catch (const EConvertError&) {
            }
            break;
          case tfDATE:
          case tfTIME:
          case tfDATETIME: {
            TExtendedX87 x;
            if (TextToDateTimeByWords(data, x, 0, '.', ':')) {
              var.ValueCurrency = x;
              var.ValueIsExtended = false;
            }
            break;
          }
          default: break;
        }
      }
      if (row.Context.Kind() == eckDataSetInfo && var.SaveValueBuffOn && var.SaveValueBuffStr && rec.DataLen > 0) {
        *var.SaveValueBuffLen =
            CopyCut(var.SaveValueBuffStr, TVarExecInfoMulti::kValueSize, rec.Data.data(), rec.DataLen);
        if (converted) VarSaveValueCurr(var, &row.Context);
      }
      return true;
    }
    if (code == 100) return false;
    var.ExecErrorRS = true;
    var.ValueCurrency = TExtendedX87(0);
    VarSaveValueCurr(var, &row.Context);
    const bool formatFault = code < 100;
    const TReservedErrorKind kind =
        formatFault ? errDS_VAR_VALUE_METALANG_MASK_GET_PART_FMT : errDS_VAR_VALUE_METALANG_MASK_GET_PART_DAT;
    var.ExecCriticalLevel = row.DSI.ReservedCritical(kind);
    const int32_t iF = strDll->fStrFmt->i_f, iS = strDll->fStrFmt->i_s;
    const std::string reason = strDll->StrError(code);
    const std::string fieldName = Cp1251ToUtf8(rec.FieldName), mask = Cp1251ToUtf8(rec.Mask);
    const std::string id = Cp1251ToUtf8(rec.Id);
    const int64_t rowNumber = row.DSI.GetRowCountSaved() + 1;
    ILoggerAgentDS& agent = row.DSI.LAgent();
    auto add = [&](enumLogLevel level, enumErrorMsgPrefix prefix, bool apply, const std::string& msg,
                   const std::string& add1) {
      agent.AddError_DS({.DataSet = row.DSI,
                         .Context = row.Context,
                         .ErrorKind = kind,
                         .LogLevel = level,
                         .MsgPrfx = prefix,
                         .CriticalApply = apply,
                         .RowNumber = rowNumber,
                         .ErrMessage = msg,
                         .ErrMsgAdd1 = add1,
                         .ErrMsgAdd2 = id,
                         .FieldDS = rec.Field});
    };
    if (formatFault) {
      add(llDECISION_MAKING, empNesootvS, false, fieldName, {});
      add(llSPECIFICATION, empNesootvS, false, std::to_string(iF), reason);
      add(llDEVELOPER, empNesootvS, true, mask,
          StrFormat("Код(по Vadaz.dll): %d, строка: %s, маска: %s, индекс в строке %d, индекс в формате %d.", code,
                    Cp1251ToUtf8(rec.FieldText()).c_str(), mask.c_str(), iS, iF));
    } else {
      add(llDECISION_MAKING, empPredupr, false, fieldName, {});
      add(llSPECIFICATION, empPredupr, false, std::to_string(iS), reason);
      add(llDEVELOPER, empPredupr, false, std::to_string(iF), mask);
    }
    return false;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой выделения состаляющей для переменной \"%s\".", Cp1251ToUtf8(var.Id).c_str()));
  }
}

bool RunVarMetalang(TMDOVar& var, TStrDll* strDll) {
  TVarExecInfoRec& rec = *RecOf(var);
  int32_t code = 0;
  if (!strDll || !VarMaskExtract(var, rec, *strDll, code)) {
    var.ExecErrorRS = true;
    LogText(StrFormat("Ошибка получения значения по маске в переменной %s.", Cp1251ToUtf8(var.Id).c_str()));
    return false;
  }
  CutToPart(rec);
  const std::string_view text(rec.Data.data(), static_cast<size_t>(rec.DataLen));
  int32_t probe = 0;
  TExtendedX87 x;
  if (!text.empty() && KeyToInt(text, probe)) {
    var.ValueCurrency = TExtendedX87(static_cast<long double>(PCharToInt64(text.data(), rec.DataLen)));
    var.ValueIsExtended = true;
  } else if (TextToDateTimeByWords(text, x, 0, '.', ':')) {
    var.ValueCurrency = x;
    var.ValueIsExtended = false;
  } else {
    var.ExecErrorRS = true;
    LogText(StrFormat("Ошибка преобразования получения значения %s в переменной %s.", Cp1251ToUtf8(text).c_str(),
                      Cp1251ToUtf8(var.Id).c_str()));
  }
  return true;
}

// Splits a value-set field into up to eight integer keys. A list longer
// than the variable holds ends as a failure after the eighth element.
void RunVarSetValue(TMDOVar& var, TRowControl* row) {
  TVarExecInfoRec& rec = *RecOf(var);
  try {
    const std::string_view text = rec.FieldText();
    const int32_t L = static_cast<int32_t>(text.size());
    int32_t start = 0;
    while (start < L && text[static_cast<size_t>(start)] == ' ') ++start;
    if (start == L) start = 0;
    int32_t last = L - 1;
    bool trailing = false;
    int count = 0;
    int failure = 0;  // 1: not an integer, 2: invalid characters
    std::string_view failedText;
    for (int32_t j = start; j <= L - 1; ++j) {
      const char c = text[static_cast<size_t>(j)];
      if (c == ' ') {
        if (j == 0) break;
        last = j;
        trailing = true;
      }
      if (c != var.SeparateSetValue && j != last) continue;
      const char first = start < L ? text[static_cast<size_t>(start)] : 0;
      if (first < '0' || first > '9') {
        failure = 2;
        break;
      }
      int32_t k = j - start + ((j == last && !trailing) ? 1 : 0);
      std::string_view element = text.substr(static_cast<size_t>(start), static_cast<size_t>(std::max(k, 0)));
      while (!element.empty() && element.front() == ' ') element.remove_prefix(1);
      while (!element.empty() && element.back() == ' ') element.remove_suffix(1);
      start = j + 1;
      int32_t key = 0;
      if (!KeyToInt(element, key)) {
        failure = 1;
        failedText = element;
        break;
      }
      if (count == TMDOVar::kSetSlots) {
        failure = 1;
        failedText = element;
        break;
      }
      ++count;
      var.SetAValueExtended(count, TExtendedX87(0));
      var.AValueIsNone[static_cast<size_t>(count)] = true;
      if (rec.HasSprav) {
        var.ValueCurrency = TExtendedX87(0);
        const bool found = VarSpravFind(var, rec, key);
        var.AValueIsNone[static_cast<size_t>(count)] = !found;
        var.SetAValueExtended(count, var.ValueCurrency);
        if (row && row->Context.LogPartType == lptControlByDS && MessageDue(var, found)) row->OwnMessage(var, rec.Id);
      } else {
        var.SetAValueExtended(count, TExtendedX87(key));
        var.ValueIsNone = false;
      }
      if (j == last) break;
    }
    var.CurCountSubField = static_cast<uint8_t>(count);
    if (failure) {
      var.ExecErrorRS = true;
      if (row) {
        var.ExecCriticalLevel = row->DSI.ReservedCritical(errDS_VAR_ERROR);
        if (failure == 2)
          row->VarErrorPair(rec, 2, var.Id);
        else
          row->VarErrorPair(rec, 1, failedText);
      }
    }
  } catch (...) {
    const std::string id = Cp1251ToUtf8(var.Id);
    if (row) RaiseWrapped(StrFormat("Сбой вычисления множественной переменной \"%s\".", id.c_str()));
    RaiseWrapped(StrFormat("Сбой вычисления множественной переменной \"%s\" в процедуре RunVarOne_SetValue().", id.c_str()));
  }
}

void RequireLoaded(const TMDOVar& var, bool expressionNeedsNothing) {
  if (var.LoadedVar || var.PiCod) return;
  if (expressionNeedsNothing && var.VarKind == vkVarExpression) return;
  RaiseNotPrepared(var);
}

// The variables an analytic-table data set evaluates: those saved into its
// fields and, depth first, the variables they read.
void AddWithChildren(const TMDOVar* var, std::vector<const TMDOVar*>& list) {
  if (!var || std::find(list.begin(), list.end(), var) != list.end()) return;
  for (const TMDOVar* child : var->AChildVars) AddWithChildren(child, list);
  list.push_back(var);
}

// One variable of a data-set control run.
[[gnu::always_inline]] inline void RunVarRow(TMDOVar& var, TRowControl& row, TStrDll* strDll) {
  if (var.VarKind != vkVarExpression && !var.LoadedVar) [[unlikely]]
    RaiseNotPrepared(var);
  Prepare(var, false);
  if (var.FlagSetValue == fsvSetOff) {
    bool result = false;
    switch (var.VarKind) {
      case vkVarSprav: result = !IsFieldNone(var) && RunVarSprav(var, &row); break;
      case vkVarExpression: result = RunVarExpression(var, FactsOf(var), strDll, &row.Context, &row); break;
      case vkVarMetalang: result = !IsFieldNone(var) && RunVarMetalangRow(var, strDll, row); break;
      default: throw Exception("Неизвестный вид переменной.");
    }
    if (row.Context.LogPartType == lptControlByDS && MessageDue(var, result)) {
      const TVarExecInfoRec* rec = RecOf(var);
      row.OwnMessage(var, rec ? std::string_view(rec->Id) : std::string_view(var.Id));
    }
  } else if (var.FlagSetValue == fsvSetOn && RecOf(var) && !IsFieldNone(var)) {
    RunVarSetValue(var, &row);
  }
}

[[gnu::noinline]] void RunVarRowOutOfLine(TMDOVar& var, TRowControl& row, TStrDll* strDll) {
  RunVarRow(var, row, strDll);
}

using TVarCourse = TVarRunKept::TCourse;

// The course of the variable at a list position, made after its run: a
// tree course for an expression variable whose program has made its tree
// and clears no marks and that has its value record, with a numeric or
// text result; the general course else. A program that has not run yet
// leaves the course to be made again after the next run.
[[gnu::noinline]] void MakeCourse(TMDOVar& var, TVarCourse& course) {
  const TVarRunFacts& facts = FactsOf(var);
  course = TVarCourse{.Var = &var,
                      .Resolution = facts.Resolution,
                      .ForProgram = var.PiCod.get(),
                      .ForRecord = var.LoadedVar.get(),
                      .EngineProgram = facts.EngineProgram,
                      .Record = facts.SimpleRecord};
  const auto* program = static_cast<const pi::TPiProc*>(facts.EngineProgram);
  if (var.VarKind != vkVarExpression || !program || !facts.SimpleRecord) return;
  if (program->StepsState == 0) {
    course.Resolution = 0;
    return;
  }
  if (!program->TreeRoot || !program->RuleVarUsage.empty()) return;
  if (facts.ExpressionType == rtNumeric) course.Kind = TVarCourse::kNumberTree;
  if (facts.ExpressionType == rtString) course.Kind = TVarCourse::kTextTree;
  if (course.Kind != TVarCourse::kGeneral) course.Stands = facts.Resolution;
}

// Whether a tree course still stands for the variable: its facts are the
// ones it was made from and still hold for the variable's program, record
// and kind, and the variable takes one value.
[[gnu::always_inline]] inline bool CourseStands(const TVarCourse& course, const TMDOVar& var) {
  return var.RunFacts.Resolution == course.Stands && course.Var == &var &&
         var.PiCod.get() == course.ForProgram && var.LoadedVar.get() == course.ForRecord &&
         var.VarKind == vkVarExpression && var.FlagSetValue == fsvSetOff;
}

// A value stored from the x87 registers whose double is finite, told from
// its exponent alone: a normal number below 2^1023 in magnitude (a stored
// register's integer bit follows its exponent). The others (zero among
// them) take the general course, which tests the double.
inline bool PlainlyFinite(const TExtendedX87& value) {
  return static_cast<uint16_t>(value.AsExtRec80.Exp() - 1) < 16383 + 1022;
}

// An expression variable on its tree course: what RunVarRow and
// RunVarExpression do for it, with its facts known to hold. A numeric value
// that nothing reads as text, that is saved nowhere and whose message is
// not asked for is taken as it is; its truth is made only for a message. A
// numeric program's text is read by nothing.
template <bool kText>
[[gnu::always_inline]] inline void RunVarOnCourse(TMDOVar& var, const TVarCourse& course, TRowControl& row,
                                                TStrDll* strDll, bool messages) {
  ResetOneValue(var);
  auto& program = *static_cast<pi::TPiProc*>(course.EngineProgram);
  const char* text = nullptr;
  int32_t len = 0;
  {
    const TTrustedAfterRun trust{var};
    pi::StoreX87(var.ValueCurrency, pi::tree::RunTree(program, text, len, strDll));
  }
  var.ValueIsNone = false;
  TVarExecInfoMulti* const multi = course.Record;
  bool result;
  if constexpr (!kText) {
    // NumberTextRead of the course's record, which it always has.
    if (PlainlyFinite(var.ValueCurrency) && !multi->TextLent && !var.SaveValueBuffStr &&
        !(var.SaveValueBuffOn && var.SaveValueCurr) && (!messages || var.ErrorCode <= 0)) [[likely]] {
      var.ValueIsExtended = true;
      return;
    }
    result = NumericResult(var, var.RunFacts, multi, &row.Context);
  } else {
    if (!TakeText(var, multi, text, len, &row.Context, &row)) {
      result = false;
    } else {
      VarSaveValueCurr(var, &row.Context);
      if (!messages || var.ErrorCode <= 0) return;
      result = !pi::EqualsZero(var.ValueCurrency);
    }
  }
  if (messages && MessageDue(var, result)) row.OwnMessage(var, var.Id);
}

// A data-set control run of the list in its order: each variable on its
// kept course where that stands, the others through the general evaluation,
// after which their course is made again where the variable or its facts
// are other ones than it was made for.
void RunVarsOnCourses(const TMDOVars& vars, TRowControl& row, TStrDll* strDll) {
  TVarRunKept& kept = row.Context.VarRunKept();
  if (kept.CoursesVars != &vars) {
    kept.CoursesVars = &vars;
    kept.Courses.clear();
  }
  const bool messages = row.Context.LogPartType == lptControlByDS;
  TVarCourse* courses = kept.Courses.data();
  size_t made = kept.Courses.size();
  for (size_t i = 0; i < VarCount(vars); ++i) {
    TMDOVar& var = VarAt(vars, i);
    if (i < made) [[likely]] {
      TVarCourse& course = courses[i];
      if (CourseStands(course, var)) [[likely]] {
        if (course.Kind == TVarCourse::kNumberTree)
          RunVarOnCourse<false>(var, course, row, strDll, messages);
        else
          RunVarOnCourse<true>(var, course, row, strDll, messages);
        continue;
      }
      RunVarRowOutOfLine(var, row, strDll);
      if (course.Var != &var || course.Resolution != var.RunFacts.Resolution) MakeCourse(var, course);
    } else {
      RunVarRowOutOfLine(var, row, strDll);
      kept.Courses.resize(i + 1);
      courses = kept.Courses.data();
      made = i + 1;
      MakeCourse(var, courses[i]);
    }
  }
}

// Whether the kept selection of an analytic table still stands: made for
// this list and field list, and no variable's facts taken again since.
bool TableSelectionStands(const TMDOVars& vars, const TExpressionContext& context, const TVarRunKept& kept) {
  if (kept.TableVars != &vars || kept.TableFieldsPrepared != context.FieldsPrepared() ||
      kept.TableResolutions.size() != VarCount(vars))
    return false;
  for (size_t i = 0; i < VarCount(vars); ++i)
    if (FactsOf(VarAt(vars, i)).Resolution != kept.TableResolutions[i]) return false;
  return true;
}

// The variables saved into the table's fields and what they read, by
// position in the list; all of them where the table saves none.
[[gnu::noinline]] void MakeTableSelection(const TMDOVars& vars, const TExpressionContext& context,
                                          TVarRunKept& kept) {
  std::vector<const TMDOVar*> selection;
  selection.reserve(VarCount(vars));  // each variable once at most
  for (const TExpressionContextFieldInfo& f : context.ContextFields().Fields())
    if (f.FieldDS && f.FieldDS->FieldUsedAsSaveVAR) AddWithChildren(vars.VarByID("$" + f.FieldDS->Id), selection);
  kept.TableVars = &vars;
  kept.TableFieldsPrepared = context.FieldsPrepared();
  kept.TableResolutions.resize(VarCount(vars));
  kept.TableSelected.resize(VarCount(vars));
  for (size_t i = 0; i < VarCount(vars); ++i) {
    TMDOVar& var = VarAt(vars, i);
    kept.TableResolutions[i] = FactsOf(var).Resolution;
    kept.TableSelected[i] =
        selection.empty() || std::find(selection.begin(), selection.end(), &var) != selection.end();
  }
}

// An analytic table's run: the variables of its kept selection.
[[gnu::noinline]] void RunVarsOfTable(const TMDOVars& vars, TRowControl& row, TStrDll* strDll) {
  TVarRunKept& kept = row.Context.VarRunKept();
  if (!TableSelectionStands(vars, row.Context, kept)) MakeTableSelection(vars, row.Context, kept);
  for (size_t i = 0; i < VarCount(vars) && i < kept.TableSelected.size(); ++i)
    if (kept.TableSelected[i]) RunVarRow(VarAt(vars, i), row, strDll);
}

}  // namespace

bool VarSpravFind(TMDOVar& var, const TVarExecInfoRec& rec, int32_t key) {
  const TSpravHistoryRec* version = key > 0 && rec.SpravInfo ? rec.SpravInfo->Slot(key) : nullptr;
  if (!version) {
    var.ValueCurrency = TExtendedX87(0);
    return false;
  }
  const TExtendedX87 date(rec.DateValuePtr ? *rec.DateValuePtr : 0.0L);
  for (; version; version = reinterpret_cast<const TSpravHistoryRec*>(version->FieldAt(rec.NextOffset))) {
    const TExtendedX87 dBeg(version->FieldAt(rec.OffsetSprDBeg) / 10000.0);
    const TExtendedX87 dEnd(version->FieldAt(rec.OffsetSprDEnd) / 10000.0);
    if (X87CompareValue(date, dBeg) < 0 || X87CompareValue(date, dEnd) > 0) continue;
    var.ValueCurrency = TExtendedX87(version->FieldAt(rec.OffsetSprVal) / 10000.0);
    var.ValueIsExtended = true;
    return true;
  }
  return false;
}

void RunVarALL(TExpressionContext& context, TStrDll* strDll) {
  try {
    TMDOVars* vars = context.Vars();
    for (size_t i = 0; vars && i < VarCount(*vars); ++i) {
      TMDOVar& var = VarAt(*vars, i);
      RequireLoaded(var, false);
      Prepare(var, true);
      if (var.FlagSetValue == fsvSetOff) {
        bool result = false;
        switch (var.VarKind) {
          case vkVarSprav:
            if (IsFieldNone(var)) continue;
            result = RunVarSprav(var, nullptr);
            break;
          case vkVarExpression: result = RunVarExpression(var, FactsOf(var), strDll, nullptr, nullptr); break;
          case vkVarMetalang:
            if (IsFieldNone(var)) continue;
            result = RunVarMetalang(var, strDll);
            break;
          default: throw Exception("Неизвестный вид переменной.");
        }
        if (MessageDue(var, result)) var.ExecErrorDS = true;
      } else if (var.FlagSetValue == fsvSetOn && RecOf(var) && !IsFieldNone(var)) {
        RunVarSetValue(var, nullptr);
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой вычисления переменных в процедуре RunVarALL().");
  }
}

void RunVarALL_DataSetRowControl(TExpressionContext& context, IRunDataSetControl& dsi, int64_t rowNumber,
                                 TStrDll* strDll) {
  try {
    TRowControl row{context, dsi, rowNumber};
    TMDOVars* vars = context.Vars();
    if (dsi.OutDirect() == odrTable && vars) [[unlikely]] {
      RunVarsOfTable(*vars, row, strDll);
      return;
    }
    if (vars) RunVarsOnCourses(*vars, row, strDll);
  } catch (...) {
    RaiseWrapped("Сбой вычисления переменных в процедуре RunVarALL_DataSetRowControl().");
  }
}

}  // namespace zavek
