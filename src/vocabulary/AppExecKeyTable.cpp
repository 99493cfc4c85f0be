// The command-line key table.
#include "vocabulary/AppExecKey.h"
#include "vocabulary/EnumText.h"

namespace zavek {

// Rows stand in the order of enumAppExecKey, so that a key's value is also the index of its row. A
// new key takes an enumerator before aekUNKNOWN and a row at the same place here. Key texts must
// be written in capitals: the argument is upper-cased before the comparison, so a row with a small
// Latin letter would never match. The extern declaration in the included header gives this
// constexpr array external linkage; without that include it would be private to this file and
// other users of the table would not link.
constexpr TEnumAppExecKeyInfo enumAppExecKeyInfos[aekUNKNOWN + 1] = {
    {aekMetadataDef, "-MDEF", "В папке Metadata подготовить файл Metadata.cfg, как копию файла с метаданными по умолчанию"},
    {aekZavekINI, "-INI", "Определение имени файла с настройками параметров ЗаВеК"},
    {aekZavekINISave, "-AIS", "Выгрузить Application Info Settings в виде XML файла"},
    {aekExecAUTO, "-AUTO", "Пакетный режим запуска ЗаВеК"},
    {aekNoStopMsg, "-NOSTOP", "В пакетном режиме запуска ЗаВеК не останавливать выполнение сообщением о результате."},
    {aekModeSilent, "-SILENT", "В пакетном режиме запуска ЗаВеК отключить вывод информации о выполнении."},
    {aekLogContinue, "-LOGCONTINUE", "Продолжить сохранение информации о выполнении в существующий LOG-файл программы."},
    {aekLogStatSave, "-LSIS", "Сохранить информацию о статистике ошибок сеанса контроля"},
    {aekLogExtSave, "-LEIS", "Cохранить детальную информацию в LOG-файл о рабочем сеансе и ошибках"},
    {aekServiseFunc, "-SF", "Служебные функции (не используется)"},
    {aekSplitOptim, "-SO", "Включить функцию SPLIT оптимизации (не используется)"},
    {aekInterfEXT, "-INTERFEXT", "Включить продвинутый интерфейс (не используется)"},
    {aekMThreadsOff, "-MTHROFF", "Отключить мультипоточный режим"},
    {aekMThreadsLog, "-MTHRLOG", "Включить логирование работы многопоточного конвеера"},
    {aekMThreadsCnt, "-MTHRCNT", "Количество одновременно исполняемых потоков."},
    {aekMTWorkersCnt, "-MTWKCNT", "Количество используемых в работе ThreadWorker-ров."},
    {aekMTInBuffSize, "-MTINBUFFSIZE", "Размер входных буферов (Мбайт), используемых в ThreadWorker-рах."},
    {aekMTAsynchReadOff, "-MTASYNCHREADOFF", "Отключение режима асинхронной (в отдельном служебном потоке) подготовки блоков данных ThreadWorker-ров"},
    {aekMTAsynchWriteOff, "-MTASYNCHWRITEOFF", "Отключение режима асинхронной (в отдельном служебном потоке) записи результатов работы ThreadWorker-ров"},
    {aekMTAsynchStartOff, "-MTASYNCHSTARTOFF", "Отключение режима асинхронного запуска (в отдельном служебном потоке) ThreadWorker-ров в индивидуальные рабочие потоки"},
    {aekMTWTCpuAffMask, "-MTWTCPAFFMASK", "Привязка рабочих потоков к ядрам процессора по заданной маске"},
    {aekMTSTCpuAffMask, "-MTSTCPAFFMASK", "Привязка сервисных (управляющих) потоков к ядрам процессора по заданной маске"},
    {aekProtDisableWarn, "-DW", "Отключение вывода в протокол предупреждений"},
    {aekProtDisableNes, "-DN", "Отключение вывода в протокол несоответствий"},
    {aekLogUnDepersSave, "-LUS", "Отключение обезличивания при сохранении в Log-файл"},
    {aekLogControlSilens, "-CONSILENS", "Включить режим скрытого логического контроля"},
    {aek3462Load, "-3462LOAD", "Загрузить конфигуратор 3462у"},
    {aek4927Load, "-4927LOAD", "Загрузить конфигуратор 4927у"},
    {aekLogUnlimRecs, "-LUR", "Отключение ограничение на вывод в Log-файл обезличенных записей"},
    {aekConsole, "-CONSOLE", "Выводить отладочную информацию в консоль"},
    {aekProtocolInitValues, "-PIVAL", "Выводить в протокол: False - обработанную информацию (новый вариант); True - выводить исходную информацию (старый вариант)"},
    {aekProtocolShowControl, "-SHCO", "Включить в окне логического контроля возможность в ручную отключать протоколоы"},
    {aekProtocolSP, "-SPECOFF", "Выключить формирование протоколов уровня llSPECIFICATION"},
    {aekProtocolDeveloper, "-DEVOFF", "Выключить формирование протоколов уровня llDEVELOPER"},
    {aekProtocolInformation, "-INFON", "Включить вывод в протоколы ИНФОРМАЦИИ"},
    {aekRulesCheckRSCorrectOnly, "-RCRO", "Включить проверку правил только для корректных записей ЗНД"},
    {aekProtocolMain, "-DMOFF", "Выключить формирование протоколов уровня llDECISION_MAKING"},
    {aekNormalizeDT, "-NDF", "Полная нормализация для временнЫх типов"},
    {aekCFGEdit, "-LCE", "Вызов редактора CFG"},
    {aekChooseWindowOpen, "-CHOOSE_WINDOW_OPEN", "Ключ вызывающий окно выбора режима при старте программы"},
    {aekHashUnarcCnt, "-HUC", "Количество одновременно выполняющихся потоков извлечения из архивов для подсчета хэш-сумм"},
    {aekHashCalcCnt, "-HCC", "Количество одновременно выполняющихся потоков подсчета хэш-сумм"},
    {aekAutoFile, "-AUTOFILE", "Запустить завек в режиме ожидания файла с командами"},
    {aekDebug, "-DEBUG", "Запустить завек в режиме отладки (для разработчикови тестировщиков"},
    {aekStatExtendedMsgs, "-SMLEF", "Включить расширенный режим отображения статистики логического контроля"},
    {aekReadHeaderFromEndFile, "-RHFE", "Включить чтение тегов заголовка после блока данных XML-файла"},
    {aekSHOWMEMORY, "-SM", "В режиме Debug включить отображение расхода памяти"},
    // Ours: an unattended run may re-create tables of the target database
    // that already hold rows; without it such a run is refused.
    {aekDBRecreate, "-DBRECREATE", "В пакетном режиме разрешить пересоздание существующих таблиц целевой БД с потерей их данных"},
    {aekUNKNOWN, "", " "},};
// Checks the row order during compilation. Two swapped rows would otherwise give one key the text
// and description of another wherever the table is read by index. A forgotten row would not fail
// by itself either: the array size is fixed, so the rows after the gap move up one place and the
// last element is filled with zeros, whose kind is aekMetadataDef instead of aekUNKNOWN.
static_assert(KindsInOrder(enumAppExecKeyInfos));

// Takes one whole argument that holds nothing but the key. For example, " -mthrcnt" is trimmed and
// upper-cased to "-MTHRCNT" and gives aekMThreadsCnt, while "-MTHRCNT4" equals no row and gives
// aekUNKNOWN. A value that belongs to a key therefore has to be split off before the call. The
// caller must handle aekUNKNOWN itself, as nothing is reported or thrown here.
enumAppExecKey StrToAppExecKey(std::string_view argument) {
  // The first aekUNKNOWN is a row count: enumerators start at 0, so its value equals the number of
  // real keys and the search ends before the closing row. It grows by itself when a key is added
  // ahead of it. The last two are the fallback results; as they are equal, a blank argument and an
  // unrecognised one look the same to the caller.
  return ParseByCode(argument, enumAppExecKeyInfos, aekUNKNOWN, &TEnumAppExecKeyInfo::Code, kTrimLatin, aekUNKNOWN,
                     aekUNKNOWN);
}

}  // namespace zavek
