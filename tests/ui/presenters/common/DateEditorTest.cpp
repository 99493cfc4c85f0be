// The date pop-up editor: the date it opens on and the text it confirms.
#include "ui/presenters/common/DateEditor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zavek {
namespace {

// One editor serves the whole case table, so the order of the cases matters: the two unreadable
// texts are expected to show 15.04.2024, the date left by the case before them, not today's 1
// March 2025.
TEST(DateEditor, ShowsTheDateOfAReadableTextAndConfirmsInTheShortDateFormat) {
  TDateTime today;
  ASSERT_TRUE(TryEncodeDate(2025, 3, 1, today));
  TDateEditorPresenter editor(today);
  std::vector<std::string> confirmed;
  auto opener = [&](const std::string& t) { confirmed.push_back(t); };
  struct Case {
    const char* text;
    const char* shown;  // the calendar's date after Show
  };
  const Case cases[] = {{"15.04.2024", "15.04.2024"}, {"not a date", "15.04.2024"}, {"31.02.2024", "15.04.2024"},
                        {"1.1.2020", "01.01.2020"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    editor.Show(c.text, opener);
    EXPECT_EQ(TDateEditorPresenter::DateText(editor.Date()), c.shown);
  }
  editor.SetDate(2024, 12, 31);
  editor.Deactivated();
  // The four earlier Show calls confirmed nothing; only Deactivated did, with the date picked
  // last.
  EXPECT_EQ(confirmed, std::vector<std::string>{"31.12.2024"});
  editor.Show("01.01.2020", opener);
  editor.Cancel();
  editor.Deactivated();
  EXPECT_EQ(confirmed.size(), 1u);
  // Cancel leaves the text as Show received it.
  EXPECT_EQ(editor.EditedText(), "01.01.2020");
}

}  // namespace
}  // namespace zavek
