// Damaged data through Execute and ExecuteBlock: flipped bytes, cuts at
// every offset, NUL, the DBF end-of-file byte, "<" and broken UTF-8. Only
// the formats' own findings and messages may come out, never a crash or a
// hang (the test runs under AddressSanitizer too).
#include <gtest/gtest.h>

#include <random>

#include "ParserFakes.h"
#include "parsing/ControlTag.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using testing::TFakeAgent;
using testing::TFakeDataSetKO;
using testing::TMemoryReader;
using testing::TRecordingParser;

const std::string kText = "id;name;sum\r\n1;\"Ив;анов\";10,5\r\n2;  Петров ;\"x\"\"y\"\r\n\r\n";
const std::string kXml =
    "<?xml version=\"1.0\"?>\r\n<Table len=\"$20\" nRec=\"2\">\r\n<Rec RecID=\"1\" len=\"30\"><Name a='1' b=\"2\" "
    "b=\"3\">Ив&amp;</Name>\r\n<Sum/><!-- c --></Rec>\r\n<Rec RecID=\"x\"><P><Q>1</Q></P></Rec></Table>\r\n";
const std::string kDbf = std::string(" 001Ivanov  ") + "*002Deleted " + " 003Petrov  " + "\x1a";

void Configure(TRecordingParser& p, enumFormatFile fmt, TFakeAgent& agent, TFakeDataSetKO& ds) {
  p.InitFF(fmt);
  p.fFLAgent = &agent;
  p.FDataSetKO = &ds;
  ds.DBFLens = {3, 8};
  p.SetDelimFldTXT(";");
  p.SetDelimRowTXT("\r\n");
  p.SetQuoteCH('"');
  p.SetDBFInfo(3, 12);
  if (fmt == ffXML) {
    auto control = std::make_unique<TMDControlTag>(p, nullptr, &agent, &ds);
    control->SetTagNames("Table", "Rec");
    control->AddNode("Name", 0);
    control->AddNode("Sum", 1);
    control->AddNode("P/Q", 2);
    control->AddParentNode("Name");
    control->AddMappedAttr("Name/@b", 3);
    p.SetRecXML(std::move(control));
  }
}

// Runs one damaged input both ways; a failure must be one of the parsers'
// own exceptions.
void RunDamaged(enumFormatFile fmt, const std::string& data, uint32_t seed) {
  for (int way = 0; way < 2; ++way) {
    TRecordingParser p;
    TFakeAgent agent;
    TFakeDataSetKO ds;
    Configure(p, fmt, agent, ds);
    try {
      if (way == 0) {
        int32_t pos = 0;
        p.ExecuteBlock(data.data(), static_cast<int32_t>(data.size()), pos, 0, true);
        ASSERT_LE(pos, static_cast<int32_t>(data.size()));
      } else {
        TMemoryReader reader(data, 1 + static_cast<int32_t>(seed % 64), seed);
        p.OpenBuffMan(&reader);
        p.Execute();
      }
    } catch (const Exception&) {
      // A read error with the system's message: allowed.
    }
  }
}

TEST(Corruption, DamagedInputGivesFindingsNeverACrash) {
  const std::string inserts[] = {std::string(1, '\0'), "\x1a", "<", "\xD0", "\xE2\x82", "\xFF\xFE"};
  for (enumFormatFile fmt : {ffTXT, ffDBF, ffXML}) {
    const std::string& base = fmt == ffTXT ? kText : fmt == ffDBF ? kDbf : kXml;
    std::mt19937 rng(20261217);
    for (size_t cut = 0; cut <= base.size(); ++cut) RunDamaged(fmt, base.substr(0, cut), static_cast<uint32_t>(cut));
    for (uint32_t round = 0; round < 300; ++round) {
      std::string data = base;
      const int flips = 1 + static_cast<int>(rng() % 4);
      for (int i = 0; i < flips; ++i) data[rng() % data.size()] ^= static_cast<char>(1 + rng() % 255);
      const std::string& ins = inserts[rng() % std::size(inserts)];
      data.insert(rng() % (data.size() + 1), ins);
      RunDamaged(fmt, data, round);
    }
  }
}

}  // namespace
}  // namespace zavek
