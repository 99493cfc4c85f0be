// XML data files validated against a small schema through the validation
// reader's event handler, the way the XSD validation of a session reads
// them. First byte: after how many element ends a break is asked for (0 for
// none). Properties: the counters match the registrations, no registered
// message is longer than its limit, and an own stop is never a finding.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "session/SaxHandler.h"

using namespace zavek;

namespace {

constexpr char kSchema[] =
    "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:t=\"urn:t\" targetNamespace=\"urn:t\""
    " elementFormDefault=\"qualified\">"
    "<xs:element name=\"Rows\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"Row\" maxOccurs=\"unbounded\"><xs:complexType><xs:sequence>"
    "<xs:element name=\"Code\" type=\"xs:int\"/>"
    "<xs:element name=\"Name\" minOccurs=\"0\"><xs:simpleType><xs:restriction base=\"xs:string\">"
    "<xs:maxLength value=\"8\"/><xs:pattern value=\"[A-Za-z\\p{IsCyrillic} ]*\"/></xs:restriction></xs:simpleType>"
    "</xs:element>"
    "<xs:element name=\"Day\" type=\"xs:date\" minOccurs=\"0\"/>"
    "</xs:sequence><xs:attribute name=\"Id\" type=\"xs:positiveInteger\" use=\"required\"/>"
    "</xs:complexType></xs:element>"
    "</xs:sequence></xs:complexType></xs:element></xs:schema>";

const TXmlSchema& Schema() {
  static const TXmlSchema* schema = [] {
    char path[] = "/tmp/zavek_fuzz_xsd_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) fuzz::Fail("no temporary schema file");
    const ssize_t n = write(fd, kSchema, sizeof kSchema - 1);
    close(fd);
    if (n != static_cast<ssize_t>(sizeof kSchema - 1)) fuzz::Fail("schema not written");
    auto* s = new TXmlSchema({path});
    unlink(path);
    return s;
  }();
  return *schema;
}

class TCounting : public xsd::ISAXParserRegistration {
 public:
  void AddError_XSD(TMDEFileInfo*, enumErrorMsgPrefix Prefix, int64_t, int64_t, int32_t,
                    std::string& Message) override {
    if (Message.size() > xsd::TSAXParserEventHandler::kMaxMessageLen) fuzz::Fail("message longer than its limit");
    ++ByPrefix[Prefix];
  }
  void IncSAXElementCount(int64_t Value) override { Elements += Value; }
  int ByPrefix[empNONE + 1] = {};
  int64_t Elements = 0;
};

// Asks the handler for a break at the given element end, as the manager does
// from another thread.
class TBreaking : public IXmlValidationHandler {
 public:
  explicit TBreaking(xsd::TSAXParserEventHandler& Inner) : FInner(Inner) {}
  void EndElement() override {
    if (BreakAfter > 0 && ++Ends == BreakAfter) FInner.SetBreakRead();
    FInner.EndElement();
  }
  void EndDocument() override { FInner.EndDocument(); }
  void Report(const TXmlReport& R) override { FInner.Report(R); }
  int BreakAfter = 0, Ends = 0;

 private:
  xsd::TSAXParserEventHandler& FInner;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  TCounting reg;
  xsd::TSAXParserEventHandler handler(reg);
  TBreaking breaking(handler);
  TXmlValidatingReader reader(Schema(), breaking);
  handler.SetReader(&reader);
  handler.Init(nullptr);
  breaking.BreakAfter = data[0];
  const std::string_view doc = fuzz::Bytes(data + 1, size - 1);
  const bool whole = reader.Validate(doc.data(), doc.size(), "fuzz.xml");
  handler.FlushElementCount();
  if (reg.ByPrefix[empNesootv] != handler.SAXErrorCount() || reg.ByPrefix[empNesootvS] != handler.SAXFatalErrorCount() ||
      reg.ByPrefix[empPredupr] != handler.SAXWarningCount())
    fuzz::Fail("counters differ from the registrations");
  if (handler.SAXFatalErrorCode() == kXmlStoppedCode) fuzz::Fail("own stop counted as a finding");
  if (whole && handler.SAXFatalErrorCount() > 0) fuzz::Fail("a read with a fatal error reported whole");
  if (breaking.BreakAfter > 0 && reg.Elements >= breaking.BreakAfter) fuzz::Fail("elements counted past the break");
  return 0;
}
