#include "database/odbc/DbConnection.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "database/odbc/DbConnectParams.h"
#include "platform/AsciiCase.h"
#include "platform/Encoding.h"

namespace zavek {

namespace {

// Texts cross to the driver through the wide calls, as UTF-16: the drivers
// (FreeTDS with ClientCharset=UTF-8, psqlODBC "PostgreSQL Unicode") convert
// them to the server's code page themselves, and the narrow calls would read
// our UTF-8 by the process's locale instead.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC built with 2-byte SQLWCHAR");

SQLWCHAR* Wide(std::u16string& s) { return reinterpret_cast<SQLWCHAR*>(s.data()); }
SQLWCHAR* Wide(char16_t* s) { return reinterpret_cast<SQLWCHAR*>(s); }

// The bytes of one SQLWCHAR-sized unit, for lengths the driver gives in bytes.
constexpr SQLLEN kUnit = sizeof(SQLWCHAR);

// The diagnostic records of a handle, "[SQLSTATE] message" one a line; the
// password, should a driver echo it, replaced.
EDbError DiagnosticError(SQLSMALLINT type, SQLHANDLE handle, const std::string& password, const char* fallback) {
  std::string text;
  std::string firstState;
  for (SQLSMALLINT i = 1; i <= 10; ++i) {
    char16_t state[6] = {};
    char16_t message[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(type, handle, i, Wide(state), &native, Wide(message),
                                        static_cast<SQLSMALLINT>(std::size(message)), &length);
    if (!SQL_SUCCEEDED(rc)) break;
    const size_t n = std::min<size_t>(static_cast<size_t>(length < 0 ? 0 : length), std::size(message) - 1);
    std::string line = Utf16ToUtf8(std::u16string_view(message, n));
    while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ') line.pop_back();
    const std::string st = Utf16ToUtf8(std::u16string_view(state, 5));
    if (firstState.empty()) firstState = st;
    if (!text.empty()) text += "\r\n";
    text += "[" + st + "] " + line;
  }
  if (text.empty()) text = fallback;
  if (!password.empty()) {
    for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at + 3))
      text.replace(at, password.size(), "***");
  }
  return EDbError(text, firstState);
}

// A "yyyy-mm-dd[ hh:mm:ss[.fffffffff]]" text as the driver's timestamp.
bool ParseTimestamp(std::string_view t, SQL_TIMESTAMP_STRUCT& ts, SQLSMALLINT& digits) {
  ts = {};
  digits = 0;
  auto number = [&t](size_t at, size_t width, auto& out) {
    if (at + width > t.size()) return false;
    unsigned v = 0;
    for (size_t i = at; i < at + width; ++i) {
      if (t[i] < '0' || t[i] > '9') return false;
      v = v * 10 + static_cast<unsigned>(t[i] - '0');
    }
    out = static_cast<std::remove_reference_t<decltype(out)>>(v);
    return true;
  };
  if (!number(0, 4, ts.year) || t.size() < 10 || t[4] != '-' || !number(5, 2, ts.month) || t[7] != '-' ||
      !number(8, 2, ts.day))
    return false;
  if (t.size() > 10) {
    if ((t[10] != ' ' && t[10] != 'T') || t.size() < 19 || !number(11, 2, ts.hour) || t[13] != ':' ||
        !number(14, 2, ts.minute) || t[16] != ':' || !number(17, 2, ts.second))
      return false;
    if (t.size() > 19) {
      if (t[19] != '.' || t.size() == 20 || t.size() > 29) return false;
      SQLUINTEGER fraction = 0;
      if (!number(20, t.size() - 20, fraction)) return false;
      digits = static_cast<SQLSMALLINT>(t.size() - 20);
      for (size_t i = t.size() - 20; i < 9; ++i) fraction *= 10;
      ts.fraction = fraction;
    }
  }
  return ts.month >= 1 && ts.month <= 12 && ts.day >= 1 && ts.day <= 31 && ts.hour < 24 && ts.minute < 60 &&
         ts.second < 62;
}

// The rows of a result, row by row, column by column.
class TOdbcResult final : public IDbResult {
 public:
  int ColumnCount() const override { return static_cast<int>(FNames.size()); }
  const std::string& ColumnName(int column) const override { return FNames.at(static_cast<size_t>(column)); }
  int RowCount() const override { return FNames.empty() ? 0 : static_cast<int>(FValues.size() / FNames.size()); }
  const std::optional<std::string>& Value(int row, int column) const override {
    if (row < 0 || row >= RowCount() || column < 0 || column >= ColumnCount())
      throw EDbError("Нет значения в строке " + std::to_string(row) + ", столбце " + std::to_string(column) +
                     " результата запроса.");
    return FValues[static_cast<size_t>(row) * FNames.size() + static_cast<size_t>(column)];
  }

  std::vector<std::string> FNames;
  std::vector<bool> FBinary;
  std::vector<std::optional<std::string>> FValues;
};

// One bound parameter's value, kept until the statement has run.
struct TBoundParam {
  std::u16string Text;
  std::string Bytes;
  SQLBIGINT Integer = 0;
  double Float = 0;
  SQL_TIMESTAMP_STRUCT Timestamp{};
  SQLLEN Indicator = 0;
};

class TOdbcConnection final : public IDbConnection {
 public:
  ~TOdbcConnection() override { Release(); }

  void Connect(const TDbConnectParams& params) override {
    Disconnect();
    std::string password;
    SQLUINTEGER loginTimeout = 0;
    for (const auto& [key, value] : params) {
      if (AsciiSameText(key, "PWD") || AsciiSameText(key, "Password")) password = value;
      if (AsciiSameText(key, kDbLoginTimeoutKey)) loginTimeout = DbLoginTimeoutSeconds(value);
    }
    std::u16string text = Utf8ToUtf16(OdbcConnectionString(params));

    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FEnv)))
      throw EDbError("Не удалось создать окружение ODBC.");
    SQLSetEnvAttr(FEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, FEnv, &FDbc))) {
      EDbError e = DiagnosticError(SQL_HANDLE_ENV, FEnv, password, "Не удалось создать подключение ODBC.");
      Release();
      throw e;
    }
    SQLSetConnectAttrW(FDbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    if (loginTimeout > 0)
      SQLSetConnectAttrW(FDbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(uintptr_t{loginTimeout}), 0);
    const SQLRETURN rc = SQLDriverConnectW(FDbc, nullptr, Wide(text), static_cast<SQLSMALLINT>(text.size()), nullptr,
                                           0, nullptr, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
      EDbError e = DiagnosticError(SQL_HANDLE_DBC, FDbc, password, "Не удалось подключиться к базе данных.");
      Release();
      throw e;
    }
    FConnected = true;
    FPassword = std::move(password);
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, FDbc, &FStmt))) {
      EDbError e = DiagnosticError(SQL_HANDLE_DBC, FDbc, FPassword, "Не удалось создать запрос ODBC.");
      Release();
      throw e;
    }
  }

  void Disconnect() override { Release(); }

  bool Connected() const override {
    if (!FConnected) return false;
    SQLUINTEGER dead = SQL_CD_FALSE;
    if (SQL_SUCCEEDED(SQLGetConnectAttrW(FDbc, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) && dead == SQL_CD_TRUE)
      return false;
    return true;
  }

  int64_t Execute(const std::string& sql, const std::vector<TDbParam>& params) override {
    TStatementRun run(*this, sql, params);
    // A searched update or delete that changed nothing.
    if (run.First == SQL_NO_DATA) return 0;
    // A batch gives a result per statement: the rows of all that say.
    int64_t total = -1;
    for (SQLRETURN rc = run.First; rc != SQL_NO_DATA; rc = SQLMoreResults(FStmt)) {
      if (!SQL_SUCCEEDED(rc)) throw Failure(SQL_HANDLE_STMT, FStmt);
      SQLLEN rows = -1;
      if (SQL_SUCCEEDED(SQLRowCount(FStmt, &rows)) && rows >= 0) total = (total < 0 ? 0 : total) + rows;
    }
    return total;
  }

  std::unique_ptr<IDbResult> Open(const std::string& sql, const std::vector<TDbParam>& params) override {
    TStatementRun run(*this, sql, params);
    auto result = std::make_unique<TOdbcResult>();
    bool fetched = false;
    for (SQLRETURN rc = run.First; rc != SQL_NO_DATA; rc = SQLMoreResults(FStmt)) {
      if (!SQL_SUCCEEDED(rc)) throw Failure(SQL_HANDLE_STMT, FStmt);
      SQLSMALLINT columns = 0;
      if (!SQL_SUCCEEDED(SQLNumResultCols(FStmt, &columns))) throw Failure(SQL_HANDLE_STMT, FStmt);
      // The rows of the first result that has columns; the results before
      // it (a "set" ahead of the query) and after it are passed over, so
      // that the connection is free for the next statement.
      if (columns > 0 && !fetched) {
        FetchAll(*result, columns);
        fetched = true;
      }
    }
    return result;
  }

 private:
  // Leaves the statement free for the next one: cursor closed with every
  // result still pending, parameters unbound.
  struct TStatementReset {
    SQLHSTMT Stmt;
    ~TStatementReset() {
      SQLFreeStmt(Stmt, SQL_CLOSE);
      SQLFreeStmt(Stmt, SQL_RESET_PARAMS);
    }
  };

  // Binds the parameters and runs the statement; the statement is reset
  // when the run goes, also when binding or running failed.
  struct TStatementRun {
    TStatementRun(TOdbcConnection& c, const std::string& sql, const std::vector<TDbParam>& params)
        : Reset{c.Statement()} {
      c.Bind(params, Bound);
      std::u16string text = Utf8ToUtf16(sql);
      First = SQLExecDirectW(Reset.Stmt, Wide(text), static_cast<SQLINTEGER>(text.size()));
      // No parameter is bound for data at execution, so a driver that asks
      // for some has failed.
      if (First == SQL_NEED_DATA) First = SQL_ERROR;
      if (!SQL_SUCCEEDED(First) && First != SQL_NO_DATA) throw c.Failure(SQL_HANDLE_STMT, Reset.Stmt);
    }
    TStatementRun(const TStatementRun&) = delete;
    TStatementRun& operator=(const TStatementRun&) = delete;

    TStatementReset Reset;
    std::vector<TBoundParam> Bound;
    SQLRETURN First = SQL_ERROR;
  };

  SQLHSTMT Statement() const {
    if (!FConnected) throw EDbError("Нет подключения к базе данных.");
    return FStmt;
  }

  EDbError Failure(SQLSMALLINT type, SQLHANDLE handle) const {
    return DiagnosticError(type, handle, FPassword, "Ошибка выполнения запроса к базе данных.");
  }

  void Bind(const std::vector<TDbParam>& params, std::vector<TBoundParam>& bound) {
    bound.resize(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      const TDbParam& p = params[i];
      TBoundParam& b = bound[i];
      SQLSMALLINT cType = SQL_C_WCHAR;
      SQLSMALLINT sqlType = SQL_WVARCHAR;
      SQLULEN size = 1;
      SQLSMALLINT digits = 0;
      SQLPOINTER data = nullptr;
      SQLLEN capacity = 0;
      b.Indicator = p.IsNull ? SQL_NULL_DATA : 0;
      switch (p.Kind) {
        case TDbParam::Type::Text:
          if (!p.IsNull) b.Text = Utf8ToUtf16(p.Text);
          size = std::max<SQLULEN>(1, b.Text.size());
          data = Wide(b.Text);
          capacity = static_cast<SQLLEN>(b.Text.size()) * kUnit;
          if (!p.IsNull) b.Indicator = capacity;
          break;
        case TDbParam::Type::Integer:
          cType = SQL_C_SBIGINT;
          sqlType = SQL_BIGINT;
          size = 19;
          b.Integer = p.Integer;
          data = &b.Integer;
          break;
        case TDbParam::Type::Float:
          cType = SQL_C_DOUBLE;
          sqlType = SQL_DOUBLE;
          size = 15;
          b.Float = p.Float;
          data = &b.Float;
          break;
        case TDbParam::Type::DateTime:
          cType = SQL_C_TYPE_TIMESTAMP;
          sqlType = SQL_TYPE_TIMESTAMP;
          // Milliseconds unless the text gives more digits: the precision
          // of the MS SQL "datetime" columns the load models use.
          digits = 3;
          if (!p.IsNull) {
            SQLSMALLINT given = 0;
            if (!ParseTimestamp(p.Text, b.Timestamp, given))
              throw EDbError("Недопустимое значение даты и времени \"" + p.Text + "\" параметра " +
                             std::to_string(i + 1) + ".");
            digits = std::clamp<SQLSMALLINT>(given, 3, 7);
          }
          size = static_cast<SQLULEN>(20 + digits);
          data = &b.Timestamp;
          capacity = sizeof(b.Timestamp);
          break;
        case TDbParam::Type::Blob:
          cType = SQL_C_BINARY;
          sqlType = SQL_VARBINARY;
          if (!p.IsNull) b.Bytes = p.Text;
          size = std::max<SQLULEN>(1, b.Bytes.size());
          data = b.Bytes.data();
          capacity = static_cast<SQLLEN>(b.Bytes.size());
          if (!p.IsNull) b.Indicator = capacity;
          break;
      }
      const SQLRETURN rc = SQLBindParameter(FStmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, cType, sqlType,
                                            size, digits, data, capacity, &b.Indicator);
      if (!SQL_SUCCEEDED(rc)) throw Failure(SQL_HANDLE_STMT, FStmt);
    }
  }

  void FetchAll(TOdbcResult& result, SQLSMALLINT columns) {
    result.FNames.resize(static_cast<size_t>(columns));
    result.FBinary.resize(static_cast<size_t>(columns));
    for (SQLSMALLINT c = 1; c <= columns; ++c) {
      char16_t name[256] = {};
      SQLSMALLINT length = 0;
      SQLSMALLINT type = 0;
      SQLULEN size = 0;
      SQLSMALLINT digits = 0;
      SQLSMALLINT nullable = 0;
      if (!SQL_SUCCEEDED(SQLDescribeColW(FStmt, static_cast<SQLUSMALLINT>(c), Wide(name),
                                         static_cast<SQLSMALLINT>(std::size(name)), &length, &type, &size, &digits,
                                         &nullable)))
        throw Failure(SQL_HANDLE_STMT, FStmt);
      const size_t n = std::min<size_t>(static_cast<size_t>(length < 0 ? 0 : length), std::size(name) - 1);
      result.FNames[static_cast<size_t>(c - 1)] = Utf16ToUtf8(std::u16string_view(name, n));
      result.FBinary[static_cast<size_t>(c - 1)] =
          type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY;
    }
    for (;;) {
      const SQLRETURN rc = SQLFetch(FStmt);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) throw Failure(SQL_HANDLE_STMT, FStmt);
      for (SQLSMALLINT c = 1; c <= columns; ++c)
        result.FValues.push_back(result.FBinary[static_cast<size_t>(c - 1)] ? GetBytes(c) : GetText(c));
    }
  }

  // A column's value in pieces of the buffer's size, until the driver has
  // given it all.
  std::optional<std::string> GetText(SQLSMALLINT column) {
    FText.clear();
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN rc = SQLGetData(FStmt, static_cast<SQLUSMALLINT>(column), SQL_C_WCHAR, Wide(FBuffer),
                                      sizeof(FBuffer), &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) throw Failure(SQL_HANDLE_STMT, FStmt);
      if (indicator == SQL_NULL_DATA) return std::nullopt;
      // A piece that did not fit fills the buffer but for its final zero.
      const SQLLEN room = static_cast<SQLLEN>(sizeof(FBuffer)) - kUnit;
      const SQLLEN bytes = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
      FText.append(FBuffer, static_cast<size_t>(bytes / kUnit));
      if (rc == SQL_SUCCESS) break;
    }
    return Utf16ToUtf8(FText);
  }

  std::optional<std::string> GetBytes(SQLSMALLINT column) {
    std::string bytes;
    for (;;) {
      SQLLEN indicator = 0;
      const SQLRETURN rc = SQLGetData(FStmt, static_cast<SQLUSMALLINT>(column), SQL_C_BINARY, FBuffer,
                                      sizeof(FBuffer), &indicator);
      if (rc == SQL_NO_DATA) break;
      if (!SQL_SUCCEEDED(rc)) throw Failure(SQL_HANDLE_STMT, FStmt);
      if (indicator == SQL_NULL_DATA) return std::nullopt;
      const SQLLEN room = static_cast<SQLLEN>(sizeof(FBuffer));
      const SQLLEN n = (indicator == SQL_NO_TOTAL || indicator > room) ? room : indicator;
      bytes.append(reinterpret_cast<const char*>(FBuffer), static_cast<size_t>(n));
      if (rc == SQL_SUCCESS) break;
    }
    return bytes;
  }

  // Frees the handles in order; a failing disconnect has nothing left to
  // tell, the link is dropped either way.
  void Release() noexcept {
    if (FStmt) SQLFreeHandle(SQL_HANDLE_STMT, FStmt);
    FStmt = nullptr;
    if (FDbc) {
      if (FConnected) SQLDisconnect(FDbc);
      SQLFreeHandle(SQL_HANDLE_DBC, FDbc);
    }
    FDbc = nullptr;
    if (FEnv) SQLFreeHandle(SQL_HANDLE_ENV, FEnv);
    FEnv = nullptr;
    FConnected = false;
    FPassword.clear();
  }

  SQLHENV FEnv = nullptr;
  SQLHDBC FDbc = nullptr;
  SQLHSTMT FStmt = nullptr;
  bool FConnected = false;
  // Kept to keep it out of every failure's text.
  std::string FPassword;
  // The pieces of one value as the driver gives them.
  char16_t FBuffer[2048] = {};
  std::u16string FText;
};

}  // namespace

std::unique_ptr<IDbConnection> NewOdbcConnection() { return std::make_unique<TOdbcConnection>(); }

}  // namespace zavek
