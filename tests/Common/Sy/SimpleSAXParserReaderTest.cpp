/*
 * Parses XML from files in the test data folder and from strings built in memory, then checks the
 * tree of nodes and parameters that results, the reader's counters and the texts of its failures.
 * Read is the short way for in-memory bodies: it puts kDecl in front, parses into a node made by
 * the caller and hands back the warnings. LoadFile is used where the file itself matters, since a
 * failure there is wrapped in a message that names the path. Where a parse must fail, the target
 * node is looked at afterwards as well.
 */
#include "Common/Sy/SimpleSAXParserReader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Exception.h"

namespace zavek {
namespace {

std::string DataPath(const char* name) { return std::string(ZAVEK_TEST_DATA_DIR) + "/Common/" + name; }

// The bytes that follow are read as windows-1251. The bodies in these tests stay within ASCII; one
// with other letters would have to be written as windows-1251 bytes.
const char* kDecl = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

// Reads the document into a node named "ROOT"; returns the reader's warnings.
int Read(const std::string& body, ISyTreeNode& node, bool oldBehavior = true) {
  TSimpleSAXParserReader reader("test.xml", node, oldBehavior);
  const std::string doc = kDecl + body;
  // The warnings can be read only after this call. A parse that fails throws from here, so Read
  // then returns nothing and the caller sees the exception.
  reader.ParseBuffer(doc.data(), doc.size());
  return reader.getSAXWarningCount();
}

TEST(SimpleSAXParserReader, LeavesBecomeParametersAndElementsWithAttributesNodes) {
  auto root = TSyTreeNode::Create("ROOT");
  TSimpleSAXParserReader::LoadFile(DataPath("SyXml_Leaves.xml"), *root, true);
  // An element with neither attributes nor children becomes a parameter of its parent, in document
  // order, and an empty one still counts, with an empty text.
  ASSERT_EQ(root->ParamsCount(), 3);
  EXPECT_EQ(root->GetParamValue(0), TSyValue::FromText("1"));
  EXPECT_EQ(root->GetParamName(1), "B");
  EXPECT_EQ(root->GetParamValue(1), TSyValue::FromText(""));
  EXPECT_EQ(root->GetParamName(2), "Имя");
  EXPECT_EQ(root->GetParamValue(2).AsText(), "Поле <№1>");
  ASSERT_EQ(root->NodesCount(), 1);
  ISyTreeNode& c = root->GetNode(0);
  EXPECT_EQ(c.Name(), "C");
  ASSERT_EQ(c.ParamsCount(), 1);
  // Attributes become parameters with "#" before the name. No XML element name can begin with that
  // sign, so an attribute and a child element of the same name stay apart.
  EXPECT_EQ(c.GetParamName(0), "#x");
  EXPECT_EQ(c.GetParamValue(0), TSyValue::FromOleText("Значение"));
}

TEST(SimpleSAXParserReader, StructureCases) {
  struct Case {
    const char* name;
    const char* body;
    const char* tree;  // "name{params;children}" as Dump writes it
    int warnings;
  };
  // In the dump parameters come before child nodes whatever the order in the document: C follows P
  // in the nested case but is written first. In the attribute case "&amp;#38;" must give the text
  // "&#38;", because references are decoded once and not again.
  const Case cases[] = {
      {"root named differently is read with a warning", "<OTHER><A>1</A></OTHER>", "ROOT{A=1;}", 1},
      {"text beside child elements is lost", "<ROOT><N>text<A>1</A>more</N></ROOT>", "ROOT{;N{A=1;}}", 0},
      {"two attributes give one node", "<ROOT><N a=\"1\" b=\"&amp;2&lt;&#65;&amp;#38;\"/></ROOT>",
       "ROOT{;N{#a=1,#b=&2<A&#38;;}}", 0},
      {"attributes of the root give a node of its own", "<ROOT v=\"1\"><A>2</A></ROOT>", "ROOT{;ROOT{#v=1,A=2;}}", 0},
      {"text beginning with -- reads as empty", "<ROOT><A>--x</A><B>a--</B></ROOT>", "ROOT{A=,B=a--;}", 0},
      {"nested nodes close back to their parents",
       "<ROOT><P><Q><A>1</A></Q><B>2</B></P><C>3</C></ROOT>", "ROOT{C=3;P{B=2;Q{A=1;}}}", 0},
      {"CDATA is text", "<ROOT><A><![CDATA[<x>]]></A></ROOT>", "ROOT{A=<x>;}", 0},
      {"namespace prefixes are dropped", "<ROOT xmlns:p=\"urn:x\"><p:A>1</p:A></ROOT>", "ROOT{A=1;}", 0},
  };
  // The lambda gets itself as its first argument, since it cannot name itself in its own body, and
  // the written return type is what lets it recurse.
  auto dump = [](auto& self, const ISyTreeNode& n) -> std::string {
    std::string s = n.Name() + "{";
    for (int i = 0; i < n.ParamsCount(); ++i)
      s += (i ? "," : "") + n.GetParamName(i) + "=" + n.GetParamValue(i).AsText();
    // Written even when there are no parameters, so that in "ROOT{;N{A=1;}}" N is clearly a child
    // node.
    s += ";";
    for (int i = 0; i < n.NodesCount(); ++i) s += self(self, n.GetNode(i));
    return s + "}";
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = TSyTreeNode::Create("ROOT");
    EXPECT_EQ(Read(c.body, *root), c.warnings);
    EXPECT_EQ(dump(dump, *root), c.tree);
  }
}

TEST(SimpleSAXParserReader, OldBehaviourRemovesTheOldLineBreakTextAtTheStart) {
  // "#13#10" is six plain characters here, not a character reference, which would need "&#13;".
  // The old mode drops it at the start, in the middle and at the end; the new mode keeps it.
  const std::string body = "<ROOT><A>#13#10a#13#10b</A><B>x#13#10</B></ROOT>";
  auto oldMode = TSyTreeNode::Create("ROOT");
  Read(body, *oldMode, true);
  EXPECT_EQ(oldMode->GetParamValueByName("A").AsText(), "ab");
  EXPECT_EQ(oldMode->GetParamValueByName("B").AsText(), "x");
  auto newMode = TSyTreeNode::Create("ROOT");
  Read(body, *newMode, false);
  EXPECT_EQ(newMode->GetParamValueByName("A").AsText(), "#13#10a#13#10b");
}

TEST(SimpleSAXParserReader, LongTextArrivingInPiecesIsKeptWhole) {
  // The parser hands long texts over in pieces; a piece that happens to
  // begin with "--" inside the text must not be lost.
  std::string text;
  // Gives 800 characters. The whole text begins with "ab", so the rule that empties a text
  // beginning with "--" must not apply, wherever the parser cuts it.
  for (int i = 0; i < 200; ++i) text += "ab--";
  auto root = TSyTreeNode::Create("ROOT");
  Read("<ROOT><A>" + text + "</A></ROOT>", *root);
  EXPECT_EQ(root->GetParamValueByName("A").AsText(), text);
}

TEST(SimpleSAXParserReader, DocumentsLargerThanTheParsersLookUpLimitAreRead) {
  // More than 10 MB: the parser refuses to take that as one piece.
  std::string body = "<ROOT>";
  const std::string item = "<N><A>" + std::string(100, 'x') + "</A></N>";
  // One item is 6 + 100 + 8 = 114 characters, so 11534336 / 114 gives 101178, and the added one
  // makes up for the rounding down: 101179 items, just over 11 MB.
  const int count = 11 * 1024 * 1024 / static_cast<int>(item.size()) + 1;
  // The spare 16 cover the 13 characters of the opening and closing ROOT tags.
  body.reserve(static_cast<size_t>(count) * item.size() + 16);
  for (int i = 0; i < count; ++i) body += item;
  body += "</ROOT>";
  auto root = TSyTreeNode::Create("ROOT");
  Read(body, *root);
  // N holds a child element, so each one becomes a node and none a parameter.
  EXPECT_EQ(root->NodesCount(), count);
}

TEST(SimpleSAXParserReader, MalformedFileIsRefusedWithTheCountersAndLeavesTheTargetAlone) {
  auto root = TSyTreeNode::Create("ROOT");
  // Put in beforehand to show that a failed load neither clears the target nor adds to it.
  root->AddParam("Kept", TSyValue::FromInteger(1));
  const std::string path = DataPath("SyXml_Unclosed.xml");
  try {
    TSimpleSAXParserReader::LoadFile(path, *root, true);
    FAIL();
  } catch (const Exception& e) {
    // Ends at the opening bracket, because the parser's own wording follows it and is not
    // compared.
    const std::string expected = "Сбой разбора SAX-парсером файла " + path +
                                 ".\r\nИнформация об ошибках: \r\nПредупреждений: 0\r\nОшибок: 0\r\nФатальных "
                                 "ошибок: 1\r\nСообщение: Фатальная ошибка разбора в строке 5, столбце 8(";
    EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
  }
  ASSERT_EQ(root->ParamsCount(), 1);
  EXPECT_EQ(root->GetParamName(0), "Kept");
  EXPECT_EQ(root->NodesCount(), 0);
}

TEST(SimpleSAXParserReader, MissingFileIsReportedWithTheFileErrorAsInnerMessage) {
  auto root = TSyTreeNode::Create("ROOT");
  const std::string path = DataPath("no-such-file.xml");
  try {
    TSimpleSAXParserReader::LoadFile(path, *root, true);
    FAIL();
  } catch (const Exception& e) {
    // Only the reader's own first line is compared; the reason given after it is left open.
    const std::string prefix = "Сбой разбора SAX-парсером файла " + path + ".\r\n";
    EXPECT_EQ(std::string(e.what()).substr(0, prefix.size()), prefix);
  }
}

TEST(SimpleSAXParserReader, EntitiesOfTheDocumentAreNeverExpanded) {
  // An entity used in text, one naming an outside file, and one used in an attribute. Each must
  // end the parse with an exception before a parameter reaches the target.
  const std::string refused[] = {
      "<!DOCTYPE ROOT [<!ENTITY a \"expanded\">]><ROOT><A>&a;</A></ROOT>",
      "<!DOCTYPE ROOT [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><ROOT><A>&e;</A></ROOT>",
      "<!DOCTYPE ROOT [<!ENTITY a \"x\">]><ROOT><A b=\"&a;\"/></ROOT>",
  };
  for (const std::string& body : refused) {
    SCOPED_TRACE(body);
    auto root = TSyTreeNode::Create("ROOT");
    EXPECT_THROW(Read(body, *root), Exception);
    EXPECT_EQ(root->ParamsCount(), 0);
  }
  // With an outside DTD named, an unknown entity may be declared there: the
  // DTD is not fetched, the reference is skipped and counted.
  auto root = TSyTreeNode::Create("ROOT");
  // Built by hand because Read returns the warnings only, and this case needs the total of errors.
  TSimpleSAXParserReader reader("test.xml", *root, true);
  const std::string doc = std::string(kDecl) +
                          "<!DOCTYPE ROOT SYSTEM \"http://example.invalid/x.dtd\"><ROOT><A>x&nbsp;y</A></ROOT>";
  reader.ParseBuffer(doc.data(), doc.size());
  // The skipped reference leaves no gap: the text before it and after it are joined.
  EXPECT_EQ(root->GetParamValueByName("A").AsText(), "xy");
  EXPECT_GT(reader.getTotalErrorsCount(), 0);
}

}  // namespace
}  // namespace zavek
