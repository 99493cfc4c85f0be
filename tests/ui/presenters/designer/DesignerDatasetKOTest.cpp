// The external data-set designer as an administrator and the operation
// designer use it: a new set created and cancelled or kept, properties and
// fields edited, the close questions, the pickers that change nothing, the
// XSD picker and the indexes.
#include <gtest/gtest.h>

#include <deque>

#include "ui/presenters/common/FakeServices.h"
#include "ScriptedDialogs.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Exception.h"
#include "project/ConstList.h"
#include "project/DataSetKO.h"
#include "project/DataSetList.h"
#include "project/FieldAttribute.h"
#include "project/FileSetting.h"
#include "project/IndexList.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/RuleList.h"
#include "project/VarList.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/designer/DesignerDatasetKO.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// A project with empty metadata and one external set "ACC" with three
// fields and no description.
struct TKODesignerFixture {
  // The metadata goes in before the set is added, and the set gets fields but no description, so
  // MDCommentInfo is still null when a test starts. Tests that count descriptions rely on that
  // zero.
  TKODesignerFixture() {
    RegisterProjectClasses();
    Project.MDTambrix().SetMetadata(std::make_unique<TMDOMetadata>(GetAppParams()));
    Set = &Project.AddNewDatasetKO();
    Set->SetMDName("ACC");
    Set->SetMDCaption("Счета");
    // The order matters: NUM is field 0, CLIENT 1 and OPENED 2, and the tests below address the
    // fields by these positions.
    for (const char* f : {"NUM", "CLIENT", "OPENED"}) Set->AddField()->SetMDName(f);
  }
  // Dereferences the pointer unchecked; it holds because the constructor has already given the
  // project its metadata.
  TMDOMetadata& Md() { return *Project.MDTambrix().Metadata(); }
  TTestProject Project;
  // Points into Project, which holds the set, so it is valid only as long as the fixture lives.
  TMDDataSetKO* Set = nullptr;
};

TEST(DesignerDatasetKO, ANewSetReachesTheProjectOnlyWhenKept) {
  TKODesignerFixture f;
  // The fixture already holds one set, so the count serves as a baseline. It is also the position
  // of a set appended later: with sets = 1 the kept one is item 1.
  const int sets = f.Project.ListDSKO().Count();
  // Cancelled: nothing of it stays.
  int result = CreateNewDatasetKO(f.Project, [](TDesignerDatasetKOPresenter& d) {
    // While the window is open the new set already has its identifier and a description, though
    // neither may be left behind after a cancel.
    EXPECT_EQ(d.DataSet().MDName(), "NEW");
    EXPECT_NE(d.Description(), nullptr);
    // PressCancel returns an optional that is empty when the window stays open. Dereferencing it
    // states that the window closes here, and the value becomes the result of CreateNewDatasetKO.
    return *d.PressCancel();
  });
  EXPECT_EQ(result, mrNo);
  EXPECT_EQ(f.Project.ListDSKO().Count(), sets);
  EXPECT_EQ(f.Md().DatasetsKO().GetCount(), 0);

  TScriptedDialogs dialogs;
  // The answer has to be queued before the designer runs, because the question is raised inside
  // PressSave.
  dialogs.Expect("Сохранить изменения?", mrYes);
  result = CreateNewDatasetKO(f.Project, [](TDesignerDatasetKOPresenter& d) {
    d.CommitProperty(51, "Новый набор");
    return *d.PressSave();
  });
  EXPECT_EQ(result, mrOk);
  ASSERT_EQ(f.Project.ListDSKO().Count(), sets + 1);
  ASSERT_EQ(f.Md().DatasetsKO().GetCount(), 1);
  EXPECT_EQ(f.Md().DatasetsKO().Items(0)->Id, "NEW");
  // Compares pointers, not texts: the set must refer to the very description the metadata holds,
  // not to an equal copy.
  EXPECT_EQ(f.Project.ListDSKO().GetItemDSKO(sets)->MDCommentInfo, f.Md().DatasetsKO().Items(0));
}

// A field that lost its external attributes (a project file may hold one)
// is not shown with empty cells: the designer says so and opens not, and
// the metadata gets no description for the set meanwhile.
TEST(DesignerDatasetKO, AFieldWithoutItsExternalAttributesIsReported) {
  // Two ways to lose the external attributes: the first pass puts attributes of the other kind in
  // their place, the second clears the field. Both must end in the same message.
  for (const bool loadedKind : {true, false}) {
    SCOPED_TRACE(loadedKind);
    TKODesignerFixture f;
    TMDField* field = f.Set->GetField(1);
    if (loadedKind)
      field->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    else
      field->Clear();
    // Read before the constructor is tried, so that a description added by an opening that then
    // fails would show up as a difference.
    const int descriptions = f.Md().DatasetsKO().GetCount();
    try {
      TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
      ADD_FAILURE() << "the designer opened";
    } catch (const Exception& e) {
      EXPECT_STREQ(e.what(), "Не найден объект Field.AttributeDSKO");
    }
    EXPECT_EQ(f.Md().DatasetsKO().GetCount(), descriptions);
  }
  TKODesignerFixture whole;
  // The counterpart: the same constructor on an untouched fixture must not throw, which ties the
  // exception above to the damaged field.
  EXPECT_NO_THROW(TDesignerDatasetKOPresenter(*whole.Set, &whole.Md(), TKODesignerMode::Edit));
}

TEST(DesignerDatasetKO, SaveWithoutAChangeGivesNoAndWithOneAsks) {
  struct Case {
    bool Change;
    int Answer;  // to "Сохранить изменения?"; 0: not asked
    std::optional<int> Result;
    const char* CaptionAfter;
  };
  // Result and caption are separate outcomes. "Yes" keeps the new caption and gives mrOk, "No"
  // puts "Счета" back and gives mrNo, while "Cancel" gives no result because the window stays
  // open, and the edited "Вклады" stands.
  const Case cases[] = {{false, 0, mrNo, "Счета"},
                        {true, mrYes, mrOk, "Вклады"},
                        {true, mrNo, mrNo, "Счета"},
                        {true, mrCancel, std::nullopt, "Вклады"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    TKODesignerFixture f;
    TScriptedDialogs dialogs;
    // An answer of 0 queues nothing, so the unchanged case runs without a scripted reply.
    if (c.Answer) dialogs.Expect("Сохранить изменения?", c.Answer);
    // Declared outside the block because the checks after it need the result once the presenter is
    // gone.
    std::optional<int> r;
    {
      // The presenter lives only in this block. The set and the metadata are examined after its
      // destruction, when a description added just for the edit must have been taken away.
      TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
      if (c.Change) d.CommitProperty(51, "Вклады");
      r = d.PressSave();
      EXPECT_EQ(r, c.Result);
    }
    EXPECT_EQ(f.Set->MDCaption(), c.CaptionAfter);
    // The description added for the edit stays only with a kept set.
    EXPECT_EQ(f.Md().DatasetsKO().GetCount(), r == mrOk ? 1 : 0);
    // Also covers the mrCancel case: r is empty there, which does not equal mrOk, so the set must
    // have lost its description even though the caption edit is still in it.
    EXPECT_EQ(f.Set->MDCommentInfo != nullptr, r == mrOk);
  }
}

TEST(DesignerDatasetKO, AMissingIdentifierOrNameKeepsTheWindowOpen) {
  struct Case {
    int Code;
    const char* Message;
  };
  // Each code is blanked in a fresh fixture, so the other property still has its value and just
  // one message can apply.
  for (const Case& c : {Case{50, "Укажите идетификатор набора данных!"}, Case{51, "Укажите наименование набора данных!"}}) {
    TKODesignerFixture f;
    TScriptedDialogs dialogs;
    // The complaint takes the place of the question about saving; no answer to that question is
    // queued.
    dialogs.Expect(c.Message, mrOk);
    TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
    d.CommitProperty(c.Code, "");
    // An empty result means the window did not close. The focus must then be on the row at fault,
    // so the user can type the missing value at once.
    EXPECT_EQ(d.PressSave(), std::nullopt);
    EXPECT_EQ(d.FocusedProperty(), c.Code);
    EXPECT_EQ(TDesignerKOPropertyRows::GroupOf(c.Code), "Характеристика набора данных");
  }
}

TEST(DesignerDatasetKO, PickersCreateNothingAndReturnWhatWasChosen) {
  TKODesignerFixture f;
  TMDItemIndex& index = *f.Set->CollectIndexes().AddItemIndex("IDX");
  // One variable by expression and two by mask in the same collection. The page must filter by
  // kind: kind 1 lists M1 and M2, and its row 1 is M2 although that is the third variable of the
  // index.
  for (auto [name, type] : {std::pair{"E1", trByExpression}, std::pair{"M1", trByMask}, std::pair{"M2", trByMask}}) {
    TMDVar* v = index.CollectVars().AddNewVar(name);
    v->SetVarType(type);
  }
  TScriptedDialogs dialogs;
  // The settings carry data both ways: the page, variable kind and index to show go in, and the
  // chosen object comes back in Selected.
  TDatasetKODesignerSettings s;
  // Main page 2 with index page 3 brings up the variables; IndexVar then picks the kind and
  // IndexNum the index that is focused on opening.
  s.MainPage = 2;
  s.IndexPage = 3;
  s.IndexVar = 1;
  s.IndexNum = 0;
  s.SetButtonsVisible = 1;
  s.ReadOnly = true;
  const int shown = ShowDatasetKODesigner(*f.Set, s, &f.Md(), [](TDesignerDatasetKOPresenter& d) {
    EXPECT_EQ(d.FocusedIndex(), 0);
    EXPECT_EQ(d.IndexVariables(1).size(), 2u);
    d.SetFocusedVariable(1);
    return *d.PressSelect();
  });
  EXPECT_EQ(shown, mrOk);
  ASSERT_NE(s.Selected, nullptr);
  EXPECT_EQ(s.Selected->MDName(), "M2");

  // Handed over by reference and filled by the picker. Rows count from 0 here, so a double click
  // on row 2 yields OPENED.
  TMDObj* chosen = nullptr;
  EXPECT_EQ(SelectDatasetKOField(*f.Set, chosen, &f.Md(), [](TDesignerDatasetKOPresenter& d) {
              EXPECT_TRUE(d.ReadOnly());
              return *d.DoubleClickField(2);
            }),
            mrOk);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->MDName(), "OPENED");
  EXPECT_EQ(SelectDatasetKOField(*f.Set, chosen, &f.Md(),
                                 [](TDesignerDatasetKOPresenter& d) { return *d.PressClose(); }),
            mrCancel);
  // Neither picker gave the set a description nor asked anything.
  EXPECT_EQ(f.Md().DatasetsKO().GetCount(), 0);
  EXPECT_EQ(f.Set->MDCommentInfo, nullptr);
  // The scripted dialogs were installed before the first picker, so this covers all three calls
  // above.
  EXPECT_TRUE(dialogs.Seen.empty());
}

TEST(DesignerDatasetKO, TheIdentifierRowTakesLatinLettersOnly) {
  TKODesignerFixture f;
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  struct Case {
    const char* Typed;
    uint32_t Language;
    std::optional<std::string> Starts;
  };
  // The language is that of the keyboard layout: 1033 is US English, 1049 Russian. A digit may not
  // start an identifier, a Latin letter is raised to upper case, a Cyrillic one is refused even
  // under 1033, and "a" is refused under 1049.
  const Case cases[] = {{"1", 1033, std::nullopt}, {"a", 1033, "A"}, {"Ж", 1033, std::nullopt}, {"a", 1049, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    // An empty result means the key does not start an edit; otherwise the value is the text the
    // editor opens with.
    EXPECT_EQ(d.BeginPropertyEdit(50, TPropertyEditStart::Typed, c.Typed, c.Language), c.Starts);
  }
  // Row 17 holds a number, so here the digit is taken and the letter refused, the reverse of the
  // identifier row.
  EXPECT_EQ(d.BeginPropertyEdit(17, TPropertyEditStart::Typed, "x"), std::nullopt);
  EXPECT_EQ(d.BeginPropertyEdit(17, TPropertyEditStart::Typed, "7"), "7");
}

TEST(DesignerDatasetKO, TheGridHoldsItsRowsInGroupsAndSpaceTogglesAFlag) {
  TKODesignerFixture f;
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  TDesignerKOPropertyRows& rows = d.Properties();
  EXPECT_EQ(rows.RowCount(kRootRow), 7);
  EXPECT_EQ(TDesignerKOPropertyRows::Codes().size(), 30u);
  // The leading space is part of the expected text; code 171 below has none, so the comparison
  // must not trim.
  EXPECT_EQ(TDesignerKOPropertyRows::Descr(31), " Маска обязательного файла");
  EXPECT_EQ(TDesignerKOPropertyRows::Descr(41), " Маска возможного файла");
  EXPECT_EQ(TDesignerKOPropertyRows::Descr(28), " Имя XSD файла, используемого для контроля документов в формате XML");
  EXPECT_EQ(TDesignerKOPropertyRows::Descr(171), "Номер записи с заголовком файла");
  EXPECT_EQ(TDesignerKOPropertyRows::Section(31), "DATAFILEMETADATA\\FILESETTINGS\\FILESOB");
  EXPECT_EQ(TDesignerKOPropertyRows::Section(2), "OLMDATASETKOMETADATA\\DATASETKO");
  // A code is not the number shown in the grid: code 24 appears as "14". Address rows through
  // CodeRow, not by the visible number.
  const TRowKey row14 = TDesignerKOPropertyRows::CodeRow(24);
  EXPECT_EQ(rows.Text(row14, 0), "14");
  EXPECT_EQ(rows.Text(rows.ParentOf(row14), 0), "Характеристики основных файлов");
  // Read from the set rather than assumed, so the checks hold whichever value the flag starts
  // with.
  const bool before = f.Set->FileSetting().fPhysicalIntegrity;
  EXPECT_EQ(rows.Check(row14, 2), before ? ccChecked : ccUnchecked);
  EXPECT_TRUE(d.SpaceOnProperty(24));
  // The toggle goes straight into the set, not into a pending copy. That is why the cancel at the
  // end has to restore the old value.
  EXPECT_EQ(f.Set->FileSetting().fPhysicalIntegrity, !before);
  EXPECT_EQ(rows.Check(row14, 2), before ? ccUnchecked : ccChecked);
  EXPECT_FALSE(d.SpaceOnProperty(12)) << "a text row";
  EXPECT_EQ(d.Caption(), "Внешний набор данных: Счета");
  TScriptedDialogs dialogs;  // "Отмена" asks nothing
  EXPECT_EQ(d.PressCancel(), mrNo);
  EXPECT_TRUE(dialogs.Seen.empty());
  EXPECT_EQ(f.Set->FileSetting().fPhysicalIntegrity, before) << "put back";
}

// Answers the choice of several files; a choice of one is a fault here.
class TXsdFiles final : public IFileChooser {
 public:
  std::optional<std::string> OpenFiles(const std::string& Title, const std::string& Folder,
                                       const std::string& Filter) override {
    // Replaces the previous record, so Asked describes the latest call: title, folder, filter, in
    // that order.
    Asked = {Title, Folder, Filter};
    return Answer;
  }
  std::optional<std::string> OpenFile(const std::string&, const std::string&, const std::string&) override {
    ADD_FAILURE() << "the XSD names are chosen several at once";
    return std::nullopt;
  }
  std::optional<std::string> SaveFile(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  // What the next choice of files returns: full paths separated by line feeds, or nothing for a
  // cancelled dialog.
  std::optional<std::string> Answer;
  std::vector<std::string> Asked;
};

TEST(DesignerDatasetKO, TheXsdPickerJoinsNamesAndRefusesOverLongPaths) {
  TKODesignerFixture f;
  TXsdFiles files;
  const std::string start = "/opt/zavek/Metadata/XSD";
  // The presenter gets the address of the chooser, so the chooser is declared first and is
  // destroyed after it.
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit, &files, start);
  const std::string other = "/data/schemas/b.xsd";
  // One slash, 252 letters and the 6 characters of "/c.xsd" make 1 + 252 + 6 = 259.
  const std::string tooLong = "/" + std::string(252, 'x') + "/c.xsd";  // 259 characters
  ASSERT_EQ(tooLong.size(), 259u);
  files.Answer = start + "/a.xsd\n" + other + "\n" + tooLong;
  TScriptedDialogs dialogs;
  // Only the overlong path is dropped: the message names it, the two other files are still taken,
  // and the call reports success.
  dialogs.Expect("Длина полного пути файла " + tooLong + " превышает допустимое значение.\r\nДанный файл не будет добавлен.",
                 mrOk);
  EXPECT_TRUE(d.PickXsdFiles());
  // Names are joined by "//". A file in the start folder is stored by its bare name, one from
  // elsewhere by its full path, so the three slashes are the separator followed by the leading
  // slash of "/data/schemas/b.xsd".
  EXPECT_EQ(f.Set->FileSetting().FXSDFiles, "a.xsd///data/schemas/b.xsd");
  EXPECT_EQ(files.Asked, (std::vector<std::string>{"Имя XSD файла, используемого для контроля документов в формате XML",
                                                    start, "XSD документ (*.xsd)"}));
  // Cancelled: the field stays.
  files.Answer.reset();
  EXPECT_FALSE(d.PickXsdFiles());
  EXPECT_EQ(f.Set->FileSetting().FXSDFiles, "a.xsd///data/schemas/b.xsd");
}

TEST(DesignerDatasetKO, TheXsdRowsButtonOpensThePickerInTheFolderTheWindowGave) {
  TKODesignerFixture f;
  TXsdFiles files;
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  // This time the folder ends in a slash, whereas the previous test gave it without one. Files in
  // it must still be stored by their bare names.
  d.SetFiles(&files, "/opt/zavek/Metadata/XSD/");
  const std::optional<TEditControlDescr> editor =
      d.Properties().Editor(TDesignerKOPropertyRows::CodeRow(TDesignerDatasetKOPresenter::kCodeXsd), 2);
  // ASSERT rather than EXPECT, since the following lines dereference the optional.
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->Kind, TEditControlDescr::ecButtonedEdit);
  ASSERT_TRUE(editor->OnRightButton);
  files.Answer = "/opt/zavek/Metadata/XSD/a.xsd\n/opt/zavek/Metadata/XSD/b.xsd";
  EXPECT_EQ(editor->OnRightButton({}), "a.xsd//b.xsd");  // the row shows what was taken
  EXPECT_EQ(f.Set->FileSetting().FXSDFiles, "a.xsd//b.xsd");
  ASSERT_EQ(files.Asked.size(), 3u);
  EXPECT_EQ(files.Asked[1], "/opt/zavek/Metadata/XSD/");
  // Cancelled: the row keeps its names.
  files.Answer.reset();
  // The button's return value becomes the row's text, so a cancel has to give back the current
  // names; an empty text would wipe them.
  EXPECT_EQ(editor->OnRightButton({}), "a.xsd//b.xsd");
}

TEST(DesignerDatasetKO, TheTypeFrameKeepsToTheSessionLevelItIsGiven) {
  for (const enumSessionType level : {stLvlKO, stLvlOLM}) {
    SCOPED_TRACE(static_cast<int>(level));
    TKODesignerFixture f;
    // The field is made an integer before the designer opens, so that the two integer controls
    // checked below are the ones in question.
    f.Set->GetField(0)->TypeField = tfINT;
    TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
    // The level is set before the type edit begins. At stLvlKO both integer controls and the apply
    // button are enabled; at stLvlOLM all three are locked.
    d.SetSessionLevel(level);
    d.BeginTypeEdit(0);
    const bool free = level == stLvlKO;
    EXPECT_EQ(d.TypeFrame().Enabled(TDataTypeFrame::dcIntDigits), free);
    EXPECT_EQ(d.TypeFrame().Enabled(TDataTypeFrame::dcIntDim), free);
    EXPECT_EQ(d.TypeFrame().ApplyEnabled(), free);
    // The frame is cancelled before the edit ends, so the pass leaves without applying a type.
    d.TypeFrame().Cancel();
    d.EndTypeEdit();
  }
}

TEST(DesignerDatasetKO, FieldsGoTogetherAfterOneQuestionAndIndexesGetUniqueNames) {
  TKODesignerFixture f;
  // Field 2 is put in the key so that deleting it can show whether a stale key entry stays behind.
  f.Set->AddKeyField(f.Set->GetField(2));
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  {
    TScriptedDialogs dialogs;
    // The number in brackets is the count of selected fields. One answer is queued for all three,
    // so asking per field would not match the script.
    dialogs.Expect("Вы уверены, что хотите удалить выбранные поля(3)?", mrYes);
    EXPECT_TRUE(d.DeleteFields({0, 1, 2}));
  }
  EXPECT_EQ(f.Set->CountField(), 0);
  EXPECT_EQ(f.Set->KeyFieldCount(), 0) << "a deleted key field leaves the key";
  EXPECT_EQ(d.AddIndex().MDName(), "INDEX_001");
  EXPECT_EQ(d.AddIndex().MDName(), "INDEX_002");
  EXPECT_EQ(d.Indexes().CellText(1, TDesignerColumnId::IndexId), "INDEX_002");
  EXPECT_EQ(d.FocusedIndex(), 1) << "the new index is focused with its pages";
  // With the old fields gone, the two new ones become FIELD_001 and FIELD_002 at positions 0 and
  // 1. Moving position 1 up therefore puts FIELD_002 first.
  d.AddField();
  d.AddField();
  EXPECT_FALSE(d.MoveField(1, +1)) << "the last field cannot move down";
  EXPECT_TRUE(d.MoveField(1, -1));
  EXPECT_EQ(f.Set->GetField(0)->MDName(), "FIELD_002");
}

TEST(DesignerDatasetKO, TheImportIsOfferedOutsideAControlSessionOnly) {
  TKODesignerFixture f;
  struct TCase {
    enumSessionType level;
    TKODesignerMode mode;
    bool offered;
  };
  // Level and mode both count: stLvlKO rules the import out even in edit mode, and a field picker
  // has none even at stLvlOLM, where an editor would.
  const TCase cases[] = {{stLvlKO, TKODesignerMode::Edit, false},
                         {stLvlOLM, TKODesignerMode::Edit, true},
                         {stLvlTORV, TKODesignerMode::Edit, true},
                         {stLvlOLM, TKODesignerMode::SelectField, false}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), c.mode);
    d.SetSessionLevel(c.level);
    EXPECT_EQ(d.ImportEnabled(), c.offered);
  }
}

TEST(DesignerDatasetKO, ThePropertyCaptionsHintAtTheirSection) {
  TKODesignerFixture f;
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  const TDesignerKOPropertyRows& rows = d.Properties();
  // Goes through every code the rows declare, so a newly added property without a section fails
  // here.
  for (const int code : TDesignerKOPropertyRows::Codes()) {
    SCOPED_TRACE(code);
    const TRowKey row = TDesignerKOPropertyRows::CodeRow(code);
    EXPECT_EQ(rows.Hint(row, 0), TDesignerKOPropertyRows::Section(code));
    EXPECT_FALSE(rows.Hint(row, 0).empty());
    EXPECT_EQ(rows.Hint(row, 2), "") << "only the caption cell";
  }
  EXPECT_EQ(rows.Hint(rows.Row(kRootRow, 0), 0), "") << "a group row";
}

TEST(DesignerDatasetKO, TheCountRowsTakeDigitsOnly) {
  using P = TDesignerDatasetKOPresenter;
  struct TCase {
    int code;
    const char* typed;
    bool backspace;
    bool refused;
  };
  // Only the count rows 17 and 171 filter keys. Letters, a space and a backspace that comes with
  // no text are refused; a carriage return and an empty text without backspace pass. Row 51 holds
  // text and takes "x".
  const TCase cases[] = {
      {17, "7", false, false},  {17, "x", false, true},   {171, "ж", false, true}, {171, "0", false, false},
      {17, "", true, true},     {17, "\r", false, false}, {17, "", false, false},  {51, "x", false, false},
      {171, " ", false, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.code) + " " + c.typed);
    EXPECT_EQ(P::RefusesKey(c.code, c.typed, c.backspace), c.refused);
  }
  // A pasted text with a letter is not taken either.
  TKODesignerFixture f;
  P d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  d.CommitProperty(17, "12");
  EXPECT_EQ(f.Set->GetValueProperty(17), "12");
  // The stored "12" is the reference value: a refused commit must leave it as it was.
  d.CommitProperty(17, "1a2");
  EXPECT_EQ(f.Set->GetValueProperty(17), "12");
}

TEST(DesignerDatasetKO, AnImportReplacesTheFieldsAndShowsTheGroupsOnce) {
  TKODesignerFixture f;
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  // The second round imports into a designer that is already filled, which is where fields or
  // group rows would pile up: still 1 field and 7 groups.
  for (int round = 0; round < 2; ++round) {
    // The callback changes the set itself, and its return value becomes the result of
    // ImportFromFile; the last check shows that for false.
    EXPECT_TRUE(d.ImportFromFile([](TMDDataSetKO& set) {
      while (set.CountField() > 0) set.GetField(0)->DeleteSelf();
      set.AddField()->SetMDName("FROM_FILE");
      return true;
    }));
  }
  EXPECT_EQ(d.Fields().FlatCount(), 1);
  EXPECT_EQ(d.Properties().RowCount(kRootRow), 7);
  EXPECT_FALSE(d.ImportFromFile([](TMDDataSetKO&) { return false; }));
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

TEST(DesignerDatasetKO, FieldCellsStoreTheirTextsAndAControlCharacterAsItsCode) {
  TKODesignerFixture f;
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  TDesignerKOFieldRows& rows = d.Fields();
  // Grid keys count from 1 and fields from 0, so row 1 is GetField(0), that is NUM.
  const TRowKey first = 1;
  ASSERT_TRUE(rows.SetText(first, TDesignerKOFieldRows::kEmpty, "\t"));
  const TMDFieldAttributeDSKO* a = f.Set->GetField(0)->AttributeDSKO();
  ASSERT_NE(a, nullptr);
  // A single control character is stored by its number, 9 for a tab. An ordinary text sets the
  // code back to -1, which marks that the text itself counts.
  EXPECT_EQ(a->ValPusto.Code, 9);
  EXPECT_EQ(rows.Text(first, TDesignerKOFieldRows::kEmpty), "\t");
  ASSERT_TRUE(rows.SetText(first, TDesignerKOFieldRows::kEmpty, "н/д"));
  EXPECT_EQ(a->ValPusto.Code, -1);
  EXPECT_EQ(rows.Text(first, TDesignerKOFieldRows::kEmpty), "н/д");
  ASSERT_TRUE(rows.SetText(first, TDesignerKOFieldRows::kSynonyms, "да//нет"));
  EXPECT_EQ(rows.Text(first, TDesignerKOFieldRows::kSynonyms), "да//нет");
  EXPECT_FALSE(rows.SetText(first, TDesignerKOFieldRows::kType, "x")) << "the type has its own frame";
  // A text cell's button opens the pop-up editor on its own row, column and
  // text; the number and the type have no editor.
  std::vector<std::string> asked;
  // The callback gets the field's position counted from 0, so grid row 2 arrives as row 1 and the
  // record reads "1/1/CLIENT". Returning nothing stands for a cancelled pop-up.
  rows.OnPopUp = [&](int Row, int Column, const std::string& Current) {
    asked.push_back(std::to_string(Row) + "/" + std::to_string(Column) + "/" + Current);
    return std::optional<std::string>();
  };
  const auto editor = rows.Editor(2, TDesignerKOFieldRows::kId);
  ASSERT_TRUE(editor && editor->OnRightButton);
  EXPECT_EQ(editor->Kind, TEditControlDescr::ecButtonedEdit);
  EXPECT_EQ(editor->OnRightButton({}), "CLIENT") << "cancelled: the old text stays";
  EXPECT_EQ(asked, std::vector<std::string>{"1/1/CLIENT"});
  EXPECT_FALSE(rows.Editor(2, TDesignerKOFieldRows::kNumber));
  EXPECT_FALSE(rows.Editor(2, TDesignerKOFieldRows::kType));
  // The callback refers to the local list, which is destroyed before the presenter that holds
  // these rows; clearing it leaves no dangling reference.
  rows.OnPopUp = nullptr;
  EXPECT_EQ(rows.Bands().size(), 11u);
  EXPECT_EQ(rows.Bands()[3].Title, "4-6");
  // A picker edits nothing.
  TMDObj* chosen = nullptr;
  // The picker opens on the same set while the editor above is still alive; read-only belongs to
  // the presenter, not to the set.
  SelectDatasetKOField(*f.Set, chosen, &f.Md(), [](TDesignerDatasetKOPresenter& p) {
    EXPECT_FALSE(p.Fields().SetText(1, TDesignerKOFieldRows::kName, "x"));
    return mrCancel;
  });
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// Tab runs import, "Сохранить", "Отмена", then the grid row by row and from
// the last row back; a picker has no import and no "Сохранить" to stop at.
TEST(DesignerDatasetKO, TabRunsTheButtonsAndTheGridRowsPassingOverWhatCannotTakeIt) {
  using P = TDesignerDatasetKOPresenter;
  using Pos = P::TKOTabPosition;
  TKODesignerFixture f;
  const std::vector<int> codes = TDesignerKOPropertyRows::Codes();
  // The table indexes the first, second and last code, so a short list must stop the test here.
  ASSERT_GE(codes.size(), 30u);
  struct TCase {
    bool picker;
    Pos at, next;
  };
  const TCase cases[] = {
      {false, {P::tsImport, 0}, {P::tsSave, 0}},
      {false, {P::tsSave, 0}, {P::tsCancel, 0}},
      {false, {P::tsCancel, 0}, {P::tsGrid, codes[0]}},
      {false, {P::tsGrid, codes[0]}, {P::tsGrid, codes[1]}},
      {false, {P::tsGrid, codes.back()}, {P::tsImport, 0}},
      {false, {P::tsGrid, 0}, {P::tsGrid, codes[0]}},  // a group row: the first row
      {true, {P::tsGrid, codes.back()}, {P::tsCancel, 0}},
      {true, {P::tsCancel, 0}, {P::tsGrid, codes[0]}},
  };
  TDesignerDatasetKOPresenter editor(*f.Set, &f.Md(), TKODesignerMode::Edit);
  // Without this level the import would not be offered, and the order could not start at or return
  // to it.
  editor.SetSessionLevel(stLvlOLM);  // where the import is offered
  TDesignerDatasetKOPresenter picker(*f.Set, &f.Md(), TKODesignerMode::SelectField);
  TDatasetKODesignerSettings s;
  s.SetButtonsVisible = 1;
  picker.ApplySettings(s);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.at.Stop) + " " + std::to_string(c.at.Code) + (c.picker ? " picker" : ""));
    // A stop is a pair of place and property code, and the code matters only in the grid. From the
    // last row the editor wraps to the import, the picker to "Отмена".
    EXPECT_EQ((c.picker ? picker : editor).NextTab(c.at), c.next);
  }
}

// The identifier row and the identifier column switch to US English and
// back to the layout the user had; the layout the hook reports decides
// whether a typed key may start the identifier.
TEST(DesignerDatasetKO, TheIdentifierCellsSwitchTheLayoutAndARussianOneSwallowsTheirKeys) {
  TKODesignerFixture f;
  // Records the layouts it is told to load and reports Language as the current one. It is declared
  // before the presenter, which is given its address.
  test::TFakeKeyboardLayout keyboard;
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  d.SetKeyboard(&keyboard);
  EXPECT_EQ(d.KeyboardLanguage(), 1049u);
  d.PropertyFocused(TDesignerDatasetKOPresenter::kCodeId);
  d.PropertyFocused(TDesignerDatasetKOPresenter::kCodeName);
  d.FieldColumnFocused(TDesignerKOFieldRows::kId);
  d.FieldColumnFocused(TDesignerKOFieldRows::kName);
  // Entering an identifier cell loads 00000409, and leaving it brings back the user's 00000419.
  // The property grid and the field grid make one such pair each, hence four entries.
  EXPECT_EQ(keyboard.Layouts, (std::vector<std::string>{"00000409", "00000419", "00000409", "00000419"}));
  // The index page's texts are typed in Russian whatever layout was saved.
  keyboard.Layouts.clear();
  // With English reported as the user's layout, restoring it would load 00000409 again. The
  // expected 00000419 shows that the index page does not restore but sets Russian.
  keyboard.Language = 1033;
  d.IndexCellFocused(true);
  d.IndexCellFocused(false);
  EXPECT_EQ(keyboard.Layouts, (std::vector<std::string>{"00000409", "00000419"}));
  keyboard.Language = 1049;
  EXPECT_EQ(d.BeginPropertyEdit(50, TPropertyEditStart::Typed, "a", d.KeyboardLanguage()), std::nullopt);
  keyboard.Language = 0;  // nothing can tell: English
  EXPECT_EQ(d.BeginPropertyEdit(50, TPropertyEditStart::Typed, "a", d.KeyboardLanguage()), "A");
}

TEST(DesignerDatasetKO, AFieldDroppedOnAnotherGoesBeforeItAndOnItselfStays) {
  struct TCase {
    int from, target;
    bool moved;
    std::vector<std::string> order;
  };
  // The target position is taken before the move. NUM dropped on OPENED (0 onto 2) lands just
  // before it, at position 1 rather than 2. Position 3 lies past the last field, so nothing moves.
  const TCase cases[] = {{2, 0, true, {"OPENED", "NUM", "CLIENT"}},
                         {0, 2, true, {"CLIENT", "NUM", "OPENED"}},
                         {1, 1, false, {"NUM", "CLIENT", "OPENED"}},
                         {1, 3, false, {"NUM", "CLIENT", "OPENED"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " onto " + std::to_string(c.target));
    // A new fixture for each case, because a drop changes the order the next case would start
    // from.
    TKODesignerFixture f;
    TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
    EXPECT_EQ(d.DropField(c.from, c.target), c.moved);
    std::vector<std::string> order;
    for (int i = 0; i < f.Set->CountField(); ++i) order.push_back(f.Set->GetField(i)->MDName());
    EXPECT_EQ(order, c.order);
  }
}

// Leaving without saving puts the indexes back; the index page then shows
// the restored ones, never the objects the copy replaced.
TEST(DesignerDatasetKO, NoAfterIndexEditsRestoresTheIndexesAndRefillsThePage) {
  TKODesignerFixture f;
  TMDItemIndex* kept = f.Set->CollectIndexes().AddItemIndex("IDX");
  kept->CollectVars().AddNewVar("V1")->SetVarType(trByMask);
  TDesignerDatasetKOPresenter d(*f.Set, &f.Md(), TKODesignerMode::Edit);
  // Two edits at different depths, a second variable inside IDX and a second index, so the restore
  // has to bring back the nested collection too.
  AppendItem(d.Variables(1));
  d.AddIndex();
  TScriptedDialogs dialogs;  // "Отмена" asks nothing
  EXPECT_EQ(d.PressCancel(), std::optional<int>(mrNo));
  ASSERT_EQ(f.Set->CollectIndexes().Count(), 1);
  // Fetched anew after the cancel: the restore may have replaced the index objects, so the pointer
  // taken before the designer opened must not be used any more.
  TMDItemIndex* restored = f.Set->CollectIndexes().GetItemIndex(0);
  EXPECT_EQ(d.Indexes().FlatCount(), 1);
  EXPECT_EQ(d.Indexes().Object(0), restored);
  // The page's focus is compared by pointer as well, since a leftover reference to a replaced
  // index would show the same name.
  EXPECT_EQ(d.IndexPage().Focused(), restored);
  ASSERT_EQ(d.Variables(1).FlatCount(), 1);
  EXPECT_EQ(d.Variables(1).CellText(0, TDesignerColumnId::VarId), "V1");
}

}  // namespace
}  // namespace zavek

namespace zavek {
namespace {

// The index-page picker returns the focused row of the page it shows: key
// expressions, constants, variables of the kind asked for, rules.
TEST(DesignerDatasetKO, TheIndexPickerReturnsTheFocusedRowOfItsPage) {
  TKODesignerFixture f;
  TMDItemIndex& index = *f.Set->CollectIndexes().AddItemIndex("IDX");
  index.CollectConsts().AddNewConst("C1");
  index.CollectConsts().AddNewConst("C2");
  index.CollectRules().AddNewRule("R1");
  index.CollectVars().AddNewVar("D1")->SetVarType(trByLibrary);
  struct TCase {
    int page, kind, row;
    const char* chosen;  // nullptr: nothing
  };
  // Kind matters only on page 3: D1 is a variable by trByLibrary, so kind 2 finds it while kind 0
  // has an empty list. Page 0 offers nothing to pick.
  const TCase cases[] = {{2, 0, 1, "C2"}, {4, 0, 0, "R1"}, {3, 2, 0, "D1"}, {3, 0, 0, nullptr}, {0, 0, 0, nullptr}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.page) + "/" + std::to_string(c.kind));
    // Fresh settings for each case, so a Selected left by the previous one cannot pass for a
    // result.
    TDatasetKODesignerSettings s;
    s.MainPage = 2;
    s.IndexPage = c.page;
    s.IndexVar = c.kind;
    s.IndexNum = 0;
    s.SetButtonsVisible = 1;
    s.ReadOnly = true;
    ShowDatasetKODesigner(*f.Set, s, &f.Md(), [&](TDesignerDatasetKOPresenter& d) {
      TDesignerIndexesPage& p = d.IndexPage();
      // Page 0 falls through to the empty expression list, so the focus call below has no row to
      // land on there.
      TDesignerList& list = c.page == 2 ? p.Consts() : c.page == 4 ? p.Rules() : d.Variables(c.kind);
      list.SetFocused(c.row);
      // The window closes with a result even when no object is chosen; the caller learns that from
      // a null Selected.
      return *d.PressSelect();
    });
    if (!c.chosen) {
      EXPECT_EQ(s.Selected, nullptr);
      continue;
    }
    ASSERT_NE(s.Selected, nullptr);
    EXPECT_EQ(s.Selected->MDName(), c.chosen);
  }
}

}  // namespace
}  // namespace zavek
