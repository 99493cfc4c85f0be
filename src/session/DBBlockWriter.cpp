/*
 * Decides how an operation's rows reach the database: which upload serves the session, what writer
 * a computing thread gets, whether a block's rows go there, and how loaded counts enter the
 * session totals. Services without an upload get a do-nothing one, so callers hold a reference and
 * need no null test. The direction is read from the operation's first data set alone.
 */
#include "session/DBBlockWriter.h"

#include "logging/Logger2.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "session/RunContext.h"
#include "session/SessionSeams.h"

namespace zavek {

namespace {

// No load model and no connection: no rows ever go anywhere, so every step
// that the upload would take finds nothing to do.
class TNoDBBlockDataWriter final : public IDBBlockDataWriter {
 public:
  bool CheckOperationModes(TMDOMetadata&) override { return false; }
  bool CheckConnection() override { return false; }
  bool isCheckConnected() override { return false; }
  void Init(TMDOMetadata&, bool) override {}
  void PrepareDB(TMDOMetadata&, TMDEOperation&) override {}
  void UnPrepareDB(TMDOMetadata&, TMDEOperation&) override {}
  void ExecAdditionalScript(enumDBScriptType, const std::string&, bool) override {}
  void ExtractBlockData(const TDBBlockData&) override {}
  void DBBlockInsert() override {}
};

class TNoDBUpload final : public IDBUpload {
 public:
  std::unique_ptr<IDBBlockDataWriter> Create(bool, TAppMode, TDbConnectionState&, const TRunFolders&) override {
    return std::make_unique<TNoDBBlockDataWriter>();
  }
  // A control writer that finds no rows for a database asks nothing.
  bool CheckDBImportCondition(TMetadataTAMBRIX&, TDbConnectionState&, const TRunFolders&,
                              std::string& ErrMsg) override {
    // Cleared so that text left from an earlier call is not taken for a failure of this one.
    ErrMsg.clear();
    return true;
  }
};

// Null for an operation without data sets; callers must test it before reading the direction.
const TMDEDataSet* FirstDataSet(const TMDEOperation& Operation) {
  const TMDEDataSets& dss = Operation.DataSets();
  return dss.Count() > 0 ? dss.Items(0) : nullptr;
}

}  // namespace

IDBUpload& NoDBUpload() {
  static TNoDBUpload none;
  return none;
}

IDBUpload& DBUploadOf(const TSessionServices& Services) {
  return Services.DBUpload ? *Services.DBUpload : NoDBUpload();
}

// odrDBStandAlone is not among them: such an operation may get a writer with format files, yet
// BlockGoesToDB answers false for its blocks.
bool IsDBOutDirect(enumOutDirect Direction) {
  return Direction == odrDB || Direction == odrAll || Direction == odrDBAll;
}

std::unique_ptr<IDBBlockDataWriter> NewThreadDBWriter(IDBUpload& Upload, TMDOMetadata& Metadata,
                                                      TMDEOperation& Operation, TRunContext& Run) {
  const TMDEDataSet* first = FirstDataSet(Operation);
  const enumOutDirect od = first ? first->OutDirect() : oudNONE;
  // A stand-alone load counts here too: its writer prepares the format files.
  const bool loads = od == odrDB || od == odrDBAll || od == odrDBStandAlone;
  const bool model = !Metadata.DBWriteInfo().MetaDB_XML().empty() || Run.Params().Embedding;
  std::unique_ptr<IDBBlockDataWriter> w =
      Upload.Create(loads && model, Run.Params().AppMode(), Run.DBConnection(), Run.Folders());
  w->Init(Metadata, false);
  return w;
}

bool BlockGoesToDB(IDBBlockDataWriter& Writer, TMDOMetadata& Metadata, TMDEOperation& Operation) {
  const TMDEDataSet* first = FirstDataSet(Operation);
  return first && Writer.CheckOperationModes(Metadata) && IsDBOutDirect(first->OutDirect());
}

void AddUploadInfo(IDBBlockDataWriter& Writer, TLogger2& Logger, TAppMode Mode) {
  // Each early return leaves the writer's counts untouched.
  if (Mode == apmZAVEKKO) return;
  if (!Logger.FMetadata || Logger.FMetadata->DBWriteInfo().MetaDB_XML().empty()) return;
  if (Writer.FDataSetId.empty()) return;
  // A reference into the logger's table, so filling u below fills the entry itself; later calls
  // keep the first name.
  std::unique_ptr<TUploadDataSet>& u = Logger.UploadAllDataSet[Writer.FDataSetId];
  if (!u) {
    u = std::make_unique<TUploadDataSet>();
    u->UploadName = Writer.FDataSetName;
  }
  u->Upload += Writer.FUpload;
  u->UploadBAD += Writer.FUploadBAD;
  u->UploadEXCL += Writer.FUploadEXCL;
  // Counts are moved, not copied. Loads of 40 and then 25 rows total 65; without the reset the
  // second call would add 65 to 40 and give 105.
  Writer.FUpload = Writer.FUploadBAD = Writer.FUploadEXCL = 0;
}

}  // namespace zavek
