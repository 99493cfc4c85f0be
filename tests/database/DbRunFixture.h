#pragma once
// A small control run as the upload sees it: the metadata with one data set
// "ACCOUNTS" that goes to the database (the fields of the shipped Default
// model's ACCOUNTS table, or fewer), its messages, and an execution-time
// operation whose first data set holds one block's result, rejected and
// excluded rows in memory and whose first external data set lists the
// delivered files with their numbers.
#include <memory>
#include <string>
#include <vector>

#include "datafiles/BufferWriter.h"
#include "datafiles/MDEFileInfos.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "parsing/BlockDescriptor.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "runtime/MDEOperations.h"
#include "session/DBBlockWriter.h"

namespace zavek::test {

// The rows of one kind of a block, as a worker's writer holds them before
// the ordered save flushes them.
class TMemoryRows final : public TBufferWriter {
 public:
  explicit TMemoryRows(std::string rows) : FRows(std::move(rows)) {
    FBuffer = FRows.data();
    FBuffSize = FPosition = static_cast<int32_t>(FRows.size());
  }
  void InitFileOnly() override {}
  void BufferRestart() override { FPosition = 0; }
  void DeleteLastBlock(bool) override {}
  void PositionBlockFix() override {}
  void FlushBuffer(bool) override {}
  void SaveToFile(const std::string& SFileName) override {
    WriteFileAtomic(SFileName, std::string_view(FBuffer, static_cast<size_t>(FPosition)));
  }
  void AddSibling(int32_t) override {}
  bool BufferIsFull() override { return false; }
  void SetGrowWhenFull(bool) override {}
  bool IsEmpty() override { return FPosition == 0; }
  void Close() override {}

 protected:
  void AppendOverflow(TAppendKind, const char*, int64_t, const char*, int64_t) override {}

 private:
  std::string FRows;
};

// A delivered file: its full name and the numbers its name gave.
struct TDeliveredFile {
  std::string FullName;
  std::string CheckingNum;
  std::string KORegNum;
  std::string ArchGUID;  // set: the file lies in that archive
  std::string ArchFullName;
};

class TDbRunFixture {
 private:
  static TMDOMetadata& NewMetadata(TMetadataTAMBRIX& facade) {
    InstallMDEOperations();
    facade.SetMetadata(std::make_unique<TMDOMetadata>(facade.RunParams()));
    return *facade.Metadata();
  }

 public:
  // The data set's fields, in order (ids as the model's field links name
  // them), with ";" between fields and CR LF after records.
  explicit TDbRunFixture(const std::vector<std::pair<const char*, enumTypeField>>& fields,
                         const char* dataSetId = "ACCOUNTS")
      : Md(NewMetadata(Facade)), Op(*dynamic_cast<TMDEOperations&>(*Md.OperationsExec()).Add()) {
    Md.OperationModes().FlagGenFile = fgfSetOn;
    Md.OperationModes().FlagBadFile = fbfSetOn;
    Md.OperationModes().FlagExclFile = fxfSetOn;
    Ds = Md.Datasets().Add();
    Ds->Id = dataSetId;
    Ds->Name = Utf8ToCp1251("Счета");
    Ds->SetOutDirect(odrDB);
    Ds->DelimFields4Out = ";";
    Ds->DelimRecords = "\r\n";
    Ds->DateFormat4Out = "yyyy-mm-dd";
    for (const auto& [id, type] : fields) {
      TMDODatasetField* f = Ds->Fields().Add();
      f->Id = id;
      f->TypeField = type;
      f->IgnoreInDS = efafSetOff;
    }
    Setting.LogicControl = flcControlOn;
    KO.Id = "CL";
    KO.FileSetting = &Setting;
    Run = Op.DataSets().Add();
    Run->DataSet = Ds;
    RunKO = Op.DataSetsKO().Add();
    RunKO->PrepBy(KO);
  }

  // A message of the data set.
  void AddMessage(int32_t code, const std::string& text) {
    TMDOError* e = Ds->Errors().Add();
    e->ErrorCode = code;
    e->Description = Utf8ToCp1251(text);
  }
  TMDEFileAttributes& AddFile(const TDeliveredFile& file) {
    TMDEFileInfo* info = RunKO->Files.Add();
    TMDEFileAttributes& a = *info->Attrs();
    a.SetFullName(file.FullName);
    const size_t slash = file.FullName.rfind('/');
    a.SetFileName(slash == std::string::npos ? file.FullName : file.FullName.substr(slash + 1));
    a.CheckingNum = file.CheckingNum;
    a.KORegNum = file.KORegNum;
    a.ArchGUID = file.ArchGUID;
    a.ArchFullName = file.ArchFullName;
    a.GUID = "F" + std::to_string(RunKO->Files.Count());
    return a;
  }
  // One block of the first file: its rows of each kind (empty: none).
  TDBBlockData Block(const std::string& rows, const std::string& bad = {}, const std::string& excl = {}) {
    Run->BuffWrite = rows.empty() ? nullptr : std::make_unique<TMemoryRows>(rows);
    Run->BuffWriteBad = bad.empty() ? nullptr : std::make_unique<TMemoryRows>(bad);
    Run->BuffWriteExcl = excl.empty() ? nullptr : std::make_unique<TMemoryRows>(excl);
    BlockDescriptor.SetFileInfo(RunKO->Files.Count() > 0 ? RunKO->Files[0] : nullptr);
    return {Md, Op, BlockDescriptor};
  }

  // The external data set's model outlives the run-time copy that reads it.
  TMDOFileSetting Setting{nullptr};
  TMDODatasetKO KO{nullptr};
  // The run's parameters: the program's as they stand when the run is made,
  // copied, so that what a test changes stays with its run.
  TAppParams Params = GetAppParams().Snapshot();
  // The metadata is the facade's, as a session start sees it, with its
  // execution-time operations.
  TMetadataTAMBRIX Facade{Params};
  TMDOMetadata& Md;
  TMDEOperation& Op;
  TMDODataset* Ds = nullptr;
  TMDEDataSet* Run = nullptr;
  TMDEDataSetKO* RunKO = nullptr;
  TOperThreadBlockDescriptor BlockDescriptor;
};

}  // namespace zavek::test
