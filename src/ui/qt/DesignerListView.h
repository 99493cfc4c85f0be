#pragma once
// A view over one shared designer list (ui/presenters/DesignerLists.h): its
// columns under their bands, the in-place editors, and the pop-up menu
// "Добавить", "Удалить", "Подвинуть вверх", "Подвинуть вниз" whose commands
// act on this list only. The focused row goes to the list, so a command of
// the presenter acts on the row the user sees focused.
//
//   auto* view = new TDesignerListView(page.Rules(), "cxTLRules");
//   layout->addWidget(view);
#include <memory>

#include <QtWidgets/QTreeView>

#include "ui/presenters/DesignerLists.h"

namespace zavek {

class TRowsModel;

class TDesignerListView final : public QTreeView {
 public:
  TDesignerListView(TDesignerList& List, const char* ObjectName, QWidget* Parent = nullptr);
  ~TDesignerListView() override;

  TDesignerList& List() const { return FList; }
  TRowsModel& Model() const { return *FModel; }
  // Moves may be switched off (the lists of pages that do not offer them).
  void SetMovable(bool Movable) { FMovable = Movable; }

  // The commands of the menu, also for tests and other windows.
  void Add();
  void Delete();
  void Move(int Delta);

 protected:
  // A rule row's hint is its syntax error, shown only when there is one.
  bool viewportEvent(QEvent* Event) override;

 private:
  void ShowMenu(const QPoint& At);
  void FocusListRow(int Row, int Column);

  TDesignerList& FList;
  std::unique_ptr<TRowsModel> FModel;
  bool FMovable = true;
};

}  // namespace zavek
