/*
 * Turns Pi-code text into a TPiProc whose lexemes point straight at cells, field buffers and
 * variable values, so running it needs no lookup by name. PiCodeLoad creates the program and hands
 * it to a TLoader, whose Load reads the six header lines, sizes and fills the cell arrays, passes
 * the lines through PiCodeOptimize, converts the named constants and then binds the lexemes in
 * ascending order. The cell arrays and the lexeme array must have their final size before binding
 * starts, because lexemes keep addresses of their elements. A structure fault ends the load with a
 * message and the program built so far, while other exceptions reach the caller.
 */
#include "rules/PiCodeLoad.h"

#include <cmath>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/FixedConstsA.h"
#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/AsciiCase.h"
#include "platform/Calendar.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"
#include "rules/ExpressionContext.h"
#include "rules/OperationALE.h"
#include "rules/PiCodeOptimize.h"
#include "rules/PiCodeSupport.h"

namespace zavek::pi {

namespace {

// A fault of the text's structure: reported as the load's message, with the
// program built so far, never raised to the caller.
struct EPiStructure {
  // Points at one of the constant texts below, so it stays valid while the exception unwinds, and
  // PiCodeLoad copies it into the caller's message.
  const char* Message;
};

// The number in brackets tells which check refused the text: 1 too few lines, 2 the cell count, 3
// the number of values, 70 and 80 too many names or classes, 4 and 5 the lexeme count before
// PiCodeOptimize, 4.1 and 5.1 the same two checks after it, 6 a lexeme without seven fields.
constexpr const char* kStruct1 = "Ошибка структуры кода (1)";
constexpr const char* kStruct2 = "Ошибка структуры кода (2)";
constexpr const char* kStruct3 = "Ошибка структуры кода (3)";
constexpr const char* kStruct70 = "Ошибка структуры кода (70)";
constexpr const char* kStruct80 = "Ошибка структуры кода (80)";
constexpr const char* kStruct4 = "Ошибка структуры кода (4)";
constexpr const char* kStruct5 = "Ошибка структуры кода (5)";
constexpr const char* kStruct41 = "Ошибка структуры кода (4.1)";
constexpr const char* kStruct51 = "Ошибка структуры кода (5.1)";
constexpr const char* kStruct6 = "Ошибка структуры кода (6)";
// Faults no translator writes; refused rather than read outside the arrays.
constexpr const char* kStructCell = "Ошибка структуры кода (90)";  // a cell number outside the cells
constexpr const char* kStructJump = "Ошибка структуры кода (91)";  // a jump not forward inside the lexemes
constexpr const char* kStructOper = "Ошибка структуры кода (92)";  // an operation outside 0..39
// A result written into a data field's cell: the field's buffer would stand
// as the result text, without its length.
constexpr const char* kStructFieldResult = "Ошибка структуры кода (93)";

constexpr const char* kArgList = "Некорректный список аргументов функции: \"%s\".";
constexpr const char* kArgBad = "Некорректный аргумент функции: \"%s\".";
constexpr const char* kArgVarKind =
    "В качестве аргумента функции могут быть использованы либо переменная с маской для извлечения значения из "
    "составного поля либо переменная строкового типа, полученная через выражение (%s).";
constexpr const char* kArgFieldNpp = "Некорректный аргумент функции (поле): %d.";
constexpr const char* kArgFieldNppName = "Аргумент функции (поле) №%d не найдено.";
constexpr const char* kArgFieldName = "Некорректный аргумент функции (поле): %s.";
constexpr const char* kArgDate =
    "Некорректный аргумент функции. Значение строковой константы %s=\"%s\" не может быть преобразовано к типу ДАТА.";
constexpr const char* kArgNum =
    "Некорректный аргумент функции. Значение строковой константы %s=\"%s\" не может быть преобразовано к типу INT "
    "или REAL.";
constexpr const char* kArgInt =
    "Некорректный аргумент функции. Значение строковой константы %s=\"%s\" не может быть преобразовано к типу INT.";
constexpr const char* kArgLen = "Некорректная длина аргумента функции: \"%s\".";
constexpr const char* kArgUnit = "Непредусмотренное значение аргумента функции: \"%s\".";
constexpr const char* kGetStr = "Некорректно задан аргумент для функции GETSTR.";
constexpr const char* kCheckValue = "Ошибка синтаксиса функции CHECKVALUE.";
constexpr const char* kVarNotLoaded = "Переменная \"%s\" не загружена: её значение не может быть аргументом выражения.";

// The function prefixes of cell values, in the order they are tried.
struct TFunctionPrefix {
  std::string_view Prefix;
  int32_t Oper;
};
// The opening bracket belongs to the prefix, so a bare name such as STRCAT is not taken for a
// call. The numbers are the opcodes BindFunction switches on and must agree with the operation
// table; CONCAT and STRCAT share 34.
constexpr TFunctionPrefix kFunctionPrefixes[] = {
    {"STRCOMP(", 19}, {"STRCOUNT(", 20}, {"STRPARTCOUNT(", 21}, {"CHECKVALUE(", 14}, {"STRLEN(", 22},
    {"LTRCOMP(", 23}, {"DTDIFF(", 24},   {"DTRNDDIFF(", 25},    {"STRSML(", 28},     {"STRFMT(", 29},
    {"STRFND(", 30},  {"CONCAT(", 34},   {"STRCAT(", 34},       {"EQN(", 37},        {"EQS(", 38},
    {"EQSI(", 39},
};

// Names and values in the Pi-code are windows-1251 bytes, while the message formats are UTF-8, so
// texts pass through here before they are put into a message.
std::string U(std::string_view s) { return Cp1251ToUtf8(s); }

// Zero means "not a call" and cannot clash with an operation, whose numbers start at 1; Load
// relies on this when it tests the result as a condition. The case of ASCII letters is ignored.
int32_t FunctionCellOper(std::string_view v) {
  for (const auto& f : kFunctionPrefixes)
    if (v.size() >= f.Prefix.size() && AsciiSameText(v.substr(0, f.Prefix.size()), f.Prefix)) return f.Oper;
  return 0;
}

// The kinds not listed, real and integer among them, count as numeric.
enumResType TypeOfField(enumTypeField t) {
  switch (t) {
    case tfDATE: return rtDate;
    case tfTIME: return rtTime;
    case tfDATETIME: return rtDtTm;
    case tfSTRING: return rtString;
    default: return rtNumeric;
  }
}

// Gives constants the same result types as TypeOfField gives fields, so that ResultType can
// compare the two.
enumResType TypeOfConst(enumTypeConst t) {
  switch (t) {
    case tcDATE: return rtDate;
    case tcTIME: return rtTime;
    case tcDATETIME: return rtDtTm;
    case tcSTRING: return rtString;
    default: return rtNumeric;
  }
}

// What one function argument resolved to.
struct TArg {
  const char* Chars = nullptr;      // characters (constant, variable, field by text)
  // Used for constants only, whose LenPtr stays null; StoreStrArg then moves this length into the
  // lexeme, since a TArg lives only during the binding.
  int32_t ConstLen = 0;             // a constant's length
  int32_t* LenPtr = nullptr;        // a variable's or a field's live length
  // Stays null for a variable used as a date, because that argument is passed as text.
  TExtendedX87* Value = nullptr;    // a field's or a variable's 80-bit value (date, number)
  TStrSlot* StrSlot = nullptr;      // numeric arguments: the string form
  bool* None = nullptr;             // null: the lexeme's own false flag
  IPiVar* Var = nullptr;
  bool IsConst = false;
};

// Selects what ArgBind collects: akStr the characters and length, akDate a field's value, akNum
// both. Only akNum limits fields to the real and integer kinds.
enum TArgKind : uint8_t { akStr, akDate, akNum };

// Serves a single load. It holds references to the program and the context, and a names source
// that may be null: then no variable can be found, and a constant is either absent or an error, as
// the caller asks.
class TLoader {
 public:
  TLoader(TPiProc& p, TExpressionContext& ctx, IPiCodeNames* names) : P(p), Ctx(ctx), Names(names) {}

  void Load(std::string_view text);

 private:
  TPiProc& P;
  TExpressionContext& Ctx;
  IPiCodeNames* Names;
  // The text by lines: 0 to 5 are the header and lexeme k stands at 6 + k. PiCodeOptimize works on
  // this same vector, so lexeme lines are read only after it has run.
  std::vector<std::string> Lines;
  // The number of cells, set by Load before any cell number is checked against it.
  int32_t N = 0;

  // The gate for cell numbers that BindLexeme takes from the text before it indexes the cell
  // arrays. With N = 3 the numbers 0, 1 and 2 pass, while -1 and 3 end the load with a structure
  // message.
  int32_t CellNumber(std::string_view text) {
    const int32_t c = StrToIntA(TrimText(text));
    if (c < 0 || c >= N) throw EPiStructure{kStructCell};
    return c;
  }
  // A refusal here is an ordinary Exception, not a structure fault, so it leaves PiCodeLoad as an
  // exception instead of a message.
  void FieldValid(std::string_view name, TTypeFieldKindSet types = {}) {
    std::string msg;
    if (!Ctx.FieldNameValid(name, msg, types)) throw Exception(msg);
  }
  // The result is never null, since RaiseVarNotFound does not return; callers use it without a
  // test.
  IPiVar* VarById(std::string_view id) {
    IPiVar* v = Names ? Names->PiVarByID(id, true) : nullptr;
    if (!v) RaiseVarNotFound(id);
    return v;
  }
  // A variable that names a source field can be used only where the context accepts that field;
  // one with an empty source passes.
  void CheckVarSource(IPiVar* v) {
    const std::string field = v->PiSourceField();
    if (!field.empty()) FieldValid(field);
  }
  // Tests the length pointer as well as the characters, because callers fetch PiLoadedLenPtr right
  // after this and store it unchecked.
  const char* VarChars(IPiVar* v) {
    const char* chars = v->PiLoadedChars();
    if (!chars || !v->PiLoadedLenPtr()) throw Exception(StrFormat(kVarNotLoaded, U(v->PiVarId()).c_str()));
    return chars;
  }
  // With raise false a missing constant is an answer, not an error: ArgBind uses that to try a
  // name as a constant first and as a variable next.
  bool ConstById(std::string_view id, TPiConstInfo& info, bool raise) {
    if (Names) return Names->PiConstByID(id, info, raise);
    if (raise) throw Exception(StrFormat("Не найдена константа с идентификатором \"%s\".", U(id).c_str()));
    return false;
  }

  void ConstCellsEval();
  void ConstCellEval(int32_t c);
  TPPOperand OperandBind(std::string_view cellText, bool*& none, IPiVar*& var, TStrSlot*& strSlot,
                         const int32_t**& lenSlot, int32_t lexIndex);
  enumResType OperandType(std::string_view operand, int32_t lexIndex);
  enumResType ResultType(TLexema& lex, const std::vector<std::string>& fields, int32_t lexIndex);

  // Splits the call text kept for the cell at its commas, leaving off everything up to the first
  // opening bracket and the last byte when a closing one is present: "STRCOMP( A , $B )" gives "A"
  // and "$B". callText receives the whole call for use in messages.
  std::vector<std::string> ArgList(int32_t cell, std::string& callText);
  // Argument argNo of the call, trimmed; a missing or empty one raises.
  std::string Argument(int32_t cell, int32_t argNo, std::string& callText);
  TArg ArgBind(int32_t cell, int32_t argNo, TArgKind kind);
  void StoreStrArg(TLexema& lex, int slot, const TArg& a);
  void StoreDateOrNumArg(TLexema& lex, int slot, const TArg& a, TArgKind kind);
  void ModeConstBind(int32_t cell, int32_t argNo, TLexema& lex);
  void FieldBuffBind(int32_t cell, TLexema& lex, bool withCheckState);
  void BindFunction(TLexema& lex, const std::vector<std::string>& f);
  void BindLexeme(int32_t k);
};

void TLoader::Load(std::string_view text) {
  Lines = SplitTextLines(text);
  if (Lines.size() < 6) throw EPiStructure{kStruct1};
  P.MDExpression = Lines[0];
  int32_t n = -1;
  // Text that is no number becomes -1 and so fails the same test as a zero or negative count.
  if (!TryStrToIntA(Lines[1], n)) n = -1;
  if (n < 1) throw EPiStructure{kStruct2};
  N = n;
  const auto values = SplitOutsideQuotes(Lines[2]);
  // Values must match the cell count exactly, because the loop below reads values[i] for every
  // cell; names and classes may be fewer.
  if (static_cast<int32_t>(values.size()) != N) throw EPiStructure{kStruct3};
  P.MVarName = SplitOutsideQuotes(Lines[3]);
  for (auto& name : P.MVarName) AsciiUpperInPlace(name.data(), name.size());
  if (static_cast<int32_t>(P.MVarName.size()) > N) throw EPiStructure{kStruct70};
  // Fewer names or classes than cells read as empty ones (a single unnamed
  // cell has an empty names line).
  P.MVarName.resize(N);
  const auto classes = SplitOutsideQuotes(Lines[4]);
  if (static_cast<int32_t>(classes.size()) > N) throw EPiStructure{kStruct80};
  P.MVarClass.assign(N, 0);
  for (size_t i = 0; i < classes.size(); ++i) {
    int32_t sum = 0;
    // A class is the sum of its byte codes and is compared with the pc constants in that form:
    // "AB" gives 65 + 66 = 131. The cast keeps bytes above 127 from counting as negative.
    for (char ch : classes[i]) sum += static_cast<unsigned char>(ch);
    P.MVarClass[i] = sum;
  }

  // From here on the cell arrays keep their size. Lexemes store addresses into MMod, CVArr, CVLen
  // and CVLenPtr, and a later resize would leave those pointers dangling.
  P.MMod.assign(N, TExtendedX87());
  P.CVArr.assign(N, nullptr);
  P.CVLen.assign(N, -1);
  P.CVLenPtr.resize(N);
  // Each cell starts with its own length. Lexemes hold the address of this pointer, not of the
  // length, so when a cell is redirected to the live length of a field or variable they follow it.
  for (int32_t i = 0; i < N; ++i) P.CVLenPtr[i] = &P.CVLen[i];
  P.MOverFunExpr.assign(N, std::string());
  P.lenMMod_1 = N - 1;
  // Sorts each value by trying a function call, a number, INF# and finally a name. The order
  // matters: whatever the first three refuse is taken for a name.
  for (int32_t i = 0; i < N; ++i) {
    const std::string& v = values[i];
    if (const int32_t oper = FunctionCellOper(v)) {
      // A call is marked by its negated opcode and its text is kept for the argument binding:
      // "STRCOMP(A,B)" stores -19.
      P.MMod[i] = TExtendedX87(-oper);
      P.MOverFunExpr[i] = v;
      continue;
    }
    TExtendedX87 number;
    if (!v.empty() && TextToExtendedA(v.data(), static_cast<int>(v.size()), number, FixedNumberSettings())) {
      P.MMod[i] = number;
      continue;
    }
    if (v == "INF#") {
      P.MMod[i] = kExtendedInfinity;
      continue;
    }
    // Marks a cell holding a name; the mark lies well below the negated opcodes, which end at -39.
    // A named constant's number replaces it in ConstCellsEval.
    P.MMod[i] = TExtendedX87(-1000);
    P.MOverFunExpr[i] = v;
    if (v.empty() || v[0] != '$') {
      FieldValid(v);
      P.MVarClass[i] = pcField;
    }
    // The name from the values line replaces the one from the names line, with its letters as
    // written there.
    P.MVarName[i] = v;
  }

  int32_t m = -1;
  if (!TryStrToIntA(Lines[5], m)) m = -1;
  if (m < 1) throw EPiStructure{kStruct4};
  // Computed in 64 bits, since adding 6 to a count near the top of int32_t would overflow. One
  // lexeme needs exactly 7 lines.
  if (static_cast<int64_t>(Lines.size()) != int64_t{m} + 6) throw EPiStructure{kStruct5};
  // The count and the number of lines are checked before this call so that it gets a consistent
  // text, and read again after it because both may have changed.
  PiCodeOptimize(Lines);
  if (!TryStrToIntA(Lines[5], m)) m = -1;
  if (m < 1) throw EPiStructure{kStruct41};
  if (static_cast<int64_t>(Lines.size()) != int64_t{m} + 6) throw EPiStructure{kStruct51};

  // Allocated once at the full count: StoreStrArg makes lexemes point into themselves, so they
  // must not be moved afterwards.
  P.PCod = std::make_unique<TLexema[]>(m);
  P.lenPCod_1 = m - 1;
  P.i_Lex = 0;
  // Constants come before lexemes, so one that cannot be converted stops the load before anything
  // is bound.
  ConstCellsEval();
  // Ascending order is required, because OperandType finds the type of an intermediate result in
  // the lexemes already bound.
  for (int32_t k = 0; k < m; ++k) BindLexeme(k);
}

void TLoader::ConstCellsEval() {
  for (int32_t c = 0; c < N; ++c) {
    // An unnamed constant cell already holds its number from the values line and is left alone.
    if (P.MVarClass[c] != pcConst || P.MVarName[c].empty()) continue;
    // $NOW takes the whole part of StartupDateTime, so 100.75 becomes 100: the day without its
    // time. These two names never reach the constant lookup.
    if (AsciiSameText(P.MVarName[c], "$NOW"))
      P.MMod[c] = TExtendedX87(static_cast<long double>(X87Trunc(StartupDateTime())));
    else if (AsciiSameText(P.MVarName[c], "$NOW_TIME"))
      P.MMod[c] = StartupTimeOfDay();
    else
      ConstCellEval(c);
  }
}

void TLoader::ConstCellEval(int32_t c) {
  TPiConstInfo info;
  // Looked up outside the try block, so a missing constant keeps its own message, while a
  // conversion failure is wrapped with the constant's name and value.
  ConstById(P.MVarName[c], info, true);
  try {
    switch (info.TypeConst) {
      case tcDATE: {
        static const TByteSet kDateDelims(". ");
        // Day, month and year in that order, split at points or blanks. TryEncodeDate then refuses
        // impossible dates such as day 31 of month 2.
        const int32_t day = StrToIntA(StrExtractWord(1, info.Value, kDateDelims, false));
        const int32_t month = StrToIntA(StrExtractWord(2, info.Value, kDateDelims, false));
        const int32_t year = StrToIntA(StrExtractWord(3, info.Value, kDateDelims, false));
        TDateTime d{};
        if (!TryEncodeDate(year, month, day, d))
          throw EConvertError(StrFormat("'%s' is not a valid date", U(info.Value).c_str()));
        P.MMod[c] = TExtendedX87(static_cast<long double>(d));
        break;
      }
      case tcTIME: P.MMod[c] = StrToTimeA(info.Value); break;
      case tcDATETIME: P.MMod[c] = StrToDateTimeA(info.Value); break;
      case tcREAL: {
        TExtendedX87 v;
        if (info.Value.empty() ||
            !TextToExtendedA(info.Value.data(), static_cast<int>(info.Value.size()), v, FixedNumberSettings()))
          throw Exception(StrFormat("Ошибка преобразования текста \"%s\" в число с плавающей точкой.",
                                    U(info.Value).c_str()));
        P.MMod[c] = v;
        break;
      }
      case tcINT: P.MMod[c] = TExtendedX87(static_cast<long double>(StrToIntA(info.Value))); break;
      case tcSTRING: {
        int32_t len = 0;
        // A string constant lives in the text slot and not in MMod. info ends with this call, so
        // the cell keeps the pointer PiProcConstTextAdd returns. The cell's name stands in when
        // the constant carries no identifier.
        P.CVArr[c] = PiProcConstTextAdd(P, info.Id.empty() ? P.MVarName[c] : info.Id, info.Value, len);
        P.CVLen[c] = len;
        break;
      }
      default: throw Exception("Не указан тип константы.");
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка вычисления константы \"%s\" со значением \"%s\":", U(P.MVarName[c]).c_str(),
                           U(info.Value).c_str()));
  }
}

TPPOperand TLoader::OperandBind(std::string_view cellText, bool*& none, IPiVar*& var, TStrSlot*& strSlot,
                                const int32_t**& lenSlot, int32_t lexIndex) {
  const int32_t c = CellNumber(cellText);
  // The default for constants and intermediate results is the cell itself: the lexeme that writes
  // this cell through rez feeds the one reading it here without a copy. Fields and variables
  // replace the defaults below.
  TPPOperand result = &P.MMod[c];
  strSlot = &P.CVArr[c];
  lenSlot = &P.CVLenPtr[c];
  var = nullptr;
  const std::string& name = P.MVarName[c];
  // Chooses between binding text and binding the 80-bit value. rezType of the lexeme must already
  // be set; a jump passes -1, so for it the expression's own flag decides.
  const bool strMode = P.SignStrExpression || (lexIndex >= 0 && P.PCod[lexIndex].rezType == rtString);
  if (P.MVarClass[c] == pcField) {
    FieldValid(name);
    if (strMode) {
      // The cell becomes an alias of the field's live buffer, which is why BindLexeme refuses a
      // field's cell as a result.
      P.CVArr[c] = Ctx.FieldBuffFChPtrGet(name);
      // Without a live length the cell keeps the length pointer it had.
      if (int32_t* len = Ctx.FieldBuffLenPtrGet(name)) P.CVLenPtr[c] = len;
    } else if (long double* value = Ctx.FieldValuePtrGet(name)) {
      // The field keeps its value as a long double whose first ten bytes
      // are the 80-bit value itself.
      result = reinterpret_cast<TExtendedX87*>(value);
    }
    // When the context has no flag for the field, the lexeme keeps the pointer it started with.
    if (bool* isNone = Ctx.FieldIsNonePtrGet(name)) none = isNone;
    PiProcFieldUseRegister(P, name);
  } else if (P.MVarClass[c] == pcVar) {
    IPiVar* v = VarById(name);
    var = v;
    none = v->PiIsNonePtr();
    if (strMode) {
      P.CVArr[c] = VarChars(v);
      P.CVLenPtr[c] = v->PiLoadedLenPtr();
    } else {
      result = v->PiValuePtr();
    }
    CheckVarSource(v);
    PiProcVarUseRegister(P, v);
  }
  return result;
}

// rtNONE means the type is unknown, which also covers an operand that is no valid cell number.
// Nothing is raised for an unknown name; ResultType decides what to do with the gap.
enumResType TLoader::OperandType(std::string_view operand, int32_t lexIndex) {
  int32_t c = -1;
  if (!TryStrToIntA(operand, c) || c < 0 || c >= N) return rtNONE;
  const std::string& name = P.MVarName[c];
  switch (P.MVarClass[c]) {
    case pcField: {
      const TExpressionContextFields& fields = Ctx.ContextFields();
      const int32_t i = fields.FieldIndexByName(name);
      if (i < 0) return rtNONE;
      const TExpressionContextFieldInfo* info = &fields.Fields()[i];
      if (info->FieldInf) return TypeOfField(static_cast<const IRunField*>(info->FieldInf)->TypeField());
      if (info->FieldDS) return TypeOfField(info->TypeFieldDS);
      return rtNONE;
    }
    case pcConst: {
      TPiConstInfo ci;
      if (!name.empty() && ConstById(name, ci, false)) return TypeOfConst(ci.TypeConst);
      if (!name.empty()) return rtNONE;
      // An unnamed constant is numeric unless its value is infinite as a double, so an INF# cell
      // has no type.
      return std::isfinite(static_cast<double>(P.MMod[c].Value())) ? rtNumeric : rtNONE;
    }
    case pcVar: {
      IPiVar* v = Names ? Names->PiVarByID(name, false) : nullptr;
      return v ? v->PiRezType(Ctx) : rtNONE;
    }
    default: {
      static const TByteSet kSemicolon(";");
      // Searches backwards so that the nearest earlier writer of the cell decides: for lexeme 5
      // the order is 4, 3, 2, 1, 0. The result field is compared as text with the operand.
      for (int32_t j = lexIndex - 1; j >= 0; --j)
        if (StrExtractWord(1, Lines[6 + j], kSemicolon, false) == operand) return P.PCod[j].rezType;
      return rtNONE;
    }
  }
}

enumResType TLoader::ResultType(TLexema& lex, const std::vector<std::string>& fields, int32_t lexIndex) {
  const enumResType t = OperationByNum(lex.oper).retType;
  // rtStrNum in the table means that the type depends on the operands, which is worked out for
  // operation 3 alone.
  if (t != rtStrNum) return t;
  if (lex.oper != 3) return rtNONE;
  const enumResType t1 = OperandType(fields[1], lexIndex), t2 = OperandType(fields[3], lexIndex);
  const bool has1 = t1 != rtNONE, has2 = t2 != rtNONE;
  // One known type wins over an unknown one, and two equal types stand. For example, unknown with
  // rtDate gives rtDate.
  if (has1 != has2 || (has1 && t1 == t2)) return has2 ? t2 : t1;
  if (t1 == rtString || t2 == rtString) return rtString;
  // A date and a time, in either order, make a date-time. Whatever is left, such as a date with a
  // number or two unknown types, is numeric.
  if ((t1 == rtDate && t2 == rtTime) || (t1 == rtTime && t2 == rtDate)) return rtDtTm;
  return rtNumeric;
}

// ---- function arguments

std::vector<std::string> TLoader::ArgList(int32_t cell, std::string& callText) {
  callText = P.MOverFunExpr[cell];
  std::string_view rest = callText;
  if (const size_t open = rest.find('('); open != std::string_view::npos) rest = rest.substr(open + 1);
  if (rest.find(')') != std::string_view::npos) rest.remove_suffix(1);
  static const TByteSet kComma(",");
  std::vector<std::string> words;
  const int count = StrWordCount(rest, kComma);
  for (int i = 1; i <= count; ++i) words.emplace_back(TrimText(StrExtractWord(i, rest, kComma, false)));
  return words;
}

// A date constant: a day number, or at most seven words of a date and time.
bool DateConstValid(std::string_view text, char dateSep, char timeSep) {
  // Only a scratch value: the constant stays text in the program, and this function just tells
  // whether it can be read as a date.
  TExtendedX87 v;
  if (!text.empty() && TextToExtendedA(text.data(), static_cast<int>(text.size()), v, FixedNumberSettings()))
    return true;
  // Built at run time because the separators belong to the program. The length 3 below keeps the
  // closing zero out of the set.
  const char delims[] = {' ', dateSep, timeSep, 0};
  const TByteSet set(std::string_view(delims, 3));
  if (StrWordCount(text, set) > 7) return false;
  return TextToDateTimeByWords(text, v, 0, dateSep, timeSep);
}

// argNo counts from zero, so 2 needs at least three arguments. The result is never empty, which
// lets callers look at its first character.
std::string TLoader::Argument(int32_t cell, int32_t argNo, std::string& callText) {
  const auto words = ArgList(cell, callText);
  if (argNo < 0 || static_cast<int32_t>(words.size()) < argNo + 1)
    throw Exception(StrFormat(kArgList, U(callText).c_str()));
  if (words[argNo].empty()) throw Exception(StrFormat(kArgBad, U(callText).c_str()));
  return words[argNo];
}

// Resolves an argument in a fixed order: a $ name as a constant, then as a variable, and anything
// else as a field. The fields and variables used are registered with the program on the way.
TArg TLoader::ArgBind(int32_t cell, int32_t argNo, TArgKind kind) {
  std::string callText;
  const std::string arg = Argument(cell, argNo, callText);
  TArg a;
  TPiConstInfo ci;
  if (arg[0] == '$' && ConstById(arg, ci, false)) {
    a.IsConst = true;
    if (kind == akDate && !DateConstValid(ci.Value, P.DateSep, P.TimeSep))
      throw Exception(StrFormat(kArgDate, U(arg).c_str(), U(ci.Value).c_str()));
    if (kind == akNum) {
      TExtendedX87 v;
      if (ci.Value.empty() ||
          !TextToExtendedA(ci.Value.data(), static_cast<int>(ci.Value.size()), v, FixedNumberSettings()))
        throw Exception(StrFormat(kArgNum, U(arg).c_str(), U(ci.Value).c_str()));
      a.StrSlot = &P.CVArr[cell];
    }
    a.Chars = PiProcConstTextAdd(P, arg, ci.Value, a.ConstLen);
    return a;
  }
  if (arg[0] == '$') {
    IPiVar* v = VarById(arg);
    const enumVarKind vk = v->PiVarKind();
    // Other kinds of variable are refused even when they exist and are loaded.
    if (vk != vkVarExpression && vk != vkVarMetalang && vk != vkVarHeader)
      throw Exception(StrFormat(kArgVarKind, U(arg).c_str()));
    a.Var = v;
    a.None = v->PiIsNonePtr();
    a.Chars = VarChars(v);
    a.LenPtr = v->PiLoadedLenPtr();
    if (kind == akNum) a.Value = v->PiValuePtr();
    if (vk == vkVarMetalang) CheckVarSource(v);
    PiProcVarUseRegister(P, v);
    return a;
  }
  const TTypeFieldKindSet types = kind == akNum ? TTypeFieldKindSet{tfREAL, tfINT} : TTypeFieldKindSet{};
  std::string name = arg;
  std::string msg;
  int32_t npp = 0;
  // A bare number is a field's number and not a literal: STRLEN(3) takes the text of field 3. It
  // is turned into the field's name, which the calls below need.
  if (TryStrToIntA(arg, npp)) {
    if (!Ctx.FieldNPPValid(npp, msg, types)) throw Exception(WrapMessage(StrFormat(kArgFieldNpp, npp), msg));
    name = Ctx.FieldNameByNPP(npp);
    if (name.empty()) throw Exception(WrapMessage(StrFormat(kArgFieldNppName, npp), msg));
  } else if (!Ctx.FieldNameValid(arg, msg, types)) {
    throw Exception(WrapMessage(StrFormat(kArgFieldName, U(callText).c_str()), msg));
  }
  a.None = Ctx.FieldIsNonePtrGet(name);
  if (kind == akStr) {
    a.Chars = Ctx.FieldBuffFChPtrGet(name);
    a.LenPtr = Ctx.FieldBuffLenPtrGet(name);
  } else {
    // The same ten-byte view of the field's long double as in OperandBind. A null pointer passes
    // through and is tested in StoreDateOrNumArg.
    a.Value = reinterpret_cast<TExtendedX87*>(Ctx.FieldValuePtrGet(name));
    if (kind == akNum) {
      a.Chars = Ctx.FieldBuffFChPtrGet(name);
      a.LenPtr = Ctx.FieldBuffLenPtrGet(name);
    }
  }
  PiProcFieldUseRegister(P, name);
  return a;
}

void TLoader::StoreStrArg(TLexema& lex, int slot, const TArg& a) {
  // A constant has no live length, so its length is stored in the lexeme and the length pointer is
  // aimed at it. The numbers used are the ones COPY fills with its own arguments, so their meaning
  // depends on the opcode.
  int32_t* ownLen = slot == 1 ? &lex.copyfor2 : slot == 2 ? &lex.copyfor3 : &lex.copyfor_point_zero;
  int32_t* len = a.LenPtr;
  if (a.IsConst) {
    *ownLen = a.ConstLen;
    len = ownLen;
    if (slot == 1) lex.ConstText1 = true;
    if (slot == 2) lex.ConstText2 = true;
  }
  bool* usage = a.Var ? a.Var->PiUsagePtr() : nullptr;
  const auto assign = [&](const char*& chars, int32_t*& lenPtr, bool*& none, IPiVar*& var, bool*& varUsage) {
    chars = a.Chars;
    lenPtr = len;
    // An argument without a flag leaves the lexeme's own pointer in place.
    if (a.None) none = a.None;
    var = a.Var;
    varUsage = usage;
  };
  // The third argument shares the second one's none flag.
  if (slot == 1)
    assign(lex.strfuncfor1, lex.lenptrstrfuncfor1, lex.pbool_isnone_arg1, lex.Var1Arg, lex.Var1Usage);
  else if (slot == 2)
    assign(lex.strfuncfor2, lex.lenptrstrfuncfor2, lex.pbool_isnone_arg2, lex.Var2Arg, lex.Var2Usage);
  else
    assign(lex.copyfor1, lex.lenptrstrfuncfor3, lex.pbool_isnone_arg2, lex.Var3Arg, lex.Var3Usage);
}

// Date and numeric arguments: the 80-bit value of a field (and, for the
// numeric functions, of a variable) is bound at once; a constant stays text
// and is converted by the function, as is a variable's text for the dates.
void TLoader::StoreDateOrNumArg(TLexema& lex, int slot, const TArg& a, TArgKind kind) {
  StoreStrArg(lex, slot, a);
  TPPOperand& operand = slot == 1 ? lex.arg1 : lex.arg2;
  // A variable's value is bound for numeric arguments only. With no value, as for a constant, the
  // operand stays null from BindFunction and the text has to be used.
  if (a.Value && (kind == akNum || !a.Var)) operand = a.Value;
  if (a.StrSlot) (slot == 1 ? lex.arg1Str : lex.arg2Str) = a.StrSlot;
  if (a.IsConst) (slot == 1 ? lex.bool_isnone_arg1 : lex.bool_isnone_arg2) = false;
}

void TLoader::ModeConstBind(int32_t cell, int32_t argNo, TLexema& lex) {
  std::string callText;
  const std::string arg = Argument(cell, argNo, callText);
  TPiConstInfo ci;
  if (!ConstById(arg, ci, false)) throw Exception(StrFormat(kArgBad, U(arg).c_str()));
  int32_t len = 0;
  lex.ValueBuffFChPtr = PiProcConstTextAdd(P, arg, ci.Value, len);
  const std::string& t = ci.Value;
  switch (lex.oper) {
    case 37: {
      TExtendedX87 v;
      // Written as a negated comparison so that a value that is not a number is refused along with
      // zero and negatives.
      if (t.empty() || !TextToExtendedA(t.data(), static_cast<int>(t.size()), v, FixedNumberSettings()) ||
          !(v.Value() > 0))
        throw Exception(StrFormat(kArgNum, U(arg).c_str(), U(t).c_str()));
      break;
    }
    case 38:
    case 39: {
      bool ok = !t.empty();
      int64_t n = 0;
      if (ok) {
        try {
          n = PCharToInt64(t.data(), static_cast<int>(t.size()));
        } catch (const EConvertError&) {
          ok = false;
        }
      }
      if (!ok || n <= 0) throw Exception(StrFormat(kArgInt, U(arg).c_str(), U(t).c_str()));
      break;
    }
    case 24:
    case 25:
      // One letter at most, and its case counts: M and m are different units. Empty text passes
      // this line and is refused by the next test before t[0] is read.
      if (t.size() > 1) throw Exception(StrFormat(kArgLen, U(t).c_str()));
      // An empty unit names no unit either.
      if (t.empty() || std::string_view("DMYhmsz").find(t[0]) == std::string_view::npos) {
        lex.ValueBuffFChPtr = nullptr;
        throw Exception(StrFormat(kArgUnit, U(t).c_str()));
      }
      break;
    default: break;
  }
}

// The live state of the field named by the cell. The value variant and the
// decimal separators exist for data-set fields only and are bound for
// CHECKVALUE alone, which reads them.
void TLoader::FieldBuffBind(int32_t cell, TLexema& lex, bool withCheckState) {
  const std::string name = P.MVarName[cell];
  FieldValid(name);
  lex.ValueBuffStrPtr = Ctx.FieldBuffFChPtrGet(name);
  lex.ValueBuffFChPtr = lex.ValueBuffStrPtr;
  lex.ValueBuffLenPtr = Ctx.FieldBuffLenPtrGet(name);
  lex.ValueIsNullPtr = Ctx.FieldIsNullPtrGet(name);
  lex.ValueValIsNullStrPtr = Ctx.FieldValIsNullStrPtrGet(name);
  lex.ValueValIsNullLenPtr = Ctx.FieldValIsNullLenPtrGet(name);
  lex.ValueIsEmptyPtr = Ctx.FieldIsEmptyPtrGet(name);
  lex.ValueValIsEmptyStrPtr = Ctx.FieldValIsEmptyStrPtrGet(name);
  lex.ValueValIsEmptyLenPtr = Ctx.FieldValIsEmptyLenPtrGet(name);
  lex.ValueIsNepredPtr = Ctx.FieldIsNepredPtrGet(name);
  lex.ValueValIsNepredStrPtr = Ctx.FieldValIsNepredStrPtrGet(name);
  lex.ValueValIsNepredLenPtr = Ctx.FieldValIsNepredLenPtrGet(name);
  // Other callers leave these two pointers as they are in the lexeme.
  if (withCheckState) {
    lex.ValueVariantValuePtr = static_cast<EnumVariantValue*>(Ctx.FieldVariantValuePtrGet(name));
    lex.ValueDecimalSepArrPtr = Ctx.FieldDecimalSepArrPtrGet(name);
  }
  if (bool* none = Ctx.FieldIsNonePtrGet(name)) lex.pbool_isnone_arg1 = none;
  PiProcFieldUseRegister(P, name);
}

void TLoader::BindFunction(TLexema& lex, const std::vector<std::string>& f) {
  // Functions take text through the strfuncfor pointers, so the operand pointers stay null except
  // where a date, a number or GETSTR fills them.
  lex.arg1 = lex.arg2 = nullptr;
  lex.arg1Str = lex.arg2Str = nullptr;
  const int32_t oper = lex.oper;
  if (oper == 31) {  // GETSTR
    // The translator writes the variable's cell as the call's argument
    // (CopyArg1_) and no operand; an operand cell, where a text gives one,
    // comes first.
    const int32_t c = CellNumber(StrToIntA(TrimText(f[1])) >= 0 ? f[1] : f[4]);
    if (P.MVarClass[c] != pcVar) throw Exception(kGetStr);
    IPiVar* v = VarById(P.MVarName[c]);
    lex.Var1Arg = v;
    lex.Var1Usage = v->PiUsagePtr();
    lex.pbool_isnone_arg1 = v->PiIsNonePtr();
    // The cell is redirected to the variable's loaded text before the lexeme takes the addresses
    // of its slots, so reading through arg1Str and arg1Len reaches the live text.
    P.CVArr[c] = VarChars(v);
    P.CVLenPtr[c] = v->PiLoadedLenPtr();
    lex.arg1Str = &P.CVArr[c];
    lex.arg1Len = &P.CVLenPtr[c];
    lex.arg1 = &P.MMod[c];
    PiProcVarUseRegister(P, v);
    *lex.Var1Usage = true;
    return;
  }
  // For the remaining functions field 4 names the cell that holds the call or the field's name.
  const int32_t cell = CellNumber(f[4]);
  switch (oper) {
    case 13: {  // COPY
      FieldBuffBind(cell, lex, false);
      lex.copyIsEmptyPtr = lex.ValueIsEmptyPtr;
      // The first number is stored less one, and the second is kept along with its successor: "3"
      // and "4" give 2, 4 and 5.
      lex.copyfor2 = StrToIntA(TrimText(f[5])) - 1;
      lex.copyfor3 = StrToIntA(TrimText(f[6]));
      lex.copyfor_point_zero = lex.copyfor3 + 1;
      break;
    }
    case 14: {  // CHECKVALUE
      std::string argText = P.MVarName[cell];
      if (argText.empty()) {
        const std::string& call = P.MOverFunExpr[cell];
        // The prefix "CHECKVALUE(" takes 11 bytes and the closing bracket one more:
        // "CHECKVALUE(A,$B)" has 16 bytes, and the 4 from offset 11 are "A,$B". The size test
        // ensures at least one byte between the brackets.
        if (call.size() > 12) argText = call.substr(11, call.size() - 12);
      }
      if (argText.empty()) throw Exception(kCheckValue);
      const auto parts = SplitOutsideQuotes(argText, ',');
      if (parts.size() <= 1) {
        FieldBuffBind(cell, lex, true);
        break;
      }
      const std::string saved = P.MVarName[cell];
      // FieldBuffBind reads the field's name from the cell, so the first argument stands there for
      // the length of the call and the full text is put back after it.
      P.MVarName[cell] = std::string(TrimText(parts[0]));
      FieldBuffBind(cell, lex, true);
      P.MVarName[cell] = saved;
      const std::string variantId(TrimText(parts[1]));
      TPiConstInfo ci;
      if (variantId.empty() || !ConstById(variantId, ci, false))
        throw Exception(StrFormat(kArgBad, U(variantId).c_str()));
      lex.VariantValue_2arg = StrToVariantValueByName(ci.Value);
      lex.copyfor2 = lex.VariantValue_2arg;
      // Slot 2 keeps a constant's length in copyfor3; slot 1 would overwrite the variant just
      // stored in copyfor2.
      if (parts.size() == 3) StoreStrArg(lex, 2, ArgBind(cell, 2, akStr));
      break;
    }
    case 15:
    case 16:
    case 35:
      FieldBuffBind(cell, lex, false);
      lex.copyfor2 = lex.copyfor3 = lex.copyfor_point_zero = 0;
      break;
    case 19: case 20: case 21: case 23: case 28: case 30: case 38: case 39:
      StoreStrArg(lex, 1, ArgBind(cell, 0, akStr));
      StoreStrArg(lex, 2, ArgBind(cell, 1, akStr));
      // Of this group only 38 and 39 take a third argument, a positive whole number.
      if (oper >= 38) ModeConstBind(cell, 2, lex);
      break;
    case 22: case 26: case 27:
      StoreStrArg(lex, 1, ArgBind(cell, 0, akStr));
      break;
    case 24: case 25:
      StoreDateOrNumArg(lex, 1, ArgBind(cell, 0, akDate), akDate);
      StoreDateOrNumArg(lex, 2, ArgBind(cell, 1, akDate), akDate);
      ModeConstBind(cell, 2, lex);
      break;
    case 29:
      StoreStrArg(lex, 1, ArgBind(cell, 0, akStr));
      ModeConstBind(cell, 1, lex);
      break;
    case 32: case 33: case 36:
      StoreDateOrNumArg(lex, 1, ArgBind(cell, 0, akNum), akNum);
      break;
    case 34:
      StoreStrArg(lex, 1, ArgBind(cell, 0, akStr));
      StoreStrArg(lex, 2, ArgBind(cell, 1, akStr));
      StoreStrArg(lex, 3, ArgBind(cell, 2, akStr));
      break;
    case 37:
      StoreDateOrNumArg(lex, 1, ArgBind(cell, 0, akNum), akNum);
      StoreDateOrNumArg(lex, 2, ArgBind(cell, 1, akNum), akNum);
      ModeConstBind(cell, 2, lex);
      break;
    default: break;
  }
}

// The seven fields are the result cell, the first operand or a jump's target, the operation, the
// second operand, the cell of a call or of a jump's condition, and two numbers used by COPY, the
// first of which is also a jump's flag.
void TLoader::BindLexeme(int32_t k) {
  const auto f = SplitOutsideQuotes(Lines[6 + k]);
  if (f.size() != 7) throw EPiStructure{kStruct6};
  TLexema& lex = P.PCod[k];
  const int32_t oper = StrToIntA(TrimText(f[2]));
  if (oper < 0 || oper > kOperationCount) throw EPiStructure{kStructOper};
  lex.oper = static_cast<uint8_t>(oper);
  // A negative number means the lexeme writes no result, and the rez pointers stay null.
  if (StrToIntA(f[0]) >= 0) {
    const int32_t c = CellNumber(f[0]);
    if (P.MVarClass[c] == pcField) throw EPiStructure{kStructFieldResult};
    lex.rez = &P.MMod[c];
    lex.rezStr = &P.CVArr[c];
    lex.rezLen = &P.CVLen[c];
    // Points the cell back at its own length, in case an earlier binding aimed it at a variable's
    // live one.
    P.CVLenPtr[c] = &P.CVLen[c];
  }
  // Must come before the operands, because OperandBind reads this type to choose between text and
  // number.
  lex.rezType = oper == 0 ? rtNONE : ResultType(lex, f, k);
  IPiVar* var = nullptr;
  switch (oper) {
    case 0: {
      // The variable goes into a local that is dropped, so a jump has no Var1Arg and gets no usage
      // pointer below.
      lex.arg1 = OperandBind(f[4], lex.pbool_isnone_arg1, var, lex.arg1Str, lex.arg1Len, -1);
      // Lexemes are numbered from zero: of five, lexeme 2 may jump to 3 or 4 only.
      const int32_t target = StrToIntA(f[1]);
      // Jumps only go forward, so every run ends.
      if (target <= k || target > P.lenPCod_1) throw EPiStructure{kStructJump};
      lex.gotonumberlex = target;
      lex.gotoflag = TExtendedX87(StrToIntA(f[5]));
      break;
    }
    case 17:
      lex.arg1 = OperandBind(f[1], lex.pbool_isnone_arg1, lex.Var1Arg, lex.arg1Str, lex.arg1Len, k);
      break;
    default:
      // Leaves operations 1 to 12 and 18 as the ones with two operands. Functions return early
      // because StoreStrArg and the GETSTR branch set their usage pointers themselves.
      if ((oper >= 13 && oper <= 16) || oper >= 19) {
        BindFunction(lex, f);
        return;
      }
      lex.arg1 = OperandBind(f[1], lex.pbool_isnone_arg1, lex.Var1Arg, lex.arg1Str, lex.arg1Len, k);
      lex.arg2 = OperandBind(f[3], lex.pbool_isnone_arg2, lex.Var2Arg, lex.arg2Str, lex.arg2Len, k);
      break;
  }
  if (lex.Var1Arg) lex.Var1Usage = lex.Var1Arg->PiUsagePtr();
  if (lex.Var2Arg) lex.Var2Usage = lex.Var2Arg->PiUsagePtr();
}

}  // namespace

// Throws the plain reason and catches it at once, so that RaiseWrapped can put the failed search
// around it as for any other exception.
[[noreturn]] void RaiseVarNotFound(std::string_view id) {
  try {
    throw Exception(StrFormat("Не найдена переменная с идентификатором \"%s\".", Cp1251ToUtf8(id).c_str()));
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска переменной с идентификатором \"%s\".", Cp1251ToUtf8(id).c_str()));
  }
}

// An empty message means success. Otherwise the program is still returned, never null, but may
// lack lexemes or have unbound ones, so callers must test the message before running it. The
// program keeps pointers to the owners, the context and the names source, which must therefore
// outlive it.
TPiProcPtr PiCodeLoad(std::string_view text, std::string& message, IPiCodeOwner* rule, IPiCodeOwner* var,
                      bool strExpression, TExpressionContext& context, IPiCodeNames* names) {
  message.clear();
  auto proc = std::make_unique<TPiProc>();
  TPiProc& p = *proc;
  p.SignStrExpression = strExpression;
  p.fMDRule = rule;
  p.fMDVar = var;
  p.FContext = &context;
  p.FNames = names;
  // The owners' field lists are emptied before loading, so entries of an earlier load do not
  // remain.
  if (rule) rule->PiFieldsClear();
  if (var) var->PiFieldsClear();
  try {
    TLoader(p, context, names).Load(text);
  } catch (const EPiStructure& e) {
    message = e.Message;
  }
  return proc;
}

// Reads the opcode of the first lexeme without building a program. It needs six header lines and
// one lexeme of seven fields, and unlike PiCodeLoad it raises an Exception when they are missing.
int32_t PiCodeFirstOperation(std::string_view text) {
  const auto lines = SplitTextLines(text);
  if (lines.size() < 7) throw Exception(kStruct6);
  const auto f = SplitOutsideQuotes(lines[6]);
  if (f.size() != 7) throw Exception(kStruct6);
  return StrToIntA(TrimText(f[2]));
}

}  // namespace zavek::pi
