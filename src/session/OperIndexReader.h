#pragma once
// The reading of preliminary indexing over the real index-pass parser: every
// file of the external data set is read whole and the keys of each of its
// B-indexes that must be built go into the index files. The pass reads for
// the operation itself, bound to the indexed set; what the pass counts on
// the operation's first data set while it reads is put back when the reading
// ends, so that the operation's own run starts from its counters.
//
//   TOperIndexReader reader(logger);
//   reader.Start(operation, dataSetKO, metadata);
//   reader.ReadFile(0, *dataSetKO.Files[0]);
//   reader.Finish();
#include <cstdint>
#include <memory>

#include "parsing/headers/HeaderSeams.h"
#include "session/SessionSeams.h"

namespace zavek {

class TFSmartParserIndex;
class THeaderDataSetKOView;
class THeaderOperationView;
class TLogger2;

class TOperIndexReader final : public ISessionIndexReader {
 public:
  explicit TOperIndexReader(TLogger2& Logger);
  ~TOperIndexReader() override;

  void Start(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata) override;
  void ReadFile(int32_t FileIndex, TMDEFileInfo& File) override;
  void Finish() override;
  // Archives are opened by the areas above the session.
  std::string ExtractFile(TMDEFileInfo& File, const std::string& Folder) override;

 private:
  TLogger2& fLogger;
  TMDEOperation* fOp = nullptr;
  TMDEDataSetKO* fKO = nullptr;
  TMDOMetadata* fMetadata = nullptr;
  std::unique_ptr<TFSmartParserIndex> fParser;
  std::unique_ptr<THeaderDataSetKOView> fKOView;
  std::unique_ptr<THeaderOperationView> fOpView;
  THeaderSessionInfo fSessionInfo;
  // The first data set's counters before the reading.
  int64_t fRowCount = 0;
};

}  // namespace zavek
