#include "automation/core/AutoDatabaseFaces.h"

#include <cerrno>
#include <cstdlib>

#include "app/ApplicationInit.h"
#include "database/DBBlockDataWriter.h"
#include "database/MetaDBInfo.h"
#include "platform/StrFormat.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

// The automation server types and the model's driver ids. "PG" (the
// PostgreSQL path of this program) reads as our stPostgreSQL; a client
// cannot choose it here, as the other dialects' settings come from their
// own files.
constexpr int32_t kStNone = -1, kStOracle = 0, kStMSSQL = 1, kStPostgreSQL = 2;

int32_t AutoServerTypeOf(const std::string& driver) {
  if (driver.empty()) return kStNone;
  if (driver == "ORACLE") return kStOracle;
  if (driver == "MSSQL") return kStMSSQL;
  if (driver == "PG") return kStPostgreSQL;
  return kStNone;
}

// The application statuses of a database that the run needs: 8 not
// connected, 9 connected after all.
constexpr int32_t kStatusDBDown = 8, kStatusDBUp = 9;

}  // namespace

std::string AutoConnectParamsWithoutPassword(const TMDBDataBase& settings) {
  return StrFormat("DriverID=%s;User_Name=%s;Password=;Database=%s;Server=%s;LoginTimeout=%s",
                   settings.DriverId().c_str(), settings.UserName().c_str(), settings.Database().c_str(),
                   settings.Server().c_str(), settings.LoginTimeout().c_str());
}

TCMDBInsertParams::TCMDBInsertParams(TMDBInsertParams& params) : TAutoObject("CMDBInsertParams"), fParams(params) {
  OnGet("KeepNulls", [this](const TAutoArgs&) { return TAutoValue(fParams.KeepNulls); });
  OnSet("KeepNulls", [this](const TAutoArgs&, const TAutoValue& v) { fParams.KeepNulls = AutoBool(v); });
  // 64-bit on the interface, 32-bit in the model: the low 32 bits are kept.
  OnGet("MaxErrors", [this](const TAutoArgs&) { return TAutoValue(int64_t{fParams.MaxErrors}); });
  OnSet("MaxErrors", [this](const TAutoArgs&, const TAutoValue& v) {
    fParams.MaxErrors = static_cast<int32_t>(static_cast<uint32_t>(AutoInt64(v)));
  });
  OnGet("RowsPerBatch", [this](const TAutoArgs&) { return TAutoValue(int64_t{fParams.RowsPerBatch}); });
  OnSet("RowsPerBatch", [this](const TAutoArgs&, const TAutoValue& v) {
    fParams.RowsPerBatch = static_cast<int32_t>(static_cast<uint32_t>(AutoInt64(v)));
  });
  OnGet("TabLock", [this](const TAutoArgs&) { return TAutoValue(fParams.TabLock); });
  OnSet("TabLock", [this](const TAutoArgs&, const TAutoValue& v) { fParams.TabLock = AutoBool(v); });
  OnGet("DateFormat", [this](const TAutoArgs&) { return TAutoValue(fParams.DateFormat); });
  OnSet("DateFormat", [this](const TAutoArgs&, const TAutoValue& v) { fParams.DateFormat = AutoText(v); });
  OnGet("TimeFormat", [this](const TAutoArgs&) { return TAutoValue(fParams.TimeFormat); });
  OnSet("TimeFormat", [this](const TAutoArgs&, const TAutoValue& v) { fParams.TimeFormat = AutoText(v); });
  OnGet("DateTimeFormat", [this](const TAutoArgs&) { return TAutoValue(fParams.DateTimeFormat); });
  OnSet("DateTimeFormat", [this](const TAutoArgs&, const TAutoValue& v) { fParams.DateTimeFormat = AutoText(v); });
  OnGet("CharacterSet", [this](const TAutoArgs&) {
    // The model keeps the number as text; a text that is no 32-bit number
    // fails the call.
    const std::string& text = fParams.CharacterSet;
    char* end = nullptr;
    errno = 0;
    const long long n = text.empty() ? 0 : std::strtoll(text.c_str(), &end, 10);
    if (!text.empty() && (errno != 0 || *end != '\0' || n < INT32_MIN || n > INT32_MAX))
      throw EAutoFailure("\"" + text + "\" не является целым числом.");
    return TAutoValue(static_cast<int32_t>(n));
  });
  OnSet("CharacterSet", [this](const TAutoArgs&, const TAutoValue& v) { fParams.CharacterSet = std::to_string(AutoInt(v)); });
}

TCMDBDataBase::TCMDBDataBase(TMDBDataBase& settings, TMDApplicationInit* app, TProbe probe)
    : TAutoObject("CMDBDataBase"), fSettings(settings), fApp(app), fProbe(std::move(probe)) {
  if (!fProbe) {
    fWriter = std::make_unique<TDBBlockDataWriter>(false);
    fProbe = [this] { return fWriter->CheckConnection(true); };
  }
  OnGet("DBConnectParams", [this](const TAutoArgs&) { return TAutoValue(AutoConnectParamsWithoutPassword(fSettings)); });
  OnSet("DBConnectParams", [this](const TAutoArgs&, const TAutoValue& v) { fSettings.SetDBConnectParams(AutoText(v)); });
  OnGet("MacroParams", [this](const TAutoArgs&) { return TAutoValue(fSettings.GetMacroParams()); });
  OnSet("MacroParams", [this](const TAutoArgs&, const TAutoValue& v) { fSettings.SetMacroParams(AutoText(v)); });
  OnCall("DBInsertParams", [this](const TAutoArgs&) {
    if (!fInsertParams) fInsertParams = std::make_shared<TCMDBInsertParams>(fSettings.MDBInsertParams());
    return TAutoValue(TAutoObjectPtr(fInsertParams));
  });
  OnGet("DBServerType", [this](const TAutoArgs&) { return TAutoValue(AutoServerTypeOf(fSettings.DriverId())); });
  OnSet("DBServerType", [this](const TAutoArgs&, const TAutoValue& v) {
    switch (AutoInt(v)) {
      case kStNone: fSettings.SetDriverId(""); break;
      case kStOracle: fSettings.SetDriverId("ORACLE"); break;
      case kStMSSQL: fSettings.SetDriverId("MSSQL"); break;
      default: break;  // other values change nothing
    }
  });
  OnGet("TablesCount", [this](const TAutoArgs&) { return TAutoValue(static_cast<int32_t>(fSettings.MDBTables().Count())); });
  OnGet("OperationsCount", [this](const TAutoArgs&) {
    return TAutoValue(static_cast<int32_t>(fSettings.MDBOperations().Count()));
  });
  OnCall("IsConnected", [this](const TAutoArgs&) {
    const bool up = fProbe();
    GetAppParams().SetisConnectedToDB(up);
    if (fApp) {
      if (up && fApp->Status() == kStatusDBDown) fApp->SetStatus(kStatusDBUp);
      if (!up && fApp->Status() == kStatusDBUp) fApp->SetStatus(kStatusDBDown);
    }
    return TAutoValue(up);
  });
  OnGet("Sess_id", [this](const TAutoArgs&) { return TAutoValue(fSettings.Sess_id()); });
  OnSet("Sess_id", [this](const TAutoArgs&, const TAutoValue& v) { fSettings.SetSess_id(AutoInt64(v)); });
  OnCall("CloseConnection", [this](const TAutoArgs&) {
    CloseConnection();
    return TAutoValue();
  });
  // The table, operation and field-link objects and the loading of a load
  // model come with the database preparation of the run.
  UnavailableRest();
}

TCMDBDataBase::~TCMDBDataBase() = default;

void TCMDBDataBase::CloseConnection() {
  fSettings.MDBTables().Clear();
  fSettings.MDBOperations().Clear();
  fSettings.SetDBConnectParams("");
  if (fWriter) fWriter = std::make_unique<TDBBlockDataWriter>(false);
}

TAutoObjectPtr TAutoDatabase::MDBDataBase() {
  // The application object keeps the wrapper until a new session.
  FWrapper = std::make_shared<TCMDBDataBase>(GetMDBDataBase(), &FApp);
  return FWrapper;
}

void TAutoDatabase::CloseConnection() {
  if (FWrapper) FWrapper->CloseConnection();
  FWrapper.reset();
}

bool TAutoDatabase::PrepareTables() { RaiseAutoUnavailable("IZavekApp.PrepareTables"); }

}  // namespace zavek
