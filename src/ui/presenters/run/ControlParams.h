#pragma once
// "Параметры контроля", the last stop before a control run: how much the
// protocols show, the XML header rule, rejected records, the date
// component of TIME values (ТОРВ), the check of the database output and,
// in ОЛМ, the question about data sets that still write plain files. Only
// "Старт" that passes every check takes the values over; anything else
// leaves them as they were.
//
//   TControlParamsPresenter p(model);
//   p.Open();                        // the controls from the settings
//   if (p.Start() == mrOk) Run();    // 1: the run starts
#include <cstdint>
#include <string>
#include <vector>

#include "services/AppParams.h"

namespace zavek {

class TMDOperationModes;

// What the dialog reads and writes: the project's operation modes, the run
// parameters and the date prefix of TIME values.
struct TControlParamsSettings {
  int32_t MaxErrors = 0;  // 0: all messages
  bool ExtendedStat = false;
  bool NesootvOn = true;
  bool WarnOn = true;
  bool InformOn = false;
  bool BadFile = false;
  bool ReadHeaderEnd = false;
  bool FlagDateAddToTime = false;
  // Protocols of the three levels are made (true: made).
  bool ProtocolMain = true;
  bool ProtocolSP = true;
  bool ProtocolDeveloper = false;
  bool ProtocolShowControl = false;
  bool MainEnabled = true, SPEnabled = true, DeveloperEnabled = true;
  // The run parameter shown in ПЛ instead of the project's value.
  bool InformationRun = false;
  bool InformationEnabled = true;
  // The date added to TIME values ("dd.mm.yyyy"); empty: none.
  std::string DatePrefix;
};

// The session's side of the dialog.
class IControlParamsModel {
 public:
  virtual ~IControlParamsModel() = default;
  virtual TAppMode Mode() = 0;
  virtual bool Automation() = 0;
  virtual bool Silent() = 0;
  virtual TControlParamsSettings Load() = 0;
  virtual void Store(const TControlParamsSettings& Settings) = 0;
  // The database description the CFG names (its full path); empty: none.
  virtual std::string DBDescription() = 0;
  virtual bool DBDescriptionExists() = 0;
  // Some data set writes to the database.
  virtual bool WritesToDB() = 0;
  // A test connection; may raise, which leaves the connection state.
  virtual bool CheckConnection() = 0;
  virtual void SetConnected(bool Connected) = 0;
  // The ids of the data sets (not virtual) that write DB or DBALL.
  virtual std::vector<std::string> DBDataSets() = 0;
  // Those data sets write FILEDB from now on, in metadata and project.
  virtual void RedirectDBToFileDB() = 0;
  // The ОЛМ FILE question: 1 keep FILE, 2 cancel, -1 no FILE data set.
  virtual int ConfirmFileOutDirect() = 0;
  virtual void FillListRuleChanged() = 0;
  virtual void SetAutomationStatus(int Status) = 0;
  virtual void ShowRules() = 0;
  // "Настройки вывода"; true when it closed asking the run to start now
  // (the FILE directions restored from the CFG and kept).
  virtual bool ShowOutDirect() = 0;
};

// The date-prefix choice of the last start: 0 default, 1 alternative, 2 none.
uint8_t& ControlParamsDatePrefixMode();
// Under automation the client's run parameters decide what the protocols
// show; a person's run keeps the modes of the CFG.
void ApplyClientProtocolModes(TMDOperationModes& Modes, const TAppParams& Params);
// The ОЛМ FILE question is still to be asked by the output settings command
// and by the start; every showing arms both.
struct TOutDirectWarnFlags {
  bool OnSettings = false;
  bool OnStart = false;
};
TOutDirectWarnFlags& OutDirectWarnFlags();

class TControlParamsPresenter {
 public:
  static constexpr const char* kCaption = "Параметры контроля";
  static constexpr const char* kDefaultPrefix = "01.01.1900";
  static constexpr const char* kBlankDate = "  .  .    ";
  static constexpr const char* kBadDate = "Неверный формат даты.";
  static constexpr const char* kEarlyDate = "Дата не может быть меньше '01.01.1900'";
  enum TDatePrefixOption { dpDefault = 0, dpAlternative = 1, dpNone = 2 };

  // The controls as the dialog shows them.
  struct TControls {
    bool AllMessages = true;
    int32_t MessageCount = 10;
    bool ExtendedStat = false, Nesootv = true, Warning = true, Information = false;
    bool LevelDM = true, LevelSP = true, LevelDV = false;
    bool ReadHeaderEnd = false;
    int DatePrefix = -1;  // a TDatePrefixOption, -1 none checked
    std::string DateText;
    bool BadFile = false;
  };
  // What is shown and enabled in the mode.
  struct TLayout {
    bool Levels = false;
    bool LevelDMEnabled = true, LevelSPEnabled = true, LevelDVEnabled = true;
    bool Information = true, InformationEnabled = true;
    bool DatePrefixGroup = false;
    bool Rules = false, RulesEnabled = false;
    bool BadFile = false;
    bool Output = false, OutputEnabled = false;
    std::string DefaultPrefixCaption = "Использовать префикс по-умолчанию";
    // Pixels the form is shorter than with every group.
    int Shrink = 0;
  };

  explicit TControlParamsPresenter(IControlParamsModel& Model);

  // The controls from the settings; arms the ОЛМ questions.
  void Open();
  TControls& Controls() { return FControls; }
  const TLayout& Layout() const { return FLayout; }

  // A date-prefix option chosen.
  void ChooseDatePrefix(int Option);
  // Leaving the date field: checks the alternative date unless the user is
  // on the way to another option or "Отмена". False: shown, stay.
  bool LeaveDate(bool TowardsOtherChoice);
  // "Старт": mrOk starts the run; mrRetry keeps the dialog open; mrAbort
  // closes it without a run (an unattended start that cannot go on).
  int Start();
  // The output "Настройки": the ОЛМ question first while it is armed; a
  // kept FILE direction presses "Старт", whose result is returned; else the
  // output-direction dialog opens and mrNone is returned.
  int OutputSettings();
  void RulesSettings();

  // The unattended start: the controls filled, "Старт" pressed; 1 only when
  // the start went through.
  int StartSilently();

  // The date check of the alternative prefix: empty when the text is a
  // date from 01.01.1900 on, else the error text.
  static std::string CheckDatePrefix(const std::string& Text);

 private:
  bool AskOutDirectToFileDB(bool Missing);
  int EarlyEnd() const;
  IControlParamsModel& FModel;
  TControls FControls;
  TLayout FLayout;
};

}  // namespace zavek
