// The check of the fields of one data set to be loaded.
#include "Common/kernel/EscapeCodec.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCheckerSupport.h"
#include "metadata/model/MDODataset.h"

namespace zavek {

using checker::SectMsg;
using checker::U;

namespace {

// Checks the declarations of a data set's loadable fields in one pass, first the count in the
// section header and then each field in turn. The field's type and its EmptyValue flag, which
// marks an optional field, decide which attributes must be filled and which must stay empty. Ids
// already met are kept in a list that lives for the whole pass, so repetitions are found across
// fields. A failed test does not end the pass, and one field can give several messages.
constexpr TMDISectionKind kFields = mdiSect_ODSMD_DS_FLD;

bool IsDateType(enumTypeField t) { return t == tfDATE || t == tfTIME || t == tfDATETIME; }
bool IsNumericType(enumTypeField t) { return t == tfREAL || t == tfINT; }
bool IsSizedType(enumTypeField t) { return t == tfREAL || t == tfINT || t == tfSTRING; }

// A value as a message shows it: escapes written back, all kinds.
std::string Shown(std::string_view v) { return U(EscapeStr(v, {}, false)); }

// Built from a count and a character, because a literal "\0" passed as const char* would end at
// once and give an empty string.
const std::string kNulText(1, '\0');

}  // namespace

// Needs a non-const data set, since ValIsNullSet is written into the fields on the way. The type
// code is read from enumTypeFieldInfos before the type is tested, so that table must have an entry
// for types that fail the test as well.
void TMDChecker::CheckFields(TMDODataset& Dataset) {
  checker::InSection(kFields, [&] {
    TMDODatasetFields& fields = Dataset.Fields();
    const std::string ds = U(Dataset.Id);
    const char* d = ds.c_str();
    CheckCondition(fields.CountInCFG() == fields.GetCount(),
                   [&]() -> std::string { return SectMsg(kFields,
                           ". Набор \"%s\". Атрибут \"%s\". Значение \"%d\", указанное в заголовке секции, не "
                           "соответствует их реальному количеству \"%d\".",
                           d, AttrTitle(attrKey_ODSMD_DS_FLD_01).c_str(), fields.CountInCFG(), fields.GetCount()); });
    TMDChecker_UniqueStringList seen;
    for (int32_t p = 0; p < fields.GetCount(); ++p) {
      TMDODatasetField& f = *fields.Items(p);
      const std::string id = U(f.Id);
      const char* fi = id.c_str();
      const std::string type(enumTypeFieldInfos[f.TypeField].Code);
      const enumTypeField t = f.TypeField;
      // One message of the field named by number and Id: ". Набор. Поле. Атрибут." then the tail.
      const auto fieldMsg = [&](const char* key, const std::string& tail) {
        return SectMsg(kFields, ". Набор \"%s\". Поле \"%d;%s\". Атрибут \"%s\". %s", d, f.NPP, fi,
                       AttrTitle(key).c_str(), tail.c_str());
      };
      const auto idMsg = [&](const char* key, const char* tail) {
        return SectMsg(kFields, ". Набор \"%s\". Поле \"%s\". Атрибут \"%s\". %s", d, fi, AttrTitle(key).c_str(), tail);
      };

      // Step 1: the state code «значение неизвестно» in the list that would admit it.
      const std::vector<std::string>& scanned = f.EmptyValue ? f.NeDopZnach : f.SetLegalValue;
      // An optional field must not forbid the code for an unknown value, and a mandatory one must
      // not allow it, so only the list that could break the rule is scanned. An empty list gives
      // nothing to test.
      for (const std::string& v : scanned) {
        f.ValIsNullSet = !f.ValIsNull.empty();
        // A value counts as the unknown code if it equals ValIsNull; when ValIsNull is empty, a
        // single NUL character counts too. With ValIsNull "9" and the list "1", "9", the first is
        // passed over and the second reported. Once ValIsNull is filled, a NUL character in the
        // list is an ordinary value.
        if ((f.ValIsNullSet || v != kNulText) && v != f.ValIsNull) continue;
        CheckCondition(false, [&]() -> std::string { return SectMsg(kFields,
                                      f.EmptyValue
                                          ? ". Набор \"%s\". Поле \"%d;%s\". Атрибут: \"%s\". Невозможно указание кода "
                                            "состояния \"значение неизвестно\" как недопустимого для необязательного поля."
                                          : ". Набор \"%s\". Поле \"%d;%s\". Атрибут: \"%s\". Невозможно указание кода "
                                            "состояния \"значение неизвестно\" как допустимого для обязательного поля.",
                                      d, f.NPP, fi, AttrTitle(attrKey_ODSMD_DS_FLD_13).c_str()); });
        // Stops at the first hit, so a field that lists the code twice gives one message.
        break;
      }

      CheckCondition(f.SetLegalValue.empty() || f.NeDopZnach.empty(),
                     [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_12,
                              "Недопустимо одновременное указание перечня допустимых значений и перечня недопустимых "
                              "значений."); });
      CheckCondition(f.NPP == p + 1, [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_02, "Не по порядку."); });
      CheckCondition(!f.Id.empty(), [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_03, "Значение не определено."); });
      if (!f.Id.empty()) {
        CheckCondition(!UniqueListContains(seen, f.Id),
                       [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_03, "Значение \"" + id + "\". Обнаружено повторение."); });
        UniqueListAdd(seen, f.Id);
      }
      CheckCondition(!f.Name.empty(), [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_04, "Значение не определено."); });
      CheckCondition(t < tfNONE, [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_05, "Некорректное значение."); });
      if (IsSizedType(t)) CheckCondition(!f.Width.empty(), [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_06, "Значение не определено."); });
      else CheckCondition(f.Width.empty(), [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_06, "Значение не допустимо."); });
      if (t != tfSTRING)
        CheckCondition(f.MaskIzvlObSost.empty(),
                       [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_20,
                                "Указание маски для извлечения обязательной составляющей допустимо только для полей "
                                "типа STRING."); });
      // Requires n to be at least 0 and less than m, so m is at least 1: 10 and 2 pass, 5 and 5
      // fail, and 0 and 0 fail as well. An empty width was reported above and is not judged a
      // second time.
      if (IsSizedType(t) && !f.Width.empty())
        CheckCondition(f.WidthRec.m >= 0 && f.WidthRec.n >= 0 && f.WidthRec.n < f.WidthRec.m,
                       [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_06, "Некорректное значение."); });
      // -999 is the mark for a dimension left empty. Numeric fields must have something else, all
      // other types must have exactly this value.
      if (IsNumericType(t)) CheckCondition(f.Dimension != -999, [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_07, "Некорректное значение."); });
      else CheckCondition(f.Dimension == -999, [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_07, "Значение должно быть пустым."); });
      if (t != tfSTRING) CheckCondition(f.Maska.empty(), [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_08, "Значение не допустимо."); });
      if (t == tfSTRING && !f.Maska.empty())
        CheckCondition(IsRepeatMaskValid(f.Maska), [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_08,
                                                            "Значение \"" + U(f.Maska) + "\". Некорректное значение."); });
      if (!IsDateType(t))
        CheckCondition(f.InitValue != "$EMPTY",
                       [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_09, "Использование константы \"$EMPTY\" не допустимо."); });
      CheckCondition(f.VariantValue != vvUNKNOWN, [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_10, "Некорректное значение."); });
      // Works together with the STRING-only test of the mask above: a non-string field may have no
      // mask, and without a mask no ValObSost either, so for it both must be empty.
      if (f.MaskIzvlObSost.empty())
        CheckCondition(f.ValObSost.empty(),
                       [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_21,
                                "Значение допустимо при наличии маски выделения обязательной составляющией."); });
      // The three tests stand side by side. "$NOW" on a mandatory integer field breaks at least
      // two of them, the one for the constant and the one that allows an initial value only for
      // optional fields. The type test gets the data set's constants along with the field.
      if (!f.InitValue.empty()) {
        if (!IsDateType(t))
          CheckCondition(f.InitValue != "$NOW",
                         [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_09, "Использование константы \"$NOW\" не допустимо."); });
        CheckCondition(CheckFieldInitValue(f, Dataset.Consts()),
                       [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_09, "Указанное значение \"" + Shown(f.InitValue) +
                                                             "\" для инициализации поля не соответствует типу поля \"" +
                                                             type + "\"."); });
        CheckCondition(f.EmptyValue,
                       [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_09, "Значение для инициализации поля неприменимо к обязательным полям."); });
      }
      if (!f.ValIsEmpty.empty())
        CheckCondition(IsSizedType(t),
                       [&]() -> std::string { return fieldMsg(attrKey_ODSMD_DS_FLD_17,
                                "Значение \"" + Shown(f.ValIsEmpty) + "\" неприменимо для поля типа \"" + type +
                                    "\" в качестве значения параметра (поля), интерпретируемого как известное "
                                    "(предоставленное) «пустое» значение."); });
      // Expects text already made ready for display, since its two callers prepare their values
      // differently.
      const auto nepred = [&](const char* key, const std::string& shown) {
        return fieldMsg(key, "Значение \"" + shown + "\" неприменимо для поля типа \"" + type +
                                 "\" в качестве кода, интерпретируемого как состояние параметра (поля) «значение не "
                                 "нужно».");
      };
      if (!f.ValNepredORACLE.empty())
        CheckCondition(t == tfSTRING, [&]() -> std::string { return nepred(attrKey_ODSMD_DS_FLD_18, Shown(f.ValNepredORACLE)); });
      if (!f.ValNepredMSSQL.empty()) CheckCondition(t == tfSTRING, [&]() -> std::string { return nepred(attrKey_ODSMD_DS_FLD_19, U(f.ValNepredMSSQL)); });
      // efafNONE and efafUNKNOWN exclude each other, so a field gives at most one message from
      // these two tests. efafSetOn passes both, but then needs an optional field in the last test.
      CheckCondition(f.IgnoreInDS != efafNONE, [&]() -> std::string { return idMsg(attrKey_ODSMD_DS_FLD_22, "Значение не определено."); });
      CheckCondition(f.IgnoreInDS != efafUNKNOWN, [&]() -> std::string { return idMsg(attrKey_ODSMD_DS_FLD_22, "Некорректное значение."); });
      if (!f.EmptyValue)
        CheckCondition(f.IgnoreInDS != efafSetOn,
                       [&]() -> std::string { return idMsg(attrKey_ODSMD_DS_FLD_22,
                             "У обязательного поля ошибочно установлен признак игнорирования. Только необязательные "
                             "поля могут быть проигнорированы."); });
    }
  });
}

}  // namespace zavek
