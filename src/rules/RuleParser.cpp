/*
 * Checks rule expressions written in infix or Polish form and collects the fields, variables and
 * constants they name. An infix text starts as one unknown word; Parse cuts it into classified
 * words by repeated passes, then runs a chain of checks that stops at the first refusal. Each
 * check relies on what the earlier ones established, so their order matters. The words, the items
 * found and the error state live in the parser and are renewed by the next Parse. The free
 * functions at the end choose the item check (context or designer), run a fresh parser and turn
 * its state into a position, a message, a directory or a length; Polish text goes through a
 * separate token check and a trial translation.
 */
#include "rules/RuleParser.h"

#include <algorithm>
#include <array>

#include "Common/kernel/NumTextA.h"
#include "Common/kernel/StrUtilsA.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FormatSettings.h"
#include "platform/StrFormat.h"
#include "vocabulary/RunVocabulary.h"
#include "rules/OperationALE.h"
#include "rules/Translator.h"

namespace zavek {

namespace {

// Characters that may stand beside AND, OR, XOR and NOT. The signs are listed because the word
// operators are cut out first, while the signs are still inside the words.
constexpr std::string_view kWordOperatorDelims = " */+-<>=!|&^(){}[]";

using TKindSet = std::array<bool, 16>;
// A set indexed by the kind's value, built at compile time; a kind of 16 or more would need a
// larger array.
constexpr TKindSet Kinds(std::initializer_list<TRuleWordKind> kinds) {
  TKindSet s{};
  for (auto k : kinds) s[k] = true;
  return s;
}

// Which kinds may follow a word of each kind.
constexpr TKindSet kAllowedNext[] = {
    /* cALEEnd */ Kinds({}),
    /* cALELeftBr */ Kinds({cALELeftBr, cALENumConst, cALENowConst, cALEId, cALEFunction, cALEOperNOT}),
    /* cALERightBr */ Kinds({cALEEnd, cALERightBr, cALEOper, cALEOperNOT}),
    /* cALEOper */ Kinds({cALELeftBr, cALENumConst, cALENowConst, cALEId, cALEFunction, cALEOperNOT}),
    /* cALENumConst */ Kinds({cALEEnd, cALERightBr, cALEOper, cALEPoint, cALEFigureBrRight}),
    /* cALENowConst */ Kinds({cALEEnd, cALERightBr, cALEOper, cALEPoint, cALEFigureBrRight}),
    /* cALEId */ Kinds({cALEEnd, cALERightBr, cALEOper, cALEOperNOT, cALEPoint, cALEFigureBrLeft}),
    /* cALEFunction */ Kinds({cALELeftBr}),
    /* cALEOperNOT */ Kinds({cALELeftBr, cALENumConst, cALENowConst, cALEId, cALEFunction}),
    /* cALESpace */ Kinds({}),
    /* cALEEmpty */ Kinds({cALEEnd, cALELeftBr, cALERightBr, cALEOper, cALENumConst, cALENowConst, cALEId,
                           cALEFunction, cALEOperNOT, cALESpace, cALEEmpty, cALEUnknown, cALEPoint,
                           cALEFigureBrLeft, cALEFigureBrRight}),
    /* cALEUnknown */ Kinds({}),
    /* cALEPoint */ Kinds({cALENumConst, cALENowConst, cALEId}),
    /* cALEFigureBrLeft */ Kinds({cALENumConst}),
    /* cALEFigureBrRight */ Kinds({cALEEnd, cALERightBr, cALEOper}),
};
// The rows are found by the kind's value, so they must stand in the order of the enumeration. This
// catches a missing or extra row, not two rows exchanged.
static_assert(std::size(kAllowedNext) == cALEFigureBrRight + 1);

// In the same order as the rows of kAllowedNext; the names go into the messages about a word that
// may not follow another.
constexpr std::string_view kWordKindNames[] = {
    "окончание выражения", "открывающая скобка", "закрывающая скобка", "знак операции",
    "численная константа", "константа текущей даты", "идентификатор", "функция",
    "унарный логический оператор отрицания", "пробел", "ПУСТО", "НЕИЗВЕСТНО",
    "запятая", "открывающая фигурная скобка", "закрывающая фигурная скобка",
};

// Upper case only: 'and' is not an operator here.
bool IsWordOperator(std::string_view t) { return t == "XOR" || t == "OR" || t == "AND" || t == "NOT"; }

// Numbers of the expression: the point is the decimal separator.
const TFormatSettings& PointSettings() {
  // Built once and shared. Fixed settings make '1.5' read the same whatever the machine's regional
  // settings are.
  static const TFormatSettings fs = [] {
    TFormatSettings s;
    s.DecimalSeparator = '.';
    s.ThousandSeparator = 0;
    s.DateSeparator = 0;
    s.TimeSeparator = 0;
    s.ShortDateFormat.clear();
    s.LongDateFormat.clear();
    s.ShortTimeFormat.clear();
    s.LongTimeFormat.clear();
    return s;
  }();
  return fs;
}

// The value is written only on success, so a caller's variable keeps what it held when the text is
// no number.
bool ReadsAsNumber(const std::string& text, long double* value = nullptr) {
  long double v = 0;
  const bool ok = TextToFloatFmtA(text.c_str(), &v, fvExtended, PointSettings());
  if (ok && value) *value = v;
  return ok;
}

// Words are kept in code page 1251 while the messages are UTF-8, so each piece of the expression
// is converted before it enters a message.
std::string U(std::string_view cp1251) { return Cp1251ToUtf8(cp1251); }

}  // namespace

std::string_view WordKindName(int kind) {
  return kind >= 0 && kind < static_cast<int>(std::size(kWordKindNames)) ? kWordKindNames[kind] : "Error";
}

// Keeps the word's index and the message, and returns false so that a check can refuse in one
// statement. The index -1 means that no single word is to blame.
bool TRuleParser::Fail(int word, std::string message) {
  FErrorElem = word;
  FErrMsg = std::move(message);
  return false;
}

// Cuts the text out of the words still unknown and gives the cut pieces the kind; what is left
// around them stays unknown for the later passes. A piece once classified is not looked at again,
// which is why the order of the passes in Parse decides how a text is read. Each piece keeps its
// position in the original text: 'A+B' at 1, cut by '+', becomes 'A' at 1, '+' at 2 and 'B' at 3.
void TRuleParser::SplitPass(std::string_view text, TRuleWordKind kind, std::string_view alternative) {
  const bool function = kind == cALEFunction;
  const bool wordOperator = IsWordOperator(text);
  for (size_t i = 0; i < AWRTmp.size(); ++i) {
    if (AWRTmp[i].WordKind != cALEUnknown) continue;
    std::string_view t = text;
    // The other spelling is tried only in a word that does not contain the main one, so one pass
    // cuts a word by one spelling.
    if (!alternative.empty() && AWRTmp[i].Text.find(text) == std::string::npos) t = alternative;
    const int32_t len = static_cast<int32_t>(t.size());
    for (;;) {
      TRuleWord& w = AWRTmp[i];
      // The word is exactly the text: it changes its kind in place and nothing is inserted.
      if (w.Text == t) {
        w.WordKind = kind;
        break;
      }
      const size_t p = w.Text.find(t);
      if (p == std::string::npos) break;
      if (wordOperator) {
        // AND, OR, XOR, NOT only as whole words: ORDER and BAND stay whole.
        const bool startOk = p == 0 || kWordOperatorDelims.find(w.Text[p - 1]) != std::string_view::npos;
        // The end of the word counts as a boundary too, since spaces, brackets and commas have
        // already been cut away by then.
        const size_t after = p + t.size();
        const bool endOk = after == w.Text.size() || kWordOperatorDelims.find(w.Text[after]) != std::string_view::npos;
        if (!startOk || !endOk) break;
      }
      // The word is changed before the insert, because inserting may move the vector's storage and
      // leave w dangling; the loop takes the reference anew on its next round.
      const int32_t pos = w.TextPos;
      const int32_t at = static_cast<int32_t>(p);
      // The text stands at the front: it goes in before the word, and the index moves on to the
      // remainder, which is searched again.
      if (p == 0) {
        w.Text.erase(0, len);
        w.TextPos += len;
        AWRTmp.insert(AWRTmp.begin() + i, TRuleWord{std::string(t), kind, pos});
        ++i;
      } else if (p + len < w.Text.size()) {
        // A function's name with other characters on both sides is left as part of a longer
        // identifier.
        if (function) break;
        std::string before = w.Text.substr(0, p);
        w.Text.erase(0, p + len);
        w.TextPos += at + len;
        // For 'A+B' at position 1, p is 1: 'A' keeps 1, '+' gets 1 + 1 = 2, and the remainder 'B'
        // has already moved to 3. Two words now precede the remainder, hence the step of 2.
        AWRTmp.insert(AWRTmp.begin() + i, {TRuleWord{std::move(before), cALEUnknown, pos},
                                           TRuleWord{std::string(t), kind, pos + at}});
        i += 2;
      } else {
        // The text ends the word. As this was its first occurrence, the part before it holds no
        // other, and the search of this word is over.
        w.Text.erase(p);
        AWRTmp.insert(AWRTmp.begin() + i + 1, TRuleWord{std::string(t), kind, pos + at});
        ++i;
        break;
      }
    }
  }
}

// Gives a kind to what the passes left uncut: a number, the current date or an identifier.
// Identifiers are also put to the item check chosen by the caller, which may record them.
bool TRuleParser::Classify() {
  for (size_t i = 0; i < AWRTmp.size(); ++i) {
    TRuleWord& w = AWRTmp[i];
    if (w.WordKind != cALEUnknown) continue;
    const int word = static_cast<int>(i);
    if (w.Text.empty()) {
      w.WordKind = cALEEmpty;
    } else if (w.Text[0] >= '0' && w.Text[0] <= '9') {
      // A leading digit commits the word to being a number: it is refused if it does not read as
      // one, never taken as an identifier.
      if (!ReadsAsNumber(w.Text))
        return Fail(word, StrFormat("Ошибка указания численной константы: \"%s\".", U(w.Text).c_str()));
      w.WordKind = cALENumConst;
    } else if (w.Text == "$NOW") {
      w.WordKind = cALENowConst;
    } else {
      char bad = 0;
      if (!CheckOperandChars(w.Text, bad))
        return Fail(word, StrFormat("Ошибка указания идентификатора: \"%s\". Недопустимый символ \"%s\".",
                                    U(w.Text).c_str(), U(std::string_view(&bad, 1)).c_str()));
      w.WordKind = cALEId;
      // An item check may accept a name without recording an item, as it does with no context set.
      // Comparing the size before and after adds a word index only for a recorded item, which
      // keeps FItemWords parallel to FExpressionItems; MaxResultLength reads both by the same
      // index.
      const size_t items = FExpressionItems.size();
      bool accepted = true;
      if (FExpressionItemCheck == TItemCheck::Context) accepted = ContextItemCheck(w.Text);
      else if (FExpressionItemCheck == TItemCheck::Designer) accepted = DesignerItemCheck(w.Text);
      if (FExpressionItems.size() > items) FItemWords.push_back(word);
      // The message comes from the item check; Fail only adds the word.
      if (!accepted) return Fail(word, FErrMsg);
    }
  }
  return true;
}

// Pairs the brackets with a stack, then walks the words again to refuse a function called within
// another function's arguments. The second walk needs the pair positions set by the first.
bool TRuleParser::CheckBrackets() {
  std::vector<int> open;
  for (int i = 0; i < static_cast<int>(AWRTmp.size()); ++i) {
    if (AWRTmp[i].WordKind == cALELeftBr) {
      open.push_back(i);
    } else if (AWRTmp[i].WordKind == cALERightBr) {
      if (open.empty()) return Fail(i, "Непарная закрывающая скобка.");
      const int partner = open.back();
      open.pop_back();
      // Both partners are marked, and each learns the other's index in AWRTmp.
      for (int k : {i, partner}) AWRTmp[k].SignBrackedVerify = true;
      AWRTmp[i].PairBrackedPos = partner;
      AWRTmp[partner].PairBrackedPos = i;
    }
  }
  // The bracket opened last is reported: in '(A+(B' that is the second one, word 3 counted from 0.
  if (!open.empty()) return Fail(open.back(), "Непарная открывающая скобка.");
  // Index of the bracket that closes the call being walked, or -1 outside a call. Inner brackets
  // do not change it, so a function name met while it is set is a nested call.
  int callEnd = -1;
  for (int i = 0; i < static_cast<int>(AWRTmp.size()); ++i) {
    const TRuleWord& w = AWRTmp[i];
    if ((w.WordKind == cALELeftBr || w.WordKind == cALERightBr) && !w.SignBrackedVerify)
      return Fail(i, w.WordKind == cALELeftBr ? "Непарная открывающая скобка." : "Непарная закрывающая скобка.");
    // Cleared at the closing bracket itself, so a function after it is accepted: two calls side by
    // side are not nested.
    if (i == callEnd) callEnd = -1;
    if (w.WordKind == cALEFunction && callEnd >= 0)
      return Fail(i, StrFormat("Обнаружена вложенная функция \"%s\" в позиции %d.", U(w.Text).c_str(), w.TextPos));
    if (w.WordKind == cALELeftBr && i > 0 && AWRTmp[i - 1].WordKind == cALEFunction && callEnd < 0)
      callEnd = w.PairBrackedPos;
  }
  return true;
}

// With two-sided operators a complete expression has one operand more than operators: 'A+B*2' has
// 3 and 2, balance 1. Only the counts are compared here; the order of the words is left to
// CheckTransitions.
bool TRuleParser::CheckBalance() {
  const int end = static_cast<int>(AWRTmp.size()) - 1;  // the end word
  const auto kind = [&](int i) { return AWRTmp[i].WordKind; };
  int operands = 0, operators = 0;
  for (int i = 0; i < end;) {
    const TRuleWordKind k = kind(i);
    if (k == cALENumConst || k == cALENowConst) {
      ++operands;
      ++i;
    } else if (k == cALEFunction || (k == cALEId && i + 1 < end && kind(i + 1) == cALEFigureBrLeft)) {
      // A call, or an identifier with its brace part, counts once.
      int j = i + 1;
      if (k == cALEFunction)
        while (j < end && kind(j) != cALERightBr && kind(j) != cALEFigureBrRight) ++j;
      else
        while (j < end && kind(j) != cALEFigureBrRight) ++j;
      // Counted only if the closing mark was found: a function name standing alone without
      // brackets adds no operand and leaves the balance at 0.
      if (j < end) ++operands;
      i = j + 1;
    } else if (k == cALEId) {
      ++operands;
      ++i;
    } else {
      // Brackets, commas and NOT are passed over: NOT takes one operand and gives one result, so
      // 'NOT A' still balances at 1.
      operators += k == cALEOper;
      ++i;
    }
  }
  const int balance = operands - operators;
  if (balance == 1) return true;
  // Set without Fail, so FErrorElem stays -1 and no position is given unless the search below
  // finds a decimal comma.
  FErrMsg = balance <= 0 ? "Избыточное количество операторов в выражении" : "Недостаточное количество операторов в выражении";
  // A decimal comma ('1,5') reads as two numbers and a comma: name it.
  const auto listed = [&](int i) {
    const TRuleWordKind k = kind(i);
    return k == cALENumConst || k == cALENowConst || k == cALEId || k == cALEPoint;
  };
  // Looks for number, comma, number. In 'A+1,5' there are 3 operands and 1 operator, so the
  // balance is 2 and the search names '1,5', with the comma as the error word.
  for (int c = 1; c + 1 < end; ++c) {
    if (kind(c) != cALEPoint || kind(c - 1) != cALENumConst || kind(c + 1) != cALENumConst) continue;
    // The comma inside a brace part such as '{1,5}' is a proper separator. The index c + 2 is at
    // most the end word, so it stays within the list.
    if (c >= 2 && kind(c - 2) == cALEFigureBrLeft && kind(c + 2) == cALEFigureBrRight) continue;
    int j = c + 2;
    while (j < end && listed(j)) ++j;
    // The list of operands and commas around the comma is followed both ways. Only if a closing
    // bracket ends it on the right and an opening one on the left is it taken as bracketed
    // arguments, and the general message is kept.
    bool decimal = kind(j) != cALERightBr;
    if (!decimal) {
      j = c - 2;
      while (j >= 0 && listed(j)) --j;
      decimal = j < 0 || kind(j) != cALELeftBr;
    }
    if (decimal)
      Fail(c, StrFormat("Ошибка преобразования текста \"%s%s%s\" в вещественное число", U(AWRTmp[c - 1].Text).c_str(),
                        U(AWRTmp[c].Text).c_str(), U(AWRTmp[c + 1].Text).c_str()));
    // The first such comma outside a brace part decides; later ones are not examined.
    break;
  }
  return false;
}

// Tests each pair of neighbours against kAllowedNext and blames the second word. It catches what
// the counts cannot: '1 2 +' balances at 2 - 1 = 1 but is refused at '2', since a number may not
// follow a number. The end word takes part, so the last real word is tested as well.
bool TRuleParser::CheckTransitions() {
  for (size_t i = 0; i + 1 < AWRTmp.size(); ++i) {
    const TRuleWord& w = AWRTmp[i];
    const TRuleWord& next = AWRTmp[i + 1];
    bool allowed = kAllowedNext[w.WordKind][next.WordKind];
    // NOT binds looser than the arithmetic and the comparisons, so right of
    // one of them it would take that operator's dummy operand: refused there
    // (brackets give the usual reading); after AND, OR and XOR it reads as usual.
    if (allowed && w.WordKind == cALEOper && next.WordKind == cALEOperNOT && !IsWordOperator(w.Text))
      allowed = false;
    // For example 'A + NOT B' is refused here, while 'A AND NOT B' passes.
    if (!allowed)
      return Fail(static_cast<int>(i + 1), StrFormat("После элемента \"%s\" не ожидается элемент \"%s\".",
                                                     std::string(WordKindName(w.WordKind)).c_str(),
                                                     std::string(WordKindName(next.WordKind)).c_str()));
  }
  return true;
}

// Reads the arguments at fixed distances from the function's word: i + 1 is the opening bracket, i
// + 2 the first argument, i + 3 a comma or the closing bracket, i + 4 the second argument.
// CheckTransitions must have run, as it ensures the bracket after the function. Refusals here
// carry no word position.
bool TRuleParser::CheckCheckValueCalls() {
  // A designer has no context to ask: its CHECKVALUE calls are not checked.
  if (!FContext) return true;
  // Past the end of the list this gives an empty text, so a short call can be probed without a
  // range check at each use.
  const auto text = [&](size_t i) { return i < AWRTmp.size() ? AWRTmp[i].Text : std::string(); };
  const auto isRightBr = [&](size_t i) { return i < AWRTmp.size() && AWRTmp[i].WordKind == cALERightBr; };
  for (size_t i = 0; i < AWRTmp.size(); ++i) {
    if (AWRTmp[i].Text != OperationByNum(kOpCHECKVALUE).SId) continue;
    TExpressionItemKind kind = eikUnknown;
    std::string msg;
    if (!FContext->ItemById(text(i + 2), kind, msg))
      return Fail(-1, StrFormat("Ошибка синтаксиса CHECKVALUE: первый аргумент имеет недопустимое значение: \"%s\"",
                                U(text(i + 2)).c_str()));
    // A call with one argument is complete here; the same test at i + 5 ends a call with two.
    if (isRightBr(i + 3)) continue;
    if (!FContext->ItemById(text(i + 4), kind, msg) || kind != eikConst)
      return Fail(-1, StrFormat("Ошибка синтаксиса CHECKVALUE: второй аргумент должен быть строковой константой: \"%s\"",
                                U(text(i + 4)).c_str()));
    if (isRightBr(i + 5)) continue;
    // Reached only when something other than a closing bracket follows the second argument.
    if (!FContext->ConstIsAccount(text(i + 4)))
      return Fail(-1,
                  "Ошибка синтаксиса CHECKVALUE: при вызове функции с тремя аргументами второй аргумент должен иметь "
                  "тип значения: \"номер счета бухгалтерского учета\"");
  }
  return true;
}

// Starts from a clean state, so one parser can be used again. The cutting passes come first, then
// the checks; the first refusal leaves its message for ErrMsg.
bool TRuleParser::Parse(std::string_view expression, bool concatOnly) {
  AWRTmp.clear();
  FExpressionItems.clear();
  FItemWords.clear();
  FErrorElem = -1;
  FErrMsg.clear();
  if (TrimText(expression).empty()) return Fail(-1, "Выражение пусто.");
  // Positions count from 1.
  AWRTmp.push_back(TRuleWord{std::string(expression), cALEUnknown, 1});
  SplitPass(" ", cALESpace);
  // The space words go once they have parted their neighbours: 'A B' stays two words, and the
  // positions still count the spaces.
  std::erase_if(AWRTmp, [](const TRuleWord& w) { return w.WordKind == cALESpace; });
  SplitPass("(", cALELeftBr);
  SplitPass(")", cALERightBr);
  // In this mode '+' is the only operator cut; other signs and the word operators stay inside the
  // words for Classify to judge.
  if (concatOnly) SplitPass("+", cALEOper);
  SplitPass(",", cALEPoint);
  SplitPass("{", cALEFigureBrLeft);
  SplitPass("}", cALEFigureBrRight);
  const auto table = OperationTable();
  if (!concatOnly) {
    for (std::string_view word : {"XOR", "OR", "AND"}) SplitPass(word, cALEOper);
    SplitPass("NOT", cALEOperNOT);
    // Two-character operators are cut out before their one-character parts.
    for (int r = kOperationCount - 1; r >= 0; --r)
      if (!table[r].SiFu && table[r].SId[0] != '&' && table[r].SId != "=") SplitPass(table[r].SId, cALEOper);
    // Last among the signs, so that a longer operator containing '=' has already been cut out
    // whole and is not split.
    SplitPass("=", cALEOper);
  }
  // Functions are cut in both modes, after brackets and signs have separated the names from their
  // arguments. The older spelling is handed over only where it differs.
  for (int r = kOperationCount - 1; r >= 0; --r)
    if (table[r].SiFu)
      SplitPass(table[r].SId, cALEFunction, table[r].SIdOld != table[r].SId ? table[r].SIdOld : std::string_view());
  // The end word has no text and points at the last character of the expression. It gives the last
  // real word a neighbour to be tested against and lets CheckBalance look one word ahead without
  // leaving the list.
  AWRTmp.push_back(TRuleWord{"", cALEEnd, static_cast<int32_t>(expression.size())});
  // Kinds must be settled before brackets are paired, and the pairing precedes the counting of
  // calls. The first failure stops the chain, so its message is not overwritten.
  return Classify() && CheckBrackets() && CheckBalance() && CheckTransitions() && CheckCheckValueCalls();
}

// Adds up the greatest lengths of the recorded items, for an expression that joins them. Variables
// add nothing, and without a context the sum is 0. Needs a successful Parse.
int32_t TRuleParser::MaxResultLength() {
  int32_t total = 0;
  for (size_t n = 0; n < FExpressionItems.size(); ++n) {
    const TExpressionItem& item = FExpressionItems[n];
    if (item.ItemKind == eikVar || !FContext) continue;
    // A field written with its brace part '{start,length}' gives that length.
    const size_t w = FItemWords[n];
    // The words after the field must be brace, start, comma, length, brace. For a field followed
    // by '{3,10}' the length is the word at w + 4, '10'.
    const bool brace = item.ItemKind == eikFieldContextInfo && w + 5 < AWRTmp.size() &&
                       AWRTmp[w + 1].WordKind == cALEFigureBrLeft && AWRTmp[w + 3].WordKind == cALEPoint &&
                       AWRTmp[w + 5].WordKind == cALEFigureBrRight;
    total += FContext->ItemMaxLength(item, brace ? &AWRTmp[w + 4].Text : nullptr);
  }
  return total;
}

// Sorts the recorded items into the lists by kind, each pointer once and null pointers left out.
// It adds to what spr holds, so the caller empties it first, and it belongs after a successful
// Parse.
void TRuleParser::BuildExpressionSpr(TExpressionSpr& spr) const {
  const auto addOnce = [](auto& list, auto* item) {
    if (item && std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
  };
  for (const TExpressionItem& item : FExpressionItems) {
    if (item.ItemKind == eikFieldContextInfo) {
      // ItemPtr is untyped: the kind alone says what it points to, so the cast is valid only under
      // this test.
      const auto* entry = static_cast<const TExpressionContextFieldInfo*>(item.ItemPtr);
      addOnce(spr.FieldsDS, entry->FieldDS);
      addOnce(spr.FieldsKO, entry->FieldKO);
    } else if (item.ItemKind == eikVar) {
      addOnce(spr.Vars, item.ItemPtr);
    } else if (item.ItemKind == eikConst) {
      addOnce(spr.Consts, item.ItemPtr);
    }
  }
}

// Without a context each name is accepted and nothing is recorded. A known name is recorded as an
// item; an unknown one may still pass by its prefix, but then leaves no item.
bool TRuleParser::ContextItemCheck(std::string_view itemId) {
  if (!FContext) return true;
  TExpressionItemKind kind = eikUnknown;
  if (const void* item = FContext->ItemById(itemId, kind, FErrMsg)) {
    FExpressionItems.push_back({item, kind});
    return true;
  }
  // The prefix may stand anywhere in the name. An empty prefix is skipped, because it would be
  // found in every name and let all of them through.
  for (const auto& prefix : FContext->HdrVarsPrfxs())
    if (!prefix.empty() && itemId.find(prefix) != std::string_view::npos) {
      // The failed lookup was given FErrMsg to fill; an accepted name must not leave a message
      // behind.
      FErrMsg.clear();
      return true;
    }
  return false;
}

// Looks a name up among the designer's fields, then variables, then constants, and adds it to the
// simple directory if one is set. Without a designer context each name passes.
bool TRuleParser::DesignerItemCheck(std::string_view itemId) {
  if (!FContextDesigner) return true;
  auto& d = *FContextDesigner;
  if (d.Fields.FieldNameExist(itemId)) {
    // A name recognised as a field is judged as a field only: if invalid it is refused, not tried
    // as a variable.
    if (!d.Fields.FieldNameValid(itemId, FErrMsg, {})) return false;
    if (FExpressionSprDesigner) {
      TExpressionSprDesignerField f;
      TFieldNameInExpressionSyntax::FieldNameDecode(itemId, f.DataId, f.IndexId, f.FieldId);
      FExpressionSprDesigner->Fields.push_back(std::move(f));
    }
    return true;
  }
  // Each list is paired with the directory member that receives its names. Variables come first,
  // so a name in both lists is recorded as a variable; a name used twice is recorded twice.
  for (auto [list, out] : {std::pair{&d.Vars, &TExpressionSprDesigner::Vars}, {&d.Consts, &TExpressionSprDesigner::Consts}})
    if (std::find(list->begin(), list->end(), itemId) != list->end()) {
      if (FExpressionSprDesigner) (FExpressionSprDesigner->*out).emplace_back(itemId);
      return true;
    }
  FErrMsg = StrFormat("Обнаружен неизвестный идентификатор \"%s\".", U(itemId).c_str());
  return false;
}

// ---- unit routines

namespace {

// Parses; a refusal gives the error word's position and length (-1, -1
// without one) and the message.
bool ParseReporting(TRuleParser& parser, std::string_view expression, bool concatOnly, int32_t& errPos,
                    int32_t& errLen, std::string& errMsg) {
  // On success the output arguments are left untouched, so a caller wanting defined values sets
  // them beforehand.
  if (parser.Parse(expression, concatOnly)) return true;
  const TRuleWord* w = parser.ErrorElem();
  errPos = w ? w->TextPos : -1;
  errLen = w ? w->TextLength() : -1;
  errMsg = parser.ErrMsg();
  return false;
}

}  // namespace

bool RuleSyntaxCheckInfix(std::string_view expression, bool concatOnly, int32_t& errPos, int32_t& errLen,
                          std::string& errMsg, IExpressionItemContext* context) {
  // Set here because a successful parse writes none of them: success gives 0, 0 and an empty
  // message.
  errPos = 0;
  errLen = 0;
  errMsg.clear();
  TRuleParser parser;
  parser.FContext = context;
  parser.FExpressionItemCheck = TRuleParser::TItemCheck::Context;
  return ParseReporting(parser, expression, concatOnly, errPos, errLen, errMsg);
}

bool RuleSyntaxCheckPolish(std::string_view expression, std::string& errMsg, IExpressionItemContext* context) {
  // Tokens must be parted by exactly one space.
  if (expression.find("  ") != std::string_view::npos) {
    errMsg = "В выражении обнаружено более 1-го пробела рядом.";
    return false;
  }
  // Asked before the translation so that an unknown name is reported by name and not by the
  // general message below.
  const std::string unknown = PolishUnknownIdentifier(expression, context);
  if (!unknown.empty()) {
    errMsg = StrFormat("Обнаружен неизвестный идентификатор \"%s\".", U(unknown).c_str());
    return false;
  }
  TArrayOfString vars;
  std::string piCode;
  // A trial translation: only its success counts, and the code and variables it yields are
  // dropped.
  const bool ok = RuleTranslatePolish(expression, {}, {}, vars, piCode);
  if (!ok) errMsg = "Некорректно составленное выражение.";
  return ok;
}

bool RuleSyntaxCheck(std::string_view expression, std::string& errMsg, IExpressionItemContext* context,
                     bool concatOnly) {
  try {
    // Polish text is not subject to concatOnly, which concerns the infix parser alone.
    if (IsPolishExpression(expression)) return RuleSyntaxCheckPolish(expression, errMsg, context);
    int32_t pos = 0, len = 0;
    return RuleSyntaxCheckInfix(expression, concatOnly, pos, len, errMsg, context);
  } catch (...) {
    RaiseWrapped("");
  }
}

bool RuleSyntaxCheckDesigner(std::string_view expression, int32_t& errPos, int32_t& errLen, std::string& errMsg,
                             PExpressionContextDesigner contextDesigner, bool concatOnly) {
  // Returns before the outputs are touched: they keep the caller's values.
  if (IsPolishExpression(expression)) return false;
  try {
    // Filled during the check and dropped with it; only the verdict and the error data leave this
    // function.
    TExpressionSprDesigner spr;
    TRuleParser parser;
    parser.FContextDesigner = contextDesigner;
    parser.FExpressionSprDesigner = &spr;
    parser.FExpressionItemCheck = TRuleParser::TItemCheck::Designer;
    return ParseReporting(parser, expression, concatOnly, errPos, errLen, errMsg);
  } catch (...) {
    RaiseWrapped("Сбой формирования синтаксического контроля выражения.");
  }
}

bool ExpressionSprBuild(std::string_view expression, IExpressionItemContext* context, TExpressionSpr& spr,
                        bool concatOnly) {
  if (IsPolishExpression(expression)) return false;
  try {
    // Emptied before parsing and filled only on success, so a refused infix expression leaves an
    // empty directory. Polish text returns earlier and leaves spr as it was.
    spr = {};
    TRuleParser parser;
    parser.FContext = context;
    parser.FExpressionItemCheck = TRuleParser::TItemCheck::Context;
    const bool ok = parser.Parse(expression, concatOnly);
    if (ok) parser.BuildExpressionSpr(spr);
    return ok;
  } catch (...) {
    RaiseWrapped("Сбой формирования справочника составляющих по выражению.");
  }
}

bool ExpressionSprDesignerBuild(std::string_view expression, PExpressionContextDesigner contextDesigner,
                                PExpressionSprDesigner sprDesigner, bool concatOnly) {
  if (IsPolishExpression(expression)) return false;
  try {
    TRuleParser parser;
    parser.FContextDesigner = contextDesigner;
    // Names are added while the words are being classified, before the later checks run. After a
    // refusal the directory may therefore already hold some of them, and it is not emptied here.
    parser.FExpressionSprDesigner = sprDesigner;
    parser.FExpressionItemCheck = TRuleParser::TItemCheck::Designer;
    return parser.Parse(expression, concatOnly);
  } catch (...) {
    RaiseWrapped("Сбой формирования простого справочника составляющих по выражению.");
  }
}

int32_t RuleMaxResultLength(std::string_view expression, IExpressionItemContext* context, bool concatOnly) {
  if (IsPolishExpression(expression)) return 0;
  try {
    TRuleParser parser;
    parser.FContext = context;
    parser.FExpressionItemCheck = TRuleParser::TItemCheck::Context;
    if (!parser.Parse(expression, concatOnly)) return 0;
    // Only a concatenation is measured by its items; otherwise the answer is a fixed 23. A result
    // of 0 also stands for Polish text or a refused expression.
    return concatOnly ? parser.MaxResultLength() : 23;
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка расчета максимальной длины выражения \"%s\".", U(expression).c_str()));
  }
}

// Returns the first token that is no operator, function, known item, number or '$NOW', or an empty
// string if there is none.
std::string PolishUnknownIdentifier(std::string_view expression, IExpressionItemContext* context) {
  static constexpr std::string_view kSpellings[] = {"==", "&&", "||", ">>", "<<", ">=", "<=",
                                                    "!=", "!!", "^^", "++", "--", "**", "//"};
  size_t b = 0;
  // The bound includes the size itself, where the token is empty and skipped; after the last token
  // b is one past it and the loop ends.
  while (b <= expression.size()) {
    size_t e = expression.find(' ', b);
    if (e == std::string_view::npos) e = expression.size();
    const std::string_view token = expression.substr(b, e - b);
    b = e + 1;
    if (token.empty()) continue;
    if (std::find(std::begin(kSpellings), std::end(kSpellings), token) != std::end(kSpellings)) continue;
    // Parentheses are removed first, so 'F(2)' is looked up as 'F'.
    const TenumElementTypeInfo& info = FindElementTypeInfo(IdStripParens(token));
    if (info.IsFn) continue;
    // Without a context every name is taken, as the infix check takes it.
    TExpressionItemKind kind = eikUnknown;
    std::string msg;
    if (!context || context->ItemById(IdStripBrackets(token), kind, msg)) continue;
    int32_t i = 0;
    if (TryStrToIntA(token, i)) continue;
    // A number beyond the range below is returned as unknown, like a name: 1000000000000000 is too
    // large for the integer test and lies above the limit.
    long double v = 0;
    // The range of a 64-bit integer scaled by 10 000 (the currency type).
    if (ReadsAsNumber(std::string(token), &v) && v >= -922337203685477.5807L && v <= 922337203685477.5807L) continue;
    if (token == "$NOW") continue;
    return std::string(token);
  }
  return {};
}

// Cuts the name at the first opening brace, or failing that at the first square bracket, if the
// closing one comes later: 'A{1,3}' and 'A[2]' both give 'A'. Text after the closing mark is
// dropped too, and a name without such a pair is returned whole.
std::string IdStripBrackets(std::string_view id) {
  for (auto [open, close] : {std::pair{'{', '}'}, std::pair{'[', ']'}}) {
    const size_t o = id.find(open), c = id.find(close);
    if (o != std::string_view::npos && c != std::string_view::npos && o < c) return std::string(id.substr(0, o));
  }
  return std::string(id);
}

// Cuts only when a closing parenthesis follows the first opening one, so 'F(' stays as it is.
std::string IdStripParens(std::string_view id) {
  const size_t o = id.find('(');
  if (o != std::string_view::npos && id.find(')', o + 1) != std::string_view::npos) return std::string(id.substr(0, o));
  return std::string(id);
}

}  // namespace zavek
