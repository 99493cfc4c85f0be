// "Добавление набора файлов или носителей": what each mode offers, when
// "Добавить" may be pressed, the carriers found at a folder, and the checks
// that keep the window open on an empty folder or on paths that are too
// long.
#include <gtest/gtest.h>

#include <filesystem>

#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "ui/presenters/mainwindow/AddFolder.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

void MakeCarrier(const std::string& Folder) {
  fs::create_directories(Folder + "/inf");
  for (const char* name : {"MD.xml", "CurrCDInfo.xml", "FullCDInfo.xml"}) WriteFileAtomic(Folder + "/inf/" + name, "x");
}

TEST(AddFolder, AFolderOfFilesIsTakenAtOnceAndCarriersOnceFound) {
  TTempFolder dir("zavek_addfolder");
  MakeCarrier(dir.File("out/CD1"));
  MakeCarrier(dir.File("out/CD2"));
  fs::create_directories(dir.File("out/plain"));

  TAddFolderPresenter files({smFiles, stLvlKO, apmZAVEKKO, "/opt/zavek/", dir.Path()});
  EXPECT_EQ(files.Caption(), "Выбор каталога с файлами для контроля");
  EXPECT_TRUE(files.ShowsArchiveChoice());
  EXPECT_TRUE(files.IncludeArchContents);
  EXPECT_TRUE(files.AddEnabled());

  TAddFolderPresenter carriers({smCarriers, stLvlKO, apmZAVEKKO, "/opt/zavek/", dir.Path()});
  EXPECT_EQ(carriers.Caption(), "Выбор каталога с носителем (носителями) информации");
  EXPECT_FALSE(carriers.ShowsArchiveChoice());
  EXPECT_FALSE(carriers.AddEnabled());
  struct Case {
    const char* Folder;
    std::vector<std::string> Items;
  };
  const Case cases[] = {
      {"out", {"out/CD1/", "out/CD2/"}},  // the parent lists its carriers
      // A carrier is its own only item, also right after its parent listed
      // it last.
      {"out/CD2", {"out/CD2/"}},
      {"out/plain", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Folder);
    carriers.SetPath(dir.File(c.Folder));
    EXPECT_FALSE(carriers.AddEnabled()) << "until the list is filled";
    carriers.FillCarriers();
    std::vector<std::string> items;
    for (const std::string& item : carriers.Carriers().Items) items.push_back(item.substr(dir.Path().size() + 1));
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, c.Items);
    EXPECT_EQ(carriers.AddEnabled(), !c.Items.empty());
  }
}

TEST(AddFolder, AnEmptyFolderOrTooLongAPathKeepsTheWindowOpen) {
  TTempFolder dir("zavek_addfolder");
  fs::create_directories(dir.File("empty/sub"));
  // A file whose full path is exactly as long as allowed, and one more.
  const std::string deep = dir.File("deep/" + std::string(100, 'd'));
  fs::create_directories(deep);
  const size_t room = 258 - (deep.size() + 1);
  WriteFileAtomic(deep + "/" + std::string(room, 'f'), "x");
  const std::string deeper = dir.File("deeper/" + std::string(100, 'd'));
  fs::create_directories(deeper);
  WriteFileAtomic(deeper + "/" + std::string(258 - deeper.size(), 'f'), "x");

  struct Case {
    const char* Folder;
    const char* Shown;  // a part of the message, or null: the window closes
  };
  const Case cases[] = {
      {"empty", "файлы не обнаружены."},
      {"deep", nullptr},
      {"deeper", "содержит файлы, длина полного пути которых превышает допустимое значение.\r\nДанный каталог не может "
                 "быть выбран для контроля."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Folder);
    test::TScriptedDialogs dialogs;
    if (c.Shown) dialogs.Expect(c.Shown, mrOk);
    TAddFolderPresenter p({smFiles, stLvlOLM, apmZAVEKOLM, "/opt/zavek/", dir.File(c.Folder)});
    EXPECT_EQ(p.CanCloseWithOk(), c.Shown == nullptr);
    if (c.Shown) {
      ASSERT_EQ(dialogs.Seen.size(), 1u);
      EXPECT_EQ(dialogs.Seen[0].Title, "Ошибка содержимого");
      EXPECT_NE(dialogs.Seen[0].Text.find(dir.File(c.Folder)), std::string::npos) << "the folder is named";
    }
  }
}

}  // namespace
}  // namespace zavek
