#include "services/Depersonalize.h"

#include <vector>

#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Regex.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

bool Undepersonalized() { return GetAppParams().LogUndepSave; }

// The patterns are written here in UTF-8 and compiled as windows-1251 bytes,
// so the Cyrillic ranges are the code page's letters.
TRegex Compile(std::string_view utf8) { return TRegex(Utf8ToCp1251(utf8)); }

// A file name of the exchange formats whose whole name but the last
// character is masked.
const TRegex& ExchangeFileName() {
  static const TRegex re = Compile(
      "(LSOZ|LSOs|LSOp|Clnt|CtBk)_[0-9]{4}_[0-9]{4}_F[0-9]{8}_L[0-9]{8}_C[0-9]{8}_[0-9]{3,4}(_(UTF|WIN))?\\.xml");
  return re;
}

// A file name with an optional drive and folders (Windows form), or with an
// optional root and folders (POSIX form, the root at the start of the text
// or after a blank, quote, bracket or "="); then the name's characters, a
// dot and a short extension, and the one character after it (not "(") or
// the end of the text.
constexpr std::string_view kNameTail =
    "([а-яА-ЯёЁa-zA-Z0-9 #%@$&'\\+\\(\\),\\-\\.;=\\[\\]^_`\\{\\}~])+\\.[a-zA-Z_-]{1,6}((\\b[^\\(])|(\\Z))";
const TRegex& WindowsFileName() {
  static const TRegex re = Compile("(([a-zA-Z]:\\\\)([^\\r\\n\"*?<>]*\\\\)*)?" + std::string(kNameTail));
  return re;
}
const TRegex& PosixFileName() {
  static const TRegex re =
      Compile("((?<![^\\s\"'(\\[=])/([^\\r\\n\"*?<>]*/)*)?" + std::string(kNameTail));
  return re;
}
// A drive or root and folders, ending with a delimiter.
const TRegex& WindowsFolder() {
  static const TRegex re = Compile("([a-zA-Z]:)(\\\\[^\\r\\n\"*?<>]+)\\\\");
  return re;
}
const TRegex& PosixFolder() {
  static const TRegex re = Compile("(?<![^\\s\"'(\\[=])(/[^\\r\\n\"*?<>]+)/");
  return re;
}

// The program's own files: their names are never masked.
constexpr std::string_view kServiceFileMasks[] = {
    "*.dll",          "*.dat",           "*.exe",           "Errors.info",        "ZAVEK*.LOG",
    "OperationModes.xml", "Project.xml", "ReestrQuery.xml", "WorkMetadata.cfg",   "4927U.cfg",
    "4927UMSSQL.cfg", "Default.cfg",     "DefaultMSSQL.cfg", "DefaultORACLE.cfg", "F101_KO.cfg",
    "LSOp.xsd",       "LSOs.xsd",        "LSOZ.xsd",        "STL.xsd",            "F202_R.txt",
    "GLMX.txt",       "readme.txt",      "ManualDoc.html",  "OutInfo.xml",        "Protocol*.txt",
    "Protocol*_index.xls", "attach*.html", "CurrCDInfo.xml", "FullCDInfo.xml",    "FullMetadata.cfg",
    "MD.xml",
};
static_assert(std::size(kServiceFileMasks) == 31);

bool IsTrailingPunctuation(char c) {
  switch (c) {
    case '\t': case '\n': case '\v': case '\f': case '\r': case '\'': case '"': case '.': case ',': case ' ':
    case ']': case ')':
      return true;
    default:
      return false;
  }
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += with.size())
    text.replace(at, what.size(), with);
}

// Every match of the pattern in the unchanged message replaces all its
// occurrences in the working text by mask(match).
template <class F>
void MaskMatches(const TRegex& re, std::string_view message, std::string& work, F&& mask) {
  thread_local TRegexMatch m;
  for (size_t at = 0; at < message.size() && re.Search(message, at, m);) {
    const std::string_view found = m.Group(0);
    if (!found.empty()) ReplaceAll(work, found, mask(found));
    at = m.End(0) > m.Start(0) ? m.End(0) : m.Start(0) + 1;
  }
}

std::string MaskEveryChar(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = DepersonalizeChar(c);
  return out;
}

}  // namespace

char DepersonalizeChar(char c) {
  if (Undepersonalized()) return c;
  const unsigned char b = static_cast<unsigned char>(c);
  if (b >= '0' && b <= '9') return '0';
  if (b >= 'A' && b <= 'Z') return 'Z';
  if (b >= 'a' && b <= 'z') return 'z';
  if (b >= 0xC0 && b <= 0xDF) return '\xC4';  // А-Я -> Д
  if (b >= 0xE0) return '\xE4';               // а-я -> д
  return c;
}

bool MatchesNameMask(std::string_view s, std::string_view mask) {
  if (s.empty() && mask.empty()) return true;
  const bool sStar = s.find('*') != std::string_view::npos, mStar = mask.find('*') != std::string_view::npos;
  if (!sStar && !mStar) return s.size() <= mask.size() && AsciiSameText(s, mask.substr(0, s.size()));
  if (s == "*" || mask == "*") return true;
  auto split = [](std::string_view t) {
    const size_t star = t.find('*');
    return star == std::string_view::npos ? std::pair{t, std::string_view()}
                                          : std::pair{t.substr(0, star), t.substr(star + 1)};
  };
  auto contains = [](std::string_view a, std::string_view b) {
    return a.find(b) != std::string_view::npos || b.find(a) != std::string_view::npos;
  };
  const auto [sHead, sTail] = split(s);
  const auto [mHead, mTail] = split(mask);
  if (!sHead.empty() && !mHead.empty() && !contains(sHead, mHead)) return false;
  if (!sTail.empty() && !mTail.empty() && !contains(sTail, mTail)) return false;
  return true;
}

bool IsProgramServiceFile(std::string_view name, std::string_view ext) {
  const std::string full = std::string(name) + std::string(ext);
  for (std::string_view mask : kServiceFileMasks) {
    if (full.size() >= mask.size() && AsciiSameText(std::string_view(full).substr(0, mask.size()), mask)) return true;
    const size_t firstDot = mask.find('.'), lastDot = mask.rfind('.');
    if (MatchesNameMask(name, mask.substr(0, firstDot)) && MatchesNameMask(ext, mask.substr(lastDot))) return true;
  }
  return false;
}

std::string DepersonalizeFileName(std::string_view fileName) {
  if (Undepersonalized()) return std::string(fileName);
  size_t split = 0;
  for (size_t i = 0; i < fileName.size(); ++i)
    if (fileName[i] == '\\' || fileName[i] == '/' || fileName[i] == ':') split = i + 1;
  const std::string_view folder = fileName.substr(0, split);
  std::string name(fileName.substr(split)), after;
  size_t start = 1;  // 1-based first masked position
  thread_local TRegexMatch m;
  if (!ExchangeFileName().Search(name, 0, m)) {
    start = 2;
    if (!name.empty() && IsTrailingPunctuation(name.back())) {
      after = name.back();
      name.pop_back();
    }
  }
  std::string ext;
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) {
    ext = name.substr(dot);
    name.resize(dot);
  }
  if (!IsProgramServiceFile(name, ext))
    for (size_t i = start - 1; i + 1 < name.size(); ++i) name[i] = DepersonalizeChar(name[i]);
  return MaskEveryChar(folder) + name + ext + after;
}

bool MayHoldPath(std::string_view message) {
  return message.find(":\\") != std::string_view::npos || message.find('/') != std::string_view::npos;
}

std::string DepersonalizeLogText(std::string_view message) {
  std::string work(message);
  if (Undepersonalized()) return work;
  const bool windows = message.find(":\\") != std::string_view::npos;
  const bool posix = message.find('/') != std::string_view::npos;
  if (windows) MaskMatches(WindowsFileName(), message, work, DepersonalizeFileName);
  if (posix) MaskMatches(PosixFileName(), message, work, DepersonalizeFileName);
  if (windows) MaskMatches(WindowsFolder(), message, work, MaskEveryChar);
  if (posix) MaskMatches(PosixFolder(), message, work, MaskEveryChar);
  return work;
}

}  // namespace zavek
