/*
 * Builds, saves, reads and merges sorted lists of "name=hash" lines. A folder scan or a merge
 * looks up each name with the binary search, which returns either the matching line or the index
 * at which a new line keeps the order. Saving encodes the joined lines and leaves the encoded text
 * in the caller's list, so it has to be the last use of that list. Loading reverses the encoding
 * and chooses between UTF-8 and windows-1251.
 */
#include "Common/system/Base64FileList.h"

#include <memory>

#include "Common/kernel/StrUtilsA.h"
#include "Common/system/SystemInfo.h"
#include "platform/AsciiCase.h"
#include "platform/Base64.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// UTF-8 text as UTF-16 code units: the order of the list is the order of
// those units.
std::u16string ToUnits(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    char32_t cp;
    i += DecodeUtf8(text.data() + i, text.size() - i, cp);
    // Code points above U+FFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, giving
    // 0xD83D and 0xDE00.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(char16_t(0xD800 + (cp >> 10)));
      out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(char16_t(cp));
    }
  }
  return out;
}

// Compares over n units; a text shorter than n counts as ending in NULs, and
// the comparison stops where both texts have a NUL.
int CompareUnits(const std::u16string& a, const std::u16string& b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const char16_t ca = i < a.size() ? AsciiUpper(a[i]) : 0;
    const char16_t cb = i < b.size() ? AsciiUpper(b[i]) : 0;
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  // Zero means equal over the first n units only; the texts may differ after that.
  return 0;
}

// Strict check that decides how loaded bytes are read: one malformed sequence anywhere makes the
// whole text count as not UTF-8.
bool IsValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len;
    char32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // The lead byte alone does not rule out overlong forms, surrogates or values above U+10FFFF:
    // E0 80 80 passes the byte checks but decodes to 0, below the 0x800 that three bytes require.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}


std::string JoinLines(const TFileHashList& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

bool EndsWithNoCase(std::string_view s, std::string_view suffix) {
  // The size test must come first, because the unsigned subtraction would wrap for a text shorter
  // than the suffix.
  return s.size() >= suffix.size() && AsciiSameText(s.substr(s.size() - suffix.size()), suffix);
}

}  // namespace

std::string FileListKey(std::string_view name) {
  std::string key(name);
  key += '=';
  return key;
}

int FindSortedPrefix(const TFileHashList& list, std::string_view key, int& insertIndex, bool exact) {
  insertIndex = -1;
  const std::u16string k = ToUnits(key);
  auto compare = [&](const std::string& line) {
    const std::u16string l = ToUnits(line);
    // Without exact, a line matches only when it holds the whole key: a line
    // shorter than the key is below it, never a match.
    return CompareUnits(l, k, exact ? std::max(l.size(), k.size()) : k.size());
  };
  const int count = int(list.size());
  // When even the last line is below the key, the key belongs at the end and the search is
  // skipped, so names arriving in order are simply appended.
  if (count > 0 && CompareUnits(ToUnits(list.back()), k, k.size()) < 0) {
    insertIndex = count;
    return -1;
  }
  int low = 0, high = count - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const int c = compare(list[size_t(mid)]);
    if (c < 0) {
      low = mid + 1;
    } else if (c > 0) {
      high = mid - 1;
    } else {
      return mid;
    }
  }
  // The crossed bounds leave low at the first line above the key. With lines "a.txt=1" and
  // "c.txt=3" and key "b.txt=", mid 0 sets low to 1, mid 1 sets high to 0, and the result is 1. An
  // empty list gives 0.
  insertIndex = low;
  return -1;
}

void SaveStringListBase64(TFileHashList& list, const std::string& fileName) {
  list = SplitTextLines(Base64Encode(JoinLines(list), kBase64LineLength, "\r\n"));
  // Must be asked before the write, after which the file would exist in either case and the log
  // could not tell a change from a creation.
  const bool existed = FileKindOf(fileName) != TFileKind::None;
  WriteFileAtomic(fileName, JoinLines(list));
  LogText(StrFormat(existed ? "Изменилось содержание файла %s" : "Создан новый файл %s", fileName.c_str()), true, 0);
}

void LoadStringListBase64(TFileHashList& list, const std::string& fileName) {
  const std::string bytes = Base64Decode(ReadWholeFile(fileName));
  // Pure ASCII passes the UTF-8 check and reads the same either way; the check matters only for
  // bytes from 0x80 up.
  const std::string text = (!bytes.empty() && IsValidUtf8(bytes)) ? bytes : Cp1251ToUtf8(bytes);
  list = SplitTextLines(text);
}

void SaveFolderFileList(const std::string& folder, const std::string& listFileName, uint8_t hashKind,
                        IFileHashTool& hashTool) {
  // The list file may lie in the folder it lists: its old contents are no
  // delivered file and would never match the list written now.
  TFileId listId;
  const bool listExists = GetFileId(listFileName, listId);

  TFileHashList list;
  for (const std::string& name : ListFolder(folder)) {
    if (EndsWithNoCase(name, "_BAD.TXT") || EndsWithNoCase(name, "_EXCLUDE.TXT")) continue;
    if (listExists) {
      TFileId id;
      // Compares file identities, not names, so the list file is recognised even when its path is
      // spelled differently.
      if (GetFileId(folder + name, id) && id == listId) continue;
    }
    int insertAt = -1;
    // A name already listed, also one differing only in ASCII case, is skipped before the hash is
    // calculated. On a miss insertAt is a valid index, which the insertion below relies on.
    if (FindSortedPrefix(list, FileListKey(name), insertAt, false) >= 0) continue;
    const std::string hash = hashTool.CalcFileHashByTool(folder + name, hashKind);
    list.insert(list.begin() + insertAt, StrFormat("%s=%s", name.c_str(), hash.c_str()));
  }
  // With nothing to list, a list file from an earlier run stays as it is.
  if (!list.empty()) SaveStringListBase64(list, listFileName);
}

void MergeFileLists(const std::string& sourceFile, const std::string& targetFile, bool replace) {
  TFileHashList source, target;
  LoadStringListBase64(source, sourceFile);
  LoadStringListBase64(target, targetFile);
  std::string name, value;
  for (const std::string& line : source) {
    if (!SplitNameValue(line, name, value)) continue;
    int insertAt = -1;
    // The target must already be sorted; the source may be in any order. Lines inserted earlier in
    // this loop are searched too, so a name repeated in the source is not inserted twice.
    const int found = FindSortedPrefix(target, FileListKey(name), insertAt, false);
    if (found >= 0) {
      // The new line begins with the same key apart from letter case, so overwriting it in place
      // keeps the order.
      if (replace) target[size_t(found)] = StrFormat("%s=%s", name.c_str(), value.c_str());
    } else {
      target.insert(target.begin() + insertAt, StrFormat("%s=%s", name.c_str(), value.c_str()));
    }
  }
  SaveStringListBase64(target, targetFile);
}

}  // namespace zavek
