// The main window's start: the list of known sessions read with its fault
// handling, and the warning about the damaged service files.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/FileIO.h"
#include "reports/OutInfoSessions.h"
#include "services/FileRoutines.h"
#include "ui/presenters/mainwindow/MainWindow.h"

namespace zavek {
namespace {

using namespace mainwindow_init;

// The three parts share one path and one list of names, so their order matters: the file is first
// absent, then saved whole, then overwritten with broken text. Only the last part may return false
// and remove it.
TEST(MainWindowInit, ADamagedSessionsListIsDeletedAndNamed) {
  TTempFolder dir("zavek_init");
  const std::string path = dir.File(kSessionsFile);
  // Load hands its error back as text. The loader turns a non-empty text into an exception, which
  // is how the failure reaches LoadSessionsList.
  auto load = [](const std::string& p) {
    TFLCollectOutSessionDSInfo list;
    const std::string error = list.Load(p);
    if (!error.empty()) throw std::runtime_error(error);
  };
  std::string damaged;
  EXPECT_TRUE(LoadSessionsList(path, load, damaged)) << "a missing list is no fault";
  EXPECT_EQ(damaged, "");

  TFLCollectOutSessionDSInfo good;
  good.Save(path);
  EXPECT_TRUE(LoadSessionsList(path, load, damaged));
  EXPECT_TRUE(FileExists(path));

  // The list already holds one name, so the check below shows that the new name is appended and
  // the earlier one survives.
  WriteFileAtomic(path, "<SESSIONSINFOS><broken");
  damaged = "• OperationModes.xml\r\n";
  EXPECT_FALSE(LoadSessionsList(path, load, damaged));
  EXPECT_FALSE(FileExists(path));
  EXPECT_EQ(damaged, "• OperationModes.xml\r\n• SessionsDSInfo.xml\r\n");
}

TEST(MainWindowInit, TheWarningNamesTheDamagedFilesAndSaysWhatFollows) {
  struct Case {
    const char* Damaged;
    const char* Text;
    const char* Heading;
    bool Rescan, NewSession;
  };
  // A lone sessions file loses its bullet in the text, while a lone Project.xml keeps it. With
  // both named, both flags are set, but the text speaks only of the cleared session.
  const Case cases[] = {
      {"• SessionsDSInfo.xml\r\n",
       "Служебный файл SessionsDSInfo.xml поврежден.\r\nФайл удалён.\r\nСписок сеансов контроля перечитан.",
       "Ошибка чтения служебного файла.", true, false},
      {"• Project.xml\r\n", "Служебный файл • Project.xml поврежден.\r\nВыполнена очистка текущего сеанса.",
       "Ошибка чтения служебного файла.", false, true},
      {"• Project.xml\r\n• SessionsDSInfo.xml\r\n",
       "Служебные файлы:\r\n• Project.xml\r\n• SessionsDSInfo.xml\r\n повреждены.\r\nВыполнена очистка текущего сеанса.",
       "Ошибка чтения служебных файлов.", true, true},
  };
  EXPECT_FALSE(DamagedFilesNotice("").has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Damaged);
    const std::optional<TDamagedNotice> n = DamagedFilesNotice(c.Damaged);
    // The dereferences below need a value, so an empty result has to stop the test here.
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->Text, c.Text);
    EXPECT_EQ(n->Heading, c.Heading);
    EXPECT_EQ(n->RescanSessions, c.Rescan);
    EXPECT_EQ(n->NewSession, c.NewSession);
  }
}

}  // namespace
}  // namespace zavek
