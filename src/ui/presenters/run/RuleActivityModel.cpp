#include "ui/presenters/run/RuleActivityModel.h"

#include <functional>

#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "project/DataSet.h"
#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/DatasetURL.h"
#include "carriers/MasterFileLink.h"
#include "project/IndexList.h"
#include "project/InstanceList.h"
#include "project/Project.h"
#include "project/RuleList.h"
#include "project/TableList.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// Which data sets of the metadata take part in the form: every data set
// but the virtual ones, and none whose delivery reference holds no files.
using TRuleDataSetTakesPart = std::function<bool(int32_t DataSet)>;

// Every rule container of the metadata in tab order (per data set its own
// rules, instances, tables and indexes; then one tab per external index
// with rules), with the tab it shows in and the data set whose messages its
// rules raise (none for an external data set, which has no message list):
// the one walk both the tabs and the write-back follow. A data set's tab
// stands for its collection, also when no container there has rules.
using TRuleContainerVisit =
    std::function<void(TRuleTab&, const std::string& Id, TMDORules& Rules, const TMDODataset* Messages)>;
void RuleModelWalk(const TMDOMetadata& Metadata, const TRuleDataSetTakesPart& TakesPart, std::vector<TRuleTab>& Tabs,
                   const TRuleContainerVisit& Visit) {
  const TMDODatasets& sets = Metadata.Datasets();
  for (int32_t i = 0; i < sets.GetCount(); ++i) {
    TMDODataset* ds = sets.Items(i);
    if (!ds || ds->IsVirtual() || (TakesPart && !TakesPart(i))) continue;
    auto tab = [&](const char* Caption, bool Own) -> TRuleTab& {
      TRuleTab t;
      t.Caption = Caption;
      t.DataSetId = ds->Id;
      t.DataSetName = Cp1251ToUtf8(ds->Name);
      t.OwnRules = Own;
      t.DataSetNumber = i + 1;
      Tabs.push_back(std::move(t));
      return Tabs.back();
    };
    if (ds->Rules().GetCount() > 0) Visit(tab("DATASET\\RULES", true), ds->Id, ds->Rules(), ds);
    if (ds->Instances().GetCount() > 0) {
      TRuleTab& t = tab("DATASET\\INSTANCES", false);
      for (int32_t k = 0; k < ds->Instances().GetCount(); ++k)
        if (TMDODatasetInstance* x = ds->Instances().Items(k)) Visit(t, x->ID, x->Rules(), ds);
    }
    if (ds->Tables().GetCount() > 0) {
      TRuleTab& t = tab("DATASET\\TABLES", false);
      for (int32_t k = 0; k < ds->Tables().GetCount(); ++k)
        if (TMDOTable* x = ds->Tables().Items(k)) Visit(t, x->Id, x->Rules(), ds);
    }
    if (ds->Indexes().GetCount() > 0) {
      TRuleTab& t = tab("DATASET\\INDEXES", false);
      for (int32_t k = 0; k < ds->Indexes().GetCount(); ++k)
        if (TMDOIndex* x = ds->Indexes().Items(k)) Visit(t, x->Id, x->Rules(), ds);
    }
  }
  const TMDODatasetsKO& external = Metadata.DatasetsKO();
  for (int32_t i = 0; i < external.GetCount(); ++i) {
    TMDODatasetKO* ko = external.Items(i);
    if (!ko) continue;
    for (int32_t k = 0; k < ko->Indexes().GetCount(); ++k) {
      TMDOIndex* x = ko->Indexes().Items(k);
      if (!x || x->Rules().GetCount() == 0) continue;
      TRuleTab t;
      t.Caption = "DATASETKO\\INDEXES";
      t.DataSetId = ko->Id;
      t.DataSetName = Cp1251ToUtf8(ko->Name);
      t.External = true;
      t.DataSetNumber = i + 1;
      Tabs.push_back(std::move(t));
      Visit(Tabs.back(), x->Id, x->Rules(), nullptr);
    }
  }
}

// A requested data set whose delivery (its "_KO" reference in the first
// link that has one) holds no files has nothing to run its rules on.
bool RuleDataSetWithoutKOFiles(const TMDProject& Project, const std::string& Name) {
  for (int l = 0; TMDDSLink* link = Project.GetDSLink(l); ++l)
    if (const TMDDatasetURL* ref = link->GetDSURLbyName(Name + "_KO", kTypeDataSetKO))
      return ref->CollectFilesMaster().Count() == 0;
  return false;
}

// Data set i takes part when the project's requested data set i is neither
// virtual nor without files; without a project every data set does.
TRuleDataSetTakesPart RuleTakesPart(const TMDProject* Project) {
  if (!Project) return {};
  return [Project](int32_t i) {
    const TMDDatasetBase* ds = Project->GetDataset(i);
    return !ds || (!ds->IsVirtual && !RuleDataSetWithoutKOFiles(*Project, ds->GetMDName()));
  };
}

// The short name of the criticality the data set gives the rule's message
// ("П", "СН", …): empty for a rule without a message, a code the data set
// does not describe, or a level without a short name.
std::string RuleCriticalShortName(const TMDODataset* Messages, int32_t Code) {
  if (!Messages || Code == -1) return {};
  const TMDOError* message = Messages->Errors().ErrorByCode(Code);
  if (!message) return {};
  const enumErrorCriticalLevel level = message->GetCritical(Messages->TypeDataset, Messages->CriticalUses);
  if (level > eclUNKNOWN) return {};
  return std::string(enumErrorCriticalLevelInfos[level].ShortName);
}

// The project's rules take the metadata's activity, rule by rule at the same
// place; a rule whose name differs is a list of another shape and is left.
void SyncRules(TMDCollectRules& Project, const TMDORules& Metadata) {
  for (int k = 0; k < Project.Count() && k < Metadata.GetCount(); ++k) {
    TMDRule* rule = Project.GetRule(k);
    const TMDORule* source = Metadata.Items(k);
    if (rule && source && rule->MDName() == Cp1251ToUtf8(source->ID)) rule->SetIsActive(source->IsActive == raActiveOn);
  }
}

}  // namespace

std::string RulesReferenceCfg(TMDProject& Project) {
  const std::string& started = Project.MasterStep().PathCfg();
  return started.empty() ? TMDProject::CfgCopyFileName() : started;
}

void SyncProjectRulesFromMetadata(TMDProject& Project, const TMDOMetadata& Metadata) {
  // Data sets are found by name: the run's own copy of the CFG leaves out
  // the data sets of disabled operations, so places differ after a run.
  const TMDODatasets& sets = Metadata.Datasets();
  for (int32_t i = 0; i < sets.GetCount(); ++i) {
    const TMDODataset* md = sets.Items(i);
    if (!md || md->IsVirtual()) continue;
    const std::string name = Cp1251ToUtf8(md->Id);
    TMDDatasetBase* ds = nullptr;
    for (int d = 0; !ds; ++d) {
      TMDDatasetBase* candidate = Project.GetDataset(d);
      if (!candidate) break;
      if (candidate->GetMDName() == name) ds = candidate;
    }
    if (!ds) continue;
    SyncRules(ds->ItemInstance().CollectRules(), md->Rules());
    for (int k = 0; k < ds->CollectTables().Count() && k < md->Tables().GetCount(); ++k)
      if (TMDItemTable* t = ds->CollectTables().GetItemTable(k)) SyncRules(t->CollectRules(), md->Tables().Items(k)->Rules());
    for (int k = 0; k < ds->CollectInstances().Count() && k < md->Instances().GetCount(); ++k)
      if (TMDItemInstance* x = ds->CollectInstances().GetItemInstances(k))
        SyncRules(x->CollectRules(), md->Instances().Items(k)->Rules());
    for (int k = 0; k < ds->CollectIndexes().Count() && k < md->Indexes().GetCount(); ++k)
      if (TMDItemIndex* x = ds->CollectIndexes().GetItemIndex(k))
        SyncRules(x->CollectRules(), md->Indexes().Items(k)->Rules());
  }
  const TMDODatasetsKO& external = Metadata.DatasetsKO();
  for (int32_t i = 0; i < external.GetCount(); ++i) {
    const TMDODatasetKO* md = external.Items(i);
    if (!md) continue;
    TMDDataSetKO* ko = Project.ListDSKO().GetItemsDSKOByName(Cp1251ToUtf8(md->Id));
    if (!ko) continue;
    for (int k = 0; k < ko->CollectIndexes().Count() && k < md->Indexes().GetCount(); ++k)
      if (TMDItemIndex* x = ko->CollectIndexes().GetItemIndex(k))
        SyncRules(x->CollectRules(), md->Indexes().Items(k)->Rules());
  }
}

std::vector<TRuleTab> MetadataRuleTabs(const TMDOMetadata& Metadata, const TMDProject* Project) {
  std::vector<TRuleTab> tabs;
  tabs.reserve(Metadata.Datasets().GetCount() * 4 + Metadata.DatasetsKO().GetCount());
  RuleModelWalk(Metadata, RuleTakesPart(Project), tabs, [](TRuleTab& Tab, const std::string& Id, TMDORules& Rules,
                                                            const TMDODataset* Messages) {
    // A container without rules has no row; its tab still stands.
    if (!Tab.OwnRules && Rules.GetCount() == 0) return;
    TRuleContainer c;
    c.Id = Id;
    c.Caption = Cp1251ToUtf8(Id);
    for (int32_t r = 0; r < Rules.GetCount(); ++r) {
      const TMDORule* rule = Rules.Items(r);
      if (!rule) continue;
      c.Rules.push_back({rule->ID, Cp1251ToUtf8(rule->Description), rule->ErrorCode,
                         RuleCriticalShortName(Messages, rule->ErrorCode),
                         rule->IsActive == raActiveOn});
    }
    Tab.Containers.push_back(std::move(c));
  });
  return tabs;
}

TMetadataRuleActivityModel::TMetadataRuleActivityModel(TMDOMetadata& Metadata, TMDProject* Project,
                                                       std::string CfgFile)
    : FMetadata(Metadata), FProject(Project), FCfgFile(std::move(CfgFile)) {}

std::vector<TRuleTab> TMetadataRuleActivityModel::Tabs() { return MetadataRuleTabs(FMetadata, FProject); }

bool TMetadataRuleActivityModel::HasOwnRules() {
  const TMDODatasets& sets = FMetadata.Datasets();
  for (int32_t i = 0; i < sets.GetCount(); ++i)
    if (const TMDODataset* ds = sets.Items(i); ds && !ds->IsVirtual() && ds->Rules().GetCount() > 0) return true;
  return false;
}

void TMetadataRuleActivityModel::Write(const std::vector<TRuleTab>& Tabs) {
  // The same walk as the tabs were made by: tabs and containers match by
  // (data set, caption) and container Id, never by place alone.
  std::vector<TRuleTab> shape;
  shape.reserve(FMetadata.Datasets().GetCount() * 4 + FMetadata.DatasetsKO().GetCount());
  RuleModelWalk(FMetadata, RuleTakesPart(FProject), shape, [&Tabs](TRuleTab& Tab, const std::string& Id, TMDORules& Rules, const TMDODataset*) {
    for (const TRuleTab& t : Tabs) {
      if (t.DataSetId != Tab.DataSetId || t.Caption != Tab.Caption || t.External != Tab.External) continue;
      for (const TRuleContainer& c : t.Containers) {
        if (c.Id != Id) continue;
        for (int32_t r = 0; r < Rules.GetCount() && r < static_cast<int32_t>(c.Rules.size()); ++r)
          if (TMDORule* rule = Rules.Items(r); rule && rule->ID == c.Rules[static_cast<size_t>(r)].Id)
            rule->IsActive = c.Rules[static_cast<size_t>(r)].Active ? raActiveOn : raActiveOff;
        // What was made from the rules as they stood (the chain's plan)
        // serves no longer.
        Rules.Changed();
      }
    }
    Tab.Containers.push_back({});
  });
  // The run writes its CFG copy from the project's rules and reloads the
  // metadata from it: a switch kept in the metadata alone would be undone
  // there, and the rule would run while the protocol lists it as off.
  if (FProject) SyncProjectRulesFromMetadata(*FProject, FMetadata);
}

std::optional<std::vector<TRuleTab>> TMetadataRuleActivityModel::CfgTabs() {
  if (FCfgFile.empty() || !FileExists(FCfgFile)) return std::nullopt;
  TMetadataTAMBRIX cfg(FMetadata.RunParams());
  try {
    if (!cfg.LoadMetadataForDesigned(FCfgFile, true, false, true) || !cfg.Metadata()) return std::nullopt;
  } catch (const std::exception& e) {
    LogMsg(e.what());
    return std::nullopt;
  }
  return MetadataRuleTabs(*cfg.Metadata(), FProject);
}

void TMetadataRuleActivityModel::Log(const std::string& Text) { LogMsg(Text, true); }

}  // namespace zavek
