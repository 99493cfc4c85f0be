// The physical-integrity window's behaviour: stated against computed values,
// typed values, the header box, clear, copy, the exports, the archive bar
// and a real calculation run from the start button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ui/presenters/common/FakeServices.h"
#include "archive/ArchiveFixtures.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "archive/ArchiveManager.h"
#include "carriers/MDFile.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/Seam.h"
#include "ui/presenters/integrity/InputHashList.h"

namespace zavek {
namespace {

using P = TInputHashPresenter;

// Runs the presenter of the physical-integrity window over a real TInputHash and real files in a
// temporary folder, with no window on the screen. The fixture owns what a list borrows: the files,
// the message queue, the project and the archive manager. A test makes its files, then the list,
// then the presenter, and calls UpdateView before it asks for rows. In the tests that calculate,
// Activate starts the run and the test itself serves the Main queue until Running turns false; the
// final values and buttons are compared after that.
class THashListProject : public IHashProject {
 public:
  // 256 bits are 32 bytes, or 64 hexadecimal digits: the length the calculated values below must
  // have.
  enumHashSumLEN HashSumLen() const override { return hsLEN256; }
  void ResetCompletedTasks() override {}
  void TaskCompleted() override {}
  bool IsWorkWithCarrier() const override { return true; }
};

// Members are destroyed in reverse order, so Dir is declared first and outlives the others. The
// constructor body runs once all members exist, which lets it make the Temp folder that Settings
// hands to the manager.
struct InputHashWindow : ::testing::Test {
  InputHashWindow() { std::filesystem::create_directories(Dir.File("Temp")); }
  // Writes the same 63 digits under each name, so files made here share one hash value, and the
  // runs below compare with that constant. A change to this text means a change to the expected
  // values too.
  TMDFile& File(const std::string& name, bool linked = true) {
    WriteFileAtomic(Dir.File(name), "012345678901234567890123456789012345678901234567890123456789012");
    Files.push_back(std::make_unique<TMDFile>());
    Files.back()->SetFullName(Dir.File(name));
    Files.back()->SetName(name);
    Files.back()->SetIsLink(linked);
    return *Files.back();
  }
  // The settings carry bare pointers to Project and Main. A list made from them has to be gone
  // before the fixture is; the tests ensure this by keeping their lists as locals.
  TInputHash::TSettings Settings(enumIHMode mode) {
    TInputHash::TSettings s;
    s.IHMode = mode;
    // The stated value has a column only when carriers are checked, and with smCheckFiles it stays
    // hidden.
    s.ColInputVisible = mode == smCheckCarriers;
    s.Manager.Project = &Project;
    s.Manager.MainQueue = &Main;
    s.Manager.ToolPath = ZAVEK_TALLYX_PATH;
    s.Manager.TempFolder = Dir.File("Temp/");
    s.Manager.CheckWorkPlace = [] { return true; };
    return s;
  }
  TTempFolder Dir;
  TMessageQueue Main;
  TArchiveManager Archives;
  // Declared after Archives and so destroyed before it: the address it was given is valid for its
  // whole life.
  TScopedInstall<TArchExtrsManager*> Installed{&SetArchExtrsManager, &Archives};
  THashListProject Project;
  test::TFakeServices Fakes;
  // Held through pointers because File returns references: the vector may move its elements when
  // it grows, but the TMDFile objects stay where they are. Files.clear() does end those
  // references.
  std::vector<std::unique_ptr<TMDFile>> Files;
};

TEST_F(InputHashWindow, StatedAgainstComputedShowsTheDifferenceAndATypedValueMatchesInCapitals) {
  TMDFile& f = File("a.txt");
  f.SetHashEntry("AB12");
  f.SetHashCalc("AB13CD");
  TInputHash list({{"/cd1/", {&f}}}, Settings(smCheckCarriers));
  P window(list, Fakes.Services, {});
  window.UpdateView(false, 1);
  ASSERT_EQ(window.RowCount(kRootRow), 1);
  const TRowKey carrier = window.Row(kRootRow, 0);
  const TRowKey row = window.Row(carrier, 0);
  EXPECT_EQ(window.Text(carrier, P::icNumber), "1.");
  EXPECT_EQ(window.Text(carrier, P::icName), "/cd1/");
  EXPECT_EQ(window.Text(row, P::icNumber), "1.1.");
  EXPECT_EQ(window.Text(row, P::icConfirm), "Нет");
  EXPECT_EQ(window.Foreground(row, P::icHashEntry), P::kRed);
  EXPECT_EQ(window.Foreground(row, P::icHashCalc), std::nullopt);
  ASSERT_TRUE(window.Editor(row, P::icHashEntry));
  EXPECT_FALSE(window.Editor(row, P::icHashCalc));

  // The typed text is stored in capitals: "ab13cd" becomes "AB13CD", equals the computed value,
  // and both the answer and the red colour change at once, without another UpdateView.
  ASSERT_TRUE(window.SetText(row, P::icHashEntry, "ab13cd"));
  EXPECT_EQ(f.HashEntry(), "AB13CD");
  EXPECT_EQ(window.Text(row, P::icConfirm), "Да");
  EXPECT_EQ(window.Foreground(row, P::icHashEntry), std::nullopt);
  // The comparison tells letter case: a computed value in small letters
  // never matches a stated one.
  f.SetHashCalc("ab13cd");
  window.SetText(row, P::icHashEntry, "ab13cd");
  EXPECT_EQ(window.Text(row, P::icConfirm), "Нет");
  EXPECT_EQ(window.Foreground(row, P::icHashEntry), P::kRed);
}

TEST_F(InputHashWindow, SingleFilesHideTheConfirmationColumnsAndTheirEditor) {
  TMDFile& f = File("a.txt");
  f.SetHashCalc("AB");
  TInputHash list({{"/cd1/", {&f}}, {"/cd2/", {&File("b.txt", false)}}}, Settings(smCheckFiles));
  P window(list, Fakes.Services, {});
  window.UpdateView(false, 1);
  EXPECT_EQ(window.RowCount(kRootRow), 1);  // the carrier without a linked file is left out
  const TRowKey row = window.Row(window.Row(kRootRow, 0), 0);
  EXPECT_FALSE(window.ColumnVisible(P::icConfirm));
  EXPECT_FALSE(window.ColumnVisible(P::icHashEntry));
  EXPECT_FALSE(window.Editor(row, P::icHashEntry));
  // Hidden columns leave no empty field behind: a line has four fields, here number, name, value
  // and an empty last one. Every line ends in CR LF, the last included, and the carrier's own line
  // has no value.
  EXPECT_EQ(window.ListText(), "1.\t/cd1/\t\t\r\n1.1.\ta.txt\tAB\t\r\n");
}

// The box is checked when both files are confirmed, unchecked when neither is, and partial
// otherwise. From the partial state the requested value is ignored: with a confirmed, b not, and a
// click asking for true, both files end up unconfirmed.
TEST_F(InputHashWindow, TheHeaderBoxFollowsTheFilesAndAMixedClickClearsEveryConfirmation) {
  struct Case {
    bool a, b;       // confirmed before
    bool click;      // the state the click asks for
    TCellCheck before;
    bool after;      // both files afterwards
  };
  const Case cases[] = {
      {false, false, true, ccUnchecked, true},
      {true, true, false, ccChecked, false},
      {true, false, true, ccPartial, false},
      {false, true, false, ccPartial, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << c.b << c.click);
    // Ends the files of the previous pass. The list and the window that pointed to them were
    // locals of that pass and are already gone.
    Files.clear();
    TMDFile& a = File("a.txt");
    TMDFile& b = File("b.txt");
    a.SetConfirmHash(c.a);
    b.SetConfirmHash(c.b);
    TInputHash list({{"/cd1/", {&a, &b}}}, Settings(smCheckCarriers));
    P window(list, Fakes.Services, {});
    window.UpdateView(false, 1);
    EXPECT_EQ(window.HeaderCheck(P::icConfirm), c.before);
    EXPECT_EQ(window.HeaderCheck(P::icName), ccNone);
    EXPECT_TRUE(window.SetHeaderCheck(P::icConfirm, c.click));
    EXPECT_EQ(a.ConfirmHash(), c.after);
    EXPECT_EQ(b.ConfirmHash(), c.after);
  }
}

TEST_F(InputHashWindow, ClearAndConfirmAllAskFirstAndNoChangesNothing) {
  TMDFile& f = File("a.txt");
  f.SetHashCalc("AB");
  TInputHash list({{"/cd1/", {&f}}}, Settings(smCheckCarriers));
  P window(list, Fakes.Services, {});
  window.UpdateView(false, 1);
  test::TScriptedDialogs dialogs;
  // The answers are scripted in the order of the four calls below, No before Yes for each
  // question, so reordering the calls means reordering these too.
  dialogs.Expect("Установить соответствия для всех расчитанных хэшей", mrNo)
      .Expect("Установить соответствия для всех расчитанных хэшей", mrYes)
      .Expect("Очистить список физического контроля данных?", mrNo)
      .Expect("Очистить список физического контроля данных?", mrYes);
  window.ConfirmAll();
  EXPECT_FALSE(f.ConfirmHash());
  window.ConfirmAll();
  EXPECT_TRUE(f.ConfirmHash());
  window.ClearList();
  EXPECT_EQ(f.HashCalc(), "AB");
  window.ClearList();
  EXPECT_EQ(f.HashCalc(), "");
  EXPECT_FALSE(f.ConfirmHash());
  // With the computed value cleared there is something to calculate again, so the start button is
  // offered.
  EXPECT_TRUE(window.StartVisible());
}

// Copy gets the selected rows, then the focused row and column. One selected row gives the bare
// text of the focused cell, without tab or line end. Two give both rows whole, in the form of
// ListText, and the focused column no longer matters.
TEST_F(InputHashWindow, CopyTakesTheFocusedCellOrTheSelectedRowsAsLines) {
  TMDFile& a = File("a.txt");
  TMDFile& b = File("b.txt");
  a.SetHashCalc("AA");
  b.SetHashCalc("BB");
  TInputHash list({{"/cd1/", {&a, &b}}}, Settings(smCheckFiles));
  P window(list, Fakes.Services, {});
  window.UpdateView(false, 1);
  const TRowKey carrier = window.Row(kRootRow, 0);
  const TRowKey ra = window.Row(carrier, 0), rb = window.Row(carrier, 1);
  window.Copy({ra}, ra, P::icHashCalc);
  EXPECT_EQ(Fakes.Clipboard.Content, "AA");
  window.Copy({ra, rb}, rb, P::icName);
  EXPECT_EQ(Fakes.Clipboard.Content, "1.1.\ta.txt\tAA\t\r\n1.2.\tb.txt\tBB\t\r\n");
}

TEST_F(InputHashWindow, TheTextExportIsWindows1251WithItsExtensionAndACancelWritesNothing) {
  TMDFile& a = File("файл.txt");
  TInputHash list({{"/носитель/", {&a}}}, Settings(smCheckFiles));
  P window(list, Fakes.Services, {});
  window.UpdateView(false, 1);
  // No answer has been set for the file dialog yet, which stands for the user cancelling it.
  window.ExportTxt();  // cancelled
  Fakes.Files.Answer = Dir.File("out");
  window.ExportTxt();
  ASSERT_TRUE(std::filesystem::exists(Dir.File("out.txt")));
  EXPECT_EQ(ReadWholeFile(Dir.File("out.txt")), Utf8ToCp1251("1.\t/носитель/\t\t\r\n1.1.\tфайл.txt\t\t\r\n"));
  // The exact count catches what the name check cannot: a file left by the cancelled export, or a
  // leftover beside out.txt from the second one.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 3);  // Temp, the file, out.txt
}

TEST_F(InputHashWindow, TheInventoryExportWritesTheChosenHtmlFileAndIsOfferedOnlyWithAWriter) {
  TMDFile& a = File("a.txt");
  TInputHash list({{"/c/", {&a}}}, Settings(smCheckFiles));
  EXPECT_FALSE(P(list, Fakes.Services, {}).InventoryOffered());
  std::vector<std::string> written;
  bool writes = true;
  P::TOptions options;
  // Captures by reference, so setting writes to false further down makes the same presenter's next
  // export fail.
  options.SaveInventory = [&](const std::string& File) {
    written.push_back(File);
    return writes;
  };
  P window(list, Fakes.Services, options);
  ASSERT_TRUE(window.InventoryOffered());
  TCapturedLog log;
  window.ExportToShablon();  // cancelled
  EXPECT_TRUE(written.empty());
  Fakes.Files.Answer = Dir.File("opis");
  window.ExportToShablon();
  EXPECT_EQ(written, (std::vector<std::string>{Dir.File("opis.html")}));
  EXPECT_TRUE(log.Has("Выполнен экспорт результатов расчета хэш-функций в файл описи: \"" + Dir.File("opis.html")));
  writes = false;
  // The name already ends in .html and must not get the extension twice. The writer is still
  // called; its false result only keeps the success line out of the log.
  Fakes.Files.Answer = Dir.File("again.html");
  window.ExportToShablon();
  EXPECT_EQ(written.back(), Dir.File("again.html"));
  EXPECT_FALSE(log.Has("again.html")) << "a failed export is not logged as done";
}

TEST_F(InputHashWindow, TheFilesAreAnalysedUnderTheWaitAnimation) {
  TMDFile& a = File("a.txt");
  TInputHash list({{"/c/", {&a}}}, Settings(smCheckFiles));
  std::vector<std::string> seen;
  P::TOptions options;
  options.StartWait = [&](const std::string& Caption) { seen.push_back("start " + Caption); };
  // The row count is read at the moment the animation stops. Two rows, the carrier and its file,
  // show that the list was fully built before StopWait and not after it.
  options.StopWait = [&] { seen.push_back("stop rows " + std::to_string(list.Rows().size())); };
  P window(list, Fakes.Services, options);
  window.UpdateView(false, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"start Анализ файлов и архивов", "stop rows 2"}));
}

TEST_F(InputHashWindow, TheWorkbookExportTakesItsExtensionAndIsLogged) {
  TMDFile& a = File("a.txt");
  a.SetHashCalc("AB13CD");
  TInputHash list({{"/cd1/", {&a}}}, Settings(smCheckCarriers));
  P window(list, Fakes.Services, {});
  window.UpdateView(false, 1);
  Fakes.Files.Answer = Dir.File("hash");
  TCapturedLog log;
  window.ExportExcel();
  ASSERT_TRUE(std::filesystem::exists(Dir.File("hash.xlsx")));
  // A workbook is a zip archive.
  EXPECT_EQ(ReadWholeFile(Dir.File("hash.xlsx")).substr(0, 2), "PK");
  EXPECT_TRUE(log.Has("Выполнен экспорт результатов расчета хэш-функций в файл Excel: \"" + Dir.File("hash.xlsx") + "\"."));
}

// The text of a workbook cell ("D1"), read back through the archive manager
// as the spreadsheet export's own test reads a workbook.
std::string WorkbookCell(const std::string& Xlsx, const std::string& Cell, const std::string& Scratch) {
  // copy_file throws when the target exists, so each call needs a Scratch name not used before.
  // This is why the callers add a different letter for each cell.
  std::filesystem::copy_file(Xlsx, Scratch + ".zip");
  TArchiveManager archives;
  const std::string strings = ReadWholeFile(archives.ExtractFile(Scratch + ".zip", "xl/sharedStrings.xml", Scratch + "s"));
  const std::string sheet = ReadWholeFile(archives.ExtractFile(Scratch + ".zip", "xl/worksheets/sheet1.xml", Scratch + "w"));
  // Both quotes belong to the search: without the closing one, D1 would also be found in D10.
  const size_t at = sheet.find("r=\"" + Cell + "\"");
  if (at == std::string::npos) return "(no cell)";
  const size_t v = sheet.find("<v>", at);
  // A text cell holds a zero-based index into the shared strings, not the text itself. The 3 skips
  // "<v>", and atoi stops at the next tag.
  int index = std::atoi(sheet.c_str() + v + 3);
  size_t t = 0;
  // Index 0 takes one search and index 2 takes three; t + 1 keeps a search from finding the same
  // tag again. The tag is sought without its ">" because attributes may follow. The count holds as
  // long as each shared string has a single text element.
  for (int i = 0; i <= index; ++i) t = strings.find("<t", t + 1);
  t = strings.find('>', t) + 1;
  return strings.substr(t, strings.find("</t>", t) - t);
}

// The heading of the computed value stands in E when carriers are checked and moves one column
// left, to D, for single files, where the comment follows it.
TEST_F(InputHashWindow, TheWorkbookHasTheColumnsOfItsMode) {
  const struct {
    enumIHMode Mode;
    const char* D1;
    const char* E1;
  } cases[] = {
      {smCheckCarriers, "Соответствие", "Значение хэш-функции"},
      {smCheckFiles, "Значение хэш-функции", "Комментарий"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.D1);
    TMDFile& a = File("a.txt");
    a.SetHashCalc("AB13CD");
    TInputHash list({{"/cd1/", {&a}}}, Settings(c.Mode));
    P window(list, Fakes.Services, {});
    window.UpdateView(false, 1);
    const std::string name = "hash" + std::to_string(++n);
    Fakes.Files.Answer = Dir.File(name);
    window.ExportExcel();
    const std::string xlsx = Dir.File(name + ".xlsx");
    ASSERT_TRUE(std::filesystem::exists(xlsx));
    EXPECT_EQ(WorkbookCell(xlsx, "D1", Dir.File(name + "d")), c.D1);
    EXPECT_EQ(WorkbookCell(xlsx, "E1", Dir.File(name + "e")), c.E1);
  }
}

// Up to 2147483647, the largest int, counts are shown as they are. Above it both numbers are
// divided by 1000 and cut: 2147483648 gives a maximum of 2147483, and 1999 gives position 1. The
// scale comes from the total given to ArchiveProgressBegin, not from the position, so Begin has to
// come first.
TEST_F(InputHashWindow, ArchiveCountsAboveTheBarsLimitAreShownInThousands) {
  struct Case {
    uint64_t count, done;
    int max, pos;
    bool small;
  };
  const Case cases[] = {
      {2147483647ull, 1000ull, 2147483647, 1000, false},
      {2147483648ull, 1999ull, 2147483, 1, true},
      {5000000000ull, 4000000000ull, 5000000, 4000000, true},
  };
  TInputHash list({}, Settings(smCheckFiles));
  P window(list, Fakes.Services, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    window.ArchiveProgressBegin(c.count);
    window.ArchiveProgressPosition(c.done);
    EXPECT_TRUE(window.ArchiveBar().Visible);
    EXPECT_EQ(window.ArchiveBar().Maximum, c.max);
    EXPECT_EQ(window.ArchiveBar().Position, c.pos);
    EXPECT_EQ(window.ArchiveBar().Small, c.small);
    window.ArchiveProgressEnd();
    EXPECT_FALSE(window.ArchiveBar().Visible);
  }
}

// A member unpacked for its value shows the archive bar up to its size,
// and the bar goes once it is out.
TEST_F(InputHashWindow, AMemberUnpackedForItsValueShowsTheArchiveBar) {
  // 300 * 1024 is 307200 bytes, below the limit for thousands, so the bar's maximum must equal the
  // size exactly.
  const std::string data(300 * 1024, 'm');
  test::WriteArchive(Dir.File("a.zip"), test::TWriteKind::Zip, {{"m.bin", data}});
  // Built by hand and not with File, because the data exists only inside the archive: the object
  // names the archive and the member, and has the archive manager fetch it.
  Files.push_back(std::make_unique<TMDFile>());
  TMDFile& m = *Files.back();
  m.SetArchFileName(Dir.File("a.zip"));
  m.SetName("m.bin");
  m.SetFileNameInArc("m.bin");
  m.SetUseArchExtrsManager(true);
  m.SetIsLink(true);
  TInputHash list({{"/cd1/", {&m}}}, Settings(smCheckFiles));
  P window(list, Fakes.Services, {});
  int64_t shownMax = -1, shownAt = -1;
  window.OnStateChanged = [&] {
    // Reports with the bar hidden are skipped, so the state after the end cannot overwrite what
    // was seen. If the bar never shows, both values stay -1 and the checks fail.
    if (!window.ArchiveBar().Visible) return;
    shownMax = window.ArchiveBar().Maximum;
    shownAt = std::max<int64_t>(shownAt, window.ArchiveBar().Position);
  };
  window.UpdateView(false, 1);
  window.Activate();
  Main.ProcessUntil([&] { return !window.Running(); });
  EXPECT_EQ(m.HashCalc().size(), 64u);
  EXPECT_EQ(shownMax, static_cast<int64_t>(data.size()));
  EXPECT_GT(shownAt, 0);
  EXPECT_FALSE(window.ArchiveBar().Visible);
}

TEST_F(InputHashWindow, TheFirstShowingRunsTheCalculationAndTheButtonsFollowItsEnd) {
  TMDFile& f = File("a.txt");
  TInputHash list({{"/cd1/", {&f}}}, Settings(smCheckFiles));
  P window(list, Fakes.Services, {});
  int changes = 0;
  window.OnStateChanged = [&] { ++changes; };
  window.UpdateView(false, 1);
  EXPECT_TRUE(window.StartVisible());
  window.Activate();
  // The run cannot finish before the queue is served below, so the state during the run can be
  // checked here: no closing, no exports, one timer.
  ASSERT_TRUE(window.Running());
  EXPECT_EQ(window.StartCaption(), "Стоп");
  EXPECT_FALSE(window.CanClose());
  EXPECT_FALSE(window.ExportEnabled());
  EXPECT_EQ(Fakes.Clock.RunningTimers(), 1);
  Main.ProcessUntil([&] { return !window.Running(); });
  EXPECT_EQ(window.StartCaption(), "Раcчет хэш-функций");
  EXPECT_TRUE(window.CanClose());
  EXPECT_FALSE(window.StartVisible());
  EXPECT_EQ(f.HashCalc(), "9D151EEFD8590B89DAA6BA6CB74AF9275DD051026BB149A452FD84E5E57B5500");
  EXPECT_EQ(Fakes.Clock.RunningTimers(), 0);
  // Only a lower bound, as the test does not fix how many reports a run makes.
  EXPECT_GT(changes, 2);
}

// The end of a run from the window checks the values: on a carrier under
// control a stated value that differs from the computed one refuses the
// carrier; a check of single files never does, and a matching value passes.
TEST_F(InputHashWindow, ARunEndingWithAStatedValueThatDiffersRefusesTheCarrier) {
  constexpr const char* kRefused =
      "Не совпадают значения хэш-функции для файлов носителя и указанных в описи. Носитель не может быть принят.";
  constexpr const char* kComputed = "9D151EEFD8590B89DAA6BA6CB74AF9275DD051026BB149A452FD84E5E57B5500";
  struct Case {
    enumIHMode Mode;
    std::string Stated;
    bool Refused;
  } cases[] = {
      {smCheckCarriers, std::string(64, '0'), true},
      {smCheckCarriers, kComputed, false},
      {smCheckFiles, std::string(64, '0'), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stated + (c.Mode == smCheckCarriers ? " carriers" : " files"));
    Files.clear();
    TMDFile& f = File("a.txt");
    // Set on the file directly, not typed through the window. The 64 zeros have the right length,
    // so the refusal comes from the value and not from its size.
    f.SetHashEntry(c.Stated);
    TInputHash list({{"/cd1/", {&f}}}, Settings(c.Mode));
    P window(list, Fakes.Services, {});
    window.UpdateView(false, 1);
    test::TScriptedDialogs dialogs;
    if (c.Refused) dialogs.Expect(kRefused, mrOk);
    window.Activate();
    ASSERT_TRUE(window.Running());
    Main.ProcessUntil([&] { return !window.Running(); });
    EXPECT_EQ(f.HashCalc(), kComputed);
    EXPECT_EQ(list.EndWork(), c.Refused);
    if (!c.Refused) {
      // The message is evaluated only when the check fails, that is when Seen has an entry, so
      // front() is never called on an empty list.
      EXPECT_TRUE(dialogs.Seen.empty()) << dialogs.Seen.front().Text;
    }
  }
}

TEST_F(InputHashWindow, TheRunBarCountsUpToTheManagersTotalAndIsFullAtTheEnd) {
  TMDFile& a = File("a.txt");
  TMDFile& b = File("b.txt");
  TInputHash list({{"/cd1/", {&a, &b}}}, Settings(smCheckFiles));
  // Declared outside the block below because the window's handler appends to it and it is read
  // after the window has gone.
  std::vector<std::pair<int, int>> seen;  // maximum, position
  {
    P window(list, Fakes.Services, {});
    window.OnStateChanged = [&] { seen.emplace_back(window.RunBar().Maximum, window.RunBar().Position); };
    window.UpdateView(false, 1);
    EXPECT_EQ(window.RunBar().Maximum, 0) << "nothing counted before a run";
    window.Activate();
    // The end is told after the run has stopped: it is waited for.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Main.ProcessUntil([&] {
      return (!window.Running() && window.RunBar().Maximum > 0 && window.RunBar().Position == window.RunBar().Maximum) ||
             std::chrono::steady_clock::now() > deadline;
    });
    // Two files, two steps each.
    EXPECT_EQ(window.RunBar().Maximum, 4);
    EXPECT_EQ(window.RunBar().Position, 4);
  }
  ASSERT_FALSE(seen.empty());
  for (size_t i = 1; i < seen.size(); ++i) {
    // Positions are compared only under the same maximum. When the maximum changes, as from 0 to 4
    // at the start, a new count begins and a smaller position is no step back.
    const bool backwards = seen[i].first == seen[i - 1].first && seen[i].second < seen[i - 1].second;
    EXPECT_FALSE(backwards) << "the bar went back at report " << i;
  }
  // A second run after the window went reports to nobody.
  for (TMDFile* f : {&a, &b}) f->SetHashCalc("");
  // Started on the list itself, since the presenter was destroyed at the end of the block. Reports
  // of this run must no longer reach its handler.
  ASSERT_TRUE(list.StartHashCalc());
  Main.ProcessUntil([&] { return !list.Running(); });
  list.ReleaseManager();
  // Serves what may still be queued after the manager's release, so a late message that touched
  // the window or the manager would show up here.
  Main.ProcessMessages();
}

// The carrier-check workplace's session sets no confirmations at once.
TEST(InputHashOptions, OnlyTheOrganisationsSessionIsNotOfferedToConfirmAll) {
  EXPECT_FALSE(TInputHashPresenter::ConfirmAllOfferedIn(stLvlKO));
  EXPECT_TRUE(TInputHashPresenter::ConfirmAllOfferedIn(stLvlOLM));
  EXPECT_TRUE(TInputHashPresenter::ConfirmAllOfferedIn(stLvlTORV));
  EXPECT_TRUE(TInputHashPresenter::ConfirmAllOfferedIn(std::nullopt)) << "no application object";
}

}  // namespace
}  // namespace zavek
