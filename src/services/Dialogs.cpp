/*
 * Routes the program's messages through one presenter and builds the accessibility checks on top
 * of it. The Show helpers fill a task message and pass it to the current presenter, which is
 * gProgramDialogs once InstallProgramDialogs has run. The checks probe files and folders by really
 * opening or creating them, gather the failures and offer a retry through AskRetry. Each retry
 * probes again, and the loop ends when nothing fails or the prompt is answered with something
 * other than retry. The probes catch their own exceptions, so a failure reaches the callers as
 * false.
 */
#include "services/Dialogs.h"

#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/LockedFile.h"
#include "platform/Path.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

const char* const kPromptTitle = "Продолжение работы ЗаВеК (выполнение текущей операции) невозможно";

// Answers at once in an unattended run, logging the message and the answer;
// otherwise hands the message to the installed presenter.
class TProgramDialogs final : public DialogPresenter {
 public:
  // Not owned: the presenter given to InstallProgramDialogs has to outlive every later message.
  // Null sends messages to FConsole.
  DialogPresenter* Inner = nullptr;
  int ShowTaskMessage(const TTaskMessage& msg) override {
    // The run mode is asked for at each message, not at installation, so a presenter installed
    // before the parameters are known still follows them.
    if (!GetAppParams().IsUnattended()) return Inner ? Inner->ShowTaskMessage(msg) : FConsole.ShowTaskMessage(msg);
    const int answer = DefaultAnswer(msg);
    std::string line = msg.Caption.empty() ? TaskMessageCaption(msg.Kind) : msg.Caption;
    if (!msg.Title.empty()) line += ": " + msg.Title;
    LogMsg(line + "\r\n" + msg.Text + StrFormat("\r\n(ответ без участия пользователя: %d)", answer));
    return answer;
  }

 private:
  ConsoleDialogPresenter FConsole;
};

// A static object, because SetDialogPresenter is handed its address and later messages go through
// it.
TProgramDialogs gProgramDialogs;

// The common path of the message functions. With defaultResult left at mrNone the caller states no
// preferred answer; AskRetry passes mrCancel so that an unattended check stops.
int Show(const char* caption, const std::string& text, int kind, unsigned buttons, const std::string& title,
         int defaultResult = mrNone, int timeoutSeconds = 0) {
  TTaskMessage msg;
  msg.Caption = caption;
  msg.Text = text;
  msg.Kind = kind;
  msg.Buttons = buttons;
  msg.Title = title;
  msg.DefaultResult = defaultResult;
  msg.TimeoutSeconds = timeoutSeconds;
  return Dialogs().ShowTaskMessage(msg);
}

// The retry-or-stop prompt: True when "Повторить" was answered. Its default
// is "Отмена", so a run without a person stops instead of looping.
bool AskRetry(const std::string& text) {
  return Show("Ошибка", text, tmkError, tbRetry | tbCancel, kPromptTitle, mrCancel) == mrRetry;
}

std::string ListOf(const std::vector<std::string>& items, size_t from = 0, size_t count = SIZE_MAX) {
  std::string list;
  for (size_t i = from; i < items.size() && i - from < count; ++i) list += "\r\n" + items[i];
  return list;
}

// The first ten offenders, then "..." and the last one.
std::string CutList(const std::vector<std::string>& failed) {
  // Up to ten names are listed in full. With 12 failures the text shows items 1 to 10, the dots
  // and item 12, which keeps the prompt short for a large folder.
  if (failed.size() <= 10) return ListOf(failed);
  return ListOf(failed, 0, 10) + "\r\n...\r\n" + failed.back();
}

// Collects files at any depth below the folder. Excluded work files are left out here, since the
// running program may hold them itself and the check could then never succeed.
std::vector<std::string> WorkFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> files;
  WalkFolder(folder, true, [&](const std::string& path, bool isFolder) {
    if (!isFolder && MatchesFileMask(ExtractFileName(path), mask) && !IsWorkFileExcluded(path)) files.push_back(path);
  });
  return files;
}

// The file list is fixed by the caller, but every round probes all of it again, because a file
// that was free before may have been taken while the prompt was open.
bool CheckFilesLoop(const std::vector<std::string>& files) {
  for (;;) {
    std::vector<std::string> failed;
    for (const std::string& f : files)
      if (!IsFileWritable(f)) failed.push_back(f);
    if (failed.empty()) return true;
    if (!AskRetry(FilesInaccessibleText(CutList(failed)))) return false;
  }
}

}  // namespace

void InstallProgramDialogs(DialogPresenter* inner) {
  gProgramDialogs.Inner = inner;
  SetDialogPresenter(&gProgramDialogs);
}

int ShowWarning(const std::string& text, unsigned buttons, const std::string& title) {
  return Show("Предупреждение", text, tmkWarning, buttons, title);
}
int ShowInformation(const std::string& text, unsigned buttons, const std::string& title) {
  return Show("Информация", text, tmkInformation, buttons, title);
}
int ShowConfirmation(const std::string& text, unsigned buttons, const std::string& title) {
  return Show("Подтверждение", text, tmkInformation, buttons, title);
}
bool AskConfirmation(const std::string& text, const std::string& title) {
  // Only an explicit mrYes counts as consent; closing the window or any other answer gives false.
  return Show("Подтверждение", text, tmkInformation, tbYes | tbNo, title) == mrYes;
}

int ShowTimedTaskMessage(const std::string& caption, const std::string& text, int kind, unsigned buttons,
                         int defaultResult, int seconds, const std::string& title) {
  // A window closes itself after the time; a console answers at once.
  const int answer = Show(caption.c_str(), text, kind, buttons, title, defaultResult, seconds);
  // Only these two answers are translated. Any other button, OK or Yes included, comes back as
  // defaultResult, so a caller can't tell it from the timeout.
  if (answer == mrCancel) return mrAbort;
  if (answer == mrRetry) return mrIgnore;
  return defaultResult;
}

bool IsFileWritable(const std::string& path) {
  try {
    TLockedFile f;
    // Opening is the whole test: the lock is held just until f leaves the scope, so another
    // process may take the file right after a true result.
    return f.Open(path, false) == TLockedFile::orOpened;
  } catch (...) {
    // A file that cannot be opened is not writable.
    return false;
  }
}

bool FileExistsAndWritable(const std::string& path) { return FileExists(path) && IsFileWritable(path); }

bool IsDirWritable(const std::string& folder) {
  // A missing folder passes because there is nothing in it to block; callers that need the folder
  // to exist have to test that themselves.
  if (!DirectoryExists(folder)) return true;
  const std::string probe = JoinPath(folder, "$$$$.$$$");
  try {
    TLockedFile f;
    if (f.Open(probe, true) != TLockedFile::orOpened) return false;
    // The probe is closed before it is deleted, so that its own lock is gone by then. A probe that
    // can be created but not removed also makes the folder count as not writable.
    f.Close();
    std::string error;
    return DeleteFileIfExists(probe, error);
  } catch (...) {
    // A folder that cannot take the probe is not writable.
    return false;
  }
}

bool IsWorkFileExcluded(const std::string& path) {
  // Only ASCII letters are raised, so the Latin names below match in any case while Cyrillic ones
  // are compared as written.
  const std::string name = AsciiUpperCopy(ExtractFileName(path));
  const std::string folder = ToSlashes(ExtractFilePath(path));
  // The installation's lock file is held by the running program itself.
  for (const char* part : {"ZAVEK.EXE", "ZAVEK_DLL.LOG", "DLL", "ZAVEK.LOG", "{91E43ACC-329A-47D0-92A3-704680D30158}.LOCK"})
    if (name.find(part) != std::string::npos) return true;
  // The program's own executable and shared libraries under their Linux names.
  if (name == "ZAVEK" || (name.size() > 3 && name.ends_with(".SO")) || name.find(".SO.") != std::string::npos)
    return true;
  // The logs of the automation servers running beside ("zavek_<pid>.log",
  // "zavek_<pid>_CUT.LOG"): each server process holds its own.
  if (name.starts_with("ZAVEK_") && name.ends_with(".LOG")) {
    // The search starts at 6, just past "ZAVEK_", and a result above 6 proves at least one digit.
    // "zavek_123.log" gives 9 and the rest ".LOG" matches; "zavek_a.log" gives 6 and stays in the
    // checks. The ".LOG" ending guarantees that a non-digit is found.
    const size_t digits = name.find_first_not_of("0123456789", 6);
    if (digits > 6 && (name.compare(digits, std::string::npos, ".LOG") == 0 ||
                       name.compare(digits, std::string::npos, "_CUT.LOG") == 0))
      return true;
  }
  // The slash ties the folder test to the start of a folder name, which is why the path went
  // through ToSlashes first; in the file name the text may stand anywhere.
  return folder.find("/ПУРЦБ") != std::string::npos || name.find("ПУРЦБ") != std::string::npos;
}

std::string FilesInaccessibleText(const std::string& list) {
  return "Следующие внутренние файлы ЗаВеК недоступны (заняты сторонним процессом или в следствие ограничений "
         "файловой системы):\r\n" +
         list + "\r\nДля продолжения работы обеспечьте доступность указанных файлов.";
}

std::string FoldersNotWritableText(const std::string& list) {
  return "Каталог ЗаВеК или его служебные подкаталоги недоступны для записи: \r\n" + list +
         "\r\nДля продолжения работы обеспечьте для указанных каталогов разрешение на запись.";
}

bool WaitFileAccessible(const std::string& path) {
  // A file that does not exist yet can't be held by anyone, so a save to a new name passes without
  // a prompt.
  if (!FileExists(path)) return true;
  while (!IsFileWritable(path))
    if (!AskRetry(FilesInaccessibleText("\r\n" + path))) return false;
  return true;
}

bool CheckProgramDirsWritable(const std::vector<std::string>& subfolders) {
  const std::string program = ProgramFolder();
  for (;;) {
    std::vector<std::string> failed;
    if (!IsDirWritable(program)) failed.push_back(program);
    for (const std::string& name : subfolders) {
      const std::string folder = JoinPath(program, ToSlashes(name));
      // An existing Metadata folder is walked and the folders at any depth below it are probed.
      // The other names get a single probe each, and a missing folder passes it.
      if (AsciiUpperCopy(name) == "METADATA" && DirectoryExists(folder)) {
        WalkFolder(folder, true, [&](const std::string& path, bool isFolder) {
          if (isFolder && !IsWorkFileExcluded(path) && !IsDirWritable(path)) failed.push_back(path);
        });
      } else if (!IsDirWritable(folder)) {
        failed.push_back(folder);
      }
    }
    if (failed.empty()) return true;
    if (!AskRetry(FoldersNotWritableText(ListOf(failed)))) return false;
  }
}

bool CheckFolderFilesAccessible(const std::string& folder) { return CheckFilesLoop(WorkFiles(folder, "*.*")); }

bool CheckFilesAccessibleByMask(const std::string& folder, const std::string& mask) {
  return CheckFilesLoop(WorkFiles(folder, mask));
}

bool CheckProgramFilesAccessible(int flags) {
  const std::string program = ProgramFolder();
  for (;;) {
    std::vector<std::string> failed;
    // Bit 1 looks at the direct subfolders only, since this walk is not recursive.
    if (flags & 1)
      WalkFolder(program, false, [&](const std::string& path, bool isFolder) {
        if (isFolder && !IsDirWritable(path)) failed.push_back(path);
      });
    if (flags & 2) {
      auto check = [&](const std::string& path, bool isFolder) {
        if (!isFolder && !IsWorkFileExcluded(path) && !IsFileWritable(path)) failed.push_back(path);
      };
      // Files lying directly in the program folder are checked without descending; depth is used
      // only for the five data folders below, which keeps unrelated subfolders out of the check.
      WalkFolder(program, false, check);
      // The names are appended without a separator, so this relies on ProgramFolder ending with a
      // delimiter.
      for (const char* sub : {"Forms", "Metadata", "Sprav", "Data", "Statinfo"})
        if (DirectoryExists(program + sub)) WalkFolder(program + sub, true, check);
    }
    if (failed.empty()) return true;
    bool retry = true;
    if (flags & 2) retry = AskRetry(FilesInaccessibleText(ListOf(failed)));
    if (flags & 1) retry = AskRetry(FoldersNotWritableText(ListOf(failed)));
    if (!retry) return false;
  }
}

}  // namespace zavek
