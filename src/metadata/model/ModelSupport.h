#pragma once
// What the lists and items of the data-set model share: the lookup options,
// the comparison of identifiers, the owned item list every model list keeps,
// the texts of the program's start moment and the bridges between the 8-bit
// model texts and the UTF-8 messages and catalogue titles.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "metadata/model/ModelClassTable.h"
#include "platform/AsciiCase.h"
#include "vocabulary/CommentedObject.h"
#include "vocabulary/EnumSet.h"
#include "vocabulary/EnumText.h"

namespace zavek {

// Options of the lookups by string Id: raise when nothing is found; also
// accept a match that ignores the case of the Latin letters a to z.
enum TOptionFindByStrId : uint8_t { fbsExceptionIfNull = 0, fbsIgnoreCase = 1 };
using TOptionFindByStrIdSet = TEnumSet<TOptionFindByStrId, uint8_t>;

// Whether two identifiers are equal byte for byte.
inline bool SameIdExact(std::string_view a, std::string_view b) { return a == b; }
// Whether they are equal once the Latin letters a to z are folded; every other
// byte, Cyrillic included, must be equal.
inline bool SameIdLatin(std::string_view a, std::string_view b) { return AsciiSameText(a, b); }
// The lookup rule of the model lists: exact, or with fbsIgnoreCase also
// without the case of a to z.
inline bool IdMatches(std::string_view id, std::string_view wanted, TOptionFindByStrIdSet options) {
  return SameIdExact(id, wanted) || (options.Contains(fbsIgnoreCase) && SameIdLatin(id, wanted));
}

// A model text (windows-1251) as it goes into a message (UTF-8).
std::string MsgText(std::string_view cp1251);
// The catalogue title of an attribute: UTF-8 for messages, 8-bit for the tree.
std::string AttrTitle(const char* key);
// The 8-bit title lives as long as the calling thread.
const std::string& AttrTitle8(const char* key);
// A UTF-8 literal (caption, code) as a model text.
std::string To8(std::string_view utf8);

// The program's start moment with the program's formats: "dd.mm.yyyy",
// "hh:nn:ss.zzz" and the two joined by a blank.
std::string StartDateText();
std::string StartTimeText();
std::string StartDateTimeText();
// The start moment written by a date-time pattern of a data set.
std::string StartMomentText(std::string_view pattern);

// The pop-up commands of a model list and of its items as the class's row
// names them: add (0, image 6), then, when the row has a delete command, a
// separator and delete (1) with the row's picture.
void AddItemCommands(TMenuItemDescr& menuItem, const TModelClassRow& row);
// Their notices: item-added (kItemAdded) announcing the new item or the list
// that received it, or delete-request (kDeleteRequest) for the object itself,
// both with the class's code; then the base's notices.
TFormNotices ItemCommandNotices(int32_t command, TCommentedObject* announced, TCommentedObject* self,
                                TCfgNotice code, TFormNotices base);

// Which text of a vocabulary row an editor's selection list shows.
enum class TRowLabel { Code, Note, CodeAndNote };

// A selection list (no free text) of the vocabulary rows that have a code
// (and, for CodeAndNote, a caption), each item carrying its value; the item
// of the current value is selected.
template <class Row, size_t N, class E>
TEditControlDescr EnumListControl(TEditControlDescr d, const Row (&rows)[N], E value, TRowLabel label) {
  d.DropDownList = true;
  for (const Row& row : rows) {
    if (row.Code.empty() || (label == TRowLabel::CodeAndNote && row.Note.empty())) continue;
    const std::string text = label == TRowLabel::Code   ? std::string(row.Code)
                             : label == TRowLabel::Note ? std::string(row.Note)
                                                        : std::string(row.Code) + " - " + std::string(row.Note);
    d.Items.push_back({To8(text), static_cast<int64_t>(row.Kind)});
    if (row.Kind == value) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
  }
  return d;
}

// The last row whose column equals the 8-bit text an editor committed; rows
// with an empty column take part only when matchEmpty. None when no row does.
template <class Row, size_t N>
const Row* RowByText(std::string_view text, const Row (&rows)[N], std::string_view Row::*column, TCaseFold fold,
                     bool matchEmpty = false) {
  const Row* found = nullptr;
  for (const Row& row : rows)
    if ((matchEmpty || !(row.*column).empty()) && EqualsCode(text, row.*column, fold)) found = &row;
  return found;
}

// The items of a model list: owned, in CFG order. `Delete` takes an item out
// and hands it to the caller; `Renumber` gives every item its position from 1.
template <class TItem>
class TMDOItems {
 public:
  int32_t Size() const { return static_cast<int32_t>(FItems.size()); }
  TItem* At(int32_t index) const {
    if (index < 0 || index >= Size()) throw std::out_of_range("List index out of bounds");
    return FItems[static_cast<size_t>(index)].get();
  }
  TItem* Append(std::unique_ptr<TItem> item) {
    FItems.push_back(std::move(item));
    return FItems.back().get();
  }
  int32_t IndexOf(const TItem* item) const {
    for (size_t i = 0; i < FItems.size(); ++i)
      if (FItems[i].get() == item) return static_cast<int32_t>(i);
    return -1;
  }
  std::unique_ptr<TItem> Delete(int32_t index) {
    if (index < 0 || index >= Size()) throw std::out_of_range("List index out of bounds");
    std::unique_ptr<TItem> out = std::move(FItems[static_cast<size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    return out;
  }
  // The list cut to its first count items (the rest freed) and room for count.
  void Truncate(int32_t count) {
    if (count < 0) throw std::out_of_range("Argument out of range");
    if (Size() > count) FItems.resize(static_cast<size_t>(count));
    FItems.reserve(static_cast<size_t>(count));
  }
  void Renumber() {
    for (size_t i = 0; i < FItems.size(); ++i) FItems[i]->NPP = static_cast<int32_t>(i + 1);
  }
  void Clear() { FItems.clear(); }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

 private:
  std::vector<std::unique_ptr<TItem>> FItems;
};

// A model list: a node of the CFG tree that owns its items in CFG order. The
// accessors are the same for every list, and so are its section tag and its
// pop-up menu, both read from its class's row; a list adds how a new item is
// made (Add), how it copies another list (Assign) and what it does with its
// items.
// A list that counts or clears differently declares its own GetCount or
// Clear; one that renumbers on Delete declares both Delete overloads.
template <class TItem>
class TMDOList : public TCommentedObject {
 public:
  using TCommentedObject::TCommentedObject;

  int32_t GetCount() const override { return fItems.Size(); }
  // Raises std::out_of_range below 0 or from the count on.
  TItem* Items(int32_t index) const { return fItems.At(index); }
  // -1 when the item is not in the list.
  int32_t IndexOf(const TItem* item) const { return fItems.IndexOf(item); }
  // Takes the item out and hands it to the caller; the numbers of the others
  // stay.
  std::unique_ptr<TItem> Delete(int32_t index) { return fItems.Delete(index); }
  std::unique_ptr<TItem> Delete(const TItem* item) { return Delete(IndexOf(item)); }
  void Clear() { fItems.Clear(); }
  auto begin() const { return fItems.begin(); }
  auto end() const { return fItems.end(); }

  // The CFG section the list stands for.
  std::string GetCaption() const override { return ClassRow()->Section; }
  // The base's menu, then add and delete.
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override {
    TCommentedObject::PopUpMenuItems(menuItem, tree, node);
    AddItemCommands(menuItem, *ClassRow());
  }
  // The name of the item just added: the row's pattern with the count.
  std::string AddedItemId() const { return NewItemId(*ClassRow(), GetCount()); }

 protected:
  // Both commands of the list announce the list itself with its code.
  TFormNotices ListCommandNotices(const TMenuItemDescr& menuItem) {
    return ItemCommandNotices(menuItem.Command, this, this, ClassRow()->Notice,
                              TCommentedObject::DoPopUpMenuCommand(menuItem));
  }

  // A new item at the end, owned by this list and numbered by its position
  // from 1.
  TItem* AppendNumbered() {
    TItem* item = fItems.Append(std::make_unique<TItem>(this));
    item->NPP = fItems.Size();
    return item;
  }

  // The base's assignment, then, when the source is a list of the same
  // class, the list cleared and a copy of every source item made by the
  // list's own Add.
  template <class TList>
  void AssignItems(const TCommentedObject& source) {
    TCommentedObject::Assign(source);
    const auto* src = dynamic_cast<const TList*>(&source);
    if (!src || src == this) return;
    auto& self = static_cast<TList&>(*this);
    self.Clear();
    for (const auto& item : src->fItems) self.Add()->Assign(*item);
  }

  TMDOItems<TItem> fItems;
};

}  // namespace zavek
