#pragma once
// One file of the viewer, mapped and never read whole: a sparse index of its
// lines (the start of every N-th line, filled as far as it has been needed),
// a line decoded from the file's encoding only when it is shown, and the
// searches over the mapped bytes. Long work (indexing, searching) reports
// its progress and stops when the progress answers false, so a caller can
// run it on a worker and cancel it.
//
//   TTextDocument doc(path);                      // "Ошибка доступа к %s: %s"
//   doc.SetEncoding(TViewEncoding::Ansi);
//   int64_t line = doc.LineOf(doc.Find("ИТОГО", 0, {}, nullptr).Offset);
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zavek::lantern {

enum class TViewEncoding { Ansi, Oem, Koi8, Utf8, Utf16LE, Utf16BE };

// Answers whether to go on; Current and Maximum are byte positions, Row the
// lines counted so far while lines are counted, -1 while text is searched.
using TViewProgress = std::function<bool(int64_t Current, int64_t Maximum, int64_t Row)>;

struct TFindOptions {
  bool CaseSens = false;
  bool WholeWords = false;
  bool Backward = false;
};

struct TFound {
  enum TKind { Found, NotFound, Cancelled };
  TKind Kind = NotFound;
  int64_t Offset = -1;  // the match's first byte
  int64_t Length = 0;   // in bytes
};

class TTextDocument {
 public:
  explicit TTextDocument(const std::string& Path, int64_t CheckpointEvery = 4096);
  ~TTextDocument();
  TTextDocument(const TTextDocument&) = delete;
  TTextDocument& operator=(const TTextDocument&) = delete;

  const std::string& Path() const { return FPath; }
  int64_t Size() const { return FSize; }
  std::string_view Bytes() const { return {FData, static_cast<size_t>(FSize)}; }

  void SetEncoding(TViewEncoding Encoding);
  TViewEncoding Encoding() const { return FEncoding; }
  // A file with a zero byte in its first block that is not UTF-16 is shown
  // as hexadecimal rows of 16 bytes.
  bool IsHex() const { return FHex; }

  // ---- Lines (a line ends with LF; a CR before it is not shown)
  // The number of lines; counts them all on first use.
  int64_t LineCount(const TViewProgress& Progress = nullptr);
  // The first byte of the line, -1 beyond the end, -2 when cancelled.
  int64_t LineStart(int64_t Line, const TViewProgress& Progress = nullptr);
  // The line that holds the byte.
  int64_t LineOf(int64_t Offset);
  // The line as UTF-8 (malformed bytes as U+FFFD), at most MaxBytes of it;
  // with NonPrinting, tabs, blanks and the line end are shown as signs.
  std::string LineText(int64_t Line, bool NonPrinting = false, size_t MaxBytes = 1 << 16);

  // ---- Searching
  // The text (UTF-8) in the file's encoding, from the byte From on (or
  // before it, backwards).
  TFound Find(const std::string& Text, int64_t From, const TFindOptions& Options, const TViewProgress& Progress);
  // The bytes as they stand (already in the file's encoding).
  TFound FindBytes(std::string_view Needle, int64_t From, const TFindOptions& Options,
                   const TViewProgress& Progress);
  // The text in the file's encoding, and bytes of the file as UTF-8.
  std::string Encode(const std::string& Utf8) const;
  std::string Decode(std::string_view Bytes) const;

 private:
  bool IndexTo(int64_t Line, int64_t Offset, const TViewProgress& Progress);
  int64_t ScanLines(int64_t From, int64_t Lines, int64_t Limit) const;
  int UnitSize() const;
  bool IsWordByte(int64_t Offset) const;

  std::string FPath;
  int FHandle = -1;
  char* FData = nullptr;
  int64_t FSize = 0;
  TViewEncoding FEncoding = TViewEncoding::Ansi;
  bool FHex = false;
  unsigned char FFold[256];
  bool FWord[256];

  int64_t FEvery;
  std::vector<int64_t> FCheckpoints;  // the start of lines 0, N, 2N, ...
  int64_t FIndexedTo = 0;             // bytes scanned
  int64_t FIndexedLines = 0;          // line breaks before FIndexedTo
  bool FComplete = false;
};

// The field-bound search: the message inside the block of a field ("Параметр
// " and the field's name) of a protocol; one hit per block. A miss leaves
// the positions for the caller to ask whether to go round.
class TFieldSearch {
 public:
  TFound Forward(TTextDocument& Doc, const std::string& Message, const std::string& Field);
  TFound Backward(TTextDocument& Doc, const std::string& Message, const std::string& Field);
  // After "go on from the start" (forward) or "from the end" (backward).
  void Restart(const TTextDocument& Doc, bool Backward);
  // After "no" to going round forward.
  void StopForward() { FStartSearch = FStartField; }

 private:
  int64_t FStartSearch = 0, FStartField = 0;
  bool FHasHit = false;
};

}  // namespace zavek::lantern
