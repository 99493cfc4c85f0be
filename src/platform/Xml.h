#pragma once
// Reading XML documents (libxml2). Documents come from outside, so every read
// is safe by default: nothing is fetched over the network, no outside DTD is
// loaded, and entities are never expanded: a document that refers to an
// entity of its own declaration is refused; the predefined entities and
// character references are resolved as usual.
//
// Two ways to read:
//  - TXmlSaxReader pushes the document through an IXmlSaxHandler, element by
//    element, without building a tree (large configuration and data files);
//  - TXmlDocument parses a document in memory into a read-only tree walked
//    through TXmlNode views.
// Validation against XSD schemas streams documents the same way through
// TXmlValidatingReader (XmlSchema.h).
#include <cstddef>
#include <string>
#include <string_view>

namespace zavek {

// The attributes of a start tag, valid during the StartElement call only.
class TXmlAttributes {
 public:
  TXmlAttributes(const char* const* raw, int count) : FRaw(raw), FCount(count) {}
  int Count() const { return FCount; }
  // The local name, zero-terminated.
  const char* Name(int i) const { return FRaw[5 * i]; }
  // The value as written, references resolved.
  std::string Value(int i) const;

 private:
  const char* const* FRaw;  // the parser's array: local name, prefix, URI, value start, value end
  int FCount;
};

// The events of a SAX read. An exception raised here stops the read; Parse
// raises Exception with its text. Names stay valid for the whole read.
class IXmlSaxHandler {
 public:
  virtual ~IXmlSaxHandler() = default;
  virtual void StartElement(const char* name, const TXmlAttributes& attributes) = 0;
  virtual void EndElement(const char* name) = 0;
  // Text and CDATA, in as many pieces as the parser delivers.
  virtual void Characters(const char* text, size_t length) = 0;
  virtual void EndDocument() {}
  // The parser's reports: a warning, a recoverable error, and a fatal error
  // with its line, column and message (no trailing line break).
  virtual void Warning() {}
  virtual void Error() {}
  virtual void FatalError(int /*line*/, int /*column*/, const std::string& /*message*/) {}
};

class TXmlSaxReader {
 public:
  explicit TXmlSaxReader(IXmlSaxHandler& handler);
  TXmlSaxReader(const TXmlSaxReader&) = delete;
  TXmlSaxReader& operator=(const TXmlSaxReader&) = delete;

  // Reads a document in memory; the name appears in the parser's messages
  // only. Raises Exception with the handler's failure text when a handler call
  // raised. Otherwise true when the document was read to its end and is well
  // formed; false when the parser refused it (ErrorMessage) or Stop was called.
  bool Parse(const char* data, size_t size, const std::string& documentName);
  // The parser's last message after a refused read.
  const std::string& ErrorMessage() const { return FErrorMessage; }

  // Called from a handler: no further events are delivered.
  void Stop();

 private:
  IXmlSaxHandler& FHandler;
  void* FContext = nullptr;  // the running parser
  std::string FErrorMessage;
};

// A node of a parsed document: an element, text, CDATA, an entity reference
// left in place, or another kind (comments, processing instructions).
class TXmlNode {
 public:
  enum TKind { xkElement, xkText, xkCData, xkEntityRef, xkAttribute, xkOther };

  TXmlNode() = default;
  explicit operator bool() const { return FNode != nullptr; }
  TKind Kind() const;
  const char* Name() const;
  // The text of a text, CDATA or other leaf node; null when there is none.
  const char* Content() const;
  TXmlNode FirstChild() const;
  TXmlNode Next() const;
  // The first attribute of an element; attributes hold their value as
  // children (text and entity references) and are walked with Next.
  TXmlNode FirstAttribute() const;

 private:
  friend class TXmlDocument;
  explicit TXmlNode(const void* node) : FNode(node) {}
  const void* FNode = nullptr;
};

class TXmlDocument {
 public:
  TXmlDocument() = default;
  ~TXmlDocument();
  TXmlDocument(const TXmlDocument&) = delete;
  TXmlDocument& operator=(const TXmlDocument&) = delete;

  // Parses a whole document in memory, silently. False with ErrorMessage set
  // when it is refused.
  bool Load(const char* data, size_t size);
  const std::string& ErrorMessage() const { return FErrorMessage; }
  // The root element; empty before a successful Load.
  TXmlNode Root() const;

 private:
  void* FDoc = nullptr;
  std::string FErrorMessage;
};

}  // namespace zavek
