/*
 * Supplies the gallery with three windows ready to be photographed: the configuration tree, the
 * same tree after a failed check, and the error catalogue. Each entry builds a holder object that
 * owns the window and everything under it, brings the window into a fixed state through its
 * presenter, and hands ownership to the caller's list. The returned widget pointer is valid as
 * long as that list keeps the holder.
 */
#include "CfgTreeShots.h"

#include <filesystem>
#include <string>

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeView>

#include "Common/system/FileInfoMain.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/DialogPresenter.h"
#include "services/AppParams.h"
#include "ui/presenters/common/FakeServices.h"
#include "TestSupport.h"
#include "ui/qt/CfgTreeWindow.h"
#include "ui/qt/ErrorManagerWindow.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

// The window and what it stands on, alive while the picture is taken.
struct TCfgTreeShot : QObject {
  TCfgTreeShot() {
    // Set before the window is built, and put back in the destructor, because the text is shared
    // by the whole program and would carry over into other shots.
    SetProgramVersionText("1.17.12.0088");
    InstallMDCreater();
    InstallMDSaver();
    InstallMDChecker();
    services.Files = &files;
    services.FormSettings = &settings;
    window = std::make_unique<TCfgTreeWindow>(params, services, false);
    window->resize(941, 561);
  }
  ~TCfgTreeShot() override {
    // The window goes first, while the parameters and services it was built on still exist.
    window.reset();
    SetProgramVersionText("0.0.0.0");
  }
  // Opens the fixture and shows the first data set's second field.
  void OpenFixture() {
    window->Open(std::string(ZAVEK_TEST_DATA_DIR) + "/ui/cfgtree.cfg");
    TCfgTreePresenter& p = window->Presenter();
    TMDODataset* ds = p.Metadata()->Datasets().Items(0);
    ds->Fields().Items(1)->SetCommented("# " + std::string("\xCF\xEE\xEB\xE5 \xE8\xEC\xE5\xED\xE8"));  // "Поле имени"
    QTreeView* tree = window->Tree();
    TRowsModel& model = window->Model();
    // Climbs from the field to the root and expands every node on the way, since a row under a
    // collapsed parent would not be visible.
    for (TRowKey row = p.FindNodeOfObject(ds->Fields().Items(1)); row != kRootRow; row = p.ParentOf(row))
      tree->expand(model.IndexOfKey(row));
    const QModelIndex field = model.IndexOfKey(p.FindNodeOfObject(ds->Fields().Items(1)));
    // The highlighted row is the field's second child, while the click below is reported for the
    // field itself.
    tree->setCurrentIndex(model.index(1, 0, field));
    p.ClickNode(p.FindNodeOfObject(ds->Fields().Items(1)));
    window->show();
    // Lets the pending show and layout events run first, so that fitting the column and scrolling
    // work on real sizes.
    QApplication::processEvents();
    window->FitFirstColumn();
    tree->scrollTo(model.index(1, 0, field));
    window->FollowPresenter();
  }
  // The editor's run parameters, at their defaults.
  TAppParams params;
  test::TNoFiles files;
  test::TMemorySettings settings;
  TCfgTreeServices services;
  // Declared last, so that it is also destroyed ahead of the members it uses; services holds
  // pointers to files and settings.
  std::unique_ptr<TCfgTreeWindow> window;
};

// Answers the check's message without a person.
struct TQuietDialogs final : DialogPresenter {
  // Returns the message's default answer at once; a real dialog would hold up the run waiting for
  // a click.
  int ShowTaskMessage(const TTaskMessage& msg) override { return DefaultAnswer(msg); }
};

// The configurator over a catalogue of its own, with one user message and
// one built-in message edited.
struct TErrorManagerShot : QObject {
  TErrorManagerShot() {
    // The catalogue is filled before the window is opened over it.
    ReservedErrorsInit(live);
    BuildReservedErrors(live);
    window = std::make_unique<TErrorManagerWindow>(live, dir.File("Errors.info"));
    TErrorManagerPresenter& p = window->Presenter();
    p.SetCheck(1, TErrorManagerPresenter::colLimited, true);
    p.Add();
    // Add leaves the focus on the new row; its key is kept for the edits and for focusing it again
    // once the window is shown.
    const TRowKey slot = p.FocusedRow();
    p.SetText(slot, TErrorManagerPresenter::colDescription, "Сумма операции превышает лимит");
    p.SetText(slot, TErrorManagerPresenter::colCriticalESD, "Следует \"отбраковать\" текущую запись.");
    p.SetVariant(0, "Сумма операции превышает лимит, установленный для клиента");
    window->show();
    QApplication::processEvents();
    p.Focus(slot);
    window->SelectFocused();
  }
  // A temporary folder, so the window's file path never points at a real catalogue. Like live, it
  // is declared before the window and so outlives it.
  TTempFolder dir{"zavek_gallery_errors"};
  TReservedErrorsArr live;
  std::unique_ptr<TErrorManagerWindow> window;
};

}  // namespace

std::vector<TGalleryShot> CfgTreeShots() {
  return {
      {"CfgTree",
       [](auto& holder) -> QWidget* {
         auto shot = std::make_unique<TCfgTreeShot>();
         shot->OpenFixture();
         // Taken before the move, which empties shot. The window stays at its address, as only the
         // ownership changes hands.
         QWidget* w = shot->window.get();
         holder.push_back(std::move(shot));
         return w;
       }},
      {"CfgTreeErrors",
       [](auto& holder) -> QWidget* {
         auto shot = std::make_unique<TCfgTreeShot>();
         shot->OpenFixture();
         // Two fields of one name: the check refuses the data set.
         TMDODataset* ds = shot->window->Presenter().Metadata()->Datasets().Items(0);
         ds->Fields().Items(1)->Id = ds->Fields().Items(0)->Id;
         TQuietDialogs quiet;
         DialogPresenter* before = SetDialogPresenter(&quiet);
         shot->window->Run(&TCfgTreePresenter::CheckCommand);
         // quiet lives on this function's stack, so the earlier presenter must be back in place
         // before the return, or a dangling pointer would remain installed.
         SetDialogPresenter(before);
         QWidget* w = shot->window.get();
         holder.push_back(std::move(shot));
         return w;
       }},
      {"ErrorManager",
       [](auto& holder) -> QWidget* {
         auto shot = std::make_unique<TErrorManagerShot>();
         QWidget* w = shot->window.get();
         holder.push_back(std::move(shot));
         return w;
       }},
  };
}

}  // namespace zavek
