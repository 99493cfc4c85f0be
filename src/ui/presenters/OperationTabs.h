#pragma once
// The operation designer's tabs "Константы", "Переменные" ("по выражению",
// "по маске", "по справочнику") and "Правила": one list per kind over the
// operation's own collections. Cells are named by column maps, never by
// position; a row's change is written back into its object by the rules of
// its list, and filling writes nothing. The loaded data-set designer's list
// routines can stand behind this interface; until they land it serves the
// operation's lists alone.
//
//   TOperationTabs tabs(op);
//   tabs.SetCell(TTabList::tlRules, 0, kRuleDescription, "Сумма не пуста");
#include <string>
#include <vector>

namespace zavek {

class TMDDSLink;
class TMDObj;

enum class TTabList { tlConsts, tlVarExpression, tlVarMask, tlVarLibrary, tlRules };

// Column maps, in the order the lists show their columns.
enum TConstColumn { kConstId, kConstType, kConstValue, kConstColumns };
enum TVarExpressionColumn { kExprId, kExprPravilo, kExprCode, kExprColumns };
enum TVarMaskColumn { kMaskId, kMaskField, kMaskPravilo, kMaskCode, kMaskColumns };
enum TVarLibraryColumn {
  kLibId, kLibSprav, kLibCode, kLibSetValue, kLibDatCmp, kLibDatDate, kLibSprCmp, kLibSprVal, kLibColumns
};
enum TRuleColumn { kRuleId, kRuleDescription, kRulePravilo, kRuleCode, kRuleTrue, kRuleFalse, kRuleColumns };

// "Пусто" for -1 and for every code without a message list behind it.
std::string TabCodeText(int Code);

class TOperationTabs {
 public:
  explicit TOperationTabs(TMDDSLink& Op);

  struct TRow {
    TMDObj* Object = nullptr;
    std::vector<std::string> Cells;  // by the list's column map
    bool Checked = false;            // rules: IsActive; dictionary: FlagSetValue
    bool SyntaxError = false;        // rules: drawn in the error style
    std::string Hint;                // rules: the last check's message
  };
  // Every list refilled from the operation; nothing is written.
  void Fill();
  const std::vector<TRow>& Rows(TTabList List) const { return FRows[static_cast<size_t>(List)]; }
  static std::vector<std::string> Captions(TTabList List);

  // A cell confirmed by the user (a combo, the text editor): the row is
  // written back by its list's rules and refilled. The code columns and
  // unknown columns take nothing.
  void SetCell(TTabList List, int Row, int Column, const std::string& Text);
  // Rules: the box flips IsActive; dictionary: FlagSetValue.
  void SetChecked(TTabList List, int Row, bool Checked);
  // "", "STOP" and every rule's identifier in list order.
  std::vector<std::string> RuleActionItems() const;
  // The fields of the row's dictionary: GLMX and F202_R, none for others.
  std::vector<std::string> DictionaryFieldItems(int Row) const;

  // "Добавить": "$CNST_001", "$VAR_001" of the list's kind, "RL_001"
  // (unique), codes -1; its row.
  int Add(TTabList List);
  // "Удалить" asks "Вы уверены, что хотите удалить \"<name>\"?".
  bool Delete(TTabList List, int Row);

  // The order by the displayed texts of the column (the dictionary list
  // keeps its order); ties by place, so the order is strict.
  int Compare(TTabList List, int RowA, int RowB, int Column, bool Descending) const;

 private:
  void WriteBack(TTabList List, int Row, const std::vector<std::string>& Cells);
  TMDDSLink& FOp;
  std::vector<TRow> FRows[5];
};

}  // namespace zavek
