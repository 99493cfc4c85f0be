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
// Findings go to the protocol through the registration agent; the runner
// acts on FilesNotAvailable, the files' Checked, its session stop and the
// operation's CanExec.
#include <memory>
#include <set>
#include <map>
#include <string>
#include <vector>

#include "integrity/IntegritySeams.h"
#include "metadata/model/MDOSession.h"
#include "headers/HeaderTexts.h"

namespace zavek {

class TStrDll;
class TMDOFileSetting;

// One main file of an operation with its file description and external
// data set.
struct TControlIntegrityItem {
  TMDEFileInfo* FileInfo = nullptr;
  TMDOFileSetting* FileSetting = nullptr;
  TIntegrityDataSetKO* DatasetKO = nullptr;
};

// The main files of every external data set of the operation whose logical
// control is on, in order.
class TControlIntegrityOperationFilesOSIterator {
 public:
  explicit TControlIntegrityOperationFilesOSIterator(TIntegrityOperation& OPI);
  // Steps to the next item; false after the last one.
  bool MoveNext();
  TControlIntegrityItem& GetCurrent() { return LFiles[size_t(Index)]; }
  int Count() const { return int(LFiles.size()); }

 private:
  std::vector<TControlIntegrityItem> LFiles;
  int Index = -1;
};

class TControlIntegrity {
 public:
  // sessionStop: the runner's flag that keeps every data file unparsed.
  TControlIntegrity(IIntegrityRegistrar& Registrar, TIntegritySession& Session, TStrDll& StrDll, bool& SessionStop);

  // ---- Physical integrity
  void PhysicalIntegrityFiles(TIntegrityOperation& OPI, IIntegrityDisplay* Session);
  void PhysicalIntegrityFilesUnknown(IIntegrityDisplay* Session);
  bool FilesNotAvailable() const { return fFilesNotAvailable; }
  // The runner clears it before each operation.
  void ResetFilesNotAvailable() { fFilesNotAvailable = false; }
  bool CheckFileAvailability(TMDEFileAttributes& Attrs);
  // Blank where both have equal characters, "^" where they differ, the
  // longer one's own characters beyond the shorter.
  static std::string HashDifferenceMask(const std::string& Stated, const std::string& Computed);

  // ---- Logical control of the delivered files
  void LogicalIntegrityFiles(TIntegrityOperation& OPI, IIntegrityDisplay* Session);
  bool NameByMaskChecked() const { return FNameByMaskChecked; }

  // ---- Logical integrity of the descriptions
  void LogicalIntegrity(TIntegrityOperation& OPI);

 private:
  using TItems = std::vector<TControlIntegrityItem*>;
  void CheckFilePhysicalIntegrity(TMDEFileAttributes& Attrs);
  [[nodiscard]] bool CheckFileAccess(const std::string& Path, std::string& Msg);

  void LogicalControlDataSet(TIntegrityOperation& OPI, TIntegrityDataSet& DS, IIntegrityDisplay& S);
  void RegisterFileList(TIntegrityDataSet& DS, const TItems& C, int N);
  void CheckOperationFilesAvailability(TIntegrityOperation& OPI, const std::vector<std::string>& Names);
  void CheckMainFileFormat(TIntegrityDataSet& DS, TControlIntegrityItem& Item, bool ShowName);
  void CheckComposition(TIntegrityDataSet& DS, TControlIntegrityItem& Item, bool Mandatory);
  void CheckFileNamesUniqueness(TIntegrityDataSet& DS, const TItems& Current, const TItems& Previous);
  int64_t FindingCount(TIntegrityOperation& OPI, TIntegrityDataSet& DS);
  void Conclude(TIntegrityDataSet& DS, const TItems& P, int64_t E0, TIntegrityOperation& OPI);

  // Name checks.
  void CheckMainFileName(TIntegrityDataSet& DS, TControlIntegrityItem& F, bool ManyInUnit);
  void CheckCompanionFileNames(TIntegrityDataSet& DS, TControlIntegrityItem& F, bool Mandatory);
  // The value-format service's code for the name against the mask (both
  // upper-cased); positions reached in the mask and the name.
  int MatchName(const std::string& FullName, const std::string& Mask, int& PosFormat, int& PosName,
                std::string& ErrorText);

  IIntegrityRegistrar& FRegistrar;
  TIntegritySession& FSession;
  TStrDll& StrDll;
  bool& FSessionStop;
  bool FNameByMaskChecked = true;
  bool fFilesNotAvailable = false;
  // Files already checked for availability in one logical-control stage,
  // with their result (file names compared without regard to case).
  std::map<std::string, bool> FLF_FileListPIFilter;
};


}  // namespace zavek
