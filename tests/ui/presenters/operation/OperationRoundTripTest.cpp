// An operation designed in the operation designer goes out through the
// metadata editor's CFG export: fields linked automatically and the
// external sets joined by an index link; the CFG reads back clean through
// the reader and checker, and exporting the reloaded project again gives
// the same CFG.
#include <gtest/gtest.h>

#include "ui/presenters/common/FakeServices.h"
#include "GoldenFile.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "carriers/CarrierSession.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataSeams.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Seam.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/SessionMetadata.h"
#include "project/ProjectTestSupport.h"
#include "services/AppParams.h"
#include "services/ServicesTestSupport.h"
#include "ui/presenters/editor/EditorSeams.h"
#include "ui/presenters/operation/JoinLinkDialogs.h"
#include "ui/presenters/editor/LoadMetaData.h"
#include "ui/presenters/editor/MetadataEditor.h"
#include "ui/presenters/operation/OperationDesigner.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// An operation is designed by script inside a loaded project, exported as a CFG, loaded again and
// exported a second time, and the two CFGs are compared by their metadata. The global writers and
// the program version are set for the life of one object. The editor reaches the scripted designer
// through an installed seam when it runs eaOpAdd. File commands take their paths from a shared
// queue, so a path has to be pushed before the command that opens or exports it.
struct TRoundTripWriters {
  TRoundTripWriters() {
    RegisterProjectClasses();
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
    SetProgramVersionText("1.17.12.0088");
  }
  // These settings outlive the object, so they are put back here; otherwise a later test in the
  // same process would run with this test's factories and version text.
  ~TRoundTripWriters() {
    SetDefaultMDCreaterFactory(nullptr);
    SetMDCheckerFactory(nullptr);
    SetProgramVersionText("0.0.0.0");
  }
};

// The designer as the user drives it on a new operation: the loaded set and
// both external sets dropped on the chart, "Связать автоматически", an index
// link KA.IA = KB.IB made in "Связь по индексам", then "Сохранить" and "Да".
struct TScriptedOperationDesigner final : IOperationDesigner {
  // The result goes back to the editor as the outcome of the add command. False means that the
  // designer did not open, or that its save was refused or left unanswered.
  bool ShowOperationDesigner(TMDProject& Project, int Position, const std::string& Caption) override {
    TOperationDesignerPresenter d(Project, Position, Caption);
    if (!d.Open()) return false;
    // The first set on an empty chart takes place 0. The external sets are only required to land
    // at or after places 1 and 2.
    EXPECT_EQ(d.AddDataSet(false, 0), 0);
    EXPECT_GE(d.AddDataSet(true, 0), 1);
    EXPECT_GE(d.AddDataSet(true, 1), 2);
    d.AutoLink();
    {
      // This script lives in its own block so that it is gone before the closing script is set up;
      // each of the two save questions is answered by its own script.
      TScriptedDialogs nested;
      nested.Expect("Сохранить изменения?", mrYes);
      // The index link is made in the designer's working copy, under the same operation position,
      // so it reaches the project with the designer's own save further down.
      TIndexLinksDialog links(d.WorkingCopy(), Position, false);
      links.ChooseDataSet(0, TJoinSide::jsMain, "KA");
      links.ChooseIndex(0, TJoinSide::jsMain, "IA");
      links.ChooseDataSet(0, TJoinSide::jsAux, "KB");
      links.ChooseIndex(0, TJoinSide::jsAux, "IB");
      links.SetBox(0, false);
      EXPECT_EQ(links.PressSave(), std::optional<int>(1));
    }
    d.AfterNestedDialog();
    // The links are counted before the save, so the test can tell what automatic linking made
    // apart from what the export and reload keep.
    Links = static_cast<int>(d.FieldLinks().size());
    TScriptedDialogs closing;
    closing.Expect("Cохранить изменения?", mrYes);
    // An empty answer from the save counts as false.
    return d.PressSave().value_or(false);
  }
  int Links = 0;
};

// Gives an empty string when the two CFGs match, so the caller can compare with "" and have the
// reason for a mismatch printed by the failed check.
std::string RoundTripDifference(const std::string& First, const std::string& Second, const TAppParams& Params) {
  TMetadataTAMBRIX left(Params), right(Params);
  if (!left.LoadMetadataForDesigned(First, true, false, false)) return "the first export does not load";
  if (!right.LoadMetadataForDesigned(Second, true, false, false)) return "the second export does not load";
  TCompareLines a, b;
  if (left.Metadata()->CompareBy(*right.Metadata(), a, b)) return "";
  std::string lines;
  // The shorter list is padded with empty texts. With 3 lines against 2, the third line is set
  // against "" and reported, not dropped.
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string l = i < a.size() ? a[i].Text : "", r = i < b.size() ? b[i].Text : "";
    // The compared lines are in Cp1251 and are turned into UTF-8 for the test log.
    if (l != r) lines += "< " + Cp1251ToUtf8(l) + "\n> " + Cp1251ToUtf8(r) + "\n";
  }
  // The comparison has already failed at this point. If no pair of lines differs, a plain word is
  // returned, because an empty string would read as a match.
  return lines.empty() ? "differs" : lines;
}

TEST(OperationRoundTrip, ADesignedOperationExportsAndReloadsAsItWas) {
  TParamsGuard params;
  // The exports are read back as a start in the ОЛМ mode reads them.
  TAppParams olm = GetAppParams().Snapshot();
  // The mode is changed in the snapshot alone; the editor goes on with the global parameters.
  olm.SetAppMode(apmZAVEKOLM);
  TRoundTripWriters writers;
  TTempFolder dir{"zavek_operation"};
  TTestProject project;
  TFakeProjectApplication app{&project};
  TMDCarrierSession carriers;
  test::TFakeServices fakes;
  std::deque<std::string> files;
  struct TFiles final : IFileChooser {
    std::deque<std::string>* Answers;
    // An exhausted queue answers like a cancelled chooser, so a command run without a queued path
    // gets no file.
    std::optional<std::string> Next() {
      if (Answers->empty()) return std::nullopt;
      std::string a = Answers->front();
      Answers->pop_front();
      return a;
    }
    std::optional<std::string> OpenFile(const std::string&, const std::string&, const std::string&) override {
      return Next();
    }
    std::optional<std::string> SaveFile(const std::string&, const std::string&, const std::string&) override {
      return Next();
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return Next(); }
  } chooser;
  // The chooser holds a pointer to the queue, so paths pushed later in the test are seen by it.
  chooser.Answers = &files;
  fakes.Services.Files = &chooser;
  // Message boxes and load errors are gathered in one list; if it is empty, neither was shown.
  std::vector<std::string> boxes;
  TMetadataEditorHooks hooks;
  hooks.ShowMsgBox = [&](const std::string& text, const std::string&) { boxes.push_back(text); };
  hooks.ShowLoadError = [&](TLoadMetaDataPresenter& w) { boxes.push_back(w.Text()); };
  TScriptedOperationDesigner designer;
  // The designer is declared before the guard, so the guard is destroyed first and the seam does
  // not keep a pointer to a dead object.
  TScopedInstall<IOperationDesigner*> installed{&SetOperationDesigner, &designer};
  TMetadataEditorPresenter editor(project, fakes.Services, hooks, &carriers, nullptr, stLvlOLM);
  editor.Open();
  TScriptedDialogs dialogs;

  files.push_back(TestDataPath("ui/operation/payments.cfg"));
  ASSERT_TRUE(editor.Execute(eaOpen));
  // The count before the addition is also the index of the new link: with n links there already,
  // the added one is number n.
  const int before = project.CountListLink();
  ASSERT_TRUE(editor.Execute(eaOpAdd));
  ASSERT_EQ(project.CountListLink(), before + 1);
  EXPECT_EQ(designer.Links, 3) << "KEY and NAME with KA, VAL with KB";
  // This reference serves the first half of the test. After the CFG is opened again the link is
  // fetched anew by its index.
  const TMDDSLink& made = *project.GetDSLink(before);
  ASSERT_EQ(made.CollectIndexLinks().Count(), 1);

  files.push_back(dir.File("first.cfg"));
  ASSERT_TRUE(editor.Execute(eaExportCfg));
  // The streamed text is evaluated only when the check fails, which means the list has an entry,
  // so front() is not called on an empty list.
  EXPECT_TRUE(boxes.empty()) << boxes.front();
  // The first export is read by a separate reader before the editor opens it, so a CFG that does
  // not load is told apart from a fault in the editor's open command.
  TMetadataTAMBRIX reread{olm};
  ASSERT_TRUE(reread.LoadMetadataForDesigned(dir.File("first.cfg"), true, false, false));

  files.push_back(dir.File("first.cfg"));
  ASSERT_TRUE(editor.Execute(eaOpen));
  // The opened CFG takes the place of the project's links: the count is again one more than at the
  // start, not doubled.
  ASSERT_EQ(project.CountListLink(), before + 1);
  EXPECT_EQ(project.GetDSLink(before)->CountFieldLink(), 3) << "the designed links came back";
  files.push_back(dir.File("second.cfg"));
  ASSERT_TRUE(editor.Execute(eaExportCfg));
  EXPECT_EQ(RoundTripDifference(dir.File("first.cfg"), dir.File("second.cfg"), olm), "");
}

}  // namespace
}  // namespace zavek
