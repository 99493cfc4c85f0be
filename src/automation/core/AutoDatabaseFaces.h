#pragma once
// The process-wide database settings as automation objects: IMDBDataBase
// with its insert parameters (IMDBInsertParams). No member gives a
// password back: the connection string reads with an empty one.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "automation/core/AutoSeams.h"

namespace zavek {

class TDBBlockDataWriter;
class TMDApplicationInit;
class TMDBDataBase;
class TMetaDBInfo;
class TMDBInsertParams;

class TCMDBInsertParams final : public TAutoObject {
 public:
  explicit TCMDBInsertParams(TMDBInsertParams& params);

 private:
  TMDBInsertParams& fParams;
};

class TMDBFieldLink;
class TMDBOperation;
class TMDBTable;

// IMDBFieldLink: one column of a load operation.
class TCMDBFieldLink final : public TAutoObject {
 public:
  explicit TCMDBFieldLink(TMDBFieldLink& link);

 private:
  TMDBFieldLink& fLink;
};

// IMDBOperation: the load of one data set into one table.
class TCMDBOperation final : public TAutoObject {
 public:
  explicit TCMDBOperation(TMDBOperation& operation);
  // This object and its field links go.
  void DropWithEntries();

 private:
  TMDBOperation& fOperation;
  std::map<const TMDBFieldLink*, std::shared_ptr<TCMDBFieldLink>> fLinks;
};

// IMDBTable: a table of the load model. Its names are read here; changing
// them comes with the database preparation of the run, which checks every
// name before any statement.
class TCMDBTable final : public TAutoObject {
 public:
  explicit TCMDBTable(TMDBTable& table);
  // A new prefix in the prefix, the create text (after "create table ")
  // and the name template, in place of the one put before.
  void PutTablePrefix(const std::string& prefix);
  // A new name template, and that name in the create text in place of its
  // current one.
  void PutDBTableFullName(const std::string& name);

 private:
  TMDBTable& fTable;
  // The length of the prefix the texts hold now.
  size_t fTablePrfxLen;
};

class TCMDBDataBase final : public TAutoObject {
 public:
  // probe: the connection test (true: the database answered); by default
  // the control writer's, which closes the connection again.
  using TProbe = std::function<bool()>;
  TCMDBDataBase(TMDBDataBase& settings, TMDApplicationInit& app, TProbe probe = nullptr);
  ~TCMDBDataBase() override;
  // The model's tables, operations and connection string go; the control
  // writer is made anew.
  void CloseConnection();
  // The objects of the tables and operations go (the lists were loaded or
  // built anew); the lists stay.
  void ForgetEntries();

 private:
  TMDBDataBase& fSettings;
  TMDApplicationInit* fApp;
  TProbe fProbe;
  std::unique_ptr<TDBBlockDataWriter> fWriter;
  // The load model LoadMeta reads through when no other has attached the
  // settings.
  std::unique_ptr<TMetaDBInfo> fOwnModel;
  std::shared_ptr<TCMDBInsertParams> fInsertParams;
  std::map<const TMDBTable*, std::shared_ptr<TCMDBTable>> fTables;
  std::map<const TMDBOperation*, std::shared_ptr<TCMDBOperation>> fOperations;
};

// The application object's seam to the database settings: the wrapper,
// made on first use and dropped at each new session.
class TAutoDatabase final : public IAutoDatabase {
 public:
  explicit TAutoDatabase(TMDApplicationInit& app) : FApp(app) {}
  TAutoObjectPtr MDBDataBase() override;
  void CloseConnection() override;
  bool PrepareTables() override;

 private:
  TMDApplicationInit& FApp;
  std::shared_ptr<TCMDBDataBase> FWrapper;
};

// The connection string with its password left out.
std::string AutoConnectParamsWithoutPassword(const TMDBDataBase& settings);

}  // namespace zavek
