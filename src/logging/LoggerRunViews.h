#pragma once
// The logging views of the execution-time objects: what registration reads
// and counts on an operation, its data set and its external data sets, over
// the run-time objects themselves. The run-time side stands below logging,
// so it cannot implement the logging interfaces; one view object per
// run-time object does, and the agent finds the view of an object the rule
// engine or a parser hands in through the operation view.
//
//   TLoggerOperationView view(operation);
//   agent.SetOPI(&view);
//   agent.DSValues = view.DSValues();        // 6DS value groups
//   logger.OperLogStart(...);                // opens the logger files
//   view.ToRunTime();                        // file codes and logger files
//
// What the logger keeps on the delivered files (their codes and logger
// files) lives in the view while registration runs; ToRunTime hands it to
// the run-time files at the points where the session moves from one to the
// other. The record counters of a data set and the writers of the logger
// records are the run-time object's own: the view reads and writes them in
// place.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logging/LoggerAgent.h"
#include "logging/LoggerSeams.h"

namespace zavek {

class TMDEDataSet;
class TMDEDataSetKO;
class TMDEOperation;
class TMDEOperations;
class TLogger2;

class TLoggerDataSetKOView final : public ILoggerDataSetKO {
 public:
  explicit TLoggerDataSetKOView(TMDEDataSetKO& KO);

  TMDEDataSetKO& RunTime() const { return fKO; }

  const std::string& Id() const override { return fId; }
  const std::string& Name() const override { return fName; }
  // The delivered files as the run-time set lists them now; the entries
  // keep what the logger set on them until the list changes.
  std::vector<TLoggerKOFile>& Files() override;
  const TLoggerKOPosition& Position() const override;
  TBufferWriter*& BuffWriteLogKO() override;
  TBufferWriter* BuffWriteLogST() const override;
  const std::vector<std::string>& FieldIds() const override { return fFieldIds; }

  // The file codes and logger files into the run-time files, by position.
  void FilesToRunTime();

 private:
  bool FilesStale() const;

  TMDEDataSetKO& fKO;
  std::string fId;
  std::string fName;
  std::vector<std::string> fFieldIds;
  std::vector<TLoggerKOFile> fFiles;
  mutable TLoggerKOPosition fPos;
};

class TLoggerDataSetView final : public ILoggerDataSet, public ILoggerDSValues {
 public:
  explicit TLoggerDataSetView(TMDEDataSet& DS);

  TMDEDataSet& RunTime() const { return fDS; }

  const std::string& ModelId() const override { return fModelId; }
  const std::string& ModelName() const override { return fModelName; }
  const std::string& IdMDEDS() const override;
  const std::string& NumbInOperS() const override;
  enumTypeOperationData TypeOperationData() const override;
  enumRowState RowState() const override;
  void SetRowState(enumRowState State) override;
  int64_t RowCountBAD() const override;
  int64_t& RowErrorCount() override;
  int64_t& RowDSShowCount() override;
  bool& CurrRecHasError() override;
  int64_t& RowErrorNumbCurr() override;
  TBufferWriter*& BuffWriteLog() override;
  const std::vector<std::string>& FieldIds() const override { return fFieldIds; }
  TExpressionContext& Context() override;
  const TMDOErrors* Errors() const override;
  TExpressionContext* InstanceContext() override;
  const TMDOErrors* InstanceErrors() const override;
  std::string InstanceId() const override;
  std::string RuleText(int32_t InstIndex, int32_t RuleIndex) const override;

  // ILoggerDSValues: the values behind the 6DS groups, 8-bit.
  bool FieldForLog(std::string_view Id, TLoggerDSField& Out) override;
  std::string_view ConstValueForLog(std::string_view Id) override;
  std::string_view VarValueForLog(TMDOVar& Var, int32_t Index) override;

 private:
  TMDEDataSet& fDS;
  std::string fModelId;
  std::string fModelName;
  std::vector<std::string> fFieldIds;
  std::string fVarText;  // reused: the value text of a variable
};

class TLoggerOperationView final : public ILoggerOperation {
 public:
  explicit TLoggerOperationView(TMDEOperation& Op);
  ~TLoggerOperationView() override;

  TMDEOperation& RunTime() const { return fOp; }
  // The values of the operation's data set, for the agent's 6DS groups;
  // null when the operation has no data set.
  ILoggerDSValues* DSValues() const;
  TLoggerDataSetView* DataSetView(int32_t Index) const { return fDS[static_cast<size_t>(Index)].get(); }
  TLoggerDataSetKOView* DataSetKOView(int32_t Index) const { return fKO[static_cast<size_t>(Index)].get(); }

  // The file codes and logger files the logger set into the run-time
  // external sets.
  void ToRunTime();

  const std::string& UniqueID() const override { return fUniqueID; }
  const std::string& OperID() const override;
  int32_t Position() const override;
  enumTypeOperation TypeOperation() const override;
  enumTypeOperationData TypeOperationDataMax() const override;
  bool IndexingMode() const override;
  bool IndexBuilding() const override;
  enumControlTehnologyStepKind ControlStep() const override;
  void SetRowStateDSKO(enumRowState State) override;
  int32_t& StatIndex() override;
  void SetRowCountDSKO(int64_t Count) override;
  int32_t DataSetKOCount() const override { return static_cast<int32_t>(fKO.size()); }
  ILoggerDataSetKO* DataSetKO(int32_t Index) const override { return fKO[static_cast<size_t>(Index)].get(); }
  ILoggerDataSetKO* DSKOI_A() const override { return fMainKO; }
  int32_t DataSetCount() const override { return static_cast<int32_t>(fDS.size()); }
  ILoggerDataSet* DataSet(int32_t Index) const override { return fDS[static_cast<size_t>(Index)].get(); }

  bool ViewOf(const IParserOperation* Op) const override;
  ILoggerDataSet* DataSetViewOf(const IRunDataSetControl* DS) const override;
  ILoggerDataSetKO* DataSetKOViewOf(const IParserDataSetKO* KO) const override;

 private:
  TMDEOperation& fOp;
  std::string fUniqueID;
  std::vector<std::unique_ptr<TLoggerDataSetKOView>> fKO;
  std::vector<std::unique_ptr<TLoggerDataSetView>> fDS;
  TLoggerDataSetKOView* fMainKO = nullptr;
};

// The execution-time operations of a metadata, each with its view.
class TLoggerOperationListView final : public ILoggerOperationList {
 public:
  explicit TLoggerOperationListView(TMDEOperations& Ops);
  ~TLoggerOperationListView() override;

  int32_t Count() const override { return static_cast<int32_t>(fItems.size()); }
  ILoggerOperation* Item(int32_t Index) const override { return fItems[static_cast<size_t>(Index)].get(); }
  TLoggerOperationView& View(int32_t Index) const { return *fItems[static_cast<size_t>(Index)]; }
  // The view of a run-time operation; null when it is not in the list.
  TLoggerOperationView* ViewOf(const TMDEOperation* Op) const;

 private:
  std::vector<std::unique_ptr<TLoggerOperationView>> fItems;
};

// The session logger as the parsers see it: its main agent registers what
// belongs to no worker.
class TLogger2ParserView final : public IParserLogger {
 public:
  explicit TLogger2ParserView(TLogger2& Logger) : FLogger(Logger) {}
  // Raises while the logger is not started.
  IParserAgent& LAgent() override;

 private:
  TLogger2& FLogger;
};

}  // namespace zavek
