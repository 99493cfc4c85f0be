/*
 * Mirrors an operation's constants, variables and rules as five lists of text rows and carries
 * edits from those rows back into the project objects. Fill builds the rows, each with a plain
 * pointer to its object and the texts shown for it. An edit goes the other way: it changes the
 * object first and then calls Fill, so rows are rebuilt, never patched. FRows is indexed by the
 * value of TTabList: constants at 0, the three variable lists at 1 to 3, rules at 4. A reference
 * to a row taken before an edit is stale after it.
 */
#include "ui/presenters/OperationTabs.h"

#include "platform/DialogPresenter.h"
#include "project/ConstList.h"
#include "project/DSLink.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

const char* TabSpravName(enumVarSprav Sprav) {
  switch (Sprav) {
    case vsGLMX: return "GLMX";
    case vsF202R: return "F202_R";
    default: return "";
  }
}

// The match is exact and case-sensitive: "GLMX" is found, while "glmx" gives vsUNKNOWN. An empty
// text is not unknown but vsNONE, no dictionary.
enumVarSprav TabSpravOf(const std::string& Text) {
  if (Text == "GLMX") return vsGLMX;
  if (Text == "F202_R") return vsF202R;
  if (Text.empty()) return vsNONE;
  return vsUNKNOWN;
}

// Picks the one list a variable belongs to. A kind outside these three throws, which also ends the
// Fill that asked.
TTabList TabListOfVar(const TMDVar& V) {
  switch (V.VarType()) {
    case trByLibrary: return TTabList::tlVarLibrary;
    case trByExpression: return TTabList::tlVarExpression;
    case trByMask: return TTabList::tlVarMask;
    default: throw Exception("Неизвестный тип Var");
  }
}

// Brings the result of a text comparison, which may have any magnitude, down to -1, 0 or 1, so
// that negating it for a descending order is simple.
int TabSign(int Value) { return (Value > 0) - (Value < 0); }

}  // namespace

std::string TabCodeText(int) { return "Пусто"; }

TOperationTabs::TOperationTabs(TMDDSLink& Op) : FOp(Op) { Fill(); }

std::vector<std::string> TOperationTabs::Captions(TTabList List) {
  switch (List) {
    case TTabList::tlConsts: return {"Идентификатор", "Тип", "Значение"};
    case TTabList::tlVarExpression: return {"Идентификатор", "Вычисляемое выражение", "Код сообщения"};
    case TTabList::tlVarMask:
      return {"Идентификатор", "Идентификатор поля набора данных", "Маска выделения значения", "Код сообщения"};
    case TTabList::tlVarLibrary:
      return {"Переменной", "Справочника", "Код сообщения", "Параметр с составным значением", "Для поиска значения",
              "Для определения актуальности значения", "Для поиска значения", "Для получения значения переменной"};
    case TTabList::tlRules:
      return {"Идентификатор", "Описание правила", "Вычисляемое выражение", "Код сообщения",
              "Признак для результата «истина»", "Признак для результата «ложь»"};
  }
  return {};
}

// The rows keep the order of their collections, and null entries are skipped, so a row number need
// not equal the object's index in its collection.
void TOperationTabs::Fill() {
  for (auto& r : FRows) r.clear();
  const TMDCollectConsts& Consts = FOp.CollectConsts();
  for (int i = 0; i < Consts.Count(); ++i)
    if (TMDConst* C = Consts.GetConst(i)) {
      TRow Row;
      Row.Object = C;
      Row.Cells = {C->MDName(), std::to_string(static_cast<int>(C->TypeConst)), C->Value};
      FRows[0].push_back(std::move(Row));
    }
  const TMDCollectVars& Vars = FOp.CollectVars();
  for (int i = 0; i < Vars.Count(); ++i) {
    TMDVar* V = Vars.GetItemVar(i);
    if (!V) continue;
    const TTabList List = TabListOfVar(*V);
    TRow Row;
    Row.Object = V;
    switch (List) {
      case TTabList::tlVarExpression: Row.Cells = {V->MDName(), V->Pravilo, TabCodeText(V->CodeError)}; break;
      case TTabList::tlVarMask:
        Row.Cells = {V->MDName(), V->IdFieldDatCmp, V->Pravilo, TabCodeText(V->CodeError)};
        break;
      default:
        // The fourth text stays empty because that column is a box: its state travels in Checked.
        // The place must still be filled, or the later cells would no longer agree with the kLib
        // constants.
        Row.Cells = {V->MDName(),     TabSpravName(V->IdSprav), TabCodeText(V->CodeError), "", V->IdFieldDatCmp,
                     V->IdFieldDatDate, V->IdFieldSprCmp,           V->IdFieldSprVal};
        Row.Checked = V->FlagSetValue;
        break;
    }
    FRows[static_cast<size_t>(List)].push_back(std::move(Row));
  }
  const TMDCollectRules& Rules = FOp.CollectRules();
  for (int i = 0; i < Rules.Count(); ++i)
    if (TMDRule* R = Rules.GetRule(i)) {
      TRow Row;
      Row.Object = R;
      Row.Cells = {R->MDName(), R->Description, R->Pravilo, TabCodeText(R->CodeError), R->ActionTrue, R->ActionFalse};
      Row.Checked = R->IsActive();
      Row.SyntaxError = R->IsExistSyntaxError();
      // The message is taken only while the error flag is set, so a rule without a syntax error
      // has an empty hint.
      if (Row.SyntaxError) Row.Hint = R->StatisticContolExpression.ErrMsg;
      FRows[4].push_back(std::move(Row));
    }
}

// An index outside the list or the row is ignored. The edit is made on a copy of the cells, and
// WriteBack gets the whole row, since one cell can affect other fields of the object. Fill then
// shows what the object really holds, for example the old type when the constant's type text was
// not a number.
void TOperationTabs::SetCell(TTabList List, int Row, int Column, const std::string& Text) {
  auto& Rows = FRows[static_cast<size_t>(List)];
  if (Row < 0 || Row >= static_cast<int>(Rows.size())) return;
  std::vector<std::string> Cells = Rows[static_cast<size_t>(Row)].Cells;
  if (Column < 0 || Column >= static_cast<int>(Cells.size())) return;
  Cells[static_cast<size_t>(Column)] = Text;
  WriteBack(List, Row, Cells);
  Fill();
}

void TOperationTabs::SetChecked(TTabList List, int Row, bool Checked) {
  auto& Rows = FRows[static_cast<size_t>(List)];
  if (Row < 0 || Row >= static_cast<int>(Rows.size())) return;
  // Both the object's class and the list must fit. For constants and the other two variable lists
  // nothing is set, and the call only refills.
  if (auto* R = dynamic_cast<TMDRule*>(Rows[static_cast<size_t>(Row)].Object); R && List == TTabList::tlRules)
    R->SetIsActive(Checked);
  if (auto* V = dynamic_cast<TMDVar*>(Rows[static_cast<size_t>(Row)].Object); V && List == TTabList::tlVarLibrary)
    V->FlagSetValue = Checked;
  Fill();
}

void TOperationTabs::WriteBack(TTabList List, int Row, const std::vector<std::string>& Cells) {
  TMDObj* Object = FRows[static_cast<size_t>(List)][static_cast<size_t>(Row)].Object;
  // A code cell is never read back: the stored code stays whatever it shows.
  switch (List) {
    case TTabList::tlConsts: {
      auto& C = dynamic_cast<TMDConst&>(*Object);
      C.SetMDName(Cells[kConstId]);
      C.Value = Cells[kConstValue];
      // The name and value above are already stored when the number is parsed, so a bad type text
      // does not lose them. The handler also covers a number too large for int.
      try {
        C.TypeConst = static_cast<enumTypeConst>(std::stoi(Cells[kConstType]));
      } catch (const std::exception&) {
        // a type cell without a number keeps the type
      }
      break;
    }
    case TTabList::tlVarExpression: {
      auto& V = dynamic_cast<TMDVar&>(*Object);
      V.SetMDName(Cells[kExprId]);
      V.Pravilo = Cells[kExprPravilo];
      V.IdSprav = vsNONE;
      break;
    }
    case TTabList::tlVarMask: {
      auto& V = dynamic_cast<TMDVar&>(*Object);
      V.Pravilo = Cells[kMaskPravilo];
      V.IdFieldDatCmp = Cells[kMaskField];
      V.SetMDName(Cells[kMaskId]);
      V.IdSprav = vsNONE;
      break;
    }
    case TTabList::tlVarLibrary: {
      auto& V = dynamic_cast<TMDVar&>(*Object);
      const enumVarSprav Sprav = TabSpravOf(Cells[kLibSprav]);
      // The two dictionary field names are taken from the cells only while the dictionary stays
      // the same. Going from GLMX to F202_R clears both, even though the cells still carry a GLMX
      // field such as "CODEOB1", which is not among the fields offered for F202_R.
      if (Sprav == V.IdSprav) {
        V.IdFieldSprVal = Cells[kLibSprVal];
        V.IdFieldSprCmp = Cells[kLibSprCmp];
      } else {
        V.IdSprav = Sprav;
        V.IdFieldSprVal.clear();
        V.IdFieldSprCmp.clear();
      }
      V.IdFieldDatCmp = Cells[kLibDatCmp];
      V.IdFieldDatDate = Cells[kLibDatDate];
      V.SetMDName(Cells[kLibId]);
      // The names of the period's bounds follow from the dictionary and have no cells of their
      // own, so they are set on each write. For another dictionary they are left as they were.
      if (V.IdSprav == vsGLMX) {
        V.SetIdFieldSprDBeg("D_BEG");
        V.SetIdFieldSprDEnd("D_END");
      } else if (V.IdSprav == vsF202R) {
        V.SetIdFieldSprDBeg("DATE_IN");
        V.SetIdFieldSprDEnd("DATE_OUT");
      }
      break;
    }
    case TTabList::tlRules: {
      auto& R = dynamic_cast<TMDRule&>(*Object);
      R.SetMDName(Cells[kRuleId]);
      R.Description = Cells[kRuleDescription];
      R.Pravilo = Cells[kRulePravilo];
      R.ActionTrue = Cells[kRuleTrue];
      R.ActionFalse = Cells[kRuleFalse];
      break;
    }
  }
}

std::vector<std::string> TOperationTabs::RuleActionItems() const {
  std::vector<std::string> Items = {"", "STOP"};
  // Identifiers come from the rows, so the items are as fresh as the last Fill. With rules RL_001
  // and RL_002 the result is "", "STOP", "RL_001", "RL_002".
  for (const TRow& r : FRows[4]) Items.push_back(r.Cells[kRuleId]);
  return Items;
}

std::vector<std::string> TOperationTabs::DictionaryFieldItems(int Row) const {
  const auto& Rows = FRows[static_cast<size_t>(TTabList::tlVarLibrary)];
  if (Row < 0 || Row >= static_cast<int>(Rows.size())) return {};
  switch (dynamic_cast<const TMDVar&>(*Rows[static_cast<size_t>(Row)].Object).IdSprav) {
    case vsGLMX: return {"SIGN", "CODEOB1", "D_BEG", "D_END"};
    case vsF202R: return {"RELATE", "CODE_S", "DATE_IN", "DATE_OUT"};
    default: return {};
  }
}

// The list decides both the collection and the variable's kind. The returned row is the last one
// after the refill, which relies on the collection appending the new object.
int TOperationTabs::Add(TTabList List) {
  switch (List) {
    case TTabList::tlConsts: FOp.CollectConsts().AddNewConst("$CNST_001"); break;
    case TTabList::tlRules: FOp.CollectRules().AddNewRule("RL_001")->CodeError = -1; break;
    default: {
      TMDVar* V = FOp.CollectVars().AddNewVar("$VAR_001");
      // The kind must be set before Fill, because it alone decides which list the variable appears
      // in.
      V->SetVarType(List == TTabList::tlVarExpression ? trByExpression
                    : List == TTabList::tlVarMask     ? trByMask
                                                      : trByLibrary);
      V->CodeError = -1;
      break;
    }
  }
  Fill();
  return static_cast<int>(Rows(List).size()) - 1;
}

// False means a bad row or a refusal, with nothing changed. After DeleteSelf the row's pointer
// must not be used, and Fill drops it at once.
bool TOperationTabs::Delete(TTabList List, int Row) {
  const auto& Rows = FRows[static_cast<size_t>(List)];
  if (Row < 0 || Row >= static_cast<int>(Rows.size())) return false;
  TMDObj* Object = Rows[static_cast<size_t>(Row)].Object;
  if (ShowTaskMessage({}, "Вы уверены, что хотите удалить \"" + Object->MDName() + "\"?", tmkConfirmation,
                      tbYes | tbNo) != mrYes)
    return false;
  Object->DeleteSelf();
  Fill();
  return true;
}

int TOperationTabs::Compare(TTabList List, int RowA, int RowB, int Column, bool Descending) const {
  const auto& Rows = FRows[static_cast<size_t>(List)];
  int c = 0;
  // Texts are compared as strings, so "10" sorts before "9". The dictionary list and an unknown
  // column skip this step and fall through to the order by place.
  if (List != TTabList::tlVarLibrary && Column >= 0 && Column < static_cast<int>(Rows.at(static_cast<size_t>(RowA)).Cells.size()))
    c = TabSign(Rows[static_cast<size_t>(RowA)].Cells[static_cast<size_t>(Column)].compare(
        Rows.at(static_cast<size_t>(RowB)).Cells[static_cast<size_t>(Column)]));
  if (c != 0) return Descending ? -c : c;
  // Ties ignore Descending: rows 3 and 5 with equal texts give -1 in both directions.
  return TabSign(RowA - RowB);
}

}  // namespace zavek
