#pragma once
// The reading of preliminary indexing: the indexing parser on the virtual
// "INDEXCREATE_" operation reads every file of its one external data set
// whole, and the keys of each index that must be built go into the index
// files. The real operation is not read through, so its counters and states
// stay as they were.
//
//   TIndexCreateOperation v(operation, dataSetKO, metadata);
//   TOperIndexReader reader(logger, headerCheck);
//   reader.Start(v.Operation(), v.DataSetKO(), metadata);
//   reader.ReadFile(0, *v.DataSetKO().Files[0]);
//   reader.Finish();
#include <cstdint>
#include <memory>

#include "headers/HeaderSeams.h"
#include "session/SessionSeams.h"

namespace zavek {

class TFSmartParserIndex;
class THeaderDataSetKOView;
class THeaderOperationView;
class TLogger2;

class TOperIndexReader final : public ISessionIndexReader {
 public:
  // XmlHeaderCheck: the files' headers get the check of a delivery read as
  // an electronic document, as the real operation would give them.
  TOperIndexReader(TLogger2& Logger, bool XmlHeaderCheck);
  ~TOperIndexReader() override;

  void Start(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata) override;
  void ReadFile(int32_t FileIndex, TMDEFileInfo& File) override;
  void Finish() override;
  // Through the process-wide archive manager (ExtractArchiveMember).
  std::string ExtractFile(TMDEFileInfo& File, const std::string& Folder) override;

 private:
  TLogger2& fLogger;
  bool fXmlHeaderCheck;
  TMDEOperation* fOp = nullptr;
  TMDEDataSetKO* fKO = nullptr;
  std::unique_ptr<TFSmartParserIndex> fParser;
  std::unique_ptr<THeaderDataSetKOView> fKOView;
  std::unique_ptr<THeaderOperationView> fOpView;
  THeaderSessionInfo fSessionInfo;
};

}  // namespace zavek
