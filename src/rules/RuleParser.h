#pragma once
// The syntax control of АЛ expressions: a word-level analyser that cuts an
// expression into words, classifies them, pairs brackets, forbids nested
// calls, balances operands against binary operators, checks which word may
// follow which and the arguments of CHECKVALUE, with a message and the
// 1-based position and length (in the text as given) of the faulty word.
//
//   int pos, len;
//   std::string msg;
//   RuleSyntaxCheckInfix("A NOT", false, pos, len, msg, nullptr);
//   // false: "После элемента "..." не ожидается элемент "окончание выражения"." at 5, 0
//
// Expressions are windows-1251 bytes, messages UTF-8.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "rules/ExpressionItems.h"

namespace zavek {

enum TRuleWordKind : uint8_t {
  cALEEnd,
  cALELeftBr,
  cALERightBr,
  cALEOper,
  cALENumConst,
  cALENowConst,
  cALEId,
  cALEFunction,
  cALEOperNOT,
  cALESpace,
  cALEEmpty,
  cALEUnknown,
  cALEPoint,
  cALEFigureBrLeft,
  cALEFigureBrRight,
};
std::string_view WordKindName(int kind);

struct TRuleWord {
  std::string Text;
  TRuleWordKind WordKind = cALEUnknown;
  int32_t TextPos = 1;  // 1-based, in the expression as given
  bool SignBrackedVerify = false;
  int32_t PairBrackedPos = -1;
  int32_t TextLength() const { return static_cast<int32_t>(Text.size()); }
};

class TRuleParser {
 public:
  enum class TItemCheck : uint8_t { None, Context, Designer };

  IExpressionItemContext* FContext = nullptr;
  PExpressionContextDesigner FContextDesigner = nullptr;
  PExpressionSprDesigner FExpressionSprDesigner = nullptr;
  TItemCheck FExpressionItemCheck = TItemCheck::None;

  bool Parse(std::string_view expression, bool concatOnly);
  // After a successful Parse with a context.
  int32_t MaxResultLength();
  void BuildExpressionSpr(TExpressionSpr& spr) const;

  bool ContextItemCheck(std::string_view itemId);
  bool DesignerItemCheck(std::string_view itemId);

  const std::vector<TRuleWord>& Words() const { return AWRTmp; }
  const TRuleWord* ErrorElem() const { return FErrorElem < 0 ? nullptr : &AWRTmp[FErrorElem]; }
  const std::string& ErrMsg() const { return FErrMsg; }
  const TExpressionItems& ExpressionItems() const { return FExpressionItems; }

 private:
  bool Fail(int word, std::string message);
  void SplitPass(std::string_view text, TRuleWordKind kind, std::string_view alternative = {});
  bool Classify();
  bool CheckBrackets();
  bool CheckBalance();
  bool CheckTransitions();
  bool CheckCheckValueCalls();

  std::vector<TRuleWord> AWRTmp;
  int FErrorElem = -1;
  std::string FErrMsg;
  TExpressionItems FExpressionItems;
  std::vector<int> FItemWords;  // the word of each item
};

// The checks the metadata checker, the designers and the execution-time
// objects call. concatOnly: the expression concatenates strings ("+" only),
// as index keys and string-typed computed fields do.
[[nodiscard]] bool RuleSyntaxCheck(std::string_view expression, std::string& errMsg, IExpressionItemContext* context,
                     bool concatOnly);
[[nodiscard]] bool RuleSyntaxCheckInfix(std::string_view expression, bool concatOnly, int32_t& errPos, int32_t& errLen,
                          std::string& errMsg, IExpressionItemContext* context);
[[nodiscard]] bool RuleSyntaxCheckPolish(std::string_view expression, std::string& errMsg, IExpressionItemContext* context);
[[nodiscard]] bool RuleSyntaxCheckDesigner(std::string_view expression, int32_t& errPos, int32_t& errLen, std::string& errMsg,
                             PExpressionContextDesigner contextDesigner, bool concatOnly);
// False at once for a Polish-form expression; otherwise spr is emptied and,
// when the expression parses, filled.
bool ExpressionSprBuild(std::string_view expression, IExpressionItemContext* context, TExpressionSpr& spr,
                        bool concatOnly);
bool ExpressionSprDesignerBuild(std::string_view expression, PExpressionContextDesigner contextDesigner,
                                PExpressionSprDesigner sprDesigner, bool concatOnly);
// 0 for a Polish-form or faulty expression; 23 unless concatOnly.
int32_t RuleMaxResultLength(std::string_view expression, IExpressionItemContext* context, bool concatOnly);

// The first Polish token that names nothing known, or empty.
std::string PolishUnknownIdentifier(std::string_view expression, IExpressionItemContext* context);
// The identifier without its brace or bracket part; without its call part.
std::string IdStripBrackets(std::string_view id);
std::string IdStripParens(std::string_view id);

}  // namespace zavek
