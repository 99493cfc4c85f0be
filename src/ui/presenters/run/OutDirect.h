#pragma once
// "Настройки вывода": where the results of the coming run go, per data set.
// ТОРВ offers five exclusive directions, ОЛМ the two switches "Файл" and
// "СУБД", ПЛ only lists the data sets. The database options need a working
// connection; the choice is a working copy that only OK writes into the
// metadata and the project, and every click can be taken back.
//
//   TOutDirectPresenter p(model);
//   p.Open();                         // connection state, working copy, rows
//   p.Click(optionRow);               // a direction chosen
//   if (p.Ok()) close();              // written; false: refused, see Status
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/AppParams.h"
#include "ui/presenters/common/ViewRows.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

struct TOutDirectDataSet {
  std::string Id;
  std::string Name;
  enumOutDirect Direction = odrFile;
  // A data set without fields: never shown, never written.
  bool Virtual = false;
};

class IOutDirectModel {
 public:
  virtual ~IOutDirectModel() = default;
  virtual TAppMode Mode() = 0;
  // The metadata's data sets in order, and a direction written there.
  virtual std::vector<TOutDirectDataSet> DataSets() = 0;
  virtual void SetDirection(int Index, enumOutDirect Direction) = 0;
  // The project's requested data sets, one per metadata data set: the model
  // name and the direction.
  virtual std::vector<std::pair<std::string, enumOutDirect>> ProjectDataSets() = 0;
  virtual void SetProjectDirection(int Index, enumOutDirect Direction) = 0;
  // The database description the CFG names; empty: none.
  virtual std::string DBDescription() = 0;
  virtual bool DescriptionExists() = 0;
  virtual bool DescriptionWritable() = 0;
  virtual std::string DBName() = 0;
  // A test connection of the database writer; may raise.
  virtual bool TryConnect() = 0;
  virtual bool Connected() = 0;
  virtual void SetConnected(bool Connected) = 0;
  // The directions of the CFG file the project was loaded from; none when it
  // cannot be found or read.
  virtual std::optional<std::vector<enumOutDirect>> CfgDirections() = 0;
  virtual void Log(const std::string& Text) = 0;
};

// The direction's code as the dialog shows and logs it ("FILE", "DBALL";
// empty for none and unknown).
const char* OutDirectCode(enumOutDirect Direction);

// The ОЛМ question about data sets that write plain files: -1 when none
// does, else the answer (1 "ОК": keep FILE and run, 2 "Отмена").
int ConfirmFileOutDirectForOLM(const std::vector<TOutDirectDataSet>& DataSets);

class TOutDirectPresenter final : public IViewRows {
 public:
  static constexpr const char* kCaption = "Настройки вывода";
  // The database state shown in the status line.
  enum TDBState { dbNone = 0, dbMissing = 1, dbFailed = 2, dbConnected = 3, dbBusy = 4 };

  explicit TOutDirectPresenter(IOutDirectModel& Model);

  void Open();
  // A click on an option row: ТОРВ chooses its direction, ОЛМ toggles its
  // switch; disabled options and other rows ignore it.
  void Click(TRowKey Option);
  bool CanUndo() const { return !FUndo.empty(); }
  void Undo();
  // "Восстановить из CFG": the CFG's directions become the working choice;
  // nothing is written before OK. True: the user kept FILE in ОЛМ, the
  // choice was written (metadata and project) and the run is to start at
  // once (StartRequested).
  bool RestoreFromCfg();
  bool StartRequested() const { return FStartRequested; }
  // "Переподключить" (only with a description): a new test and its report.
  void Reconnect();
  bool CanReconnect();
  // OK: writes the choice; false when a touched ОЛМ data set has neither
  // switch (the status line says which).
  bool Ok();

  TDBState DBState() const { return FState; }
  bool IsConnected() const { return FConnected; }
  // The status line, and its full text as the hint.
  const std::string& Status() const { return FStatus; }
  enumOutDirect Working(int Index) const { return FWorking.at(static_cast<size_t>(Index)); }
  // The option rows of a data set row in order.
  std::vector<TRowKey> Options(int DataSetRow) const;
  bool Enabled(TRowKey Option) const;

  // IViewRows
  int ColumnCount() const override { return 2; }
  TViewColumn Column(int Column) const override;
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;
  TCellCheck Check(TRowKey Row, int Column) const override;
  std::optional<TRgb> Foreground(TRowKey Row, int Column) const override;
  // A disabled option is grey and italic.
  bool Italic(TRowKey Row, int Column) const override { return Column == 0 && Foreground(Row, 0).has_value(); }
  bool SetCheck(TRowKey Row, int Column, bool Checked) override;

 private:
  struct TOption {
    const char* Code;
    enumOutDirect Direction;
  };
  struct TUndoStep {
    int DataSet;
    bool File, Db;
  };
  void CheckDB();
  void UpdateStatus();
  void InitWorking();
  // Direction as a data set without a database connection writes it in ОЛМ
  // (DB and DBALL become FILEDB, logged).
  enumOutDirect WithoutDatabase(const std::string& Id, enumOutDirect Direction, bool Connected);
  // The metadata's directions become the project's, each change logged.
  void WriteProjectDirections();
  std::vector<TOption> OptionsOf() const;
  int Shown(int Row) const { return FShown.at(static_cast<size_t>(Row)); }
  bool OptionChecked(int Row, int Option) const;
  bool OptionEnabled(int Option) const;

  IOutDirectModel& FModel;
  TAppMode FMode = apmZAVEKTORV;
  std::vector<TOutDirectDataSet> FDataSets;
  std::vector<int> FShown;  // the metadata positions of the rows
  std::vector<enumOutDirect> FWorking;
  std::vector<enumOutDirect> FBase;  // at opening or after a restore
  std::vector<bool> FFile, FDb, FTouched;
  std::vector<TUndoStep> FUndo;
  TDBState FState = dbNone;
  bool FConnected = false;
  bool FIsCheck = false;
  bool FStartRequested = false;
  std::string FStatus;
};

}  // namespace zavek
