#pragma once
// "Настройки вывода" over the loaded metadata: its data sets and their
// directions, the database description it names and the connection test of
// its writer, the project's requested data sets (when a project is given),
// and the directions of the CFG file the session was loaded from.
//
//   TMetadataOutDirectModel model(*md, project, cfgPath, app.Run().DBConnection());
//   TOutDirectPresenter dialog(model);
#include <string>

#include "services/DbConnectionState.h"
#include "ui/presenters/run/OutDirect.h"

namespace zavek {

class TMDOMetadata;
class TMDProject;

class TMetadataOutDirectModel final : public IOutDirectModel {
 public:
  // Project: its requested data sets follow OK (none: only the metadata);
  // CfgFile: the CFG that "Восстановить из CFG" reads (empty: none);
  // Connection: the state of the run's database connection, which the
  // connection test sets and the dialog reads.
  TMetadataOutDirectModel(TMDOMetadata& Metadata, TMDProject* Project, std::string CfgFile,
                          TDbConnectionState& Connection);

  TAppMode Mode() override;
  std::vector<TOutDirectDataSet> DataSets() override;
  void SetDirection(int Index, enumOutDirect Direction) override;
  std::vector<std::pair<std::string, enumOutDirect>> ProjectDataSets() override;
  void SetProjectDirection(int Index, enumOutDirect Direction) override;
  std::string DBDescription() override;
  bool DescriptionExists() override;
  bool DescriptionWritable() override;
  std::string DBName() override;
  bool TryConnect() override;
  bool Connected() override;
  void SetConnected(bool Connected) override;
  std::optional<std::vector<enumOutDirect>> CfgDirections() override;
  void Log(const std::string& Text) override;

 private:
  TMDOMetadata& FMetadata;
  TMDProject* FProject;
  std::string FCfgFile;
  TDbConnectionState& FConnection;
};

}  // namespace zavek
