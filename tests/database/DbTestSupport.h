#pragma once
// What the database tests share: a private configuration folder (so that no
// credentials file of the person running the tests is read), the run
// parameters put back after each test, a connection state of the test's own
// for its writers, the process-wide database settings emptied before and
// after, the shipped load models, and small data sets.
#include <gtest/gtest.h>

#include <stdlib.h>  // setenv, unsetenv

#include <optional>
#include <string>
#include <vector>

#include "GoldenFile.h"
#include "TestSupport.h"
#include "database/MetaDBInfo.h"
#include "metadata/model/MDODataset.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "services/RunFolders.h"
#include "services/AppParams.h"
#include "services/DbConnectionState.h"

namespace zavek::test {

// Sets an environment variable while it lives.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const std::string& value) : FName(name) {
    if (const char* old = ::getenv(name)) FOld = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~TScopedEnv() {
    if (FOld)
      ::setenv(FName, FOld->c_str(), 1);
    else
      ::unsetenv(FName);
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  const char* FName;
  std::optional<std::string> FOld;
};

// The shipped load models, as the program carries them.
inline std::string ShippedModel(const std::string& name) {
  return TestDataPath("../../resources/Metadata/KO/" + name);
}
inline const char* const kDefaultModel = "METADB_MSSQL_Default.XML";
inline const char* const k4927UModel = "METADB_MSSQL_4927U.XML";

class DatabaseTest : public ::testing::Test {
 protected:
  DatabaseTest() : FConfig("zavek_dbcfg"), FXdg("XDG_CONFIG_HOME", FConfig.Path()) {
    TAppParams& p = GetAppParams();
    FMode = p.AppMode();
    FEmbedding = p.Embedding;
    FExecAuto = p.ExecAUTO;
    FNoStop = p.NoStopMsg;
    p.SetAppMode(apmZAVEKOLM);
    p.Embedding = false;
    p.ExecAUTO = false;
    p.NoStopMsg = false;
    GetMDBDataBase().ClearParams();
  }
  ~DatabaseTest() override {
    GetMDBDataBase().ClearParams();
    TAppParams& p = GetAppParams();
    p.SetAppMode(FMode);
    p.Embedding = FEmbedding;
    p.ExecAUTO = FExecAuto;
    p.NoStopMsg = FNoStop;
  }

  // Loads a shipped model (prepared) into the process-wide settings.
  void LoadShipped(TMetaDBInfo& info, const std::string& name) {
    ASSERT_TRUE(info.LoadFromFile(ShippedModel(name), true, ModelRun)) << name;
  }
  // The user's configuration folder of this test.
  const TTempFolder& Config() const { return FConfig; }

  // The state of the database connection of the test's run: its writers
  // clear it when they cannot connect, its loads and look-ups follow it.
  TDbConnectionState Connection;
  // The folders of the test's run (the program folder's default ones).
  TRunFolders Folders;
  // The run the test's models are read for: an interactive one unless the
  // test changes it.
  TAppParams ModelRun;

 private:
  TTempFolder FConfig;
  TScopedEnv FXdg;
  TAppMode FMode;
  bool FEmbedding, FExecAuto, FNoStop;
};

// A model file written from UTF-8 text, as windows-1251.
inline std::string WriteModel(const TTempFolder& folder, const std::string& name, const std::string& utf8) {
  const std::string path = folder.File(name);
  WriteFileAtomic(path, Utf8ToCp1251(utf8));
  return path;
}

inline constexpr const char* kSmallConnect = "DriverID=MSSQL;User_Name=sa;Database=zavek;Server=127.0.0.1";

// A model of one table "T1" (named T1_<CheckingNum>, so T1_0000002) with
// the CREATE text given, and the operation of data set "DS1" into it with
// the links given (field, column).
inline std::string OneTableModel(const std::string& createSql,
                                 const std::vector<std::pair<std::string, std::string>>& links,
                                 const std::string& connect = kSmallConnect, const std::string& extra = "",
                                 bool recreate = false) {
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<MetaDBInfo>\r\n<MDBDatabase>\r\n"
                     "<MacroParams>CheckingNum=0000002;KORegNum=0002_0002</MacroParams>\r\n"
                     "<DBConnectParams>" + connect + "</DBConnectParams>\r\n" + extra +
                     "<MDBInsertParams><KeepNulls>True</KeepNulls><RowsPerBatch>500</RowsPerBatch>"
                     "<CharacterSet>1251</CharacterSet><DateFormat>yyyy-mm-dd</DateFormat></MDBInsertParams>\r\n"
                     "<MDBTables><MDBTable><TableId>T1</TableId><TableName>Таблица</TableName>"
                     "<Recreate>" + std::string(recreate ? "True" : "False") + "</Recreate>"
                     "<TableBadFieldsLen>100</TableBadFieldsLen>"
                     "<CreateSQL>" + createSql + "</CreateSQL></MDBTable></MDBTables>\r\n"
                     "<MDBOperations><MDBOperation><DatasetId>DS1</DatasetId><TableId>T1</TableId><MDBFieldLinks>";
  for (const auto& [field, column] : links)
    text += "<MDBFieldLink><DatasetFieldId>" + field + "</DatasetFieldId><TableFieldId>" + column +
            "</TableFieldId></MDBFieldLink>";
  return text + "</MDBFieldLinks></MDBOperation></MDBOperations>\r\n</MDBDatabase>\r\n</MetaDBInfo>\r\n";
}

// The small model most tests use: columns A (not null) and B, linked from
// the fields FA and FB.
inline std::string SmallModel(const std::string& connect = kSmallConnect, const std::string& extra = "") {
  return OneTableModel("create table T1_@CheckingNum@ (A int not null, B varchar(10) null)",
                       {{"FA", "A"}, {"FB", "B"}}, connect, extra);
}

// One field of a test data set.
struct TTestField {
  const char* Id;
  enumTypeField Type = tfSTRING;
  enumFlagIgnoreField Ignore = efafSetOff;
};

// A data set with these fields, in order (ids windows-1251 as the CFG gives them).
inline void FillDataSet(TMDODataset& ds, const std::string& id, const std::vector<TTestField>& fields) {
  ds.Id = Utf8ToCp1251(id);
  for (const TTestField& f : fields) {
    TMDODatasetField* field = ds.Fields().Add();
    field->Id = Utf8ToCp1251(f.Id);
    field->TypeField = f.Type;
    field->IgnoreInDS = f.Ignore;
  }
}

// A text of the upload as the files hold it.
inline void ExpectGoldenText(const std::string& relative, const std::string& utf8) {
  ExpectGoldenBytes("database/" + relative, Utf8ToCp1251(utf8));
}

}  // namespace zavek::test
