/*
 * Runs the dialog that sets the parameters of a control run. Open turns the model's settings and
 * the program mode into FLayout and FControls, the user changes the controls, and Start checks the
 * database and the date before it writes the controls back through the model. The results tell the
 * dialog what to do: mrOk starts the run, mrRetry keeps the dialog, mrAbort gives up. The date
 * prefix mode and the warning flags are static, so every presenter in the process shares them.
 */
#include "ui/presenters/run/ControlParams.h"

#include <string_view>

#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "project/OperationModes.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

// The result is a view into the caller's text and must not outlive it.
std::string_view ControlParamsTrim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ControlParamsDigit(char c, char from = '0', char to = '9') { return c >= from && c <= to; }

// "[0-9][0-9].[0-1][0-9].[1-9][0-9][0-9][0-9]" anywhere in the text, "."
// any character.
bool ControlParamsDateShape(std::string_view s) {
  // Written as i + 10 <= size because size() - 10 would wrap round for a shorter text; such a text
  // gets no pass at all.
  for (size_t i = 0; i + 10 <= s.size(); ++i) {
    const char* p = s.data() + i;
    if (ControlParamsDigit(p[0]) && ControlParamsDigit(p[1]) && ControlParamsDigit(p[3], '0', '1') &&
        ControlParamsDigit(p[4]) && ControlParamsDigit(p[6], '1', '9') && ControlParamsDigit(p[7]) &&
        ControlParamsDigit(p[8]) && ControlParamsDigit(p[9]))
      return true;
  }
  return false;
}

}  // namespace

// Returns a reference to one value for the whole process: Start writes the choice and the next
// Open reads it, even in another presenter.
uint8_t& ControlParamsDatePrefixMode() {
  static uint8_t mode = 0;
  return mode;
}

// Outside embedding the modes stay as they are. Two of the parameters say "off" and are inverted,
// the third says "on" and is taken as it is.
void ApplyClientProtocolModes(TMDOperationModes& Modes, const TAppParams& Params) {
  if (!Params.Embedding) return;
  Modes.ProtocolWarnOn = !Params.ProtocolWarnOff;
  Modes.ProtocolNesootvOn = !Params.ProtocolNesOff;
  Modes.ProtocolInformOn = Params.ProtocolInformationOn;
}

TOutDirectWarnFlags& OutDirectWarnFlags() {
  static TOutDirectWarnFlags flags;
  return flags;
}

TControlParamsPresenter::TControlParamsPresenter(IControlParamsModel& Model) : FModel(Model) {}

void TControlParamsPresenter::Open() {
  const TAppMode mode = FModel.Mode();
  const TControlParamsSettings s = FModel.Load();
  // Open adds to Shrink and to the caption of the default prefix, so a second Open without this
  // fresh layout would add twice. In the mode apmZAVEKKO both cuts apply: 80 + 23 = 103.
  FLayout = TLayout{};
  if (mode == apmZAVEKTORV && s.ProtocolShowControl) {
    FLayout.Levels = true;
    FLayout.LevelDMEnabled = s.MainEnabled;
    FLayout.LevelSPEnabled = s.SPEnabled;
    FLayout.LevelDVEnabled = s.DeveloperEnabled;
  } else {
    FLayout.Shrink += 80;
  }
  FControls = TControls{};
  if (mode != apmZAVEKKO) {
    FLayout.Information = true;
    FLayout.InformationEnabled = s.InformationEnabled;
    FControls.Information = s.InformOn;
  } else {
    FLayout.Information = false;
    FLayout.InformationEnabled = false;
    FControls.Information = s.InformationRun;
    FLayout.Shrink += 23;
  }
  FControls.AllMessages = s.MaxErrors == 0;
  // A stored 0 stands for all messages. The count then shows 10 as a starting value, and Start
  // stores 0 again as long as AllMessages stays set.
  FControls.MessageCount = s.MaxErrors == 0 ? 10 : s.MaxErrors;
  FControls.ExtendedStat = s.ExtendedStat;
  FControls.Nesootv = s.NesootvOn;
  FControls.Warning = s.WarnOn;
  FControls.LevelDM = s.ProtocolMain;
  FControls.LevelSP = s.ProtocolSP;
  FControls.LevelDV = s.ProtocolDeveloper;
  FControls.ReadHeaderEnd = s.ReadHeaderEnd;
  FControls.BadFile = s.BadFile;
  FControls.DateText = s.DatePrefix.empty() ? kBlankDate : s.DatePrefix;
  FLayout.Rules = mode != apmZAVEKKO;
  FLayout.RulesEnabled = mode != apmZAVEKKO;
  FLayout.BadFile = mode != apmZAVEKKO;
  FLayout.Output = mode != apmZAVEKKO;
  FLayout.OutputEnabled = !FModel.Automation();
  if (mode == apmZAVEKTORV) {
    FLayout.DatePrefixGroup = true;
    const uint8_t m = ControlParamsDatePrefixMode();
    // A mode above dpNone selects no option (-1); Start then leaves the loaded prefix and the
    // shared mode alone.
    FControls.DatePrefix = m <= dpNone ? m : -1;
    FLayout.DefaultPrefixCaption += std::string(" (") + kDefaultPrefix + ")";
  }
  // Each opening arms both FILE questions again, whatever was answered before.
  OutDirectWarnFlags() = {true, true};
}

// Any option but the alternative puts the default date back into the text. The alternative keeps
// the text that is there and replaces just the blank date.
void TControlParamsPresenter::ChooseDatePrefix(int Option) {
  if (Option != dpAlternative) FControls.DateText = kDefaultPrefix;
  FControls.DatePrefix = Option;
  if (Option == dpAlternative && FControls.DateText == kBlankDate) FControls.DateText = kDefaultPrefix;
}

// Returns the error text, empty for a good date. The shape lets any character stand between the
// numbers and allows other text around them, so the length and both dots are checked as well:
// "01/02/2024" has the shape but fails on the dots. A month such as 19 passes all this and is left
// to the parser.
std::string TControlParamsPresenter::CheckDatePrefix(const std::string& Text) {
  const std::string_view t = ControlParamsTrim(Text);
  if (!ControlParamsDateShape(t) || t.size() != 10 || t[2] != '.' || t[5] != '.') return kBadDate;
  TDateTime date = 0, least = 0;
  try {
    date = ParseDateDDMMYYYY(t);
    least = ParseDateDDMMYYYY(kDefaultPrefix);
  } catch (const EConvertError&) {
    return kBadDate;
  }
  // The default prefix is itself the earliest date allowed; an equal date passes.
  return date < least ? kEarlyDate : std::string();
}

bool TControlParamsPresenter::LeaveDate(bool TowardsOtherChoice) {
  // Moving to another option is let through with a bad date, or the user could not give up the
  // alternative without first correcting it.
  if (FControls.DatePrefix != dpAlternative || TowardsOtherChoice) return true;
  const std::string error = CheckDatePrefix(FControls.DateText);
  if (error.empty()) return true;
  ShowError(error);
  return false;
}

int TControlParamsPresenter::EarlyEnd() const {
  // An unattended start has nobody to keep the dialog open for: it ends,
  // and no run starts.
  return FModel.Automation() || FModel.Silent() ? mrAbort : mrRetry;
}

bool TControlParamsPresenter::AskOutDirectToFileDB(bool Missing) {
  // With nobody to answer, automation counts as a refusal and the output directions stay
  // unchanged.
  if (FModel.Automation()) return false;
  std::string list = "\r\n";
  for (const std::string& id : FModel.DBDataSets()) list += " - " + id + "\r\n";
  const std::string file = FModel.DBDescription();
  const std::string title =
      Missing ? "Отсутствует файл с параметрами подключения к БД." : "Ошибка подключения к базе данных.";
  const std::string text =
      Missing ? StrFormat("В наборах данных: %s в параметре \"Направление вывода\" указано значение \"DB\" или "
                          "\"DBALL\".\r\nБез файла с параметрами подключения загрузка в БД "
                          "невозможна.\r\nНеобходимо либо обеспечить наличие файла \"%s\" с корректными параметрами "
                          "подключения к БД в соответствии с указанным в cfg-файле либо изменить направление вывода "
                          "в указанных наборах данных.\r\n\r\nПродолжить логический контроль без выгрузки "
                          "результатов в БД (направление вывода будет изменено на \"FILEDB\")?",
                          list.c_str(), file.c_str())
              : StrFormat("В наборах данных: %s в параметре \"Направление вывода\" указано значение \"DB\" или "
                          "\"DBALL\".\r\nЗагрузка в БД невозможна без корректно работающих служб СУБД и корректно "
                          "указанных параметров подключения к БД.\r\nНеобходимо убедиться что службы СУБД запущены "
                          "и корректно работают, в файле подключения к БД \"%s\" указаны корректные параметры "
                          "подключения к БД, списки полей ЗНД конфигурационного файла и списки полей в файле "
                          "подключения к БД идентичны, либо изменить направление вывода в указанных наборах "
                          "данных.\r\n\r\nПродолжить логический контроль без выгрузки результатов в БД "
                          "(направление вывода будет изменено на \"FILEDB\")?",
                          list.c_str(), file.c_str());
  // Closing the message counts as "no": the directions change on mrYes alone.
  if (ShowTaskMessage("Предупреждение", text, tmkWarning, tbYes | tbNo, title) != mrYes) return false;
  FModel.RedirectDBToFileDB();
  return true;
}

// The order matters: the database and the FILE question come first, then the silent exit, then the
// date, and the settings are stored last. Every earlier return therefore leaves the stored
// settings alone, though a "yes" to redirecting the output has already taken effect.
int TControlParamsPresenter::Start() {
  const TAppMode mode = FModel.Mode();
  if (FModel.Automation()) FModel.SetAutomationStatus(3);
  if (mode != apmZAVEKKO) {
    // A missing description file skips the connection test. After "yes" the run goes on without
    // one, as the output has been redirected.
    if (!FModel.DBDescription().empty() && !FModel.DBDescriptionExists()) {
      if (!AskOutDirectToFileDB(true)) return EarlyEnd();
    } else if (FModel.WritesToDB()) {
      bool connected = false;
      bool tested = false;
      try {
        connected = FModel.CheckConnection();
        tested = true;
      } catch (...) {
        // A test that fails on its own leaves the connection state as it was.
      }
      // A test that threw must not be recorded as "not connected", but it leads to the same
      // question as a failed one.
      if (tested) FModel.SetConnected(connected);
      if (!tested || !connected) {
        if (FModel.Automation()) {
          FModel.SetAutomationStatus(8);
          return mrAbort;
        }
        if (!AskOutDirectToFileDB(false)) return EarlyEnd();
      }
    }
    if (mode == apmZAVEKOLM && OutDirectWarnFlags().OnStart) {
      if (FModel.ConfirmFileOutDirect() == 2) {
        // The user has just declined, so opening the output settings next won't ask the same
        // question again.
        OutDirectWarnFlags().OnSettings = false;
        return mrRetry;
      }
    }
  }
  // A silent start runs on the settings already stored and writes none of the controls back.
  if (FModel.Silent()) return mrOk;
  // The date is checked before anything is stored: a refused date leaves
  // the settings of the last start.
  if (mode == apmZAVEKTORV && FControls.DatePrefix == dpAlternative) {
    const std::string error = CheckDatePrefix(FControls.DateText);
    if (!error.empty()) {
      ShowError(error);
      return mrRetry;
    }
  }
  if (mode != apmZAVEKKO) FModel.FillListRuleChanged();
  // Loaded afresh so that fields without a control in this dialog go back unchanged, along with
  // what the steps above may have altered.
  TControlParamsSettings s = FModel.Load();
  s.ProtocolSP = FControls.LevelSP;
  s.ProtocolDeveloper = FControls.LevelDV;
  s.ProtocolMain = FControls.LevelDM;
  s.WarnOn = FControls.Warning;
  s.NesootvOn = FControls.Nesootv;
  s.InformOn = FControls.Information;
  s.BadFile = FControls.BadFile;
  s.ExtendedStat = FControls.ExtendedStat;
  s.ReadHeaderEnd = FControls.ReadHeaderEnd;
  s.MaxErrors = FControls.AllMessages ? 0 : FControls.MessageCount;
  if (mode == apmZAVEKTORV) {
    s.FlagDateAddToTime = FControls.DatePrefix != dpNone;
    if (FControls.DatePrefix == dpDefault) {
      s.DatePrefix = kDefaultPrefix;
      ControlParamsDatePrefixMode() = dpDefault;
    } else if (FControls.DatePrefix == dpAlternative) {
      // Stored trimmed, as CheckDatePrefix judged the trimmed text; blanks typed around the date
      // don't reach the settings.
      s.DatePrefix = std::string(ControlParamsTrim(FControls.DateText));
      ControlParamsDatePrefixMode() = dpAlternative;
    } else if (FControls.DatePrefix == dpNone) {
      s.DatePrefix.clear();
      ControlParamsDatePrefixMode() = dpNone;
    }
  } else if (!s.FlagDateAddToTime) {
    // Other modes don't offer the prefix choice, so the loaded flag decides: without it the prefix
    // is emptied, with it the prefix stays.
    s.DatePrefix.clear();
    ControlParamsDatePrefixMode() = dpNone;
  }
  FModel.Store(s);
  return mrOk;
}

int TControlParamsPresenter::OutputSettings() {
  // "ОК" to the ОЛМ FILE question presses "Старт"; a delivery without FILE
  // directions, or "Отмена", goes to the settings themselves.
  if (FModel.Mode() == apmZAVEKOLM && OutDirectWarnFlags().OnSettings && FModel.ConfirmFileOutDirect() == 1) {
    OutDirectWarnFlags().OnSettings = false;
    return Start();
  }
  if (FModel.ShowOutDirect()) {
    // The FILE question was asked and answered in the settings.
    OutDirectWarnFlags().OnStart = false;
    return Start();
  }
  // Closing the output settings without confirming starts nothing, and the dialog stays as it is.
  return mrNone;
}

void TControlParamsPresenter::RulesSettings() {
  if (FLayout.RulesEnabled) FModel.ShowRules();
}

// Open has to come first, as Start stores what FControls holds. With no dialog to return to,
// mrRetry ends as mrAbort too.
int TControlParamsPresenter::StartSilently() {
  Open();
  return Start() == mrOk ? 1 : mrAbort;
}

}  // namespace zavek
