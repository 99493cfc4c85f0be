/*
 * Compiles XSD schemas with libxml2 and checks documents against them piece by piece as they are
 * parsed. TXmlSchema first has TSchemaWalker read the listed schemas and the files they refer to,
 * which yields the file list and target namespaces and raises the first fault with its source
 * line; libxml2 then loads and compiles the files itself. TXmlValidatingReader plugs the schema's
 * validator between a push parser and the caller's handler, and Run drives that chain for memory
 * and file input alike. While a run lasts, FRun points at its state on the stack, and Stop works
 * through it.
 */
#include "platform/XmlSchema.h"

#include <libxml/parser.h>
#include <libxml/SAX2.h>
#include <libxml/tree.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlschemas.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <set>

#include "platform/FileHandle.h"
#include "platform/FileIO.h"
#include "platform/StrFormat.h"

namespace zavek {

// The code a parse ends with after xmlStopParser, which Stop calls.
const int kXmlStoppedCode = XML_ERR_USER_STOP;

namespace {

const char* Str(const xmlChar* s) { return reinterpret_cast<const char*>(s); }
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

constexpr char kXsdNamespace[] = "http://www.w3.org/2001/XMLSchema";

// Schemas name their imports by location; the compiler loads them through
// the entity loader, which never goes to the network.
void InitSchemaSupportOnce() {
  // The entity loader is process-wide; the static initializer sets it once, even when several
  // threads get here together.
  static const bool done = [] {
    xmlInitParser();
    xmlSetExternalEntityLoader(xmlNoNetExternalEntityLoader);
    return true;
  }();
  (void)done;
}

std::string Trimmed(const char* message) {
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// The line (from 1) of the text, without its line break.
std::string SourceLine(const std::string& text, int line) {
  if (line < 1) return {};
  size_t pos = 0;
  for (int i = 1; i < line; ++i) {
    pos = text.find('\n', pos);
    if (pos == std::string::npos) return {};
    ++pos;
  }
  size_t end = text.find('\n', pos);
  std::string out = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return out;
}

// On failure out keeps its old value, so an error report can go on with an empty text.
bool ReadWhole(const std::string& path, std::string& out) {
  try {
    out = ReadWholeFile(path);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

using TDocPtr = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>;

std::string Attr(xmlNodePtr node, const char* name) {
  // xmlGetProp returns a copy that has to be freed here. A missing attribute and an empty one both
  // come back as an empty string.
  xmlChar* v = xmlGetProp(node, X(name));
  if (!v) return {};
  std::string out = Str(v);
  xmlFree(v);
  return out;
}

// Compares the namespace URI and not the prefix, so xs:import and xsd:import are the same element.
bool IsXsdElement(xmlNodePtr n, const char* localName) {
  return n->type == XML_ELEMENT_NODE && n->ns && n->ns->href && std::strcmp(Str(n->ns->href), kXsdNamespace) == 0 &&
         std::strcmp(Str(n->name), localName) == 0;
}

struct TFirstError {
  std::string Reason;
  int Line = 0;
  bool Seen = false;
};

void OnFirstError(void*, xmlErrorPtr error) {
  // The state is reached through the parser context, so a report without one is dropped; warnings
  // do not refuse a schema.
  if (!error || error->level < XML_ERR_ERROR || !error->ctxt) return;
  auto* first = static_cast<TFirstError*>(static_cast<xmlParserCtxtPtr>(error->ctxt)->_private);
  if (!first || first->Seen) return;
  first->Seen = true;
  first->Reason = Trimmed(error->message);
  first->Line = error->line;
}

// Reads the schema documents depth first: a document's references before the
// document itself, each file once.
class TSchemaWalker {
 public:
  std::vector<TXmlSchemaFile> Files;
  std::vector<std::string> TargetNamespaces;  // of each listed file

  // Only listed files record a namespace here, so index i matches the caller's list, while Files
  // also grows by the files they refer to.
  void AddListed(const std::string& path) { TargetNamespaces.push_back(Add({}, path)); }

 private:
  std::set<std::string> FSeen;

  // Different spellings of one file, such as "x/../a.xsd" and "a.xsd", or a symbolic link to it,
  // get the same key. If the path cannot be resolved, its spelling is the key.
  static std::string Key(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : p.string();
  }

  // A relative location counts from the importing file's folder: "types.xsd" named in
  // "/srv/x/main.xsd" gives "/srv/x/types.xsd". Anything that is neither a file URL nor an
  // absolute path is treated as relative.
  static std::string Resolve(const std::string& location, const std::string& importer) {
    constexpr std::string_view kFileUrl = "file:///";
    if (location.compare(0, kFileUrl.size(), kFileUrl) == 0) return "/" + location.substr(kFileUrl.size());
    if (!location.empty() && location[0] == '/') return location;
    return (std::filesystem::path(importer).parent_path() / location).string();
  }

  // Returns the document's target namespace.
  std::string Add(const std::string& ns, const std::string& path) {
    std::string text;
    if (!ReadWhole(path, text)) throw EXmlSchemaError(path, "The file cannot be read", "");
    if (text.size() > static_cast<size_t>(INT_MAX)) throw EXmlSchemaError(path, "The document is too large", "");
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(xmlNewParserCtxt(), xmlFreeParserCtxt);
    if (!ctxt) throw EXmlSchemaError(path, "Cannot create the XML parser", "");
    // The first complaint names the fault; the later ones follow from it.
    TFirstError first;
    // OnFirstError finds this record through _private, so it must be set before parsing starts.
    ctxt->_private = &first;
    ctxt->sax->serror = OnFirstError;
    TDocPtr doc(xmlCtxtReadMemory(ctxt.get(), text.data(), static_cast<int>(text.size()), path.c_str(), nullptr,
                                  XML_PARSE_NONET),
                xmlFreeDoc);
    // The parser can return a document in spite of an error, for example one about namespaces;
    // that is refused too.
    if (!doc || first.Seen)
      throw EXmlSchemaError(path, first.Seen ? first.Reason : "XML parser error", SourceLine(text, first.Line));
    // The schema compiler substitutes entities: a schema never declares any.
    if (doc->intSubset) throw EXmlSchemaError(path, "A document type declaration is not allowed in a schema", "");
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (!root || !IsXsdElement(root, "schema"))
      throw EXmlSchemaError(path, "The document element is not an XML schema", "");
    // Marked before the references are followed, so that two schemas which import each other do
    // not recurse without end.
    FSeen.insert(Key(path));
    for (xmlNodePtr n = root->children; n; n = n->next) {
      const bool isImport = IsXsdElement(n, "import");
      if (!isImport && !IsXsdElement(n, "include") && !IsXsdElement(n, "redefine")) continue;
      const std::string location = Attr(n, "schemaLocation");
      // An import may name only a namespace; there is no file to follow then.
      if (location.empty()) continue;
      const std::string target = Resolve(location, path);
      if (FSeen.count(Key(target))) continue;
      // An included or redefined file belongs to the includer's namespace and inherits ns; an
      // import states its own.
      Add(isImport ? Attr(n, "namespace") : ns, target);
    }
    // Added after its references: if A imports B and C, and B imports C, the list is C, B, A.
    Files.push_back({path, ns});
    return Attr(root, "targetNamespace");
  }
};

// Covers what would break a value in double quotes; a path with an ampersand would otherwise make
// the wrapper schema malformed.
std::string EscapedAttr(const std::string& v) {
  std::string out;
  for (char c : v) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// The wrapper schema exists only in memory and has no folder that a relative location could count
// from.
std::string AbsolutePath(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(path, ec);
  return ec ? path : p.string();
}

struct TCompileErrors {
  std::string File, Reason;
  int Line = 0;
  bool Seen = false;
};

void OnCompileError(void* data, xmlErrorPtr error) {
  auto* e = static_cast<TCompileErrors*>(data);
  // Keeps the first error only. Its file may be any of the schemas the compiler loaded, hence the
  // File field.
  if (!error || error->level < XML_ERR_ERROR || e->Seen) return;
  e->Seen = true;
  e->File = error->file ? error->file : "";
  e->Reason = Trimmed(error->message);
  e->Line = error->line;
}

}  // namespace

// ---- TXmlSchema ----

TXmlSchema::TXmlSchema(const std::vector<std::string>& files) {
  InitSchemaSupportOnce();
  if (files.empty()) throw EXmlSchemaError("", "No schema is given", "");
  TSchemaWalker walker;
  // This pass must come before compilation: it refuses document type declarations before the
  // compiler sees the files.
  for (const std::string& f : files) walker.AddListed(f);
  FFiles = std::move(walker.Files);

  // One listed file is compiled as it is; several are imported (or, without
  // a target namespace, included) by a schema made for the purpose.
  std::unique_ptr<xmlSchemaParserCtxt, void (*)(xmlSchemaParserCtxtPtr)> pctxt(nullptr, xmlSchemaFreeParserCtxt);
  // Declared outside the branch because the compiler context reads this buffer later, in
  // xmlSchemaParse.
  std::string wrapper;
  if (files.size() == 1) {
    pctxt.reset(xmlSchemaNewParserCtxt(files[0].c_str()));
  } else {
    wrapper = StrFormat("<xs:schema xmlns:xs=\"%s\">", kXsdNamespace);
    for (size_t i = 0; i < files.size(); ++i) {
      const std::string location = EscapedAttr(AbsolutePath(files[i]));
      const std::string& tns = walker.TargetNamespaces[i];
      // An import has to name a namespace other than the wrapper's, and the wrapper has none. So a
      // file with target namespace "urn:a" is imported and one without is included.
      if (tns.empty())
        wrapper += "<xs:include schemaLocation=\"" + location + "\"/>";
      else
        wrapper += "<xs:import namespace=\"" + EscapedAttr(tns) + "\" schemaLocation=\"" + location + "\"/>";
    }
    wrapper += "</xs:schema>";
    pctxt.reset(xmlSchemaNewMemParserCtxt(wrapper.data(), static_cast<int>(wrapper.size())));
  }
  if (!pctxt) throw EXmlSchemaError(files[0], "Cannot create the schema compiler", "");
  TCompileErrors errors;
  xmlSchemaSetParserStructuredErrors(pctxt.get(), OnCompileError, &errors);
  FSchema = xmlSchemaParse(pctxt.get());
  // A schema returned along with a reported error is discarded as well. It is freed here because
  // the destructor does not run when the constructor throws.
  if (!FSchema || errors.Seen) {
    if (FSchema) xmlSchemaFree(static_cast<xmlSchemaPtr>(FSchema));
    FSchema = nullptr;
    const std::string file = errors.File.empty() ? files[0] : errors.File;
    std::string text;
    // The result is ignored: if the file cannot be read, the exception just carries an empty
    // source line.
    ReadWhole(file, text);
    throw EXmlSchemaError(file, errors.Seen ? errors.Reason : "The schema does not compile",
                          SourceLine(text, errors.Line));
  }
}

TXmlSchema::~TXmlSchema() {
  if (FSchema) xmlSchemaFree(static_cast<xmlSchemaPtr>(FSchema));
}

// ---- TXmlValidatingReader ----

struct TXmlValidationRun {
  IXmlValidationHandler* Handler = nullptr;
  xmlParserCtxtPtr Ctxt = nullptr;
};

namespace {

using TRun = TXmlValidationRun;

void Deliver(TRun& run, const xmlError* error) {
  if (!error) return;
  TXmlReportLevel level;
  switch (error->level) {
    case XML_ERR_WARNING: level = xrlWarning; break;
    case XML_ERR_ERROR: level = xrlError; break;
    case XML_ERR_FATAL: level = xrlFatal; break;
    default: return;
  }
  // The parser knows the position of its own findings; the validator's are
  // where the parser stands, as a document locator would tell.
  int line = error->line;
  int column = error->domain == XML_FROM_PARSER ? error->int2 : 0;
  if (run.Ctxt && (line <= 0 || error->domain != XML_FROM_PARSER)) {
    line = xmlSAX2GetLineNumber(run.Ctxt);
    column = xmlSAX2GetColumnNumber(run.Ctxt);
  }
  std::string message = Trimmed(error->message);
  run.Handler->Report({level, error->code, line, column, message});
}

void OnEndElementNs(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*) {
  static_cast<TRun*>(ctx)->Handler->EndElement();
}
void OnEndDocument(void* ctx) { static_cast<TRun*>(ctx)->Handler->EndDocument(); }
// The parser hands its own reports the plugged validator's data, so the
// run is found through the parser context.
void OnParserError(void*, xmlErrorPtr error) {
  if (!error || !error->ctxt) return;
  if (auto* run = static_cast<TRun*>(static_cast<xmlParserCtxtPtr>(error->ctxt)->_private)) Deliver(*run, error);
}
void OnValidityError(void* ctx, xmlErrorPtr error) { Deliver(*static_cast<TRun*>(ctx), error); }

// Only element and report callbacks: with no entity or DTD callbacks the
// parser keeps no declarations, so no entity of the document is expanded and
// no outside DTD is read. The validator adds its own element callbacks.
xmlSAXHandler MakeHandler() {
  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  // The parser and the plug accept the namespace-aware callbacks only in a table with this mark.
  sax.initialized = XML_SAX2_MAGIC;
  sax.endElementNs = OnEndElementNs;
  sax.endDocument = OnEndDocument;
  return sax;
}

}  // namespace

TXmlValidatingReader::TXmlValidatingReader(const TXmlSchema& schema, IXmlValidationHandler& handler)
    : FSchema(schema), FHandler(handler) {
  InitSchemaSupportOnce();
}

TXmlValidatingReader::~TXmlValidatingReader() = default;

void TXmlValidatingReader::Stop() {
  // FRun is set only while Run is feeding the parser, so a call at another time does nothing.
  if (FRun && FRun->Ctxt) xmlStopParser(FRun->Ctxt);
}

// Feed gets a function chunk(data, n, last) and calls it for each piece in order, with last set on
// the final one. Once chunk returns false, feed must stop and return false; it returns true after
// the final piece was accepted.
template <class Feed>
bool TXmlValidatingReader::Run(const std::string& documentName, Feed&& feed) {
  std::unique_ptr<xmlSchemaValidCtxt, void (*)(xmlSchemaValidCtxtPtr)> vctxt(
      xmlSchemaNewValidCtxt(static_cast<xmlSchemaPtr>(FSchema.FSchema)), xmlSchemaFreeValidCtxt);
  if (!vctxt) throw Exception("Cannot create the schema validator");
  TXmlValidationRun run;
  run.Handler = &FHandler;
  xmlSchemaSetValidStructuredErrors(vctxt.get(), OnValidityError, &run);

  xmlSAXHandler own = MakeHandler();
  xmlSAXHandlerPtr sax = &own;
  void* user = &run;
  // The call replaces sax and user with the plug's own table and data, and these go to the parser.
  // The callbacks in own are still called, with &run as their context.
  xmlSchemaSAXPlugPtr plug = xmlSchemaSAXPlug(vctxt.get(), &sax, &user);
  if (!plug) throw Exception("Cannot plug the schema validator into the parser");
  // Locals go in reverse order: the parser is freed first, then the validator is unplugged, and
  // the validation context goes last.
  struct TUnplug {
    xmlSchemaSAXPlugPtr P;
    ~TUnplug() { xmlSchemaSAXUnplug(P); }
  } unplug{plug};

  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(
      xmlCreatePushParserCtxt(sax, user, nullptr, 0, documentName.c_str()), xmlFreeParserCtxt);
  if (!ctxt) throw Exception("Cannot create the XML parser");
  // No network, no DTD loading, no entity substitution.
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET);
  ctxt->_private = &run;
  // The context holds its own copy of the handler table, so changes after creation have to be made
  // there.
  ctxt->sax->serror = OnParserError;
  // The validator would complain on the console of an entity reference left
  // in place; the parser has already reported it.
  ctxt->sax->reference = nullptr;
  run.Ctxt = ctxt.get();
  FRun = &run;
  // Clears FRun on exceptions too, such as a read error in ValidateFile; otherwise Stop would
  // follow a pointer to a dead stack frame.
  struct TForget {
    TXmlValidatingReader* R;
    ~TForget() { R->FRun = nullptr; }
  } forget{this};

  int rc = 0;
  const bool whole = feed([&](const char* data, int n, bool last) {
    rc = xmlParseChunk(ctxt.get(), data, n, last ? 1 : 0);
    // After a stop the parser sets disableSAX, which ends the feeding.
    return rc == 0 && !ctxt->disableSAX;
  });
  // Freeing the parser context does not free a document it has built.
  if (ctxt->myDoc) {
    xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
  }
  // Tells only that the document was read to its end and is well formed. Schema violations do not
  // change the result; they reach the caller through Report.
  return whole && rc == 0 && ctxt->wellFormed;
}

bool TXmlValidatingReader::Validate(const char* data, size_t size, const std::string& documentName) {
  return Run(documentName, [&](auto&& chunk) {
    // Fed in pieces: the parser refuses a single piece beyond its look-up limit.
    constexpr size_t kPiece = 256 * 1024;
    size_t done = 0;
    // The body runs at least once, so an empty document still gets its final chunk and is refused
    // by the parser. 600 KiB go in as 256, 256 and 88, the third marked last.
    do {
      const size_t n = std::min(kPiece, size - done);
      done += n;
      if (!chunk(data + done - n, static_cast<int>(n), done == size)) return false;
    } while (done < size);
    return true;
  });
}

bool TXmlValidatingReader::ValidateFile(const std::string& path) {
  // Opened as every named file is, so that a pipe is refused, not waited on.
  const int fd = OpenRegularFile(path);
  std::unique_ptr<FILE, int (*)(FILE*)> f(fd < 0 ? nullptr : ::fdopen(fd, "rb"), std::fclose);
  if (!f) {
    // If fdopen fails, the descriptor still belongs to this function; on success fclose closes it.
    if (fd >= 0) CloseFileHandle(fd);
    throw Exception(StrFormat("Cannot open \"%s\"", path.c_str()));
  }
  return Run(path, [&](auto&& chunk) {
    std::vector<char> buf(256 * 1024);
    for (;;) {
      const size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
      // A short read means either the end or an error, so the error is ruled out before the piece
      // is marked last.
      if (n < buf.size() && std::ferror(f.get())) throw Exception(StrFormat("Cannot read \"%s\"", path.c_str()));
      // A file of exactly 512 KiB takes three chunks: two full ones and an empty last one that
      // ends the document.
      const bool last = n < buf.size();
      if (!chunk(buf.data(), static_cast<int>(n), last)) return false;
      if (last) return true;
    }
  });
}

}  // namespace zavek
