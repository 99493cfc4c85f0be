#include "Common/kernel/AnsiStringList.h"

namespace zavek {

int TAnsiStringList::AddObject(std::string_view s, void* object) {
  FItems.push_back(TItem{std::string(s), object});
  return static_cast<int>(FItems.size()) - 1;
}

void TAnsiStringList::Clear() { FItems.clear(); }

}  // namespace zavek
