#pragma once
// Lists of files with their integrity hash values, kept in small Base64 text
// files; the main one is "HInfo.dat" of a session or carrier folder. A list is
// ordered lines "<name>=<hash>" (UTF-8 in memory), kept sorted by the
// comparison of FindSortedPrefix.
//
// The file: the lines, each followed by CR LF, as UTF-8; that Base64-encoded
// (standard alphabet, "=" padding) in lines of 76 characters, each followed by
// CR LF. Reading also accepts plain text that was stored in windows-1251.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

using TFileHashList = std::vector<std::string>;

// The outside integrity tool that gives the hash text of one file. The kind
// byte is handed through unchanged; its values belong to the tool.
class IFileHashTool {
 public:
  virtual ~IFileHashTool() = default;
  virtual std::string CalcFileHashByTool(const std::string& filePath, uint8_t hashKind) = 0;
};

// Replaces the list's lines by their Base64 lines, writes them to the file
// (created or replaced) and logs the change as an extended entry.
void SaveStringListBase64(TFileHashList& list, const std::string& fileName);

// Reads the file and replaces the list's lines by the decoded lines.
void LoadStringListBase64(TFileHashList& list, const std::string& fileName);

// Lists the folder's entries (folder given with its trailing delimiter) with
// their hashes and saves the list when it is not empty. The rejected- and
// excluded-record result files ("*_BAD.TXT", "*_EXCLUDE.TXT") and the list
// file itself are left out.
void SaveFolderFileList(const std::string& folder, const std::string& listFileName, uint8_t hashKind,
                        IFileHashTool& hashTool);

// Merges the lines of the source list file into the target list file: a name
// only in the source is inserted in order; a name in both takes the source's
// value when replace is set.
void MergeFileLists(const std::string& sourceFile, const std::string& targetFile, bool replace);

// Binary search in a sorted list. Lines compare by UTF-16 code units with the
// ASCII letters a-z folded to upper case. exact = false: a line matches when it
// begins with the key; exact = true: when it equals the key. Returns the index
// of a matching line, or -1 with insertIndex the place where the key belongs.
int FindSortedPrefix(const TFileHashList& list, std::string_view key, int& insertIndex, bool exact);

// The key under which a name is looked up: the name and "=", so that a name
// that begins another ("a.txt" and "a.txt.bak") is never taken for it.
std::string FileListKey(std::string_view name);

}  // namespace zavek
