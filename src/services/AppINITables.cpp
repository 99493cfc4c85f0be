// The built-in parameters and error texts of the parameters file. Row i holds
// code i (checked when compiling); every built-in mask is empty.
#include "services/AppINI.h"

namespace zavek {

// Defines four constant tables, two of names and two of records, that are laid out by parameter or
// error code. Two constexpr functions walk the record tables during compilation, and the
// static_asserts at the end stop the build when a record is out of place. The name tables carry no
// codes to compare, so their order has to be kept by hand when a code is added or moved.
constexpr const char* const AppINIParamCodeNames[kAppINIParamCount] = {
    "MPR_AUTO_METADATAFILE",    "MPR_DIRECTORY_OUT",        "MPR_ZAVEK_OLM_OM_SUBD", "MPR_ZAVEK_OLM_DELIMFIELDS",
    "MPR_ZAVEK_OLM_DATEFORMAT", "MPR_ZAVEK_OLM_DTTMFORMAT", "MPR_CHECK_FILEEXISTS",
};

// The names count from 1 but the codes from 0: MER_00001 is code 0, and "MER_00018" stands at
// index 17.
constexpr const char* const AppINIErrorCodeNames[kAppINIErrorCount] = {
    "MER_00001", "MER_00002", "MER_00003", "MER_00004", "MER_00005", "MER_00006", "MER_00007", "MER_00008", "MER_00009",
    "MER_00010", "MER_00011", "MER_00012", "MER_00013", "MER_00014", "MER_00015", "MER_00016", "MER_00017", "MER_00018",
};

// A new parameter needs its record at the index equal to its code and its name at the same index
// in AppINIParamCodeNames. The values are text, even the flag "True".
constexpr TMDAppINIParamInfo AppINIParamInfos[kAppINIParamCount] = {
    {MPR_AUTO_METADATAFILE, "", "Файл метаданных, загружаемый в случае пакетного запуска ЗаВеК.", false},
    {MPR_DIRECTORY_OUT, "", "Каталог для результатов контроля.", false},
    {MPR_ZAVEK_OLM_OM_SUBD, "ORACLE", "Используемая СУБД.", true},
    {MPR_ZAVEK_OLM_DELIMFIELDS, "#$",
     "Разделитель полей набора данных и параметров АС Олмера (загружаемого набора данных).", true},
    {MPR_ZAVEK_OLM_DATEFORMAT, "YYYY-MM-DD", "Маска формата, в котором запрашиваются значения типа \"дата\".", true},
    {MPR_ZAVEK_OLM_DTTMFORMAT, "YYYY-MM-DD hh:nn:ss.zzz",
     "Маска формата, в котором запрашиваются значения типа \"дата-время\".", true},
    {MPR_CHECK_FILEEXISTS, "True",
     "Необходимость контроля существования файлов, перечисленных в управляющем INI-файле.", false},
};

constexpr TMDAppINIErrorInfo AppINIErrorInfos[kAppINIErrorCount] = {
    {MER_00001, "Обнаружена программная ошибка.", ""},
    {MER_00002, "Ошибка сохранения параметров программы.", ""},
    {MER_00003, "Ошибка чтения файла с параметрами программы.", ""},
    {MER_00004, "Ошибка вычисления контрольной суммы для файла.", ""},
    {MER_00005, "Ошибка процедуры инициализации программы.", ""},
    {MER_00006, "Ошибка подготовки метаданных по умолчанию.", ""},
    {MER_00007, "Ошибка сохранения настроек программы.", ""},
    {MER_00008, "Ошибка контроля сохраняемых настроек программы.", ""},
    {MER_00009, "Ошибка перезаписи существующего файла с метаданными.", ""},
    {MER_00010, "Ошибка инициализации главного окна программы.", ""},
    {MER_00011, "Файл \"tallyx.exe\", используемый для расчета контрольной суммы, не найден.", ""},
    {MER_00012, "Ошибка чтения метаданных из CFG файла.", ""},
    {MER_00013, "Ошибка логического контроля целостности метаданных.", ""},
    {MER_00014, "Указанный для вывода файлов сеанса контроля каталог недоступен для чтения и(или) записи.", ""},
    {MER_00015, "Указанный для вывода служебных файлов сеанса контроля каталог недоступен для чтения и(или) записи.",
     ""},
    {MER_00016, "Ошибка запуска ЗаВеК в пакетном режиме.", ""},
    {MER_00017,
     "Ошибка проверки вспомогательного приложения! Возможно, нет установленного пакета MS C++ Redistributible 2005.",
     ""},
    {MER_00018, "Ошибка загрузки библиотек.", ""},
};

// A row out of its place would give a code another code's text.
constexpr bool ParamRowsInOrder() {
  for (int i = 0; i < kAppINIParamCount; ++i)
    if (AppINIParamInfos[i].Code != i) return false;
  return true;
}
constexpr bool ErrorRowsInOrder() {
  // Swapping the rows of MER_00002 and MER_00003 would put code 2 at i = 1 and return false. An
  // empty string has its terminator at index 0, so reading Mask[0] is enough to tell that the mask
  // is empty.
  for (int i = 0; i < kAppINIErrorCount; ++i)
    if (AppINIErrorInfos[i].Code != i || AppINIErrorInfos[i].Mask[0] != '\0') return false;
  return true;
}
// The compiler evaluates the check, so a misplaced row fails the build and costs nothing at run
// time.
static_assert(ParamRowsInOrder(), "Некорректный код параметра программы.");
static_assert(ErrorRowsInOrder(), "Для ошибки указан некорректный код.");

}  // namespace zavek
