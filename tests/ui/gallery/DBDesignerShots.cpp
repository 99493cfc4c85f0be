/*
 * Supplies four gallery pictures from three draw functions. A draw function puts the data, its
 * presenter and its window into one heap-allocated QObject, fills the data, builds the window over
 * the presenter, then moves the object into Holder and returns a plain pointer to the window.
 * Holder thus decides how long the picture's objects live, and the pointer is good for just as
 * long. DBDesignerShots pairs the functions with picture names and uses the designer function
 * twice, with different page numbers.
 */
#include "DBDesignerShots.h"

#include "EditorShots.h"
#include "ui/presenters/editor/DBTab.h"
#include "project/DataSetKO.h"
#include "project/FileSetting.h"
#include "metadata/cfg/MetadataTAMBRIX.h"
#include "metadata/model/MDOMetadata.h"
#include "project/IndexList.h"
#include "project/VarList.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/designer/DesignerDatasetKO.h"
#include "ui/presenters/designer/StructureDS.h"
#include "ui/qt/DesignerDatasetKOWindow.h"
#include "ui/qt/MetadataEditorWindow.h"
#include "ui/qt/StructureDSWindow.h"
#include <QtWidgets/QTabWidget>

namespace zavek {

namespace {

// The editor's database tab with settings made from the bank's project:
// the connection filled in, the second table page shown.
QWidget* DrawMetadataEditorDB(std::vector<std::unique_ptr<QObject>>& Holder) {
  auto state = std::make_unique<gallery::TEditorShotState>();
  gallery::FillEditorProject(state->Project);
  // FillEditorProject names the fields but sets no types, so they are given here by position,
  // before the SQL is created. In KO_OPER, for example, OPER_ID becomes a string of 20, ACC_NUM an
  // integer of 10 and OPER_SUM a real of 18 and 2.
  for (int i = 0; i < state->Project.CountDataSet(); ++i) {
    TMDDatasetBase& ds = *state->Project.GetDataset(i);
    for (int f = 0; f < ds.CountField(); ++f) {
      TMDField& field = *ds.GetField(f);
      field.TypeField = f == 0 ? tfSTRING : f == 1 ? tfINT : tfREAL;
      field.WidthRecM = f == 0 ? 20 : f == 1 ? 10 : 18;
      field.WidthRecN = f == 2 ? 2 : 0;
      field.AttributeDS()->EmptyValue = f == 0;
    }
  }
  state->Presenter = std::make_unique<TMetadataEditorPresenter>(state->Project, ProgramPresenterServices(),
                                                                QtMetadataEditorHooks(nullptr));
  state->Presenter->Open();
  auto& tab = dynamic_cast<TDBTabPresenter&>(state->Presenter->DBTab());
  tab.SetFileName("KO_LOAD");
  tab.CreateSQL();
  // A reference to the tab's own settings, so the assignments change the tab itself. They stand
  // before DateToXML so that the call finds them filled in.
  TDBTabSettings& s = tab.Settings();
  s.Server = "db.bank.local";
  s.DataBase = "zavek_2025";
  s.UserName = "loader";
  tab.DateToXML();
  tab.SelectPage(1);
  state->Window = std::make_unique<TMetadataEditorWindow>(*state->Presenter);
  state->Window->SelectTab(4);
  state->Window->resize(1000, 760);
  QWidget* w = state->Window.get();
  // The window pointer is taken before this move because state is null afterwards. The window
  // keeps its address, as just the ownership changes hands.
  Holder.push_back(std::move(state));
  return w;
}

// Members are destroyed in reverse order of declaration, so the window goes before the presenter
// it draws, and the presenter before the data set it was given.
struct TStructureShot : QObject {
  TMDDataSetKO Set;
  std::unique_ptr<TStructureDSPresenter> Presenter;
  std::unique_ptr<TStructureDSWindow> Window;
};

// The structure of the accounts sample: a comment row, then the header.
QWidget* DrawStructureDS(std::vector<std::unique_ptr<QObject>>& Holder) {
  auto shot = std::make_unique<TStructureShot>();
  shot->Set.SetMDName("ACC");
  shot->Set.FileSetting().FSkeepHeaderRows = 2;
  shot->Set.FileSetting().fDelimFields = ";";
  // The doubled backslashes leave four characters in the string, a spelled-out \r\n, not a
  // carriage return and a line feed.
  shot->Set.FileSetting().fDelimRecords = "\\r\\n";
  shot->Presenter = std::make_unique<TStructureDSPresenter>(
      shot->Set, std::string(ZAVEK_TEST_DATA_DIR) + "/ui/designer/accounts.txt", nullptr);
  shot->Presenter->Open();
  shot->Presenter->SetFieldComment(0, "Номер лицевого счёта");
  shot->Window = std::make_unique<TStructureDSWindow>(*shot->Presenter);
  QWidget* w = shot->Window.get();
  Holder.push_back(std::move(shot));
  return w;
}

struct TKODesignerShot : QObject {
  TTestProject Project;
  std::unique_ptr<TDesignerDatasetKOPresenter> Presenter;
  std::unique_ptr<TDesignerDatasetKOWindow> Window;
};

// The bank's accounts file: its properties, or its indexes.
QWidget* DrawDesignerDatasetKO(std::vector<std::unique_ptr<QObject>>& Holder, int Page) {
  auto shot = std::make_unique<TKODesignerShot>();
  shot->Project.MDTambrix().SetMetadata(std::make_unique<TMDOMetadata>(GetAppParams()));
  TMDDataSetKO& set = shot->Project.AddNewDatasetKO();
  set.SetMDName("ACC");
  set.SetMDCaption("Счета клиентов");
  TMDFileSetting& fs = set.FileSetting();
  // Read as a regular expression, this matches ACC_2025.TXT but not ACC_20250415.TXT, which has
  // eight digits before the dot.
  fs.FFileMask = "ACC_\\d{4}\\.TXT";
  fs.fDelimFields = ";";
  fs.fDelimRecords = "\\r\\n";
  fs.FXSDFiles = "acc.xsd";
  const struct {
    const char* Id;
    const char* Name;
    enumTypeField Type;
    int M;
  } fields[] = {{"NUM", "Номер счёта", tfSTRING, 20}, {"CLIENT", "Клиент", tfSTRING, 120}, {"OPENED", "Дата открытия", tfDATE, 10}};
  for (const auto& f : fields) {
    TMDField* field = set.AddField();
    field->SetMDName(f.Id);
    field->SetMDCaption(f.Name);
    field->TypeField = f.Type;
    field->WidthRecM = f.M;
  }
  // The key is NUM, the first row of the table above, so the fields have to be added before this.
  set.AddKeyField(set.GetField(0));
  TMDItemIndex* first = set.CollectIndexes().AddItemIndex("INDEX_001");
  first->SetMDCaption("Счета по номеру");
  const struct {
    const char* Id;
    const char* Caption;
    const char* Mask;
    int32_t Code;
  } vars[] = {{"V_BRANCH", "Код филиала из номера", "1-4", -1}, {"V_CURR", "Код валюты из номера", "6-8", 10002}};
  for (const auto& var : vars) {
    TMDVar* v = first->CollectVars().AddNewVar(var.Id);
    v->SetMDCaption(var.Caption);
    v->SetVarType(trByMask);
    // Refers to the field by its identifier, so it must stay equal to the first Id in the fields
    // table.
    v->IdFieldDatCmp = "NUM";
    v->Pravilo = var.Mask;
    v->CodeError = var.Code;
  }
  set.CollectIndexes().AddItemIndex("INDEX_002")->SetMDCaption("Счета по клиенту");
  shot->Presenter = std::make_unique<TDesignerDatasetKOPresenter>(set, nullptr, TKODesignerMode::Edit);
  shot->Window = std::make_unique<TDesignerDatasetKOWindow>(*shot->Presenter);
  shot->Window->Pages()->setCurrentIndex(Page);
  // Looks through nested children by object name. If there is no such tab widget, the step is
  // skipped and the window is still drawn. It runs for both values of Page.
  if (auto* indexPages = shot->Window->findChild<QTabWidget*>("cxPageControlIndexKO")) indexPages->setCurrentIndex(3);
  if (auto* varPages = shot->Window->findChild<QTabWidget*>("cxPageControl7")) varPages->setCurrentIndex(1);
  QWidget* w = shot->Window.get();
  Holder.push_back(std::move(shot));
  return w;
}

}  // namespace

std::vector<TGalleryShot> DBDesignerShots() {
  return {
      {"MetadataEditorDB", DrawMetadataEditorDB},
      {"StructureDS", DrawStructureDS},
      {"DesignerDatasetKO", [](auto& holder) { return DrawDesignerDatasetKO(holder, 0); }},
      {"DesignerDatasetKOIndexes", [](auto& holder) { return DrawDesignerDatasetKO(holder, 2); }},
  };
}

}  // namespace zavek
