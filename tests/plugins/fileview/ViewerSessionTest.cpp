// The viewer window's behaviour without Qt, as a user meets it: pages, the
// code-page check, the searches and their questions, go to.
#include "ViewerSession.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace zavek::testing {
namespace {

using namespace zavek::lantern;

// Every box the viewer shows, in order; a question is answered from the
// script, and a question nobody scripted fails the test.
class TScriptedViewerDialogs final : public IViewerDialogs {
 public:
  void Warn(const TViewerWarning& w) override { Shown.push_back("warn: " + w.Title + " | " + w.Text); }
  // Answers are used up from the front, one for each question. An unscripted question is recorded,
  // fails the test and is answered no, so the session carries on.
  bool Ask(const std::string& q) override {
    Shown.push_back("ask: " + q);
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected question " << q;
      return false;
    }
    const bool a = Answers.front();
    Answers.erase(Answers.begin());
    return a;
  }
  void Notice(const std::string& t) override { Shown.push_back("notice: " + t); }
  void ViewerError(const std::string& t) override { Shown.push_back("error: " + t); }
  void ViewerWarning(const std::string& t) override { Shown.push_back("warning: " + t); }
  // Taking empties the record, so the next check sees just the boxes shown since this one. Tests
  // also rely on this to prove that nothing was shown.
  std::vector<std::string> Take() { return std::exchange(Shown, {}); }
  std::vector<std::string> Shown;
  std::vector<bool> Answers;
};

// Stops every operation at its first progress report.
class TCancellingWork final : public IViewerWork {
 public:
  TFound Run(const std::string&, int64_t, const std::function<TFound(const TViewProgress&)>& Body) override {
    // False from the progress callback means stop. A body that finishes before its first report is
    // not affected.
    return Body([](int64_t, int64_t, int64_t) { return false; });
  }
};

// Goes on at every report and keeps what the progress dialog says there,
// one second after the start.
class TRecordingWork final : public IViewerWork {
 public:
  TFound Run(const std::string&, int64_t TargetLine, const std::function<TFound(const TViewProgress&)>& Body) override {
    return Body([this, TargetLine](int64_t c, int64_t m, int64_t row) {
      // The elapsed time is fixed at 1000 ms rather than measured, so the texts can be compared
      // exactly.
      Said.push_back(ProgressTexts(c, m, row, TargetLine, std::chrono::milliseconds(1000)));
      return true;
    });
  }
  std::vector<TProgressTexts> Said;
};

class ViewerSession : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    WriteFileAtomic(dir.File(name), bytes);
    return dir.File(name);
  }
  // Follows the order of a real opening: the pages first, then the first page made active, then
  // the first showing, which runs the search that came with the entries. Calling it again gives
  // the same session a new set of pages.
  void Show(const std::vector<std::string>& entries, enumPageCode forced) {
    session.Open(ParseViewerEntries(entries), forced);
    session.ActivatePage(0);
    session.FirstShowing();
  }
  // The line number counts from 0, and -1 means that nothing is selected.
  int64_t SelectedLine() {
    TViewerPage* p = session.ActivePage();
    return p->Selection.Kind == TFound::Found ? p->Doc->LineOf(p->Selection.Offset) : -1;
  }
  TTempFolder dir{"viewer"};
  TScriptedViewerDialogs dialogs;
  TImmediateWork work;
  // The session holds on to the dialogs and the work, so it is declared after them: members are
  // destroyed in reverse order, and it goes first.
  TViewerSession session{dialogs, work};
};

TEST_F(ViewerSession, OnePageHidesTheTabsAndTheCodePageCheckWarnsInOrder) {
  const std::string a = Write("a.txt", "\xEF\xBB\xBFтекст\n");
  const std::string b = Write("b.txt", "text\n");
  // The mark says UTF-8 while 1251 is expected, so both warnings are due, the mismatch before the
  // UTF-8 notice. The first names KO_CL#1 and KO.cfg from the entries.
  Show({"STRING\x1DKO_CL#1", "FILENAME\x1D" + a, "CFGNAME\x1DKO.cfg"}, pcWIN1251);
  EXPECT_FALSE(session.TabsShown());
  EXPECT_FALSE(session.SearchPanelShown());
  EXPECT_EQ(session.Caption(), "a.txt");
  const auto shown = dialogs.Take();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("набора данных KO_CL#1, в  конфигурационном файле KO.cfg!"), std::string::npos) << shown[0];
  EXPECT_EQ(shown[1].rfind("warn: Файл в кодировке UTF-8 может быть отображен с ошибками или не полностью!", 0), 0u);
  const auto panels = session.StatusPanels();
  ASSERT_EQ(panels.size(), 4u);
  // Three bytes of mark, five letters of two bytes each and the line feed make 14.
  EXPECT_EQ(panels[0], "14 байт");
  EXPECT_EQ(panels[2], "Файл: UTF-8");
  EXPECT_EQ(panels[3], "Ожидалось: Windows-1251");
  EXPECT_EQ(session.ActivePage()->Doc->LineText(0), "текст");

  Show({"FILENAME\x1D" + b, "FILENAME\x1D" + a}, pcUNKNOWN);
  EXPECT_TRUE(session.TabsShown());
  EXPECT_EQ(session.Active(), 0);
  EXPECT_TRUE(session.StatusPanels().empty());
  // The check runs when a page becomes active. The file marked UTF-8 is the second page here, so
  // opening shows nothing until the user turns to it.
  EXPECT_EQ(dialogs.Take(), std::vector<std::string>{});
  session.ActivatePage(1);
  EXPECT_EQ(dialogs.Take().size(), 1u);  // the UTF-8 notice alone
  // The page is already UTF-8 by its mark, so the test first switches away. Koi8 brings no box,
  // and going back to UTF-8 brings exactly one, worded differently from the notice at opening.
  session.SwitchEncoding(TViewEncoding::Koi8);
  session.SwitchEncoding(TViewEncoding::Utf8);
  EXPECT_EQ(dialogs.Take(), (std::vector<std::string>{"warn: Файл в кодировке UTF-8 может быть отображен с ошибками "
                                                      "или \r\nне полностью! | Воспользуйтесь сторонним программным "
                                                      "обеспечением для корректного просмотра файла."}));
  EXPECT_THROW(Show({"FILENAME\x1D" + dir.File("none.txt")}, pcNONE), std::exception);
}

TEST_F(ViewerSession, SearchesAskBeforeGoingRoundAndSayWhatTheyDidNotFind) {
  const std::string f = Write("p.txt", Utf8ToCp1251("Итого 1\nитого 2\nИТОГО 3\n"));
  // The search passed with the entries ignores case, so all three lines match. It also opens the
  // search panel, which stayed hidden in the test above.
  Show({"FILENAME\x1D" + f, "FINSSTR\x1Dитого"}, pcUNKNOWN);
  EXPECT_TRUE(session.SearchPanelShown());
  EXPECT_EQ(SelectedLine(), 0);  // found at the first showing, from byte 0
  session.FindNext();
  EXPECT_EQ(SelectedLine(), 1);
  session.FindNext();
  EXPECT_EQ(SelectedLine(), 2);
  dialogs.Answers = {true};
  session.FindNext();
  EXPECT_EQ(dialogs.Take(), std::vector<std::string>{"ask: Поиск завершен. Продолжить с начала файла?"});
  EXPECT_EQ(SelectedLine(), 0);
  dialogs.Answers = {false};
  session.FindPrevious();
  EXPECT_EQ(dialogs.Take(), std::vector<std::string>{"ask: Поиск завершен. Продолжить с конца файла?"});
  EXPECT_EQ(SelectedLine(), -1);

  session.DialogSearch("ИТОГО", {false, true, false, false});
  EXPECT_EQ(SelectedLine(), 2);
  session.DialogSearch("сумма", {});
  EXPECT_EQ(dialogs.Take(), std::vector<std::string>{"warning: Строка не найдена: \"сумма\""});
  // The newest text stands first. The text that came with the entries was searched for as well but
  // is not in the history.
  EXPECT_EQ(session.History(), (std::deque<std::string>{"сумма", "ИТОГО"}));
  // Typing a text that does not occur and then pressing F3 gives one notice between them. No
  // question about going round is asked, as that would fail the script.
  session.IncrementalSearch("нет такого");
  session.FindNext();
  EXPECT_EQ(dialogs.Take(), std::vector<std::string>{"notice: Строка: \"нет такого\" не найдена!"});
}

TEST_F(ViewerSession, FindNextAndPreviousFollowTheDirectionOfTheLastSearch) {
  const std::string f = Write("p.txt", "x\nx\nx\nx\nx\n");
  Show({"FILENAME\x1D" + f}, pcUNKNOWN);
  // A backward dialog search from the end: F3 goes on backwards, Ctrl+F3
  // forwards.
  session.DialogSearch("x", {false, false, true, false});
  EXPECT_EQ(SelectedLine(), 4);
  // BackSearch is false although the search ran backwards, so it does not tell which way FindNext
  // will go.
  EXPECT_FALSE(session.BackSearch());
  session.FindNext();
  EXPECT_EQ(SelectedLine(), 3);
  session.FindPrevious();
  EXPECT_EQ(SelectedLine(), 4);
  // A search started by the search box: F3 forwards, Ctrl+F3 backwards.
  session.IncrementalSearch("x");
  EXPECT_EQ(SelectedLine(), 0);
  session.FindNext();
  session.FindNext();
  EXPECT_EQ(SelectedLine(), 2);
  session.FindPrevious();
  EXPECT_EQ(SelectedLine(), 1);
}

TEST_F(ViewerSession, AFieldBoundSearchSkipsTheRestOfABlockAndTypingMakesItPlain) {
  const std::string f = Write("ko.txt", Utf8ToCp1251("ОШИБКА\nПараметр INN\n ОШИБКА\n ОШИБКА\nПараметр OGRN\n ОШИБКА\n"
                                                     "Параметр INN\n ОШИБКА\n"));
  Show({"FILENAME\x1D" + f, "FINSSTR\x1DОШИБКА", "FINFLD\x1DINN"}, pcUNKNOWN);
  EXPECT_EQ(SelectedLine(), 2);
  session.FindNext();
  EXPECT_EQ(SelectedLine(), 7);  // the second hit in the first block is skipped
  dialogs.Answers = {true};
  session.FindNext();
  EXPECT_EQ(dialogs.Take(), std::vector<std::string>{"ask: Поиск завершен. Продолжить с начала файла?"});
  EXPECT_EQ(SelectedLine(), 2);
  session.IncrementalSearch("ОШИБКА");
  EXPECT_EQ(session.FindField(), "");
  session.FindNext();
  EXPECT_EQ(SelectedLine(), 2);
}

TEST_F(ViewerSession, GoToALineOrAPercentage) {
  std::string text;
  for (int i = 1; i <= 100; ++i) text += "line " + std::to_string(i) + "\n";
  Show({"FILENAME\x1D" + Write("l.txt", text)}, pcUNKNOWN);
  session.GoTo(TGotoMode::Line, "42");
  // The user counts lines from 1 and TopLine from 0, so 42 becomes 41. Half of 100 lines is 50,
  // with nothing taken off.
  EXPECT_EQ(session.TopLine(), 41);
  session.GoTo(TGotoMode::Percent, "50");
  EXPECT_EQ(session.TopLine(), 50);
  EXPECT_EQ(session.GotoMode(), TGotoMode::Percent);
  // Text that is not a number leaves the remembered position of the last jump, 50, as it was.
  session.GoTo(TGotoMode::Line, "не число");
  EXPECT_EQ(session.GotoPosition(), 50);
  session.GoTo(TGotoMode::Line, "1000");
  EXPECT_EQ(dialogs.Take(), std::vector<std::string>{"warning: Строка не найдена: \"\""});
}

TEST_F(ViewerSession, ACancelledSearchOrCountStopsSilently) {
  // Larger than one piece of work, so progress is asked for.
  std::string big(int64_t{17} << 20, 'a');
  for (size_t i = 100; i < big.size(); i += 100) big[i] = '\n';
  const std::string f = Write("big.txt", big);
  TCancellingWork cancelling;
  // The fixture's session works through TImmediateWork, so this test needs a session of its own
  // with the work that cancels.
  TViewerSession s(dialogs, cancelling);
  s.Open(ParseViewerEntries({"FILENAME\x1D" + f}), pcUNKNOWN);
  s.ActivatePage(0);
  s.DialogSearch("absent", {});
  s.GoTo(TGotoMode::Line, "170000");
  EXPECT_EQ(dialogs.Take(), std::vector<std::string>{});
  EXPECT_EQ(s.TopLine(), 0);
}

TEST_F(ViewerSession, CountingLinesReportsTheRowsCountedAndASearchItsBytes) {
  // Lines of 100 bytes over more than one piece of work (16 MiB).
  std::string big(int64_t{17} << 20, 'a');
  // Starting at 99 puts a line feed at the end of every 100 bytes, so 16777216 bytes hold 167772
  // whole lines and a part of the next. 16 of 17 MiB is 94 percent.
  for (size_t i = 99; i < big.size(); i += 100) big[i] = '\n';
  const std::string f = Write("rows.txt", big);
  TRecordingWork recording;
  TViewerSession s(dialogs, recording);
  s.Open(ParseViewerEntries({"FILENAME\x1D" + f}), pcUNKNOWN);
  s.ActivatePage(0);
  s.GoTo(TGotoMode::Line, "170000");
  EXPECT_EQ(s.TopLine(), 169999);
  ASSERT_FALSE(recording.Said.empty());
  // 16 MiB hold 167772 whole lines; the count aims at 170000 lines after a
  // second, so about 0.0133 s are left.
  EXPECT_EQ(recording.Said.front(), (TProgressTexts{"Строка: 167772 Время: -0:0:0", "Индексация файла 94%"}));
  // Emptied so that the front entry below comes from the search and not from the count.
  recording.Said.clear();
  s.DialogSearch("absent", {});
  ASSERT_FALSE(recording.Said.empty());
  EXPECT_EQ(recording.Said.front().Percent, "Поиск 94%");
  // A search gives bytes in brackets where a count gives its rows.
  EXPECT_EQ(recording.Said.front().Search.front(), '(');
}

TEST(ViewerProgress, TextsAndTheFadeIn) {
  using std::chrono::milliseconds;
  // A row of -1 means that bytes are being searched and no rows counted. In the next line a total
  // of 0 must read as 0% instead of being divided by.
  EXPECT_EQ(ProgressTexts(50, 200, -1, 0, milliseconds(0)), (TProgressTexts{"(50/200)", "Поиск 25%"}));
  EXPECT_EQ(ProgressTexts(10, 0, -1, 0, milliseconds(0)), (TProgressTexts{"(10/0)", "Поиск 0%"}));
  EXPECT_EQ(ProgressTexts(30, 100, 500, 1000, milliseconds(5000)),
            (TProgressTexts{"Строка: 500 (30/100) ", "Индексация файла 30%"}));
  // 20000 of 60000 rows took 1861.5 seconds, so the other 40000 need twice that, 3723 seconds: 1
  // hour, 2 minutes and 3 seconds, written without leading zeros.
  EXPECT_EQ(ProgressTexts(30, 100, 20000, 60000, milliseconds(3723000 / 2)),
            (TProgressTexts{"Строка: 20000 Время: -1:2:3", "Индексация файла 30%"}));
  std::vector<int> steps;
  // Each step is fed the last result: by 1 up to 5, then by 50, which meets 255 exactly. The loop
  // ends only if the steps keep growing.
  for (int o = 0; o < 255;) steps.push_back(o = NextProgressOpacity(o));
  EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 55, 105, 155, 205, 255}));
}

// Rows of a wrapped line, every character one unit wide.
std::vector<std::u16string> WrappedRows(std::u16string_view text, int width) {
  std::vector<std::u16string> rows;
  for (size_t from = 0; from < text.size();) {
    // The rest of the line is measured afresh for each row. A length of 0 would keep this loop
    // from ending, which is why even a width of 0 has to give one character.
    const int n = WrapRowLength(text.substr(from), width, [](char16_t) { return 1; });
    rows.emplace_back(text.substr(from, static_cast<size_t>(n)));
    from += static_cast<size_t>(n);
  }
  return rows;
}

TEST(ViewerWordWrap, BreaksAtBlanksAndOnlyLongWordsInside) {
  struct Case {
    const char16_t* text;
    int width;
    std::vector<std::u16string> rows;
  };
  // At width 6 "one two" needs 7, so the row breaks after "one "; at width 7 it fits, and the
  // blank behind it hangs over as an eighth character. A long word starts on a new row even when
  // the row before has room, as after "ab ". No character is lost: the rows joined give the text
  // again.
  const Case cases[] = {
      {u"Строка не найдена", 12, {u"Строка не ", u"найдена"}},
      {u"one two three", 6, {u"one ", u"two ", u"three"}},
      {u"one two three", 7, {u"one two ", u"three"}},
      {u"word   next", 5, {u"word   ", u"next"}},  // the blanks at a break hang
      {u"abcdefghij", 4, {u"abcd", u"efgh", u"ij"}},  // a long word still breaks
      {u"ab abcdefgh", 4, {u"ab ", u"abcd", u"efgh"}},
      {u"x\ty", 2, {u"x\t", u"y"}},
      {u"fits", 4, {u"fits"}},
      {u"abc", 0, {u"a", u"b", u"c"}},  // a row holds at least one character
  };
  for (const Case& c : cases) {
    // c refers to an element of the array, so the difference of the addresses is its index, which
    // names the case in a failure.
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases) << ", width " << c.width);
    EXPECT_EQ(WrappedRows(c.text, c.width), c.rows);
  }
}

}  // namespace
}  // namespace zavek::testing
