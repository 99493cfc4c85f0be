#pragma once
// The readers behind the four streaming collections of the protocols: the
// value-control rows of the KO and base data sets and the service-tag and
// XSD files. Installed once at start-up (and by the tests that render them):
//
//   InstallReportStreams();
//   for (auto it = rows.GetCommonIterator(); it->HasNext();) render(it->MDSource());
#include <initializer_list>
#include <utility>
#include <vector>

#include "logging/Logger2ReadStream.h"
#include "reports/ReportObjects.h"

namespace zavek {

class ADataSet;
class TMDSource;
class TReport;

// Installs the readers for the kinds that have none yet.
void InstallReportStreams();

// The readers for its lifetime, whatever each kind had before: a kind given
// a reader of its own here keeps that one. Gives back what each kind had when
// it goes, so that a test never changes what another sees.
class TReportStreamsScope {
 public:
  using TOwn = std::pair<TReportStreamKind, TReportStreamFactory>;
  explicit TReportStreamsScope(std::initializer_list<TOwn> Own = {});
  ~TReportStreamsScope();
  TReportStreamsScope(const TReportStreamsScope&) = delete;
  TReportStreamsScope& operator=(const TReportStreamsScope&) = delete;

 private:
  std::vector<TOwn> FSaved;
};

// The protocol being built as the value readers see it: the report's own
// state and the variables of the appendix it renders.
class TReportValueState final : public ILogReadValueReport {
 public:
  explicit TReportValueState(TReport& Report) : FReport(Report) {}
  enumLogLevel LogLevel() const override;
  const std::string& ReportFileName() const override;
  int32_t PartsCount() const override;
  bool LIShowRows() const override;
  void SetLIShowRows() override;
  bool ValidateFixedMessage(enumErrorMsgPrefix Prefix) const override;
  bool DSKOShowRows() const override;
  void SetDSKOShowRows() override;
  bool DSShowRows() const override;
  void SetDSShowRows() override;
  void SetRowsDSKOShowCount(int64_t Count) override;
  void SetRowsDSShowCount(int64_t Count) override;
  void LowerRowsErrCount(int64_t Count) override;
  void DecDSCounter(enumErrorMsgPrefix Prefix) override;

 private:
  TReport& FReport;
};

// The protocol builder of a report object: the report that owns it.
TReport* ReportOfSource(const TMDSource& Source);
// The data set a collection belongs to: its own link, else the nearest
// owner of that class.
ADataSet* DataSetOfSource(const TMDSource& Source, ADataSet* Own);

}  // namespace zavek
