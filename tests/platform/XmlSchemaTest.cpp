/*
 * Writes schemas into a temporary folder, compiles them into a TXmlSchema and validates documents
 * with a TXmlValidatingReader, whose callbacks TRecorder stores for comparison. A validity error
 * is reported and the read goes on, whereas a malformed document or a stop makes Validate return
 * false. Faults in a schema are raised as EXmlSchemaError while TXmlSchema is built, before a
 * document is read. The compiled schema is separate from the reader, so several readers can share
 * one.
 */
#include "platform/XmlSchema.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"

namespace zavek {
namespace {

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Records every report as "E|W|F line: message" and counts element ends.
class TRecorder : public IXmlValidationHandler {
 public:
  void EndElement() override {
    ++Ends;
    // Stops from inside a callback, which needs Reader to be set; Check does that. With StopAfter
    // at 0 the pointer is not touched.
    if (StopAfter > 0 && Ends == StopAfter) Reader->Stop();
  }
  void EndDocument() override { EndSeen = true; }
  void Report(const TXmlReport& r) override {
    // Indexed by the report's level, so the letters must keep the order of the level values: 0
    // gives W, 1 gives E, 2 gives F.
    static constexpr char kLevel[] = {'W', 'E', 'F'};
    Reports.push_back(std::string(1, kLevel[r.Level]) + " " + std::to_string(r.Line) + ": " + std::string(r.Message));
    Codes.push_back(r.Code);
  }
  std::vector<std::string> Reports;
  std::vector<int> Codes;
  int Ends = 0;
  int StopAfter = 0;
  bool EndSeen = false;
  // Points to the reader that is local to Check, so it may be used only while that call runs.
  TXmlValidatingReader* Reader = nullptr;
};

constexpr char kListSchema[] =
    "<?xml version=\"1.0\"?>\n"
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n"
    "  <xs:element name=\"List\"><xs:complexType><xs:sequence>\n"
    "    <xs:element name=\"N\" type=\"xs:int\" maxOccurs=\"unbounded\"/>\n"
    "  </xs:sequence></xs:complexType></xs:element>\n"
    "</xs:schema>\n";

class XmlSchemaTest : public ::testing::Test {
 protected:
  TTempFolder Dir{"xsd"};
  std::string Schema(const std::string& name, const std::string& text) {
    WriteFile(Dir.File(name), text);
    return Dir.File(name);
  }
  // Returns Validate's result, which is true for a document read to its end even if validity
  // errors were reported.
  bool Check(const TXmlSchema& schema, const std::string& doc, TRecorder& rec) {
    TXmlValidatingReader reader(schema, rec);
    rec.Reader = &reader;
    return reader.Validate(doc.data(), doc.size(), "doc.xml");
  }
};

TEST_F(XmlSchemaTest, ReportsEachValidityErrorWithItsLineAndGoesOn) {
  TXmlSchema schema({Schema("list.xsd", kListSchema)});
  TRecorder rec;
  EXPECT_TRUE(Check(schema, "<List>\n<N>1</N>\n<N>x</N>\n<N>2</N>\n<N>y</N>\n</List>", rec));
  ASSERT_EQ(rec.Reports.size(), 2u);
  EXPECT_EQ(rec.Reports[0].substr(0, 4), "E 3:");
  EXPECT_EQ(rec.Reports[1].substr(0, 4), "E 5:");
  EXPECT_NE(rec.Reports[0].find("'x'"), std::string::npos) << rec.Reports[0];
  EXPECT_NE(rec.Codes[0], 0);
  EXPECT_EQ(rec.Ends, 5);
  EXPECT_TRUE(rec.EndSeen);
}

TEST_F(XmlSchemaTest, MalformedDocumentEndsTheReadWithAFatalReport) {
  TXmlSchema schema({Schema("list.xsd", kListSchema)});
  TRecorder rec;
  // The wrong end tag stands on the document's third line; the read breaks off there, so
  // EndDocument does not arrive.
  EXPECT_FALSE(Check(schema, "<List>\n<N>1</N>\n<N>2</M>\n</List>", rec));
  ASSERT_FALSE(rec.Reports.empty());
  EXPECT_EQ(rec.Reports.back().substr(0, 4), "F 3:") << rec.Reports.back();
  EXPECT_FALSE(rec.EndSeen);
}

// Neither an entity the document declares nor an outside DTD is ever read:
// the secret stays out of every report and event.
TEST_F(XmlSchemaTest, ExpandsNoEntityAndLoadsNoDtd) {
  WriteFile(Dir.File("secret.txt"), "SECRET");
  WriteFile(Dir.File("ext.dtd"), "<!ENTITY s SYSTEM \"secret.txt\">");
  TXmlSchema schema({Schema("list.xsd", kListSchema)});
  const std::string docs[] = {
      "<!DOCTYPE List [<!ENTITY s SYSTEM \"" + Dir.File("secret.txt") + "\">]><List><N>&s;</N></List>",
      "<!DOCTYPE List SYSTEM \"" + Dir.File("ext.dtd") + "\"><List><N>&s;</N></List>",
  };
  for (const std::string& doc : docs) {
    SCOPED_TRACE(doc);
    TRecorder rec;
    Check(schema, doc, rec);
    // Without a report the loop below would check nothing, so at least one is required.
    ASSERT_FALSE(rec.Reports.empty());
    for (const std::string& r : rec.Reports) EXPECT_EQ(r.find("SECRET"), std::string::npos) << r;
  }
}

TEST_F(XmlSchemaTest, StopFromAnEventEndsTheReadWithoutFurtherEvents) {
  TXmlSchema schema({Schema("list.xsd", kListSchema)});
  TRecorder rec;
  rec.StopAfter = 2;
  EXPECT_FALSE(Check(schema, "<List><N>1</N><N>2</N><N>x</N><N>y</N></List>", rec));
  EXPECT_EQ(rec.Ends, 2);
  EXPECT_FALSE(rec.EndSeen);
  // The values x and y come after the stop at the second N, so a validity report for them would be
  // wrong; a report of the stop itself is allowed, and so is none.
  for (size_t i = 0; i < rec.Codes.size(); ++i)
    EXPECT_EQ(rec.Codes[i], kXmlStoppedCode) << rec.Reports[i];
}

// A schema that imports two namespaces: both imports are followed (the
// second one as well), in document order and before the importer.
TEST_F(XmlSchemaTest, FollowsEveryImportBeforeTheImporter) {
  Schema("a.xsd",
         "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:a\">"
         "<xs:element name=\"A\" type=\"xs:int\"/></xs:schema>");
  // One location is an absolute file URI and the other is relative to the importing schema's
  // folder, so both forms are resolved. The sub folder can be made later, since nothing is read
  // before TXmlSchema is built.
  const std::string main = Schema(
      "main.xsd",
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:a=\"urn:a\" xmlns:b=\"urn:b\">"
      "<xs:import namespace=\"urn:a\" schemaLocation=\"file://" + Dir.File("a.xsd") + "\"/>"
      "<xs:import namespace=\"urn:b\" schemaLocation=\"sub/b.xsd\"/>"
      "<xs:element name=\"R\"><xs:complexType><xs:sequence>"
      "<xs:element ref=\"a:A\"/><xs:element ref=\"b:B\"/>"
      "</xs:sequence></xs:complexType></xs:element></xs:schema>");
  std::filesystem::create_directory(Dir.File("sub"));
  Schema("sub/b.xsd",
         "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:b\">"
         "<xs:element name=\"B\" type=\"xs:date\"/></xs:schema>");
  TXmlSchema schema({main});
  ASSERT_EQ(schema.Files().size(), 3u);
  EXPECT_EQ(schema.Files()[0].Path, Dir.File("a.xsd"));
  EXPECT_EQ(schema.Files()[0].Namespace, "urn:a");
  EXPECT_EQ(schema.Files()[1].Namespace, "urn:b");
  EXPECT_EQ(schema.Files()[2].Path, main);
  EXPECT_EQ(schema.Files()[2].Namespace, "");

  const std::string head = "<R xmlns:a=\"urn:a\" xmlns:b=\"urn:b\"><a:A>1</a:A>";
  TRecorder good, bad;
  EXPECT_TRUE(Check(schema, head + "<b:B>2024-02-29</b:B></R>", good));
  EXPECT_TRUE(good.Reports.empty()) << good.Reports[0];
  // 2023 is no leap year, so 29 February fails xs:date, while the same day in 2024 passed. The
  // read still returns true.
  EXPECT_TRUE(Check(schema, head + "<b:B>2023-02-29</b:B></R>", bad));
  ASSERT_EQ(bad.Reports.size(), 1u);
  EXPECT_NE(bad.Reports[0].find("2023-02-29"), std::string::npos) << bad.Reports[0];
}

TEST_F(XmlSchemaTest, SeveralListedSchemasFormOneSet) {
  const std::string list = Schema("list.xsd", kListSchema);
  const std::string other = Schema(
      "other.xsd",
      "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"urn:o\">"
      "<xs:element name=\"O\" type=\"xs:boolean\"/></xs:schema>");
  TXmlSchema schema({list, other});
  TRecorder a, b;
  EXPECT_TRUE(Check(schema, "<List><N>5</N></List>", a));
  EXPECT_TRUE(a.Reports.empty());
  EXPECT_TRUE(Check(schema, "<O xmlns=\"urn:o\">maybe</O>", b));
  EXPECT_EQ(b.Reports.size(), 1u);
}

TEST_F(XmlSchemaTest, RefusesABadSchemaNamingFileReasonAndSourceLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* reasonPart;
    const char* source;
  };
  // source is the text of the schema line the reason points to, such as the second line for the
  // undefined type, and is empty where no line is given.
  const Case cases[] = {
      {"broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element name=\"a\">\n</xs:schema>",
       "mismatch", "</xs:schema>"},
      {"dtd.xsd",
       "<!DOCTYPE xs:schema [<!ENTITY e \"x\">]>\n<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"/>",
       "document type", ""},
      {"notschema.xsd", "<root/>", "not an XML schema", ""},
      {"undefined.xsd",
       "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n<xs:element name=\"a\" type=\"Missing\"/>\n"
       "</xs:schema>",
       "Missing", "<xs:element name=\"a\" type=\"Missing\"/>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Schema(c.name, c.text);
    try {
      TXmlSchema schema({path});
      ADD_FAILURE() << "accepted";
    } catch (const EXmlSchemaError& e) {
      EXPECT_EQ(e.Path(), path);
      EXPECT_NE(e.Reason().find(c.reasonPart), std::string::npos) << e.Reason();
      EXPECT_EQ(e.Source(), c.source);
    }
  }
  EXPECT_NE(ErrorOf([&] { TXmlSchema({Dir.File("absent.xsd")}); }), "(no exception)");
}

// Files are fed in pieces: a document larger than a piece is validated to
// its end, and one compiled schema serves readers on several threads.
TEST_F(XmlSchemaTest, StreamsLargeFilesWithOneSchemaSharedByThreads) {
  TXmlSchema schema({Schema("list.xsd", kListSchema)});
  std::string doc = "<List>\n";
  for (int i = 0; i < 60000; ++i) doc += (i % 20000 == 7 ? "<N>bad</N>\n" : "<N>" + std::to_string(i) + "</N>\n");
  doc += "</List>\n";
  ASSERT_GT(doc.size(), 600'000u);
  WriteFile(Dir.File("big.xml"), doc);
  // Sized before the threads start and not resized, so the references they hold stay valid; each
  // thread writes to its own recorder.
  std::vector<TRecorder> recs(4);
  std::vector<std::thread> threads;
  for (TRecorder& rec : recs)
    threads.emplace_back([&] {
      TXmlValidatingReader reader(schema, rec);
      // The right side is read after ValidateFile returns, so EndSeen stays true only if the end
      // was reported and the call succeeded.
      rec.EndSeen = reader.ValidateFile(Dir.File("big.xml")) && rec.EndSeen;
    });
  for (std::thread& t : threads) t.join();
  for (const TRecorder& rec : recs) {
    EXPECT_TRUE(rec.EndSeen);
    EXPECT_EQ(rec.Ends, 60001);
    ASSERT_EQ(rec.Reports.size(), 3u);
    EXPECT_EQ(rec.Reports[1].substr(0, 8), "E 20009:");
  }
  TRecorder none;
  TXmlValidatingReader reader(schema, none);
  // A missing file raises an error instead of returning false.
  EXPECT_NE(ErrorOf([&] { reader.ValidateFile(Dir.File("absent.xml")); }), "(no exception)");
}

}  // namespace
}  // namespace zavek
