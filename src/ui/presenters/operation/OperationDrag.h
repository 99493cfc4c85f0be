#pragma once
// What a drag inside the operation designer carries: a data set or one of
// its fields, named by its place in the working copy's lists, under a MIME
// type of our own. Data of any other type, or text that names nothing, is
// refused, so a drop from another program never reaches the model.
#include <optional>
#include <string>

namespace zavek {

inline constexpr const char* kOperationDragMime = "application/x-zavek-operation-item";

struct TDragItem {
  bool External = false;  // the external list, else the loaded one
  int DataSet = -1;       // place in the list
  int Field = -1;         // -1: the data set itself
  bool operator==(const TDragItem&) const = default;
};

std::string EncodeDragItem(const TDragItem& Item);
// None for another MIME type or a text that is not an item.
std::optional<TDragItem> DecodeDragItem(const std::string& Mime, const std::string& Data);

}  // namespace zavek
