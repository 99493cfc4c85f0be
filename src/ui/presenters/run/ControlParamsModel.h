#pragma once
// "Параметры контроля" over the application's current project: the
// project's operation modes and the run parameters it reads and writes, the
// database description and writer of the loaded metadata, the date prefixes
// of TIME values, and the application status an unattended start reports.
// The two further dialogs are the window's: they come as hooks.
//
//   TProjectControlParamsModel model(app, project, {showRules, showOutDirect});
//   TControlParamsPresenter dialog(model);
#include <functional>
#include <string>
#include <vector>

#include "ui/presenters/run/ControlParams.h"

namespace zavek {

class TMDApplicationInit;
class TMDOMetadata;
class TMDProject;

class TProjectControlParamsModel final : public IControlParamsModel {
 public:
  struct THooks {
    std::function<void()> ShowRules;
    std::function<bool()> ShowOutDirect;
    // The rules switched for this run, for the protocols.
    std::function<void()> FillListRuleChanged;
  };
  TProjectControlParamsModel(TMDApplicationInit& App, TMDProject& Project, THooks Hooks);

  TAppMode Mode() override;
  bool Automation() override;
  bool Silent() override;
  TControlParamsSettings Load() override;
  void Store(const TControlParamsSettings& Settings) override;
  std::string DBDescription() override;
  bool DBDescriptionExists() override;
  bool WritesToDB() override;
  bool CheckConnection() override;
  void SetConnected(bool Connected) override;
  std::vector<std::string> DBDataSets() override;
  void RedirectDBToFileDB() override;
  int ConfirmFileOutDirect() override;
  void FillListRuleChanged() override;
  void SetAutomationStatus(int Status) override;
  void ShowRules() override;
  bool ShowOutDirect() override;

 private:
  TMDOMetadata* Metadata();
  TMDApplicationInit& FApp;
  TMDProject& FProject;
  THooks FHooks;
};

}  // namespace zavek
