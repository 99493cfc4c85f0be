/*
 * Draws the operation designer and its dialogs over one small project of payments, a bank register
 * and a client register. OperationShots pairs names with numbers, and DrawOperationShot turns a
 * number into a window: it builds a fresh fixture, adds the joins or rules that the picture needs,
 * opens the window and leaves the fixture with the holder. Additions to the project come before
 * the window is made, so that it opens on complete data. The names and the cases of the switch are
 * tied by position alone.
 */
#include "OperationShots.h"

#include <memory>

#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTabWidget>

#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/ModelFiles.h"
#include "project/Project.h"
#include "project/RuleList.h"
#include "project/ProjectTestSupport.h"
#include "ui/presenters/operation/OperationDesigner.h"
#include "ui/qt/DesignerListView.h"
#include "ui/qt/OperationDesignerWindow.h"
#include "ui/qt/OperationDialogWindows.h"

namespace zavek {
namespace {

// Payments (loaded) against the bank's register and the client register;
// the register joins the clients by an index on the taxpayer number.
struct TOperationShot : QObject {
  TOperationShot() {
    RegisterProjectClasses();
    TMDDatasetBase& pay = project.AddNewDatasetBase();
    pay.SetMDName("PAY");
    pay.SetMDCaption("Платежи клиентов");
    // The first element spells out std::pair because the type of the list is deduced from it; the
    // bare braces after it are converted to that type.
    for (auto [id, caption] : {std::pair{"PAY_DATE", "Дата платежа"}, {"PAY_NUM", "Номер документа"},
                               {"PAY_SUM", "Сумма платежа"}, {"CL_INN", "ИНН плательщика"}})
      Field(pay.AddField(), id, caption);
    // The registers are kept as pointers because indexes are added to them later; the payments are
    // needed only within this constructor.
    bank = &project.AddNewDatasetKO();
    bank->SetMDName("BANK");
    bank->SetMDCaption("Реестр банка");
    for (auto [id, caption] : {std::pair{"PAY_NUM", "Номер документа"}, {"PAY_SUM", "Сумма"}, {"CL_INN", "ИНН"},
                               {"BIK", "БИК банка"}})
      Field(bank->AddField(), id, caption);
    clients = &project.AddNewDatasetKO();
    clients->SetMDName("CLIENTS");
    clients->SetMDCaption("Реестр клиентов");
    for (auto [id, caption] : {std::pair{"CL_INN", "ИНН"}, {"CL_NAME", "Наименование клиента"}})
      Field(clients->AddField(), id, caption);
    // The project's only operation, which the rest of the fixture reaches as GetDSLink(0).
    TMDDSLink& op = project.Links().AddNew<TMDDSLink>();
    op.AddDS(pay);
    op.AddDS(*bank);
    op.AddDS(*clients);
  }
  static void Field(TMDField* F, const char* Id, const char* Caption) {
    F->SetMDName(Id);
    F->SetMDCaption(Caption);
  }
  // Adds an index with a single key expression and returns it, so that the caller can hang more on
  // it, as Joined does with a rule.
  TMDItemIndex& Index(TMDDataSetKO& DS, const char* Name, const char* Caption, const char* Expression) {
    TMDItemIndex* I = DS.CollectIndexes().AddItemIndex(Name);
    I->SetMDCaption(Caption);
    I->CollectKeyExpressions().AddKeyExpression("EXPR_001")->Expression = Expression;
    return *I;
  }
  // Joins the two registers through an index on CL_INN in each. Call it once per fixture and
  // before the window is made.
  void Joined() {
    Index(*bank, "BY_INN", "По ИНН плательщика", "CL_INN");
    TMDItemIndex& c = Index(*clients, "BY_INN", "По ИНН клиента", "CL_INN");
    c.CollectRules().AddNewRule("R_INN")->Pravilo = "LEN(CL_INN)=12";
    // The expression refers to the rule by its identifier, so the text must match the name given
    // to AddNewRule on the line above.
    c.CollectKeyExpressions().GetItemKeyExpressions(0)->RuleID = "R_INN";
    TMDItemIndexLinks* l = project.GetDSLink(0)->CollectIndexLinks().AddItemIndexLinks();
    // The link holds names, not pointers: they must repeat those given to the data sets and
    // indexes. Both indexes are called BY_INN, and only the data set's name beside it tells them
    // apart.
    l->DatasetKO1Id = "BANK";
    l->DatasetKO1IndexId = "BY_INN";
    l->DatasetKO2Id = "CLIENTS";
    l->DatasetKO2IndexId = "BY_INN";
    l->Obligatory = iloObligatOn;
  }
  void KeyFields() {
    // The left name is a field of BANK, the right one of CLIENTS. The second pair joins fields of
    // different names, PAY_NUM and CL_NAME.
    for (auto [f1, f2] : {std::pair{"CL_INN", "CL_INN"}, {"PAY_NUM", "CL_NAME"}}) {
      TMDItemFieldKeyLinks* k = project.GetDSLink(0)->CollectFieldLinks().AddItemIndexLinks();
      k->DatasetKO1Id = "BANK";
      k->DatasetKO1FieldId = f1;
      k->DatasetKO2Id = "CLIENTS";
      k->DatasetKO2FieldId = f2;
    }
  }
  // Takes over the window and runs the event queue once, so that what showing it has posted is
  // handled before the picture.
  void Show(std::unique_ptr<QDialog> W) {
    window = std::move(W);
    window->show();
    QApplication::processEvents();
  }
  TTestProject project;
  TMDDataSetKO *bank = nullptr, *clients = nullptr;
  std::unique_ptr<TOperationDesignerPresenter> designer;
  std::shared_ptr<void> keep;
  // Declared last and so destroyed first, before the designer and the project it was built on and
  // before what keep holds for it.
  std::unique_ptr<QDialog> window;
};

// Which is the position of the picture's name in OperationShots. Number 5, the operation picker,
// has no case of its own and falls to default.
QWidget* DrawOperationShot(std::vector<std::unique_ptr<QObject>>& Holder, int Which) {
  auto shot = std::make_unique<TOperationShot>();
  TOperationShot& s = *shot;
  switch (Which) {
    case 0: {
      s.Joined();
      s.designer = std::make_unique<TOperationDesignerPresenter>(s.project, 0, "NEW");
      s.designer->Open();
      // Works on the opened designer and on the indexes that Joined has put into the project, so
      // it comes after both.
      s.designer->AutoLink();
      s.Show(std::make_unique<TOperationDesignerWindow>(*s.designer));
      break;
    }
    case 1: s.KeyFields(); s.Show(MakeKeyFieldLinksWindow(s.project, 0, s.keep)); break;
    case 2: s.Joined(); s.Show(MakeIndexLinksWindow(s.project, 0, s.keep)); break;
    case 3: s.Joined(); s.Show(MakeKeyExpressionWindow(s.project, 1, 0, 0, s.keep)); break;
    case 4: s.Joined(); s.Show(MakeIndexListWindow(s.project, 0, s.keep)); break;
    case 6:
    case 7: {
      // The rules tab over the shared lists: an active rule, one that ends
      // the chain, and their message codes shown as "Пусто"; the second
      // picture after two clicks on the identifier's header, sorted down.
      TMDDSLink& op = *s.project.GetDSLink(0);
      TMDRule* sum = op.CollectRules().AddNewRule("R_SUM");
      sum->Description = "Сумма платежа положительна";
      sum->Pravilo = "PAY_SUM>0";
      sum->ActionFalse = "STOP";
      sum->SetIsActive(true);
      TMDRule* inn = op.CollectRules().AddNewRule("R_INN");
      inn->Description = "ИНН из 10 или 12 цифр";
      inn->Pravilo = "LEN(CL_INN)=10 OR LEN(CL_INN)=12";
      inn->CodeError = 120;
      // The sorted picture gets a third rule; sorted down by identifier the rows read R_SUM,
      // R_INN, R_DATE.
      if (Which == 7) {
        TMDRule* date = op.CollectRules().AddNewRule("R_DATE");
        date->Description = "Дата платежа не позже сегодняшней";
        date->Pravilo = "PAY_DATE<=TODAY()";
      }
      s.designer = std::make_unique<TOperationDesignerPresenter>(s.project, 0, "Проектировщик операций контроля (преобразования)");
      s.designer->Open();
      auto window = std::make_unique<TOperationDesignerWindow>(*s.designer);
      window->Pages()->setCurrentIndex(3);
      // Taken before the move: the window stays at its address, while the local pointer is empty
      // afterwards.
      TOperationDesignerWindow& shown = *window;
      s.Show(std::move(window));
      if (Which == 7) {
        auto* rules = dynamic_cast<TDesignerListView*>(shown.TabView(TTabList::tlRules));
        // The header counts the columns on show, so the identifier's place is asked for and not
        // assumed.
        const int column = rules->List().ShownColumn(TDesignerColumnId::RuleId);
        // Raises the header's own signal in place of a mouse click. The second round is what turns
        // the order from up to down.
        for (int click = 0; click < 2; ++click) emit rules->header()->sectionClicked(column);
        QApplication::processEvents();
      }
      break;
    }
    default: s.Show(MakeOperationPickerWindow(*s.project.GetDSLink(0), s.bank, TPickerMode::pmFields, s.keep)); break;
  }
  // Read before the fixture is handed over, since shot can no longer be used after that.
  QWidget* w = s.window.get();
  Holder.push_back(std::move(shot));
  return w;
}

}  // namespace

std::vector<TGalleryShot> OperationShots() {
  // The order is binding: the position here is the number in the switch above. A new name needs a
  // case there and a higher bound in the loop below.
  const char* names[] = {"OperationDesigner", "KeyFieldLinks", "IndexLinks", "KeyExpressionBuilder", "IndexList",
                         "OperationPicker", "OperationDesignerRules", "OperationDesignerRulesSorted"};
  std::vector<TGalleryShot> shots;
  // The number is captured by value, as the function is called long after the loop has ended.
  for (int i = 0; i < 8; ++i)
    shots.push_back({names[i], [i](auto& holder) { return DrawOperationShot(holder, i); }});
  return shots;
}

}  // namespace zavek
