/*
 * Pairs the result codes with their Russian texts in one table and finds a text by scanning that
 * table for the code. The UTF-8 lookup returns the table's own literal. The windows-1251 lookup
 * returns the string at the same index of a converted copy, which is built from the table on the
 * first call. A code missing from the table gets the shared text for an unknown code from both
 * lookups, so neither returns null.
 */
#include "ErrorTexts.h"

#include <string>
#include <vector>

#include "ErrorCodes.h"
#include "platform/Cp1251.h"

namespace zavek::vadaz {

namespace {

// Entries are found by Code, not by index, because the codes have gaps: 100 stands at index 23.
// The limits named in some texts are plain words, not tied to any constant.
constexpr TErrorText kTexts[] = {
    {veNone, "Значение соответствует формату"},
    {veFmtEmpty, "Описание формата пусто"},
    {veFmtUnclosedGroup, "Не закрыта круглая скобка «(»"},
    {veFmtStrayCloseGroup, "Закрывающая скобка «)» без открывающей"},
    {veFmtUnclosedSet, "Не закрыта квадратная скобка «[» набора символов"},
    {veFmtEmptySet, "Пустой набор символов «[]»"},
    {veFmtBadRange, "Неверный диапазон в наборе символов: начало больше конца"},
    {veFmtUnclosedQuote, "Не закрыта кавычка «'»"},
    {veFmtBadRepeat, "Неверная запись числа повторений «{…}»"},
    {veFmtRepeatWithoutElement, "Число повторений «{…}» не относится ни к какому элементу"},
    {veFmtRepeatMinAboveMax, "Наименьшее число повторений больше наибольшего"},
    {veFmtRepeatTooLarge, "Слишком большое число повторений (больше 1000000)"},
    {veFmtSlotNumberExpected, "После «!» ожидается номер параметра"},
    {veFmtSlotOutOfRange, "Номер параметра вне допустимого диапазона (от 1 до 256)"},
    {veFmtDoubleRepeat, "Второе число повторений у одного элемента"},
    {veFmtRepeatOfAnyRun, "Число повторений недопустимо после «*»"},
    {veFmtEmptyGroup, "Пустые круглые скобки «()»"},
    {veFmtTooDeep, "Слишком глубокая вложенность скобок (больше 32)"},
    {veFmtStrayClose, "Закрывающая скобка «]» или «}» без открывающей"},
    {veFmtNulCharacter, "Символ с кодом 0 в описании формата"},
    {veFmtEmptyQuote, "Пустой текст в кавычках «''»"},
    {veFmtTooComplex, "Описание формата слишком сложное"},
    {veInternal, "Внутренняя ошибка библиотеки разбора значений"},
    {veNothingToReport, "Значение пусто: проверка по формату не выполнялась"},
    {veValExtraCharacters, "Лишние символы: описание формата уже закончилось"},
    {veValDigitExpected, "Ожидается цифра"},
    {veValLetterExpected, "Ожидается буква"},
    {veValNotInSet, "Символ не входит в допустимый набор"},
    {veValLiteralMismatch, "Символ не совпадает с постоянной частью формата"},
    {veValTooShort, "Значение закончилось раньше, чем описание формата"},
    {veValTooComplex, "Разбор значения слишком сложен для этого описания формата"},
};

constexpr const char* kUnknown = "Неизвестный код ошибки";

}  // namespace

const TErrorText* ErrorTextTable() { return kTexts; }
int ErrorTextCount() { return int(sizeof(kTexts) / sizeof(kTexts[0])); }

const char* ErrorTextUtf8(int code) {
  for (const auto& t : kTexts)
    if (t.Code == code) return t.Text;
  return kUnknown;
}

// The local static is initialized once even if several threads call at the same moment, and it is
// not changed afterwards, so the pointers handed out stay good.
const char* ErrorText1251(int code) {
  // Converted once, on first use, by the program's own windows-1251 table.
  static const std::vector<std::string> converted = [] {
    std::vector<std::string> v;
    for (const auto& t : kTexts) v.push_back(Utf8ToCp1251(t.Text));
    // Goes in last, one place past the table's own entries, where back() finds it below.
    v.push_back(Utf8ToCp1251(kUnknown));
    return v;
  }();
  for (size_t i = 0; i < sizeof(kTexts) / sizeof(kTexts[0]); ++i)
    if (kTexts[i].Code == code) return converted[i].c_str();
  return converted.back().c_str();
}

}  // namespace zavek::vadaz
