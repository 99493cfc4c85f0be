// The Sy XML and Sy binary formats guarded by committed files: one tree with
// every value kind, written by the current writers and read back by the
// readers. A fault made alike in writer and reader shows here.
#include <gtest/gtest.h>

#include <cstdio>

#include "Common/Sy/SyBinarySerializer.h"
#include "Common/Sy/SyXmlSerializer.h"
#include "GoldenFile.h"
#include "TestSupport.h"

namespace zavek {
namespace {

constexpr char kGoldenXml[] = "Common/golden/SyTree.xml";
constexpr char kGoldenBin[] = "Common/golden/SyTree.bin";

const char kBlock[] = {0x00, 0x01, static_cast<char>(0xAB), static_cast<char>(0xFF)};

// One parameter of every kind the formats know, attributes, nested and
// empty nodes, repeated node names, texts with markup, line breaks and
// characters outside windows-1251.
TSyRef<TSyTreeNode> EveryKindTree() {
  auto root = TSyTreeNode::Create("SyGolden");
  ISyTreeNode& kinds = root->AddNode("Kinds");
  kinds.AddParam("Smallint", TSyValue::FromOrdinal(varSmallint, -2));
  kinds.AddParam("Integer", TSyValue::FromInteger(-70000));
  kinds.AddParam("Single", TSyValue::FromSingle(0.1f));
  kinds.AddParam("Double", TSyValue::FromDouble(1.0 / 3));
  kinds.AddParam("DoubleLarge", TSyValue::FromDouble(1e20));
  kinds.AddParam("DoubleSmall", TSyValue::FromDouble(-0.00001));
  kinds.AddParam("Currency", TSyValue::FromCurrency(-12345));
  kinds.AddParam("Date", TSyValue::FromDate(45000.5));
  kinds.AddParam("DateMidnight", TSyValue::FromDate(45000));
  kinds.AddParam("OleStr", TSyValue::FromOleText("Ole <&> 'x'"));
  kinds.AddParam("BooleanTrue", TSyValue::FromBoolean(true));
  kinds.AddParam("BooleanFalse", TSyValue::FromBoolean(false));
  kinds.AddParam("ShortInt", TSyValue::FromOrdinal(varShortInt, -128));
  kinds.AddParam("Byte", TSyValue::FromOrdinal(varByte, 255));
  kinds.AddParam("Word", TSyValue::FromOrdinal(varWord, 65535));
  kinds.AddParam("LongWord", TSyValue::FromOrdinal(varLongWord, 4294967295));
  kinds.AddParam("Int64", TSyValue::FromInt64(INT64_MIN));
  kinds.AddParam("UInt64", TSyValue::FromUInt64(UINT64_MAX));
  kinds.AddParam("AnsiString", TSyValue::FromAnsi("\xC0\xE1 \"q\" & \xB9"));  // "Аб "q" & №"
  kinds.AddParam("UString", TSyValue::FromText("Значение ∑ 𝄞"));
  kinds.AddParam("EmptyString", TSyValue::FromText(""));
  kinds.AddParam("Lines", TSyValue::FromText("line1\r\nline2"));
  kinds.AddBinaryParam("Binary", kBlock, 4, false);
  ISyTreeNode& attrs = root->AddNode("Attributes");
  attrs.AddParam("#Assigned", TSyValue::FromBoolean(false));
  attrs.AddParam("#Name", TSyValue::FromOleText("a\"b\r\nc"));
  attrs.AddNode("Inner").AddParam("Id", TSyValue::FromInteger(1));
  attrs.AddParam("Plain", TSyValue::FromText("p"));
  root->AddNode("Empty");
  for (int id : {1, 2}) root->AddNode("FIELD").AddParam("Id", TSyValue::FromInteger(id));
  root->AddParam("Имя", TSyValue::FromText("Корень"));
  return root;
}

// A tree as text: each parameter as its name, kind and text, then each
// child, indented. Line breaks in texts are shown as \r and \n.
void Dump(const ISyTreeNode& node, const std::string& indent, std::string& out) {
  for (int i = 0; i < node.GetParamsCount(); ++i) {
    const TSyValue& v = node.GetParamValueRef(i);
    char kind[8];
    std::snprintf(kind, sizeof kind, "%04X", v.VType());
    std::string text;
    for (char c : v.AsText()) text += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    out += indent + node.GetParamName(i) + " " + kind + " " + text + "\n";
  }
  for (int i = 0; i < node.GetNodesCount(); ++i) {
    out += indent + "<" + node.GetNode(i).GetName() + ">\n";
    Dump(node.GetNode(i), indent + "  ", out);
  }
}

std::string Dump(const ISyTreeNode& node) {
  std::string out;
  Dump(node, "", out);
  return out;
}

TEST(SyXmlGolden, WriterGivesTheGoldenBytes) {
  auto tree = EveryKindTree();
  ExpectGoldenBytes(kGoldenXml, TSyXmlSerializer::TreeBytes(*tree));
  // A file is written in pieces through another path: the same bytes.
  const TTempFolder dir("zavek_golden");
  TSyXmlSerializer::SaveToFile(*tree, dir.File("t.xml"));
  ExpectGoldenBytes(kGoldenXml, ReadWholeFile(dir.File("t.xml")));
  tree->Clear();
}

// Values come back as text: elements as UTF-16 strings, attributes as OLE
// strings; a binary block has no XML form; an empty node is a parameter
// holding the line break between its tags; the parser turns CR LF into LF.
const std::string kReadHead =
    "Empty 0102 \\n\n"
    "Имя 0102 Корень\n"
    "<Kinds>\n"
    "  Smallint 0102 -2\n"
    "  Integer 0102 -70000\n"
    "  Single 0102 0.100000001490116\n"
    "  Double 0102 0.333333333333333\n"
    "  DoubleLarge 0102 1E20\n"
    "  DoubleSmall 0102 -1E-5\n"
    "  Currency 0102 -1.2345\n"
    "  Date 0102 15.03.2023 12:00:00.000\n"
    "  DateMidnight 0102 15.03.2023\n"
    "  OleStr 0102 Ole <&> 'x'\n"
    "  BooleanTrue 0102 True\n"
    "  BooleanFalse 0102 False\n"
    "  ShortInt 0102 -128\n"
    "  Byte 0102 255\n"
    "  Word 0102 65535\n"
    "  LongWord 0102 4294967295\n"
    "  Int64 0102 -9223372036854775808\n"
    "  UInt64 0102 18446744073709551615\n"
    "  AnsiString 0102 Аб \"q\" & №\n"
    "  UString 0102 Значение ? ?\n"
    "  EmptyString 0102 \n"
    "  Lines 0102 line1\\r\\nline2\n"
    "<Attributes>\n";
const std::string kReadAttributes = "  #Assigned 0008 False\n  #Name 0008 a\"b\\r\\nc\n";
const std::string kReadPlain = "  Plain 0102 p\n";
const std::string kReadTail =
    "  <Inner>\n"
    "    Id 0102 1\n"
    "<FIELD>\n"
    "  Id 0102 1\n"
    "<FIELD>\n"
    "  Id 0102 2\n";

TEST(SyXmlGolden, SaxReaderGivesTheTreeTheFormatPromises) {
  auto root = TSyTreeNode::Create("SyGolden");
  TSyXmlSerializer::LoadFromFile_SAX(*root, TestDataPath(kGoldenXml));
  EXPECT_EQ(Dump(*root), kReadHead + kReadAttributes + kReadPlain + kReadTail);
  root->Clear();
}

// The same tree, except that a node's attributes follow its own content.
TEST(SyXmlGolden, DocumentReaderGivesTheTreeTheFormatPromises) {
  auto root = TSyTreeNode::Create("SyGolden");
  TSyXmlSerializer::LoadFromFile(*root, TestDataPath(kGoldenXml));
  EXPECT_EQ(Dump(*root), kReadHead + kReadPlain + kReadAttributes + kReadTail);
  root->Clear();
}

TEST(SyBinaryGolden, WriterGivesTheGoldenBytes) {
  auto tree = EveryKindTree();
  ExpectGoldenBytes(kGoldenBin, TSyBinarySerializer::TreeBytes(*tree));
  const TTempFolder dir("zavek_golden");
  TSyBinarySerializer::SaveToFile(*tree, dir.File("t.bin"));
  ExpectGoldenBytes(kGoldenBin, ReadWholeFile(dir.File("t.bin")));
  tree->Clear();
}

// Every kind comes back as itself, except that a single comes back as a
// double and an 8-bit string as a UTF-16 string; kinds without a payload of
// their own (64-bit unsigned, UTF-16 string) travel as text.
TEST(SyBinaryGolden, ReaderGivesEveryKindAsTheFormatSays) {
  auto root = TSyTreeNode::Create("ignored");
  TSyBinarySerializer::LoadFromFile(*root, TestDataPath(kGoldenBin));
  EXPECT_EQ(Dump(*root),
            "Имя 0102 Корень\n"
            "<Kinds>\n"
            "  Smallint 0002 -2\n"
            "  Integer 0003 -70000\n"
            "  Single 0005 0.100000001490116\n"
            "  Double 0005 0.333333333333333\n"
            "  DoubleLarge 0005 1E20\n"
            "  DoubleSmall 0005 -1E-5\n"
            "  Currency 0006 -1.2345\n"
            "  Date 0007 15.03.2023 12:00:00.000\n"
            "  DateMidnight 0007 15.03.2023\n"
            "  OleStr 0008 Ole <&> 'x'\n"
            "  BooleanTrue 000B True\n"
            "  BooleanFalse 000B False\n"
            "  ShortInt 0010 -128\n"
            "  Byte 0011 255\n"
            "  Word 0012 65535\n"
            "  LongWord 0013 4294967295\n"
            "  Int64 0014 -9223372036854775808\n"
            "  UInt64 0015 18446744073709551615\n"
            "  AnsiString 0102 Аб \"q\" & №\n"
            "  UString 0102 Значение ∑ 𝄞\n"
            "  EmptyString 0102 \n"
            "  Lines 0102 line1\\r\\nline2\n"
            "  Binary 0401 0001ABFF\n"
            "<Attributes>\n"
            "  #Assigned 000B False\n"
            "  #Name 0008 a\"b\\r\\nc\n"
            "  Plain 0102 p\n"
            "  <Inner>\n"
            "    Id 0003 1\n"
            "<Empty>\n"
            "<FIELD>\n"
            "  Id 0003 1\n"
            "<FIELD>\n"
            "  Id 0003 2\n");
  // Floating values keep every bit.
  const ISyTreeNode& kinds = root->GetNode(0);
  EXPECT_EQ(kinds.GetParamValueByName("Single").RawDouble(), static_cast<double>(0.1f));
  EXPECT_EQ(kinds.GetParamValueByName("Double").RawDouble(), 1.0 / 3);
  root->Clear();
}

}  // namespace
}  // namespace zavek
