// The batch set-up against a strict fake project: what it asks of the
// project, in which order, and how a refused or unreadable CFG ends the run.
#include "app/BatchMode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "app/AppProject.h"
#include "app/ProgramStartUp.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "Common/strdll/StrDll.h"
#include "platform/FileIO.h"
#include "platform/Seam.h"
#include "services/AppINI.h"
#include "services/FileRoutines.h"
#include "services/ServicesTestSupport.h"

namespace zavek {
namespace {

using ::testing::InSequence;
using ::testing::Return;
using ::testing::StrictMock;
using ::testing::Throw;

class TFakeProject : public IAppProject {
 public:
  MOCK_METHOD(void, Clean, (), (override));
  MOCK_METHOD(bool, LoadMetadataTambrix, (const std::string&), (override));
  MOCK_METHOD(void, BuildMDTambrix, (), (override));
  MOCK_METHOD(void, SaveAsCFG, (const std::string&), (override));
  MOCK_METHOD(bool, LoadOperationModes, (const std::string&), (override));
  MOCK_METHOD(bool, LoadProject, (const TMTEParams&), (override));
  MOCK_METHOD(std::string, ProjectFileName, (), (const, override));
  MOCK_METHOD(TMetadataTAMBRIX*, MetadataFacade, (), (override));
  MOCK_METHOD(void, KeepBuiltMetadata, (), (override));
};

class BatchSetUp : public ::testing::Test {
 protected:
  void SetUp() override {
    SetOutputDir(dir.Path() + "/");
    WriteFileAtomic(cfg, "# CFG");
    TMDAppINIParam& p = *AppINIRoot().Params().GetParamByCode(MPR_AUTO_METADATAFILE);
    p.ValS = cfg;
    p.FIsSetted = true;
    factory.emplace(&SetAppProjectFactory, [this](TAppParams&) {
      auto project = std::make_unique<StrictMock<TFakeProject>>();
      expect(*project);
      return project;
    });
  }
  void TearDown() override {
    factory.reset();
    TMDAppINIParam& p = *AppINIRoot().Params().GetParamByCode(MPR_AUTO_METADATAFILE);
    p.ValS.clear();
    p.FIsSetted = false;
    SetOutputDir({});
  }
  TExitCode Run(bool ForceWindow = false, TMetadataTAMBRIX* Facade = nullptr) {
    return RunBatchSession(
        ForceWindow,
        [this](TMetadataTAMBRIX& ran, bool silent, TRunContext&) {
          ++sessions;
          silents.push_back(silent);
          ranOn = &ran;
          return true;
        },
        nullptr, Facade);
  }
  // The project's copy of the CFG is the sample, whose load needs the
  // reader, the checker and the rule engine.
  void UseTheSample() {
    ProgramServicesInstall();
    if (!CoverDllBound()) {
      ASSERT_TRUE(BindCoverDll());
    }
    std::filesystem::copy_file(sample, cfg, std::filesystem::copy_options::overwrite_existing);
  }
  void CopiesTheSample(StrictMock<TFakeProject>& p) {
    EXPECT_CALL(p, SaveAsCFG(::testing::_)).WillOnce([this](const std::string& copy) {
      std::filesystem::copy_file(sample, copy, std::filesystem::copy_options::overwrite_existing);
    });
  }

  TTempFolder dir{"zavek_batch"};
  std::string cfg = dir.File("my.cfg");
  std::optional<TScopedInstall<TAppProjectFactory>> factory;
  std::function<void(StrictMock<TFakeProject>&)> expect;
  const std::string sample = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg";
  int sessions = 0;
  TMetadataTAMBRIX* ranOn = nullptr;
  std::vector<bool> silents;
  TParamsGuard params;
  TRecordingDialogs dialogs;
  TCapturedLog log;
};

TEST_F(BatchSetUp, ARefusedCfgEndsTheRunWithoutASession) {
  expect = [this](StrictMock<TFakeProject>& p) {
    InSequence order;
    EXPECT_CALL(p, Clean());
    EXPECT_CALL(p, LoadMetadataTambrix(cfg)).WillOnce(Return(false));
  };
  EXPECT_EQ(Run(), ecBatchFailed);
  EXPECT_EQ(sessions, 0);
  EXPECT_TRUE(log.Has("СТАРТ инициализации сеанса контроля в пакетном режиме."));
  EXPECT_FALSE(log.Has("ФИНИШ инициализации"));
}

TEST_F(BatchSetUp, AnUnreadableCfgIsReportedAsACfgReadFailureAndShownToNobody) {
  TParamsGuard::P().ExecAUTO = true;
  TParamsGuard::P().NoStopMsg = true;
  expect = [](StrictMock<TFakeProject>& p) {
    InSequence order;
    EXPECT_CALL(p, Clean());
    EXPECT_CALL(p, LoadMetadataTambrix(::testing::_)).WillOnce(Throw(Exception("Строка 3: нет раздела.")));
  };
  EXPECT_EQ(Run(), ecBatchFailed);
  TParamsGuard::P().NoStopMsg = false;
  EXPECT_EQ(sessions, 0);
  EXPECT_TRUE(log.Has("ОШИБКА: MER_00016 - Ошибка запуска ЗаВеК в пакетном режиме.\r\nСбой чтения "
                      "конфигурационного файла.\r\nСтрока 3: нет раздела."));
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_FALSE(CurrentSessionDir().empty());  // the run made its session folder first
}

// A set-up that reaches the session, on the project's copy of the sample
// CFG: the session runs silently unless the caller asks for its window,
// which an automation client may do under "-SILENT".
TEST_F(BatchSetUp, TheSessionShowsItsWindowWhenTheCallerAsksForIt) {
  expect = [this](StrictMock<TFakeProject>& p) {
    EXPECT_CALL(p, Clean());
    EXPECT_CALL(p, LoadMetadataTambrix(cfg)).WillOnce(Return(true));
    EXPECT_CALL(p, BuildMDTambrix());
    CopiesTheSample(p);
    EXPECT_CALL(p, MetadataFacade()).WillRepeatedly(Return(nullptr));
  };
  UseTheSample();
  TParamsGuard::P().ModeSilent = true;
  for (const bool force : {false, true}) {
    SCOPED_TRACE(force);
    EXPECT_EQ(Run(force), ecSuccess) << (log.Entries.empty() ? "" : log.Entries.back().Text);
  }
  EXPECT_EQ(silents, (std::vector<bool>{true, false}));
}

// The caller's facade is the project's own (an automation client's current
// project): the project keeps the structure it was built from before the
// copy replaces it, the session runs there and leaves its metadata behind,
// and what an earlier run left in the facade does not fail this one.
TEST_F(BatchSetUp, TheSessionRunsOnTheFacadeItIsGivenAndLeavesItsMetadataThere) {
  TMetadataTAMBRIX given{GetAppParams()};
  given.FSessionErrInfo = "Сбой прошлого сеанса.";
  given.FOperationsFailed = 1;
  expect = [this, &given](StrictMock<TFakeProject>& p) {
    InSequence order;
    EXPECT_CALL(p, Clean());
    EXPECT_CALL(p, LoadMetadataTambrix(cfg)).WillOnce(Return(true));
    EXPECT_CALL(p, BuildMDTambrix());
    CopiesTheSample(p);
    EXPECT_CALL(p, MetadataFacade()).WillOnce(Return(&given));
    EXPECT_CALL(p, KeepBuiltMetadata()).WillOnce([&given] { EXPECT_EQ(given.Metadata(), nullptr); });
  };
  UseTheSample();
  TParamsGuard::P().ModeSilent = true;
  EXPECT_EQ(Run(false, &given), ecSuccess) << (log.Entries.empty() ? "" : log.Entries.back().Text);
  EXPECT_EQ(ranOn, &given);
  ASSERT_NE(given.Metadata(), nullptr);
  EXPECT_EQ(given.FileNameLoaded(), cfg);
  EXPECT_EQ(given.FSessionErrInfo, "");
}

}  // namespace
}  // namespace zavek
