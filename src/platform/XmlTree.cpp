#include "platform/XmlTree.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/xmlsave.h>

#include <climits>

#include "platform/StrFormat.h"

namespace zavek {

const std::string* TXmlElement::Attribute(std::string_view name) const {
  for (const TXmlAttribute& a : Attributes)
    if (a.Name == name) return &a.Value;
  return nullptr;
}

void TXmlElement::SetAttribute(std::string_view name, std::string_view value) {
  for (TXmlAttribute& a : Attributes)
    if (a.Name == name) {
      a.Value = value;
      return;
    }
  Attributes.push_back({std::string(name), std::string(value)});
}

TXmlElement& TXmlElement::AddChild(std::string name) {
  Children.push_back(std::make_unique<TXmlElement>(std::move(name), this));
  return *Children.back();
}

bool IsValidXmlName(std::string_view name) {
  const std::string n(name);
  return !n.empty() && n.find('\0') == std::string::npos &&
         xmlValidateName(reinterpret_cast<const xmlChar*>(n.c_str()), 0) == 0;
}

namespace {

struct TRefusal {
  bool Refused = false;
};

TRefusal& RefusalOf(void* ctx) { return *static_cast<TRefusal*>(static_cast<xmlParserCtxtPtr>(ctx)->_private); }

// An entity declared in the document is refused before it can be used.
void RefuseEntityDecl(void* ctx, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*) {
  RefusalOf(ctx).Refused = true;
  xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

void RefuseUnparsedEntityDecl(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*) {
  RefusalOf(ctx).Refused = true;
  xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
}

// A DOCTYPE that names an external DTD is refused; nothing is fetched.
void CheckInternalSubset(void* ctx, const xmlChar* name, const xmlChar* externalId, const xmlChar* systemId) {
  if (externalId || systemId) {
    RefusalOf(ctx).Refused = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(ctx));
    return;
  }
  xmlSAX2InternalSubset(ctx, name, externalId, systemId);
}

int64_t OffsetOfLine(std::string_view bytes, int line, int column) {
  int64_t at = 0;
  for (int l = 1; l < line && at < static_cast<int64_t>(bytes.size()); ++at)
    if (bytes[static_cast<size_t>(at)] == '\n') ++l;
  at += column > 0 ? column - 1 : 0;
  return std::min<int64_t>(at, static_cast<int64_t>(bytes.size()));
}

void CopyElement(xmlNodePtr from, TXmlElement& to) {
  for (xmlAttrPtr a = from->properties; a; a = a->next) {
    xmlChar* v = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
    to.Attributes.push_back({reinterpret_cast<const char*>(a->name), v ? reinterpret_cast<const char*>(v) : ""});
    xmlFree(v);
  }
  for (xmlNodePtr c = from->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) CopyElement(c, to.AddChild(reinterpret_cast<const char*>(c->name)));
}

xmlNodePtr BuildElement(xmlDocPtr doc, const TXmlElement& from) {
  xmlNodePtr node = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>(from.Name.c_str()), nullptr);
  for (const TXmlAttribute& a : from.Attributes)
    xmlNewProp(node, reinterpret_cast<const xmlChar*>(a.Name.c_str()), reinterpret_cast<const xmlChar*>(a.Value.c_str()));
  for (const auto& c : from.Children) xmlAddChild(node, BuildElement(doc, *c));
  return node;
}

}  // namespace

TXmlDocument TXmlDocument::Parse(std::string_view bytes) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) throw EXmlParseError("XML document too large", 0);
  xmlParserCtxtPtr ctxt = xmlNewParserCtxt();
  if (!ctxt) throw EXmlParseError("XML parser unavailable", 0);
  TRefusal refusal;
  ctxt->_private = &refusal;
  ctxt->sax->entityDecl = RefuseEntityDecl;
  ctxt->sax->unparsedEntityDecl = RefuseUnparsedEntityDecl;
  ctxt->sax->internalSubset = CheckInternalSubset;
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  xmlDocPtr doc = xmlCtxtReadMemory(ctxt, bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options);
  if (!doc || refusal.Refused || !ctxt->wellFormed) {
    const xmlError* err = xmlCtxtGetLastError(ctxt);
    std::string message = refusal.Refused ? "XML document declares an entity or an external DTD"
                          : err && err->message ? err->message
                                                : "XML document is not well-formed";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
    const int64_t offset = err ? OffsetOfLine(bytes, err->line, err->int2) : 0;
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    throw EXmlParseError(message, offset);
  }
  TXmlDocument result;
  if (xmlNodePtr root = xmlDocGetRootElement(doc)) {
    result.Root = std::make_unique<TXmlElement>(reinterpret_cast<const char*>(root->name));
    CopyElement(root, *result.Root);
  }
  xmlFreeDoc(doc);
  xmlFreeParserCtxt(ctxt);
  return result;
}

std::string TXmlDocument::Serialize(const char* encoding) const {
  xmlDocPtr doc = xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0"));
  if (Root) xmlDocSetRootElement(doc, BuildElement(doc, *Root));
  xmlChar* mem = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(doc, &mem, &size, encoding, 1);
  std::string out(reinterpret_cast<const char*>(mem), mem ? static_cast<size_t>(size) : 0);
  xmlFree(mem);
  xmlFreeDoc(doc);
  if (!mem) throw Exception(StrFormat("XML document cannot be written in %s", encoding));
  return out;
}

}  // namespace zavek
