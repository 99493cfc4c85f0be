/*
 * Computes rows of analytic tables from the records of a data set and passes them to file managers
 * shared by tables with the same key. Preparation gives each table its own expression context and
 * readies variables, constants, rules and fields in that order. For a record the variables run
 * first, the rule chain decides whether it is taken, and the fields then render fixed-width text.
 * The row is saved at once or held in memory until StoreHeldRows supplies its order number.
 * SaveTableData finally converts the binary file to text.
 */
#include "runtime/MDETable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Common/kernel/DateTimeTextA.h"
#include "Common/kernel/ExtendedX87.h"
#include "Common/kernel/NumTextA.h"
#include "Common/strdll/StrDll.h"
#include "Common/system/SystemInfo.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/AsciiCase.h"
#include "platform/ProgramLog.h"
#include "rules/ExpressionContext.h"
#include "rules/ModelEngine.h"
#include "rules/RuleChain.h"
#include "rules/RuleParser.h"
#include "rules/VarRun.h"
#include "runtime/MDEIndex.h"
#include "runtime/TableFileInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/ModelSupport.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "runtime/TableFileManager.h"

namespace zavek {

namespace {

const std::string kNoId;
// Bit flags for the Options argument of FieldByID and FieldByNPP; 3 combines both.
constexpr int32_t kRaise = 1;
constexpr int32_t kIgnoreCase = 2;
constexpr int32_t kCountWidth = 23;
// Dates and times are formatted into at most this many bytes.
constexpr int32_t kDateTextSize = 256;

// The decimal digits of the integer part, "-" before a negative one; false
// when the value has no integer part that fits.
bool IntegerDigits(long double v, char* out, int32_t& len) {
  int64_t i = 0;
  if (!IntegerPartOf(v, i)) return false;
  // The magnitude is formed in unsigned arithmetic because that of the lowest value,
  // 9223372036854775808, does not fit int64_t.
  len = UInt64ToDigits(out, i < 0 ? 0 - static_cast<uint64_t>(i) : static_cast<uint64_t>(i), i < 0);
  return true;
}

}  // namespace

bool IntegerPartOf(long double v, int64_t& out) {
  // NaN would pass both comparisons below and reach the cast, so it is turned away first.
  if (!std::isfinite(v)) return false;
  const long double t = std::trunc(v);
  // The lower limit itself fits int64_t and the upper one does not, hence the different
  // comparisons. Casting a value outside them is undefined behaviour.
  if (t < -9223372036854775808.0L || t >= 9223372036854775808.0L) return false;
  out = static_cast<int64_t>(t);
  return true;
}

// ---- TMDETableField -------------------------------------------------------------

TMDETableField::TMDETableField() = default;
TMDETableField::~TMDETableField() = default;

// Made on first use and kept: a repeated PrepBy resets the same rule object instead of replacing
// it.
TMDORule& TMDETableField::ExprRule() {
  if (!fExprRule) fExprRule = std::make_unique<TMDORule>(nullptr);
  return *fExprRule;
}

void TMDETableField::PrepBy(const TMDOTableField* Rec, TExpressionContext& Context, const TMDODataset& DataSet) {
  try {
    fTableField = Rec;
    FuncArgFieldVals.clear();
    TMDORule& rule = ExprRule();
    rule.Init();
    rule.ID = Rec->Id;
    rule.Expression = Rec->Expression;
    rule.IsActive = raActiveOn;
    int32_t width = kCountWidth;
    // A count field never evaluates its expression, so it keeps the fixed width. Any other field
    // needs an upper bound for its text, since the result buffer is sized once, and preparation
    // fails when none can be found.
    if (Rec->AggrKind != akCNT) {
      const bool isText = Rec->TypeField == tfSTRING;
      width = RuleMaxResultLength(Rec->Expression, &Context, isText);
      if (width <= 0)
        throw Exception(StrFormat("Не удалось вычислить длину результата выражения \"%s\" для поля \"%s\".",
                                  MsgText(Rec->Expression).c_str(), MsgText(Rec->Id).c_str()));
      rule.Prep_Expression(Context, isText);
    }
    // Sizes the result buffer; from here on a longer result raises in PutText.
    Bind(Rec, width);
    FmtSettings = TFormatSettings::UserDefault();
    FmtSettings.CurrencyFormat = 1;
    FmtSettings.NegCurrFormat = 5;
    FmtSettings.ThousandSeparator = 0;
    FmtSettings.DecimalSeparator = DataSet.DecimalSep;
    if (Rec->TypeField == tfINT) {
      FmtSettings.CurrencyDecimals = 0;
    } else if (Rec->TypeField == tfREAL && !Rec->IsAggrField()) {
      // A plain real field takes its decimals from the data set field of the same id, limited to
      // 0..18, or uses 4 when there is none. An aggregated real field keeps the user default.
      const TMDODatasetField* same = DataSet.Fields().FieldByID(Rec->Id);
      FmtSettings.CurrencyDecimals = static_cast<unsigned char>(same ? std::clamp(same->WidthRec.n, 0, 18) : 4);
    }
    // Two decimals give "0.00"; an integer field, with none, gives "0.".
    FloatFormat = "0." + std::string(FmtSettings.CurrencyDecimals, '0');
    switch (Rec->TypeField) {
      case tfDATE:
        DateTimeFormat = DataSet.DateFormat;
        break;
      case tfTIME:
        DateTimeFormat = DataSet.TimeFormat;
        break;
      case tfDATETIME:
        DateTimeFormat = DataSet.DtTmFormat;
        break;
      default:
        DateTimeFormat.clear();
        break;
    }
    if (Rec->AggrKind == akSUMMAXFOR || Rec->AggrKind == akSUMMINFOR) {
      const int32_t n = enumAggrKindInfos[Rec->AggrKind].GroupFuncArgCount;
      // Arguments are numbered from 1 in the expression but stored from 0, so argument 1 is later
      // read as ArgText(0).
      for (int32_t k = 1; k <= n; ++k) {
        const std::string id = GetParamInBrackets(Rec->AggrExpression, k);
        TMDODatasetField* f = DataSet.Fields().FieldByID(id, TOptionFindByStrIdSet{fbsIgnoreCase});
        if (!f)
          throw Exception(StrFormat("Не найдено поле \"%s\" набора данных, заданное аргументом функции \"%s\".",
                                    MsgText(id).c_str(), MsgText(Rec->AggrExpression).c_str()));
        // Keeps a pointer to the data set field, not its value, so that ArgText and ArgValue read
        // whatever the field holds for the current record.
        FuncArgFieldVals.push_back({id, f});
      }
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка подготовки поля \"%s\".", MsgText(Rec ? Rec->Id : std::string()).c_str()));
  }
}

void TMDETableField::MakeNewRecord(TExpressionContext& Context, TStrDll* StrDll) {
  try {
    if (AggrKind() == akCNT) {
      FieldMakeResult(nullptr, 0, false, 0);
      return;
    }
    TMDORule& rule = ExprRule();
    enumErrorCriticalLevel critical = eclContinue;
    // The returned truth value is not used: the field needs only the text and number that the
    // evaluation leaves in the rule.
    RuleExecute(Context, rule, critical, StrDll);
    // Tells FieldMakeResult that the result is text, from which a numeric field has to parse its
    // number.
    const bool textResult = rule.PiCod && rule.PiCod->ResultType() == rtString;
    FieldMakeResult(rule.ResultStrPtr, rule.ResultStrPtr ? rule.ResultStrLen : 0, textResult,
                    rule.ResultCurrency.Value());
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка вычисления значения поля \"%s\" в методе TMDETableField.FieldMake().",
                           MsgText(Id()).c_str()));
  }
}

// Once HoldArg has been called the held copy answers, otherwise the live data set field does. A
// missing argument or an unset value gives empty text. The returned pointer is only a view of that
// storage and must be used before the storage changes.
void TMDETableField::ArgText(size_t n, const char*& p, int32_t& len) const {
  p = "";
  len = 0;
  if (fArgsHeld) {
    if (n < fHeldArgs.size()) {
      p = fHeldArgs[n].Text.data();
      len = static_cast<int32_t>(fHeldArgs[n].Text.size());
    }
    return;
  }
  const TMDODatasetField* f = n < FuncArgFieldVals.size() ? FuncArgFieldVals[n].FieldDS : nullptr;
  if (f && f->PValueString && *f->PValueString && f->PValueStringLen) {
    p = *f->PValueString;
    len = std::max(*f->PValueStringLen, 0);
  }
}

// Chooses its source as ArgText does; a missing argument counts as 0.
long double TMDETableField::ArgValue(size_t n) const {
  if (fArgsHeld) return n < fHeldArgs.size() ? fHeldArgs[n].Value : 0.0L;
  const TMDODatasetField* f = n < FuncArgFieldVals.size() ? FuncArgFieldVals[n].FieldDS : nullptr;
  return f ? f->ValueCurrency.Value() : 0.0L;
}

// Grows the list as needed, so arguments may arrive in any order. The text is copied because the
// caller's buffer is released after the rows are stored.
void TMDETableField::HoldArg(size_t n, const char* p, int32_t len, long double value) {
  if (fHeldArgs.size() <= n) fHeldArgs.resize(n + 1);
  fHeldArgs[n].Text.assign(p, static_cast<size_t>(std::max(len, 0)));
  fHeldArgs[n].Value = value;
  fArgsHeld = true;
}

// Turns an evaluated result into the field's fixed-width text and, unless the field is a string,
// its number. Infinity serves as the mark for "no value" and leads to blank text, which keeps an
// unreadable number apart from a real zero.
void TMDETableField::FieldMakeResult(const char* text, int32_t len, bool textResult, long double numeric) {
  const enumTypeField type = TypeField();
  long double value = numeric;
  if (AggrKind() == akCNT) value = 0;
  if ((type == tfREAL || type == tfINT) && textResult && AggrKind() != akCNT) {
    // Stays in place when the text is empty, too long or not convertible.
    value = HUGE_VALL;
    const std::string_view t(text ? text : "", static_cast<size_t>(std::max(len, 0)));
    // The last point or comma is taken as the decimal separator. It may use one extra character:
    // up to 19 characters pass without a separator and 20 with one.
    const size_t sep = t.find_last_of(".,");
    const size_t limit = sep == std::string_view::npos ? 19 : 20;
    if (!t.empty() && t.size() <= limit) {
      // The number conversion reads "." only.
      std::string point(t);
      std::replace(point.begin(), point.end(), ',', '.');
      try {
        const long double v = StrToFloatPointA(point.data(), static_cast<int>(point.size())).Value();
        bool ok = true;
        if (type == tfINT) {
          char digits[32];
          int32_t n = 0;
          // The integer part must be spelled exactly as its digits. "12,50" passes because "12"
          // equals the text before the comma, while "007" yields "7" and is refused.
          ok = IntegerDigits(v, digits, n) && std::string_view(digits, static_cast<size_t>(n)) == t.substr(0, sep);
        }
        if (ok) value = v;
      } catch (const std::exception& e) {
        // A failed conversion is logged and not raised, so the record goes on with this field
        // blank.
        LogText(StrFormat("Ошибка вычисления значения поля \"%s\" в методе TMDETableField.FieldMake(): %s.",
                          MsgText(Id()).c_str(), e.what()));
      }
    }
  }
  const bool hasValue = std::isfinite(value);
  char buf[kFloatTextBufferSize];
  int32_t n = 0;
  const char* out = buf;
  if (hasValue) {
    switch (type) {
      case tfDATE:
      case tfTIME:
      case tfDATETIME:
        n = DateTimeToTextA(buf, kDateTextSize, DateTimeFormat, static_cast<TDateTime>(value));
        break;
      case tfREAL:
        n = FloatToTextA(buf, TExtendedX87(value), ffFixed, 18, Decimals(), FmtSettings, false);
        break;
      case tfINT:
        if (!IntegerDigits(value, buf, n)) n = 0;
        break;
      case tfSTRING:
        // String text is used where it lies and not copied through buf, so the size of buf does
        // not limit it.
        out = text ? text : "";
        n = std::max(len, 0);
        break;
      default:
        n = 0;
        break;
    }
  }
  if (type == tfSTRING) {
    if (hasValue) PutText(out, n, true);
    return;
  }
  // Without a value the non-finite number is stored here beside the blank text.
  CurrExprResultVal = value;
  PutText(out, hasValue ? n : 0, false);
}

// The buffer gets its final length here, filled with blanks. HoldRow and StoreHeldRows rely on
// that length staying the same while rows are held.
void TMDETableField::Bind(const TMDOTableField* field, int32_t width) {
  fTableField = field;
  MaxExprResultLen = std::max(width, 0);
  StrExprResultBuff.assign(static_cast<size_t>(MaxExprResultLen), ' ');
}

// This getter and the two after it accept a field with no model bound and answer with neutral
// values.
enumTypeField TMDETableField::TypeField() const { return fTableField ? fTableField->TypeField : tfNONE; }
enumAggrKind TMDETableField::AggrKind() const { return fTableField ? fTableField->AggrKind : akNONE; }
const std::string& TMDETableField::Id() const { return fTableField ? fTableField->Id : kNoId; }

int32_t TMDETableField::Precision() const {
  // The aggregate decides before the type: a sum over an integer field has precision 19, not 15.
  switch (AggrKind()) {
    case akCNT:
      return 18;
    case akSUM:
    case akSUMMAXFOR:
    case akSUMMINFOR:
      return 19;
    default:
      break;
  }
  if (TypeField() == tfREAL) return 18;
  if (TypeField() == tfINT) return 15;
  return 0;
}

int32_t TMDETableField::Scale() const {
  // As in Precision, the aggregate comes first, so a count has scale 0 even when the field's type
  // is real.
  switch (AggrKind()) {
    case akCNT:
      return 0;
    case akSUM:
    case akSUMMAXFOR:
    case akSUMMINFOR:
      return Decimals();
    default:
      break;
  }
  return TypeField() == tfREAL ? Decimals() : 0;
}

void TMDETableField::PutText(const char* text, int32_t len, bool leftAligned) {
  if (len < 0) len = 0;
  // Text that is too long raises instead of being cut, which would store a wrong value.
  if (len > MaxExprResultLen)
    throw Exception(StrFormat("Длина результата вычисления выражения \"%s\" больше допустимой длины: получили %d при "
                              "ограничении %d.",
                              fTableField ? MsgText(fTableField->Expression).c_str() : "", len, MaxExprResultLen));
  char* buf = StrExprResultBuff.data();
  // The rest is filled with blanks: "12.5" in a width of 6 leaves two, placed after a string and
  // before any other type. Every byte is rewritten, so nothing of the previous record remains.
  const size_t pad = static_cast<size_t>(MaxExprResultLen - len);
  if (leftAligned) {
    if (len) std::memcpy(buf, text, static_cast<size_t>(len));
    std::memset(buf + len, ' ', pad);
  } else {
    std::memset(buf, ' ', pad);
    if (len) std::memcpy(buf + pad, text, static_cast<size_t>(len));
  }
}

// ---- TMDETableFields ------------------------------------------------------------

TMDETableField* TMDETableFields::Add() { return Items.emplace_back(std::make_unique<TMDETableField>()).get(); }

void TMDETableFields::PrepBy(const TMDOTable& Rec, TExpressionContext& Context, const TMDODataset& DataSet) {
  try {
    Init();
    // Fields keep the model's order, which is also the order of their parts in a held row.
    for (int32_t i = 0; i < Rec.Fields().GetCount(); ++i) Add()->PrepBy(Rec.Fields().Items(i), Context, DataSet);
  } catch (...) {
    RaiseWrapped("Сбой подготовки TableFieldsInfos:");
  }
}

TMDETableField* TMDETableFields::FieldByID(std::string_view Id, int32_t Options) const {
  // An exact match anywhere in the list wins over one that differs in case, even if the latter
  // stands earlier.
  for (const auto& f : Items)
    if (f->Id() == Id) return f.get();
  if (Options & kIgnoreCase)
    for (const auto& f : Items)
      if (AsciiSameText(f->Id(), Id)) return f.get();
  if (Options & kRaise)
    throw Exception(WrapMessage(
        StrFormat("Сбой поиска поля, связанного с операцией по идентификатору \"%s\".", MsgText(Id).c_str()),
        StrFormat("Не найдено описание поля, связанного с операцией по идентификатору \"%s\".",
                  MsgText(Id).c_str())));
  return nullptr;
}

TMDETableField* TMDETableFields::FieldByNPP(int32_t npp, int32_t Options) const {
  for (const auto& f : Items)
    if (f->TableField() && f->TableField()->NPP == npp) return f.get();
  if (Options & kRaise)
    throw Exception(WrapMessage(StrFormat("Сбой поиска поля, связанного с операцией по номеру \"%d\".", npp),
                                StrFormat("Не найдено поле, связанное с операцией по номеру \"%d\".", npp)));
  return nullptr;
}

// ---- TMDETable ------------------------------------------------------------------

TMDETable::TMDETable() = default;
// A manager may have been made with this table's address, so the pool is told before the table
// disappears.
TMDETable::~TMDETable() { TTableFileManagerPool::ForgetTable(this); }

void TMDETable::PrepBy(TMDOTable* Rec, const IRunDataSet& PDataSetInfo, const TMDODataset* DataSet,
                       const std::string* FileNameSave, int32_t npp, const TBuffListFactory& buffLists) {
  try {
    fFields.Init();
    InAggrMode = false;
    fModel = Rec;
    Bind(Rec, DataSet, FileNameSave);
    if (!Rec || !DataSet) throw Exception("Не задано описание выборки или набора данных.");
    // Each table evaluates in a context of its own; the run-time buffer lists are used when the
    // caller passes no factory.
    fContext = std::make_unique<TExpressionContext>(buffLists ? buffLists : RunTimeBuffLists());
    fContext->FieldsPrep_DSI(PDataSetInfo);
    TMDOVars& vars = Rec->Vars();
    TMDORules& rules = Rec->Rules();
    fLists = std::make_unique<TModelItemLists>(&vars, &Rec->Consts(), &rules);
    ContextBindModel(*fContext, *fLists, &vars, &rules);
    // The table's variables come first: field expressions may read them.
    vars.Prep();
    // Indexes follow list positions and are set before the run-time variables are prepared.
    for (int32_t i = 0; i < vars.GetCount(); ++i) vars.Items(i)->Index = i;
    fVars.PrepBy(vars, *fContext);
    Rec->Consts().Prep();
    fConsts.PrepBy(Rec->Consts());
    // Rules are prepared against the variables, which therefore have to be ready by now.
    rules.Prep(&vars);
    fRules.PrepBy(rules, *fContext);
    fFields.PrepBy(*Rec, *fContext, *DataSet);
    // One aggregated field is enough to put the whole table into aggregation mode.
    for (int32_t i = 0; i < fFields.Count(); ++i)
      if (fFields.Item(i).IsAggrField()) InAggrMode = true;
    try {
      // A second pass over the fields links each expression, loaded by the field's own PrepBy, to
      // the variables it uses.
      for (int32_t i = 0; i < fFields.Count(); ++i) fFields.Item(i).ExprRule().Prep(&vars);
    } catch (...) {
      RaiseWrapped("Сбой подготовки ссылок на используемые выражением поля VAR-ы");
    }
    try {
      StrDll = std::make_unique<TStrDll>(kFieldBufferSize);
    } catch (...) {
      StrDll.reset();  // without the value-format library only its functions are unavailable
    }
    // Tables with the same number, data set id and table id share one manager; the first to ask
    // creates it, and the pool owns it.
    const std::string key = TTableFileManagerPool::Key(npp, DataSet->Id, Rec->Id);
    TableFileManager = TTableFileManagerPool::Find(key);
    if (!TableFileManager)
      TableFileManager = TTableFileManagerPool::Add(key, std::make_unique<TTableFileManager>(this));
    // The manager's record length and mode are adopted, replacing the mode worked out above, so
    // that every table writing through it agrees on the layout.
    RawResultRecLen = TableFileManager->RawResultRecLen();
    InAggrMode = TableFileManager->InAggrMode();
    FRowCount = 0;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка подготовки полей выборки \"%s\".", MsgText(Rec ? Rec->Id : std::string()).c_str()));
  }
}

// Walks the rule chain for the current record; without rules every record is taken. The first true
// rule ends the walk and takes the record unless its ActionTrueStop is set. A false rule rejects
// the record when ActionFalseStop is set and otherwise passes on to its next rule. If A is false
// and leads to B, and B is true without a stop, the record is taken. A chain that runs out rejects
// it.
bool TMDETable::RowTaken() {
  TMDORules& rules = fModel->Rules();
  if (rules.GetCount() == 0) return true;
  // Remembers the visited rules so that a chain leading back to one of them ends, with the record
  // rejected, instead of looping forever.
  std::vector<const TMDORule*> seen;
  for (TMDORule* r = rules.RuleStart; r && std::find(seen.begin(), seen.end(), r) == seen.end();) {
    seen.push_back(r);
    enumErrorCriticalLevel critical = eclContinue;
    if (RuleExecute(*fContext, *r, critical, StrDll.get())) return !r->ActionTrueStop;
    if (r->ActionFalseStop) return false;
    r = r->ActionFalseNextRule;
  }
  return false;
}

void TMDETable::MakeNewRecord(int32_t BlockNum) {
  try {
    if (!fContext || !fModel) throw Exception("Выборка не подготовлена.");
    // Runs before the rules and fields because both may read the variables.
    RunVarALL(*fContext, StrDll.get());
    if (!RowTaken()) return;
    // All fields are computed before anything is stored, so a failing field leaves no partial row
    // behind.
    for (int32_t i = 0; i < fFields.Count(); ++i) fFields.Item(i).MakeNewRecord(*fContext, StrDll.get());
    if (!TableFileManager) return;
    // While rows are held BlockNum is not used; the order number comes later with StoreHeldRows.
    if (fHoldRows)
      HoldRow();
    else
      TableFileManager->SaveRecToBuffer(*this, BlockNum);
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка вычисления значений полей выборки \"%s\" в TMDETable.MakeNewRecord().",
                           MsgText(Id()).c_str()));
  }
}

namespace {

template <typename T>
void PutHeld(std::vector<char>& to, const T& v) {
  const char* p = reinterpret_cast<const char*>(&v);
  to.insert(to.end(), p, p + sizeof(T));
}

template <typename T>
T TakeHeld(const char*& p) {
  T v;
  // Copied bytewise because a value may lie at any offset in the held buffer, without the
  // alignment its type needs.
  std::memcpy(&v, p, sizeof(T));
  p += sizeof(T);
  return v;
}

}  // namespace

// Appends one row to fHeld without a header or separator. Each field contributes its fixed-width
// text, its number and then, for each argument, length, text and number. StoreHeldRows depends on
// exactly this sequence, so a change here needs the same change there.
void TMDETable::HoldRow() {
  for (int32_t i = 0; i < fFields.Count(); ++i) {
    const TMDETableField& f = fFields.Item(i);
    fHeld.insert(fHeld.end(), f.StrExprResultBuff.begin(), f.StrExprResultBuff.end());
    PutHeld(fHeld, f.CurrExprResultVal);
    for (size_t n = 0; n < f.FuncArgFieldVals.size(); ++n) {
      const char* p = nullptr;
      int32_t len = 0;
      f.ArgText(n, p, len);
      // Argument text varies in length, so the length goes first; the field text needs none
      // because its buffer size is fixed.
      PutHeld(fHeld, len);
      fHeld.insert(fHeld.end(), p, p + len);
      PutHeld(fHeld, f.ArgValue(n));
    }
  }
}

void TMDETable::StoreHeldRows(int32_t Order) {
  // Without a manager there is nowhere to store the rows, and they are discarded.
  if (fHeld.empty() || !TableFileManager) {
    fHeld.clear();
    return;
  }
  // The fields take each held row's values back before it is stored; what
  // they held last is no longer needed, the record being computed anew.
  const char* p = fHeld.data();
  const char* const end = p + fHeld.size();
  try {
    while (p < end) {
      for (int32_t i = 0; i < fFields.Count(); ++i) {
        TMDETableField& f = fFields.Item(i);
        std::memcpy(f.StrExprResultBuff.data(), p, f.StrExprResultBuff.size());
        p += f.StrExprResultBuff.size();
        f.CurrExprResultVal = TakeHeld<long double>(p);
        for (size_t n = 0; n < f.FuncArgFieldVals.size(); ++n) {
          const int32_t len = TakeHeld<int32_t>(p);
          const char* text = p;
          p += len;
          // text was saved beforehand because TakeHeld moves p within this same call. While the
          // row is being saved, ArgText and ArgValue return these held values and not those of the
          // data set's current record.
          f.HoldArg(n, text, len, TakeHeld<long double>(p));
        }
      }
      // All rows held since the last call go in under the same order number, in the sequence in
      // which they were computed.
      TableFileManager->SaveRecToBuffer(*this, Order);
    }
  } catch (...) {
    // After a failure the remaining held rows are dropped too, so they cannot slip into a later
    // call.
    for (int32_t i = 0; i < fFields.Count(); ++i) fFields.Item(i).ReleaseArgs();
    fHeld.clear();
    RaiseWrapped(StrFormat("Ошибка вычисления значений полей выборки \"%s\" в TMDETable.MakeNewRecord().",
                           MsgText(Id()).c_str()));
  }
  for (int32_t i = 0; i < fFields.Count(); ++i) fFields.Item(i).ReleaseArgs();
  fHeld.clear();
}

void TMDETable::SaveTableData() {
  try {
    FRowCount = TableFileManager ? TableFileManager->BinFileToText(this) : 0;
    // A table with no rows gets no information file.
    if (FRowCount != 0) TMDTableInfoRoot::CreateInst(*this)->SaveTableInfo();
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка сохранения данных таблицы \"%s\" в TXT-форматe в TMDETable.SaveTableData().",
                           MsgText(Id()).c_str()));
  }
}

// Copies field layout, formats, lists and mode, but neither context nor file manager. A new table
// filled only by this method still needs PrepBy, and MakeNewRecord raises until then.
void TMDETable::Assign(const TMDETable& source) {
  fFields.Init();
  for (int32_t i = 0; i < source.fFields.Count(); ++i) {
    const TMDETableField& from = source.fFields.Item(i);
    TMDETableField* to = fFields.Add();
    to->Bind(from.TableField(), from.MaxExprResultLen);
    to->FmtSettings = from.FmtSettings;
    to->DateTimeFormat = from.DateTimeFormat;
    to->FloatFormat = from.FloatFormat;
    // The copied entries still point to the data set fields of the source.
    to->FuncArgFieldVals = from.FuncArgFieldVals;
  }
  fVars.Assign(source.fVars);
  fConsts.Assign(source.fConsts);
  fRules.Assign(source.fRules);
  InAggrMode = source.InAggrMode;
}

void TMDETable::Bind(const TMDOTable* table, const TMDODataset* dataSet, const std::string* fileNameSave) {
  fTableRec = table;
  fDataSet = dataSet;
  fFileNameSave = fileNameSave;
}

const std::string& TMDETable::Id() const { return fTableRec ? fTableRec->Id : kNoId; }

int32_t TMDETable::FieldTextSize(const TMDETableField& field, bool ForHeaderRow) const {
  int32_t size = field.MaxExprResultLen;
  switch (field.TypeField()) {
    case tfDATE:
    case tfTIME:
    case tfDATETIME:
      // Dates take the length of their format, not the measured width: "dd.mm.yyyy" gives 10. In a
      // header row the id "REPORT_DATE" widens that to 11.
      size = static_cast<int32_t>(field.DateTimeFormat.size());
      break;
    default:
      break;
  }
  if (ForHeaderRow) size = std::max(size, static_cast<int32_t>(field.Id().size()));
  return size;
}

std::string TMDETable::FileNameWith(const char* ext) const {
  if (!fFileNameSave || !fTableRec) return {};
  // For the save name "OUT.TXT", table T1 and ".DAT" this gives "OUT_TABLE_T1.DAT". An unbound
  // table gets an empty name.
  return ChangeFileExt(*fFileNameSave, "_TABLE_" + fTableRec->Id + ext);
}

void TMDETable::FlushFileBuffers() {
  try {
    if (!TableFileManager) return;
    TableFileManager->FlushFileBuffers();
    const std::string bin = BinFileName();
    // In aggregation mode the file is cut to the manager's current offset, after the flush, so
    // that nothing beyond that offset remains.
    if (InAggrMode && IsExistingFile(bin)) TruncateFile(bin, static_cast<uint64_t>(TableFileManager->CurrFileOffset()));
  } catch (...) {
    RaiseWrapped("Ошибка в TMDETable.FlushFileBuffers().");
  }
}

std::string TMDETable::BinFileName() const { return FileNameWith(".DAT"); }
std::string TMDETable::TextFileName() const { return FileNameWith(".TXT"); }
std::string TMDETable::IndexFileName() const { return FileNameWith(".IDX"); }
std::string TMDETable::InfoFileName() const { return FileNameWith("_INF.XML"); }

// ---- TMDETables ------------------------------------------------------------

void TMDETables::PrepBy(TMDOTables& Recs, const IRunDataSet& PDataSetInfo, const TMDODataset* DataSet,
                        const std::string* FileNameSave, int32_t npp, const TBuffListFactory& buffLists) {
  try {
    Init();
    Reserve(Recs.GetCount());
    for (int32_t i = 0; i < Recs.GetCount(); ++i)
      Add()->PrepBy(Recs.Items(i), PDataSetInfo, DataSet, FileNameSave, npp, buffLists);
  } catch (...) {
    RaiseMDEPrepList(mlkTables);
  }
}

TMDETable* TMDETables::TableByID(std::string_view Id, TOptionFindByStrIdSet Options) const {
  return FindById(mlkTables, Id, Options,
                  [](const TMDETable& t) { return t.TableRec() ? &t.TableRec()->Id : nullptr; });
}

void TMDETables::Del(int32_t Idx) {
  try {
    if (Idx < 0 || Idx >= Count()) throw Exception("Индекс элемента AMDETables[] выходит за границы списка.");
    // Destroys the table and moves the later ones down a position, so stored indexes no longer
    // match.
    fItems.erase(fItems.begin() + Idx);
  } catch (...) {
    RaiseWrapped("Сбой удаления информации о таблице из списка.");
  }
}

void TMDETables::MakeNewRecord(int32_t BlockNum) {
  for (const auto& t : fItems) t->MakeNewRecord(BlockNum);
}

// Has to be set before the records whose rows are to be held; rows already saved are not affected.
void TMDETables::SetHoldRows(bool Hold) {
  for (const auto& t : fItems) t->SetHoldRows(Hold);
}

void TMDETables::StoreHeldRows(int32_t Order) {
  for (const auto& t : fItems) t->StoreHeldRows(Order);
}

void TMDETables::DropHeldRows() {
  for (const auto& t : fItems) t->DropHeldRows();
}

void TMDETables::SaveTablesData() {
  try {
    // The first failure ends the loop, and the tables after it are not converted.
    for (const auto& t : fItems) t->SaveTableData();
  } catch (...) {
    RaiseWrapped("Сбой формирования конвертации таблиц из DAT в TXT формат.");
  }
}

}  // namespace zavek
