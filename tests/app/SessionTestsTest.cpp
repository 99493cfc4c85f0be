#include "app/SessionTests.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "services/AppINI.h"

namespace zavek {
namespace {

class SelfTestResult : public ::testing::Test {
 protected:
  std::string Run(const std::string& errInfo) {
    RunSessionTests(root, "/srv/Out/2024.03.05 14.07.09.123/", 1250, errInfo, file);
    return Cp1251ToUtf8(ReadWholeFile(file));
  }
  TTempFolder dir{"zavek_selftest"};
  std::string file = dir.File("ZAVEKTEST.xml");
  TMDAppINIRoot root;
  TCapturedLog log;
};

TEST_F(SelfTestResult, WritesPathAndWorkTimeAndAnEmptyResultList) {
  root.AddTests().Comment = "Блок";
  const std::string text = Run("");
  EXPECT_NE(text.find("<ZAVEKRESULT>"), std::string::npos) << text;
  EXPECT_NE(text.find("<ResultPath>/srv/Out/2024.03.05 14.07.09.123/</ResultPath>"), std::string::npos);
  EXPECT_NE(text.find("<WorkTime>1 сек 250 мс</WorkTime>"), std::string::npos);
  EXPECT_EQ(text.find("ResultInfo"), std::string::npos);  // empty after a clean run
  EXPECT_EQ(text.find("<Id>"), std::string::npos);
  EXPECT_NE(text.find("TESTRESULTS"), std::string::npos);
  EXPECT_EQ(text.find("TESTRESULT>"), std::string::npos);
  EXPECT_TRUE(log.Has("СТАРТ блока тестов. Блок. ("));
  EXPECT_TRUE(log.Has("ФИНИШ блока тестов."));
}

TEST_F(SelfTestResult, ReplacesAReadOnlyResultOfAnEarlierRun) {
  WriteFileAtomic(file, "old");
  ::chmod(file.c_str(), 0444);
  const std::string text = Run("Ошибка запуска ЗаВеК в пакетном режиме.\r\nСбой");
  EXPECT_NE(text.find("<ResultInfo>Ошибка запуска ЗаВеК в пакетном режиме."), std::string::npos) << text;
}

TEST_F(SelfTestResult, AFailureIsRaisedWrapped) {
  file = dir.File("missing folder/ZAVEKTEST.xml");
  const std::string error = ErrorOf([&] { Run(""); });
  EXPECT_EQ(error.rfind("Сбой выполнения тестов.\r\nОшибка сохранения описания ZAVEKTESTRESULT в файл \"" + file +
                            "\".\r\n",
                        0),
            0u)
      << error;
}

}  // namespace
}  // namespace zavek
