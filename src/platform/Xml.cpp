#include "platform/Xml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/Exception.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

const char* Str(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

void InitParserOnce() {
  static const bool done = [] {
    xmlInitParser();
    return true;
  }();
  (void)done;
}

std::string ErrorText(const xmlError* error) {
  std::string text = error->message ? error->message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

constexpr const char kTooLarge[] = "The document is too large";
constexpr const char kNoParser[] = "Cannot create the XML parser";

// ---- SAX callbacks: no exception may cross the C parser ----

struct TCallbackData {
  IXmlSaxHandler* Handler;
  std::string Failure;  // an exception caught inside a callback
};

template <class F>
void Guarded(void* ctx, F&& f) {
  auto* d = static_cast<TCallbackData*>(ctx);
  if (!d->Failure.empty()) return;
  try {
    f(*d->Handler);
  } catch (const std::exception& e) {
    d->Failure = e.what();
    if (d->Failure.empty()) d->Failure = "Unknown exception";
  }
}

void OnStartElementNs(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*, int, const xmlChar**,
                      int nbAttributes, int, const xmlChar** attributes) {
  Guarded(ctx, [&](IXmlSaxHandler& h) {
    h.StartElement(Str(localname), TXmlAttributes(reinterpret_cast<const char* const*>(attributes), nbAttributes));
  });
}

void OnEndElementNs(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*) {
  Guarded(ctx, [&](IXmlSaxHandler& h) { h.EndElement(Str(localname)); });
}

void OnCharacters(void* ctx, const xmlChar* ch, int len) {
  Guarded(ctx, [&](IXmlSaxHandler& h) { h.Characters(Str(ch), static_cast<size_t>(len)); });
}

void OnEndDocument(void* ctx) {
  Guarded(ctx, [&](IXmlSaxHandler& h) { h.EndDocument(); });
}

void OnStructuredError(void* ctx, xmlErrorPtr error) {
  if (!error) return;
  Guarded(ctx, [&](IXmlSaxHandler& h) {
    switch (error->level) {
      case XML_ERR_WARNING: h.Warning(); break;
      case XML_ERR_ERROR: h.Error(); break;
      case XML_ERR_FATAL: h.FatalError(error->line, error->int2, ErrorText(error)); break;
      default: break;
    }
  });
}

// Only the SAX2 element, text and report callbacks: with no entity or DTD
// callbacks the parser keeps no declarations, so a reference to an entity the
// document declares is an undefined entity and refused.
xmlSAXHandler MakeHandler() {
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;
  sax.startElementNs = OnStartElementNs;
  sax.endElementNs = OnEndElementNs;
  sax.characters = OnCharacters;
  sax.cdataBlock = OnCharacters;
  sax.endDocument = OnEndDocument;
  sax.serror = OnStructuredError;
  return sax;
}

const xmlNode* Node(const void* p) { return static_cast<const xmlNode*>(p); }

}  // namespace

// ---- TXmlAttributes ----

// Without entity substitution the parser hands attribute values over with
// every ampersand written as "&#38;" (all other references are already
// resolved, and undeclared ones refused): turn them back.
std::string TXmlAttributes::Value(int i) const {
  const char* begin = FRaw[5 * i + 3];
  const char* end = FRaw[5 * i + 4];
  std::string_view v(begin, static_cast<size_t>(end - begin));
  constexpr std::string_view kAmp = "&#38;";
  if (v.find('&') == std::string_view::npos) return std::string(v);
  std::string out;
  out.reserve(v.size());
  for (size_t pos = 0;;) {
    size_t hit = v.find(kAmp, pos);
    out.append(v.substr(pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos));
    if (hit == std::string_view::npos) break;
    out.push_back('&');
    pos = hit + kAmp.size();
  }
  return out;
}

// ---- TXmlSaxReader ----

TXmlSaxReader::TXmlSaxReader(IXmlSaxHandler& handler) : FHandler(handler) { InitParserOnce(); }

void TXmlSaxReader::Stop() {
  if (FContext) xmlStopParser(static_cast<xmlParserCtxtPtr>(FContext));
}

bool TXmlSaxReader::Parse(const char* data, size_t size, const std::string& documentName) {
  FErrorMessage.clear();
  if (size > static_cast<size_t>(INT32_MAX)) {
    FErrorMessage = kTooLarge;
    return false;
  }
  xmlSAXHandler sax = MakeHandler();
  TCallbackData callback{&FHandler, {}};
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(
      xmlCreatePushParserCtxt(&sax, &callback, nullptr, 0, documentName.c_str()), xmlFreeParserCtxt);
  if (!ctxt) {
    FErrorMessage = kNoParser;
    return false;
  }
  // No network, no DTD loading, no entity substitution.
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET);
  FContext = ctxt.get();
  // Fed in pieces: the parser refuses a single piece beyond its look-up
  // limit, and the pieces keep its input buffer small.
  constexpr size_t kPiece = 256 * 1024;
  int rc = 0;
  size_t done = 0;
  do {
    const size_t n = std::min(kPiece, size - done);
    const bool last = done + n == size;
    rc = xmlParseChunk(ctxt.get(), data + done, static_cast<int>(n), last ? 1 : 0);
    done += n;
  } while (rc == 0 && done < size && !ctxt->disableSAX);
  if (rc == 0 && done < size) rc = xmlParseChunk(ctxt.get(), nullptr, 0, 1);
  FContext = nullptr;
  // A document type declaration makes the parser keep a document of its
  // own, which the caller frees.
  if (ctxt->myDoc) {
    xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
  }

  if (!callback.Failure.empty()) throw Exception(callback.Failure);
  if (rc == 0 && ctxt->wellFormed) return true;
  const xmlError* last = xmlCtxtGetLastError(ctxt.get());
  FErrorMessage = last ? ErrorText(last) : std::string();
  if (FErrorMessage.empty()) FErrorMessage = StrFormat("XML parser error %d", rc);
  return false;
}

// ---- TXmlNode ----

TXmlNode::TKind TXmlNode::Kind() const {
  switch (Node(FNode)->type) {
    case XML_ELEMENT_NODE: return xkElement;
    case XML_TEXT_NODE: return xkText;
    case XML_CDATA_SECTION_NODE: return xkCData;
    case XML_ENTITY_REF_NODE: return xkEntityRef;
    case XML_ATTRIBUTE_NODE: return xkAttribute;
    default: return xkOther;
  }
}

const char* TXmlNode::Name() const { return Str(Node(FNode)->name); }

// An attribute record ends before the content field of a node: it has none.
const char* TXmlNode::Content() const {
  const xmlNode* n = Node(FNode);
  return n->type == XML_ATTRIBUTE_NODE ? nullptr : Str(n->content);
}

TXmlNode TXmlNode::FirstChild() const { return TXmlNode(Node(FNode)->children); }

TXmlNode TXmlNode::Next() const { return TXmlNode(Node(FNode)->next); }

TXmlNode TXmlNode::FirstAttribute() const {
  const xmlNode* n = Node(FNode);
  return TXmlNode(n->type == XML_ELEMENT_NODE ? reinterpret_cast<const void*>(n->properties) : nullptr);
}

// ---- TXmlDocument ----

TXmlDocument::~TXmlDocument() {
  if (FDoc) xmlFreeDoc(static_cast<xmlDocPtr>(FDoc));
}

bool TXmlDocument::Load(const char* data, size_t size) {
  InitParserOnce();
  if (FDoc) xmlFreeDoc(static_cast<xmlDocPtr>(FDoc));
  FDoc = nullptr;
  FErrorMessage.clear();
  if (size > static_cast<size_t>(INT32_MAX)) {
    FErrorMessage = kTooLarge;
    return false;
  }
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
  if (!ctxt) {
    FErrorMessage = kNoParser;
    return false;
  }
  // No network, no DTD loading, no entity substitution, nothing printed.
  FDoc = xmlCtxtReadMemory(ctxt.get(), data, static_cast<int>(size), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (FDoc) return true;
  const xmlError* e = xmlCtxtGetLastError(ctxt.get());
  FErrorMessage = e && e->message ? e->message : "XML parser error";
  while (!FErrorMessage.empty() && FErrorMessage.back() == '\n') FErrorMessage.pop_back();
  return false;
}

TXmlNode TXmlDocument::Root() const {
  return TXmlNode(FDoc ? xmlDocGetRootElement(static_cast<xmlDocPtr>(FDoc)) : nullptr);
}

}  // namespace zavek
