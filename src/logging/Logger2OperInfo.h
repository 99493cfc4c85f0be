#pragma once
// The logging state of one operation: its logger files (one per protocol
// part, and per data set or delivered file where the part depends on one),
// the writers bound for the operation-wide parts, the codes of the delivered
// files, and the counters of external records with errors.
//
//   TLogger2OperInfo loi;
//   loi.Init(&logger, &operation);   // names the files, opens nothing
//   loi.LogBuffersCreate();          // 1PI 2LF 4LI 5KO 6DS writers bound
//   ... registrations ...
//   loi.LogBuffersFree();            // closed; files that got nothing vanish
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "logging/Logger2File.h"
#include "logging/LoggerSeams.h"

namespace zavek {

class TLogger2;

struct TLogger2KOFileName {
  std::string FNameFull;  // full path
  std::string FNameOnly;  // name without path
  std::string FNameCode;  // decimal position in the list
};
using TLogger2KOFileNames = std::vector<TLogger2KOFileName>;

// The place of the writers of the operation-wide parts.
inline constexpr const char* kLogOperInfoPlace = "LOGOPERINFO";

class TLogger2OperInfo {
 public:
  TLogger2OperInfo() = default;
  ~TLogger2OperInfo();
  TLogger2OperInfo(const TLogger2OperInfo&) = delete;
  TLogger2OperInfo& operator=(const TLogger2OperInfo&) = delete;

  // Forgets everything and names the operation's files (in the order of the
  // protocol parts); "Сбой подготовки протоколирования операции. Операция не
  // определена." without an operation.
  void Init(TLogger2* L2, ILoggerOperation* OPI);
  void Clear();

  void LogBuffersCreate();
  void LogBuffersFree();
  void EmptyFilesDelete();

  // The code list of the delivered files: one code per distinct full name,
  // given back to every file description that names it.
  void FileNameKOListFill();
  void FileNameKOListClear() { FFileNamesKO.clear(); }
  TLogger2KOFileName* FileNameKOListAdd(const std::string& FileNameFull);
  TLogger2KOFileName* FileNameKOByNameFull(const std::string& FileNameFull);
  // The entry of a code; a code that is not a number or names no entry is a
  // failure (someone changed the list behind the readers' back).
  TLogger2KOFileName& FileNameKOByCode(const std::string& FileCode);
  int32_t CountFileNamesKO() const { return static_cast<int32_t>(FFileNamesKO.size()); }
  // The delivered files of all external data sets.
  int32_t FileCountKO() const;

  TLogger2* Logger2() const { return FLogger2; }
  ILoggerOperation* OPI() const { return FOPI; }
  const std::string& OperationID() const { return FOperationID; }
  TLogger2FileList& LogFileList() { return FLogFiles; }

  // Writers of the operation-wide parts; none while closed.
  TBufferWriter* PLogWriteBuff_PI = nullptr;
  TBufferWriter* PLogWriteBuff_LF = nullptr;
  TBufferWriter* PLogWriteBuff_LI = nullptr;

  int64_t FDSKORowCount = 0;
  int64_t FDSKOFldCount = 0;
  int64_t FDSKORowErrCount = 0;
  int64_t FDSKORowShowCount = 0;
  int64_t FDSKORowErrCurr = -100;
  ILoggerDataSetKO* FDSKOCurr = nullptr;

  double LogicalIntegrityFilesStart = 0, LogicalIntegrityFilesFinish = 0;
  double LogicalIntegrityStart = 0, LogicalIntegrityFinish = 0;
  double OperationStart = 0, OperationFinish = 0;
  std::array<bool, mcNONE + 1> OperationModeControlProcess{};

 private:
  void LogFilesCreate();
  TLogger2File& AddFile(TLogger2PartType Part, const std::string& Name, const std::string& Place);

  TLogger2* FLogger2 = nullptr;
  ILoggerOperation* FOPI = nullptr;
  TLogger2FileList FLogFiles;
  std::string FOperationID;
  TLogger2KOFileNames FFileNamesKO;
};

}  // namespace zavek
