/*
 * Builds a small result tree in memory and writes it out as an XML file, replacing any earlier
 * one. RunSessionTests fills a TZavekResult from the session's path, duration and error text, then
 * hands it to SaveTestInfo, which turns the object tree into document nodes through the class
 * infos and tag table below. Failures are wrapped at both levels, so a save error surfaces under
 * two messages. DiscardTestResult stands apart from that path and only logs a failed removal.
 */
#include "app/SessionTests.h"


#include "Common/Sy/SyDocument.h"
#include "Common/Sy/SyProperty.h"
#include "Common/Sy/SyRegistry.h"
#include "Common/Sy/SyTreeNode.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/StrFormat.h"
#include "services/AppINI.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/SharedHelpers.h"
#include "services/SyXmlTags.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

constexpr TSyPropInfo kResultProps[] = {
    SyProp<&TZavekResult::ResultPath>("ResultPath"),
    SyProp<&TZavekResult::WorkTime>("WorkTime"),
    SyProp<&TZavekResult::ResultInfo>("ResultInfo"),
};
constexpr TSyPropInfo kTestResultProps[] = {
    SyProp<&TTestResult::Code>("Code"),
    SyProp<&TTestResult::ResultTest>("ResultTest"),
    SyProp<&TTestResult::ResultInfo>("ResultInfo"),
};

}  // namespace

constinit const TSyClassInfo TMDZavekTests::ClassInfo = SyClassInfo<TMDZavekTests, TMDObj>("TMDZavekTests");
constinit const TSyClassInfo TTestResult::ClassInfo =
    SyClassInfo<TTestResult, TMDZavekTests>("TTestResult", kTestResultProps);
constinit const TSyClassInfo TTestResults::ClassInfo = SyClassInfo<TTestResults, TMDZavekTests>("TTestResults");
constinit const TSyClassInfo TZavekResult::ClassInfo =
    SyClassInfo<TZavekResult, TMDZavekTests>("TZavekResult", kResultProps);

namespace {

const TSyXmlTag kTags[] = {
    {&TZavekResult::ClassInfo, "ZAVEKRESULT"},
    {&TTestResults::ClassInfo, "TESTRESULTS"},
    {&TTestResult::ClassInfo, "TESTRESULT"},
};

// Identifier and name are not part of the file, nor an empty text.
constexpr std::string_view kUnwritten[] = {"Id", "MDName"};

}  // namespace

TTestResult& TTestResults::AddTestResult(const std::string& Code, const std::string& ResultTest,
                                         const std::string& ResultInfo) {
  // AddNew creates the entry as a child of this object, so the returned reference is usable while
  // the list keeps that child.
  TTestResult& r = AddNew<TTestResult>();
  r.Code = Code;
  r.ResultTest = ResultTest;
  r.ResultInfo = ResultInfo;
  return r;
}

// The list is created here so that it is child 0, which TestResults() relies on; it also puts an
// empty TESTRESULTS element into a result without entries.
TZavekResult::TZavekResult() { AddNew<TTestResults>(); }

void TZavekResult::Init(const std::string& ResPath, const std::string& AWorkTime, const std::string& ResInfo) {
  ResultPath = ResPath;
  WorkTime = AWorkTime;
  ResultInfo = ResInfo;
}

// Child 0 must remain the TTestResults made by the constructor: the cast result is dereferenced
// without a check.
TTestResults& TZavekResult::TestResults() { return *dynamic_cast<TTestResults*>(Items(0)); }

void TZavekResult::AddTestResults(const std::string& Code, const std::string& ResultTest,
                                  const std::string& ResultInfo) {
  TestResults().AddTestResult(Code, ResultTest, ResultInfo);
}

void TZavekResult::SaveTestInfo(const std::string& fileName) {
  try {
    if (FileExists(fileName)) {
      // A read-only result of an earlier run is replaced all the same.
      (void)Files().SetPermissions(fileName, 0644);  // the removal below tells a failure
      std::string error;
      // Thrown inside the try, so the removal's reason reaches the caller under the save message,
      // and no new document is started.
      if (!DeleteFileIfExists(fileName, error)) throw Exception(error);
    }
    TSyXmlFile doc(fileName, "ZAVEKRESULT", false);
    {
      // The tag names apply only while this scope lives, so SaveToTree has to run inside it.
      TSyXmlTagScope tags(kTags);
      SaveToTree(doc.RootNode());
    }
    // Must follow SaveToTree, which fills the nodes, and precede UpdateFile, which writes them.
    StripUnwrittenParams(doc.RootNode(), kUnwritten);
    doc.UpdateFile();
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка сохранения описания ZAVEKTESTRESULT в файл \"%s\".", fileName.c_str()));
  }
}

std::string TestResultFileName() { return ProgramFolder() + "ZAVEKTEST.xml"; }

void DiscardTestResult(const std::string& fileName) {
  std::string error;
  if (!DeleteFileIfExists(fileName, error)) LogMsg(error);
}

void RunSessionTests(const TMDAppINIRoot& AppINI, const std::string& SessPath, uint32_t WorkTimeMs,
                     const std::string& ErrInfo, const std::string& fileName) {
  try {
    const TMDAppINITests* tests = AppINI.Tests();
    // An absent test block is logged with an empty comment; the result is written all the same.
    LogMsg(StrFormat("%s. %s. (%s)", "СТАРТ блока тестов", tests ? tests->Comment.c_str() : "",
                     GetAppParams().ZavekINIFile.c_str()));
    TZavekResult result;
    result.Init(SessPath, FormatDurationMs(WorkTimeMs), ErrInfo);
    result.SaveTestInfo(fileName);
    // Reached only when the save succeeded, so a start line without this one marks a failed block.
    LogMsg("ФИНИШ блока тестов.");
  } catch (...) {
    RaiseWrapped("Сбой выполнения тестов.");
  }
}

void RunSessionTests(const std::string& SessPath, const TMetadataTAMBRIX& Facade, const std::string& fileName) {
  RunSessionTests(AppINIRoot(), SessPath, Facade.FSessionWorkTime, Facade.FSessionErrInfo, fileName);
}

}  // namespace zavek
