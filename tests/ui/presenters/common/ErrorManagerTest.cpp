// The reserved-message configurator: the rows it shows, the status an edit
// moves a row to, the placeholder rule of the text variants, the checks of
// the save routine, and the file the live catalogue is written to.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "ui/presenters/common/FakeServices.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "ui/presenters/common/ErrorManager.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;
using TErrMgr = TErrorManagerPresenter;

// Each test starts from a freshly built catalogue and a file path in a temporary folder where
// nothing has been written yet. The presenter works over these members, so a test that plays a
// restart drops its first presenter and then builds the catalogue anew.
struct TErrorManagerFixture : ::testing::Test {
  void SetUp() override {
    // ReservedErrorsInit goes first, then BuildReservedErrors fills in the built-in messages. The
    // tests that play a restart repeat the same pair in the same order.
    ReservedErrorsInit(live);
    BuildReservedErrors(live);
  }
  std::unique_ptr<TErrMgr> Open() { return std::make_unique<TErrMgr>(live, file, &settings); }
  // Row keys are the kind shifted by one: kind 0 has key 1, kind 42 has key 43. Methods such as
  // StatusOf and IsShown take the bare kind instead, so the two must not be mixed.
  static TRowKey KeyOf(int kind) { return static_cast<TRowKey>(kind + 1); }
  // A built-in error message (not an information one) whose first variant
  // takes arguments.
  int Kind() const {
    // The scan stops before errReserved1, where the user slots begin, and skips sub-messages
    // because their variants can't be edited. If nothing matches, the result falls back to kind 0.
    for (int k = 0; k < errReserved1; ++k)
      if (live[static_cast<size_t>(k)].ErrorState == esError && ParentOfKind(k) &&
          live[static_cast<size_t>(k)].TextVariants[0].Text.find('%') != std::string::npos)
        return k;
    return 0;
  }
  // The six kinds listed are sub-messages: 43 and 44 belong to 42, 46 and 47 to 45, 50 and 51 to
  // 49. They are missing from the root rows, so a change of this grouping also changes the counts
  // expected below.
  static bool ParentOfKind(int k) { return !(k == 43 || k == 44 || k == 46 || k == 47 || k == 50 || k == 51); }

  TTempFolder dir{"zavek_errmgr"};
  // Initialised from dir, so it has to stay declared after it.
  std::string file = dir.File("Errors.info");
  TReservedErrorsArr live;
  test::TMemorySettings settings;
};

TEST_F(TErrorManagerFixture, RowsComeInKindOrderWithTheSubMessagesUnderTheirParentsAndTheSlotsHidden) {
  auto m = Open();
  EXPECT_EQ(m->HiddenSlots(), 40);
  // Of 159 kinds, 40 are hidden slots and 6 sit under a parent, which leaves 113 root rows. The
  // sorting and damaged-file tests count on the same 113.
  EXPECT_EQ(m->RowCount(kRootRow), 159 - 40 - 6);
  EXPECT_EQ(m->Row(kRootRow, 0), KeyOf(0));
  EXPECT_EQ(m->RowCount(KeyOf(42)), 2);
  EXPECT_EQ(m->Row(KeyOf(45), 1), KeyOf(47));
  EXPECT_EQ(m->ParentOf(KeyOf(51)), KeyOf(49));
  EXPECT_EQ(m->Text(KeyOf(0), TErrMgr::colStatus), "Действующее сообщение");
  EXPECT_EQ(m->Column(TErrMgr::colHint).Title, "Рекомендации по исправлению");
  ASSERT_EQ(m->Bands().size(), 3u);
  EXPECT_EQ(m->Bands()[1].Title, "Уровень критичности");
  EXPECT_FALSE(m->SaveEnabled());
  EXPECT_FALSE(m->RestoreAllEnabled());

  // The variant list follows the focused row, so the focus has to move before VariantsEnabled is
  // asked.
  m->Focus(KeyOf(43));
  EXPECT_FALSE(m->VariantsEnabled()) << "a sub-message's variants are not edited";
  m->Focus(KeyOf(42));
  EXPECT_TRUE(m->VariantsEnabled());
  const auto part = m->Editor(KeyOf(0), TErrMgr::colPart);
  ASSERT_TRUE(part.has_value());
  ASSERT_EQ(part->Items.size(), 8u);
  EXPECT_EQ(part->Items[7].Text, "Протокол. Проверка по XSD схемам");
  const auto level = m->Editor(KeyOf(0), TErrMgr::colCriticalESD);
  ASSERT_EQ(level->Items.size(), 4u);
  EXPECT_EQ(level->Items[3].Value, eclSkipFile);
}

TEST_F(TErrorManagerFixture, AHeaderClickSortsTheRowsUnderEachParentAndTheOrderHoldsThroughAnAdd) {
  auto m = Open();
  auto codes = [&](TRowKey parent) {
    std::vector<int64_t> out;
    // Codes are turned into numbers because a comparison as text would put "99" above "100".
    for (int i = 0; i < m->RowCount(parent); ++i) out.push_back(std::stoll(m->Text(m->Row(parent, i), TErrMgr::colCode)));
    return out;
  };
  m->Sort(TErrMgr::colCode, false);
  std::vector<int64_t> top = codes(kRootRow);
  ASSERT_EQ(top.size(), 113u);
  // Walking the list backwards must give an ascending order, which is the same as the list itself
  // being descending.
  EXPECT_TRUE(std::is_sorted(top.rbegin(), top.rend())) << "codes descending, by number";
  const std::vector<int64_t> kids = codes(KeyOf(42));
  EXPECT_TRUE(std::is_sorted(kids.rbegin(), kids.rend()));
  // IndexOf must stay the inverse of Row after a sort; otherwise a key would lead to the wrong
  // position.
  for (int i = 0; i < m->RowCount(kRootRow); ++i) EXPECT_EQ(m->IndexOf(m->Row(kRootRow, i)), i);

  m->Sort(TErrMgr::colDescription, true);
  std::vector<std::string> texts;
  for (int i = 0; i < m->RowCount(kRootRow); ++i) texts.push_back(m->Text(m->Row(kRootRow, i), TErrMgr::colDescription));
  EXPECT_TRUE(std::is_sorted(texts.begin(), texts.end()));

  // With kinds descending, the first user slot is above each built-in kind, so the added row must
  // land at index 0 and push kind 0 to index 113, the last of 114. An add that merely appended the
  // row would fail here.
  m->Sort(TErrMgr::colKind, false);
  m->Add();
  ASSERT_EQ(m->RowCount(kRootRow), 114);
  EXPECT_EQ(m->Row(kRootRow, 0), KeyOf(errReserved1)) << "the added slot takes its place in the order";
  EXPECT_EQ(m->FocusedRow(), KeyOf(errReserved1));
  EXPECT_EQ(m->Row(kRootRow, 113), KeyOf(0));
}

TEST_F(TErrorManagerFixture, ADamagedFileLeavesTheCatalogueAsTheProgramRunsIt) {
  // The file has to exist before Open for the presenter to meet it. The changed description below
  // tells the running catalogue from a freshly built one, which would show the built-in text
  // instead.
  std::ofstream(file) << "not a catalogue\r\n";
  live[0].Description = "as loaded at start";
  auto m = Open();
  EXPECT_EQ(m->Text(KeyOf(0), TErrMgr::colDescription), "as loaded at start");
  EXPECT_EQ(m->RowCount(kRootRow), 113);
}

TEST_F(TErrorManagerFixture, ALimitTickOnABuiltInMessageMakesItEditedWithSaveCancelAndRestore) {
  auto m = Open();
  m->Focus(KeyOf(0));
  // The starting tick is read instead of assumed, so the call below is a real change whatever the
  // built-in value is, and the end of the test can compare against it.
  const bool limited = m->Check(KeyOf(0), TErrMgr::colLimited) == ccChecked;
  ASSERT_TRUE(m->SetCheck(KeyOf(0), TErrMgr::colLimited, !limited));
  EXPECT_EQ(m->StatusOf(0), TErrMgr::stBuiltInEdited);
  const TErrMgr::TButtons b = m->RowButtons();
  EXPECT_TRUE(b.Save && b.Cancel && b.Restore);
  EXPECT_FALSE(b.Delete);
  // The counter covers edited built-in rows too, not just added ones, and it goes along with
  // SaveEnabled.
  EXPECT_EQ(m->NewErrorsEdited(), 1);
  EXPECT_TRUE(m->SaveEnabled());

  m->RowRestore();
  EXPECT_EQ(m->StatusOf(0), TErrMgr::stBuiltIn) << "restored from the program at once";
  EXPECT_EQ(m->Check(KeyOf(0), TErrMgr::colLimited) == ccChecked, limited);
}

// The hint, a text variant and a description part are long texts: their
// in-place editors have the ellipsis button, which asks the window for the
// shared text editor on that cell.
TEST_F(TErrorManagerFixture, HintVariantAndPartCellsOfferTheLongTextEditor) {
  auto m = Open();
  const TRowKey row = KeyOf(Kind());
  // Both detail lists show the focused message, so the focus is set before their rows and editors
  // are fetched for the case table.
  m->Focus(row);
  TErrorManagerDetailRows variants(*m, TErrorManagerDetailRows::dlVariants);
  TErrorManagerDetailRows parts(*m, TErrorManagerDetailRows::dlParts);
  std::vector<std::tuple<TErrMgr::TLongTextList, TRowKey, int>> asked;
  m->OnLongText = [&](TErrMgr::TLongTextList List, TRowKey Row, int Column) { asked.emplace_back(List, Row, Column); };
  struct Case {
    std::optional<TEditControlDescr> editor;
    TErrMgr::TLongTextList list;
    TRowKey row;
    int column;
  };
  const TRowKey first = variants.Row(kRootRow, 0);
  const Case cases[] = {{m->Editor(row, TErrMgr::colHint), TErrMgr::ltMessages, row, TErrMgr::colHint},
                        {variants.Editor(first, 1), TErrMgr::ltVariants, first, 1},
                        {parts.Editor(parts.Row(kRootRow, 0), 1), TErrMgr::ltParts, parts.Row(kRootRow, 0), 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(c.editor.has_value());
    EXPECT_EQ(c.editor->Kind, TEditControlDescr::ecButtonedEdit);
    EXPECT_TRUE(c.editor->RightButtonVisible);
    ASSERT_TRUE(c.editor->OnRightButton);
    // The button's return value is what the cell will hold next. Returning the unchanged text lets
    // the request go out through OnLongText without altering the cell.
    EXPECT_EQ(c.editor->OnRightButton({}), c.editor->Text) << "the cell keeps its text until the editor confirms";
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), std::make_tuple(c.list, c.row, c.column));
  }
  // Three cells were clicked, so a request sent twice for one click would show up here.
  EXPECT_EQ(asked.size(), 3u);
}

TEST_F(TErrorManagerFixture, TheInformationTypeOffersToSetEveryLevelToContinue) {
  // The type change itself stands under both answers. The answer decides only the levels: Cancel
  // keeps the level read beforehand, OK moves it to "continue".
  for (int answer : {mrCancel, mrOk}) {
    SCOPED_TRACE(answer);
    TScriptedDialogs dialogs;
    auto m = Open();
    const int k = Kind();
    const std::string before = m->Text(KeyOf(k), TErrMgr::colCriticalEvi);
    dialogs.Expect("Для информационного сообщения", answer);
    ASSERT_TRUE(m->SetText(KeyOf(k), TErrMgr::colType, "Информационное сообщение для протокола."));
    EXPECT_EQ(m->StatusOf(k), TErrMgr::stBuiltInEdited) << "marked edited in either case";
    EXPECT_EQ(m->Text(KeyOf(k), TErrMgr::colCriticalEvi),
              answer == mrOk ? "Можно продолжать выполнение операции." : before);
  }
}

TEST_F(TErrorManagerFixture, AVariantKeepsItsArgumentsAndOnlySafeDirectives) {
  // Here slot marks a user's message and kept is the expected verdict. For a built-in text the
  // sequence of directives must stay the same: %s, %d turned into %d, %s is refused, while %S, %D
  // passes because letter case doesn't count. The words around them are free, and %% is a literal
  // percent sign, not an argument.
  const struct {
    const char* old;
    const char* now;
    bool slot, kept;
  } cases[] = {
      {"Поле %s = %d", "Поле %d = %s", false, false},
      {"Поле %s = %d", "Поле %S равно %D", false, true},
      {"Поле %s = %d", "~Поле! %s = %d", false, true},
      {"Поле %s = %d", "Поле %s", false, false},
      {"Поле %s = %d", "Поле %s = %d, 100%%", false, true},
      {"Поле %s", "Поле %x", false, false},   // a directive the formatter must never see
      {"Поле %s", "Поле %5s", false, false},
      {"Поле %s", "Поле %s 100%", false, false},  // a lone "%"
      {"Поле %s", "Поле %n", false, false},
      {"", "Поле = значение", true, true},
      {"", "Поле %s = %d", true, false},  // a user's message takes no arguments
      {"", "Поле %x", true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(TErrMgr::ParamsKept(c.old, c.now, c.slot), c.kept) << c.old << " -> " << c.now;

  TScriptedDialogs dialogs;
  auto m = Open();
  m->Focus(KeyOf(Kind()));
  const std::string old = m->Variant(0);
  // The refusal is told in a dialog, so the answer has to be queued before SetVariant is called.
  dialogs.Expect("Нельзя менять количество и порядок следования параметров(%s, %d) в строке. Возвращаю старый вариант",
                 mrOk);
  EXPECT_FALSE(m->SetVariant(0, old + " %x"));
  EXPECT_EQ(m->Variant(0), old) << "the old text stays";
  EXPECT_EQ(m->StatusOf(Kind()), TErrMgr::stBuiltIn);
  // Text added before and after the directives leaves their sequence alone, so this edit is
  // accepted and moves the status, unlike the refused one above.
  ASSERT_TRUE(m->SetVariant(0, "~" + old + "!"));
  EXPECT_EQ(m->StatusOf(Kind()), TErrMgr::stBuiltInEdited);
}

TEST_F(TErrorManagerFixture, TheWholeListSaveNeedsAVariantAndAUserMessageSurvivesARestart) {
  {
    TScriptedDialogs dialogs;
    auto m = Open();
    std::vector<bool> busy;
    m->OnBusy = [&](bool Busy) { busy.push_back(Busy); };
    m->Add();
    const TRowKey slot = m->FocusedRow();
    EXPECT_EQ(slot, KeyOf(errReserved1)) << "the first hidden slot";
    EXPECT_EQ(m->Text(slot, TErrMgr::colCriticalEvi), "") << "a new slot has no level";
    // The description is filled in first because a missing one is refused with a message of its
    // own; now the missing variant is the only obstacle left.
    ASSERT_TRUE(m->SetText(slot, TErrMgr::colDescription, "X"));
    dialogs.Expect("Ошибка в записи с кодом 620. Необходимо заполнить хотя бы один вариант текста сообщения", mrOk);
    m->SaveAll();
    EXPECT_FALSE(std::filesystem::exists(file)) << "a refused save writes nothing";
    // SetVariant works on the focused row, which is still the added slot after the refused save.
    ASSERT_TRUE(m->SetVariant(0, "Поле не заполнено"));
    m->SaveAll();
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(m->StatusOf(errReserved1), TErrMgr::stUser);
    EXPECT_EQ(m->NewErrorsEdited(), 0);
    // The first pair belongs to the refused save: the busy state has to be ended on that path as
    // well.
    EXPECT_EQ(busy, (std::vector<bool>{true, false, true, false})) << "the wait cursor around each save";
    EXPECT_TRUE(m->Close({}));
  }
  // The next start reads the file into a catalogue of its own.
  ReservedErrorsInit(live);
  // The catalogue is back to its built-in content, so the user's message found below can only have
  // come from the file.
  BuildReservedErrors(live);
  auto again = Open();
  EXPECT_TRUE(again->IsShown(errReserved1));
  EXPECT_EQ(again->Text(KeyOf(errReserved1), TErrMgr::colStatus), "Пользовательское сообщение");
  again->Focus(KeyOf(errReserved1));
  EXPECT_EQ(again->Variant(0), "Поле не заполнено");
  // One of the 40 slots is now taken by the message that was read back.
  EXPECT_EQ(again->HiddenSlots(), 39);
}

TEST_F(TErrorManagerFixture, AMessageWithoutDescriptionIsNotSaved) {
  TScriptedDialogs dialogs;
  auto m = Open();
  m->Add();
  dialogs.Expect("Перед сохранением необходимо заполнить все поля с описанием.", mrOk);
  m->RowSave();
  dialogs.Expect("Перед сохранением необходимо заполнить все поля с описанием.", mrOk);
  // The whole-list routine makes the same check as the row save and reports it through its result,
  // so a caller can tell that nothing was stored.
  EXPECT_EQ(m->SaveMessageList(true), TErrMgr::kRefused);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// After a row command the description of the focused message is where
// the user goes on; a row save refused for want of a variant first puts
// the user into the variant list, then tells why.
TEST_F(TErrorManagerFixture, RowCommandsLeaveTheFocusWhereTheUserGoesOn) {
  TScriptedDialogs dialogs;
  auto m = Open();
  std::vector<std::string> events;
  m->OnFocusCell = [&](TErrMgr::TFocusPlace Place) {
    events.push_back(Place == TErrMgr::fpDescription ? "description" : "variant");
  };
  m->Add();
  dialogs.Expect("Перед сохранением необходимо заполнить все поля с описанием.", mrOk);
  m->RowSave();
  EXPECT_TRUE(events.empty()) << "a message without description is only told so";
  m->SetText(m->FocusedRow(), TErrMgr::colDescription, "Z");
  dialogs.Expect("Необходимо заполнить хотя бы один вариант текста сообщения", mrOk);
  m->RowSave();
  // Both events come from the second RowSave: the move to the variant list, then the usual return
  // to the description.
  EXPECT_EQ(events, (std::vector<std::string>{"variant", "description"}));
  ASSERT_EQ(dialogs.Seen.size(), 2u);
  events.clear();
  m->Focus(KeyOf(0));
  // Flipping the current tick gives RowCancel a real edit to undo.
  ASSERT_TRUE(m->SetCheck(KeyOf(0), TErrMgr::colLimited, m->Check(KeyOf(0), TErrMgr::colLimited) != ccChecked));
  m->RowCancel();
  m->RowRestore();
  // After cancel and restore the row needs a new edit for RowSave to store. The "~" in front
  // doesn't touch the arguments, so no dialog is expected. With events cleared above, the three
  // commands must yield exactly one entry each.
  ASSERT_TRUE(m->SetVariant(0, "~" + m->Variant(0)));
  m->RowSave();
  EXPECT_EQ(events, (std::vector<std::string>{"description", "description", "description"}));
  const std::optional<TEditControlDescr> editor = m->Editor(KeyOf(0), TErrMgr::colDescription);
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->RightButtonVisible) << "the description's ellipsis opens the long-text editor";
}

// The status cell shows its picture with the status named beside it and in
// its hint: two statuses share one picture.
TEST_F(TErrorManagerFixture, TheStatusIsNamedBesideItsPictureAndInItsHint) {
  TScriptedDialogs dialogs;
  auto m = Open();
  m->Add();
  const TRowKey slot = m->FocusedRow();
  // Picture ids are compared relative to each other, so the test doesn't depend on where the
  // status pictures start.
  EXPECT_EQ(m->IconId(slot, TErrMgr::colStatus), m->IconId(KeyOf(0), TErrMgr::colStatus) + 1);
  for (const TRowKey row : {KeyOf(0), slot}) {
    EXPECT_EQ(m->Hint(row, TErrMgr::colStatus), m->Text(row, TErrMgr::colStatus));
    EXPECT_EQ(m->Hint(row, TErrMgr::colDescription), "");
  }
  EXPECT_EQ(m->Hint(slot, TErrMgr::colStatus), "Проектируемое сообщение");
}

// A built-in message saved by its row's "Сохранить" is in the file as the
// row shows it: the program started again reads it back, without a save of
// the whole list in between.
TEST_F(TErrorManagerFixture, ARowSavedAloneIsInTheFileTheNextStartReads) {
  {
    TScriptedDialogs dialogs;
    auto m = Open();
    m->Focus(KeyOf(0));
    ASSERT_TRUE(m->SetText(KeyOf(0), TErrMgr::colHint, "Check the delivery"));
    ASSERT_TRUE(m->SetVariant(1, "Service message"));
    ASSERT_EQ(m->StatusOf(0), TErrMgr::stBuiltInEdited);
    m->RowSave();
    // A saved built-in message doesn't go back to stBuiltIn: its text still differs from the
    // program's, and the status keeps that visible.
    EXPECT_EQ(m->StatusOf(0), TErrMgr::stChanged);
    EXPECT_FALSE(m->SaveEnabled()) << "nothing is left to save";
    EXPECT_TRUE(m->Close({}));
  }
  TReservedErrorsArr again;
  ReservedErrorsInit(again);
  // The built-in texts are laid down first and the file is read over them, so the two edited
  // values below prove what was written.
  BuildReservedErrors(again);
  TReservedErrorsFileInfo info;
  ASSERT_TRUE(LoadReservedErrors(file, again, info));
  EXPECT_EQ(again[0].HintCorrect, "Check the delivery");
  EXPECT_EQ(again[0].TextVariants[1].Text, "Service message");
}

TEST_F(TErrorManagerFixture, DeleteAndRestoreAllFreeTheSlots) {
  TScriptedDialogs dialogs;
  auto m = Open();
  m->Add();
  m->SetText(m->FocusedRow(), TErrMgr::colDescription, "Y");
  m->SetVariant(0, "Текст");
  // The second slot is left empty and has the focus, so it's the one Delete asks about. Two adds
  // bring the hidden slots from 40 to 38.
  m->Add();
  EXPECT_EQ(m->HiddenSlots(), 38);
  EXPECT_TRUE(m->DeleteEnabled());
  dialogs.Expect("Удалить выбранное сообщение?", mrNo);
  m->Delete();
  EXPECT_EQ(m->HiddenSlots(), 38) << "No deletes nothing";
  dialogs.Expect("Удалить выбранное сообщение?", mrYes);
  m->Delete();
  EXPECT_EQ(m->HiddenSlots(), 39);
  EXPECT_EQ(m->FocusedRow(), KeyOf(errReserved1)) << "the row above takes the focus";

  dialogs.Expect("Загрузить зарезервированные сообщения об ошибках, встроенные в программу?", mrCancel);
  m->RestoreAll();
  EXPECT_EQ(m->HiddenSlots(), 39);
  dialogs.Expect("Загрузить зарезервированные сообщения об ошибках, встроенные в программу?", mrOk);
  m->RestoreAll();
  EXPECT_EQ(m->HiddenSlots(), 40);
  // This relies on the declared order of the status values: after the restore no kind may have one
  // beyond stDesigned.
  for (int k = 0; k < ReservedErrorKindCount; ++k) EXPECT_LE(m->StatusOf(k), TErrMgr::stDesigned) << k;
  EXPECT_EQ(m->NewErrorsEdited(), 0);
  // No save is called in this test, so the file comes from the commands themselves.
  EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(TErrorManagerFixture, ClosingKeepsTheLayoutAndAsksAboutUnsavedRows) {
  TScriptedDialogs dialogs;
  auto m = Open();
  // Nothing is edited yet, so the close asks no question; it only stores each layout number as
  // text under the settings path. The presenter is used further afterwards.
  EXPECT_TRUE(m->Close({{"self.left", 10}, {"formSize", 0}}));
  EXPECT_EQ(settings.Values["Software/ZAVEK/ReservedError/SettingsTreeLst1/self.left"], "10");

  // An added slot counts as an unsaved change even while it's still empty, which is enough to
  // bring up the question on closing.
  m->Add();
  const std::string question = "Сохранить все несохраненные изменения в файл с зарезервированными сообщениями?";
  dialogs.Expect(question, mrCancel);
  EXPECT_FALSE(m->Close({{"formSize", 1}}));
  EXPECT_EQ(settings.Values["Software/ZAVEK/ReservedError/SettingsTreeLst1/formSize"], "1")
      << "written although the close was cancelled";
  // Yes starts a save, which the missing description refuses. The failure is then reported in a
  // second message and the window stays open, so the user's row isn't lost. The three answers are
  // queued in the order the dialogs appear.
  dialogs.Expect(question, mrYes);
  dialogs.Expect("Перед сохранением необходимо заполнить все поля с описанием.", mrOk);
  dialogs.Expect("Ошибка сохранения данных!", mrOk);
  EXPECT_FALSE(m->Close({}));
  // No gives up the unsaved row: the close goes through and still no file is written.
  dialogs.Expect(question, mrNo);
  EXPECT_TRUE(m->Close({}));
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace zavek
