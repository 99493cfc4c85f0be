/*
 * Builds the loaded data-set designer on four of its pages, and the type frame on its own. The
 * shot structs do their work in the constructor: they fill the model, create presenter and window
 * over it, show the window and let Qt handle its events, so a constructed shot is ready to be
 * grabbed. The struct owns everything its window draws from, and the draw function hands it to the
 * holder and returns the window. The page number runs through the whole designer shot, choosing
 * both the extra data and the part brought into view.
 */
#include "DesignerShots.h"

#include <memory>

#include <QtWidgets/QApplication>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "project/DataSet.h"
#include "project/InstanceList.h"
#include "project/TableList.h"
#include "project/ModelFiles.h"
#include "ui/qt/DataTypeFrameWidget.h"
#include "ui/qt/DesignerDatasetBaseWindow.h"

namespace zavek {
namespace {

// The designer on a payments data set with typed fields, alive while the
// picture is taken.
struct TDesignerShot : QObject {
  // Page is 0 for properties, 1 for fields, 2 for instances and 3 for tables. The model is
  // complete before the presenter is created, and the selection is made last, on a window already
  // shown.
  explicit TDesignerShot(int Page) {
    RegisterProjectClasses();
    TMDODataset* desc = metadata.Datasets().Add();
    desc->InitDefault();
    desc->Id = "KO_PAY";
    // The description takes its name in cp1251, while the data set's own caption just below is
    // given as UTF-8.
    desc->Name = Utf8ToCp1251("Платежи клиентов");
    set.SetMDName("KO_PAY");
    set.SetMDCaption("Платежи клиентов");
    // A plain pointer to the description added to metadata, which is declared before set and so is
    // destroyed after it.
    set.MDCommentInfo = desc;
    struct TField {
      const char* Id;
      const char* Caption;
      enumTypeField Type;
      int M, N;
    };
    const TField fields[] = {{"PAY_DATE", "Дата платежа", tfDATE, 0, 0},
                             {"PAY_NUM", "Номер платежного документа", tfSTRING, 20, 0},
                             {"PAY_SUM", "Сумма платежа", tfREAL, 18, 2},
                             {"CL_INN", "ИНН плательщика", tfSTRING, 12, 0},
                             {"PAY_CNT", "Количество позиций", tfINT, 5, 0}};
    for (const TField& f : fields) {
      TMDField* field = set.AddField();
      // Gives the field an attribute object of its own, which the EmptyValue line after the loop
      // writes through.
      field->SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
      field->SetMDName(f.Id);
      field->SetMDCaption(f.Caption);
      field->TypeField = f.Type;
      field->WidthRecM = f.M;
      field->WidthRecN = f.N;
    }
    // Counted from zero, field 3 is CL_INN, so the payer's number is the one field marked here.
    set.GetField(3)->AttributeDS()->EmptyValue = true;
    if (Page == 2) AddInstances();
    if (Page == 3) AddTables();
    presenter = std::make_unique<TDesignerDatasetBasePresenter>(set, metadata, true);
    window = std::make_unique<TDesignerDatasetBaseWindow>(*presenter);
    window->Pages()->setCurrentIndex(Page);
    window->show();
    // Lets the events raised by showing the window run before a row or an inner tab is selected
    // below.
    QApplication::processEvents();
    if (Page == 0) window->PropertyGrid()->setCurrentIndex(window->PropertyGrid()->model()->index(0, 0));
    else if (Page == 1) window->FieldGrid()->setCurrentIndex(window->FieldGrid()->model()->index(2, 1));
    else if (Page == 2) window->findChild<QTabWidget*>("cxPageControl3")->setCurrentIndex(3);
    else window->findChild<QTabWidget*>("cxPageControlTables")->setCurrentIndex(1);
  }
  // Two analytic tables, the first with its fields.
  void AddTables() {
    TMDItemTable* t = set.CollectTables().AddTable("TAB_CLIENTS");
    t->SetMDCaption("Платежи по плательщикам");
    set.CollectTables().AddTable("TAB_DAYS")->SetMDCaption("Платежи по дням");
    // INN has an empty aggregate, while the other three columns aggregate over PAY_SUM, PAY_NUM
    // and PAY_DATE. These names must match the identifiers the constructor gives the fields.
    const struct {
      const char* Id;
      const char* Caption;
      enumTypeField Type;
      const char* Expr;
      const char* Aggr;
    } fields[] = {{"INN", "ИНН плательщика", tfSTRING, "CL_INN", ""},
                  {"TOTAL", "Сумма платежей", tfREAL, "PAY_SUM", "SUM(PAY_SUM)"},
                  {"COUNT", "Число платежей", tfINT, "1", "CNT(PAY_NUM)"},
                  {"LAST_DATE", "Последний платеж", tfDATE, "PAY_DATE", "MAX(PAY_DATE)"}};
    for (const auto& f : fields) {
      TMDItemTablesFields* field = t->CollectTablesFields().AddItemTablesFields();
      field->SetMDName(f.Id);
      field->SetMDCaption(f.Caption);
      field->TypeField = f.Type;
      field->Expression = f.Expr;
      field->AggrExpression = f.Aggr;
    }
  }
  // Two requests with their messages and rules, one rule left with a
  // syntax error.
  void AddInstances() {
    for (const char* name : {"REQ_2026_01", "REQ_2026_02"}) {
      TMDItemInstance* inst = set.CollectInstances().AddItemInstance(name);
      inst->SetMDCaption("Заявка на платежи");
      // Both calls pass 10001, yet the rules below refer to 10001 and 10002, so they count on the
      // second call moving on to the next code.
      TMDError* e = inst->CollectErrors().AddNewErrorIncreaseCode(10001);
      e->Description = "Сумма платежа не положительна";
      TMDError* e2 = inst->CollectErrors().AddNewErrorIncreaseCode(10001);
      e2->Description = "Дата платежа вне периода";
      const struct {
        const char* Id;
        const char* Description;
        const char* Expr;
        int32_t Code;
        bool Active;
      } rules[] = {{"RL_001", "Сумма больше нуля", "PAY_SUM > 0", 10001, true},
                   {"RL_002", "Дата в периоде", "PAY_DATE >= $D_BEG", 10002, true},
                   {"RL_003", "Количество позиций", "PAY_CNT > (", -1, false}};
      for (const auto& r : rules) {
        TMDRule* rule = inst->CollectRules().AddNewRule(r.Id);
        rule->Description = r.Description;
        rule->Pravilo = r.Expr;
        rule->CodeError = r.Code;
        rule->ActionFalse = "STOP";
        rule->SetIsActive(r.Active);
      }
      TMDRule* bad = inst->CollectRules().GetRule(2);
      // Rule 2, counted from zero, is RL_003. Its error is written in by hand, without running a
      // parser: in "PAY_CNT > (" position 10, again from zero, is the opening bracket.
      bad->StatisticContolExpression.PosErrorStr = 10;
      bad->StatisticContolExpression.ErrMsg = "Ожидается выражение";
    }
  }
  // The order of these members matters: the window is destroyed first, then the presenter, then
  // the data set and metadata that the presenter was built on.
  TMDOMetadata metadata{GetAppParams()};
  TMDDatasetBase set;
  std::unique_ptr<TDesignerDatasetBasePresenter> presenter;
  std::unique_ptr<TDesignerDatasetBaseWindow> window;
};

QWidget* DrawDesigner(std::vector<std::unique_ptr<QObject>>& Holder, int Page) {
  auto shot = std::make_unique<TDesignerShot>(Page);
  QWidget* w = shot->window.get();
  Holder.push_back(std::move(shot));
  return w;
}

// The type frame on a number field of a loaded data set.
struct TTypeFrameShot : QObject {
  TTypeFrameShot() {
    RegisterProjectClasses();
    field.SetAttributeDS(std::make_unique<TMDFieldAttributeDS>());
    field.TypeField = tfREAL;
    field.WidthRecM = 18;
    field.WidthRecN = 2;
    field.Dimension = 3;
    // The frame is given the address of field, so field is declared before it and outlives it. The
    // type, widths 18 and 2 and the dimension are set beforehand, and Render follows once the
    // frame has them.
    frame.InitSetDataType(&field, stLvlKO);
    widget = std::make_unique<TDataTypeFrameWidget>(frame);
    widget->Render();
    widget->show();
    QApplication::processEvents();
  }
  TMDField field;
  TDataTypeFrame frame;
  std::unique_ptr<TDataTypeFrameWidget> widget;
};

}  // namespace

std::vector<TGalleryShot> DesignerShots() {
  return {
      {"DesignerDatasetBase", [](auto& holder) { return DrawDesigner(holder, 0); }},
      {"DesignerDatasetBaseFields", [](auto& holder) { return DrawDesigner(holder, 1); }},
      {"DesignerDatasetBaseInstances", [](auto& holder) { return DrawDesigner(holder, 2); }},
      {"DesignerDatasetBaseTables", [](auto& holder) { return DrawDesigner(holder, 3); }},
      {"DataTypeFrame",
       [](auto& holder) {
         auto shot = std::make_unique<TTypeFrameShot>();
         QWidget* w = shot->widget.get();
         holder.push_back(std::move(shot));
         return w;
       }},
  };
}

}  // namespace zavek
