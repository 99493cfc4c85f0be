#pragma once
// The sessions page "Просмотр сеансов контроля" without the main window's
// view: the sessions of "SessionsDSInfo.xml" whose folder under the output
// folder holds "OutInfo.xml", one row each, with its date, description and
// state; the refresh that drops the sessions gone from the disk (the file
// rewritten, or deleted when none is left) and keeps the focused session;
// and the rescan, which turns the folder watches off while it runs and on
// again however it ends.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "carrierlayout/CreateCarrierRun.h"
#include "reports/SessionFolders.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TFLCollectOutSessionDSInfo;
class TFLDataset;
class TFLOutSessionDSInfo;

// What the page needs of the main window.
class ISessionsPageHost {
 public:
  virtual ~ISessionsPageHost() = default;
  // "SessionsDSInfo.xml" of the program folder, and the output folder (with
  // its delimiter).
  virtual std::string ServiceFile() = 0;
  virtual std::string OutputFolder() = 0;
  // The watches of the output and program folders.
  virtual void SetWatches(bool On) = 0;
  // The output folder's scan into the service file: 0, or -1 when it failed.
  // Saved: the list as the scan wrote it, when it wrote one (the page shows
  // it without reading the file back).
  virtual int ScanOutputFolder(std::unique_ptr<TFLCollectOutSessionDSInfo>& Saved) = 0;
  // The files of a session folder can be written (the user may retry).
  virtual bool FolderFilesAccessible(const std::string& Folder) = 0;
  // The folder the user picks to add; none when cancelled.
  virtual std::optional<std::string> ChooseSessionFolder() = 0;
  // Adds the folder as a linked session: 0, or -1 when it was refused.
  virtual int AddSessionFolder(const std::string& Folder) = 0;
  // The output folder can be written (the user may retry); a rescan and an
  // adding of a session write into it.
  virtual bool OutputFolderWritable() = 0;
  // Opens the file in the desktop's program for it; false when it could not.
  virtual bool OpenDocument(const std::string& Path) = 0;
  // Runs the disk work of a refresh (it touches no view) and returns once
  // it has ended; the window's host runs it on a thread of its own while the
  // GUI thread keeps serving its events. A failure of Work passes on here.
  virtual void OffTheGuiThread(const std::function<void()>& Work) { Work(); }
};

class TSessionsPagePresenter final : public IViewRows {
 public:
  enum TColumnId { scLine0, scLine1, scDate, scContent, scColumnCount };
  static constexpr TRgb kRed = 0xFF0000;
  static constexpr TRgb kBrown = 0xA52A2A;

  // Check boxes only in the credit organisations' work mode.
  TSessionsPagePresenter(ISessionsPageHost& Host, bool CheckBoxes);
  ~TSessionsPagePresenter() override;

  // Sessions are ticked (for a carrier) only in the credit organisations'
  // work mode.
  bool CheckBoxes() const { return FCheckBoxes; }
  // Asked for while a refresh or a rescan runs (their waits serve the main
  // queue, and with it the folder watches), the refresh follows it, once.
  void Refresh();
  // "Перечитать сеансы"; the result of the scan. -1 at once while a scan
  // runs; while a refresh runs, -1 too, and the rescan follows the refresh.
  int Rescan();
  // "Добавить сеанс": a refused folder is followed by a rescan.
  void AddSession();
  // "Удалить" on a session row: asks first; a linked session loses its link
  // only, never what it points to.
  void DeleteSession(TRowKey Row);
  // "Протокол контроля" on a session row: its protocols go to the viewer,
  // which says whether it showed them; a session without protocols says
  // "Информация о протоколах отсутствует.". False when nothing was shown.
  using TViewer = std::function<bool(const std::vector<std::string>& Protocols)>;
  bool ShowProtocol(TRowKey Row, const TViewer& Viewer);
  // "Опись" on a session row: its "attachED.html" opened on the desktop, or
  // a warning that it could not be.
  bool ShowInventory(TRowKey Row);
  // The commands of the focused row: "Протокол контроля", "Опись" and
  // "Удалить" need a session row whose output info is there, "Статистика по
  // сессии" one with its statistics; none while the program is updating.
  bool CanOpenSession(bool Updating) const;
  bool CanShowStatistics(bool Updating) const;
  // The sessions ticked for a carrier (a partly ticked one too), each with
  // the data sets whose rows are not ticked.
  std::vector<TChosenSession> ChosenSessions() const;
  // Some session is ticked for a carrier: "Создать носитель" is offered
  // only then.
  bool HasChosenSessions() const;
  // The list of known sessions back to its file, with what a carrier run
  // noted in the records (name conflicts).
  void SaveSessionList();

  // The focused session (kRootRow: none); a refresh keeps it by its folder.
  void SetFocused(TRowKey Row) { FFocused = Row; }
  TRowKey Focused() const { return FFocused; }
  // The session of a session row.
  const TItemOutInfo& Session(TRowKey Row) const { return *FRows[SessionIndex(Row)].Item; }
  bool IsSessionRow(TRowKey Row) const { return Row != kRootRow && (Row >> kChildShift) == 0; }
  int SessionCount() const { return static_cast<int>(FRows.size()); }

  // A folder name longer than 17 characters shows colons in its time.
  static std::string DisplayName(const std::string& SnsName);

  int ColumnCount() const override { return scColumnCount; }
  TViewColumn Column(int Column) const override;
  // A session's data-set rows are read from its "OutInfo.xml" when the row
  // is first opened or checked.
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  bool HasChildren(TRowKey Row) const override;
  bool CanFetchMore(TRowKey Parent) const override;
  void FetchMore(TRowKey Parent) override;
  std::string Text(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;
  std::optional<TRgb> Foreground(TRowKey Row, int Column) const override;

 private:
  // A row's key: the session (from 1) in the low 24 bits, its data set
  // (from 1) in the next 16, and below a data set 1 for the grouping row
  // "Состав обрабатываемых файлов" or 2 + n for its file n from bit 40 up.
  static constexpr int kChildShift = 24;
  static constexpr int kSubShift = 40;
  static_assert(sizeof(TRowKey) >= 8, "the row keys need 64 bits");
  static TRowKey SubOf(TRowKey Row) { return Row >> kSubShift; }
  static size_t ChildIndex(TRowKey Row) { return size_t(((Row >> kChildShift) & 0xFFFF) - 1); }
  static TRowKey DataSetRowOf(TRowKey Row) { return Row & ((TRowKey(1) << kSubShift) - 1); }
  enum TChildKind { ckDataSet, ckLoadFailed, ckNoData };
  struct TChildRow {
    TChildKind Kind;
    const TFLDataset* DataSet;
    bool Checkable;
    bool Checked;
    // The processed data files of the data set (UTF-8), under its grouping
    // row; none: no grouping row.
    std::vector<std::string> Files = {};
  };
  struct TSessionRow {
    TItemOutInfo* Item;
    const TFLOutSessionDSInfo* Record;
    bool Checkable;
    bool Checked;
    bool Loaded = false;
    std::vector<TChildRow> Children;
  };
  // What a refresh reads from the disk, before the page takes it.
  struct TRead {
    std::unique_ptr<TFLCollectOutSessionDSInfo> All;
    std::unique_ptr<TCollectOutInfo> Collect;
    std::vector<TSessionRow> Rows;
    bool Damaged = false;
    bool ListRead = true;  // false: the list file could not be reached
  };
  // Given: the list as just written, or none to read it from File.
  void ReadSessions(const std::string& File, const std::string& Out, std::unique_ptr<TFLCollectOutSessionDSInfo> Given,
                    TRead& Read) const;
  void RefreshWith(std::unique_ptr<TFLCollectOutSessionDSInfo> Given);
  // One read and reset of the page; true when the list file was damaged.
  bool ReadAndShow(std::unique_ptr<TFLCollectOutSessionDSInfo> Given);
  size_t SessionIndex(TRowKey Row) const { return size_t((Row & ((TRowKey(1) << kChildShift) - 1)) - 1); }
  std::string State(const TSessionRow& Row) const;
  std::string ChildText(const TSessionRow& Session, const TChildRow& Child, int Column) const;
  void LoadChildren(size_t Session);

  ISessionsPageHost& FHost;
  bool FCheckBoxes;
  std::unique_ptr<TFLCollectOutSessionDSInfo> FAllSessions;
  std::unique_ptr<TCollectOutInfo> FCollect;
  std::vector<TSessionRow> FRows;
  TRowKey FFocused = kRootRow;
  bool FListRead = true;
  enum TBusy { bsIdle, bsReading, bsScanning };
  TBusy FBusy = bsIdle;
  bool FRefreshAgain = false;  // a refresh asked for while busy
  bool FRescanAfter = false;   // a rescan asked for while a refresh read
};

}  // namespace zavek
