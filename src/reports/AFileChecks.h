#pragma once
// The report objects of the checks of delivered files: physical integrity
// (APIFiles), the logical check of files (ALIFGroups), the service tags of
// XML files (ASTFiles) and the XSD check (AXSDFiles). The service-tag and XSD
// collections reuse one file object that their reader refills for every
// logger file.
#include <cstdint>
#include <string>

#include "reports/ReportObjects.h"

namespace zavek {

class ADataSet;

class APIFileMessage : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  std::string MessageStr;
};

class APIFile : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  APIFileMessage& AddFileMessage() { return AddNew<APIFileMessage>(); }
  std::string Name;
  std::string NameFull;
  std::string IdStorage;
  bool IdStoragePrint = false;
};

class APIFiles : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  APIFile& AddFiles() { return AddNew<APIFile>(); }
  // The first file whose Name equals the name exactly.
  APIFile* GetFileByName(std::string_view Name) const;
  std::string TimeStart;
  std::string TimeFinish;
};

class ALIFGroupFile : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  std::string FileMessage;
};
class ALIFGroupFiles : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ALIFGroupFile& AddLIFGroupFile() { return AddNew<ALIFGroupFile>(); }
};
class ALIFGroupMessage : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  std::string LogMessage;
};
class ALIFGroupMessages : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ALIFGroupMessage& AddLIFGroupMessage() { return AddNew<ALIFGroupMessage>(); }
};
class ALIFGroup : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ALIFGroup();
  ALIFGroupFiles& LIFGroupFiles() const { return *ChildOf<ALIFGroupFiles>(); }
  ALIFGroupMessages& LIFGroupMessages() const { return *ChildOf<ALIFGroupMessages>(); }
};
class ALIFGroups : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ALIFGroup& AddLIFGroup() { return AddNew<ALIFGroup>(); }
};

// ---- Service tags

class ASTFileMessage : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  std::string ErrMessage;
};
// The three message parts of a file: the same shape, three classes, because
// a template names each by its class.
class ASTFileMessagesPart : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ASTFileMessage& AddSTFileMessage() { return AddNew<ASTFileMessage>(); }
  // Part 3 puts a finding about the whole file first.
  ASTFileMessage& InsertSTFileMessage(int Index);
};
class ASTFileMessagesPart1 : public ASTFileMessagesPart {
  ZAVEK_REPORT_CLASS
};
class ASTFileMessagesPart2 : public ASTFileMessagesPart {
  ZAVEK_REPORT_CLASS
};
class ASTFileMessagesPart3 : public ASTFileMessagesPart {
  ZAVEK_REPORT_CLASS
};

class AErrorsLimits : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  int32_t ErrorLimits = 0;
  int32_t ErrorCode = 0;
  std::string Description;
  std::string Prefix;
  int64_t ErrorCount = 1;
  int64_t ErrorTypeCount = 0;
  std::string FileName;
};
class AErrorsLimitsColl : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  AErrorsLimits& AddErrorsLimits() { return AddNew<AErrorsLimits>(); }
};

class ASTFile : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ASTFile();
  void Reset() override;
  // Clears what belongs to one logger file, before the next one is read.
  void ResetFileData();

  ASTFileMessagesPart1& STFileMessagesPart1() const { return *ChildOf<ASTFileMessagesPart1>(); }
  ASTFileMessagesPart2& STFileMessagesPart2() const { return *ChildOf<ASTFileMessagesPart2>(); }
  ASTFileMessagesPart3& STFileMessagesPart3() const { return *ChildOf<ASTFileMessagesPart3>(); }
  AErrorsLimitsColl& ErrorsLimitsColl() const { return *ChildOf<AErrorsLimitsColl>(); }

  std::string FileNumber;
  std::string FileName;
  std::string FullFileName;
  int64_t CounterSTParamLenAll = 0, CounterSTParamNRcAll = 0, CounterSTParamRIdAll = 0;
  int64_t CounterSTErrorNS = 0, CounterSTErrorN = 0, CounterSTErrorNAll = 0, CounterSTErrorPS = 0,
          CounterSTErrorP = 0, CounterSTErrorALL = 0, CounterSTErrorDupALL = 0;
  std::string Log2File;  // the logger file being read
  TReport* Report = nullptr;

  int64_t CounterSTParamsAll() const { return CounterSTParamLenAll + CounterSTParamNRcAll + CounterSTParamRIdAll; }
  int64_t CounterSTParamsErr() const {
    return CounterSTErrorNS + CounterSTErrorN + CounterSTErrorPS + CounterSTErrorP;
  }
  bool CounterSTParamsErrExist() const { return CounterSTParamsErr() > 0; }
  bool CounterSTParamsErrNExistALL() const { return CounterSTErrorNAll > 0; }
  bool CounterSTParamsErrExistALL() const { return CounterSTErrorALL > 0; }
  bool CounterSTParamsErrDupExist() const { return CounterSTErrorDupALL > 0; }
  bool HasSTPart3FileMessages() const { return STFileMessagesPart3().Count() > 0; }
  std::string CounterSTParamsErrDetail() const;
  std::string CounterSTParamsErrDupDetail() const;
};

class ASTFiles : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  ASTFiles() { FCommonIteratorType = citMDSourceIteratorCustom; }
  ASTFile& AddSTFile() { return AddNew<ASTFile>(); }
  TMDSourceIteratorRef GetCommonIterator() override;
  ADataSet* ADS = nullptr;
};

// ---- XSD check

class AXSDErrMessage : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  int64_t LineNumber = 0;
  int64_t ColumnNumber = 0;
  int32_t ErrCode = 0;
  std::string ErrMessage;
};
class AXSDFileMessagesPart : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  AXSDErrMessage& AddXSDErrMessage() { return AddNew<AXSDErrMessage>(); }
};

class AXSDFile : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  AXSDFile();
  void Reset() override;
  void ResetFileData();
  AXSDFileMessagesPart& XSDFileMessagesPart() const { return *ChildOf<AXSDFileMessagesPart>(); }

  std::string FileName;
  int64_t FileSize = 0;  // a validated file may pass 2 GB
  int32_t FileCounter = 0;
  std::string Log2File;
  TReport* Report = nullptr;
};

class AXSDFiles : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  explicit AXSDFiles(ADataSet* Owner = nullptr) : ADS(Owner) { FCommonIteratorType = citMDSourceIteratorCustom; }
  AXSDFile& AddXSDFile() { return AddNew<AXSDFile>(); }
  TMDSourceIteratorRef GetCommonIterator() override;
  ADataSet* ADS;
  TLogger2OperInfo* LOI = nullptr;
  ILoggerDataSet* DSI = nullptr;
};

}  // namespace zavek
