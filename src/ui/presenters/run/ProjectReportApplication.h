#pragma once
// The protocols' view of the application: the current project's protocol
// switches ("Параметры контроля") and whether its session works with a
// carrier. Installed while a program with the main window lives, so that
// the protocols of its runs and of an automation client's runs follow the
// project rather than the command line.
//
//   TProjectReportApplication app([&] { return window.CurrentProject(); });
//   TReportApplicationScope installed(app);
#include <functional>

#include "reports/ReportRunInfo.h"

namespace zavek {

class TMDProject;

class TProjectReportApplication final : public IReportApplication {
 public:
  // Current: the project of the moment (none: the switches' defaults, no
  // carrier).
  explicit TProjectReportApplication(std::function<TMDProject*()> Current) : FCurrent(std::move(Current)) {}
  bool IsWorkWithCarrier() override;
  bool ProtocolNesootvOn() override;
  bool ProtocolWarnOn() override;
  bool ProtocolInformOn() override;

 private:
  std::function<TMDProject*()> FCurrent;
};

// Installs App for its own lifetime and puts back the one before.
class TReportApplicationScope {
 public:
  explicit TReportApplicationScope(IReportApplication& App) : FApp(&App), FBefore(SetReportApplication(&App)) {}
  ~TReportApplicationScope() {
    if (ReportApplication() == FApp) SetReportApplication(FBefore);
  }
  TReportApplicationScope(const TReportApplicationScope&) = delete;
  TReportApplicationScope& operator=(const TReportApplicationScope&) = delete;

 private:
  IReportApplication* FApp;
  IReportApplication* FBefore;
};

}  // namespace zavek
