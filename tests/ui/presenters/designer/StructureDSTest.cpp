// "Описание структуры данных" as an administrator uses it: a sample file
// opened, the fields taken from it, the list edited, the format changed and
// "Обновить" pressed, the import confirmed or declined.
#include <gtest/gtest.h>

#include <deque>

#include "GoldenFile.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "project/DataSetKO.h"
#include "project/FileSetting.h"
#include "project/ModelFiles.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/presenters/designer/StructureDS.h"

namespace zavek {
namespace {

using test::TScriptedDialogs;

// Plays the user in the file dialogs from a script. OpenFile records the title and filter it was
// called with and hands out Answers from front to back; an empty queue gives nullopt, a cancelled
// dialog. A test that expects a choice must push its answer before Open().
class TStructureFiles final : public IFileChooser {
 public:
  std::optional<std::string> OpenFile(const std::string& Title, const std::string&, const std::string& Filter) override {
    Titles.push_back(Title);
    Filters.push_back(Filter);
    // Tested before front(), which must not be called on an empty deque.
    if (Answers.empty()) return std::nullopt;
    auto a = Answers.front();
    Answers.pop_front();
    return a;
  }
  std::optional<std::string> SaveFile(const std::string&, const std::string&, const std::string&) override {
    return std::nullopt;
  }
  std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override { return std::nullopt; }
  std::deque<std::optional<std::string>> Answers;
  std::vector<std::string> Titles, Filters;
};

std::string Sample(const char* name) { return TestDataPath(std::string("ui/designer/") + name); }

// An external data set with two fields of its own.
struct TStructureFixture {
  TStructureFixture() {
    RegisterProjectClasses();
    Set.SetMDName("ACC");
    // OLD_A and OLD_B occur in none of the samples read here, so the ids alone tell whether a list
    // was taken from a file or kept.
    for (const char* f : {"OLD_A", "OLD_B"}) Set.AddField()->SetMDName(f);
  }
  std::vector<std::string> Ids(const TMDDataSetKO& ds) const {
    std::vector<std::string> ids;
    for (int i = 0; i < ds.CountField(); ++i) ids.push_back(ds.GetField(i)->MDName());
    return ids;
  }
  TMDDataSetKO Set;
  TStructureFiles Files;
};

// The presenter works on Copy() and the set itself changes only in PressOk, once the import is
// confirmed. The result code tells the three answers apart: Yes gives 1, No gives 2, and Cancel
// gives no result at all. PressCancel gives 3 without asking.
TEST(StructureDS, FieldsFromASampleReachTheSetOnlyAfterYes) {
  struct Case {
    int Answer;
    std::optional<int> Result;
    std::vector<std::string> Fields;
  };
  const Case cases[] = {{mrYes, 1, {"NAME", "SUM", "OPENED", "ACTIVE"}},
                        {mrNo, 2, {"OLD_A", "OLD_B"}},
                        {mrCancel, std::nullopt, {"OLD_A", "OLD_B"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Answer);
    // A new fixture for each case, because the Yes case replaces the fields of its set. It is
    // declared before the presenter, which refers to its set and files, and so outlives it.
    TStructureFixture f;
    TStructureDSPresenter d(f.Set, Sample("accounts.dbf"), &f.Files);
    TScriptedDialogs dialogs;
    dialogs.Expect("Импортировать полученные параметры набора данных?", c.Answer);
    ASSERT_TRUE(d.Open());
    EXPECT_EQ(f.Ids(d.Copy()), (std::vector<std::string>{"NAME", "SUM", "OPENED", "ACTIVE"}));
    // Rows count from 1 while GetField counts from 0: row 2 is SUM, the second field, shown with
    // width 12 and scale 2.
    EXPECT_EQ(d.FieldRows().Text(2, TStructureDSFieldRows::kColumnNumber), "2.");
    EXPECT_EQ(d.FieldRows().Text(2, TStructureDSFieldRows::kColumnType), "Число(12.2):0");
    EXPECT_EQ(d.PressOk(), c.Result);
    EXPECT_EQ(f.Ids(f.Set), c.Fields);
  }
  TStructureFixture f;
  TStructureDSPresenter d(f.Set, Sample("accounts.dbf"), &f.Files);
  ASSERT_TRUE(d.Open());
  EXPECT_EQ(d.PressCancel(), 3);
  EXPECT_EQ(f.Ids(f.Set), (std::vector<std::string>{"OLD_A", "OLD_B"}));
}

// Open() still succeeds for a file that exists but yields no fields. The user gets one message,
// and the working copy keeps the fields it took from the set.
TEST(StructureDS, ASampleWithoutAStructureKeepsTheFields) {
  for (const char* file : {"garbage.txt", "empty.txt", "broken.dbf", "norecord.xml"}) {
    SCOPED_TRACE(file);
    TStructureFixture f;
    TStructureDSPresenter d(f.Set, Sample(file), &f.Files);
    TScriptedDialogs dialogs;
    dialogs.Expect("Структура файла не определена.", mrOk);
    ASSERT_TRUE(d.Open());
    EXPECT_EQ(f.Ids(d.Copy()), (std::vector<std::string>{"OLD_A", "OLD_B"}));
  }
}

TEST(StructureDS, NoFileChosenOrAMissingOneShowsNothing) {
  TStructureFixture f;
  // An empty path makes Open() ask the chooser. Nothing is queued in Answers yet, so the dialog is
  // cancelled and Open() returns false.
  TStructureDSPresenter none(f.Set, "", &f.Files);
  EXPECT_FALSE(none.Open());
  // An assertion that ends the test, since the next lines index the first title and filter.
  ASSERT_EQ(f.Files.Titles.size(), 1u);
  EXPECT_EQ(f.Files.Titles[0], "Открыть файл..");
  EXPECT_EQ(f.Files.Filters[0],
            "Все файлы (*.*)|*.*|TXT файлы (*.txt)|*.TXT|DBF файлы (*.dbf)|*.dbf|XML файлы (*.xml)|*.xml");
  TStructureDSPresenter missing(f.Set, Sample("no-such.txt"), &f.Files);
  EXPECT_FALSE(missing.Open());
  // Chosen through the dialog.
  f.Files.Answers.push_back(Sample("accounts.xml"));
  TStructureDSPresenter chosen(f.Set, "", &f.Files);
  ASSERT_TRUE(chosen.Open());
  EXPECT_EQ(f.Ids(chosen.Copy()), (std::vector<std::string>{"NUM", "CLIENT", "OPENED"}));
}

TEST(StructureDS, UpdateStoresTheFormatAndRebuildsTheListFromTheSample) {
  TStructureFixture f;
  TTempFolder dir("zavek_structure");
  WriteFileAtomic(dir.File("tab.txt"), "AA\tBB\tC\r\n1\t2\t3\r\n");
  TStructureDSPresenter d(f.Set, dir.File("tab.txt"), &f.Files);
  TScriptedDialogs dialogs;
  // With ";" the header row is one name.
  d.Format().DelimFields = ";";
  // Format() takes the delimiters as real characters; the stored file setting further down holds
  // them escaped, so a CR LF becomes the four characters \r\n.
  d.Format().DelimRecords = "\r\n";
  d.Format().HeaderRows = 1;
  ASSERT_TRUE(d.Open());
  EXPECT_EQ(d.Copy().CountField(), 1);
  // The list edited, then the format: "Обновить" rebuilds from the sample.
  EXPECT_TRUE(d.SetFieldId(0, "renamed"));
  EXPECT_EQ(d.Copy().GetField(0)->MDName(), "RENAMED");
  // An identifier may neither begin with a digit nor hold Cyrillic letters. A refused name returns
  // false.
  EXPECT_FALSE(d.SetFieldId(0, "1x"));
  EXPECT_FALSE(d.SetFieldId(0, "Имя"));
  d.Format().DelimFields = "\t";
  // Changing Format() is followed by FormatEdited(), after which the update is enabled;
  // PressUpdate() uses the new format and disables it again.
  d.FormatEdited();
  EXPECT_TRUE(d.UpdateEnabled());
  d.PressUpdate();
  EXPECT_FALSE(d.UpdateEnabled());
  // The renamed field is gone, as the list is read anew from the file. With the tab as delimiter
  // the header "AA, BB, C" gives three fields in place of one.
  EXPECT_EQ(f.Ids(d.Copy()), (std::vector<std::string>{"AA", "BB", "FIELD_003"}));
  EXPECT_EQ(d.Copy().FileSetting().fDelimFields, "\\t");
  EXPECT_EQ(d.Copy().FileSetting().fDelimRecords, "\\r\\n");
  EXPECT_EQ(d.Copy().FileSetting().FSkeepHeaderRows, 1);
  ASSERT_FALSE(d.Preview().empty());
  EXPECT_EQ(d.Preview()[0], "AA\tBB\tC");
  // "C" is too short for an identifier: the field gets its own name and
  // keeps the caption as its comment.
  EXPECT_EQ(d.Copy().GetField(2)->MDCaption(), "C");
  // Deleting renumbers the rows.
  d.DeleteFields({0, 2});
  EXPECT_EQ(f.Ids(d.Copy()), (std::vector<std::string>{"BB"}));
  EXPECT_EQ(d.FieldRows().Text(1, TStructureDSFieldRows::kColumnNumber), "1.");
  EXPECT_TRUE(dialogs.Seen.empty());
}

}  // namespace
}  // namespace zavek
