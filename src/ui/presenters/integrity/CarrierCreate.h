#pragma once
// The window "Создание носителя" without Qt: it runs one carrier creation
// (TCarrierCreateRun) from its first showing, shows the status line and the
// overall progress, offers "Прервать" while the run goes and "Закрыть"
// afterwards, and asks about over-long carrier paths through the list
// window "Ошибка" (TLongPathsPresenter). A run that failed with a reported
// problem closes the window by itself; the caller gets the run's result (1
// done, -1 failed or broken off).
//
//   TCarrierCreatePresenter window(host, askLongPaths);
//   window.Run().Sessions = chosen;
//   window.Activate();            // the run, serving the main queue
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "carrierlayout/CreateCarrierRun.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class TFreeSpaceMonitor;

// The over-long path list "Ошибка": "№ п/п" with thousands separated and
// "Полный путь".
class TLongPathsPresenter final : public TFlatViewRows {
 public:
  static constexpr const char* kCaption = "Ошибка";
  static constexpr const char* kLabel =
      "       При формировании носителя будет превышена допустимая длина полного имени файла у следующих файлов "
      "данных ";
  explicit TLongPathsPresenter(const TLongPathList& List) : FList(List) {}
  int ColumnCount() const override { return 2; }
  TViewColumn Column(int Column) const override;
  int FlatCount() const override { return static_cast<int>(FList.size()); }
  std::string Text(TRowKey Row, int Column) const override;
  // The longest path, in characters: the path column is made that wide.
  size_t LongestPath() const;

 private:
  const TLongPathList& FList;
};

class TCarrierCreatePresenter final : public ICarrierCreateObserver {
 public:
  static constexpr const char* kCaption = "Создание носителя";
  static constexpr const char* kBreakText = "Прервать";
  static constexpr const char* kCloseText = "Закрыть";
  // The list window's answer: true goes on, false ("OK") stops the run
  // before anything is laid out.
  using TAskLongPaths = std::function<bool(TLongPathsPresenter& List)>;

  // ServiceFolder: the run's service folder, where the carriers' files are
  // packed before they are laid out.
  TCarrierCreatePresenter(ICarrierLayoutHost& Host, const std::string& ServiceFolder, TAskLongPaths AskLongPaths);
  ~TCarrierCreatePresenter() override;

  // The run to set up before the first showing.
  TCarrierCreateRun& Run() { return *FRun; }

  // The first showing starts the run and returns once it has ended; later
  // showings do nothing.
  void Activate();
  // "Прервать" while the run goes, "Закрыть" afterwards.
  void PressButton();
  // The window has closed: after a run that logged its start, the system's
  // resources go to the log once more, beside the start's.
  void Closed();

  bool Running() const { return FRunning; }
  bool Finished() const { return FFinished; }
  std::string ButtonText() const { return FFinished ? kCloseText : kBreakText; }
  bool ButtonEnabled() const { return !FBreaking || FFinished; }
  bool CanClose() const { return !FRunning; }
  // The window has asked to close (after "Закрыть", or by itself after a
  // failed run).
  bool CloseRequested() const { return FCloseRequested; }
  // 1 done, -1 failed or broken off; 0 before the run ended.
  int Result() const { return FResult; }

  const std::string& Status() const { return FStatus; }
  int ProgressMax() const { return FProgressMax; }
  int ProgressPosition() const { return FProgressPos; }
  // The packing progress of one file, in thousands above what a bar holds.
  void FileProgressBegin(uint64_t Bytes);
  void FileProgressPosition(uint64_t Done);
  int FileProgressMax() const { return FFileMax; }
  int FileProgressPos() const { return FFilePos; }

  // Told when anything shown changed.
  std::function<void()> OnStateChanged;

  // ---- ICarrierCreateObserver
  void SetStatus(const std::string& Text) override;
  bool ConfirmLongPaths(const TLongPathList& List) override;
  void ProgressMax(int Value) override;
  void ProgressStep() override;

 private:
  void Changed();

  TAskLongPaths FAskLongPaths;
  std::unique_ptr<TCarrierCreateRun> FRun;
  bool FStarted = false, FRunning = false, FFinished = false, FBreaking = false, FCloseRequested = false;
  bool FClosed = false;
  int FResult = 0;
  std::string FStatus;
  int FProgressMax = 1, FProgressPos = 0;
  int FFileMax = 0, FFilePos = 0;
  bool FFileSmall = false;
};

// The media sizes "Создать носитель" offers, in menu order.
struct TCarrierMediaItem {
  const char* Caption;
  TExternalStorageType MediaType;
};
inline constexpr TCarrierMediaItem kCarrierMedia[] = {
    {"диск CD (650 Мб)", estCD},      {"диск DVD (4400 Мб)", estDVD},     {"диск BD (25 Гб)", estBD},
    {"диск BDDL (50 Гб)", estBDL},    {"диск BDXL (100 Гб)", estBDXL},
};

// What a carrier run of the program reaches: a compressor of its own, the
// integrity tool beside the program for the hash lists, and the two
// inventory report makers, read on first use from the forms folder (none
// when their templates cannot be read: the carriers then get no inventory).
class TProgramCarrierLayoutHost final : public ICarrierLayoutHost {
 public:
  // ServiceFolder: the run's service folder, where the integrity tool works.
  // FreeSpace: the main window's free-space watch, asked before each file
  // on the main thread (where it lives and asks the user); nullptr: none.
  explicit TProgramCarrierLayoutHost(const std::string& ServiceFolder, TFreeSpaceMonitor* FreeSpace = nullptr);
  ~TProgramCarrierLayoutHost() override;
  ICarrierCompressor& Compressor() override;
  TMDReport* ReportMakerED() override;
  TMDReport* ReportMakerExpansion() override;
  IFileHashTool& HashTool() override;
  ICarrierFreeSpace* FreeSpace() override;

 private:
  struct TParts;
  std::unique_ptr<TParts> FParts;
};

}  // namespace zavek
