#pragma once
// The database block writer as the control session drives it. The upload
// itself (load model, connection, bulk loads) belongs to the database area,
// which stands above the session and implements this face; the session makes
// its writers through IDBUpload:
//
//   - a control writer per multi-threaded run of an operation: it checks the
//     operation modes and the connection, prepares the database for the run,
//     runs the before-load and after-load scripts and finishes the run;
//   - a working writer per computing thread: in the ordered save of each
//     block it extracts the block's rows and loads them, and the thread adds
//     what was loaded to the session logger's upload totals.
//
// A program without the upload uses NoDBUpload(): its writers find no rows
// that could go to a database (CheckOperationModes false), so nothing is
// prepared, extracted or loaded, and there is nothing to ask before a
// session.
//
//   IDBUpload& upload = DBUploadOf(services);
//   auto db = upload.Create(false, run.Params().AppMode(), run.DBConnection());
//   if (db->CheckOperationModes(md) && IsDBOutDirect(direction) && db->CheckConnection()) ...
#include <cstdint>
#include <memory>
#include <string>

#include "services/AppParams.h"
#include "services/DbConnectionState.h"
#include "services/RunFolders.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TLogger2;
class TMDEOperation;
class TMDOMetadata;
class TMetadataTAMBRIX;
class TOperThreadBlockDescriptor;
class TRunContext;
struct TSessionServices;

// What a working writer reads of a saved block: the worker's own copy of
// the metadata and of the operation, whose first data set holds the block's
// result, rejected and excluded rows in its buffers, and the block with its
// file.
struct TDBBlockData {
  TMDOMetadata& Metadata;
  TMDEOperation& Operation;
  TOperThreadBlockDescriptor& Block;
};

class IDBBlockDataWriter {
 public:
  virtual ~IDBBlockDataWriter() = default;

  // The operation modes ask for rows that can go to a database.
  virtual bool CheckOperationModes(TMDOMetadata& Metadata) = 0;
  // Opens the connection when it is not open; true when it is.
  virtual bool CheckConnection() = 0;
  // The connection exists and is open; never connects.
  virtual bool isCheckConnected() = 0;
  // Loads the load model the metadata names; ForceInitTables prepares its
  // tables as well.
  virtual void Init(TMDOMetadata& Metadata, bool ForceInitTables) = 0;
  // Prepares the database for one run of the operation / finishes the run.
  virtual void PrepareDB(TMDOMetadata& Metadata, TMDEOperation& Operation) = 0;
  virtual void UnPrepareDB(TMDOMetadata& Metadata, TMDEOperation& Operation) = 0;
  // A run that failed after PrepareDB takes back, before UnPrepareDB, what
  // it put into the database; nothing by default.
  virtual void UndoRun(TMDOMetadata& Metadata, TMDEOperation& Operation) {
    (void)Metadata;
    (void)Operation;
  }
  // The table script of the moment for the data set. OneButton: an error
  // only informs (the last operation's after-load script); otherwise the
  // user may stop the control, which raises EDBStructureError.
  virtual void ExecAdditionalScript(enumDBScriptType Moment, const std::string& DataSetId, bool OneButton) = 0;
  // Writes the block's rows into upload files / loads them. The rows are
  // read before the ordered save flushes the buffers.
  virtual void ExtractBlockData(const TDBBlockData& Block) = 0;
  virtual void DBBlockInsert() = 0;

  // The data set of the last extracted block.
  std::string FDataSetId;
  std::string FDataSetName;
  // Rows loaded, loaded as rejected and loaded as excluded since the
  // computing thread last took them.
  int64_t FUpload = 0;
  int64_t FUploadBAD = 0;
  int64_t FUploadEXCL = 0;
};

// The database upload as the session reaches it.
class IDBUpload {
 public:
  virtual ~IDBUpload() = default;
  // NeedCreateFmt: a working writer of a computing thread, which prepares
  // the format files of its loads; false: a control writer. Mode: the run's
  // work mode; Connection: the run's connection state, which the writer
  // clears when it cannot connect and whose loads follow it; Folders: the
  // run's, where its upload files go.
  virtual std::unique_ptr<IDBBlockDataWriter> Create(bool NeedCreateFmt, TAppMode Mode, TDbConnectionState& Connection,
                                                     const TRunFolders& Folders) = 0;
  // The checks and questions before a session that writes into a database
  // (no questions while the run's Connection is down); false refuses the
  // session, ErrMsg then holds a failure's text.
  [[nodiscard]] virtual bool CheckDBImportCondition(TMetadataTAMBRIX& Facade, TDbConnectionState& Connection,
                                                    const TRunFolders& Folders, std::string& ErrMsg) = 0;
};

// The program without a database upload.
IDBUpload& NoDBUpload();
// The upload the services name, else NoDBUpload().
IDBUpload& DBUploadOf(const TSessionServices& Services);

// The output directions whose rows go to the database.
bool IsDBOutDirect(enumOutDirect Direction);

// The writer of a computing thread of the operation's run: with the load
// model's format files when the operation's first data set loads into the
// database and the metadata names a load model or the program runs
// embedded (the run's automation flag); made for the run's work mode and
// connection state, and initialised with the metadata.
std::unique_ptr<IDBBlockDataWriter> NewThreadDBWriter(IDBUpload& Upload, TMDOMetadata& Metadata,
                                                      TMDEOperation& Operation, TRunContext& Run);

// The rows of a worker's block can go to the database: the writer finds rows
// for a database in the copy's operation modes, and the copy's first data
// set has a database direction. A writer asked for any other block would
// find nothing to extract or load.
bool BlockGoesToDB(IDBBlockDataWriter& Writer, TMDOMetadata& Metadata, TMDEOperation& Operation);

// Adds what the writer loaded to the session logger's upload totals of its
// data set, the entry made with the data set's name when missing, and zeroes
// the writer's counts. Only outside the control work mode (Mode: the run's),
// with a load model named by the session's metadata and a data set extracted.
void AddUploadInfo(IDBBlockDataWriter& Writer, TLogger2& Logger, TAppMode Mode);

}  // namespace zavek
