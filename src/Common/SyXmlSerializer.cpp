#include "Common/SyXmlSerializer.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cstring>
#include <memory>

#include "Common/SimpleSAXParserReader.h"
#include "Common/SyBinaryVariant.h"
#include "Common/SyException.h"
#include "platform/Cp1251.h"

namespace zavek {

std::atomic<bool> SyXmlParserOldBehavior{true};

namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

// ---- writing ----

constexpr bool IsMarkup(unsigned char c) { return c == '"' || c == '<' || c == '>' || c == '&' || c == '\''; }

void AppendEscapedByte(std::string& out, char c) {
  switch (c) {
    case '"': out.append("&quot;"); break;
    case '<': out.append("&lt;"); break;
    case '>': out.append("&gt;"); break;
    case '&': out.append("&amp;"); break;
    case '\'': out.append("&apos;"); break;
    default: out.push_back(c);
  }
}

// windows-1251 bytes, escaped.
void AppendEscaped1251(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && !IsMarkup(static_cast<unsigned char>(*p))) ++p;
    out.append(run, static_cast<size_t>(p - run));
    if (p < end) AppendEscapedByte(out, *p++);
  }
}

// UTF-8 to windows-1251 ('?' for what the code page lacks), optionally
// escaped. Runs of plain ASCII are copied at once, and the Cyrillic letters
// А..я, most of the program's text, are mapped without a table.
template <bool Escape>
void AppendUtf8As1251(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const char* run = p;
    while (p < end && static_cast<unsigned char>(*p) < 0x80 && !(Escape && IsMarkup(static_cast<unsigned char>(*p)))) ++p;
    out.append(run, static_cast<size_t>(p - run));
    if (p == end) break;
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      AppendEscapedByte(out, *p++);
      continue;
    }
    if ((c == 0xD0 || c == 0xD1) && end - p >= 2 && (static_cast<unsigned char>(p[1]) & 0xC0) == 0x80) {
      const char32_t cp = (char32_t(c & 0x1F) << 6) | (static_cast<unsigned char>(p[1]) & 0x3F);
      if (cp >= 0x410 && cp <= 0x44F) {
        out.push_back(static_cast<char>(cp - 0x410 + 0xC0));
        p += 2;
        continue;
      }
    }
    char32_t cp;
    p += DecodeUtf8(p, static_cast<size_t>(end - p), cp);
    const int b = UnicodeToCp1251(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
}

void AppendName(std::string& out, std::string_view name) { AppendUtf8As1251<false>(out, name); }

// The same conversions into a buffer the caller has sized (at most six bytes
// per input byte), for lines built on the stack and appended at once.
char* PutEntity(char* d, char c) {
  auto put = [&](const char* e, size_t n) {
    std::memcpy(d, e, n);
    return d + n;
  };
  switch (c) {
    case '"': return put("&quot;", 6);
    case '<': return put("&lt;", 4);
    case '>': return put("&gt;", 4);
    case '&': return put("&amp;", 5);
    default: return put("&apos;", 6);
  }
}

template <bool Escape>
char* PutUtf8As1251(char* d, std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (Escape && IsMarkup(c))
        d = PutEntity(d, *p);
      else
        *d++ = *p;
      ++p;
      continue;
    }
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
  return d;
}

char* PutEscaped1251(char* d, std::string_view text) {
  for (char c : text) {
    if (IsMarkup(static_cast<unsigned char>(c)))
      d = PutEntity(d, c);
    else
      *d++ = c;
  }
  return d;
}

// "<name>text</name>" CR LF, built on the stack when it fits; false when the
// value's kind or size needs the general path.
bool PutParamLine(std::string& out, std::string_view name, const TSyValue& v) {
  constexpr size_t kLine = 1024;
  const uint16_t kind = v.VType();
  const bool text = kind == varString || kind == varOleStr || kind == varUString;
  const bool number = v.IsOrdinal() && kind != varUInt64;
  if (!text && !number && kind != varBoolean) return false;
  const size_t valueMax = text ? 6 * v.RawText().size() : 24;
  if (2 * name.size() + valueMax + 8 > kLine) return false;
  char buf[kLine];
  char* d = buf;
  *d++ = '<';
  d = PutUtf8As1251<false>(d, name);
  const size_t nameBytes = static_cast<size_t>(d - buf - 1);
  *d++ = '>';
  if (kind == varString)
    d = PutEscaped1251(d, v.RawText());
  else if (text)
    d = PutUtf8As1251<true>(d, v.RawText());
  else if (number)
    d = std::to_chars(d, d + 24, v.RawInt()).ptr;
  else
    d = v.RawInt() ? static_cast<char*>(std::memcpy(d, "True", 4)) + 4 : static_cast<char*>(std::memcpy(d, "False", 5)) + 5;
  *d++ = '<';
  *d++ = '/';
  std::memcpy(d, buf + 1, nameBytes);
  d += nameBytes;
  std::memcpy(d, ">\r\n", 3);
  d += 3;
  out.append(buf, static_cast<size_t>(d - buf));
  return true;
}

void AppendValueText(std::string& out, const TSyValue& v) {
  switch (v.VType()) {
    case varString:
      AppendEscaped1251(out, v.RawText());
      return;
    case varOleStr:
    case varUString:
      AppendUtf8As1251<true>(out, v.RawText());
      return;
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64: {
      char buf[24];
      auto res = std::to_chars(buf, buf + sizeof buf, v.RawInt());
      out.append(buf, res.ptr);
      return;
    }
    case varBoolean:
      out.append(v.RawInt() ? "True" : "False");
      return;
    default:
      AppendUtf8As1251<false>(out, v.AsText());
  }
}

bool IsAttribute(const std::string& name) { return !name.empty() && name[0] == '#'; }

void AppendNode(TSyOutput& o, const ISyTreeNode& node, std::string_view name) {
  std::string& out = o.Buf();
  out.push_back('<');
  AppendName(out, name);
  const int params = node.GetParamsCount();
  bool plainParams = false;
  for (int i = 0; i < params; ++i) {
    const std::string& pname = node.GetParamName(i);
    const TSyValue& v = node.GetParamValueRef(i);
    if (v.VType() == varSyBinary) continue;
    if (!IsAttribute(pname)) {
      plainParams = true;
      continue;
    }
    out.push_back(' ');
    AppendName(out, std::string_view(pname).substr(1));
    out.append("=\"");
    const size_t start = out.size();
    AppendValueText(out, v);
    // The start tag stays on one line: CR LF pairs of attribute texts go.
    if (out.find("\r\n", start) != std::string::npos) {
      size_t w = start;
      for (size_t r = start; r < out.size(); ++r) {
        if (out[r] == '\r' && r + 1 < out.size() && out[r + 1] == '\n') {
          ++r;
          continue;
        }
        out[w++] = out[r];
      }
      out.resize(w);
    }
    out.push_back('"');
  }
  out.append(">\r\n");
  const int nodes = node.GetNodesCount();
  for (int i = 0; i < nodes; ++i) {
    const ISyTreeNode& child = node.GetNode(i);
    AppendNode(o, child, child.GetName());
  }
  if (plainParams) {
    for (int i = 0; i < params; ++i) {
      const std::string& pname = node.GetParamName(i);
      const TSyValue& v = node.GetParamValueRef(i);
      if (IsAttribute(pname) || v.VType() == varSyBinary) continue;
      if (PutParamLine(out, pname, v)) {
        o.Boundary();
        continue;
      }
      out.push_back('<');
      AppendName(out, pname);
      out.push_back('>');
      AppendValueText(out, v);
      out.append("</");
      AppendName(out, pname);
      out.append(">\r\n");
      o.Boundary();
    }
  }
  out.append("</");
  AppendName(out, name);
  out.append(">\r\n");
  o.Boundary();
}

// ---- reading with the document reader ----

const char* Str(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

[[noreturn]] void RaiseEntity() { throw ESyException("Entity references are not supported"); }

// The text of an element whose content is text only; false otherwise.
bool TextContent(const xmlNode* elem, std::string& text) {
  text.clear();
  for (const xmlNode* c = elem->children; c; c = c->next) {
    if (c->type == XML_ENTITY_REF_NODE) RaiseEntity();
    if (c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE) return false;
    if (c->content) text.append(Str(c->content));
  }
  return true;
}

std::string AttributeValue(const xmlAttr* a) {
  std::string v;
  for (const xmlNode* c = a->children; c; c = c->next) {
    if (c->type == XML_ENTITY_REF_NODE) RaiseEntity();
    if (c->content) v.append(Str(c->content));
  }
  return v;
}

void ReadElementContent(const xmlNode* elem, ISyTreeNode& node, int depth) {
  std::string text;
  for (const xmlNode* c = elem->children; c; c = c->next) {
    if (c->type == XML_ENTITY_REF_NODE) RaiseEntity();
    if (c->type == XML_CDATA_SECTION_NODE && c->content) {
      std::string_view cdata = Str(c->content);
      const size_t colon = cdata.find(':');
      if (colon != std::string_view::npos && colon > 0)
        node.AddParam(cdata.substr(0, colon), TSyBinaryVariantType::HexToBin(cdata.substr(colon + 1)));
      continue;
    }
    if (c->type != XML_ELEMENT_NODE) continue;
    if (!c->properties && TextContent(c, text)) {
      node.AddParam(Str(c->name), TSyValue::FromText(text));
      continue;
    }
    ISyTreeNode& sub = node.AddNode(Str(c->name));
    ReadElementContent(c, sub, depth + 1);
    for (const xmlAttr* a = c->properties; a; a = a->next)
      sub.AddParam(std::string("#") + Str(a->name), TSyValue::FromOleText(AttributeValue(a)));
  }
}

}  // namespace

void TSyXmlSerializer::WriteTree(const ISyTreeNode& Node, TSyOutput& Out) {
  Out.Buf().append(kDeclaration);
  AppendNode(Out, Node, Node.GetName().empty() ? std::string_view("document") : std::string_view(Node.GetName()));
}

void TSyXmlSerializer::ReadTree(ISyTreeNode& Node, TByteStream& Stream) {
  std::string bytes(static_cast<size_t>(Stream.Size() - Stream.Position()), '\0');
  Stream.ReadExact(bytes.data(), bytes.size());
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw ESyException("The document is too large");
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) throw ESyException("Cannot create the XML parser");
  // No network, no DTD loading, no entity substitution, nothing printed.
  std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
      xmlCtxtReadMemory(ctxt.get(), bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      xmlFreeDoc);
  if (!doc) {
    const xmlError* e = xmlCtxtGetLastError(ctxt.get());
    std::string message = e && e->message ? e->message : "XML parser error";
    while (!message.empty() && message.back() == '\n') message.pop_back();
    throw ESyException(message);
  }
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  TSyRef<TSyTreeNode> built = TSyTreeNode::Create(Node.GetName());
  if (root) ReadElementContent(root, *built, 0);
  SyReplaceContent(Node, *built);
}

void TSyXmlSerializer::LoadFromFile_SAX(ISyTreeNode& Node, const std::string& FileName) {
  TSimpleSAXParserReader::LoadFile(FileName, Node, SyXmlParserOldBehavior.load());
}

}  // namespace zavek
