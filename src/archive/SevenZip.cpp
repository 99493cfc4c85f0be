#include "archive/SevenZip.h"

#include <cstdlib>

#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/PrivateFolder.h"
#include "platform/Process.h"
#include "platform/StrFormat.h"
#include "platform/SystemError.h"

namespace zavek {

namespace {

// How often a running 7-Zip is asked whether it ended, so that a stop is
// seen while it unpacks.
constexpr int kStopCheckMs = 100;

std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// 7-Zip's own reasons in its messages: the lines that name an error, and
// the lines of its "ERRORS:" blocks.
std::string Reasons(const std::string& messages) {
  std::string reasons;
  bool inBlock = false;
  for (const std::string& raw : Lines(messages)) {
    const std::string line = Trimmed(raw);
    if (line.empty()) {
      inBlock = false;
      continue;
    }
    if (line == "ERRORS:") {
      inBlock = true;
      continue;
    }
    const bool named = line.rfind("ERROR:", 0) == 0 || line.rfind("Open ERROR:", 0) == 0;
    if (!inBlock && !named) continue;
    if (reasons.find(line) != std::string::npos) continue;
    if (!reasons.empty()) reasons += "; ";
    reasons += line;
  }
  return reasons;
}

}  // namespace

std::vector<TArchiveMember> ParseSevenZipListing(const std::string& Text) {
  std::vector<TArchiveMember> members;
  TArchiveMember member;
  bool open = false;
  for (const std::string& raw : Lines(Text)) {
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t eq = line.find(" = ");
    if (eq == std::string::npos) {
      if (Trimmed(line).empty() && open) {
        members.push_back(member);
        member = {};
        open = false;
      }
      continue;
    }
    const std::string key = line.substr(0, eq);
    const std::string value = line.substr(eq + 3);
    if (key == "Path") {
      if (open) members.push_back(member);
      member = {};
      member.Name = value;
      open = true;
    } else if (!open) {
      continue;
    } else if (key == "Folder") {
      if (value == "+") member.Kind = TMemberKind::Folder;
    } else if (key == "Size" && !value.empty()) {
      char* end = nullptr;
      const long long size = std::strtoll(value.c_str(), &end, 10);
      if (end && *end == '\0' && size >= 0) {
        member.Size = size;
        member.HasSize = true;
      }
    } else if (key == "Attributes") {
      // The Unix mode stands after the Windows letters: a link or device
      // is no file to unpack.
      const size_t mode = value.find_last_of(' ');
      const char type = mode == std::string::npos ? '\0' : value[mode + 1];
      if (member.Kind != TMemberKind::Folder && type != '\0' && type != '-') member.Kind = TMemberKind::Other;
    }
  }
  if (open) members.push_back(member);
  return members;
}

std::string TSevenZip::Run(const std::string& ArchName, const std::string& Format,
                           const std::vector<std::string>& Arguments, const std::atomic<bool>* Stop) const {
  if (!IsRegularFile(FProgram))
    throw EArchiveException(StrFormat("Архивный файл \"%s\" в формате %s не может быть прочитан: архиватор 7-Zip "
                                      "(%s) не установлен.",
                                      ArchName.c_str(), Format.c_str(), FProgram.c_str()));
  TPrivateTempFolder messages("zavek-7z");
  TChildProcessOptions options;
  options.OutputFile = messages.Path() + "7zz.out";
  options.NoInput = true;
  options.EndsWithStarter = true;
  // Names in UTF-8, as the program keeps them.
  options.Environment = {"LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  int status = 0;
  try {
    TChildProcess child(FProgram, Arguments, options);
    while (!child.WaitFor(kStopCheckMs)) {
      if (Stop && Stop->load()) {
        child.Kill(255);
        throw EExtractStopped(StrFormat("Извлечение файла из архива %s было прервано пользователем.",
                                        ArchName.c_str()));
      }
    }
    status = child.ExitCode();
  } catch (const ESystemError& e) {
    throw EArchiveException(StrFormat("Архиватор 7-Zip не запущен для файла \"%s\": %s", ArchName.c_str(), e.what()));
  }
  std::string text = ReadWholeFile(options.OutputFile);
  // 1 is 7-Zip's warning (data after the archive's end and the like): what
  // it listed or wrote stands, and a member it did not write is missed by
  // the caller's own check.
  if (status == 0 || status == 1) return text;
  const std::string reasons = Reasons(text);
  if (reasons.find("Cannot open the file as") != std::string::npos || reasons.find("Is not archive") != std::string::npos)
    throw EArchiveException(StrFormat("Не поддерживаемй архив \"%s\"", ArchName.c_str()));
  throw EArchiveDamaged(StrFormat("Архивный файл \"%s\" повреждён: %s", ArchName.c_str(),
                                  reasons.empty() ? StrFormat("код завершения 7-Zip %d", status).c_str()
                                                  : reasons.c_str()));
}

std::vector<TArchiveMember> TSevenZip::List(const std::string& ArchName, const std::string& Format) const {
  // "-t" names the format, so that bytes of another one are refused rather
  // than read as whatever 7-Zip takes them for.
  const std::string text = Run(ArchName, Format, {"l", "-slt", "-ba", "-t" + Format, "--", ArchName}, nullptr);
  return ParseSevenZipListing(text);
}

void TSevenZip::Unpack(const std::string& ArchName, const std::string& Format, const std::string& MemberName,
                       const std::string& Folder, const std::atomic<bool>& Stop) const {
  // "-spd": the member's name is a name, not a pattern.
  Run(ArchName, Format, {"x", "-y", "-bd", "-spd", "-t" + Format, "-o" + Folder, "--", ArchName, MemberName}, &Stop);
}

}  // namespace zavek
