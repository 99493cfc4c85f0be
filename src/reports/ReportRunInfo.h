#pragma once
// What a protocol reads of the finished session besides the logger files:
// the external data sets of an operation with what their file settings ask
// for, and the description and run-time counters of a checked data set.
// The session's run-time objects answer through TReportRunInfoOfSession;
// tests hand in answers of their own.
//
// The application object (interactive and automation runs) is reached
// upwards through IReportApplication; in batch runs there is none and the
// run parameters decide.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zavek {

class ILoggerDataSet;
class TLogger2OperInfo;
class TMDOMetadata;

// One external data set of an operation.
struct TReportKOInfo {
  std::string Id;
  std::string Name;  // windows-1251
  int32_t FieldsCount = 0;
  int32_t FileCount = 0;         // delivered files
  bool PhysicalControl = false;  // its file setting switches physical control on
  bool CheckFileName = false;    // its file setting has a file mask or a name template
  std::vector<std::string> XSDSchemes;  // schema file names without folder, windows-1251
};

// The sections of a data set's part of the protocol; all start on.
enum TReportSection { rsXSDControl, rsLIFControl, rsSTControl, rsLIControl, rsCheckDSKO, rsCheckDS };
inline constexpr int kReportSectionCount = rsCheckDS + 1;

// One checked data set of an operation.
struct TReportDataSetInfo {
  std::string Name;  // windows-1251
  bool IsEVI = false;
  bool IsESD = false;
  // The request: empty texts get their placeholders in the protocol.
  std::string NumClaim, NumSubClaim, DateClaim;
  int64_t RowCount = 0;  // rows read
  int64_t RowCountBAD = 0, RowCountEXCL = 0, RowCountSKIP = 0;
  int64_t RowCountPassControlDSKO = 0;  // rows that passed the external-data-set control
  int64_t RowCountPassControl = 0;      // rows that passed the base-set control
  int64_t RowErrorCount = 0;            // rows with findings
  int64_t RowDSShowCount = 0;           // rows shown
  std::array<bool, kReportSectionCount> Sections{true, true, true, true, true, true};
};

class IReportRunInfo {
 public:
  virtual ~IReportRunInfo() = default;
  // The operation's external data sets, in order.
  virtual std::vector<TReportKOInfo> DataSetsKO(TLogger2OperInfo& LOI) = 0;
  virtual TReportDataSetInfo DataSet(TLogger2OperInfo& LOI, ILoggerDataSet& DS) = 0;
};

// The answers of a session: the logger's views of the run-time objects give
// the operation, its files and the counters, the metadata the descriptions
// and file settings.
class TReportRunInfoOfSession final : public IReportRunInfo {
 public:
  explicit TReportRunInfoOfSession(const TMDOMetadata* Metadata) : FMetadata(Metadata) {}
  std::vector<TReportKOInfo> DataSetsKO(TLogger2OperInfo& LOI) override;
  TReportDataSetInfo DataSet(TLogger2OperInfo& LOI, ILoggerDataSet& DS) override;

 private:
  const TMDOMetadata* FMetadata;
};

// The application object as the protocols see it.
class IReportApplication {
 public:
  virtual ~IReportApplication() = default;
  // The current project works with a carrier.
  virtual bool IsWorkWithCarrier() = 0;
  // The current project's protocol switches.
  virtual bool ProtocolNesootvOn() = 0;
  virtual bool ProtocolWarnOn() = 0;
  virtual bool ProtocolInformOn() = 0;
};
// Installed by the application object while it exists; null otherwise.
IReportApplication* SetReportApplication(IReportApplication* App);
IReportApplication* ReportApplication();

}  // namespace zavek
