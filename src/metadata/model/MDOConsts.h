#pragma once
// The constants of a data set, instance, analytic table, index or operation:
// named, typed values that rules and variables name in their expressions.
// "$NOW" in a date or time constant is the moment the program started, read
// as text every time. The lookup of "$NOW" adds, on first use, the virtual
// constant "$NOW_CONST_", which the list keeps last and does not count.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/model/ModelSupport.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDOConsts;

class TMDOConst : public TCommentedAtt {
 public:
  explicit TMDOConst(TCommentedObject* owner);

  int32_t NPP = 0;
  std::string Id;
  enumTypeConst TypeConst = tcNONE;
  int32_t LengthConst = 0;  // length of the value text, set by Prep
  std::string CfgValue;     // the value as escaped in the CFG text; Init leaves it

  TMDOConsts* Parent() const;
  // The value text: for a date or time constant "$NOW" (and any value of the
  // time constant "$NOW_TIME") reads as the start moment.
  std::string GetValue() const;
  void SetValue(std::string_view value) {
    if (fValue != value) fValue = std::string(value);
  }
  // The stored value as written ("$NOW" stays "$NOW").
  const std::string& StoredValue() const { return fValue; }

  void Init();
  void Assign(const TCommentedObject& source) override;
  void Prep();

  std::string GetNodeCaption(int32_t index) const;
  std::string GetCaption() const override { return Id; }
  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcConst); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::string fValue;
};

class TMDOConsts : public TMDOList<TMDOConst> {
 public:
  explicit TMDOConsts(TCommentedObject* owner);

  static constexpr std::string_view kNowConstId = "$NOW_CONST_";

  void Init();
  void Clear() { Init(); }
  // A new constant with NPP = the count after adding; it stands before the
  // virtual constant, which stays last.
  TMDOConst* Add();
  std::unique_ptr<TMDOConst> Delete(int32_t index);
  std::unique_ptr<TMDOConst> Delete(const TMDOConst* item);
  // The items less the virtual one (Items reaches every item, the virtual
  // one included).
  int32_t GetCount() const override { return fItems.Size() - (fHasVirtual ? 1 : 0); }
  bool HasVirtual() const { return fHasVirtual; }
  // "$NOW" is looked up as "$NOW_CONST_" and made on first use.
  TMDOConst* ConstByID(std::string_view id, TOptionFindByStrIdSet options = {});
  // Replaces nothing: Init, then a copy of every item of the source (a copied
  // virtual constant counts as an ordinary one).
  void Assign(const TCommentedObject& source) override;
  void Prep();
  void SetCountInCFG(int32_t value) override;
  void Renumber() { fItems.Renumber(); }

  const TModelClassRow* ClassRow() const override { return &ModelClassRow(mcConsts); }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  bool fHasVirtual = false;
};

}  // namespace zavek
