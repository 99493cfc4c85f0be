/*
 * Checks how the text attributes of a file setting are validated, split, prepared and resolved to
 * paths, and how a list of settings finds, copies, releases and edits its entries. Format texts
 * meet two kinds of function: a check that returns a verdict with a message, and an apply that
 * fills the vectors of a setting. Prepared state comes from a separate Prep call. The XSD cases
 * work on an INI parameter shared by the whole process, so they save and restore it.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/ModelTestSupport.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/Seam.h"
#include "services/AppINI.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

using TCheck = bool (*)(std::string_view, std::string&);

// Elements are numbered from 1, and a closing separator opens one more, empty element:
// "dd.mm.yyyy//" gives the mask and "", hence the complaint about element 2. A wholly empty text
// is valid. In "a\//b//" the escaped slash keeps the first pair from splitting; otherwise the
// empty element would be the third.
TEST(FileSettingFormats, CheckReportsTheFirstFaultyElement) {
  struct Case {
    TCheck check;
    const char* text;
    const char* msg;  // empty: valid
  } cases[] = {
      {CheckDateFormatA2, "", ""},
      {CheckDateFormatA2, "dd.mm.yyyy//yyyy-mm-dd", ""},
      {CheckDateFormatA2, "dd.mm.yyyy//", "В списке форматов 2-й элемент содержит пустую строку."},
      {CheckTimeFormatA2, "hh:nn//  //", "В списке форматов 2-й элемент содержит строку, состоящую только из пробелов."},
      {CheckDtTmFormatA2, "a\\//b//", "В списке форматов 2-й элемент содержит пустую строку."},  // escape not split
      {CheckDateFormatA1, "dd.mm.yyyy\x02\x02x", "В списке форматов 2-й элемент содержит пустую строку."},
      {CheckDateFormatA1, "dd.mm.yyyy//", ""},  // format 1 does not split at "//"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The old text proves that a check clears the message on valid input instead of leaving it
    // alone.
    std::string msg = "stale";
    EXPECT_EQ(c.check(c.text, msg), *c.msg == 0);
    EXPECT_EQ(msg, c.msg);
  }
}

TEST(FileSettingFormats, ApplyDropsEmptyElementsAndUndoesEscapes) {
  TMDOFileSetting fs(nullptr);
  // The closing "//", which the check reports as a fault, is dropped without an error here, and
  // "\/" becomes a plain slash after splitting.
  ApplyDateFormatA2("dd.mm.yyyy//yyyy\\/mm\\/dd//", &fs);
  EXPECT_EQ(fs.DateFormatA, (std::vector<std::string>{"dd.mm.yyyy", "yyyy/mm/dd"}));
  // In format 1 the character \x01 stands for ";" and \x02 separates elements. An element of
  // blanks is kept at this stage; it is the later preparation that skips it.
  ApplyTimeFormatA1("hh\x01nn\x02  ", &fs);
  EXPECT_EQ(fs.TimeFormatA, (std::vector<std::string>{"hh;nn", "  "}));
  ApplyDtTmFormatA2("", &fs);
  EXPECT_TRUE(fs.DtTmFormatA.empty());
  // A null target raises an error naming the attribute and the format version. The search accepts
  // further text around that message.
  EXPECT_NE(ErrorOf([] { ApplyDateFormatA2("x", nullptr); })
                .find("Сбой разбора и присвоения атрибута \"39.8 Набор масок формата даты\". Версия процедуры: 2."),
            std::string::npos);
}

TEST(FileSettingFormats, PrepareSkipsRepeatsAndBlanksAndWrapsBadMasks) {
  ADateTimeFormat arr;
  FormatStr_To_ADTFormat_Prep({"dd.mm.yyyy", "  ", "dd.mm.yyyy", "yyyy-mm-dd"}, arr, dtfkDate);
  // Four strings give two formats: the blank one and the second "dd.mm.yyyy" are skipped.
  EXPECT_EQ(arr.size(), 2u);
  const std::string err = ErrorOf([&] { FormatStr_To_ADTFormat_Prep({"hh:nn dd"}, arr, dtfkTime); });
  // Finding the text at position 0 tests a prefix: the general message comes first, then the one
  // for the type, and the wording of the inner cause stays open.
  EXPECT_EQ(err.rfind("Сбой подготовки формата календарного типа.\r\nСбой подготовки формата для типа \"ВРЕМЯ\".\r\n",
                      0),
            0u)
      << err;
  DateTimeFormatsFree(arr);
}

TEST(FileSettingHelpers, SeparatorsLengthsAndFormatLists) {
  std::vector<char> a, b;
  // The second point is a repeat and is dropped, while the order of first appearance is kept.
  StrTo_DecimalSepA(".,.", a);
  EXPECT_EQ(DecimalSepA_ToStr(a), ".,");
  StrTo_DecimalSepA(".", a);
  StrTo_DecimalSepA(",", b);
  EXPECT_TRUE(DecimalSepA_IsEqual(a, b));  // counts only
  StrTo_DecimalSepA(".,", b);
  EXPECT_FALSE(DecimalSepA_IsEqual(a, b));
  EXPECT_EQ(TMDOFileSetting::DTFormatMaxLen({}), 0);
  // For an empty list the minimum is the largest int32_t, not 0, so a caller must not take it for
  // a real length.
  EXPECT_EQ(TMDOFileSetting::DTFormatMinLen({}), 2147483647);
  EXPECT_EQ(TMDOFileSetting::DTFormatMaxLen({"ab", "abcd"}), 4);
  // The empty element and the repeated "dd.mm" vanish together with their separators, leaving two
  // of four.
  EXPECT_EQ(FormatArrToStr({"dd.mm", "", "dd.mm", "yyyy"}, "%s", ", ", false), "dd.mm, yyyy");
  EXPECT_EQ(FormatArrToStr({"[%d]"}, "<%s>", ";", false), "<[%d]>");  // the mask is no format
  EXPECT_EQ(Cp1251ToUtf8(FormatArrToStr({"dd.mm.yyyy"}, "%s", ";", true)), "дд.мм.гггг");
}

TEST(FileSettingXsd, RelativeNamesTakeTheCfgFolderAbsoluteOnesStay) {
  TMDOFileSetting fs(nullptr);
  TMDAppINIParam* p = AppINIRoot().Params().GetParamByCode(MPR_AUTO_METADATAFILE);
  ASSERT_NE(p, nullptr);
  // The checks below are EXPECTs, so even a failing one lets the test reach the line that restores
  // the parameter for later tests.
  const std::string saved = p->ValS;
  p->ValS = "/cfg/My.cfg";
  // Of the three slashes before "abs" the first two separate and the third begins the absolute
  // path. The relative "a.xsd" gets the folder of My.cfg plus "XSD/".
  SplitXSDFileNames("a.xsd//C:\\x\\b.xsd///abs/c.xsd", fs, false);
  EXPECT_EQ(fs.XSDFileNames, (std::vector<std::string>{"/cfg/XSD/a.xsd", "C:\\x\\b.xsd", "/abs/c.xsd"}));
  EXPECT_EQ(fs.XSDFileNamesList(), "/cfg/XSD/a.xsd//C:\\x\\b.xsd///abs/c.xsd");
  // With no CFG path there is no base folder, and the relative name stays as written.
  p->ValS.clear();
  SplitXSDFileNames("a.xsd", fs, false);
  EXPECT_EQ(fs.XSDFileNames, std::vector<std::string>{"a.xsd"});
  // An automation run takes the current project's CFG folder.
  {
    // The parameter is still empty here, so the expected folder can come only from the installed
    // source.
    TScopedInstall<std::function<std::string()>> project(&SetCurrentProjectCfgPathSource,
                                                         [] { return std::string("/proj/cfg/x.cfg"); });
    SplitXSDFileNames("a.xsd", fs, true);
    EXPECT_EQ(fs.XSDFileNames, std::vector<std::string>{"/proj/cfg/XSD/a.xsd"});
  }
  // The source left with its scope, so the automation run has no base either.
  SplitXSDFileNames("a.xsd", fs, true);
  EXPECT_EQ(fs.XSDFileNames, std::vector<std::string>{"a.xsd"});
  p->ValS = saved;
}

// The tree's edit resolves names for the run its configuration is loaded for:
// two configurations of one process, one per run, each take their own base.
TEST(FileSettingXsd, TheEditResolvesNamesForTheRunOfItsConfiguration) {
  TMDAppINIParam* p = AppINIRoot().Params().GetParamByCode(MPR_AUTO_METADATAFILE);
  ASSERT_NE(p, nullptr);
  const std::string saved = p->ValS;
  // Both bases are set at once, so a setting that picked the wrong one would show the other
  // folder.
  p->ValS = "/cfg/My.cfg";
  TScopedInstall<std::function<std::string()>> project(&SetCurrentProjectCfgPathSource,
                                                       [] { return std::string("/proj/cfg/x.cfg"); });
  TAppParams interactive, unattended;
  unattended.ExecAUTO = true;
  TMDOMetadata a(interactive), b(unattended);
  TMDOFileSetting& fa = *a.FileSettings().Add();
  TMDOFileSetting& fb = *b.FileSettings().Add();
  fa.SetValueFromTree(18, "a.xsd");
  fb.SetValueFromTree(18, "a.xsd");
  EXPECT_EQ(fa.XSDFileNames, std::vector<std::string>{"/cfg/XSD/a.xsd"});
  EXPECT_EQ(fb.XSDFileNames, std::vector<std::string>{"/proj/cfg/XSD/a.xsd"});
  p->ValS = saved;
}

class FileSettingsList : public ::testing::Test {
 protected:
  TMDOFileSettings list{nullptr};
  // The list keeps ownership; the returned pointer serves for filling in the entry.
  TMDOFileSetting* Add(const char* id) {
    TMDOFileSetting* fs = list.Add();
    fs->DatasetKOId = id;
    return fs;
  }
};

TEST_F(FileSettingsList, LookupFoldsLatinOnlyAndRaisesOnRequest) {
  Add("KO_A");
  TMDOFileSetting* cyr = Add(To8("НАБОР").c_str());
  EXPECT_EQ(list.FileSettingByID("ko_a", {fbsIgnoreCase}), list.Items(0));
  EXPECT_EQ(list.FileSettingByID("ko_a"), nullptr);
  // Case folding does not reach Cyrillic letters, so such an identifier has to match exactly even
  // with fbsIgnoreCase.
  EXPECT_EQ(list.FileSettingByID(To8("набор"), {fbsIgnoreCase}), nullptr);
  EXPECT_EQ(list.FileSettingByID(To8("НАБОР")), cyr);
  EXPECT_EQ(ErrorOf([&] { list.FileSettingByID("X", {fbsExceptionIfNull}); }),
            "Сбой получения описания основного файла с идентификатором набора КО \"X\".\r\n"
            "Не найдено описание основного файла по идентификатору ВНД \"X\".");
  // This entry was never added to the list: the index is -1 by default and an error on request.
  TMDOFileSetting stray(nullptr);
  stray.DatasetKOId = "S";
  EXPECT_EQ(list.FileSettingIndexOf(&stray), -1);
  EXPECT_EQ(ErrorOf([&] { list.FileSettingIndexOf(&stray, {fenExceptionIfNull}); }),
            "Сбой описания файлов.\r\nНе найдено описание файлов для набора с идентификатором \"S\".");
}

TEST_F(FileSettingsList, NamesForTheComboBox) {
  EXPECT_EQ(list.GetFileSettingNames(), "");
  Add("A");
  Add("B");
  EXPECT_EQ(list.GetFileSettingNames(), "\"A\",\"B\"");
}

TEST_F(FileSettingsList, AssignAppendsCopiesThatNeedPrepAndOwnTheirFileLists) {
  Add("OLD");
  TMDOFileSettings src(nullptr);
  TMDOFileSetting* s = src.Add();
  s->DatasetKOId = "NEW";
  s->SetPageCode(pcUTF8);
  ApplyDecimalSepA1(",", s);
  s->FileSettingsOB().Add().FileMask = "*.sig";
  s->FileSettingsVO().Add().FileMask = "*.txt";
  // The source is prepared before copying, so the unset flags of the copy further down show that
  // Assign leaves prepared state behind.
  s->Prep();
  list.Assign(src);
  ASSERT_EQ(list.GetCount(), 2);
  TMDOFileSetting* copy = list.Items(1);
  EXPECT_EQ(copy->DatasetKOId, "NEW");
  EXPECT_EQ(copy->GetPageCode(), pcUTF8);
  EXPECT_EQ(copy->Parent(), &list);
  EXPECT_FALSE(copy->DecimalSepArr[',']);  // prepared state is not copied
  EXPECT_TRUE(copy->DateFormatEmp);
  ASSERT_EQ(copy->FileSettingsOB().Items.size(), 1u);
  EXPECT_EQ(copy->FileSettingsVO().Items.size(), 1u);
  // Changing the source after the copy shows that the two file lists share no items.
  s->FileSettingsOB().Items[0]->FileMask = "changed";
  EXPECT_EQ(copy->FileSettingsOB().Items[0]->FileMask, "*.sig");
  // Copied entries need this call before their separator table can be used; it then marks "," and
  // leaves "." unset.
  list.Prep();
  EXPECT_TRUE(copy->DecimalSepArr[',']);
  EXPECT_FALSE(copy->DecimalSepArr['.']);
}

TEST_F(FileSettingsList, DelHandsTheEntryToTheCaller) {
  Add("A");
  // Ownership moves to the caller, so the entry outlives its removal from the list.
  std::unique_ptr<TMDOFileSetting> out = list.Del(0);
  EXPECT_EQ(out->DatasetKOId, "A");
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(ErrorOf([&] { list.Del(0); }), "List index out of bounds");
}

TEST_F(FileSettingsList, TreeShowsTwentyOneValuesAndEditsThroughCaptions) {
  TMDOFileSetting* fs = Add("KO");
  TRecordingTree tree;
  list.AddVirtualNode(tree, nullptr);
  ASSERT_EQ(tree.nodes.size(), 23u);
  EXPECT_EQ(Cp1251ToUtf8(fs->SetValuesToTree(1, 4)), "Не определена");
  fs->SetValueFromTree(4, To8("UTF-8(юникод)"));
  EXPECT_EQ(fs->GetPageCode(), pcUTF8);
  // An unknown caption is ignored without an error and the earlier code page stays.
  fs->SetValueFromTree(4, "nothing");
  EXPECT_EQ(fs->GetPageCode(), pcUTF8);
  // The edit text is two characters, a backslash and a "t"; the field stores one real tab, and
  // display turns it back into two.
  fs->SetValueFromTree(5, "\\t");
  EXPECT_EQ(fs->DelimFields, "\t");
  EXPECT_EQ(fs->SetValuesToTree(1, 5), "\\t");
  EXPECT_EQ(ErrorOf([&] { fs->SetValueFromTree(7, "x"); }), "'x' is not a valid integer value");
  // The failed conversion left the number as it was.
  EXPECT_EQ(fs->SkeepHeaderRows, 1);
  const auto list4 = fs->AddControlEdit(4);
  ASSERT_TRUE(list4.has_value());
  EXPECT_EQ(list4->Items.size(), 6u);  // the empty item and the five code pages
  // The list's add command names the new entry after the count.
  const TFormNotices notices = list.DoPopUpMenuCommand({"", 0, {}, 6});
  // One entry existed before the command, so the new one is counted in: 1 + 1 gives
  // "FileSetting2".
  EXPECT_EQ(list.Items(1)->DatasetKOId, "FileSetting2");
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].Message, TFormNotice::kItemAdded);
  EXPECT_EQ(notices[0].Param, 25);
}

}  // namespace
}  // namespace zavek
