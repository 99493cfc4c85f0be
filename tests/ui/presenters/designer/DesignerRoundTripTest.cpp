// An external data set designed in the designer (its fields from a DBF
// sample, a key field, an index with a key expression), linked in the
// project's operations with a loaded set, exported through the metadata
// editor: the CFG reads back clean and exports again the same.
#include <gtest/gtest.h>

#include <deque>

#include "GoldenFile.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "ui/presenters/common/FakeServices.h"
#include "carriers/CarrierSession.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataSeams.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "project/DataSetKO.h"
#include "project/DataSetList.h"
#include "project/IndexList.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "project/SessionMetadata.h"
#include "services/AppParams.h"
#include "services/ServicesTestSupport.h"
#include "ui/presenters/designer/DesignerDatasetKO.h"
#include "ui/presenters/editor/MetadataEditor.h"
#include "ui/presenters/designer/StructureDS.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// Answers every file dialog from one queue, whichever method is called and whatever title or
// filter it gets. The paths must therefore be queued in the order in which the commands will ask
// for them.
class TKORoundTripFiles final : public IFileChooser {
 public:
  std::optional<std::string> OpenFile(const std::string&, const std::string&, const std::string&) override {
    return Next();
  }
  std::optional<std::string> SaveFile(const std::string&, const std::string&, const std::string&) override {
    return Next();
  }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return Next(); }
  // An entry may itself be nullopt, which plays a dialog the user cancels.
  std::deque<std::optional<std::string>> Answers;

 private:
  // An empty queue counts as a cancelled dialog too, so a command that asks once too often gets no
  // path and does not read a missing element.
  std::optional<std::string> Next() {
    if (Answers.empty()) return std::nullopt;
    auto a = Answers.front();
    Answers.pop_front();
    return a;
  }
};

struct TRoundTripWriters {
  TRoundTripWriters() {
    RegisterProjectClasses();
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
  }
  // Runs on a failed ASSERT as well, since that returns from the test body, so later tests do not
  // inherit these two factories.
  ~TRoundTripWriters() {
    SetDefaultMDCreaterFactory(nullptr);
    SetMDCheckerFactory(nullptr);
  }
};

struct TRoundTripVersion {
  TRoundTripVersion() { SetProgramVersionText("1.17.12.0088"); }
  // Puts back a fixed text, not the one found on construction, so two of these must not be nested.
  ~TRoundTripVersion() { SetProgramVersionText("0.0.0.0"); }
};

// Loads both exports with the same parameters and returns an empty string only if they compare
// equal. Otherwise the result is a readable list of differences for the failure message.
std::string RoundTripDifference(const std::string& Left, const std::string& Right, const TAppParams& Params) {
  TMetadataTAMBRIX left(Params), right(Params);
  if (!left.LoadMetadataForDesigned(Left, true, false, false)) return "the first export does not load";
  if (!right.LoadMetadataForDesigned(Right, true, false, false)) return "the second export does not load";
  TCompareLines a, b;
  if (left.Metadata()->CompareBy(*right.Metadata(), a, b)) return "";
  std::string lines;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    // The shorter side is padded with empty texts, so surplus lines are reported too: X, Y against
    // X alone gives "< Y" and an empty ">" line.
    const std::string l = i < a.size() ? a[i].Text : "", r = i < b.size() ? b[i].Text : "";
    if (l != r) lines += "< " + Cp1251ToUtf8(l) + "\n> " + Cp1251ToUtf8(r) + "\n";
  }
  // Unequal metadata without a differing line still has to give a non-empty text, or the caller
  // would take it for a match.
  return lines.empty() ? "differs" : lines;
}

TEST(DesignerRoundTrip, ASetDesignedFromADbfSampleExportsAndReadsBackTheSame) {
  // The exports are read back as a start in the ОЛМ mode reads them.
  TAppParams olm = GetAppParams().Snapshot();
  // Changes only the local copy, which is used at the end to read the exports back; the editor
  // does not receive it.
  olm.SetAppMode(apmZAVEKOLM);
  TParamsGuard params;
  TRoundTripWriters writers;
  TRoundTripVersion version;
  TTempFolder dir("zavek_roundtrip");
  TTestProject project;
  TFakeProjectApplication app(&project);
  TMDCarrierSession carriers;
  test::TFakeServices fakes;
  TKORoundTripFiles files;
  // The services hold a plain pointer. files is declared before the editor, so it is still alive
  // when the editor is destroyed.
  fakes.Services.Files = &files;
  TMetadataEditorHooks hooks;
  TMetadataEditorPresenter editor(project, fakes.Services, hooks, &carriers);
  editor.Open();
  TScriptedDialogs dialogs;
  files.Answers.push_back(TestDataPath("ui/editor/twojoins.cfg"));
  ASSERT_TRUE(editor.Execute(eaOpen));

  TMDDataSetKO* kb = project.GetItemsDSKOByName("KB");
  ASSERT_NE(kb, nullptr);
  TDesignerDatasetKOPresenter designer(*kb, nullptr, TKODesignerMode::Edit);
  dialogs.Expect("Импортировать полученные параметры набора данных?", mrYes);
  // Stands in for the structure dialog: the import goes on only if the sample opens and pressing
  // OK returns 1.
  ASSERT_TRUE(designer.ImportFromFile([](TMDDataSetKO& set) {
    TStructureDSPresenter structure(set, TestDataPath("ui/designer/kb.dbf"), nullptr);
    return structure.Open() && structure.PressOk() == 1;
  }));
  ASSERT_EQ(kb->CountField(), 5);
  EXPECT_EQ(kb->GetField(2)->TypeField, tfINT);
  kb->AddKeyField(kb->GetField(0));
  TMDItemIndex& index = designer.AddIndex();
  EXPECT_EQ(index.MDName(), "INDEX_001");
  index.SetMDCaption("По значению");
  // The key expression through the designer's own list, as the user adds
  // and types it.
  TDesignerList& keys = designer.IndexPage().KeyExpressions();
  // Adding an index also focuses it on the page. The key expressions typed below go to the focused
  // index, so this has to hold first.
  ASSERT_EQ(designer.IndexPage().Focused(), &index);
  AppendItem(keys);
  ASSERT_TRUE(keys.SetCell(0, TDesignerColumnId::KeyExpression, "VAL"));
  dialogs.Expect("Сохранить изменения?", mrYes);
  ASSERT_EQ(designer.PressSave(), mrOk);

  editor.Page().DefSessionName = "Сеанс";
  files.Answers.push_back(dir.File("first.cfg"));
  ASSERT_TRUE(editor.Execute(eaExportCfg));
  // Opening the first export makes the second one come from what was read back, not from the
  // objects the designer filled. A value lost in writing or reading would then be missing from
  // second.cfg.
  files.Answers.push_back(dir.File("first.cfg"));
  ASSERT_TRUE(editor.Execute(eaOpen));
  files.Answers.push_back(dir.File("second.cfg"));
  ASSERT_TRUE(editor.Execute(eaExportCfg));
  EXPECT_EQ(RoundTripDifference(dir.File("first.cfg"), dir.File("second.cfg"), olm), "");
  // The export is in code page 1251 while the literals here are UTF-8, so the Cyrillic caption
  // could not be found without the conversion.
  const std::string cfg = Cp1251ToUtf8(ReadWholeFile(dir.File("second.cfg")));
  // Two equal exports could both lack the designed parts, so the key expression, the index and a
  // field are looked up in the text as well.
  EXPECT_NE(cfg.find("1;VAL;"), std::string::npos) << "the key expression";
  EXPECT_NE(cfg.find("INDEX_001;По значению"), std::string::npos);
  EXPECT_NE(cfg.find("5;OPENED;"), std::string::npos);
}

}  // namespace
}  // namespace zavek
