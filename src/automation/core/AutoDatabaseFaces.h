#pragma once
// The process-wide database settings as automation objects: IMDBDataBase
// with its insert parameters (IMDBInsertParams). No member gives a
// password back: the connection string reads with an empty one.
#include <functional>
#include <memory>
#include <string>

#include "automation/core/AutoSeams.h"

namespace zavek {

class TDBBlockDataWriter;
class TMDApplicationInit;
class TMDBDataBase;
class TMDBInsertParams;

class TCMDBInsertParams final : public TAutoObject {
 public:
  explicit TCMDBInsertParams(TMDBInsertParams& params);

 private:
  TMDBInsertParams& fParams;
};

class TCMDBDataBase final : public TAutoObject {
 public:
  // probe: the connection test (true: the database answered); by default
  // the control writer's, which closes the connection again.
  using TProbe = std::function<bool()>;
  TCMDBDataBase(TMDBDataBase& settings, TMDApplicationInit* app, TProbe probe = nullptr);
  ~TCMDBDataBase() override;
  // The model's tables, operations and connection string go; the control
  // writer is made anew.
  void CloseConnection();

 private:
  TMDBDataBase& fSettings;
  TMDApplicationInit* fApp;
  TProbe fProbe;
  std::unique_ptr<TDBBlockDataWriter> fWriter;
  std::shared_ptr<TCMDBInsertParams> fInsertParams;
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
