#include "Common/SyXmlSerializer.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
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

// UTF-8 to windows-1251 ('?' for what the code page lacks).
template <bool Escape>
void AppendUtf8As1251(std::string& out, std::string_view text) {
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    const auto c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if constexpr (Escape)
        AppendEscapedByte(out, static_cast<char>(c));
      else
        out.push_back(static_cast<char>(c));
      ++p;
      continue;
    }
    char32_t cp;
    p += DecodeUtf8(p, static_cast<size_t>(end - p), cp);
    const int b = UnicodeToCp1251(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
}

void AppendName(std::string& out, std::string_view name) { AppendUtf8As1251<false>(out, name); }

void AppendValueText(std::string& out, const TSyValue& v) {
  switch (v.VType()) {
    case varString:
      for (char c : v.RawText()) AppendEscapedByte(out, c);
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

void AppendNode(std::string& out, const ISyTreeNode& node, std::string_view name) {
  out.push_back('<');
  AppendName(out, name);
  const int params = node.GetParamsCount();
  for (int i = 0; i < params; ++i) {
    const std::string& pname = node.GetParamName(i);
    const TSyValue& v = node.GetParamValueRef(i);
    if (pname.empty() || pname[0] != '#' || v.VType() == varSyBinary) continue;
    out.push_back(' ');
    AppendName(out, std::string_view(pname).substr(1));
    out.append("=\"");
    const size_t start = out.size();
    AppendValueText(out, v);
    // The start tag stays on one line: CR LF pairs of attribute texts go.
    size_t w = start;
    for (size_t r = start; r < out.size(); ++r) {
      if (out[r] == '\r' && r + 1 < out.size() && out[r + 1] == '\n') {
        ++r;
        continue;
      }
      out[w++] = out[r];
    }
    out.resize(w);
    out.push_back('"');
  }
  out.append(">\r\n");
  const int nodes = node.GetNodesCount();
  for (int i = 0; i < nodes; ++i) {
    const ISyTreeNode& child = node.GetNode(i);
    AppendNode(out, child, child.GetName());
  }
  for (int i = 0; i < params; ++i) {
    const std::string& pname = node.GetParamName(i);
    const TSyValue& v = node.GetParamValueRef(i);
    if ((!pname.empty() && pname[0] == '#') || v.VType() == varSyBinary) continue;
    out.push_back('<');
    AppendName(out, pname);
    out.push_back('>');
    AppendValueText(out, v);
    out.append("</");
    AppendName(out, pname);
    out.append(">\r\n");
  }
  out.append("</");
  AppendName(out, name);
  out.append(">\r\n");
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

std::string TSyXmlSerializer::TreeBytes(const ISyTreeNode& Node) {
  std::string out;
  out.reserve(4096);
  out.append(kDeclaration);
  AppendNode(out, Node, Node.GetName().empty() ? std::string_view("document") : std::string_view(Node.GetName()));
  return out;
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
