#pragma once
// The metadata, project and database of "Настройки вывода" for the tests:
// three data sets (the second virtual), a database description that can be
// missing, busy or refusing, the CFG's directions, and the log.
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/presenters/run/OutDirect.h"

namespace zavek::test {

class TFakeOutDirectModel final : public IOutDirectModel {
 public:
  TAppMode fMode = apmZAVEKTORV;
  std::vector<TOutDirectDataSet> Sets{{"KO_CL", "Клиенты", odrFile, false},
                                      {"KO_V", "Виртуальный", odrDB, true},
                                      {"KO_ACC", "Счета", odrDB, false}};
  std::vector<std::pair<std::string, enumOutDirect>> Project{{"CL", odrFile}, {"V", odrDB}, {"ACC", odrDB}};
  std::string Description;
  bool Exists = true, Writable = true, Connects = true, fConnected = false;
  int Attempts = 0;
  std::optional<std::vector<enumOutDirect>> Cfg;
  std::vector<std::string> Logged;
  int Writes = 0;

  TAppMode Mode() override { return fMode; }
  std::vector<TOutDirectDataSet> DataSets() override { return Sets; }
  void SetDirection(int i, enumOutDirect d) override {
    ++Writes;
    Sets[static_cast<size_t>(i)].Direction = d;
  }
  std::vector<std::pair<std::string, enumOutDirect>> ProjectDataSets() override { return Project; }
  void SetProjectDirection(int i, enumOutDirect d) override { Project[static_cast<size_t>(i)].second = d; }
  std::string DBDescription() override { return Description; }
  bool DescriptionExists() override { return Exists; }
  bool DescriptionWritable() override { return Writable; }
  std::string DBName() override { return "zavek_db"; }
  bool TryConnect() override {
    ++Attempts;
    if (!Connects) throw std::runtime_error("refused");
    return true;
  }
  bool Connected() override { return fConnected; }
  void SetConnected(bool c) override { fConnected = c; }
  std::optional<std::vector<enumOutDirect>> CfgDirections() override { return Cfg; }
  void Log(const std::string& t) override { Logged.push_back(t); }
  bool LoggedText(const std::string& t) const { return std::find(Logged.begin(), Logged.end(), t) != Logged.end(); }
};

}  // namespace zavek::test
