// The key "-MDEF": the working metadata file prepared from the default one,
// copied or rewritten in an older structure version, and the failures that
// clear the key.
#include <sys/stat.h>

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/cfg/MetadataDefault.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/DialogPresenter.h"
#include "platform/FileIO.h"
#include "platform/Cp1251.h"
#include "platform/Seam.h"
#include "services/AppINI.h"
#include "services/Depersonalize.h"
#include "services/ZavekLog.h"

namespace zavek {
namespace {

// Read only: each test works on a copy of this file placed in its own temporary folder.
const std::string kDefaultCfg = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Metadata/Default.cfg";

// Stands in for the dialog: it keeps the text of each message and answers mrOk at once, so a
// failing preparation can run to its end without a user.
struct TShownErrors : DialogPresenter {
  std::vector<std::string> Texts;
  int ShowTaskMessage(const TTaskMessage& msg) override {
    Texts.push_back(msg.Text);
    return mrOk;
  }
};

// Gives each test a program folder with the default metadata in place, a log file of its own and a
// dialog that records. The members below are built in the order of their declaration and before
// the constructor body runs, so the body may already use folder and shown, although they are
// declared after it.
class WriterDefault : public ::testing::Test {
 protected:
  TAppParams appParams;
  WriterDefault() {
    ::mkdir((folder + "Metadata").c_str(), 0700);
    WriteFileAtomic(DefaultMetadataPath(folder), ReadWholeFile(kDefaultCfg));
    presenter.emplace(&SetDialogPresenter, &shown);
    // The file names are set before the log starts, so that its lines land in the temporary
    // folder.
    TZavekLog::Program().SetFileNames(dir.File("program.log"), dir.File("program_CUT.LOG"));
    TZavekLog::Program().LogStart();
  }
  // The log is stopped while its folder still exists, and the presenter is released while the
  // object it points to is still alive.
  ~WriterDefault() override {
    TZavekLog::Program().LogStop();
    presenter.reset();
  }
  // The program log written so far, as UTF-8.
  std::string Log() const {
    // A log file that does not exist yet counts as empty text, so a search in it simply finds
    // nothing.
    return std::filesystem::exists(dir.File("program.log")) ? Cp1251ToUtf8(ReadWholeFile(dir.File("program.log")))
                                                             : std::string();
  }
  // The log masks the paths it writes, as it masks them here.
  bool Logged(const std::string& text) const {
    return Log().find(DepersonalizeLogText(text)) != std::string::npos;
  }

  // The second argument says that the key was given. The result says whether the key stays set,
  // which is not the same as success: a missing default file still gives true.
  bool Prepare(const std::string& version) { return PrepareMetadataDefault(appParams, true, version, folder); }
  std::string Working() const { return ReadWholeFile(WorkingMetadataPath(folder)); }
  bool WorkingExists() const { return std::filesystem::exists(WorkingMetadataPath(folder)); }

  TTempFolder dir{"mdef"};
  // Built from dir and so declared after it. The closing slash is needed because "Metadata" is
  // appended directly.
  const std::string folder = dir.Path() + "/";
  TShownErrors shown;
  std::optional<TScopedInstall<DialogPresenter*>> presenter;
};

TEST_F(WriterDefault, NoVersionOrTheNewestCopiesTheDefaultFile) {
  for (const char* version : {"", "1.17.12.0088"}) {
    SCOPED_TRACE(version);
    // Without this the second pass could succeed on the file left by the first. Removing a file
    // that is not there is no error, so the first pass is fine as well.
    std::filesystem::remove(WorkingMetadataPath(folder));
    EXPECT_TRUE(Prepare(version));
    EXPECT_EQ(Working(), ReadWholeFile(kDefaultCfg));
  }
  EXPECT_TRUE(shown.Texts.empty());
  EXPECT_FALSE(Logged("Ошибка"));
  EXPECT_FALSE(PrepareMetadataDefault(appParams, false, "", folder));  // without the key nothing happens
}

TEST_F(WriterDefault, ANewDefaultFileInTheProgramFolderIsMovedIn) {
  // The content is not valid metadata, which shows that a plain copy does not parse the file.
  WriteFileAtomic(NewDefaultMetadataPath(folder), "NEW\r\n");
  EXPECT_TRUE(Prepare(""));
  EXPECT_EQ(ReadWholeFile(DefaultMetadataPath(folder)), "NEW\r\n");
  // The working file already has the new text, so the new default is moved in before the copy is
  // made.
  EXPECT_EQ(Working(), "NEW\r\n");
  EXPECT_FALSE(std::filesystem::exists(NewDefaultMetadataPath(folder)));
  EXPECT_TRUE(Logged("Выполнено копирование файла \"" + NewDefaultMetadataPath(folder) + "\" в файл \"" +
                      DefaultMetadataPath(folder) + "\"."));
}

// Two different refusals: the first version is known but closed for saving, the second is not
// found at all. Both end before a working file is created.
TEST_F(WriterDefault, AnUnusableVersionClearsTheKeyAndWritesNothing) {
  struct Case {
    const char* version;
    const char* text;
  } cases[] = {
      {"1.17.9.168", "Ключ \"-MDEF\". Указанная структура метаданных \"1.17.9.168\" закрыта для сохранения."},
      {"0.1", "Ключ \"-MDEF\". Структура метаданных версии \"0.1\" по указанной версии не найдена."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    // The recorder collects across passes, and the comparison below expects exactly one message
    // per version.
    shown.Texts.clear();
    EXPECT_FALSE(Prepare(c.version));
    EXPECT_FALSE(WorkingExists());
    EXPECT_TRUE(Logged(AppErrorInfo(MER_00006) + "\r\n" + c.text));
    // The user sees only the general sentence; the reason goes to the log.
    EXPECT_EQ(shown.Texts, (std::vector<std::string>{"Ошибка подготовки метаданных по умолчанию."}));
  }
}

TEST_F(WriterDefault, AMissingDefaultFileIsLoggedAndTheKeyStays) {
  std::filesystem::remove(DefaultMetadataPath(folder));
  EXPECT_TRUE(Prepare(""));
  EXPECT_TRUE(Logged(AppErrorInfo(MER_00006) + "\r\nСбой копирования метаданных по умолчанию.\r\n"
                      "Файл с метаданными по умолчанию не найден \"" + DefaultMetadataPath(folder) + "\"."));
  EXPECT_EQ(shown.Texts, (std::vector<std::string>{"Ошибка подготовки метаданных по умолчанию."}));
}

TEST_F(WriterDefault, AWorkingFileThatCannotBeReplacedStaysAsItWas) {
  // A folder in the place of the working file cannot be replaced by a file, which gives system
  // error 21 even when the tests run as root.
  ASSERT_EQ(::mkdir(WorkingMetadataPath(folder).c_str(), 0700), 0);
  EXPECT_TRUE(Prepare(""));
  EXPECT_TRUE(Logged("Файл с метаданными по умолчанию не подготовлен \"" + WorkingMetadataPath(folder) +
                      "\".\r\n21 - Is a directory"));
  EXPECT_TRUE(std::filesystem::is_directory(WorkingMetadataPath(folder)));
}

}  // namespace
}  // namespace zavek
