/*
 * Reads and writes the binary property format: a signature, a packed number, then the root
 * directory. A directory is a 4-byte distance R, its content (data blocks and nested directories)
 * and a table naming its items. When writing, blocks are appended at the base stream's position
 * while item records gather in memory; Close then fills in R and appends the table. When reading,
 * LoadDirectory follows R to the table and checks the records once, and the Read methods rely on
 * that check. FCurrentStackElement holds the open directory, FStack its parents.
 */
#include "Common/propstream/PropertyStreamBinary.h"

#include <cmath>
#include <cstring>

#include "Common/propstream/StringPack.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/ProgramLog.h"

namespace zavek {

namespace {

constexpr size_t kSignatureSize = 16;
// Directories open below the root at most; deeper nesting is refused as
// damage, so that a copy of a hostile stream never runs out of stack.
constexpr int32_t kMaxLevel = 256;

void Put(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
template <class T>
void PutLE(std::string& out, T v) {
  // Copies the value as it lies in memory, so the little-endian result rests on a little-endian
  // processor.
  Put(out, &v, sizeof v);
}

// Fixed payload sizes by kind; -1 for the kinds with a packed part and for
// kinds this format does not know.
int FixedPayload(uint8_t kind) {
  // Each size is what the matching Write method puts after the kind byte: pikIDXYZ is a 4-byte
  // identifier plus three 8-byte floats, 4 + 24 = 28. CheckRecord measures stored records by these
  // numbers and the Read methods then copy without a further test, so a changed payload needs its
  // size changed here too.
  switch (kind) {
    case pikDirectory: case pikInteger: return 4;
    case pikBinary: case pikDouble: case pikDate: case pikInt64: case pikXYint: return 8;
    case pikBoolean: return 1;
    case pikGUID: case pikXY: return 16;
    case pikXYZ: return 24;
    case pikXYZM: return 32;
    case pikIDXY: return 20;
    case pikIDXYZ: return 28;
    case pikIDXYZM: return 36;
    default: return -1;
  }
}

// A bounded cursor over a record: a read past its area is damage at the
// table's position.
struct TCursor {
  const char* P;
  size_t N;
  size_t At;
  int64_t Where;  // reported position

  const char* Take(size_t n) {
    if (n > N - At) RaisePropertyStreamDamaged(Where);
    const char* p = P + At;
    At += n;
    return p;
  }
  template <class T>
  T Get() {
    T v;
    std::memcpy(&v, Take(sizeof v), sizeof v);
    return v;
  }
  uint32_t Packed() { return UnpackInteger(std::string_view(P, N), At, Where); }
};

// A position and byte count that must lie inside the directory's content.
void CheckSpan(uint32_t pos, uint64_t count, int64_t from, int64_t to, int64_t where) {
  // The sum is formed in 64 bits: position 0xFFFFFFF0 with count 0x20 would wrap to 0x10 in 32
  // bits and could pass the upper test.
  if (static_cast<int64_t>(pos) < from || static_cast<int64_t>(pos) + static_cast<int64_t>(count) > to)
    RaisePropertyStreamDamaged(where);
}

}  // namespace

// ---- Packed integers

std::string PackInteger(uint32_t v) {
  if (v > MaxPackedInteger) throw Exception("Слишком большое число для упаковки");
  // Groups of seven bits, highest first; the top bit of a byte says that another follows. 300 is
  // 0x12C: 300 >> 7 gives 2, written as 0x82, then 300 & 0x7F gives 0x2C. Four bytes is the
  // longest form.
  std::string out;
  if (v >= 0x200000) out.push_back(static_cast<char>((v >> 21) | 0x80));
  if (v >= 0x4000) out.push_back(static_cast<char>(((v >> 14) & 0x7F) | 0x80));
  if (v >= 0x80) out.push_back(static_cast<char>(((v >> 7) & 0x7F) | 0x80));
  out.push_back(static_cast<char>(v & 0x7F));
  return out;
}

// Reverses PackInteger and moves pos past the number: 0x82 0x2C gives (2 << 7) | 0x2C = 300. base
// just shifts the reported position, for callers that hold a piece of the stream. Running out of
// bytes, or a fourth byte with its top bit still set, is damage reported at the number's first
// byte.
uint32_t UnpackInteger(std::string_view bytes, size_t& pos, int64_t base) {
  const size_t first = pos;
  uint32_t a = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos >= bytes.size()) RaisePropertyStreamDamaged(base + static_cast<int64_t>(first));
    const auto b = static_cast<unsigned char>(bytes[pos++]);
    if ((b & 0x80) == 0) return (a << 7) | b;
    a = (a << 7) | (b & 0x7F);
  }
  RaisePropertyStreamDamaged(base + static_cast<int64_t>(first));
}

// ---- A directory's table

class TPropertyStreamTable {
 public:
  explicit TPropertyStreamTable(bool writing) : FWritingMode(writing) {}

  bool FWritingMode;
  // Counts each Add, repeated names included; Load compares the stored number with the names it
  // parsed.
  int32_t FCount = 0;
  std::string FStream;  // the record area
  // Each name carries the offset of its record in FStream, not a pointer, because FStream may move
  // in memory as it grows.
  TStringPack FList{true, true};
  // Reading mode: where the directory's blocks may lie (after its R field,
  // before its table).
  int64_t ContentFrom = 0;
  int64_t ContentTo = 0;
  int64_t TablePosition = 0;

  // The record of a name: the first one written under it.
  const char* Find(const std::u16string& name) const {
    TPackNode node = FList.FindNode(name);
    if (!node) return nullptr;
    // FindNode may land on any of several equal names, hence the walk back. The pointer returned
    // below leads into FStream and holds only until the next Add or until the table is dropped.
    for (TPackNode p = FList.PrevNode(node); p && FList.NodeValue(p) == name; p = FList.PrevNode(p)) node = p;
    return FStream.data() + PackObjectValue(FList.NodeObject(node));
  }

  void Add(const std::u16string& name, uint8_t kind, std::string_view payload) {
    if (FixedPayload(kind) < 0 && kind != pikString && kind != pikImage && kind != pikWideString)
      throw EPropertyStream("Неизвестный формат данных в потоке");
    const size_t offset = FStream.size();
    FStream.push_back(static_cast<char>(kind));
    FStream.append(payload);
    FList.AddObject(name, PackObjectOf(offset), true);
    ++FCount;
  }

  std::string Save() const {
    // Layout: item count, length of the names text, the text, offset width, one offset per name,
    // length of the record area, the area. An empty directory is just two zero bytes, and Load
    // stops after them likewise.
    std::string out = PackInteger(static_cast<uint32_t>(FCount));
    const std::string names = FCount == 0 ? std::string() : Utf16ToCp1251(FList.CommaText());
    out += PackInteger(static_cast<uint32_t>(names.size()));
    if (names.empty()) return out;
    out += names;
    uintptr_t largest = 0;
    for (TPackNode n = FList.FirstNode(); n; n = FList.NextNode(n))
      largest = std::max(largest, PackObjectValue(FList.NodeObject(n)));
    // One width serves all offsets, chosen by the largest: 255 fits one byte, 300 makes every
    // offset take two.
    const uint8_t w = largest < 256 ? 1 : largest < 65536 ? 2 : 4;
    out.push_back(static_cast<char>(w));
    for (TPackNode n = FList.FirstNode(); n; n = FList.NextNode(n)) {
      const auto offset = static_cast<uint32_t>(PackObjectValue(FList.NodeObject(n)));
      Put(out, &offset, w);  // little-endian: the low bytes first
    }
    out += PackInteger(static_cast<uint32_t>(FStream.size()));
    out += FStream;
    return out;
  }

  // Reads the table at the stream's position; it must end by limit.
  void Load(TByteStream& stream, int64_t limit) {
    const int64_t at = stream.Position();
    TablePosition = at;
    if (limit < at) RaisePropertyStreamDamaged(at);
    // N, L and W come first; read what the limit allows of the head, then the rest.
    auto readBytes = [&](int64_t from, int64_t count) {
      // Tested before the buffer is made, so a damaged length cannot demand more memory than the
      // bytes left up to limit.
      if (count < 0 || count > limit - from) RaisePropertyStreamDamaged(from);
      std::string bytes(static_cast<size_t>(count), '\0');
      stream.Seek(from, TSeekOrigin::soBeginning);
      stream.ReadExact(bytes.data(), bytes.size());
      return bytes;
    };
    std::string head = readBytes(at, std::min<int64_t>(8, limit - at));
    size_t pos = 0;
    const uint32_t n = UnpackInteger(head, pos, at);
    const uint32_t l = UnpackInteger(head, pos, at);
    FCount = static_cast<int32_t>(n);
    if (l == 0) {
      if (n != 0) RaisePropertyStreamDamaged(at);
      return;
    }
    int64_t cur = at + static_cast<int64_t>(pos);
    const std::string names = readBytes(cur, l);
    cur += l;
    TStringPack parsed(true, false);
    parsed.SetCommaText(Cp1251ToUtf16(names));
    // Names and offsets are paired by position below, so more names than n would read past the end
    // of the offsets.
    if (static_cast<uint32_t>(parsed.Count()) != n) RaisePropertyStreamDamaged(at);
    const std::string wb = readBytes(cur, 1);
    const auto w = static_cast<uint8_t>(wb[0]);
    if (w != 1 && w != 2 && w != 4) throw EPropertyStream("Неизвестный формат данных в потоке");
    ++cur;
    const std::string offsets = readBytes(cur, static_cast<int64_t>(n) * w);
    cur += static_cast<int64_t>(n) * w;
    head = readBytes(cur, std::min<int64_t>(4, limit - cur));
    pos = 0;
    const uint32_t d = UnpackInteger(head, pos, cur);
    cur += static_cast<int64_t>(pos);
    FStream = readBytes(cur, d);
    // The names come back in the order they were written, which is the pack's.
    size_t i = 0;
    for (TPackNode p = parsed.FirstNode(); p; p = parsed.NextNode(p), ++i) {
      // Starts at zero because only the low w bytes are copied; bytes 2C 01 with w = 2 give 300.
      uint32_t offset = 0;
      std::memcpy(&offset, offsets.data() + i * w, w);
      CheckRecord(offset, at);
      FList.AddObject(parsed.NodeValue(p), PackObjectOf(offset), true);
    }
  }

 private:
  // A record must lie inside the area and name its blocks inside the
  // directory's content, so that no read leaves either.
  void CheckRecord(uint32_t offset, int64_t where) const {
    TCursor c{FStream.data(), FStream.size(), offset, where};
    // Comes before the first Get, since Take subtracts At from N and an offset beyond the area
    // would make that difference wrap.
    if (offset >= FStream.size()) RaisePropertyStreamDamaged(where);
    const auto kind = c.Get<uint8_t>();
    switch (kind) {
      case pikDirectory: CheckSpan(c.Get<uint32_t>(), 4, ContentFrom, ContentTo, where); return;
      case pikBinary: {
        const auto p = c.Get<uint32_t>();
        CheckSpan(p, c.Get<uint32_t>(), ContentFrom, ContentTo, where);
        return;
      }
      case pikString: c.Take(c.Packed()); return;
      case pikWideString: c.Take(static_cast<size_t>(c.Packed()) * 2); return;
      case pikImage: {
        // Same order as WriteImage: position, a number that ReadImage skips, byte count, width,
        // height. Unused ones are still unpacked so that a record cut short is found here.
        const auto p = c.Get<uint32_t>();
        c.Packed();
        const uint32_t count = c.Packed();
        c.Packed();
        c.Packed();
        CheckSpan(p, count, ContentFrom, ContentTo, where);
        return;
      }
      default: {
        const int size = FixedPayload(kind);
        if (size < 0) RaisePropertyStreamDamaged(where);
        c.Take(static_cast<size_t>(size));
      }
    }
  }
};

// ---- TPropertyStreamBinary

TPropertyStreamBinary::TPropertyStreamBinary(TByteStream& stream, std::string streamType,
                                             std::unique_ptr<TByteStream> owned)
    : TPropertyStream(std::move(streamType)), FOwned(std::move(owned)), FBaseStream(stream) {
  // IsValidStream puts the position back, so the seek below counts from the signature's start. In
  // a new stream starting at 0 the signature fills bytes 0 to 15, the packed 0 is byte 16 and the
  // root directory begins at 17.
  if (IsValidStream(FBaseStream, {})) {
    const int64_t at = FBaseStream.Seek(static_cast<int64_t>(kSignatureSize), TSeekOrigin::soCurrent);
    char head[4] = {};
    const size_t got = FBaseStream.Read(head, sizeof head);
    size_t pos = 0;
    UnpackInteger(std::string_view(head, got), pos, at);  // the version: not used
    FPositionOfRootDirectory = at + static_cast<int64_t>(pos);
    OpenRoot();
  } else {
    FBaseStream.Write(PropertyStreamBinarySignature, kSignatureSize);
    FBaseStream.Write(PackInteger(0));
    FPositionOfRootDirectory = FBaseStream.Position();
    StartNewRoot();
  }
}

// CloseAll relies on the virtual Close, so it must run here while this class is still whole.
// Exceptions are caught because one leaving a destructor ends the program.
TPropertyStreamBinary::~TPropertyStreamBinary() {
  try {
    CloseAll();
  } catch (...) {
    // A stream that cannot be finished is left as it is.
    LogDroppedFailure("Ошибка при завершении потока свойств.");
  }
}

bool TPropertyStreamBinary::IsValidStream(TByteStream& stream, std::string_view) {
  try {
    const int64_t pos = stream.Position();
    char g[kSignatureSize];
    const size_t got = stream.Read(g, sizeof g);
    stream.Seek(pos, TSeekOrigin::soBeginning);
    return got == kSignatureSize && std::memcmp(g, PropertyStreamBinarySignature, kSignatureSize) == 0;
  } catch (...) {
    // A stream that cannot be read is not of this kind.
    return false;
  }
}

// Stores the distance from the end of the R field to the table. The stream is left just after the
// field, which suits a new directory, whose content begins there, while Close has to seek back.
void TPropertyStreamBinary::WriteR(int64_t at, int64_t value) {
  const auto r = static_cast<int32_t>(value);
  FBaseStream.Seek(at, TSeekOrigin::soBeginning);
  FBaseStream.Write(&r, 4);
}

// Starts an empty root in writing mode. CloseAll comes first because it may still append tables of
// open directories; SetSize then cuts them off with all earlier content, and WriteR leaves the
// stream where new content begins.
void TPropertyStreamBinary::StartNewRoot() {
  CloseAll();
  FBaseStream.SetSize(FPositionOfRootDirectory);
  FCurrentStackElement.Table = std::make_unique<TPropertyStreamTable>(true);
  FCurrentStackElement.DirectoryPosition = FPositionOfRootDirectory;
  WriteR(FPositionOfRootDirectory, 0);
  FLevel = 0;
}

void TPropertyStreamBinary::Clear() { StartNewRoot(); }

// Finds the table through R: with position 17 and R = 10 it is at 17 + 4 + 10 = 31, and the
// content is bytes 21 to 30. The table is loaded aside and installed at the end, so a failure
// leaves FCurrentStackElement as it was.
void TPropertyStreamBinary::LoadDirectory(int64_t position, int64_t contentFrom, int64_t contentTo) {
  // The block and its table lie inside the enclosing content (the whole
  // stream for the root): every level is smaller than the one above.
  if (position < contentFrom || position > contentTo - 4) RaisePropertyStreamDamaged(position);
  FBaseStream.Seek(position, TSeekOrigin::soBeginning);
  int32_t r = 0;
  FBaseStream.ReadExact(&r, 4);
  const int64_t tablePosition = position + 4 + r;
  if (r < 0 || tablePosition >= contentTo) RaisePropertyStreamDamaged(position);
  auto table = std::make_unique<TPropertyStreamTable>(false);
  table->ContentFrom = position + 4;
  table->ContentTo = tablePosition;
  FBaseStream.Seek(tablePosition, TSeekOrigin::soBeginning);
  try {
    table->Load(FBaseStream, contentTo);
  } catch (const EStreamError&) {
    RaisePropertyStreamDamaged(tablePosition);
  }
  FCurrentStackElement.Table = std::move(table);
  FCurrentStackElement.DirectoryPosition = position;
}

// Also the way from writing to reading: CloseAll appends the outstanding tables first, so the size
// asked for afterwards covers them and the root's R is final.
void TPropertyStreamBinary::OpenRoot() {
  CloseAll();
  LoadDirectory(FPositionOfRootDirectory, FPositionOfRootDirectory, FBaseStream.Size());
  FLevel = 0;
}

// Leaves an empty element that the caller must fill at once: CreateDir installs a new table,
// OpenDir a loaded one or, on failure, the parent again.
void TPropertyStreamBinary::Push() {
  FStack.push_back(std::move(FCurrentStackElement));
  FCurrentStackElement = {};
  ++FLevel;
}

TPropertyStreamTable& TPropertyStreamBinary::Writable() {
  if (!FCurrentStackElement.Table || !FCurrentStackElement.Table->FWritingMode)
    throw EPropertyStream("Недопустимый режим работы с PropertyStream");
  return *FCurrentStackElement.Table;
}

// The new directory starts where the stream stands. Its record belongs in the parent's table, so
// Add has to come before Push. WriteR reserves R with a 0 that Close replaces: for a directory at
// 40, content starts at 44. Blocks and tables are appended at the stream's position, so nothing
// else may move it until Close.
void TPropertyStreamBinary::CreateDir(std::string_view name) {
  TPropertyStreamTable& table = Writable();
  const int64_t pos = FBaseStream.Position();
  std::string payload;
  PutLE(payload, static_cast<uint32_t>(pos));
  table.Add(Cp1251ToUtf16(PropertyNameTo8Bit(name)), pikDirectory, payload);
  Push();
  FCurrentStackElement.Table = std::make_unique<TPropertyStreamTable>(true);
  FCurrentStackElement.DirectoryPosition = pos;
  WriteR(pos, 0);
}

bool TPropertyStreamBinary::OpenDir(std::string_view name) {
  const char* rec = Find(name, pikDirectory);
  if (!rec) return false;
  if (FLevel >= kMaxLevel) RaisePropertyStreamDamaged(FCurrentStackElement.Table->TablePosition);
  uint32_t pos;
  std::memcpy(&pos, rec, 4);
  // Copied before Push, which leaves FCurrentStackElement without a table.
  const int64_t from = FCurrentStackElement.Table->ContentFrom, to = FCurrentStackElement.Table->ContentTo;
  Push();
  try {
    LoadDirectory(pos, from, to);
  } catch (...) {
    // Undoes Push, so after a failed load the parent is still the open directory.
    FCurrentStackElement = std::move(FStack.back());
    FStack.pop_back();
    --FLevel;
    throw;
  }
  return true;
}

// In writing mode this completes the directory: for one at 17 with 10 bytes of content the stream
// stands at 31, R becomes 31 - 17 - 4 = 10 and the table is appended at 31. The stream then stands
// behind the table, where the parent's next block or own table goes. The root's table is written
// too, although the answer is false; it is then dropped, so a further call writes nothing.
bool TPropertyStreamBinary::Close() {
  if (FCurrentStackElement.Table && FCurrentStackElement.Table->FWritingMode) {
    const int64_t cur = FBaseStream.Position();
    WriteR(FCurrentStackElement.DirectoryPosition, cur - FCurrentStackElement.DirectoryPosition - 4);
    // WriteR moved the stream to the front of the directory; without this the table would
    // overwrite the content.
    FBaseStream.Seek(cur, TSeekOrigin::soBeginning);
    FBaseStream.Write(FCurrentStackElement.Table->Save());
  }
  FCurrentStackElement.Table.reset();
  if (FLevel > 0) {
    FCurrentStackElement = std::move(FStack.back());
    FStack.pop_back();
    --FLevel;
    return true;
  }
  FCurrentStackElement.DirectoryPosition = FPositionOfRootDirectory;
  return false;
}

int32_t TPropertyStreamBinary::GetCount() {
  return FCurrentStackElement.Table ? FCurrentStackElement.Table->FCount : 0;
}

// The name goes through windows-1251 and back so that it matches the keys AddRecord and Load
// store. The result points just after the kind byte. storedKind is set even when the kind differs,
// and pikUnknown accepts any kind. Only the first record of a repeated name is considered, so a
// later one of the wanted kind is not found.
const char* TPropertyStreamBinary::Find(std::string_view name, uint8_t kind, uint8_t* storedKind) {
  if (!FCurrentStackElement.Table) return nullptr;
  const char* rec = FCurrentStackElement.Table->Find(Cp1251ToUtf16(PropertyNameTo8Bit(name)));
  if (!rec) return nullptr;
  const auto stored = static_cast<uint8_t>(rec[0]);
  if (storedKind) *storedKind = stored;
  return kind == pikUnknown || stored == kind ? rec + 1 : nullptr;
}

void TPropertyStreamBinary::AddRecord(std::string_view name, uint8_t kind, std::string_view payload) {
  Writable().Add(Cp1251ToUtf16(PropertyNameTo8Bit(name)), kind, payload);
}

// -- scalar values

void TPropertyStreamBinary::WriteInteger(std::string_view name, int32_t value, int32_t defaultValue) {
  // The skipped value leaves no trace, so a reader gets it back only by passing the same default.
  if (value == defaultValue) return;
  std::string p;
  PutLE(p, value);
  AddRecord(name, pikInteger, p);
}

namespace {

// A float rounded to the nearest integer, halves to even; nullopt-like
// failure when it does not fit (the caller answers its default).
bool RoundToInt64(double v, int64_t& out) {
  // Negated so that NaN, for which the comparison is false, is refused along with the infinities;
  // converting those to an integer would be undefined.
  if (!(std::fabs(v) < 9223372036854775808.0)) return false;
  out = static_cast<int64_t>(std::nearbyint(v));
  return true;
}

}  // namespace

// Integers and floats are converted, other kinds give the default. A pikInt64 item keeps its low
// 32 bits, 0x100000005 reading as 5. A float is rounded, 2.5 to 2 and 3.5 to 4 in the usual
// rounding mode, and gives the default when it is outside the int32_t range.
int32_t TPropertyStreamBinary::ReadInteger(std::string_view name, int32_t defaultValue) {
  uint8_t kind = 0;
  const char* p = Find(name, pikUnknown, &kind);
  if (!p) return defaultValue;
  switch (kind) {
    case pikInteger: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case pikInt64: {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return static_cast<int32_t>(static_cast<uint32_t>(v));
    }
    case pikDouble: {
      double d;
      std::memcpy(&d, p, 8);
      int64_t r;
      if (!RoundToInt64(d, r) || r < INT32_MIN || r > INT32_MAX) return defaultValue;
      return static_cast<int32_t>(r);
    }
    default: return defaultValue;
  }
}

void TPropertyStreamBinary::WriteInt64(std::string_view name, uint64_t value, uint64_t defaultValue) {
  if (value == defaultValue) return;
  std::string p;
  PutLE(p, value);
  AddRecord(name, pikInt64, p);
}

uint64_t TPropertyStreamBinary::ReadInt64(std::string_view name, uint64_t defaultValue) {
  uint8_t kind = 0;
  const char* p = Find(name, pikUnknown, &kind);
  if (!p) return defaultValue;
  switch (kind) {
    case pikInt64: {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return v;
    }
    case pikInteger: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case pikDouble: {
      double d;
      std::memcpy(&d, p, 8);
      int64_t r;
      return RoundToInt64(d, r) ? static_cast<uint64_t>(r) : defaultValue;
    }
    default: return defaultValue;
  }
}

void TPropertyStreamBinary::WriteBoolean(std::string_view name, bool value, bool defaultValue) {
  if (value == defaultValue) return;
  // The length is given explicitly because "\0" alone would make an empty view and leave the
  // record without its byte.
  AddRecord(name, pikBoolean, value ? std::string_view("\x01", 1) : std::string_view("\0", 1));
}

bool TPropertyStreamBinary::ReadBoolean(std::string_view name, bool defaultValue) {
  const char* p = Find(name, pikBoolean);
  return p ? *p != 0 : defaultValue;
}

void TPropertyStreamBinary::WriteString(std::string_view name, std::string_view value, std::string_view defaultValue) {
  if (value == defaultValue) return;
  // An empty value that differs from the default is stored with length 0 and reads back empty, not
  // as the default.
  std::string p = PackInteger(static_cast<uint32_t>(value.size()));
  p += value;
  AddRecord(name, pikString, p);
}

std::string TPropertyStreamBinary::ReadString(std::string_view name, std::string_view defaultValue) {
  const char* p = Find(name, pikString);
  if (!p) return std::string(defaultValue);
  // Checked when the table was read: the bytes lie inside the record area.
  const std::string& area = FCurrentStackElement.Table->FStream;
  size_t pos = static_cast<size_t>(p - area.data());
  const uint32_t len = UnpackInteger(area, pos);
  return area.substr(pos, len);
}

void TPropertyStreamBinary::WriteWideString(std::string_view name, std::string_view value,
                                            std::string_view defaultValue) {
  if (value == defaultValue) return;
  const std::u16string units = Utf8ToUtf16(value);
  std::string p = PackInteger(static_cast<uint32_t>(units.size()));
  for (char16_t u : units) PutLE(p, static_cast<uint16_t>(u));
  AddRecord(name, pikWideString, p);
}

std::string TPropertyStreamBinary::ReadWideString(std::string_view name, std::string_view defaultValue) {
  const char* p = Find(name, pikWideString);
  if (!p) return std::string(defaultValue);
  const std::string& area = FCurrentStackElement.Table->FStream;
  size_t pos = static_cast<size_t>(p - area.data());
  const uint32_t count = UnpackInteger(area, pos);
  std::u16string units(count, u'\0');
  std::memcpy(units.data(), area.data() + pos, static_cast<size_t>(count) * 2);
  return Utf16ToUtf8(units);
}

// Adds a record whatever the value is; the test against a default belongs to WriteDouble of the
// base class.
void TPropertyStreamBinary::WriteDoubleDirect(std::string_view name, double value) {
  std::string p;
  PutLE(p, value);
  AddRecord(name, pikDouble, p);
}

double TPropertyStreamBinary::ReadDouble(std::string_view name, double defaultValue) {
  uint8_t kind = 0;
  const char* p = Find(name, pikUnknown, &kind);
  if (!p) return defaultValue;
  switch (kind) {
    case pikDouble: {
      double d;
      std::memcpy(&d, p, 8);
      return d;
    }
    case pikInteger: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case pikInt64: {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return static_cast<double>(v);
    }
    default: return defaultValue;
  }
}

void TPropertyStreamBinary::WriteDate(std::string_view name, double value, double defaultValue) {
  if (SameDouble(value, defaultValue)) return;
  std::string p;
  PutLE(p, value);
  AddRecord(name, pikDate, p);
}

// Takes only pikDate: a pikDouble item of the same eight bytes gives the default, and ReadDouble
// treats a date likewise.
double TPropertyStreamBinary::ReadDate(std::string_view name, double defaultValue) {
  const char* p = Find(name, pikDate);
  if (!p) return defaultValue;
  double d;
  std::memcpy(&d, p, 8);
  return d;
}

void TPropertyStreamBinary::WriteGUID(std::string_view name, const TGuidBytes& guid) {
  // An all-zero GUID gets no record; ReadGUID then returns false and leaves the caller's bytes
  // untouched.
  if (guid == TGuidBytes{}) return;
  AddRecord(name, pikGUID, std::string_view(reinterpret_cast<const char*>(guid.data()), guid.size()));
}

bool TPropertyStreamBinary::ReadGUID(std::string_view name, TGuidBytes& guid) {
  const char* p = Find(name, pikGUID);
  if (!p) return false;
  std::memcpy(guid.data(), p, guid.size());
  return true;
}

// The payload must come to FixedPayload(kind) bytes, so the caller passes id and n to suit:
// pikXYZM has no id and n = 4, 32 bytes. ReadCoordinates needs the same pairing, or its copy would
// not match the record.
void TPropertyStreamBinary::WriteCoordinates(std::string_view name, uint8_t kind, const int32_t* id, const double* v,
                                         int n) {
  std::string p;
  if (id) PutLE(p, *id);
  for (int i = 0; i < n; ++i) PutLE(p, v[i]);
  AddRecord(name, kind, p);
}

bool TPropertyStreamBinary::ReadCoordinates(std::string_view name, uint8_t kind, int32_t* id, double* v, int n) {
  const char* p = Find(name, kind);
  if (!p) return false;
  if (id) {
    std::memcpy(id, p, 4);
    p += 4;
  }
  std::memcpy(v, p, static_cast<size_t>(n) * 8);
  return true;
}

void TPropertyStreamBinary::WriteXYint(std::string_view name, int32_t x, int32_t y) {
  std::string p;
  PutLE(p, x);
  PutLE(p, y);
  AddRecord(name, pikXYint, p);
}

bool TPropertyStreamBinary::ReadXYint(std::string_view name, int32_t& x, int32_t& y) {
  const char* p = Find(name, pikXYint);
  if (!p) return false;
  std::memcpy(&x, p, 4);
  std::memcpy(&y, p + 4, 4);
  return true;
}

// -- blocks in the byte stream

void TPropertyStreamBinary::WriteBinary(std::string_view name, const void* data, int32_t size) {
  // An empty block gets no record, so ItemExists and ReadBinary answer false for it.
  if (size <= 0) return;
  Writable();
  const int64_t pos = FBaseStream.Position();
  std::string p;
  PutLE(p, static_cast<uint32_t>(pos));
  PutLE(p, static_cast<uint32_t>(size));
  AddRecord(name, pikBinary, p);
  FBaseStream.Write(data, static_cast<size_t>(size));
}

bool TPropertyStreamBinary::ReadBinary(std::string_view name, void* data, int32_t size) {
  const char* p = Find(name, pikBinary);
  if (!p) return false;
  uint32_t pos, count;
  std::memcpy(&pos, p, 4);
  std::memcpy(&count, p + 4, 4);
  // The sizes must match exactly: asking for 8 bytes of a 12-byte block fails without touching
  // data.
  if (size < 0 || count != static_cast<uint32_t>(size)) return false;
  FBaseStream.Seek(pos, TSeekOrigin::soBeginning);
  FBaseStream.ReadExact(data, count);
  return true;
}

void TPropertyStreamBinary::WriteImage(std::string_view name, const TGraphicData& graphic) {
  Writable();
  const int64_t pos = FBaseStream.Position();
  // The payload is complete before AddRecord runs, so a number that PackInteger refuses leaves
  // neither record nor bytes behind. Unlike an empty binary block, a graphic without bytes is
  // still recorded.
  std::string p;
  PutLE(p, static_cast<uint32_t>(pos));
  p += PackInteger(0);
  p += PackInteger(static_cast<uint32_t>(graphic.Bytes.size()));
  p += PackInteger(static_cast<uint32_t>(graphic.Width));
  p += PackInteger(static_cast<uint32_t>(graphic.Height));
  AddRecord(name, pikImage, p);
  FBaseStream.Write(graphic.Bytes);
}

bool TPropertyStreamBinary::ReadImage(std::string_view name, TGraphicData& graphic) {
  const char* p = Find(name, pikImage);
  if (!p) return false;
  const std::string& area = FCurrentStackElement.Table->FStream;
  uint32_t pos;
  std::memcpy(&pos, p, 4);
  size_t at = static_cast<size_t>(p - area.data()) + 4;
  UnpackInteger(area, at);
  const uint32_t count = UnpackInteger(area, at);
  const auto width = static_cast<int32_t>(UnpackInteger(area, at));
  const auto height = static_cast<int32_t>(UnpackInteger(area, at));
  std::string bytes(count, '\0');
  FBaseStream.Seek(pos, TSeekOrigin::soBeginning);
  FBaseStream.ReadExact(bytes.data(), bytes.size());
  // Assigned after the read has succeeded, so an exception leaves graphic unchanged.
  graphic.Width = width;
  graphic.Height = height;
  graphic.Bytes = std::move(bytes);
  return true;
}

// -- listing

bool TPropertyStreamBinary::GetItemInfo(int32_t index, uint8_t& kind, std::string& name) {
  const TPropertyStreamTable* table = FCurrentStackElement.Table.get();
  if (!table || index < 0 || index >= table->FList.Count()) return false;
  // index follows the pack's order, the same in which Save lists the names.
  TPackNode node = table->FList.GetNodes(index);
  name = Cp1251ToUtf8(Utf16ToCp1251(table->FList.NodeValue(node)));
  kind = static_cast<uint8_t>(table->FStream[PackObjectValue(table->FList.NodeObject(node))]);
  return true;
}

// The figure depends on the kind: items in a directory, bytes of a binary block, 8-bit string or
// image, the payload size for other fixed kinds. A table being written answers 0.
int32_t TPropertyStreamBinary::GetItemSize(std::string_view name) {
  if (!FCurrentStackElement.Table || FCurrentStackElement.Table->FWritingMode) return 0;
  uint8_t kind = 0;
  const char* p = Find(name, pikUnknown, &kind);
  if (!p) return 0;
  const std::string& area = FCurrentStackElement.Table->FStream;
  size_t at = static_cast<size_t>(p - area.data());
  switch (kind) {
    case pikDirectory: {
      OpenDir(name);
      const int32_t count = GetCount();
      Close();
      return count;
    }
    case pikBinary: {
      uint32_t count;
      std::memcpy(&count, p + 4, 4);
      return static_cast<int32_t>(count);
    }
    case pikString: return static_cast<int32_t>(UnpackInteger(area, at));
    case pikImage: {
      at += 4;
      UnpackInteger(area, at);
      return static_cast<int32_t>(UnpackInteger(area, at));
    }
    // These answer 0 even when the item exists, so a size of 0 does not prove absence; ItemExists
    // does.
    case pikInt64: case pikXYint: case pikWideString: return 0;
    default: return FixedPayload(kind);
  }
}

bool TPropertyStreamBinary::ItemExists(std::string_view name) { return Find(name, pikUnknown) != nullptr; }

// ---- registry entry

namespace {

// stream stays valid when owned is moved on, because moving a unique_ptr does not move the object
// it holds.
std::unique_ptr<TPropertyStream> CreateBinary(TByteStream& stream, std::string_view streamType,
                                              std::unique_ptr<TByteStream> owned) {
  return std::make_unique<TPropertyStreamBinary>(stream, std::string(streamType), std::move(owned));
}

}  // namespace

const TPropertyStreamClass PropertyStreamBinaryClass = {"TPropertyStreamBinary", &TPropertyStreamBinary::IsValidStream,
                                                        &CreateBinary};

}  // namespace zavek
