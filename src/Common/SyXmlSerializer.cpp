#include "Common/SyXmlSerializer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Common/SimpleSAXParserReader.h"
#include "Common/SyBinaryVariant.h"
#include "Common/SyException.h"
#include "platform/Cp1251.h"
#include "platform/Xml.h"

namespace zavek {

std::atomic<bool> SyXmlParserOldBehavior{true};

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

// ---- writing ----

// The kind of every byte for the text loops: plain ASCII, an XML markup
// character, or the start or middle of a multi-byte UTF-8 sequence.
enum : uint8_t { kPlain = 0, kMarkup = 1, kHigh = 2 };

constexpr std::array<uint8_t, 256> MakeByteKinds() {
  std::array<uint8_t, 256> t{};
  for (int c = 0x80; c < 0x100; ++c) t[c] = kHigh;
  for (unsigned char c : {'"', '<', '>', '&', '\''}) t[c] = kMarkup;
  return t;
}
constexpr std::array<uint8_t, 256> kByteKind = MakeByteKinds();

// Entities padded to eight bytes, copied whole and advanced by their length.
struct TEntity {
  char Text[8];
  uint8_t Len;
};
constexpr TEntity EntityOf(unsigned char c) {
  switch (c) {
    case '"': return {"&quot;", 6};
    case '<': return {"&lt;", 4};
    case '>': return {"&gt;", 4};
    case '&': return {"&amp;", 5};
    default: return {"&apos;", 6};
  }
}

inline char* PutEntity(char* d, unsigned char c) {
  const TEntity e = EntityOf(c);
  std::memcpy(d, e.Text, 8);
  return d + e.Len;
}

// Input is taken in slices so that the room a slice needs (six output bytes
// per input byte at most, plus the bytes a sequence cut at the slice end
// reads on) stays small whatever the length of a text.
constexpr size_t kSlice = 4096;
constexpr size_t kSliceRoom = 6 * (kSlice + 4) + 8;

// Copies 16 bytes at once while none of them needs work: returns the number
// of leading bytes that were plain (16 when all were). The store is always
// 16 bytes; the caller's room covers it.
template <bool Markup, bool High>
inline int CopyPlain16(char* d, const char* p) {
#ifdef __SSE2__
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), x);
  int mask = High ? _mm_movemask_epi8(x) : 0;
  if constexpr (Markup) {
    __m128i m = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('<')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('>')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('&')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('\'')));
    mask |= _mm_movemask_epi8(m);
  }
  return mask ? __builtin_ctz(static_cast<unsigned>(mask)) : 16;
#else
  int n = 0;
  while (n < 16) {
    const uint8_t kind = kByteKind[static_cast<unsigned char>(p[n])];
    if ((Markup && kind == kMarkup) || (High && kind == kHigh)) break;
    d[n] = p[n];
    ++n;
  }
  return n;
#endif
}

// UTF-8 to windows-1251 ('?' for what the code page lacks), markup escaped
// when asked. Converts the sequences that start before stop; a sequence may
// read on up to end.
template <bool Escape>
char* PutUtf8As1251(char* d, const char*& src, const char* stop, const char* end) {
  const char* p = src;
  // Letters outside ASCII come every other byte in Cyrillic text: after a
  // block that ended early, the next 16 bytes go byte by byte.
  const char* blockFrom = p;
  while (p < stop) {
    if (p >= blockFrom && stop - p >= 16) {
      const int n = CopyPlain16<Escape, true>(d, p);
      d += n;
      p += n;
      if (n == 16) continue;
      if (n < 8) blockFrom = p + 16;
    }
    const auto c = static_cast<unsigned char>(*p);
    const uint8_t kind = kByteKind[c];
    if (kind == kPlain || (!Escape && kind == kMarkup)) {
      *d++ = static_cast<char>(c);
      ++p;
      continue;
    }
    if (kind == kMarkup) {
      d = PutEntity(d, c);
      ++p;
      continue;
    }
    // The Cyrillic letters А..я, most of the program's text, need no table.
    if ((c == 0xD0 || c == 0xD1) && end - p >= 2 && (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
      const char32_t cp = (char32_t(c & 0x1F) << 6) | (static_cast<unsigned char>(p[1]) & 0x3F);
      if (cp >= 0x410 && cp <= 0x44F) {
        *d++ = static_cast<char>(cp - 0x410 + 0xC0);
        p += 2;
        continue;
      }
    }
    char32_t cp;
    p += DecodeUtf8(p, static_cast<size_t>(end - p), cp);
    const int b = UnicodeToCp1251(cp);
    *d++ = b < 0 ? '?' : static_cast<char>(b);
  }
  src = p;
  return d;
}

// windows-1251 bytes, markup escaped.
char* PutEscaped1251(char* d, const char* p, const char* end) {
  while (p < end) {
    if (end - p >= 16) {
      const int n = CopyPlain16<true, false>(d, p);
      d += n;
      p += n;
      if (n == 16) continue;
    }
    const auto c = static_cast<unsigned char>(*p++);
    if (kByteKind[c] == kMarkup)
      d = PutEntity(d, c);
    else
      *d++ = static_cast<char>(c);
  }
  return d;
}

// The file's bytes are written straight into one buffer that is reused for
// every piece; a text or number is converted in place, never through a
// temporary string.
class TXmlWriter {
 public:
  explicit TXmlWriter(TSyOutput& Out) : FOut(Out), FSink(Out.HasSink()), FBuf(FSink ? FOwn : Out.Buf()) {
    FLen = FBuf.size();
    FBuf.resize(std::max<size_t>(FBuf.capacity(), FSink ? kPiece : 4096));
  }
  // The bytes written so far go to the output.
  void Finish() {
    if (FSink) {
      if (FLen) FOut.Put(std::string_view(FBuf.data(), FLen));
      FLen = 0;
    } else {
      FBuf.resize(FLen);
    }
  }

  // At least n writable bytes at the end.
  char* Room(size_t n) {
    if (FBuf.size() - FLen < n) MakeRoom(n);
    return FBuf.data() + FLen;
  }
  void Done(char* end) { FLen = static_cast<size_t>(end - FBuf.data()); }

  void Literal(std::string_view s) {
    char* d = Room(s.size());
    std::memcpy(d, s.data(), s.size());
    Done(d + s.size());
  }
  template <bool Escape>
  void Utf8(std::string_view s) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
      const char* stop = end - p > static_cast<ptrdiff_t>(kSlice) ? p + kSlice : end;
      Done(PutUtf8As1251<Escape>(Room(kSliceRoom), p, stop, end));
    }
  }
  void Name(std::string_view s) { Utf8<false>(s); }
  void Escaped1251(std::string_view s) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
      const char* stop = end - p > static_cast<ptrdiff_t>(kSlice) ? p + kSlice : end;
      Done(PutEscaped1251(Room(kSliceRoom), p, stop));
      p = stop;
    }
  }
  void Value(const TSyValue& v) {
    switch (v.VType()) {
      case varString:
        Escaped1251(v.RawText());
        return;
      case varOleStr:
      case varUString:
        Utf8<true>(v.RawText());
        return;
      case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
      case varInt64: {
        char* d = Room(24);
        Done(std::to_chars(d, d + 24, v.RawInt()).ptr);
        return;
      }
      case varBoolean:
        Literal(v.RawInt() ? std::string_view("True") : std::string_view("False"));
        return;
      default:
        Utf8<false>(v.AsText());
    }
  }

  // An attribute text: written, then its CR LF pairs removed so that the
  // start tag stays on one line. The text stays in the buffer meanwhile.
  void AttributeValue(const TSyValue& v) {
    FPinned = true;
    FPin = FLen;
    Value(v);
    FPinned = false;
    char* b = FBuf.data();
    if (!std::memchr(b + FPin, '\r', FLen - FPin)) return;
    size_t w = FPin;
    for (size_t r = FPin; r < FLen; ++r) {
      if (b[r] == '\r' && r + 1 < FLen && b[r + 1] == '\n') {
        ++r;
        continue;
      }
      b[w++] = b[r];
    }
    FLen = w;
  }

 private:
  static constexpr size_t kPiece = 512 * 1024;

  void MakeRoom(size_t n) {
    if (FSink) {
      // Hand over the finished bytes and move what must stay to the front.
      const size_t keep = FPinned ? FPin : FLen;
      if (keep) {
        FOut.Put(std::string_view(FBuf.data(), keep));
        std::memmove(FBuf.data(), FBuf.data() + keep, FLen - keep);
        FLen -= keep;
        FPin = 0;
      }
      if (FBuf.size() - FLen >= n) return;
    }
    FBuf.resize(std::max(2 * FBuf.size(), FLen + n));
  }

  TSyOutput& FOut;
  bool FSink;
  std::string FOwn;
  std::string& FBuf;  // kept at its full size; FLen bytes are written
  size_t FLen = 0;
  bool FPinned = false;
  size_t FPin = 0;
};

bool IsAttribute(const std::string& name) { return !name.empty() && name[0] == '#'; }

// The tree's own nodes are read without virtual calls.
const std::string& ParamNameOf(const TSyTreeNode& n, int i) { return n.ParamName(i); }
const std::string& ParamNameOf(const ISyTreeNode& n, int i) { return n.GetParamName(i); }
const TSyValue& ParamValueOf(const TSyTreeNode& n, int i) { return n.ParamValue(i); }
const TSyValue& ParamValueOf(const ISyTreeNode& n, int i) { return n.GetParamValueRef(i); }
const TSyTreeNode& ChildOf(const TSyTreeNode& n, int i) { return n.Child(i); }
const ISyTreeNode& ChildOf(const ISyTreeNode& n, int i) { return n.GetNode(i); }

template <class TNode>
void WriteNode(TXmlWriter& w, const TNode& node, std::string_view name) {
  w.Literal("<");
  w.Name(name);
  const int params = node.GetParamsCount();
  bool plainParams = false;
  for (int i = 0; i < params; ++i) {
    const std::string& pname = ParamNameOf(node, i);
    const TSyValue& v = ParamValueOf(node, i);
    if (v.VType() == varSyBinary) continue;
    if (!IsAttribute(pname)) {
      plainParams = true;
      continue;
    }
    w.Literal(" ");
    w.Name(std::string_view(pname).substr(1));
    w.Literal("=\"");
    w.AttributeValue(v);
    w.Literal("\"");
  }
  w.Literal(">\r\n");
  const int nodes = node.GetNodesCount();
  for (int i = 0; i < nodes; ++i) {
    const auto& child = ChildOf(node, i);
    WriteNode(w, child, child.GetName());
  }
  if (plainParams) {
    for (int i = 0; i < params; ++i) {
      const std::string& pname = ParamNameOf(node, i);
      const TSyValue& v = ParamValueOf(node, i);
      if (IsAttribute(pname) || v.VType() == varSyBinary) continue;
      w.Literal("<");
      w.Name(pname);
      w.Literal(">");
      w.Value(v);
      w.Literal("</");
      w.Name(pname);
      w.Literal(">\r\n");
    }
  }
  w.Literal("</");
  w.Name(name);
  w.Literal(">\r\n");
}

// ---- reading with the document reader ----

[[noreturn]] void RaiseEntity() { throw ESyException("Entity references are not supported"); }

// The text of an element whose content is text only; false otherwise.
bool TextContent(TXmlNode elem, std::string& text) {
  text.clear();
  for (TXmlNode c = elem.FirstChild(); c; c = c.Next()) {
    if (c.Kind() == TXmlNode::xkEntityRef) RaiseEntity();
    if (c.Kind() != TXmlNode::xkText && c.Kind() != TXmlNode::xkCData) return false;
    if (c.Content()) text.append(c.Content());
  }
  return true;
}

std::string AttributeValue(TXmlNode a) {
  std::string v;
  for (TXmlNode c = a.FirstChild(); c; c = c.Next()) {
    if (c.Kind() == TXmlNode::xkEntityRef) RaiseEntity();
    if (c.Content()) v.append(c.Content());
  }
  return v;
}

void ReadElementContent(TXmlNode elem, ISyTreeNode& node, int depth) {
  std::string text;
  for (TXmlNode c = elem.FirstChild(); c; c = c.Next()) {
    if (c.Kind() == TXmlNode::xkEntityRef) RaiseEntity();
    if (c.Kind() == TXmlNode::xkCData && c.Content()) {
      std::string_view cdata = c.Content();
      const size_t colon = cdata.find(':');
      if (colon != std::string_view::npos && colon > 0)
        node.AddParam(cdata.substr(0, colon), TSyBinaryVariantType::HexToBin(cdata.substr(colon + 1)));
      continue;
    }
    if (c.Kind() != TXmlNode::xkElement) continue;
    if (!c.FirstAttribute() && TextContent(c, text)) {
      node.AddParam(c.Name(), TSyValue::FromText(text));
      continue;
    }
    ISyTreeNode& sub = node.AddNode(c.Name());
    ReadElementContent(c, sub, depth + 1);
    for (TXmlNode a = c.FirstAttribute(); a; a = a.Next())
      sub.AddParam(std::string("#") + a.Name(), TSyValue::FromOleText(AttributeValue(a)));
  }
}

}  // namespace

void TSyXmlSerializer::WriteTree(const ISyTreeNode& Node, TSyOutput& Out) {
  TXmlWriter w(Out);
  w.Literal(kDeclaration);
  const std::string_view name = Node.GetName().empty() ? std::string_view("document") : std::string_view(Node.GetName());
  if (const auto* own = dynamic_cast<const TSyTreeNode*>(&Node))
    WriteNode(w, *own, name);
  else
    WriteNode(w, Node, name);
  w.Finish();
}

void TSyXmlSerializer::ReadTree(ISyTreeNode& Node, TByteStream& Stream) {
  std::string bytes(static_cast<size_t>(Stream.Size() - Stream.Position()), '\0');
  Stream.ReadExact(bytes.data(), bytes.size());
  TXmlDocument doc;
  if (!doc.Load(bytes.data(), bytes.size())) throw ESyException(doc.ErrorMessage());
  const TXmlNode root = doc.Root();
  TSyRef<TSyTreeNode> built = TSyTreeNode::Create(Node.GetName());
  if (root) ReadElementContent(root, *built, 0);
  SyReplaceContent(Node, *built);
}

void TSyXmlSerializer::LoadFromFile_SAX(ISyTreeNode& Node, const std::string& FileName) {
  TSimpleSAXParserReader::LoadFile(FileName, Node, SyXmlParserOldBehavior.load());
}

}  // namespace zavek
