#pragma once
// Messages and prompts of the program over the platform's DialogPresenter
// (ShowTaskMessage, ShowError there). Every message is logged. In a run
// without a person (batch, hidden run, automation) no dialog is shown: each
// message takes its default answer at once, and a retry-or-stop prompt
// answers "Отмена", so an unattended run never waits and never loops.
//
//   InstallProgramDialogs(&qtPresenter);    // the window program; nullptr: console
//   if (!WaitFileAccessible(path)) return;  // "Повторить" / "Отмена"
#include <string>
#include <vector>

#include "platform/DialogPresenter.h"

namespace zavek {

// Installs the program's presenter: unattended runs answer at once, others
// go to inner (nullptr: the console presenter).
void InstallProgramDialogs(DialogPresenter* inner);

int ShowWarning(const std::string& text, unsigned buttons = tbOk, const std::string& title = {});
int ShowInformation(const std::string& text, unsigned buttons = tbOk, const std::string& title = {});
int ShowConfirmation(const std::string& text, unsigned buttons = tbOk, const std::string& title = {});
// True when "Да" was answered.
bool AskConfirmation(const std::string& text, const std::string& title = {});
// A message that closes itself after the seconds: 3 when "Отмена" was
// answered, 5 for "Повторить", the default otherwise (and always in an
// unattended run).
int ShowTimedTaskMessage(const std::string& caption, const std::string& text, int kind, unsigned buttons,
                         int defaultResult, int seconds, const std::string& title = {});

// ---- Probes (never raise: a failure counts as not accessible)
// Opened for writing with nobody else holding it.
bool IsFileWritable(const std::string& path);
bool FileExistsAndWritable(const std::string& path);
// True for a missing folder; otherwise a probe file can be made and removed.
bool IsDirWritable(const std::string& folder);
// The program's own files that the checks leave out: the executable, its
// libraries, its logs, its lock file and the "ПУРЦБ" folders.
bool IsWorkFileExcluded(const std::string& path);

// ---- Retry-or-stop prompts ("Повторить" checks again, anything else: False)
bool WaitFileAccessible(const std::string& path);
bool CheckProgramDirsWritable(const std::vector<std::string>& subfolders);
bool CheckFolderFilesAccessible(const std::string& folder);
bool CheckFilesAccessibleByMask(const std::string& folder, const std::string& mask);
// flags: 1 the program folder's subfolders, 2 the internal files.
bool CheckProgramFilesAccessible(int flags);

// The two prompt texts with the list of offenders (each preceded by "\r\n").
std::string FilesInaccessibleText(const std::string& list);
std::string FoldersNotWritableText(const std::string& list);

}  // namespace zavek
