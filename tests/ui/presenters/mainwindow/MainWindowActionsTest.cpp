// The main window's commands as the user meets them: which are enabled and
// visible in the window's states, how the menus are laid out, the CFG
// drop-down of the debug start and the inventory of electronic documents.
#include "ui/presenters/mainwindow/MainWindowActions.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "project/SessionInfo.h"

namespace zavek {
namespace {

// A CFG loaded, files linked, nothing running: the state most rules start
// from.
TMainWindowState ActionsLoadedState() {
  // Fields not set here keep the defaults of TMainWindowState. RunDone, AllHashed, Hashing and
  // Updating are among them, and the cases switch them on as needed.
  TMainWindowState s;
  s.StartMode = smDefault3462;
  s.HasMetadata = true;
  s.CarriersHaveFiles = true;
  s.HasCarriers = true;
  s.RightTreeHasRows = true;
  s.ActiveTreeIsLeft = true;
  s.UnlinkedFiles = true;
  s.LinkedFiles = true;
  return s;
}

TEST(MainWindowActions, EachStateEnablesAndShowsTheCommandsItShould) {
  using Ids = std::set<TMainWindowActionId>;
  // Both sets are complete lists of exceptions: a command not named in disabled must be enabled,
  // and one not named in hidden must be visible. The two are independent. With a CFG loaded, for
  // instance, mwaCompareCfg is hidden and yet enabled.
  struct Case {
    const char* what;
    TMainWindowState state;
    Ids disabled, hidden;
  };
  std::vector<Case> cases;
  {
    TMainWindowState s;  // the first start: no CFG, no files
    cases.push_back({"before a CFG", s,
                     {mwaCompareCfg, mwaViewCfgTree, mwaClearSession, mwaWorkEnd, mwaAutoLink, mwaCheckAccess,
                      mwaRequestAdd, mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate, mwaInventory, mwaSettings},
                     {mwaCompareCfg, mwaWorkEnd, mwaStopHash}});
  }
  {
    TMainWindowState s;
    // This flag is the only difference from the case before, and it takes two commands off the
    // disabled list: mwaClearSession and mwaSettings.
    s.HasCarriers = true;  // a folder chosen before any CFG: it may be cleared
    cases.push_back({"files but no CFG", s,
                     {mwaCompareCfg, mwaViewCfgTree, mwaWorkEnd, mwaAutoLink, mwaCheckAccess, mwaRequestAdd,
                      mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate, mwaInventory},
                     {mwaCompareCfg, mwaWorkEnd, mwaStopHash}});
  }
  cases.push_back({"CFG loaded", ActionsLoadedState(),
                   {mwaViewCfgTree, mwaWorkEnd, mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate, mwaInventory},
                   {mwaCompareCfg, mwaWorkEnd, mwaStopHash}});
  {
    TMainWindowState s = ActionsLoadedState();
    // Compared with the loaded state, the update also blocks the work mode, clearing, linking, the
    // access check and the settings. mwaRequestAdd is not in the list and so must stay enabled.
    s.Updating = true;  // a run or a linking under way
    s.ControlTreeEmpty = false;
    cases.push_back({"during a run", s,
                     {mwaWorkMode, mwaCompareCfg, mwaViewCfgTree, mwaClearSession, mwaWorkEnd, mwaAutoLink,
                      mwaCheckAccess, mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate, mwaInventory, mwaSettings},
                     {mwaCompareCfg, mwaWorkEnd, mwaStopHash}});
  }
  {
    TMainWindowState s = ActionsLoadedState();
    // mwaStopHash is missing from the hidden set because hashing makes it visible. It still counts
    // as disabled, since HashManager is not set here.
    s.Hashing = true;  // only the inventory and the stop stay open to it
    s.ControlTreeEmpty = false;
    cases.push_back({"hashing", s,
                     {mwaWorkMode, mwaCompareCfg, mwaViewCfgTree, mwaClearSession, mwaWorkEnd, mwaAutoLink,
                      mwaCheckAccess, mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate, mwaSettings},
                     {mwaCompareCfg, mwaWorkEnd}});
  }
  {
    TMainWindowState s = ActionsLoadedState();
    // With the run done and every hash there, mwaWorkEnd and mwaInventory leave the disabled set.
    // mwaWorkEnd stays hidden all the same, because the active page is not the sessions page.
    s.RunDone = true;
    s.AllHashed = true;
    s.ControlTreeEmpty = false;
    cases.push_back({"after a run, all hashed", s,
                     {mwaViewCfgTree, mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate},
                     {mwaCompareCfg, mwaWorkEnd, mwaStopHash}});
  }
  {
    TMainWindowState s = ActionsLoadedState();
    s.RunDone = true;
    // The page decides only whether mwaWorkEnd is visible. AllHashed is not set in this state, so
    // the command is shown but disabled, and the inventory is disabled too.
    s.ActivePage = 2;  // the sessions page shows the work end
    cases.push_back({"after a run, hashes missing, sessions page", s,
                     {mwaViewCfgTree, mwaWorkEnd, mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate, mwaInventory},
                     {mwaCompareCfg, mwaStopHash}});
  }
  {
    TMainWindowState s = ActionsLoadedState();
    // In this mode mwaWorkEnd is enabled and visible after the run although AllHashed is not set.
    // mwaCompareCfg becomes visible, while the inventory and mwaNext5 are hidden.
    s.Mode = apmZAVEKTORV;
    s.RunDone = true;
    // Takes mwaViewCfgTree off the disabled list, here and in the automation case.
    s.AttributeCatalogue = true;
    cases.push_back({"TORV after a run", s,
                     {mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate, mwaInventory},
                     {mwaInventory, mwaStopHash, mwaNext5}});
  }
  {
    TMainWindowState s = ActionsLoadedState();
    s.Mode = apmZAVEKOLM;
    s.RunDone = true;
    s.Updating = true;  // in an update the office modes need every hash
    cases.push_back({"OLM after a run, updating", s,
                     {mwaWorkMode, mwaCompareCfg, mwaViewCfgTree, mwaClearSession, mwaWorkEnd, mwaAutoLink,
                      mwaCheckAccess, mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate, mwaInventory, mwaSettings},
                     {mwaInventory, mwaStopHash, mwaNext5}});
  }
  {
    TMainWindowState s = ActionsLoadedState();
    // This start mode blocks linking, the access check and the settings even though nothing is
    // running. Clearing the session stays enabled, and mwaWorkEnd is shown but disabled.
    s.StartMode = smAddCarrierByZAVEK;
    s.ControlTreeEmpty = false;
    s.SessionsConsistent = false;
    cases.push_back({"carrier control", s,
                     {mwaWorkMode, mwaViewCfgTree, mwaWorkEnd, mwaAutoLink, mwaCheckAccess, mwaRequestEdit,
                      mwaRequestDelete, mwaRequestDuplicate, mwaInventory, mwaSettings},
                     {mwaCompareCfg, mwaStopHash, mwaNext5}});
  }
  {
    TMainWindowState s = ActionsLoadedState();
    // Automation hides mwaCompareCfg again, although the OLM case above shows it, and disables the
    // work mode, clearing the session and the settings.
    s.Automation = true;
    s.Mode = apmZAVEKOLM;
    s.AttributeCatalogue = true;
    cases.push_back({"automation", s,
                     {mwaWorkMode, mwaClearSession, mwaWorkEnd, mwaRequestEdit, mwaRequestDelete,
                      mwaRequestDuplicate, mwaInventory, mwaSettings},
                     {mwaCompareCfg, mwaInventory, mwaStopHash, mwaNext5}});
  }
  {
    TMainWindowState s = ActionsLoadedState();
    // A copied request can only be duplicated; editing and deleting stay disabled until
    // FocusOnTopRequest is set as well.
    s.FocusOnRequest = true;  // a request copied in, not one of the CFG's
    cases.push_back({"a copied request focused", s,
                     {mwaViewCfgTree, mwaWorkEnd, mwaRequestEdit, mwaRequestDelete, mwaInventory},
                     {mwaCompareCfg, mwaWorkEnd, mwaStopHash}});
    // The case above holds its own copy of the state, so s can be changed further for the next
    // one.
    s.FocusOnTopRequest = true;
    cases.push_back({"a request of the CFG focused", s,
                     {mwaViewCfgTree, mwaWorkEnd, mwaInventory},
                     {mwaCompareCfg, mwaWorkEnd, mwaStopHash}});
  }
  {
    TMainWindowState s = ActionsLoadedState();
    // mwaCheckAccess looks at the files of the active tree: free files for the left one, linked
    // files for the right one. Here it is disabled, and below, with only ActiveTreeIsLeft changed,
    // it is enabled again.
    s.UnlinkedFiles = false;  // the left tree active, every file linked
    cases.push_back({"left tree without free files", s,
                     {mwaViewCfgTree, mwaWorkEnd, mwaCheckAccess, mwaRequestEdit, mwaRequestDelete,
                      mwaRequestDuplicate, mwaInventory},
                     {mwaCompareCfg, mwaWorkEnd, mwaStopHash}});
    s.ActiveTreeIsLeft = false;
    cases.push_back({"right tree with linked files", s,
                     {mwaViewCfgTree, mwaWorkEnd, mwaRequestEdit, mwaRequestDelete, mwaRequestDuplicate, mwaInventory},
                     {mwaCompareCfg, mwaWorkEnd, mwaStopHash}});
  }

  // Every command is checked in every state. A command added to MainWindowActions() is therefore
  // expected to be enabled and visible everywhere until the sets above name it.
  for (const Case& c : cases)
    for (const TMainWindowAction& a : MainWindowActions()) {
      // No state above has a hash manager, a ticked session or a listed
      // session: the stop, the carrier creation and the way on to the
      // sessions page are off in all (their own tables follow).
      Ids disabled = c.disabled;
      disabled.insert({mwaStopHash, mwaCreateCarrier, mwaNext5});
      const TActionState got = ActionStateOf(a.Id, c.state);
      EXPECT_EQ(got.Enabled, !disabled.count(a.Id)) << c.what << ": " << a.Name << " enabled";
      EXPECT_EQ(got.Visible, !c.hidden.count(a.Id)) << c.what << ": " << a.Name << " visible";
    }
}

// "Продолжить" of the control page leads to the sessions page only after a
// run, with every linked file hashed and a session listed there, in the
// credit organisations' mode and outside an update.
TEST(MainWindowActions, OnToTheSessionsPageNeedsARunEveryHashAndAListedSession) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, because the lambdas in the table capture nothing.
    void (*Set)(TMainWindowState&);
    bool enabled;
  };
  const Case cases[] = {
      {"all there", [](TMainWindowState&) {}, true},
      {"no run yet", [](TMainWindowState& s) { s.RunDone = false; }, false},
      {"a hash missing", [](TMainWindowState& s) { s.AllHashed = false; }, false},
      {"no session listed", [](TMainWindowState& s) { s.SessionsTreeEmpty = true; }, false},
      {"updating", [](TMainWindowState& s) { s.Updating = true; }, false},
      {"OLM", [](TMainWindowState& s) { s.Mode = apmZAVEKOLM; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMainWindowState s = ActionsLoadedState();
    // All the conditions are met first, and then each case breaks exactly one of them, so a
    // failure points to a single rule.
    s.RunDone = s.AllHashed = true;
    s.SessionsTreeEmpty = false;
    s.ActivePage = 1;
    // Has to run after the conditions are set, or they would overwrite the change under test.
    c.Set(s);
    EXPECT_EQ(ActionStateOf(mwaNext5, s).Enabled, c.enabled);
  }
}

TEST(MainWindowActions, TheHashStopNeedsItsManagerAndACarrierNeedsATickedSessionOfTheCreditOrganisations) {
  struct Case {
    const char* what;
    void (*Set)(TMainWindowState&);
    // Each pair is read as enabled, then visible: {false, true} is a command that is shown but
    // cannot be pressed.
    TActionState stop, create;
  };
  const Case cases[] = {
      {"idle, a session ticked", [](TMainWindowState& s) { s.SessionsChosen = true; }, {false, false}, {true, true}},
      {"a run whose manager is gone",
       [](TMainWindowState& s) {
         // Hashing alone makes the stop visible; it takes HashManager as well to enable it. The
         // ticked session shows that hashing does not block mwaCreateCarrier.
         s.Hashing = true;
         s.SessionsChosen = true;
       },
       {false, true}, {true, true}},
      {"a run with its manager",
       [](TMainWindowState& s) {
         // No session is ticked here, and that is why the carrier creation is disabled, not
         // because of the run.
         s.Hashing = s.HashManager = true;
       },
       {true, true}, {false, true}},
      {"updating", [](TMainWindowState& s) { s.Updating = s.SessionsChosen = true; }, {false, false}, {false, true}},
      {"carrier control",
       [](TMainWindowState& s) {
         s.StartMode = smAddCarrierByZAVEK;
         s.SessionsChosen = true;
       },
       {false, false}, {false, true}},
      {"another session type",
       [](TMainWindowState& s) {
         // The ticked session is not enough by itself: with SessionTypeKO off the command stays
         // visible but disabled.
         s.SessionTypeKO = false;
         s.SessionsChosen = true;
       },
       {false, false}, {false, true}},
  };
  for (const Case& c : cases) {
    TMainWindowState s = ActionsLoadedState();
    c.Set(s);
    EXPECT_EQ(ActionStateOf(mwaStopHash, s), c.stop) << c.what;
    EXPECT_EQ(ActionStateOf(mwaCreateCarrier, s), c.create) << c.what;
  }
}

// The buttons of the first page: what stops each one in the states a user
// meets.
TEST(MainWindowActions, TheFirstPageButtonsFollowTheWorkUnderWay) {
  struct Case {
    const char* what;
    void (*Change)(TMainWindowState&);
    TLinkingButtonStates want;
  };
  // Hashing and an update each switch everything off. Carrier control leaves one button on, and it
  // stays on even when hashing is under way, so the start mode takes precedence there.
  const Case cases[] = {
      {"files linked, nothing running", [](TMainWindowState&) {}, {true, true, true, true, true, true}},
      {"nothing linked yet", [](TMainWindowState& s) { s.ProjectEmpty = true; }, {true, true, true, false, true, true}},
      {"hashing", [](TMainWindowState& s) { s.Hashing = true; }, {false, false, false, false, false, false}},
      {"in an update", [](TMainWindowState& s) { s.Updating = true; }, {false, false, false, false, false, false}},
      {"carrier control", [](TMainWindowState& s) { s.StartMode = smAddCarrierByZAVEK; },
       {false, false, false, true, false, false}},
      {"carrier control while hashing",
       [](TMainWindowState& s) {
         s.StartMode = smAddCarrierByZAVEK;
         s.Hashing = true;
       },
       {false, false, false, true, false, false}},
      {"an empty session",
       [](TMainWindowState& s) {
         // Replaces the whole state, including the ProjectEmpty set before the call, so this case
         // starts from the defaults and not from the loaded state.
         s = TMainWindowState();
         s.StartMode = smNone;
       },
       {true, true, false, false, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMainWindowState s = ActionsLoadedState();
    // Set before Change, so that a case such as "nothing linked yet" can turn it back on.
    s.ProjectEmpty = false;
    c.Change(s);
    const TLinkingButtonStates got = LinkingButtonStatesOf(s);
    EXPECT_EQ(got.WorkMode, c.want.WorkMode);
    EXPECT_EQ(got.OpenDir, c.want.OpenDir);
    EXPECT_EQ(got.AutoLink, c.want.AutoLink);
    EXPECT_EQ(got.Continue, c.want.Continue);
    EXPECT_EQ(got.Unlink, c.want.Unlink);
    EXPECT_EQ(got.FreeFileCommands, c.want.FreeFileCommands);
  }
}

TEST(MainWindowActions, ATabOpensItsPageOnlyWhenThePageHasSomethingToShow) {
  struct Case {
    const char* what;
    bool Updating, ProjectEmpty, CarriersEmpty;
    // Indexed by page number, 0 to 3.
    bool want[4];
  };
  // Pages 0 and 2 open even with nothing loaded. Page 1 needs a project that is not empty and page
  // 3 a carriers tree that is not empty. An update closes all four, whatever they hold.
  const Case cases[] = {
      {"nothing loaded", false, true, true, {true, false, true, false}},
      {"files linked", false, false, true, {true, true, true, false}},
      {"a carrier made", false, false, false, {true, true, true, true}},
      {"in an update", true, false, false, {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMainWindowState s;
    s.Updating = c.Updating;
    s.ProjectEmpty = c.ProjectEmpty;
    s.CarriersTreeEmpty = c.CarriersEmpty;
    for (int page = 0; page < 4; ++page) EXPECT_EQ(PageTabEnabled(page, s), c.want[page]) << page;
  }
}

TEST(MainWindowActions, EveryPageSaysWhatToDoNext) {
  struct Case {
    const char* what;
    int Page;
    void (*Change)(TMainWindowState&);
    // Panel0 counts the steps left, Panel1 says what to press, and Focus names the button to be
    // focused. An empty string means that nothing is shown or focused.
    const char* Panel0;
    const char* Panel1;
    const char* Focus;
  };
  // The control page has two steps, hashing and the logical control. With AllHashed set one of the
  // two is left and its button takes the focus; with RunDone as well the count is 0 and the hint
  // points onward. In the ТОРВ mode the focus goes to the control button even while the hashes are
  // missing.
  const Case cases[] = {
      {"control page, nothing done", 1, [](TMainWindowState&) {}, "Шагов осталось 2 из 2",
       "Для продолжения: Нажмите кнопку \"Рассчитать хэш-функцию\"; Нажмите кнопку \"Логический контроль. "
       "Сформировать протокол контроля\"; ",
       "ButtonRunHASHKO"},
      {"control page, hashed", 1, [](TMainWindowState& s) { s.AllHashed = true; }, "Шагов осталось 1 из 2",
       "Для продолжения: Нажмите кнопку \"Логический контроль. Сформировать протокол контроля\"; ", "ButtonFullRunKO"},
      {"control page, done", 1,
       [](TMainWindowState& s) {
         s.AllHashed = true;
         s.RunDone = true;
       },
       "Шагов осталось 0 из 2", "Нажмите кнопку \"Продолжить\"; ", "ButtonNext4"},
      {"control page, done in the ОЛМ mode", 1,
       [](TMainWindowState& s) {
         // The sessions page is not offered in this mode, so the finished control page leads to
         // ending the work instead of "Продолжить".
         s.Mode = apmZAVEKOLM;
         s.AllHashed = true;
         s.RunDone = true;
       },
       "Шагов осталось 0 из 2", "Нажмите кнопку \"Завершить работу\"; ", "ButtonEndWork4"},
      {"control page, ТОРВ mode, not hashed", 1, [](TMainWindowState& s) { s.Mode = apmZAVEKTORV; },
       "Шагов осталось 2 из 2",
       "Для продолжения: Нажмите кнопку \"Рассчитать хэш-функцию\"; Нажмите кнопку \"Логический контроль. "
       "Сформировать протокол контроля\"; ",
       "ButtonFullRunKO"},
      {"control page under automation", 1, [](TMainWindowState& s) { s.Automation = true; }, "", "", ""},
      {"sessions page", 2, [](TMainWindowState&) {}, "",
       "Из состава сессий сеансов контроля выберите наборы данных и нажмите кнопку \"Создать носитель\"; ", ""},
      {"carriers page, the work can end", 3, [](TMainWindowState& s) { s.WorkEndEnabled = true; }, "",
       "Нажмите \"Завершить работу\"; ", "ButtonEndWork6"},
      {"carriers page", 3, [](TMainWindowState&) {}, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMainWindowState s = ActionsLoadedState();
    c.Change(s);
    // The state is the only input besides the page number. WorkEndEnabled, for example, is read as
    // a ready flag that the caller has to fill in.
    const TPageSteps got = PageStepHints(c.Page, s);
    EXPECT_EQ(got.Panel0, c.Panel0);
    EXPECT_EQ(got.Panel1, c.Panel1);
    EXPECT_EQ(got.FocusButton, c.Focus);
  }
}

TEST(MainWindowActions, TheMenusHoldEveryWindowCommandOnceWithoutStraySeparators) {
  // A multiset, so that a command placed in two menus is counted twice and fails the check for
  // exactly one place.
  std::multiset<TMainWindowActionId> placed;
  for (const TMainWindowMenu& menu : MainWindowMenus()) {
    // Fatal, because front() and back() on an empty vector are undefined.
    ASSERT_FALSE(menu.Entries.empty()) << menu.Caption;
    EXPECT_TRUE(menu.Entries.front() && menu.Entries.back()) << menu.Caption << " starts or ends with a separator";
    for (size_t i = 0; i < menu.Entries.size(); ++i) {
      // An entry without a value is a separator and has no command to count.
      if (menu.Entries[i]) placed.insert(*menu.Entries[i]);
      if (i > 0) {
        // At least one of two neighbours must be a command. The check starts at the second entry,
        // as the first has no predecessor.
        EXPECT_TRUE(menu.Entries[i] || menu.Entries[i - 1]) << menu.Caption << " has two separators";
      }
    }
  }
  // A count of 0 means that a command cannot be reached from the menus, and 2 that it is listed
  // twice.
  for (const TMainWindowAction& a : MainWindowActions()) EXPECT_EQ(placed.count(a.Id), 1u) << a.Name;
  // The tool bar may only repeat commands that the menus already hold.
  for (const auto& entry : MainWindowToolBar()) {
    if (entry) {
      EXPECT_EQ(placed.count(*entry), 1u) << MainWindowAction(*entry).Name << " on the tool bar only";
    }
  }
  // The captions keep the program's own spelling: a Latin "x" and "Выюор".
  EXPECT_STREQ(MainWindowAction(mwaCompareCfg).Caption, "Сверка метаданны\x78 с эталонными");
  EXPECT_STREQ(MainWindowAction(mwaVisualStyle).Caption, "Выюор визуального стиля");
  EXPECT_STREQ(MainWindowAction(mwaReloadCfg).Hint, "Перечитать открытый CFG файл");
}

TEST(MainWindowActions, TheCfgDropDownGroupsByTheFirstFolderAndListsTheLatestOpens) {
  // The input mixes a file directly in the root, nested folders and two paths outside the root.
  // "/prog/Metadata2/X.cfg" begins with the same characters as the root, so the match has to end
  // at a folder boundary.
  const std::vector<TCfgMenuGroup> groups = CfgMenuGroups(
      "/prog/Metadata", {"/prog/Metadata/KO/KO_ACC.cfg", "/prog/Metadata/Loose.cfg", "/prog/Metadata/KO/2025/KO.cfg",
                         "/prog/Metadata/KO/KO_CL.cfg", "/prog/Other/Out.cfg", "/prog/Metadata2/X.cfg",
                         "/prog/Metadata/ПДН/PDN.cfg"});
  // Five of the seven files are kept: three under KO, the loose one under "Иное" and one under
  // "ПДН".
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0].Caption, "KO");
  ASSERT_EQ(groups[0].Entries.size(), 3u);
  // The caption is the path below the group's folder, while Path stays absolute. This entry comes
  // before KO_ACC.cfg although it was passed in after it, so the entries do not keep the input
  // order.
  EXPECT_EQ(groups[0].Entries[0].Caption, "2025/KO.cfg");
  EXPECT_EQ(groups[0].Entries[0].Path, "/prog/Metadata/KO/2025/KO.cfg");
  EXPECT_EQ(groups[0].Entries[1].Caption, "KO_ACC.cfg");
  EXPECT_EQ(groups[1].Caption, "Иное");
  EXPECT_EQ(groups[1].Entries[0].Path, "/prog/Metadata/Loose.cfg");
  EXPECT_EQ(groups[2].Caption, "ПДН");
  // A root with a trailing slash is accepted too, and no files give no groups rather than an empty
  // one.
  EXPECT_TRUE(CfgMenuGroups("/prog/Metadata/", {}).empty());

  // The captions are numbered from 1 in the order given; the ampersand makes the digit the access
  // key of the menu item.
  EXPECT_EQ(LatestOpensCaptions({"/m/a.cfg", "/m/b b.cfg"}),
            (std::vector<std::string>{"&1 /m/a.cfg", "&2 /m/b b.cfg"}));
}

TEST(MainWindowActions, TheSettingsHintListsTheFilledSessionTextsInOrder) {
  TMDSessionInfo info;
  // A session with nothing filled in gives an empty hint, without bare captions.
  EXPECT_EQ(SettingsHint(info), "");
  info.KOName = "АО Банк";
  info.PodrName = "Отдел 5";
  info.CarriersNums = "BDXL01";
  info.FilNumb = "";  // empty texts give no line
  // The lines are joined by line breaks with none after the last. The second caption has no space
  // after its colon, unlike the other two, and the comparison is exact.
  EXPECT_EQ(SettingsHint(info),
            "Наименование ПО: АО Банк\r\n"
            "Наименование/номер внутреннего структурного подразделения ПО:Отдел 5\r\n"
            "Номера/идентификаторы отчуждаемых носителей, участвующих в текущей сессии: BDXL01");
}

// Stands in for everything CreateInventory does to the outside world. Most calls go into one
// common Trace, so the tests can check the order across different methods. The CFG lock is only
// counted, and the two folder name getters return fixed values that make the paths predictable.
class TFakeInventoryHost final : public IInventoryHost {
 public:
  bool ProgramDirsWritable() override { return Writable; }
  std::string OutputFolder() override { return "/prog/Out/"; }
  std::string NowFolderName() override { return "2026.12.19 20.10.00.123"; }
  bool CreateFolder(const std::string& Folder) override {
    // Recorded before the result is returned, so a failed creation also leaves its line in the
    // trace.
    Trace.push_back("create " + Folder);
    return Creates;
  }
  // The counter shows only whether locks and unlocks balance: 0 at the end means that each lock
  // taken was released.
  void LockCfg() override { ++Locks; }
  void UnlockCfg() override { --Locks; }
  void StartWait(const std::string& Caption) override { Trace.push_back("wait " + Caption); }
  void StopWait() override { Trace.push_back("wait end"); }
  void SaveRequestList(const std::string& Folder) override { Trace.push_back("requests " + Folder); }
  void SaveProjectCfg(const std::string& Path) override {
    // Throws before recording, so a failed save leaves no "cfg" line.
    if (CfgFails) throw std::runtime_error("disk full");
    Trace.push_back("cfg " + Path);
  }
  void SaveInventory(const std::string& Path) override { Trace.push_back("inventory " + Path); }
  void Log(const std::string& Text) override { Trace.push_back("log " + Text); }
  bool Confirm(const std::string& Text) override {
    Trace.push_back("ask " + Text);
    return Answer;
  }
  void OpenDocument(const std::string& Path) override { Trace.push_back("open " + Path); }

  // By default every step succeeds and the question is answered with yes; a test changes just the
  // flag it is about.
  bool Writable = true, Creates = true, CfgFails = false, Answer = true;
  int Locks = 0;
  std::vector<std::string> Trace;
};

TEST(MainWindowInventory, TheInventoryGoesIntoAFolderOfItsOwnAndOpensOnYes) {
  // The output folder, the name from NowFolderName and a closing slash; the file names are
  // appended to it directly.
  const std::string folder = "/prog/Out/2026.12.19 20.10.00.123/";
  for (const bool answer : {true, false}) {
    TFakeInventoryHost host;
    host.Answer = answer;
    // The path is returned for both answers, because the question only decides whether the
    // document is opened.
    EXPECT_EQ(CreateInventory(host), folder + "attachED.html");
    // The order is part of the check. The folder has to exist before the three saves, and the wait
    // ends before the question, so the user is not asked while the wait is still showing.
    std::vector<std::string> expected = {
        "wait Формировние описи документов...",
        "create " + folder,
        "requests " + folder,
        "cfg " + folder + "Project.xml",
        "inventory " + folder + "attachED.html",
        "wait end",
        "log Сформирована опись электронных документов: \"" + folder + "attachED.html\".",
        "ask Файл успешно сформирован в каталоге \"" + folder + "\".\r\nОткрыть опись?",
    };
    if (answer) expected.push_back("open " + folder + "attachED.html");
    EXPECT_EQ(host.Trace, expected) << answer;
    EXPECT_EQ(host.Locks, 0);
  }
}

TEST(MainWindowInventory, FailuresEndTheWaitAndTheLockAndWriteNoRecord) {
  {
    TFakeInventoryHost host;
    // The check for writable folders comes first: the result is empty, and not even the wait has
    // been started.
    host.Writable = false;
    EXPECT_EQ(CreateInventory(host), std::nullopt);
    EXPECT_TRUE(host.Trace.empty());
    EXPECT_EQ(host.Locks, 0);
  }
  {
    TFakeInventoryHost host;
    host.Creates = false;
    // Caught by hand and not with EXPECT_THROW, because the message is checked as well. It names
    // the full folder that could not be created.
    try {
      CreateInventory(host);
      // Reached only if nothing was thrown; without it the test would pass silently in that case.
      ADD_FAILURE() << "no failure";
    } catch (const std::exception& e) {
      EXPECT_STREQ(e.what(), "Не удалось создать каталог \"/prog/Out/2026.12.19 20.10.00.123/\"");
    }
    // As the last line it proves two things: the wait was ended despite the exception, and nothing
    // was saved, logged or asked afterwards.
    EXPECT_EQ(host.Trace.back(), "wait end");
    EXPECT_EQ(host.Locks, 0);
  }
  {
    TFakeInventoryHost host;
    // Fails in the middle of the work, after the folder and the request list, while the wait is
    // still running.
    host.CfgFails = true;
    EXPECT_THROW(CreateInventory(host), std::runtime_error);
    EXPECT_EQ(host.Trace.back(), "wait end");
    // With a start position of 0, rfind can match only at the beginning, so this means that no
    // line starts with "log ". A failed inventory must not be recorded as made.
    for (const std::string& line : host.Trace) EXPECT_NE(line.rfind("log ", 0), 0u) << line;
    EXPECT_EQ(host.Locks, 0);
  }
}

}  // namespace
}  // namespace zavek
