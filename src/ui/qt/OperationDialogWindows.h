#pragma once
// The operation designer's nested dialogs as windows: the key-field and
// index link dialogs, the index list, the key-expression builder and the
// picker. Each is a list over its presenter's rows with the presenter's
// commands as buttons, shown modally through the dialog host; every way of
// closing asks the presenter, which may keep the window open.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtWidgets/QDialog>

#include "ui/presenters/operation/OperationTableRows.h"
#include "ui/presenters/operation/OperationPicker.h"

class QTreeView;
class QHBoxLayout;
class QMenu;
class QPushButton;

namespace zavek {

class TMDDSLink;
class TMDDataSetKO;
class TMDProject;
class TRowsModel;

class TOperationTableWindow final : public QDialog {
 public:
  TOperationTableWindow(const std::string& Name, const std::string& Caption, std::vector<TViewColumn> Columns,
                        std::vector<TViewBand> Bands = {}, int CheckColumn = -1, QWidget* Parent = nullptr);
  ~TOperationTableWindow() override;

  TOperationTableRows& Rows() { return FRows; }
  QTreeView* List() const { return FList; }
  int FocusedRow() const;
  int FocusedColumn() const;
  void Focus(int Row, int Column = 0);
  // When a command may run: asked after each refill and each move of the
  // focus (none: always).
  using TEnabled = std::function<bool()>;
  // A button that runs the command and then refills the rows.
  QPushButton* AddButton(const char* Name, const std::string& Caption, std::function<void()> Command,
                         TEnabled Enabled = {});
  void AddStretch();
  // A command of the list's pop-up menu; it refills the rows as a button
  // does. A caption "-" is a separator. An entry with a Shown rule is in the
  // menu only while the rule holds, so that each kind of row gets its own.
  void AddMenuCommand(const std::string& Caption, std::function<void()> Command = {}, TEnabled Enabled = {},
                      TEnabled Shown = {});
  // The pop-up menu's entries, enabled by their rules, as the right mouse
  // button shows them.
  void FillMenu(QMenu& Menu);
  // The entries of the menu the right button shows below the rows, where
  // no row is; none: the focused row's menu shows there too.
  void AddEmptyAreaCommand(const std::string& Caption, std::function<void()> Command);
  void FillEmptyAreaMenu(QMenu& Menu);
  // The columns whose cells show an ellipsis button on the focused row; a
  // click on it opens the pop-up menu just below the cell. While that menu
  // is filled ByEllipsis() holds, so an entry may be there for a button only.
  void SetEllipsisColumns(std::vector<int> Columns);
  bool ByEllipsis() const { return FByEllipsis; }
  // The menu the focused cell's button opens.
  void FillEllipsisMenu(QMenu& Menu);
  // Where a cell's button stands in the cell.
  static QRect EllipsisRect(const QRect& Cell);
  // The row a command leaves focused instead of the one focused before it.
  void FocusAfter(int Row) { FFocusAfter = Row; }
  // How the window fills its rows, and how "Сохранить", "Отмена" and the
  // close box close it (none: it stays).
  std::function<void()> Refill;
  std::function<std::optional<int>(bool Save)> OnClose;
  std::function<void(int Row, int Column)> OnDoubleClick;
  // A click on a cell (Row -1 below the rows).
  std::function<void(int Row, int Column, QPoint At)> OnClick;
  // A header click; the column the rows are sorted by afterwards and its
  // direction (none: not sorted).
  std::function<std::optional<std::pair<int, bool>>(int Column)> OnHeaderClick;
  void RefillNow();
  void Finish(std::optional<int> Result);
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  TOperationTableRows FRows;
  std::unique_ptr<TRowsModel> FModel;
  QTreeView* FList = nullptr;
  QHBoxLayout* FButtons = nullptr;
  struct TMenuCommand {
    std::string Caption;
    std::function<void()> Command;
    TEnabled Enabled;
    TEnabled Shown;
  };
  std::vector<TMenuCommand> FMenuCommands, FEmptyAreaCommands;
  std::vector<int> FEllipsisColumns;
  bool FByEllipsis = false;
  void AddCommandsTo(QMenu& Menu, const std::vector<TMenuCommand>& Commands);
  void InstallMenu();
  std::vector<std::pair<QPushButton*, TEnabled>> FButtonRules;
  int FFocusAfter = -1;
  void RunCommand(const std::function<void()>& Command);
  void RenewEnabled();
  bool FClosing = false;
};

// The picker's window: the chosen text, or the given text after "Отмена".
std::string ShowOperationPickerWindow(const TMDDSLink& Op, const TMDDataSetKO* DataSet, TPickerMode Mode);
int ShowKeyFieldLinksWindow(TMDProject& Project, int LinkIndex, bool IsConvert);
int ShowIndexLinksWindow(TMDProject& Project, int LinkIndex, bool IsConvert);
int ShowIndexListWindow(TMDProject& Project, int LinkIndex);
int ShowKeyExpressionWindow(TMDProject& Project, int DataSet, int Index, int LinkIndex);

// The windows as the gallery draws them: made, filled and left open.
std::unique_ptr<QDialog> MakeKeyFieldLinksWindow(TMDProject& Project, int LinkIndex, std::shared_ptr<void>& Keep);
std::unique_ptr<QDialog> MakeIndexLinksWindow(TMDProject& Project, int LinkIndex, std::shared_ptr<void>& Keep);
std::unique_ptr<QDialog> MakeIndexListWindow(TMDProject& Project, int LinkIndex, std::shared_ptr<void>& Keep);
std::unique_ptr<QDialog> MakeKeyExpressionWindow(TMDProject& Project, int DataSet, int Index, int LinkIndex,
                                                 std::shared_ptr<void>& Keep);
std::unique_ptr<QDialog> MakeOperationPickerWindow(const TMDDSLink& Op, const TMDDataSetKO* DataSet, TPickerMode Mode,
                                                   std::shared_ptr<void>& Keep);

}  // namespace zavek
