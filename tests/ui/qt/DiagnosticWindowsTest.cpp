// Smoke tests of the database-settings file choice and the memory window.
#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "QtTestSupport.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/Seam.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/DiagnosticWindows.h"

namespace zavek {
namespace {

using namespace std::chrono_literals;
using test::Child;
using test::ClickButton;

// The program's services with a manual clock, a file chooser that answers
// and a probe with set figures.
struct TFixedServices {
  // Installed has already been handed the address of Services when this body runs, so the fakes
  // are set in that same object. Services not named here stay as ProgramPresenterServices() gave
  // them.
  TFixedServices() {
    Services.Clock = &Clock;
    // One manual clock gives the time and runs the timers, so a test moves both with a single
    // Advance.
    Services.Scheduler = &Clock;
    Services.Files = &Files;
    Services.System = &Probe;
  }
  test::TManualClock Clock;
  test::TNoFiles Files;
  test::TFakeSystemProbe Probe;
  TPresenterServices Services = ProgramPresenterServices();
  // Declared last so that it is destroyed first, while Services and the fakes it points to still
  // exist.
  TScopedInstall<TPresenterServices*> Installed{&SetProgramPresenterServices, &Services};
};

TEST(SelectFileDBWindow, TheFileRelativeToTheCfgAndCancelGivesNothing) {
  test::TCurrentProject current;
  // The folder of this file is the base of the relative path: /prog/Metadata/Db/set.xml becomes
  // Db/set.xml.
  current.Project.MDTambrix().SetFileNameLoaded("/prog/Metadata/My.cfg");
  TFixedServices fixed;
  fixed.Files.Answer = "/prog/Metadata/Db/set.xml";
  QString title, label, relativeText, shown;
  bool cancel = true;
  // Serves both calls below. It captures cancel by reference, so changing the flag between them
  // changes the button pressed.
  TScopedOpenedHook answer([&](QDialog& d) {
    title = d.windowTitle();
    label = Child<QLabel>(d, "Label1")->text();
    auto* edit = Child<QLineEdit>(d, "ButtonedEdit1");
    edit->findChild<QAction*>("ButtonedEdit1RightButton")->trigger();
    auto* relative = Child<QCheckBox>(d, "CheckBox1");
    relativeText = relative->text();
    relative->setChecked(true);
    shown = edit->text();
    ClickButton(d, cancel ? "bCancel" : "bOK");
  });
  // The file was chosen and the box ticked in this run too, so the empty result comes from the
  // cancel button alone.
  EXPECT_EQ(SelectDBSettingsFile(), "");
  cancel = false;
  EXPECT_EQ(SelectDBSettingsFile(), "Db/set.xml");
  EXPECT_EQ(title, "Выбор файла настроект БД");
  EXPECT_EQ(label, "Имя файла");
  EXPECT_EQ(relativeText, "Относительный путь");
  EXPECT_EQ(shown, "Db/set.xml");
}

TEST(MemoryAvailableWindow, OneWindowTickingEverySecondUntilItCloses) {
  TFixedServices fixed;
  // The ull suffix keeps the shift in 64 bits; 3 << 30 would not fit a 32-bit int.
  fixed.Probe.Physical = 3ull << 30;
  fixed.Probe.Virtual = 40ull << 30;
  fixed.Probe.Disk = 7ull << 30;
  TMemoryAvailableWindow* w = ShowMemoryAvailable();
  EXPECT_EQ(ShowMemoryAvailable(), w);
  EXPECT_EQ(w->windowTitle(), "Статистика по доступной памяти");
  EXPECT_EQ(Child<QLabel>(*w, "Label2")->text(), "Вирутальная память:");
  EXPECT_EQ(Child<QLabel>(*w, "LabelDIskSpace")->text(), "7 Gb");
  EXPECT_EQ(Child<QComboBox>(*w, "Drive")->currentText(), "/");
  // Falling from 3 to 1 Gb moves both the current figure and the minimum at the next tick.
  fixed.Probe.Physical = 1ull << 30;
  fixed.Clock.Advance(1000ms);
  EXPECT_EQ(Child<QLabel>(*w, "LabelPhisicalMemory")->text(), "      1.00 Gb");
  EXPECT_EQ(Child<QLabel>(*w, "MinPhisic")->text(), "      1.00 Gb");
  QPointer<TMemoryAvailableWindow> alive(w);
  w->close();
  EXPECT_EQ(fixed.Clock.RunningTimers(), 0);
  // No event loop runs here, so the deferred deletion has to be delivered by hand before the
  // QPointer can turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
}

}  // namespace
}  // namespace zavek
