#include "Common/SimpleSAXParserReader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

constexpr std::string_view kOldLineBreak = "#13#10";

const char* Str(const xmlChar* s) { return reinterpret_cast<const char*>(s); }

// Without entity substitution the parser hands attribute values over with
// every ampersand written as "&#38;" (all other references are already
// resolved, and undeclared ones refused): turn them back.
std::string AttributeText(const char* begin, const char* end) {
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

// ---- libxml2 callbacks: no exception may cross the C parser ----

struct TCallbackData {
  TSAXParserEventHandler* Handler;
  TSimpleSAXParserReader* Reader;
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
  Guarded(ctx, [&](TSAXParserEventHandler& h) {
    h.StartElement(Str(localname), nbAttributes, reinterpret_cast<const char* const*>(attributes));
  });
}

void OnEndElementNs(void* ctx, const xmlChar* localname, const xmlChar*, const xmlChar*) {
  Guarded(ctx, [&](TSAXParserEventHandler& h) { h.EndElement(Str(localname)); });
}

void OnCharacters(void* ctx, const xmlChar* ch, int len) {
  Guarded(ctx, [&](TSAXParserEventHandler& h) { h.Characters(Str(ch), static_cast<size_t>(len)); });
}

void OnEndDocument(void* ctx) {
  Guarded(ctx, [&](TSAXParserEventHandler& h) { h.EndDocument(); });
}

std::string ErrorText(const xmlError* error) {
  std::string text = error->message ? error->message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

void OnStructuredError(void* ctx, xmlErrorPtr error) {
  if (!error) return;
  Guarded(ctx, [&](TSAXParserEventHandler& h) {
    switch (error->level) {
      case XML_ERR_WARNING: h.Warning(); break;
      case XML_ERR_ERROR: h.Error(); break;
      case XML_ERR_FATAL: h.FatalError(error->line, error->int2, ErrorText(error)); break;
      default: break;
    }
  });
}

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

void InitParserOnce() {
  static const bool done = [] {
    xmlInitParser();
    return true;
  }();
  (void)done;
}

}  // namespace

// ---- TSAXParserEventHandler ----

TSAXParserEventHandler::TSAXParserEventHandler(TSimpleSAXParserReader& Owner, TSyTreeNode& Root)
    : FOwner(Owner), FCurrNode(&Root) {}

void TSAXParserEventHandler::Stop(std::string Message) {
  if (FStopMessage.empty()) FStopMessage = std::move(Message);
  FOwner.StopParser();
}

void TSAXParserEventHandler::StartElement(const char* Name, int AttributeCount, const char* const* Attributes) {
  FStackElements.push_back(Name);
  if (FirstElement && std::strcmp(Name, FCurrNode->GetName().c_str()) != 0) ++FSAXWarningsCount;
  if (FCurrElemName) FCurrNode = &FCurrNode->AddNode(FCurrElemName);
  if (AttributeCount > 0) {
    FCurrNode = &FCurrNode->AddNode(Name);
    std::string paramName;
    for (int i = 0; i < AttributeCount; ++i) {
      // localname, prefix, URI, value start, value end
      const char* const* a = Attributes + 5 * i;
      paramName.clear();
      paramName.push_back('#');
      paramName.append(a[0]);
      FCurrNode->AddParam(paramName, TSyValue::FromOleText(AttributeText(a[3], a[4])));
    }
  }
  FCurrElemName = (FirstElement || AttributeCount > 0) ? nullptr : Name;
  FCurrElemValue.clear();
  FDropText = false;
  FirstElement = false;
}

void TSAXParserEventHandler::Characters(const char* Text, size_t Length) {
  if (FDropText) return;
  std::string_view piece(Text, Length);
  if (FCurrElemValue.empty()) {
    if (FOwner.fOldBehavior && piece.find(kOldLineBreak) != std::string_view::npos) {
      std::string cleaned;
      for (size_t pos = 0;;) {
        size_t hit = piece.find(kOldLineBreak, pos);
        cleaned.append(piece.substr(pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos));
        if (hit == std::string_view::npos) break;
        pos = hit + kOldLineBreak.size();
      }
      if (cleaned.size() >= 2 && cleaned[0] == '-' && cleaned[1] == '-') {
        FDropText = true;
        return;
      }
      FCurrElemValue = std::move(cleaned);
      return;
    }
    // A text that begins with "--" reads as empty, whatever pieces the
    // parser delivers it in.
    if (piece.size() >= 2 && piece[0] == '-' && piece[1] == '-') {
      FDropText = true;
      return;
    }
  }
  FCurrElemValue.append(piece);
}

void TSAXParserEventHandler::EndElement(const char* Name) {
  const char* expected = FStackElements.empty() ? "" : FStackElements.back();
  if (!FStackElements.empty()) FStackElements.pop_back();
  if (std::strcmp(expected, Name) != 0) {
    for (const char* open : FStackElements) {
      if (std::strcmp(open, Name) == 0) {
        Stop(StrFormat("Нарушена структура документа. Ожидалось закрытие тэга %s, но был закрыт %s.", expected, Name));
        return;
      }
    }
  }
  if (!FCurrElemName) {
    if (auto* parent = static_cast<TSyTreeNode*>(FCurrNode->GetParent())) FCurrNode = parent;
  } else {
    FCurrNode->AddParam(FCurrElemName, TSyValue::FromText(std::move(FCurrElemValue)));
    FCurrElemValue.clear();
  }
  FCurrElemName = nullptr;
  FDropText = false;
}

void TSAXParserEventHandler::EndDocument() {
  if (!FStackElements.empty()) Stop("Нарушена структура документа. Найдены не закрытые тэги элементов.");
}

void TSAXParserEventHandler::FatalError(int Line, int Column, const std::string& Message) {
  ++FSAXFatalErrorsCount;
  FSAXFatalErrorsMessage = StrFormat("Фатальная ошибка разбора в строке %d, столбце %d(%s)", Line, Column, Message.c_str());
}

// ---- TSimpleSAXParserReader ----

TSimpleSAXParserReader::TSimpleSAXParserReader(std::string AFileName, ISyTreeNode& ANode, bool ParserOldBehavior)
    : FFileName(std::move(AFileName)), FNode(ANode), fOldBehavior(ParserOldBehavior) {
  try {
    InitParserOnce();
    FBuilt = TSyTreeNode::Create(FNode.GetName());
    FSAXEventHandler = new TSAXParserEventHandler(*this, *FBuilt);
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSimpleSAXParserReader.Create().");
  }
}

TSimpleSAXParserReader::~TSimpleSAXParserReader() {
  delete FSAXEventHandler;
  if (FBuilt) FBuilt->Clear();
}

void TSimpleSAXParserReader::StopParser() {
  if (FParserContext) xmlStopParser(static_cast<xmlParserCtxtPtr>(FParserContext));
}

void TSimpleSAXParserReader::Parse() {
  const std::string data = ReadWholeFile(FFileName);
  ParseBuffer(data.data(), data.size());
}

void TSimpleSAXParserReader::ParseBuffer(const char* Data, size_t Size) {
  if (Size > static_cast<size_t>(INT32_MAX)) throw Exception("The document is too large");
  xmlSAXHandler sax = MakeHandler();
  TCallbackData data{FSAXEventHandler, this, {}};
  std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> ctxt(
      xmlCreatePushParserCtxt(&sax, &data, nullptr, 0, FFileName.c_str()), xmlFreeParserCtxt);
  if (!ctxt) throw Exception("Cannot create the XML parser");
  // No network, no DTD loading, no entity substitution.
  xmlCtxtUseOptions(ctxt.get(), XML_PARSE_NONET);
  FParserContext = ctxt.get();
  // Fed in pieces: the parser refuses a single piece beyond its look-up
  // limit, and the pieces keep its input buffer small.
  constexpr size_t kPiece = 256 * 1024;
  int rc = 0;
  size_t done = 0;
  do {
    const size_t n = std::min(kPiece, Size - done);
    const bool last = done + n == Size;
    rc = xmlParseChunk(ctxt.get(), Data + done, static_cast<int>(n), last ? 1 : 0);
    done += n;
  } while (rc == 0 && done < Size && !ctxt->disableSAX);
  if (rc == 0 && done < Size) rc = xmlParseChunk(ctxt.get(), nullptr, 0, 1);
  FParserContext = nullptr;
  // A document type declaration makes the parser keep a document of its
  // own, which the caller frees.
  if (ctxt->myDoc) {
    xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
  }

  if (!data.Failure.empty()) throw Exception(data.Failure);
  if (!FSAXEventHandler->StopMessage().empty()) throw Exception(FSAXEventHandler->StopMessage());
  if (rc != 0 || !ctxt->wellFormed) {
    const xmlError* last = xmlCtxtGetLastError(ctxt.get());
    std::string message = last ? ErrorText(last) : std::string();
    if (message.empty()) message = StrFormat("XML parser error %d", rc);
    throw Exception(message);
  }
  // Only a complete read replaces the target's content.
  SyReplaceContent(FNode, *FBuilt);
}

int TSimpleSAXParserReader::getSAXWarningCount() const { return FSAXEventHandler->SAXWarningsCount(); }
int TSimpleSAXParserReader::getSAXErrorCount() const { return FSAXEventHandler->SAXErrorsCount(); }
int TSimpleSAXParserReader::getSAXFatalErrorCount() const { return FSAXEventHandler->SAXFatalErrorsCount(); }
int TSimpleSAXParserReader::getTotalErrorsCount() const {
  return getSAXWarningCount() + getSAXErrorCount() + getSAXFatalErrorCount();
}

std::string TSimpleSAXParserReader::getSAXErrorsInfo() const {
  return StrFormat("\r\nПредупреждений: %d\r\nОшибок: %d\r\nФатальных ошибок: %d\r\nСообщение: %s",
                   getSAXWarningCount(), getSAXErrorCount(), getSAXFatalErrorCount(),
                   FSAXEventHandler->SAXFatalErrorsMessage().c_str());
}

void TSimpleSAXParserReader::LoadFile(const std::string& FileName, ISyTreeNode& Node, bool ParserOldBehavior) {
  TSimpleSAXParserReader reader(FileName, Node, ParserOldBehavior);
  try {
    reader.Parse();
  } catch (...) {
    if (reader.getTotalErrorsCount() == 0) RaiseWrapped(StrFormat("Сбой разбора SAX-парсером файла %s.", FileName.c_str()));
    throw Exception(StrFormat("Сбой разбора SAX-парсером файла %s.\r\nИнформация об ошибках: %s", FileName.c_str(),
                              reader.getSAXErrorsInfo().c_str()));
  }
}

}  // namespace zavek
