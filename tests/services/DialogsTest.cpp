#include "services/Dialogs.h"

#include <gtest/gtest.h>

#include <fstream>

#include "ServicesTestSupport.h"
#include "TestSupport.h"
#include "platform/LockedFile.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

class Dialogs_ : public ::testing::Test {
 protected:
  TParamsGuard guard;
  TTempFolder dir{"zavek_dlg"};
  void SetUp() override { TParamsGuard::P().ExecAUTO = false; }
};

TEST_F(Dialogs_, UnattendedRunAnswersAtOnceWithTheDefaultAndLogs) {
  TRecordingDialogs window(mrNo);  // a person would have said "Нет"
  InstallProgramDialogs(&window);
  TParamsGuard::P().ExecAUTO = true;
  TCapturedLog log;
  EXPECT_TRUE(AskConfirmation("Продолжить?"));
  EXPECT_EQ(ShowWarning("Осторожно", tbOk | tbCancel), mrOk);
  EXPECT_TRUE(window.Shown.empty());
  ASSERT_EQ(log.Entries.size(), 2u);
  EXPECT_EQ(log.Entries[0].Text.rfind("Подтверждение\r\nПродолжить?", 0), 0u) << log.Entries[0].Text;
  EXPECT_TRUE(log.Has("Предупреждение\r\nОсторожно"));

  // A retry prompt answers "Отмена": the batch run stops instead of looping.
  const std::string file = dir.File("held.txt");
  std::ofstream(file) << "x";
  TLockedFile holder;
  ASSERT_EQ(holder.Open(file, false), TLockedFile::orOpened);
  EXPECT_FALSE(WaitFileAccessible(file));
  EXPECT_TRUE(log.Has("Продолжение работы ЗаВеК (выполнение текущей операции) невозможно"));
  EXPECT_TRUE(log.Has(std::to_string(mrCancel)));
  InstallProgramDialogs(nullptr);
}

TEST_F(Dialogs_, AttendedPromptRepeatsUntilTheFileIsFree) {
  TRecordingDialogs window(mrRetry);
  InstallProgramDialogs(&window);
  const std::string file = dir.File("held.txt");
  std::ofstream(file) << "x";
  auto holder = std::make_unique<TLockedFile>();
  ASSERT_EQ(holder->Open(file, false), TLockedFile::orOpened);
  EXPECT_FALSE(IsFileWritable(file));
  int asked = 0;
  TRecordingDialogs* w = &window;
  // The holder lets go after the second question.
  struct TRelease final : DialogPresenter {
    TRecordingDialogs* Inner;
    std::unique_ptr<TLockedFile>* Holder;
    int* Asked;
    int ShowTaskMessage(const TTaskMessage& m) override {
      if (++*Asked == 2) Holder->reset();
      return Inner->ShowTaskMessage(m);
    }
  } release;
  release.Inner = w;
  release.Holder = &holder;
  release.Asked = &asked;
  InstallProgramDialogs(&release);
  EXPECT_TRUE(WaitFileAccessible(file));
  EXPECT_EQ(asked, 2);
  ASSERT_FALSE(window.Shown.empty());
  const TTaskMessage& m = window.Shown[0];
  EXPECT_EQ(m.Caption, "Ошибка");
  EXPECT_EQ(m.Buttons, unsigned(tbRetry | tbCancel));
  EXPECT_EQ(m.Text, FilesInaccessibleText("\r\n" + file));
  EXPECT_TRUE(WaitFileAccessible(dir.File("missing.txt")));
  InstallProgramDialogs(nullptr);
}

TEST_F(Dialogs_, FolderListsShowTenOffendersThenTheLast) {
  TRecordingDialogs window(mrCancel);
  InstallProgramDialogs(&window);
  std::vector<std::unique_ptr<TLockedFile>> holders;
  for (int i = 0; i < 12; ++i) {
    const std::string f = dir.File(StrFormat("f%02d.txt", i));
    std::ofstream(f) << i;
    holders.push_back(std::make_unique<TLockedFile>());
    ASSERT_EQ(holders.back()->Open(f, false), TLockedFile::orOpened);
  }
  std::ofstream(dir.File("zavek.log")) << "own log: left out";
  EXPECT_FALSE(CheckFolderFilesAccessible(dir.Path()));
  ASSERT_EQ(window.Shown.size(), 1u);
  const std::string& text = window.Shown[0].Text;
  EXPECT_NE(text.find("\r\n...\r\n"), std::string::npos);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 10 + 2 + 1) << text;
  EXPECT_EQ(text.find("zavek.log"), std::string::npos);
  EXPECT_TRUE(IsWorkFileExcluded("/opt/zavek/zavek"));
  EXPECT_TRUE(IsWorkFileExcluded("/opt/zavek/libkeelson.so"));
  EXPECT_TRUE(IsWorkFileExcluded("/opt/zavek/ПУРЦБ/x.txt"));
  EXPECT_FALSE(IsWorkFileExcluded("/opt/zavek/Data/x.txt"));
  // Automation servers beside hold logs of their own.
  EXPECT_TRUE(IsWorkFileExcluded("/opt/zavek/zavek_4711.log"));
  EXPECT_TRUE(IsWorkFileExcluded("/opt/zavek/zavek_4711_CUT.LOG"));
  EXPECT_FALSE(IsWorkFileExcluded("/opt/zavek/zavek_CUT.LOG"));
  EXPECT_FALSE(IsWorkFileExcluded("/opt/zavek/zavek_4711.txt"));
  InstallProgramDialogs(nullptr);
}

TEST_F(Dialogs_, TimedMessageMapsItsAnswers) {
  TRecordingDialogs window(mrCancel);
  InstallProgramDialogs(&window);
  EXPECT_EQ(ShowTimedTaskMessage("Ошибка", "x", tmkError, tbIgnore | tbCancel, mrIgnore, 30), mrAbort);
  // The window is told how long it may wait.
  ASSERT_EQ(window.Shown.size(), 1u);
  EXPECT_EQ(window.Shown[0].TimeoutSeconds, 30);
  TParamsGuard::P().ExecAUTO = true;
  EXPECT_EQ(ShowTimedTaskMessage("Ошибка", "x", tmkError, tbIgnore | tbCancel, mrIgnore, 30), mrIgnore);
  InstallProgramDialogs(nullptr);
}

}  // namespace
}  // namespace zavek
