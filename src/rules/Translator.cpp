/*
 * Translates a rule expression, infix or Polish, into the text PiCodeTextWrite makes from two
 * lists: memory cells and lexemes that refer to cells by index. The infix path marks words and
 * calls, then reduces the innermost bracket group and within it the strongest operator, adding a
 * lexeme and putting a temporary name in place of what it replaced. The Polish path turns calls
 * into temporaries first and then collapses operators with the operands behind them. Both work on
 * one shared state under one lock. The RuleTranslate functions load it from the caller's lists,
 * copy the variables back and reset it.
 */
#include "rules/Translator.h"

#include <mutex>

#include "Common/kernel/StrUtilsA.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "rules/OperationALE.h"
#include "rules/PiCodeText.h"

namespace zavek {

namespace {

// The small letters matter: infix text is put in capitals before reduction, so an operand written
// in Latin letters there cannot look like a temporary.
constexpr std::string_view kTmpVar = "TmpVar";
constexpr std::string_view kUnknownOperand = "INF#";

// The stand-in of a bracket group while its content is reduced; windows-1251
// bytes of "@ОЖИДАЕМРЕЗУЛЬТАТ@".
const std::string& Placeholder() {
  static const std::string text = Utf8ToCp1251("@ОЖИДАЕМРЕЗУЛЬТАТ@");
  return text;
}

// Operators and calls show as words in messages: 'A AND B', ' ISEMPTY X '.
std::string MessageForm(std::string_view text) {
  std::string t(text);
  for (char& c : t)
    if (c == '&' || c == '#') c = ' ';
  return Cp1251ToUtf8(t);
}

[[noreturn]] void Fail(const std::string& message) { throw Exception(message); }

// The part strictly between two positions; empty when they are out of order.
std::string_view Between(std::string_view text, size_t from, size_t to) {
  return to > from ? text.substr(from + 1, to - from - 1) : std::string_view{};
}

int32_t IntegerOf(std::string_view text) {
  int32_t v = 0;
  if (!TryStrToIntA(text, v))
    throw EConvertError(StrFormat("'%s' is not a valid integer value", Cp1251ToUtf8(text).c_str()));
  return v;
}

// A list entry names an operand when it equals the operand once its own data
// part (up to and including its first '.') is put before it.
bool ListNames(const TArrayOfString& list, std::string_view text) {
  // An entry "DS.SUM" is matched by "SUM", an entry without a dot by its whole text.
  for (const auto& entry : list) {
    const size_t dot = entry.find('.');
    if (dot == std::string::npos ? entry == text : std::string_view(entry).substr(dot + 1) == text) return true;
  }
  return false;
}

// The whole working state of the process; guarded by Lock().
struct TTranslatorState {
  TArrayOfString Fields;
  TArrayOfString Vars;
  TArrayOfString Prefixes;
  TArrayOfString Temps;
  // Grows in step with Temps and restarts at 0 on a reset, so the first temporary of a fresh state
  // is TmpVar0.
  int TempCount = 0;
  LexemeList Lexemes;
  // The index in this list is the cell number the lexemes store, so cells are only appended during
  // a translation.
  ModelMemoryList Memory;

  void Reset() {
    Fields.clear();
    Vars.clear();
    Prefixes.clear();
    Temps.clear();
    TempCount = 0;
    Lexemes.clear();
    Memory.clear();
  }

  std::string NewTemp() {
    Temps.push_back(std::string(kTmpVar) + std::to_string(TempCount++));
    return Temps.back();
  }
  const std::string& LastTemp() const { return Temps.back(); }
  // The end test of the reduction loops. The count is checked first because LastTemp needs a
  // non-empty list.
  bool IsLastTemp(std::string_view text) const { return TempCount > 0 && text == LastTemp(); }

  // A header variable: one of the header-block prefixes begins at the
  // identifier's second character.
  bool IsHeaderVar(std::string_view text) const {
    // With the prefix "H_" the name "XH_A" is a header variable and "H_A" is not: the first
    // occurrence must be at index 1.
    for (const auto& p : Prefixes)
      if (!p.empty() && text.find(p) == 1) return true;
    return false;
  }

  // Returns the cell number for an operand, or -1 for an empty text. Temporaries are looked up
  // first, then variables, fields, and last constants. Only a temporary reuses its cell; any other
  // text gets a new one at each call, so A + A takes two cells for A.
  int Cell(std::string_view text) {
    if (text.empty()) return -1;
    char type = ListNames(Temps, text) ? 'T' : ListNames(Vars, text) ? 'V' : ListNames(Fields, text) ? 'F' : 'C';
    if (type == 'C') {
      if (IsHeaderVar(text)) {
        // Recording the name here is also what hands it back to the caller, since Vars is copied
        // to varsIdArr after the translation.
        Vars.emplace_back(text);
        type = 'V';
      } else if (ElementKindOfToken(text) != etOperand) {
        // Header variables named as arguments of a call become variables too.
        const size_t open = text.find('('), close = text.find(')');
        if (open != std::string_view::npos && close != std::string_view::npos) {
          const std::string_view args = Between(text, open, close);
          // The bound includes args.size(), and the last piece sets b one past it, which ends the
          // loop. "X,Y" gives "X", then "Y".
          for (size_t b = 0; b <= args.size();) {
            size_t e = args.find(',', b);
            if (e == std::string_view::npos) e = args.size();
            const std::string_view piece = args.substr(b, e - b);
            if (!piece.empty() && IsHeaderVar(piece)) Vars.emplace_back(piece);
            b = e + 1;
          }
        }
      }
    }
    if (type == 'T') {
      for (size_t i = 0; i < Memory.size(); ++i)
        if (Memory[i].Name_ == text) return static_cast<int>(i);
      Memory.push_back({"0", std::string(text), 'T'});
    } else {
      Memory.push_back({std::string(text), "", type});
    }
    return static_cast<int>(Memory.size() - 1);
  }

  void AddOperationLexeme(int operation, const std::string& temp, std::string_view left, std::string_view right) {
    TRecLexeme l;
    l.Operate_ = operation;
    // The order of the Cell calls fixes the cell numbers: result first, then operands. From an
    // empty memory, "NOT A" gives TmpVar0 cell 0, A cell 1 and the dummy 0 cell 2.
    l.Result_ = Cell(temp);
    if (operation == kOpNOT) {
      // NOT reads its right operand; the dummy left one still takes a cell.
      l.Operand1_ = Cell(right);
      Cell(left);
    } else {
      l.Operand1_ = Cell(left);
      l.Operand2_ = Cell(right);
    }
    Lexemes.push_back(l);
  }

  // The Polish form has no dummy left operand, so unlike the infix NOT this takes no extra cell.
  void AddNotLexeme(const std::string& temp, std::string_view operand) {
    TRecLexeme l;
    l.Operate_ = kOpNOT;
    l.Result_ = Cell(temp);
    l.Operand1_ = Cell(operand);
    Lexemes.push_back(l);
  }

  void AddFunctionLexeme(enumElementType kind, const std::string& temp, std::string_view name, std::string_view text) {
    int32_t start = -1, length = -1;
    std::string operand(text);
    // "X{2,3}" gives operand X, start 2 and length 3. If one of the three marks is absent, the
    // whole text stays the operand and both numbers stay -1.
    if (kind == etFunctionCopy) {
      const size_t a = text.find('{'), b = text.find(','), c = text.find('}');
      if (a != std::string_view::npos && b != std::string_view::npos && c != std::string_view::npos) {
        start = IntegerOf(Between(text, a, b));
        length = IntegerOf(Between(text, b, c));
        operand = text.substr(0, a);
      }
    } else if ((kind == etFunctionCheckValue && text.find(',') == std::string_view::npos) ||
               kind == etFunctionIsEmpty || kind == etFunctionIsNull) {
      const size_t open = text.find('('), close = text.find(')');
      if (open != std::string_view::npos && close != std::string_view::npos) {
        // A data part before a dot is dropped: "ISEMPTY(DS.F)" leaves F. A CHECKVALUE call with a
        // comma does not come here and keeps its whole text as the operand.
        const size_t dot = text.find('.');
        std::string_view arg = Between(text, dot != std::string_view::npos ? dot : open, close);
        // A position in the field list names that field.
        int32_t n = 0;
        // Positions count from 1, so "ISNULL(2)" names Fields[1]; a number outside the list stays
        // as written.
        if (TryStrToIntA(arg, n) && n > 0 && static_cast<size_t>(n) <= Fields.size()) arg = Fields[n - 1];
        operand = std::string(arg);
      }
    }
    TRecLexeme l;
    l.Operate_ = OperationNumberByName(name);
    l.Result_ = Cell(temp);
    l.CopyArg1_ = Cell(operand);
    l.CopyArg2_ = start;
    l.CopyArg3_ = length;
    Lexemes.push_back(l);
  }

  // ---- infix reduction

  std::string ResolveOperand(std::string_view operand) {
    const std::string_view op = TrimText(operand);
    const size_t p1 = op.find('{'), p2 = op.find('}');
    if ((p1 == std::string_view::npos) != (p2 == std::string_view::npos) ||
        (p1 != std::string_view::npos && p2 < p1))
      Fail(StrFormat("Ошибка использования скобок для взятия подстроки: \"%s\"", MessageForm(op).c_str()));
    if (p1 != std::string_view::npos) {
      const std::string temp = NewTemp();
      AddFunctionLexeme(etFunctionCopy, temp, "COPY", op);
      return temp;
    }
    if (op.empty() || op[0] != '#') return std::string(op);
    // A marked call '#NAME#arguments#'.
    const auto callFault = [&] { Fail(StrFormat("Ошибка вызова функции: \"%s\"", MessageForm(op).c_str())); };
    // The shortest well-formed call is five characters, "#N#A#". A second mark at index 1 would
    // mean an empty name.
    const size_t second = op.size() < 5 ? std::string_view::npos : op.find('#', 1);
    if (second == std::string_view::npos || second < 2) callFault();
    const std::string_view name = op.substr(1, second - 1);
    const TOperationALE* row = FunctionIndex(name);
    if (!row) Fail(StrFormat("Нет такой функции: \"%s\"", Cp1251ToUtf8(name).c_str()));
    const std::string temp = NewTemp();
    // The closing mark must be the last character, so text left behind the call is refused, as is
    // a call without a third mark.
    const size_t third = op.find('#', second + 1);
    if (third != op.size() - 1) callFault();
    const std::string_view args = op.substr(second + 1, third - second - 1);
    if (args.find(',') == std::string_view::npos) {
      TRecLexeme l;
      l.Operate_ = row->ONum;
      l.Result_ = Cell(temp);
      l.CopyArg1_ = Cell(args);
      Lexemes.push_back(l);
    } else {
      // With several arguments the call is put back into its bracket spelling, because
      // ElementKindOfToken and AddFunctionLexeme work on that form: "#CHECKVALUE#A,B#" becomes
      // "CHECKVALUE(A,B)".
      const std::string call = std::string(name) + "(" + std::string(args) + ")";
      AddFunctionLexeme(ElementKindOfToken(call), temp, name, call);
    }
    return temp;
  }

  // The operator applied first: highest priority, leftmost among equals; at
  // one position the later table row wins ("<=" and "<>" before "<").
  struct TFound {
    size_t Pos = std::string::npos;
    const TOperationALE* Row = nullptr;
    size_t Len = 0;
  };
  static TFound StrongestOperator(std::string_view text) {
    TFound best;
    int bestPri = -1;
    const auto table = OperationTable();
    for (size_t pos = 0; pos < text.size(); ++pos) {
      const std::string_view rest = text.substr(pos);
      for (int r = kOperationCount - 1; r >= 0; --r) {
        const TOperationALE& row = table[r];
        std::string_view spelling;
        if (row.SId[0] == rest[0]) {
          // The strict comparison keeps the earlier of two equal operators, so "A-B-C" takes the
          // first minus and is worked out from left to right.
          if (rest.starts_with(row.SId) && !row.SiFu && row.OPri > bestPri) spelling = row.SId;
          else continue;  // a failed SId is not tried in its old spelling
        } else if (!row.SIdOld.empty() && rest.starts_with(row.SIdOld) && !row.SiFu && row.OPri > bestPri) {
          spelling = row.SIdOld;
        } else {
          continue;
        }
        best = {pos, &row, spelling.size()};
        bestPri = row.OPri;
        break;
      }
    }
    return best;
  }

  // Carries out one operation and returns the text with the operator and both operands replaced by
  // a temporary: "A-B-C" becomes "TmpVar0-C", and the next call makes it "TmpVar1".
  std::string ReduceStrongestOperation(std::string text) {
    TFound op = StrongestOperator(text);
    if (!op.Row) {
      std::string resolved = ResolveOperand(text);
      char bad = 0;
      if (!CheckOperandChars(resolved, bad))
        Fail(StrFormat("В выражении недопустимый символ: \"%s\"", Cp1251ToUtf8(std::string_view(&bad, 1)).c_str()));
      // A call or substring already has its own temporary, so it needs no addition around it.
      if (resolved.starts_with(kTmpVar)) return resolved;
      // A lone operand X is read as X + INF#, the unknown value that an
      // addition passes over.
      op = {resolved.size(), &OperationByNum(3), 1};
      text = resolved + "+" + std::string(kUnknownOperand);
    }
    if (op.Pos == 0)
      Fail(StrFormat("Выражение не должно начинаться с операторов: \"%s\"", MessageForm(text).c_str()));
    const size_t after = op.Pos + op.Len;
    if (after >= text.size())
      Fail(StrFormat("Выражение не должно заканчиваться операторами: \"%s\"", MessageForm(text).c_str()));
    // Walks left from the operator over operand characters; the one at index 0 must be valid as a
    // first character. A sign mark just before the operand is taken in as well.
    size_t from = op.Pos;
    while (from > 0 && IsCharOf(text[from - 1], from - 1 == 0 ? ccOperandFirst : ccOperandNext)) --from;
    if (from > 0 && text[from - 1] == '^') --from;
    if (from == op.Pos)
      Fail(StrFormat("Невозможно выделить первый операнд операции \"%s\" в выражении \"%s\"",
                     Cp1251ToUtf8(op.Row->SId).c_str(), MessageForm(text).c_str()));
    size_t to = after;
    if (to < text.size() && IsCharOf(text[to], ccOperandFirst)) {
      ++to;
      while (to < text.size() && IsCharOf(text[to], ccOperandNext)) ++to;
    }
    if (to == after)
      Fail(StrFormat("Невозможно выделить второй операнд операции \"%s\" в выражении \"%s\"",
                     Cp1251ToUtf8(op.Row->SId).c_str(), MessageForm(text).c_str()));
    std::string first = text.substr(from, op.Pos - from), second = text.substr(after, to - after);
    // The sign mark has done its work once the operand is cut out, so "^5" gets its minus back and
    // reaches the cell as "-5".
    if (first[0] == '^') first[0] = '-';
    if (second[0] == '^') second[0] = '-';
    // Both operands are resolved before the result gets its name. Their lexemes then precede the
    // one that uses them, and the result is the newest temporary, which the loops test for with
    // IsLastTemp.
    const std::string left = ResolveOperand(first);
    const std::string right = ResolveOperand(second);
    const std::string temp = NewTemp();
    AddOperationLexeme(OperationNumberByName(op.Row->SIdOld), temp, left, right);
    text.replace(from, to - from, temp);
    return text;
  }

  std::string ReduceToTemporary(std::string text) {
    while (!IsLastTemp(text)) {
      std::string next = ReduceStrongestOperation(text);
      if (next == text) {
        // Results side by side ('(A)(B)', '(A)B') give a text that no
        // operation reduces any further: refuse it instead of looping.
        size_t end = kTmpVar.size();
        while (end < next.size() && next[end] >= '0' && next[end] <= '9') ++end;
        // Reports the first character behind the leading temporary: "TmpVar0B" gives "B".
        const std::string_view bad = end < next.size() ? std::string_view(next).substr(end, 1) : "";
        Fail(StrFormat("В выражении недопустимый символ: \"%s\"", Cp1251ToUtf8(bad).c_str()));
      }
      text = std::move(next);
    }
    return text;
  }

  // Takes the infix text to its end form. "(A+B)*C" first reduces the group to TmpVar0, leaving
  // "TmpVar0*C", which becomes TmpVar1 and ends the loop. The expression is handed to
  // PiCodeTextWrite as it was given, not in its marked form.
  std::string Translate(std::string_view expression) {
    std::string s = AsciiUpperCopy(TrimText(expression));
    for (size_t p; (p = s.find("  ")) != std::string::npos;) {
      std::string collapsed;
      for (size_t i = 0; i < s.size(); ++i) {
        collapsed += s[i];
        if (s[i] == ' ' && i + 1 < s.size() && s[i + 1] == ' ') ++i;
      }
      s = std::move(collapsed);
    }
    // Must run while the spaces are still there: without them "A AND B" would read as the single
    // word "AANDB". The calls are marked after the spaces go, so "ISEMPTY (X)" has its bracket
    // right behind the name.
    MarkWords(s);
    std::erase(s, ' ');
    MarkFunctionCalls(s);
    // A minus before a digit, at the start or behind one of these operators, is a sign and is
    // marked so that it is not taken for a subtraction: "A*-5" becomes "A*^5", while "A-5" stays.
    for (size_t i = 0; i + 1 < s.size(); ++i)
      if (s[i] == '-' && s[i + 1] >= '0' && s[i + 1] <= '9' &&
          (i == 0 || std::string_view("*/+-<>=").find(s[i - 1]) != std::string_view::npos))
        s[i] = '^';
    std::string work = std::move(s);
    while (!IsLastTemp(work)) {
      size_t open = std::string::npos, close = std::string::npos;
      // The first closing bracket with the nearest opening one before it encloses a group without
      // inner brackets. Call brackets do not count, as they are already replaced by marks.
      for (size_t i = 0, lastOpen = std::string::npos; i < work.size(); ++i) {
        if (work[i] == '(') lastOpen = i;
        else if (work[i] == ')' && lastOpen != std::string::npos) {
          open = lastOpen;
          close = i;
          break;
        }
      }
      std::string content;
      const std::string before = work;
      if (open != std::string::npos) {
        content = work.substr(open + 1, close - open - 1);
        work.replace(open, close - open + 1, Placeholder());
      } else {
        content = work;
        work = Placeholder();
      }
      content = std::string(TrimText(content));
      // Reached for "()" and also for an empty expression, which goes through the loop once as its
      // own content.
      if (content.empty())
        Fail(StrFormat("Пустое беcскобочное выражение. \"%s\"", MessageForm(before).c_str()));
      const std::string name = ReduceToTemporary(content);
      work.replace(work.find(Placeholder()), Placeholder().size(), name);
    }
    return PiCodeTextWrite(expression, Memory, Lexemes);
  }

  // Finds words from `from` on: each begins at the next word-start byte and
  // runs over the word bytes. Returns false when no word is left.
  static bool NextWord(std::string_view s, size_t from, size_t& b, size_t& e) {
    // The word found is the half-open range from b to e; on false, e is not set.
    b = from;
    while (b < s.size() && !IsCharOf(s[b], ccWordFirst)) ++b;
    if (b >= s.size()) return false;
    e = b + 1;
    while (e < s.size() && IsCharOf(s[e], ccWordNext)) ++e;
    return true;
  }

  // The word operators become their marked spellings; NOT gets the dummy
  // left operand 0 so that it reduces like a binary operator.
  static void MarkWords(std::string& s) {
    // Compares with capitals, so the text must be in capitals already. "A AND NOT B" becomes "A
    // &AND& 0&NOT& B".
    size_t pos = 0, b, e;
    while (NextWord(s, pos, b, e)) {
      const std::string_view w = std::string_view(s).substr(b, e - b);
      std::string repl;
      if (w == "AND" || w == "OR" || w == "XOR") repl = "&" + std::string(w) + "&";
      else if (w == "NOT") repl = "0&NOT&";
      if (repl.empty()) {
        pos = e;
        continue;
      }
      s.replace(b, e - b, repl);
      // Continues behind the replacement, otherwise the AND inside "&AND&" would be found and
      // marked again.
      pos = b + repl.size();
    }
  }

  // 'ISEMPTY(X)' becomes '#ISEMPTY#X#'; the call ends at the first ')'.
  static void MarkFunctionCalls(std::string& s) {
    size_t pos = 0, b, e;
    while (NextWord(s, pos, b, e)) {
      const std::string word = s.substr(b, e - b);
      if (!FunctionIndex(word)) {
        pos = e;
        continue;
      }
      if (e >= s.size() || s[e] != '(')
        Fail(StrFormat("Ошибка синтаксиса функции \"%s\" - нет открывающей скобки.", Cp1251ToUtf8(word).c_str()));
      const size_t close = s.find(')', e);
      if (close == std::string::npos)
        Fail(StrFormat("Ошибка синтаксиса функции \"%s\" - нет закрывающей скобки.", Cp1251ToUtf8(word).c_str()));
      // The two replacements keep the length, and the insertion comes last because it shifts what
      // follows. The scan then goes on at the mark that replaced the opening bracket, so the
      // arguments are looked through too.
      s[e] = '#';
      s[close] = '#';
      s.insert(b, 1, '#');
      pos = e + 1;
    }
  }

  // ---- Polish form

  bool TranslatePolish(std::string_view expression) {
    std::vector<std::string> tokens;
    {
      std::string cur;
      // Each separator ends a token, so two spaces in a row produce an empty one; a carriage
      // return with its line feed counts as one separator.
      for (size_t i = 0; i < expression.size(); ++i) {
        const char c = expression[i];
        if (c == ' ' || c == '\r' || c == '\n') {
          tokens.push_back(std::move(cur));
          cur.clear();
          if (c == '\r' && i + 1 < expression.size() && expression[i + 1] == '\n') ++i;
        } else {
          cur += c;
        }
      }
      tokens.push_back(std::move(cur));
    }
    bool created = false;
    for (auto& t : tokens) {
      const enumElementType kind = ElementKindOfToken(t);
      // Relies on the enum order: the function kinds must lie between these two for their calls to
      // be turned into temporaries here.
      if (kind < etFunctionCopy || kind > etFunctionEQSI) continue;
      const std::string temp = NewTemp();
      AddFunctionLexeme(kind, temp, kind == etFunctionCopy ? std::string_view("COPY") : enumElementTypeInfos[kind].Code,
                        t);
      t = temp;
      created = true;
    }
    if (tokens.size() == 1 && tokens[0].starts_with(kTmpVar)) return created;
    // Each pass collapses the operators whose operands stand directly behind them. "+ A * B C"
    // first becomes "+ A TmpVar0", then TmpVar1. It stops at one token or after a pass that
    // reduced nothing; that last case returns false, as does a lone operand.
    do {
      created = false;
      std::vector<std::string> next;
      for (size_t i = 0; i < tokens.size();) {
        const enumElementType kind = ElementKindOfToken(tokens[i]);
        const auto operandAt = [&](size_t k) { return k < tokens.size() && ElementKindOfToken(tokens[k]) == etOperand; };
        if (kind == etOperateBinary && operandAt(i + 1) && operandAt(i + 2)) {
          const std::string temp = NewTemp();
          AddOperationLexeme(OperationNumberByName(tokens[i]), temp, tokens[i + 1], tokens[i + 2]);
          next.push_back(temp);
          created = true;
          i += 3;
        } else if (kind == etOperateUnary && operandAt(i + 1)) {
          const std::string temp = NewTemp();
          AddNotLexeme(temp, tokens[i + 1]);
          next.push_back(temp);
          created = true;
          for (i += 2; operandAt(i); ++i) next.push_back(tokens[i]);
        } else {
          next.push_back(tokens[i]);
          ++i;
        }
      }
      tokens = std::move(next);
    } while (tokens.size() > 1 && created);
    return created;
  }
};

// Taken once per translation by the public entry points; what runs under it
// calls none of them.
std::mutex& Lock() {
  // A std::mutex is not recursive, so an entry point called while it is held would block on
  // itself.
  static std::mutex lock;
  return lock;
}
TTranslatorState& State() {
  static TTranslatorState state;
  return state;
}

void LoadLists(const TArrayOfString& fields, const TArrayOfString& prefixes, const TArrayOfString& vars) {
  auto& st = State();
  // Clears the cells, lexemes and temporaries of an earlier translation, including one that ended
  // in an exception, before the new lists go in.
  st.Reset();
  st.Fields = fields;
  st.Vars = vars;
  st.Prefixes = prefixes;
}

}  // namespace

void TranslatorReset() {
  std::lock_guard guard(Lock());
  State().Reset();
}

// Loads no lists and works on the state as it stands. With clearState false the cells, lexemes and
// temporary numbers stay and the next call here adds to them.
std::string TranslateToPiCode(std::string_view expression, bool clearState) {
  std::lock_guard guard(Lock());
  std::string text = State().Translate(expression);
  if (clearState) State().Reset();
  return text;
}

namespace {

// One translation under the lock, from the first reset of the working state
// to the last; any failure is wrapped under the form's own first line.
template <class Translate>
bool TranslateLocked(const char* failure, const TArrayOfString& fieldsIdArr, const TArrayOfString& mdHdrVarsPrfxs,
                     TArrayOfString& varsIdArr, std::string& piCode, Translate translate) {
  piCode.clear();
  std::lock_guard guard(Lock());
  try {
    LoadLists(fieldsIdArr, mdHdrVarsPrfxs, varsIdArr);
    const bool ok = translate(piCode);
    // Copied before the reset empties it, and also when the translation returns false. After an
    // exception varsIdArr keeps the caller's contents.
    varsIdArr = State().Vars;
    State().Reset();
    return ok;
  } catch (...) {
    RaiseWrapped(failure);
  }
}

}  // namespace

bool RuleTranslateInfix(std::string_view expression, const TArrayOfString& fieldsIdArr,
                        const TArrayOfString& mdHdrVarsPrfxs, TArrayOfString& varsIdArr, std::string& piCode) {
  return TranslateLocked("Сбой трансляции АЛ выражения.", fieldsIdArr, mdHdrVarsPrfxs, varsIdArr, piCode,
                         [&](std::string& text) {
                           text = State().Translate(expression);
                           return true;
                         });
}

bool RuleTranslatePolish(std::string_view expression, const TArrayOfString& fieldsIdArr,
                         const TArrayOfString& mdHdrVarsPrfxs, TArrayOfString& varsIdArr, std::string& piCode) {
  return TranslateLocked("Сбой при трансляции польской записи.", fieldsIdArr, mdHdrVarsPrfxs, varsIdArr, piCode,
                         [&](std::string& text) {
                           const bool ok = State().TranslatePolish(expression);
                           // The text is written only after a full reduction; otherwise piCode
                           // stays empty and the result is false.
                           if (ok) text = PiCodeTextWrite(expression, State().Memory, State().Lexemes);
                           return ok;
                         });
}

bool RuleTranslate(std::string_view expression, const TArrayOfString& fieldsIdArr,
                   const TArrayOfString& mdHdrVarsPrfxs, TArrayOfString& varsIdArr, std::string& piCode) {
  return IsPolishExpression(expression) ? RuleTranslatePolish(expression, fieldsIdArr, mdHdrVarsPrfxs, varsIdArr, piCode)
                                        : RuleTranslateInfix(expression, fieldsIdArr, mdHdrVarsPrfxs, varsIdArr, piCode);
}

}  // namespace zavek
