// A file of any bytes in the file viewer (first byte: the encoding and the
// checkpoint interval of the line index). Whatever the bytes, every line
// decodes, each line's start maps back to its line, the line count agrees
// with the checkpoints, a UTF-16 line's text holds each of its whole units, a
// case-sensitive search finds what a plain scan finds, and a search that
// ignores case finds those bytes too.
#include <filesystem>
#include <string>

#include "FuzzSupport.h"
#include "TextDocument.h"
#include "platform/FileIO.h"
#include "platform/HostInfo.h"

using namespace zavek;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1 << 16)) return 0;
  static const std::string file = [] {
    const auto f = std::filesystem::temp_directory_path() / ("zavek_fuzz_lines_" + std::to_string(CurrentProcessId()));
    std::filesystem::create_directories(f);
    return (f / "view.txt").string();
  }();
  const std::string_view bytes = fuzz::Bytes(data + 1, size - 1);
  WriteFileAtomic(file, bytes);
  const int every = 1 + (data[0] >> 3);
  lantern::TTextDocument doc(file, every);
  doc.SetEncoding(static_cast<lantern::TViewEncoding>((data[0] & 7) % 6));
  const int64_t lines = doc.LineCount();
  if (lines < 0) fuzz::Fail("counting lines failed without a stop");
  const bool wide = doc.Encoding() == lantern::TViewEncoding::Utf16LE || doc.Encoding() == lantern::TViewEncoding::Utf16BE;
  for (int64_t i = 0; i < lines && i < 200; ++i) {
    const int64_t start = doc.LineStart(i);
    if (start < 0 || start > doc.Size()) fuzz::Fail("a counted line has no start");
    if (doc.LineOf(start) != i) fuzz::Fail("a line's start maps to another line");
    const std::string text = doc.LineText(i, (i & 1) != 0);
    if (wide && !doc.IsHex() && (i & 1) == 0) {
      // Every whole code unit of a UTF-16 line is one character of its
      // text (a broken one a replacement): only the break, the byte-order
      // mark and an odd last byte are left out.
      const int64_t next = doc.LineStart(i + 1);
      int64_t end = next < 0 ? doc.Size() : next;
      end = start + ((end - start) & ~int64_t{1});
      const std::string units = doc.Encode("\n"), cr = doc.Encode("\r"), bom = doc.Encode("\uFEFF");
      std::string_view line = bytes.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
      if (line.size() >= 2 && line.substr(line.size() - 2) == units) {
        line.remove_suffix(2);
        if (line.size() >= 2 && line.substr(line.size() - 2) == cr) line.remove_suffix(2);
      }
      if (i == 0 && line.substr(0, 2) == bom) line.remove_prefix(2);
      if (doc.Encode(text).size() != line.size()) fuzz::Fail("a UTF-16 line's text lost a character");
    }
  }
  // An empty file counts no line, yet its view shows one empty line at 0.
  if (doc.LineStart(lines) != -1 && !doc.IsHex() && doc.Size() > 0) fuzz::Fail("a line past the count has a start");
  // A needle from the middle, and the first three bytes: an odd needle ends
  // in half a UTF-16 unit.
  auto search = [&](const std::string& needle) {
    const lantern::TFound f = doc.FindBytes(needle, 0, {true, false, false}, nullptr);
    size_t expected = bytes.find(needle);
    // UTF-16 matches start on a code unit.
    while (wide && expected != std::string_view::npos && expected % 2) expected = bytes.find(needle, expected + 1);
    const int64_t want = expected == std::string_view::npos ? -1 : static_cast<int64_t>(expected);
    if ((f.Kind == lantern::TFound::Found ? f.Offset : -1) != want) fuzz::Fail("the search disagrees with a plain scan");
    // Ignoring case, the same bytes match too: forwards no later, and
    // backwards from the end at all.
    if (want >= 0) {
      const lantern::TFound blind = doc.FindBytes(needle, 0, {false, false, false}, nullptr);
      if (blind.Kind != lantern::TFound::Found || blind.Offset > want) fuzz::Fail("ignoring case missed exact bytes");
      const lantern::TFound back = doc.FindBytes(needle, doc.Size(), {false, false, true}, nullptr);
      if (back.Kind != lantern::TFound::Found || back.Offset < want)
        fuzz::Fail("ignoring case backwards missed exact bytes");
    }
  };
  if (bytes.size() >= 4) {
    search(std::string(bytes.substr(bytes.size() / 2, 2)));
    search(std::string(bytes.substr(0, 3)));
  }
  return 0;
}
