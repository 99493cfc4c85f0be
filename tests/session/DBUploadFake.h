#pragma once
// A strict recording database upload. Every writer it makes is named by the
// order of making ("w0", "w1", …) and writes each call into one log, in the
// order the calls came from whichever thread: "w1 extract 0:3 rows 12 bad 1"
// for the first data set's rows of block 3 of file 0. A block's upload
// reports the rows it extracted as loaded.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "metadata/model/MDODataset.h"
#include "parsing/BlockDescriptor.h"
#include "datafiles/BufferWriter.h"
#include "platform/Mutex.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEOperation.h"
#include "session/DBBlockWriter.h"

namespace zavek::testing {

class TRecordingDBUpload final : public IDBUpload {
 public:
  // What the writers answer.
  bool OperationModes = true;
  bool Connects = true;
  bool ImportAllowed = true;
  // Called with each logged call (after logging); may raise.
  std::function<void(const std::string& Call)> OnCall;

  std::unique_ptr<IDBBlockDataWriter> Create(bool NeedCreateFmt, TAppMode, TDbConnectionState&,
                                             const TRunFolders&) override;
  bool CheckDBImportCondition(TMetadataTAMBRIX&, TDbConnectionState&, const TRunFolders&,
                              std::string& ErrMsg) override {
    Add("upload conditions");
    ErrMsg.clear();
    return ImportAllowed;
  }

  std::vector<std::string> Calls() const {
    std::lock_guard<std::mutex> g(fLock);
    return fCalls;
  }
  void Add(const std::string& Call) {
    {
      std::lock_guard<std::mutex> g(fLock);
      fCalls.push_back(Call);
    }
    if (OnCall) OnCall(Call);
  }

 private:
  mutable TMutex fLock;
  std::vector<std::string> fCalls;
  int fMade = 0;
};

namespace db_fake_detail {

// Rows in a buffer: its row separators.
inline int64_t Rows(const TBufferWriter* w) {
  if (!w || w->FPosition <= 0 || w->FRowSepStr.empty()) return 0;
  const std::string text(w->FBuffer, static_cast<size_t>(w->FPosition));
  int64_t n = 0;
  for (size_t at = 0; (at = text.find(w->FRowSepStr, at)) != std::string::npos; at += w->FRowSepStr.size()) ++n;
  return n;
}

class TWriter final : public IDBBlockDataWriter {
 public:
  TWriter(TRecordingDBUpload& Upload, std::string Name) : fUpload(Upload), fName(std::move(Name)) {}
  bool CheckOperationModes(TMDOMetadata&) override { return fUpload.OperationModes; }
  bool CheckConnection() override {
    Add("connect");
    fConnected = fUpload.Connects;
    return fConnected;
  }
  bool isCheckConnected() override { return fConnected; }
  void Init(TMDOMetadata&, bool Force) override { Add(std::string("init ") + (Force ? "1" : "0")); }
  void PrepareDB(TMDOMetadata&, TMDEOperation&) override { Add("prepare"); }
  void UnPrepareDB(TMDOMetadata&, TMDEOperation&) override { Add("unprepare"); }
  void ExecAdditionalScript(enumDBScriptType Moment, const std::string& Id, bool OneButton) override {
    Add(std::string("script ") + (Moment == estBeforeLoad ? "before " : "after ") + Id + (OneButton ? " 1" : " 0"));
  }
  void ExtractBlockData(const TDBBlockData& B) override {
    TMDEDataSet& ds = *B.Operation.DataSets().Items(0);
    fRows = Rows(ds.BuffWrite.get());
    fBad = Rows(ds.BuffWriteBad.get());
    fExcl = Rows(ds.BuffWriteExcl.get());
    FDataSetId = ds.DataSet->Id;
    FDataSetName = ds.DataSet->Name;
    Add("extract " + std::to_string(B.Block.FileIndex()) + ":" + std::to_string(B.Block.BlockNum) + " rows " +
        std::to_string(fRows) + " bad " + std::to_string(fBad));
  }
  void DBBlockInsert() override {
    Add("insert");
    FUpload += fRows;
    FUploadBAD += fBad;
    FUploadEXCL += fExcl;
    fRows = fBad = fExcl = 0;
  }

 private:
  void Add(const std::string& Call) { fUpload.Add(fName + " " + Call); }
  TRecordingDBUpload& fUpload;
  std::string fName;
  bool fConnected = false;
  int64_t fRows = 0, fBad = 0, fExcl = 0;
};

}  // namespace db_fake_detail

inline std::unique_ptr<IDBBlockDataWriter> TRecordingDBUpload::Create(bool NeedCreateFmt, TAppMode,
                                                                       TDbConnectionState&, const TRunFolders&) {
  std::string name;
  {
    std::lock_guard<std::mutex> g(fLock);
    name = "w" + std::to_string(fMade++);
  }
  Add(name + " create " + (NeedCreateFmt ? "1" : "0"));
  return std::make_unique<db_fake_detail::TWriter>(*this, name);
}

}  // namespace zavek::testing
