#pragma once
// The database connection as the rest of the database area sees it: a
// connection made from key=value pairs, working in auto-commit, that executes
// statements and opens results. A result is fetched whole when it is opened:
// some drivers (FreeTDS) allow one active result per connection, and the
// table look-ups nest a second query inside the rows of a first.
//
//   auto db = NewOdbcConnection();
//   db->Connect({{"Driver", "PostgreSQL Unicode"}, {"Server", "127.0.0.1"}, ...});
//   db->Execute("delete from T where ID = ?", {TDbParam::Int(7)});
//   auto rows = db->Open("select NAME from T");
//   for (int r = 0; r < rows->RowCount(); ++r) use(rows->Text(r, 0));
//
// Texts (statements, parameters, results, diagnostics) are UTF-8. Failures
// raise EDbError with the driver's diagnostics as its text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "vocabulary/Exceptions.h"

namespace zavek {

// A failure the driver or the driver manager reported. The text holds each of
// the driver's diagnostic records as "[SQLSTATE] message", one a line; the
// first record's SQLSTATE is kept apart for callers that tell failures apart.
// No text holds the password the connection was made with.
class EDbError : public Exception {
 public:
  using Exception::Exception;
  EDbError(const std::string& message, std::string sqlState) : Exception(message), FSqlState(std::move(sqlState)) {}
  // Five characters, "08001" for a server that cannot be reached; empty for a
  // failure found before the driver was called.
  const std::string& SqlState() const noexcept { return FSqlState; }

 private:
  std::string FSqlState;
};

// A positional parameter ("?") of a statement. A typed null keeps its type,
// so that a date column gets a null date rather than a null text.
struct TDbParam {
  enum class Type { Text, Integer, Float, DateTime, Blob };
  Type Kind = Type::Text;
  bool IsNull = false;
  std::string Text;      // Text, Blob (bytes), DateTime ("yyyy-mm-dd hh:mm:ss[.fff]")
  int64_t Integer = 0;
  double Float = 0;

  static TDbParam Str(std::string v) { return {Type::Text, false, std::move(v), 0, 0}; }
  static TDbParam Int(int64_t v) { return {Type::Integer, false, {}, v, 0}; }
  static TDbParam Real(double v) { return {Type::Float, false, {}, 0, v}; }
  static TDbParam Date(std::string v) { return {Type::DateTime, false, std::move(v), 0, 0}; }
  static TDbParam Bytes(std::string v) { return {Type::Blob, false, std::move(v), 0, 0}; }
  static TDbParam Null(Type type) { return {type, true, {}, 0, 0}; }
};

// The rows of a result, fetched whole. A null value reads as nullopt.
class IDbResult {
 public:
  virtual ~IDbResult() = default;
  virtual int ColumnCount() const = 0;
  virtual const std::string& ColumnName(int column) const = 0;
  virtual int RowCount() const = 0;
  virtual const std::optional<std::string>& Value(int row, int column) const = 0;
  // The value as text, a null as "".
  std::string Text(int row, int column) const { return Value(row, column).value_or(std::string()); }
};

using TDbConnectParams = std::vector<std::pair<std::string, std::string>>;

// The one pair the connection keeps for itself: the seconds a login may take
// (0 or empty: the driver's own limit). It does not reach the driver.
inline constexpr const char* kDbLoginTimeoutKey = "LoginTimeout";

class IDbConnection {
 public:
  virtual ~IDbConnection() = default;
  // Connects with the pairs as the driver takes them (Driver, Server,
  // Port, Database, UID, PWD, ...); a second Connect first disconnects.
  // Every statement commits on its own (auto-commit). A value with ";",
  // braces or blanks at its ends reaches the driver braced, so it cannot add
  // pairs of its own; a key outside letters, digits, "_" and blanks is
  // refused.
  virtual void Connect(const TDbConnectParams& params) = 0;
  virtual void Disconnect() = 0;
  // Connected, and the driver has not seen the link to the server break.
  virtual bool Connected() const = 0;
  // Runs a statement; the rows it changed, -1 where the driver does not say.
  virtual int64_t Execute(const std::string& sql, const std::vector<TDbParam>& params = {}) = 0;
  // Runs a query and fetches its rows.
  virtual std::unique_ptr<IDbResult> Open(const std::string& sql, const std::vector<TDbParam>& params = {}) = 0;
};

// The connection over the ODBC driver manager (unixODBC). One thread at a
// time uses a connection; each thread that works in parallel has its own.
std::unique_ptr<IDbConnection> NewOdbcConnection();

}  // namespace zavek
