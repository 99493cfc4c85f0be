#include "Common/Sy/SyXmlSerializer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "Common/Sy/SimpleSAXParserReader.h"
#include "Common/Sy/SyBinaryVariant.h"
#include "Common/Sy/SyException.h"
#include "platform/Cp1251.h"
#include "platform/Xml.h"

namespace zavek {

std::atomic<bool> SyXmlParserOldBehavior{true};

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

// ---- writing ----

// How a text is written: as it stands (names), as element text, or as an
// attribute value.
enum TEscape : uint8_t { escNone, escText, escAttr };

// The kind of every byte for the text loops: plain ASCII, a character written
// as a reference, or the start or middle of a multi-byte UTF-8 sequence.
// Besides the markup characters, a CR is written as a reference: a reader
// turns a CR LF of the text into LF, so a value such as the record delimiter
// "\r\n" would come back changed. In an attribute a reader turns LF and TAB
// into blanks as well, so they are written as references there too, and the
// start tag stays on one line.
enum : uint8_t { kPlain = 0, kMarkup = 1, kHigh = 2 };

constexpr std::array<uint8_t, 256> MakeByteKinds(bool attribute) {
  std::array<uint8_t, 256> t{};
  for (int c = 0x80; c < 0x100; ++c) t[c] = kHigh;
  for (unsigned char c : {'"', '<', '>', '&', '\'', '\r'}) t[c] = kMarkup;
  if (attribute)
    for (unsigned char c : {'\n', '\t'}) t[c] = kMarkup;
  return t;
}
constexpr std::array<uint8_t, 256> kTextByteKind = MakeByteKinds(false);
constexpr std::array<uint8_t, 256> kAttrByteKind = MakeByteKinds(true);

template <TEscape E>
constexpr const std::array<uint8_t, 256>& ByteKinds() {
  return E == escAttr ? kAttrByteKind : kTextByteKind;
}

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
    case '\r': return {"&#13;", 5};
    case '\n': return {"&#10;", 5};
    case '\t': return {"&#9;", 4};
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
template <TEscape E, bool High>
inline int CopyPlain16(char* d, const char* p) {
#ifdef __SSE2__
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), x);
  int mask = High ? _mm_movemask_epi8(x) : 0;
  if constexpr (E != escNone) {
    __m128i m = _mm_cmpeq_epi8(x, _mm_set1_epi8('"'));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('<')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('>')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('&')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('\'')));
    m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('\r')));
    if constexpr (E == escAttr) {
      m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('\n')));
      m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')));
    }
    mask |= _mm_movemask_epi8(m);
  }
  return mask ? __builtin_ctz(static_cast<unsigned>(mask)) : 16;
#else
  int n = 0;
  while (n < 16) {
    const uint8_t kind = ByteKinds<E>()[static_cast<unsigned char>(p[n])];
    if ((E != escNone && kind == kMarkup) || (High && kind == kHigh)) break;
    d[n] = p[n];
    ++n;
  }
  return n;
#endif
}

// UTF-8 to windows-1251 ('?' for what the code page lacks), escaped as
// asked. Converts the sequences that start before stop; a sequence may read
// on up to end.
template <TEscape E>
char* PutUtf8As1251(char* d, const char*& src, const char* stop, const char* end) {
  const char* p = src;
  // Letters outside ASCII come every other byte in Cyrillic text: after a
  // block that ended early, the next 16 bytes go byte by byte.
  const char* blockFrom = p;
  while (p < stop) {
    if (p >= blockFrom && stop - p >= 16) {
      const int n = CopyPlain16<E, true>(d, p);
      d += n;
      p += n;
      if (n == 16) continue;
      if (n < 8) blockFrom = p + 16;
    }
    const auto c = static_cast<unsigned char>(*p);
    const uint8_t kind = ByteKinds<E>()[c];
    if (kind == kPlain || (E == escNone && kind == kMarkup)) {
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

// windows-1251 bytes, escaped as asked.
template <TEscape E>
char* PutEscaped1251(char* d, const char* p, const char* end) {
  while (p < end) {
    if (end - p >= 16) {
      const int n = CopyPlain16<E, false>(d, p);
      d += n;
      p += n;
      if (n == 16) continue;
    }
    const auto c = static_cast<unsigned char>(*p++);
    if (ByteKinds<E>()[c] == kMarkup)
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
  template <TEscape E>
  void Utf8(std::string_view s) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
      const char* stop = end - p > static_cast<ptrdiff_t>(kSlice) ? p + kSlice : end;
      Done(PutUtf8As1251<E>(Room(kSliceRoom), p, stop, end));
    }
  }
  void Name(std::string_view s) { Utf8<escNone>(s); }
  template <TEscape E>
  void Escaped1251(std::string_view s) {
    const char* p = s.data();
    const char* end = p + s.size();
    while (p < end) {
      const char* stop = end - p > static_cast<ptrdiff_t>(kSlice) ? p + kSlice : end;
      Done(PutEscaped1251<E>(Room(kSliceRoom), p, stop));
      p = stop;
    }
  }
  // A parameter's text as element text (escText) or attribute value (escAttr).
  template <TEscape E>
  void Value(const TSyValue& v) {
    switch (v.VType()) {
      case varString:
        Escaped1251<E>(v.RawText());
        return;
      case varOleStr:
      case varUString:
        Utf8<E>(v.RawText());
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
        Utf8<escNone>(v.AsText());
    }
  }

 private:
  static constexpr size_t kPiece = 512 * 1024;

  void MakeRoom(size_t n) {
    if (FSink) {
      // Hand over the finished bytes.
      if (FLen) {
        FOut.Put(std::string_view(FBuf.data(), FLen));
        FLen = 0;
      }
      if (FBuf.size() >= n) return;
    }
    FBuf.resize(std::max(2 * FBuf.size(), FLen + n));
  }

  TSyOutput& FOut;
  bool FSink;
  std::string FOwn;
  std::string& FBuf;  // kept at its full size; FLen bytes are written
  size_t FLen = 0;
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
    w.Value<escAttr>(v);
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
      w.Value<escText>(v);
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
