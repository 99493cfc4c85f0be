#pragma once
// The integrity controller of a control session. The session runner makes
// one per session and runs, for every executable operation, three stages on
// the main thread:
//  - physical integrity: every file was delivered, can be read (also through
//    its archive) and, when hash values exist, its stated and computed values
//    are compared;
//  - logical control of the delivered files: file list, format, composition
//    of electronic documents, names against their masks and the naming rules,
//    uniqueness of names; a conclusion per checked unit;
//  - logical integrity: the request's data-set descriptions against the
//    descriptions of the delivered files and their field links.
// The stages work on the run-time operation itself. Findings go to the
// protocol through the session logger's main agent, into the buffers of the
// operation the runner opened; the runner acts on
// FilesNotAvailable, the files' Checked, its session stop and the operation's
// CanExec.
#include <map>
#include <string>
#include <vector>

#include "headers/HeaderTexts.h"
#include "integrity/IntegrityLog.h"
#include "integrity/IntegritySeams.h"
#include "metadata/model/MDOSession.h"
#include "runtime/MDEOperation.h"

namespace zavek {

class TStrDll;
class TMDOFileSetting;
class TMDOMetadata;

// One main file of an operation with its file description and external
// data set.
struct TControlIntegrityItem {
  TMDEFileInfo* FileInfo = nullptr;
  TMDOFileSetting* FileSetting = nullptr;
  TMDEDataSetKO* DatasetKO = nullptr;
};

// The main files of every external data set of the operation whose logical
// control is on, in order.
class TControlIntegrityOperationFilesOSIterator {
 public:
  explicit TControlIntegrityOperationFilesOSIterator(TMDEOperation& Op);
  // Steps to the next item; false after the last one.
  bool MoveNext();
  TControlIntegrityItem& GetCurrent() { return LFiles[size_t(Index)]; }
  int Count() const { return int(LFiles.size()); }

 private:
  std::vector<TControlIntegrityItem> LFiles;
  int Index = -1;
};

// A data set of the operation as a logical stage judges it. The stage
// downgrades the variant as it finds faults and judges its later checks by
// the downgraded one; the registration agent meanwhile weighs every finding
// of the stage by the variant the run-time data set had when the stage
// began, which takes the stage's verdict only when the stage ends.
struct TIntegrityDataSet {
  TMDEDataSet& Run;
  enumTypeOperationData TypeOperationData;
};

class TControlIntegrity {
 public:
  // Metadata: the session's settings (start mode, protocol of the physical
  // integrity, hash length, the files of unknown structure); none: the
  // defaults and no unknown files. SessionStop: the runner's flag that keeps
  // every data file unparsed.
  TControlIntegrity(TLogger2& Logger, const TMDOMetadata* Metadata, TStrDll& StrDll, bool& SessionStop);

  // ---- Physical integrity
  void PhysicalIntegrityFiles(TMDEOperation& Op, IIntegrityDisplay* Session);
  void PhysicalIntegrityFilesUnknown(IIntegrityDisplay* Session);
  bool FilesNotAvailable() const { return fFilesNotAvailable; }
  // The runner clears it before each operation.
  void ResetFilesNotAvailable() { fFilesNotAvailable = false; }
  bool CheckFileAvailability(TMDEFileAttributes& Attrs);
  // Blank where both have equal characters, "^" where they differ, the
  // longer one's own characters beyond the shorter.
  static std::string HashDifferenceMask(const std::string& Stated, const std::string& Computed);

  // ---- Logical control of the delivered files
  void LogicalIntegrityFiles(TMDEOperation& Op, IIntegrityDisplay* Session);
  bool NameByMaskChecked() const { return FNameByMaskChecked; }

  // ---- Logical integrity of the descriptions
  void LogicalIntegrity(TMDEOperation& Op);

 private:
  using TItems = std::vector<TControlIntegrityItem*>;
  void CheckFilePhysicalIntegrity(TMDEFileAttributes& Attrs);
  [[nodiscard]] bool CheckFileAccess(const std::string& Path, std::string& Msg);

  void LogicalControlDataSet(TMDEOperation& Op, TIntegrityDataSet& DS, IIntegrityDisplay& S);
  void RegisterFileList(TIntegrityDataSet& DS, const TItems& C, int N);
  void CheckOperationFilesAvailability(TMDEOperation& Op, const std::vector<std::string>& Names);
  void CheckMainFileFormat(TIntegrityDataSet& DS, TControlIntegrityItem& Item, bool ShowName);
  void CheckComposition(TIntegrityDataSet& DS, TControlIntegrityItem& Item, bool Mandatory);
  void CheckFileNamesUniqueness(TIntegrityDataSet& DS, const TItems& Current, const TItems& Previous);
  int64_t FindingCount(TMDEOperation& Op, TIntegrityDataSet& DS);
  void Conclude(TIntegrityDataSet& DS, const TItems& P, int64_t E0, TMDEOperation& Op);

  // Name checks.
  void CheckMainFileName(TIntegrityDataSet& DS, TControlIntegrityItem& F, bool ManyInUnit);
  void CheckCompanionFileNames(TIntegrityDataSet& DS, TControlIntegrityItem& F, bool Mandatory);
  // The value-format service's code for the name against the mask (both
  // upper-cased); positions reached in the mask and the name.
  int MatchName(const std::string& FullName, const std::string& Mask, int& PosFormat, int& PosName,
                std::string& ErrorText);

  enumStartMode StartMode() const;
  bool ProtocolPIExist() const;
  // The work mode of the metadata's run; without metadata, the mode a run
  // starts in.
  TAppMode AppMode() const;

  TIntegrityLog FLog;
  const TMDOMetadata* FMetadata;
  TStrDll& StrDll;
  bool& FSessionStop;
  bool FNameByMaskChecked = true;
  bool fFilesNotAvailable = false;
  // Files already checked for availability in one logical-control stage,
  // with their result (file names compared without regard to case).
  std::map<std::string, bool> FLF_FileListPIFilter;
};

}  // namespace zavek
