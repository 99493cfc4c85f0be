/*
 * Checks how session names are read from CFG files, how a folder is scanned and how the profile
 * that lists these files is loaded, saved, refreshed, renamed and copied. The tests work on real
 * files in temporary folders. TProfileFolder creates the CFG files and reads back the stored list,
 * TFakeFrame stands in for the list on screen, and TShownMessages catches messages that would
 * otherwise open a dialog. File contents are written in CP1251, while the literals here and the
 * paths are UTF-8, hence the conversions on the way in and out.
 */
#include "metadata/cfg/ProfileCFG.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "platform/Seam.h"

namespace zavek {
namespace {

TEST(ProfileCFG, SessionNameIsTheSixthFieldAfterSessionInfo) {
  struct Case {
    const char* name;
    const char* text;
    const char* session;  // UTF-8
  };
  // Comment lines before the section and blank lines inside it are skipped, and the keyword may be
  // in lower case. A semicolon after the keyword means the header is not recognised. Fewer than
  // six fields, or a file that ends at the header, gives an empty name and no error.
  const Case cases[] = {
      {"plain", "# comment\nSESSIONINFO\n\nA;B;C;D;E;Итоги;G\n", "Итоги"},
      {"lower case keyword", "sessioninfo\nA;B;C;D;E;F\n", "F"},
      {"header with a value", "SESSIONINFO;\nA;B;C;D;E;F\n", ""},
      {"last line", "OPERATIONMODES\nSESSIONINFO", ""},
      {"three fields", "SESSIONINFO\nA;B;C\n", ""},
      {"no section", "OPERATIONMODES\n1;2\n", ""},
  };
  TTempFolder dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases all write to the same path, so each lookup has to read the file anew and not
    // answer from an earlier result.
    const std::string path = dir.File("x.cfg");
    WriteFileAtomic(path, Utf8ToCp1251(c.text));
    EXPECT_EQ(Cp1251ToUtf8(GetCfgSessionName(path)), c.session);
  }
  // The last case left a file without a session, so the first text is put back before the display
  // name is checked.
  WriteFileAtomic(dir.File("x.cfg"), Utf8ToCp1251(cases[0].text));
  EXPECT_EQ(CfgDisplayName(dir.File("x.cfg")), "x.cfg - Итоги");
  EXPECT_EQ(GetCfgSessionName(dir.File("none.cfg")), "");
}

TEST(ProfileCFG, ScanListsCfgFilesInByteOrder) {
  TTempFolder dir;
  // The content has no sections at all: the scan goes by file name only. In byte order B (0x42)
  // comes before a (0x61) and b (0x62), so B2.cfg is first, where an order that ignores case would
  // put it last.
  for (const char* name : {"b.cfg", "B2.cfg", "a.cfg", "notes.txt"}) WriteFileAtomic(dir.File(name), "x");
  const std::vector<std::string> files = CfgFilesOfFolder(dir.Path());
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(ExtractFileName(files[0]), "B2.cfg");
  EXPECT_EQ(ExtractFileName(files[1]), "a.cfg");
  EXPECT_EQ(ExtractFileName(files[2]), "b.cfg");
}

// The tab as the profile fills it: lines, selection, scroll width.
struct TFakeFrame final : IFrameSelectCFG {
  std::string Path;
  TProfileCFGManager* Profiler = nullptr;
  std::vector<std::string> Lines;
  int Selected = -1;
  int ScrollWidth = 0;
  void SetPath(const std::string& p) override { Path = p; }
  void SetProfiler(TProfileCFGManager* p) override { Profiler = p; }
  int ItemIndex() const override { return Selected; }
  // An index past the last line clears the selection, and the refresh test relies on this. With
  // two lines, index 2 gives -1.
  void SetItemIndex(int i) override { Selected = i < static_cast<int>(Lines.size()) ? i : -1; }
  // The selection is left as it is, so code that refills the list has to set it again itself.
  void Clear() override { Lines.clear(); }
  void AddLine(const std::string& t) override { Lines.push_back(t); }
  // One unit per byte, which lets the tests work out the scroll width from the length of a line.
  int TextWidth(const std::string& t) const override { return static_cast<int>(t.size()); }
  void SetScrollWidth(int w) override { ScrollWidth = w; }
  void Repaint() override {}
};

struct TShownMessages final : DialogPresenter {
  std::vector<std::string> Texts;
  // Registers this object as the presenter during construction. It is declared after Texts, so the
  // vector already exists when messages can first arrive.
  TScopedInstall<DialogPresenter*> Installed{&SetDialogPresenter, this};
  int ShowTaskMessage(const TTaskMessage& msg) override {
    Texts.push_back(msg.Text);
    return mrOk;
  }
};

// A folder of CFG files, each with its own session name.
struct TProfileFolder {
  TTempFolder Dir{"profile"};
  std::string Profile() const { return Dir.File("CFGProfile.xml"); }
  // The five filler values put the session name in the sixth field, where GetCfgSessionName looks
  // for it.
  void Cfg(const std::string& name, const std::string& session = "S") {
    WriteFileAtomic(Dir.File(name), Utf8ToCp1251("SESSIONINFO\nA;B;C;D;E;" + session + ";G\n"));
  }
  // Reduces the stored paths to file names, since the temporary folder is not known in advance,
  // and keeps the order of the list.
  std::vector<std::string> Stored(const TProfileCFGManager& m) const {
    std::vector<std::string> out;
    const TCollectCFGs& list = *m.Info()->CFGCOLLECT();
    for (int i = 0; i < list.Count(); ++i) out.push_back(ExtractFileName(list.GetCfgInfo(i).fPath));
    return out;
  }
};

TEST(ProfileCFG, ScanAddsFilesOnlyToAnEmptyProfile) {
  TProfileFolder f;
  for (const char* n : {"b.cfg", "B2.cfg", "a.cfg"}) f.Cfg(n);
  TFakeFrame frame;
  TProfileCFGManager m(f.Dir.Path(), &frame);
  EXPECT_EQ(frame.Profiler, &m);
  m.ReadCFGDir(f.Dir.Path());
  EXPECT_EQ(f.Stored(m), (std::vector<std::string>{"B2.cfg", "a.cfg", "b.cfg"}));
  EXPECT_EQ(frame.Lines, (std::vector<std::string>{"B2.cfg - S", "a.cfg - S", "b.cfg - S"}));
  // The widest line is "B2.cfg - S" with 10 bytes; the manager adds a margin of 5.
  EXPECT_EQ(frame.ScrollWidth, 10 + 5);
  EXPECT_EQ(frame.Selected, 0);
  EXPECT_FALSE(IsExistingFile(f.Profile()));  // a scan does not save
  m.SaveProfile();
  ASSERT_TRUE(IsExistingFile(f.Profile()));

  // A profile that lists files is never extended by a scan.
  f.Cfg("c.cfg");
  // A manager without a frame is allowed. This one loads the three saved entries when it is
  // constructed, so the scan that follows finds a list that is not empty and leaves c.cfg out.
  TProfileCFGManager again(f.Dir.Path(), nullptr);
  again.ReadCFGDir(f.Dir.Path());
  EXPECT_EQ(f.Stored(again).size(), 3u);
}

TEST(ProfileCFG, LoadDropsVanishedFilesAndOnlyAChangeIsSaved) {
  TProfileFolder f;
  for (const char* n : {"a.cfg", "b.cfg", "c.cfg"}) f.Cfg(n);
  {
    TProfileCFGManager m(f.Dir.Path(), nullptr);
    m.ReadCFGDir(f.Dir.Path());
    m.SaveProfile();
  }
  const std::string xml = ReadWholeFile(f.Profile());
  EXPECT_NE(xml.find("encoding=\"windows-1251\""), std::string::npos);
  EXPECT_NE(xml.find("<TProfileInfo>"), std::string::npos);
  EXPECT_NE(xml.find("<CFGCOLLECT>"), std::string::npos);
  EXPECT_NE(xml.find("<DateTimeModified>"), std::string::npos);
  // Neither the Id element nor any MDName text may reach the file.
  EXPECT_EQ(xml.find("<Id>"), std::string::npos);
  EXPECT_EQ(xml.find("MDName"), std::string::npos);
  size_t items = 0;
  for (size_t at = xml.find("<ITEM>"); at != std::string::npos; at = xml.find("<ITEM>", at + 1)) ++items;
  EXPECT_EQ(items, 3u);

  {
    // All files still there: loading changes nothing and saving writes nothing.
    TProfileCFGManager m(f.Dir.Path(), nullptr);
    EXPECT_FALSE(m.Info()->CFGCOLLECT()->fNeedUpdate);
    ::unlink(f.Profile().c_str());
    // The profile was deleted just before, so a save that wrote anything would bring it back.
    m.SaveProfile();
    EXPECT_FALSE(IsExistingFile(f.Profile()));
    // Setting the flag by hand forces a write, which restores the profile for the next part of the
    // test.
    m.Info()->CFGCOLLECT()->fNeedUpdate = true;
    m.SaveProfile();
  }
  ::unlink(f.Dir.File("b.cfg").c_str());
  TProfileCFGManager m(f.Dir.Path(), nullptr);
  EXPECT_EQ(f.Stored(m), (std::vector<std::string>{"a.cfg", "c.cfg"}));
  // Dropping b.cfg while loading marks the list as changed, so the save below writes and the next
  // manager reads two entries.
  EXPECT_TRUE(m.Info()->CFGCOLLECT()->fNeedUpdate);
  m.SaveProfile();
  TProfileCFGManager reread(f.Dir.Path(), nullptr);
  EXPECT_EQ(f.Stored(reread), (std::vector<std::string>{"a.cfg", "c.cfg"}));
}

TEST(ProfileCFG, ProfileWithoutListLoadsAsAnEmptyList) {
  TProfileFolder f;
  WriteFileAtomic(f.Profile(), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<TProfileInfo/>\n");
  TProfileCFGManager m(f.Dir.Path(), nullptr);
  // The list object must exist even when the file has no element for it, because callers use it
  // without a check.
  ASSERT_NE(m.Info()->CFGCOLLECT(), nullptr);
  EXPECT_EQ(m.Info()->CFGCOLLECT()->Count(), 0);
}

TEST(ProfileCFG, DuplicateAdditionNamesThePositionAndAddsNothing) {
  TProfileFolder f;
  for (const char* n : {"a.cfg", "Отчет.cfg"}) f.Cfg(n);
  TProfileCFGManager m(f.Dir.Path(), nullptr);
  m.ReadCFGDir(f.Dir.Path());
  TCollectCFGs& list = *m.Info()->CFGCOLLECT();
  TShownMessages shown;
  // The name differs from the stored one only in the case of its Cyrillic and Latin letters. The
  // file is second in the list, after a.cfg, and the message counts positions from 1.
  EXPECT_EQ(list.AddCfg("", f.Dir.File("оТЧЕТ.CFG"), true), nullptr);
  ASSERT_EQ(shown.Texts.size(), 1u);
  EXPECT_EQ(shown.Texts[0], "Добавляемая операция уже присутствует в списке в позиции 2!");
  EXPECT_EQ(list.Count(), 2);
  // Without the check the same path is added again.
  EXPECT_NE(list.AddCfg("", f.Dir.File("a.cfg"), false), nullptr);
  EXPECT_EQ(list.Count(), 3);
  // Lookups ignore letter case; deleting removes the first match.
  const std::string stored = list.GetCfgInfo(0).fPath;
  // Upper case is formed in CP1251 and converted back, so the whole path, folder included, differs
  // in case from the stored one.
  EXPECT_EQ(list.GetCFGIndex(Cp1251ToUtf8(Cp1251UpperCopy(Utf8ToCp1251(stored)))), 0);
  EXPECT_EQ(list.GetCfgPathByName("A.CFG - S"), stored);
  EXPECT_TRUE(m.RemoveCFG(stored));
  EXPECT_FALSE(m.RemoveCFG(f.Dir.File("none.cfg")));
  // The list was a.cfg, Отчет.cfg, a.cfg. Only the first match goes, so the copy added without the
  // check remains at the end.
  EXPECT_EQ(f.Stored(m), (std::vector<std::string>{"Отчет.cfg", "a.cfg"}));
  EXPECT_THROW(list.GetCfgInfo(5), Exception);
}

TEST(ProfileCFG, RefreshKeepsTheSelectedPositionAndHidesVanishedFiles) {
  struct Case {
    const char* name;
    int files;
    int selected;
    int expected;
  };
  // The position is kept, not the file. With a to d listed and c selected at 2, removing a leaves
  // b, c, d, and position 2 is now d. With three files only b and c remain, so position 2 no
  // longer exists.
  const Case cases[] = {
      {"third of four stays third", 4, 2, 2},
      {"third of three: nothing left there", 3, 2, -1},
      {"no selection selects the first", 4, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TProfileFolder f;
    for (int i = 0; i < c.files; ++i) f.Cfg(std::string(1, static_cast<char>('a' + i)) + ".cfg");
    TFakeFrame frame;
    TProfileCFGManager m(f.Dir.Path(), &frame);
    m.ReadCFGDir(f.Dir.Path());
    // Set directly on the frame, as a click by the user would do, without the manager being told.
    frame.Selected = c.selected;
    ::unlink(f.Dir.File("a.cfg").c_str());
    m.UpdateFrame();
    EXPECT_EQ(frame.Lines.size(), static_cast<size_t>(c.files - 1));
    EXPECT_EQ(m.Info()->CFGCOLLECT()->Count(), c.files);  // hidden, still listed
    EXPECT_EQ(frame.Selected, c.expected);
  }
}

TEST(ProfileCFG, RenamedFolderRenamesWholePathComponentsOnly) {
  TProfileFolder f;
  TProfileCFGManager m(f.Dir.Path(), nullptr);
  TCollectCFGs& list = *m.Info()->CFGCOLLECT();
  const std::string metadata = IncludeTrailingPathDelimiter(ProgramFolder()) + "Metadata";
  struct Case {
    const char* from;
    const char* to;
    const char* stored;
    const char* renamed;
  };
  // In the second case eta also occurs inside Metadata. Plain text replacement would damage that
  // first component, so only a full component between separators may match.
  const Case cases[] = {
      {"KO", "KO2", "Metadata/KO/a.cfg", "Metadata/KO2/a.cfg"},
      {"eta", "x", "Metadata/eta/a.cfg", "Metadata/x/a.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    // Both cases share one manager, so the entry of the previous case has to go first.
    list.Clear();
    list.Add(std::make_unique<TCFGInfo>(c.stored, ""));
    // The first call only sets the starting folder; the second is the rename that has to carry the
    // stored path along.
    m.SetFullFileName(JoinPath(metadata, c.from));
    m.SetFullFileName(JoinPath(metadata, c.to));
    EXPECT_EQ(list.GetCfgInfo(0).fPath, c.renamed);
    EXPECT_EQ(m.FullFileName(), JoinPath(JoinPath(metadata, c.to), "CFGProfile.xml"));
  }
}

TEST(ProfileCFG, AssignCopiesTheListDeeply) {
  TProfileFolder f;
  for (const char* n : {"a.cfg", "b.cfg"}) f.Cfg(n);
  TProfileCFGManager src(f.Dir.Path(), nullptr);
  src.ReadCFGDir(f.Dir.Path());
  TProfileCFGManager copy;
  copy.Assign(src);
  EXPECT_EQ(copy.FullFileName(), src.FullFileName());
  EXPECT_EQ(f.Stored(copy), f.Stored(src));
  EXPECT_EQ(copy.Info()->CFGCOLLECT()->DateTimeModified(), src.Info()->CFGCOLLECT()->DateTimeModified());
  // The copy counts as changed, so a later SaveProfile on it will write.
  EXPECT_TRUE(copy.Info()->CFGCOLLECT()->fNeedUpdate);
  // Removing an entry from the copy must leave both entries in the source, which shows that the
  // two do not share a list.
  copy.RemoveCFG(copy.Info()->CFGCOLLECT()->GetCfgInfo(0).fPath);
  EXPECT_EQ(src.Info()->CFGCOLLECT()->Count(), 2);
}

}  // namespace
}  // namespace zavek
