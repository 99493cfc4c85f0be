// The constant tables of the CFG vocabulary.
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/EnumText.h"

namespace zavek {

namespace {

// A two-valued switch: its rows in declaration order, four of them, and the
// codes "0" and "1" on the two meaningful ones (in either order).
template <class E, size_t N>
constexpr bool IsSwitchTable(const TCodeNoteInfo<E> (&rows)[N]) {
  // N is tested first because && stops there: a table shorter than four rows fails the assertion
  // cleanly instead of indexing past its end. Both code orders are accepted because a switch may
  // declare its "on" value first, as enumRuleActive does. The codes of rows 2 and 3 are not
  // checked, since some switches leave them empty and others spell NONE and UNKNOWN there.
  return N == 4 && KindsInOrder(rows) &&
         ((rows[0].Code == "0" && rows[1].Code == "1") || (rows[0].Code == "1" && rows[1].Code == "0"));
}

}  // namespace

// constexpr lets the assertion below read the rows at compile time. A constexpr array at namespace
// scope would normally be private to this source file; the extern declaration in the included
// header is what gives it external linkage, so every table here must be declared there first.
constexpr TenumTypeFieldInfo enumTypeFieldInfos[tfUNKNOWN + 1] = {
    {tfDATE, "DATE", "дата"},
    {tfTIME, "TIME", "время"},
    {tfDATETIME, "DATETIME", "дата и время"},
    {tfREAL, "REAL", "вещественное"},
    {tfINT, "INT", "целое"},
    {tfSTRING, "STRING", "текст"},
    {tfNONE, "", "NONE"},
    {tfUNKNOWN, "", "UNKNOWN"},
};
// The array size comes from the last enumerator, so a forgotten row still compiles: later rows
// shift up and the tail is zero-filled with Kind 0. Dropping the tfINT row, for example, would put
// tfSTRING (value 5) at index 4. This check turns such a slip, or a swapped pair, into a build
// error, which keeps indexing by the enumeration value valid.
static_assert(KindsInOrder(enumTypeFieldInfos));

// Codes and their order are the same as in the field type table, so tcDATE and tfDATE are both 0;
// only the captions differ. The assertion checks this table alone, so a type added to one
// enumeration has to be added to the other by hand if they are to stay parallel.
constexpr TenumTypeConstInfo enumTypeConstInfos[tcUNKNOWN + 1] = {
    {tcDATE, "DATE", "Дата"},
    {tcTIME, "TIME", "Время"},
    {tcDATETIME, "DATETIME", "Дата-Время"},
    {tcREAL, "REAL", "Вещественное число"},
    {tcINT, "INT", "Целое число"},
    {tcSTRING, "STRING", "Текст"},
    {tcNONE, "", "NONE"},
    {tcUNKNOWN, "", "UNKNOWN"},
};
static_assert(KindsInOrder(enumTypeConstInfos));

// Codes must be stored in capitals: the parse routine upper-cases the incoming text before
// comparing, so a lower-case code could not match. The code "ЭСД" takes six bytes here in UTF-8
// but three in a windows-1251 attribute, so the raw bytes of the two cannot be compared directly.
constexpr TenumTypeDatasetInfo enumTypeDatasetInfos[tdUNKNOWN + 1] = {
    {tdESD, "ЭСД", "Электронный структурированный документ."},
    {tdEVI, "ЭВИ", "Электронные выборки информации."},
    {tdPaper, "БД", "Бумажный документ."},
    {tdUnkStruct, "ЭД", "Электронный документ неизвестной структуры."},
    {tdNONE, "", "NONE"},
    {tdUNKNOWN, "", "UNKNOWN"},
};
static_assert(KindsInOrder(enumTypeDatasetInfos));

// Because only Latin letters are upper-cased when a mask is parsed, "ос" in small letters gives
// tmUNKNOWN, while "ОС" gives tmOS. The code "**" is ordinary text to be matched, not a pattern.
constexpr TenumTypeMaskInfo enumTypeMaskInfos[tmUNKNOWN + 1] = {
    {tmOS, "ОС", "основной"},
    {tmOB, "ОБ", "обязательный"},
    {tmVO, "ВО", "возможный"},
    {tmOF, "**", "другие файлы"},
    {tmNP, "НП", "не представленный"},
    {tmNONE, "", "NONE"},
    {tmUNKNOWN, "", "UNKNOWN"},
};
static_assert(KindsInOrder(enumTypeMaskInfos));

// This row has its own struct for the second, English code. The three texts are filled by position
// and share one type, so exchanging two of them compiles without complaint. For toNONE and
// toUNKNOWN the name stands in CodeEN, while Code and Note are empty.
constexpr TenumTypeOperationInfo enumTypeOperationInfos[toUNKNOWN + 1] = {
    {toSPLIT, "РАЗД", "SPLIT", "Разделение"},
    {toJOIN, "СЛ", "JOIN", "Слияние"},
    {toCONV, "КОНВ", "CONV", "Конвертация"},
    {toNONE, "", "NONE", ""},
    {toUNKNOWN, "", "UNKNOWN", ""},
};
static_assert(KindsInOrder(enumTypeOperationInfos));

// There is no NONE row, so todUNKNOWN is 3 and the table has four rows; it is still not a switch
// and is checked for order only.
constexpr TenumTypeOperationDataInfo enumTypeOperationDataInfos[todUNKNOWN + 1] = {
    {todEVIasEVI, "EVIASEVI", "Запрошено ЭВИ (представлено ЭВИ)"},
    {todESDasESD, "ESDASESD", "Запрошено ЭСД (представлено ЭСД)"},
    {todESDasEVI, "ESDASEVI", "Запрошено ЭСД (представлено ЭВИ)"},
    {todUNKNOWN, "", "UNKNOWN"},
};
static_assert(KindsInOrder(enumTypeOperationDataInfos));

constexpr TenumTypeSUBDInfo enumTypeSUBDInfos[tsubdUNKNOWN + 1] = {
    {tsubdORACLE, "ORACLE", "СУБД ORACLE"},
    {tsubdMSSQL, "MSSQL", "СУБД MSSQL"},
    {tsubdNONE, "", "NONE"},
    {tsubdUNKNOWN, "", "UNKNOWN"},
};
static_assert(KindsInOrder(enumTypeSUBDInfos));

// Both codes are Cyrillic letters that look just like Latin O and B; retyping one on a Latin
// keyboard looks right but stops it matching. The newer "DM" and "SP" have no column here, so they
// cannot be found by searching this table.
constexpr TenumUsingVersionInfo enumUsingVersionInfos[uvUNKNOWN + 1] = {
    {uvDECISION_MAKING, "О", "Основная информация."},
    {uvSPECIFICATION, "В", "Вспомогательная информация."},
    {uvNONE, "", "NONE"},
    {uvUNKNOWN, "", "UNKNOWN"},
};
static_assert(KindsInOrder(enumUsingVersionInfos));

// Here each digit equals the value of its enumerator, so "2" is vkVarMetalang, which is 2. In the
// last two rows the name stands in Code and the caption is empty, the reverse of the tables above;
// code that shows Note gets an empty text for them.
constexpr TEnumVarKindInfo enumVarKindInfos[vkUNKNOWN + 1] = {
    {vkVarSprav, "0", "поиск по справочнику"},
    {vkVarExpression, "1", "вычисление выражения"},
    {vkVarMetalang, "2", "извлечение значения по маске"},
    {vkVarHeader, "3", "извлечение значения из тега заголовка"},
    {vkNONE, "NONE", ""},
    {vkUNKNOWN, "UNKNOWN", ""},
};
static_assert(KindsInOrder(enumVarKindInfos));

constexpr TenumCriticalUsesInfo enumCriticalUsesInfos[cusUNKNOWN + 1] = {
    {cusGeneral, "0", "Основная критичность сообщений"},
    {cusUserSet, "1", "Альтернативная критичность сообщений"},
    {cusNONE, "", "NONE"},
    {cusUNKNOWN, "", "UNKNOWN"},
};
// Beyond the row order, this also pins the two codes, so a mistyped digit or the same digit given
// twice stops the build.
static_assert(IsSwitchTable(enumCriticalUsesInfos));

constexpr TenumIndexLinkObligatInfo enumIndexLinkObligatInfos[iloUNKNOWN + 1] = {
    {iloObligatOff, "0", "Связь записей по индексу НЕ ОБЯЗАТЕЛЬНА."},
    {iloObligatOn, "1", "Связь записей по индексу ОБЯЗАТЕЛЬНА."},
    {iloNONE, "", "NONE"},
    {iloUNKNOWN, "", "UNKNOWN"},
};
static_assert(IsSwitchTable(enumIndexLinkObligatInfos));

// The order is reversed against the other switches: raActiveOn is 0 but its code is "1", and
// raActiveOff is 1 with code "0". Converting the digit straight to the enumeration, or the value
// to a digit, would therefore invert the setting; go through the table.
constexpr TEnumRuleActiveInfo enumRuleActiveInfos[raUNKNOWN + 1] = {
    {raActiveOn, "1", "правило включено"},
    {raActiveOff, "0", "правило выключено"},
    {raNONE, "NONE", ""},
    {raUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumRuleActiveInfos));

constexpr TEnumRuleVarErrorRS enumRuleVarErrorRSInfos[rveUNKNOWN + 1] = {
    {rveOFF, "0", "Отключить учет зерезервированных сообщений VAR."},
    {rveON, "1", "Включить учет зерезервированных сообщений VAR."},
    {rveNONE, "NONE", ""},
    {rveUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumRuleVarErrorRSInfos));

// Neither value turns the message off: the code names the result, false or true, at which the
// message goes to the protocol.
constexpr TEnumVarErrorOutInfo enumVarErrorOutInfos[veoUNKNOWN + 1] = {
    {veoErrorOutByFalse, "0", "сообщение выводится в протокол если результат вычисления переменной \"ложь\""},
    {veoErrorOutByTrue, "1", "сообщение выводится в протокол если результат вычисления переменной \"истина\""},
    {veoNONE, "NONE", ""},
    {veoUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumVarErrorOutInfos));

constexpr TEnumVarFlagSetValueInfo enumVarFlagSetValueInfos[fsvUNKNOWN + 1] = {
    {fsvSetOff, "0", "одиночное значение"},
    {fsvSetOn, "1", "набор значений"},
    {fsvNONE, "NONE", ""},
    {fsvUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumVarFlagSetValueInfos));

// This switch concerns a single file; enumFlagLogicControl further down has a similar caption but
// covers the supplied information as a whole. They are separate types with separate tables.
constexpr TenumFileLogicControlInfo enumFileLogicControlInfos[flcUNKNOWN + 1] = {
    {flcControlOff, "0", "Не выполнять логический контроль файла."},
    {flcControlOn, "1", "Выполнять логический контроль файла."},
    {flcNONE, "", "NONE"},
    {flcUNKNOWN, "", "UNKNOWN"},
};
static_assert(IsSwitchTable(enumFileLogicControlInfos));

constexpr TenumFilePhysicControlInfo enumFilePhysicControlInfos[fpcUNKNOWN + 1] = {
    {fpcControlOff, "0", "Не выполнять физический контроль файла."},
    {fpcControlOn, "1", "Выполнять физический контроль файла."},
    {fpcNONE, "", "NONE"},
    {fpcUNKNOWN, "", "UNKNOWN"},
};
static_assert(IsSwitchTable(enumFilePhysicControlInfos));

constexpr TEnumFlagBadFileInfo enumFlagBadFileInfos[fbfUNKNOWN + 1] = {
    {fbfSetOff, "0", "Создание выходного файла с отбракованными записями отключено"},
    {fbfSetOn, "1", "Создание выходного файла с отбракованными записями включено"},
    {fbfNONE, "NONE", ""},
    {fbfUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagBadFileInfos));

constexpr TEnumFlagExclFileInfo enumFlagExclFileInfos[fxfUNKNOWN + 1] = {
    {fxfSetOff, "0", "Создание выходного файла с исключенными из обработки записями отключено"},
    {fxfSetOn, "1", "Создание выходного файла с исключенными из обработки записями включено"},
    {fxfNONE, "NONE", ""},
    {fxfUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagExclFileInfos));

constexpr TEnumFlagNegativeFileInfo enumFlagNegativeFileInfos[fngUNKNOWN + 1] = {
    {fngSetOff, "0", "Создание выходного файла с NEGATIVE записями отключено"},
    {fngSetOn, "1", "Создание выходного файла с NEGATIVE записями включено"},
    {fngNONE, "NONE", ""},
    {fngUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagNegativeFileInfos));

constexpr TEnumFlagExtendedStatInfo enumFlagExtendedStatInfos[fesUNKNOWN + 1] = {
    {fesSetOff, "0", "Расширенная статистика логического контроля отключена"},
    {fesSetOn, "1", "Расширенная статистика логического контроля включена"},
    {fesNONE, "NONE", ""},
    {fesUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagExtendedStatInfos));

// The row alias speaks of ReadFileEnd while the enumeration and the table say ReadHeaderEnd, so a
// text search for one name misses the other.
constexpr TEnumFlagReadFileEndInfo enumFlagReadHeaderEndInfos[frheUNKNOWN + 1] = {
    {frheSetOff, "0", "Дочитывание заголовка Xml-файла после блока данных отключено"},
    {frheSetOn, "1", "Дочитывание заголовка Xml-файла после блока данных включено"},
    {frheNONE, "NONE", ""},
    {frheUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagReadHeaderEndInfos));

constexpr TEnumFlagGenerateFileInfo enumFlagGenerateFileInfos[fgfUNKNOWN + 1] = {
    {fgfSetOff, "0", "Создание выходного файла отключено"},
    {fgfSetOn, "1", "Создание выходного файла включено"},
    {fgfNONE, "NONE", ""},
    {fgfUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagGenerateFileInfos));

constexpr TEnumFlagHashSumInfo enumFlagHashSumInfos[fhsUNKNOWN + 1] = {
    {fhsSetOff, "0", "Вычисление хэш суммы на выходные файлы отключено"},
    {fhsSetOn, "1", "Вычисление хэш суммы на выходные файлы включено"},
    {fhsNONE, "NONE", ""},
    {fhsUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagHashSumInfos));

constexpr TEnumFlagLogicControlInfo enumFlagLogicControlInfos[eflcUNKNOWN + 1] = {
    {eflcSetOff, "0", "Логический контроль предоставленной информации отключен"},
    {eflcSetOn, "1", "Логический контроль предоставленной информации включен"},
    {eflcNONE, "NONE", ""},
    {eflcUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagLogicControlInfos));

constexpr TEnumFlagQuotedFieldsInfo enumFlagQuotedFieldsInfos[efqfUNKNOWN + 1] = {
    {efqfSetOff, "0", "Возможность использования обрамления в файле данных для текстовых полей отключена"},
    {efqfSetOn, "1", "Возможность использования обрамления в файле данных для текстовых полей включена"},
    {efqfNONE, "NONE", ""},
    {efqfUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagQuotedFieldsInfos));

// "On" means that the field is ignored: "1" keeps it out of the loaded data set and "0" lets it
// through, so the captions read opposite to the suffixes.
constexpr TEnumFlagIgnoreFieldInfo enumFlagIgnoreFieldInfos[efafUNKNOWN + 1] = {
    {efafSetOff, "0", "Возможность вывода поля в загружаемый набор данных включена"},
    {efafSetOn, "1", "Возможность вывода поля в загружаемый набор данных отключена"},
    {efafNONE, "NONE", ""},
    {efafUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagIgnoreFieldInfos));

constexpr TEnumFlagXSDControlInfo enumFlagXSDControlInfos[fxsdUNKNOWN + 1] = {
    {fxsdSetOff, "0", "Контроль информации, предоставленной в виде файлов формата XML, на соответствие XSD схемам отключен"},
    {fxsdSetOn, "1", "Контроль информации, предоставленной в виде файлов формата XML, на соответствие XSD схемам включен"},
    {fxsdNONE, "NONE", ""},
    {fxsdUNKNOWN, "UNKNOWN", ""},
};
static_assert(IsSwitchTable(enumFlagXSDControlInfos));

constexpr TEnumFlagDateAddInfo enumFlagDateAddInfos[efdaUNKNOWN + 1] = {
    {efdaSetOff, "0", "Не добавлять дату к полю типа \"ВРЕМЯ\"."},
    {efdaSetOn, "1", "Добавлять дату к полю типа \"ВРЕМЯ\"."},
    {efdaNONE, "", "NONE"},
    {efdaUNKNOWN, "", "UNKNOWN"},
};
static_assert(IsSwitchTable(enumFlagDateAddInfos));

// The NONE and UNKNOWN rows have neither code nor caption, so only Kind tells them apart.
constexpr TEnumFormatDefOnInfo enumFormatDefOnInfos[fdoUNKNOWN + 1] = {
    {fdoSetOff, "0", "Разбор строки файла с использованием разделителя параметров"},
    {fdoSetOn, "1", "Разбор строки файла с использованием строки формата"},
    {fdoNONE, "", ""},
    {fdoUNKNOWN, "", ""},
};
static_assert(IsSwitchTable(enumFormatDefOnInfos));

// The text is compared exactly, so "94" gives hsGOST94 but " 94" with a leading blank gives
// hsUNKNOWN.
constexpr TenumHashSumGOSTInfo enumHashSumGOSTInfos[hsUNKNOWN + 1] = {
    {hsGOST94, "94", "ГОСТ Р 34.11 94"},
    {hsGOST2012, "2012", "ГОСТ Р 34.11 2012"},
    {hsNONE, "", ""},
    {hsUNKNOWN, "", ""},
};
static_assert(KindsInOrder(enumHashSumGOSTInfos));

// The last two values carry Len in their names because these enumerations are unscoped: hsNONE and
// hsUNKNOWN are already taken in this namespace by the hash standards.
constexpr TenumHashSumLENInfo enumHashSumLENInfos[hsLenUNKNOWN + 1] = {
    {hsLEN256, "256", "256 бит"},
    {hsLEN512, "512", "512 бит"},
    {hsLenNONE, "", ""},
    {hsLenUNKNOWN, "", ""},
};
static_assert(KindsInOrder(enumHashSumLENInfos));

// Three codes differ only in their last letter, and its case counts: "LSOs" is fntLSOs, while
// "LSOS" matches no row.
constexpr TenumFileNameTemplInfo enumFileNameTemplInfos[fntUNKNOWN + 1] = {
    {fntLSOZ, "LSOZ", "Информация об открытых и закрытых счетах"},
    {fntLSOs, "LSOs", "Информация о счетах. Остатки"},
    {fntLSOp, "LSOp", "Информация о счетах. Операции"},
    {fntKTFL, "KTFL", "Кредитные требований физических лиц на индивидуальной основе"},
    {fntClnt, "Clnt", "Информация о клиентах"},
    {fntCtBk, "CtBk", "Информация о замораживании (блокировании) денежных средств и иного имущества клиентов"},
    {fntNONE, "", "NONE"},
    {fntUNKNOWN, "", "UNKNOWN"},
};
static_assert(KindsInOrder(enumFileNameTemplInfos));

// The codes are kept in their CFG form: "\\t" is a backslash and a letter.
constexpr TEnumVarDelimFieldInfo enumVarDelimFieldInfos[rfUNKNOWN + 1] = {
    {rf4927, "$~#\\t", "$~#\\t"},
    {rfSemicolon, ";", ";"},
    {rfSlash, "\\", "\\"},
    {rfT, "\\t", "\\t"},
    {rfR, "\\r", "\\r"},
    {rfN, "\\n", "\\n"},
    {rfNONE, "NONE", ""},
    {rfUNKNOWN, "UNKNOWN", ""},
};
// The code of rfSlash is one backslash, which is also the first character of the codes of rfT, rfR
// and rfN. A lookup has to compare whole codes, since a prefix match would stop at rfSlash.
static_assert(KindsInOrder(enumVarDelimFieldInfos));

// Codes are the escaped text, not the characters it stands for: rz3462 is four characters long
// here and becomes two once unescaped. Compare a setting with this table before its escapes are
// resolved. The code of rz3462 also begins with the whole code of rzR, so only full equality
// separates them.
constexpr TEnumVarDelimNextRecInfo enumVarDelimNextRecInfos[rzUNKNOWN + 1] = {
    {rz4927, "@^&\\r\\n", "@^&\\r\\n"},
    {rz3462, "\\r\\n", "\\r\\n"},
    {rzSemicolon, ";", ";"},
    {rzSlash, "\\", "\\"},
    {rzT, "\\t", "\\t"},
    {rzR, "\\r", "\\r"},
    {rzN, "\\n", "\\n"},
    {rzNONE, "NONE", ""},
    {rzUNKNOWN, "UNKNOWN", ""},
};
static_assert(KindsInOrder(enumVarDelimNextRecInfos));

// "SUM" is the beginning of both "SUMMAXFOR" and "SUMMINFOR" and stands before them, so a prefix
// search in row order would take either for akSUM. The last column is 2 for these two functions,
// as in SUMMAXFOR(A,B), where GetParamCountInBrackets counts two arguments, and 0 for the rest.
constexpr TenumAggrKindInfo enumAggrKindInfos[akUNKNOWN + 1] = {
    {akCNT, "CNT", "количество значений", 0},
    {akMAX, "MAX", "максимальное значение", 0},
    {akMIN, "MIN", "минимальное значение", 0},
    {akSUM, "SUM", "сумма значений", 0},
    {akSUMMAXFOR, "SUMMAXFOR", "сумма максимальных значений в аналитической группе", 2},
    {akSUMMINFOR, "SUMMINFOR", "сумма минимальных значений в аналитической группе", 2},
    {akFST, "FST", "первое значение в группе", 0},
    {akLST, "LST", "последнее значение в группе", 0},
    {akNONE, "NONE", "NONE", 0},
    {akUNKNOWN, "UNKNOWN", "UNKNOWN", 0},
};
static_assert(KindsInOrder(enumAggrKindInfos));

}  // namespace zavek
