// The identifier and name of a data set made by a copy: the proposals of a
// duplicate and of a copy into the other kind, the error look of a pair
// that is taken, and the identifier filter.
#include <gtest/gtest.h>

#include <deque>

#include "ui/presenters/editor/NewFieldsName.h"

namespace zavek {
namespace {

// What the user does in each showing of the dialog: the texts typed (none:
// left as proposed) and OK or cancel; every showing is recorded.
struct TDialogScript {
  struct TStep {
    const char* Ident = nullptr;
    const char* Name = nullptr;
    bool Ok = true;
  };
  // One step is used up per showing, from the front; a default step, {}, presses OK on the texts
  // as proposed.
  std::deque<TStep> Steps;
  struct TSeen {
    std::string Caption, Heading, Ident, Name;
    bool IdentRed, NameRed;
    TNewFieldsNamePresenter::TEdit Focus;
  };
  // Each entry is taken before the step types anything, so it holds what the presenter itself put
  // into the dialog for that showing.
  std::vector<TSeen> Seen;
  // The returned function keeps a pointer to this script, so the script must outlive every call
  // the presenter makes through it. What it returns stands for the dialog's result: true for OK,
  // false for cancel.
  TNewFieldsNamePresenter::TShowModal Show() {
    return [this](TNewFieldsNamePresenter& d) {
      Seen.push_back({d.FormCaption(), d.Heading(), d.IdentText(), d.NameText(),
                      d.InErrorColor(TNewFieldsNamePresenter::edIdent), d.InErrorColor(TNewFieldsNamePresenter::edName),
                      d.FocusedEdit()});
      // A showing beyond the script counts as a cancel, so a presenter that keeps asking ends with
      // false instead of looping on; the showing is already in Seen by then.
      if (Steps.empty()) return false;
      // Copied, not referenced, because pop_front destroys the element.
      const TStep step = Steps.front();
      Steps.pop_front();
      if (step.Ident) d.SetIdentText(step.Ident);
      if (step.Name) d.SetNameText(step.Name);
      return step.Ok;
    };
  }
};

// Kind 2 takes off _TORV or else adds _PL; kind 1 takes off _PL or _KO or else adds _TORV. So
// SALES_TORV becomes SALES and SALES becomes SALES_PL. An identifier that is nothing but the
// suffix, such as _TORV, stays whole, since cutting it would leave an empty text.
TEST(NewFieldsName, CopyIntoTheOtherKindProposesTheKindsSuffix) {
  struct Case {
    const char* ident;
    int kind;
    const char* proposed;
  };
  const Case cases[] = {
      {"SALES_TORV", 2, "SALES"}, {"SALES", 2, "SALES_PL"},  {"_TORV", 2, "_TORV"},   {"X_TORV", 2, "X"},
      {"SALES_PL", 1, "SALES"},   {"SALES_KO", 1, "SALES"},  {"SALES", 1, "SALES_TORV"}, {"_PL", 1, "_PL"},
      {"_KO", 1, "_KO"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    // No show function is needed: InitParams alone fills the texts and the heading, and nothing
    // here opens the dialog.
    TNewFieldsNamePresenter d(nullptr);
    d.InitParams(0, c.kind, c.ident, "Продажи");
    EXPECT_EQ(d.IdentText(), c.proposed);
    EXPECT_EQ(d.Heading(), c.kind == 1 ? "Копирование НД в ЗНД" : "Копирование НД в ВНД");
    EXPECT_EQ(d.FormCaption(), "Информация");
    EXPECT_FALSE(d.ErrorLook());
  }
}

// The first proposal has no number and the next one starts at 2: with A and A_COPY taken, A gives
// A_COPY2. X_COPYab does not end in a copy mark of that form, so it gets a whole new _COPY.
TEST(NewFieldsName, DuplicateProposesTheFirstFreeCopyNames) {
  struct Case {
    std::vector<TDataSetNames> rows;
    const char* ident;
    const char* name;
    const char* wantIdent;
    const char* wantName;
  };
  const Case cases[] = {
      {{{"A", "Б"}}, "A", "Б", "A_COPY", "Б (КОПИЯ)"},
      {{{"A", "Б"}, {"A_COPY", "Б (КОПИЯ)"}}, "A", "Б", "A_COPY2", "Б (КОПИЯ2)"},
      {{{"A", "Б"}, {"A_COPY", "Б (КОПИЯ)"}, {"A_COPY2", "Б (КОПИЯ2)"}}, "A", "Б", "A_COPY3", "Б (КОПИЯ3)"},
      {{{"X_COPYab", "N"}}, "X_COPYab", "N", "X_COPYab_COPY", "N (КОПИЯ)"},
      // Only the identifier is taken by the row the test stops at.
      {{{"A", "Другое"}}, "A", "Б", "A_COPY", "Б"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wantIdent);
    TDialogScript script;
    script.Steps.push_back({});
    TNewFieldsNamePresenter d(script.Show());
    d.SetCaption(TNewFieldsNamePresenter::kDuplicateHeading);
    ASSERT_TRUE(d.MainChangeName(c.ident, c.name, c.rows));
    EXPECT_EQ(d.FieldIdent(), c.wantIdent);
    EXPECT_EQ(d.FieldName(), c.wantName);
    // One showing is enough: the proposals are free, so OK on them is accepted at once.
    ASSERT_EQ(script.Seen.size(), 1u);
    EXPECT_EQ(script.Seen[0].Heading, "Дублирование НД");
  }
}

TEST(NewFieldsName, ATakenPairBringsTheDialogBackInItsErrorLook) {
  const std::vector<TDataSetNames> rows{{"A", "Б"}, {"C", "Д"}};
  TDialogScript script;
  // The name is left as proposed in both steps, so only the identifier collides: C is held by the
  // second row, C_NEW by none.
  script.Steps = {{"C", nullptr, true}, {"C_NEW", nullptr, true}};
  TNewFieldsNamePresenter d(script.Show());
  ASSERT_TRUE(d.MainChangeName("A", "Б", rows));
  ASSERT_EQ(script.Seen.size(), 2u);
  const auto& again = script.Seen[1];
  EXPECT_EQ(again.Caption, "Ошибка");
  EXPECT_EQ(again.Heading, "НД c таким идентификатором и (или) именем уже существует.");
  EXPECT_EQ(again.Ident, "C") << "the texts stay as typed";
  EXPECT_TRUE(again.IdentRed);
  EXPECT_FALSE(again.NameRed);
  EXPECT_EQ(again.Focus, TNewFieldsNamePresenter::edIdent);
  EXPECT_EQ(d.FieldIdent(), "C_NEW");

  // Typing into the red edit takes the colour off; cancelling gives false.
  TDialogScript cancel;
  // Typing the source's own pair back over the proposals meets the first row in both fields, so
  // both edits turn red; the second step then cancels.
  cancel.Steps = {{"A", "Б", true}, {nullptr, nullptr, false}};
  TNewFieldsNamePresenter d2(cancel.Show());
  EXPECT_FALSE(d2.MainChangeName("A", "Б", rows));
  EXPECT_TRUE(cancel.Seen[1].IdentRed && cancel.Seen[1].NameRed);
  // The error look outlives the cancelled dialog, which lets the test type into one edit and see
  // that the other keeps its colour.
  d2.SetIdentText("Z");
  EXPECT_FALSE(d2.InErrorColor(TNewFieldsNamePresenter::edIdent));
  EXPECT_TRUE(d2.InErrorColor(TNewFieldsNamePresenter::edName));
}

TEST(NewFieldsName, ACopyWhoseNameTheTargetHasComesBackWithTheNameInRed) {
  TDialogScript script;
  script.Steps = {{nullptr, nullptr, true}, {nullptr, nullptr, false}};
  TNewFieldsNamePresenter d(script.Show());
  d.InitParams(0, 2, "SALES", "Продажи");
  // The row shares only the name with the proposed pair SALES_PL and Продажи. The first OK is
  // therefore refused, and cancelling the second showing makes RunCopy give false.
  EXPECT_FALSE(d.RunCopy({{"OTHER", "Продажи"}}));
  ASSERT_EQ(script.Seen.size(), 2u);
  EXPECT_TRUE(script.Seen[1].NameRed);
  EXPECT_FALSE(script.Seen[1].IdentRed);
  EXPECT_EQ(script.Seen[1].Focus, TNewFieldsNamePresenter::edName);
  EXPECT_EQ(script.Seen[1].Ident, "SALES_PL") << "the suffix is added once, not again in the error look";
}

TEST(NewFieldsName, TheIdentifierTakesLatinCapitalsAndNoLeadingDigit) {
  TNewFieldsNamePresenter d(nullptr);
  // Refused because the text is still empty; the same key is taken in the loop below once letters
  // stand before it.
  EXPECT_FALSE(d.TypeIdentKey("1"));
  for (const char* key : {"a", "b", "c", "1", "_"}) EXPECT_TRUE(d.TypeIdentKey(key)) << key;
  // The small letters came in as capitals, and none of the keys was lost.
  EXPECT_EQ(d.IdentText(), "ABC1_");
  EXPECT_FALSE(d.TypeIdentKey("Ж")) << "a Cyrillic letter";
  EXPECT_FALSE(d.TypeIdentKey("中")) << "outside the code page";
  EXPECT_FALSE(d.TypeIdentKey("7", true)) << "a digit replacing the whole text";
  EXPECT_EQ(d.IdentText(), "ABC1_");
}

}  // namespace
}  // namespace zavek
