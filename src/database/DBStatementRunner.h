#pragma once
// What the load model asks of an upload writer when it looks at a live
// table: the writer's connection test and its statements by level. A level
// keeps its result until it runs its next statement, so the rows of level 0
// can be walked while level 1 asks about each of them (the connection
// fetches results whole: FreeTDS allows one active result at a time).
//
// TDBStatementLevels is that face over a connection of the database layer;
// the upload writer offers the same.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "database/odbc/DbConnection.h"
#include "services/DbConnectionState.h"

namespace zavek {

class IDBStatementRunner {
 public:
  virtual ~IDBStatementRunner() = default;
  // True at once when the connection is open; otherwise opens it (and
  // closes it again with AfterDisconect, a pure test). A failed connection
  // raises ESQLBDException, or gives false with AfterDisconect.
  virtual bool CheckConnection(bool AfterDisconect) = 0;
  // Runs the statement on the query of the level; with Active the rows,
  // which stay valid until that level runs again. nullptr for an empty
  // statement or without Active. A failed statement raises ESQLBDException.
  virtual const IDbResult* ExecSQL(const std::string& sql, int Level, bool Active) = 0;
};

// Makes the writer a look-up uses when its caller gives none (installed by
// the upload; a test installs its own), for the connection state of the
// run whose model looks (a failed connection clears it).
using TStatementRunnerFactory = std::function<std::unique_ptr<IDBStatementRunner>(TDbConnectionState&)>;
TStatementRunnerFactory SetStatementRunnerFactory(TStatementRunnerFactory factory);
// A runner from the installed factory; raises our message when none is
// installed.
std::unique_ptr<IDBStatementRunner> NewStatementRunner(TDbConnectionState& ConnectionState);

class TDBStatementLevels final : public IDBStatementRunner {
 public:
  // The connection is the caller's; the parameters are what it connects with.
  TDBStatementLevels(IDbConnection& connection, TDbConnectParams params);

  bool CheckConnection(bool AfterDisconect) override;
  const IDbResult* ExecSQL(const std::string& sql, int Level, bool Active) override;

 private:
  IDbConnection& FConnection;
  TDbConnectParams FParams;
  std::mutex ExecCrit;
  std::vector<std::unique_ptr<IDbResult>> FLevels;
};

}  // namespace zavek
