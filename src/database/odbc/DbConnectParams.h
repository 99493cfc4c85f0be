#pragma once
// What a load model says about its server, turned into the pairs a
// connection is made from, and those pairs into the text the ODBC driver
// manager reads. The driver follows the load model's driver identifier, by
// the rule every part of the upload uses: "ORACLE" is Oracle, "PG" is
// PostgreSQL, anything else is MS SQL Server.
//
//   TDbServerAccess access;
//   access.DriverID = "PG"; access.Server = "127.0.0.1"; access.Database = "zavek"; ...
//   db->Connect(DbConnectParams(access));
//
//   MS SQL Server  Driver=FreeTDS, TDS_Version=7.4, ClientCharset=UTF-8
//   PostgreSQL     Driver=PostgreSQL Unicode
//   Oracle         the driver named by the program's settings (OracleDriver),
//                  the database as its connect identifier (DBQ)
#include <string>
#include <string_view>

#include "database/odbc/DbConnection.h"

namespace zavek {

enum class TDbDriverKind { MSSQL, PostgreSQL, Oracle };

// The kind of the driver identifier, trimmed and compared without regard to
// the case of Latin letters.
TDbDriverKind DbDriverKindOf(std::string_view driverId);

// The server and login of a load model, as plain values.
struct TDbServerAccess {
  std::string DriverID;
  // A host name or address; for MS SQL Server also "host\instance" or
  // "host,port", as its clients take them.
  std::string Server;
  // Empty: the driver's default port.
  std::string Port;
  std::string Database;
  std::string User;
  std::string Password;
  // Seconds a login may take; empty or "0": the driver's own limit.
  std::string LoginTimeout;
  // The ODBC driver that serves Oracle on this machine (a setting of the
  // program; Debian carries none).
  std::string OracleDriver;
};

// The pairs of the driver of access.DriverID. An Oracle access without a
// driver name raises EDbError "Не задан драйвер ODBC для Oracle."; a login
// time-out that is no number of seconds raises EDbError too.
TDbConnectParams DbConnectParams(const TDbServerAccess& access);

// The seconds of a login time-out text, blanks at its ends ignored; an
// empty text is 0. Anything but a whole number of seconds raises EDbError
// "Недопустимое время ожидания подключения \"%s\".".
unsigned DbLoginTimeoutSeconds(std::string_view text);

// "key=value;key=value": a value with ";", a brace or blanks at its ends is
// braced ("{" value "}", a "}" inside doubled), so that it reads back as one
// value and cannot end its pair. A key that is empty or holds anything but
// letters, digits, "_" and inner blanks, and a value holding a zero byte,
// raise EDbError. The login time-out pair is left out (the connection keeps
// it for itself).
std::string OdbcConnectionString(const TDbConnectParams& params);

}  // namespace zavek
