#include "reports/Report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "reports/TemplateReport.h"

namespace zavek {

namespace {

constexpr std::string_view kFileNames[3][6] = {
    {"ProtocolDM.txt", "ProtocolDMP@.txt", "ProtocolDMP@.txt", "ProtocolDMP@.txt", "ProtocolDMP@.txt",
     "ProtocolDMP@.txt"},
    {"ProtocolSP.txt", "ProtocolSPP@.txt", "ProtocolSPP@.txt", "ProtocolSPP@.txt", "ProtocolSPP@.txt",
     "ProtocolSPP@.txt"},
    {"ProtocolDV.txt", "ProtocolDVP@.txt", "ProtocolDVP@.txt", "ProtocolDVP@.txt", "ProtocolDVP@.txt",
     "ProtocolDVP@.txt"},
};

constexpr std::string_view kTemplateNames[6] = {"logtempl.dat",   "logtemplp1.dat", "logtemplp2.dat",
                                                "logtemplp3.dat", "logtemplp4.dat", "logtemplp5.dat"};

// Closes the descriptor on every path.
struct TFd {
  int Fd;
  ~TFd() {
    if (Fd >= 0) ::close(Fd);
  }
};

[[noreturn]] void RaiseFileError(const char* what, const std::string& path) {
  throw Exception(std::string(what) + " \"" + path + "\": " + std::strerror(errno));
}

void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileError("Cannot write", path);
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
}

// The line to patch: where it starts and how long it is without its break.
struct TLineSpot {
  int64_t Offset = -1;
  int64_t Length = 0;
};

// Reads only the head of the file: the line is looked for among the first
// lines, and an appendix may run to many megabytes.
TLineSpot FindLine(int fd, std::string_view Marker, int LineLimit, const std::string& path) {
  std::string head;
  int breaks = 0;
  char buffer[64 * 1024];
  for (int64_t pos = 0; breaks <= LineLimit;) {
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, pos);
    if (n < 0) {
      if (errno == EINTR) continue;
      RaiseFileError("Cannot read", path);
    }
    if (n == 0) break;
    head.append(buffer, static_cast<size_t>(n));
    for (ssize_t i = 0; i < n; ++i) breaks += buffer[i] == '\n';
    pos += n;
  }
  // A line ends at CR, LF or CR LF, the last one also at the end of the file.
  const bool whole = breaks <= LineLimit;  // the loop stopped at the end of the file
  size_t at = 0;
  for (int line = 0; line < LineLimit && at < head.size(); ++line) {
    size_t end = head.find_first_of("\r\n", at);
    if (end == std::string::npos) {
      if (!whole) return {};
      end = head.size();
    }
    if (std::string_view(head).substr(at, end - at).find(Marker) != std::string_view::npos)
      return {static_cast<int64_t>(at), static_cast<int64_t>(end - at)};
    at = end + (head[end] == '\r' && end + 1 < head.size() && head[end + 1] == '\n' ? 2 : 1);
  }
  return {};
}

}  // namespace

std::string_view ReportFileNamePattern(enumLogLevel Level, enumReportPartKinds Kind) {
  if (Level > llDEVELOPER || Kind > rpkPart5) throw Exception("Unknown protocol level or appendix kind");
  return kFileNames[Level][Kind];
}

std::string_view ReportTemplateName(enumReportPartKinds Kind) {
  if (Kind > rpkPart5) throw Exception("Unknown appendix kind");
  return kTemplateNames[Kind];
}

std::string ExpandPartMarker(std::string_view Pattern, int64_t Number) {
  const std::string number = std::to_string(Number);
  std::string out;
  for (char c : Pattern) {
    if (c == '@')
      out += number;
    else
      out += c;
  }
  return out;
}

bool PatchLine(const std::string& FileName, std::string_view Marker, std::string_view NewText, int LineLimit) {
  TFd file{::open(FileName.c_str(), O_RDWR | O_CLOEXEC)};
  if (file.Fd < 0) RaiseFileError("Cannot open", FileName);
  const TLineSpot spot = FindLine(file.Fd, Marker, LineLimit, FileName);
  if (spot.Offset < 0) return false;
  const int64_t newLength = static_cast<int64_t>(NewText.size());
  if (newLength <= spot.Length) {
    std::string text(NewText);
    text.append(static_cast<size_t>(spot.Length - newLength), ' ');
    if (::lseek(file.Fd, spot.Offset, SEEK_SET) < 0) RaiseFileError("Cannot seek", FileName);
    WriteAll(file.Fd, text.data(), text.size(), FileName);
    return true;
  }
  // Writing in place would run over the line break into the next line: the
  // file is copied with the new line into a sibling that replaces it.
  TAtomicFile copy(FileName);
  std::string buffer(1 << 20, '\0');
  auto copyRange = [&](int64_t from, int64_t to) {
    while (to < 0 || from < to) {
      size_t want = buffer.size();
      if (to >= 0) want = std::min<int64_t>(static_cast<int64_t>(want), to - from);
      const ssize_t n = ::pread(file.Fd, buffer.data(), want, from);
      if (n < 0) {
        if (errno == EINTR) continue;
        RaiseFileError("Cannot read", FileName);
      }
      if (n == 0) break;
      copy.Write(std::string_view(buffer.data(), static_cast<size_t>(n)));
      from += n;
    }
  };
  copyRange(0, spot.Offset);
  copy.Write(NewText);
  copyRange(spot.Offset + spot.Length, -1);
  copy.Commit();
  return true;
}

bool LoadProtocolTemplate(TMDReport& Report, const std::string& FileName) {
  std::string text;
  if (IsExistingFile(FileName)) {
    const std::string bytes = ReadWholeFile(FileName);
    // The lines joined by CR LF: a break at the very end ends the last line
    // and adds nothing.
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c != '\r' && c != '\n') {
        text += c;
        continue;
      }
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      if (i + 1 < bytes.size()) text += "\r\n";
    }
  }
  Report.LoadReportText(std::move(text));
  return true;
}

bool CheckProtocolTemplateFile(const std::string& FileName) {
  TMDReport report;
  return LoadProtocolTemplate(report, FileName);
}

bool ValidateFixedMessage(enumErrorMsgPrefix Prefix, const TProtocolSwitches& Switches) {
  return Switches.NesootvOn || Prefix == empNesootv || Prefix == empNesootvS || Switches.WarnOn ||
         Prefix == empPredupr || Prefix == empPreduprS || Switches.InformOn || Prefix == empInformation;
}

}  // namespace zavek
