// The work-mode and CFG choice: the chapter tabs a "Metadata" folder gives,
// the chapter-name rules, the rules a chosen CFG must pass, and the list
// commands; then the main window's work-mode command acting on the results.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FailingFiles.h"
#include "ui/presenters/common/FakeServices.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "ui/presenters/mainwindow/MainWindow.h"
#include "ui/presenters/mainwindow/WorkMode.h"

namespace zavek {
namespace {

using test::TMemorySettings;
using test::TNoFiles;
using test::TScriptedDialogs;
namespace fs = std::filesystem;

// The parent folders are made first because an output stream does not create them; folders that
// exist already are accepted. Binary mode keeps line breaks as given, so FileText returns exactly
// the same bytes.
void PutFile(const std::string& path, const std::string& text) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string, so a comparison with non-empty text also
// fails when the file is missing.
std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The sixth item of the second line is the title the lists show after the file name: saved as
// a.cfg, this text is listed as "a.cfg - Plain".
const char* const kPlainCfg = "SESSIONINFO\nA;B;C;D;E;Plain\n";

// A program folder with a "Metadata" folder of chapters.
struct TWorkModeFixture {
  // The prefix goes into the name of the program folder, which lets a test put characters such as
  // "&" or "!" in the path.
  explicit TWorkModeFixture(const std::string& Prefix = "zavek_wm") : Dir(Prefix) {}
  std::string Meta(const std::string& rel) const { return Dir.File("Metadata/" + rel); }
  TTempFolder Dir;
  TNoFiles Files;
  std::vector<std::optional<std::string>> Names;  // answers of the chapter-name question
  std::vector<std::string> Asked;
  // The returned function keeps a pointer to this fixture, so the fixture has to outlive the
  // presenter; the tests declare it first. Each call notes the text offered and then hands out the
  // front of Names. With Names empty, the question counts as left without an answer.
  TWorkModePresenter::TAskChapterName AskName() {
    return [this](const std::string& initial) -> std::optional<std::string> {
      Asked.push_back(initial);
      if (Names.empty()) return std::nullopt;
      auto n = Names.front();
      Names.erase(Names.begin());
      return n;
    };
  }
};

// The tab titles in their display order.
std::vector<std::string> Captions(const TWorkModePresenter& p) {
  std::vector<std::string> c;
  for (const auto& ch : p.Chapters()) c.push_back(ch->Caption);
  return c;
}

TEST(WorkModeChapters, TabsFromTheMetadataFolder) {
  TWorkModeFixture f;
  PutFile(f.Meta("KO/a.cfg"), kPlainCfg);
  // "XSD" is expected to give no tab. An emptied folder alone does not cause that: "Solo" in a
  // later test keeps its tab after losing its last CFG.
  fs::create_directories(f.Meta("XSD"));
  PutFile(f.Meta("Иное/moved.cfg"), kPlainCfg);
  fs::create_directories(f.Meta("КO"));  // Cyrillic К, Latin O
  PutFile(f.Meta("ПДН/b.cfg"), kPlainCfg);
  PutFile(f.Meta("ПУРЦБ/c.cfg"), kPlainCfg);
  PutFile(f.Meta("loose.cfg"), kPlainCfg);

  TScriptedDialogs dialogs;
  // Both messages belong to the first Reload and come in this order: the move out of "Иное", then
  // the look-alike.
  dialogs.Expect("Подпапка \"Иное\" является системной, все найденные файлы перемещены", mrOk)
      .Expect("визуально совпадает с наименованием системного каталога \"KO\"", mrOk);
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  p.Reload(true);
  // "KO" leads, the look-alike stands as a chapter of its own, and "Иное" comes last although its
  // folder has just gone.
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"KO", "КO", "ПДН", "ПУРЦБ", "Иное"}));
  EXPECT_FALSE(fs::exists(f.Meta("Иное")));
  // It now lies beside loose.cfg, and these two are the lines of "Иное".
  EXPECT_TRUE(fs::exists(f.Meta("moved.cfg")));
  // The loose files form "Иное"; "ПУРЦБ" has no list until it is opened.
  EXPECT_EQ(p.Chapters()[4]->Lines.Lines.size(), 2u);
  EXPECT_EQ(p.Chapters()[0]->Lines.Lines, std::vector<std::string>{"a.cfg - Plain"});
  EXPECT_EQ(p.Chapters()[3]->Profile, nullptr);
  EXPECT_EQ(p.Chapters()[0]->Lines.Index, 0);

  // The look-alike warning once per opening; again after the folder changed.
  p.Reload(true);
  // No new message was scripted for the second Reload, which therefore has to pass without a
  // question.
  EXPECT_TRUE(dialogs.AllAsked());
  dialogs.Expect("визуально совпадает", mrOk);
  p.RearmLookalikeWarning();
  p.Reload(true);
  // Opening the tab is what reads its list; before this the chapter had no Profile.
  p.SetActiveTab(3);
  EXPECT_EQ(p.ActiveTab(), 3);
  EXPECT_EQ(p.Chapters()[3]->Lines.Lines, std::vector<std::string>{"c.cfg - Plain"});
}

// The watch of "Metadata": CFGs and chapters count, deeper paths and other
// files do not; a look-alike chapter made again is warned about again.
TEST(WorkModeChapters, TheFolderWatchRereadsForCfgsAndChaptersOnly) {
  TWorkModeFixture f;
  PutFile(f.Meta("KO/a.cfg"), kPlainCfg);
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  p.Reload(true);
  using P = TWorkModePresenter;
  // Paths are relative to "Metadata". The files named need not exist: b.cfg is never made, so the
  // kind and the path decide. The extension is compared without regard to case. For folders,
  // "KO/sub/" still counts and "KO/sub/deeper" no longer does.
  const struct {
    P::TMetadataChange Kind;
    const char* Path;
    bool Reread;
  } cases[] = {
      {P::mcFileCreated, "KO/b.cfg", true},     {P::mcFileCreated, "KO/b.CFG", true},
      {P::mcFileCreated, "KO/notes.txt", false}, {P::mcFileCreated, "KO/deep/c.cfg", false},
      {P::mcFileDeleted, "loose.cfg", true},     {P::mcFileChanged, "KO/a.cfg", true},
      {P::mcItemRenamed, "KO/renamed.cfg", true}, {P::mcFolderCreated, "Новый", true},
      {P::mcFolderRemoved, "KO", true},          {P::mcFolderRenamed, "Другой", true},
      {P::mcFolderCreated, "KO/sub/", true},    {P::mcFolderCreated, "KO/sub/deeper", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    EXPECT_EQ(p.MetadataChanged(c.Kind, c.Path), c.Reread);
  }
  fs::create_directories(f.Meta("КO"));  // Cyrillic К, Latin O
  TScriptedDialogs dialogs;
  dialogs.Expect("визуально совпадает", mrOk);
  p.Reload(true);
  // This call arms the warning again. A plain second Reload would stay silent about a look-alike
  // it has already told of.
  EXPECT_TRUE(p.MetadataChanged(P::mcFolderCreated, "КO"));
  dialogs.Expect("визуально совпадает", mrOk);
  p.Reload(true);
}

// What the watch does at once, before the chapters are read again: a
// deleted CFG leaves the lists (a list left empty loses its profile file, so
// the folder is scanned next time), a chapter renamed outside the dialog
// keeps its list, and a chapter the program carries that has gone is told
// and put back over whatever is left.
TEST(WorkModeChapters, TheFolderWatchFollowsDeletionsRenamesAndGoneSystemChapters) {
  TWorkModeFixture f;
  PutFile(f.Meta("KO/a.cfg"), kPlainCfg);
  for (const char* name : {"Mine/b.cfg", "Mine/c.cfg", "Solo/d.cfg"}) PutFile(f.Meta(name), kPlainCfg);
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  std::vector<bool> restores;
  // The hook only records its argument and restores nothing, so the vector tells both how often a
  // restore was asked for and whether it was to replace existing files.
  p.SetRestoreTemplates([&](bool Replace) { restores.push_back(Replace); });
  p.Reload(true);
  p.Reload(true);  // the scanned lists are written as profiles
  // The steps below check that these files go or change, which would prove nothing if they had
  // never been written.
  ASSERT_TRUE(fs::exists(f.Meta("Mine/CFGProfile.xml")));
  ASSERT_TRUE(fs::exists(f.Meta("Solo/CFGProfile.xml")));
  using P = TWorkModePresenter;

  // The file goes first and the presenter is told afterwards, as with a real folder watch. "Solo"
  // held this one CFG, so its list is now empty and the profile goes too.
  fs::remove(f.Meta("Solo/d.cfg"));
  EXPECT_TRUE(p.MetadataChanged(P::mcFileDeleted, "Solo/d.cfg"));
  EXPECT_FALSE(fs::exists(f.Meta("Solo/CFGProfile.xml")));
  // "Mine" keeps b.cfg, so its profile stays but is written again at once, without c.cfg.
  fs::remove(f.Meta("Mine/c.cfg"));
  EXPECT_TRUE(p.MetadataChanged(P::mcFileDeleted, "Mine/c.cfg"));
  const std::string profile = FileText(f.Meta("Mine/CFGProfile.xml"));
  EXPECT_EQ(profile.find("c.cfg"), std::string::npos) << profile;
  EXPECT_NE(profile.find("b.cfg"), std::string::npos) << profile;

  fs::rename(f.Meta("Mine"), f.Meta("Ours"));
  // For a rename the new name comes first and the old one second.
  EXPECT_TRUE(p.MetadataChanged(P::mcFolderRenamed, "Ours", "Mine"));
  p.Reload(true);
  // "Solo" is still a chapter although it has neither a CFG nor a profile left.
  ASSERT_EQ(Captions(p), (std::vector<std::string>{"KO", "Ours", "Solo"}));
  EXPECT_EQ(p.Chapters()[1]->Lines.Lines, std::vector<std::string>{"b.cfg - Plain"});
  // Up to here only user chapters have changed, and those are not put back.
  EXPECT_TRUE(restores.empty());

  TScriptedDialogs dialogs;
  // A name alone does not trigger the restore; the folder must really be missing. "ПУРЦБ" was
  // never made here and is told, while "KO" is still on disk and is not. In the last row the old
  // name counts, because renaming "KO" away leaves the program without it.
  const struct {
    P::TMetadataChange Kind;
    const char* Path;
    const char* Old;
    const char* Told;  // none: nothing put back
  } cases[] = {
      {P::mcFolderRemoved, "ПУРЦБ", "", "Обнаружено удаление системной папки \"ПУРЦБ\"!"},
      {P::mcFolderRemoved, "Иное", "", nullptr},
      {P::mcFolderRemoved, "КО", "", nullptr},  // a look-alike
      {P::mcFolderRemoved, "KO", "", nullptr},  // still there
      {P::mcFolderRenamed, "Old", "KO", "Обнаружено удаление системной папки \"KO\"!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    // The folder has to be moved before the call, since the presenter looks at whether "KO" is
    // still there.
    if (c.Kind == P::mcFolderRenamed) fs::rename(f.Meta(c.Old), f.Meta(c.Path));
    if (c.Told) dialogs.Expect(c.Told, mrOk);
    restores.clear();
    // The chapters are to be read again in each row, even where nothing is put back. A restore
    // asks for replacement, hence the single true.
    EXPECT_TRUE(p.MetadataChanged(c.Kind, c.Path, c.Old));
    EXPECT_EQ(restores, c.Told ? std::vector<bool>{true} : std::vector<bool>{});
  }
}

TEST(WorkModeChapters, AMissingKOIsToldAndRestored) {
  TWorkModeFixture f;
  fs::create_directories(f.Meta("ПДН"));
  TScriptedDialogs dialogs;
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  int restores = 0;
  // Replacement is not asked for here, unlike after a removal seen by the watch. The hook makes
  // the folder itself, so that the second RestoreMissingKO finds it and stays silent.
  p.SetRestoreTemplates([&](bool replace) {
    EXPECT_FALSE(replace);
    ++restores;
    PutFile(f.Meta("KO/default.cfg"), kPlainCfg);
  });
  dialogs.Expect("Обнаружено удаление системной папки \"КО\"!", mrOk);
  p.RestoreMissingKO();
  p.RestoreMissingKO();  // present now: nothing more
  p.Reload(true);
  EXPECT_EQ(restores, 1);
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"KO", "ПДН"}));
}

TEST(WorkModeChapters, NameTables) {
  struct Case {
    const char* name;
    bool service, reserved, lookalike;
  };
  // The service names here are reserved as well, but not the other way round: "rzmfo" and the
  // look-alikes are reserved only. Case does not matter, as "пдн" and "ko" show. "KO" in Latin
  // letters is no look-alike; with one or both letters Cyrillic it is.
  const Case cases[] = {
      {"ПДН", true, true, false},   {"пдн", true, true, false},    {"rzmfo", false, true, false},
      {"KO", true, true, false},    {"ko", true, true, false},     {"КО", false, true, true},
      {"КO", false, true, true},    {"KО", false, true, true},     {"иное", true, true, false},
      {"Мой", false, false, false}, {"ПУРЦБ", true, true, false},  {"XSD", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsServiceChapterName(c.name), c.service);
    EXPECT_EQ(IsReservedChapterName(c.name), c.reserved);
    EXPECT_EQ(IsKOLookalike(c.name), c.lookalike);
  }
  // A range loop over a string literal also visits its closing zero. The comparison with 0 covers
  // that: the nine visible characters must be refused, the zero must not.
  for (char32_t ch : U"\"*/:<>?\\|") EXPECT_EQ(IsChapterNameCharRefused(ch), ch != 0) << static_cast<int>(ch);
  for (char32_t ch : {U'a', U'.', U'-', U'Я', U' '}) EXPECT_FALSE(IsChapterNameCharRefused(ch));
}

TEST(WorkModeChapters, ReservedChaptersAreKept) {
  TWorkModeFixture f;
  PutFile(f.Meta("KO/a.cfg"), kPlainCfg);
  PutFile(f.Meta("ПДН/b.cfg"), kPlainCfg);
  TScriptedDialogs dialogs;
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  p.Reload(false);

  // "ПДН" cannot be deleted.
  p.SetActiveTab(1);
  dialogs.Expect("Раздел \"ПДН\" является служебным. Выберите другой раздел для удаления.", mrOk);
  p.DeleteChapter();
  EXPECT_TRUE(fs::exists(f.Meta("ПДН/b.cfg")));

  // "rzmfo" is refused and asked again; the second name is made.
  f.Names = {std::string("rzmfo"), std::string("Мой")};
  dialogs.Expect("Папка \"rzmfo\" является системной. Наименование раздела зарезервировано.", mrOk);
  p.AddChapter();
  EXPECT_TRUE(fs::is_directory(f.Meta("Мой")));
  // A new chapter becomes the active one at once.
  EXPECT_EQ(p.Active()->Caption, "Мой");

  // "KO" is not renamed, and nothing is asked.
  p.SetActiveTab(0);
  // AddChapter has left its questions in Asked. Cleared first, the list shows that "KO" is refused
  // before a name is asked for.
  f.Asked.clear();
  dialogs.Expect("Наименование раздела \"KO\" является служебным.", mrOk);
  p.RenameChapter();
  EXPECT_TRUE(f.Asked.empty());
  EXPECT_TRUE(fs::exists(f.Meta("KO/a.cfg")));

  // A user chapter is renamed, and deleted after "Да".
  p.SetActiveTab(1);
  // The new chapter stands between "KO" and "ПДН", so index 1 no longer means "ПДН". The assertion
  // stops the test before it renames or deletes the wrong folder.
  ASSERT_EQ(p.Active()->Caption, "Мой");
  f.Names = {std::string("Другой")};
  p.RenameChapter();
  // The question offers the present name as its starting text.
  EXPECT_EQ(f.Asked.back(), "Мой");
  EXPECT_TRUE(fs::is_directory(f.Meta("Другой")));
  EXPECT_EQ(p.Active()->Caption, "Другой");
  dialogs.Expect("Удалить раздел \"Другой\"?", mrYes);
  p.DeleteChapter();
  EXPECT_FALSE(fs::exists(f.Meta("Другой")));
  EXPECT_EQ(Captions(p), (std::vector<std::string>{"KO", "ПДН"}));
}

// A chapter renamed in the dialog keeps its list: the profile that went
// along with the folder is written again with the new paths.
TEST(WorkModeChapters, ARenamedChapterKeepsItsListAtTheNextOpening) {
  TWorkModeFixture f;
  PutFile(f.Meta("KO/a.cfg"), kPlainCfg);
  PutFile(f.Meta("Mine/b.cfg"), kPlainCfg);
  {
    // The inner block matters: the presenter saves its lists when it is destroyed, and that must
    // happen before the next one reads the folder.
    TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
    p.Reload(false);
    p.Reload(false);  // the scanned lists are written as profiles
    // The profile has to exist before the rename; only then does the folder take along one that
    // still holds the old paths.
    ASSERT_TRUE(fs::exists(f.Meta("Mine/CFGProfile.xml")));
    p.SetActiveTab(1);
    ASSERT_EQ(p.Active()->Caption, "Mine");
    f.Names = {std::string("Ours")};
    p.RenameChapter();
  }  // closing saves the lists
  // Shares nothing with the first presenter but the files on disk, so the list it shows comes from
  // there.
  TWorkModePresenter next(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  next.Reload(false);
  ASSERT_EQ(Captions(next), (std::vector<std::string>{"KO", "Ours"}));
  EXPECT_EQ(next.Chapters()[1]->Lines.Lines, std::vector<std::string>{"b.cfg - Plain"});
}

TEST(WorkModeChoice, DatabaseOutputFollowsTheWorkMode) {
  struct Case {
    const char* name;
    const char* prefix;  // of the program folder
    TAppMode mode;
    const char* db;      // the line after DBWRITEINFO
    const char* refusal; // empty: chosen
  };
  // The rows vary the work mode, the program folder's name and whether the settings file exists.
  // "none.xml" is never written, and ПЛ then has no reason to refuse. The last row shows that the
  // message lists each of the refused characters found in the path.
  const Case cases[] = {
      {"ПЛ refuses database output", "zavek_wm", apmZAVEKKO, "db.xml",
       "Загрузка выбранной конфигурации метаданных в режиме ПЛ не допускается."},
      {"ОЛМ takes it", "zavek_wm", apmZAVEKOLM, "db.xml", ""},
      {"ПЛ takes a missing settings file", "zavek_wm", apmZAVEKKO, "none.xml", ""},
      {"ТОРВ refuses & in the folder", "zavek_a&b", apmZAVEKTORV, "db.xml",
       "Недопустимые символы: \"&\""},
      {"ОЛМ refuses & and !", "zavek_a&b!", apmZAVEKOLM, "db.xml", "Недопустимые символы: \"&\", \"!\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWorkModeFixture f(c.prefix);
    // The line after DBWRITEINFO names the settings file. It is found beside the CFG, which is why
    // db.xml goes into the same chapter folder.
    PutFile(f.Meta("KO/a.cfg"), std::string(kPlainCfg) + "DBWRITEINFO\r\n" + c.db + "\r\n");
    PutFile(f.Meta("KO/db.xml"), "<x/>");
    TScriptedDialogs dialogs;
    // An empty refusal starts with the closing zero, so this test on the first character tells a
    // refused row from an accepted one.
    if (*c.refusal) dialogs.Expect(c.refusal, mrOk);
    TWorkModePresenter p(f.Dir.Path(), c.mode, f.Files, f.AskName());
    p.Reload(false);
    ASSERT_TRUE(p.CanChoose());
    EXPECT_EQ(p.Choose(), !*c.refusal);
    // Result stays wmrNone after a refusal, so a caller can rely on it as well as on the value
    // Choose returns.
    EXPECT_EQ(p.Result(), *c.refusal ? wmrNone : wmrChapterCfg);
    if (!*c.refusal) {
      EXPECT_EQ(p.ChosenCfgFileName(), f.Meta("KO/a.cfg"));
      EXPECT_EQ(p.ClosingLogLine(), "Режим работы: \"Выбрать\"");
    }
  }
}

TEST(WorkModeChoice, PickedPathLengthCountsCharacters) {
  TWorkModeFixture f;
  fs::create_directories(f.Meta("KO"));
  // A Cyrillic folder name takes two bytes a letter: the limit still counts
  // letters.
  struct Case {
    size_t length;
    const char* letter;
  };
  // The limit lies between the two lengths: 258 is taken and 259 refused, in Latin and Cyrillic
  // alike.
  for (const Case c : {Case{258, "x"}, Case{259, "x"}, Case{258, "ж"}, Case{259, "ж"}}) {
    SCOPED_TRACE(std::to_string(c.length) + c.letter);
    TScriptedDialogs dialogs;
    const std::string base = f.Dir.Path() + "/";
    std::string name;
    // Fills the name so that the whole path reaches the wanted length, with 4 kept for ".cfg". For
    // a base of 20 characters and a length of 258 that is 234 letters. The base is counted in
    // bytes, which fits as long as it is plain ASCII.
    for (size_t i = 0; i < c.length - base.size() - 4; ++i) name += c.letter;
    // The file is not created; the pick is judged by its path alone here.
    f.Files.Answer = base + name + ".cfg";
    // Confirms the arithmetic in UTF-16 units, where "ж" is one unit although it takes two bytes
    // in UTF-8. With the base of 20, the Cyrillic path of 258 units has 492 bytes, so a limit on
    // bytes would refuse it.
    ASSERT_EQ(Utf8ToUtf16(*f.Files.Answer).size(), c.length);
    if (c.length == 259) dialogs.Expect("превышает допустимое значение", mrOk);
    TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
    EXPECT_EQ(p.ChooseRequestCfg(), c.length == 258);
    EXPECT_EQ(p.Result(), c.length == 258 ? wmrRequestCfg : wmrNone);
  }
  // No answer means the file question was left: the choice returns false and no message is due.
  f.Files.Answer.reset();
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  EXPECT_FALSE(p.ChooseRequestCfg());
}

TEST(WorkModeList, ExcludingTheLastItemSelectsTheNewLast) {
  TWorkModeFixture f;
  for (const char* n : {"a.cfg", "b.cfg", "c.cfg"}) PutFile(f.Meta(std::string("KO/") + n), kPlainCfg);
  TScriptedDialogs dialogs;
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  p.Reload(false);
  p.Select(2);
  p.Exclude();
  EXPECT_EQ(p.Active()->Lines.Lines, (std::vector<std::string>{"a.cfg - Plain", "b.cfg - Plain"}));
  EXPECT_EQ(p.Active()->Lines.Index, 1);
  EXPECT_TRUE(fs::exists(f.Meta("KO/c.cfg")));  // excluded from the list, kept on disk
  // Here a line follows the removed one, so the index stays 0 and now means b.cfg.
  p.Select(0);
  p.Exclude();
  EXPECT_EQ(p.Active()->Lines.Index, 0);
  EXPECT_EQ(p.Active()->Lines.Lines, std::vector<std::string>{"b.cfg - Plain"});
}

TEST(WorkModeList, TheTabAndLinesChosenLastComeBackAtTheNextOpening) {
  TWorkModeFixture f;
  for (const char* n : {"KO/a.cfg", "KO/b.cfg", "ZZ/x.cfg", "ZZ/y.cfg", "ZZ/z.cfg"}) PutFile(f.Meta(n), kPlainCfg);
  TScriptedDialogs dialogs;
  // Declared outside the block because it has to outlive the first presenter; it carries the tab's
  // index and one line index for each chapter caption.
  TWorkModeMemory memory;
  std::string start;
  {
    TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
    p.Reload(false);
    p.Recall(memory);  // nothing kept yet: the first tab
    const int ko = p.ActiveTab();
    // A line other than the first, in a chapter that will not be the active one at the end, so
    // that its return can be told from a default.
    p.Select(1);
    // The tab is looked up by its caption instead of assuming a position; -1 stays if there is
    // none.
    int zz = -1;
    for (size_t i = 0; i < p.Chapters().size(); ++i)
      if (p.Chapters()[i]->Caption == "ZZ") zz = static_cast<int>(i);
    ASSERT_GE(zz, 0);
    // If "ZZ" were the tab opened anyway, its return later would prove nothing.
    ASSERT_NE(zz, ko);
    p.SetActiveTab(zz);
    p.Select(2);
    p.Remember(memory);
    EXPECT_EQ(memory.LastChapterIndex, zz);
  }
  TWorkModePresenter again(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  again.Reload(false);
  again.Recall(memory);
  EXPECT_EQ(again.ActiveTab(), memory.LastChapterIndex);
  EXPECT_EQ(again.Active()->Caption, "ZZ");
  EXPECT_EQ(again.Active()->Lines.Index, 2);
  // The chapters that are not in front get their lines back too: "KO" returns to 1.
  for (const auto& c : again.Chapters()) {
    if (c->Caption == "KO") {
      EXPECT_EQ(c->Lines.Index, 1);
    }
  }
  // A line that has gone is not selected.
  memory.ChapterItemIndexes["ZZ"] = 7;
  again.Recall(memory);
  EXPECT_EQ(again.Active()->Lines.Index, -1);
}

TEST(WorkModeList, AddingAFileTheChapterHolds) {
  struct Case {
    const char* name;
    int answer;
    // True when a.cfg is on the list again. The chapter's file itself is not replaced with either
    // answer.
    bool replaced;
  };
  for (const Case& c : {Case{"Нет leaves the chapter's file", mrNo, false}, Case{"Да lists it", mrYes, true}}) {
    SCOPED_TRACE(c.name);
    TWorkModeFixture f;
    const std::string chapterText = "SESSIONINFO\nA;B;C;D;E;Old\n";
    PutFile(f.Meta("KO/a.cfg"), chapterText);
    PutFile(f.Meta("KO/b.cfg"), kPlainCfg);
    // Same name, other title: reading the chapter's file afterwards shows whether this one was
    // copied over it.
    PutFile(f.Dir.File("elsewhere/a.cfg"), "SESSIONINFO\nA;B;C;D;E;New\n");
    TScriptedDialogs dialogs;
    TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
    p.Reload(false);
    p.Select(0);
    p.Exclude();  // a.cfg is off the list but still in the folder
    f.Files.Answer = f.Dir.File("elsewhere/a.cfg");
    dialogs.Expect("Файл a.cfg уже присутствует в разделе \"KO\".\r\nДобавить его в список?", c.answer);
    p.AddNew();
    EXPECT_EQ(FileText(f.Meta("KO/a.cfg")), chapterText);
    // Only b.cfg was left after Exclude, so "Нет" keeps one line and "Да" brings the list back to
    // two.
    EXPECT_EQ(p.Active()->Lines.Lines.size(), c.replaced ? 2u : 1u);
  }
  // A file the chapter does not hold is copied in and listed.
  TWorkModeFixture f;
  fs::create_directories(f.Meta("KO"));
  PutFile(f.Dir.File("elsewhere/n.cfg"), kPlainCfg);
  TScriptedDialogs dialogs;
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  p.Reload(false);
  f.Files.Answer = f.Dir.File("elsewhere/n.cfg");
  p.AddNew();
  EXPECT_EQ(FileText(f.Meta("KO/n.cfg")), kPlainCfg);
  EXPECT_EQ(p.Active()->Lines.Lines, std::vector<std::string>{"n.cfg - Plain"});
}

TEST(WorkModeList, ResetRestoresOrRereadsTheChapters) {
  struct Case {
    const char* name;
    int answer;
    std::vector<std::string> captions;
    std::vector<bool> restores;  // the Replace of each restore of the program's files
    size_t koLines;
  };
  // The numbers 100 to 102 are the results of the dialog's own buttons. With a.cfg excluded,
  // closing leaves "KO" one line, and rereading finds both files again, so two. Restoring removes
  // "KO" and "Мой" but leaves "ПУРЦБ"; the hook below only records, so "KO" does not come back in
  // this test.
  const Case cases[] = {
      {"Закрыть", 102, {"KO", "Мой", "ПУРЦБ"}, {}, 1},
      {"Перечитать Metadata", 101, {"KO", "Мой", "ПУРЦБ"}, {false}, 2},
      {"Восстановить Metadata", 100, {"ПУРЦБ"}, {false}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWorkModeFixture f;
    PutFile(f.Meta("KO/a.cfg"), kPlainCfg);
    PutFile(f.Meta("KO/b.cfg"), kPlainCfg);
    PutFile(f.Meta("Мой/m.cfg"), kPlainCfg);
    PutFile(f.Meta("ПУРЦБ/p.cfg"), kPlainCfg);
    TScriptedDialogs dialogs;
    TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
    std::vector<bool> restores;
    p.SetRestoreTemplates([&](bool replace) { restores.push_back(replace); });
    p.Reload(false);
    p.Select(0);
    p.Exclude();
    dialogs.Expect("Восстановить или перечитать?", c.answer);
    p.Reset();
    // The buttons are read from the message just shown. The closing choice is the default, so
    // confirming without a selection changes nothing.
    const TTaskMessage& asked = dialogs.Seen.back();
    ASSERT_EQ(asked.CustomButtons.size(), 3u);
    EXPECT_EQ(asked.CustomButtons[2].Caption, "Закрыть");
    EXPECT_TRUE(asked.CustomButtons[2].IsDefault);
    EXPECT_EQ(Captions(p), c.captions);
    EXPECT_EQ(restores, c.restores);
    EXPECT_TRUE(fs::exists(f.Meta("ПУРЦБ/p.cfg")));
    // Zero marks the row where "KO" has gone and the first chapter is another one, so its lines
    // are not compared.
    if (c.koLines) {
      EXPECT_EQ(p.Chapters()[0]->Lines.Lines.size(), c.koLines);
    }
  }
}

TEST(WorkModeList, DroppedFilesAndFolders) {
  TWorkModeFixture f;
  PutFile(f.Meta("KO/a.cfg"), kPlainCfg);
  PutFile(f.Meta("KO/b.cfg"), kPlainCfg);
  // Its title differs from the chapter's a.cfg, so a copy over that file would be seen in the
  // text.
  PutFile(f.Dir.File("drop/a.cfg"), "SESSIONINFO\nA;B;C;D;E;Dropped\n");
  PutFile(f.Dir.File("drop/x.cfg"), kPlainCfg);
  PutFile(f.Dir.File("drop/notes.txt"), "n");
  PutFile(f.Dir.File("drop/Новый/n.cfg"), kPlainCfg);
  fs::create_directories(f.Dir.File("drop/Пустой"));
  TScriptedDialogs dialogs;
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  p.Reload(false);
  p.Select(0);
  p.Exclude();  // a.cfg stays in the folder, off the list

  // A file the chapter holds is asked about and never copied over.
  dialogs.Expect("Файл a.cfg\r\n уже присутствует в разделе \"KO\".\r\nДобавить файлы в список?", mrYes);
  // Three kinds in one drop: a.cfg is known to the folder, x.cfg is new, and notes.txt is no CFG,
  // so it is copied but not listed.
  p.Drop({f.Dir.File("drop/a.cfg"), f.Dir.File("drop/x.cfg"), f.Dir.File("drop/notes.txt")});
  EXPECT_EQ(FileText(f.Meta("KO/a.cfg")), kPlainCfg);
  EXPECT_EQ(FileText(f.Meta("KO/notes.txt")), "n");
  // x.cfg comes before a.cfg: the file that needed the question joins the list after the ones that
  // did not.
  EXPECT_EQ(p.Active()->Lines.Lines, (std::vector<std::string>{"b.cfg - Plain", "x.cfg - Plain", "a.cfg - Plain"}));

  // A folder of CFGs becomes a chapter; an existing one is asked about.
  p.Drop({f.Dir.File("drop/Новый")});
  EXPECT_EQ(FileText(f.Meta("Новый/n.cfg")), kPlainCfg);
  // Exists only in the chapter, not in the dropped folder, so its fate tells which choice was
  // carried out.
  PutFile(f.Meta("Новый/own.cfg"), kPlainCfg);
  dialogs.Expect("Каталог с таким именем уже существует.", 102);
  // 102 is the choice to do nothing, so own.cfg must survive.
  p.Drop({f.Dir.File("drop/Новый")});
  EXPECT_TRUE(fs::exists(f.Meta("Новый/own.cfg")));
  {
    // Each choice says what it does, and more is there on request.
    const TTaskMessage& asked = dialogs.Seen.back();
    ASSERT_EQ(asked.CustomButtons.size(), 3u);
    EXPECT_EQ(asked.CustomHints, (std::vector<std::string>{"Предыдущие данные будут удалены.",
                                                           "Данные будут добавлены к существующим.",
                                                           "Ничего не делать"}));
    // Searching backwards from position 0 can match only at the start, so this tests how the text
    // begins.
    EXPECT_EQ(asked.ExpandedText.rfind("Перезаписать - существующий каталог будет удалён", 0), 0u);
  }
  dialogs.Expect("Каталог с таким именем уже существует.", 100);
  // 100 overwrites: the old folder goes with own.cfg, then n.cfg is copied in afresh.
  p.Drop({f.Dir.File("drop/Новый")});
  EXPECT_FALSE(fs::exists(f.Meta("Новый/own.cfg")));
  EXPECT_TRUE(fs::exists(f.Meta("Новый/n.cfg")));
  dialogs.Expect("Каталог не содержит конфигурационных файлов", mrOk);
  p.Drop({f.Dir.File("drop/Пустой")});
  EXPECT_FALSE(fs::exists(f.Meta("Пустой")));
}

// "Перезаписать" promises that the old data go: a folder that cannot be
// removed is told in the system's text, and nothing is merged into it.
TEST(WorkModeList, AnOldFolderThatCannotBeRemovedIsToldAndNotMergedInto) {
  TWorkModeFixture f;
  PutFile(f.Meta("KO/a.cfg"), kPlainCfg);
  PutFile(f.Meta("Новый/own.cfg"), kPlainCfg);
  PutFile(f.Dir.File("drop/Новый/n.cfg"), kPlainCfg);
  TScriptedDialogs dialogs;
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  p.Reload(false);
  // Set up after Reload, so that the chapters are read normally. It takes effect without being
  // handed to the presenter, and from here each RemoveTree fails with EACCES.
  TFailingFiles refused(0, EACCES);
  refused.FailEvery("RemoveTree");
  // The message carries the error number, 13 for EACCES, and the system's own text. That text is
  // taken from strerror, since it can differ between systems.
  dialogs.Expect("Каталог с таким именем уже существует.", 100)
      .Expect("Не удалось удалить каталог " + f.Meta("Новый") + ": 13 - " + std::strerror(EACCES), mrOk);
  p.Drop({f.Dir.File("drop/Новый")});
  EXPECT_TRUE(fs::exists(f.Meta("Новый/own.cfg")));
  // n.cfg would be here if the copy had gone on after the failed removal.
  EXPECT_FALSE(fs::exists(f.Meta("Новый/n.cfg")));
}

// The files of "Иное" go up into Metadata before the folder goes: one that
// cannot be moved is told and keeps the folder, so nothing is lost.
TEST(WorkModeChapters, AnOtherFileThatCannotBeMovedKeepsItsFolder) {
  TWorkModeFixture f;
  PutFile(f.Meta("KO/a.cfg"), kPlainCfg);
  PutFile(f.Meta("Иное/moved.cfg"), kPlainCfg);
  TScriptedDialogs dialogs;
  TFailingFiles failing(0, EIO);
  // The path is the target of the move, so just this one rename fails. The message below names the
  // source instead.
  failing.FailEvery("Rename", f.Meta("moved.cfg"));
  dialogs.Expect("Не удалось переместить файл " + f.Meta("Иное/moved.cfg") + ": 5 - " + std::strerror(EIO), mrOk);
  TWorkModePresenter p(f.Dir.Path(), apmZAVEKKO, f.Files, f.AskName());
  p.Reload(false);
  // The file is still in its old place with its content unchanged.
  EXPECT_EQ(FileText(f.Meta("Иное/moved.cfg")), kPlainCfg);
}

// The first page's editor button: a ТОРВ session outside mode ПЛ, with the
// editor's mode there; without an application object the work mode names
// the session.
TEST(WorkModeChoice, TheFirstPagesEditorButtonFollowsTheSessionOrElseTheWorkMode) {
  struct Case {
    bool EditorMode;
    TAppMode Mode;
    std::optional<enumSessionType> Running;
    bool Visible;
  };
  // A running session outweighs the work mode: ОЛМ with a ТОРВ session shows the button, ТОРВ with
  // an ОЛМ session does not. With no session the mode decides, and ПЛ hides the button in both of
  // its rows.
  const Case cases[] = {
      {true, apmZAVEKTORV, stLvlTORV, true},   {false, apmZAVEKTORV, stLvlTORV, false},
      {true, apmZAVEKKO, stLvlTORV, false},    {true, apmZAVEKOLM, stLvlTORV, true},
      {true, apmZAVEKTORV, stLvlOLM, false},   {true, apmZAVEKTORV, std::nullopt, true},
      {true, apmZAVEKOLM, std::nullopt, false}, {true, apmZAVEKKO, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.EditorMode << " " << c.Mode << " " << (c.Running ? int(*c.Running) : -1));
    EXPECT_EQ(WorkModeEditorButtonVisible(c.EditorMode, c.Mode, c.Running), c.Visible);
  }
}

TEST(MainWindowFrame, WorkModeCommandActsOnTheResult) {
  // Each pair is one answer of the work-mode dialog: the result code and the file chosen. The
  // hooks hold references to these variables, so a new script can be set between runs.
  std::vector<std::pair<int, std::string>> script;
  std::vector<std::string> calls;
  bool loadFails = false;
  TMainWindowPresenter::THooks hooks;
  hooks.ShowWorkModeDialog = [&](std::string& chosen) {
    // With the script used up the dialog answers wmrNone and records no call, so a command that
    // opens it once too often finds an answer rather than an empty vector.
    if (script.empty()) return static_cast<int>(wmrNone);
    auto [code, file] = script.front();
    script.erase(script.begin());
    chosen = file;
    calls.push_back("dialog");
    return code;
  };
  hooks.LoadCfg = [&](const std::string& cfg, bool request) {
    calls.push_back((request ? "request " : "load ") + cfg);
    const bool ok = !loadFails;
    // The failure holds for one load only, so a later one in the same run succeeds.
    loadFails = false;
    return ok;
  };
  hooks.RunCfgEditorMode = [&] { calls.push_back("editor"); };
  hooks.ShowMessageConfigurator = [&](const std::string& cfg) { calls.push_back("messages " + cfg); };
  hooks.StartCarrierControl = [&] { calls.push_back("carrier"); };
  TMainWindowPresenter frame(hooks);

  // The editors and a failed load open the dialog again.
  script = {{wmrCfgEditor, "e.cfg"}, {wmrMessageConfig, ""}, {wmrChapterCfg, "bad.cfg"}, {wmrRequestCfg, "r.cfg"}};
  loadFails = true;
  EXPECT_EQ(frame.RunWorkModeCommand(), wmrRequestCfg);
  // Four openings of the dialog: the editor, the message configurator and the failed load each
  // lead back to it, and the request CFG ends the command.
  EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "editor", "dialog", "messages ", "dialog", "load bad.cfg",
                                             "dialog", "request r.cfg"}));
  // The last file loaded with success; bad.cfg has left no trace.
  EXPECT_EQ(frame.LoadedCfg(), "r.cfg");
  calls.clear();
  // This frame has no AddCarriersFromFolder hook, so carrier control starts without a question
  // about carriers.
  script = {{wmrCarrierControl, ""}};
  EXPECT_EQ(frame.RunWorkModeCommand(), wmrCarrierControl);
  EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "carrier"}));
  // Carrier control without a carrier chosen offers the choice again.
  calls.clear();
  std::vector<int> carrierAnswers = {mrCancel, mrOk};
  // The lambda is called on the spot and returns a copy of the hooks with one more added. The
  // copied ones still refer to the same script and calls.
  TMainWindowPresenter carrierFrame([&] {
    TMainWindowPresenter::THooks h = hooks;
    h.AddCarriersFromFolder = [&] {
      calls.push_back("carriers");
      const int answer = carrierAnswers.front();
      carrierAnswers.erase(carrierAnswers.begin());
      return answer;
    };
    return h;
  }());
  script = {{wmrCarrierControl, ""}, {wmrCarrierControl, ""}};
  EXPECT_EQ(carrierFrame.RunWorkModeCommand(), wmrCarrierControl);
  // The cancelled choice leads back to the work-mode dialog, not straight to the carriers, and the
  // control starts after the second choice alone.
  EXPECT_EQ(calls, (std::vector<std::string>{"dialog", "carriers", "dialog", "carriers", "carrier"}));
  script = {{wmrAlreadyOpen, ""}};
  EXPECT_EQ(frame.RunWorkModeCommand(), wmrAlreadyOpen);
  EXPECT_EQ(frame.LoadedCfg(), "r.cfg");  // the previous project stays
}

TEST(MainWindowSettings, StoredListsTreesAndVersion) {
  using namespace mainwindow_settings;
  // "?" separates the items. An empty text gives an empty list, not a list with one empty item, so
  // splitting and joining undo each other in that case too.
  EXPECT_EQ(SplitStoredList("a?b?c"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(SplitStoredList("").empty());
  EXPECT_EQ(JoinStoredList({"a", "b", "c"}), "a?b?c");
  EXPECT_EQ(JoinStoredList({}), "");

  struct Case {
    const char* name;
    std::optional<int> stored;
    int panel, left;
  };
  // The left width keeps at least 200 for each side. In a panel of 1000 a stored 900 would leave
  // 100 on the right, so it becomes 800, and a stored 50 is raised to 200. With nothing stored it
  // is half, 500.
  const Case cases[] = {
      {"no stored width: half", std::nullopt, 1000, 500},
      {"kept", 300, 1000, 300},
      {"wider than the panel", 1500, 1000, 800},
      {"leaves the right tree less than 200", 900, 1000, 800},
      {"narrower than 200", 50, 1000, 200},
  };
  for (const Case& c : cases) EXPECT_EQ(RestoredLeftTreeWidth(c.stored, c.panel), c.left) << c.name;

  test::TMemorySettings settings;
  // The stored keys carry the window's prefix, while StoredInt is given the bare name.
  settings.Values = {{"TuwMainWindow4/Version", "1.0.0.1"},
                     {"TuwMainWindow4/Header3s2", "abc"},
                     {"TuwMainWindow4/Header3s3", "150"},
                     {"TuwMainWindow4/LastCFGLoad", "a.cfg?b.cfg"}};
  EXPECT_EQ(StoredInt(settings, "Header3s2", 200), 200);  // does not parse: the default
  EXPECT_EQ(StoredInt(settings, "Header3s3", 200), 150);
  EXPECT_EQ(StoredInt(settings, "WinState", 0), 0);
  // Another version than the stored one returns true, stores the new version and repairs what does
  // not parse: "abc" becomes "200", while the valid "150" stays.
  EXPECT_TRUE(ApplyRunningVersion(settings, "1.0.0.2"));
  EXPECT_EQ(settings.Values["TuwMainWindow4/Version"], "1.0.0.2");
  EXPECT_EQ(settings.Values["TuwMainWindow4/Header3s2"], "200");
  EXPECT_EQ(settings.Values["TuwMainWindow4/Header3s3"], "150");
  EXPECT_EQ(settings.Values["TuwMainWindow4/LastCFGLoad"], "a.cfg?b.cfg");  // the user's values stay
  // The version is the stored one by now, so there is nothing left to apply.
  EXPECT_FALSE(ApplyRunningVersion(settings, "1.0.0.2"));
}

TEST(MainWindowFrame, CaptionAndClosingQuestion) {
  // No hook is set: the caption and the closing question work without them.
  TMainWindowPresenter frame({});
  EXPECT_EQ(frame.Caption(), "Кальвента (ЗаВеК)");
  frame.SetCaptionToProject("Проект", mwmUser, "a.cfg");
  EXPECT_EQ(frame.Caption(), "Проект (Пользовательская конфигурация a.cfg)");
  frame.SetCaptionToProject("Проект", mwmUser, "");
  EXPECT_EQ(frame.Caption(), "Проект") << "no path, the title alone";
  frame.SetCaptionToProject("Проект", mwmUser, "a.cfg");
  // Drops the file and with it the part in brackets; the project's title is kept separately.
  frame.ForgetLoadedCfg();
  EXPECT_EQ(frame.Caption(), "Проект") << "a new session keeps the title";
  EXPECT_STREQ(TMainWindowPresenter::GetModeCaption(mwmStandard), "Штатная конфигурация");
  EXPECT_STREQ(TMainWindowPresenter::GetModeCaption(mwmCarrier), "Контроль носителя");
  TScriptedDialogs dialogs;
  // The argument of CloseQuery picks the question: false for unfinished work, true for finished.
  // Its result follows the answer, so "No" keeps the window open.
  dialogs.Expect("Закрыть приложение?", mrNo).Expect("Завершить работу программы?", mrYes);
  EXPECT_FALSE(frame.CloseQuery(false));
  EXPECT_TRUE(frame.CloseQuery(true));
  // The question heads the box; the state of the work is its text.
  EXPECT_EQ(dialogs.Seen[0].Title, "Закрыть приложение?");
  EXPECT_EQ(dialogs.Seen[0].Text, "Контроль данных и подготовка наборов не завершены.");
  EXPECT_EQ(dialogs.Seen[1].Title, "Завершить работу программы?");
  EXPECT_EQ(dialogs.Seen[1].Text, "Контроль данных и подготовка наборов завершены.");
}

}  // namespace
}  // namespace zavek
