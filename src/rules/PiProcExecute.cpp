#include "rules/PiProcExecute.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <type_traits>

#include "Common/kernel/CheckValue.h"
#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/FixedConstsA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/strdll/StrDll.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"
#include "rules/PiCodeSupport.h"
#include "rules/PiCompare.h"
#include "rules/PiFunctions.h"
#include "rules/PiSteps.h"
#include "rules/PiTree.h"

namespace zavek::pi {

namespace {

// What the interpreter shares with the compact run.
using steps::ArgText;
using steps::FixedText;
using steps::Get;
using steps::LD;
using steps::Mark;
using steps::Put;
using steps::PutText;
using steps::OffScaleResult;
using steps::TTruths;


// The text of an operand cell: its string slot, with the cell's length or,
// without one, up to its terminating zero.
inline std::string_view CellText(TStrSlot* slot, const int32_t** lenSlot) {
  if (!slot || !*slot) return {};
  const int32_t* lp = lenSlot ? *lenSlot : nullptr;
  return std::string_view(*slot, lp && *lp >= 0 ? static_cast<size_t>(*lp) : std::strlen(*slot));
}


// The string's own room: a text lies in it when its distance from the
// room's start, taken unsigned, is within the room.
struct TRoom {
  uintptr_t Start;
  size_t Size;
  explicit TRoom(const std::string& s) : Start(reinterpret_cast<uintptr_t>(s.data())), Size(s.capacity()) {}
  bool Holds(std::string_view t) const { return reinterpret_cast<uintptr_t>(t.data()) - Start <= Size; }
};

// A piece of a text into its place. The usual piece is a short one, a
// field's or a separator's: its bytes go as two overlapping words (within
// the piece and within its place) instead of through a call.
__attribute__((always_inline)) inline char* CopyPiece(char* to, std::string_view t) {
  const size_t n = t.size();
  const char* from = t.data();
  if (n <= 16) [[likely]] {
    if (n >= 8) {
      uint64_t x, y;
      std::memcpy(&x, from, 8);
      std::memcpy(&y, from + n - 8, 8);
      std::memcpy(to, &x, 8);
      std::memcpy(to + n - 8, &y, 8);
    } else if (n >= 4) {
      uint32_t x, y;
      std::memcpy(&x, from, 4);
      std::memcpy(&y, from + n - 4, 4);
      std::memcpy(to, &x, 4);
      std::memcpy(to + n - 4, &y, 4);
    } else if (n > 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  } else {
    std::memcpy(to, from, n);
  }
  return to + n;
}

// The room the buffer takes at its first text, so that the texts of most
// records fit without growing it.
constexpr size_t kTextRoom = 64;

[[gnu::noinline]] void GrowBuffer(std::string& s, size_t n) { s.resize(std::max(n, std::max(2 * s.size(), kTextRoom))); }

// The pieces as one text in the buffer by the string's assign and appends,
// which read a piece that is the buffer's own text as they go.
[[gnu::noinline]] void SetBufferAliased(TLexema& L, std::initializer_list<std::string_view> pieces) {
  std::string& s = L.BufferString;
  const std::string_view* t = pieces.begin();
  s.assign(*t);
  while (++t != pieces.end()) s.append(*t);
  PutText(L, s.c_str(), static_cast<int32_t>(s.size()));
}

// The pieces are copied into the buffer's room, ended by a zero: the string
// keeps its size (its room) from record to record and the text's length is
// the cell's, so no piece goes through the string's own checks. A piece
// that is the buffer's own text (a cell that reads this lexeme's result)
// takes the string's own course (SetBufferAliased). Resolved: a tree's
// node made sure the lexeme has its result cell's text slots.
template <bool Resolved = false, typename... TPieces>
__attribute__((always_inline)) inline void SetBuffer(TLexema& L, TPieces... pieces) {
  static_assert((std::is_same_v<TPieces, std::string_view> && ...));
  std::string& s = L.BufferString;
  // An empty piece in the room takes that course too, to the same text.
  if (const TRoom room(s); (room.Holds(pieces) || ...)) [[unlikely]]
    return SetBufferAliased(L, {pieces...});
  const size_t n = (pieces.size() + ...);
  // The zero after the text may take the string's own terminating place.
  if (s.size() < n) [[unlikely]]
    GrowBuffer(s, n);
  char* to = s.data();
  char* const text = to;
  ((to = CopyPiece(to, pieces)), ...);
  *to = '\0';
  if constexpr (Resolved) {
    *L.rezStr = text;
    *L.rezLen = static_cast<int32_t>(n);
  } else {
    PutText(L, text, static_cast<int32_t>(n));
  }
}

// The room a work string takes at its first use, so that the texts of most
// records fit without growing it.
constexpr size_t kWorkRoom = 16384;

// A work string that holds at least n bytes and a zero after them.
char* Room(std::string& s, size_t n) {
  if (s.size() < n + 1) s.resize(std::max(n + 1, kWorkRoom));
  return s.data();
}

[[noreturn]] void FunctionFailure(const char* function, const std::string& reason) {
  throw Exception(WrapMessage(StrFormat("Ошибка функции %s.", function), reason));
}

// A number with the program's decimal point is the date-time number itself,
// whatever the process-wide settings say; other texts are read by words.
bool DateFromText(TPiProc& P, std::string_view text, TExtendedX87& value) {
  if (!text.empty() && TextToExtendedA(text.data(), static_cast<int>(text.size()), value, FixedNumberSettings()))
    return true;
  try {
    return TextToDateTimeByWords(text, value, 0, P.DateSep, P.TimeSep);
  } catch (const std::exception&) {
    return false;
  }
}

// DTDIFF and DTRNDDIFF: the operands an execution points at its working
// values are set back when it ends, so the next record converts afresh.
struct TDateOperands {
  TLexema& L;
  bool Pointed1 = false, Pointed2 = false;
  ~TDateOperands() {
    if (Pointed1) L.arg1 = nullptr;
    if (Pointed2) L.arg2 = nullptr;
  }
};

void DateArg(TPiProc& P, TLexema& L, int k, bool variableFallback, const char* function, bool& pointed) {
  TPPOperand& operand = k == 1 ? L.arg1 : L.arg2;
  if (operand) return;
  const std::string_view text = ArgText(k == 1 ? L.strfuncfor1 : L.strfuncfor2, k == 1 ? L.lenptrstrfuncfor1
                                                                                      : L.lenptrstrfuncfor2);
  TExtendedX87& work = k == 1 ? L.DT1 : L.DT2;
  if (!text.empty()) {
    // Read in place: both readers take the text with its length. A
    // constant's date is read once; a text that fails is read (and fails)
    // again on every record.
    operand = &work;
    pointed = true;
    bool& kept = k == 1 ? L.DateKept1 : L.DateKept2;
    if (kept) return;
    if (!DateFromText(P, text, work)) FunctionFailure(function, "Невозможно преобразовать аргумент к типу ДАТА");
    kept = k == 1 ? L.ConstText1 : L.ConstText2;
    return;
  }
  IPiVar* var = k == 1 ? L.Var1Arg : L.Var2Arg;
  if (!variableFallback) FunctionFailure(function, "Невозможно преобразовать аргумент к типу ДАТА");
  if (!var || X87SameValue(*var->PiValuePtr(), kExtendedInfinity))
    FunctionFailure(function, k == 1 ? "Неизвестное значение аргумента 1" : "Неизвестное значение аргумента 2");
  operand = var->PiValuePtr();
  pointed = true;
}

int64_t UnitDiff(LD a, LD b, char unit, const char* function) {
  try {
    return DateTimeDiffByUnit(a, b, unit);
  } catch (const std::exception& e) {
    FunctionFailure(function, e.what());
  }
}

// The last difference of DTDIFF the thread found, by its operands' bytes:
// a record's rules and variables often take the difference of the same two
// dates (a variable holds it and a rule takes it again), and the
// difference depends on nothing else.
struct TLastDateDiff {
  unsigned char Key[21] = {};
  bool Known = false;
  int64_t Diff = 0;
};

int64_t UnitDiffKept(LD a, LD b, char unit, const char* function) {
  thread_local TLastDateDiff last;
  unsigned char key[21];
  std::memcpy(key, &a, 10);
  std::memcpy(key + 10, &b, 10);
  key[20] = static_cast<unsigned char>(unit);
  if (last.Known && std::memcmp(key, last.Key, sizeof key) == 0) return last.Diff;
  const int64_t diff = UnitDiff(a, b, unit, function);
  std::memcpy(last.Key, key, sizeof key);
  last.Known = true;
  last.Diff = diff;
  return diff;
}

TExtendedX87 NumberFromText(std::string_view text) {
  TExtendedX87 v;
  if (text.empty() || !TextToExtendedA(text.data(), static_cast<int>(text.size()), v, FixedNumberSettings()))
    return TExtendedX87();
  return v;
}

// The functions stay out of the interpreter's loop, so that its own state
// (position, program) keeps its registers through the common operations.
[[gnu::noinline]] void ExecEqsBy(TLexema& L, bool ignoreCase) {
  Put(L.rez, -1);
  // The length starts from the mode constant's for every record: the run
  // below cuts it to the texts' length.
  const char* n8 = L.ValueBuffFChPtr;
  if (!L.ModeKept && n8) {
    try {
      L.ModeCount = static_cast<int32_t>(std::min<int64_t>(PCharToInt64(n8), INT32_MAX));
      L.ModeKept = true;
    } catch (const EConvertError&) {
    }
  }
  if (L.ModeKept) L.copyfor_point_zero = L.ModeCount;
  const int32_t len1 = L.lenptrstrfuncfor1 ? *L.lenptrstrfuncfor1 : 0;
  const int32_t len2 = L.lenptrstrfuncfor2 ? *L.lenptrstrfuncfor2 : 0;
  int32_t n = L.copyfor_point_zero;
  if (len1 > 0 && len2 > 0 && n > 0) {
    n = std::min(n, std::max(len1, len2));
    L.copyfor_point_zero = n;
    const std::string_view a(L.strfuncfor1, std::min(n, len1)), b(L.strfuncfor2, std::min(n, len2));
    Put(L.rez, CollateCompare(a, b, ignoreCase) == 0 ? 1 : 0);
  } else {
    Put(L.rez, len1 <= 0 && len2 <= 0 && n == 0 ? 0 : -1);
  }
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}


[[gnu::noinline]] void ExecCount(TPiProc& P, TLexema& L, bool parts) {
  Put(L.rez, 0);
  const std::string_view pat = ArgText(L.strfuncfor1, L.lenptrstrfuncfor1);
  const std::string_view text = ArgText(L.strfuncfor2, L.lenptrstrfuncfor2);
  int64_t count = 0;
  P.STRPARTCOUNT_poz_pev_razd = 0;
  if (!pat.empty() && pat.size() <= text.size()) {
    size_t p = 0;
    while (p + pat.size() <= text.size()) {
      if (text[p] == pat[0] && text.compare(p, pat.size(), pat) == 0) {
        ++count;
        p += pat.size();
        P.STRPARTCOUNT_poz_pev_razd = static_cast<int32_t>(p);
      } else {
        ++p;
      }
    }
  }
  if (parts) {
    const int32_t after = P.STRPARTCOUNT_poz_pev_razd;
    if (after > 0 && after <= static_cast<int32_t>(text.size())) ++count;
    if (count == 0 && !text.empty()) count = 1;
  }
  Put(L.rez, static_cast<LD>(count));
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}


// DTDIFF and DTRNDDIFF with their operands of any kind: a constant's or a
// variable's text to read, a date value bound.
[[gnu::noinline]] void ExecDateDiff(TPiProc& P, TLexema& L, bool rounded) {
  const char* function = rounded ? "DTRNDDIFF" : "DTDIFF";
  TDateOperands undo{L};
  DateArg(P, L, 1, !rounded, function, undo.Pointed1);
  DateArg(P, L, 2, !rounded, function, undo.Pointed2);
  const char unit = L.ValueBuffFChPtr ? L.ValueBuffFChPtr[0] : '\0';
  const LD a = Get(L.arg1), b = Get(L.arg2);
  int64_t r;
  if (rounded) {
    const int64_t d = UnitDiff(a, 0, unit, function) - UnitDiff(b, 0, unit, function);
    r = d < 0 ? -d : d;
  } else {
    r = UnitDiffKept(a, b, unit, function);
  }
  Put(L.rez, static_cast<LD>(r));
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}

[[gnu::noinline]] void ExecGetDateTime(TPiProc& P, TLexema& L, bool date) {
  if (*L.pbool_isnone_arg1) {
    Put(L.rez, 0);
    Mark(L.Var1Usage);
    return;
  }
  const std::string_view text = ArgText(L.strfuncfor1, L.lenptrstrfuncfor1);
  TExtendedX87 v;
  if (!DateFromText(P, text, v))
    FunctionFailure(date ? "GETDATE" : "GETTIME", "Невозможно преобразовать аргумент к типу ДАТАВРЕМЯ");
  const size_t k = text.find(P.DtTmSep);
  if (date) {
    Put(L.rez, static_cast<LD>(X87Trunc(v)));
    SetBuffer(L, k == std::string_view::npos ? text : text.substr(0, k));
  } else {
    TExtendedX87 frac;
    X87Frac(frac, v);
    Put(L.rez, frac.Value());
    SetBuffer(L, k == std::string_view::npos ? text : text.substr(k + 1));
  }
  Mark(L.Var1Usage);
}


// STRFMT: true when the run stops here (a format error in a rule).
[[gnu::noinline]] bool ExecStrFmt(TPiProc& P, TLexema& L, TStrDll* strDll) {
  if (!strDll) throw Exception("Библиотека форматов значений не подключена.");
  const std::string_view text = ArgText(L.strfuncfor1, L.lenptrstrfuncfor1);
  const char* format = L.ValueBuffFChPtr ? L.ValueBuffFChPtr : "";
  strDll->ResultStringFormat(text.empty() ? "" : text.data(), static_cast<int>(text.size()), format);
  const int32_t err = strDll->fStrFmt->err;
  Put(L.rez, err);
  if (P.fMDRule && err > 0 && err < 100) return true;
  Mark(L.Var1Usage);
  return false;
}

// INTLEN and MNTLEN of a field or a variable (its value and text) or of a
// constant (its text).
[[gnu::noinline]] void ExecNumLen(TLexema& L, bool integral) {
  Put(L.rez, 0);
  const std::string_view text = ArgText(L.strfuncfor1, L.lenptrstrfuncfor1);
  LD r;
  if (L.arg1) {
    const bool zero = EqualsZero(*L.arg1);
    if (integral) {
      const size_t dot = text.find('.');
      r = zero ? (!text.empty() && text[0] == '0' ? 1 : 0)
               : static_cast<LD>(dot == std::string_view::npos ? text.size() : dot);
    } else {
      const size_t dot = text.rfind('.');
      r = zero || dot == std::string_view::npos ? 0 : static_cast<LD>(text.size() - dot - 1);
    }
  } else {
    const size_t dot = text.find('.');
    if (integral)
      r = static_cast<LD>(dot == std::string_view::npos ? text.size() : dot);
    else
      r = dot == std::string_view::npos ? 0 : static_cast<LD>(text.size() - dot - 1);
  }
  Put(L.rez, r);
  Mark(L.Var1Usage);
}

[[gnu::noinline]] void ExecEqn(TLexema& L) {
  Put(L.rez, -1);
  if (!L.ModeKept) {
    L.ModeEps = NumberFromText(L.ValueBuffFChPtr ? std::string_view(L.ValueBuffFChPtr) : "");
    L.ModeKept = true;
  }
  const TExtendedX87& eps = L.ModeEps;
  // Constant arguments are converted once and kept.
  if (!L.arg1) {
    L.DT1 = NumberFromText(ArgText(L.strfuncfor1, L.lenptrstrfuncfor1));
    L.arg1 = &L.DT1;
  }
  if (!L.arg2) {
    L.DT2 = NumberFromText(ArgText(L.strfuncfor2, L.lenptrstrfuncfor2));
    L.arg2 = &L.DT2;
  }
  Put(L.rez, X87SameValueEps(*L.arg1, *L.arg2, eps) ? 1 : 0);
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}

__attribute__((always_inline)) inline void PutTruth(TLexema& L, TTruths& truths, bool r) {
  Put(L.rez, r ? 1 : 0);
  truths.Wrote(L.rez, r ? 1 : 0);
}

__attribute__((always_inline)) inline void Compare(TLexema& L, TTruths& truths, int8_t lo, int8_t hi) {
  bool r;
  if (*L.pbool_isnone_arg1 || *L.pbool_isnone_arg2) {
    r = true;
  } else {
    const int8_t c = CompareValues(*L.arg1, *L.arg2);
    r = c >= lo && c <= hi;
  }
  PutTruth(L, truths, r);
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}

__attribute__((always_inline)) inline void Arith(TLexema& L, TTruths& truths, LD r) {
  Put(L.rez, OffScaleResult(r, Get(L.arg1), Get(L.arg2)));
  truths.Drop(L.rez);
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}

// COPY's number of a part other than the usual digits: up to a slash.
[[gnu::noinline]] LD CopyNumber(std::string_view part) {
  // A part that reads as a short decimal with a point other than the slash
  // has no slash in it: the number is the whole part, read once.
  const char point = FixedNumberSettings().DecimalSeparator;
  TShortDecimalA d;
  if (point != '/' && ReadWordDecimalA(part.data(), static_cast<int>(part.size()), point, d))
    return ShortDecimalToExtendedA(d).Value();
  std::string_view number = part;
  if (const size_t slash = number.find('/'); slash != std::string_view::npos) number = number.substr(0, slash);
  return NumberFromText(number).Value();
}

// ---- The functions' bodies (kFunctionBodies), for the interpreter, the
// compact run and a tree's nodes alike.

// COPY: the substring of the field's current value, and its number up to a
// slash. Only the field's current value is read: positions beyond it are
// absent. The value is the result cell's after the call.
//
// Over the field's state as the lexeme or a tree's node gives it: absent
// (none or empty), its characters and current length, the part's first
// place (not before the first) and length. Resolved: a tree's node made
// sure of the result cell and its text slots, and of the characters and
// length (an absent field's are an empty text's).
template <bool Resolved>
__attribute__((always_inline)) inline LD CopyOf(TPiProc& P, TLexema& L, bool absent, const char* chars,
                                                const int32_t* cur, int32_t start, int32_t count) {
  const auto put = [&](LD v) {
    if constexpr (Resolved)
      StoreX87(*L.rez, v);
    else
      Put(L.rez, v);
  };
  if (absent) {
    put(0);
    return 0;
  }
  const int32_t n = std::max(0, std::min(count, (Resolved || cur ? *cur : 0) - start));
  const std::string_view part =
      (Resolved || chars) && n > 0 ? std::string_view(chars + start, n) : std::string_view();
  SetBuffer<Resolved>(L, part);
  if (P.SignStrExpression) return Resolved || L.rez ? LoadX87(*L.rez) : 0;
  // The usual part, one to eight digits, is the whole number they read as
  // by any decimal point: one word, no sign or point to look for.
  if (uint64_t digits; EightDigitsA(part.data(), static_cast<int>(part.size()), digits)) [[likely]] {
    // Below 10^8: a whole number in either form.
    const auto whole = static_cast<int64_t>(digits);
    if constexpr (Resolved)
      StoreWholeX87(*L.rez, whole);
    else
      Put(L.rez, static_cast<LD>(whole));
    return static_cast<LD>(whole);
  }
  const LD r = CopyNumber(part);
  put(r);
  return r;
}

__attribute__((always_inline)) inline LD Copy(TPiProc& P, TLexema& L) {
  return CopyOf<false>(P, L, (L.copyIsEmptyPtr && *L.copyIsEmptyPtr) || *L.pbool_isnone_arg1, L.ValueBuffStrPtr,
                       L.ValueBuffLenPtr, std::max(L.copyfor2, 0), L.copyfor3);
}

__attribute__((always_inline)) inline LD StrComp(TLexema& L) {
  const LD r = CompareTexts(ArgText(L.strfuncfor1, L.lenptrstrfuncfor1), ArgText(L.strfuncfor2, L.lenptrstrfuncfor2),
                            false);
  Put(L.rez, r);
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
  return r;
}

// DTDIFF. Its usual operands are two date values bound at loading (fields)
// and a constant unit: no text to read, nothing to set back, and for whole
// days within the calendar in a unit of fixed length the difference comes
// in integers at once. Any other call takes the general course, which
// keeps the difference by its operands' bytes (the months and years take
// the calendar's walk).
__attribute__((always_inline)) inline LD DtDiff(TPiProc& P, TLexema& L) {
  int64_t r;
  if (L.arg1 && L.arg2 && L.ValueBuffFChPtr && WholeDaysDiff(*L.arg1, *L.arg2, L.ValueBuffFChPtr[0], r))
      [[likely]] {
    const LD v = static_cast<LD>(r);
    Put(L.rez, v);
    Mark(L.Var1Usage);
    Mark(L.Var2Usage);
    return v;
  }
  ExecDateDiff(P, L, false);
  return L.rez ? LoadX87(*L.rez) : 0;
}

}  // namespace

void steps::ExecCopy(TPiProc& P, TLexema& L) { Copy(P, L); }
void steps::ExecStrComp(TPiProc&, TLexema& L) { StrComp(L); }
void steps::ExecDtDiff(TPiProc& P, TLexema& L) { DtDiff(P, L); }
LD steps::CopyValue(TPiProc& P, TLexema& L) { return Copy(P, L); }
LD steps::StrCompValue(TPiProc&, TLexema& L) { return StrComp(L); }
LD steps::DtDiffValue(TPiProc& P, TLexema& L) { return DtDiff(P, L); }

void steps::ExecConcat(TPiProc&, TLexema& L) {
  SetBuffer(L, ArgText(L.strfuncfor1, L.lenptrstrfuncfor1), ArgText(L.strfuncfor2, L.lenptrstrfuncfor2),
            ArgText(L.copyfor1, L.lenptrstrfuncfor3));
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
  Mark(L.Var3Usage);
}

LD steps::CopyNode(TPiProc& P, const TPiNode& n) {
  return CopyOf<true>(P, *n.Lex, *n.Empty || *n.NoneA, n.Call.Text1, n.Call.Len1, n.Call.Start, n.Call.Count);
}

// The value is the cell's, which CONCAT never writes.
template <bool Marks>
LD steps::ConcatNode(TPiProc&, const TPiNode& n) {
  SetBuffer<true>(*n.Lex, FixedText(n.Call.Text1, n.Call.Len1), FixedText(n.Call.Text2, n.Call.Len2),
                  FixedText(n.Call.Text3, n.Call.Len3));
  if constexpr (Marks) {
    *n.UseA = true;
    *n.UseB = true;
    *n.UseC = true;
  }
  return LoadX87(*n.Call.Rez);
}
template LD steps::ConcatNode<false>(TPiProc&, const TPiNode&);
template LD steps::ConcatNode<true>(TPiProc&, const TPiNode&);

void steps::ExecCheckValue(TPiProc& P, TLexema& L) {
  const char* value = L.ValueBuffStrPtr;
  const int32_t len = L.ValueBuffLenPtr ? *L.ValueBuffLenPtr : 0;
  IBuffList& buffs = P.FContext->BuffList();
  char* w1 = buffs.BuffFirst();
  char* w2 = buffs.BuffNext();
  const int size = TExpressionContext::kBuffSize;
  const EnumVariantValue kind =
      L.copyfor2 < 0 ? (L.ValueVariantValuePtr ? *L.ValueVariantValuePtr : vvNONE) : L.VariantValue_2arg;
  bool ok;
  if (L.strfuncfor2 || L.lenptrstrfuncfor2) {
    const std::string_view extra = ArgText(L.strfuncfor2, L.lenptrstrfuncfor2);
    ok = StCheckValue(w1, w2, size, kind, value ? value : "", len, extra.data(), static_cast<int>(extra.size()));
  } else if (kind == vvSUM) {
    ok = CheckNumberValue(w1, w2, size, value ? value : "", len, L.ValueDecimalSepArrPtr);
  } else {
    ok = StCheckValue(w1, w2, size, kind, value ? value : "", len, nullptr, 0);
  }
  Put(L.rez, ok ? 1 : 0);
}

void steps::ExecLtrComp(TPiProc& P, TLexema& L) {
  Put(L.rez, -1);
  const std::string_view a = ArgText(L.strfuncfor1, L.lenptrstrfuncfor1);
  const std::string_view b = ArgText(L.strfuncfor2, L.lenptrstrfuncfor2);
  if (a.empty() || b.empty()) {
    Put(L.rez, a.empty() && b.empty() ? 0 : -1);
  } else {
    char* t1 = Room(P.StrTemp1, a.size());
    char* t2 = Room(P.strTemp2, b.size());
    std::memcpy(t1, a.data(), a.size());
    std::memcpy(t2, b.data(), b.size());
    int32_t n1 = static_cast<int32_t>(a.size()), n2 = static_cast<int32_t>(b.size());
    LetterCompareNormalize(t1, n1);
    LetterCompareNormalize(t2, n2);
    Put(L.rez, CollateCompare({t1, static_cast<size_t>(n1)}, {t2, static_cast<size_t>(n2)}, true));
  }
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}

void steps::ExecStrFnd(TPiProc&, TLexema& L) {
  const std::string_view text = ArgText(L.strfuncfor1, L.lenptrstrfuncfor1);
  const std::string_view pat = ArgText(L.strfuncfor2, L.lenptrstrfuncfor2);
  LD r = 0;
  if (text.empty() && pat.empty()) {
    r = 1;
  } else if (!text.empty() && !pat.empty() && text.size() >= pat.size()) {
    const size_t at = text.find(pat);
    r = at == std::string_view::npos ? 0 : static_cast<LD>(at + 1);
  }
  Put(L.rez, r);
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}

void steps::ExecStrSml(TPiProc& P, TLexema& L) {
  Put(L.rez, 0);
  const std::string_view a = ArgText(L.strfuncfor1, L.lenptrstrfuncfor1);
  const std::string_view b = ArgText(L.strfuncfor2, L.lenptrstrfuncfor2);
  if (a.empty() && b.empty()) {
    Put(L.rez, 1);
  } else if (!a.empty() && !b.empty()) {
    P.StrTemp1.reserve(kWorkRoom);
    P.strTemp2.reserve(kWorkRoom);
    P.StrTemp1.assign(a);
    P.strTemp2.assign(b);
    for (char& c : P.StrTemp1) c = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
    for (char& c : P.strTemp2) c = static_cast<char>(Cp1251Upper(static_cast<unsigned char>(c)));
    Put(L.rez, WordSimilarity(P.StrTemp1, P.strTemp2).Value());
  }
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}

void steps::ExecIsEmpty(TPiProc&, TLexema& L) {
  LD r = L.ValueIsEmptyPtr ? *L.ValueIsEmptyPtr : 0;
  if (r == 0 && L.ValueValIsEmptyStrPtr && L.ValueValIsEmptyLenPtr && L.ValueBuffLenPtr) {
    const int32_t n = *L.ValueBuffLenPtr;
    if (n == *L.ValueValIsEmptyLenPtr &&
        (n <= 0 || (L.ValueBuffStrPtr && std::memcmp(L.ValueBuffStrPtr, L.ValueValIsEmptyStrPtr, n) == 0)))
      r = 1;
  }
  Put(L.rez, r);
}

void steps::ExecIsNull(TPiProc&, TLexema& L) { Put(L.rez, L.ValueIsNullPtr && *L.ValueIsNullPtr ? 1 : 0); }
void steps::ExecStrCount(TPiProc& P, TLexema& L) { ExecCount(P, L, false); }
void steps::ExecStrPartCount(TPiProc& P, TLexema& L) { ExecCount(P, L, true); }
void steps::ExecDtRndDiff(TPiProc& P, TLexema& L) { ExecDateDiff(P, L, true); }
void steps::ExecGetDate(TPiProc& P, TLexema& L) { ExecGetDateTime(P, L, true); }
void steps::ExecGetTime(TPiProc& P, TLexema& L) { ExecGetDateTime(P, L, false); }
void steps::ExecIsNoStatutory(TPiProc&, TLexema& L) { Put(L.rez, L.ValueIsNepredPtr && *L.ValueIsNepredPtr ? 1 : 0); }
void steps::ExecEqs(TPiProc&, TLexema& L) { ExecEqsBy(L, false); }
void steps::ExecEqsi(TPiProc&, TLexema& L) { ExecEqsBy(L, true); }

// A function lexeme (COPY .. EQS but NOT), for the interpreter and the
// compact run alike: true when the run stops at it (a format error of
// STRFMT in a rule). A function with a body of its own runs it; the switch
// takes the others.
[[gnu::noinline]] bool steps::ExecFunctionLexeme(TPiProc& P, TLexema& L, TStrDll* strDll) {
  if (L.oper <= kLastFunctionOper) {
    if (const TFunctionBody body = kFunctionBodies[L.oper]) {
      body(P, L);
      return false;
    }
  }
  switch (L.oper) {
    case 18:
      Put(L.rez, EqualsOne(*L.arg1) != EqualsOne(*L.arg2) ? 1 : 0);
      Mark(L.Var1Usage);
      Mark(L.Var2Usage);
      break;
    case 22:
      Put(L.rez, static_cast<LD>(ArgText(L.strfuncfor1, L.lenptrstrfuncfor1).size()));
      Mark(L.Var1Usage);
      break;
    case kOpStrFmt:
      return ExecStrFmt(P, L, strDll);
    case 31:
      if (*L.pbool_isnone_arg1) {
        PutText(L, nullptr, 0);
      } else {
        const std::string_view t = CellText(L.arg1Str, L.arg1Len);
        PutText(L, L.arg1Str ? *L.arg1Str : nullptr, static_cast<int32_t>(t.size()));
      }
      break;
    case 32: ExecNumLen(L, true); break;
    case 33: ExecNumLen(L, false); break;
    case 36:
      Put(L.rez, std::fabs(L.arg1 ? Get(L.arg1)
                                  : NumberFromText(ArgText(L.strfuncfor1, L.lenptrstrfuncfor1)).Value()));
      Mark(L.Var1Usage);
      break;
    case 37: ExecEqn(L); break;
    default: break;
  }
  return false;
}

// A text '+' of a string expression: the first text alone when the second
// has none, else both in the lexeme's own buffer.
void steps::ExecTextAdd(TLexema& L) {
  if (!L.arg2Str || !*L.arg2Str) {
    const std::string_view a = CellText(L.arg1Str, L.arg1Len);
    PutText(L, L.arg1Str ? *L.arg1Str : nullptr, static_cast<int32_t>(a.size()));
  } else {
    SetBuffer(L, CellText(L.arg1Str, L.arg1Len), CellText(L.arg2Str, L.arg2Len));
  }
  Mark(L.Var1Usage);
  Mark(L.Var2Usage);
}

namespace {

using steps::ExecFunctionLexeme;
using steps::ExecTextAdd;

// The run proper: the index of the last executed lexeme, -1 for none. Kept
// apart from the failure wrapping so that the loop's state stays in
// registers; a lexeme that may fail records its index in i_Lex first.
int32_t RunLexemes(TPiProc& P, TStrDll* strDll, TTruths& truths) {
  TLexema* const code = P.PCod.get();
  TLexema* const end = code + (P.lenPCod_1 + 1);
  TLexema* at = code;
  while (at < end) {
    TLexema& L = *at;
    if (L.oper >= 13) {
      P.i_Lex = static_cast<int32_t>(at - code);
      if (L.oper != 17) truths.Clear();
    }
    switch (L.oper) {
      case 0:
        if (const int t = truths.Find(L.arg1); (t >= 0 ? static_cast<LD>(t) : Get(L.arg1)) == LoadX87(L.gotoflag)) {
          at = code + L.gotonumberlex;
          continue;
        }
        break;
      case 1: Arith(L, truths, Get(L.arg1) * Get(L.arg2)); break;
      case 2: Arith(L, truths, Get(L.arg1) / Get(L.arg2)); break;
      case 3:
        if (P.SignStrExpression || L.rezType == rtString) {
          ExecTextAdd(L);
        } else {
          Arith(L, truths, Get(L.arg1) + Get(L.arg2));
        }
        break;
      case 4: Arith(L, truths, Get(L.arg1) - Get(L.arg2)); break;
      case 5: Compare(L, truths, -1, -1); break;
      case 6: Compare(L, truths, 1, 1); break;
      case 7: Compare(L, truths, 0, 1); break;
      case 8: Compare(L, truths, -1, 0); break;
      case 9:
      case 10: {
        bool r = true;
        if (!*L.pbool_isnone_arg1 && !*L.pbool_isnone_arg2) r = SameValues(*L.arg1, *L.arg2) == (L.oper == 9);
        PutTruth(L, truths, r);
        Mark(L.Var1Usage);
        Mark(L.Var2Usage);
        break;
      }
      case 11:
        PutTruth(L, truths, !(truths.IsZero(L.arg1) && truths.IsZero(L.arg2)));
        Mark(L.Var1Usage);
        Mark(L.Var2Usage);
        break;
      case 12:
        PutTruth(L, truths, !(truths.IsZero(L.arg1) || truths.IsZero(L.arg2)));
        Mark(L.Var1Usage);
        Mark(L.Var2Usage);
        break;
      case 17:
        PutTruth(L, truths, truths.IsZero(L.arg1));
        Mark(L.Var1Usage);
        break;
      default:
        if (L.oper >= 13 && ExecFunctionLexeme(P, L, strDll)) return static_cast<int32_t>(at - code);
        break;
    }
    ++at;
  }
  return static_cast<int32_t>(at - code) - 1;
}

}  // namespace

namespace steps {
namespace {

// A cell of the program's constants that no lexeme writes: it keeps its
// loaded value for good.
bool ConstantCell(const TPiProc& P, const TExtendedX87* cell) {
  if (!cell || P.MMod.empty() || cell < P.MMod.data() || cell >= P.MMod.data() + P.MMod.size()) return false;
  const size_t c = static_cast<size_t>(cell - P.MMod.data());
  if (c >= P.MVarClass.size() || P.MVarClass[c] != pcConst) return false;
  for (int32_t i = 0; i <= P.lenPCod_1; ++i)
    if (P.PCod[static_cast<size_t>(i)].rez == cell) return false;
  return true;
}

// Bounds around a constant b outside which any value a that is not off
// scale is clearly apart from b (ClearlyApart). With w the larger of four
// times the absolute and sixteen times the relative tolerance of b, the
// difference |a - b| >= w outweighs both tolerances with room for the
// roundings of the difference and of the bounds themselves; the bounds are
// rounded outwards to doubles. False when b is itself off scale.
bool ClearBounds(long double b, double& lo, double& hi) {
  if (IsOffScale(b)) return false;
  const long double w = std::max(4 * kPiAbsoluteTolerance, 16 * std::fabs(b) * kPiRelativeTolerance);
  const long double h = b + w, l = b - w;
  hi = static_cast<double>(h);
  if (hi < h) hi = std::nextafter(hi, std::numeric_limits<double>::infinity());
  lo = static_cast<double>(l);
  if (lo > l) lo = std::nextafter(lo, -std::numeric_limits<double>::infinity());
  return true;
}

// The steps of a program, or false when a lexeme is of a kind (or has a
// binding) the compact run does not take.
bool StepsTranslate(TPiProc& P, std::vector<TPiStep>& out) {
  const int32_t n = P.lenPCod_1 + 1;
  P.TextResult = P.SignStrExpression || PiProcResultType(&P) == rtString;
  if (n <= 0 || !P.PCod) return false;
  P.HasStrFmt = false;
  for (int32_t i = 0; i < n; ++i) P.HasStrFmt |= P.PCod[static_cast<size_t>(i)].oper == kOpStrFmt;
  const TLexema& last = P.PCod[static_cast<size_t>(n) - 1];
  P.StepCount = n;
  P.LastRez = last.rez;
  P.LastRezStr = last.rezStr;
  P.LastRezLen = last.rezLen;
  out.assign(static_cast<size_t>(n), TPiStep{});
  for (int32_t i = 0; i < n; ++i) {
    TLexema& L = P.PCod[static_cast<size_t>(i)];
    TPiStep& S = out[static_cast<size_t>(i)];
    S.Lex = &L;
    S.Rez = L.rez ? L.rez : &P.RezSink;
    S.A = L.arg1;
    S.B = L.arg2;
    S.NoneA = L.pbool_isnone_arg1;
    S.NoneB = L.pbool_isnone_arg2;
    S.UseA = L.Var1Usage ? L.Var1Usage : &P.MarkSink;
    S.UseB = L.Var2Usage ? L.Var2Usage : &P.MarkSink;
    const bool two = L.arg1 && L.arg2;
    switch (L.oper) {
      case 0:
        if (!L.arg1 || L.gotonumberlex < 0 || L.gotonumberlex > n) return false;
        S.Kind = skJump;
        S.Jump = L.gotonumberlex;
        S.Flag = LoadX87(L.gotoflag);
        break;
      case 1: S.Kind = skMul; break;
      case 2: S.Kind = skDiv; break;
      case 3:
        S.Kind = P.SignStrExpression || L.rezType == rtString ? skTextAdd : skAdd;
        break;
      case 4: S.Kind = skSub; break;
      case 5: S.Kind = skCompare, S.Accept = 1; break;  // <
      case 6: S.Kind = skCompare, S.Accept = 4; break;  // >
      case 7: S.Kind = skCompare, S.Accept = 6; break;  // >=
      case 8: S.Kind = skCompare, S.Accept = 3; break;  // <=
      case 9: S.Kind = skSame; break;
      case 10: S.Kind = skDiffer; break;
      case 11: S.Kind = skOr; break;
      case 12: S.Kind = skAnd; break;
      case 17:
        if (!L.arg1) return false;
        S.Kind = skNot;
        break;
      case 22:
        S.Kind = skStrLen;
        S.Chars = L.strfuncfor1;
        S.Len = L.lenptrstrfuncfor1;
        break;
      default:
        if (L.oper < 13 || L.oper > kLastFunctionOper) return false;
        S.Kind = skFunction;
        S.Jump = i;  // the position a failure or a stop reports
        break;
    }
    if (S.Kind >= skMul && S.Kind <= skAnd && (!two || !S.NoneA || !S.NoneB)) return false;
  }
  // A comparison against a constant cell no lexeme writes keeps the
  // constant's bounds.
  for (int32_t i = 0; i < n; ++i) {
    TPiStep& S = out[static_cast<size_t>(i)];
    if (S.Kind >= skCompare && S.Kind <= skDiffer && ConstantCell(P, S.B) &&
        S.NoneB == &P.PCod[static_cast<size_t>(i)].bool_isnone_arg2) {
      S.Band = ClearBounds(LoadX87(*S.B), S.BandLo, S.BandHi);
      // Clearly apart: greater or less, and neither the same.
      S.BandAbove = S.Kind == skCompare ? (S.Accept >> 2) & 1 : S.Kind == skDiffer;
      S.BandBelow = S.Kind == skCompare ? S.Accept & 1 : S.Kind == skDiffer;
    }
  }
  // A comparison whose result the next step's jump tests takes the jump
  // on the truth value it has (the jump step stays for the jumps that
  // enter it).
  for (int32_t i = 0; i + 1 < n; ++i) {
    TPiStep& S = out[static_cast<size_t>(i)];
    const TPiStep& J = out[static_cast<size_t>(i) + 1];
    if (S.Kind < skCompare || S.Kind > skDiffer || J.Kind != skJump || J.A != S.Rez) continue;
    S.JumpNext = J.Flag == 0 ? kJumpOnZero : J.Flag == 1 ? kJumpOnOne : kJumpOnNeither;
  }
  // An arithmetic result read by the next step, arithmetic or a
  // comparison that no jump enters, goes on in a register.
  std::vector<bool> target(static_cast<size_t>(n) + 1, false);
  for (const TPiStep& S : out)
    if (S.Kind == skJump) target[static_cast<size_t>(S.Jump)] = true;
  for (int32_t i = 0; i + 1 < n; ++i) {
    TPiStep& S = out[static_cast<size_t>(i)];
    const TPiStep& N = out[static_cast<size_t>(i) + 1];
    if (S.Kind < skMul || S.Kind > skSub || !S.Lex->rez || target[static_cast<size_t>(i) + 1]) continue;
    if (N.Kind < skMul || N.Kind > skDiffer) continue;
    S.Fuse = static_cast<uint8_t>((N.A == S.Rez ? 1 : 0) | (N.B == S.Rez ? 2 : 0));
  }
  return true;
}

}  // namespace
}  // namespace steps

// The end of a run, either way: the result text and value of the last
// executed lexeme.
long double steps::RunResultAt(TPiProc& P, int32_t lastRun, const TTruths& truths, const char*& resultText,
                               int32_t& resultLen) {
  P.i_Lex = lastRun;
  if (lastRun < 0) return 0;
  const TLexema& cur = P.PCod[lastRun];
  if (cur.rezStr && *cur.rezStr) {
    resultText = *cur.rezStr;
    resultLen = cur.rezLen && *cur.rezLen >= 0 ? *cur.rezLen : static_cast<int32_t>(std::strlen(resultText));
  }
  if (!cur.rez) return 0;
  const int t = truths.Find(cur.rez);
  return t >= 0 ? static_cast<LD>(t) : LoadX87(*cur.rez);
}

void steps::RaiseRunFailure(const TPiProc& P) {
  RaiseWrapped(StrFormat("Ошибка калькулятора при вычисления выражения \"%s\".", Cp1251ToUtf8(P.MDExpression).c_str()));
}

long double PiProcInterpretValue(TPiProc& P, const char*& resultText, int32_t& resultLen, TStrDll* strDll) {
  resultText = nullptr;
  resultLen = 0;
  steps::StartRun(P);
  int32_t lastRun = -1;
  TTruths truths;
  try {
    lastRun = RunLexemes(P, strDll, truths);
  } catch (...) {
    steps::RaiseRunFailure(P);
  }
  return steps::RunResultAt(P, lastRun, truths, resultText, resultLen);
}

bool PiProcRunsSteps(TPiProc& P) {
  if (P.StepsState == 0) {
    P.StepsState = steps::StepsTranslate(P, P.Steps) ? 1 : -1;
    if (P.StepsState < 0)
      P.Steps.clear();
    else
      PiTreeMake(P);
  }
  return P.StepsState > 0;
}

long double PiProcExecuteValue(TPiProc& P, const char*& resultText, int32_t& resultLen, TStrDll* strDll) {
  if (!PiProcRunsSteps(P)) return PiProcInterpretValue(P, resultText, resultLen, strDll);
  if (P.TreeRoot) return tree::RunTree(P, resultText, resultLen, strDll);
  return steps::RunMadeSteps(P, resultText, resultLen, strDll);
}

TExtendedX87 PiProcExecute(TPiProc& P, const char*& resultText, int32_t& resultLen, TStrDll* strDll) {
  TExtendedX87 value;
  StoreX87(value, PiProcExecuteValue(P, resultText, resultLen, strDll));
  return value;
}

TExtendedX87 PiProcExecute(TPiProc& proc, const char*& resultText, TStrDll* strDll) {
  int32_t len = 0;
  return PiProcExecute(proc, resultText, len, strDll);
}

}  // namespace zavek::pi
