#pragma once
// What the integrity stages of a control session need of the session around
// them, as interfaces and plain views the session runner fills: the
// operation's data sets and external data sets with their files, the
// registration agent of the session logger, and the session display. The
// runner builds the views from its run-time objects before each stage and
// reads back what the stages changed (CanExec, TypeOperationData, the files'
// Checked).
#include <cstdint>
#include <utility>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/catalog/ReservedErrorKind.h"
#include "metadata/model/MDOSession.h"
#include "datafiles/MDEFileInfos.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/Logger2PartType.h"
#include "vocabulary/RunVocabulary.h"

namespace zavek {

class TMDOFileSetting;
class TMDODataset;

// A field of a request-side data set.
struct TIntegrityField {
  std::string Id;
  enumTypeField TypeField = tfSTRING;
  int32_t Dimension = -999;  // -999: not given
  bool EmptyValue = true;    // the value may be empty
  std::string Note;          // the protocol note (name, type, width, formats, mask)
};

// A field of a delivered file's description.
struct TIntegrityKOField {
  std::string Id;
  enumTypeField TypeField = tfSTRING;
  int32_t Dimension = -999;
  int32_t WidthN = 0;  // n of its width (m, n)
  std::string Note;    // computed with the external data set's files
};

// A link of a request field to a field of a delivered file or a constant.
struct TIntegrityFieldLink {
  std::string DatasetId, DatasetFieldId, DatasetKOId, DatasetKOFieldId, RuleID;
  const TIntegrityField* FieldDS = nullptr;
  bool DSIsConst = false;
  const TIntegrityKOField* FieldKO = nullptr;
  bool KOIsConst = false;
};

// One request-side data set of an operation.
struct TIntegrityDataSet {
  std::string Id;
  std::string Name;
  enumTypeOperationData TypeOperationData = todEVIasEVI;
  int32_t StatIndex = 0;           // its statistics entry
  TMDODataset* DataSet = nullptr;  // the description (logical integrity)
  std::vector<TIntegrityField> Fields;
  std::vector<std::string> Vars;   // variable names ("$<field id>" and others)
};

// One external data set of an operation with the files delivered for it.
struct TIntegrityDataSetKO {
  std::string Id;
  std::string Name;
  TMDOFileSetting* FileSetting = nullptr;
  std::vector<TMDEFileInfo*> Files;
  // The run's list of those files, for the formats their names imply.
  const TMDEFileInfos* FileInfos = nullptr;
};

struct TIntegrityOperation {
  std::vector<TIntegrityDataSet> DataSets;
  std::vector<TIntegrityDataSetKO> DataSetsKO;
  int32_t StatIndex = 0;
  bool CanExec = true;
  std::vector<TIntegrityFieldLink> FieldLinks;
  std::vector<std::pair<std::string, bool>> Rules;  // rule id, active
  bool IsJoin = false;                              // a merge of files
  // The key links of the merge: external data-set id, field id.
  std::vector<std::pair<std::string, std::string>> FieldKeyLinks;
};

// The session-wide settings the stages read.
struct TIntegritySession {
  enumStartMode StartMode = smNone;
  bool ProtocolPIExist = true;
  enumHashSumLEN HashSumLEN = hsLEN256;
  std::vector<TMDEFileInfo*> FilesUnknown;  // files of unknown structure
};

// What one registration of a stage carries. The caller builds the record on
// its stack for one call, so its texts (UTF-8) may point into the caller's
// own strings and temporaries. Every record has the same four of the reserved
// message: its kind, the level, the prefix and whether the criticality the
// agent holds for the kind applies.

// The physical integrity of a file.
struct TIntegrityPIFinding {
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  bool CriticalApply = false;
  std::string_view FileName = {};
  std::string_view IdStorage = {};  // the storage the file comes from
  std::string_view IdStorUnq = {};  // and its unique identifier
  std::string_view ErrMessage = {};
};

// The logical integrity of a data set's files.
struct TIntegrityLFFinding {
  TIntegrityDataSet& DataSet;
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  bool CriticalApply = false;
  std::string_view FileName = {};
  std::string_view ErrMessage = {};
};

// The logical integrity of a data set's field and the external field linked
// to it.
struct TIntegrityLIFinding {
  TIntegrityDataSet& DataSet;
  TReservedErrorKind ErrorKind = errNONE;
  enumLogLevel LogLevel = llNONE;
  enumErrorMsgPrefix MsgPrfx = empNONE;
  bool CriticalApply = false;
  std::string_view FieldID = {};
  std::string_view DataSetKOID = {};
  std::string_view FieldKOID = {};
  std::string_view ErrMessage = {};
};

// The registration agent of the session logger, into the current operation's
// buffer of each protocol part. A registration whose kind is critical (with
// the criticality flag) raises the logger's critical exception.
class IIntegrityRegistrar {
 public:
  virtual ~IIntegrityRegistrar() = default;
  virtual void AddError_PI(const TIntegrityPIFinding& F) = 0;
  virtual void AddError_LF(const TIntegrityLFFinding& F) = 0;
  virtual void AddError_LI(const TIntegrityLIFinding& F) = 0;
  // Findings counted in one statistics entry whose part and prefix are in
  // the sets.
  virtual int64_t ErrorCountLogPartPrefixes(int32_t statIndex, const std::vector<TLogger2PartType>& parts,
                                            const std::vector<enumErrorMsgPrefix>& prefixes) = 0;
  // The start and finish times of the logical stages in the logger's current
  // operation info (finish 0 = not finished).
  enum TStageTime { stFilesStart, stFilesFinish, stIntegrityStart, stIntegrityFinish };
  virtual void SetStageTime(TStageTime which, bool clear) = 0;
};

// The session display, as far as the stages use it.
class IIntegrityDisplay {
 public:
  virtual ~IIntegrityDisplay() = default;
  virtual std::string GetCaption() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetStatusText(const std::string& text, int panel) = 0;
  // The extra bar in the status line.
  virtual void ShowAuxProgress(int64_t maximum) = 0;
  virtual void SetAuxPosition(int64_t position) = 0;
  virtual void HideAuxProgress() = 0;
  virtual bool StopRequested() = 0;
  // Lets the window handle what is pending.
  virtual void ProcessMessages() = 0;
};

}  // namespace zavek
