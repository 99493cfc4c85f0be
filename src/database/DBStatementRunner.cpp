/*
 * Runs SQL over a borrowed connection and keeps one result per level, so an inner look-up can be
 * repeated while an outer result is still being read. Runners come from a factory that has to be
 * installed before NewStatementRunner is called. ExecSQL makes no Connect call of its own, and
 * both methods pass database error texts through MaskPasswords before raising them.
 */
#include "database/DBStatementRunner.h"

#include "database/DbNames.h"
#include "platform/Exception.h"
#include "platform/Seam.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

TSeam<TStatementRunnerFactory> gRunnerFactory;

}  // namespace

TStatementRunnerFactory SetStatementRunnerFactory(TStatementRunnerFactory factory) {
  return gRunnerFactory.Exchange(std::move(factory));
}

std::unique_ptr<IDBStatementRunner> NewStatementRunner(TDbConnectionState& ConnectionState) {
  const TStatementRunnerFactory factory = gRunnerFactory.Get();
  if (!factory) throw Exception("Подключение к БД для чтения описания таблиц не установлено.");
  return factory(ConnectionState);
}

TDBStatementLevels::TDBStatementLevels(IDbConnection& connection, TDbConnectParams params)
    : FConnection(connection), FParams(std::move(params)) {}

bool TDBStatementLevels::CheckConnection(bool AfterDisconect) {
  if (FConnection.Connected()) return true;
  try {
    FConnection.Connect(FParams);
    if (AfterDisconect) FConnection.Disconnect();
    return true;
  } catch (const EDbError& e) {
    if (AfterDisconect) return false;
    throw ESQLBDException(MaskPasswords(e.what()));
  }
}

const IDbResult* TDBStatementLevels::ExecSQL(const std::string& sql, int Level, bool Active) {
  if (sql.empty() || Level < 0) return nullptr;
  std::lock_guard lock(ExecCrit);
  if (FLevels.size() <= static_cast<size_t>(Level)) FLevels.resize(static_cast<size_t>(Level) + 1);
  // The level's old rows go before the statement runs, so a failure leaves the level empty.
  // Growing the vector moves only the owning pointers: rows handed out for level 0 stay valid when
  // level 1 is first used.
  FLevels[static_cast<size_t>(Level)].reset();
  try {
    if (!Active) {
      FConnection.Execute(sql);
      return nullptr;
    }
    FLevels[static_cast<size_t>(Level)] = FConnection.Open(sql);
    return FLevels[static_cast<size_t>(Level)].get();
  } catch (const EDbError& e) {
    throw ESQLBDException(MaskPasswords(e.what()));
  }
}

}  // namespace zavek
