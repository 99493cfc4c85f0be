#pragma once
// A small changeable XML tree: elements with ordered attributes and child
// elements, read from bytes through the platform's SAX reader (Xml.h: no
// network, no DTD loaded, no entity substituted) and written back whole.
// Text content and comments are not kept. A document with a document type
// declaration is refused outright, so that no entity declaration and no
// external DTD is ever looked at.
//
//   TXmlTree doc = TXmlTree::Parse(bytes);   // raises EXmlParseError
//   doc.Root->AddChild("Item").SetAttribute("Value", "1");
//   std::string out = doc.Serialize("windows-1251");
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Exception.h"

namespace zavek {

class EXmlParseError : public Exception {
 public:
  EXmlParseError(const std::string& message, int64_t offset) : Exception(message), FOffset(offset) {}
  // The byte offset of the fault in the parsed bytes (as near as the parser tells).
  int64_t Offset() const { return FOffset; }

 private:
  int64_t FOffset;
};

// Names and values are UTF-8. A value may hold every character but NUL:
// the control characters XML 1.0 cannot carry are written in a private-use
// form that Parse turns back into the same bytes.
struct TXmlTreeAttribute {
  std::string Name;
  std::string Value;
};

class TXmlElement {
 public:
  explicit TXmlElement(std::string name, TXmlElement* parent = nullptr) : Name(std::move(name)), Parent(parent) {}

  // Null when the element has no such attribute.
  const std::string* Attribute(std::string_view name) const;
  // Replaces the value of an existing attribute or appends a new one.
  void SetAttribute(std::string_view name, std::string_view value);
  TXmlElement& AddChild(std::string name);

  std::string Name;
  TXmlElement* Parent;
  std::vector<TXmlTreeAttribute> Attributes;
  std::vector<std::unique_ptr<TXmlElement>> Children;
};

class TXmlTree {
 public:
  // The document element; null for an empty document.
  std::unique_ptr<TXmlElement> Root;

  // Any encoding the document declares that the parser knows.
  static TXmlTree Parse(std::string_view bytes);
  // The declaration (version "1.0", the encoding), then the elements, one per
  // line, indented by two blanks per level. Characters the encoding lacks
  // become character references.
  std::string Serialize(const char* encoding = "windows-1251") const;
};

// Whether the text is a valid XML element or attribute name.
bool IsValidXmlName(std::string_view name);

}  // namespace zavek
