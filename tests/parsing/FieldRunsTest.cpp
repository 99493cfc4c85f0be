// Whole delimited fields and whole DBF records go out as views into the
// block; the byte walk is the reference. Every shape here is parsed both
// ways, in one block and in reads of random sizes (so that delimiters,
// quotes and records cross read ends everywhere), and must give the same
// hooks, counts, positions, findings and failures.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ParserFakes.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using testing::TBatchRecordingParser;
using testing::TFakeAgent;
using testing::TFakeDataSetKO;
using testing::TMemoryReader;

// What a parse leaves for a user: the hooks, the records counted, where it
// stopped, what it found and how it failed.
struct TRunOutcome {
  std::string Log;
  int64_t Records = 0;
  int32_t Pos = 0;
  std::vector<std::string> Findings;
  std::string Error;
};

void ExpectSame(const TRunOutcome& Walk, const TRunOutcome& Runs) {
  ASSERT_EQ(Runs.Log, Walk.Log);
  EXPECT_EQ(Runs.Records, Walk.Records);
  EXPECT_EQ(Runs.Pos, Walk.Pos);
  EXPECT_EQ(Runs.Findings, Walk.Findings);
  EXPECT_EQ(Runs.Error, Walk.Error);
}

// Reads: 0 = one worker block (last or not), else reads of 1 to Reads bytes.
template <class Setup>
TRunOutcome Parse(const std::string& Data, bool Runs, int32_t Reads, bool LastBlock, uint32_t Seed, Setup&& Configure) {
  TBatchRecordingParser p;
  TFakeAgent agent;
  TFakeDataSetKO ds;
  p.fFLAgent = &agent;
  p.FFieldRuns = Runs;
  Configure(p, ds);
  TRunOutcome out;
  try {
    if (Reads == 0) {
      p.ExecuteBlock(Data.data(), static_cast<int32_t>(Data.size()), out.Pos, 0, LastBlock);
    } else {
      TMemoryReader reader(Data, Reads, Seed);
      p.OpenBuffMan(&reader);
      // A row limit makes each call stop inside the file; the calls go on
      // to its end.
      for (int call = 0; call < 1000 && !p.IsEOF(); ++call) {
        out.Error += p.Execute();
        out.Log += "|";
      }
      out.Pos = static_cast<int32_t>(p.FFileOffset);
    }
  } catch (const Exception& e) {
    out.Error += e.what();
  }
  out.Log += p.Log;
  out.Records = p.RecordsRead();
  for (const auto& f : agent.Findings) out.Findings.push_back(std::to_string(f.Row) + " " + f.Text);
  return out;
}

struct TTextShape {
  const char* Fld;
  const char* Row;
  char Quote;
  bool TrimLeft, TrimRight;
  int64_t RowsInSess;
  // A header's field list of four entries renumbers and leaves out fields,
  // or (InPlace) keeps each of them in its place; this many of them count
  // (0: no list), and the fields behind them are left out.
  int32_t Mapped;
  bool InPlace;
};

const TTextShape kTextShapes[] = {
    {";", "\r\n", 0, true, true, 0, 0, false},    {";", "\r\n", '"', true, true, 0, 0, false},
    {";", "\n", 0, false, true, 0, 0, false},     {";", "\r", '"', true, false, 0, 0, false},
    {"\t", "\r\n", 0, false, false, 0, 0, false}, {";", "\r\n", 0, true, true, 7, 0, false},
    {";", "\r\n", '"', true, true, 0, 4, false},  {";", "\r\n", 0, true, true, 0, 4, false},
    {";", "\r\n", 0, false, true, 0, 3, false},  {";", "\r\r", 0, true, true, 0, 0, false},
    {";", "ab", 0, true, true, 0, 0, false},      {"||", "\r\n", 0, true, true, 0, 0, false},
    {";", "\r\n", 0, true, true, 0, 4, true},    {";", "\r\n", '"', true, true, 0, 2, true},
    {";", "\r\n", 0, true, true, 5, 1, true},
};

// Texts of every way a value ends and begins: blanks at either end, blank
// values, quotes, CR and LF alone and together, empty lines, values longer
// than a scan group, and a last record with or without its delimiter.
std::string RandomText(uint32_t Seed) {
  static const char* const fragments[] = {"a", "bc", " ", "  ", "\xC0\xFF", ";", ";", ";", ";", "\t", "\r\n", "\r\n",
                                       "\r\n\r\n", "\"", "\"\"", "\r", "\n", " x ", "ab", "|", "||",
                                       "0123456789012345678901234567890123456789012345678901234567890123456789"};
  std::mt19937 rng(Seed);
  std::string text;
  const size_t size = 200 + rng() % 3000;
  while (text.size() < size) text += fragments[rng() % std::size(fragments)];
  return text;
}

TEST(FieldRuns, DelimitedTextGivesTheHooksOfTheByteWalkAtAnyShape) {
  std::vector<TIndexField> list(4), inPlace(4);
  list[0].NumPosInMeta = 2;
  list[1].NotUsed = true;
  list[2].NumPosInMeta = 0;
  list[3].NumPosInMeta = 5;
  for (int32_t i = 0; i < 4; ++i) inPlace[static_cast<size_t>(i)].NumPosInMeta = i;
  for (const TTextShape& s : kTextShapes) {
    SCOPED_TRACE(std::string(s.Fld) + " / " + s.Row + " / quote " + std::to_string(s.Quote) + " / trim " +
                 std::to_string(s.TrimLeft) + std::to_string(s.TrimRight) + " / rows " + std::to_string(s.RowsInSess) +
                 (s.Mapped ? " / mapped " + std::to_string(s.Mapped) + (s.InPlace ? " in place" : "") : ""));
    auto configure = [&](TFSmartParser& p, TFakeDataSetKO&) {
      p.InitFF(ffTXT);
      p.SetDelimFldTXT(s.Fld);
      p.SetDelimRowTXT(s.Row);
      p.SetQuoteCH(s.Quote);
      p.FTrimLeft = s.TrimLeft;
      p.FTrimRight = s.TrimRight;
      if (s.RowsInSess > 0) p.SetRowsInSess(s.RowsInSess);
      if (s.Mapped) p.SetIndexFieldList(s.InPlace ? inPlace : list, s.Mapped);
    };
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(seed);
      const std::string text = RandomText(seed);
      if (s.RowsInSess == 0) {
        for (const bool last : {true, false})
          ExpectSame(Parse(text, false, 0, last, seed, configure), Parse(text, true, 0, last, seed, configure));
      }
      for (const int32_t reads : {3, 64, 700})
        ExpectSame(Parse(text, false, reads, true, seed, configure), Parse(text, true, reads, true, seed, configure));
    }
  }
}

// A value at the field buffer's limit, and one past it, right at the row
// delimiter, at the field delimiter and at the end of the data.
TEST(FieldRuns, DelimitedValuesAtTheSizeLimitFailAsOnTheByteWalk) {
  auto configure = [](TFSmartParser& p, TFakeDataSetKO&) {
    p.InitFF(ffTXT);
    p.SetDelimFldTXT(";");
    p.SetDelimRowTXT("\r\n");
  };
  for (const int32_t len : {8000, 8001, 8002, 8003}) {
    for (const char* tail : {"\r\n", ";x\r\n", ""}) {
      SCOPED_TRACE(std::to_string(len) + " " + tail);
      const std::string text = "a;" + std::string(static_cast<size_t>(len), 'v') + tail + "b\r\n";
      ExpectSame(Parse(text, false, 0, true, 1, configure), Parse(text, true, 0, true, 1, configure));
      ExpectSame(Parse(text, false, 4096, true, 5, configure), Parse(text, true, 4096, true, 5, configure));
    }
  }
}

struct TDbfShape {
  std::vector<int32_t> Lens;
  int32_t RecLenDelta;  // the header's record length against the fields' sum
  bool TrimLeft, TrimRight;
  int64_t RowsInSess;
};

const TDbfShape kDbfShapes[] = {
    {{1, 10, 20, 8, 12, 1, 6}, 0, true, true, 0},
    {{3, 0, 2}, 0, false, true, 0},
    {{63, 1, 64, 65}, 0, true, false, 0},
    {{130, 7, 0}, 0, false, false, 0},
    {{200, 70}, 0, true, true, 3},
    {{5, 5}, 2, true, true, 0},
    {{5, 5}, -3, true, true, 0},
    {{0}, 0, true, true, 0},
};

// Records of live, deleted and broken marks with values that have blanks
// at either end, are all blanks or have none, the end-of-file byte in the
// middle or at the end, and a file cut inside a record.
std::string RandomDbf(const TDbfShape& s, uint32_t Seed, int64_t& Stated) {
  std::mt19937 rng(Seed);
  std::string data;
  const int records = 1 + static_cast<int>(rng() % 40);
  for (int r = 0; r < records; ++r) {
    const uint32_t kind = rng() % 40;
    data += kind == 0 ? 'A' : kind < 6 ? '*' : kind == 6 ? '\x1a' : ' ';
    for (int32_t len : s.Lens) {
      std::string v(static_cast<size_t>(len), ' ');
      const uint32_t shape = rng() % 5;
      for (int32_t i = 0; i < len; ++i) {
        const bool blank = shape == 0 || (shape == 1 && i < len / 3) || (shape == 2 && i > len / 2) ||
                           (shape == 3 && (i < len / 4 || i > len - 1 - len / 4)) || rng() % 9 == 0;
        if (!blank) v[static_cast<size_t>(i)] = static_cast<char>('0' + rng() % 75);
      }
      data += v;
    }
  }
  if (rng() % 2) data += '\x1a';
  if (rng() % 4 == 0) data.resize(data.size() - 1 - rng() % std::min<size_t>(data.size(), 9));
  Stated = rng() % 3 == 0 ? records + 5 : records - static_cast<int64_t>(rng() % 3);
  return data;
}

TEST(FieldRuns, DbfRecordsGiveTheHooksOfTheByteWalkAtAnyShape) {
  for (const TDbfShape& s : kDbfShapes) {
    int32_t recLen = 1;
    for (int32_t l : s.Lens) recLen += l;
    SCOPED_TRACE("record " + std::to_string(recLen) + "+" + std::to_string(s.RecLenDelta) + " trim " +
                 std::to_string(s.TrimLeft) + std::to_string(s.TrimRight) + " rows " + std::to_string(s.RowsInSess));
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(seed);
      int64_t stated = 0;
      const std::string data = RandomDbf(s, seed, stated);
      auto configure = [&](TFSmartParser& p, TFakeDataSetKO& ds) {
        ds.DBFLens = s.Lens;
        p.InitFF(ffDBF);
        p.FDataSetKO = &ds;
        p.SetDBFInfo(stated, recLen + s.RecLenDelta);
        p.FTrimLeft = s.TrimLeft;
        p.FTrimRight = s.TrimRight;
        if (s.RowsInSess > 0) p.SetRowsInSess(s.RowsInSess);
      };
      if (s.RowsInSess == 0) {
        for (const bool last : {true, false})
          ExpectSame(Parse(data, false, 0, last, seed, configure), Parse(data, true, 0, last, seed, configure));
      }
      for (const int32_t reads : {2, 64, 300})
        ExpectSame(Parse(data, false, reads, true, seed, configure), Parse(data, true, reads, true, seed, configure));
    }
  }
}

// A record whose last field ends at the block's last byte: the map of its
// blanks reads no byte behind the block (each read is its own allocation,
// so a read past it shows under the address sanitizer).
TEST(FieldRuns, ADbfRecordAtTheEndOfTheBlockIsMeasuredFromItsOwnBytes) {
  for (const int32_t len : {1, 15, 16, 17, 63, 64, 65, 127, 128, 129}) {
    SCOPED_TRACE(len);
    const std::string field = "x" + std::string(static_cast<size_t>(len - 1), ' ');
    const std::string data = " " + field + " " + std::string(static_cast<size_t>(len), ' ');
    auto configure = [&](TFSmartParser& p, TFakeDataSetKO& ds) {
      ds.DBFLens = {len};
      p.InitFF(ffDBF);
      p.FDataSetKO = &ds;
      p.SetDBFInfo(2, len + 1);
    };
    const TRunOutcome runs = Parse(data, true, 1 << 20, true, 1, configure);
    EXPECT_EQ(runs.Log, "|1[" + field + "](0,1) #1:1@0\n1[" + std::string(static_cast<size_t>(len), ' ') +
                            "](0,0) #2:1@" + std::to_string(len + 1) + "\n");
    ExpectSame(Parse(data, false, 1 << 20, true, 1, configure), runs);
  }
}

}  // namespace
}  // namespace zavek
