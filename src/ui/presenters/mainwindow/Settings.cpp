/*
 * Edits the program settings on a copy and applies them together. The constructor gathers the
 * values of project and host into FFields and keeps a second copy in FInitial; the window changes
 * FFields. Apply checks the folders, sets the process priority, lets Store write to project and
 * host, and logs the differences between the two copies. TRunSettingsHost answers the host calls
 * from the run's folders, the process and the carrier session. The folder texts last applied are
 * kept outside the presenter, so the next one starts from them.
 */
#include "ui/presenters/mainwindow/Settings.h"

#include <iterator>

#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "carriers/MDCarrier.h"
#include "integrity/ArchRun.h"
#include "project/OperationModes.h"
#include "project/ProjectApplication.h"
#include "project/SessionMetadata.h"
#include "project/Project.h"
#include "project/SessionInfo.h"
#include "project/SessionParamsMTE.h"
#include "services/AppINI.h"
#include "services/Depersonalize.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/LibraryLoad.h"
#include "services/RunFolders.h"

namespace zavek {
namespace {

// The folder texts last applied in this program run.
std::string gSettingsDirOut, gSettingsDirTmp;

// Cuts spaces and tabs at both ends, not line breaks; a text of nothing else becomes empty. For "
// ab " the first kept position is 2 and the last is 3, which gives a length of 2.
std::string SettingsTrim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Leaves a relative folder relative, to be shown again as the user wrote it. SettingsExpanded
// resolves it against the program folder and gives the path that is checked and used.
std::string SettingsFolderText(const std::string& s) { return IncludeTrailingPathDelimiter(SettingsTrim(s)); }

std::string SettingsExpanded(const std::string& s) {
  return IncludeTrailingPathDelimiter(ExpandPath(ProgramFolder(), SettingsTrim(s)));
}

// One folder however it is written: relative or absolute, with or without
// its delimiter, through links.
std::string SettingsCanonical(const std::string& s) {
  // SettingsExpanded ends its result with a delimiter, which is taken off before the links are
  // resolved; the result is cut again so that two spellings compare equal as strings.
  return ExcludeTrailingPathDelimiter(ResolvedPath(ExcludeTrailingPathDelimiter(SettingsExpanded(s))));
}

// The information line of a parameters-file error, or its built-in text.
std::string SettingsErrorInfo(TMDAppINIErrorCode Code, const char* BuiltIn) {
  if (const TMDAppINIError* e = AppINIRoot().Errors().GetErrByCode(Code)) return e->GetInfo();
  return BuiltIn;
}
// The text for the message box; the line from SettingsErrorInfo goes to the log instead.
std::string SettingsErrorText(TMDAppINIErrorCode Code, const char* BuiltIn) {
  if (const TMDAppINIError* e = AppINIRoot().Errors().GetErrByCode(Code)) return e->Text;
  return BuiltIn;
}

constexpr const char* kSettingsCheckFailed = "Ошибка контроля сохраняемых настроек программы.";
constexpr const char* kSettingsSaveFailed = "Ошибка сохранения настроек программы.";

// User data in the log are masked unless the log keeps them.
std::string SettingsMasked(const std::string& Utf8, bool Unmasked) {
  if (Unmasked) return Utf8;
  // Masking works on single bytes. In UTF-8 a Cyrillic letter takes two, and replacing them one by
  // one could break the text; in Cp1251 each letter is one byte.
  std::string bytes = Utf8ToCp1251(Utf8);
  for (char& c : bytes) c = DepersonalizeChar(c);
  return Cp1251ToUtf8(bytes);
}

void SettingsEntry(const char* Field, const std::string& Value) {
  LogText(StrFormat("В поле \"%s\" внесено \"%s\".", Field, Value.c_str()), true);
}
const char* SettingsBool(bool Value) { return Value ? "Истина" : "Ложь"; }

}  // namespace

std::string TRunSettingsHost::ResultsFolder() { return FFolders.Output(); }
void TRunSettingsHost::SetResultsFolder(const std::string& Folder) { FFolders.SetOutput(Folder); }
std::string TRunSettingsHost::ServiceFolder() { return FFolders.Temp(); }
void TRunSettingsHost::SetServiceFolder(const std::string& Folder) { FFolders.SetTemp(Folder); }
TProcessPriority TRunSettingsHost::Priority() { return GetProcessPriority(); }
bool TRunSettingsHost::SetPriority(TProcessPriority P, std::string& Error) { return SetProcessPriority(P, Error); }
bool TRunSettingsHost::FolderWritable(const std::string& Folder, std::string& Error) {
  return CheckDirWritable(Folder, Error);
}

void TRunSettingsHost::ClearSessionHashes() {
  IProjectApplication* app = ProjectApplication();
  TMDCarrierSession* session = app ? app->CarrierSession() : nullptr;
  // Without an application or a carrier session there are no hashes to clear, and the call does
  // nothing.
  if (!session) return;
  TMDCollectCarrier& carriers = session->CollectCarrier();
  for (int i = 0; i < carriers.Count(); ++i) carriers.GetItemCarrier(i).ClearHashKey(1);
}

bool TRunSettingsHost::TestArchiver(const std::string& Path, const std::string& ToArch, const std::string& FromArch,
                                    std::string& Error) {
  // An exception becomes a false with its message in Error. A plain false from TestArch leaves
  // Error as the caller passed it.
  try {
    TArchRun run(Path, ToArch, FromArch, FFolders.Temp());
    return run.TestArch();
  } catch (const std::exception& e) {
    Error = e.what();
    return false;
  }
}

TSettingsPresenter::TSettingsPresenter(TMDProject& Project, ISettingsHost& Host, TOptions Options)
    : FProject(Project), FHost(Host), FOptions(std::move(Options)) {
  const TMDSessionInfo& si = Project.SessionInfo();
  const TMDOperationModes& om = Project.OperationModes();
  const TMDSessionPatamsMTE& mte = Project.SessionPatamsMTE();
  TFields& f = FFields;
  f.KOName = si.KOName;
  f.KORegN = si.KORegN;
  f.FilName = si.FilName;
  f.FilNumb = si.FilNumb;
  f.PodrName = si.PodrName;
  f.DefSessionName = si.DefSessionName;
  f.CheckStartDate = si.CheckStartDate;
  f.CarriersNums = si.CarriersNums;
  f.IdIvsTorv = si.IdIvsTorv;
  f.NeedFillSessionInfoByXML = si.NeedFillSessionInfoByXML;
  // The window has one tick for the length: any value other than hsLEN512 shows as 256 bits.
  f.Hash512 = om.ParamCotrolLEN == hsLEN512;
  f.MSSQL = om.TypeSUBD == tsubdMSSQL;
  f.PathForArchEXE = om.PathForArchEXE;
  f.ParamRunArchEXE = om.ParamRunArchEXE;
  f.ParamRunUnArchEXE = om.ParamRunUnArchEXE;
  f.FlagBadFile = om.FlagBadFile();
  f.FlagExclFile = om.FlagExclFile();
  f.FlagCalcHashSum = om.FlagCalcHashSum();
  f.DirCur = IncludeTrailingPathDelimiter(CurrentFolderOrEmpty());
  // The folders in force when the dialog opens. LogChanges compares against these and not against
  // DirOut and DirTmp, which may hold relative texts.
  FInitialResults = Host.ResultsFolder();
  FInitialService = Host.ServiceFolder();
  // A text applied earlier in this run wins over the host's path. After the user has entered
  // "out", the field shows "out" with its delimiter again, while the host holds the expanded path.
  f.DirOut = gSettingsDirOut.empty() ? FInitialResults : gSettingsDirOut;
  f.DirTmp = gSettingsDirTmp.empty() ? FInitialService : gSettingsDirTmp;
  f.Priority = Host.Priority();
  f.AutoThreadCount = mte.IsAutoThreadCount;
  f.AutoThreadWorkerCount = mte.IsAutofThreadWorkerCount;
  f.AutoBuffSize = mte.IsAutofBuffSizeInMb;
  // An automatic mask means no binding to cores, so the flags are taken over without negation.
  f.NoWTAffinity = mte.IsAutofMTWTCpuAffMask;
  f.NoSTAffinity = mte.IsAutofMTSTCpuAffMask;
  f.ThreadCount = mte.ThreadCount;
  f.ThreadWorkerCount = mte.ThreadWorkerCount;
  f.BuffSizeInMb = mte.BuffSizeInMb;
  // The limits are only read, for the window; Store does not write them back.
  f.ThreadCountMin = mte.ThreadCountMin;
  f.ThreadCountMax = mte.ThreadCountMax;
  f.ThreadWorkerCountMin = mte.ThreadWorkerCountMin;
  f.ThreadWorkerCountMax = mte.ThreadWorkerCountMax;
  f.BuffSizeInMbMin = mte.BuffSizeInMbMin;
  f.BuffSizeInMbMax = mte.BuffSizeInMbMax;
  // One flag for each core, indexed by core number. The count comes from FOptions because Options
  // has already been moved from. With a count of 0 both lists stay empty and Store writes no core
  // flags.
  for (int i = 0; i < FOptions.CoreCount; ++i) {
    f.WTCores.push_back(mte.GetItemMTWTCpuAffMask(i));
    f.STCores.push_back(mte.GetItemMTSTCpuAffMask(i));
  }
  // Must stay last: this copy is the "before" side of every comparison in Apply and LogChanges.
  FInitial = FFields;
}

TSettingsPresenter::TOptions TSettingsPresenter::OptionsFor(TAppMode Mode, enumStartMode StartMode,
                                                          enumSessionType ProjectSession,
                                                          std::optional<enumSessionType> Running, int CoreCount) {
  TOptions o;
  o.ShowIdIvsTorv = Mode != apmZAVEKKO;
  // This and the next option are opposites: adding a carrier shows the carrier numbers and locks
  // the hash length, any other start mode hides the numbers and frees the length.
  o.ShowCarriersNums = StartMode == smAddCarrierByZAVEK;
  o.HashChoiceEnabled = StartMode != smAddCarrierByZAVEK;
  o.ShowHashOutputFiles = ProjectSession != stLvlKO;
  o.CoreCount = CoreCount;
  // The inspection level may also change the folders and the DBMS kind.
  o.ShowPageList = Running == stLvlTORV;
  return o;
}

std::string TSettingsPresenter::ChosenFolder(const std::string& Folder) { return SettingsFolderText(Folder); }

void TSettingsPresenter::ForgetAppliedFolders() {
  // The texts belong to the program run, not to a presenter. Once they are empty, the next
  // presenter shows the host's folders.
  gSettingsDirOut.clear();
  gSettingsDirTmp.clear();
}

bool TSettingsPresenter::ValidateFolders() {
  std::string reason;
  // Trimmed first, so that a field of blanks counts as not filled in.
  const std::string out = SettingsTrim(FFields.DirOut), tmp = SettingsTrim(FFields.DirTmp);
  // The first failed check supplies the only reason. The two FolderWritable branches are empty
  // because the call itself fills reason. The verdict is read from reason alone, so a host that
  // refuses a folder has to give a text.
  if (out.empty()) reason = "Не указан каталог для сохранения результатов сеанса контроля.";
  else if (tmp.empty()) reason = "Не указан каталог для сохранения служебных файлов сеанса контроля.";
  else if (!FHost.FolderWritable(SettingsExpanded(out), reason)) {
  } else if (!FHost.FolderWritable(SettingsExpanded(tmp), reason)) {
  } else if (SettingsCanonical(out) == SettingsCanonical(tmp))
    reason = "Использование одного и того же каталога для результатов сеанса контроля и служебных файлов не допустимо.";
  if (reason.empty()) return true;
  LogText(SettingsErrorInfo(MER_00008, kSettingsCheckFailed) + "\r\n" + reason);
  ShowError(SettingsErrorText(MER_00008, kSettingsCheckFailed) + "\r\n" + reason);
  return false;
}

int TSettingsPresenter::Apply() {
  if (!ValidateFolders()) return 0;
  // The priority is the one setting the system may refuse: it goes first,
  // so that a refusal leaves every other value as it was.
  if (FFields.Priority != FInitial.Priority) {
    // Reached only when the priority differs from the last applied one, so an unchanged priority
    // cannot make Apply fail. The value also indexes kPriorities and must stay within that table.
    std::string error;
    if (!FHost.SetPriority(TProcessPriority(FFields.Priority), error)) {
      ShowError(StrFormat("Приоритет процесса \"%s\" не установлен: недостаточно прав (%s).",
                          kPriorities[FFields.Priority], error.c_str()));
      return 0;
    }
  }
  // A failure is logged and gives 0. FInitial is not moved on, so the next Apply still compares
  // with the values applied before.
  try {
    Store();
  } catch (const std::exception& e) {
    LogDeveloperInfo(SettingsErrorInfo(MER_00007, kSettingsSaveFailed) + "\r\n" + e.what(), e.what(), true);
    return 0;
  }
  // The log comes before FInitial takes the new values; the other way round both sides would be
  // equal and no field change would be found.
  if (FOptions.LogExtSave) LogChanges(FInitial);
  FInitial = FFields;
  return 1;
}

void TSettingsPresenter::Store() {
  TMDSessionInfo& si = FProject.SessionInfo();
  TMDOperationModes& om = FProject.OperationModes();
  TMDSessionPatamsMTE& mte = FProject.SessionPatamsMTE();
  const TFields& f = FFields;
  // "MS SQL" is the one entry; an Oracle project keeps its kind until the
  // entry is ticked.
  if (f.MSSQL) om.TypeSUBD = tsubdMSSQL;
  // The text as entered is kept for the next dialog; the expanded path goes to the host further
  // down.
  gSettingsDirOut = SettingsFolderText(f.DirOut);
  gSettingsDirTmp = SettingsFolderText(f.DirTmp);
  // The archiver's path and parameters are stored trimmed, while the session texts below go in
  // exactly as typed. LogChanges trims the same three and must follow any change here.
  om.PathForArchEXE = SettingsTrim(f.PathForArchEXE);
  om.ParamRunArchEXE = SettingsTrim(f.ParamRunArchEXE);
  om.ParamRunUnArchEXE = SettingsTrim(f.ParamRunUnArchEXE);
  om.SetFlagBadFile(f.FlagBadFile);
  om.SetFlagExclFile(f.FlagExclFile);
  om.SetFlagCalcHashSum(f.FlagCalcHashSum);
  si.KOName = f.KOName;
  si.KORegN = f.KORegN;
  si.FilName = f.FilName;
  si.FilNumb = f.FilNumb;
  si.PodrName = f.PodrName;
  si.DefSessionName = f.DefSessionName;
  si.CheckStartDate = f.CheckStartDate;
  // A field that is not shown keeps what the project holds.
  if (FOptions.ShowCarriersNums) si.CarriersNums = f.CarriersNums;
  if (FOptions.ShowIdIvsTorv) si.IdIvsTorv = f.IdIvsTorv;
  si.NeedFillSessionInfoByXML = f.NeedFillSessionInfoByXML;
  FHost.SetResultsFolder(SettingsExpanded(f.DirOut));
  FHost.SetServiceFolder(SettingsExpanded(f.DirTmp));
  const enumHashSumLEN length = f.Hash512 ? hsLEN512 : hsLEN256;
  // Hashes of the old length cannot match those of the new one, so the carriers drop theirs, but
  // only on a real change: going from 256 to 512 clears them, saving 512 over 512 does not.
  if (length != om.ParamCotrolLEN) {
    FHost.ClearSessionHashes();
    om.ParamCotrolLEN = length;
  }
  mte.IsAutoThreadCount = f.AutoThreadCount;
  mte.IsAutofThreadWorkerCount = f.AutoThreadWorkerCount;
  mte.IsAutofBuffSizeInMb = f.AutoBuffSize;
  mte.IsAutofMTWTCpuAffMask = f.NoWTAffinity;
  mte.IsAutofMTSTCpuAffMask = f.NoSTAffinity;
  // The position in the list is the core number, as it was when the constructor filled it.
  for (size_t i = 0; i < f.WTCores.size(); ++i) mte.SetItemMTWTCpuAffMask(int(i), f.WTCores[i]);
  for (size_t i = 0; i < f.STCores.size(); ++i) mte.SetItemMTSTCpuAffMask(int(i), f.STCores[i]);
  mte.ThreadCount = f.ThreadCount;
  mte.ThreadWorkerCount = f.ThreadWorkerCount;
  mte.BuffSizeInMb = f.BuffSizeInMb;
}

// Takes the earlier values as b and sets them against FFields as a. It runs after Store, because
// the core masks and the folders are read back from the project and the host in their new state.
void TSettingsPresenter::LogChanges(const TFields& b) const {
  const TFields& a = FFields;
  // What the project now holds against what it held: fields kept hidden
  // changed nothing.
  const std::string carriers = FOptions.ShowCarriersNums ? a.CarriersNums : b.CarriersNums;
  const std::string torv = FOptions.ShowIdIvsTorv ? a.IdIvsTorv : b.IdIvsTorv;
  struct TText {
    const char* Field;
    std::string Before;
    std::string After;
    bool Masked;
  };
  // The archiver texts are compared in the trimmed form that Store writes, so a space merely added
  // at the end of the path is not reported as a change.
  const TText texts[] = {
      {"Путь к архиватору", b.PathForArchEXE, SettingsTrim(a.PathForArchEXE), true},
      {"Параметры для запуска ахивирования", b.ParamRunArchEXE, SettingsTrim(a.ParamRunArchEXE), true},
      {"Параметры для запуска разархивирования", b.ParamRunUnArchEXE, SettingsTrim(a.ParamRunUnArchEXE), true},
      {"Фирменное наименование поднадзорной организации", b.KOName, a.KOName, true},
      {"Регистрационный номер поднадзорной организации", b.KORegN, a.KORegN, true},
      {"Наименование филиала поднадзорной организации", b.FilName, a.FilName, true},
      {"Порядковый номер филиала поднадзорной организации", b.FilNumb, a.FilNumb, true},
      {"Наименование внутреннего структурного подразделения", b.PodrName, a.PodrName, true},
      {"Наименование сеанса контроля", b.DefSessionName, a.DefSessionName, true},
      {"Дата начала проверки", b.CheckStartDate, a.CheckStartDate, true},
      {"ИД ИВС ТОРВ", b.IdIvsTorv, torv, true},
      {"Номера отчуждаемых съемных носителей", b.CarriersNums, carriers, true},
  };
  struct TFlag {
    const char* Field;
    bool Before, After;
  };
  const TFlag flags[] = {
      {"Без привязки к ядрам ЦП(управляющих потоков)", b.NoWTAffinity, a.NoWTAffinity},
      {"Без привязки к ядрам ЦП(рабочих потоков)", b.NoSTAffinity, a.NoSTAffinity},
      {"Рассчитывать автоматически(количество потоков)", b.AutoThreadCount, a.AutoThreadCount},
      {"Рассчитывать автоматически(количество обработчиков)", b.AutoThreadWorkerCount, a.AutoThreadWorkerCount},
      {"Рассчитывать автоматически(размер буфера)", b.AutoBuffSize, a.AutoBuffSize},
      {"1.6 Флаг вычисления хэш-значения на результирующие файлы", b.FlagCalcHashSum, a.FlagCalcHashSum},
      {"1.4 Флаг формирования файлов с отбракованными записями", b.FlagBadFile, a.FlagBadFile},
      {"1.5 Флаг формирования файлов с исключенными записями", b.FlagExclFile, a.FlagExclFile},
      {"Признак необходимости заполнения параметров из XML файла ЭСД", b.NeedFillSessionInfoByXML,
       a.NeedFillSessionInfoByXML},
  };
  struct TNumber {
    const char* Field;
    int Before, After;
  };
  const TNumber numbers[] = {
      {"Количество одновременно исполняемых потоков обработки данных", b.ThreadCount, a.ThreadCount},
      {"Количество обработчиков (блоков) данных", b.ThreadWorkerCount, a.ThreadWorkerCount},
      {"Размер входного буфера обработчика данных (Mb)", b.BuffSizeInMb, a.BuffSizeInMb},
  };
  // Only setting the tick counts: Store does not change the DBMS kind when the tick is removed, so
  // there is nothing to report then.
  const bool dbChanged = a.MSSQL && !b.MSSQL;
  // The entries in the order of the project's three parts they change: the
  // thread settings, the operation modes, the session information.
  struct TEntry {
    bool Changed;
    const char* Field;
    std::string Value;
  };
  // The three helpers turn a table row into an entry with its new value as text: a thread count
  // going from 4 to 8 gives a changed entry with "8".
  auto flag = [](const TFlag& f) { return TEntry{f.Before != f.After, f.Field, SettingsBool(f.After)}; };
  auto number = [](const TNumber& n) { return TEntry{n.Before != n.After, n.Field, std::to_string(n.After)}; };
  // The plain texts are compared and only the logged value is masked, so a change is found even if
  // both texts look alike once masked.
  auto text = [unmasked = FOptions.LogUndepSave](const TText& t) {
    return TEntry{t.Before != t.After, t.Field, t.Masked ? SettingsMasked(t.After, unmasked) : t.After};
  };
  // The rows are picked by position, so a row inserted in the middle of a table shifts the ones
  // after it and the numbers here must follow. For the cores the lists of flags decide whether
  // something changed, but the whole mask is logged as one number.
  const TEntry entries[] = {
      flag(flags[0]), flag(flags[1]), flag(flags[2]), flag(flags[3]), flag(flags[4]),
      number(numbers[0]), number(numbers[1]), number(numbers[2]),
      {a.STCores != b.STCores, "Привязка рабочих потоков к ядрам ЦП",
       std::to_string(FProject.SessionPatamsMTE().MTSTCpuAffMask)},
      {a.WTCores != b.WTCores, "Привязка управляющих потоков к ядрам ЦП",
       std::to_string(FProject.SessionPatamsMTE().MTWTCpuAffMask)},
      {dbChanged, "1.3 СУБД, используемая на рабочем месте АС Олмера", "СУБД MSSQL"},
      text(texts[0]), text(texts[1]), text(texts[2]),
      flag(flags[5]), flag(flags[6]), flag(flags[7]),
      {a.Hash512 != b.Hash512, "1.8 Длина хэш-значения", a.Hash512 ? "512 бит" : "256 бит"},
      text(texts[3]), text(texts[4]), text(texts[5]), text(texts[6]), text(texts[7]), text(texts[8]),
      text(texts[9]), text(texts[10]), text(texts[11]),
      flag(flags[8]),
  };
  // Checks the table sizes only: a new row stops the build until this list has been looked at, but
  // a wrong or repeated index still compiles.
  static_assert(std::size(texts) == 12 && std::size(flags) == 9 && std::size(numbers) == 3,
                "every field stands once in the entries");
  // A first pass looks for a change, so that the heading is written once, and not at all when
  // every entry is unchanged.
  bool any = false;
  for (const TEntry& e : entries) any = any || e.Changed;
  if (any) {
    LogText("Изменена информация о контексте проверки:", true);
    for (const TEntry& e : entries)
      if (e.Changed) SettingsEntry(e.Field, e.Value);
  }
  // Both sides get a trailing delimiter before the comparison, so a folder that differs only in
  // that is not logged. These lines stand outside the heading above and appear even when no entry
  // changed.
  const std::string results = IncludeTrailingPathDelimiter(FHost.ResultsFolder());
  const std::string service = IncludeTrailingPathDelimiter(FHost.ServiceFolder());
  if (results != IncludeTrailingPathDelimiter(FInitialResults))
    LogText(StrFormat("В поле \"%s\" внесено \"%s\"", "Каталог с результатами контроля", results.c_str()), true);
  if (service != IncludeTrailingPathDelimiter(FInitialService))
    LogText(StrFormat("В поле \"%s\" внесено \"%s\"", "Каталог для служебной информации", service.c_str()), true);
  // Apply has already set the new priority by now, so the line tells what is in force.
  if (a.Priority != b.Priority)
    LogText(StrFormat("Приоритет процесса изменен на \"%s\"", kPriorities[a.Priority]), true);
}

void TSettingsPresenter::TestArchiver() {
  std::string error;
  // Tries the values now in the fields, trimmed as Store would write them, and stores nothing. A
  // failure without an error text shows no message.
  if (FHost.TestArchiver(SettingsTrim(FFields.PathForArchEXE), SettingsTrim(FFields.ParamRunArchEXE),
                         SettingsTrim(FFields.ParamRunUnArchEXE), error))
    ShowInformation("Проверка функции архивирования прошла успешно");
  else if (!error.empty())
    ShowInformation("Фунция архивирования недоступна:\r\n" + error);
}

bool TSettingsPresenter::TakeArchiverChoice(const std::optional<TArchiversListPresenter::TChoice>& Choice) {
  // No choice leaves the fields as they were. A choice replaces all three together, because the
  // parameters belong to the chosen archiver, and reaches the project only through Apply.
  if (!Choice) return false;
  FFields.PathForArchEXE = Choice->Path;
  FFields.ParamRunArchEXE = Choice->ToArch;
  FFields.ParamRunUnArchEXE = Choice->FromArch;
  return true;
}

}  // namespace zavek
