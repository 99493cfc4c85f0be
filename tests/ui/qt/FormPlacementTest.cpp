// The small windows open where the user left them.
#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QSplitter>

#include "QtTestSupport.h"
#include "platform/Seam.h"
#include "ui/presenters/common/FakeServices.h"
#include "ui/qt/AddFolderWindow.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/DiagnosticWindows.h"
#include "ui/qt/FormPlacementFilter.h"

namespace zavek {
namespace {

using test::ClickButton;

// Closes or hides small windows at a chosen place, opens them again and expects the same place,
// with the settings held in memory. Each test makes a TPlacementServices before any window, so
// that the windows write to and read from its Settings. Services starts from the program's own set
// and only the clock, the scheduler and the user settings are replaced. Installed is declared
// last, so it is destroyed before the Services it points to.
struct TPlacementServices {
  TPlacementServices() {
    Services.Clock = &Clock;
    Services.Scheduler = &Clock;
    Services.UserSettings = &Settings;
  }
  test::TManualClock Clock;
  test::TMemorySettings Settings;
  TPresenterServices Services = ProgramPresenterServices();
  TScopedInstall<TPresenterServices*> Installed{&SetProgramPresenterServices, &Services};
};

TEST(FormPlacementWindow, TheMemoryWindowReopensWhereItWasClosed) {
  TPlacementServices fixed;
  TMemoryAvailableWindow* w = ShowMemoryAvailable();
  w->move(120, 90);
  w->resize(720, 240);
  w->close();
  // Carries out the deletions posted with deleteLater() without entering an event loop. w is not
  // used after this.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fixed.Settings.Values.at("Software\\ZAVEK\\TFormMemoryAvailable/Width"), "720");
  TMemoryAvailableWindow* again = ShowMemoryAvailable();
  EXPECT_NE(again, nullptr);
  EXPECT_EQ(again->pos(), QPoint(120, 90));
  EXPECT_EQ(again->size(), QSize(720, 240));
  again->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(FormPlacementWindow, TheFolderChoiceReopensWhereItWasClosed) {
  TPlacementServices fixed;
  TAddFolderPresenter presenter({smFiles, stLvlKO, apmZAVEKOLM, "/opt/zavek/", "/"});
  {
    TAddFolderWindow window(presenter);
    window.show();
    window.move(140, 60);
    window.resize(820, 520);
    window.hide();
  }
  EXPECT_EQ(fixed.Settings.Values.at("Software\\ZAVEK\\TuwAddFile/Width"), "820");
  TAddFolderWindow again(presenter);
  again.show();
  EXPECT_EQ(again.pos(), QPoint(140, 60));
  EXPECT_EQ(again.size(), QSize(820, 520));
}

TEST(FormPlacementWindow, TheCarrierChoiceKeepsTheWidthOfItsFolderTree) {
  TPlacementServices fixed;
  TAddFolderPresenter presenter({smCarriers, stLvlKO, apmZAVEKOLM, "/opt/zavek/", "/"});
  {
    TAddFolderWindow window(presenter);
    window.show();
    auto* splitter = window.findChild<QSplitter*>("Splitter1");
    const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
    // The two widths add up to the splitter's present total, so Qt has nothing to share out: with
    // a total of 800 they are 310 and 490.
    splitter->setSizes({310, total - 310});
    ASSERT_EQ(splitter->sizes().value(0), 310);
    window.hide();
  }
  EXPECT_EQ(fixed.Settings.Values.at("Software\\ZAVEK\\TuwAddFile/Panel1Width"), "310");
  TAddFolderWindow again(presenter);
  again.show();
  EXPECT_EQ(again.findChild<QSplitter*>("Splitter1")->sizes().value(0), 310);
}

TEST(FormPlacementWindow, APlaceOffEveryScreenIsNotTaken) {
  TPlacementServices fixed;
  QWidget window;
  window.resize(300, 200);
  const QPoint start = window.pos();
  // The values must be there before InstallFormPlacement() and show(). The stored size would fit a
  // screen, yet it is dropped together with the place, so the window stays 300 by 200.
  fixed.Settings.Values = {{"Software\\ZAVEK\\TOffScreen/Left", "40000"},
                           {"Software\\ZAVEK\\TOffScreen/Top", "40000"},
                           {"Software\\ZAVEK\\TOffScreen/Width", "350"},
                           {"Software\\ZAVEK\\TOffScreen/Height", "250"}};
  InstallFormPlacement(window, "TOffScreen");
  window.show();
  EXPECT_EQ(window.pos(), start);
  EXPECT_EQ(window.size(), QSize(300, 200));
}

TEST(FormPlacementWindow, TheDatabaseSettingsChoiceKeepsItsPlaceAcrossShowings) {
  test::TCurrentProject current;
  TPlacementServices fixed;
  QPoint seen;
  bool first = true;
  TScopedOpenedHook answer([&](QDialog& d) {
    if (first) {
      d.move(60, 70);
      first = false;
    }
    // On the second showing nothing moves the dialog, so this reads the place it opened at.
    // "bCancel" then ends that showing; the place is kept although the choice was cancelled.
    seen = d.pos();
    ClickButton(d, "bCancel");
  });
  SelectDBSettingsFile();
  SelectDBSettingsFile();
  EXPECT_EQ(seen, QPoint(60, 70));
  EXPECT_EQ(fixed.Settings.Values.at("Software\\ZAVEK\\TFormSelectFileDB/Left"), "60");
}

}  // namespace
}  // namespace zavek
