// The checks of variables, constants, rules and message lists, shared by
// every level that owns such lists.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCheckerSupport.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/AsciiCase.h"
#include "rules/SpravInfo.h"
#include "metadata/cfg/MDCheckContext.h"

namespace zavek {

using checker::SectMsg;
using checker::U;

namespace {

// Checks four kinds of lists, each handled by its own method that compares the declared count with
// the real one and then walks the items once in order. The lists depend on each other: rules are
// checked against the variables handed in and the messages of the context, and messages against
// the rules and variables that use their codes. TMDCheckContext supplies field name and syntax
// checks for expressions. Texts and results that a message needs are prepared before the condition
// is tested, because the message lambdas capture them by reference. Walking goes on after a failed
// condition, so later steps guard against empty or unknown values themselves.
std::string T(const char* key) { return AttrTitle(key); }

// The comparison ignores case, so "stop" and "Stop" are the same word. CheckRules refuses it as a
// rule identifier and accepts it as an action that names no further rule.
bool IsStop(std::string_view action) { return AsciiSameText(action, "STOP"); }

}  // namespace

// Applies the rules common to all variables first, then those of the variable's kind.
// WithoutExpressionControl leaves out the kind-specific checks of vkVarExpression and nothing
// else.
void TMDChecker::CheckVars(TMDCheckContext& Context, TMDOVars& Vars, std::string_view ObjName,
                           TMDISectionKind SectKind, bool WithoutExpressionControl) {
  checker::InSection(SectKind, [&] {
    const std::string obj = U(ObjName);
    const char* o = obj.c_str();
    // The count in the section header must match the number of variables held; a mismatch does not
    // stop the walk, which relies on the real count.
    CheckCondition(Vars.CountInCFG() == Vars.GetCount(),
                   [&]() -> std::string { return SectMsg(SectKind,
                           ". Объект \"%s\". Атрибут \"%s\". Значение \"%d\", указанное в заголовке секции, не "
                           "соответствует их реальному количеству \"%d\".",
                           o, T(attrKey_SHARED_10).c_str(), Vars.CountInCFG(), Vars.GetCount()); });
    TMDChecker_UniqueStringList seen;
    const std::string aExpr = T(attrKey_SHARED_21), aDatCmp = T(attrKey_SHARED_16);
    for (int32_t i = 0; i < Vars.GetCount(); ++i) {
      TMDOVar& v = *Vars.Items(i);
      const std::string id = U(v.Id);
      const char* vi = id.c_str();
      // Ordinal numbers are counted from 1, so the variable at index 0 must have number 1. One
      // missing number makes all the following ones fail as well.
      CheckCondition(v.NPP == i + 1, [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Атрибут \"%s\". Не по порядку.", o,
                                             T(attrKey_SHARED_11).c_str()); });
      // "$NOW" is refused as a name here and for constants, so no item of either list can take it
      // without a message.
      CheckCondition(!v.Id.empty() && v.Id != "$NOW",
                     [&]() -> std::string { return SectMsg(SectKind,
                             ". Объект \"%s\". Атрибут \"%s\". Поле \"%d;%s\". Значение не определено либо недопустимо.",
                             o, T(attrKey_SHARED_12).c_str(), v.NPP, vi); });
      // Unnamed variables stay out of the duplicate search: two of them give two messages about a
      // missing name and none about repetition.
      if (!v.Id.empty()) {
        CheckCondition(!UniqueListContains(seen, v.Id),
                       [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Атрибут \"%s\". Значение \"%s\". Обнаружено повторение.", o,
                               T(attrKey_SHARED_12).c_str(), vi); });
        UniqueListAdd(seen, v.Id);
      }
      // Both legal values are listed, so anything else the field may hold, sentinels included,
      // fails.
      CheckCondition(v.FlagSetValue == fsvSetOff || v.FlagSetValue == fsvSetOn,
                     [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Атрибут \"%s\". Некорректное значение.", o,
                             T(attrKey_SHARED_13).c_str()); });
      // This applies to whatever kind the variable is: a variable marked as a set needs a
      // bracketed field in its comparison attribute.
      if (v.FlagSetValue == fsvSetOn) {
        const size_t l = v.IdFieldDatCmp.find('['), r = v.IdFieldDatCmp.find(']');
        // At least one character must stand between the brackets. For "f[A]" l is 1 and r is 3,
        // which passes; for "f[]" r is 2 and fails. Both npos tests are needed: a missing "]"
        // makes r the largest value, and a missing "[" makes l + 2 wrap round to 1, so the last
        // comparison alone could accept either.
        CheckCondition(l != std::string::npos && r != std::string::npos && r >= l + 2,
                       [&]() -> std::string { return SectMsg(SectKind,
                               ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". Значение \"%s\". Отсутствует функция "
                               "получения массива значений по полю для сравнения.",
                               o, vi, aDatCmp.c_str(), U(v.IdFieldDatCmp).c_str()); });
      }
      CheckCondition(v.ErrorOut == veoErrorOutByFalse || v.ErrorOut == veoErrorOutByTrue,
                     [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". Некорректное значение.", o, vi,
                             T(attrKey_SHARED_24).c_str()); });
      CheckCondition(v.VarKind == vkVarSprav || v.VarKind == vkVarExpression || v.VarKind == vkVarMetalang,
                     [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". Некорректное значение.", o, vi,
                             T(attrKey_SHARED_22).c_str()); });
      const auto undefined = [&](const std::string& attr) {
        return SectMsg(SectKind, ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". Значение не определено.", o, vi,
                       attr.c_str());
      };
      // Takes the name to test and the text to show separately, because a bracketed field is
      // tested without its brackets but reported as it was written.
      const auto fieldValid = [&](const std::string& name, const std::string& attr, const std::string& shown) {
        std::string msg;
        // Must run before CheckCondition, since it fills msg, which the message lambda reads.
        const bool ok = Context.FieldNameValid(name, msg);
        CheckCondition(ok, [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". Значение \"%s\". %s.", o,
                                   vi, attr.c_str(), U(shown).c_str(), msg.c_str()); });
      };
      // Built in advance as a plain text because two kinds share it: expression variables of the
      // metalanguage that carry directory fields, and directory variables that carry an
      // expression.
      const std::string maskAndSprav =
          SectMsg(SectKind,
                  ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". В выражении обнаружено использование выделения по "
                  "маске и по справочнику.",
                  o, vi, aExpr.c_str());
      // Each kind allows a different set of attributes. An expression and the directory fields
      // exclude each other in the two cases that check for both.
      switch (v.VarKind) {
        case vkVarExpression:
          // Leaves the whole case, so the search for set variables is skipped together with the
          // syntax check.
          if (WithoutExpressionControl) break;
          CheckCondition(!v.Expression.empty(), [&]() -> std::string { return undefined(aExpr); });
          // An empty expression has already been reported as undefined and is not sent to the
          // syntax check, which would add a second complaint about the same gap.
          if (!v.Expression.empty()) {
            std::string msg;
            const bool ok = Context.SyntaxCheck(v.Expression, msg, false);
            CheckCondition(ok, [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". Значение \"%s\". %s.",
                                       o, vi, aExpr.c_str(), U(v.Expression).c_str(), msg.c_str()); });
          }
          // A variable's expression may not refer to any set variable of this same list. Rules are
          // less strict: they may use one.
          CheckCondition(!HasSetVar(Vars, v.Expression),
                         [&]() -> std::string { return SectMsg(SectKind,
                                 ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". Значение \"%s\". В выражении обнаружена "
                                 "множественная переменная.",
                                 o, vi, aExpr.c_str(), U(v.Expression).c_str()); });
          break;
        case vkVarMetalang:
          // The comparison field is optional for this kind and is checked only when given, while
          // the expression is required.
          if (!v.IdFieldDatCmp.empty()) fieldValid(TMDCheckContext::StripBrackets(v.IdFieldDatCmp), aDatCmp, v.IdFieldDatCmp);
          CheckCondition(!v.Expression.empty(), [&]() -> std::string { return undefined(aExpr); });
          // All five directory fields must be empty. IdFieldDatCmp is left out of the list on
          // purpose of the rule above, which lets this kind use it.
          CheckCondition(v.IdFieldSprVal.empty() && v.IdFieldSprCmp.empty() && v.IdFieldDatDate.empty() &&
                             v.IdFieldSprDBeg.empty() && v.IdFieldSprDEnd.empty(),
                         maskAndSprav);
          break;
        case vkVarSprav: {
          // The reverse of the previous case: here the expression must be empty, and the directory
          // and its six fields must be filled in.
          CheckCondition(v.Expression.empty(), maskAndSprav);
          CheckCondition(v.IdSprav != vsNONE, [&]() -> std::string { return undefined(T(attrKey_SHARED_14)); });
          CheckCondition(!v.IdFieldSprVal.empty(), [&]() -> std::string { return undefined(T(attrKey_SHARED_15)); });
          CheckCondition(!v.IdFieldDatCmp.empty(), [&]() -> std::string { return undefined(aDatCmp); });
          CheckCondition(!v.IdFieldSprCmp.empty(), [&]() -> std::string { return undefined(T(attrKey_SHARED_17)); });
          CheckCondition(!v.IdFieldDatDate.empty(), [&]() -> std::string { return undefined(T(attrKey_SHARED_18)); });
          CheckCondition(!v.IdFieldSprDBeg.empty(), [&]() -> std::string { return undefined(T(attrKey_SHARED_19)); });
          CheckCondition(!v.IdFieldSprDEnd.empty(), [&]() -> std::string { return undefined(T(attrKey_SHARED_20)); });
          // Kept apart from the vsNONE test so that a directory which was named but not recognised
          // gets its own message.
          CheckCondition(v.IdSprav != vsUNKNOWN,
                         [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". Неизвестный идентификатор.", o,
                                 vi, T(attrKey_SHARED_14).c_str()); });
          // Only the comparison field is stripped of brackets; the date field on the next line is
          // passed as it stands.
          if (!v.IdFieldDatCmp.empty()) fieldValid(TMDCheckContext::StripBrackets(v.IdFieldDatCmp), aDatCmp, v.IdFieldDatCmp);
          if (!v.IdFieldDatDate.empty()) fieldValid(v.IdFieldDatDate, T(attrKey_SHARED_18), v.IdFieldDatDate);
          // Has to come before the table lookup below, which uses IdSprav as an index. Both
          // sentinels were reported above, and neither tells which directory the field names
          // should be compared with.
          if (v.IdSprav == vsNONE || v.IdSprav == vsUNKNOWN) break;
          // The directory's field names compare exactly with the value's
          // Unicode form.
          const TEnumVarSpravFieldInfo& dir = EnumVarSpravInfos[v.IdSprav].FieldInf;
          // Skips an empty value, since its absence was reported above. The ok argument is worked
          // out by the caller before this test, so it is computed even for an empty value and then
          // ignored.
          const auto listed = [&](const std::string& value, bool ok, const char* key, const char* tail) {
            if (value.empty()) return;
            CheckCondition(ok, [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Var \"%s\". Атрибут \"%s\". Значение \"%s\". %s", o,
                                       vi, T(key).c_str(), U(value).c_str(), tail); });
          };
          // The value and comparison fields may match any of several names the directory lists,
          // whereas the two date fields below must each equal one given name.
          listed(v.IdFieldSprVal, SpravFieldListed(dir.FieldSprValSearch, U(v.IdFieldSprVal)), attrKey_SHARED_15,
                 "Недопустимый идентификатор справочника.");
          listed(v.IdFieldSprCmp, SpravFieldListed(dir.FieldSprCmp, U(v.IdFieldSprCmp)), attrKey_SHARED_17,
                 "Задано неизвестное поле справочника для сравнения.");
          listed(v.IdFieldSprDBeg, U(v.IdFieldSprDBeg) == dir.FieldSprDBeg, attrKey_SHARED_19,
                 "Задано неизвестное поле справочника c начальной датой.");
          listed(v.IdFieldSprDEnd, U(v.IdFieldSprDEnd) == dir.FieldSprDEnd, attrKey_SHARED_20,
                 "Задано неизвестное поле справочника c конечной датой.");
          break;
        }
        // Any other kind failed the VarKind check before the switch, so nothing more is reported
        // here.
        default:
          break;
      }
    }
  });
}

// Needs no check context, because a constant holds a plain value that is tested by converting it
// to its type, not by parsing an expression.
void TMDChecker::CheckConsts(TMDOConsts& Consts, std::string_view ObjName, TMDISectionKind SectKind) {
  checker::InSection(SectKind, [&] {
    const std::string obj = U(ObjName);
    const char* o = obj.c_str();
    CheckCondition(Consts.CountInCFG() == Consts.GetCount(),
                   [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".",
                           o, T(attrKey_SHARED_26).c_str(), Consts.CountInCFG(), Consts.GetCount()); });
    TMDChecker_UniqueStringList seen;
    for (int32_t i = 0; i < Consts.GetCount(); ++i) {
      const TMDOConst& c = *Consts.Items(i);
      const std::string id = U(c.Id);
      const char* ci = id.c_str();
      // The message gives both the number found and the expected one, i + 1: a constant at index 4
      // with number 7 is shown with 7 and 5.
      CheckCondition(c.NPP == i + 1,
                     [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Атрибут \"%s\" у элемента \"%d;%s\". Не по порядку(%d).", o,
                             T(attrKey_SHARED_27).c_str(), c.NPP, ci, i + 1); });
      CheckCondition(!c.Id.empty() && c.Id != "$NOW",
                     [&]() -> std::string { return SectMsg(SectKind,
                             ". Объект \"%s\". Атрибут \"%s\" у элемента \"%d;%s\". Значение не определено либо "
                             "недопустимо.",
                             o, T(attrKey_SHARED_28).c_str(), c.NPP, ci); });
      // As with variables, unnamed constants are not compared with each other.
      if (!c.Id.empty()) {
        CheckCondition(!UniqueListContains(seen, c.Id),
                       [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Атрибут \"%s\" у элемента \"%d;%s\". Обнаружено повторение.",
                               o, T(attrKey_SHARED_28).c_str(), c.NPP, ci); });
        UniqueListAdd(seen, c.Id);
      }
      // Relies on the order of the enumeration: usable types are numbered below tcNONE, so one
      // comparison refuses tcNONE and everything after it. A new type must be placed before it.
      CheckCondition(c.TypeConst < tcNONE,
                     [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Атрибут \"%s\" у элемента \"%d;%s\". Некорректное значение.", o,
                             T(attrKey_SHARED_29).c_str(), c.NPP, ci); });
      // An entry called "$NOW" has already failed on its name, and its value is not converted. A
      // constant with an empty name still has its value checked.
      if (c.Id != "$NOW") {
        const std::string value = c.GetValue();
        // Runs even when the type failed above. For that reason the message limits the type to
        // tcUNKNOWN before using it as an index into the table of type names, so a larger value
        // cannot read beyond that entry.
        CheckCondition(CheckConstValue(c.TypeConst, value),
                       [&]() -> std::string { return SectMsg(SectKind,
                               ". Объект \"%s\". Атрибут \"%s\" у элемента \"%d;%s\". Ошибка преобразования текста "
                               "\"%s\" в %s.",
                               o, T(attrKey_SHARED_30).c_str(), c.NPP, ci, U(value).c_str(),
                               std::string(enumTypeConstInfos[std::min<int>(c.TypeConst, tcUNKNOWN)].Note).c_str()); });
      }
    }
  });
}

// Checks each rule and the jumps between rules. ContextVars are the variables a rule may refer to
// in its expression and its output list; the rules themselves are looked up in the list being
// checked.
void TMDChecker::CheckRules(TMDCheckContext& Context, const TMDOVars& ContextVars, TMDORules& Rules,
                            std::string_view ObjName, TMDISectionKind SectKind, bool WithoutExpressionControl) {
  checker::InSection(SectKind, [&] {
    const std::string obj = U(ObjName);
    const char* o = obj.c_str();
    CheckCondition(Rules.CountInCFG() == Rules.GetCount(),
                   [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".",
                           o, T(attrKey_SHARED_32).c_str(), Rules.CountInCFG(), Rules.GetCount()); });
    TMDChecker_UniqueStringList seen;
    const std::string aId = T(attrKey_SHARED_34), aExpr = T(attrKey_SHARED_35), aOut = T(attrKey_SHARED_38);
    for (int32_t i = 0; i < Rules.GetCount(); ++i) {
      TMDORule& r = *Rules.Items(i);
      const int n = i + 1;
      const std::string rid = U(r.ID);
      // Messages identify a rule by its position, counted from 1, and not by its own number or
      // identifier, either of which may be the thing at fault.
      const auto undefined = [&](const std::string& attr) {
        return SectMsg(SectKind, ". Объект \"%s\". Правило №\"%d\". Атрибут \"%s\". Значение не определено.", o, n,
                       attr.c_str());
      };
      const auto withValue = [&](const std::string& attr, const std::string& value, const char* tail) {
        return SectMsg(SectKind, ". Объект \"%s\". Правило №\"%d\". Атрибут \"%s\". Значение \"%s\". %s", o, n,
                       attr.c_str(), value.c_str(), tail);
      };
      CheckCondition(r.NPP == n, [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Атрибут \"%s\". Не по порядку.", o,
                                         T(attrKey_SHARED_33).c_str()); });
      CheckCondition(!r.ID.empty(), [&]() -> std::string { return undefined(aId); });
      // Unlike variables and constants, empty identifiers take part here, so a second rule without
      // one is reported both as undefined and as a duplicate.
      CheckCondition(!UniqueListContains(seen, r.ID), [&]() -> std::string { return withValue(aId, rid, "Обнаружен дубликат."); });
      UniqueListAdd(seen, r.ID);
      // The word marks the end of processing in the action attributes, so a rule with this
      // identifier could never be reached by a jump.
      CheckCondition(!IsStop(r.ID), [&]() -> std::string { return withValue(aId, rid, "Недопустимое значение идентификатора."); });
      // Switches off just the three expression checks; description, codes, output variables and
      // actions are checked in either mode.
      if (!WithoutExpressionControl) {
        CheckCondition(!r.Expression.empty(), [&]() -> std::string { return undefined(aExpr); });
        if (!r.Expression.empty()) {
          std::string msg;
          const bool ok = Context.SyntaxCheck(r.Expression, msg, false);
          // The text made by msg + "." is a temporary. It lives until withValue has returned its
          // own string, so the pointer is valid for as long as it is used.
          CheckCondition(ok, [&]() -> std::string { return withValue(aExpr, U(r.Expression), (msg + ".").c_str()); });
          // One set variable is allowed in a rule's expression, a second one fails.
          CheckCondition(AtMostOneSetVar(ContextVars, r.Expression),
                         [&]() -> std::string { return SectMsg(SectKind,
                                 ". Объект \"%s\". Правило №\"%d\". Атрибут \"%s\". Обнаружено более 1-го "
                                 "множественного VAR.",
                                 o, n, aExpr.c_str()); });
        }
      }
      CheckCondition(!r.Description.empty(), [&]() -> std::string { return undefined(T(attrKey_SHARED_36)); });
      // The code -1 means that the rule has no message and is not looked up. Without a message
      // list in the context there is nothing to search, so the check is skipped as well.
      if (r.ErrorCode != -1 && Context.Errors())
        CheckCondition(Context.Errors()->ErrorByCode(r.ErrorCode) != nullptr,
                       [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Правило №\"%d\". Атрибут \"%s\". Значение \"%d\". Неизвестный код.",
                               o, n, T(attrKey_SHARED_37).c_str(), r.ErrorCode); });
      // A separate pass from the duplicate search below, so all unknown identifiers of a rule come
      // before its repeated ones.
      for (const std::string& id : r.VarIDOutList)
        CheckCondition(ContextVars.VarByID(id) != nullptr,
                       [&]() -> std::string { return withValue(aOut, U(id), "Неизвестный идентификатор переменной."); });
      // Starts empty for each rule: two rules may put out the same variable, but one rule may not
      // name it twice. For the list A, B, A the third entry fails.
      TMDChecker_UniqueStringList outSeen;
      for (const std::string& id : r.VarIDOutList) {
        CheckCondition(!UniqueListContains(outSeen, id), [&]() -> std::string { return withValue(aOut, U(id), "Обнаружен дубликат."); });
        UniqueListAdd(outSeen, id);
      }
      // Checks one jump to another rule. An empty action or the stop word names no target and
      // passes at once.
      const auto action = [&](const std::string& act, const char* key, const char* previousText) {
        if (act.empty() || IsStop(act)) return;
        const std::string attr = T(key), shown = U(act);
        const TMDORule* target = Rules.RuleByID(act);
        CheckCondition(target != nullptr, [&]() -> std::string { return withValue(attr, shown, "Неизвестный идентификатор."); });
        // Compared with the current rule's identifier directly, so that a jump to itself gets its
        // own message.
        const bool self = act == r.ID;
        CheckCondition(!self, [&]() -> std::string { return withValue(attr, shown, "Переход правила на себя запрещен."); });
        // Protects the two tests below from a null target, and keeps a jump to itself from also
        // being reported as a jump backwards.
        if (!target || self) return;
        // Jumps may lead only forward: from index 2 a rule may go to 3 or later, but not to 1. As
        // each jump raises the index, a chain of rules that keeps to this cannot run in a circle
        // and must end.
        CheckCondition(Rules.RuleIndexOf(target) > i, [&]() -> std::string { return withValue(attr, shown, previousText); });
        // The target must be switched on. Whether the current rule is active itself makes no
        // difference to this test.
        CheckCondition(target->IsActive == raActiveOn, [&]() -> std::string { return withValue(attr, shown, "Переход на неактивное правило запрещен."); });
      };
      // The outcomes for true and for false are held to the same conditions; each passes its own
      // attribute key and its own wording for a jump backwards.
      action(r.ActionTrue, attrKey_SHARED_39, "Переход на правила предыдущее в списке запрещен.");
      action(r.ActionFalse, attrKey_SHARED_40, "Переход на правило предыдущее в списке запрещен.");
      // An inactive rule is legal and is still checked in full; only values other than on and off
      // fail.
      CheckCondition(r.IsActive == raActiveOn || r.IsActive == raActiveOff,
                     [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Правило №\"%d\". Атрибут \"%s\". Некорректное значение.", o, n,
                             T(attrKey_SHARED_41).c_str()); });
      CheckCondition(r.VarErrorRS == rveOFF || r.VarErrorRS == rveON,
                     [&]() -> std::string { return SectMsg(SectKind, ". Объект \"%s\". Правило №\"%d\". Атрибут \"%s\". Некорректное значение.", o, n,
                             T(attrKey_SHARED_42).c_str()); });
    }
  });
}

// Checks the messages of one list and how their codes are used. Rules and Vars serve only to find
// out who refers to a code.
void TMDChecker::CheckErrors(TMDORules& Rules, TMDOVars& Vars, TMDOErrors& Errors, std::string_view ObjName,
                             TMDISectionKind SectKind) {
  checker::InSection(SectKind, [&] {
    const std::string obj = U(ObjName);
    const char* o = obj.c_str();
    CheckCondition(Errors.CountInCFG() == Errors.GetCount(),
                   [&]() -> std::string { return SectMsg(SectKind,
                           ". Экземпляр \"%s\". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".", o,
                           T(attrKey_SHARED_44).c_str(), Errors.CountInCFG(), Errors.GetCount()); });
    // The range is taken in 64 bits: the codes -1 and 2147483647 span more
    // than a 32-bit difference holds.
    int64_t lo = std::numeric_limits<int32_t>::max(), hi = std::numeric_limits<int32_t>::min();
    TMDChecker_UniqueStringList seen;
    const std::string aCode = T(attrKey_SHARED_46);
    for (int32_t i = 0; i < Errors.GetCount(); ++i) {
      const TMDOError& e = *Errors.Item(i);
      // Every code widens the range, even one that fails the checks below. As lo starts at the
      // largest 32-bit value and hi at the smallest, the first message sets both.
      lo = std::min<int64_t>(lo, e.ErrorCode);
      hi = std::max<int64_t>(hi, e.ErrorCode);
      CheckCondition(e.NPP == i + 1, [&]() -> std::string { return SectMsg(SectKind, ". Экземпляр \"%s\". Атрибут \"%s\". Не по порядку.", o,
                                             T(attrKey_SHARED_45).c_str()); });
      // The value -1 stands for no code, as CheckRules also treats it, so a message must not carry
      // it. The checks that need a real code are skipped for it below.
      CheckCondition(e.ErrorCode != -1,
                     [&]() -> std::string { return SectMsg(SectKind, ". Экземпляр \"%s\". Атрибут \"%s\". Некорректное значение.", o, aCode.c_str()); });
      if (e.ErrorCode != -1) {
        // Both ends of the reserved range are excluded: 0 and 1000 fail, 1001 passes, and so does
        // a negative code such as -2.
        CheckCondition(e.ErrorCode < 0 || e.ErrorCode > 1000,
                       [&]() -> std::string { return SectMsg(SectKind,
                               ". Экземпляр \"%s\". Атрибут \"%s\". Значение \"%d\". Код ошибки не должен принадлежать "
                               "диапазону кодов для зарезервированных ошибок (c \"%d\" по \"%d\").",
                               o, aCode.c_str(), e.ErrorCode, 0, 1000); });
        // The list of seen values holds texts, so the number is compared in its decimal form.
        const std::string code = std::to_string(e.ErrorCode);
        CheckCondition(!UniqueListContains(seen, code),
                       [&]() -> std::string { return SectMsg(SectKind, ". Экземпляр \"%s\". Атрибут \"%s\". Значение \"%d\". Обнаружено повторение.", o,
                               aCode.c_str(), e.ErrorCode); });
        UniqueListAdd(seen, code);
        // A message may belong to a rule or to a variable, but not to both. A code used by neither
        // passes.
        CheckCondition(!(Rules.RuleByErrorCode(e.ErrorCode) && Vars.VarByErrorCode(e.ErrorCode)),
                       [&]() -> std::string { return SectMsg(SectKind,
                               ". Экземпляр \"%s\". Атрибут \"%s\". Значение \"%d\". Обнаружена использование сообщения "
                               "одновременно в переменной и правиле контроля.",
                               o, aCode.c_str(), e.ErrorCode); });
      }
      // Messages from here on name the code, because these attributes are checked even for a
      // message whose code is -1.
      const auto bad = [&](const char* key) {
        return SectMsg(SectKind, ". Экземпляр \"%s\". Код \"%d\". Атрибут \"%s\". Некорректное значение.", o,
                       e.ErrorCode, T(key).c_str());
      };
      CheckCondition(!e.Description.empty(),
                     [&]() -> std::string { return SectMsg(SectKind, ". Экземпляр \"%s\". Код \"%d\". Атрибут \"%s\". Значение не определено.", o,
                             e.ErrorCode, T(attrKey_SHARED_47).c_str()); });
      // As with constant types, the usable levels are numbered below the NONE value, so this
      // comparison refuses that value and all above it. The three checks that follow work the same
      // way.
      CheckCondition(e.CriticalESD() < eclNONE, [&]() -> std::string { return bad(attrKey_SHARED_49); });
      CheckCondition(e.CriticalESD2 < eclNONE, [&]() -> std::string { return bad(attrKey_SHARED_50); });
      CheckCondition(e.CriticalEVI < eclNONE, [&]() -> std::string { return bad(attrKey_SHARED_51); });
      CheckCondition(e.CriticalEVI2 < eclNONE, [&]() -> std::string { return bad(attrKey_SHARED_52); });
      // The log levels have an enumeration of their own with its own limit, llNONE.
      CheckCondition(e.LogLevelESD < llNONE, [&]() -> std::string { return bad(attrKey_SHARED_53); });
      CheckCondition(e.LogLevelEVI < llNONE, [&]() -> std::string { return bad(attrKey_SHARED_54); });
    }
    // Done once after the loop, when lo and hi have taken in all the codes. The span counts both
    // ends, so codes 2001 and 2003 give 3. An empty list has no range, and lo and hi would still
    // hold their starting values.
    if (Errors.GetCount() > 0)
      CheckCondition(hi - lo + 1 < 1000,
                     [&]() -> std::string { return SectMsg(SectKind,
                             ". Экземпляр \"%s\". Превышен допустимый диапазон кодов ошибок для данного списка (c \"%d\" "
                             "по \"%d\"). Лимит на диапазон \"%d\" кодов.",
                             o, static_cast<int>(lo), static_cast<int>(hi), 1000); });
  });
}

}  // namespace zavek
