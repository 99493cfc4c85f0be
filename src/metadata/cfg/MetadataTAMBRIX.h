#pragma once
// The one object through which the program handles a metadata CFG file: it
// owns the reader and the current structure, runs the checker after a read,
// prepares the structure for a control session, saves it through the writer
// and keeps the hash of the file the caller says is loaded.
//
//   TMetadataTAMBRIX md(params);            // the run's parameters
//   if (!md.LoadMetadata(path, true)) ...   // no structure version fits (logged)
//   md.Metadata()->Datasets() ...
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "metadata/cfg/MDReader.h"
#include "metadata/cfg/MetadataRunSeams.h"
#include "metadata/cfg/MetadataSeams.h"
#include "services/AppParams.h"

namespace zavek {

class TMetadataTAMBRIX {
 public:
  // Every structure the facade loads is read for the given run parameters;
  // they outlive the facade.
  explicit TMetadataTAMBRIX(const TAppParams& params);
  ~TMetadataTAMBRIX();
  TMetadataTAMBRIX(const TMetadataTAMBRIX&) = delete;
  TMetadataTAMBRIX& operator=(const TMetadataTAMBRIX&) = delete;

  // Null before the first load and after MD_Clear.
  TMDOMetadata* Metadata() const { return FMetadata.get(); }
  // Replaces the structure; the facade owns what it is given.
  void SetMetadata(std::unique_ptr<TMDOMetadata> value);
  // Hands the structure over; the facade holds none afterwards.
  std::unique_ptr<TMDOMetadata> ReleaseMetadata();
  const std::string& FileName() const { return fFileName; }
  void SetFileName(const std::string& value) { fFileName = value; }
  const std::string& FileNameLoaded() const { return fFileNameLoaded; }
  // A different name drops the kept hash.
  void SetFileNameLoaded(const std::string& value);
  // The SHA-512 of FileNameLoaded, lower-case hex, computed on first request.
  const std::string& LoadedFileHash();
  // Size and modification time of FileName; 0 when it does not exist.
  int64_t FileSize() const;
  double FileDate() const;
  const std::string& CheckStringError() const { return fCheckStringError; }
  void SetCheckStringError(const std::string& value) { fCheckStringError = value; }
  TMDReader& MDR() { return *FMDR; }
  const TAppParams& RunParams() const { return fRunParams; }

  // The working time (ms) and error information of the last control session,
  // kept here by the session engine.
  uint32_t FSessionWorkTime = 0;
  std::string FSessionErrInfo;
  // The operations of the last session that broke off on a failure (not
  // those a finding of their data stopped).
  int32_t FOperationsFailed = 0;

  void MD_Clear();
  // The load for control sessions: read with the mask check off where
  // allowed, check, prepare, log. False when no structure version fits the
  // file (logged); every other failure raises.
  bool LoadMetadata(const std::string& FNameLoad, bool WithCheck);
  // The load of the editors: read with every check, check unless ForDesigner,
  // not prepared. ExceptionCheckCFG and EMetadataVersionError pass unchanged.
  bool LoadMetadataForDesigned(const std::string& FNameLoad, bool ForDesigner, bool OldChecker, bool noCopy);
  // Reads and checks without failing: False and CheckStringError instead.
  bool CheckMetadata(const std::string& AFileName, bool WithoutExpressionControl, bool WithoutMessage,
                     bool OldChecker);
  void MD_Prepare();
  void MD_Save(const std::string& FileName);
  // True when the file has the SHA-512 of FileNameLoaded.
  bool LoadMetadataFileIsModified(const std::string& FN);

  // ---- Session services on the execution-time operations the session
  // engine hands in.
  // The hash sums of the operation's output files, when the structure asks
  // for them; otherwise each data set's hash is emptied.
  void GetHashSummForDS(IMDERunOperation& OPI);
  // The data-presentation variant of each data set of the operation, from
  // its type and the type of the operation's first external data set.
  static void TypeOperationDataCalc(IMDERunOperation& OPI);
  static void TypeOperationsDataCalc(const std::vector<IMDERunOperation*>& Operations);
  // True when no data set of the operation has an unknown variant.
  static bool TypeOperationDataValid(IMDERunOperation& OPI);
  // Lists the input files whose hash sum was not computed; never raises.
  static void CheckHashInSession(const std::vector<IMDERunOperation*>& Operations);

  // The automation member LoadMetadata: the load with the check on, whose
  // False result is reported as a failure so that the client sees it.
  void ComLoadMetadata(const std::string& FileName);

 private:
  std::string LoadFailurePrefix(const std::string& FNameLoad) const;
  void RunChecker(bool OldChecker, bool WithoutExpressionControl);
  void LogLoaded();
  std::string LoadedLine(const std::string& FNameLoad) const;

  const TAppParams& fRunParams;
  std::unique_ptr<TMDOMetadata> FMetadata;
  std::unique_ptr<TMDReader> FMDR;
  std::string fFileNameLoaded;
  std::string fCheckStringError;
  std::string fFileName;
  std::string fLoadedFileHash;
};

}  // namespace zavek
