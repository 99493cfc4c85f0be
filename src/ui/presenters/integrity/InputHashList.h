#pragma once
// The physical-integrity window "Контроль физической целостности" without
// Qt: the carriers with their files as a tree of rows, the start and stop
// button, the confirmations (per file and through the header box of
// "Соответствие"), the typed-in stated values, copy, clear, confirm all,
// the four exports and the archive progress bar. The list itself and the
// calculation are TInputHash's; this presenter only shows and drives them.
//
//   TInputHashPresenter window(list, services, {});
//   window.Activate();                // starts the calculation when needed
//   window.PressStart();              // "Стоп" while it runs
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "integrity/InputHash.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/presenters/common/ViewRows.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TInputHashPresenter final : public IViewRows {
 public:
  static constexpr const char* kCaption = "Контроль физической целостности";
  // The third letter is a Latin c, as users have always seen it.
  static constexpr const char* kStartText = "Раcчет хэш-функций";
  static constexpr const char* kStopText = "Стоп";
  enum TColumnId { icNumber, icName, icConfirm, icHashCalc, icHashEntry, icComment, icColumnCount };

  struct TOptions {
    // "Установить все соответствия" is offered (not in the session type of
    // the carrier-check workplace).
    bool ConfirmAllOffered = true;
    // Writes the electronic inventory to the file; unset: "в файл описи" is
    // not offered.
    std::function<bool(const std::string& FileName)> SaveInventory;
    // The wait animation while the files and archives are analysed for the
    // rows; unset: none.
    std::function<void(const std::string& Caption)> StartWait;
    std::function<void()> StopWait;
  };
  // ConfirmAllOffered of the session the application object runs (Running);
  // a program without one offers it.
  static bool ConfirmAllOfferedIn(std::optional<enumSessionType> Running) { return !Running || *Running != stLvlKO; }
  static constexpr const char* kAnalysisWait = "Анализ файлов и архивов";

  TInputHashPresenter(TInputHash& List, TPresenterServices& Services, TOptions Options);
  ~TInputHashPresenter() override;

  // Fills the rows (see TInputHash::UpdateView).
  void UpdateView(bool SelectOnly, int IndexPage);
  // The first showing: when some file lacks a value the calculation starts.
  void Activate();
  // The start button: starts a run, or stops the one going.
  void PressStart();
  void ClearList();     // asks first
  void ConfirmAll();    // asks first
  // Copies the focused cell (one row selected) or the selected rows.
  void Copy(const std::vector<TRowKey>& Selected, TRowKey Focused, int FocusedColumn);
  void ExportClipboard();
  void ExportTxt();
  void ExportToShablon();
  void ExportExcel();
  // A click on the "Соответствие" cell or the space key there.
  void ToggleConfirm(TRowKey Row);

  // The archive progress of one member: its byte count, the bytes done, the
  // end. Counts above what a bar holds are shown in thousands.
  void ArchiveProgressBegin(uint64_t Count);
  void ArchiveProgressPosition(uint64_t Done);
  void ArchiveProgressEnd();
  struct TBar {
    bool Visible = false;
    int Maximum = 0;
    int Position = 0;
    bool Small = false;  // counted in thousands
  };
  const TBar& ArchiveBar() const { return FArchiveBar; }
  // The run's bar: the manager's total, one step a task's part, full at the
  // end (Maximum 0: nothing counted yet).
  const TBar& RunBar() const { return FRunBar; }

  // What the window shows of its state.
  bool Running() const { return FList.Running(); }
  std::string StartCaption() const { return Running() ? kStopText : kStartText; }
  bool StartVisible() const { return FStartVisible; }
  bool CloseEnabled() const { return !Running(); }
  bool ExportEnabled() const { return !Running(); }
  bool ColumnVisible(int Column) const;
  bool ConfirmAllOffered() const { return FOptions.ConfirmAllOffered; }
  bool InventoryOffered() const { return static_cast<bool>(FOptions.SaveInventory); }
  TPresenterServices& Services() const { return FServices; }
  // The window closes only when no run goes.
  bool CanClose() const { return !Running(); }
  // The list's plain-text rendering: visible columns by tabs, CR LF lines.
  std::string ListText() const;
  // Told when the buttons or the rows change.
  std::function<void()> OnStateChanged;

  // ---- IViewRows
  int ColumnCount() const override { return icColumnCount; }
  TViewColumn Column(int Column) const override;
  std::string ColumnHint(int Column) const override;
  TCellCheck HeaderCheck(int Column) const override;
  bool SetHeaderCheck(int Column, bool Checked) override;
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;
  // A file's "Соответствие" cell has a box: a click toggles it.
  TCellCheck Check(TRowKey Row, int Column) const override;
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;
  std::optional<TRgb> Foreground(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;

  static constexpr TRgb kRed = 0xFF0000;

 private:
  const TInputHashRow& RowOf(TRowKey Key) const { return FList.Rows()[Key - 1]; }
  TMDFile* FileOf(TRowKey Key) const;
  std::string LineOf(TRowKey Key) const;
  void Refresh();
  void Changed();
  void RunStopped();
  std::string DefaultName(const char* Extension) const;
  std::optional<std::string> ChooseTarget(const char* Extension, const char* Filter);

  TInputHash& FList;
  TPresenterServices& FServices;
  TOptions FOptions;
  std::vector<TRowKey> FTop;                  // carrier rows
  std::vector<std::vector<TRowKey>> FChildren;  // by row index
  std::vector<TRowKey> FParent;               // by row index
  bool FStartVisible = false;
  TBar FArchiveBar;
  TBar FRunBar;
  IScheduler::TTimerId FRepaint = 0;
  // The manager's progress, told on its thread and shown on the main one.
  class TRunProgress;
  std::shared_ptr<TRunProgress> FRunProgress;
};

}  // namespace zavek
