/*
 * Adapts the loaded metadata, an optional project and the shared connection state to the interface
 * the output settings dialog works on. Data sets are addressed by position throughout, so
 * metadata, project and CFG lists have to keep the same order. Reads return copies, while the
 * setters change the metadata or project objects directly. The CFG's directions come from a
 * second, temporary load that leaves the session's metadata alone.
 */
#include "ui/presenters/run/OutDirectModel.h"

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "project/DataSet.h"
#include "project/Project.h"
#include "services/AppParams.h"
#include "services/Dialogs.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

// The metadata, the project and the connection state are held by reference or pointer, not owned,
// and must outlive the model.
TMetadataOutDirectModel::TMetadataOutDirectModel(TMDOMetadata& Metadata, TMDProject* Project, std::string CfgFile,
                                                 TDbConnectionState& Connection)
    : FMetadata(Metadata), FProject(Project), FCfgFile(std::move(CfgFile)), FConnection(Connection) {}

TAppMode TMetadataOutDirectModel::Mode() { return FMetadata.RunParams().AppMode(); }

// Virtual data sets are included, so that an index in the result is also the index SetDirection
// expects.
std::vector<TOutDirectDataSet> TMetadataOutDirectModel::DataSets() {
  std::vector<TOutDirectDataSet> out;
  const TMDODatasets& list = FMetadata.Datasets();
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    const TMDODataset* d = list.Items(i);
    // The CFG's names are windows-1251; the window shows UTF-8.
    out.push_back({d->Id, Cp1251ToUtf8(d->Name), d->OutDirect(), d->IsVirtual()});
  }
  return out;
}

void TMetadataOutDirectModel::SetDirection(int Index, enumOutDirect Direction) {
  if (TMDODataset* d = FMetadata.Datasets().Items(Index)) d->SetOutDirect(Direction);
}

// The project gives no count here: the first null entry ends the list. Without a project the list
// is empty, and the dialog then has nothing to carry over.
std::vector<std::pair<std::string, enumOutDirect>> TMetadataOutDirectModel::ProjectDataSets() {
  std::vector<std::pair<std::string, enumOutDirect>> out;
  if (!FProject) return out;
  for (int i = 0;; ++i) {
    TMDDatasetBase* d = FProject->GetDataset(i);
    if (!d) break;
    out.emplace_back(d->GetMDName(), d->OutDirect);
  }
  return out;
}

void TMetadataOutDirectModel::SetProjectDirection(int Index, enumOutDirect Direction) {
  if (!FProject) return;
  if (TMDDatasetBase* d = FProject->GetDataset(Index)) d->OutDirect = Direction;
}

std::string TMetadataOutDirectModel::DBDescription() { return FMetadata.DBWriteInfo().MetaDB_XML(); }

bool TMetadataOutDirectModel::DescriptionExists() {
  return FileExists(FMetadata.DBWriteInfo().GetFullPathName(true));
}

bool TMetadataOutDirectModel::DescriptionWritable() {
  return FileExistsAndWritable(FMetadata.DBWriteInfo().GetFullPathName(true));
}

std::string TMetadataOutDirectModel::DBName() { return FMetadata.DBWriteInfo().GetDBName(); }

bool TMetadataOutDirectModel::TryConnect() { return FMetadata.DBWriteInfo().GetCheckConnect(FConnection); }

bool TMetadataOutDirectModel::Connected() { return FConnection.Connected(); }

void TMetadataOutDirectModel::SetConnected(bool Connected) { FConnection.SetConnected(Connected); }

// No value means the CFG could not be read, which differs from an empty list, a CFG without data
// sets. Virtual data sets keep their place, so positions match those of DataSets.
std::optional<std::vector<enumOutDirect>> TMetadataOutDirectModel::CfgDirections() {
  if (FCfgFile.empty() || !FileExists(FCfgFile)) return std::nullopt;
  TMetadataTAMBRIX cfg(FMetadata.RunParams());
  try {
    // Only the directions are read: the copy is neither prepared nor copied.
    if (!cfg.LoadMetadataForDesigned(FCfgFile, true, false, true) || !cfg.Metadata()) return std::nullopt;
  } catch (const std::exception& e) {
    // A failed load is logged and reported as no value, so the dialog stays open with its current
    // choice.
    LogMsg(e.what());
    return std::nullopt;
  }
  // The directions are copied out because the loaded metadata is reached through the local loader,
  // which ends with this call.
  std::vector<enumOutDirect> out;
  const TMDODatasets& list = cfg.Metadata()->Datasets();
  for (int32_t i = 0; i < list.GetCount(); ++i) out.push_back(list.Items(i)->OutDirect());
  return out;
}

void TMetadataOutDirectModel::Log(const std::string& Text) { LogMsg(Text, true); }

}  // namespace zavek
