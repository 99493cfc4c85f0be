#pragma once
// The dialog "Настройки" without Qt: the check context, the folders for
// results and service files, the database kind and, on pages the navigation
// does not offer, the priority, the worker-thread settings, the archiver and
// the output-file flags. Apply checks everything first and writes nothing
// when a check fails; fields that are not shown keep their values. With the
// extended log every change is written as an entry.
//
//   TSettingsPresenter dialog(project, host, options);
//   dialog.Fields().DirTmp = "/srv/zavek/tmp";
//   if (dialog.Apply()) ...   // 1; the form stays open otherwise
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "metadata/model/MDOSession.h"
#include "platform/ProcessPriority.h"
#include "services/AppParams.h"
#include "ui/presenters/mainwindow/SettingsArchivers.h"

namespace zavek {

class TMDProject;
class TRunFolders;

// What the dialog changes in the running program besides the project.
class ISettingsHost {
 public:
  virtual ~ISettingsHost() = default;
  virtual std::string ResultsFolder() = 0;
  virtual void SetResultsFolder(const std::string& Folder) = 0;
  virtual std::string ServiceFolder() = 0;
  virtual void SetServiceFolder(const std::string& Folder) = 0;
  virtual TProcessPriority Priority() = 0;
  virtual bool SetPriority(TProcessPriority Priority, std::string& Error) = 0;
  // Writes and removes a probe file; never makes the folder.
  virtual bool FolderWritable(const std::string& Folder, std::string& Error) = 0;
  // The stored hash values of the current carrier session's files.
  virtual void ClearSessionHashes() = 0;
  // The archiver's self-test: true when it packs and unpacks; false with
  // the reason, or with an empty reason when it ended without either.
  virtual bool TestArchiver(const std::string& Path, const std::string& ToArch, const std::string& FromArch,
                            std::string& Error) = 0;
};

// The running program's host over the folders of a run (the program's run:
// the folders its sessions and temporary files use): the output folder, the
// service folder (the program's "Temp/" until changed), the priority
// through the platform, the writability test, the current carrier session's
// hashes and the archiver's self-test. Folders must outlive the host.
class TRunSettingsHost final : public ISettingsHost {
 public:
  explicit TRunSettingsHost(TRunFolders& Folders) : FFolders(Folders) {}
  std::string ResultsFolder() override;
  void SetResultsFolder(const std::string& Folder) override;
  std::string ServiceFolder() override;
  // The run's temporary files go there from now on.
  void SetServiceFolder(const std::string& Folder) override;
  TProcessPriority Priority() override;
  bool SetPriority(TProcessPriority P, std::string& Error) override;
  bool FolderWritable(const std::string& Folder, std::string& Error) override;
  void ClearSessionHashes() override;
  bool TestArchiver(const std::string& Path, const std::string& ToArch, const std::string& FromArch,
                    std::string& Error) override;

 private:
  TRunFolders& FFolders;
};

class TSettingsPresenter {
 public:
  static constexpr const char* kCaption = "Настройки";
  static constexpr const char* kContextCaption = "Информация о контексте проверки";
  static constexpr const char* kPriorities[4] = {"Низкий", "Средний", "Высокий", "Реального времени"};
  static constexpr const char* kPages[3] = {"Информации о контексте проверки", "Каталоги", "Тип СУБД"};

  struct TOptions {
    bool ShowIdIvsTorv = true;          // not in the credit-organisation workplace
    bool ShowCarriersNums = false;      // only when carriers are added by the program
    bool HashChoiceEnabled = true;      // not when carriers are added by the program
    bool ShowHashOutputFiles = true;    // not at the credit-organisation level
    bool ShowPageList = false;          // the inspection level: three pages offered
    int CoreCount = 1;
    // The log switches of the caller's run parameters: every applied change
    // is an entry of the extended log, and user data in it are not masked.
    bool LogExtSave = false;
    bool LogUndepSave = false;
  };
  // What the dialog offers for the work: the work mode, how the project
  // started, the project's kind of session and the one the application
  // object runs (none without one), with the machine's cores.
  static TOptions OptionsFor(TAppMode Mode, enumStartMode StartMode, enumSessionType ProjectSession,
                             std::optional<enumSessionType> Running, int CoreCount);

  struct TFields {
    // Context.
    std::string KOName, KORegN, FilName, FilNumb, PodrName, DefSessionName, CheckStartDate, CarriersNums,
        IdIvsTorv;
    bool Hash512 = false;
    bool NeedFillSessionInfoByXML = false;
    // Folders.
    std::string DirCur, DirOut, DirTmp;
    // The database: "MS SQL" ticked; a stored Oracle kind shows no tick.
    bool MSSQL = false;
    // Threads.
    int Priority = ppNormal;
    bool AutoThreadCount = false, AutoThreadWorkerCount = false, AutoBuffSize = false, NoWTAffinity = false,
         NoSTAffinity = false;
    int ThreadCount = 0, ThreadWorkerCount = 0, BuffSizeInMb = 0;
    // The ranges of the three counts (read only).
    int ThreadCountMin = 0, ThreadCountMax = 0, ThreadWorkerCountMin = 0, ThreadWorkerCountMax = 0,
        BuffSizeInMbMin = 0, BuffSizeInMbMax = 0;
    std::vector<bool> WTCores, STCores;  // one per core
    // Archiver and output files.
    std::string PathForArchEXE, ParamRunArchEXE, ParamRunUnArchEXE;
    bool FlagBadFile = false, FlagExclFile = false, FlagCalcHashSum = false;
  };

  TSettingsPresenter(TMDProject& Project, ISettingsHost& Host, TOptions Options);

  const TOptions& Options() const { return FOptions; }
  std::string Caption() const { return FOptions.ShowPageList ? kCaption : kContextCaption; }
  TFields& Fields() { return FFields; }

  // "Применить": 1 when everything was checked and stored (the dialog
  // closes), 0 when a check failed (told to the user; nothing stored).
  int Apply();
  // "..." of a folder field: the chosen folder with its delimiter.
  static std::string ChosenFolder(const std::string& Folder);
  // "Протестировать текущие настройки".
  void TestArchiver();
  // "Выбрать настройки из справочника": the row chosen in the archiver list
  // fills the three archiver fields; true when one was chosen.
  bool TakeArchiverChoice(const std::optional<TArchiversListPresenter::TChoice>& Choice);

  // The folder texts applied last, for the rest of the program run.
  static void ForgetAppliedFolders();

 private:
  bool ValidateFolders();
  void Store();
  void LogChanges(const TFields& Before) const;

  TMDProject& FProject;
  ISettingsHost& FHost;
  TOptions FOptions;
  TFields FFields;
  TFields FInitial;
  std::string FInitialResults, FInitialService;
};

}  // namespace zavek
