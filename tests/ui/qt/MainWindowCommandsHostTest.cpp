// The main window's CFG commands through their real host on the offscreen
// platform: a CFG loaded into the window's project, which the caption then
// names, is compared with a reference that differs in one row, and the export of the result window
// names both files.
#include <gtest/gtest.h>

#include <filesystem>

#include <QtWidgets/QDialog>

#include "QtTestSupport.h"
#include "ScriptedDialogs.h"
#include "TestSupport.h"
#include "Common/strdll/StrDll.h"
#include "app/AppProject.h"
#include "app/ApplicationInit.h"
#include "app/MDAppProject.h"
#include "app/ProgramStartUp.h"
#include "Common/system/FileInfoMain.h"
#include "services/ProgramIdentity.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/MainWindow4.h"
#include "ui/qt/MainWindowCommandsHost.h"

namespace zavek {
namespace {

namespace fs = std::filesystem;

TEST(MainWindowCommandsHostSmoke, TheComparisonExportNamesTheReferenceAndTheComparedFile) {
  if (!CoverDllBound()) {
    ASSERT_TRUE(BindCoverDll());
  }
  // The reader, checker and rule engine a CFG load needs, as at start-up.
  static const bool installed = (ProgramServicesInstall(), true);
  (void)installed;
  // No dialog waits for an answer; none should come (the sample is of the
  // program's own version).
  test::TScriptedDialogs dialogs;
  SetProgramVersionText(kProgramVersionText);
  TAppProjectFactory previous = SetAppProjectFactory([](TAppParams& Params) { return std::make_unique<TMDAppProject>(Params); });
  {
    TMDApplicationInit app;
    app.NewProject();
    TTempFolder dir("zavek_compare_host");
    const std::string sample = std::string(ZAVEK_TEST_DATA_DIR) + "/../../resources/Sample/Sample.cfg";
    const std::string current = dir.File("Режим.cfg");
    const std::string reference = dir.File("Эталон.cfg");
    fs::copy_file(sample, current);
    // The reference names the clients' data set otherwise.
    std::string text = Cp1251ToUtf8(ReadWholeFile(sample));
    const std::string caption = "CLIENTS;Сведения о клиентах;";
    const size_t at = text.find(caption);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, caption.size(), "CLIENTS;Сведения о клиентах банка;");
    WriteFileAtomic(reference, Utf8ToCp1251(text));

    test::TFakeServices fakes;
    TMainWindow4 window(app);
    window.SetWorkModeAtFirstShow(false);
    auto* install = new TMainWindowCommandsInstall(window, fakes.Services);
    ASSERT_TRUE(install->Commands().LoadCfg(current));
    // A CFG loaded through the commands (a recent one, "Перечитать") is
    // named in the caption as one chosen in the work-mode dialog is.
    const std::string title = window.windowTitle().toStdString();
    EXPECT_NE(title.find(" (Штатная конфигурация " + current + ")"), std::string::npos) << title;

    const std::string exported = dir.File("CompareCFGs.txt");
    fakes.Files.Answer = reference;
    int shown = 0;
    TScopedOpenedHook exportAndClose([&](QDialog& d) {
      if (d.objectName() != "FormCompare") return;
      ++shown;
      fakes.Files.Answer = exported;
      test::ClickButton(d, "bExportTxt");
      fakes.Files.Answer.reset();  // the next reference dialog is cancelled
      d.reject();
    });
    install->Commands().CompareCfg();
    ASSERT_EQ(shown, 1);

    const std::string got = Cp1251ToUtf8(ReadWholeFile(exported));
    const std::string head = "Выполнено сравнение метаданных выбранного режима работы с эталонными.\r\n"
                             "Эталонные метаданные: \"" + reference + "\"\r\n"
                             "Метаданные режима работы: \"" + current + "\"\r\n"
                             "Заключение: Метаданные отличаются от эталонныx\r\n";
    EXPECT_EQ(got.substr(0, head.size()), head);
    // The differing row is reported under its section with both values.
    EXPECT_NE(got.find("Сведения о клиентах банка;"), std::string::npos) << got;
    EXPECT_NE(got.find("\r\nСекция: "), std::string::npos) << got;
    for (const TTaskMessage& m : dialogs.Seen) ADD_FAILURE() << m.Text;
  }
  SetAppProjectFactory(previous);
  SetProgramVersionText("0.0.0.0");
}

}  // namespace
}  // namespace zavek
