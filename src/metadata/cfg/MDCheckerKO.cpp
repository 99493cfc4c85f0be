// The external data sets: their attributes, fields with their external
// representation, and their indexes with key expressions, variables,
// constants and rules.
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDCheckContext.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCheckerSupport.h"
#include "metadata/model/FieldValueExpressions.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/AsciiCase.h"

namespace zavek {

using checker::SectMsg;
using checker::U;

namespace {

// Returns the title by value, so a c_str() taken from it in a message call stays valid until that
// whole call expression ends, and no longer.
std::string T(const char* key) { return AttrTitle(key); }

// The first text of a synonym may hold no "**" and no "?" beside a star
// inside it; the first and the last character are never looked at.
bool SynonymSourceValid(std::string_view t) {
  for (size_t k = 1; k + 1 < t.size(); ++k)
    if ((t[k] == '*' || t[k] == '?') && (t[k - 1] == '*' || t[k + 1] == '*')) return false;
  return true;
}

// The second text may hold one star inside it, with no "?" beside it.
bool SynonymTargetValid(std::string_view t) {
  // Remembers a star found earlier in the scan. "a*b*c" fails at position 3 because the star at 1
  // already set this, while "a*b*" passes, its last star being outside the scanned range.
  bool seen = false;
  for (size_t k = 1; k + 1 < t.size(); ++k) {
    if (t[k] != '*') continue;
    if (seen || t[k - 1] == '?' || t[k + 1] == '?') return false;
    seen = true;
  }
  return true;
}

// The stated length, never past the text.
std::string_view Stated(const std::string& text, int32_t len) {
  // A negative length is raised to 0 first, since its cast to size_t would be huge and yield the
  // whole text. substr cuts a length that is too large: 5 on "AB" gives "AB". The view points into
  // the given text, so that string must outlive the result.
  return std::string_view(text).substr(0, static_cast<size_t>(std::max(len, 0)));
}

}  // namespace

void TMDChecker::CheckDatasetsKO(TMDODatasetsKO& DatasetsKO) {
  CheckContainer(DatasetsKO, mdiSect_ODSKOMD, mdiSect_ODSKOMD_DSKO, attrKey_ODSKOMD_01, attrKey_ODSKOMD_DSKO_01,
                 [&](TMDODatasetKO& ko) { CheckDatasetKO(ko); });
}

// Checks the set's own attributes, then its fields, then its indexes. A finding does not end the
// method: later steps run even for a set with an empty Id, which then appears as an empty name in
// their messages.
void TMDChecker::CheckDatasetKO(TMDODatasetKO& DatasetKO) {
  constexpr TMDISectionKind kKO = mdiSect_ODSKOMD_DSKO;
  checker::InSection(kKO, [&] {
    // Kept in a local because s points into it and the message lambdas below use s.
    const std::string id = U(DatasetKO.Id);
    const char* s = id.c_str();
    const enumTypeDataset kind = DatasetKO.TypeDatasetKO;
    CheckCondition(!DatasetKO.Id.empty(),
                   [&]() -> std::string { return SectMsg(kKO, ". Атрибут \"%s\". Значение не определено.", T(attrKey_ODSKOMD_DSKO_01).c_str()); });
    CheckCondition(kind != tdNONE && kind != tdUNKNOWN, [&]() -> std::string { return SectMsg(kKO, ". Набор \"%s\". Атрибут \"%s\". Некорректное значение.",
                                                                s, T(attrKey_ODSKOMD_DSKO_02).c_str()); });
    // tdPaper is a defined kind, so it passes the check above and needs its own refusal. An
    // undefined kind fails above and passes here, so one set gets at most one of the two findings.
    CheckCondition(kind != tdPaper,
                   [&]() -> std::string { return SectMsg(kKO, ". Набор \"%s\". Атрибут \"%s\". Недопустимый вид \"бамажный документ\".", s,
                           T(attrKey_ODSKOMD_DSKO_02).c_str()); });
    CheckCondition(!DatasetKO.Name.empty(), [&]() -> std::string { return SectMsg(kKO, ". Набор \"%s\". Атрибут \"%s\". Значение не определено.", s,
                                                    T(attrKey_ODSKOMD_DSKO_03).c_str()); });
    // The file settings are looked up by the data set's own Id, so the two must carry the same
    // identifier. A null FMTD counts as a missing description instead of being dereferenced.
    CheckCondition(FMTD && FMTD->FileSettings().FileSettingByID(DatasetKO.Id) != nullptr,
                   [&]() -> std::string { return SectMsg(mdiSect_ODSKOMD_DSKO_FLD, ". Набор \"%s\". Отсутствует описание файла.", s); });
    CheckDatasetKOFields(DatasetKO);
    // The lambda carries DatasetKO along because CheckKOIndex resolves an index's expressions
    // against the data set that owns it.
    CheckContainer(DatasetKO.Indexes(), mdiSect_ODSKOMD_DSKO_IDXS, mdiSect_ODSKOMD_DSKO_IDXS_IDX,
                   attrKey_ODSKOMD_DSKO_IDXS_01, attrKey_ODSKOMD_DSKO_IDXS_IDX_01,
                   [&](TMDOIndex& index) { CheckKOIndex(DatasetKO, index); });
  });
}

// Walks the fields in stored order and tests every attribute against the field's type. The two
// lists of names seen so far live for the whole walk, so duplicates are found across the set and
// not within one field.
void TMDChecker::CheckDatasetKOFields(TMDODatasetKO& DatasetKO) {
  constexpr TMDISectionKind kFld = mdiSect_ODSKOMD_DSKO_FLD;
  checker::InSection(kFld, [&] {
    TMDODatasetKOFields& fields = DatasetKO.Fields();
    const std::string ds = U(DatasetKO.Id);
    const char* s = ds.c_str();
    CheckCondition(fields.CountInCFG() == fields.GetCount(),
                   [&]() -> std::string { return SectMsg(kFld,
                           ". Набор \"%s\". Атрибут \"%s\". Значение \"%d\", указанное в заголовке секции, не "
                           "соответствует их реальному количеству \"%d\".",
                           s, T(attrKey_ODSKOMD_DSKO_FLD_01).c_str(), fields.CountInCFG(), fields.GetCount()); });
    TMDChecker_UniqueStringList ids, origins;
    for (int32_t p = 0; p < fields.GetCount(); ++p) {
      TMDODatasetKOField& f = *fields.Items(p);
      const std::string id = U(f.Id);
      const enumTypeField t = f.TypeField;
      // These three types need a width; for the others the width must stay empty.
      const bool sized = t == tfREAL || t == tfINT || t == tfSTRING;
      // Labels a finding with the stored number and the identifier, such as "3;SUM", so the field
      // can be found even when one of them is wrong. It captures f and id by reference and is
      // valid for this pass of the loop.
      const auto msg = [&](const char* key, const std::string& tail) {
        return SectMsg(kFld, ". Набор \"%s\". Поле \"%d;%s\". Атрибут \"%s\". %s", s, f.NPP, id.c_str(), T(key).c_str(),
                       tail.c_str());
      };
      // The numbers must run from 1 without gaps or repeats: the field at p = 0 needs NPP 1, the
      // next one 2.
      CheckCondition(f.NPP == p + 1,
                     [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_02, StrFormat("Некорректное значение \"%d\".", f.NPP)); });
      CheckCondition(!f.Id.empty(), [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_03, "Не определено значение."); });
      // Fields without an Origin must differ by Id. A field with an Origin is never entered in
      // ids, so a repeated Id is accepted when the fields are mapped, provided their origins
      // differ.
      if (f.Origin.empty() && !f.Id.empty()) {
        CheckCondition(!UniqueListContains(ids, f.Id),
                       [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_03, "Значение \"" + id + "\". Обнаружен дубликат."); });
        UniqueListAdd(ids, f.Id);
      } else if (!f.Origin.empty() && (f.FieldKind == fkTableAttr || f.FieldKind == fkRecAttr ||
                                       f.FieldKind == fkFieldAttr || f.FieldKind == fkFieldElement)) {
        // Two mapped fields may not read the same element, whatever the case
        // of its name.
        std::string origin = f.Origin;
        // The copy is folded, not the field, so the metadata stays unchanged and the message can
        // show the origin as it was written. The folding covers ASCII letters.
        AsciiUpperInPlace(origin.data(), origin.size());
        CheckCondition(!UniqueListContains(origins, origin),
                       [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_03, "Значение \"" + U(f.Origin) + "\". Обнаружен дубликат."); });
        // Added after the lookup; the other way round each origin would find itself and be
        // reported.
        UniqueListAdd(origins, origin);
      }
      CheckCondition(!f.Name.empty(), [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_04, "Значение не определено."); });
      CheckCondition(t != tfNONE && t != tfUNKNOWN, [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_05, "Некорректное значение."); });
      // A missing width is reported here and skips the range test below, so it gives one finding,
      // not two.
      if (sized) CheckCondition(!f.Width.empty(), [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_06, "Значение не определено."); });
      else CheckCondition(f.Width.empty(), [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_06, "Значение должно быть пустым."); });
      // The bounds are m >= 1 and 0 <= n < m: m = 10 with n = 2 passes, m = 2 with n = 2 fails,
      // and m = 1 with n = 0 is the smallest pair accepted.
      if (sized && !f.Width.empty())
        CheckCondition(f.WidthRec.m >= 1 && f.WidthRec.n >= 0 && f.WidthRec.n < f.WidthRec.m,
                       [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_06, "Некорректное значение."); });
      // -999 marks a Dimension that was not given, so 0 counts as a real value. Numeric fields
      // must have one and other types must keep the marker.
      if (t == tfREAL || t == tfINT)
        CheckCondition(f.Dimension != -999, [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_07, "Значение не определено."); });
      else
        CheckCondition(f.Dimension == -999, [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_07, "Значение должно быть пустым."); });
      // A mask belongs to string fields alone and is optional there; it is validated when present.
      if (t != tfSTRING) CheckCondition(f.Maska.empty(), [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_08, "Значение должно быть пустым."); });
      else if (!f.Maska.empty())
        CheckCondition(IsRepeatMaskValid(f.Maska), [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_08, "Некорректное значение."); });
      if (t == tfNONE || t == tfUNKNOWN)
        CheckCondition(f.MaskP1ExtFmt.empty(),
                       [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_09,
                           "Маска извлечения значения не допустима для полей, тип которых отличен от типа 'STRING'."); });
      std::string explanation;
      // An empty expression is accepted before CheckFieldExpression is called.
      CheckCondition(f.Expression.empty() || CheckFieldExpression(f.Expression, explanation),
                     [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_14, "Некорректное выражение для получения значения поля."); });
      if (!f.MappingXML.empty())
        CheckCondition(CheckFieldMapping(fields, f),
                       [&]() -> std::string { return msg(attrKey_ODSKOMD_DSKO_FLD_14, "Некорректная строка мапинга на элемент данных XML файла."); });
      // Built once per field because both synonym checks below extend the same text with the
      // offending value.
      const std::string synonymMsg = msg(attrKey_ODSKOMD_DSKO_FLD_13, "Некорректное значение маски синонимов значения поля");
      // SynonimArrHB is the highest index, inclusive, so -1 means no synonyms. The second test
      // stops at the end of the vector if the index reaches past it: with SynonimArrHB = 5 and two
      // entries, k takes 0 and 1.
      for (int32_t k = 0; k <= f.SynonimArrHB && k < static_cast<int32_t>(f.SynonimArr.size()); ++k) {
        const TMDODataSetKOFiledSynonim& syn = f.SynonimArr[static_cast<size_t>(k)];
        const std::string_view src = Stated(syn.SrcStr, syn.SrcLen), dst = Stated(syn.DstStr, syn.DstLen);
        CheckCondition(SynonymSourceValid(src), [&]() -> std::string { return synonymMsg + " Значение:" + U(src); });
        CheckCondition(SynonymTargetValid(dst), [&]() -> std::string { return synonymMsg + " Значение:" + U(dst); });
      }
    }
  });
}

void TMDChecker::CheckKOIndex(TMDODatasetKO& DatasetKO, TMDOIndex& Index) {
  constexpr TMDISectionKind kIdx = mdiSect_ODSKOMD_DSKO_IDXS_IDX;
  checker::InSection(kIdx, [&] {
    CheckCondition(!Index.Id.empty(), [&]() -> std::string { return SectMsg(kIdx, ". Атрибут \"%s\". Значение не определено.",
                                              T(attrKey_ODSKOMD_DSKO_IDXS_IDX_01).c_str()); });
    // One context serves the key expressions, variables and rules, so they resolve names against
    // the same data set and the same lists. It is given pointers into Index, which must stay in
    // place while it is used.
    TMDCheckContext ctx(DatasetKO, {&Index.Vars(), &Index.Consts(), &Index.Rules(), nullptr, {}});
    checker::CheckKeyExpressions(*this, ctx, DatasetKO.Id, Index, mdiSect_ODSKOMD_DSKO_IDXS_IDX_KEYS,
                                 {attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_01, attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_02,
                                  attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_03, attrKey_ODSKOMD_DSKO_IDXS_IDX_KEYS_04});
    // Shared by the two checks that refuse codes. It starts with ". " because it follows a section
    // title in the message.
    const std::string prefix = ". Набор \"" + U(DatasetKO.Id) + "\". Index \"" + U(Index.Id) + "\". ";
    checker::InSection(mdiSect_ODSKOMD_DSKO_IDXS_IDX_VAR, [&] {
      CheckVars(ctx, Index.Vars(), Index.Id, mdiSect_ODSKOMD_DSKO_IDXS_IDX_VAR, false);
      CheckVarsWithoutCodes(Index.Vars(), mdiSect_ODSKOMD_DSKO_IDXS_IDX_VAR, prefix, attrKey_ODSMD_DS_VAR_14,
                            "Атрибут в данном контексте не заполняется.");
    });
    checker::InSection(mdiSect_ODSKOMD_DSKO_IDXS_IDX_CON,
                       [&] { CheckConsts(Index.Consts(), Index.Id, mdiSect_ODSKOMD_DSKO_IDXS_IDX_CON); });
    checker::InSection(mdiSect_ODSKOMD_DSKO_IDXS_IDX_RUL, [&] {
      // The rules are checked together with the index's variables, so both lists must come from
      // the same index.
      CheckRules(ctx, Index.Vars(), Index.Rules(), Index.Id, mdiSect_ODSKOMD_DSKO_IDXS_IDX_RUL, false);
      CheckRulesWithoutCodes(Index.Rules(), mdiSect_ODSKOMD_DSKO_IDXS_IDX_RUL, prefix,
                             attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_06, attrKey_ODSKOMD_DSKO_IDXS_IDX_RUL_07);
    });
  });
}

}  // namespace zavek
