// A data set designed in the loaded data-set designer reaches the CFG the
// metadata editor exports and comes back from it unchanged: the export
// reads and checks clean, a second export of the reloaded project equals
// it, and a cancelled designer leaves the export byte for byte as it was.
#include <gtest/gtest.h>

#include <ctime>
#include <deque>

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
#include "platform/FileIO.h"
#include "project/DataSet.h"
#include "project/DataSetList.h"
#include "project/FieldAttribute.h"
#include "project/IndexList.h"
#include "project/InstanceList.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "project/SessionMetadata.h"
#include "project/TableList.h"
#include "services/AppParams.h"
#include "services/ServicesTestSupport.h"
#include "ui/presenters/designer/DesignerDatasetBase.h"
#include "ui/presenters/editor/LoadMetaData.h"
#include "ui/presenters/editor/MetadataEditor.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// Answers the editor's file dialogs from a queue.
class TRoundTripFiles final : public IFileChooser {
 public:
  // The title, filter and folder are ignored: all three dialogs draw on the same queue, so answers
  // must be queued in the order the dialogs open.
  std::optional<std::string> OpenFile(const std::string&, const std::string&, const std::string&) override {
    return Next();
  }
  std::optional<std::string> SaveFile(const std::string&, const std::string&, const std::string&) override {
    return Next();
  }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return Next(); }
  std::deque<std::string> Answers;

 private:
  std::optional<std::string> Next() {
    // An empty queue answers with no path instead of failing here.
    if (Answers.empty()) return std::nullopt;
    std::string a = Answers.front();
    Answers.pop_front();
    return a;
  }
};

// A metadata editor over a test project, with faked services and file dialogs, so a test can open
// and export files without any window.
struct TRoundTripFixture {
  TRoundTripFixture() {
    RegisterProjectClasses();
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
    SetProgramVersionText("1.17.12.0088");
    // Set before the editor is made from these services, so that its dialogs reach the queue.
    Fakes.Services.Files = &Files;
    TMetadataEditorHooks hooks;
    // Both hooks collect their text instead of showing it. They hold a pointer to the fixture,
    // which therefore must stay where it was built.
    hooks.ShowLoadError = [this](TLoadMetaDataPresenter& w) { LoadErrors.push_back(w.Text()); };
    hooks.ShowMsgBox = [this](const std::string& Text, const std::string&) { LoadErrors.push_back(Text); };
    Editor = std::make_unique<TMetadataEditorPresenter>(Project, Fakes.Services, hooks, &Carriers, nullptr, stLvlOLM);
    Editor->Open();
  }
  // The factories and the version text live outside the fixture, so they are reset here; otherwise
  // later tests in the same process would inherit them.
  ~TRoundTripFixture() {
    SetDefaultMDCreaterFactory(nullptr);
    SetMDCheckerFactory(nullptr);
    SetProgramVersionText("0.0.0.0");
  }
  bool Open(const std::string& Path) {
    // The path is queued before the command runs, because the command asks for it while it
    // executes.
    Files.Answers.push_back(Path);
    return Editor->Execute(eaOpen);
  }
  bool Export(const std::string& Path) {
    // The same session name goes into each export, so it cannot make two exports differ.
    Editor->Page().DefSessionName = "Сеанс";
    Files.Answers.push_back(Path);
    return Editor->Execute(eaExportCfg);
  }
  // Looked up on each call: after another Open this gives the reloaded data set, so a reference
  // from before should not be kept.
  TMDDatasetBase& Set() { return *Project.ListDS().GetDataset(0); }
  TMDOMetadata& Metadata() { return *Project.MDTambrix().Metadata(); }

  TParamsGuard Params;
  TTempFolder Dir{"zavek_designer_roundtrip"};
  TTestProject Project;
  TFakeProjectApplication App{&Project};
  TMDCarrierSession Carriers;
  test::TFakeServices Fakes;
  TRoundTripFiles Files;
  std::vector<std::string> LoadErrors;
  // Declared last and so destroyed first, while the project, carriers, services and file queue it
  // was given still exist.
  std::unique_ptr<TMetadataEditorPresenter> Editor;
};

std::string TwoJoins() { return TestDataPath("ui/editor/twojoins.cfg"); }

// Everything the designer makes, each through its own page.
void DesignEverything(TDesignerDatasetBasePresenter& d) {
  // A width of 0 means that the type's own page is accepted without setting a width, as for the
  // date and time types.
  const struct {
    const char* Id;
    TDataTypeFrame::TPage Page;
    int32_t Width;
  } fields[] = {{"F_DATE", TDataTypeFrame::tpDate, 0},     {"F_TIME", TDataTypeFrame::tpTime, 0},
                {"F_DT", TDataTypeFrame::tpDateTime, 0},   {"F_STR", TDataTypeFrame::tpString, 30},
                {"F_REAL", TDataTypeFrame::tpReal, 12},   {"F_INT", TDataTypeFrame::tpInteger, 6}};
  for (const auto& f : fields) {
    d.AddField();
    // The new field is the last row. AddField is followed by two kinds of numbering: BeginTypeEdit
    // takes this index, SetText the row key one higher, so the first row is 0 for one and 1 for
    // the other.
    const int row = d.Fields().FlatCount() - 1;
    ASSERT_TRUE(d.Fields().SetText(static_cast<TRowKey>(row) + 1,
                                   TDesignerFieldRows::ColumnOf(TDesignerFieldRows::fcolId), f.Id));
    d.BeginTypeEdit(row, stLvlKO);
    ASSERT_TRUE(d.TypeFrame().SetPage(f.Page));
    // The width goes into the first control of the chosen page, so the page has to be set before
    // it.
    if (f.Width) d.TypeFrame().SetValue(TDataTypeFrame::FirstControl(f.Page), f.Width);
    d.TypeFrame().Apply();
    ASSERT_TRUE(d.EndTypeEdit());
  }

  TDesignerInstancesPage& inst = d.InstancesPage();
  TMDItemInstance& added = inst.AddInstance();
  // The lists below belong to the focused instance. Were the focus still on the own one,
  // everything would be added there and not to the new instance.
  ASSERT_EQ(inst.Focused(), &added);
  TMDError& message = AppendError(inst.Errors());
  ASSERT_TRUE(inst.Errors().SetCell(0, TDesignerColumnId::ErrText, "Сумма не положительна"));
  TMDVar& lib = AppendVar(inst.VarLibrary());
  // The fields named here and in the expressions below were made by the loop above, which is why
  // the fields come first.
  ASSERT_TRUE(inst.VarLibrary().SetCell(0, TDesignerColumnId::VarFieldDatCmp, "F_STR"));
  ASSERT_TRUE(inst.VarLibrary().SetCell(0, TDesignerColumnId::VarFieldDatDate, "F_DATE"));
  ASSERT_TRUE(inst.VarLibrary().SetCell(0, TDesignerColumnId::VarSprav, "GLMX"));
  ASSERT_TRUE(inst.VarLibrary().SetCell(0, TDesignerColumnId::VarFieldSprCmp, "SIGN"));
  ASSERT_TRUE(inst.VarLibrary().SetCell(0, TDesignerColumnId::VarFieldSprVal, "CODEOB1"));
  (void)lib;
  AppendVar(inst.VarExpression());
  ASSERT_TRUE(inst.VarExpression().SetCell(0, TDesignerColumnId::VarPravilo, "F_REAL * 2"));
  AppendVar(inst.VarMask());
  ASSERT_TRUE(inst.VarMask().SetCell(0, TDesignerColumnId::VarFieldDatCmp, "F_STR"));
  ASSERT_TRUE(inst.VarMask().SetCell(0, TDesignerColumnId::VarPravilo, "1-3"));
  AppendRule(inst.Rules());
  ASSERT_TRUE(inst.Rules().SetCell(0, TDesignerColumnId::RulePravilo, "F_REAL > 0"));
  ASSERT_TRUE(inst.Rules().SetCell(0, TDesignerColumnId::RuleDescription, "Сумма положительна"));
  // The cell wants the code with its message, so the text is built from the new message's code;
  // the message got its own text before this.
  ASSERT_TRUE(inst.Rules().SetCell(0, TDesignerColumnId::RuleCode, inst.Codes().CodeText(message.CodeError)));
  // Ticks the box in the rule's id column. SetCheck takes a row key and a shown column, where
  // SetCell takes an index and a column id.
  ASSERT_TRUE(inst.Rules().SetCheck(1, inst.Rules().ShownColumn(TDesignerColumnId::RuleId), true));

  TDesignerTablesPage& tables = d.TablesPage();
  // The table comes first, since the field added next goes into the table in focus.
  AppendItem(tables.Tables());
  AppendItem(tables.Fields());
  ASSERT_TRUE(tables.Fields().SetCell(0, TDesignerColumnId::TabFieldExpression, "F_STR"));

  TDesignerIndexesPage& indexes = d.IndexesPage();
  // Likewise the index has to exist before its rules and key expressions can be added to it.
  AppendItem(indexes.Indexes());
  AppendRule(indexes.Rules());
  ASSERT_TRUE(indexes.Rules().SetCell(0, TDesignerColumnId::RulePravilo, "F_INT > 0"));
  ASSERT_TRUE(indexes.Rules().SetCell(0, TDesignerColumnId::RuleDescription, "Есть позиции"));
  AppendItem(indexes.KeyExpressions());
  ASSERT_TRUE(indexes.KeyExpressions().SetCell(0, TDesignerColumnId::KeyExpression, "F_STR"));
}

TEST(DesignerDatasetBaseRoundTrip, ADesignedSetExportsReadsAndExportsAgainTheSame) {
  TRoundTripFixture fx;
  ASSERT_TRUE(fx.Open(TwoJoins()));
  {
    // The block ends the designer before the export starts, and the dialogs, declared first,
    // outlive it.
    TScriptedDialogs dialogs;
    dialogs.Expect("Сохранить изменения?", mrYes);
    TDesignerDatasetBasePresenter d(fx.Set(), fx.Metadata(), true);
    DesignEverything(d);
    // A failed ASSERT inside DesignEverything leaves only that function, so the test has to stop
    // here itself and not save a half-made set.
    if (HasFatalFailure()) return;
    ASSERT_EQ(d.PressSave(), mrOk);
  }
  const std::string first = fx.Dir.File("first.cfg"), second = fx.Dir.File("second.cfg");
  {
    TScriptedDialogs answers;  // records; a check that fails would ask to go on
    ASSERT_TRUE(fx.Export(first));
    // No dialog is expected during the export, so each one seen becomes a failure that carries its
    // text.
    for (const auto& m : answers.Seen) ADD_FAILURE() << m.Text;
  }
  for (const std::string& e : fx.LoadErrors) ADD_FAILURE() << e;

  // A separate metadata object reads the file, so the check does not lean on the state of the
  // editor that wrote it.
  TMetadataTAMBRIX checked{GetAppParams()};
  EXPECT_TRUE(checked.CheckMetadata(first, false, true, false)) << checked.CheckStringError();

  ASSERT_TRUE(fx.Open(first));
  // Six fields come from the designer and the other three were in the opened file. The instance,
  // table and index counted below are the ones the designer added.
  ASSERT_EQ(fx.Set().CountField(), 9);
  EXPECT_EQ(fx.Set().CollectInstances().Count(), 1);
  EXPECT_EQ(fx.Set().CollectTables().Count(), 1);
  EXPECT_EQ(fx.Set().CollectIndexes().Count(), 1);
  // Exported from the reloaded project, so whatever the first export or the loading lost or
  // altered would show up as a difference.
  ASSERT_TRUE(fx.Export(second));
  TMetadataTAMBRIX left(GetAppParams()), right(GetAppParams());
  ASSERT_TRUE(left.LoadMetadataForDesigned(first, true, false, false));
  ASSERT_TRUE(right.LoadMetadataForDesigned(second, true, false, false));
  TCompareLines a, b;
  // The loaded models are compared here, not the bytes of the two files.
  EXPECT_TRUE(left.Metadata()->CompareBy(*right.Metadata(), a, b));
}

TEST(DesignerDatasetBaseRoundTrip, ACancelledDesignerLeavesTheExportAsItWas) {
  TRoundTripFixture fx;
  ASSERT_TRUE(fx.Open(TwoJoins()));
  const std::string before = fx.Dir.File("before.cfg"), after = fx.Dir.File("after.cfg");
  // Taken before the designer opens, but by the same export call as the later file, so only the
  // designer's leftovers could make the two differ.
  ASSERT_TRUE(fx.Export(before));
  {
    TScriptedDialogs dialogs;
    TDesignerDatasetBasePresenter d(fx.Set(), fx.Metadata(), true);
    // Changes each page first, so cancelling has fields, instances, tables and indexes to take
    // back, and not just a single property.
    DesignEverything(d);
    if (HasFatalFailure()) return;
    // Adds a change to the data set's own properties, which DesignEverything does not touch.
    d.CommitProperty(2, "Другое имя");
    ASSERT_EQ(d.PressCancel(), mrNo);
  }
  ASSERT_TRUE(fx.Export(after));
  const std::string a = ReadWholeFile(before), b = ReadWholeFile(after);
  // Two empty texts would be equal too, so the first file must have content for the comparison to
  // prove anything.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace zavek
