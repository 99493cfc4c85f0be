#include "Common/FastHashedStringList.h"

#include <cstring>

#include "platform/AsciiCase.h"

namespace zavek {
namespace {

// The item up to its first NUL, as the key copies hold it.
std::string_view UpToNul(const std::string& s) { return std::string_view(s.c_str()); }

}  // namespace

void TFastHashedStringList::Clear() {
  TAnsiStringList::Clear();
  if (FValueHash) FValueHash->clear();
  FValueHashValid = false;
  FMaxKeyLen = 0;
  FKeysCopy.clear();
  FKeysLengths.clear();
  FKeysLen = 0;
}

void TFastHashedStringList::AddKey(int index) {
  std::string& key = MutableString(index);
  if (!CaseSensitive()) AsciiUpperInPlace(key.data(), key.size());
  if (!FValueHash->emplace(key, index).second) throw EDuplicateKey();
  if (key.size() > FMaxKeyLen) FMaxKeyLen = key.size();
}

int TFastHashedStringList::Add(std::string_view s, bool withHashCalc) { return AddObject(s, nullptr, withHashCalc); }

int TFastHashedStringList::AddObject(std::string_view s, void* object, bool withHashCalc) {
  const int index = TAnsiStringList::AddObject(s, object);
  if (!withHashCalc) {
    FValueHashValid = false;
  } else if (!FValueHash) {
    // Callers build the hash before adding with hash calculation; a list
    // without one gets it built now, the new item included.
    UpdateValueHash();
  } else {
    AddKey(index);
  }
  return index;
}

void TFastHashedStringList::UpdateValueHash() {
  if (FValueHashValid) return;
  if (FValueHash)
    FValueHash->clear();
  else
    FValueHash.emplace();
  FMaxKeyLen = 0;
  for (int i = 0; i < Count(); ++i) AddKey(i);
  FValueHashValid = true;
}

int TFastHashedStringList::Lookup(std::string_view key) const {
  const auto it = FValueHash->find(key);
  return it == FValueHash->end() ? -1 : it->second;
}

int TFastHashedStringList::IndexOf(char* key, int len) { return CaseInsensIndexOf(key, len, false); }

int TFastHashedStringList::IndexOf(char* key) { return IndexOf(key, static_cast<int>(std::strlen(key))); }

int TFastHashedStringList::CaseInsensIndexOf(char* key, int len, bool withCopyBuff) {
  if (!FValueHash) UpdateValueHash();
  const auto n = static_cast<size_t>(len < 0 ? 0 : len);
  if (!withCopyBuff) {
    if (!CaseSensitive()) AsciiUpperInPlace(key, n);
    return Lookup(std::string_view(key, n));
  }
  // A key longer than every key in the hash cannot be found; a longer one than
  // the stack buffer takes a copy of its own instead of running past it.
  if (n > FMaxKeyLen) return -1;
  if (n <= static_cast<size_t>(kMaxStackKeyLen)) {
    char copy[kMaxStackKeyLen + 1];
    std::memcpy(copy, key, n);
    AsciiUpperInPlace(copy, n);
    return Lookup(std::string_view(copy, n));
  }
  std::string copy(key, n);
  AsciiUpperInPlace(copy.data(), n);
  return Lookup(copy);
}

int TFastHashedStringList::CaseInsensIndexOf(char* key, bool withCopyBuff) {
  return CaseInsensIndexOf(key, static_cast<int>(std::strlen(key)), withCopyBuff);
}

void TFastHashedStringList::InnerCopy() {
  FKeysLen = 0;
  FKeysCopy.assign(static_cast<size_t>(Count()), std::string());
  FKeysLengths.assign(static_cast<size_t>(Count()), 0);
  for (int i = 0; i < Count(); ++i) {
    std::string key(UpToNul(Strings(i)));
    if (!CaseSensitive()) AsciiUpperInPlace(key.data(), key.size());
    FKeysLengths[static_cast<size_t>(i)] = static_cast<int>(key.size());
    FKeysCopy[static_cast<size_t>(i)] = std::move(key);
    ++FKeysLen;
  }
}

int TFastHashedStringList::CaseInsensIndexOf2(char* buff, int len) {
  if (len < 0) return -1;
  if (!CaseSensitive()) {
    size_t n = 0;
    while (n < static_cast<size_t>(len) && buff[n] != '\0') ++n;
    AsciiUpperInPlace(buff, n);
  }
  if (FKeysLen == 0) InnerCopy();
  for (int i = 0; i < FKeysLen; ++i) {
    const auto k = static_cast<size_t>(i);
    if (FKeysLengths[k] == len && std::memcmp(FKeysCopy[k].data(), buff, static_cast<size_t>(len)) == 0) return i;
  }
  return -1;
}

bool TFastHashedStringList::KeyExists(char* key) {
  const size_t len = std::strlen(key);
  AsciiUpperInPlace(key, len);
  const std::string_view k(key, len);
  for (int i = 0; i < Count(); ++i)
    if (Strings(i) == k) return true;
  return false;
}

std::span<const std::string> TFastHashedStringList::GetKeyArray() {
  if (FKeysLen == 0) InnerCopy();
  return std::span<const std::string>(FKeysCopy.data(), static_cast<size_t>(FKeysLen));
}

std::vector<int> TFastHashedStringList::GetKeyLenArray() {
  if (FKeysLen == 0) InnerCopy();
  return std::vector<int>(FKeysLengths.begin(), FKeysLengths.begin() + FKeysLen);
}

}  // namespace zavek
