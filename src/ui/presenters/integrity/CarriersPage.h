#pragma once
// The carriers page "Управление сформированными носителями" without the
// main window's view: the creation folders of "_OutCD" that hold a carrier
// (a folder with "inf/HInfo.dat"), their date and time shown with colons,
// delete (to the desktop's trash), move with retry, and the choice of the
// files the hash command hashes.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TMDFile;

class ICarriersPageHost {
 public:
  virtual ~ICarriersPageHost() = default;
  // "_OutCD/" of the program folder.
  virtual std::string OutCDFolder() = 0;
  // The files of the folder can be written (the user may retry).
  virtual bool FolderFilesAccessible(const std::string& Folder) = 0;
  // The folder into the desktop's trash; false when it could not go.
  virtual bool MoveToTrash(const std::string& Folder) = 0;
  // The folder the user picks as move target; none when cancelled.
  virtual std::optional<std::string> ChooseTarget(const std::string& Start) = 0;
  // The system-resources text of the log entries.
  virtual std::string ResourcesText() = 0;
  // The sessions' output folder and the list of known sessions, which
  // "Очистить все" empties with the carriers.
  virtual std::string OutputFolder() = 0;
  virtual std::string ServiceFile() = 0;
  // The session begun again with everything cleared.
  virtual void NewSession() = 0;
  // The project's control file, held while a carrier moves.
  virtual void LockControlFile() = 0;
  virtual void UnLockControlFile() = 0;
  // The progress of a move, a step a file.
  virtual void BeginProgress(int32_t Count, const std::string& Text) = 0;
  virtual void IncProgress() = 0;
  virtual void EndProgress() = 0;
};

class TCarriersPagePresenter final : public TFlatViewRows {
 public:
  explicit TCarriersPagePresenter(ICarriersPageHost& Host);

  struct TCarrierRow {
    std::string Display;  // "dd.mm.yyyy hh:nn:ss"
    std::string Name;     // the folder's name on disk
  };
  void Refresh();
  const std::vector<TCarrierRow>& Carriers() const { return FRows; }
  // "dd.mm.yyyy hh.nn.ss" shows colons in its time; other names stay.
  static std::string DisplayName(const std::string& FolderName);

  // "Удалить носитель" and "Переместить носитель..." on a row; both refresh.
  void Delete(int Index);
  void Move(int Index);
  // "Очистить все": after the question, the output folder and "_OutCD"
  // emptied, the list of known sessions deleted and a new session begun;
  // false when the user said no.
  bool ClearAll();
  // Moves a folder: links are moved as links, never followed; throws on a
  // failure, leaving what was moved at the destination.
  // FileMoved is told after each file.
  static void MoveFolder(const std::string& Source, const std::string& Destination,
                         const std::function<void()>& FileMoved = {});
  // The files below the folder, all levels (links count as files).
  static int CountFiles(const std::string& Folder);

  // The files of a hash run: the selected ones, or every one when none is
  // selected (then AutoSelected); damaged files get no task.
  struct THashChoice {
    std::vector<TMDFile*> Tasks;
    bool AutoSelected = false;
  };
  static THashChoice ChooseHashFiles(const std::vector<TMDFile*>& Files);

  int ColumnCount() const override { return 1; }
  TViewColumn Column(int) const override { return {"Состав сформированных носителей", caLeft, 0}; }
  int FlatCount() const override { return static_cast<int>(FRows.size()); }
  std::string Text(TRowKey Row, int Column) const override;

 private:
  ICarriersPageHost& FHost;
  std::vector<TCarrierRow> FRows;
  std::string FTargetPath;
};

}  // namespace zavek
