#pragma once
// The control run a client starts (ILogicControl.Start) on the application
// object's current project, and the figures of its session display.
#include <cstdint>
#include <string>
#include <vector>

#include "automation/core/AutoSeams.h"

namespace zavek {

class ISessionShow;
class TAppParams;
class TMDApplicationInit;
class TMDOMetadata;
class TMDProject;

class TAutoControlRun final : public IAutoControlRun {
 public:
  // params: the run parameters the client sets (IAppParams).
  TAutoControlRun(TMDApplicationInit& app, const TAppParams& params) : FApp(app), FParams(params) {}
  // The project's run with its preparation, its protocols showing what the
  // client's run parameters ask for; raises without a current project.
  bool Run() override;
  int64_t FullSize() override;
  int64_t ProcessedSize() override;
  int32_t ProtocolPercent() override;
  std::string ProtocolNameDM() override;
  std::vector<std::string> ProtocolNameDMApp() override;

 private:
  TMDProject& Project();
  // The metadata structure the project runs on; raises when none is loaded.
  TMDOMetadata& Metadata();
  // The session display, none outside a run with one.
  ISessionShow* Display();

  TMDApplicationInit& FApp;
  const TAppParams& FParams;
};

// The statistics viewer through the statistics plug-in, bound for the call
// and let go after it.
class TAutoStatistics final : public IAutoStatistics {
 public:
  // Raises the plug-in's text when it cannot serve or the file did not read.
  void ShowTreeStatistic(const std::string& fileName) override;
};

}  // namespace zavek
