/*
 * Keeps the list of creation folders that hold a carrier and carries out delete, move and clear on
 * them. Refresh rebuilds the rows from disk, and a command that has changed the disk ends by
 * calling it, so a row index holds only until then. Delete and Move therefore work on a copy of
 * the row and look at the disk again before they act. MoveFolder and CountFiles treat links alike,
 * one step for each, so the progress total fits the steps of the move.
 */
#include "ui/presenters/integrity/CarriersPage.h"

#include <algorithm>
#include <cerrno>

#include "carriers/MDFile.h"
#include "integrity/CarrierHash.h"
#include "platform/DialogPresenter.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "platform/FileOps.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"

namespace zavek {
namespace {

// Neighbouring and trailing blanks give empty parts, which lets DisplayName tell one blank from
// several: "a b" gives two parts, "a " gives "a" and an empty one, and an empty string gives one
// empty part.
std::vector<std::string> CarriersSplitBlank(const std::string& s) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= s.size()) {
    const size_t blank = s.find(' ', start);
    parts.push_back(s.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return parts;
}

}  // namespace

// Only a reference to the host is kept, so the host must outlive the presenter. The list is empty
// until the first Refresh.
TCarriersPagePresenter::TCarriersPagePresenter(ICarriersPageHost& Host) : FHost(Host) {}

std::string TCarriersPagePresenter::DisplayName(const std::string& FolderName) {
  const std::vector<std::string> parts = CarriersSplitBlank(FolderName);
  if (parts.size() != 2) return FolderName;
  std::string time = parts[1];
  std::replace(time.begin(), time.end(), '.', ':');
  return parts[0] + " " + time;
}

// Failures on the way are logged and do not stop the rest, so true means that the user agreed, not
// that everything is gone.
bool TCarriersPagePresenter::ClearAll() {
  if (!AskConfirmation("Вы уверены, что хотите удалить все подготовленные сеансы и носители?")) return false;
  // Each folder is emptied by removing it (links inside are removed, never
  // followed) and making it again.
  for (const std::string& folder : {FHost.OutputFolder(), FHost.OutCDFolder()}) {
    const std::string path = ExcludeTrailingPathDelimiter(folder);
    // A folder that is not there is no failure, and after a failed removal MakeFolders is still
    // called.
    if (DirectoryExists(path) && !ShellDeleteFolder(path))
      LogText(StrFormat("Не удалось удалить каталог \"%s\".", path.c_str()));
    std::string error;
    if (!MakeFolders(path, error)) LogText(error);
  }
  if (IsExistingFile(FHost.ServiceFile())) DeleteFileOrLog(FHost.ServiceFile());
  FHost.NewSession();
  Refresh();
  return true;
}

// Looks two levels down, creation folder and then carrier folder, for "inf/HInfo.dat". The rows
// are cleared first, so a missing "_OutCD" leaves an empty list. The early clearing and the refill
// both lie between the two reset notifications.
void TCarriersPagePresenter::Refresh() {
  NotifyBeginReset();
  FRows.clear();
  const std::string out = IncludeTrailingPathDelimiter(FHost.OutCDFolder());
  if (FilesKindOf(out) == TFileKind::Folder) {
    LogText(StrFormat("Сканирование каталога %s", out.c_str()));
    std::vector<std::string> all, names;
    (void)Files().List(out, all);  // a folder that cannot be read lists no carrier
    // Asked without following links: a link to a folder gives no row here, while the carrier
    // folders one level below are asked with the default.
    for (const std::string& name : all)
      if (FilesKindOf(out + name, false) == TFileKind::Folder) names.push_back(name);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::vector<std::string> inside, carriers;
      (void)Files().List(out + name, inside);
      for (const std::string& c : inside)
        if (FilesKindOf(out + name + "/" + c) == TFileKind::Folder) carriers.push_back(c);
      std::sort(carriers.begin(), carriers.end());
      // The first carrier found is enough: a creation folder with two of them still gives one row,
      // and the log names only the first in sorted order.
      for (const std::string& c : carriers)
        if (IsExistingFile(out + name + "/" + c + "/inf/HInfo.dat")) {
          LogText(StrFormat("Найден носитель %s", (out + name + "/" + c).c_str()));
          FRows.push_back({DisplayName(name), name});
          break;
        }
    }
  }
  NotifyEndReset();
}

void TCarriersPagePresenter::Delete(int Index) {
  if (Index < 0 || Index >= FlatCount()) return;
  // A copy, not a reference: Refresh clears FRows, and the name is still needed for the log entry
  // after it.
  const TCarrierRow row = FRows[size_t(Index)];
  // The folder as it is named on disk.
  const std::string folder = IncludeTrailingPathDelimiter(FHost.OutCDFolder()) + row.Name;
  if (FilesKindOf(folder) != TFileKind::Folder) {
    ShowInformation(StrFormat("Носитель \"%s\" отсутствует на жестком диске и будет удален из списка.", folder.c_str()),
                    tbOk, "Носитель не найден.");
  } else {
    if (!FHost.FolderFilesAccessible(folder)) return;
    if (ShowConfirmation(StrFormat("Вы уверены, что хотите удалить носитель \"%s\"?", folder.c_str()), tbYes | tbNo) !=
        mrYes)
      return;
    // On failure the list is read again, as the folder may have changed, and the log entry about
    // the deletion is not reached.
    if (!FHost.MoveToTrash(folder)) {
      ShowError(StrFormat("Не удалось удалить носитель \"%s\"", folder.c_str()));
      Refresh();
      return;
    }
    ShowInformation("Носитель успешно удален!");
  }
  Refresh();
  LogText(StrFormat("Носитель информации \"%s\" удален. %s", row.Name.c_str(), FHost.ResourcesText().c_str()));
}

// For a folder with one file, one link and a subfolder of two files the result is 1 + 1 + 2 = 4. A
// folder that cannot be listed adds nothing and raises no error.
int TCarriersPagePresenter::CountFiles(const std::string& Folder) {
  // Every entry below the folder but the folders themselves; a link counts
  // as one and is not entered.
  int count = 0;
  std::vector<std::string> names;
  if (!Files().List(Folder, names)) return count;
  for (const std::string& name : names) {
    const std::string path = JoinPath(Folder, name);
    if (FilesKindOf(path, false) == TFileKind::Folder)
      count += CountFiles(path);
    else
      ++count;
  }
  return count;
}

// Can be run again after a failure: renamed files are no longer in the source, copied ones are
// copied over again, and a link already made is left alone. Each Check throws on an error, which
// ends the whole recursion.
void TCarriersPagePresenter::MoveFolder(const std::string& Source, const std::string& Destination,
                                        const std::function<void()>& FileMoved) {
  // Every file is in its new place before the source goes: a file that
  // cannot be moved or copied stops the move with the system's text, and the
  // carrier stays where it was.
  const std::function<void(const std::string&, const std::string&)> move = [&](const std::string& from,
                                                                             const std::string& to) {
    // Made before the listing, so that an empty folder arrives at the destination too.
    Files().MakeFolders(to).Check();
    std::vector<std::string> names;
    Files().List(from, names).Check();
    for (const std::string& name : names) {
      const std::string source = JoinPath(from, name), target = JoinPath(to, name);
      TFileStatus status;
      Files().Stat(source, status, false).Check();
      if (status.Kind == TFileKind::Link) {
        // A link goes as a link: what it points to stays where it is.
        if (FilesKindOf(target, false) == TFileKind::None) {
          std::string link;
          Files().ReadLink(source, link).Check();
          Files().MakeLink(link, target).Check();
        }
        if (FileMoved) FileMoved();
      } else if (status.Kind == TFileKind::Folder) {
        move(source, target);
      } else {
        // A rename replaces a file the target holds; across file systems the
        // copy does the same.
        if (const TFilesResult renamed = Files().Rename(source, target); !renamed) {
          // EXDEV means that the two paths lie on different file systems, where only a copy can
          // help; every other error throws here. A copied file stays in the source until the whole
          // tree is removed at the end.
          if (renamed.Code() != EXDEV) renamed.Check();
          Files().Copy(source, target, TCopyMode::Overwrite).Check();
        }
        if (FileMoved) FileMoved();
      }
    }
  };
  move(ExcludeTrailingPathDelimiter(Source), ExcludeTrailingPathDelimiter(Destination));
  // Takes away what the moves left behind: the emptied folders, the links, and the files that were
  // copied instead of renamed.
  if (!RemoveFolderTree(Source)) throw std::runtime_error(StrFormat("Каталог \"%s\" не удалён.", Source.c_str()));
}

void TCarriersPagePresenter::Move(int Index) {
  if (Index < 0 || Index >= FlatCount()) return;
  const TCarrierRow row = FRows[size_t(Index)];
  // The project's control file stays held for the whole command, however it
  // ends.
  FHost.LockControlFile();
  // Releases the control file on each early return below as well as on an exception.
  struct TUnlock {
    ICarriersPageHost& Host;
    ~TUnlock() { Host.UnLockControlFile(); }
  } unlock{FHost};
  const std::string source = IncludeTrailingPathDelimiter(FHost.OutCDFolder()) + row.Name;
  if (FilesKindOf(source) != TFileKind::Folder) {
    const std::string text =
        StrFormat("Носитель \"%s\" отсутствует на жестком диске и будет удален из списка.", source.c_str());
    ShowInformation(text, tbOk, "Носитель не найден.");
    LogText(text);
    Refresh();
    return;
  }
  if (!FHost.FolderFilesAccessible(source)) {
    Refresh();
    return;
  }
  // The target picked last time is offered again; a blank or one-character path, such as "/",
  // falls back to the carriers' own folder.
  if (FTargetPath.find_first_not_of(' ') == std::string::npos || FTargetPath.size() <= 1)
    FTargetPath = FHost.OutCDFolder();
  const std::optional<std::string> chosen = FHost.ChooseTarget(FTargetPath);
  if (!chosen || chosen->size() <= 1) {
    Refresh();
    return;
  }
  // Remembered even if the checks below refuse it. The closing delimiter is needed because the
  // row's name is appended directly.
  FTargetPath = IncludeTrailingPathDelimiter(*chosen);
  // The choice may take a while: the carrier may have gone meanwhile.
  if (FilesKindOf(source) != TFileKind::Folder) {
    ShowError(StrFormat("По какой-то причине носитель не найден по пути: \"%s\"", source.c_str()));
    Refresh();
    return;
  }
  if (FilesKindOf(FTargetPath) != TFileKind::Folder) {
    ShowError(StrFormat("Не возможно переместить носитель по выбранному пути: \"%s\"", FTargetPath.c_str()));
    Refresh();
    return;
  }
  const std::string destination = FTargetPath + row.Name + "/";
  // Each retry counts the files anew, since the failed attempt may already have moved some of
  // them.
  for (;;) {
    try {
      FHost.BeginProgress(CountFiles(source), "Перенос носителя");
      // Unwinding destroys this object before the catch block runs, so the progress is closed by
      // the time the user is asked to retry.
      struct TEnd {
        ICarriersPageHost& Host;
        ~TEnd() { Host.EndProgress(); }
      } end{FHost};
      MoveFolder(source, destination, [this] { FHost.IncProgress(); });
      ShowInformation(StrFormat("Носитель успешно перемещен в каталог \"%s\".", destination.c_str()));
      LogText(StrFormat("Носитель информации \"%s\" перемещен в каталог \"%s\".", row.Name.c_str(), destination.c_str()));
      break;
    } catch (const std::exception& e) {
      if (ShowConfirmation(StrFormat("Ошибка: %s\r\nПовторить?", e.what()), tbYes | tbNo) != mrYes) break;
    }
  }
  Refresh();
}

// AutoSelected looks at the selection alone, not at Tasks: it is true for an empty list, and false
// if the only selected file is a damaged one.
TCarriersPagePresenter::THashChoice TCarriersPagePresenter::ChooseHashFiles(const std::vector<TMDFile*>& Files) {
  THashChoice choice;
  choice.AutoSelected = std::none_of(Files.begin(), Files.end(), [](const TMDFile* f) { return f->Selected(); });
  choice.Tasks = HashTaskFiles(Files);
  return choice;
}

// The column is ignored because there is just one. The key must belong to a present row; nothing
// is checked here.
std::string TCarriersPagePresenter::Text(TRowKey Row, int) const { return FRows[size_t(IndexOfKey(Row))].Display; }

}  // namespace zavek
