/*
 * Builds the metadata editor and two of its dialogs over sample data. FillEditorProject turns an
 * empty project into a small bank project. DrawMetadataEditor opens a presenter and a window over
 * it, and the other two draw functions need no project, just a presenter with fixed texts. Each
 * draw function leaves its objects with Holder and returns the window as a plain pointer. The
 * functions are inline because more than one source file includes this header, and the database
 * tab's picture reuses both the editor state and the project filling.
 */
#pragma once
// The metadata editor's windows for the gallery: the editor on a small
// project of a bank's client data (its general page, its loaded data sets,
// its operations), the identifier dialog of a copy in its error look, and
// the load error window of the check.
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QObject>
#include <QtWidgets/QWidget>

#include "project/DSLink.h"
#include "project/DataSet.h"
#include "project/DataSetKO.h"
#include "project/Project.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/common/PresenterServices.h"
#include "ui/qt/MetadataEditorWindow.h"

namespace zavek::gallery {

// The window is destroyed first, then the presenter, then the project, the reverse of the order in
// which they are built. Reordering the members would leave a presenter or window outliving what it
// was made from.
struct TEditorShotState : QObject {
  TTestProject Project;
  std::unique_ptr<TMetadataEditorPresenter> Presenter;
  std::unique_ptr<TMetadataEditorWindow> Window;
};

inline void FillEditorProject(TMDProject& p) {
  struct TSet {
    const char* Name;
    const char* Caption;
    std::vector<const char*> Fields;
  };
  const TSet requested[] = {{"KO_CL", "Сведения о клиентах", {"CL_ID", "CL_NAME", "CL_INN"}},
                            {"KO_ACC", "Счета клиентов", {"ACC_NUM", "CL_ID", "ACC_OPEN"}},
                            {"KO_OPER", "Операции по счетам", {"OPER_ID", "ACC_NUM", "OPER_SUM"}},
                            {"KO_REST", "Остатки на счетах", {"ACC_NUM", "REST_DATE", "REST_SUM"}}};
  const TSet external[] = {{"CL", "Клиенты банка", {"ID", "NAME", "INN"}},
                           {"ACC", "Счета", {"NUM", "CLIENT_ID", "OPEN_DATE"}},
                           {"OPER", "Проводки", {"ID", "ACC", "SUM"}}};
  // Both lists keep the order of the tables above, and the links below pick sets by index: ds[3]
  // is KO_REST and ko[2] is OPER. Inserting a row in a table shifts these numbers.
  std::vector<TMDDataSet*> ds, ko;
  for (const TSet& s : requested) {
    TMDDatasetBase& d = p.AddNewDatasetBase();
    d.SetMDName(s.Name);
    d.SetMDCaption(s.Caption);
    for (const char* f : s.Fields) d.AddField()->SetMDName(f);
    ds.push_back(&d);
  }
  for (const TSet& s : external) {
    TMDDataSetKO& k = p.AddNewDatasetKO();
    k.SetMDName(s.Name);
    k.SetMDCaption(s.Caption);
    for (const char* f : s.Fields) k.AddField()->SetMDName(f);
    ko.push_back(&k);
  }
  // The external set comes first in the list, followed by the requested sets it feeds. The
  // returned pointer is to the link held by the project, so the caller can still change it.
  auto link = [&](std::vector<TMDDataSet*> sets) {
    TMDDSLink& l = p.Links().AddNew<TMDDSLink>();
    for (TMDDataSet* s : sets) l.AddDS(*s);
    return &l;
  };
  link({ko[0], ds[0]});
  link({ko[1], ds[1]});
  // One external set, OPER, is tied to both KO_OPER and KO_REST. This is the one link switched
  // off, so the picture has enabled and disabled links.
  link({ko[2], ds[2], ds[3]})->EnabledLink = false;
  p.SessionInfo().DefSessionName = "Проверка клиентских данных за I квартал 2025 г.";
  p.SessionInfo().KOName = "АО «Северный коммерческий банк»";
  p.SessionInfo().KORegN = "1234";
  p.SessionInfo().CheckStartDate = "01.04.2025";
  p.OperationModes().TypeSUBD = tsubdMSSQL;
}

inline QWidget* DrawMetadataEditor(std::vector<std::unique_ptr<QObject>>& Holder, int Tab, int FocusedRow) {
  auto state = std::make_unique<TEditorShotState>();
  FillEditorProject(state->Project);
  state->Presenter = std::make_unique<TMetadataEditorPresenter>(state->Project, ProgramPresenterServices(),
                                                                QtMetadataEditorHooks(nullptr));
  state->Presenter->Open();
  state->Window = std::make_unique<TMetadataEditorWindow>(*state->Presenter);
  state->Window->SelectTab(Tab);
  // A negative row, as the general page passes, leaves the focus alone. Tab 3 focuses a row among
  // the operations, any other tab a row among the data sets.
  if (FocusedRow >= 0) {
    const auto kind = Tab == 3 ? TEditorObjectRows::rkOperations : TEditorObjectRows::rkDataSets;
    state->Presenter->SetFocused(kind, FocusedRow);
    // The focus was changed in the presenter after the window had been built, so the tab is
    // selected once more with the new focus in place.
    state->Window->SelectTab(Tab);
  }
  QWidget* w = state->Window.get();
  Holder.push_back(std::move(state));
  return w;
}

struct TNewFieldsNameShot : QObject {
  TNewFieldsNamePresenter Presenter{nullptr};
  std::unique_ptr<TNewFieldsNameWindow> Window;
};

inline QWidget* DrawNewFieldsName(std::vector<std::unique_ptr<QObject>>& Holder) {
  auto shot = std::make_unique<TNewFieldsNameShot>();
  // The identifier typed back to one that is taken.
  shot->Presenter.InitParams(1, 2, "KO_CL_PL", "Сведения о клиентах");
  shot->Window = std::make_unique<TNewFieldsNameWindow>(shot->Presenter);
  QWidget* w = shot->Window.get();
  Holder.push_back(std::move(shot));
  return w;
}

struct TLoadMetaDataShot : QObject {
  // The message is passed with its line breaks as CR LF pairs and with the metadata folder as a
  // separate argument.
  TLoadMetaDataPresenter Presenter{
      "Сбой чтения файла с метаданными.\r\n"
      "Сбой предварительного контроля структуры метаданных до вычисления версии.\r\n"
      "Сбой контроля количества атрибутов в одинаковых секциях метаданных.\r\n"
      "Секция \"OLMDATASETKOMETADATA\\DATASETKO\\FIELDS\". В строках №23,27 файла обнаружено несовпадение "
      "количества атрибутов (13 и 21, соответственно).",
      "/opt/zavek/Metadata/"};
  std::unique_ptr<TLoadMetaDataWindow> Window;
};

inline QWidget* DrawLoadMetaData(std::vector<std::unique_ptr<QObject>>& Holder) {
  auto shot = std::make_unique<TLoadMetaDataShot>();
  shot->Window = std::make_unique<TLoadMetaDataWindow>(shot->Presenter);
  QWidget* w = shot->Window.get();
  Holder.push_back(std::move(shot));
  return w;
}

}  // namespace zavek::gallery
