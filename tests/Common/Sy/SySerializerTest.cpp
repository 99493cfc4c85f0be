#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "Common/Sy/SyBinarySerializer.h"
#include "Common/Sy/SyDocument.h"
#include "Common/Sy/SyException.h"
#include "Common/Sy/SyXmlSerializer.h"
#include "SyTestClasses.h"
#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

using namespace sytest;

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";

TSyRef<TSyTreeNode> ReadXmlSax(const std::string& bytes, const char* rootName) {
  const TTempFolder dir("zavek-sy");
  const std::string path = dir.File("t.xml");
  WriteFileAtomic(path, bytes);
  auto root = TSyTreeNode::Create(rootName);
  TSyXmlSerializer::LoadFromFile_SAX(*root, path);
  return root;
}

TEST(SyXmlSerializer, WritesLinesExactly) {
  struct Case {
    const char* name;
    std::function<void(ISyTreeNode&)> build;
    const char* rootName;
    std::string body;  // after the declaration line
  };
  const Case cases[] = {
      {"unnamed root is a document", [](ISyTreeNode&) {}, "", "<document>\r\n</document>\r\n"},
      {"markup characters are escaped",
       [](ISyTreeNode& n) { n.AddParam("V", TSyValue::FromText("a<b & 'c'")); }, "R",
       "<R>\r\n<V>a&lt;b &amp; &apos;c&apos;</V>\r\n</R>\r\n"},
      {"attribute in the start tag, then the child, then the end tag",
       [](ISyTreeNode& n) {
         ISyTreeNode& c = n.AddNode("C");
         c.AddNode("D");
         c.AddParam("#a", TSyValue::FromOleText("1"));
       },
       "R", "<R>\r\n<C a=\"1\">\r\n<D>\r\n</D>\r\n</C>\r\n</R>\r\n"},
      {"two attributes, their line breaks and tabs as references on one line",
       [](ISyTreeNode& n) {
         n.AddParam("#a", TSyValue::FromText("x\r\ny\rz\n\t"));
         n.AddParam("P", TSyValue::FromInteger(-3));
         n.AddParam("#b", TSyValue::FromBoolean(false));
       },
       "R", "<R a=\"x&#13;&#10;y&#13;z&#10;&#9;\" b=\"False\">\r\n<P>-3</P>\r\n</R>\r\n"},
      {"a CR of a text as a reference, LF and TAB as they are",
       [](ISyTreeNode& n) {
         n.AddParam("V", TSyValue::FromText("a\r\nb\tc\r"));
         n.AddParam("L", TSyValue::FromAnsi(std::string(20, 'x') + "\r\n"));
       },
       "R", "<R>\r\n<V>a&#13;\nb\tc&#13;</V>\r\n<L>" + std::string(20, 'x') + "&#13;\n</L>\r\n</R>\r\n"},
      {"empty string and other kinds",
       [](ISyTreeNode& n) {
         n.AddParam("B", TSyValue::FromText(""));
         n.AddParam("T", TSyValue::FromBoolean(true));
         n.AddParam("F", TSyValue::FromDouble(-0.00001));
         n.AddParam("D", TSyValue::FromDate(45000.5));
         n.AddParam("M", TSyValue::FromCurrency(12345));
         n.AddParam("U", TSyValue::FromUInt64(18446744073709551615ull));
         n.AddParam("A", TSyValue::FromAnsi("\xC0\r\n"));
         n.AddBinaryParam("Bin", "xy", 2, false);
         n.AddParam("W", TSyValue::FromText("漢"));
       },
       "R",
       "<R>\r\n<B></B>\r\n<T>True</T>\r\n<F>-1E-5</F>\r\n<D>15.03.2023 12:00:00.000</D>\r\n<M>1.2345</M>\r\n"
       "<U>18446744073709551615</U>\r\n<A>\xC0&#13;\n</A>\r\n<W>?</W>\r\n</R>\r\n"},
      {"names are written as they are", [](ISyTreeNode& n) { n.AddParam("Имя", TSyValue::FromText("Значение")); },
       "Корень", "<\xCA\xEE\xF0\xE5\xED\xFC>\r\n<\xC8\xEC\xFF>\xC7\xED\xE0\xF7\xE5\xED\xE8\xE5</\xC8\xEC\xFF>\r\n</"
                 "\xCA\xEE\xF0\xE5\xED\xFC>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = TSyTreeNode::Create(c.rootName);
    c.build(*root);
    EXPECT_EQ(TSyXmlSerializer::TreeBytes(*root), kDecl + c.body);
  }
}

TEST(SyXmlSerializer, TextsReadBackUnchangedThroughBothReaders) {
  // Line breaks of every kind come back as written, the record delimiter
  // "\r\n" of a data set among them, also in an attribute.
  const std::string texts[] = {"a<b & 'c' \"d\"", "", "Значение №1", "line1\nline2", "--x",
                               "\r\n",           "a\rb\r\n\r\nc\t", "Значение0123456789abcdef\r\n"};
  const std::string attr = "q\"<&>'\r\n\tz\r0123456789abcdef\n0123456789abcdef\t";
  auto root = TSyTreeNode::Create("R");
  for (size_t i = 0; i < std::size(texts); ++i) root->AddParam("P" + std::to_string(i), TSyValue::FromText(texts[i]));
  root->AddParam("#attr", TSyValue::FromText(attr));
  const std::string bytes = TSyXmlSerializer::TreeBytes(*root);

  auto sax = ReadXmlSax(bytes, "R");
  auto dom = TSyTreeNode::Create("R");
  TMemoryByteStream in(bytes);
  TSyXmlSerializer::LoadFromStream(*dom, in);
  // The root has an attribute: the SAX reader gives it a node of its own,
  // which receives the root's content; the document reader ignores it.
  ISyTreeNode& saxContent = sax->GetNodeByName("R");
  for (size_t i = 0; i < std::size(texts); ++i) {
    SCOPED_TRACE(texts[i]);
    const std::string name = "P" + std::to_string(i);
    // The SAX reader reads a text beginning with "--" as empty.
    EXPECT_EQ(saxContent.GetParamValueByName(name).AsText(), texts[i].rfind("--", 0) == 0 ? "" : texts[i]);
    EXPECT_EQ(dom->GetParamValueByName(name), TSyValue::FromText(texts[i]));
  }
  EXPECT_EQ(saxContent.GetParamValueByName("#attr"), TSyValue::FromOleText(attr));
  EXPECT_FALSE(dom->NodeExists("R"));
}

TEST(SyXmlSerializer, DocumentReaderBuildsTheSameTreeAsTheSaxReader) {
  const std::string path = std::string(ZAVEK_TEST_DATA_DIR) + "/Common/SyXml_ThreeFields.xml";
  auto sax = TSyTreeNode::Create("TABLEINFO");
  TSyXmlSerializer::LoadFromFile_SAX(*sax, path);
  auto dom = TSyTreeNode::Create("TABLEINFO");
  TSyXmlSerializer::LoadFromFile(*dom, path);
  EXPECT_EQ(TSyBinarySerializer::TreeBytes(*sax), TSyBinarySerializer::TreeBytes(*dom));

  auto bin = TSyTreeNode::Create();
  TMemoryByteStream cdata(kDecl + "<R><N a=\"1\"><![CDATA[Blob:01ABFF]]><X>1</X></N></R>");
  TSyXmlSerializer::LoadFromStream(*bin, cdata);
  EXPECT_EQ(bin->GetNode(0).GetParamValueByName("Blob").AsText(), "01ABFF");

  TMemoryByteStream bad(kDecl + "<R><A>1</R>");
  bin->AddParam("Kept", TSyValue::FromInteger(1));
  EXPECT_THROW(TSyXmlSerializer::LoadFromStream(*bin, bad), ESyException);
  EXPECT_TRUE(bin->ParamExists("Kept"));
  TMemoryByteStream entity(kDecl + "<!DOCTYPE R [<!ENTITY e \"x\">]><R><A>&e;</A></R>");
  EXPECT_THROW(TSyXmlSerializer::LoadFromStream(*bin, entity), ESyException);
}

TEST(SyBinarySerializer, LayoutOfNamesAndValues) {
  auto root = TSyTreeNode::Create("ignored");
  root->AddNode("Child");
  root->AddParam("Flag", TSyValue::FromBoolean(true));
  const std::string bytes = TSyBinarySerializer::TreeBytes(*root);
  const std::string expected("\x01\x00\x00\x00"                      // one child
                             "\x05\x00\x00\x00" "C\0h\0i\0l\0d\0"  // name: length 5, 10 bytes
                             "\x00\x00\x00\x00" "\x00\x00\x00\x00"  // the child: nothing
                             "\x01\x00\x00\x00"                      // one parameter
                             "\x04\x00\x00\x00" "F\0l\0a\0g\0"
                             "\x0B\x00" "\x01",                      // Boolean true
                             45);
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(ErrorOf([] {
              auto n = TSyTreeNode::Create();
              n->AddParam("N", TSyValue::Null());
              TSyBinarySerializer::TreeBytes(*n);
            }),
            "Invalid variant type");
}

// A class whose save reads its own node back and changes an earlier entry:
// the object form cannot be written as it goes and must still be the tree's.
class TReadBackFormat : public TTestFormat {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

 protected:
  void SaveItemsToTree(ISyTreeNode& Node) override {
    if (Node.GetParamIndex("Mask") >= 0) {
      Node.DeleteParam("Mask");
      Node.AddParam("HadMask", TSyValue::FromBoolean(true));
    }
  }
};
constinit const TSyClassInfo TReadBackFormat::ClassInfo =
    SyClassInfo<TReadBackFormat, TTestFormat>("TReadBackFormat");

std::string BytesThroughTree(TSyPersistent& o) {
  auto root = TSyTreeNode::Create(o.ClassName());
  o.SaveToTree(*root);
  std::string bytes = TSyBinarySerializer::TreeBytes(*root);
  root->Clear();
  return bytes;
}

// Texts become UTF-16 units: long ASCII runs (widened eight bytes at a time)
// broken by other characters at every position of a run.
TEST(SyBinarySerializer, TextsBecomeTheirUtf16Units) {
  struct Case {
    const char* utf8;
    std::u16string units;
  };
  const Case cases[] = {
      {"", u""},
      {"abcdefg", u"abcdefg"},
      {"abcdefgh", u"abcdefgh"},
      {"abcdefghijklmnopq~\x7F", u"abcdefghijklmnopq~\x7F"},
      {"abcdefgЖ", u"abcdefgЖ"},
      {"abcdefghЖ12345678901234567", u"abcdefghЖ12345678901234567"},
      {"Жabcdefghijklmnop", u"Жabcdefghijklmnop"},
      {"0123456789ABCDEF∑𝄞x", u"0123456789ABCDEF∑𝄞x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    auto root = TSyTreeNode::Create();
    root->AddParam("T", TSyValue::FromText(c.utf8));
    std::string expected("\0\0\0\0\x01\0\0\0\x01\0\0\0T\0\x02\x01", 16);
    const auto count = static_cast<int32_t>(c.units.size());
    expected.append(reinterpret_cast<const char*>(&count), 4);
    for (char16_t u : c.units) expected += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    EXPECT_EQ(TSyBinarySerializer::TreeBytes(*root), expected);
    root->Clear();
  }
}

TEST(SyBinarySerializer, ObjectFormIsTheTreeFormByteForByte) {
  const TRegistration names;
  TTestTable table;
  table.FTableName = "Продажи";
  AddField(table, "", 0);  // nothing but defaults: a field node with no parameters
  TTestField& full = AddField(table, "Сумма", 12);
  full.FCode = "\xD1\xF3\xEC";
  full.FBig = -5;
  full.FSmall = 7;
  full.FRequired = true;
  full.FAlign = taCenter;
  full.FScale = 0.25;
  full.FCreated = 45000.5;
  full.FFill = '*';
  full.FFlags = 5;
  full.FExtra = TSyValue::FromInt64(3);
  full.FHint = "-";
  full.FFormat = std::make_unique<TTestFormat>();  // an empty owned object: left out
  TTestField& formatted = AddField(table, "Дата", 10);
  formatted.FFormat = std::make_unique<TTestFormat>();
  formatted.FFormat->FMask = "dd.mm.yyyy";
  TTestBag& bag = table.AddNew<TTestBag>();
  AddField(bag, "Вложенное", 1).FFormat = std::make_unique<TTestFormat>();
  table.AddNew<TTestBag>();  // an empty collection item

  TTestTable empty;
  TTestField lone;
  lone.FExtra = TSyValue::FromText("x");
  for (TSyPersistent* o : std::initializer_list<TSyPersistent*>{&table, &empty, &lone}) {
    SCOPED_TRACE(o->ClassName());
    EXPECT_EQ(TSyBinarySerializer::ObjectBytes(*o), BytesThroughTree(*o));
  }

  // A save that reads its node back falls back to the tree.
  TReadBackFormat readBack;
  readBack.FMask = "##";
  const std::string bytes = TSyBinarySerializer::ObjectBytes(readBack);
  EXPECT_EQ(bytes, BytesThroughTree(readBack));
  EXPECT_NE(bytes.find(std::string("H\0a\0d\0M\0", 8)), std::string::npos);

  // Equal objects compare equal, and a change deep inside is seen (owned
  // objects filled: an empty one is left out, so a copy would hold none).
  full.FFormat->FMask = "m";
  static_cast<TTestField&>(*bag.Get(0)).FFormat->FMask = "n";
  TTestTable copy;
  copy.Assign(&table);
  EXPECT_TRUE(copy.Equals(&table));
  static_cast<TTestField&>(*static_cast<TTestBag&>(*copy.Get(3)).Get(0)).FFormat->FMask = "9";
  EXPECT_FALSE(copy.Equals(&table));

  EXPECT_EQ(ErrorOf([] {
              TTestField f;
              f.FExtra = TSyValue::Null();
              TSyBinarySerializer::ObjectBytes(f);
            }),
            "Invalid variant type");
  // A form that fails leaves the buffer empty, never half written.
  std::string kept = "earlier form";
  TTestField broken;
  broken.FExtra = TSyValue::Null();
  EXPECT_THROW(TSyBinarySerializer::ObjectBytes(broken, kept), ESyException);
  EXPECT_EQ(kept, "");
}

TEST(SyBinarySerializer, EveryKindReadsBackAsTheFormatSays) {
  struct Case {
    const char* name;
    TSyValue written;
    TSyValue read;
  };
  const char blob[] = {0, 1, 2};
  const Case cases[] = {
      {"smallint", TSyValue::FromOrdinal(varSmallint, -2), TSyValue::FromOrdinal(varSmallint, -2)},
      {"integer", TSyValue::FromInteger(-70000), TSyValue::FromInteger(-70000)},
      {"single becomes double", TSyValue::FromSingle(0.5f), TSyValue::FromDouble(0.5)},
      {"double", TSyValue::FromDouble(1.0 / 3), TSyValue::FromDouble(1.0 / 3)},
      {"currency", TSyValue::FromCurrency(-12345), TSyValue::FromCurrency(-12345)},
      {"date", TSyValue::FromDate(45000.25), TSyValue::FromDate(45000.25)},
      {"OLE string", TSyValue::FromOleText("Ё𝄞"), TSyValue::FromOleText("Ё𝄞")},
      {"Boolean", TSyValue::FromBoolean(false), TSyValue::FromBoolean(false)},
      {"shortint", TSyValue::FromOrdinal(varShortInt, -128), TSyValue::FromOrdinal(varShortInt, -128)},
      {"byte", TSyValue::FromOrdinal(varByte, 255), TSyValue::FromOrdinal(varByte, 255)},
      {"word", TSyValue::FromOrdinal(varWord, 65535), TSyValue::FromOrdinal(varWord, 65535)},
      {"longword", TSyValue::FromOrdinal(varLongWord, 4294967295), TSyValue::FromOrdinal(varLongWord, 4294967295)},
      {"int64", TSyValue::FromInt64(INT64_MIN), TSyValue::FromInt64(INT64_MIN)},
      {"8-bit string becomes UTF-16", TSyValue::FromAnsi("\xC0\xE1"), TSyValue::FromText("Аб")},
      {"UTF-16 string", TSyValue::FromText("x"), TSyValue::FromText("x")},
      {"uint64 as text", TSyValue::FromUInt64(UINT64_MAX), TSyValue::FromUInt64(UINT64_MAX)},
      {"binary block", TSyValue::FromBinary(blob, 3, true), TSyValue::FromBinary(blob, 3, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto root = TSyTreeNode::Create();
    root->AddParam("V", c.written);
    TMemoryByteStream stream;
    TSyBinarySerializer::SaveToStream(*root, stream);
    stream.Write("tail");
    stream.Seek(0, TSeekOrigin::soBeginning);
    auto back = TSyTreeNode::Create();
    TSyBinarySerializer::LoadFromStream(*back, stream);
    EXPECT_EQ(back->GetParamValueByName("V"), c.read);
    EXPECT_EQ(stream.Position(), stream.Size() - 4);  // just after the tree
  }
}

TEST(SyBinarySerializer, DamagedStreamsAreRefusedAndLeaveTheTargetAlone) {
  auto root = TSyTreeNode::Create();
  root->AddNode("A").AddParam("V", TSyValue::FromText("value"));
  const std::string good = TSyBinarySerializer::TreeBytes(*root);
  std::string unknownKind = good;
  unknownKind[unknownKind.size() - 20] = '\x0F';  // the kind code becomes the class-data kind
  unknownKind[unknownKind.size() - 19] = '\x01';
  const std::string damaged[] = {
      good.substr(0, good.size() - 1),
      std::string("\xFF\xFF\xFF\x7F", 4),
      std::string("\x01\x00\x00\x00\xFF\xFF\xFF\x7F", 8),
      unknownKind,
  };
  for (const std::string& bytes : damaged) {
    auto target = TSyTreeNode::Create();
    target->AddParam("Kept", TSyValue::FromInteger(1));
    TMemoryByteStream in(bytes);
    EXPECT_ANY_THROW(TSyBinarySerializer::LoadFromStream(*target, in));
    EXPECT_EQ(target->ParamsCount(), 1);
    EXPECT_EQ(target->NodesCount(), 0);
  }
  TMemoryByteStream in(unknownKind);
  EXPECT_EQ(ErrorOf([&] { TSyBinarySerializer::LoadFromStream(*root, in); }), "Invalid variant type");

  std::string deep;
  for (int i = 0; i < 2000; ++i) deep += std::string("\x01\x00\x00\x00\x01\x00\x00\x00" "a\0", 10);
  TMemoryByteStream deepIn(deep);
  EXPECT_THROW(TSyBinarySerializer::LoadFromStream(*root, deepIn), ESyException);
}

TEST(SyDocument, FailedSaveLeavesTheOldFileWhole) {
  const TTempFolder dir("zavek-sy");
  const std::string path = dir.File("doc.xml");
  WriteFileAtomic(path, "old content");
  auto root = TSyTreeNode::Create("R");
  root->AddParam("Bad", TSyValue::Null());  // cannot be written as text
  EXPECT_THROW(TSyXmlSerializer::SaveToFile(*root, path), EVariantError);
  EXPECT_EQ(ReadWholeFile(path), "old content");
  EXPECT_EQ(dir.Entries(), 1);

  root->Clear();
  EXPECT_THROW(TSyXmlSerializer::SaveToFile(*root, dir.File("missing/doc.xml")), EStreamError);
  EXPECT_EQ(dir.Entries(), 1);
}

TEST(SyDocument, OpensLoadsAndUpdatesExplicitly) {
  const TTempFolder dir("zavek-sy");
  const std::string path = dir.File("doc.xml");
  {
    TSyXmlFile doc(path, "ROOT");  // no file yet: nothing read
    doc.RootNode().AddParam("A", TSyValue::FromInteger(1));
  }
  EXPECT_FALSE(std::filesystem::exists(path));  // never written on destruction
  {
    TSyXmlFile doc(path, "ROOT");
    doc.RootNode().AddParam("A", TSyValue::FromInteger(1));
    doc.UpdateFile();
  }
  TSyXmlFile reread(path, "ROOT");
  EXPECT_EQ(reread.RootNode().GetParamValueByName("A"), TSyValue::FromText("1"));

  WriteFileAtomic(path, kDecl + "<ROOT><A>1</ROOT>");
  try {
    TSyXmlFile broken(path, "ROOT");
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Сбой разбора SAX-парсером файла " + path + ".\r\nИнформация об ошибках: ", 0),
              0u);
  }
  // A document opened for overwriting does not read the damaged old file.
  TSyXmlFile fresh(path, "ROOT", false);
  fresh.RootNode().AddParam("B", TSyValue::FromText(""));
  fresh.UpdateFile();
  EXPECT_EQ(ReadWholeFile(path), kDecl + "<ROOT>\r\n<B></B>\r\n</ROOT>\r\n");
}

TEST(SyDocument, OldBehaviourSwitchReachesTheReader) {
  const TTempFolder dir("zavek-sy");
  const std::string path = dir.File("p.xml");
  WriteFileAtomic(path, kDecl + "<P><A>#13#10x</A></P>");
  auto node = TSyTreeNode::Create("P");
  TSyXmlSerializer::LoadFromFile_SAX(*node, path);
  EXPECT_EQ(node->GetParamValueByName("A").AsText(), "x");
  SyXmlParserOldBehavior = false;
  TSyXmlSerializer::LoadFromFile_SAX(*node, path);
  SyXmlParserOldBehavior = true;
  EXPECT_EQ(node->GetParamValueByName("A").AsText(), "#13#10x");
}

}  // namespace
}  // namespace zavek
