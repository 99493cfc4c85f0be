#include "platform/XmlTree.h"

#include <libxml/tree.h>

#include <climits>

#include "platform/StrFormat.h"
#include "platform/Xml.h"

namespace zavek {

const std::string* TXmlElement::Attribute(std::string_view name) const {
  for (const TXmlTreeAttribute& a : Attributes)
    if (a.Name == name) return &a.Value;
  return nullptr;
}

void TXmlElement::SetAttribute(std::string_view name, std::string_view value) {
  for (TXmlTreeAttribute& a : Attributes)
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

// Builds the elements as the reader meets them; text between them carries
// no meaning here.
class TTreeBuilder final : public IXmlSaxHandler {
 public:
  explicit TTreeBuilder(TXmlTree& tree) : FTree(tree) {}
  void StartElement(const char* name, const TXmlAttributes& attributes) override {
    TXmlElement* e;
    if (!FCurrent) {
      FTree.Root = std::make_unique<TXmlElement>(name);
      e = FTree.Root.get();
    } else {
      e = &FCurrent->AddChild(name);
    }
    for (int i = 0; i < attributes.Count(); ++i) e->Attributes.push_back({attributes.Name(i), attributes.Value(i)});
    FCurrent = e;
  }
  void EndElement(const char*) override { FCurrent = FCurrent ? FCurrent->Parent : nullptr; }
  void Characters(const char*, size_t) override {}
  void FatalError(int line, int column, const std::string& message) override {
    if (FMessage.empty()) {
      FLine = line;
      FColumn = column;
      FMessage = message;
    }
  }
  int FLine = 0, FColumn = 0;
  std::string FMessage;

 private:
  TXmlTree& FTree;
  TXmlElement* FCurrent = nullptr;
};

int64_t OffsetOfLine(std::string_view bytes, int line, int column) {
  int64_t at = 0;
  for (int l = 1; l < line && at < static_cast<int64_t>(bytes.size()); ++at)
    if (bytes[static_cast<size_t>(at)] == '\n') ++l;
  at += column > 0 ? column - 1 : 0;
  return std::min<int64_t>(at, static_cast<int64_t>(bytes.size()));
}

xmlNodePtr BuildElement(xmlDocPtr doc, const TXmlElement& from) {
  xmlNodePtr node = xmlNewDocNode(doc, nullptr, reinterpret_cast<const xmlChar*>(from.Name.c_str()), nullptr);
  for (const TXmlTreeAttribute& a : from.Attributes)
    xmlNewProp(node, reinterpret_cast<const xmlChar*>(a.Name.c_str()), reinterpret_cast<const xmlChar*>(a.Value.c_str()));
  for (const auto& c : from.Children) xmlAddChild(node, BuildElement(doc, *c));
  return node;
}

}  // namespace

TXmlTree TXmlTree::Parse(std::string_view bytes) {
  if (const size_t at = bytes.find("<!DOCTYPE"); at != std::string_view::npos)
    throw EXmlParseError("The document carries a document type declaration", static_cast<int64_t>(at));
  TXmlTree result;
  TTreeBuilder builder(result);
  TXmlSaxReader reader(builder);
  bool ok = false;
  try {
    ok = reader.Parse(bytes.data(), bytes.size(), "");
  } catch (const Exception& e) {
    throw EXmlParseError(e.what(), 0);
  }
  if (!ok || !result.Root) {
    const std::string message = !builder.FMessage.empty()     ? builder.FMessage
                                : !reader.ErrorMessage().empty() ? reader.ErrorMessage()
                                                                 : "The document has no root element";
    throw EXmlParseError(message, OffsetOfLine(bytes, builder.FLine, builder.FColumn));
  }
  return result;
}

std::string TXmlTree::Serialize(const char* encoding) const {
  xmlInitParser();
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
