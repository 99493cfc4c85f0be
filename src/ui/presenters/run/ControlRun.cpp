/*
 * Drives one control run from the first access checks to the upload questions, reaching the
 * program only through the host. RunLogicControl makes the checks that need no clean-up, takes the
 * lock, turns the watchers off and hands over to ControlRunChecksAndRun, which leaves at the first
 * refusal. Whether that ends by a return or an exception, the sessions are refreshed, the watchers
 * restored and the lock released. The order matters: the session folder is created only after the
 * last check that can refuse the run.
 */
#include "ui/presenters/run/ControlRun.h"

#include "database/MetaDBInfo.h"
#include "platform/DialogPresenter.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

// Cuts exactly four characters, a dot and a three-letter extension: "data.xml.zip" gives
// "data.xml". A name of four characters or fewer gives an empty string.
std::string ControlRunWithoutExtension(const std::string& Path) {
  return Path.size() > 4 ? Path.substr(0, Path.size() - 4) : std::string();
}

// Expects a list whose last entry ends in a comma and line break: the loop strips the break and
// stops at the comma, which is then removed unconditionally. Text ending in anything else would
// lose its last character.
void ControlRunTrimList(std::string& Text) {
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\r' || Text.back() == '\n')) Text.pop_back();
  if (!Text.empty()) Text.pop_back();  // the comma
}

// The retry of a template: "Повторить" tries again, "Отмена" ends the run.
template <class TTry>
bool ControlRunTemplate(IControlRunHost& Host, TTry Try, bool ClearOnRetry) {
  // There is no limit on attempts: only success or "Отмена" leaves the loop. The error text is
  // fetched anew for each message, so it shows the list as the latest attempt left it.
  while (!Try()) {
    const int answer = ShowTaskMessage("", Host.ErrorListText(), tmkError, tbRetry | tbCancel,
                                       "Невозможно выполнить операцию");
    if (answer == mrCancel) return false;
    if (ClearOnRetry) Host.ClearErrorList();
  }
  return true;
}

bool ControlRunChecksAndRun(IControlRunHost& Host) {
  // 5. The carrier pre-check only warns: the run goes on.
  if (Host.CarrierCheckApplies()) {
    if (!Host.AllHashCalculated()) {
      ShowTaskMessage("", "Расчет ХЕШ-сумм был произведен не для всех файлов. Создание носителя будет невозможно.",
                      tmkInformation, tbOk);
    } else {
      // The names have to be prepared first, because this step sets the marks that
      // ClashingArchives collects.
      Host.PrepareArchiveNames();
      const TArchiveClashLists lists = ArchiveClashLists(Host.ClashingArchives());
      // Each clashing path adds an entry to both lists, so they are either both empty or both
      // filled.
      if (!lists.DataFiles.empty() && !lists.Archives.empty()) {
        ShowTaskMessage(
            "",
            StrFormat("Имена файлов данных (с расширениями)\r\n%s\r\nсовпадают с именами файлов архивов (без "
                      "расширения), расположенных в тех же директориях\r\n%s\r\nчто приведёт к конфликту при "
                      "создании структуры носителя.\r\n\r\nИсключите совпадения имен архивов (без расширений) с "
                      "именами файлов данных (с расширениями), находящихся в одних и тех же директориях.",
                      lists.DataFiles.c_str(), lists.Archives.c_str()),
            tmkInformation, tbOk,
            "В именах архивов существует конфликт с именами файлов данных. Создать носитель будет невозможно.");
        Host.Log("Ошибка структуры создания носителя.");
        Host.LogCarrierClashes();
        Host.Log("Необходимо исключить совпадения имен архивов (без расширений) с именами файлов данных (с "
                 "расширениями), находящихся в одних и тех же директориях.");
      }
    }
  }
  // 6-8. The templates, each with its retry.
  Host.ClearErrorList();
  // The list was cleared just before, so the first message carries no older errors. A cancelled
  // template ends the run and the later ones are not tried.
  if (!ControlRunTemplate(Host, [&] { return Host.InventoryTemplateED(); }, true)) return false;
  if (!ControlRunTemplate(Host, [&] { return Host.InventoryTemplateExpansion(); }, true)) return false;
  if (!ControlRunTemplate(Host, [&] { return Host.ProtocolTemplatesExist(); }, false)) return false;
  // 9-13.
  Host.ClearCorruptedMarks();
  // Either silent flag makes the run non-interactive; this decides below whether the upload is
  // asked about or simply done.
  const bool interactive = !Host.ModeSilent() && !Host.ControlSilens();
  if (!Host.ControlSilens() && !Host.HasFilesToControl()) {
    ShowTaskMessage("", "Отсутствуют файлы для контроля!", tmkWarning, tbOk);
    return false;
  }
  // No message is needed here, since the host has already told the user about a refusal.
  if (!Host.FreeSpaceForControl()) return false;
  // 14. "Параметры контроля": only "Старт" goes on.
  if (Host.ShowDialogLogicControl() && Host.ControlParams() != 1) return false;
  // 15.
  if (Host.Embedding() && Host.WritesToDB() && Host.AppStatus() == 8) {
    // Status 8 is treated as a failed database connection. It matters only under automation and
    // when some data set writes to the database; the log entry is made in any case, the message
    // box only if sign messages are always shown.
    Host.LogDBConnectFailure();
    if (Host.AlwaysShowSignMsgs()) ShowError("Ошибка подключения к БД", false);
    return false;
  }
  // The session's folder is made only for a run that starts: one made before
  // the dialog would stay behind empty after "Отмена", and the sessions
  // page would ask about it at its next rescan.
  Host.CreateSessionFolder();
  // 16-17.
  bool upload = Host.UploadFlagFromProject();
  // Only these two failures are reported here and turned into a normal return. Other exceptions
  // pass through to RunLogicControl, which cleans up and throws them on. In both cases the upload
  // steps below are skipped.
  try {
    Host.Run();
  } catch (const ESQLBDException& e) {
    const std::string text = std::string("Ошибка подключения к серверу БД\r\n") + e.what();
    Host.Log(text);
    ShowError(text, false);
    return false;
  } catch (const TErrorLoadXMLException& e) {
    Host.Log(e.what());
    ShowError(e.what(), false);
    return false;
  }
  // 18.
  if (Host.WorkAsKO() && !Host.Embedding()) {
    // This branch returns before the upload steps, so it neither asks about an upload nor clears
    // the upload information.
    Host.ShowControlPage();
    return true;
  }
  // 19.
  if (upload && Host.Mode() != apmZAVEKTORV && Host.SubstantialDiscrepancies() && !Host.Embedding()) {
    // Any answer but "Да" cancels only the upload; the control run still counts as completed and
    // its closing steps follow.
    if (ShowTaskMessage("", "Протоколы содержат существенные несоответствия. Произвести частичную загрузку данных?",
                        tmkConfirmation, tbYes | tbNo) != mrYes)
      upload = false;
  }
  // 20.
  if (upload) {
    // With nobody to ask, a set upload flag is enough to start the upload.
    if (!interactive) {
      Host.WorkEnd();
    } else if (!Host.Embedding() && Host.Mode() != apmZAVEKTORV) {
      if (ShowTaskMessage("", StrFormat("%s\r\n%s", Host.UploadText().c_str(), "Перейти к загрузке?"),
                          tmkConfirmation, tbYes | tbNo) == mrYes)
        Host.WorkEnd();
    }
  }
  if (interactive && Host.Mode() != apmZAVEKKO && Host.WritesToDB() && !Host.Embedding())
    Host.ShowUploadResult();
  else
    Host.ClearUploadInfo();
  return true;
}

}  // namespace

// Builds both lists in step, one entry per path. For "D:/in/a.xml.zip" the first list gets "a.xml"
// and the second the full path, each in quotes. The seventh entry closes the lists: the trailing
// comma is trimmed and "..." follows on a new line, which keeps the message box to a readable
// size.
TArchiveClashLists ArchiveClashLists(const std::vector<std::string>& ArchivePaths) {
  TArchiveClashLists out;
  int count = 0;
  for (const std::string& path : ArchivePaths) {
    out.DataFiles += "\"" + ControlRunWithoutExtension(ExtractFileName(path)) + "\",\r\n";
    out.Archives += "\"" + path + "\",\r\n";
    if (++count == 7) {
      ControlRunTrimList(out.DataFiles);
      ControlRunTrimList(out.Archives);
      out.DataFiles += "\r\n...";
      out.Archives += "\r\n...";
      return out;
    }
  }
  return out;
}

// Returning directly is allowed only before the lock; code added after it must leave through
// cleanUp.
void RunLogicControl(IControlRunHost& Host) {
  // 1-3 end the run at once: nothing is locked yet.
  if (!Host.ProgramDirsWritable()) return;
  if (!Host.ReferenceFileAccessible("Sprav/F202_R.txt")) return;
  if (!Host.ReferenceFileAccessible("Sprav/GLMX.txt")) return;
  Host.LockControlFile();
  Host.WatchersOff();
  // 21. Every exit from here on unlocks the CFG and switches the watchers
  // back on, a failure's included.
  auto cleanUp = [&Host] {
    // The sessions are refreshed while the watchers are still off, and the lock is released last.
    Host.RefreshSessions();
    Host.WatchersOn();
    Host.UnlockControlFile();
  };
  try {
    // The result is not used, because a refused run and a completed one need the same clean-up.
    ControlRunChecksAndRun(Host);
  } catch (...) {
    cleanUp();
    // Rethrows the original exception unchanged, so the caller sees the failure after the lock is
    // gone.
    throw;
  }
  cleanUp();
}

}  // namespace zavek
