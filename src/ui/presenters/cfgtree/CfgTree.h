#pragma once
// The CFG tree editor ("Редактор CFG файлов"): one CFG file in a working
// project of its own, shown as a tree of sections, objects and values. The
// presenter loads (after a trial load that leaves everything as it was when
// it fails), saves, checks, edits values in place, carries out the model's
// pop-up commands and answers the notices they leave (repaint, item added,
// delete request), and keeps the comment pane on the clicked node's object.
//
//   TCfgTreePresenter editor(params, services);
//   editor.Show("x.cfg");                 // loads, or starts from "EMPTY"
//   editor.ChooseMenu(row, item);         // the model's command and its notices
//   editor.Save();                        // checks first
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/presenters/cfgtree/CfgTreeNodes.h"
#include "ui/presenters/common/FormNotices.h"
#include "ui/presenters/common/ViewRows.h"

namespace zavek {

class IFileChooser;
class TAppParams;
class ISettings;
class TMDProject;
class TMDOMetadata;

// What the editor needs besides the model; every function may be empty.
struct TCfgTreeServices {
  IFileChooser* Files = nullptr;
  ISettings* FormSettings = nullptr;  // "zavek.ini": placement and style
  // The "EMPTY" template written into a file: its full name, or empty when
  // the program carries none (the CFG-editor-only start has no application
  // object and no new-file command).
  std::function<std::string()> RestoreEmptyTemplate;
  // The database-settings file the user chose; none when cancelled.
  std::function<std::optional<std::string>()> SelectDBSettingsFile;
};

class TCfgTreePresenter final : public IViewRows, public IFormNoticeHandler {
 public:
  static constexpr const char* kCaption = "Редактор CFG файлов";
  static constexpr const char* kFilter = "Конфигурационный файл (*.cfg)";
  static constexpr const char* kSettingsSection = "FormCfgTree";
  static constexpr int kErrorPaneWidth = 250;
  // The actions: caption, hint, short cut.
  struct TAction {
    const char* Caption;
    const char* Hint;
    const char* ShortCut;
  };
  static const TAction kNewFile, kLoad, kSave, kSaveAs, kExit, kCheck, kAddDB, kAddUserInfo;

  // Params: the run parameters the working projects are made for, which
  // outlive the editor.
  TCfgTreePresenter(TAppParams& Params, TCfgTreeServices Services);
  // Keeps the CFG's hash as the editor left it, so that its own saving is no
  // outside change, and lets the control file go.
  ~TCfgTreePresenter() override;

  // ---- The window
  // The file given by the caller, or the template when none.
  void Show(const std::string& FileName);
  const std::string& Caption() const { return FCaption; }
  // The new-file command exists only where the program carries the template.
  bool NewFileVisible() const { return static_cast<bool>(FServices.RestoreEmptyTemplate); }
  int ErrorPaneWidth() const { return FErrorPaneWidth; }
  const std::string& ErrorPaneText() const { return FErrorPaneText; }
  TMDProject& Project() { return *FProject; }
  TMDOMetadata* Metadata() const;

  // ---- File commands
  // False when the trial load refused the structure version (the caption
  // reads "(Пусто)"); a load failure raises with the loader's text and
  // leaves project and tree as they were.
  bool LoadCFGFile(const std::string& FileName, bool ClearAll);
  void NewFile();  // asks first
  void NewFromTemplate();
  void Load();     // the open dialog
  void Save();     // checks first; asks for a name when there is none
  void SaveAs();   // does not check
  void SaveToFile(const std::string& FileName);
  // The check over a copy written to a private folder; the failure text in
  // CheckStringError.
  bool RunCheck();
  bool CheckAndShowErrors();
  void CheckCommand();
  void AddDB();
  const std::string& CheckStringError() const { return FCheckStringError; }

  // ---- The comment pane
  // A click on a node shows its object's comment; kRootRow (empty space)
  // changes nothing.
  void ClickNode(TRowKey Row);
  const std::string& CommentText() const { return FCommentText; }
  // Every keystroke: the pane's text becomes the remembered object's comment.
  void SetCommentText(const std::string& Text);
  TRowKey CommentRow() const { return FCommentNode; }

  // ---- Menus: the node's pop-up menu, and the command chosen from it
  TMenuItemDescr PopupMenu(TRowKey Row);
  void ChooseMenu(TRowKey Row, const TMenuItemDescr& Item);

  // ---- Requests from the model
  void HandleNotice(const TFormNotice& Notice) override;
  void ChangeRequest(TCommentedObject* Obj);
  void AddRequest(TCommentedObject* Obj, intptr_t Code);
  void DeleteRequest(TCommentedObject* Obj, intptr_t Code);

  // ---- The tree
  void RebuildTree();
  const TCfgTreeNodes& Nodes() const { return FNodes; }
  TRowKey FindNodeOfObject(const TCommentedObject* Obj) const { return FNodes.FindNodeOfObject(Obj); }
  // Column 2's colour of a node at the level (root level 0).
  static TRgb LevelColour(int Level);

  // ---- In-place editing
  // Only the value column of a value node.
  bool CanEdit(TRowKey Row, int Column) const;
  enum TEditKey { ekEnter, ekEscape, ekUp, ekDown, ekOther };
  enum TEditKeyAction { eaPassToControl, eaEndEdit, eaCancelEdit, eaMoveUp, eaMoveDown, eaSwallow };
  // What a key on the editing control does before the control sees it.
  static TEditKeyAction EditKey(TEditKey Key, bool Modifier, bool MultiLine, bool ListOpen);
  // The text an ended edit hands back, by the control's kind.
  static std::string EditResultText(TEditControlDescr::TKind Kind, const std::string& Text, bool Checked);

  // ---- Form settings
  struct TPlacement {
    int Left = -1, Top = -1, Width = 941, Height = 561;
    int TreeHeight = 380;
    std::string StyleName;
  };
  TPlacement LoadPlacement() const;
  void SavePlacement(const TPlacement& Value) const;

  // ---- IViewRows
  int ColumnCount() const override { return 4; }
  TViewColumn Column(int Column) const override;
  int RowCount(TRowKey Parent) const override;
  TRowKey Row(TRowKey Parent, int Index) const override;
  TRowKey ParentOf(TRowKey Row) const override;
  int IndexOf(TRowKey Row) const override;
  std::string Text(TRowKey Row, int Column) const override;
  std::optional<TRgb> Foreground(TRowKey Row, int Column) const override;
  std::optional<TEditControlDescr> Editor(TRowKey Row, int Column) const override;
  // A text the object cannot take goes to the error display; the value stays.
  bool SetText(TRowKey Row, int Column, const std::string& Text) override;

 private:
  using TId = TCfgTreeNodes::TId;
  void SetCaptionFor(const std::string& FileName);
  // The node whose children are the list's items; kRoot when there is none.
  TId ListNode(TCommentedObject* List) const;
  TId RootSection(int32_t Index) const;  // a top-level node of the metadata root
  // The item's subtree as the list's own builder makes it, as the last
  // child of the list's node.
  void AddItemNode(TCommentedObject* List, TCommentedObject* Item, TId ListNodeId);
  // The list's whole section as the last child of the owner's node.
  void AddSection(TCommentedObject* List, TId OwnerNode);
  void RemoveNode(TId Id);
  void RemoveNodesOf(TCommentedObject* Obj);
  void RemoveChildren(TId Id);
  void Attach(TId Detached, TId Parent, int Position);
  bool Confirm(const std::string& Question) const;
  static void NodeRemoved(void* Self, TId Id);

  TCfgTreeServices FServices;
  std::unique_ptr<TMDProject> FProject;
  TCfgTreeNodes FNodes;
  std::string FCaption;
  std::string FCheckStringError;
  std::string FErrorPaneText;
  int FErrorPaneWidth = 0;
  TId FCommentNode = 0;
  std::string FCommentText;
  // The captions of value nodes are a few hundred catalogue titles: their
  // UTF-8 forms are kept once made.
  mutable std::unordered_map<std::string, std::string> FCaptions;
};

}  // namespace zavek
