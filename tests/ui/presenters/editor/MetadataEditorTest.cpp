// The metadata editor as an administrator uses it: a CFG or project opened,
// saved as a .prj, exported as a CFG that reads back as it was, the save
// question before a project is dropped, data sets and operations copied,
// disabled and checked. Questions come from a strict script, files from a
// scripted chooser, the time from a fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>

#include "Common/system/FileInfoMain.h"
#include "app/ApplicationInit.h"
#include "ui/presenters/common/FakeServices.h"
#include "GoldenFile.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "carriers/CarrierSession.h"
#include "database/MetaDBInfo.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MetadataSeams.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Seam.h"
#include "project/DataSetKO.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "project/SessionMetadata.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"
#include "services/ServicesTestSupport.h"
#include "ui/presenters/editor/DBTab.h"
#include "ui/presenters/editor/EditorSeams.h"
#include "ui/presenters/editor/LoadMetaData.h"
#include "ui/presenters/editor/MetadataEditor.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;


// 2024-05-17 14:03:09 local time.
std::chrono::system_clock::time_point FixedMoment() {
  // tm_year counts from 1900 and tm_mon from 0, so 4 is May. A tm_isdst of -1 leaves daylight
  // saving to mktime, which reads the fields as local time; names stamped in local time therefore
  // come out as 14_03_09 in whatever zone the tests run.
  std::tm tm{};
  tm.tm_year = 2024 - 1900;
  tm.tm_mon = 4;
  tm.tm_mday = 17;
  tm.tm_hour = 14;
  tm.tm_min = 3;
  tm.tm_sec = 9;
  tm.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&tm));
}

// A file chooser that answers from a queue (none: cancelled) and records
// what each dialog proposed.
class TScriptedFiles final : public IFileChooser {
 public:
  // One record serves three kinds of dialog: Proposed holds the starting folder when opening or
  // choosing a folder, and the proposed file name when saving. Filter stays empty for folders.
  struct TAsked {
    std::string Title, Proposed, Filter;
  };
  std::optional<std::string> OpenFile(const std::string& Title, const std::string& Folder,
                                      const std::string& Filter) override {
    return Next({Title, Folder, Filter});
  }
  std::optional<std::string> SaveFile(const std::string& Title, const std::string& FileName,
                                      const std::string& Filter) override {
    return Next({Title, FileName, Filter});
  }
  std::optional<std::string> ChooseFolder(const std::string& Title, const std::string& Folder) override {
    return Next({Title, Folder, {}});
  }
  std::deque<std::optional<std::string>> Answers;
  std::vector<TAsked> Asked;

 private:
  // The request is recorded before an answer is looked for, so a cancelled dialog counts in Asked
  // as well. An empty queue and a queued nullopt both mean cancelled; the second form lets a test
  // state the cancel openly.
  std::optional<std::string> Next(TAsked a) {
    Asked.push_back(std::move(a));
    if (Answers.empty()) return std::nullopt;
    auto answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
};

// Stands in for the designer window: it leaves the project untouched, keeps the caption it was
// given and returns Answer, which a test sets to false to play a cancelled dialog.
struct TFakeOperationDesigner final : IOperationDesigner {
  bool Answer = true;
  std::vector<std::string> Captions;
  bool ShowOperationDesigner(TMDProject&, int, const std::string& Caption) override {
    Captions.push_back(Caption);
    return Answer;
  }
};

struct TVersionScope {
  TVersionScope() { SetProgramVersionText("1.17.12.0088"); }
  ~TVersionScope() { SetProgramVersionText("0.0.0.0"); }
};

// Puts the CFG creater, saver and checker in place for the time a test runs. It has to be
// constructed before an editor is opened, which is why the fixture declares it ahead of Editor.
struct TCfgWriters {
  TCfgWriters() {
    RegisterProjectClasses();
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
  }
  ~TCfgWriters() {
    SetDefaultMDCreaterFactory(nullptr);
    SetMDCheckerFactory(nullptr);
  }
};

// A CFG with database output is one of the ОЛМ mode: a start in it.
void OlmMode(TAppParams& Params) { Params.SetAppMode(apmZAVEKOLM); }

// The order of the members matters. RunParams is copied before Project is built on it, App takes
// the address of Project, and Editor comes last, so it is destroyed first, while the project,
// services, dialogs and carrier session it was given still exist. Params stands at the top and is
// therefore released after all the others.
struct TMetadataEditorFixture {
  TParamsGuard Params;
  TCfgWriters Writers;
  TVersionScope Version;
  TTempFolder Dir{"zavek_editor"};
  // The editor works with the run's parameters (its work mode above all),
  // and so does the project it edits: the program's as they stand, copied.
  TAppParams RunParams = GetAppParams().Snapshot();
  TMDProject Project{RunParams};
  TFakeProjectApplication App{&Project};
  TMDCarrierSession Carriers;
  test::TFakeServices Fakes;
  TScriptedFiles Files;
  std::vector<std::pair<std::string, std::string>> MsgBoxes;
  std::vector<std::string> LoadErrors;
  // By default the dialog for the new name is accepted at once with the name it proposes. A test
  // may assign another function to inspect the proposal.
  std::function<bool(TNewFieldsNamePresenter&)> NewFieldsName = [](TNewFieldsNamePresenter&) { return true; };
  std::unique_ptr<TMetadataEditorPresenter> Editor;

  // Start: what the start set in the run's parameters before the editor opens.
  explicit TMetadataEditorFixture(enumSessionType Level = stLvlOLM,
                                  const std::function<void(TAppParams&)>& Start = {}) {
    // Start has to run before the presenter is made and opened below, since opening already works
    // with the run's parameters.
    if (Start) Start(RunParams);
    Fakes.Services.Files = &Files;
    Fakes.Clock = test::TManualClock(FixedMoment());
    TMetadataEditorHooks hooks;
    // The hook calls through the member at the time of the dialog, not through a copy taken here,
    // so a test can replace NewFieldsName after the fixture has been built.
    hooks.ShowNewFieldsName = [this](TNewFieldsNamePresenter& d) { return NewFieldsName(d); };
    hooks.ShowMsgBox = [this](const std::string& text, const std::string& caption) {
      MsgBoxes.emplace_back(text, caption);
    };
    hooks.ShowLoadError = [this](TLoadMetaDataPresenter& w) { LoadErrors.push_back(w.Text()); };
    // The null pointer stands where a database tab can be passed in. The editor then has a tab of
    // its own, which the tests reach through DBTab() and cast to TDBTabPresenter.
    Editor = std::make_unique<TMetadataEditorPresenter>(Project, Fakes.Services, hooks, &Carriers, nullptr, Level);
    Editor->Open();
  }
  // Opens a file through "Загрузить…" on an unchanged project.
  void OpenFile(const std::string& Path) {
    Files.Answers.push_back(Path);
    // A failed ASSERT leaves this helper alone, not the test that called it. The test goes on, so
    // those that depend on the load check the project's counts themselves.
    ASSERT_TRUE(Editor->Execute(eaOpen)) << Path;
  }
  // The two-join CFG opened with a session name, and new settings "load"
  // made on its database tab.
  TDBTabPresenter& OpenWithSettings();
};

std::string Twojoins();

TDBTabPresenter& TMetadataEditorFixture::OpenWithSettings() {
  // The reference returned at the end belongs to the editor's tab and is valid as long as Editor
  // lives. The cast to a reference throws std::bad_cast if the editor holds another kind of tab,
  // so a wrong set-up shows at once.
  OpenFile(Twojoins());
  Editor->Page().DefSessionName = "Сеанс";
  auto& tab = dynamic_cast<TDBTabPresenter&>(Editor->DBTab());
  tab.SetFileName("load");
  // EXPECT is used because the ASSERT macros return without a value and do not compile in a
  // function that returns a reference.
  EXPECT_TRUE(tab.CreateSQL());
  return tab;
}

std::string Twojoins() { return TestDataPath("ui/editor/twojoins.cfg"); }

// This path leads out of the test data to the sample in the resources folder. Its content is
// relied on below, such as its three data sets and the names CLIENTS, ACCOUNTS and RATES, so a
// change to the sample can fail these tests.
std::string Sample() { return std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg"; }

// The lines in which two CFG files differ once read; empty when none.
std::string DifferenceOf(const std::string& Original, const std::string& Written, const TAppParams& Params) {
  // Both files are read by the same loader with the same parameters and compared as metadata, so a
  // difference in the raw text that the loader does not see is not reported. A file that does not
  // load gives a sentence of its own, so it cannot pass for equal.
  TMetadataTAMBRIX left(Params), right(Params);
  if (!left.LoadMetadataForDesigned(Original, true, false, false)) return "the original does not load";
  if (!right.LoadMetadataForDesigned(Written, true, false, false)) return "the export does not load";
  TCompareLines a, b;
  if (left.Metadata()->CompareBy(*right.Metadata(), a, b)) return "";
  std::string lines;
  // The loop runs to the end of the longer list and takes a missing line as empty text. With three
  // lines against two, the third is therefore printed against an empty one.
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string l = i < a.size() ? a[i].Text : "", r = i < b.size() ? b[i].Text : "";
    if (l != r) lines += "< " + Cp1251ToUtf8(l) + "\n> " + Cp1251ToUtf8(r) + "\n";
  }
  // CompareBy may find a difference while the collected texts agree. The word differs keeps that
  // from being returned as the empty string, which means equal.
  return lines.empty() ? "differs" : lines;
}

// ---- Names and files

TEST(MetadataEditor, FileDialogsProposeTimeStampedNames) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  // No answers are queued, so every dialog in this test is cancelled and its command returns
  // false. The proposals are recorded all the same, and those are what is checked.
  EXPECT_FALSE(f.Editor->Execute(eaSaveProject));
  EXPECT_FALSE(f.Editor->Execute(eaSaveProjectAs));
  f.Editor->Page().DefSessionName = "Сеанс";
  EXPECT_FALSE(f.Editor->Execute(eaExportCfg));
  ASSERT_EQ(f.Files.Asked.size(), 3u);
  EXPECT_EQ(f.Files.Asked[0].Proposed, "ResultZaVeK_2024_05_17__14_03_09.prj");
  EXPECT_EQ(f.Files.Asked[0].Filter, "Метаданные ЗаВеК (*.prj)");
  EXPECT_EQ(f.Files.Asked[1].Proposed, "Prj_2024_05_17__14_03_09.PRJ");
  // The export proposes a name without an extension. The extension is added to whatever name comes
  // back, as the next test shows.
  EXPECT_EQ(f.Files.Asked[2].Proposed, "ResultMetadata_2024_05_17__14_03_09");
  EXPECT_EQ(f.Files.Asked[2].Title, "Сохранить конфигурационный файл");
  // The plain date stamp puts the day first, unlike the stamps in the file names above, which
  // start with the year.
  EXPECT_EQ(EditorDateStamp(FixedMoment()), "17_05_2024");
}

TEST(MetadataEditor, SavedAndExportedNamesGetTheirExtension) {
  struct Case {
    TEditorAction action;
    const char* chosen;
    const char* written;
  };
  // A known extension is recognised in any of the spellings tried and left as typed: c.Prj stays
  // c.Prj. Only a bare name is extended, with .PRJ for the project and .cfg for the export.
  const Case cases[] = {{eaSaveProject, "a", "a.PRJ"},
                        {eaSaveProject, "a.prj", "a.prj"},
                        {eaSaveProjectAs, "c.Prj", "c.Prj"},
                        {eaExportCfg, "b", "b.cfg"},
                        {eaExportCfg, "d.CFG", "d.CFG"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    TMetadataEditorFixture f;
    TScriptedDialogs dialogs;
    f.OpenFile(Twojoins());
    f.Editor->Page().DefSessionName = "Сеанс";
    f.Files.Answers.push_back(f.Dir.File(c.chosen));
    ASSERT_TRUE(f.Editor->Execute(c.action));
    EXPECT_TRUE(FileExists(f.Dir.File(c.written)));
    // Each case has a fixture and a folder of its own, so a count of one proves that no temporary
    // file remained beside the result.
    EXPECT_EQ(f.Dir.Entries(), 1) << "one file, no temporary sibling";
  }
  EXPECT_EQ(AddExtension("x.prj", ".PRJ"), "x.prj");
  EXPECT_EQ(AddExtension("x", ".PRJ"), "x.PRJ");
}

TEST(MetadataEditor, AnExistingFileIsReplacedOnlyAfterYesAndNeverDeletedFirst) {
  TMetadataEditorFixture f;
  const std::string target = f.Dir.File("p.prj");
  // The content old marks the file as untouched. Three rounds follow on the same file: the
  // question refused, the question accepted for a file that cannot be written, and the question
  // accepted for one that can.
  WriteFileAtomic(target, "old");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect("Указанное имя файла уже используется.\r\n" + target + "\r\nПерезаписать ?", mrNo);
    f.Files.Answers.push_back(target);
    EXPECT_FALSE(f.Editor->Execute(eaSaveProject));
    EXPECT_EQ(ReadWholeFile(target), "old");
  }
  // Root may write in spite of the file mode, so for that user the 0444 set below would not
  // produce the error, and the round is left out.
  if (::geteuid() != 0) {
    TScriptedDialogs dialogs;
    ::chmod(target.c_str(), 0444);
    // The script accepts a part of the message: here the closing words stand for the whole
    // question that the first round spelled out with its path.
    dialogs.Expect("Перезаписать ?", mrYes);
    dialogs.Expect("Не удалось перезаписать файл, возможно он занят другим приложением.\r\n" + target, mrOk);
    f.Files.Answers.push_back(target);
    EXPECT_FALSE(f.Editor->Execute(eaSaveProject));
    EXPECT_EQ(ReadWholeFile(target), "old") << "the file that could not be replaced is still there";
    ::chmod(target.c_str(), 0644);
  }
  TScriptedDialogs dialogs;
  dialogs.Expect("Перезаписать ?", mrYes);
  f.Files.Answers.push_back(target);
  EXPECT_TRUE(f.Editor->Execute(eaSaveProject));
  // What was written is not examined here; the other round trips do that. It is enough that the
  // old content has gone after the accepted question.
  EXPECT_NE(ReadWholeFile(target), "old");
}

// ---- The save question

TEST(MetadataEditor, TheSaveQuestionComesOnlyAfterAChange) {
  // closes is what CloseQuery must return, and written tells whether the project file must exist
  // afterwards. The two differ after a refusal: the window closes and nothing is written.
  // Cancelling either the question or the save dialog keeps the window open.
  struct Case {
    const char* name;
    bool change;
    bool hasPrj;
    std::vector<int> answers;         // to the questions, in order
    std::optional<std::string> file;  // the save dialog's answer
    bool closes;
    bool written;
  };
  const Case cases[] = {
      {"unchanged", false, false, {}, std::nullopt, true, false},
      {"changed, Нет", true, false, {mrNo}, std::nullopt, true, false},
      {"changed, Отмена", true, false, {mrCancel}, std::nullopt, false, false},
      {"changed, Да, dialog cancelled", true, false, {mrYes}, std::nullopt, false, false},
      {"changed, Да, saved", true, false, {mrYes}, std::string("s.prj"), true, true},
      {"changed, Да, .prj known", true, true, {mrYes}, std::nullopt, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMetadataEditorFixture f;
    const std::string prj = f.Dir.File("known.prj");
    if (c.hasPrj) {
      // The first save makes the .prj known to the editor. The file is then removed, so finding it
      // again later proves a second write. The inner script ends with this block, before the one
      // for the question is set up.
      TScriptedDialogs quiet;
      f.Files.Answers.push_back(prj);
      ASSERT_TRUE(f.Editor->Execute(eaSaveProject));
      ::unlink(prj.c_str());
    }
    // The change is made on the page alone and not stored by the test, so the close question has
    // to take the page's values into account and not just the project.
    if (c.change) f.Editor->Page().KOName = "Другой банк";
    TScriptedDialogs dialogs;
    for (int a : c.answers) dialogs.Expect("Проект был изменён, сохранить?", a);
    if (c.file) f.Files.Answers.push_back(f.Dir.File(*c.file));
    const size_t asked = f.Files.Asked.size();
    EXPECT_EQ(f.Editor->CloseQuery(), c.closes);
    // A case without a file looks for the name none, which no step here writes, so the expected
    // false holds unless the wrong file appears.
    EXPECT_EQ(FileExists(c.hasPrj ? prj : f.Dir.File(c.file.value_or("none"))), c.written);
    if (c.hasPrj) {
      EXPECT_EQ(f.Files.Asked.size(), asked) << "a known project file is saved silently";
    }
  }
}

TEST(MetadataEditor, ACancelledSaveStopsTheCommandThatWouldDropTheProject) {
  // These three commands would replace the project. Each one has to stop when the user wants to
  // save and then cancels the file dialog, since going on would lose what the user asked to keep.
  for (TEditorAction action : {eaNewProject, eaOpen, eaDefaultMetadata}) {
    SCOPED_TRACE(EditorAction(action).Caption);
    TMetadataEditorFixture f;
    f.Editor->Page().DefSessionName = "Не потерять";
    TScriptedDialogs dialogs;
    dialogs.Expect("Проект был изменён, сохранить?", mrYes);
    f.Files.Answers.push_back(std::nullopt);  // the save dialog is cancelled
    EXPECT_FALSE(f.Editor->Execute(action));
    // The name typed on the page is read from the project here, so the page had been stored into
    // it before the save dialog came up, and the cancelled command left it there.
    EXPECT_EQ(f.Project.SessionInfo().DefSessionName, "Не потерять");
    EXPECT_EQ(f.Files.Asked.size(), 1u) << "no open dialog after the cancelled save";
  }
}

TEST(MetadataEditor, AfterAnExportSaveProjectAsksForAProjectFileAgain) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->Page().DefSessionName = "Сеанс";
  f.Files.Answers.push_back(f.Dir.File("first.prj"));
  ASSERT_TRUE(f.Editor->Execute(eaSaveProject));
  f.Files.Answers.push_back(f.Dir.File("out"));
  ASSERT_TRUE(f.Editor->Execute(eaExportCfg));
  // The export takes over the title, and with it the memory of first.prj is gone. Otherwise the
  // next save would go silently into a project file that the caption no longer names.
  EXPECT_EQ(f.Editor->ProjectTitle(), f.Dir.File("out.cfg"));
  EXPECT_EQ(f.Editor->Caption(), "Редактор метаданных: " + f.Dir.File("out.cfg"));
  const size_t asked = f.Files.Asked.size();
  f.Files.Answers.push_back(f.Dir.File("second.prj"));
  ASSERT_TRUE(f.Editor->Execute(eaSaveProject));
  EXPECT_EQ(f.Files.Asked.size(), asked + 1);
  // The two blanks are intended: the title of a project file itself starts with a blank, and the
  // caption puts it after a prefix that ends with one.
  EXPECT_EQ(f.Editor->Caption(), "Редактор метаданных:  проект " + f.Dir.File("second.prj"));
}

TEST(MetadataEditor, ActionUpdatesNeverCompareTheProject) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  // The count is taken after loading, because loading may compare the project itself. What matters
  // is the difference over the polling below.
  const int before = f.Editor->EqualsRuns();
  // A window asks for the enabled state of its commands again and again. If one answer compared
  // whole projects, the cost would be paid on every such request, and the counter would rise here.
  for (int i = 0; i < 1000; ++i)
    for (int a = 0; a < eaActionCount; ++a) (void)f.Editor->Enabled(static_cast<TEditorAction>(a));
  EXPECT_EQ(f.Editor->EqualsRuns(), before);
}

TEST(MetadataEditor, ClearingTheFormAsksFirstAndWritesNothingYet) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->Page().KOName = "Банк";
  // Both answers are queued ahead and used in order: the first command meets the refusal and must
  // leave the page alone, the second meets the consent and clears it.
  dialogs.Expect("Очистить форму?", mrNo);
  dialogs.Expect("Очистить форму?", mrYes);
  EXPECT_FALSE(f.Editor->Execute(eaClearParams));
  EXPECT_EQ(f.Editor->Page().KOName, "Банк");
  EXPECT_TRUE(f.Editor->Execute(eaClearParams));
  EXPECT_EQ(f.Editor->Page().KOName, "");
  EXPECT_EQ(f.Editor->Page().CountMessage, 10);
  EXPECT_EQ(f.Project.OperationModes().MaxErrors, 25) << "the project keeps its values until the page is stored";
}

// ---- Round trips

TEST(MetadataEditor, AnOpenedCfgExportsAsItWasAlsoThroughAProjectFile) {
  // Each source makes two trips: CFG to CFG directly, then CFG to project file, back into the
  // editor and out to a CFG. A loss in the second trip alone points to the project file.
  for (const std::string& source : {Twojoins(), Sample()}) {
    SCOPED_TRACE(source);
    TMetadataEditorFixture f(stLvlOLM, OlmMode);
    TScriptedDialogs dialogs;
    f.OpenFile(source);
    // An export compared against a load that brought nothing would say little, so the test insists
    // on at least one data set before it goes on.
    ASSERT_GT(f.Project.CountDataSet(), 0);
    f.Files.Answers.push_back(f.Dir.File("direct.cfg"));
    ASSERT_TRUE(f.Editor->Execute(eaExportCfg));
    EXPECT_EQ(DifferenceOf(source, f.Dir.File("direct.cfg"), f.RunParams), "");
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(f.MsgBoxes.empty()) << f.MsgBoxes.front().first;

    f.Files.Answers.push_back(f.Dir.File("kept.Prj"));
    ASSERT_TRUE(f.Editor->Execute(eaSaveProjectAs));
    // The project is emptied before the saved file is read, so data left over from the first load
    // cannot make the second export look right.
    ASSERT_TRUE(f.Editor->Execute(eaNewProject));
    EXPECT_EQ(f.Project.CountDataSet(), 0);
    f.OpenFile(f.Dir.File("kept.Prj"));
    EXPECT_EQ(f.Editor->ProjectTitle(), " проект " + f.Dir.File("kept.Prj"));
    f.Files.Answers.push_back(f.Dir.File("again.cfg"));
    ASSERT_TRUE(f.Editor->Execute(eaExportCfg));
    EXPECT_EQ(DifferenceOf(source, f.Dir.File("again.cfg"), f.RunParams), "");
  }
}

// The settings XML beside a chosen project or CFG: an existing one is
// replaced only after the question, "Нет" keeps it while the project is
// still written; an emptied file name writes no settings file at all.
TEST(MetadataEditor, TheSettingsBesideAChosenFileAreReplacedOnlyAfterTheQuestion) {
  // The same steps run for all three commands that write a file chosen in a dialog, because each
  // of them also writes the settings beside it.
  const TEditorAction commands[] = {eaSaveProject, eaSaveProjectAs, eaExportCfg};
  for (const TEditorAction command : commands) {
    SCOPED_TRACE(command);
    TMetadataEditorFixture f(stLvlOLM, OlmMode);
    TScriptedDialogs dialogs;
    TDBTabPresenter& tab = f.OpenWithSettings();
    const std::string xml = f.Dir.File("load.XML");
    WriteFileAtomic(xml, "old");
    const std::string target = f.Dir.File(command == eaExportCfg ? "out.cfg" : "out.PRJ");
    // The target does not exist yet, so the single question concerns load.XML. Its refusal affects
    // the settings alone: the command still returns true and the target is written.
    dialogs.Expect("Указанное имя файла уже используется.", mrNo);
    f.Files.Answers.push_back(target);
    EXPECT_TRUE(f.Editor->Execute(command));
    EXPECT_EQ(ReadWholeFile(xml), "old");
    EXPECT_TRUE(FileExists(target));
    ::unlink(target.c_str());
    // A project saved once is saved again in place, without a dialog and
    // so without the question.
    const bool dialog = command != eaSaveProject;
    if (dialog) {
      dialogs.Expect("Указанное имя файла уже используется.", mrYes);
      f.Files.Answers.push_back(target);
    }
    EXPECT_TRUE(f.Editor->Execute(command));
    // Either way the old settings have been replaced: after the consent for the two commands with
    // a dialog, silently for the project saved again in place.
    EXPECT_NE(ReadWholeFile(xml), "old");

    ::unlink(target.c_str());
    ::unlink(xml.c_str());
    // Both files have been removed by now, so a settings file found after the next save could only
    // come from the emptied name, which with its extension alone would give .XML.
    tab.SetFileName("");
    if (dialog) f.Files.Answers.push_back(target);
    EXPECT_TRUE(f.Editor->Execute(command));
    EXPECT_FALSE(FileExists(f.Dir.File(".XML"))) << "no settings file without a name";
    // The database object is shared by the whole process. It is cleared so that the next command
    // in the loop, and the tests after this one, start without these settings.
    GetMDBDataBase().ClearParams();
  }
}

// A CFG whose settings XML does not fit it (a linked field the CFG no
// longer has) gets the structure question, and "Да" builds settings that fit.
TEST(MetadataEditor, SettingsThatDoNotFitTheCfgAreReportedWithTheStructureQuestion) {
  TMetadataEditorFixture f(stLvlOLM, OlmMode);
  {
    TScriptedDialogs quiet;
    TDBTabPresenter& tab = f.OpenWithSettings();
    // The connection is filled in except for the password, so the one complaint expected when the
    // file is read back is about that.
    TDBTabSettings& connection = tab.Settings();
    connection.Server = "db.example";
    connection.DataBase = "zavek";
    connection.UserName = "loader";
    connection.CheckingNum = "7";
    connection.KORegNum = "1234";
    f.Files.Answers.push_back(f.Dir.File("fits.cfg"));
    ASSERT_TRUE(f.Editor->Execute(eaExportCfg));
  }
  // The CFG read back with its settings: nothing to say but that no
  // password is kept for the connection.
  const char* kNoPassword = "Файл содержит неверные параметры подключения к БД.";
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(kNoPassword, mrOk);
    // This load is the counterpart of the one at the end: with the fields unchanged, no structure
    // question is scripted, so the question seen later is due to the added field.
    f.OpenFile(f.Dir.File("fits.cfg"));
  }
  std::string text = ReadWholeFile(f.Dir.File("fits.cfg"));
  // A field the settings know nothing of.
  const std::string fields = "OLMDATASETMETADATA\\DATASET\\FIELDS;3\r\n";
  // The section header carries the number of its rows. The assertion stops the test if the
  // exported layout has changed, before the offsets below are worked out from a position that was
  // not found.
  const size_t at = text.find(fields);
  ASSERT_NE(at, std::string::npos) << text.substr(0, 400);
  size_t after = at + fields.size();
  // The search starts just behind the header and steps over the three field rows, two characters
  // beyond each line break, which leaves the position at the start of the line after the last row.
  for (int line = 0; line < 3; ++line) after = text.find("\r\n", after) + 2;
  // The row goes in first and the header is changed afterwards: the insertion lies behind the
  // header, so the position of the header stays valid. Count and rows must agree, hence 3 becomes
  // 4 together with the new row.
  text.insert(after, "4;DNEW;New;STRING;10;;;;;;;;;;;;;;;;0\r\n");
  text.replace(at, fields.size(), "OLMDATASETMETADATA\\DATASET\\FIELDS;4\r\n");
  WriteFileAtomic(f.Dir.File("moved.cfg"), text);

  TScriptedDialogs dialogs;
  // The order is part of the test: first the message about the connection, then the structure
  // question. The check below reads the second entry for that reason.
  dialogs.Expect(kNoPassword, mrOk);
  dialogs.Expect("Структура полей файла настроек не соответствует структуре конфигурационного файла. "
                 "Сгенерировать исправленный XML файл",
                 mrYes);
  f.OpenFile(f.Dir.File("moved.cfg"));
  EXPECT_NE(dialogs.Seen.at(1).Text.find("\"load.XML\""), std::string::npos) << dialogs.Seen.at(1).Text;
  // The question was answered with yes, so new settings were built for four fields. Running the
  // link check on them again must raise nothing.
  EXPECT_NO_THROW(f.Editor->DBTab().CheckDBFieldLinks(f.Project)) << "the rebuilt settings fit";
  GetMDBDataBase().ClearParams();
}

// A project file that names no settings, opened after one with settings,
// finds no table, driver or server of the file before.
TEST(MetadataEditor, AFileOpenedNextKeepsNoDatabaseSettingsOfTheOneBefore) {
  TMetadataEditorFixture f(stLvlOLM, OlmMode);
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->Page().DefSessionName = "Сеанс";
  // This project is saved before any settings are made, so its file names none. It is the file
  // opened at the end, after a second one with settings.
  const std::string plain = f.Dir.File("plain.PRJ");
  f.Files.Answers.push_back(plain);
  ASSERT_TRUE(f.Editor->Execute(eaSaveProjectAs));
  auto& tab = dynamic_cast<TDBTabPresenter&>(f.Editor->DBTab());
  tab.SetFileName("load");
  ASSERT_TRUE(tab.CreateSQL());
  tab.Settings().Server = "db.example";
  tab.DateToXML();
  // Without tables in the shared database object at this point, the later checks for zero would
  // pass without proving that opening a file clears anything.
  ASSERT_GT(GetMDBDataBase().MDBTables().Count(), 0);
  f.Files.Answers.push_back(f.Dir.File("with.PRJ"));
  // Saving under the second name also leaves the project unchanged, so opening the first file
  // afterwards needs no save question in the script.
  ASSERT_TRUE(f.Editor->Execute(eaSaveProjectAs));

  f.OpenFile(plain);
  // The tab is the same object as before the file was opened, emptied and not replaced, so the
  // reference taken earlier still serves.
  EXPECT_FALSE(tab.HasSettings());
  EXPECT_EQ(tab.FileName(), "");
  EXPECT_EQ(GetMDBDataBase().MDBTables().Count(), 0);
  EXPECT_EQ(GetMDBDataBase().Server(), "");
  EXPECT_EQ(GetMDBDataBase().DriverId(), "");
  GetMDBDataBase().ClearParams();
}

// A project whose settings file names another server ("PG") saves it back
// as it stands, connection and all, whether or not the tab was looked at.
TEST(MetadataEditor, AnotherServersSettingsFileIsSavedBackAsItStands) {
  // The typed password goes into a credentials file of this test's own.
  const TTempFolder config("zavek_editor_cfg");
  // The environment is set before the fixture is built and, being declared earlier, is put back
  // after the fixture has gone, so the editor works in this folder for its whole life.
  const TScopedEnvironment env{{"XDG_CONFIG_HOME", config.Path().c_str()}};
  TMetadataEditorFixture f(stLvlOLM, OlmMode);
  TScriptedDialogs dialogs;
  TDBTabPresenter& tab = f.OpenWithSettings();
  tab.Settings().Server = "db.example";
  tab.Settings().DataBase = "zavek";
  tab.Settings().UserName = "loader";
  tab.Settings().Password = "Secr3t-pw";
  const std::string project = f.Dir.File("with.PRJ"), xml = f.Dir.File("load.XML");
  f.Files.Answers.push_back(project);
  ASSERT_TRUE(f.Editor->Execute(eaSaveProjectAs));
  std::string text = ReadWholeFile(xml);
  ASSERT_NE(text.find("Server=db.example"), std::string::npos) << text;
  // The search starts again from the front after each replacement and ends because PG does not
  // contain the word searched for. Every mention is changed, so the file names one server type
  // throughout.
  for (size_t at; (at = text.find("MSSQL")) != std::string::npos;) text.replace(at, 5, "PG");
  WriteFileAtomic(xml, text);

  f.OpenFile(project);
  // The other server type is kept as text and not turned into the usual one, which is the
  // condition for writing it back.
  EXPECT_EQ(tab.Settings().DBServerType, "PG");
  EXPECT_EQ(tab.Settings().Server, "db.example");
  ASSERT_TRUE(f.Editor->Execute(eaSaveProject));
  // The whole text is compared, so a dropped line, a changed order or a rewritten server type
  // would all show. No question is scripted, since the project saves its own settings file again.
  EXPECT_EQ(ReadWholeFile(xml), text);
  GetMDBDataBase().ClearParams();
}

TEST(MetadataEditor, ABrokenFileLeavesANewProjectAndWritesNothing) {
  TMetadataEditorFixture f;
  const std::string truncated = f.Dir.File("cut.prj"), unknown = f.Dir.File("odd.Prj"), refused = f.Dir.File("bad.cfg");
  // The three files fail in different ways: XML that breaks off, well-formed XML with an unknown
  // root class, and text that is no CFG. All must end in the same message and the same new
  // project.
  WriteFileAtomic(truncated, "<?xml version=\"1.0\"?><TMDProject><FListDS");
  WriteFileAtomic(unknown, "<?xml version=\"1.0\"?><TNoSuchClass><ListDS/></TNoSuchClass>");
  WriteFileAtomic(refused, "NOT A CFG\r\n");
  for (const std::string& file : {truncated, unknown, refused}) {
    SCOPED_TRACE(file);
    TScriptedDialogs dialogs;
    f.Files.Answers.push_back(file);
    EXPECT_FALSE(f.Editor->Execute(eaOpen));
    ASSERT_EQ(f.MsgBoxes.size(), 1u);
    EXPECT_EQ(f.MsgBoxes[0].second, "Ошибка проверки текущих метаданных");
    // The fixture is shared by the three files, so the messages are emptied to keep the count at
    // one per file. Each file is thus opened from the state that the failed one before it left
    // behind.
    f.MsgBoxes.clear();
    EXPECT_EQ(f.Project.CountDataSet(), 0);
    EXPECT_EQ(f.Editor->ProjectTitle(), "Новый проект файла метаданных");
  }
  // Three files were put into the folder, so any further entry would be something the failed loads
  // had written.
  EXPECT_EQ(f.Dir.Entries(), 3);
}

// ---- Data sets

// A new external data set's description reads its owner rows (the CFG
// tree editor's) from that set from the start.
void ExpectOwnedDescription(const TMDDataSetKO& Set) {
  // The cast gives null both for a missing description and for one of another class, and the
  // assertion covers the two. The const_cast is there because OwnerView() is called on a non-const
  // set; the pointers are merely compared.
  const auto* desc = dynamic_cast<const TMDODatasetKO*>(Set.MDCommentInfo);
  ASSERT_NE(desc, nullptr);
  EXPECT_EQ(desc->OwnerMD, const_cast<TMDDataSetKO&>(Set).OwnerView());
}

TEST(MetadataEditor, ACopyIntoTheExternalSetsIsMadeBeforeItIsAnnounced) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->SetFocused(TEditorObjectRows::rkDataSets, 0);
  ASSERT_TRUE(f.Editor->Enabled(eaDSAddVND));
  std::string proposed;
  // The replacement notes the name offered and accepts it unchanged, so the name found on the copy
  // later must be the proposed one.
  f.NewFieldsName = [&](TNewFieldsNamePresenter& d) {
    proposed = d.IdentText();
    return true;
  };
  const int before = f.Project.ListDSKO().Count();
  // No count can be -1, so if the message never came, the comparison with before + 1 would fail
  // instead of passing by accident.
  int countWhenTold = -1;
  TScriptedDialogs told;
  told.Expect("Выбранный НД успешно скопирован в ВНД.", mrOk);
  // The scripted dialogs record; the count is read from the project when the
  // message is asked.
  struct TCountingDialogs final : DialogPresenter {
    TScriptedDialogs& Inner;
    TMDProject& Project;
    int& Count;
    TCountingDialogs(TScriptedDialogs& i, TMDProject& p, int& c) : Inner(i), Project(p), Count(c) {}
    // The count is taken while the message is being asked, before the answer is passed on.
    // Counting after the command could not tell whether the copy was made before or after the
    // announcement.
    int ShowTaskMessage(const TTaskMessage& msg) override {
      Count = Project.ListDSKO().Count();
      return Inner.ShowTaskMessage(msg);
    }
  } counting(told, f.Project, countWhenTold);
  // Declared after the dialogs it refers to, so it is destroyed before them and the pointer it
  // installed does not outlive them here.
  TScopedInstall<DialogPresenter*> install(&SetDialogPresenter, &counting);
  ASSERT_TRUE(f.Editor->Execute(eaDSAddVND));
  EXPECT_EQ(proposed, "D_PL");
  EXPECT_EQ(f.Project.ListDSKO().Count(), before + 1);
  EXPECT_EQ(countWhenTold, before + 1);
  // The copy is appended, so the former count is its index. With two sets before, it stands at
  // index 2.
  const TMDDataSetKO* copy = f.Project.ListDSKO().GetItemDSKO(before);
  EXPECT_EQ(copy->MDName(), "D_PL");
  EXPECT_EQ(copy->CountField(), 3);
  EXPECT_EQ(f.Editor->ListDSKO().FlatCount(), before + 1);
  ExpectOwnedDescription(*copy);
}

TEST(MetadataEditor, TheOrganisationsLevelMayOnlyEditAndCopyLoadedSets) {
  TMetadataEditorFixture f(stLvlKO);
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->SetFocused(TEditorObjectRows::rkDataSets, 0);
  // At this level the loaded sets are a given description: adding, loading, saving, copying and
  // deleting them are closed. Editing, copying into the external sets and adding an external set
  // stay open.
  for (TEditorAction a : {eaDSAdd, eaDSLoad, eaDSSave, eaDSCopy, eaDSDel}) EXPECT_FALSE(f.Editor->Enabled(a)) << a;
  for (TEditorAction a : {eaDSEdit, eaDSAddVND, eaKOAdd}) EXPECT_TRUE(f.Editor->Enabled(a)) << a;
  // Focus -1 means no row. Editing, just allowed with row 0 focused, must then be disabled, as
  // there is nothing to edit.
  f.Editor->SetFocused(TEditorObjectRows::rkDataSets, -1);
  EXPECT_FALSE(f.Editor->Enabled(eaDSEdit));
}

TEST(MetadataEditor, DuplicateAndDeleteADataSet) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->SetFocused(TEditorObjectRows::rkDataSetsKO, 0);
  dialogs.Expect("Выбранный НД успешно скопирован.", mrOk);
  ASSERT_TRUE(f.Editor->Execute(eaKOCopy));
  ASSERT_EQ(f.Project.ListDSKO().Count(), 3);
  // The file brings two external sets, so the copy is the third, at index 2.
  const TMDDataSetKO* copy = f.Project.ListDSKO().GetItemDSKO(2);
  EXPECT_EQ(copy->MDName(), "KA_COPY");
  EXPECT_EQ(copy->MDCaption(), "Набор А (КОПИЯ)");
  // rfind with start 0 tests for a prefix: the result is 0 exactly when the Id begins with ID. The
  // copy also needs an Id of its own, because sharing one with its source would make the two
  // indistinguishable by it.
  EXPECT_EQ(copy->Id().rfind("ID", 0), 0u);
  EXPECT_NE(copy->Id(), f.Project.ListDSKO().GetItemDSKO(0)->Id());
  ExpectOwnedDescription(*copy);

  // Deleting works on the focused row, so the focus is moved to the copy first. The first question
  // is refused and must leave all three sets, the second removes one.
  f.Editor->SetFocused(TEditorObjectRows::rkDataSetsKO, 2);
  dialogs.Expect("Удалить описание Набор А (КОПИЯ)?", mrNo);
  dialogs.Expect("Удалить описание Набор А (КОПИЯ)?", mrYes);
  f.Editor->Execute(eaKODel);
  EXPECT_EQ(f.Project.ListDSKO().Count(), 3);
  f.Editor->Execute(eaKODel);
  EXPECT_EQ(f.Project.ListDSKO().Count(), 2);
  EXPECT_EQ(f.Editor->ListDSKO().FlatCount(), 2);
}

TEST(MetadataEditor, ADesignerThatIsNotThereLeavesNoNewDataSet) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  dialogs.Expect("недоступен", mrOk);
  f.Editor->Execute(eaDSAdd);
  EXPECT_EQ(f.Project.CountDataSet(), 1);
  // The new set would be entered in two places, the project's list and the metadata beneath it.
  // Both must be back at one, or a later export could carry a set that the lists do not show.
  EXPECT_EQ(f.Project.MDTambrix().Metadata()->Datasets().GetCount(), 1);
}

// ---- Operations

TEST(MetadataEditor, OperationsAreCreatedDuplicatedAndDisabled) {
  TMetadataEditorFixture f;
  TFakeOperationDesigner designer;
  TScopedInstall<IOperationDesigner*> install(&SetOperationDesigner, &designer);
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  ASSERT_EQ(f.Editor->ListLink().FlatCount(), 2);

  // A new operation exists before the designer is shown, so a cancel has to take it out again,
  // from the project as well as from the visible list.
  designer.Answer = false;
  f.Editor->Execute(eaOpAdd);
  EXPECT_EQ(f.Project.CountListLink(), 2) << "a cancelled create leaves no operation";
  EXPECT_EQ(f.Editor->ListLink().FlatCount(), 2);
  EXPECT_EQ(designer.Captions.back(), "NEW");

  f.Editor->SetFocused(TEditorObjectRows::rkOperations, 0);
  f.Editor->Execute(eaOpCopy);
  ASSERT_EQ(f.Project.CountListLink(), 3);
  EXPECT_EQ(f.Project.GetDSLink(2)->Id().rfind("ID", 0), 0u);
  EXPECT_EQ(f.Project.GetDSLink(2)->GetStrListDSKO(false), f.Project.GetDSLink(0)->GetStrListDSKO(false));
  // Row keys in the list start at 1 while project indexes start at 0: the copy is GetDSLink(2) in
  // the project and row 3 here, and its first column shows the number 3.
  EXPECT_EQ(f.Editor->ListLink().Text(3, 0), "3");

  // The focus is still on the first operation, so the caption carries number 1. The caption is
  // also checked for line breaks, since it has to fit on one line.
  f.Editor->EditOperationByDoubleClick();
  EXPECT_EQ(designer.Captions.back().rfind("Проектировщик операций контроля: №1, ", 0), 0u) << designer.Captions.back();
  EXPECT_EQ(designer.Captions.back().find("\r\n"), std::string::npos);

  // Unticking asks; "Отмена" keeps it enabled, "ОК" disables; ticking asks nothing.
  const char* question = "При отключении операции она будет удалена из сеансовой модели метаданных";
  dialogs.Expect(question, mrCancel);
  // SetCheck reports whether the change took place. After a cancel it returns false, and both the
  // operation and the tick must still stand as enabled, or the list and the project would
  // disagree.
  EXPECT_FALSE(f.Editor->ListLink().SetCheck(1, 0, false));
  EXPECT_TRUE(f.Project.GetDSLink(0)->EnabledLink);
  EXPECT_EQ(f.Editor->ListLink().Check(1, 0), ccChecked);
  dialogs.Expect(question, mrOk);
  EXPECT_TRUE(f.Editor->ListLink().SetCheck(3, 0, false));
  EXPECT_FALSE(f.Project.GetDSLink(2)->EnabledLink);
  EXPECT_TRUE(f.Editor->ListLink().SetCheck(3, 0, true));
  EXPECT_TRUE(f.Project.GetDSLink(2)->EnabledLink);
  // Shows that the questions scripted above were really asked, and that ticking the box again did
  // not need a further one.
  EXPECT_TRUE(dialogs.AllAsked());
}

// The operation designer writes its copy back over the whole project, so
// every data set the lists held is a new object. The window hears of one
// list's new rows and at once asks what the commands may do, which reads the
// other lists' focused data sets: none may still be the old ones.
TEST(MetadataEditor, AfterTheOperationDesignerNoListStillHoldsTheReplacedDataSets) {
  struct TWriteBack final : IOperationDesigner {
    bool ShowOperationDesigner(TMDProject& Project, int, const std::string&) override {
      // The copy dies when this function returns, so after it is assigned back the project must
      // hold objects of its own. The objects held before the first line are gone by then, which is
      // the state the lists have to cope with.
      TTestProject copy;
      copy.Assign(&Project);
      Project.Assign(&copy);
      return true;
    }
  } designer;
  struct TAsksOnReset final : IViewRowsObserver {
    TMetadataEditorPresenter* Editor = nullptr;
    int Asked = 0;
    void BeginInsert(TRowKey, int, int) override {}
    void EndInsert() override {}
    void BeginRemove(TRowKey, int, int) override {}
    void EndRemove() override {}
    void Changed(TRowKey, int, int) override {}
    void BeginReset() override {}
    // The enabled state is asked for as soon as one list reports its new rows. If the other lists
    // were refreshed one after another with announcements in between, this call would reach data
    // sets already destroyed.
    void EndReset() override {
      for (TEditorAction a : {eaDSEdit, eaDSCopy, eaOpEdit}) Editor->Enabled(a);
      ++Asked;
    }
  } observer;
  TMetadataEditorFixture f;
  TScopedInstall<IOperationDesigner*> install(&SetOperationDesigner, &designer);
  f.OpenFile(Twojoins());
  ASSERT_GT(f.Editor->ListDS().FlatCount(), 0);
  // A row is focused in each of the three lists, so that the queries made during the reset have
  // objects to look at. Without a focus they would not touch the data sets at all.
  f.Editor->SetFocused(TEditorObjectRows::rkDataSets, 0);
  f.Editor->SetFocused(TEditorObjectRows::rkDataSetsKO, 0);
  f.Editor->SetFocused(TEditorObjectRows::rkOperations, 0);
  observer.Editor = f.Editor.get();
  // The observer is attached for the edit alone, after the file has been loaded, so that its count
  // covers the one reset caused by the designer.
  f.Editor->ListLink().SetObserver(&observer);
  f.Editor->Execute(eaOpEdit);
  f.Editor->ListLink().SetObserver(nullptr);
  EXPECT_EQ(observer.Asked, 1);
  // Pointers are compared, not names: the replaced set had the same name, and only the address
  // shows that the list holds the project's present object.
  EXPECT_EQ(f.Editor->ListDS().ObjectAt(0), f.Project.GetDataset(0));
}

TEST(MetadataEditor, ADisabledOperationStaysInTheProjectButNotInTheCfg) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->Page().DefSessionName = "Сеанс";
  f.Editor->SetFocused(TEditorObjectRows::rkOperations, 1);
  // Unlike unticking the box in the list, this command is run here with no question in the script.
  ASSERT_TRUE(f.Editor->Execute(eaOpDisable));
  f.Files.Answers.push_back(f.Dir.File("one.cfg"));
  ASSERT_TRUE(f.Editor->Execute(eaExportCfg));
  EXPECT_EQ(f.Project.CountListLink(), 2);
  TMetadataTAMBRIX written{GetAppParams()};
  ASSERT_TRUE(written.LoadMetadataForDesigned(f.Dir.File("one.cfg"), true, false, false));
  // Two operations stay in the project and one reaches the file, so the disabled one was left out
  // during the export and not deleted from the project.
  EXPECT_EQ(written.Metadata()->Operations().GetCount(), 1);
}

TEST(MetadataEditor, TheOperationExportProposesLinksAndTheDate) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->SetFocused(TEditorObjectRows::rkOperations, 0);
  f.Files.Answers.push_back(f.Dir.File("ops"));
  ASSERT_TRUE(f.Editor->Execute(eaOpSave));
  EXPECT_EQ(f.Files.Asked.back().Proposed, "Links_17_05_2024");
  EXPECT_EQ(f.Files.Asked.back().Title, "Выгрузить описания операции в файл");
  EXPECT_EQ(f.Editor->Caption(), "Редактор метаданных: " + Twojoins()) << "the caption comes back";
  ASSERT_TRUE(FileExists(f.Dir.File("ops.xml")));

  f.Files.Answers.push_back(f.Dir.File("ops.xml"));
  f.Editor->Execute(eaOpLoad);
  // Loading adds to what is there: the two operations of the CFG and the one just saved make
  // three, although its source is still in the list.
  EXPECT_EQ(f.Project.CountListLink(), 3);
  EXPECT_EQ(f.Editor->ListLink().FlatCount(), 3);

  // A file of another class adds nothing and says so.
  f.Editor->SetFocused(TEditorObjectRows::rkDataSets, 0);
  f.Files.Answers.push_back(f.Dir.File("ds.xml"));
  ASSERT_TRUE(f.Editor->Execute(eaDSSave));
  // The file is valid but holds a data set. The message is the sole result, and the count of
  // operations must stay at three.
  dialogs.Expect("В файле нет описаний операций.", mrOk);
  f.Files.Answers.push_back(f.Dir.File("ds.xml"));
  f.Editor->Execute(eaOpLoad);
  EXPECT_EQ(f.Project.CountListLink(), 3);
}

TEST(MetadataEditor, ACfgImportKeepsTheDescriptionsOfTheSetsThatWereThere) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  // Raw addresses are kept on purpose. An import that read the project's metadata anew would
  // replace these objects, leaving the loaded sets with descriptions that no longer exist.
  const TCommentedObject* before = f.Project.GetDataset(0)->MDCommentInfo;
  const TMDOMetadata* metadata = f.Project.MDTambrix().Metadata();
  f.Files.Answers.push_back(Twojoins());
  f.Editor->Execute(eaDSLoad);
  // The same file is imported again and its set is added as a second one, not merged with the
  // first. In the same way the two operations become four below.
  EXPECT_EQ(f.Project.CountDataSet(), 2);
  EXPECT_EQ(f.Project.MDTambrix().Metadata(), metadata) << "the project's metadata was not read over";
  EXPECT_EQ(f.Project.GetDataset(0)->MDCommentInfo, before);
  f.Files.Answers.push_back(Twojoins());
  f.Editor->Execute(eaOpLoad);
  EXPECT_EQ(f.Project.CountListLink(), 4);
  f.Editor->Page().DefSessionName = "Сеанс";
  f.Project.SaveAsCFG(f.Dir.File("all.cfg"), false);  // reads every description
}

// An operation names the loaded data-set rows it refers to: the list of
// loaded sets selects them when the operation is focused.
TEST(MetadataEditor, AnOperationNamesTheLoadedRowsItRefersTo) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Sample());
  ASSERT_EQ(f.Project.CountDataSet(), 3);
  // For each operation, the row numbers are turned into names through the list itself, so the
  // comparison also proves that the rows point at the right sets and not just that their number is
  // right.
  std::vector<std::vector<std::string>> named;
  for (int op = 0; op < f.Project.CountListLink(); ++op) {
    std::vector<std::string> ids;
    for (int row : f.Editor->LoadedRowsOfOperation(op)) ids.push_back(f.Editor->ListDS().ObjectAt(row)->MDName());
    named.push_back(ids);
  }
  EXPECT_EQ(named, (std::vector<std::vector<std::string>>{{"CLIENTS"}, {"ACCOUNTS"}, {"RATES"}, {"RATES"}}));
  // An index beyond the last operation gives an empty result, so a caller needs no check of its
  // own before asking.
  EXPECT_TRUE(f.Editor->LoadedRowsOfOperation(99).empty());
}

// A division's output data sets stand one a line in "Выходные наборы данных".
TEST(MetadataEditor, ADivisionShowsItsOutputSetsOneALine) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Sample());
  TMDDataSetKO& source = f.Project.AddNewDatasetKO();
  source.SetMDName("SRC");
  TMDDSLink& split = f.Project.Links().AddNew<TMDDSLink>();
  // The first set added is the source, the following two are the outputs. The text expected below
  // names the outputs by caption and leaves out the source.
  split.AddDS(source);
  split.AddDS(*f.Project.GetDataset(0));
  split.AddDS(*f.Project.GetDataset(1));
  // The division was added straight to the project, which the window does not hear of, so the list
  // has to be refilled by hand before its row can be read.
  std::vector<TMDObj*> links;
  for (int i = 0; i < f.Project.CountListLink(); ++i) links.push_back(f.Project.Links().GetItemLink(i));
  f.Editor->ListLink().Refill(links);
  // Row keys start at 1, so the number of operations is also the key of the last row, the division
  // just added.
  const TRowKey row = f.Project.CountListLink();
  EXPECT_EQ(f.Editor->ListLink().Text(row, 1), "Сведения о клиентах\nСчета клиентов");
  EXPECT_EQ(f.Editor->ListLink().Column(1).Align, caRight);
}

// ---- The check

TEST(MetadataEditor, AnUnlinkedSetFailsTheCheckWithOneLine) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->Page().DefSessionName = "Сеанс";
  // The set goes into the project without passing through an operation, which is the very
  // condition the check has to report.
  f.Project.AddNewDatasetBase().SetMDName("LONELY");
  EXPECT_FALSE(f.Editor->Execute(eaCheckMetadata));
  ASSERT_EQ(f.MsgBoxes.size(), 1u);
  EXPECT_EQ(f.MsgBoxes[0].first,
            "Раздел OLMDATASETMETADATA\\DATASET. Набор ЗНД \"LONELY\" не связан с ВНД в операции.\r\n");
  EXPECT_EQ(f.MsgBoxes[0].second, "Ошибка проверки текущих метаданных");
  const std::string temp = TempDir();
  // The check writes its trial file under a name starting with check_ and has to remove it even
  // when it fails. The folder may be absent, and then there is nothing to look through.
  if (DirectoryExists(temp)) {
    for (const std::string& name : ListFolder(temp)) EXPECT_EQ(name.rfind("check_", 0), std::string::npos) << name;
  }
}

TEST(MetadataEditor, ACopyLinkedByAnOperationIsNotReportedUnderItsOldName) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->SetFocused(TEditorObjectRows::rkDataSetsKO, 0);
  dialogs.Expect("успешно скопирован в ЗНД", mrOk);
  ASSERT_TRUE(f.Editor->Execute(eaKOAddZND));
  TMDDatasetBase* copy = f.Project.GetDataset(1);
  // The copy of KA stands among the loaded sets under a new name. The search for unlinked sets has
  // to go by that name, or it would still report the copy after the next line links it.
  ASSERT_EQ(copy->MDName(), "KA_TORV");
  f.Project.GetDSLink(0)->AddDS(*copy);
  EXPECT_EQ(f.Editor->GetUnlinkedDatasetsText(false), "");
}

TEST(MetadataEditor, TheCheckAsksForTheSessionNameAndAReadableDateFirst) {
  TMetadataEditorFixture f;
  TScriptedDialogs dialogs;
  f.OpenFile(Twojoins());
  f.Editor->Page().DefSessionName.clear();
  dialogs.Expect("Не заполнено обязательное поле: \"Наименование сеанса контроля\"", mrOk);
  EXPECT_FALSE(f.Editor->Execute(eaCheckMetadata));
  // Besides the message, the check leaves the name of the control that should get the focus. It is
  // taken after every refusal, so that the next one is read fresh.
  EXPECT_EQ(f.Editor->TakeFocusControl(), "DefSessionName");
  f.Editor->Page().DefSessionName = "Сеанс";
  f.Editor->Page().KOName = "A;B";
  dialogs.Expect("В значении поля \"Фирменное наименование КО\" присутствует разделитель \";\"", mrOk);
  EXPECT_FALSE(f.Editor->Execute(eaCheckMetadata));
  EXPECT_EQ(f.Editor->TakeFocusControl(), "KOName");
  f.Editor->Page().KOName = "AB";
  f.Editor->Page().CheckStartDate = "31.02.2020";
  dialogs.Expect("некорректно введен формат даты", mrOk);
  // The wrong date already stops a change of page, without the check being run, so the user cannot
  // leave the field behind unseen.
  EXPECT_FALSE(f.Editor->SelectPage(1)) << "the tab stays while the date is wrong";
  EXPECT_EQ(f.Editor->ActivePage(), 0);
  // A mask of blanks is no date and is accepted, so with the name filled in and the separator gone
  // the check now runs through to its clean result.
  f.Editor->Page().CheckStartDate = "  .  .    ";
  dialogs.Expect("Ошибок не выявлено.", mrOk);
  EXPECT_TRUE(f.Editor->Execute(eaCheckMetadata));
  // The clean result stands under its own caption, with no instruction.
  EXPECT_EQ(dialogs.Seen.back().Caption, "Результаты контроля");
  EXPECT_EQ(dialogs.Seen.back().Title, "");
}

// A ";" in a field of "Работа с БД" would split a value of the connection or
// macro text: the check names the field and puts the focus into it.
TEST(MetadataEditor, TheCheckRefusesASeparatorInTheDatabaseFields) {
  // A pointer to member lets one body run over all six fields: the value is set through Field,
  // while control and caption say what the editor must report for it.
  struct Case {
    std::string TDBTabSettings::*Field;
    const char* control;
    const char* caption;
  };
  const Case cases[] = {
      {&TDBTabSettings::Server, "Server", "Адрес сервера"},
      {&TDBTabSettings::DataBase, "DataBase", "База данных"},
      {&TDBTabSettings::UserName, "UserName", "Имя пользователя"},
      {&TDBTabSettings::CheckingNum, "CheckingNum", "Номер проверки"},
      {&TDBTabSettings::KORegNum, "KORegNum", "Номер КО"},
      {&TDBTabSettings::DateTimeFormat, "DateTimeFormat", "Формат даты времени"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    TMetadataEditorFixture f;
    TScriptedDialogs dialogs;
    f.OpenFile(Twojoins());
    f.Editor->Page().DefSessionName = "Сеанс";
    auto& tab = dynamic_cast<TDBTabPresenter&>(f.Editor->DBTab());
    tab.Settings().*c.Field = "a;b";
    dialogs.Expect(std::string("В значении поля \"") + c.caption + "\" присутствует разделитель \";\"", mrOk);
    EXPECT_FALSE(f.Editor->Execute(eaCheckMetadata));
    // Pages count from 0, so 4 is the fifth, the database page. The check has to switch to it,
    // because the control that should get the focus stands there.
    EXPECT_EQ(f.Editor->ActivePage(), 4);
    EXPECT_EQ(f.Editor->TakeFocusControl(), c.control);
    // With the separator removed and all else unchanged, the check passes, which shows that this
    // one field was the reason for the refusal.
    tab.Settings().*c.Field = "ab";
    dialogs.Expect("Ошибок не выявлено.", mrOk);
    EXPECT_TRUE(f.Editor->Execute(eaCheckMetadata));
  }
}

// ---- The empty metadata

TEST(MetadataEditor, ANewProjectStartsFromTheEmptyMetadataWithoutItsPlaceholders) {
  TParamsGuard params;
  TCfgWriters writers;
  TVersionScope version;
  // The application object must exist before the fixture, because the fixture opens the editor in
  // its constructor and that is where the empty metadata is restored and read.
  TMDApplicationInit application;
  TMetadataEditorFixture f;
  ASSERT_NE(f.Project.MDTambrix().Metadata(), nullptr) << "the structure settings of the empty metadata";
  // The metadata is there but its lists are empty: the sets and operations that the carried file
  // needs to be readable must not turn up in a new project.
  EXPECT_EQ(f.Project.MDTambrix().Metadata()->Datasets().GetCount(), 0);
  EXPECT_EQ(f.Project.MDTambrix().Metadata()->Operations().GetCount(), 0);
  EXPECT_EQ(f.Project.CountDataSet(), 0);
  EXPECT_EQ(f.Project.CountListLink(), 0);
  EXPECT_FALSE(FileExists(ProgramFolder() + "Metadata/EMPTY")) << "the restored file is removed again";
  EXPECT_EQ(f.Editor->ProjectTitle(), "Новый проект файла метаданных");

  // The carried file itself reads and checks clean.
  TMDApplicationInit::RestoreFileFromResource("EMPTY", "", true);
  TMetadataTAMBRIX md{GetAppParams()};
  EXPECT_TRUE(md.CheckMetadata(ProgramFolder() + "Metadata/EMPTY", false, true, false)) << md.CheckStringError();
  ::unlink((ProgramFolder() + "Metadata/EMPTY").c_str());

  // A project without data sets and operations writes a CFG the reader
  // refuses: the check shows that in the load error window, nothing else.
  TScriptedDialogs dialogs;
  f.Editor->Page().DefSessionName = "Сеанс";
  EXPECT_FALSE(f.Editor->Execute(eaCheckMetadata));
  // The failure is shown through the load error window. Counting both channels, here one and below
  // none, makes sure the user is not told twice.
  ASSERT_EQ(f.LoadErrors.size(), 1u);
  EXPECT_NE(f.LoadErrors[0].find("не определена ни одна операция контроля"), std::string::npos) << f.LoadErrors[0];
  EXPECT_TRUE(f.MsgBoxes.empty());
  EXPECT_FALSE(FileExists(ProgramFolder() + "mdata.dat")) << "the run copy is not written by the check";
  if (DirectoryExists(TempDir())) {
    for (const std::string& name : ListFolder(TempDir())) EXPECT_EQ(name.rfind("check_", 0), std::string::npos);
  }
}

TEST(MetadataEditor, PreparingTheEmptyMetadataPutsTheUnattendedSwitchBack) {
  // Both starting values are tried, since code that simply set the switch to one fixed value at
  // the end would pass with the one and fail with the other.
  for (bool before : {false, true}) {
    SCOPED_TRACE(before);
    TParamsGuard params;
    TCfgWriters writers;
    TVersionScope version;
    TMDApplicationInit application;
    TMetadataEditorFixture f(stLvlOLM, [before](TAppParams& Params) { Params.ExecAUTO = before; });
    EXPECT_EQ(f.RunParams.ExecAUTO, before);
    // Guards against an empty success: the switch would also be unchanged if the preparation had
    // not run at all.
    EXPECT_NE(f.Project.MDTambrix().Metadata(), nullptr);
  }
}

TEST(MetadataEditor, TheListsFollowTheCarrierSessionWhileTheWindowLives) {
  // The optional allows the fixture to be built in place. What ends early further down is the
  // editor alone; the carrier session in the same fixture goes on living and can be questioned.
  std::optional<TMetadataEditorFixture> f(std::in_place);
  TScriptedDialogs dialogs;
  f->OpenFile(Twojoins());
  TMDCarrierSession& carriers = f->Carriers;
  for (TControlView* view : {&carriers.ControlQuery(), &carriers.ControlProject(), &carriers.ControlListDS(),
                             &carriers.ControlListDSKO()})
    EXPECT_EQ(view->Count(), 1);
  f->Project.AddNewDatasetKO().SetMDName("LATE");
  // The set was added behind the editor's back, so its list learns of it through the session's
  // refresh: two external sets from the file and the new one make three.
  carriers.ControlListDSKO().Refresh(&f->Project, nullptr);
  EXPECT_EQ(f->Editor->ListDSKO().FlatCount(), 3);
  // The editor must take itself out of all four views when destroyed. A view that kept the entry
  // would call into a dead object at its next refresh.
  f->Editor.reset();
  for (TControlView* view : {&carriers.ControlQuery(), &carriers.ControlProject(), &carriers.ControlListDS(),
                             &carriers.ControlListDSKO()})
    EXPECT_EQ(view->Count(), 0) << "unregistered when the window goes";
}

// The lists as the window's views read them: after a list is reset (and
// when a row changes) the window asks which commands are enabled, which
// looks at the focused row of every list, and draws every row. A row whose
// object the project does not hold at that moment is recorded instead of
// read.
class TListReader final {
 public:
  explicit TListReader(TMetadataEditorPresenter& Editor) : FEditor(Editor) {
    FViews.emplace_back(*this, Editor.ListDS(), "ListDS");
    FViews.emplace_back(*this, Editor.ListDSKO(), "ListDSKO");
    FViews.emplace_back(*this, Editor.ListLink(), "ListLink");
    // Observers are attached after all three views exist, since a notification makes Read() go
    // through every one of them. The views lie in a deque, where adding at the end does not move
    // the earlier elements, so their addresses stay valid.
    for (TView& v : FViews) v.Rows.SetObserver(&v);
  }
  ~TListReader() {
    for (TView& v : FViews) v.Rows.SetObserver(nullptr);
  }
  // A copy would hold views whose Owner refers to the first reader, while the lists knew nothing
  // of the copy, so copying is ruled out.
  TListReader(const TListReader&) = delete;
  TListReader& operator=(const TListReader&) = delete;

  std::vector<std::string> Stale;
  int Reads = 0;

 private:
  struct TView final : IViewRowsObserver {
    TView(TListReader& Owner, TEditorObjectRows& Rows, const char* Name) : Owner(Owner), Rows(Rows), Name(Name) {}
    void BeginInsert(TRowKey, int, int) override {}
    // Reading starts at the end of a change and not at its beginning, because between the two
    // calls the list may stand half changed.
    void EndInsert() override { Owner.Read(); }
    void BeginRemove(TRowKey, int, int) override {}
    void EndRemove() override { Owner.Read(); }
    void Changed(TRowKey, int, int) override { Owner.Read(); }
    void BeginReset() override {}
    void EndReset() override { Owner.Read(); }
    TListReader& Owner;
    TEditorObjectRows& Rows;
    const char* Name;
  };

  // Collects what the project holds now for the list in question. The list is recognised by its
  // address, so exactly one of the three branches applies to each view.
  std::vector<const TMDObj*> Held(const TView& View) const {
    TMDProject& p = FEditor.Project();
    std::vector<const TMDObj*> out;
    if (&View.Rows == &FEditor.ListDS())
      for (int i = 0; i < p.CountDataSet(); ++i) out.push_back(p.GetDataset(i));
    if (&View.Rows == &FEditor.ListDSKO())
      for (int i = 0; i < p.ListDSKO().Count(); ++i) out.push_back(p.ListDSKO().GetItemDSKO(i));
    if (&View.Rows == &FEditor.ListLink())
      for (int i = 0; i < p.CountListLink(); ++i) out.push_back(p.Links().GetItemLink(i));
    return out;
  }

  void Read() {
    // The first pass compares addresses and follows none of them, so a row whose object has been
    // destroyed can be recorded without touching it.
    bool stale = false;
    for (const TView& v : FViews) {
      const std::vector<const TMDObj*> held = Held(v);
      for (int i = 0; i < v.Rows.FlatCount(); ++i)
        if (std::find(held.begin(), held.end(), v.Rows.ObjectAt(i)) == held.end()) {
          Stale.push_back(std::string(v.Name) + " row " + std::to_string(i));
          stale = true;
        }
    }
    // With a stale row present, the calls below would read that object, so the pass ends here and
    // the failure is reported from the list of rows and not by a crash.
    if (stale) return;
    for (const TEditorActionInfo& info : EditorActions()) (void)FEditor.Enabled(info.Action);
    for (const TView& v : FViews)
      for (int i = 0; i < v.Rows.FlatCount(); ++i)
        for (int c = 0; c < v.Rows.ColumnCount(); ++c) (void)v.Rows.Text(v.Rows.Row(kRootRow, i), c);
    // Counts complete passes only, those in which the commands were asked and all cells were read.
    // The test uses it to show that the lists were really observed.
    ++Reads;
  }

  TMetadataEditorPresenter& FEditor;
  std::deque<TView> FViews;
};

TEST(MetadataEditor, NoListShowsAnObjectOfTheProjectThatWasReplaced) {
  // Each step opens a file through "Загрузить…", or, without one, makes a
  // new project.
  struct Case {
    const char* name;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"a second file", {Twojoins(), Sample()}},
      {"the same file again", {Sample(), Sample()}},
      {"a new project after a load", {Sample(), ""}},
      {"a load after a new project", {Twojoins(), "", Twojoins()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TMetadataEditorFixture f;
    TScriptedDialogs dialogs;
    TListReader reader(*f.Editor);
    for (const std::string& step : c.steps) {
      SCOPED_TRACE(step);
      if (step.empty())
        ASSERT_TRUE(f.Editor->Execute(eaNewProject));
      else
        f.OpenFile(step);
      // After each step the three lists must match the project in length. Together with the
      // address check made by the reader, this covers missing rows as well as outdated ones.
      EXPECT_EQ(f.Editor->ListDS().FlatCount(), f.Project.CountDataSet());
      EXPECT_EQ(f.Editor->ListDSKO().FlatCount(), f.Project.ListDSKO().Count());
      EXPECT_EQ(f.Editor->ListLink().FlatCount(), f.Project.CountListLink());
      // The focus goes to the first row after a load and to -1 when no set is left, so it cannot
      // point past the end of a shorter list.
      EXPECT_EQ(f.Editor->Focused(TEditorObjectRows::rkDataSets), f.Project.CountDataSet() > 0 ? 0 : -1);
    }
    EXPECT_GT(reader.Reads, 0);
    EXPECT_TRUE(reader.Stale.empty()) << reader.Stale.size() << " stale rows, the first " << reader.Stale.front();
  }
}

TEST(MetadataEditor, TheDefaultMetadataComesFromTheOrganisationsFolder) {
  TMetadataEditorFixture f;
  const std::string file = ProgramFolder() + "Metadata/KO/Default.cfg";
  ::unlink(file.c_str());
  {
    TScriptedDialogs dialogs;
    dialogs.Expect("Невозможно загрузить метаданные по умолчанию.", mrOk);
    EXPECT_FALSE(f.Editor->Execute(eaDefaultMetadata));
    // The expected text is searched for inside the message, because the path depends on where the
    // program folder lies on the machine.
    EXPECT_NE(dialogs.Seen[0].Text.find("Файл метаданных Default.cfg в папке " + ProgramFolder() + "Metadata/KO/"),
              std::string::npos)
        << dialogs.Seen[0].Text;
  }
  std::filesystem::create_directories(ProgramFolder() + "Metadata/KO");
  // The copy replaces a file of that name, if there is one, and it is removed at the end, so that
  // no later test finds default metadata by chance.
  std::filesystem::copy_file(Twojoins(), file, std::filesystem::copy_options::overwrite_existing);
  TScriptedDialogs dialogs;
  EXPECT_TRUE(f.Editor->Execute(eaDefaultMetadata));
  EXPECT_EQ(f.Editor->ProjectTitle(), "Метаданные по умолчанию");
  EXPECT_EQ(f.Project.CountDataSet(), 1);
  ::unlink(file.c_str());
}

// A database tab with settings whose connection fields the test sets.
struct TFakeDBTab final : IDBTabPresenter {
  // The connection texts start empty and are filled by the test. Everything that would load, store
  // or check settings does nothing, and HasSettings() is true, so the editor treats the tab as one
  // with a connection to be checked.
  std::string Name = "DB.XML", ServerText, DataBaseText, UserText;
  std::string FileName() const override { return Name; }
  void SetFileName(const std::string& N) override { Name = N; }
  bool HasSettings() const override { return true; }
  void FreeSettings() override {}
  std::string Server() const override { return ServerText; }
  std::string DataBase() const override { return DataBaseText; }
  std::string UserName() const override { return UserText; }
  void CheckDBFieldLinks(TMDProject&) override {}
  void LoadMetaDBInfo(const std::string&) override {}
  void FillDBDefault(TMDProject&) override {}
  void DateToXML() override {}
  void SaveDBParamToFile(const std::string&) override {}
  void UpdateDBInfo() override {}
  void ClearControls() override {}
};

TEST(MetadataEditor, TheCheckNamesTheEmptyConnectionFields) {
  struct Case {
    const char* server;
    const char* database;
    const char* user;
    const char* message;
  };
  // One empty field gives the singular form, two or more the plural, joined in the order server,
  // database, user. With srv filled in, for example, the database alone is named.
  const Case cases[] = {
      {"", "", "sa", "Не заполнены поля: \"Адрес сервера\" и \"База данных\"."},
      {"srv", "", "sa", "Не заполнено поле: \"База данных\"."},
      {"", "", "", "Не заполнены поля: \"Адрес сервера\" и \"База данных\" и \"Имя пользователя\"."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TParamsGuard params;
    TCfgWriters writers;
    TTestProject project;
    test::TFakeServices fakes;
    TFakeDBTab db;
    db.ServerText = c.server;
    db.DataBaseText = c.database;
    db.UserText = c.user;
    // The presenter is built directly because the fixture passes no tab. The project, services and
    // tab are declared before it and so outlive it.
    TMetadataEditorPresenter editor(project, fakes.Services, {}, nullptr, &db);
    editor.Open();
    editor.Page().DefSessionName = "Сеанс";
    TScriptedDialogs dialogs;
    dialogs.Expect(c.message, mrOk);
    EXPECT_FALSE(editor.Execute(eaCheckMetadata));
    // The script is content with a part of the text, so the whole message is compared once more.
    // This way a field named in excess would be noticed.
    EXPECT_EQ(dialogs.Seen.at(0).Text, c.message);
  }
}

}  // namespace
}  // namespace zavek
