#pragma once
// The run's side of "Параметры контроля" for the tests: the settings it
// holds and stores, the database and its connection, and what the dialog
// asked of it.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/presenters/run/ControlParams.h"

namespace zavek::test {

class TFakeControlParamsModel final : public IControlParamsModel {
 public:
  TAppMode fMode = apmZAVEKTORV;
  bool fAutomation = false, fSilent = false;
  TControlParamsSettings Settings;
  std::optional<TControlParamsSettings> Stored;
  std::string Description;
  bool DescriptionExists = true, fWritesToDB = false, Connects = true, ConnectRaises = false;
  std::vector<bool> Connected;
  int Redirected = 0, RulesChanged = 0, RulesShown = 0, OutDirectShown = 0;
  bool OutDirectStarts = false;  // the output settings close asking the run to start
  std::vector<int> FileAnswers;  // the ОЛМ FILE question's answers in order
  int FileQuestions = 0;
  std::vector<int> Statuses;

  TAppMode Mode() override { return fMode; }
  bool Automation() override { return fAutomation; }
  bool Silent() override { return fSilent; }
  TControlParamsSettings Load() override { return Stored ? *Stored : Settings; }
  void Store(const TControlParamsSettings& s) override { Stored = s; }
  std::string DBDescription() override { return Description; }
  bool DBDescriptionExists() override { return DescriptionExists; }
  bool WritesToDB() override { return fWritesToDB; }
  bool CheckConnection() override {
    if (ConnectRaises) throw std::runtime_error("no driver");
    return Connects;
  }
  void SetConnected(bool c) override { Connected.push_back(c); }
  std::vector<std::string> DBDataSets() override { return {"KO_CL", "KO_ACC"}; }
  void RedirectDBToFileDB() override { ++Redirected; }
  int ConfirmFileOutDirect() override {
    const int answer = FileAnswers.empty() ? -1 : FileAnswers[std::min<size_t>(FileQuestions, FileAnswers.size() - 1)];
    ++FileQuestions;
    return answer;
  }
  void FillListRuleChanged() override { ++RulesChanged; }
  void SetAutomationStatus(int s) override { Statuses.push_back(s); }
  void ShowRules() override { ++RulesShown; }
  bool ShowOutDirect() override {
    ++OutDirectShown;
    return OutDirectStarts;
  }
};

}  // namespace zavek::test
