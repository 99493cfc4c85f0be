// The sub-sections of one data set after its fields: its own constants,
// variables, rules and messages, then its analytic tables and indexes, each
// level with the expression context of its own lists.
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

std::string T(const char* key) { return AttrTitle(key); }

// Undoes the split of a message text however the examination of its parts ends.
class TDescrSplit {
 public:
  explicit TDescrSplit(TMDOError& e) : FError(e) { FError.Prep_Descr(); }
  ~TDescrSplit() { FError.UnPrep_Descr(); }
  TDescrSplit(const TDescrSplit&) = delete;
  TDescrSplit& operator=(const TDescrSplit&) = delete;

 private:
  TMDOError& FError;
};

// A reference "$<block name>..." names a variable of the data file's header.
bool IsHeaderVarRef(std::string_view id, const TArrayOfString& hdrVarsPrfxs) {
  for (const std::string& p : hdrVarsPrfxs)
    if (!p.empty() && id.find(p) == 1) return true;
  return false;
}

}  // namespace

// The lists of instances, tables and indexes: the header count, then each
// item's own check and, for an item with an Id, that no earlier item has it.
template <class TList, class TCheckItem>
void TMDChecker::CheckContainer(TList& list, TMDISectionKind kind, const char* countKey, const char* idKey,
                                TCheckItem&& checkItem) {
  checker::InSection(kind, [&] {
    CheckCondition(list.CountInCFG() == list.GetCount(),
                   SectMsg(kind, ". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".",
                           T(countKey).c_str(), list.CountInCFG(), list.GetCount()));
    TMDChecker_UniqueStringList seen;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      auto& item = *list.Items(i);
      checkItem(item);
      if (item.Id.empty()) continue;
      CheckCondition(!UniqueListContains(seen, item.Id),
                     SectMsg(kind, ". Набор \"%s\". Атрибут \"%s\". Дублирование идентификатора.", U(item.Id).c_str(),
                             T(idKey).c_str()));
      UniqueListAdd(seen, item.Id);
    }
  });
}

// The context of one level: the data set's fields and the level's lists.
static TMDCheckContext LevelContext(const TMDODataset& Dataset, TMDOVars& Vars, TMDOConsts& Consts, TMDORules& Rules,
                             const TMDOErrors* Errors, const TArrayOfString& hdrVarsPrfxs) {
  std::vector<TMDCheckField> fields;
  const TMDODatasetFields& list = Dataset.Fields();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const TMDODatasetField* f = list.Items(i);
    fields.push_back({f->Id, f->NPP, f, f->TypeField});
  }
  TMDCheckLists lists{
      [&Vars](std::string_view id) -> const void* { return Vars.VarByID(id, {fbsIgnoreCase}); },
      [&Consts](std::string_view id) -> const void* { return Consts.ConstByID(id, {fbsIgnoreCase}); },
      [&Rules](std::string_view id) -> const void* { return Rules.RuleByID(id); },
      [&Vars] { return Vars.IdsAsArray(); }};
  return TMDCheckContext(Dataset.Id, std::move(fields), std::move(lists), Errors, hdrVarsPrfxs);
}

void TMDChecker::CheckDatasetSubSections(TMDODataset& Dataset, const TArrayOfString& hdrVarsPrfxs,
                                         bool WithoutExpressionControl) {
  {
    TMDCheckContext ctx = LevelContext(Dataset, Dataset.Vars(), Dataset.Consts(), Dataset.Rules(), &Dataset.Errors(),
                                       hdrVarsPrfxs);
    checker::InSection(mdiSect_ODSMD_DS_CON,
                       [&] { CheckConsts(Dataset.Consts(), Dataset.Id, mdiSect_ODSMD_DS_CON); });
    checker::InSection(mdiSect_ODSMD_DS_VAR, [&] {
      CheckVars(ctx, Dataset.Vars(), Dataset.Id, mdiSect_ODSMD_DS_VAR, WithoutExpressionControl);
      const TMDOVars& vars = Dataset.Vars();
      for (int32_t i = 0; i < vars.GetCount(); ++i) {
        const TMDOVar& v = *vars.Items(i);
        if (v.ErrorCode == -1) continue;
        CheckCondition(Dataset.Errors().ErrorByCode(v.ErrorCode) != nullptr,
                       SectMsg(mdiSect_ODSMD_DS_VAR,
                               ". Набор \"%s\". Var \"%s\". Атрибут \"%s\". Значение \"%d\". Неизвестный код.",
                               U(Dataset.Id).c_str(), U(v.Id).c_str(), T(attrKey_ODSMD_DS_VAR_14).c_str(),
                               v.ErrorCode));
      }
    });
    checker::InSection(mdiSect_ODSMD_DS_RUL, [&] {
      CheckRules(ctx, Dataset.Vars(), Dataset.Rules(), Dataset.Id, mdiSect_ODSMD_DS_RUL, WithoutExpressionControl);
    });
    checker::InSection(mdiSect_ODSMD_DS_ERR, [&] {
      CheckErrors(Dataset.Rules(), Dataset.Vars(), Dataset.Errors(), Dataset.Id, mdiSect_ODSMD_DS_ERR);
      CheckDatasetErrorRefs(Dataset, hdrVarsPrfxs);
    });
  }
  CheckTables(Dataset);
  CheckIndexes(Dataset);
}

void TMDChecker::CheckDatasetErrorRefs(TMDODataset& Dataset, const TArrayOfString& hdrVarsPrfxs) {
  constexpr TMDISectionKind kErr = mdiSect_ODSMD_DS_ERR;
  const std::string ds = U(Dataset.Id);
  const std::string attr = T(attrKey_ODSMD_DS_ERR_04);
  TMDOErrors& errors = Dataset.Errors();
  for (int32_t i = 0; i < errors.GetCount(); ++i) {
    TMDOError& e = *errors.Item(i);
    TDescrSplit split(e);
    if (!e.DescrComplex) continue;
    for (const TErrorDescr_PartItem& part : e.DescrPartArr) {
      const std::string id = U(part.Id);
      const auto unknown = [&](const char* what) {
        return SectMsg(kErr, ". Набор \"%s\". Код \"%d\". Атрибут \"%s\". Обнаружен неизвестный идентификатор %s \"%s\".",
                       ds.c_str(), e.ErrorCode, attr.c_str(), what, id.c_str());
      };
      switch (part.Kind) {
        case edpkFIELD:
          CheckCondition(Dataset.Fields().FieldByID(part.Id) != nullptr, unknown("поля"));
          break;
        case edpkVAR:
          if (IsHeaderVarRef(part.Id, hdrVarsPrfxs)) break;
          CheckCondition(Dataset.Vars().VarByID(part.Id) != nullptr, unknown("переменной"));
          break;
        case edpkCONST:
          CheckCondition(Dataset.Consts().ConstByID(part.Id) != nullptr, unknown("константы"));
          break;
        default:
          break;
      }
    }
  }
}

// ---- analytic tables

void TMDChecker::CheckTables(TMDODataset& Dataset) {
  CheckContainer(Dataset.Tables(), mdiSect_ODSMD_DS_TABS, attrKey_ODSMD_DS_TABS_01, attrKey_ODSMD_DS_TABS_TAB_01,
                 [&](TMDOTable& table) { CheckTable(Dataset, table); });
}

void TMDChecker::CheckTable(TMDODataset& Dataset, TMDOTable& Table) {
  constexpr TMDISectionKind kTab = mdiSect_ODSMD_DS_TABS_TAB;
  checker::InSection(kTab, [&] {
    const std::string id = U(Table.Id);
    const char* ti = id.c_str();
    CheckCondition(!Table.Id.empty(),
                   SectMsg(kTab, ". Атрибут \"%s\". Значение не определено.", T(attrKey_ODSMD_DS_TABS_TAB_01).c_str()));
    CheckCondition(!Table.Name.empty(), SectMsg(kTab, ". Набор \"%s\". Атрибут \"%s\". Значение не определено.", ti,
                                                 T(attrKey_ODSMD_DS_TABS_TAB_02).c_str()));
    TMDCheckContext ctx = LevelContext(Dataset, Table.Vars(), Table.Consts(), Table.Rules(), nullptr, {});
    checker::InSection(mdiSect_ODSMD_DS_TABS_TAB_VAR, [&] {
      CheckVars(ctx, Table.Vars(), Table.Id, mdiSect_ODSMD_DS_TABS_TAB_VAR, false);
      for (int32_t i = 0; i < Table.Vars().GetCount(); ++i) {
        const TMDOVar& v = *Table.Vars().Items(i);
        CheckCondition(v.ErrorCode == -1,
                       SectMsg(mdiSect_ODSMD_DS_TABS_TAB_VAR,
                               ". Таблица \"%s\". Var \"%s\". Атрибут \"%s\". Значение \"%d\". Непустое значение кода "
                               "недопустимо.",
                               ti, U(v.Id).c_str(), T(attrKey_ODSMD_DS_TABS_TAB_VAR_14).c_str(), v.ErrorCode));
      }
    });
    checker::InSection(mdiSect_ODSMD_DS_TABS_TAB_CON,
                       [&] { CheckConsts(Table.Consts(), Table.Id, mdiSect_ODSMD_DS_TABS_TAB_CON); });
    checker::InSection(mdiSect_ODSMD_DS_TABS_TAB_RUL, [&] {
      CheckRules(ctx, Table.Vars(), Table.Rules(), Table.Id, mdiSect_ODSMD_DS_TABS_TAB_RUL, false);
      for (int32_t i = 0; i < Table.Rules().GetCount(); ++i) {
        const TMDORule& r = *Table.Rules().Items(i);
        CheckCondition(r.ErrorCode == -1,
                       SectMsg(mdiSect_ODSMD_DS_TABS_TAB_RUL,
                               ". Table \"%s\". Rule \"%s\". Атрибут \"%s\". Значение \"%d\". Атрибут в данном "
                               "контексте не заполняется.",
                               ti, U(r.ID).c_str(), T(attrKey_ODSMD_DS_TABS_TAB_RUL_06).c_str(), r.ErrorCode));
        CheckCondition(r.VarIDOutList.empty(),
                       SectMsg(mdiSect_ODSMD_DS_TABS_TAB_RUL,
                               ". Table \"%s\". Rule \"%s\". Атрибут \"%s\". Значение \"%s\". Атрибут в данном "
                               "контексте не заполняется.",
                               ti, U(r.ID).c_str(), T(attrKey_ODSMD_DS_TABS_TAB_RUL_07).c_str(),
                               U(r.VarIdOutListAsStr()).c_str()));
      }
    });
    CheckTableFields(ctx, Table);
  });
}

void TMDChecker::CheckTableFields(TMDCheckContext& Context, TMDOTable& Table) {
  constexpr TMDISectionKind kFld = mdiSect_ODSMD_DS_TABS_TAB_FLD;
  checker::InSection(kFld, [&] {
    const std::string tid = U(Table.Id);
    const char* ti = tid.c_str();
    TMDOTableFields& fields = Table.Fields();
    CheckCondition(fields.CountInCFG() == fields.GetCount(),
                   SectMsg(kFld, ". Таблица \"%s\". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным \"%d\".",
                           ti, T(attrKey_ODSMD_DS_FLD_01).c_str(), fields.CountInCFG(), fields.GetCount()));
    TMDChecker_UniqueStringList seen;
    const std::string aExpr = T(attrKey_ODSMD_DS_TABS_TAB_FLD_06), aAggr = T(attrKey_ODSMD_DS_TABS_TAB_FLD_07);
    for (int32_t p = 0; p < fields.GetCount(); ++p) {
      const TMDOTableField& f = *fields.Items(p);
      const std::string id = U(f.Id);
      const char* fi = id.c_str();
      const std::string aggrText = U(f.AggrExpression), expr = U(f.Expression);
      const enumAggrKind ak = f.AggrKind;
      const bool realAggr = ak != akNONE && ak != akUNKNOWN;
      const std::string type(enumTypeFieldInfos[f.TypeField].Code);
      const auto fieldMsg = [&](const std::string& attr, const std::string& tail) {
        return SectMsg(kFld, ". Таблица \"%s\". Поле \"%s\". Атрибут \"%s\". %s", ti, fi, attr.c_str(), tail.c_str());
      };
      const auto valueMsg = [&](const std::string& attr, const std::string& value, const std::string& tail) {
        return fieldMsg(attr, "Значение \"" + value + "\". " + tail);
      };
      CheckCondition(f.NPP == p + 1, SectMsg(kFld, ". Таблица \"%s\". Атрибут \"%s\". Не по порядку.", ti,
                                             T(attrKey_ODSMD_DS_TABS_TAB_FLD_02).c_str()));
      CheckCondition(!f.Id.empty(), SectMsg(kFld, ". Таблица \"%s\". Атрибут \"%s\". Значение не определено.", ti,
                                            T(attrKey_ODSMD_DS_TABS_TAB_FLD_03).c_str()));
      if (!f.Id.empty()) {
        CheckCondition(!UniqueListContains(seen, f.Id),
                       SectMsg(kFld, ". Таблица \"%s\". Атрибут \"%s\". Значение \"%s\". Обнаружено повторение.", ti,
                               T(attrKey_ODSMD_DS_TABS_TAB_FLD_03).c_str(), fi));
        UniqueListAdd(seen, f.Id);
      }
      CheckCondition(!f.Name.empty(), fieldMsg(T(attrKey_ODSMD_DS_TABS_TAB_FLD_04), "Значение не определено."));
      CheckCondition(f.TypeField < tfNONE, fieldMsg(T(attrKey_ODSMD_DS_TABS_TAB_FLD_05), "Некорректное значение."));
      if (!f.AggrExpression.empty())
        CheckCondition(realAggr, valueMsg(aAggr, aggrText, "Некорректная групповая операция."));
      if (realAggr) {
        const int32_t argCount = enumAggrKindInfos[ak].GroupFuncArgCount;
        if (CheckCondition(GetParamCountInBrackets(f.AggrExpression) == argCount,
                           valueMsg(aAggr, aggrText, "Некорректное число аргументов функции.")))
          for (int32_t k = 1; k <= argCount; ++k) {
            const std::string arg = GetParamInBrackets(f.AggrExpression, k);
            CheckCondition(Context.FieldNameExist(arg),
                           valueMsg(aAggr, aggrText, "Аргумент \"" + U(arg) + "\" не соотвествует никакому полю."));
          }
      }
      CheckCondition(!f.Expression.empty() || ak == akCNT, fieldMsg(aExpr, "Значение не определено."));
      CheckCondition(ak != akCNT || f.Expression.empty(),
                     valueMsg(aExpr, expr, "Для агрегатора CNT использование выражений не допускается."));
      if (!f.Expression.empty()) {
        const bool asText = f.TypeField == tfSTRING;
        std::string msg;
        if (CheckCondition(Context.SyntaxCheck(f.Expression, msg, asText), valueMsg(aExpr, expr, msg))) {
          std::vector<const void*> sprVars;
          const bool built = CheckCondition(Context.SprBuild(f.Expression, asText, sprVars),
                                            valueMsg(aExpr, expr, "Ошибка формирования справочника выражения."));
          if (asText)
            CheckCondition(sprVars.empty(),
                           valueMsg(aExpr, expr, "Для строковых полей использование VARS в выражениях не допускается."));
          else if (built)
            for (const void* item : sprVars) {
              const auto* v = static_cast<const TMDOVar*>(item);
              const auto badType = [&](std::string_view caption) {
                return valueMsg(aExpr, expr,
                                "Обнаружена переменная \"" + U(v->Id) + "\" недопустимого типа \"" +
                                    std::string(caption) + "\".");
              };
              CheckCondition(v->VarKind != vkVarSprav && v->VarKind != vkVarExpression,
                             badType(enumVarKindInfos[std::min<int>(v->VarKind, vkUNKNOWN)].Note));
              CheckCondition(v->FlagSetValue != fsvSetOn, badType(enumVarFlagSetValueInfos[fsvSetOn].Note));
            }
        }
      }
      const auto aggrType = [&](bool ok) {
        CheckCondition(ok, valueMsg(aAggr, std::string(enumAggrKindInfos[ak].Code),
                                    "Указанная групповая операция не допускается для полей типа \"" + type + "\"."));
      };
      if (ak == akCNT) aggrType(f.TypeField == tfINT);
      else if (ak == akSUM || ak == akSUMMAXFOR || ak == akSUMMINFOR) aggrType(f.TypeField == tfREAL || f.TypeField == tfINT);
      else if (ak == akMAX || ak == akMIN || ak == akFST || ak == akLST) aggrType(f.TypeField < tfNONE);
    }
  });
}

// ---- indexes

void TMDChecker::CheckIndexes(TMDODataset& Dataset) {
  CheckContainer(Dataset.Indexes(), mdiSect_ODSMD_DS_IDXS, attrKey_ODSMD_DS_IDXS_01, attrKey_ODSMD_DS_IDXS_IDX_01,
                 [&](TMDOIndex& index) { CheckIndex(Dataset, index); });
}

void TMDChecker::CheckIndex(TMDODataset& Dataset, TMDOIndex& Index) {
  constexpr TMDISectionKind kIdx = mdiSect_ODSMD_DS_IDXS_IDX;
  checker::InSection(kIdx, [&] {
    CheckCondition(!Index.Id.empty(),
                   SectMsg(kIdx, ". Атрибут \"%s\". Значение не определено.", T(attrKey_ODSMD_DS_IDXS_IDX_01).c_str()));
    TMDCheckContext ctx = LevelContext(Dataset, Index.Vars(), Index.Consts(), Index.Rules(), nullptr, {});
    CheckIndexKeyExpressions(ctx, Dataset, Index);
    const std::string ds = U(Dataset.Id), ix = U(Index.Id);
    checker::InSection(mdiSect_ODSMD_DS_IDXS_IDX_VAR, [&] {
      CheckVars(ctx, Index.Vars(), Index.Id, mdiSect_ODSMD_DS_IDXS_IDX_VAR, false);
      for (int32_t i = 0; i < Index.Vars().GetCount(); ++i) {
        const TMDOVar& v = *Index.Vars().Items(i);
        CheckCondition(v.ErrorCode == -1,
                       SectMsg(mdiSect_ODSMD_DS_IDXS_IDX_VAR,
                               ". Набор \"%s\". Index \"%s\". Var \"%s\". Атрибут \"%s\". Значение \"%d\". Атрибут в "
                               "данном контексте не заполняется.",
                               ds.c_str(), ix.c_str(), U(v.Id).c_str(), T(attrKey_ODSMD_DS_VAR_14).c_str(), v.ErrorCode));
      }
    });
    checker::InSection(mdiSect_ODSMD_DS_IDXS_IDX_CON,
                       [&] { CheckConsts(Index.Consts(), Index.Id, mdiSect_ODSMD_DS_IDXS_IDX_CON); });
    checker::InSection(mdiSect_ODSMD_DS_IDXS_IDX_RUL, [&] {
      CheckRules(ctx, Index.Vars(), Index.Rules(), Index.Id, mdiSect_ODSMD_DS_IDXS_IDX_RUL, false);
      for (int32_t i = 0; i < Index.Rules().GetCount(); ++i) {
        const TMDORule& r = *Index.Rules().Items(i);
        CheckCondition(r.ErrorCode == -1,
                       SectMsg(mdiSect_ODSMD_DS_IDXS_IDX_RUL,
                               ". Набор \"%s\". Index \"%s\". Rule \"%s\". Атрибут \"%s\". Значение \"%d\". Атрибут в "
                               "данном контексте не заполняется.",
                               ds.c_str(), ix.c_str(), U(r.ID).c_str(), T(attrKey_ODSMD_DS_IDXS_IDX_RUL_06).c_str(),
                               r.ErrorCode));
        CheckCondition(r.VarIDOutList.empty(),
                       SectMsg(mdiSect_ODSMD_DS_IDXS_IDX_RUL,
                               ". Набор \"%s\". Index \"%s\". Rule \"%s\". Атрибут \"%s\". Значение \"%s\". Атрибут в "
                               "данном контексте не заполняется.",
                               ds.c_str(), ix.c_str(), U(r.ID).c_str(), T(attrKey_ODSMD_DS_IDXS_IDX_RUL_07).c_str(),
                               U(r.VarIdOutListAsStr()).c_str()));
      }
    });
  });
}

void TMDChecker::CheckIndexKeyExpressions(TMDCheckContext& Context, TMDODataset& Dataset, TMDOIndex& Index) {
  constexpr TMDISectionKind kKeys = mdiSect_ODSMD_DS_IDXS_IDX_KEYS;
  checker::InSection(kKeys, [&] {
    const std::string ds = U(Dataset.Id), ix = U(Index.Id);
    const char* d = ds.c_str();
    const char* x = ix.c_str();
    TMDOIndexKeyExpressions& keys = Index.KeyExpressions();
    const std::string aNpp = T(attrKey_ODSMD_DS_IDXS_IDX_KEYS_02), aExpr = T(attrKey_ODSMD_DS_IDXS_IDX_KEYS_03),
                      aRule = T(attrKey_ODSMD_DS_IDXS_IDX_KEYS_04);
    CheckCondition(keys.CountInCFG() == keys.GetCount(),
                   SectMsg(kKeys,
                           ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%d\" не соответствует метаданным "
                           "\"%d\".",
                           d, x, T(attrKey_ODSMD_DS_IDXS_IDX_KEYS_01).c_str(), keys.CountInCFG(), keys.GetCount()));
    bool unconditional = false, effect = false;
    TMDChecker_UniqueStringList usedRules;
    for (int32_t p = 0; p < keys.GetCount(); ++p) {
      const TMDOIndexKeyExpression& k = *keys.Items(p);
      const std::string expr = U(k.Expression), rule = U(k.RuleID);
      CheckCondition(k.NPP == p + 1, SectMsg(kKeys, ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Некорректное значение \"%d\".",
                                             d, x, aNpp.c_str(), k.NPP));
      CheckCondition(!k.Expression.empty(), SectMsg(kKeys, ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Не определено значение.",
                                                    d, x, aExpr.c_str()));
      if (!k.Expression.empty()) {
        std::string msg;
        if (CheckCondition(Context.SyntaxCheck(k.Expression, msg, true),
                           SectMsg(kKeys, ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%s\". %s.", d, x,
                                   aExpr.c_str(), expr.c_str(), msg.c_str()))) {
          std::vector<const void*> sprVars;
          CheckCondition(Context.SprBuild(k.Expression, true, sprVars),
                         SectMsg(kKeys,
                                 ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%s\". Ошибка формирования "
                                 "справочника выражения.",
                                 d, x, aExpr.c_str(), expr.c_str()));
          CheckCondition(sprVars.empty(),
                         SectMsg(kKeys,
                                 ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%s\". В выражении ключевого "
                                 "значения использование переменных недопустимо.",
                                 d, x, aExpr.c_str(), expr.c_str()));
        }
      }
      if (k.RuleID.empty()) {
        CheckCondition(!unconditional,
                       SectMsg(kKeys, ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". В индексе допустимо только одно "
                                      "безусловное выражение.",
                               d, x, aExpr.c_str()));
        unconditional = true;
        effect = true;
        continue;
      }
      const TMDORule* r = Index.Rules().RuleByID(k.RuleID);
      CheckCondition(r != nullptr,
                     SectMsg(kKeys,
                             ". Набор \"%s\". Индекс \"%s\". Атрибут \"%s\". Значение \"%s\". Правило с указанным "
                             "идентификатором не создано в текущем индексе.",
                             d, x, aRule.c_str(), rule.c_str()));
      CheckCondition(!UniqueListContains(usedRules, k.RuleID),
                     SectMsg(kKeys,
                             ". Набор \"%s\". Индекс \"%s\". Индексное выражение № %d. Атрибут \"%s\". Значение \"%s\". "
                             "Указанное правило ассоциировано с более чем одним индексным выражением.",
                             d, x, k.NPP, aRule.c_str(), rule.c_str()));
      UniqueListAdd(usedRules, k.RuleID);
      if (r && r->IsActive == raActiveOn) effect = true;
    }
    CheckCondition(effect, SectMsg(kKeys,
                                   ". Набор \"%s\". Индекс \"%s\". В индексе отсутствуют активные выражения для "
                                   "вычисления ключевых значений.",
                                   d, x));
  });
}

}  // namespace zavek
