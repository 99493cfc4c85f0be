/*
 * Validates small XML files against a schema and checks what the event handler makes of the
 * parser's reports. The reader passes its events to the handler, which counts them by level,
 * converts the messages and hands each finding to a recording registration. Init ties the handler
 * to a file and clears the state of the previous read, so it must come before each new one. Some
 * tests call Report directly, to feed in events that no fixture file would give.
 */
#include "session/SaxHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "datafiles/MDEFileInfos.h"
#include "vocabulary/Exceptions.h"

namespace zavek::xsd {
namespace {

const std::string kData = std::string(ZAVEK_TEST_DATA_DIR) + "/session/xsd/";

// Records every registration; a registration without a file fails the test.
class TRecordingRegistration : public ISAXParserRegistration {
 public:
  struct TEntry {
    TMDEFileInfo* File;
    enumErrorMsgPrefix Prefix;
    int64_t Line, Column;
    int32_t Code;
    std::string Message;
  };
  // ADD_FAILURE marks the test as failed but does not leave the method. Raise throws before the
  // entry is stored, so a refused finding leaves no trace in Entries.
  void AddError_XSD(TMDEFileInfo* FileInfo, enumErrorMsgPrefix Prefix, int64_t Line, int64_t Column,
                    int32_t ErrorCode, std::string& Message) override {
    if (!FileInfo) ADD_FAILURE() << "a finding registered without its file";
    if (Raise) throw EZavekException("registration refused");
    Entries.push_back({FileInfo, Prefix, Line, Column, ErrorCode, Message});
  }
  void IncSAXElementCount(int64_t Value) override { Elements += Value; }

  std::vector<TEntry> Entries;
  int64_t Elements = 0;
  bool Raise = false;
};

// The order of the members matters: the handler is built over Reg, and the reader over the schema
// and the handler.
class SaxHandlerTest : public ::testing::Test {
 protected:
  TRecordingRegistration Reg;
  TSAXParserEventHandler Handler{Reg};
  TXmlSchema Schema{{kData + "persons.xsd"}};
  TXmlValidatingReader Reader{Schema, Handler};
  TMDEFileInfo File;

  void SetUp() override {
    // The handler exists before the reader that is built over it, so it can be given the reader
    // only afterwards.
    Handler.SetReader(&Reader);
    Handler.Init(&File);
  }
  // The result says whether the file was read to its end, not whether it is valid: bad.xml gives
  // true with two errors. The flush hands over the elements still held by the handler, without
  // which Reg.Elements could fall short.
  bool Validate(const std::string& name) {
    const bool whole = Reader.ValidateFile(kData + name);
    Handler.FlushElementCount();
    return whole;
  }
};

TEST_F(SaxHandlerTest, CountsAndRegistersErrorsAndWarningsByLevel) {
  EXPECT_TRUE(Validate("bad.xml"));
  EXPECT_EQ(Handler.SAXErrorCount(), 2);
  EXPECT_EQ(Handler.SAXFatalErrorCount(), 0);
  EXPECT_EQ(Handler.SAXWarningCount(), 1);
  ASSERT_EQ(Reg.Entries.size(), 3u);
  // The warning of the unknown XML version comes with the declaration.
  const int prefixes[] = {Reg.Entries[0].Prefix, Reg.Entries[1].Prefix, Reg.Entries[2].Prefix};
  EXPECT_EQ(std::vector<int>(prefixes, prefixes + 3), (std::vector<int>{empPredupr, empNesootv, empNesootv}));
  const int64_t lines[] = {Reg.Entries[0].Line, Reg.Entries[1].Line, Reg.Entries[2].Line};
  EXPECT_EQ(std::vector<int64_t>(lines, lines + 3), (std::vector<int64_t>{1, 3, 4}));
  for (const auto& e : Reg.Entries) {
    EXPECT_EQ(e.File, &File);
    EXPECT_NE(e.Code, 0);
    EXPECT_FALSE(e.Message.empty());
  }
  EXPECT_TRUE(Handler.EndOfDoc());
  EXPECT_EQ(Reg.Elements, 7);
}

TEST_F(SaxHandlerTest, AMalformedFileIsAFatalErrorWithTheParsersCode) {
  EXPECT_FALSE(Validate("broken.xml"));
  EXPECT_EQ(Handler.SAXFatalErrorCount(), 1);
  ASSERT_EQ(Reg.Entries.size(), 1u);
  EXPECT_EQ(Reg.Entries[0].Prefix, empNesootvS);
  EXPECT_EQ(Reg.Entries[0].Line, 4);
  EXPECT_EQ(Handler.SAXFatalErrorCode(), Reg.Entries[0].Code);
  EXPECT_FALSE(Handler.EndOfDoc());
  EXPECT_FALSE(Handler.LastFatalMessage().empty());
}

// The stop a break asks for ends the read at the next element end; it is no
// finding of the file.
TEST_F(SaxHandlerTest, OwnStopIsNeitherCountedNorRegistered) {
  Handler.SetBreakRead();
  EXPECT_FALSE(Validate("bad.xml"));
  // Even a fatal report is passed over when it carries the code of the handler's own stop.
  Handler.Report({xrlFatal, kXmlStoppedCode, 1, 1, "stopped"});
  EXPECT_EQ(Handler.SAXFatalErrorCount(), 0);
  EXPECT_EQ(Handler.SAXFatalErrorCode(), 0);
  // Only the warning of the declaration came before the first element end.
  ASSERT_EQ(Reg.Entries.size(), 1u);
  EXPECT_EQ(Reg.Entries[0].Prefix, empPredupr);
  EXPECT_EQ(Reg.Elements, 0);
  EXPECT_FALSE(Handler.EndOfDoc());

  // Init also withdraws the break, or good.xml would be stopped as well. Reg is not cleared, but
  // the stopped read added 0 elements, so the 7 are those of good.xml.
  Handler.Init(&File);
  EXPECT_TRUE(Validate("good.xml"));
  EXPECT_EQ(Handler.SAXWarningCount(), 0);
  EXPECT_EQ(Reg.Elements, 7);
}

TEST_F(SaxHandlerTest, MessageIsConvertedToWindows1251AndCutAt4095Bytes) {
  struct Case {
    std::string utf8;
    std::string expected;
  };
  // Each letter takes two bytes in UTF-8 and one in Windows-1251: 10000 bytes become 5000 and are
  // cut to 4095. A cut made before the conversion would leave about 2047 letters. The last two
  // cases sit on the limit: 4095 bytes stay whole, 4096 lose one.
  std::string longCyr;
  for (int i = 0; i < 5000; ++i) longCyr += "Я";
  const Case cases[] = {
      {"Элемент 'Age'", "\xDD\xEB\xE5\xEC\xE5\xED\xF2 'Age'"},
      {longCyr, std::string(4095, '\xDF')},
      {std::string(4095, 'a'), std::string(4095, 'a')},
      {std::string(4096, 'a'), std::string(4095, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8.substr(0, 20));
    // The handler is not initialised again between the cases, so the entries are cleared to leave
    // just the current one.
    Reg.Entries.clear();
    Handler.Report({xrlError, 1824, 3, 7, c.utf8});
    ASSERT_EQ(Reg.Entries.size(), 1u);
    EXPECT_EQ(Reg.Entries[0].Message, c.expected);
    EXPECT_EQ(Reg.Entries[0].Line, 3);
    EXPECT_EQ(Reg.Entries[0].Column, 7);
    EXPECT_EQ(Reg.Entries[0].Code, 1824);
  }
}

// A registration that fails inside an event ends the read; the failure is
// kept for the reader, not thrown through the parser.
TEST_F(SaxHandlerTest, RegistrationFailureEndsTheReadAndIsKept) {
  Reg.Raise = true;
  EXPECT_FALSE(Validate("bad.xml"));
  ASSERT_TRUE(Handler.Failure());
  // Rethrowing shows that the kept failure is still of the type the registration threw.
  EXPECT_THROW(std::rethrow_exception(Handler.Failure()), EZavekException);
  Handler.Init(&File);
  EXPECT_FALSE(Handler.Failure());
}

}  // namespace
}  // namespace zavek::xsd
