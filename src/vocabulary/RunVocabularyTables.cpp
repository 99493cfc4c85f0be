// The constant tables of the run, protocol and code-page vocabulary.
#include "vocabulary/EnumText.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

// The extern declaration in the included header gives this constexpr array external linkage;
// without it the array would be private to this source file and users elsewhere would not link.
// The same holds for the other tables here. StrToErrorCriticalLevel searches only the rows before
// eclSkipFile, so a new level that the CFG may name has to stand above that row.
constexpr TErrorCriticalLevelInfo enumErrorCriticalLevelInfos[eclUNKNOWN + 1] = {
    {eclRulePredupr, "0", "Необходимо выдать предупреждение по ошибке правила контроля.", "П"},
    {eclContinue, "1", "Можно продолжать выполнение операции.", "Н"},
    {eclRowSkeep, "2", "Следует \"отбраковать\" текущую запись.", "СН"},
    {eclStopOper, "3", "Необходимо прервать выполнение текущей операции.", "СН3"},
    {eclInformation, "4", "Необходимо выдать информационное сообщение о произошедшем.", "И"},
    {eclSkipFile, "5", "Следует пропустить контроль файла.", "ПФ"},
    {eclNONE, "", "", ""},
    {eclUNKNOWN, "", "", ""},
};
// A failed check stops the build, so a row added to the enum but misplaced in the table does not
// reach run time.
static_assert(KindsInOrder(enumErrorCriticalLevelInfos));

constexpr TEnumErrorStateInfo enumErrorStateInfos[esMessage + 1] = {
    {esError, "Сообщение об ошибке контроля."},
    {esMessage, "Информационное сообщение для протокола."},
};
static_assert(KindsInOrder(enumErrorStateInfos));

// Code and Code0 are equal except in the empInformation row, where the prefix is "ИНФОРМАЦИЯ" but
// one message is counted as "ИНФОРМАЦИОННОЕ СООБЩЕНИЕ"; do not replace one column by the other.
// For empPredupr, a count of 3 gives "ПРЕДУПРЕЖДЕНИЯ" and 25 gives "ПРЕДУПРЕЖДЕНИЙ". The words are
// stored in capitals, and GetErrorMsgPrefixByCount lowers them on request.
constexpr TenumErrorMsgPrefixInfo enumErrorMsgPrefixInfos[empNONE + 1] = {
    {empNesootv, "НЕСООТВЕТСТВИЕ", "НЕСООТВЕТСТВИЯ", "НЕСООТВЕТСТВИЙ", "НЕСООТВЕТСТВИЕ", "NS"},
    {empNesootvS, "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ", "СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЯ", "СУЩЕСТВЕННЫХ НЕСООТВЕТСТВИЙ",
     "СУЩЕСТВЕННОЕ НЕСООТВЕТСТВИЕ", "SNS"},
    {empPredupr, "ПРЕДУПРЕЖДЕНИЕ", "ПРЕДУПРЕЖДЕНИЯ", "ПРЕДУПРЕЖДЕНИЙ", "ПРЕДУПРЕЖДЕНИЕ", "PR"},
    {empPreduprS, "СУЩЕСТВЕННОЕ ПРЕДУПРЕЖДЕНИЕ", "СУЩЕСТВЕННЫХ ПРЕДУПРЕЖДЕНИЯ", "СУЩЕСТВЕННЫХ ПРЕДУПРЕЖДЕНИЙ",
     "СУЩЕСТВЕННОЕ ПРЕДУПРЕЖДЕНИЕ", "SPR"},
    {empZakluch, "ЗАКЛЮЧЕНИЕ", "ЗАКЛЮЧЕНИЯ", "ЗАКЛЮЧЕНИЙ", "ЗАКЛЮЧЕНИЕ", "ZK"},
    {empInformation, "ИНФОРМАЦИЯ", "ИНФОРМАЦИОННЫХ СООБЩЕНИЯ", "ИНФОРМАЦИОННЫХ СООБЩЕНИЙ", "ИНФОРМАЦИОННОЕ СООБЩЕНИЕ",
     "INF"},
    {empNONE, "", "", "", "", ""},
};
// GetErrorMsgPrefixByCount indexes by the enum value without comparing Kind, so a row out of order
// would silently print the word of another prefix.
static_assert(KindsInOrder(enumErrorMsgPrefixInfos));

// CodeCFG is one more than the enum value: "1" stands for llDECISION_MAKING, which is 0. Convert
// through StrToLogLevel, not by casting the digit. The letters in Code are not accepted by that
// function.
constexpr TenumLogLevelInfo enumLogLevelInfos[llUNKNOWN + 1] = {
    {llDECISION_MAKING, "DM", "обоснование решения", "обоснования решения", "1"},
    {llSPECIFICATION, "SP", "уточнение описаний", "уточнения описаний", "2"},
    {llDEVELOPER, "DV", "выявление ошибок ПО", "выявления ошибок ПО", "3"},
    {llNONE, "", "", "NONE-у", "NONE"},
    {llUNKNOWN, "", "", "UNKNOWN-у", "UNKNOWN"},
};
static_assert(KindsInOrder(enumLogLevelInfos));

// The codes "1" to "6" belong to the enum values 0 to 5, so a code must not be used as an index.
// The last two rows have no code and keep their names in the note.
constexpr TenumModeControlInfo enumModeControlInfos[mcUNKNOWN + 1] = {
    {mcPHYSICAL_INTEGRITY_FILES, "1", "контроль физической целостности файлов электронной информации"},
    {mcLOGICAL_INTEGRITY_FILES, "2", "контроль логической целостности файлов электронной информации"},
    {mcLOGICAL_INTEGRITY, "3", "контроль логической целостности описаний электронной информации"},
    {mcXSD_CONTROL, "4", "контроль по XSD схемам"},
    {mcCOMPLETE_COMPOSITION, "5", "контроль полноты состава предоставленной ПЛ электронной информации"},
    {mcMAKE_PROTOCOL, "6", "формирование протокола"},
    {mcNONE, "", "NONE"},
    {mcUNKNOWN, "", "UNKNOWN"},
};
static_assert(KindsInOrder(enumModeControlInfos));

// "ALL" and "DBALL" give different values, odrAll and odrDBAll; nothing in the table merges the
// two, so code that branches on the direction has to consider both. The odrDBStandAlone row has an
// empty note, so a caption taken from it shows nothing.
constexpr TenumOutDirectInfo enumOutDirectInfos[oudUNKNOWN + 1] = {
    {odrFile, "FILE", "Сохранение выходной информации в файл без возможности дальнейшей загрузки в БД"},
    {odrDB, "DB", "Сохранение выходной информации в БД в режиме работы сервера ActiveX"},
    {odrAll, "ALL", "Устаревший атрибут, оставлен для совместимости. См odrDBAll"},
    {odrTable, "TABLE", "Сохранение выходной информации без правил контроля для создания выборок"},
    {odrFileDB, "FILEDB", "Сохранение выходной информации в файл для последущей ручной загрузки в БД"},
    {odrDBAll, "DBALL", "Прямая загрузка в базу с сохранением выходной информации в файл"},
    {odrDBStandAlone, "DBSTANDALONE", ""},
    {oudNONE, "", "NONE"},
    {oudUNKNOWN, "", "UNKNOWN"},
};
static_assert(KindsInOrder(enumOutDirectInfos));

// StrToPageCode tries the three texts of a row in turn, so "65001", "utf-8" and "UTF-8(юникод)"
// all give pcUTF8. Only Latin case is ignored, so the Cyrillic part of a caption has to match
// exactly. A new page belongs above pcNONE, where that search stops.
constexpr TenumPageCodeInfo enumPageCodeInfos[pcUNKNOWN + 1] = {
    {pcWIN1251, "1251", "Windows-1251", "Windows-1251"},
    {pcDOS866, "866", "OEM-866 (DOS)", "OEM-866 (DOS)"},
    {pcUTF16LE, "1200", "UTF-16LE", "UTF-16LE(юникод)"},
    {pcUTF16BE, "1201", "UTF-16BE", "UTF-16BE(юникод)"},
    {pcUTF8, "65001", "UTF-8", "UTF-8(юникод)"},
    {pcNONE, "", "", ""},
    {pcUNKNOWN, "", "", "Не определена"},
};
static_assert(KindsInOrder(enumPageCodeInfos));

// IsFn is true exactly in the rows with a non-empty Code. Five rows have an empty code, and
// FindElementTypeInfo returns the first match, so an empty name depends on etOperand staying
// first. The names "COPY" and "POS" appear only in notes: looking up either gives the etUnknown
// row, while "STRCOMP" finds etFunctionPOS.
constexpr TenumElementTypeInfo enumElementTypeInfos[etUnknown + 1] = {
    {etOperand, "Операнд", "", false},
    {etOperateUnary, "Операция (унарная) - для NOT", "", false},
    {etOperateBinary, "Операция (бинарная) - для остальных", "", false},
    {etFunctionCopy, "Операция (функция COPY)", "", false},
    {etFunctionCheckValue, "Операция (функция CHECKVALUE)", "CHECKVALUE", true},
    {etFunctionIsEmpty, "Операция (функция ISEMPTY)", "ISEMPTY", true},
    {etFunctionIsNull, "Операция (функция ISNULL)", "ISNULL", true},
    {etFunctionPOS, "Операция (функция POS)", "STRCOMP", true},
    {etFunctionStrCount, "Операция (функция STRCOUNT)", "STRCOUNT", true},
    {etFunctionSTRPARTCOUNT, "Операция (функция STRPARTCOUNT)", "STRPARTCOUNT", true},
    {etFunctionSTRLEN, "Операция (функция STRLEN)", "STRLEN", true},
    {etFunctionLTRCOMP, "Операция (функция LTRCOMP)", "LTRCOMP", true},
    {etFunctionDTDIFF, "Операция (функция DTDIFF)", "DTDIFF", true},
    {etFunctionDTRNDDIFF, "Операция (функция DTRNDDIFF)", "DTRNDDIFF", true},
    {etFunctionGETDATE, "Операция (функция GETDATE)", "GETDATE", true},
    {etFunctionGETTIME, "Операция (функция GETTIME)", "GETTIME", true},
    {etFunctionSTRSML, "Операция (функция STRSML)", "STRSML", true},
    {etFunctionSTRFMT, "Операция (функция STRFMT)", "STRFMT", true},
    {etFunctionSTRFND, "Операция (функция STRFND)", "STRFND", true},
    {etFunctionGETSTR, "Операция (функция GETSTR)", "GETSTR", true},
    {etFunctionINTLEN, "Операция (функция INTLEN)", "INTLEN", true},
    {etFunctionMNTLEN, "Операция (функция MNTLEN)", "MNTLEN", true},
    {etFunctionCONCAT, "Операция (функция CONCAT)", "CONCAT", true},
    {etFunctionIsNoStatutory, "Операция (функция ISNOSTATUTORY)", "ISNOSTATUTORY", true},
    {etFunctionABS, "Операция (функция ABS)", "ABS", true},
    {etFunctionEQN, "Операция (функция EQN)", "EQN", true},
    {etFunctionEQS, "Операция (функция EQS)", "EQS", true},
    {etFunctionEQSI, "Операция (функция EQSI)", "EQSI", true},
    {etUnknown, "UNKNOWN", "", false},
};
// FindElementTypeInfo takes its fallback row by the index etUnknown, which relies on this order.
static_assert(KindsInOrder(enumElementTypeInfos));

// The ltNONE row still has a suffix, so a name built with it ends in ".tmp" like the others.
constexpr TLogTypeInfo enumLogTypeInfos[ltNONE + 1] = {
    {ltDS, "_DS.tmp"},
    {ltKO, "_KO.tmp"},
    {ltST, "_ST.tmp"},
    {ltNONE, ".tmp"},
};
static_assert(KindsInOrder(enumLogTypeInfos));

// ErrMsg has one "%s" and ErrMsgLog two, so the two texts cannot share one argument list: the log
// form also needs the error text, in second place. This enum has no "none" value, and all four
// rows carry real messages.
constexpr TScriptTypeInfo enumDBScriptTypeInfos[estAfterLoad + 1] = {
    {estBeforeTable, "Для набора данных \"%s\" не удалось выполнить скрипт до создания таблицы.",
     "Предупреждение! Для набора данных \"%s\" не удалось выполнить скрипт до создания таблицы. Возникла ошибка: %s"},
    {estAfterTable, "Для набора данных \"%s\" не удалось выполнить скрипт после создания таблицы.",
     "Предупреждение! Для набора данных \"%s\" не удалось выполнить скрипт после создания таблицы. Возникла ошибка: "
     "%s"},
    {estBeforeLoad, "Для набора данных \"%s\" не удалось выполнить скрипт до загрузки данных.",
     "Предупреждение! Для набора данных \"%s\" не удалось выполнить скрипт до загрузки данных. Возникла ошибка: %s"},
    {estAfterLoad, "Для набора данных \"%s\" не удалось выполнить скрипт после загрузки данных.",
     "Предупреждение! Для набора данных \"%s\" не удалось выполнить скрипт после загрузки данных. Возникла ошибка: %s"},
};
static_assert(KindsInOrder(enumDBScriptTypeInfos));

// Overwrites all four fields of each stage, so a record that was already filled can be passed
// again. It does not check the result; ControlTehnologySteps runs the self-check right after it.
void InitControlTehnologySteps(TEnumControlTehnologySteps& steps) {
  struct Row {
    const char* code;
    const char* name;
    enumControlTehnologyStepKind parent;
  };
  // The position of a row is its enumControlTehnologyStepKind value. There is no Kind column to
  // check against, so a new stage must take the same place here as in the enum. A row left out
  // would be zero-filled at the end, and its null code must not be assigned to a std::string. The
  // "DF", "VR" and "RU" rows name ctsControlByDS as parent, which is the "DS" row at index 6; the
  // others are top-level.
  static constexpr Row kRows[kControlTehnologyStepCount] = {
      {"--", "None", ctsNone},
      {"PI", "Контроль физической целостности файлов", ctsNone},
      {"LF", "Контроль состава файлов и соблюдения требований к форматам наименований", ctsNone},
      {"ST", "Контроль служебных параметров", ctsNone},
      {"LI", "Контроль соответствия описаний форматов", ctsNone},
      {"KO", "Контроль информации по описаниям внешних наборов данных", ctsNone},
      {"DS", "Контроль информации по описаниям запрошенных наборов данных", ctsNone},
      {"DF", "Контроль значения поля по описанию запрошенного набора данных", ctsControlByDS},
      {"VR", "Вычисление перменных", ctsControlByDS},
      {"RU", "Вычисление правил", ctsControlByDS},
  };
  for (int i = 0; i < kControlTehnologyStepCount; ++i) {
    TEnumControlTehnologyStepInfo& item = steps.Items[i];
    item.Code = kRows[i].code;
    item.Name = kRows[i].name;
    // Taken from the Code just assigned, so this line has to follow it. The size is in bytes,
    // which equals the letters because the codes are ASCII: "PI" gives 2.
    item.CLen = static_cast<int32_t>(item.Code.size());
    item.ParStep = kRows[i].parent;
  }
}

}  // namespace zavek
