/*
 * Exercises two ways of reading XML: TXmlSaxReader, which hands events to a handler while it
 * parses, and TXmlDocument, which builds a tree to walk. For the first, Read connects a TRecorder
 * with a fresh reader, and the tests compare the recorded entries. The two treat entities
 * differently: the reader refuses a document that uses entities it declares, while the tree keeps
 * the reference as a node.
 */
#include "platform/Xml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Exception.h"

namespace zavek {
namespace {

// Writes every event as one line: "<name a=v", ">name", "'text", "!fatal".
class TRecorder : public IXmlSaxHandler {
 public:
  void StartElement(const char* name, const TXmlAttributes& attributes) override {
    std::string line = std::string("<") + name;
    for (int i = 0; i < attributes.Count(); ++i) line += std::string(" ") + attributes.Name(i) + "=" + attributes.Value(i);
    // Recorded before the stop or the throw, so the element that caused it is itself the last
    // event.
    Events.push_back(line);
    if (StopAt == name) Reader->Stop();
    if (ThrowAt == name) throw Exception("handler refused " + ThrowAt);
  }
  void EndElement(const char* name) override { Events.push_back(std::string(">") + name); }
  void Characters(const char* text, size_t length) override {
    // A parser may deliver one run of text in pieces, so neighbouring pieces are joined, and text
    // with resolved references still gives a single entry such as '1 & 2A. Every entry starts with
    // a marker character, so back()[0] exists.
    if (!Events.empty() && Events.back()[0] == '\'')
      Events.back().append(text, length);
    else
      Events.push_back("'" + std::string(text, length));
  }
  void Warning() override { ++Warnings; }
  void Error() override { ++Errors; }
  void FatalError(int line, int, const std::string& message) override {
    Events.push_back("!" + std::to_string(line) + " " + message);
  }

  std::vector<std::string> Events;
  int Warnings = 0, Errors = 0;
  std::string StopAt, ThrowAt;
  TXmlSaxReader* Reader = nullptr;
};

bool Read(const std::string& doc, TRecorder& rec, std::string* message = nullptr) {
  TXmlSaxReader reader(rec);
  rec.Reader = &reader;
  const bool ok = reader.Parse(doc.data(), doc.size(), "test.xml");
  // Reached only if Parse returns; when the handler throws, the exception leaves Read and message
  // is not written.
  if (message) *message = reader.ErrorMessage();
  return ok;
}

constexpr char kDecl[] = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";

TEST(XmlSaxReader, DeliversElementsAttributesAndTextWithReferencesResolved) {
  TRecorder rec;
  const std::string doc = std::string(kDecl) +
                          "<R a=\"x&amp;y&#65;&lt;\"><T>1 &amp; 2&#x41;</T><![CDATA[<raw>]]><E/></R>";
  ASSERT_TRUE(Read(doc, rec));
  // The CDATA text is an entry of its own because the end of T stands before it; the empty element
  // E gives both a start and an end.
  EXPECT_EQ(rec.Events, (std::vector<std::string>{"<R a=x&yA<", "<T", "'1 & 2A", ">T", "'<raw>", "<E", ">E", ">R"}));
}

TEST(XmlSaxReader, WindowsCp1251TextArrivesAsUtf8) {
  TRecorder rec;
  ASSERT_TRUE(Read(std::string(kDecl) + "<R>\xCF\xF0\xE8\xE2\xE5\xF2</R>", rec));
  EXPECT_EQ(rec.Events[1], "'Привет");
}

TEST(XmlSaxReader, EntitiesOfTheDocumentAreRefused) {
  // Entities are refused in text, in an attribute value, from a file and when nested. In the last
  // document a has 10 characters, b is ten times a and c ten times b, so one reference would grow
  // to 1000.
  const std::string refused[] = {
      "<!DOCTYPE R [<!ENTITY a \"expanded\">]><R>&a;</R>",
      "<!DOCTYPE R [<!ENTITY a \"x\">]><R b=\"&a;\"/>",
      "<!DOCTYPE R [<!ENTITY e SYSTEM \"file:///etc/hostname\">]><R>&e;</R>",
      // the classic exponential expansion
      "<!DOCTYPE R [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><R>&c;</R>",
  };
  for (const std::string& doc : refused) {
    SCOPED_TRACE(doc);
    TRecorder rec;
    std::string message;
    EXPECT_FALSE(Read(doc, rec, &message));
    EXPECT_NE(message.find("Entity"), std::string::npos) << message;
    for (const std::string& e : rec.Events) EXPECT_EQ(e.find("expanded"), std::string::npos);
  }
}

TEST(XmlSaxReader, OutsideDtdIsNeverLoaded) {
  // The DTD exists and declares the entity: were it loaded, the text would
  // read "LEAK".
  TTempFolder dir("zavek-xml");
  std::ofstream(dir.File("x.dtd")) << "<!ENTITY x \"LEAK\">";
  for (const std::string& uri : {"file://" + dir.File("x.dtd"), std::string("http://127.0.0.1:9/x.dtd")}) {
    SCOPED_TRACE(uri);
    TRecorder rec;
    const std::string doc = "<!DOCTYPE R SYSTEM \"" + uri + "\"><R>a&x;b</R>";
    Read(doc, rec);
    for (const std::string& e : rec.Events) EXPECT_EQ(e.find("LEAK"), std::string::npos) << e;
    EXPECT_GT(rec.Errors + rec.Warnings, 0);  // the unknown reference is reported
  }
}

TEST(XmlSaxReader, BrokenDocumentReportsLineAndMessage) {
  TRecorder rec;
  std::string message;
  EXPECT_FALSE(Read("<R>\n<A></R>", rec, &message));
  ASSERT_FALSE(rec.Events.empty());
  EXPECT_EQ(rec.Events.back().substr(0, 3), "!2 ");
  EXPECT_NE(message.find("mismatch"), std::string::npos) << message;
  EXPECT_NE(message.back(), '\n');
}

TEST(XmlSaxReader, HandlerCanStopOrRefuseTheRead) {
  TRecorder stopped;
  stopped.StopAt = "B";
  EXPECT_FALSE(Read("<R><A/><B/><C/></R>", stopped));
  // B is an empty element, yet not even its end is delivered once Stop was called in its start.
  EXPECT_EQ(stopped.Events.back(), "<B");

  TRecorder refusing;
  refusing.ThrowAt = "B";
  EXPECT_EQ(ErrorOf([&] { Read("<R><A/><B/><C/></R>", refusing); }), "handler refused B");
  EXPECT_EQ(refusing.Events.back(), "<B");  // nothing delivered after the failure
}

TEST(XmlSaxReader, LargeDocumentIsFedInPieces) {
  // beyond the 256 KiB pieces the parser is fed
  std::string doc = "<R>";
  for (int i = 0; i < 20000; ++i) doc += "<V n=\"" + std::to_string(i) + "\">text</V>";
  doc += "</R>";
  TRecorder rec;
  ASSERT_TRUE(Read(doc, rec));
  // R gives two entries and each V three: start, text and end. The count holds even if a text is
  // split between pieces, because Characters joins them. The document has about 409,000 bytes,
  // more than one piece.
  EXPECT_EQ(rec.Events.size(), 2u + 3u * 20000u);
  EXPECT_EQ(rec.Events[rec.Events.size() - 4], "<V n=19999");
}

TEST(XmlDocument, TreeKeepsEntityReferencesUnexpanded) {
  const std::string doc = "<!DOCTYPE R [<!ENTITY e \"expanded\">]><R k=\"v\"><A>t&e;</A><![CDATA[c]]></R>";
  TXmlDocument xml;
  ASSERT_TRUE(xml.Load(doc.data(), doc.size())) << xml.ErrorMessage();
  const TXmlNode root = xml.Root();
  ASSERT_TRUE(root);
  EXPECT_EQ(root.Kind(), TXmlNode::xkElement);
  EXPECT_STREQ(root.Name(), "R");
  const TXmlNode attr = root.FirstAttribute();
  ASSERT_TRUE(attr);
  EXPECT_EQ(attr.Kind(), TXmlNode::xkAttribute);
  EXPECT_STREQ(attr.Name(), "k");
  // An attribute node has no content of its own; its value hangs below it as a child.
  EXPECT_EQ(attr.Content(), nullptr);
  EXPECT_STREQ(attr.FirstChild().Content(), "v");
  EXPECT_FALSE(attr.Next());

  const TXmlNode a = root.FirstChild();
  EXPECT_STREQ(a.Name(), "A");
  EXPECT_FALSE(a.FirstAttribute());
  const TXmlNode text = a.FirstChild();
  EXPECT_EQ(text.Kind(), TXmlNode::xkText);
  EXPECT_STREQ(text.Content(), "t");
  // The reference splits the content of A: t is one node and the unexpanded reference is the next.
  EXPECT_EQ(text.Next().Kind(), TXmlNode::xkEntityRef);
  const TXmlNode cdata = a.Next();
  EXPECT_EQ(cdata.Kind(), TXmlNode::xkCData);
  EXPECT_STREQ(cdata.Content(), "c");
}

TEST(XmlDocument, RefusedDocumentGivesTheParserMessage) {
  TXmlDocument xml;
  const std::string doc = "<R><A></R>";
  EXPECT_FALSE(xml.Load(doc.data(), doc.size()));
  // the parser's last word on the document, without its line break
  EXPECT_EQ(xml.ErrorMessage(), "Premature end of data in tag R line 1");
  EXPECT_FALSE(xml.Root());
  // An empty input is refused too, by the same object after its earlier failure.
  EXPECT_FALSE(xml.Load("", 0));
}

}  // namespace
}  // namespace zavek
