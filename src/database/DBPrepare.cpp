// The preparation of the database for one operation run and its finishing:
// the work and service tables of the operation's data set, the rows of the
// session's files, the message catalogue, and the dropping of tables that
// stayed empty. Everything runs on the control writer of the run, on the
// thread that runs the operation, before the computing threads start or
// after they ended.
#include <algorithm>
#include <set>

#include "database/DBBlockDataWriter.h"
#include "database/DbNames.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Hash.h"
#include "platform/StrFormat.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

constexpr const char* kFilesInSessionTable = "ZVK_FilesInSession";
constexpr const char* kCfgFilesTable = "ZVK_CFG_Files";
// The data-set value of the reserved errors' catalogue rows.
constexpr const char* kAllDataSets = "All";

TMDEDataSetKO* FirstExternalDataSet(TMDEOperation& Operation) { return Operation.DataSetsKO().Items(0); }

bool LogicControlOn(const TMDEDataSetKO& ko) {
  const TMDODatasetKO* model = ko.DataSetKO();
  return model && model->FileSetting && model->FileSetting->LogicControl == flcControlOn;
}

// The table's numbers for the file: they enter its names.
void TakeFileNumbers(TMDBTable& Table, const TMDEFileAttributes& File) {
  Table.SetCheckingNum(File.CheckingNum);
  Table.SetKORegNum(File.KORegNum);
}

// The first integer of a result, 0 when it has no row or no number.
int64_t FirstNumber(const IDbResult* rows) {
  if (!rows || rows->RowCount() == 0 || rows->ColumnCount() == 0 || !rows->Value(0, 0)) return 0;
  try {
    return std::stoll(*rows->Value(0, 0));
  } catch (const std::exception&) {
    return 0;
  }
}

std::string PrintableDelimiter(const std::string& d) {
  std::string out;
  for (const unsigned char c : d) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 32) out += StrFormat("\\%d", c);
    else out += Cp1251ToUtf8(std::string(1, static_cast<char>(c)));
  }
  return out;
}

}  // namespace

TMDBTable* TDBBlockDataWriter::TableOfOperation(TMDEOperation& Operation, std::string* DataSetId) {
  const TMDEDataSet* first = Operation.DataSets().Count() > 0 ? Operation.DataSets().Items(0) : nullptr;
  if (!first || !first->DataSet || !IsDBOutDirect(first->OutDirect())) return nullptr;
  if (DataSetId) *DataSetId = first->DataSet->Id;
  return FMetaDBInfo->TableByDSId(Cp1251ToUtf8(first->DataSet->Id));
}

void TDBBlockDataWriter::CheckPgDelimiters(const TMDODataset& DataSet) const {
  const std::string& field = DataSet.DelimFields4Out;
  const std::string id = Cp1251ToUtf8(DataSet.Id);
  // COPY's text format takes one byte between fields, and never one that
  // ends a line or starts an escape.
  if (field.size() != 1 || field[0] == '\r' || field[0] == '\n' || field[0] == '\\')
    throw Exception(StrFormat("Разделитель полей \"%s\" набора данных \"%s\" не может быть использован для загрузки в "
                              "PostgreSQL: допустим один байт, кроме перевода строки, возврата каретки и обратной "
                              "косой черты.",
                              PrintableDelimiter(field).c_str(), id.c_str()));
  const std::string& records = DataSet.DelimRecords;
  if (records != "\r\n" && records != "\n")
    throw Exception(StrFormat("Разделитель записей \"%s\" набора данных \"%s\" не может быть использован для загрузки "
                              "в PostgreSQL: записи должны оканчиваться переводом строки.",
                              PrintableDelimiter(records).c_str(), id.c_str()));
}

void TDBBlockDataWriter::PrepareDB(TMDOMetadata& Metadata, TMDEOperation& Operation) {
  if (!CheckOperationModes(Metadata)) return;
  TMDBTable* table = TableOfOperation(Operation);
  const TMDEDataSet* first = Operation.DataSets().Count() > 0 ? Operation.DataSets().Items(0) : nullptr;
  if (!first || !first->DataSet || !IsDBOutDirect(first->OutDirect())) return;
  // Refused before any statement, so that the database stays as it was.
  if (table && table->Dialect() == TDbDialect::PostgreSql) {
    try {
      CheckPgDelimiters(*first->DataSet);
    } catch (...) {
      RaiseWrapped("Ошибка в методе TDBBlockDataWriter.PrepareDB().");
    }
  }
  // What killed runs left in "Temp/" goes first.
  RemoveDeadUploadFolders(FFolders.Temp());
  FCreatedTables.clear();
  if (table && table->Dialect() == TDbDialect::PostgreSql) {
    try {
      LockRunTables(Operation, *table);
    } catch (const ESQLBDException&) {
      RaiseWrapped<ESQLBDException>("Ошибка в методе TDBBlockDataWriter.PrepareDB().");
    } catch (...) {
      RaiseWrapped("Ошибка в методе TDBBlockDataWriter.PrepareDB().");
    }
  }
  ClearDBData(Operation);
  ImportFilesInfo(Operation);
  PrepareErrorsSprav(Metadata);
}

void TDBBlockDataWriter::LockRunTables(TMDEOperation& Operation, TMDBTable& Table) {
  // Two runs into the same tables at once would drop, create and fill them
  // under each other: the tables of a run are held by its control writer's
  // connection for the run's life (an advisory lock per work table, gone
  // with the connection, also when the program is killed), and a run that
  // finds them held is refused before it touches them.
  TMDEDataSetKO* ko = FirstExternalDataSet(Operation);
  if (!ko) return;
  CheckConnection(false);
  std::set<std::string> seen;
  for (int i = 0; i < ko->Files.Count(); ++i) {
    const TMDEFileAttributes* file = ko->Files[i] ? ko->Files[i]->Attrs() : nullptr;
    if (!file) continue;
    TakeFileNumbers(Table, *file);
    const std::string name = AsciiLowerCopy(Table.DBTableName(TMDBTable::tblPostfixNone));
    if (!seen.insert(name).second) continue;
    const std::unique_ptr<IDbResult> held = OpenBound(
        "select case when pg_try_advisory_lock(" + std::to_string(kRunLockClass) +
            ", hashtext(?)) then 1 else 0 end",
        {TDbParam::Str(name)});
    FRunLocked = true;
    if (FirstNumber(held.get()) != 1)
      throw ESQLBDException(StrFormat("Таблица \"%s\" загружается другим сеансом контроля: сеанс не может загружать "
                                      "в нее данные одновременно с ним.",
                                      name.c_str()));
  }
}

void TDBBlockDataWriter::UndoRun(TMDOMetadata& Metadata, TMDEOperation& Operation) {
  // A writer that never reached the database has nothing to take back.
  if (!CheckOperationModes(Metadata) || (!isCheckConnected() && FConnectParams.empty())) return;
  TMDBTable* found = TableOfOperation(Operation);
  TMDEDataSetKO* ko = FirstExternalDataSet(Operation);
  if (!found || !ko || found->Dialect() == TDbDialect::Oracle) return;
  TMDBTable& table = *found;
  auto undo = [&] {
    std::set<std::string> seen;
    for (int i = 0; i < ko->Files.Count(); ++i) {
      const TMDEFileAttributes* file = ko->Files[i] ? ko->Files[i]->Attrs() : nullptr;
      if (!file) continue;
      TakeFileNumbers(table, *file);
      const std::string name = table.DBTableName(TMDBTable::tblPostfixNone);
      const bool created = std::find(FCreatedTables.begin(), FCreatedTables.end(), name) != FCreatedTables.end();
      if (created) {
        if (!seen.insert(name).second) continue;
        for (const char* postfix : TMDBTable::DBTablePostfixArr)
          if (CheckDBTableExists(table, postfix)) DropTable(table, postfix);
        continue;
      }
      if (CheckDBTableExists(table, TMDBTable::tblPostfixFiles))
        RunBound("delete from " + table.DBTableName(TMDBTable::tblPostfixFiles) + " where FGUID = ?",
                 {TDbParam::Str(file->GUID)});
      if (!file->ArchGUID.empty() && CheckDBTableExists(table, TMDBTable::tblPostfixArchives))
        RunBound("delete from " + table.DBTableName(TMDBTable::tblPostfixArchives) + " where AGUID = ?",
                 {TDbParam::Str(file->ArchGUID)});
    }
  };
  try {
    try {
      undo();
    } catch (const std::exception&) {
      // The failure that ended the run may have been the link's (the
      // database stopped in the middle of a load): the first statement of
      // the undo meets the broken link, which is made again, and the undo
      // runs once more on the new one.
      undo();
    }
    LogMsg(StrFormat("Загрузка в БД набора данных \"%s\" не завершена: созданные сеансом таблицы удалены, строки его "
                     "файлов в таблицах файлов и архивов удалены.",
                     table.TableId().c_str()));
  } catch (const std::exception& e) {
    throw Exception(WrapMessage(
        "Ошибка в методе TDBBlockDataWriter.UndoRun().",
        WrapMessage(StrFormat("Загрузка в БД набора данных \"%s\" не завершена, а удалить созданные сеансом таблицы "
                              "и строки его файлов в таблицах файлов и архивов не удалось: они остались в БД и могут "
                              "содержать неполные данные.",
                              table.TableId().c_str()),
                    e.what())));
  }
  FCreatedTables.clear();
}

void TDBBlockDataWriter::UnPrepareDB(TMDOMetadata& Metadata, TMDEOperation& Operation) {
  if (!CheckOperationModes(Metadata) || !FConnectionState.Connected()) return;
  DropEmptyTables(Operation);
}

void TDBBlockDataWriter::ClearDBData(TMDEOperation& Operation) {
  std::string dsId;
  FMDBTable = TableOfOperation(Operation, &dsId);
  if (!FMDBTable) return;
  TMDBTable& table = *FMDBTable;
  table.SetCorrected(false);
  TMDEDataSetKO* ko = FirstExternalDataSet(Operation);
  if (!ko || !LogicControlOn(*ko)) return;
  TMDODataset& ds = *Operation.DataSets().Items(0)->DataSet;
  const bool embedded = ds.RunParams().Embedding;
  try {
    CheckConnection(false);
    FMetaDBInfo->CorrectFieldsDefsAndSQL(ds, &FStatements);
    std::set<std::string> seen;
    for (int i = 0; i < ko->Files.Count(); ++i) {
      const TMDEFileAttributes* file = ko->Files[i] ? ko->Files[i]->Attrs() : nullptr;
      if (!file) continue;
      TakeFileNumbers(table, *file);
      if (!seen.insert(table.DBTableName(TMDBTable::tblPostfixNone)).second) continue;
      for (const char* service : {TMDBTable::kMessagesTable, TMDBTable::kDsMessagesTable}) {
        if (CheckDBTableExists(table, service)) continue;
        try {
          CreateTable(table, service);
        } catch (const ESQLBDException&) {
          // Another run against the database made it meanwhile.
          if (!CheckDBTableExists(table, service)) throw;
        }
      }
      for (const char* postfix : TMDBTable::DBTablePostfixArr) {
        bool exists = CheckDBTableExists(table, postfix);
        if (!table.AppendData() && table.Recreate() && exists) {
          DropTable(table, postfix);
          exists = false;
        }
        const bool workTable = *postfix == '\0';
        if (!exists) {
          if (workTable) ExecAdditionalScript(estBeforeTable, dsId, false);
          CreateTable(table, postfix);
          if (workTable) FCreatedTables.push_back(table.DBTableName(TMDBTable::tblPostfixNone));
          if (workTable) ExecAdditionalScript(estAfterTable, dsId, false);
        } else if (!table.AppendData() && embedded) {
          ClearTable(table, postfix);
        }
      }
    }
    FMetaDBInfo->CorrectFieldsDefsAndSQL(ds, &FStatements);
  } catch (const EDBStructureError&) {
    throw;
  } catch (...) {
    RaiseWrapped("Ошибка в методе TDBBlockDataWriter.ClearDBData().");
  }
}

void TDBBlockDataWriter::ImportFilesInfo(TMDEOperation& Operation) {
  std::string dsId;
  FMDBTable = TableOfOperation(Operation, &dsId);
  if (!FMDBTable) return;
  TMDBTable& table = *FMDBTable;
  TMDEDataSetKO* ko = FirstExternalDataSet(Operation);
  if (!ko) return;
  try {
    CheckConnection(false);
    const bool filesInSession =
        table.Dialect() != TDbDialect::Oracle && CheckDBSQLTableExistsByName(kFilesInSessionTable);
    const int64_t session = FMetaDBInfo->MDBDatabase()->Sess_id();
    std::set<std::string> archives;
    for (int i = 0; i < ko->Files.Count(); ++i) {
      const TMDEFileAttributes* file = ko->Files[i] ? ko->Files[i]->Attrs() : nullptr;
      if (!file) continue;
      if (filesInSession)
        RunBound(FillDbStatement(DbStatement(table.Dialect(), TDbStatementKind::InsertFilesInSession),
                                 {{"session", std::to_string(session)},
                                  {"index", std::to_string(i)},
                                  {"operation_literal", SqlQuoted(Cp1251ToUtf8(dsId))},
                                  {"file_literal", SqlQuoted(file->FileName())}}),
                 {});
      TakeFileNumbers(table, *file);
      RunBound(OdbcParamMarkers(table.InsertSQLText(TMDBTable::tblPostfixFiles)),
               table.SetInsertParams(*file, TMDBTable::tblPostfixFiles));
      if (!file->ArchGUID.empty() && archives.insert(file->ArchGUID).second)
        RunBound(OdbcParamMarkers(table.InsertSQLText(TMDBTable::tblPostfixArchives)),
                 table.SetInsertParams(*file, TMDBTable::tblPostfixArchives));
    }
  } catch (...) {
    RaiseWrapped("Ошибка в методе TDBBlockDataWriter.ImportFilesInfo().");
  }
}

void TDBBlockDataWriter::PrepareErrorsSprav(TMDOMetadata& Metadata) {
  // The catalogue is the whole CFG's: it is kept whenever some data set goes
  // to the database, not only when the CFG's first one does.
  const TMDODatasets& sets = Metadata.Datasets();
  bool anyToDB = false;
  for (int d = 0; d < sets.GetCount(); ++d) anyToDB = anyToDB || IsDBOutDirect(sets.Items(d)->OutDirect());
  if (!anyToDB || !isCheckConnected()) return;
  const TDbDialect dialect = FMetaDBInfo->MDBDatabase()->Dialect();
  // Oracle's service tables are written as its dialect's rows but never
  // run: no Oracle server has been at hand to prove them.
  if (dialect == TDbDialect::Oracle) return;
  try {
    const std::string hash = CurrentCfgHash();
    const int64_t session = FMetaDBInfo->MDBDatabase()->Sess_id();
    // A failed count stops the step: the catalogue is never taken as empty
    // because the server could not be asked.
    const std::unique_ptr<IDbResult> count =
        OpenBound(DbStatement(dialect, TDbStatementKind::MessageCount).Text,
                  {TDbParam::Str(hash), TDbParam::Int(session)});
    const bool present = FirstNumber(count.get()) > 0;
    auto lookUp = [&](int32_t code, const std::string& dataSet) {
      const std::unique_ptr<IDbResult> rows =
          OpenBound(DbStatement(dialect, TDbStatementKind::MessageLookup).Text,
                    {TDbParam::Str(hash), TDbParam::Int(session), TDbParam::Int(code), TDbParam::Str(dataSet)});
      return static_cast<int32_t>(FirstNumber(rows.get()));
    };
    auto insert = [&](int32_t code, const std::string& dataSet, const std::string& text) {
      const std::unique_ptr<IDbResult> rows =
          OpenBound(DbStatement(dialect, TDbStatementKind::InsertMessage).Text,
                    {TDbParam::Int(session), TDbParam::Int(code), TDbParam::Str(dataSet), TDbParam::Str(text),
                     TDbParam::Str(hash)});
      return static_cast<int32_t>(FirstNumber(rows.get()));
    };
    for (int d = 0; d < sets.GetCount(); ++d) {
      const TMDODataset& ds = *sets.Items(d);
      const bool take = present ? (!ds.IsVirtual() || !ds.Id.empty()) : !ds.IsVirtual();
      if (!take) continue;
      const std::string dataSet = Cp1251ToUtf8(ds.Id);
      for (const auto& error : ds.Errors().Items()) {
        if (!error) continue;
        error->Id = present ? lookUp(error->ErrorCode, dataSet)
                            : insert(error->ErrorCode, dataSet, Cp1251ToUtf8(error->Description));
      }
    }
    for (TReservedError& reserved : ReservedErrors.Items) {
      if (reserved.L2PartType != lptControlByDS) continue;
      reserved.Id = present ? lookUp(reserved.ErrorCode, kAllDataSets)
                            : insert(reserved.ErrorCode, kAllDataSets, reserved.Description);
    }
  } catch (...) {
    RaiseWrapped("Ошибка в методе TDBBlockDataWriter.PrepareErrorsSprav().");
  }
}

void TDBBlockDataWriter::DropEmptyTables(TMDEOperation& Operation) {
  FMDBTable = TableOfOperation(Operation);
  if (!FMDBTable || !FMDBTable->DropIfEmpty()) return;
  TMDBTable& table = *FMDBTable;
  TMDEDataSetKO* ko = FirstExternalDataSet(Operation);
  if (!ko) return;
  try {
    CheckConnection(false);
    std::set<std::string> seen;
    for (int i = 0; i < ko->Files.Count(); ++i) {
      const TMDEFileAttributes* file = ko->Files[i] ? ko->Files[i]->Attrs() : nullptr;
      if (!file) continue;
      TakeFileNumbers(table, *file);
      if (!seen.insert(table.DBTableName(TMDBTable::tblPostfixNone)).second) continue;
      for (const char* postfix : TMDBTable::DBTablePostfixArr)
        if (CheckDBTableExists(table, postfix) && CheckTableOnEmpty(table, postfix)) DropTable(table, postfix);
    }
  } catch (...) {
    RaiseWrapped("Ошибка в методе TDBBlockDataWriter.DropEmptyTables().");
  }
}

int64_t TDBBlockDataWriter::InsertCFGToDB(const std::string& FileName) {
  if (FMetaDBInfo->MDBDatabase()->Dialect() == TDbDialect::Oracle || !CheckDBSQLTableExistsByName(kCfgFilesTable))
    return -1;
  const std::string hash = FileSha512Hex(FileName);
  const int64_t session = FMetaDBInfo->MDBDatabase()->Sess_id();
  const TDbDialect dialect = FMetaDBInfo->MDBDatabase()->Dialect();
  const TDbStatement& statement = DbStatement(dialect, TDbStatementKind::InsertCfgFile);
  std::unique_ptr<IDbResult> rows;
  if (dialect == TDbDialect::MsSql)
    // The server reads the file from that path itself.
    rows = OpenBound(FillDbStatement(statement, {{"session", std::to_string(session)},
                                                 {"hash_literal", SqlQuoted(hash)},
                                                 {"file_literal", SqlQuoted(FileName)}}),
                     {});
  else
    rows = OpenBound(statement.Text,
                     {TDbParam::Int(session), TDbParam::Str(hash), TDbParam::Bytes(ReadWholeFile(FileName))});
  return FirstNumber(rows.get());
}

}  // namespace zavek
