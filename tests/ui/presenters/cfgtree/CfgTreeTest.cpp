// The CFG tree editor's behaviour: the tree a load builds and the texts it
// shows, the requests of the model's pop-up commands (nodes added and
// removed, the questions asked), editing in place, the comment pane, and the
// file commands (trial load, check, save, save as, the template).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ui/presenters/common/FakeServices.h"
#include "GoldenFile.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataSeams.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"
#include "Common/system/FileInfoMain.h"
#include "project/Project.h"
#include "services/ServicesTestSupport.h"
#include "ui/presenters/cfgtree/CfgTree.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// Runs the tree editor without a window: Open creates a presenter on a CFG file, and the tests
// call the commands a user would reach through it. Files, settings and the database choice come
// from members of the fixture, so a test sets an answer and then calls the command that asks for
// it. Model and tree are separate: a request changes or follows the model and then brings the
// nodes into line, and most checks compare the two. Opening again replaces the editor, and with it
// the metadata pointers and row keys taken earlier.
struct TCfgTreeFixture : ::testing::Test {
  void SetUp() override {
    // The fixtures name this version: no question about a newer file.
    SetProgramVersionText("1.17.12.0088");
    // Loading, saving and checking go through installed services, so all three have to be in place
    // before a test opens or saves a file.
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
    services.Files = &files;
    services.FormSettings = &settings;
    // Reads dbChoice when called, so a test can change the answer after the editor has been
    // opened.
    services.SelectDBSettingsFile = [this] { return dbChoice; };
    // The editor deletes the template file once it is loaded, so it gets a copy in the temporary
    // folder. A test may ask for the template more than once, hence the overwriting.
    services.RestoreEmptyTemplate = [this] {
      const std::string file = dir.File("EMPTY");
      std::filesystem::copy_file(TestDataPath("../../resources/Metadata/EMPTY"), file,
                                 std::filesystem::copy_options::overwrite_existing);
      return file;
    };
  }
  // The factory and the version text are global and would otherwise carry over into tests that run
  // later in the same program.
  void TearDown() override {
    SetDefaultMDCreaterFactory(nullptr);
    SetProgramVersionText("0.0.0.0");
  }

  TCfgTreePresenter& Open(const std::string& file = TestDataPath("ui/cfgtree.cfg")) {
    return Open(TParamsGuard::P(), file);
  }
  // The editor works by the parameters passed in, which lets a test use a set that is not the
  // program's own.
  TCfgTreePresenter& Open(TAppParams& params, const std::string& file) {
    editor = std::make_unique<TCfgTreePresenter>(params, services);
    editor->Show(file);
    return *editor;
  }
  TMDOMetadata& md() { return *editor->Metadata(); }
  TMDODataset& dsD() { return *md().Datasets().Items(0); }
  // Gives kRootRow when the object has no node, which is how the tests recognise something that is
  // not in the tree.
  TRowKey NodeOf(const TCommentedObject* o) const { return editor->FindNodeOfObject(o); }
  // The column-0 texts of the children of a row.
  std::vector<std::string> ChildTexts(TRowKey row) const {
    std::vector<std::string> out;
    for (int i = 0; i < editor->RowCount(row); ++i) out.push_back(editor->Text(editor->Row(row, i), 0));
    return out;
  }
  // Takes the first child with this text. A missing child gives kRootRow, a value no real child
  // has, so callers compare with it to prove absence.
  TRowKey ChildByText(TRowKey row, const std::string& text) const {
    for (int i = 0; i < editor->RowCount(row); ++i)
      if (editor->Text(editor->Row(row, i), 0) == text) return editor->Row(row, i);
    return kRootRow;
  }
  // The metadata as the writer puts it into a file.
  std::string Written() {
    // Goes straight to the writer, without the editor's check, and reuses one file name. Reading
    // in binary keeps the line ends, so two results can be compared byte for byte.
    const std::string file = dir.File("written.cfg");
    editor->Project().MDTambrix().MD_Save(file);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Runs the menu entry of the row with the caption.
  void Menu(TRowKey row, const std::string& caption) {
    // The menu is held in a local copy, since the chosen command may change the rows it was built
    // for.
    const TMenuItemDescr menu = editor->PopupMenu(row);
    for (const TMenuItemDescr& item : menu.Items)
      if (item.Caption == caption) return editor->ChooseMenu(row, item);
    // Records a failure but does not stop the test; its later checks still run.
    ADD_FAILURE() << "no menu entry " << caption;
  }
  // The value node of the object with the index.
  TRowKey ValueNode(const TCommentedObject* o, int32_t index) const {
    // An item and its values are separate nodes that all refer to the same object, so the index is
    // needed to tell them apart.
    for (TCfgTreeNodes::TId id : editor->Nodes().NodesOf(o))
      if (editor->Nodes().Index(id) == index) return id;
    return kRootRow;
  }

  TParamsGuard params;
  TTempFolder dir{"zavek_cfgtree"};
  test::TNoFiles files;
  test::TMemorySettings settings;
  std::optional<std::string> dbChoice;
  TCfgTreeServices services;
  // Declared last and so destroyed first, while the services, files, settings and temporary folder
  // it was given still exist.
  std::unique_ptr<TCfgTreePresenter> editor;
};

TEST_F(TCfgTreeFixture, ALoadShowsTheRootSectionsAndEveryTextIsAskedFromItsObject) {
  TScriptedDialogs dialogs;
  TCfgTreePresenter& e = Open();
  EXPECT_EQ(e.Caption(), "Редактор CFG файлов: " + TestDataPath("ui/cfgtree.cfg"));
  EXPECT_EQ(ChildTexts(kRootRow), (std::vector<std::string>{"OPERATIONMODES", "OLMDATASETMETADATA",
                                                             "OLMDATASETKOMETADATA", "DATAFILEMETADATA",
                                                             "OPERATIONSMETADATA", "SESSIONINFO"}));
  EXPECT_EQ(e.Column(3).Title, "Коментарий");
  EXPECT_EQ(e.Column(2).Width, 69);

  // A field of D, three levels down in a branch nobody opened.
  TMDODatasetField* dval = dsD().Fields().Items(2);
  // The node must be found although no parent row was expanded, so the lookup may not depend on
  // what has been shown.
  const TRowKey field = NodeOf(dval);
  ASSERT_NE(field, kRootRow);
  // The inner name counts from 0 and column 2 counts from 1: the third field is FIELD2 here and
  // "3" there, while column 0 shows the identifier of the field itself.
  EXPECT_EQ(e.Nodes().Descr(static_cast<TCfgTreeNodes::TId>(field)), "FIELD2");
  EXPECT_EQ(e.Text(field, 0), "DVAL");
  EXPECT_EQ(e.Text(field, 2), "3") << "the third child";
  EXPECT_EQ(e.RowCount(field), 19) << "the field's own nineteen values";
  const TRowKey name = e.Row(field, 1);
  EXPECT_EQ(e.Text(name, 0), "6.4 Наименование поля");
  EXPECT_EQ(e.Text(name, 1), "Значение");
  // With the root sections as level 0, the path through DATASETS, D, FIELDS and DVAL puts this
  // value at level 5. The colour applies to the number column; the value column has none.
  EXPECT_EQ(e.Foreground(name, 2), TCfgTreePresenter::LevelColour(5));
  EXPECT_EQ(TCfgTreePresenter::LevelColour(5), 0xFF0000u);
  EXPECT_EQ(e.Foreground(name, 1), std::nullopt);

  // An object outside the loaded metadata must give the root and not some unrelated node.
  TMDOVar stranger(nullptr);
  EXPECT_EQ(NodeOf(&stranger), kRootRow);
  // The text after the check is evaluated only when the check fails, so Seen[0] is not read from
  // an empty list.
  EXPECT_TRUE(dialogs.Seen.empty()) << dialogs.Seen[0].Text;
}

TEST_F(TCfgTreeFixture, AFileTheTrialLoadRefusesLeavesProjectAndTreeAsTheyWere) {
  TScriptedDialogs dialogs;
  TCfgTreePresenter& e = Open();
  const size_t nodes = e.Nodes().Count();
  // The address is kept to show that the metadata was not replaced, even by an equal copy.
  TMDOMetadata* before = e.Metadata();
  const std::string bad = dir.File("bad.cfg");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // it is loaded.
  std::ofstream(bad) << "OPERATIONMODES\r\nnot;a;cfg\r\nOLMDATASETMETADATA\r\n";
  EXPECT_ANY_THROW(e.LoadCFGFile(bad, false));
  EXPECT_EQ(e.Metadata(), before);
  EXPECT_EQ(e.Nodes().Count(), nodes);
  EXPECT_EQ(e.Caption(), "Редактор CFG файлов: " + TestDataPath("ui/cfgtree.cfg"));
  EXPECT_FALSE(e.Project().RunParams().ExecAUTO) << "the trial load's run parameter is restored";
}

// The trial load answers no question by the parameters of the project it
// loads into, also when they are not the program's.
TEST_F(TCfgTreeFixture, TheTrialLoadIsUnattendedByTheProjectsOwnParameters) {
  TScriptedDialogs dialogs;
  // A separate copy of the program's parameters, so the checks at the end can tell which of the
  // two sets was touched.
  TAppParams own = GetAppParams().Snapshot();
  TCfgTreePresenter& e = Open(own, TestDataPath("ui/cfgtree.cfg"));
  const std::string bad = dir.File("bad.cfg");
  std::ofstream(bad) << "OPERATIONMODES\r\nnot;a;cfg\r\nOLMDATASETMETADATA\r\n";
  std::string refusal;
  // Caught by hand because the text is what matters. If nothing were thrown, refusal would stay
  // empty and the search below would fail.
  try {
    e.LoadCFGFile(bad, false);
  } catch (const std::exception& x) {
    refusal = x.what();
  }
  EXPECT_NE(refusal.find("Не удалось определить версию структуры загружаемых метаданных"), std::string::npos)
      << "the reader's own text, not the attended summary: " << refusal;
  EXPECT_TRUE(dialogs.Seen.empty()) << dialogs.Seen[0].Text;
  // Neither set may be left in the unattended state after the failed load.
  EXPECT_FALSE(own.ExecAUTO);
  EXPECT_FALSE(GetAppParams().ExecAUTO);
}

// ---- Requests

TEST_F(TCfgTreeFixture, AddRequestsGrowTheTreeWhereTheModelPutTheItem) {
  TScriptedDialogs dialogs;
  TCfgTreePresenter& e = Open();
  const TRowKey d = NodeOf(&dsD());
  ASSERT_EQ(ChildByText(d, "VARS"), kRootRow) << "a data set without variables has no VARS node";

  // The first variable creates the VARS node along with itself. The second call must reuse that
  // node, so the row key taken in between is still good for the later check.
  Menu(d, "Добавить секцию переменных");
  const TRowKey vars = ChildByText(d, "VARS");
  ASSERT_NE(vars, kRootRow);
  EXPECT_EQ(ChildTexts(vars), (std::vector<std::string>{"$VAR1"}));
  Menu(d, "Добавить секцию переменных");
  EXPECT_EQ(ChildTexts(vars), (std::vector<std::string>{"$VAR1", "$VAR2"})) << "the second under the same VARS";
  EXPECT_EQ(dsD().Vars().GetCount(), 2);

  // A field's own add: FIELD4 after three, with its nineteen values.
  const TRowKey fields = NodeOf(&dsD().Fields());
  // Asked for on a field row, but the new field goes to the end of the list that holds it.
  Menu(NodeOf(dsD().Fields().Items(2)), "Добавить поле");
  ASSERT_EQ(e.RowCount(fields), 4);
  EXPECT_EQ(e.Text(e.Row(fields, 3), 0), "FIELD4");
  EXPECT_EQ(e.RowCount(e.Row(fields, 3)), 19);
  // The list's add: the form names the field by the new count.
  Menu(fields, "Добавить поле");
  EXPECT_EQ(e.Text(e.Row(fields, 4), 0), "FIELD5");

  // A key link added through its operation's code 30 shows.
  TMDOOperation* op = md().Operations().Items(0);
  // The request for an empty list creates no node. Once the model has a link, the same request
  // creates DATASETKOLINK with it.
  e.AddRequest(op, 30);
  EXPECT_EQ(ChildByText(NodeOf(op), "DATASETKOLINK"), kRootRow) << "no key links yet: nothing to show";
  op->FieldKeyLinks().Add();
  e.AddRequest(op, 30);
  const TRowKey keyLinks = ChildByText(NodeOf(op), "DATASETKOLINK");
  ASSERT_NE(keyLinks, kRootRow);
  EXPECT_EQ(e.RowCount(keyLinks), 1);
  op->FieldKeyLinks().Add();
  // Sent to the list and not to the operation, the same code adds the new link under the node that
  // is already there.
  e.AddRequest(&op->FieldKeyLinks(), 30);
  EXPECT_EQ(e.RowCount(keyLinks), 2);

  // A data set with a code not in its row adds nothing.
  const size_t count = e.Nodes().Count();
  e.AddRequest(&dsD(), 99);
  EXPECT_EQ(e.Nodes().Count(), count);
}

// Runs each deletion once with a refusal and once with consent. A refusal must leave both the node
// count and the written file as they were; consent must reduce the nodes, and the details are left
// to the check of the case.
TEST_F(TCfgTreeFixture, DeleteRequestsAskAndRemoveModelFirstThenNodes) {
  struct TCase {
    const char* name;
    // A function and not a pointer, because the object belongs to the metadata of the load that
    // has just been made.
    std::function<TCommentedObject*(TCfgTreeFixture&)> prepare;  // the object to delete, after any set-up
    intptr_t code;
    const char* question;
    std::function<void(TCfgTreeFixture&)> check;  // after "Да"
  };
  const TCase cases[] = {
      {"the last rule takes RULES with it",
       [](TCfgTreeFixture& f) {
         // The data set has no rules at first, so the one added here is also the last, and
         // deleting it must remove the RULES node.
         f.Menu(f.NodeOf(&f.dsD()), "Добавить секцию правил");
         return f.dsD().Rules().Items(0);
       },
       0, "Удалить правило \"RULE1\" из набора?",
       [](TCfgTreeFixture& f) {
         EXPECT_EQ(f.dsD().Rules().GetCount(), 0);
         EXPECT_EQ(f.ChildByText(f.NodeOf(&f.dsD()), "RULES"), kRootRow);
       }},
      {"all external data sets: DATASETSKO stays empty",
       [](TCfgTreeFixture& f) -> TCommentedObject* { return &f.md().DatasetsKO(); }, 0, "Удалить все датасеты ВНД?",
       [](TCfgTreeFixture& f) {
         EXPECT_EQ(f.md().DatasetsKO().GetCount(), 0);
         const TRowKey list = f.NodeOf(&f.md().DatasetsKO());
         // Unlike RULES or FIELDS, this node stays when its list is emptied.
         ASSERT_NE(list, kRootRow);
         EXPECT_EQ(f.editor->RowCount(list), 0);
       }},
      {"a field", [](TCfgTreeFixture& f) -> TCommentedObject* { return f.dsD().Fields().Items(1); }, 9,
       "Удалить поле \"DNAME\" из набора?",
       [](TCfgTreeFixture& f) {
         EXPECT_EQ(f.dsD().Fields().GetCount(), 2);
         const TRowKey list = f.NodeOf(&f.dsD().Fields());
         EXPECT_EQ(f.editor->RowCount(list), 2);
         // The number is worked out from the present position: after DNAME goes, the former third
         // field shows 2.
         EXPECT_EQ(f.editor->Text(f.editor->Row(list, 1), 2), "2") << "the third field moved up";
       }},
      {"all fields of D", [](TCfgTreeFixture& f) -> TCommentedObject* { return &f.dsD().Fields(); }, 4,
       "Удалить все поля из набора \"D\"?",
       [](TCfgTreeFixture& f) {
         EXPECT_EQ(f.dsD().Fields().GetCount(), 0);
         EXPECT_EQ(f.ChildByText(f.NodeOf(&f.dsD()), "FIELDS"), kRootRow);
       }},
      {"an index link", [](TCfgTreeFixture& f) -> TCommentedObject* {
         return f.md().Operations().Items(0)->IndexLinks().Items(0);
       },
       0, "Удалить связь №1?",
       [](TCfgTreeFixture& f) {
         EXPECT_EQ(f.ChildByText(f.NodeOf(f.md().Operations().Items(0)), "DATASETKOLINKBYINDEX"), kRootRow);
       }},
      {"a data set", [](TCfgTreeFixture& f) -> TCommentedObject* { return &f.dsD(); }, 0, "Удалить датасет \"D\"?",
       [](TCfgTreeFixture& f) {
         EXPECT_EQ(f.md().Datasets().GetCount(), 0);
         // Row 1 of the root is the section OLMDATASETMETADATA, the parent of DATASETS.
         const TRowKey datasets = f.ChildByText(f.editor->Row(kRootRow, 1), "DATASETS");
         ASSERT_NE(datasets, kRootRow);
         EXPECT_EQ(f.editor->RowCount(datasets), 0) << "the DATASETS node stays";
       }},
  };
  for (const TCase& c : cases) {
    for (int answer : {mrNo, mrYes}) {
      SCOPED_TRACE(std::string(c.name) + (answer == mrYes ? ": Да" : ": Нет"));
      // Made inside the loop so that Seen holds the questions of this run alone and can be counted
      // exactly.
      TScriptedDialogs dialogs;
      Open();
      // Comes before the node count and the written text are taken, so nodes added as preparation
      // are not mistaken for an effect of the deletion.
      TCommentedObject* obj = c.prepare(*this);
      const size_t nodes = editor->Nodes().Count();
      const std::string before = Written();
      dialogs.Expect(c.question, answer);
      editor->DeleteRequest(obj, c.code);
      ASSERT_EQ(dialogs.Seen.size(), 1u);
      EXPECT_EQ(dialogs.Seen[0].Caption, "Подтверждение");
      EXPECT_EQ(dialogs.Seen[0].Title, c.question);
      if (answer == mrNo) {
        EXPECT_EQ(editor->Nodes().Count(), nodes);
        EXPECT_EQ(Written(), before) << "Нет changes nothing";
      } else {
        EXPECT_LT(editor->Nodes().Count(), nodes);
        c.check(*this);
      }
    }
  }
}

TEST_F(TCfgTreeFixture, TheDatabaseSectionFollowsTheOperationModesAndGoesWhenItsPathIsCleared) {
  TScriptedDialogs dialogs;
  TCfgTreePresenter& e = Open();
  const std::vector<std::string> roots = ChildTexts(kRootRow);
  // dbChoice is still empty here, which stands for a closed file choice.
  e.AddDB();  // cancelled: nothing changes
  EXPECT_EQ(ChildTexts(kRootRow), roots);
  EXPECT_EQ(md().DBWriteInfo().MetaDB_XML(), "");

  dbChoice = "db.xml";
  e.AddDB();
  ASSERT_EQ(e.RowCount(kRootRow), 7);
  // The section goes in second place, after OPERATIONMODES, and pushes the other sections down by
  // one.
  const TRowKey section = e.Row(kRootRow, 1);
  EXPECT_EQ(e.Text(section, 0), "DBWRITEINFO");
  ASSERT_EQ(e.RowCount(section), 1);
  EXPECT_EQ(e.Text(e.Row(section, 0), 1), "db.xml");

  // Setting the text changes the model alone. The request on the next line is what makes the tree
  // drop the section whose path has become empty.
  ASSERT_TRUE(e.SetText(e.Row(section, 0), 1, ""));
  e.ChangeRequest(&md().DBWriteInfo());
  EXPECT_EQ(ChildTexts(kRootRow), roots);
}

// ---- Editing in place

TEST_F(TCfgTreeFixture, OnlyTheValueColumnOfValueNodesIsEditedAndABadTextKeepsTheValue) {
  TScriptedDialogs dialogs;
  TCfgTreePresenter& e = Open();
  TMDODatasetField* dkey = dsD().Fields().Items(0);
  // Three nodes of one object: the field's own row and the values with index 5, its Dimension, and
  // index 3, its type.
  const TRowKey item = NodeOf(dkey), scale = ValueNode(dkey, 5), type = ValueNode(dkey, 3);
  for (int column : {0, 1, 2, 3}) EXPECT_FALSE(e.CanEdit(item, column)) << "an item node, column " << column;
  for (int column : {0, 2, 3}) EXPECT_FALSE(e.CanEdit(scale, column)) << column;
  EXPECT_TRUE(e.CanEdit(scale, 1));
  EXPECT_FALSE(e.Editor(item, 1).has_value());
  ASSERT_TRUE(e.Editor(type, 1).has_value());
  EXPECT_EQ(e.Editor(type, 1)->Kind, TEditControlDescr::ecComboBox);

  // The type is accepted in lower case and shown in its standard spelling, because the text is
  // read back from the model and not kept as typed.
  EXPECT_TRUE(e.SetText(type, 1, "real"));
  EXPECT_EQ(dkey->TypeField, tfREAL);
  EXPECT_EQ(e.Text(type, 1), "REAL");
  const int32_t dimension = dkey->Dimension;
  // "2,5" is no whole number, so the call returns false, shows one message naming the text and
  // leaves the model as it was.
  EXPECT_FALSE(e.SetText(scale, 1, "2,5"));
  EXPECT_EQ(dkey->Dimension, dimension) << "the old value stays";
  ASSERT_EQ(dialogs.Seen.size(), 1u) << "the conversion error is shown";
  EXPECT_NE(dialogs.Seen[0].Text.find("2,5"), std::string::npos);
  EXPECT_FALSE(e.SetText(item, 1, "x"));
}

TEST(CfgTreeEditKeys, KeysOnTheEditingControl) {
  using P = TCfgTreePresenter;
  // The modifier does not change Enter in a single-line text, but it does hand the arrows to the
  // control. An open list takes the arrows as well, so that they move inside it and do not end the
  // edit.
  const struct {
    P::TEditKey key;
    bool modifier, multiLine, listOpen;
    P::TEditKeyAction action;
  } cases[] = {
      {P::ekEnter, false, false, false, P::eaEndEdit},
      {P::ekEnter, true, false, false, P::eaEndEdit},
      {P::ekEnter, true, true, false, P::eaSwallow},  // a line break in a multi-line text
      {P::ekEscape, false, false, false, P::eaCancelEdit},
      {P::ekDown, false, false, false, P::eaMoveDown},
      {P::ekUp, false, false, false, P::eaMoveUp},
      {P::ekDown, false, false, true, P::eaPassToControl},  // an open combo list or calendar
      {P::ekDown, true, false, false, P::eaPassToControl},
      {P::ekOther, false, false, false, P::eaPassToControl},
  };
  for (const auto& c : cases)
    EXPECT_EQ(P::EditKey(c.key, c.modifier, c.multiLine, c.listOpen), c.action)
        << c.key << c.modifier << c.multiLine << c.listOpen;
  // A check box gives its result from the flag and ignores the text; the combo box gives the text
  // and ignores the flag.
  EXPECT_EQ(P::EditResultText(TEditControlDescr::ecCheckBox, "whatever", true), "1");
  EXPECT_EQ(P::EditResultText(TEditControlDescr::ecCheckBox, "whatever", false), "0");
  EXPECT_EQ(P::EditResultText(TEditControlDescr::ecComboBox, "REAL", false), "REAL");
}

// ---- The comment pane

TEST_F(TCfgTreeFixture, TheCommentPaneWritesIntoTheClickedObjectAndForgetsADeletedOne) {
  TScriptedDialogs dialogs;
  TCfgTreePresenter& e = Open();
  TMDODatasetField* dname = dsD().Fields().Items(1);
  // The model holds windows-1251 bytes while the pane works in UTF-8, so texts are converted in
  // both directions.
  dname->SetCommented(Utf8ToCp1251("  # поле имени\r\n"));
  e.ClickNode(NodeOf(dname));
  EXPECT_EQ(e.CommentText(), "# поле имени") << "trimmed";
  e.ClickNode(kRootRow);
  EXPECT_EQ(e.CommentText(), "# поле имени") << "a click on empty space changes nothing";

  // The text is trimmed on its way into the object too, so the outer spaces are not stored.
  e.SetCommentText("  # новое  ");
  EXPECT_EQ(Cp1251ToUtf8(dname->Commented()), "# новое");

  dialogs.Expect("Удалить поле", mrYes);
  e.DeleteRequest(dname, 9);
  // The pane lets go of the object when it is deleted. The text set next stays in the pane but has
  // no object to go to.
  EXPECT_EQ(e.CommentRow(), kRootRow);
  e.SetCommentText("# after the delete");  // would write into the freed field
  EXPECT_EQ(e.CommentText(), "# after the delete");
}

// ---- File commands

TEST_F(TCfgTreeFixture, SaveWritesTheEditedValueAndAReloadDiffersInNothingElse) {
  TScriptedDialogs dialogs;
  const std::string file = dir.File("x.cfg");
  // Works on a copy, because Save writes over the file that was opened.
  std::filesystem::copy_file(TestDataPath("ui/cfgtree.cfg"), file);
  TCfgTreePresenter& e = Open(file);
  TMDODatasetField* dname = dsD().Fields().Items(1);
  ASSERT_TRUE(e.SetText(ValueNode(dname, 2), 1, "Имя клиента"));
  e.Save();
  EXPECT_TRUE(dialogs.Seen.empty()) << (dialogs.Seen.empty() ? "" : dialogs.Seen[0].Text);
  // A width of 0 means that the error pane is closed.
  EXPECT_EQ(e.ErrorPaneWidth(), 0);

  TMetadataTAMBRIX reloaded{GetAppParams()};
  ASSERT_TRUE(reloaded.LoadMetadataForDesigned(file, true, false, false));
  EXPECT_EQ(Cp1251ToUtf8(reloaded.Metadata()->Datasets().Items(0)->Fields().Items(1)->Name), "Имя клиента");
  // Gives both metadata the same name, so the comparison that follows reports a difference only if
  // the save altered something else.
  reloaded.Metadata()->Datasets().Items(0)->Fields().Items(1)->Name = dname->Name = Utf8ToCp1251("Имя");
  TCompareLines l, r;
  EXPECT_TRUE(md().CompareBy(*reloaded.Metadata(), l, r));
}

// A constant's value typed into its "7.5 Значение константы" node is the
// value the saved file holds, not the text the constant was read with.
TEST_F(TCfgTreeFixture, AConstantsEditedValueIsSavedAndReadBack) {
  TScriptedDialogs dialogs;
  const std::string file = dir.File("consts.cfg");
  std::filesystem::copy_file(TestDataPath("../../resources/Sample/Sample.cfg"), file);
  TCfgTreePresenter& e = Open(file);
  TMDOConst* minDate = dsD().Consts().Items(0);
  ASSERT_EQ(minDate->Id, "$MIN_DATE");
  ASSERT_TRUE(e.SetText(ValueNode(minDate, 3), 1, "02.03.1994"));
  e.Save();
  EXPECT_TRUE(dialogs.Seen.empty()) << (dialogs.Seen.empty() ? "" : dialogs.Seen[0].Text);

  TMetadataTAMBRIX reloaded{GetAppParams()};
  ASSERT_TRUE(reloaded.LoadMetadataForDesigned(file, true, false, false));
  const TMDOConst* read = reloaded.Metadata()->Datasets().Items(0)->Consts().Items(0);
  // Both forms are checked: the value the constant holds and the text it was read with from the
  // file.
  EXPECT_EQ(read->StoredValue(), "02.03.1994");
  EXPECT_EQ(read->CfgValue, "02.03.1994");
}

TEST_F(TCfgTreeFixture, ACfgThatFailsTheCheckIsNotSavedButSaveAsWritesIt) {
  TScriptedDialogs dialogs;
  const std::string file = dir.File("x.cfg");
  std::filesystem::copy_file(TestDataPath("ui/cfgtree.cfg"), file);
  // Taken before the editor opens the file, so any write from then on would show as a later time.
  const auto written = std::filesystem::last_write_time(file);
  TCfgTreePresenter& e = Open(file);
  // Two fields of one name: the checker refuses the data set.
  ASSERT_TRUE(e.SetText(ValueNode(dsD().Fields().Items(1), 1), 1, "DKEY"));
  dialogs.Expect("Обнаружены ошибки!", mrOk);
  // The check comes before the writing: on errors the file is left alone and the pane opens with
  // their text.
  e.Save();
  EXPECT_EQ(std::filesystem::last_write_time(file), written) << "nothing written";
  EXPECT_EQ(e.ErrorPaneWidth(), 250);
  EXPECT_NE(e.ErrorPaneText(), "");
  EXPECT_EQ(dialogs.Seen.back().Title, "Конфигурационный файл проверен.");
  EXPECT_EQ(dialogs.Seen.back().Kind, tmkError);

  // The name that the save dialog will return; SaveAs then makes it the current file, as the
  // caption shows.
  files.Answer = dir.File("y.cfg");
  e.SaveAs();
  EXPECT_TRUE(std::filesystem::exists(dir.File("y.cfg"))) << "save as does not check";
  EXPECT_EQ(e.Caption(), "Редактор CFG файлов: " + dir.File("y.cfg"));

  // Gives the field its old name again, so the check finds no duplicate and must close the pane
  // left open by the failed save.
  ASSERT_TRUE(e.SetText(ValueNode(dsD().Fields().Items(1), 1), 1, "DNAME"));
  dialogs.Expect("Ошибок нет!", mrOk);
  e.CheckCommand();
  EXPECT_EQ(e.ErrorPaneWidth(), 0) << "a passed check closes the pane";
}

TEST_F(TCfgTreeFixture, TheEmptyStartShowsTheTemplateAndSaveAsksForAName) {
  TScriptedDialogs dialogs;
  // An empty path makes the editor load the template, and the caption shows no file name.
  TCfgTreePresenter& e = Open("");
  EXPECT_EQ(e.Caption(), "Редактор CFG файлов: (Пусто)");
  EXPECT_FALSE(std::filesystem::exists(dir.File("EMPTY"))) << "the restored template is deleted";
  EXPECT_GT(e.RowCount(kRootRow), 0);
  files.Answer = std::nullopt;  // the save dialog cancelled
  // With the dialog cancelled this writes nothing. The next Save asks again, as the editor still
  // has no file.
  e.Save();
  files.Answer = dir.File("new.cfg");
  e.Save();
  EXPECT_TRUE(std::filesystem::exists(dir.File("new.cfg")));

  // The refusal keeps the current file and caption; the template is loaded after consent alone.
  dialogs.Expect("Все не сохранённые данные будут потеряны!", mrNo);
  e.NewFile();
  EXPECT_EQ(e.Caption(), "Редактор CFG файлов: " + dir.File("new.cfg"));
  dialogs.Expect("Все не сохранённые данные будут потеряны!", mrYes);
  e.NewFile();
  EXPECT_EQ(e.Caption(), "Редактор CFG файлов: (Пусто)");
}

TEST_F(TCfgTreeFixture, TheFormKeepsItsPlacementAndStyle) {
  TCfgTreePresenter& e = Open();
  TCfgTreePresenter::TPlacement p;
  p.Left = 10;
  p.TreeHeight = 300;
  p.StyleName = "Windows10";
  e.SavePlacement(p);
  EXPECT_EQ(settings.Values["FormCfgTree/VS1.Height"], "300");
  // Replaces a single stored value. Loading must fall back to the default for that one and still
  // read the others.
  settings.Values["FormCfgTree/Width"] = "broken";
  const TCfgTreePresenter::TPlacement back = e.LoadPlacement();
  EXPECT_EQ(back.Left, 10);
  EXPECT_EQ(back.Width, 941) << "a damaged value keeps the default";
  EXPECT_EQ(back.StyleName, "Windows10");
}

}  // namespace
}  // namespace zavek
