#pragma once
// The base of every object of the in-memory metadata structure. It keeps the
// comment lines that stood in the CFG above the object's section and above its
// attribute row, so that the CFG writer can put them back, the number of rows
// its section had, and the operations through which the CFG tree editor shows
// and edits the object. The model creates no widgets: edit controls, menu
// entries and notices to the active form are returned as descriptions that
// the window binding turns into widgets and messages; tree nodes are added
// through the ICfgTree interface that the binding implements.
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

class TCommentedObject;
class TMDOErrors;
struct TModelClassRow;

enum enumCommentDest : uint8_t {
  ecdSect,  // comment lines of the object's CFG section
  ecdAttr,  // comment lines of its attribute row
};

// A node of the editor tree; what it points to belongs to the tree.
using TCfgTreeNode = void*;

// The user data of one editor tree node.
struct TStateInfo {
  std::string Descr;               // text shown in the node (windows-1251)
  TCommentedObject* Obj = nullptr;  // the object the node stands for; not owned
  int32_t Index = 0;               // which value of the object the node shows
};

// The CFG tree editor's tree, as the model sees it.
class ICfgTree {
 public:
  virtual ~ICfgTree() = default;
  // Adds a new last child of `parent` carrying `info`; returns the new node.
  virtual TCfgTreeNode AddChild(TCfgTreeNode parent, const TStateInfo& info) = 0;
};

// An in-place edit control the editor is to create for a value. The windows'
// cells use the same descriptions; ecDateEdit is theirs (a date picker whose
// text is the date in the program's short date format).
struct TEditControlDescr {
  enum TKind : uint8_t { ecEdit, ecSpinEdit, ecComboBox, ecCheckBox, ecButtonedEdit, ecDateEdit };
  struct TComboItem {
    std::string Text;
    int64_t Value = 0;  // the object value attached to the item
  };
  TKind Kind = ecEdit;
  bool AutoSize = false;
  bool Visible = false;
  std::vector<TComboItem> Items;  // combo box
  // The current value the object fills in: the text of an edit, the selected
  // item of a combo box (-1 none), whether a combo box takes no free text.
  std::string Text;
  int32_t ItemIndex = -1;
  bool DropDownList = false;
  bool RightButtonVisible = false;  // buttoned edit
  int32_t RightButtonImageIndex = -1;  // in the last image list of the active form
  // A spin edit's range; equal bounds leave the control's own.
  int64_t MinValue = 0;
  int64_t MaxValue = 0;
  // Where the control sits, in client coordinates of the active form.
  struct TCellRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  };
  // What the right button of a buttoned edit does, when the object gives it
  // an action: the action gets the control's rectangle and returns the text
  // the edit shows afterwards, all of it selected.
  std::function<std::string(const TCellRect&)> OnRightButton;
};

// One entry of a pop-up menu; `Command` tells the model which one was chosen.
struct TMenuItemDescr {
  std::string Caption;
  int32_t Command = 0;
  std::vector<TMenuItemDescr> Items;
  int32_t ImageIndex = -1;  // in the editor's image list; -1 no image
  bool Enabled = true;      // a greyed entry the user cannot choose
};

// A message the model sends to the active form after a pop-up-menu command;
// the binding delivers it and waits until it has been handled.
struct TFormNotice {
  static constexpr uint32_t kWmUser = 0x400;
  // The three notices the form understands; the numbers are the window
  // messages' own, kept so that logs and tests can name them.
  static constexpr uint32_t kRepaint = kWmUser + 8;         // 1032: redraw the tree
  static constexpr uint32_t kItemAdded = kWmUser + 9;       // 1033: insert the nodes of a new item
  static constexpr uint32_t kDeleteRequest = kWmUser + 10;  // 1034: ask, then remove the object
  uint32_t Message = 0;                 // kRepaint, kItemAdded or kDeleteRequest
  TCommentedObject* Obj = nullptr;      // first parameter
  intptr_t Param = 0;                   // second parameter
};
// The notices of one command, in the order the form is to receive them: an
// add command that also appends parts to the new item announces each part
// after the item, and every command ends with the repaint (kRepaint).
using TFormNotices = std::vector<TFormNotice>;

class TCommentedObject {
 public:
  explicit TCommentedObject(TCommentedObject* Owned);
  virtual ~TCommentedObject() = default;
  TCommentedObject(const TCommentedObject&) = delete;
  TCommentedObject& operator=(const TCommentedObject&) = delete;

  // The one lock object of the family, shared by all its objects.
  static std::mutex& CriticalSection();

  TCommentedObject* Owner() const { return fOwner; }
  int32_t SectCommentCount() const { return static_cast<int32_t>(fSectComment.size()); }
  int32_t AttrCommentCount() const { return static_cast<int32_t>(fAttrComment.size()); }
  std::string Commented() const { return GetCommented(); }
  int32_t Count() const { return GetCount(); }
  int32_t CountInCFG() const { return fCountInCFG; }
  std::string Caption() const { return GetCaption(); }

  // The comment lines of the section, joined with "\r\n" (8-bit).
  virtual std::string GetCommented() const;
  // Splits the text at every "\r\n" (empty pieces kept) into the section lines.
  virtual void SetCommented(std::string_view Value);
  virtual void SetCountInCFG(int32_t Value);
  // Caption in the CFG tree editor; every concrete class overrides it. The
  // base raises "Отсутствует Cpation в %s" with the class name.
  virtual std::string GetCaption() const;
  // The notices the active form receives for a pop-up-menu command, in
  // order: a subclass does its work, appends its own notices and ends with
  // the base, which appends WM_USER+8 with the object.
  virtual TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& MenuItem);
  // Descriptions of the five kinds of in-place edit controls, hidden, for
  // AddControlEdit of the subclasses.
  virtual TEditControlDescr CreateEdit() const;
  virtual TEditControlDescr CreateSpinEdit() const;
  virtual TEditControlDescr CreateComboBox() const;  // one empty item with value -1
  virtual TEditControlDescr CreateCheckBox() const;
  virtual TEditControlDescr CreateButtonedEdit() const;  // right button, image 12
  virtual int32_t GetCount() const = 0;
  // Copies both comment lists; owner and CountInCFG are not copied.
  virtual void Assign(const TCommentedObject& Src);
  // Remembers the tree and node; subclasses call it first, then add their
  // items under MenuItem.
  virtual void PopUpMenuItems(TMenuItemDescr& MenuItem, ICfgTree* Tree, TCfgTreeNode Node);
  // The edit control for the value at the index; none here.
  virtual std::optional<TEditControlDescr> AddControlEdit(int32_t Index);
  // Stores the edited value of the index; the base raises "Error Message".
  virtual void SetValueFromTree(int32_t Index, std::string_view NewText);
  // The text of a column for the value at the index: the caption for column
  // 0, empty for any other here.
  virtual std::string SetValuesToTree(int32_t Column, int32_t Index);
  // Adds the object's child nodes under the node.
  virtual void AddVirtualNode(ICfgTree& Tree, TCfgTreeNode Node) = 0;

  // The message descriptions (`TMDOErrors`) that apply to the objects this
  // one owns, or none. A data set and a data-set instance give their message
  // list, a rule list what its own owners give; everything else none.
  virtual TMDOErrors* OwnedErrors() { return nullptr; }

  // What the CFG tree editor knows of the object's class (ModelClassRow.h),
  // or none for a class the editor neither adds nor deletes.
  virtual const TModelClassRow* ClassRow() const { return nullptr; }

  // Appends lines (8-bit) to the section or attribute comment list; used by
  // the CFG builders while reading.
  void AddMDComments(const std::vector<std::string>& Lines, enumCommentDest Dest);
  // The lines of a list joined with "\r\n", no line end after the last.
  std::string GetComments(enumCommentDest Source) const;
  // The nearest owner, from the object's owner upwards, of class T or one
  // descending from it; none when there is none.
  template <class T>
  T* GetOwnerClass() const {
    for (TCommentedObject* o = fOwner; o; o = o->fOwner)
      if (auto* t = dynamic_cast<T*>(o)) return t;
    return nullptr;
  }
  // Adds a new last child of the parent node carrying a TStateInfo with the
  // description, the object and the index.
  static TCfgTreeNode AddTreeNode(ICfgTree& Tree, TCfgTreeNode Parent, int32_t Index, std::string_view Descr,
                                  TCommentedObject* Obj);
  // The elements joined with "//", to show a value list in one edit control.
  static std::string JoinValueList(const std::vector<std::string>& Values);

  // The tree and node on which the pop-up menu was last built.
  ICfgTree* VirtualTree() const { return FVirtualTree; }
  TCfgTreeNode Node() const { return FNode; }

 protected:
  // The class name as the program's messages print it ("TMDODataset").
  std::string ClassName() const;

  std::vector<std::string> fSectComment;
  std::vector<std::string> fAttrComment;

 private:
  TCommentedObject* fOwner;
  int32_t fCountInCFG = 0;
  ICfgTree* FVirtualTree = nullptr;
  TCfgTreeNode FNode = nullptr;
};

// The base of objects that are one attribute row of a section rather than a
// list: Commented reads and writes the attribute comment lines, Count is -1.
class TCommentedAtt : public TCommentedObject {
 public:
  using TCommentedObject::TCommentedObject;

  std::string GetCommented() const override;
  void SetCommented(std::string_view Value) override;
  int32_t GetCount() const override { return -1; }

  // The message descriptions that apply to the object: what the owner of its
  // owner gives for the objects it owns.
  TMDOErrors* GetOwnerErrors() const;
};

}  // namespace zavek
