#pragma once
// The name table of the XML header reader and record parser: an 8-bit string
// list with a hash from text to index and, beside it, upper-case copies of
// the keys with their lengths, so that a name sliced out of a raw buffer is
// found without making a string. Upper case here folds the ASCII letters a-z
// only; Cyrillic letters compare as they are.
//
// Typical use: create, Add the names without hash calculation, UpdateValueHash
// once, then many lookups. Not thread-safe: every parser owns its lists.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Common/kernel/AnsiStringList.h"
#include "platform/Exception.h"

namespace zavek {

// A second item with a key already in the hash.
class EDuplicateKey : public Exception {
 public:
  EDuplicateKey() : Exception("Duplicates not allowed") {}
};

class TFastHashedStringList : public TAnsiStringList {
 public:
  // Keys of CaseInsensIndexOf with a copy that fit the stack buffer.
  static constexpr int kMaxStackKeyLen = 8001;

  explicit TFastHashedStringList(bool caseSensitive) : TAnsiStringList(caseSensitive) {}

  // Removes the items; the hash is emptied and flagged invalid, the key
  // copies are freed.
  void Clear() override;

  // Adds the item. With hash calculation its key (the item itself, upper-cased
  // in place on a case-insensitive list) goes into the hash at once (raising
  // EDuplicateKey after the item is in the list); else the hash is flagged
  // stale. Neither refreshes the key copies.
  int Add(std::string_view s, bool withHashCalc);
  int AddObject(std::string_view s, void* object, bool withHashCalc);

  // Lookup through the hash (built first when there is none; a stale one is
  // used as it is). On a case-insensitive list the caller's key is upper-cased
  // in place. -1 when absent.
  int IndexOf(char* key, int len);
  int IndexOf(char* key);  // NUL-terminated
  // With a copy, the caller's key is left as it is and is upper-cased on the
  // copy, on every list; without, as IndexOf.
  int CaseInsensIndexOf(char* key, int len, bool withCopyBuff);
  int CaseInsensIndexOf(char* key, bool withCopyBuff);  // NUL-terminated
  // Lookup through the key copies (built when there are none): the first key
  // of exactly len bytes equal to the buffer. On a case-insensitive list the
  // len bytes (up to a NUL among them) are upper-cased in place; the bytes
  // after them are never touched.
  int CaseInsensIndexOf2(char* buff, int len);
  // Linear scan of the items as stored, after upper-casing the key in place.
  bool KeyExists(char* key);

  void UpdateValueHash();
  bool IsHashValid() const { return FValueHashValid; }
  void InnerCopy();
  std::span<const std::string> GetKeyArray();
  std::vector<int> GetKeyLenArray();

 private:
  struct THash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using TValueHash = std::unordered_map<std::string, int, THash, std::equal_to<>>;

  void AddKey(int index);
  int Lookup(std::string_view key) const;

  std::optional<TValueHash> FValueHash;
  bool FValueHashValid = false;
  size_t FMaxKeyLen = 0;  // the longest key in the hash
  std::vector<std::string> FKeysCopy;
  int FKeysLen = 0;
  std::vector<int> FKeysLengths;
};

}  // namespace zavek
