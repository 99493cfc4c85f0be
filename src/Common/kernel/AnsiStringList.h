#pragma once
// An ordered list of 8-bit (windows-1251) strings, each with an optional
// object reference the list does not own. The base of the program's hashed
// name tables.
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

class TAnsiStringList {
 public:
  explicit TAnsiStringList(bool caseSensitive = false) : FCaseSensitive(caseSensitive) {}
  virtual ~TAnsiStringList() = default;

  int Add(std::string_view s) { return AddObject(s, nullptr); }
  int AddObject(std::string_view s, void* object);
  virtual void Clear();

  int Count() const { return static_cast<int>(FItems.size()); }
  const std::string& Strings(int index) const { return FItems.at(static_cast<size_t>(index)).Text; }
  void* Objects(int index) const { return FItems.at(static_cast<size_t>(index)).Object; }

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool value) { FCaseSensitive = value; }

 protected:
  // Derived lists key their items by the stored text and may change it in place.
  std::string& MutableString(int index) { return FItems.at(static_cast<size_t>(index)).Text; }

 private:
  struct TItem {
    std::string Text;
    void* Object;
  };
  std::vector<TItem> FItems;
  bool FCaseSensitive;
};

}  // namespace zavek
