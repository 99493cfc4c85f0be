// The sub-sections of one data set after its fields: its own constants,
// variables, rules and messages, then its instances, analytic tables and
// indexes, each level with the expression context of its own lists; and the
// checks that several levels share (containers, key expressions, levels
// without message codes).
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MDCheckContext.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCheckerSupport.h"
#include "metadata/model/MDODataset.h"

namespace zavek {

using checker::SectMsg;
using checker::U;

namespace {

// Checks the parts of a data set other than its fields and passes each finding to CheckCondition
// as a condition plus a lambda that builds the message. CheckDatasetSubSections handles the data
// set's own lists and then goes down into instances, tables and indexes. Each of these levels
// builds a TMDCheckContext from the data set and its own lists and hands it to the variable, rule
// and expression checks. Levels with a message list verify that codes and references resolve;
// tables and indexes have no such list, so there a code must be absent. InSection wraps the checks
// of one section.
std::string T(const char* key) { return AttrTitle(key); }

// Undoes the split of a message text however the examination of its parts ends.
class TDescrSplit {
 public:
  explicit TDescrSplit(TMDOError& e) : FError(e) { FError.Prep_Descr(); }
  ~TDescrSplit() { FError.UnPrep_Descr(); }
  // A copy would run UnPrep_Descr a second time on the same message, so copying is ruled out.
  TDescrSplit(const TDescrSplit&) = delete;
  TDescrSplit& operator=(const TDescrSplit&) = delete;

 private:
  TMDOError& FError;
};

// A reference "$<block name>..." names a variable of the data file's header.
bool IsHeaderVarRef(std::string_view id, const TArrayOfString& hdrVarsPrfxs) {
  // The prefix has to begin right after the first character: with the prefix "HDR", the id
  // "$HDR.Code" gives position 1 and matches, while "$AHDR" gives 2 and does not. With no prefixes
  // the result is false, and the name goes through the ordinary variable lookup.
  for (const std::string& p : hdrVarsPrfxs)
    if (!p.empty() && id.find(p) == 1) return true;
  return false;
}

}  // namespace

// Serves the levels that have no message list, tables and indexes. A variable there must keep
// ErrorCode at -1, the value for no code; 0 or 7 would be reported. The caller supplies the
// object's prefix, the attribute key and the closing sentence, since the wording differs by level.
void TMDChecker::CheckVarsWithoutCodes(const TMDOVars& Vars, TMDISectionKind SectKind, const std::string& prefix,
                                       const char* codeKey, const char* tail) {
  for (int32_t i = 0; i < Vars.GetCount(); ++i) {
    const TMDOVar& v = *Vars.Items(i);
    CheckCondition(v.ErrorCode == -1, [&]() -> std::string { return SectMsg(SectKind, "%sVar \"%s\". Атрибут \"%s\". Значение \"%d\". %s", prefix.c_str(),
                                              U(v.Id).c_str(), T(codeKey).c_str(), v.ErrorCode, tail); });
  }
}

// Two attributes of a rule must stay unset here, the code and VarIDOutList. They are tested apart,
// so a rule with ErrorCode 5 and a filled list gives two messages.
void TMDChecker::CheckRulesWithoutCodes(const TMDORules& Rules, TMDISectionKind SectKind, const std::string& prefix,
                                        const char* codeKey, const char* varsKey) {
  for (int32_t i = 0; i < Rules.GetCount(); ++i) {
    const TMDORule& r = *Rules.Items(i);
    const std::string id = U(r.ID);
    CheckCondition(r.ErrorCode == -1,
                   [&]() -> std::string { return SectMsg(SectKind,
                           "%sRule \"%s\". Атрибут \"%s\". Значение \"%d\". Атрибут в данном контексте не заполняется.",
                           prefix.c_str(), id.c_str(), T(codeKey).c_str(), r.ErrorCode); });
    CheckCondition(r.VarIDOutList.empty(),
                   [&]() -> std::string { return SectMsg(SectKind,
                           "%sRule \"%s\". Атрибут \"%s\". Значение \"%s\". Атрибут в данном контексте не заполняется.",
                           prefix.c_str(), id.c_str(), T(varsKey).c_str(), U(r.VarIdOutListAsStr()).c_str()); });
  }
}

namespace {

// The context of one level of a data set: the data set's fields and the
// level's lists.
TMDCheckLevel Level(TMDOVars& Vars, TMDOConsts& Consts, TMDORules& Rules, const TMDOErrors* Errors = nullptr,
                    const TArrayOfString& hdrVarsPrfxs = {}) {
  // The level gets addresses of the lists, not copies, so the object that owns them has to live
  // longer than the context built from it. Without the Errors argument the pointer is null, which
  // is how tables and indexes, having no message list, are described.
  return {&Vars, &Consts, &Rules, Errors, hdrVarsPrfxs};
}

// A variable with a message code finds that message in its level's list.
void CheckVarCodesKnown(TMDChecker& c, const TMDOVars& vars, const TMDOErrors& errors, TMDISectionKind kind,
                        const char* objWord, const std::string& obj) {
  for (int32_t i = 0; i < vars.GetCount(); ++i) {
    const TMDOVar& v = *vars.Items(i);
    // -1 stands for no code, which is legal here; looking it up would report variables that simply
    // have no message.
    if (v.ErrorCode == -1) continue;
    c.CheckCondition(errors.ErrorByCode(v.ErrorCode) != nullptr,
                     [&]() -> std::string { return SectMsg(kind, ". %s \"%s\". Var \"%s\". Атрибут \"%s\". Значение \"%d\". Неизвестный код.", objWord,
                             obj.c_str(), U(v.Id).c_str(), T(attrKey_ODSMD_DS_VAR_14).c_str(), v.ErrorCode); });
  }
}

}  // namespace

// WithoutExpressionControl reaches only CheckVars and CheckRules of the data set's own level;
// instances, tables and indexes are called without it and pass false themselves, so their
// expressions are handled the same way whatever the caller asked for. Header prefixes go on to the
// instances but not to tables or indexes.
void TMDChecker::CheckDatasetSubSections(TMDODataset& Dataset, const TArrayOfString& hdrVarsPrfxs,
                                         bool WithoutExpressionControl) {
  {
    TMDCheckContext ctx(Dataset, Level(Dataset.Vars(), Dataset.Consts(), Dataset.Rules(), &Dataset.Errors(), hdrVarsPrfxs));
    checker::InSection(mdiSect_ODSMD_DS_CON,
                       [&] { CheckConsts(Dataset.Consts(), Dataset.Id, mdiSect_ODSMD_DS_CON); });
    checker::InSection(mdiSect_ODSMD_DS_VAR, [&] {
      CheckVars(ctx, Dataset.Vars(), Dataset.Id, mdiSect_ODSMD_DS_VAR, WithoutExpressionControl);
      CheckVarCodesKnown(*this, Dataset.Vars(), Dataset.Errors(), mdiSect_ODSMD_DS_VAR, "Набор", U(Dataset.Id));
    });
    checker::InSection(mdiSect_ODSMD_DS_RUL, [&] {
      CheckRules(ctx, Dataset.Vars(), Dataset.Rules(), Dataset.Id, mdiSect_ODSMD_DS_RUL, WithoutExpressionControl);
    });
    checker::InSection(mdiSect_ODSMD_DS_ERR, [&] {
      CheckErrors(Dataset.Rules(), Dataset.Vars(), Dataset.Errors(), Dataset.Id, mdiSect_ODSMD_DS_ERR);
      // Follows the references inside message texts. Fields come from the data set, but variables
      // and constants from the lists of the level, which is why the lists are passed separately
      // from the data set.
      CheckErrorRefs(Dataset, Dataset.Errors(), Dataset.Vars(), Dataset.Consts(), Dataset.Id, "Набор",
                     mdiSect_ODSMD_DS_ERR, hdrVarsPrfxs);
    });
  }
  CheckInstances(Dataset, hdrVarsPrfxs);
  CheckTables(Dataset);
  CheckIndexes(Dataset);
}

// Each message is split into parts, and a field, variable or constant part must be found by its Id
// in the matching list; other kinds of part need no lookup. Errors is non-const because the split
// works on the message itself. Two parts with the same unknown name give two messages.
void TMDChecker::CheckErrorRefs(const TMDODataset& Dataset, TMDOErrors& Errors, TMDOVars& Vars, TMDOConsts& Consts,
                                std::string_view ObjName, const char* objWord, TMDISectionKind SectKind,
                                const TArrayOfString& hdrVarsPrfxs) {
  const std::string obj = U(ObjName);
  const std::string attr = T(attrKey_ODSMD_DS_ERR_04);
  for (int32_t i = 0; i < Errors.GetCount(); ++i) {
    TMDOError& e = *Errors.Item(i);
    // The message stays split while its parts are read. The guard is local to the loop body, so
    // UnPrep_Descr runs at the end of each pass, also when the continue below leaves early or an
    // exception passes through.
    TDescrSplit split(e);
    if (!e.DescrComplex) continue;
    for (const TErrorDescr_PartItem& part : e.DescrPartArr) {
      const std::string id = U(part.Id);
      const auto unknown = [&](const char* what) {
        return SectMsg(SectKind, ". %s \"%s\". Код \"%d\". Атрибут \"%s\". Обнаружен неизвестный идентификатор %s \"%s\".",
                       objWord, obj.c_str(), e.ErrorCode, attr.c_str(), what, id.c_str());
      };
      switch (part.Kind) {
        case edpkFIELD:
          CheckCondition(Dataset.Fields().FieldByID(part.Id) != nullptr, [&]() -> std::string { return unknown("поля"); });
          break;
        case edpkVAR:
          // A name that belongs to the header is accepted before the lookup, since it is not
          // expected among the level's own variables. The break leaves only the switch, and the
          // loop goes on with the next part.
          if (IsHeaderVarRef(part.Id, hdrVarsPrfxs)) break;
          CheckCondition(Vars.VarByID(part.Id) != nullptr, [&]() -> std::string { return unknown("переменной"); });
          break;
        case edpkCONST:
          CheckCondition(Consts.ConstByID(part.Id) != nullptr, [&]() -> std::string { return unknown("константы"); });
          break;
        default:
          break;
      }
    }
  }
}

// ---- instances

void TMDChecker::CheckInstances(TMDODataset& Dataset, const TArrayOfString& hdrVarsPrfxs) {
  CheckContainer(Dataset.Instances(), mdiSect_ODSMD_DS_INSTS, mdiSect_ODSMD_DS_INSTS, attrKey_ODSMD_DS_INSTS_01,
                 attrKey_ODSMD_DS_INSTS_INST_01,
                 [&](TMDODatasetInstance& instance) { CheckInstance(Dataset, instance, hdrVarsPrfxs); });
}

// Repeats for one instance what the data set's own level gets, but with the instance's lists, and
// adds its name, version, type and request information. No failed test returns early: an instance
// with empty ID and name gives two messages, and its sections are still checked, with an empty
// name in their texts.
void TMDChecker::CheckInstance(TMDODataset& Dataset, TMDODatasetInstance& Instance,
                               const TArrayOfString& hdrVarsPrfxs) {
  constexpr TMDISectionKind kInst = mdiSect_ODSMD_DS_INSTS_INST;
  checker::InSection(kInst, [&] {
    const std::string id = U(Instance.ID);
    const char* ii = id.c_str();
    CheckCondition(!Instance.ID.empty(), [&]() -> std::string { return SectMsg(kInst, ". Атрибут \"%s\". Значение не определено.",
                                                 T(attrKey_ODSMD_DS_INSTS_INST_01).c_str()); });
    CheckCondition(!Instance.Name.empty(), [&]() -> std::string { return SectMsg(kInst, ". Набор \"%s\". Атрибут \"%s\". Значение не определено.", ii,
                                                   T(attrKey_ODSMD_DS_INSTS_INST_02).c_str()); });
    // Valid values lie before uvNONE in the enumeration, so uvNONE itself and anything after it is
    // refused. TypeDataset below follows the same pattern with tdNONE.
    CheckCondition(Instance.UsingVersion < uvNONE, [&]() -> std::string { return SectMsg(kInst, ". Набор \"%s\". Атрибут \"%s\". Некорректное значение.",
                                                           ii, T(attrKey_ODSMD_DS_INSTS_INST_03).c_str()); });
    CheckCondition(Instance.TypeDataset < tdNONE, [&]() -> std::string { return SectMsg(kInst, ". Набор \"%s\". Атрибут \"%s\". Некорректное значение.",
                                                          ii, T(attrKey_ODSMD_DS_INSTS_INST_04).c_str()); });
    CheckRequestInfo(Instance.RequestInfo(), Instance.ID, mdiSect_ODSMD_DS_INSTS_INST_RQ);
    TMDCheckContext ctx(Dataset,
                        Level(Instance.Vars(), Instance.Consts(), Instance.Rules(), &Instance.Errors(), hdrVarsPrfxs));
    checker::InSection(mdiSect_ODSMD_DS_INSTS_INST_VAR, [&] {
      CheckVars(ctx, Instance.Vars(), Instance.ID, mdiSect_ODSMD_DS_INSTS_INST_VAR, false);
      CheckVarCodesKnown(*this, Instance.Vars(), Instance.Errors(), mdiSect_ODSMD_DS_INSTS_INST_VAR, "Экземпляр", id);
    });
    checker::InSection(mdiSect_ODSMD_DS_INSTS_INST_CON,
                       [&] { CheckConsts(Instance.Consts(), Instance.ID, mdiSect_ODSMD_DS_INSTS_INST_CON); });
    checker::InSection(mdiSect_ODSMD_DS_INSTS_INST_RUL, [&] {
      CheckRules(ctx, Instance.Vars(), Instance.Rules(), Instance.ID, mdiSect_ODSMD_DS_INSTS_INST_RUL, false);
    });
    checker::InSection(mdiSect_ODSMD_DS_INSTS_INST_ERR, [&] {
      CheckErrors(Instance.Rules(), Instance.Vars(), Instance.Errors(), Instance.ID, mdiSect_ODSMD_DS_INSTS_INST_ERR);
      CheckErrorRefs(Dataset, Instance.Errors(), Instance.Vars(), Instance.Consts(), Instance.ID, "Экземпляр",
                     mdiSect_ODSMD_DS_INSTS_INST_ERR, hdrVarsPrfxs);
    });
  });
}

// ---- analytic tables

void TMDChecker::CheckTables(TMDODataset& Dataset) {
  CheckContainer(Dataset.Tables(), mdiSect_ODSMD_DS_TABS, mdiSect_ODSMD_DS_TABS, attrKey_ODSMD_DS_TABS_01, attrKey_ODSMD_DS_TABS_TAB_01,
                 [&](TMDOTable& table) { CheckTable(Dataset, table); });
}

// A table has no message list, so its variables and rules must carry no codes, and it has fields
// of its own with expressions. CheckTableFields gets the same context as the variables and rules,
// so the table's lists are in force for the field expressions too.
void TMDChecker::CheckTable(TMDODataset& Dataset, TMDOTable& Table) {
  constexpr TMDISectionKind kTab = mdiSect_ODSMD_DS_TABS_TAB;
  checker::InSection(kTab, [&] {
    const std::string id = U(Table.Id);
    const char* ti = id.c_str();
    CheckCondition(!Table.Id.empty(),
                   [&]() -> std::string { return SectMsg(kTab, ". Атрибут \"%s\". Значение не определено.", T(attrKey_ODSMD_DS_TABS_TAB_01).c_str()); });
    CheckCondition(!Table.Name.empty(), [&]() -> std::string { return SectMsg(kTab, ". Набор \"%s\". Атрибут \"%s\". Значение не определено.", ti,
                                                 T(attrKey_ODSMD_DS_TABS_TAB_02).c_str()); });
    TMDCheckContext ctx(Dataset, Level(Table.Vars(), Table.Consts(), Table.Rules()));
    const std::string tablePrefix = ". Таблица \"" + id + "\". ";
    checker::InSection(mdiSect_ODSMD_DS_TABS_TAB_VAR, [&] {
      CheckVars(ctx, Table.Vars(), Table.Id, mdiSect_ODSMD_DS_TABS_TAB_VAR, false);
      CheckVarsWithoutCodes(Table.Vars(), mdiSect_ODSMD_DS_TABS_TAB_VAR, tablePrefix, attrKey_ODSMD_DS_TABS_TAB_VAR_14,
                            "Непустое значение кода недопустимо.");
    });
    checker::InSection(mdiSect_ODSMD_DS_TABS_TAB_CON,
                       [&] { CheckConsts(Table.Consts(), Table.Id, mdiSect_ODSMD_DS_TABS_TAB_CON); });
    checker::InSection(mdiSect_ODSMD_DS_TABS_TAB_RUL, [&] {
      CheckRules(ctx, Table.Vars(), Table.Rules(), Table.Id, mdiSect_ODSMD_DS_TABS_TAB_RUL, false);
      CheckRulesWithoutCodes(Table.Rules(), mdiSect_ODSMD_DS_TABS_TAB_RUL, ". Table \"" + id + "\". ",
                             attrKey_ODSMD_DS_TABS_TAB_RUL_06, attrKey_ODSMD_DS_TABS_TAB_RUL_07);
    });
    CheckTableFields(ctx, Table);
  });
}

// A failed test does not end the pass over a field, so one field can yield several messages. Only
// the deeper steps wait for an earlier one: the argument lookup needs the right number of
// arguments, and the look at the variables needs an expression with correct syntax.
void TMDChecker::CheckTableFields(TMDCheckContext& Context, TMDOTable& Table) {
  constexpr TMDISectionKind kFld = mdiSect_ODSMD_DS_TABS_TAB_FLD;
  checker::InSection(kFld, [&] {
    const std::string tid = U(Table.Id);
    const char* ti = tid.c_str();
    TMDOTableFields& fields = Table.Fields();
    CheckCondition(fields.CountInCFG() == fields.GetCount(),
                   [&]() -> std::string { return SectMsg(kFld, ". Таблица \"%s\". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".",
                           ti, T(attrKey_ODSMD_DS_FLD_01).c_str(), fields.CountInCFG(), fields.GetCount()); });
    TMDChecker_UniqueStringList seen;
    const std::string aExpr = T(attrKey_ODSMD_DS_TABS_TAB_FLD_06), aAggr = T(attrKey_ODSMD_DS_TABS_TAB_FLD_07);
    for (int32_t p = 0; p < fields.GetCount(); ++p) {
      const TMDOTableField& f = *fields.Items(p);
      const std::string id = U(f.Id);
      const char* fi = id.c_str();
      const std::string aggrText = U(f.AggrExpression), expr = U(f.Expression);
      const enumAggrKind ak = f.AggrKind;
      // akNONE means no aggregate and akUNKNOWN one that was not recognised. With either, a
      // non-empty AggrExpression is reported below, while a field with no aggregate and no text
      // for it passes.
      const bool realAggr = ak != akNONE && ak != akUNKNOWN;
      const std::string type(enumTypeFieldInfos[f.TypeField].Code);
      const auto fieldMsg = [&](const std::string& attr, const std::string& tail) {
        return SectMsg(kFld, ". Таблица \"%s\". Поле \"%s\". Атрибут \"%s\". %s", ti, fi, attr.c_str(), tail.c_str());
      };
      const auto valueMsg = [&](const std::string& attr, const std::string& value, const std::string& tail) {
        return fieldMsg(attr, "Значение \"" + value + "\". " + tail);
      };
      CheckCondition(f.NPP == p + 1, [&]() -> std::string { return SectMsg(kFld, ". Таблица \"%s\". Атрибут \"%s\". Не по порядку.", ti,
                                             T(attrKey_ODSMD_DS_TABS_TAB_FLD_02).c_str()); });
      CheckCondition(!f.Id.empty(), [&]() -> std::string { return SectMsg(kFld, ". Таблица \"%s\". Атрибут \"%s\". Значение не определено.", ti,
                                            T(attrKey_ODSMD_DS_TABS_TAB_FLD_03).c_str()); });
      // An empty Id has just been reported and is kept out of the list, so two unnamed fields do
      // not also count as a repetition.
      if (!f.Id.empty()) {
        CheckCondition(!UniqueListContains(seen, f.Id),
                       [&]() -> std::string { return SectMsg(kFld, ". Таблица \"%s\". Атрибут \"%s\". Значение \"%s\". Обнаружено повторение.", ti,
                               T(attrKey_ODSMD_DS_TABS_TAB_FLD_03).c_str(), fi); });
        UniqueListAdd(seen, f.Id);
      }
      CheckCondition(!f.Name.empty(), [&]() -> std::string { return fieldMsg(T(attrKey_ODSMD_DS_TABS_TAB_FLD_04), "Значение не определено."); });
      CheckCondition(f.TypeField < tfNONE, [&]() -> std::string { return fieldMsg(T(attrKey_ODSMD_DS_TABS_TAB_FLD_05), "Некорректное значение."); });
      if (!f.AggrExpression.empty())
        CheckCondition(realAggr, [&]() -> std::string { return valueMsg(aAggr, aggrText, "Некорректная групповая операция."); });
      if (realAggr) {
        // If the brackets hold another number of arguments than the operation takes, the arguments
        // are not looked at, so GetParamInBrackets is asked only for positions 1 to argCount that
        // exist. Where two are expected, "(A)" gives one message about the count and none about A.
        const int32_t argCount = enumAggrKindInfos[ak].GroupFuncArgCount;
        if (CheckCondition(GetParamCountInBrackets(f.AggrExpression) == argCount,
                           [&]() -> std::string { return valueMsg(aAggr, aggrText, "Некорректное число аргументов функции."); }))
          for (int32_t k = 1; k <= argCount; ++k) {
            const std::string arg = GetParamInBrackets(f.AggrExpression, k);
            CheckCondition(Context.FieldNameExist(arg),
                           [&]() -> std::string { return valueMsg(aAggr, aggrText, "Аргумент \"" + U(arg) + "\" не соотвествует никакому полю."); });
          }
      }
      // Together with the next test this makes an expression compulsory except for CNT, where it
      // is forbidden. akCNT with an empty expression passes both, akSUM with an empty one fails
      // here, and akCNT with "A" fails the next. A field without an aggregate needs an expression
      // too.
      CheckCondition(!f.Expression.empty() || ak == akCNT, [&]() -> std::string { return fieldMsg(aExpr, "Значение не определено."); });
      CheckCondition(ak != akCNT || f.Expression.empty(),
                     [&]() -> std::string { return valueMsg(aExpr, expr, "Для агрегатора CNT использование выражений не допускается."); });
      if (!f.Expression.empty()) {
        const bool asText = f.TypeField == tfSTRING;
        std::string msg;
        // SyntaxCheck fills msg while the arguments are evaluated, before CheckCondition can call
        // the lambda, which reads msg by reference. Passing a finished string instead would leave
        // the order of the two open, and the reason could be missing from the text.
        if (CheckCondition(Context.SyntaxCheck(f.Expression, msg, asText), [&]() -> std::string { return valueMsg(aExpr, expr, msg); })) {
          std::vector<const void*> sprVars;
          const bool built = CheckCondition(Context.SprBuild(f.Expression, asText, sprVars),
                                            [&]() -> std::string { return valueMsg(aExpr, expr, "Ошибка формирования справочника выражения."); });
          // String fields may use no variables at all, and this is tested even after a failed
          // build. Other types may use variables, which are examined one by one only when the
          // build succeeded.
          if (asText)
            CheckCondition(sprVars.empty(),
                           [&]() -> std::string { return valueMsg(aExpr, expr, "Для строковых полей использование VARS в выражениях не допускается."); });
          else if (built)
            for (const void* item : sprVars) {
              // The list is untyped, so this cast relies on SprBuild putting TMDOVar pointers into
              // it; a change there has to be matched here.
              const auto* v = static_cast<const TMDOVar*>(item);
              const auto badType = [&](std::string_view caption) {
                return valueMsg(aExpr, expr,
                                "Обнаружена переменная \"" + U(v->Id) + "\" недопустимого типа \"" +
                                    std::string(caption) + "\".");
              };
              CheckCondition(v->VarKind != vkVarSprav && v->VarKind != vkVarExpression,
                             [&]() -> std::string { return badType(enumVarKindInfos[std::min<int>(v->VarKind, vkUNKNOWN)].Note); });
              CheckCondition(v->FlagSetValue != fsvSetOn, [&]() -> std::string { return badType(enumVarFlagSetValueInfos[fsvSetOn].Note); });
            }
        }
      }
      const auto aggrType = [&](bool ok) {
        CheckCondition(ok, [&]() -> std::string { return valueMsg(aAggr, std::string(enumAggrKindInfos[ak].Code),
                                    "Указанная групповая операция не допускается для полей типа \"" + type + "\"."); });
      };
      // Decides which field types an aggregate may have. akCNT on a tfREAL field is reported,
      // akSUM on tfINT passes, and akMAX takes any type below tfNONE. akNONE and akUNKNOWN match
      // no branch and give no message here. An invalid type with akMAX is reported a second time,
      // after the type test above.
      if (ak == akCNT) aggrType(f.TypeField == tfINT);
      else if (ak == akSUM || ak == akSUMMAXFOR || ak == akSUMMINFOR) aggrType(f.TypeField == tfREAL || f.TypeField == tfINT);
      else if (ak == akMAX || ak == akMIN || ak == akFST || ak == akLST) aggrType(f.TypeField < tfNONE);
    }
  });
}

// ---- indexes

void TMDChecker::CheckIndexes(TMDODataset& Dataset) {
  CheckContainer(Dataset.Indexes(), mdiSect_ODSMD_DS_IDXS, mdiSect_ODSMD_DS_IDXS, attrKey_ODSMD_DS_IDXS_01, attrKey_ODSMD_DS_IDXS_IDX_01,
                 [&](TMDOIndex& index) { CheckIndex(Dataset, index); });
}

// The key expressions come first and use the same context as the variables and rules that follow.
// Like a table, an index has no message list, so codes must stay unset in its variables and rules.
void TMDChecker::CheckIndex(TMDODataset& Dataset, TMDOIndex& Index) {
  constexpr TMDISectionKind kIdx = mdiSect_ODSMD_DS_IDXS_IDX;
  checker::InSection(kIdx, [&] {
    CheckCondition(!Index.Id.empty(),
                   [&]() -> std::string { return SectMsg(kIdx, ". Атрибут \"%s\". Значение не определено.", T(attrKey_ODSMD_DS_IDXS_IDX_01).c_str()); });
    TMDCheckContext ctx(Dataset, Level(Index.Vars(), Index.Consts(), Index.Rules()));
    CheckIndexKeyExpressions(ctx, Dataset, Index);
    const std::string prefix = ". Набор \"" + U(Dataset.Id) + "\". Index \"" + U(Index.Id) + "\". ";
    checker::InSection(mdiSect_ODSMD_DS_IDXS_IDX_VAR, [&] {
      CheckVars(ctx, Index.Vars(), Index.Id, mdiSect_ODSMD_DS_IDXS_IDX_VAR, false);
      CheckVarsWithoutCodes(Index.Vars(), mdiSect_ODSMD_DS_IDXS_IDX_VAR, prefix, attrKey_ODSMD_DS_VAR_14,
                            "Атрибут в данном контексте не заполняется.");
    });
    checker::InSection(mdiSect_ODSMD_DS_IDXS_IDX_CON,
                       [&] { CheckConsts(Index.Consts(), Index.Id, mdiSect_ODSMD_DS_IDXS_IDX_CON); });
    checker::InSection(mdiSect_ODSMD_DS_IDXS_IDX_RUL, [&] {
      CheckRules(ctx, Index.Vars(), Index.Rules(), Index.Id, mdiSect_ODSMD_DS_IDXS_IDX_RUL, false);
      CheckRulesWithoutCodes(Index.Rules(), mdiSect_ODSMD_DS_IDXS_IDX_RUL, prefix, attrKey_ODSMD_DS_IDXS_IDX_RUL_06,
                             attrKey_ODSMD_DS_IDXS_IDX_RUL_07);
    });
  });
}

// Only supplies the section and the attribute keys; the checks are in
// checker::CheckKeyExpressions, which has these as parameters and is therefore not tied to this
// section. The keys in braces are taken by position, so their order must follow
// TKeyExpressionAttrs.
void TMDChecker::CheckIndexKeyExpressions(TMDCheckContext& Context, TMDODataset& Dataset, TMDOIndex& Index) {
  checker::CheckKeyExpressions(*this, Context, Dataset.Id, Index, mdiSect_ODSMD_DS_IDXS_IDX_KEYS,
                               {attrKey_ODSMD_DS_IDXS_IDX_KEYS_01, attrKey_ODSMD_DS_IDXS_IDX_KEYS_02,
                                attrKey_ODSMD_DS_IDXS_IDX_KEYS_03, attrKey_ODSMD_DS_IDXS_IDX_KEYS_04});
}

namespace checker {

// Tests the key expressions one by one and then the index as a whole. The rules are numbering from
// 1, an expression that parses as text and uses no variables, at most one expression without a
// rule, no rule shared by two expressions, and at least one expression that can take effect. A
// failed test does not stop the pass over the remaining expressions.
void CheckKeyExpressions(TMDChecker& c, TMDCheckContext& Context, std::string_view DatasetId, TMDOIndex& Index,
                         TMDISectionKind kKeys, const TKeyExpressionAttrs& attrs) {
  const auto CheckCondition = [&c](bool ok, auto&& msg) { return c.CheckCondition(ok, std::forward<decltype(msg)>(msg)); };
  checker::InSection(kKeys, [&] {
    const std::string ds = U(DatasetId), ix = U(Index.Id);
    const char* d = ds.c_str();
    const char* x = ix.c_str();
    TMDOIndexKeyExpressions& keys = Index.KeyExpressions();
    const std::string aNpp = T(attrs.Npp), aExpr = T(attrs.Expression),
                      aRule = T(attrs.RuleId);
    CheckCondition(keys.CountInCFG() == keys.GetCount(),
                   [&]() -> std::string { return SectMsg(kKeys,
                           ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным "
                           "\"%d\".",
                           d, x, T(attrs.Count).c_str(), keys.CountInCFG(), keys.GetCount()); });
    bool unconditional = false, effect = false;
    TMDChecker_UniqueStringList usedRules;
    for (int32_t p = 0; p < keys.GetCount(); ++p) {
      const TMDOIndexKeyExpression& k = *keys.Items(p);
      const std::string expr = U(k.Expression), rule = U(k.RuleID);
      CheckCondition(k.NPP == p + 1, [&]() -> std::string { return SectMsg(kKeys, ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Некорректное значение \"%d\".",
                                             d, x, aNpp.c_str(), k.NPP); });
      CheckCondition(!k.Expression.empty(), [&]() -> std::string { return SectMsg(kKeys, ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Не определено значение.",
                                                    d, x, aExpr.c_str()); });
      if (!k.Expression.empty()) {
        std::string msg;
        if (CheckCondition(Context.SyntaxCheck(k.Expression, msg, true),
                           [&]() -> std::string { return SectMsg(kKeys, ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%s\". %s.", d, x,
                                   aExpr.c_str(), expr.c_str(), msg.c_str()); })) {
          std::vector<const void*> sprVars;
          CheckCondition(Context.SprBuild(k.Expression, true, sprVars),
                         [&]() -> std::string { return SectMsg(kKeys,
                                 ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%s\". Ошибка формирования "
                                 "справочника выражения.",
                                 d, x, aExpr.c_str(), expr.c_str()); });
          CheckCondition(sprVars.empty(),
                         [&]() -> std::string { return SectMsg(kKeys,
                                 ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%s\". В выражении ключевого "
                                 "значения использование переменных недопустимо.",
                                 d, x, aExpr.c_str(), expr.c_str()); });
        }
      }
      // With the rules "", "R1", "" the first expression sets the flag and the third is reported.
      // The continue skips the rule checks, which have nothing to look up. An unconditional
      // expression counts as effective even if its text was faulted above.
      if (k.RuleID.empty()) {
        CheckCondition(!unconditional,
                       [&]() -> std::string { return SectMsg(kKeys, ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". В индексе допустимо только одно "
                                      "безусловное выражение.",
                               d, x, aExpr.c_str()); });
        unconditional = true;
        effect = true;
        continue;
      }
      // The rule must be one of the index's own. A missing one leaves r null and the pass goes on
      // to the repetition test, so two expressions with the same unknown rule give three messages,
      // and r has to be tested before IsActive is read.
      const TMDORule* r = Index.Rules().RuleByID(k.RuleID);
      CheckCondition(r != nullptr,
                     [&]() -> std::string { return SectMsg(kKeys,
                             ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%s\". Правило с указанным "
                             "идентификатором не создано в текущем индексе.",
                             d, x, aRule.c_str(), rule.c_str()); });
      CheckCondition(!UniqueListContains(usedRules, k.RuleID),
                     [&]() -> std::string { return SectMsg(kKeys,
                             ". Набор \"%s\". Индекс \"%s\". Индексное выражение № %d. Атрибут \"%s\". Значение \"%s\". "
                             "Указанное правило ассоциировано с более чем одним индексным выражением.",
                             d, x, k.NPP, aRule.c_str(), rule.c_str()); });
      UniqueListAdd(usedRules, k.RuleID);
      if (r && r->IsActive == raActiveOn) effect = true;
    }
    // An index without key expressions is reported here as well, since the loop never set the
    // flag; so is one whose expressions all depend on rules that are not active.
    CheckCondition(effect, [&]() -> std::string { return SectMsg(kKeys,
                                   ". Набор \"%s\". Индекс \"%s\". В индексе отсутствуют активные выражения для "
                                   "вычисления ключевых значений.",
                                   d, x); });
  });
}

}  // namespace checker

}  // namespace zavek
