#pragma once
// The formats the archive library has no reader for (ARJ, WIM) are read by
// Debian's 7-Zip, "/usr/bin/7zz", started as a program of its own: an
// argument vector and no shell, names handed over after "--" with its
// wildcards off, its messages kept in a private file. Its failures come back
// as the archive's own refusals, in the program's words with 7-Zip's reason.
//
//   TSevenZip zip;                                    // the installed 7zz
//   for (const TArchiveMember& m : zip.List("/in/d.arj", "ARJ")) ...
//   zip.Unpack("/in/d.arj", "ARJ", "dir/f.txt", folder, stop);
//
// Unpack writes only into the folder it is given, which the caller makes
// private and reads back with its own checks: what 7-Zip writes is never
// taken on trust.
#include <atomic>
#include <string>
#include <vector>

#include "archive/ArchiveReader.h"

namespace zavek {

inline constexpr const char* kSevenZipProgram = "/usr/bin/7zz";

class TSevenZip {
 public:
  explicit TSevenZip(std::string Program = kSevenZipProgram) : FProgram(std::move(Program)) {}

  // The members in the archive's order, folders included. Format is the
  // format's name for the texts ("ARJ"). Raises EArchiveException when 7-Zip
  // is missing, does not take the bytes for an archive of the format, or
  // finds them damaged.
  std::vector<TArchiveMember> List(const std::string& ArchName, const std::string& Format) const;
  // Unpacks the one member below Folder, keeping its path. Raises as List
  // does; a stop seen while 7-Zip runs ends it and raises EExtractStopped.
  void Unpack(const std::string& ArchName, const std::string& Format, const std::string& MemberName,
              const std::string& Folder, const std::atomic<bool>& Stop) const;

 private:
  // Runs 7-Zip with the arguments; its messages, or the refusal.
  std::string Run(const std::string& ArchName, const std::string& Format, const std::vector<std::string>& Arguments,
                  const std::atomic<bool>* Stop) const;
  std::string FProgram;
};

// 7-Zip was ended because the caller asked to stop.
class EExtractStopped : public EArchiveException {
 public:
  using EArchiveException::EArchiveException;
};

// The members of a technical listing ("7zz l -slt -ba"): blocks of
// "Key = value" lines, one block a member. For the fuzz target and tests.
std::vector<TArchiveMember> ParseSevenZipListing(const std::string& Text);

}  // namespace zavek
