#include "ui/qt/DesignerDatasetBaseWindow.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QVBoxLayout>

#include "metadata/cfg/MetadataTAMBRIX.h"
#include "platform/DialogPresenter.h"
#include "project/DataSet.h"
#include "project/Project.h"
#include "project/ProjectApplication.h"
#include "ui/presenters/PresenterServices.h"
#include "ui/qt/CellDelegate.h"
#include "ui/qt/DialogHost.h"
#include "ui/qt/HeaderView.h"
#include "ui/qt/MenuBuilder.h"
#include "ui/qt/QtText.h"
#include "ui/qt/RowsModel.h"

namespace zavek {
namespace {

enum TFieldCommand : int32_t { fmAdd = 1, fmDelete, fmUp, fmDown };

TMenuItemDescr DesignerMenuItem(const char* Caption, int32_t Command, bool Enabled) {
  TMenuItemDescr item;
  item.Caption = Caption;
  item.Command = Command;
  item.Enabled = Enabled;
  return item;
}

}  // namespace

TDesignerDatasetBaseWindow::TDesignerDatasetBaseWindow(TDesignerDatasetBasePresenter& Presenter, QWidget* Parent)
    : QDialog(Parent), FPresenter(Presenter) {
  setObjectName("TuwDesignerDatasetBase");
  FPages = new QTabWidget;
  FPages->setObjectName("cxPageControlMain");

  FPropertyModel = std::make_unique<TRowsModel>(Presenter.Properties());
  FPropertyGrid = new QTreeView;
  FPropertyGrid->setObjectName("VS1");
  FPropertyGrid->setModel(FPropertyModel.get());
  FPropertyGrid->setItemDelegate(new TCellDelegate(FPropertyGrid));
  FPropertyGrid->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  FPropertyGrid->installEventFilter(this);
  FPropertyGrid->setItemsExpandable(false);
  FPropertyGrid->setAlternatingRowColors(true);
  for (int c = 0; c < Presenter.Properties().ColumnCount(); ++c)
    FPropertyGrid->header()->resizeSection(c, Presenter.Properties().Column(c).Width);
  // A group's caption runs across the row, as it names the rows below it.
  for (int g = 0; g < FPropertyModel->rowCount(); ++g) FPropertyGrid->setFirstColumnSpanned(g, {}, true);
  FPropertyGrid->expandAll();
  FPages->addTab(FPropertyGrid, "Свойства");

  FFieldModel = std::make_unique<TRowsModel>(Presenter.Fields());
  FFieldGrid = new QTreeView;
  FFieldGrid->setObjectName("cxTreeEditDSBase");
  FFieldGrid->setHeader(new THeaderView(FFieldGrid));
  FFieldGrid->setModel(FFieldModel.get());
  FFieldGrid->setRootIsDecorated(false);
  FFieldGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FFieldGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FFieldGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int c = 0; c < Presenter.Fields().ColumnCount(); ++c)
    FFieldGrid->header()->resizeSection(c, Presenter.Fields().Column(c).Width);
  FFieldGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FFieldGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& At) {
    const int focused = FocusedField();
    TMenuItemDescr root;
    root.Items = {DesignerMenuItem("Добавить", fmAdd, true), DesignerMenuItem("Удалить", fmDelete, focused >= 0),
                  DesignerMenuItem("Подвинуть вверх", fmUp, FPresenter.CanMoveField(focused, -1)),
                  DesignerMenuItem("Подвинуть вниз", fmDown, FPresenter.CanMoveField(focused, +1))};
    QMenu menu(this);
    menu.setObjectName("PopupMenuFields");
    BuildMenu(menu, root, [this, focused](const TMenuItemDescr& Item) {
      switch (Item.Command) {
        case fmAdd:
          FPresenter.AddField();
          FFieldGrid->setCurrentIndex(FFieldModel->index(FPresenter.Fields().FlatCount() - 1, 1));
          break;
        case fmDelete: {
          std::vector<int> rows;
          for (const QModelIndex& i : FFieldGrid->selectionModel()->selectedRows()) rows.push_back(i.row());
          if (rows.empty()) rows.push_back(focused);
          FPresenter.DeleteFields(rows);
          break;
        }
        case fmUp:
        case fmDown: {
          const int delta = Item.Command == fmUp ? -1 : +1;
          if (FPresenter.MoveField(focused, delta))
            FFieldGrid->setCurrentIndex(FFieldModel->index(focused + delta, 0));
          break;
        }
        default: break;
      }
    });
    menu.exec(FFieldGrid->viewport()->mapToGlobal(At));
  });
  FPages->addTab(FFieldGrid, "Поля");
  FPages->tabBar()->setVisible(Presenter.ShowTabs());

  auto* save = new QPushButton("Сохранить");
  save->setObjectName("bSave");
  save->setDefault(false);
  save->setAutoDefault(false);
  auto* cancel = new QPushButton("Отмена");
  cancel->setObjectName("bCancel");
  cancel->setAutoDefault(false);
  connect(save, &QPushButton::clicked, this, [this] { Finish(FPresenter.PressSave()); });
  connect(cancel, &QPushButton::clicked, this, [this] { Finish(FPresenter.PressCancel()); });
  connect(FPropertyGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& Current) {
            FPresenter.PropertyFocused(TDesignerPropertyRows::PropertyOf(FPropertyModel->KeyOf(Current)));
          });
  connect(FPropertyModel.get(), &QAbstractItemModel::dataChanged, this, [this] { UpdateCaption(); });

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPages, 1);
  layout->addLayout(buttons);
  resize(980, 560);
  UpdateCaption();
}

TDesignerDatasetBaseWindow::~TDesignerDatasetBaseWindow() = default;

bool TDesignerDatasetBaseWindow::PropertyKey(QKeyEvent& Key) {
  const QModelIndex current = FPropertyGrid->currentIndex();
  const int property = TDesignerPropertyRows::PropertyOf(FPropertyModel->KeyOf(current));
  if (property == 0) return false;
  TPropertyEditStart how;
  if (Key.key() == Qt::Key_Delete) how = TPropertyEditStart::Delete;
  else if (Key.key() == Qt::Key_F2) how = TPropertyEditStart::F2;
  else if (!Key.text().isEmpty() && Key.text().at(0).isPrint() && !(Key.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
    how = TPropertyEditStart::Typed;
  else
    return false;
  const std::optional<std::string> start = FPresenter.BeginPropertyEdit(property, how, Std8(Key.text()));
  if (!start) return true;  // swallowed: nothing an identifier may start with
  const QModelIndex value = FPropertyModel->index(current.row(), 2, current.parent());
  FPropertyGrid->setCurrentIndex(value);
  FPropertyGrid->edit(value);
  if (auto* line = qobject_cast<QLineEdit*>(FPropertyGrid->indexWidget(value) ? FPropertyGrid->indexWidget(value)
                                                                              : FPropertyGrid->focusWidget())) {
    line->setText(Qt8(*start));
    if (property == 1) line->installEventFilter(this);
  }
  return true;
}

bool TDesignerDatasetBaseWindow::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return QDialog::eventFilter(Watched, Event);
  auto& key = static_cast<QKeyEvent&>(*Event);
  if (Watched == FPropertyGrid) return PropertyKey(key);
  if (auto* line = qobject_cast<QLineEdit*>(Watched); line && !key.text().isEmpty() && key.text().at(0).isPrint()) {
    const bool allSelected = line->text().isEmpty() || line->selectedText() == line->text();
    const std::optional<std::string> c = TDesignerDatasetBasePresenter::FilterIdentifierTyped(Std8(key.text()), allSelected);
    if (!c) return true;
    line->insert(Qt8(*c));
    return true;
  }
  return QDialog::eventFilter(Watched, Event);
}

int TDesignerDatasetBaseWindow::FocusedField() const {
  const QModelIndex current = FFieldGrid->currentIndex();
  return current.isValid() ? current.row() : -1;
}

void TDesignerDatasetBaseWindow::UpdateCaption() { setWindowTitle(Qt8(FPresenter.Caption())); }

void TDesignerDatasetBaseWindow::ShowFailedProperty() {
  if (FPresenter.FocusedProperty() == 0) return;
  FPages->setCurrentIndex(0);
  const QModelIndex row =
      FPropertyModel->IndexOfKey(TDesignerPropertyRows::PropertyRow(FPresenter.FocusedProperty()));
  FPropertyGrid->setCurrentIndex(row);
}

void TDesignerDatasetBaseWindow::Finish(std::optional<int> Result) {
  if (!Result) {
    ShowFailedProperty();
    return;
  }
  FClosing = true;
  done(*Result);
}

void TDesignerDatasetBaseWindow::reject() {
  // Esc and the close box ask the presenter, as every closing does.
  if (FClosing) {
    QDialog::reject();
    return;
  }
  Finish(FPresenter.PressClose());
}

void TDesignerDatasetBaseWindow::closeEvent(QCloseEvent* Event) {
  if (FClosing) {
    QDialog::closeEvent(Event);
    return;
  }
  Event->ignore();
  Finish(FPresenter.PressClose());
}

int TQtDatasetBaseDesigner::ExecuteDesignerDatasetBase(TMDDatasetBase& DataSet, bool ShowTabs) {
  TMDProject* project = nullptr;
  for (TMDObj* o = DataSet.ParMDObj(); o && !project; o = o->ParMDObj()) project = dynamic_cast<TMDProject*>(o);
  TMDOMetadata* metadata = project ? project->MDTambrix().Metadata() : nullptr;
  if (!metadata) throw Exception("Нет метаданных для описания набора данных.");
  IKeyboardLayout* keyboard = nullptr;
  try {
    keyboard = ProgramPresenterServices().Keyboard;
  } catch (const Exception&) {
    keyboard = nullptr;  // a window without the program's services switches no layout
  }
  TDesignerDatasetBasePresenter presenter(DataSet, *metadata, ShowTabs, keyboard);
  TDesignerDatasetBaseWindow window(presenter, QApplication::activeWindow());
  const int result = TDialogHost::Run(window);
  if (result == mrOk && ProjectApplication()) presenter.NotifySaved(ProjectApplication()->CarrierSession());
  return result;
}

}  // namespace zavek
