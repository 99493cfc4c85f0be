#pragma once
// "Управление правилами контроля" over the loaded metadata: a tab per data
// set and rule container kind (its own rules, instances, tables and
// indexes; one per external index with rules), the activity written back on OK,
// and the same tabs of the reference CFG for the protocols' list of rules
// switched for this run.
//
//   TMetadataRuleActivityModel model(*md, &project, TMDProject::CfgCopyFileName());
//   TRuleActivityPresenter dialog(model);
#include <string>

#include "ui/presenters/run/RuleActivity.h"

namespace zavek {

class TMDOMetadata;
class TMDProject;

// The rule tabs of a metadata, in the order Write takes them back; with a
// project, only of the data sets that take part in its run (not virtual,
// with files delivered).
std::vector<TRuleTab> MetadataRuleTabs(const TMDOMetadata& Metadata, const TMDProject* Project = nullptr);

// The CFG a run's rules are compared with: the one the session was started
// with, else the copy the last run wrote.
std::string RulesReferenceCfg(TMDProject& Project);

// Every rule of the project's data sets and external data sets takes the
// activity of the metadata rule at its place (data sets matched by name).
void SyncProjectRulesFromMetadata(TMDProject& Project, const TMDOMetadata& Metadata);

class TMetadataRuleActivityModel final : public IRuleActivityModel {
 public:
  // Project: its rules follow OK (none: only the metadata); CfgFile: the
  // reference CFG (empty or missing: none).
  TMetadataRuleActivityModel(TMDOMetadata& Metadata, TMDProject* Project, std::string CfgFile);
  std::vector<TRuleTab> Tabs() override;
  void Write(const std::vector<TRuleTab>& Tabs) override;
  std::optional<std::vector<TRuleTab>> CfgTabs() override;
  bool HasOwnRules() override;
  void Log(const std::string& Text) override;

 private:
  TMDOMetadata& FMetadata;
  TMDProject* FProject;
  std::string FCfgFile;
};

}  // namespace zavek
