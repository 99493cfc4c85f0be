#pragma once
// The self-test result of a batch run. A parameters file may carry a
// self-test block ("INISESSIONTESTS"); when it holds an entry, the end of the
// batch run writes "ZAVEKTEST.xml" into the program folder: where the
// session's output went, how long the session ran and which error
// information it left. An outside test driver reads that file; the entries
// of the block are carried, not evaluated here.
//
//   <ZAVEKRESULT><ResultPath>…/Out/2024.03.05 14.07.09.123/</ResultPath>
//     <WorkTime>00:00:01.250</WorkTime><TESTRESULTS/></ZAVEKRESULT>
#include <cstdint>
#include <string>

#include "vocabulary/MDObj.h"

namespace zavek {

class TMDAppINIRoot;
class TMetadataTAMBRIX;

// The base of the result objects: identifier and name are not written.
class TMDZavekTests : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};

class TTestResult : public TMDZavekTests {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string Code, ResultTest, ResultInfo;
};

class TTestResults : public TMDZavekTests {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TTestResult& AddTestResult(const std::string& Code, const std::string& ResultTest, const std::string& ResultInfo);
};

class TZavekResult : public TMDZavekTests {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  TZavekResult();
  std::string ResultPath, WorkTime, ResultInfo;
  void Init(const std::string& ResPath, const std::string& AWorkTime, const std::string& ResInfo);
  TTestResults& TestResults();
  void AddTestResults(const std::string& Code, const std::string& ResultTest, const std::string& ResultInfo);
  // Replaces the result file (a read-only one too). Raises "Ошибка сохранения
  // описания ZAVEKTESTRESULT в файл \"%s\"." over the cause.
  void SaveTestInfo(const std::string& fileName);
};

// The result file: the program folder's "ZAVEKTEST.xml".
std::string TestResultFileName();

// Removes the result file of an earlier run, so that a run that ends before
// its self-test block never leaves a driver the earlier run's session. A
// file that cannot be removed is logged with the system's reason.
void DiscardTestResult(const std::string& fileName = TestResultFileName());

// Logs the start of the block, writes the result file for the session folder
// and the facade's work time and error information, logs the finish. Any
// failure raises "Сбой выполнения тестов." over the cause.
void RunSessionTests(const std::string& SessPath, const TMetadataTAMBRIX& Facade,
                     const std::string& fileName = TestResultFileName());
// The same over the parts the block needs, for callers without a facade.
void RunSessionTests(const TMDAppINIRoot& AppINI, const std::string& SessPath, uint32_t WorkTimeMs,
                     const std::string& ErrInfo, const std::string& fileName);

}  // namespace zavek
