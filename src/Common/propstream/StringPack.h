#pragma once
// A sorted pack of UTF-16 strings, each optionally with an object, compared
// by code unit or with the letters A-Z folded. The property streams keep the
// names of a directory in one: the binary format saves them as comma text,
// the XML format looks element names up in it.
//
//   TStringPack names(/*caseSensitive=*/true, /*storeObjects=*/true);
//   names.AddObject(u"Width", PackObjectOf(12), /*allowDuplicates=*/true);
//   names.CommaText();  // u"Width"
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Common/propstream/ValuePack.h"
#include "platform/ByteStream.h"

namespace zavek {

// An object reference kept with a string; a pack that owns its objects frees
// them with the function given at creation.
using TPackObject = void*;
using TFreePackObject = void (*)(TPackObject);

// Small numbers (offsets, positions) kept as objects.
inline TPackObject PackObjectOf(uintptr_t n) { return reinterpret_cast<TPackObject>(n); }
inline uintptr_t PackObjectValue(TPackObject o) { return reinterpret_cast<uintptr_t>(o); }

class TStringPack final : public TComplexDataTree {
 public:
  // ownsObjects, when set, frees every object that leaves the pack.
  TStringPack(bool caseSensitive, bool storeObjects, TFreePackObject ownsObjects = nullptr);
  ~TStringPack() override;

  bool CaseSensitive() const { return FCaseSensitive; }
  bool StoreObjects() const { return FStoreObjects; }

  // Without allowDuplicates nothing happens when an equal string is held.
  void Add(std::u16string_view value, bool allowDuplicates) { AddObject(value, nullptr, allowDuplicates); }
  void AddObject(std::u16string_view value, TPackObject object, bool allowDuplicates);
  // One equal string, or all of them (one change notification); false when none.
  bool Remove(std::u16string_view value, bool deleteAllDuplicates);
  bool Exists(std::u16string_view value) const { return FindNode(value) != nullptr; }
  TPackNode FindNode(std::u16string_view value) const;
  TPackObject ObjectOf(std::u16string_view value) const { return NodeObject(FindNode(value)); }
  // The position of an equal string; -1 when none is held.
  int32_t IndexOf(std::u16string_view value) const { return NodeIndex(FindNode(value)); }

  const std::u16string& GetStrings(int32_t index) const { return NodeValue(GetNodes(index)); }
  TPackObject GetObjects(int32_t index) const { return NodeObject(GetNodes(index)); }
  void SetObjects(int32_t index, TPackObject object);
  const std::u16string& NodeValue(TPackNode node) const;
  TPackObject NodeObject(TPackNode node) const;
  std::u16string FirstString() const;
  std::u16string LastString() const;

  // Calls back once per string in ascending order, with its object (null
  // when objects are not stored). A node cannot be deleted meanwhile.
  void Enumerate(const std::function<void(const std::u16string& value, TPackObject object)>& callback);

  // Adds every string and object of another pack.
  void AddFrom(const TStringPack& tree, bool allowDuplicates);
  // Clears the pack, then adds the list's strings and objects in list order.
  void AddFrom(const std::vector<std::pair<std::u16string, TPackObject>>& list, bool allowDuplicates);
  void StringsToList(std::vector<std::pair<std::u16string, TPackObject>>& list) const;
  void ObjectsToList(std::vector<TPackObject>& list) const;
  // Same strings position by position and, when either stores objects, the
  // same objects.
  bool Equals(const TStringPack& tree) const;

  // Each string followed by CR LF / split at CR, LF or CR LF.
  std::u16string Text() const;
  void SetText(std::u16string_view text);
  std::u16string DelimitedText() const { return DelimitedWith(FDelimiter, FQuoteChar); }
  void SetDelimitedText(std::u16string_view text) { ParseDelimited(text, FDelimiter, FQuoteChar); }
  std::u16string CommaText() const { return DelimitedWith(u',', u'"'); }
  // Also sets the delimiter and the quote character to those of comma text.
  void SetCommaText(std::u16string_view text);
  char16_t Delimiter() const { return FDelimiter; }
  void SetDelimiter(char16_t c) { FDelimiter = c; }
  char16_t QuoteChar() const { return FQuoteChar; }
  void SetQuoteChar(char16_t c) { FQuoteChar = c; }

  // The text as UTF-16 little-endian code units without a byte-order mark.
  void SaveToStream(TByteStream& stream) const;
  // Replaces the contents by the text of the rest of the stream.
  void LoadFromStream(TByteStream& stream);
  // Written through a temporary sibling.
  void SaveToFile(const std::string& fileName) const;
  void LoadFromFile(const std::string& fileName);

 protected:
  int32_t PayloadSize() const override;
  int ComparePayload(const void* a, const void* b) const override;
  void CopyPayload(void* dst, const void* src) override;
  void ReleasePayload(void* payload) override;
  void ClearMovedPayload(void* payload) override;

 private:
  // The payload: the string, then the object when objects are stored.
  struct TItem {
    std::u16string Value;
    TPackObject Object = nullptr;
  };
  int Compare(std::u16string_view a, std::u16string_view b) const;
  std::u16string DelimitedWith(char16_t delimiter, char16_t quote) const;
  void ParseDelimited(std::u16string_view text, char16_t delimiter, char16_t quote);

  bool FCaseSensitive;
  bool FStoreObjects;
  TFreePackObject FOwnsObjects;
  char16_t FDelimiter = u',';
  char16_t FQuoteChar = u'"';
};

}  // namespace zavek
