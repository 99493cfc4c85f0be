#pragma once
// Preliminary indexing: before an operation runs, every external data set of
// it with run-time indexes has the keys of its B-indexes (the B side of a
// join) written into B+tree index files registered with the index manager.
// The files are read by a virtual conversion operation built in memory over
// the set ("INDEXCREATE_" + its id), so the real operation's own state is
// never disturbed. An index already completed over the same data set, index
// and file list in this session is reused; one left incomplete by a failure
// refuses to be built again.
//
//   if (!PreliminaryIndexing(operation, metadata, logger, services, run.Folders())) ...
//   ...                                                  // the operation runs
//   DeleteTempIndexFiles(operation, run.Folders().Temp());  // extracted copies go
//
// Archive members are extracted under the run's service folder, the index
// files go to its session folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/RunFolders.h"
#include "session/SessionSeams.h"

namespace zavek {

class TIndexCreateOperation;
class TLogger2;
class TMDEDataSetKO;
class TMDEIndex;
class TMDEOperation;
class TMDOMetadata;

// The index file's name without folder and extension: "%s_%d_%s_%d" of the
// external data set's id, its position in the operation, the index id and
// the operation's position in the session.
std::string PreIndexFileBase(const std::string& DataSetKOId, int32_t NumbInOper, const std::string& IndexId,
                             int32_t NumbInSess);

// Whether the index of the set must be built now: a B-index with no handle
// in the index manager. A completed handle is reused (false); an incomplete
// one raises.
bool IndexNeedsCreate(TMDEDataSetKO& DataSetKO, const std::string& IndexId);

class TOperationIndex {
 public:
  // Builds the virtual operation over the set.
  TOperationIndex(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata, TLogger2& Logger,
                  TSessionServices& Services, const TRunFolders& Folders);
  ~TOperationIndex();
  TOperationIndex(const TOperationIndex&) = delete;
  TOperationIndex& operator=(const TOperationIndex&) = delete;

  // False when a file failed; the other files are still read.
  bool Run();
  TIndexCreateOperation& Virtual() const { return *FOPIV; }

 private:
  bool RunSteps();
  void ExtractFiles();
  bool ReadFiles(const std::vector<TMDEIndex*>& Built);
  void CopyHeadersBack();

  TMDEOperation& FOPI;
  TMDEDataSetKO& FDSKOI;
  TMDOMetadata& FMetadata;
  TLogger2& FLogger;
  TSessionServices& FServices;
  const TRunFolders& FFolders;
  std::unique_ptr<TIndexCreateOperation> FOPIV;
};

// The largest B+tree buffer one index gets; 0 (the program's setting) leaves
// the share of free memory as it is. Tests keep it small.
int64_t& PreIndexingBufferLimit();

bool IndexDataSet(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata, TLogger2& Logger,
                  TSessionServices& Services, const TRunFolders& Folders);
bool PreliminaryIndexing(TMDEOperation& Operation, TMDOMetadata& Metadata, TLogger2& Logger,
                         TSessionServices& Services, const TRunFolders& Folders);
// The copies extracted for the indexing, and their folders when they lie
// inside the service folder TempFolder.
void DeleteTempIndexFiles(TMDEOperation& Operation, const std::string& TempFolder);

}  // namespace zavek
