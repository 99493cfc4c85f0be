/*
 * Turns a drag item into short text and back. The text is the list letter, the set and the field:
 * "K:2:-1" is external set 2 itself.
 */
#include "ui/presenters/operation/OperationDrag.h"

#include <charconv>

namespace zavek {
namespace {

// Moves p only on success; a number that does not fit an int fails.
bool ReadDragNumber(const char*& p, const char* End, int& Value) {
  auto [q, ec] = std::from_chars(p, End, Value);
  if (ec != std::errc() || q == p) return false;
  p = q;
  return true;
}

}  // namespace

std::string EncodeDragItem(const TDragItem& Item) {
  return std::string(Item.External ? "K" : "B") + ":" + std::to_string(Item.DataSet) + ":" + std::to_string(Item.Field);
}

std::optional<TDragItem> DecodeDragItem(const std::string& Mime, const std::string& Data) {
  // The shortest item, "B:0:0", has 5 characters, so the first reads below stay inside the text.
  if (Mime != kOperationDragMime || Data.size() < 5 || Data.size() > 32) return std::nullopt;
  TDragItem Item;
  if (Data[0] != 'K' && Data[0] != 'B') return std::nullopt;
  Item.External = Data[0] == 'K';
  const char* p = Data.data() + 1;
  const char* End = Data.data() + Data.size();
  if (*p++ != ':' || !ReadDragNumber(p, End, Item.DataSet) || p == End || *p++ != ':' ||
      !ReadDragNumber(p, End, Item.Field) || p != End)
    return std::nullopt;
  if (Item.DataSet < 0 || Item.Field < -1) return std::nullopt;
  return Item;
}

}  // namespace zavek
