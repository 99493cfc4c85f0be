// "Рассчитать хэш-функцию" over a session's carriers: with nothing selected
// every file gets a task (the damaged ones none), a selection limits the
// run, and the files it selected for itself are let go afterwards.
#include "ui/presenters/integrity/CarrierHashCommand.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "carriers/MDCarrier.h"
#include "carriers/MDFile.h"
#include "integrity/InputHash.h"
#include "logging/Logger2.h"
#include "platform/Calendar.h"
#include "platform/FileIO.h"
#include "platform/MessageQueue.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

// GOST R 34.11-2012 (256) of the standard's first example message.
const std::string kCarrierHashM1 = "012345678901234567890123456789012345678901234567890123456789012";
const std::string kCarrierHashM1Gost256 = "9D151EEFD8590B89DAA6BA6CB74AF9275DD051026BB149A452FD84E5E57B5500";

struct CarrierHashCommand : ::testing::Test {
  CarrierHashCommand() {
    std::filesystem::create_directories(Dir.File("Temp"));
    Carrier = &Carriers.AddCarrier("", "", Dir.Path() + "/", false, false, "", nullptr);
    for (const char* name : {"a.txt", "b.txt", "broken.txt"}) {
      WriteFileAtomic(Dir.File(name), kCarrierHashM1);
      Files.push_back(Carrier->AddFile(Dir.File(name), "", "", true, int64_t(kCarrierHashM1.size()),
                                       Carrier->OutDirectoryCDInf(), "", false));
    }
    Files[2]->SetCorrupted(true);
  }
  // Hidden: no window first, Show only for what the run leaves unconfirmed.
  int Run(const std::function<int(TInputHash&)>& Show = {}, std::function<void(TInputHash*)> Running = {},
          bool CarrierMode = false, bool Hidden = false) {
    TCarrierHashRun run;
    run.MarkCalcTime = [this](bool Finished) { Marks.push_back(Finished); };
    run.CarrierMode = CarrierMode;
    run.ColInputVisible = CarrierMode;
    run.Running = std::move(Running);
    run.Project = &Counter;
    run.MainQueue = &Main;
    run.ToolPath = ZAVEK_TALLYX_PATH;
    run.TempFolder = Dir.File("Temp/");
    run.CheckWorkPlace = [] { return true; };
    run.Hidden = Hidden || !Show;
    return CalculateCarrierHashes(Params, Carriers, run, Show);
  }
  TAppParams Params;  // the caller's, never the program's
  TTempFolder Dir;
  TMessageQueue Main;
  TProjectHashCounter Counter{nullptr};
  TMDCollectCarrier Carriers;
  TMDCarrier* Carrier = nullptr;
  std::vector<TMDFile*> Files;
  std::vector<bool> Marks;  // the calculation's start and finish times set
};

TEST_F(CarrierHashCommand, NothingSelectedHashesEveryFileButTheDamaged) {
  ASSERT_EQ(Files.size(), 3u);
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(Files[0]->HashCalc(), kCarrierHashM1Gost256);
  EXPECT_EQ(Files[1]->HashCalc(), kCarrierHashM1Gost256);
  EXPECT_TRUE(Files[2]->HashCalc().empty());
  EXPECT_EQ(Counter.Completed(), 2);
  // The run's own selection is let go.
  for (TMDFile* f : Files) EXPECT_FALSE(f->Selected());
}

TEST_F(CarrierHashCommand, ASelectionLimitsTheRunAndTheWindowListsItAlone) {
  Files[1]->SetSelected(true);
  size_t listed = 0;
  EXPECT_EQ(Run([&](TInputHash& List) {
              List.UpdateView(true, 0);
              for (const TInputHashRow& r : List.Rows()) listed += r.MDFile != nullptr;
              List.StartHashCalc();
              List.MainQueue().ProcessUntil([&] { return !List.Running(); });
              return 2;
            }),
            1);
  EXPECT_EQ(listed, 1u);
  EXPECT_TRUE(Files[0]->HashCalc().empty());
  EXPECT_EQ(Files[1]->HashCalc(), kCarrierHashM1Gost256);
  EXPECT_TRUE(Files[1]->Selected());
}

// The run takes its thread counts and the display of what it leaves
// unconfirmed from the parameters its caller gives: a hidden run shows the
// window over a value its stated one does not confirm only when they ask.
TEST_F(CarrierHashCommand, AHiddenRunFollowsTheCallersThreadCountsAndErrorDisplay) {
  Files[0]->SetHashEntry(std::string(64, '0'));
  Params.MThreadsHashCalcCount = 3;
  Params.MThreadsHashUnarcCount = 2;
  const struct {
    bool control, show, shown;
  } cases[] = {{false, false, false}, {true, false, false}, {false, true, false}, {true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + std::to_string(c.show));
    for (TMDFile* f : Files) f->SetHashCalc("");
    Params.HashControl = c.control;
    Params.HashCtrl_Err_Show = c.show;
    bool shown = false;
    EXPECT_EQ(Run(
                  [&](TInputHash&) {
                    shown = true;
                    return 2;
                  },
                  [](TInputHash* List) {
                    if (!List) return;
                    EXPECT_EQ(List->Settings().Manager.MaxThreadHash, 3);
                    EXPECT_EQ(List->Settings().Manager.MaxThreadArc, 2);
                  },
                  false, /*Hidden=*/true),
              2);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Files[0]->HashCalc(), kCarrierHashM1Gost256) << "hashed either way";
  }
}

// Against the carriers' inventory the window shows the stated values, and a
// typed one that differs from the computed value refuses the carrier; in
// the single-file mode nothing is compared.
TEST_F(CarrierHashCommand, AgainstTheInventoryAStatedValueThatDiffersRefusesTheCarrier) {
  for (const bool carriers : {true, false}) {
    SCOPED_TRACE(carriers);
    for (TMDFile* f : Files) f->SetHashCalc("");
    test::TScriptedDialogs dialogs;
    if (carriers)
      dialogs.Expect("Не совпадают значения хэш-функции для файлов носителя и указанных в описи. Носитель не может быть "
                     "принят.",
                     mrOk);
    bool shown = false, refused = false;
    Run(
        [&](TInputHash& List) {
          EXPECT_EQ(List.Settings().ColInputVisible, carriers);
          EXPECT_EQ(List.Settings().IHMode, carriers ? smCheckCarriers : smCheckFiles);
          List.UpdateView(false, 0);
          List.EditHashEntry(*Files[0], std::string(64, '0'));
          List.EditHashEntry(*Files[1], kCarrierHashM1Gost256);
          List.StartHashCalc();
          List.MainQueue().ProcessUntil([&] { return !List.Running(); });
          List.FinishCalculation();
          shown = true;
          refused = List.EndWork();
          return 2;
        },
        {}, carriers);
    EXPECT_TRUE(shown);
    EXPECT_EQ(refused, carriers);
  }
}

// The window's stop command finds the list only while it lives: it hears of
// the list before the list shows and of none before it goes, also when the
// window fails.
TEST_F(CarrierHashCommand, ARunSetsTheStartAndThenTheFinishTimeOfTheCalculation) {
  EXPECT_EQ(Run(), 2);
  EXPECT_EQ(Marks, (std::vector<bool>{false, true}));
  EXPECT_EQ(Counter.Completed(), 2) << "the times bound the run that hashed the files";
}

TEST(CarrierHashTimes, TheSessionLoggerTimesTheRunForTheProtocol) {
  TLogger2 logger;
  logger.HashSummCalcFinish = 1.0;
  EXPECT_FALSE(SessionLoggerCalcTimes(nullptr)) << "no logger, nothing timed";
  const std::function<void(bool)> mark = SessionLoggerCalcTimes(&logger);
  const double before = Now();
  mark(false);
  EXPECT_GE(logger.HashSummCalcStart, before);
  EXPECT_EQ(logger.HashSummCalcFinish, 0.0) << "not finished while it runs";
  mark(true);
  EXPECT_GE(logger.HashSummCalcFinish, logger.HashSummCalcStart);
}

TEST_F(CarrierHashCommand, TheRunningListIsToldBeforeItShowsAndClearedBeforeItGoes) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails);
    TInputHash* running = nullptr;
    std::vector<bool> told;
    auto show = [&](TInputHash& List) {
      EXPECT_EQ(running, &List);
      if (fails) throw std::runtime_error("window failed");
      return 2;
    };
    auto note = [&](TInputHash* List) {
      running = List;
      told.push_back(List != nullptr);
    };
    if (fails) {
      EXPECT_THROW(Run(show, note), std::runtime_error);
    } else {
      EXPECT_EQ(Run(show, note), 2);
    }
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(running, nullptr);
  }
}

// A carrier under control is checked against its inventory; the stated
// values show there and in every session but the organisations'.
TEST(CarrierHashView, TheInventoryCheckAndTheStatedValuesFollowTheWork) {
  struct Case {
    const char* Name;
    bool Project, CarrierControl;
    std::optional<enumSessionType> Running;
    bool CarrierMode, ColInput;
  };
  const Case cases[] = {
      {"organisations' files", true, false, stLvlKO, false, false},
      {"no application object", true, false, std::nullopt, false, false},
      {"OLM", true, false, stLvlOLM, false, true},
      {"carrier under control", true, true, stLvlKO, true, true},
      {"no project", false, false, stLvlTORV, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TTestProject project;
    if (c.CarrierControl) project.MasterStep().StartMode = smAddCarrierByZAVEK;
    TCarrierHashRun run;
    ShowCarrierHashesFor(run, c.Project ? &project : nullptr, c.Running);
    EXPECT_EQ(run.CarrierMode, c.CarrierMode);
    EXPECT_EQ(run.ColInputVisible, c.ColInput);
  }
}

}  // namespace
}  // namespace zavek
