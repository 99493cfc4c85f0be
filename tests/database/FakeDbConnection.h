#pragma once
// A strict recording stand-in for the database connection: it answers the
// statements it is told to expect, in that order, with the rows an MS SQL
// Server would give, and fails the test on any other statement (and on
// expected ones that never came). Everything run is recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "database/odbc/DbConnection.h"

namespace zavek::test {

class TFakeDbResult final : public IDbResult {
 public:
  using TRow = std::vector<std::optional<std::string>>;
  TFakeDbResult(std::vector<std::string> columns, std::vector<TRow> rows)
      : FColumns(std::move(columns)), FRows(std::move(rows)) {}
  int ColumnCount() const override { return static_cast<int>(FColumns.size()); }
  const std::string& ColumnName(int column) const override { return FColumns.at(static_cast<size_t>(column)); }
  int RowCount() const override { return static_cast<int>(FRows.size()); }
  const std::optional<std::string>& Value(int row, int column) const override {
    return FRows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
  }

 private:
  std::vector<std::string> FColumns;
  std::vector<TRow> FRows;
};

class TFakeDbConnection final : public IDbConnection {
 public:
  using TRow = TFakeDbResult::TRow;
  struct TExpected {
    std::string Sql;
    std::vector<TRow> Rows;
    std::string Failure;  // non-empty: the driver refuses with this text
    int64_t RowsAffected = 0;  // what an executed statement reports
  };

  ~TFakeDbConnection() override {
    if (OpenAtEnd) *OpenAtEnd = FConnected;
    for (const TExpected& e : FExpected) ADD_FAILURE() << "expected statement never ran: " << e.Sql;
  }

  // Told, as the connection goes, whether it was still open: what a test
  // can read of a connection its owner has destroyed.
  std::shared_ptr<bool> OpenAtEnd;

  // The next statement and the rows it gives (one column per value).
  void Expect(std::string sql, std::vector<TRow> rows = {}) { FExpected.push_back({std::move(sql), std::move(rows), {}}); }
  void ExpectFailure(std::string sql, std::string text) { FExpected.push_back({std::move(sql), {}, std::move(text)}); }
  // The next statement is executed and reports the rows it changed (-1: the
  // driver does not say, as for DDL).
  void ExpectExecute(std::string sql, int64_t rowsAffected) {
    FExpected.push_back({std::move(sql), {}, {}, rowsAffected});
  }
  // The answers of an MS SQL Server to the look-up of a table's columns:
  // each column "name", its position and "YES"/"NO", then its computed flag.
  struct TLiveColumn {
    std::string Name;
    bool Nullable = true;
    bool Computed = false;
  };
  void ExpectMsSqlColumns(const std::string& database, const std::string& table,
                          const std::vector<TLiveColumn>& columns) {
    std::vector<TRow> rows;
    for (size_t i = 0; i < columns.size(); ++i)
      rows.push_back({columns[i].Name, std::to_string(i + 1), std::string(columns[i].Nullable ? "YES" : "NO")});
    Expect("select COLUMN_NAME, ORDINAL_POSITION, IS_NULLABLE from " + database +
               ".INFORMATION_SCHEMA.COLUMNS where TABLE_NAME = '" + table + "'",
           rows);
    for (const TLiveColumn& c : columns)
      Expect("select is_computed from " + database + ".sys.columns where object_id = object_id('" + table +
                 "') and Name = '" + c.Name + "'",
             {{std::string(c.Computed ? "1" : "0")}});
  }

  void Connect(const TDbConnectParams& params) override {
    ++Connects;
    LastParams = params;
    if (!ConnectFailure.empty()) throw EDbError(ConnectFailure);
    FConnected = true;
  }
  void Disconnect() override { FConnected = false; }
  bool Connected() const override { return FConnected; }
  int64_t Execute(const std::string& sql, const std::vector<TDbParam>& = {}) override {
    return Next(sql).RowsAffected;
  }
  std::unique_ptr<IDbResult> Open(const std::string& sql, const std::vector<TDbParam>& = {}) override {
    TExpected e = Next(sql);
    std::vector<std::string> columns;
    if (!e.Rows.empty())
      for (size_t i = 0; i < e.Rows.front().size(); ++i) columns.push_back("C" + std::to_string(i));
    return std::make_unique<TFakeDbResult>(std::move(columns), std::move(e.Rows));
  }

  std::vector<std::string> Statements;
  int Connects = 0;
  TDbConnectParams LastParams;
  std::string ConnectFailure;

 private:
  TExpected Next(const std::string& sql) {
    Statements.push_back(sql);
    if (!FConnected) {
      ADD_FAILURE() << "statement without a connection: " << sql;
      throw EDbError("not connected");
    }
    if (FExpected.empty() || FExpected.front().Sql != sql) {
      ADD_FAILURE() << "unexpected statement: " << sql
                    << (FExpected.empty() ? std::string() : "\n  expected: " + FExpected.front().Sql);
      throw EDbError("unexpected statement");
    }
    TExpected e = std::move(FExpected.front());
    FExpected.pop_front();
    if (!e.Failure.empty()) throw EDbError(e.Failure);
    return e;
  }

  std::deque<TExpected> FExpected;
  bool FConnected = false;
};

}  // namespace zavek::test
