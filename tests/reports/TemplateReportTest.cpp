/*
 * Renders short templates over a small fixed tree of objects and compares the files written, down
 * to the odd cases of the template syntax. The fixture fills one report with root objects and user
 * variables; Render then converts a template to windows-1251, parses it, saves the result and
 * reads it back. Parsing adds to what the report already holds, so tests that go through several
 * templates call Clear before each one; Clear leaves the objects and variables in place. The log
 * switch and the run parameters outlive a test, so a test that turns them on turns them off again
 * at its end.
 */
#include "reports/TemplateReport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "TestSupport.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Seam.h"
#include "services/AppParams.h"
#include "services/ZavekLog.h"
#include "TemplateTestObjects.h"

namespace zavek {
namespace {

using test::TGappedRows;
using test::TRenumberedRows;
using test::TRowKind;
using test::TTestRows;

class TemplateReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
    // Row a has no Note and row b has one, which lets one loop show both outcomes: a reports the
    // attribute as not found and b prints n2. Row b's Kind prints as the number 2, row a's default
    // as 0.
    auto& rows = Report.Resource().AddNew<TTestRows>();
    auto& a = rows.AddRow("a", 1);
    a.Title = "Заголовок";
    auto& b = rows.AddRow("b", 2);
    b.Flag = true;
    b.Kind = TRowKind::rkThird;
    b.Note = "n2";
    auto& gapped = Report.Resource().AddNew<TGappedRows>();
    gapped.AddRow("x", 1);
    gapped.AddRow("y", 1);
    gapped.AddNew<TTestRows>();  // an item of another class last
    // The middle row is the one whose own Number isn't stored, so the base class answers for it:
    // the loop prints first;2;third; and the name hidden never appears.
    auto& renumbered = Report.Resource().AddNew<TRenumberedRows>();
    renumbered.AddRow(2, "first");
    renumbered.AddRow(1, "hidden");
    renumbered.AddRow(2, "third");
    // Conditions accept the exact spellings True and False. The variable low holds true in lower
    // case to show that it is refused, and DF_P2PN holds a number that is only printed.
    const char* vars[][2] = {{"YES", "True"},    {"NO", "False"},        {"low", "true"},
                             {"LimitsST", "False"}, {"DF_P2PN", "1"},   {"RP_BREAKEXEC", "False"}};
    for (const auto& v : vars) Report.UserVariables().AddUserVariable(v[0], v[1]);
  }

  // The template (UTF-8 here, windows-1251 to the parser) rendered into a
  // file, read back as UTF-8.
  std::string Render(const std::string& templ, const std::string& fileName = "ProtocolSP.txt") {
    // The parser adds to the template already loaded, so a second Render in one test needs
    // Report.Clear() before it.
    Report.LoadReportText(Utf8ToCp1251(templ));
    // The file name is more than a label: it decides whether the log stays on while rendering.
    const std::string path = Folder.File(fileName);
    Report.SaveResultToFile(path);
    return Cp1251ToUtf8(ReadWholeFile(path));
  }

  TTempFolder Folder{"templ"};
  TMDReport Report;
};

TEST_F(TemplateReportTest, RendersTemplatesByteExactly) {
  struct Case {
    const char* name;
    const char* templ;
    const char* out;
  };
  // The expected texts pin down which characters the parser swallows. After an unknown keyword the
  // blank and one more character go, and the next brace ends the template: A${foo bar}B gives Aar,
  // without the B. A comment also takes the character after it, or a whole CR LF. An else counts
  // only when a blank or a line break parts it from the brace before it; written against the
  // brace, it is plain text. An undefined variable prints nothing, but used as a condition it
  // gives an error block.
  const Case cases[] = {
      {"top-level brace ends the template", "A}\r\nB", "A"},
      {"CR LF after a block's brace", "${for R in TTestRows do\r\n$R.Name$;}\r\nX", "a;b;X"},
      {"blank between do and the line break", "${for R in TTestRows do \r\n$R.Name$}", "\r\na\r\nb"},
      {"CR LF after a comment", "x${* note *}\r\ny", "xy"},
      {"one character after a comment", "x${* note *}Zy", "xy"},
      {"a comment closed by its opening star", "${*}ab", "b"},
      {"else written against its brace", "${iif NO then T}else{F}|", "else{F"},
      {"else branch", "${iif NO then T} else {F}|", "F|"},
      {"else on its own line", "${iif NO then T}\r\nelse\r\n{F}\r\n|", "F|"},
      {"true branch", "${iif YES then T} else {F}", "T"},
      {"unknown keyword", "A${foo bar}B", "Aar"},
      {"keywords are case-sensitive", "A${For R in TTestRows do x}B", "A in TTestRows do x"},
      {"attribute names are case-sensitive", "${for R in TTestRows do $R.name$}",
       "{Атрибут не найден $TTestRow.name$}{Атрибут не найден $TTestRow.name$}"},
      {"lower-case true", "${iif low then T}", "{Error: Некорректный результат условия: true}"},
      {"loop over a missing object", "${for R in Missing do x}", "{Объект Missing не найден}"},
      {"loop over a missing member", "${for R in TTestRows.Missing do x}", "{Объект Missing не найден}"},
      {"the shipped heading line", "L=$LimitsST$;P=$DF_P2PN$;${iif RP_BREAKEXEC then yes} else {no}",
       "L=False;P=1;no"},
      {"undefined variable", "$Nope$|${iif Nope then A}", "|{Error: Некорректный результат условия: }"},
      {"exit renders nothing and eats its brace", "a${exit }b", "ab"},
      {"user variables ignore case", "$yes$", "True"},
      {"doubled dollar", "$$YES$", "True"},
      {"blank ends a name and is swallowed", "$YES x", "Truex"},
      {"attribute kinds", "${for R in TTestRows do $R.Name$,$R.Size$,$R.Flag$,$R.Kind$,$R.Title$,$R.Number$;}",
       "a,1,False,0,Заголовок,1;b,2,True,2,,2;"},
      {"stored condition", "${for R in TTestRows do $R.Note$;}", "{Атрибут не найден $TTestRow.Note$};n2;"},
      {"a redefinition not stored for one item lets the base answer for that item only",
       "${for R in TRenumberedRows do $R.Number$;}", "first;2;third;"},
      {"condition read from a number", "${for R in TTestRows do ${iif R.Size then x}}",
       "{Error: Некорректный результат условия: 1}{Error: Некорректный результат условия: 2}"},
      {"condition read from an item's text, then values rendered",
       "${for R in TTestRows do ${iif R.Flag then [$R.Size$,$R.Name$]} else {<$R.Name$>}}", "<a>[2,b]"},
      {"bare loop variable asks the item", "${for Name in TTestRows do $Name$}", "ab"},
      {"root object by class name", "$TTestRows.IsNotNullCountItems$", "True"},
      {"middle part of a name is ignored", "$TTestRows.x.Number$", "1"},
      {"empty steps are skipped, items of another class asked anew", "${for R in TGappedRows do [$R.Name$]}",
       "[x][y][{Атрибут не найден $TTestRows.Name$}]"},
      {"loop over an object without items", "${for R in TTestRows do ${for C in R do !}}", ""},
      {"a dollar right after do is its delimiter", "${for R in TTestRows do$R.Name$}", "R.NameR.Name"},
      {"failing attribute", "${for R in TTestRows do $R.Broken$}",
       "{$ERROR$: row unreadable}{$ERROR$: row unreadable}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Report.Clear();
    EXPECT_EQ(Render(c.templ), c.out);
  }
}

// A condition that fails inside a loop doesn't stop the rendering: the loop writes the error as a
// block and the text after it still follows, hence the check for the closing bracket.
TEST_F(TemplateReportTest, LoopFailureBecomesDeveloperBlockInTheOutput) {
  const std::string out = Render("<${for R in TTestRows do ${iif R.Broken then x}}>");
  EXPECT_EQ(out.front(), '<');
  EXPECT_EQ(out.back(), '>');
  EXPECT_NE(out.find("{ERROR: row unreadable }"), std::string::npos) << out;
}

TEST_F(TemplateReportTest, TopLevelFailureRaisesAndSwitchesTheLogBackOn) {
  // A single row is added as a root object so that TTestRow.Broken can be read outside any loop,
  // where nothing turns the failure into a block and it reaches the caller.
  Report.Resource().AddNew<test::TTestRow>();
  // The log has to be on beforehand: rendering ProtocolSP.txt switches it off, and the check below
  // shows that it comes back on even when the rendering throws.
  LogEnable();
  EXPECT_EQ(ErrorOf([&] { Render("${iif TTestRow.Broken then x}"); }), "row unreadable");
  EXPECT_TRUE(IsLogEnabled());
  LogDisable();
}

TEST_F(TemplateReportTest, OnlyTheDecisionProtocolRendersWithTheLogOn) {
  std::vector<bool> seen;
  // The hook records the log's state in the middle of a rendering, which can't be seen from
  // outside because the log is on again once Render returns. It sits in an optional so that it can
  // be removed before the results are compared.
  std::optional<TScopedInstall<std::function<void()>>> pump(std::in_place, &SetTemplateMessagePump,
                                                              [&] { seen.push_back(IsLogEnabled()); });
  LogEnable();
  for (const char* file : {"ProtocolSP.txt", "ProtocolDM.txt"}) {
    // Waiting longer than the hook's 100 ms interval makes it due again for each file; without the
    // pause the second rendering could pass without a record.
    std::this_thread::sleep_for(std::chrono::milliseconds(110));
    Report.Clear();
    Render("${for R in TTestRows do .}", file);
    EXPECT_TRUE(IsLogEnabled()) << file;
  }
  pump.reset();
  LogDisable();
  // The hook runs at most once per 100 ms: once per rendering here.
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
}

TEST_F(TemplateReportTest, ParseFaultsAreLoggedAndTheMacroDropped) {
  GetAppParams().LogExtSave = true;
  struct Case {
    const char* templ;
    const char* out;
    const char* logged;
  };
  // A missing in or an unknown keyword lets the rest of the macro through as text up to the brace,
  // while a missing do or then drops everything after the A. A lone LF doesn't end the word do,
  // though CR LF does. In the than case, x is the 17th character of the template.
  const Case cases[] = {
      {"A${foo bar}B", "Aar", "Ошибка добавления макроса foo.\r\nОшибка создания объекта foo"},
      {"A${for R at TTestRows do x}B", "ATestRows do x",
       "Ошибка! Нарушен формат. В конструкции FOR не найдено слово in"},
      {"A${for R in TTestRows x}B", "A", "В конструкции FOR не найдено слово do"},
      {"A${iif YES than x}B", "A", "В конструкции IIF не найдено слово  then. Позиция: 17\r\n"},
      {"A${for R in TTestRows do\nx}B", "A", "В конструкции FOR не найдено слово do"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    // A new capture for each case keeps a message logged by an earlier template from satisfying
    // this check.
    TCapturedLog log;
    Report.Clear();
    EXPECT_EQ(Render(c.templ), c.out);
    EXPECT_TRUE(log.Has(c.logged)) << (log.Entries.empty() ? "(nothing logged)" : log.Entries.back().Text);
  }
  GetAppParams().LogExtSave = false;
}

// LF, CR and CR LF each count as one line end, and the unfinished last line D gets a CR LF too.
// Text given straight to LoadReportText gets no such ending.
TEST_F(TemplateReportTest, FileTemplatesEndEveryLineWithCrLf) {
  WriteFileAtomic(Folder.File("t.dat"), "A\nB\rC\r\nD");
  Report.LoadReportTextFromFile(Folder.File("t.dat"));
  Report.SaveResultToFile(Folder.File("out.txt"));
  EXPECT_EQ(ReadWholeFile(Folder.File("out.txt")), "A\r\nB\r\nC\r\nD\r\n");
  EXPECT_NE(ErrorOf([&] { Report.LoadReportTextFromFile(Folder.File("none.dat")); }), "(no exception)");
}

// The two loads join into one template, 1 followed by $YES$. Saving doesn't use the template up,
// and the second save replaces the file, so it holds 1True once.
TEST_F(TemplateReportTest, SecondParseAppendsAndRenderingRepeats) {
  Report.LoadReportText("1");
  Report.LoadReportText("$YES$");
  const std::string path = Folder.File("ProtocolDV.txt");
  Report.SaveResultToFile(path);
  Report.SaveResultToFile(path);
  EXPECT_EQ(ReadWholeFile(path), "1True");
}

// A name of blanks counts as empty, and names are compared without case, so NAME collides with
// Name. The refused call leaves the first value v in place, and an unknown name reads as an empty
// string without an error.
TEST(TemplateUserVariables, RefusesEmptyAndDuplicateNames) {
  TUserVariables vars;
  vars.AddUserVariable("Name", "v");
  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"  ", "Сбой создания переменной протокола.\r\nНе указано имя переменной."},
      {"NAME", "Сбой создания переменной протокола.\r\nПеременная с именем \"NAME\" уже присутствует."},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf([&] { vars.AddUserVariable(c.name, "x"); }), c.error);
  EXPECT_EQ(vars.GetVariable("nAmE"), "v");
  EXPECT_EQ(vars.GetVariable("other"), "");
}

}  // namespace
}  // namespace zavek
