#pragma once
// The sample delivery sent to the live PostgreSQL cluster: a load model of
// the accounts' data set built as the metadata editor builds one (AddTable,
// AddOperation, AddFieldLink, CreateSQLText), and the sample's CFG with
// that data set sent to the database under the model. Shared by the
// in-process session test and the run a client starts over the bus.
#include <filesystem>
#include <string>
#include <vector>

#include "database/MetaDBInfo.h"
#include "database/odbc/LiveDatabase.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"

namespace zavek::test {

inline const std::filesystem::path kSampleUploadFolder =
    std::filesystem::path(ZAVEK_TEST_DATA_DIR) / ".." / ".." / "resources" / "Sample";

// The work table of the model for that checking number and its four
// service tables, as PostgreSQL names them.
inline std::vector<std::string> SampleUploadTables(const std::string& number) {
  const std::string work = "oz_" + AsciiLowerCopy(number) + "_0001_0001";
  std::vector<std::string> tables;
  for (const char* postfix : {"", "_bad", "_exclude", "_files", "_archives"}) tables.push_back(work + postfix);
  return tables;
}

// Writes the model to path; tables "OZ_<number>_0001_0001".
inline void WriteSampleUploadModel(const std::string& path, const TLivePg& pg, const std::string& number) {
  TMetaDBInfo info;
  TMDBDataBase& db = *info.MDBDatabase();
  db.ClearParams();
  db.SetMacroParams("CheckingNum=" + number + ";KORegNum=0001_0001");
  db.SetDBConnectParams("DriverID=PG;User_Name=" + pg.Role + ";Database=" + pg.Database + ";Server=" + pg.Host + "," +
                        pg.Port + ";LoginTimeout=10");
  db.MDBInsertParams().KeepNulls = true;
  db.MDBInsertParams().RowsPerBatch = 10000;
  db.MDBInsertParams().CharacterSet = "1251";
  db.MDBInsertParams().DateFormat = "yyyy-mm-dd";
  TMDBTable& table = db.AddTable("Счета клиентов", "ACCOUNTS");
  TMDBOperation& op = db.AddOperation("ACCOUNTS", "");
  TMDDatasetBase ds;
  ds.SetMDName("ACCOUNTS");
  ds.SetMDCaption("Счета клиентов");
  struct TColumn {
    const char* Name;
    enumTypeField Type;
    int32_t M, N;
  };
  for (const TColumn& c : {TColumn{"ACC", tfSTRING, 20, 0}, TColumn{"CLIENT_ID", tfINT, 10, 0},
                           TColumn{"CLIENT_NAME", tfSTRING, 100, 0}, TColumn{"OPENED", tfDATE, 0, 0},
                           TColumn{"CURR", tfSTRING, 3, 0}, TColumn{"SALDO", tfREAL, 18, 2}}) {
    TMDField* f = ds.AddField();
    f->SetMDName(c.Name);
    f->TypeField = c.Type;
    f->WidthRecM = c.M;
    f->WidthRecN = c.N;
    op.AddFieldLink(*f, "");
  }
  table.SetCreateSQL(table.CreateSQLText(ds, op.MDBFieldLinks()));
  table.SetRecreate(true);
  table.SetDropIfEmpty(true);
  table.SetTableBadFieldsLen(400);
  info.SaveToFile(path);
  db.ClearParams();
}

// The tables of the model of every data set for that checking number, each
// data set's work table first, then its service tables; the work tables are
// "clients_…", "oz_…" and "rates_…".
inline std::vector<std::string> SampleUploadAllTables(const std::string& number) {
  std::vector<std::string> tables;
  for (const char* prefix : {"clients_", "oz_", "rates_"})
    for (const char* postfix : {"", "_bad", "_exclude", "_files", "_archives"})
      tables.push_back(prefix + AsciiLowerCopy(number) + "_0001_0001" + postfix);
  return tables;
}

// Writes the model of every data set of the sample (clients, accounts,
// rates) to path, each table built from its data set's fields.
inline void WriteSampleUploadAllModel(const std::string& path, const TLivePg& pg, const std::string& number) {
  TMetaDBInfo info;
  TMDBDataBase& db = *info.MDBDatabase();
  db.ClearParams();
  db.SetMacroParams("CheckingNum=" + number + ";KORegNum=0001_0001");
  db.SetDBConnectParams("DriverID=PG;User_Name=" + pg.Role + ";Database=" + pg.Database + ";Server=" + pg.Host + "," +
                        pg.Port + ";LoginTimeout=10");
  db.MDBInsertParams().KeepNulls = true;
  db.MDBInsertParams().RowsPerBatch = 10000;
  db.MDBInsertParams().CharacterSet = "1251";
  db.MDBInsertParams().DateFormat = "yyyy-mm-dd";
  struct TColumn {
    const char* Name;
    enumTypeField Type;
    int32_t M, N;
  };
  struct TSet {
    const char* Id;
    const char* Caption;
    std::vector<TColumn> Columns;
  };
  const TSet sets[] = {
      {"CLIENTS", "Сведения о клиентах",
       {{"ID", tfINT, 10, 0}, {"INN", tfSTRING, 12, 0}, {"KIND", tfSTRING, 2, 0}, {"NAME", tfSTRING, 100, 0},
        {"OPENED", tfDATE, 0, 0}, {"STATUS", tfSTRING, 1, 0}}},
      {"ACCOUNTS", "Счета клиентов",
       {{"ACC", tfSTRING, 20, 0}, {"CLIENT_ID", tfINT, 10, 0}, {"CLIENT_NAME", tfSTRING, 100, 0},
        {"OPENED", tfDATE, 0, 0}, {"CURR", tfSTRING, 3, 0}, {"SALDO", tfREAL, 18, 2}}},
      {"RATES", "Курсы валют", {{"CURR", tfSTRING, 3, 0}, {"RDATE", tfDATE, 0, 0}, {"RATE", tfREAL, 12, 4}}}};
  for (const TSet& set : sets) {
    TMDBTable& table = db.AddTable(Utf8ToCp1251(set.Caption), set.Id);
    TMDBOperation& op = db.AddOperation(set.Id, "");
    TMDDatasetBase ds;
    ds.SetMDName(set.Id);
    ds.SetMDCaption(set.Caption);
    for (const TColumn& c : set.Columns) {
      TMDField* f = ds.AddField();
      f->SetMDName(c.Name);
      f->TypeField = c.Type;
      f->WidthRecM = c.M;
      f->WidthRecN = c.N;
      op.AddFieldLink(*f, "");
    }
    table.SetCreateSQL(table.CreateSQLText(ds, op.MDBFieldLinks()));
    table.SetRecreate(true);
    table.SetDropIfEmpty(true);
    table.SetTableBadFieldsLen(400);
  }
  info.SaveToFile(path);
  db.ClearParams();
}

// The sample's CFG (UTF-8) with every data set sent to the files and the
// database, and DBWRITEINFO naming the model file.
inline std::string SampleUploadAllCfg(const std::string& modelPath) {
  std::string cfg = Cp1251ToUtf8(ReadWholeFile((kSampleUploadFolder / "Sample.cfg").string()));
  const std::string from = ";1251;0;FILE;;";
  int replaced = 0;
  for (size_t at; (at = cfg.find(from)) != std::string::npos; ++replaced)
    cfg.replace(at, from.size(), ";1251;0;DBALL;;");
  if (replaced != 3) return {};
  cfg.insert(cfg.find("OLMDATASETMETADATA\r\n"), "DBWRITEINFO\r\n" + modelPath + "\r\n");
  return cfg;
}

// The sample's CFG (UTF-8) with the accounts sent to the file and the
// database, and DBWRITEINFO naming the model file.
inline std::string SampleUploadCfg(const std::string& modelPath) {
  std::string cfg = Cp1251ToUtf8(ReadWholeFile((kSampleUploadFolder / "Sample.cfg").string()));
  const std::string from = "dd.mm.yyyy hh:nn:ss;.;1251;0;FILE;;";
  const size_t at = cfg.find(from);
  if (at == std::string::npos) return {};
  cfg.replace(at, from.size(), "dd.mm.yyyy hh:nn:ss;.;1251;0;DBALL;;");
  cfg.insert(cfg.find("OLMDATASETMETADATA\r\n"), "DBWRITEINFO\r\n" + modelPath + "\r\n");
  return cfg;
}

}  // namespace zavek::test
