// Header fixtures of every format cut at every length and corrupted from a
// seed: the readers may only register findings or raise the program's own
// exceptions, and never read past the block (each case gets a buffer of its
// exact length, so an over-read shows under AddressSanitizer).
#include <gtest/gtest.h>

#include <random>

#include "HeaderFakes.h"
#include "TestSupport.h"
#include "datafiles/XMLServiceNames.h"
#include "headers/ReadHeader.h"

namespace zavek {
namespace {

using testing::TFakeAgent;
using testing::THeaderDataSet;
using testing::THeaderOperation;

// One undamaged input for the two tests below. Name is the trace label and also the switch by
// which ReadOnce picks a file name, so renaming "xml-dcm" changes what gets tested.
struct TFixture {
  const char* Name;
  enumFormatFile Format;
  enumTypeOperationData DataType;
  std::string Bytes;
};

// Builds a DBF image whose size bytes agree with its content: a header of 32 + 2 * 32 + 1 = 97
// bytes, records of 1 + 10 + 12 = 23 bytes, two records. A change to the fields or rows must be
// carried into h[4], h[8] and h[10], or the undamaged fixture is already inconsistent.
std::string DbfFixture() {
  std::string h(32, '\0');
  h[4] = 2;
  h[8] = 97;
  h[10] = 23;
  h[29] = 87;
  // Appends one 32-byte descriptor: the name from byte 0 with zeros behind it, the type at 11, the
  // length at 16, the decimals at 17. The replace swaps equal lengths, so the descriptor keeps its
  // 32 bytes.
  auto field = [&](const char* name, char type, int len, int dec) {
    std::string d(32, '\0');
    d.replace(0, std::strlen(name), name);
    d[11] = type;
    d[16] = static_cast<char>(len);
    d[17] = static_cast<char>(dec);
    h += d;
  };
  field("NAME", 'C', 10, 0);
  field("SUM", 'N', 12, 2);
  h += '\x0D';
  // Each record opens with its deletion mark: a blank for Ivanov, "*" (deleted) for Petrov.
  return h + " Ivanov    000000012.50*Petrov    000000001.00\x1A";
}

std::vector<TFixture> Fixtures() {
  const std::string transport =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT verspo=\"1.0\">\r\n<!-- c -->\r\n"
      "<THEADER len=\"75\" date=\"01.02.2020\" time=\"10:20:30\" nmbbank=\"1234/5\" vsp=\"x\" file=\"f.xml\">\r\n"
      "<Bank>044525000</Bank>\r\n<PLDate>01.01.2020</PLDate>\r\n<PBDate>31.01.2020</PBDate>\r\n</THEADER>\r\n"
      "<TABLE len=\"40\" nRec=\"1\">\r\n<REC RecID=\"1\" len=\"12\"><NAME>a</NAME></REC>\r\n</TABLE>\r\n</TRANSPORT>";
  const std::string dcm =
      "<?xml version=\"1.0\" edition=\"2\" encoding=\"windows-1251\"?>\r\n<dcm id=\"ABC\" verpo=\"1\">\r\n"
      "<RSHEADER date=\"01.02.2020\" time=\"10:20:30\" bkbh=\"1/2\" BIC=\"1\" SWIFT=\"2\" isu=\"i\" spa=\"s\" "
      "file=\"f.xml\">\r\n<B>1</B>\r\n<PB>01.01.2024</PB>\r\n<PE>31.01.2024</PE>\r\n</RSHEADER>\r\n"
      "<TABLE len='1' nRec='1'>\r\n<REC a='1'>";
  // The transport text runs under two data types, and the dcm text stops inside an open REC, like
  // a first block that ends in the middle of a record.
  return {{"text", ffTXT, todEVIasEVI, "a;b.c;\"d\"\r\n1;2;3\r\n"},
          {"dbf", ffDBF, todEVIasEVI, DbfFixture()},
          {"xml", ffXML, todEVIasEVI, transport},
          {"xml-esd", ffXML, todESDasESD, transport},
          {"xml-dcm", ffXML, todESDasESD, dcm}};
}

// One read of the bytes as the first block of a file: its header, the
// parser set from it, and the same bytes read as the piece behind the table.
void ReadOnce(const TFixture& f, const std::vector<char>& bytes) {
  TFakeAgent agent;
  THeaderOperation oper;
  oper.DataType = f.DataType;
  THeaderDataSet ds;
  ds.SetIds({"A", "B_C", "D"});
  ds.DateFormats = {"dd.mm.yyyy"};
  TOperThreadBlockDescriptor block;
  block.SetFileInfo(&ds.File);
  TFReadHeader reader(nullptr, &oper, &ds, &agent);
  reader.SetBlockDescr(&block);
  const THeaderFileSetting setting{"TABLE", "REC"};
  TMDEFileInfoHDR hdr;
  // The long name marks the XML as a document of the second kind, which affects the edition it is
  // read with. The comparison goes through std::string because Name is a plain pointer.
  const char* name = f.Name == std::string("xml-dcm")
                         ? "/in/ABC_0001_0002_F20240101_L20240131_C20240201_0001_X1.xml"
                         : "/in/f.dat";
  try {
    const auto len = static_cast<int32_t>(bytes.size());
    if (reader.ReadHeader(bytes.data(), len, f.Format, name, &setting, &hdr, pcUNKNOWN)) {
      EXPECT_GE(reader.FPosition, 0);
      if (f.Format != ffDBF) {
        EXPECT_LE(reader.FPosition, len);
      }
      TFSmartParser parser;
      reader.SetParserInfo(parser, &ds);
    }
    // Also runs when ReadHeader returned false, so the reader of the closing part meets damaged
    // bytes too; an exception above skips it.
    if (f.Format == ffXML) reader.XMLHeader().ReadEnd(bytes.data(), len);
  } catch (const Exception&) {
    // The readers' own refusals.
  }
}

TEST(HeaderCorruption, TruncatedHeadersAreRefusedOrReadWithinTheBlock) {
  TCapturedLog log;
  for (const TFixture& f : Fixtures()) {
    SCOPED_TRACE(f.Name);
    // Both ends are included: n = 0 gives an empty buffer, the last n the whole fixture.
    for (size_t n = 0; n <= f.Bytes.size(); ++n) {
      const std::vector<char> bytes(f.Bytes.begin(), f.Bytes.begin() + static_cast<std::ptrdiff_t>(n));
      ReadOnce(f, bytes);
    }
  }
}

TEST(HeaderCorruption, CorruptedHeadersFromASeed) {
  TCapturedLog log;
  static const char kSpecial[] = {'<', '>', '/', '"', '\'', '=', ' ', '\n', '\r', 0, 0x1A, '!', '-', '\xFF', '\xC3'};
  // One generator with a fixed seed serves all fixtures, so a run can be repeated. Adding a draw,
  // or changing the length of an earlier fixture, changes the damage done in the rounds that
  // follow.
  std::mt19937 rng(20240101);
  for (const TFixture& f : Fixtures()) {
    SCOPED_TRACE(f.Name);
    for (int round = 0; round < 400; ++round) {
      std::vector<char> bytes(f.Bytes.begin(), f.Bytes.end());
      const int edits = 1 + static_cast<int>(rng() % 6);
      // Erasing may use up the bytes, and the modulo by bytes.size() below must not see zero.
      for (int e = 0; e < edits && !bytes.empty(); ++e) {
        const size_t at = rng() % bytes.size();
        switch (rng() % 4) {
          case 0:
            bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
            break;
          case 1:
            bytes[at] = kSpecial[rng() % sizeof(kSpecial)];
            break;
          case 2:
            bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
            break;
          default:
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), kSpecial[rng() % sizeof(kSpecial)]);
            break;
        }
      }
      // About one round in three is also cut to a random length from 0 to its full size.
      bytes.resize(rng() % 3 == 0 ? rng() % (bytes.size() + 1) : bytes.size());
      ReadOnce(f, bytes);
    }
  }
  ServiceTagsInit();
}

}  // namespace
}  // namespace zavek
