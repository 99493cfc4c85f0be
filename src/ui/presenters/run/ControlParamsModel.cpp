/*
 * Answers the control-parameters dialog from live application state: the run parameters, the
 * project's operation modes, the global date prefixes and the loaded metadata. Load copies the
 * settings into one plain structure and Store writes an edited copy back, so changes to that copy
 * touch nothing until Store is called. Redirecting data sets works differently: it alters metadata
 * and project at once. Metadata may be absent, and the methods that need it then give an empty,
 * false or -1 answer or leave the metadata step out.
 */
#include "ui/presenters/run/ControlParamsModel.h"

#include "app/ApplicationInit.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "project/DataSet.h"
#include "project/Project.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "ui/presenters/run/OutDirectModel.h"

namespace zavek {

// App and Project are kept as references, so both must outlive the model. A hook may be left
// empty, because it is tested before it is called.
TProjectControlParamsModel::TProjectControlParamsModel(TMDApplicationInit& App, TMDProject& Project, THooks Hooks)
    : FApp(App), FProject(Project), FHooks(std::move(Hooks)) {}

// Fetched from the project at each call instead of being stored, so callers must test the pointer
// for null every time.
TMDOMetadata* TProjectControlParamsModel::Metadata() { return FProject.MDTambrix().Metadata(); }

TAppMode TProjectControlParamsModel::Mode() { return FApp.Run().Params().AppMode(); }
bool TProjectControlParamsModel::Automation() { return FApp.Run().Params().Embedding; }
bool TProjectControlParamsModel::Silent() { return FApp.Run().Params().ControlSilens; }

// The three Enabled flags, ProtocolShowControl and InformationRun travel only in this direction;
// Store does not read them.
TControlParamsSettings TProjectControlParamsModel::Load() {
  const TAppParams& p = FApp.Run().Params();
  TMDOperationModes& m = FProject.OperationModes();
  TControlParamsSettings s;
  s.MaxErrors = m.MaxErrors;
  s.ExtendedStat = m.FlagExtendedStatMsgs();
  s.NesootvOn = m.ProtocolNesootvOn;
  s.WarnOn = m.ProtocolWarnOn;
  s.InformOn = m.ProtocolInformOn;
  s.BadFile = m.FlagBadFile();
  s.ReadHeaderEnd = m.FlagReadHeaderEnd;
  s.FlagDateAddToTime = m.FlagDateAddToTime;
  s.ProtocolMain = p.ProtocolMainOff;
  s.ProtocolSP = p.ProtocolSPOff;
  s.ProtocolDeveloper = p.ProtocolDeveloper;
  s.ProtocolShowControl = p.ProtocolShowControl;
  s.MainEnabled = p.ProtocolMainEnabled;
  s.SPEnabled = p.ProtocolSPEnabled;
  s.DeveloperEnabled = p.ProtocolDeveloperEnabled;
  s.InformationRun = p.ProtocolInformationOn;
  s.InformationEnabled = p.ProtocolInformationEnabled;
  s.DatePrefix = GlobalDateOraclePrefix();
  return s;
}

// Writes the whole structure without comparing it to the current state. Start from the result of
// Load and change fields there: a default-constructed structure would, for instance, set MaxErrors
// to 0, which means all messages.
void TProjectControlParamsModel::Store(const TControlParamsSettings& s) {
  TAppParams& p = FApp.Run().Params();
  TMDOperationModes& m = FProject.OperationModes();
  m.MaxErrors = s.MaxErrors;
  m.SetFlagExtendedStatMsgs(s.ExtendedStat);
  m.ProtocolNesootvOn = s.NesootvOn;
  m.ProtocolWarnOn = s.WarnOn;
  m.ProtocolInformOn = s.InformOn;
  m.SetFlagBadFile(s.BadFile);
  m.FlagReadHeaderEnd = s.ReadHeaderEnd;
  m.FlagDateAddToTime = s.FlagDateAddToTime;
  p.ProtocolMainOff = s.ProtocolMain;
  p.ProtocolSPOff = s.ProtocolSP;
  p.ProtocolDeveloper = s.ProtocolDeveloper;
  // The run parameter stands for the project's value in ПЛ.
  if (Mode() == apmZAVEKKO) p.ProtocolInformationOn = s.InformOn;
  // Both prefixes receive the same text, which is why Load can read the Oracle one alone.
  GlobalDateOraclePrefix() = s.DatePrefix;
  GlobalDateMSSQLPrefix() = s.DatePrefix;
}

std::string TProjectControlParamsModel::DBDescription() {
  TMDOMetadata* md = Metadata();
  if (!md || md->DBWriteInfo().MetaDB_XML().empty()) return {};
  return md->DBWriteInfo().GetFullPathName(true);
}

bool TProjectControlParamsModel::DBDescriptionExists() {
  const std::string path = DBDescription();
  return !path.empty() && FileExists(path);
}

bool TProjectControlParamsModel::WritesToDB() {
  TMDOMetadata* md = Metadata();
  if (!md) return false;
  return md->Datasets().OutDirectForBD();
}

// Without metadata the test is not attempted and the answer is false. Nothing is caught here, so
// an exception from the test reaches the caller.
bool TProjectControlParamsModel::CheckConnection() {
  TMDOMetadata* md = Metadata();
  return md && md->DBWriteInfo().GetCheckConnect(FApp.Run().DBConnection());
}

void TProjectControlParamsModel::SetConnected(bool Connected) { FApp.Run().DBConnection().SetConnected(Connected); }

std::vector<std::string> TProjectControlParamsModel::DBDataSets() {
  std::vector<std::string> out;
  TMDOMetadata* md = Metadata();
  if (!md) return out;
  const TMDODatasets& list = md->Datasets();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const TMDODataset* d = list.Items(i);
    if (d && !d->IsVirtual() && (d->OutDirect() == odrDB || d->OutDirect() == odrDBAll)) out.push_back(d->Id);
  }
  return out;
}

// The output direction is held in the metadata and again in the project's data sets, so both are
// changed to keep them in step. DB and DBALL become FILEDB and other directions stay. Afterwards
// DBDataSets returns an empty list, as it tests the same condition on the same metadata.
void TProjectControlParamsModel::RedirectDBToFileDB() {
  if (TMDOMetadata* md = Metadata()) {
    TMDODatasets& list = md->Datasets();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
      TMDODataset* d = list.Items(i);
      if (d && !d->IsVirtual() && (d->OutDirect() == odrDB || d->OutDirect() == odrDBAll)) d->SetOutDirect(odrFileDB);
    }
  }
  for (int i = 0; i < FProject.CountDataSet(); ++i)
    if (TMDDatasetBase* d = FProject.GetDataset(i); d && (d->OutDirect == odrDB || d->OutDirect == odrDBAll))
      d->OutDirect = odrFileDB;
}

// The output model is built only for this question and dropped on return. Without metadata the
// answer is -1, the same as for no FILE data set.
int TProjectControlParamsModel::ConfirmFileOutDirect() {
  TMDOMetadata* md = Metadata();
  if (!md) return -1;
  TMetadataOutDirectModel out(*md, &FProject, {}, FApp.Run().DBConnection());
  return ConfirmFileOutDirectForOLM(out.DataSets());
}

void TProjectControlParamsModel::FillListRuleChanged() {
  if (FHooks.FillListRuleChanged) FHooks.FillListRuleChanged();
}

void TProjectControlParamsModel::SetAutomationStatus(int Status) { FApp.SetStatus(Status); }

void TProjectControlParamsModel::ShowRules() {
  if (FHooks.ShowRules) FHooks.ShowRules();
}

// A missing hook counts as false, so it never asks for the run to start.
bool TProjectControlParamsModel::ShowOutDirect() { return FHooks.ShowOutDirect && FHooks.ShowOutDirect(); }

}  // namespace zavek
