// The loaded data-set designer as an administrator uses it: opened on a data
// set, its general properties edited in the property grid, fields added,
// moved and deleted, and the window closed by "Сохранить", "Отмена" or the
// close box with the questions a strict script expects.
#include <gtest/gtest.h>

#include "ScriptedDialogs.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "project/DataSet.h"
#include "project/InstanceList.h"
#include "project/ModelFiles.h"
#include "project/SessionMetadata.h"
#include "ui/presenters/designer/DesignerDatasetBase.h"
#include "ui/presenters/designer/DesignerShared.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// A data set "PAY" with two fields, described in the metadata.
struct TDesignerFixture {
  TDesignerFixture() {
    RegisterProjectClasses();
    desc = metadata.Datasets().Add();
    desc->Id = "PAY";
    desc->Name = Utf8ToCp1251("Платежи");
    set.SetMDName("PAY");
    set.SetMDCaption("Платежи");
    for (const char* id : {"DATE_IN", "SUM"}) {
      TMDField* f = set.AddField();
      // The tests read EmptyValue through AttributeDS(), so each field gets its attribute object
      // here, before the designer sees it.
      f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
      f->SetMDName(id);
    }
    set.MDCommentInfo = desc;
  }
  // metadata owns the description and stands before set, so it is destroyed after the set that
  // points into it.
  TMDOMetadata metadata{GetAppParams()};
  TMDODataset* desc = nullptr;
  TMDDatasetBase set;
};

// Gives the order of the fields in the set itself, which can differ from the order of the rows
// shown once the list is sorted.
std::vector<std::string> FieldNames(const TMDDatasetBase& s) {
  std::vector<std::string> names;
  for (int i = 0; i < s.CountField(); ++i) names.push_back(s.GetField(i)->MDName());
  return names;
}

TEST(DesignerDatasetBase, OpensAnUnnamedSetAsNewWithItsOwnDescription) {
  RegisterProjectClasses();
  TMDOMetadata metadata{GetAppParams()};
  TMDDatasetBase set;
  TDesignerDatasetBasePresenter d(set, metadata, false);
  EXPECT_EQ(set.MDName(), "NEW");
  ASSERT_EQ(metadata.Datasets().GetCount(), 1);
  // The set is linked to the one description that opening has added, not to a separate object.
  EXPECT_EQ(set.MDCommentInfo, metadata.Datasets().Items(0));
  EXPECT_EQ(d.Description().Id, "NEW");
  EXPECT_EQ(d.Description().DateFormat, "dd.mm.yyyy");
  // The description has no name yet, so the caption is the bare title without a colon.
  EXPECT_EQ(d.Caption(), "Загружаемый набор данных");
  // The last constructor argument decides whether the tabs are shown; false opens the set without
  // them.
  EXPECT_FALSE(d.ShowTabs());
}

TEST(DesignerDatasetBase, NeverFollowsADescriptionPointerTheMetadataDoesNotOwn) {
  TDesignerFixture fx;
  // A description that is gone (as after an import): the set still points at
  // it, the designer must take the metadata's own one of the set's name.
  auto gone = std::make_unique<TMDODataset>(nullptr, GetAppParams());
  // The pointer is left dangling by the reset below. The designer may compare it with the rows of
  // the metadata, but reading through it would be undefined behaviour.
  fx.set.MDCommentInfo = gone.get();
  gone.reset();
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  // The set is still named "PAY", so the description is found by that identifier and linked anew,
  // and the count below stays at 1.
  EXPECT_EQ(&d.Description(), fx.desc);
  EXPECT_EQ(fx.set.MDCommentInfo, fx.desc);
  EXPECT_EQ(fx.metadata.Datasets().GetCount(), 1);
  EXPECT_EQ(d.Caption(), "Загружаемый набор данных: Платежи");
}

TEST(DesignerDatasetBase, AddsADescriptionWhenTheMetadataHasNone) {
  TDesignerFixture fx;
  fx.set.MDCommentInfo = nullptr;
  // The only description has the identifier "PAY", so after the renaming nothing matches and a
  // second one has to be added.
  fx.set.SetMDName("OTHER");
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  ASSERT_EQ(fx.metadata.Datasets().GetCount(), 2);
  EXPECT_EQ(d.Description().Id, "OTHER");
  // A set with fields keeps them; the description gets none from it.
  EXPECT_EQ(fx.set.CountField(), 2);
}

// ---- Closing

enum class TPress { Save, Cancel, Close };
// One way of closing the window. The fields up to press say what is done, the rest what must come
// of it.
struct TCloseCase {
  const char* name;
  bool edit;              // the caption is changed first
  bool clearId;           // and the identifier emptied
  TPress press;
  const char* question;   // expected question, or nullptr
  // Read only when question is set; the second message is always answered with mrOk.
  int answer;
  const char* second;     // a second expected message, or nullptr
  // An empty optional means that the window stays open, which differs from any modal result.
  std::optional<int> result;
  bool restored;          // once closed, the set equals what it was on opening
};

TEST(DesignerDatasetBase, CloseTable) {
  // Read in pairs, the cases give the rules. Without edits each button ends in mrNo and asks
  // nothing. "Отмена" never asks. With edits, yes gives mrOk, no puts the set back, and cancel
  // keeps the window. An empty identifier stops "Сохранить" before its question, but the close box
  // asks first and checks after a yes.
  const TCloseCase cases[] = {
      {"unchanged save", false, false, TPress::Save, nullptr, 0, nullptr, mrNo, true},
      {"unchanged cancel", false, false, TPress::Cancel, nullptr, 0, nullptr, mrNo, true},
      {"unchanged close box", false, false, TPress::Close, nullptr, 0, nullptr, mrNo, true},
      {"changed save, yes", true, false, TPress::Save, "Сохранить изменения?", mrYes, nullptr, mrOk, false},
      {"changed save, no", true, false, TPress::Save, "Сохранить изменения?", mrNo, nullptr, mrNo, true},
      {"changed save, cancel", true, false, TPress::Save, "Сохранить изменения?", mrCancel, nullptr, std::nullopt,
       false},
      {"changed cancel", true, false, TPress::Cancel, nullptr, 0, nullptr, mrNo, true},
      {"changed close box, cancel", true, false, TPress::Close, "Сохранить изменения?", mrCancel, nullptr,
       std::nullopt, false},
      {"empty id, save", true, true, TPress::Save, "Укажите идетификатор набора данных!", mrOk, nullptr, std::nullopt,
       false},
      {"empty id, close box, yes", true, true, TPress::Close, "Сохранить изменения?", mrYes,
       "Укажите идетификатор набора данных!", std::nullopt, false},
  };
  for (const TCloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    TDesignerFixture fx;
    TScriptedDialogs dialogs;
    // The script is filled before any button is pressed, in the order in which the messages must
    // come.
    if (c.question) dialogs.Expect(c.question, c.answer);
    if (c.second) dialogs.Expect(c.second, mrOk);
    TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
    TMDDatasetBase before;
    // Taken after opening, so restored means equal to the set as the designer opened it, with the
    // changes of opening itself included.
    before.Assign(&fx.set);
    // Property 2 is the name and property 1 the identifier. The name is changed in both kinds of
    // edited case, so the set differs even where the identifier is not emptied.
    if (c.edit) d.CommitProperty(2, "Платежи за май");
    if (c.clearId) d.CommitProperty(1, "");
    std::optional<int> result = c.press == TPress::Save     ? d.PressSave()
                                : c.press == TPress::Cancel ? d.PressCancel()
                                                            : d.PressClose();
    EXPECT_EQ(result, c.result);
    if (!c.question) {
      EXPECT_TRUE(dialogs.Seen.empty());
    }
    // Tests whether there is a result, that is, whether the window closed; the value itself was
    // compared above.
    if (result) {
      EXPECT_EQ(fx.set.Equals(&before), c.restored);
    } else {
      // CommitProperty writes to the description at once, before any saving. That is why a refused
      // close still finds the new name there, and why a cancel has to put the old one back.
      EXPECT_EQ(fx.desc->Name, Utf8ToCp1251("Платежи за май"));  // the window stays with its edits
    }
    if (c.clearId) {
      // A refusal for a missing value moves the focus to the row that needs it.
      EXPECT_EQ(d.FocusedProperty(), 1);
    }
    if (c.restored) {
      EXPECT_EQ(fx.desc->Name, Utf8ToCp1251("Платежи"));
    }
    if (result == mrOk) {
      // Saving carries the name from the description to the caption of the set, turning CP1251
      // back into UTF-8.
      EXPECT_EQ(fx.set.MDCaption(), "Платежи за май");
    }
  }
}

TEST(DesignerDatasetBase, EmptyNameIsAskedForAfterTheIdentifier) {
  TDesignerFixture fx;
  TScriptedDialogs dialogs;
  // The identifier is still "PAY" and passes its check, so the missing name is the only message.
  // The strict script would fail on any question after it.
  dialogs.Expect("Укажите наименование набора данных!", mrOk);
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  d.CommitProperty(2, "");
  EXPECT_EQ(d.PressSave(), std::nullopt);
  EXPECT_EQ(d.FocusedProperty(), 2);
}

TEST(DesignerDatasetBase, ANewSetSavedUnchangedEndsAsNotSaved) {
  RegisterProjectClasses();
  TMDOMetadata metadata{GetAppParams()};
  TMDDatasetBase set;
  // The set has a caption but no identifier. What opening fills in by itself must not count as an
  // edit, or the save below would ask.
  set.SetMDCaption("Новый");
  TScriptedDialogs dialogs;
  TDesignerDatasetBasePresenter d(set, metadata, true);
  // Nothing was edited, so nothing is compared or asked: the editor sees 7
  // and drops the set.
  EXPECT_EQ(d.PressSave(), mrNo);
  EXPECT_TRUE(dialogs.Seen.empty());
}

TEST(DesignerDatasetBase, AKeptEditTellsTheDataSetViewsEditedOrAdded) {
  // The flag given on opening also picks the message: with tabs the views hear auEdit, without
  // them auAdd.
  for (bool tabs : {true, false}) {
    SCOPED_TRACE(tabs);
    TDesignerFixture fx;
    TMDCarrierSession session;
    std::vector<std::pair<TMDObj*, TActUpdate>> told;
    int view = 0;
    // The address of a local variable stands for the view, and the callback only records what it
    // is told. The other two handlers are left out.
    session.ControlListDS().AppendControlItem(
        &view, [&](TMDObj* Sender, TActUpdate Effect) { told.emplace_back(Sender, Effect); }, nullptr, nullptr);
    TDesignerDatasetBasePresenter d(fx.set, fx.metadata, tabs);
    // The message is sent by this call alone; no button has been pressed, so it does not depend on
    // the edits.
    d.NotifySaved(&session);
    // Stops the test here if nothing was told, since the next lines read the first entry.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].first, &fx.set);
    EXPECT_EQ(told[0].second, tabs ? auEdit : auAdd);
  }
}

// ---- Property grid

TEST(DesignerDatasetBase, PropertyGridShowsFourGroupsOfFifteenRows) {
  TDesignerFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerPropertyRows& rows = d.Properties();
  ASSERT_EQ(rows.RowCount(kRootRow), 4);
  EXPECT_EQ(rows.Text(rows.Row(kRootRow, 0), 0), "Характеристика набора данных");
  EXPECT_TRUE(rows.Bold(rows.Row(kRootRow, 0), 0));
  std::vector<int> order;
  int total = 0;
  for (int g = 0; g < 4; ++g) {
    // Walks the tree from each group to its rows and checks that ParentOf and IndexOf lead back to
    // where Row came from. A grid needs the two directions to agree.
    const TRowKey group = rows.Row(kRootRow, g);
    for (int i = 0; i < rows.RowCount(group); ++i) {
      const TRowKey r = rows.Row(group, i);
      EXPECT_EQ(rows.ParentOf(r), group);
      EXPECT_EQ(rows.IndexOf(r), i);
      order.push_back(TDesignerPropertyRows::PropertyOf(r));
      ++total;
    }
  }
  EXPECT_EQ(total, 15);
  // The numbers are those of the properties, not of the places: 12 to 15 are shown right after 4,
  // and 5 comes only after them. Code that needs a row must therefore go through PropertyRow.
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 12, 13, 14, 15, 5, 11, 6, 10, 7, 8, 9}));
  EXPECT_EQ(TDesignerPropertyRows::Descr(1), " Идентификатор описания загружаемого набора данных");
  EXPECT_EQ(TDesignerPropertyRows::Descr(15),
            " Значение для замены символов в значении поля ЗНД, совпадающих с разделителем полей ЗНД");
  // PropertyRow finds the row by the number of its property, whatever group it stands in.
  const TRowKey id = TDesignerPropertyRows::PropertyRow(1);
  EXPECT_EQ(rows.Text(id, 0), "1");
  EXPECT_EQ(rows.Text(id, 2), "PAY");
  EXPECT_EQ(rows.ValueText(14), " ");  // an empty value shows one blank
  // The name column has no editor; values are edited in column 2.
  EXPECT_FALSE(rows.Editor(id, 1));
  // Stops the test if there is no editor, as the next line reads its items.
  ASSERT_TRUE(rows.Editor(TDesignerPropertyRows::PropertyRow(4), 2));
  EXPECT_EQ(rows.Editor(TDesignerPropertyRows::PropertyRow(4), 2)->Items.back().Text, "<Отсутствует>");
}

TEST(DesignerDatasetBase, CommitTable) {
  // A text committed to a property row, what must then hold for the description, and whether it
  // counts as an edit.
  struct TCase {
    int row;
    const char* text;
    std::function<bool(const TMDODataset&)> holds;
    bool counts;
  };
  // A list row takes only the full text of an item: "65001" alone is no match, so the code page
  // stays and no edit counts. For the decimal separator ",;" keeps just the comma, and an empty
  // text gives '\0'. The written characters \r\n become a real carriage return and line feed.
  const TCase cases[] = {
      {1, "PAY2", [](const TMDODataset& x) { return x.Id == "PAY2"; }, true},
      {3, "<Отсутствует>", [](const TMDODataset& x) { return x.UsingVersion == 2; }, true},
      {3, "В - Вспомогательная информация.", [](const TMDODataset& x) { return x.UsingVersion == 1; }, true},
      {3, "nothing like it", [](const TMDODataset& x) { return x.UsingVersion == uvNONE; }, false},
      {4, "<Отсутствует>", [](const TMDODataset& x) { return x.TypeDataset == 4; }, true},
      {4, "ЭД - Электронный документ неизвестной структуры.", [](const TMDODataset& x) { return x.TypeDataset == 3; },
       true},
      {5, "\\r\\n", [](const TMDODataset& x) { return x.DelimRecords == "\r\n"; }, true},
      {10, "", [](const TMDODataset& x) { return x.DecimalSep == '\0'; }, true},
      {10, ",;", [](const TMDODataset& x) { return x.DecimalSep == ','; }, true},
      {11, "65001 - UTF-8(юникод)", [](const TMDODataset& x) { return x.PageCode == pcUTF8; }, true},
      {11, "65001", [](const TMDODataset& x) { return x.PageCode == pcWIN1251; }, false},
      {12, "1 - Альтернативная критичность сообщений", [](const TMDODataset& x) { return x.CriticalUses == cusUserSet; },
       true},
      {13, "DBALL - Прямая загрузка в базу с сохранением выходной информации в файл",
       [](const TMDODataset& x) { return x.OutDirect() == odrDBAll; }, true},
      {14, "\"", [](const TMDODataset& x) { return x.FramingValue == "\""; }, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + c.text);
    // Each case gets a fresh fixture, so its edit count starts from 0 and no value is left from
    // the case before.
    TDesignerFixture fx;
    fx.desc->UsingVersion = uvNONE;
    TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
    // Set again after opening, because opening copies properties of the set into the description
    // and could replace the value given above. The case with the unknown text needs a known start
    // value to show that nothing was changed.
    d.Description().UsingVersion = uvNONE;
    d.CommitProperty(c.row, c.text);
    EXPECT_TRUE(c.holds(d.Description()));
    EXPECT_EQ(d.Edits(), c.counts ? 1 : 0);
  }
}

TEST(DesignerDatasetBase, ThePropertyNumbersHintAtTheirSection) {
  TDesignerFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  const TDesignerPropertyRows& rows = d.Properties();
  // Takes the first and the last property and one between them, each from its own row key.
  for (const int property : {1, 7, 15}) {
    SCOPED_TRACE(property);
    // Only the number column has the hint; the value column gives an empty text.
    EXPECT_EQ(rows.Hint(TDesignerPropertyRows::PropertyRow(property), 0), "OLMDATASETMETADATA\\DATASET");
    EXPECT_EQ(rows.Hint(TDesignerPropertyRows::PropertyRow(property), 2), "");
  }
}

TEST(DesignerDatasetBase, RowTwoSetsTheCaption) {
  TDesignerFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  d.CommitProperty(2, "Счета");
  EXPECT_EQ(d.Caption(), "Загружаемый набор данных: Счета");
  // With an empty name the caption loses the colon as well, and does not end in ": ".
  d.CommitProperty(2, "");
  EXPECT_EQ(d.Caption(), "Загружаемый набор данных");
}

TEST(DesignerDatasetBase, EditStartsByKeyF2OrDelete) {
  TDesignerFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  using E = TPropertyEditStart;
  // language is the keyboard layout at the moment of typing. text is what the editor opens with;
  // an empty optional means that it does not open, which is not the same as opening with an empty
  // text.
  struct TCase {
    int row;
    E how;
    const char* typed;
    uint32_t language;
    std::optional<std::string> text;
  };
  // F2 and a click keep the value, Delete opens an empty editor, and a typed character replaces
  // the value. On the identifier row a Latin letter becomes a capital, "a" giving "A", while a
  // digit or a Cyrillic letter opens nothing. The name row takes the Cyrillic letter as it is.
  const TCase cases[] = {
      {1, E::F2, "", kLangEnglish, "PAY"},
      {1, E::Click, "", kLangEnglish, "PAY"},
      {1, E::Delete, "", kLangEnglish, ""},
      {1, E::Typed, "a", kLangEnglish, "A"},
      {1, E::Typed, "1", kLangEnglish, std::nullopt},
      {1, E::Typed, "ж", kLangEnglish, std::nullopt},
      {1, E::Typed, "a", kLangRussian, std::nullopt},  // swallowed on that row
      {2, E::Typed, "ж", kLangRussian, "ж"},
      {2, E::F2, "", kLangEnglish, "Платежи"},
      {7, E::F2, "", kLangEnglish, "dd.mm.yyyy"},
  };
  // Gives property 7 a known value for the last case, whatever it held on opening.
  d.CommitProperty(7, "dd.mm.yyyy");
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + " " + c.typed);
    EXPECT_EQ(d.BeginPropertyEdit(c.row, c.how, c.typed, c.language), c.text);
  }
  // Inside the identifier editor a digit is refused while all is selected.
  EXPECT_EQ(TDesignerDatasetBasePresenter::FilterIdentifierTyped("7", true), std::nullopt);
  // With part of the text kept, the digit follows other characters. With everything selected it
  // would become the first one, which an identifier does not allow.
  EXPECT_EQ(TDesignerDatasetBasePresenter::FilterIdentifierTyped("7", false), "7");
}

// Takes the place of the real keyboard and keeps each layout asked for in order, so a test can
// check the switches without touching the system.
class TRecordingKeyboard final : public IKeyboardLayout {
 public:
  void Activate(const std::string& LayoutId) override { Layouts.push_back(LayoutId); }
  std::vector<std::string> Layouts;
};

TEST(DesignerDatasetBase, IdentifierRowSwitchesToEnglishAndBack) {
  TDesignerFixture fx;
  // Declared before the presenter, which gets only a pointer to it, so it is destroyed after the
  // presenter.
  TRecordingKeyboard keyboard;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true, &keyboard);
  // The second argument is the layout in use. Russian is remembered as row 1 takes the focus, and
  // row 2 brings it back although the layout in use is English by then: 00000409 is the English
  // layout, 00000419 the Russian one.
  d.PropertyFocused(1, kLangRussian);
  d.PropertyFocused(2, kLangEnglish);
  EXPECT_EQ(keyboard.Layouts, (std::vector<std::string>{"00000409", "00000419"}));
}

// ---- Fields

TEST(DesignerDatasetBase, NewFieldsAreNamedUniquelyAsDates) {
  TDesignerFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  // The reference is used after the next AddField, so adding a field must leave the earlier field
  // objects where they are.
  TMDField& a = d.AddField();
  TMDField& b = d.AddField();
  EXPECT_EQ(a.MDName(), "FIELD_001");
  EXPECT_EQ(b.MDName(), "FIELD_002");
  EXPECT_EQ(a.TypeField, 0);
  EXPECT_EQ(d.Fields().FlatCount(), 4);
  // Rows are numbered from 1. The fixture brings two fields, so the second new one is row 4,
  // although it is named FIELD_002.
  EXPECT_EQ(d.Fields().Text(4, 0), "4");
  EXPECT_EQ(d.Fields().Text(4, 1), "FIELD_002");
  EXPECT_EQ(d.Edits(), 2);
}

TEST(DesignerDatasetBase, DeletingSelectedFieldsAsksOnce) {
  TDesignerFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  d.AddField();
  {
    // The script lives in its own block, so its one question belongs to this deletion and not to
    // the next.
    TScriptedDialogs dialogs;
    // Several fields are counted in one question; a single one is named in it, as the second half
    // shows.
    dialogs.Expect("Вы уверены, что хотите удалить выбранные поля(3)?", mrYes);
    // The places come unsorted and all mean the list as it was before the call. Deleting one by
    // one in the given order would go wrong: after 2 and 0 only one field is left, and place 1 no
    // longer exists.
    EXPECT_TRUE(d.DeleteFields({2, 0, 1}));
  }
  EXPECT_EQ(fx.set.CountField(), 0);
  // With the list empty the name FIELD_001 is free again and is reused.
  d.AddField();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect("Вы уверены, что хотите удалить \"FIELD_001\"?", mrNo);
    EXPECT_FALSE(d.DeleteFields({0}));
  }
  EXPECT_EQ(fx.set.CountField(), 1);
}

TEST(DesignerDatasetBase, FieldsMoveWithinTheList) {
  TDesignerFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  // The second argument is the step, -1 up and +1 down; the first field has no place above it.
  EXPECT_FALSE(d.CanMoveField(0, -1));
  EXPECT_FALSE(d.CanMoveField(1, +1));  // the last field cannot move down
  // A refused move returns false and must leave the order alone, or the next move would give
  // another result.
  EXPECT_FALSE(d.MoveField(1, +1));
  EXPECT_TRUE(d.MoveField(1, -1));
  EXPECT_EQ(FieldNames(fx.set), (std::vector<std::string>{"SUM", "DATE_IN"}));
  TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrNo);
  EXPECT_EQ(d.PressClose(), mrNo);
  // The answer no puts back the order as well as the values.
  EXPECT_EQ(FieldNames(fx.set), (std::vector<std::string>{"DATE_IN", "SUM"}));
}

TEST(DesignerDatasetBase, RequiredBoxIsAnEditThatCancelPutsBack) {
  TDesignerFixture fx;
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerFieldRows& rows = d.Fields();
  // The column is looked up by its title, so the test holds if columns are moved. -1 stays when
  // none has that title, and the assertion then stops before it is used as an index.
  int required = -1;
  for (int c = 0; c < rows.ColumnCount(); ++c)
    if (rows.Column(c).Title == "Обязательность поля") required = c;
  ASSERT_GE(required, 0);
  EXPECT_FALSE(rows.SetCheck(1, 0, true));  // "№" has no box
  // Row 2 is the second field, SUM, which the set keeps at index 1.
  EXPECT_TRUE(rows.SetCheck(2, required, true));
  EXPECT_EQ(rows.Check(2, required), ccChecked);
  // A ticked box is stored as EmptyValue == true, so the flag means that the field is required.
  EXPECT_TRUE(fx.set.GetField(1)->AttributeDS()->EmptyValue);
  // The refused click on the number column counted nothing, so this is the edit of the box alone.
  EXPECT_EQ(d.Edits(), 1);
  TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrNo);
  EXPECT_EQ(d.PressClose(), mrNo);
  // The box was written to the field at once, so closing without saving has to undo it in the set.
  EXPECT_FALSE(fx.set.GetField(1)->AttributeDS()->EmptyValue);
}

TEST(DesignerDatasetBase, AHeaderClickSortsTheRowsAndLeavesTheFieldsInPlace) {
  TDesignerFixture fx;  // DATE_IN, SUM
  // AMOUNT is added last but sorts first by identifier, so the order shown and the order in the
  // set really differ.
  fx.set.AddField()->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
  fx.set.GetField(2)->SetMDName("AMOUNT");
  fx.set.GetField(1)->AttributeDS()->EmptyValue = true;  // SUM is required
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  TDesignerFieldRows& rows = d.Fields();
  // Reads one column from top to bottom; r + 1 is there because the rows are numbered from 1.
  const auto shown = [&](TDesignerFieldRows::TFieldColumn c) {
    std::vector<std::string> texts;
    for (int r = 0; r < rows.FlatCount(); ++r) texts.push_back(rows.Text(r + 1, TDesignerFieldRows::ColumnOf(c)));
    return texts;
  };
  const int id = TDesignerFieldRows::ColumnOf(TDesignerFieldRows::fcolId);
  ASSERT_TRUE(rows.HeaderClick(id));
  // The three names in rising order. Their numbers below read 3, 1, 2, as each row keeps the place
  // of its field in the set.
  EXPECT_EQ(shown(TDesignerFieldRows::fcolId), (std::vector<std::string>{"AMOUNT", "DATE_IN", "SUM"}));
  EXPECT_EQ(shown(TDesignerFieldRows::fcolNumber), (std::vector<std::string>{"3", "1", "2"}));  // their places
  // Sorting concerns the view alone; the set, and so what would be saved, keeps its order.
  EXPECT_EQ(FieldNames(fx.set), (std::vector<std::string>{"DATE_IN", "SUM", "AMOUNT"}));
  EXPECT_FALSE(d.CanMoveField(1, -1)) << "no move by place among sorted rows";
  ASSERT_TRUE(rows.HeaderClick(id));  // the same column again turns the order
  EXPECT_EQ(shown(TDesignerFieldRows::fcolId), (std::vector<std::string>{"SUM", "DATE_IN", "AMOUNT"}));
  // A ticked box sorts after an empty one.
  ASSERT_TRUE(rows.HeaderClick(TDesignerFieldRows::ColumnOf(TDesignerFieldRows::fcolRequired)));
  // SUM is the only required field and comes last. The two unticked rows stand in the order of
  // their places, 1 and 3.
  EXPECT_EQ(shown(TDesignerFieldRows::fcolId), (std::vector<std::string>{"DATE_IN", "AMOUNT", "SUM"}));
  // The row's field, not the field of the row's number, is deleted.
  ASSERT_TRUE(rows.HeaderClick(id));
  TScriptedDialogs dialogs;
  dialogs.Expect("Вы уверены, что хотите удалить \"AMOUNT\"?", mrYes);
  // Row 0 shows AMOUNT, which is the field at index 2. Taking the row number as the place in the
  // set would delete DATE_IN.
  EXPECT_TRUE(d.DeleteFields({0}));
  EXPECT_EQ(FieldNames(fx.set), (std::vector<std::string>{"DATE_IN", "SUM"}));
  EXPECT_EQ(shown(TDesignerFieldRows::fcolId), (std::vector<std::string>{"DATE_IN", "SUM"}));
}

// Each value is passed with its row as the second key. The values 3 and 1 stand twice in the
// array, so pairs such as rows 0 and 2 are told apart by the row alone.
TEST(DesignerDatasetBase, SortingByNumberNeverCallsTwoRowsEqual) {
  const int numbers[] = {3, 1, 3, 2, 1};
  for (int a = 0; a < 5; ++a)
    for (int b = 0; b < 5; ++b) {
      const int ab = TDesignerDatasetBasePresenter::CompareFieldRows(numbers[a], a, numbers[b], b);
      const int ba = TDesignerDatasetBasePresenter::CompareFieldRows(numbers[b], b, numbers[a], a);
      // Swapping the two rows must turn the sign, or the order would depend on which one is asked
      // about first.
      EXPECT_EQ(ab, -ba);
      // Only a row compared with itself gives 0, so rows with equal values have a fixed order too.
      EXPECT_EQ(ab == 0, a == b);
    }
}

TEST(DesignerDatasetBase, SavedFieldsReachTheDescription) {
  TDesignerFixture fx;
  TScriptedDialogs dialogs;
  dialogs.Expect("Сохранить изменения?", mrYes);
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  // AddField counts the edit that makes the save ask. The caption is set on the field directly,
  // past the presenter, and is still picked up when the fields are copied.
  d.AddField().SetMDCaption("Дата выдачи");
  EXPECT_EQ(d.PressSave(), mrOk);
  // The description started without field rows; saving gives it one for each field, the two of the
  // fixture included.
  ASSERT_EQ(fx.desc->Fields().GetCount(), 3);
  EXPECT_EQ(fx.desc->Fields().Items(2)->Id, "FIELD_001");
  EXPECT_EQ(fx.desc->Fields().Items(2)->Name, Utf8ToCp1251("Дата выдачи"));
}

// A set whose fields were reordered, renamed, added and pointed elsewhere
// since its description rows were made: the copy back makes one row per
// field in the set's order, each with the comments of the row its field
// pointed at (none for a field without one in the list), and every field
// points at its own new row.
TEST(DesignerDatasetBase, ACopyBackFollowsTheFieldsAndKeepsTheCommentsOfTheirRows) {
  TMDOMetadata metadata{GetAppParams()};
  TMDODataset& desc = *metadata.Datasets().Add();
  desc.Id = "PAY";
  // Keeps the rows as they are made, so the cases below can point at them by index.
  std::vector<TMDODatasetField*> row;
  for (const char* id : {"A", "B", "C", "D", "E"}) {
    TMDODatasetField* r = desc.Fields().Add();
    r->Id = id;
    r->AddMDComments({std::string("# ") + id, "#"}, ecdSect);
    r->AddMDComments({std::string("; ") + id}, ecdAttr);
    row.push_back(r);
  }
  // A description outside the metadata. Its field row is a valid object, but it is not in the list
  // being copied to.
  TMDODataset other(nullptr, GetAppParams());
  TMDODatasetField* foreign = other.Fields().Add();
  foreign->AddMDComments({"# foreign"}, ecdSect);

  struct TCase {
    const char* Name;
    // The row the field points at before the copy, nullptr for none.
    TCommentedObject* Row;
    const char* Sect;  // expected section comments of the new row
    const char* Attr;
  };
  // Covers a changed order (E before A), a new name (C_NEW keeps the comments of C), two fields on
  // one row (B and B_TOO both get those of B), a field without a row and one pointing outside. No
  // field points at D, so seven rows replace the five and D is gone.
  const std::vector<TCase> cases = {
      {"E", row[4], "# E\r\n#", "; E"},   {"A", row[0], "# A\r\n#", "; A"},
      {"C_NEW", row[2], "# C\r\n#", "; C"}, {"B", row[1], "# B\r\n#", "; B"},
      {"B_TOO", row[1], "# B\r\n#", "; B"}, {"NEW", nullptr, "", ""},
      {"GONE", foreign, "", ""},
  };
  TMDDatasetBase set;
  for (const TCase& c : cases) {
    TMDField* f = set.AddField();
    f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    f->SetMDName(c.Name);
    f->SetMDCaption(std::string("Поле ") + c.Name);
    // Comments are found through this pointer and not by name; otherwise C_NEW would lose those of
    // C.
    f->MDCommentInfo = c.Row;
  }

  // From here on only the names and the expected comments of the cases are read, not their Row,
  // because the copy puts new rows in place of the old ones.
  TDesignerDatasetBasePresenter::CopyToMD(desc, set);

  ASSERT_EQ(desc.Fields().GetCount(), static_cast<int>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    const TMDODatasetField& d = *desc.Fields().Items(static_cast<int>(i));
    EXPECT_EQ(d.Id, cases[i].Name);
    EXPECT_EQ(d.Name, Utf8ToCp1251(std::string("Поле ") + cases[i].Name));
    // NPP is the place counted from 1, so it follows the new order: E, the last row before, now
    // has 1.
    EXPECT_EQ(d.NPP, static_cast<int>(i) + 1);
    // Several comment lines come back as one text joined by "\r\n", with no line break at the end.
    EXPECT_EQ(d.GetComments(ecdSect), cases[i].Sect);
    EXPECT_EQ(d.GetComments(ecdAttr), cases[i].Attr);
    // Each field points at its own row. B and B_TOO, which shared one, now have two separate rows
    // with equal comments.
    EXPECT_EQ(set.GetField(static_cast<int>(i))->MDCommentInfo, &d);
  }
  // A second copy over its own rows changes nothing.
  TDesignerDatasetBasePresenter::CopyToMD(desc, set);
  // The fields now point into the list that is being rebuilt, so the comments have to be taken
  // over before the old rows go.
  ASSERT_EQ(desc.Fields().GetCount(), static_cast<int>(cases.size()));
  EXPECT_EQ(desc.Fields().Items(2)->GetComments(ecdSect), "# C\r\n#");
  // Row 6 is GONE; the comment of the outside row must not come in on the second copy either.
  EXPECT_EQ(desc.Fields().Items(6)->GetComments(ecdSect), "");
}

// "Отмена" puts the description back as it was, and every field points at
// the row it pointed at before, not at a copy that is gone nor at nothing:
// else the next save would drop the comment lines of the rows. A field that
// pointed outside the list finds the first row of its identifier.
TEST(DesignerDatasetBase, CancelPointsEveryFieldAtTheRowItPointedAtBefore) {
  RegisterProjectClasses();
  TMDOMetadata metadata{GetAppParams()};
  TMDODataset& desc = *metadata.Datasets().Add();
  desc.Id = "PAY";
  TMDDatasetBase set;
  set.SetMDName("PAY");
  set.MDCommentInfo = &desc;
  // "A" stands here twice, at 0 and 2, so a search by identifier alone cannot tell the two rows
  // apart.
  for (const char* id : {"A", "B", "A", "C", "E"}) {
    TMDODatasetField* r = desc.Fields().Add();
    r->Id = id;
    r->AddMDComments({std::string("# ") + id}, ecdSect);
  }
  TMDODataset other(nullptr, GetAppParams());
  TMDODatasetField* foreign = other.Fields().Add();
  struct TCase {
    const char* Name;
    TCommentedObject* Before;
    // Kept as an index and not as a pointer, since the rows put back may be other objects than
    // those of Before.
    int After;  // the row of the description put back; -1 none
  };
  // The field A points at the second "A" and must return to index 2, where a search by name would
  // give 0. E points outside and is found by name at 4, and D has no row of its name and ends with
  // nothing. LOOSE pointed at nothing and stays so.
  const std::vector<TCase> cases = {
      {"C", desc.Fields().Items(3), 3}, {"A", desc.Fields().Items(2), 2}, {"B", desc.Fields().Items(1), 1},
      {"LOOSE", nullptr, -1},           {"E", foreign, 4},                {"D", foreign, -1},
  };
  for (const TCase& c : cases) {
    TMDField* f = set.AddField();
    f->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    f->SetMDName(c.Name);
    f->MDCommentInfo = c.Before;
  }
  // Both ways run over the same set, one after the other. The second starts from the pointers the
  // first has left, so an error there would show twice.
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "Отмена" : "closed unchanged");
    {
      // The presenter is gone before the checks start, so a pointer into a copy that it held would
      // not match any row of the description.
      TDesignerDatasetBasePresenter d(set, metadata, true);
      if (cancel) {
        // Moves LOOSE above B and then adds a field, so the cancel has to undo both a changed
        // order and a changed count.
        EXPECT_TRUE(d.MoveField(3, -1));
        d.AddField();
        EXPECT_EQ(d.PressCancel(), mrNo);
      } else {
        EXPECT_EQ(d.PressClose(), mrNo);
      }
    }
    // The set has six fields but the description keeps its five rows: closing without saving must
    // not make one per field.
    ASSERT_EQ(desc.Fields().GetCount(), 5);
    ASSERT_EQ(set.CountField(), static_cast<int>(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(i);
      const int after = cases[i].After;
      EXPECT_EQ(set.GetField(static_cast<int>(i))->MDName(), cases[i].Name);
      // The row is looked up in the description as it is now, so the comparison holds even if the
      // rows were made anew.
      EXPECT_EQ(set.GetField(static_cast<int>(i))->MDCommentInfo, after < 0 ? nullptr : desc.Fields().Items(after));
    }
    EXPECT_EQ(desc.Fields().Items(2)->GetComments(ecdSect), "# A");
    // The foreign rows are found by identifier from now on.
    set.GetField(4)->MDCommentInfo = desc.Fields().Items(4);
  }
}

TEST(DesignerDatasetBase, DelimitersStayRawInTheDescription) {
  TDesignerFixture fx;
  // The set holds the written form, four characters with two backslashes, and the description the
  // two control characters themselves.
  fx.set.DelimRecords = "\\r\\n";
  fx.set.DelimFields = "\\t";
  TDesignerDatasetBasePresenter d(fx.set, fx.metadata, true);
  // Opening has already turned the written form into real characters, before any property is
  // committed.
  EXPECT_EQ(fx.desc->DelimRecords, "\r\n");
  EXPECT_EQ(fx.desc->DelimFields, "\t");
  // The grid turns them back into the written form, as raw line ends could not be seen or typed in
  // a cell.
  EXPECT_EQ(d.Properties().ValueText(5), "\\r\\n");
  // Copying to the description must leave the delimiters of the set in their written form; turned
  // into raw characters there, they would no longer match what the grid shows.
  TDesignerDatasetBasePresenter::CopyToMD(*fx.desc, fx.set);
  EXPECT_EQ(fx.set.DelimRecords, "\\r\\n");
}

TEST(DesignerDatasetBase, CodeCellsGiveMessageCodes) {
  struct TCase {
    const char* text;
    int code;
  };
  // The code is the number before the dash, with or without blanks around it: "10001 - Нет даты"
  // gives 10001. "-1" is a number itself and is not split at its dash. An empty text and "Пусто"
  // mean no code, -1, while a text that does not start with a number gives 0.
  const TCase cases[] = {{"-1", -1},  {"Пусто", -1}, {"", -1},      {"10001 - Нет даты", 10001},
                         {"42", 42},  {"x - y", 0},  {"abc", 0},    {"10002-z", 10002}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CodeFromComboText(c.text), c.code);
  }
}

}  // namespace
}  // namespace zavek
