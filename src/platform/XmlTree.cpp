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

// XML 1.0 has no form at all, not even a character reference, for the
// control characters other than tab, line feed and carriage return, yet a
// stored text may hold them. Such a character c is written as the private-use
// mark U+E000 followed by U+E000 + c, and a mark of the text itself as two
// marks, so that reading gives back the same bytes and a text without either
// is written exactly as before.
constexpr std::string_view kMark = "\xEE\x80\x80";  // U+E000 in UTF-8

bool IsBareControl(unsigned char c) { return c >= 1 && c < 32 && c != '\t' && c != '\n' && c != '\r'; }

std::string EscapedAttributeValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    if (IsBareControl(c)) {
      out += kMark;
      out += "\xEE\x80";
      out += static_cast<char>(0x80 + c);
    } else if (value.substr(i, kMark.size()) == kMark) {
      out += kMark;
      out += kMark;
      i += kMark.size() - 1;
    } else {
      out += value[i];
    }
  }
  return out;
}

std::string UnescapedAttributeValue(std::string value) {
  if (value.find(kMark) == std::string::npos) return value;
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const std::string_view rest = std::string_view(value).substr(i);
    if (rest.size() >= 6 && rest.substr(0, 3) == kMark && rest[3] == '\xEE' && rest[4] == '\x80' &&
        static_cast<unsigned char>(rest[5]) >= 0x80 && static_cast<unsigned char>(rest[5]) < 0xA0) {
      const int code = static_cast<unsigned char>(rest[5]) - 0x80;
      if (code == 0)
        out += kMark;
      else
        out += static_cast<char>(code);
      i += 5;
    } else {
      out += value[i];
    }
  }
  return out;
}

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
    for (int i = 0; i < attributes.Count(); ++i)
      e->Attributes.push_back({attributes.Name(i), UnescapedAttributeValue(attributes.Value(i))});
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
    xmlNewProp(node, reinterpret_cast<const xmlChar*>(a.Name.c_str()),
               reinterpret_cast<const xmlChar*>(EscapedAttributeValue(a.Value).c_str()));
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
