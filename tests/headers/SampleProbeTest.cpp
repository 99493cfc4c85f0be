// The structure of a sample file as a data set is described from it: the
// header row of a text file, the fields of a DBF header, the children of an
// XML file's first record; a sample that shows none says why.
#include "headers/SampleProbe.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "GoldenFile.h"
#include "TestSupport.h"
#include "platform/ByteStream.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

// Builds the path without checking that the file exists, which the missing.txt case relies on.
std::string Sample(const char* name) { return TestDataPath(std::string("ui/designer/") + name); }

TEST(SampleProbe, ColumnsComeFromTheSamplesHeader) {
  // The expected column. M and N are the two parts of the width, such as 12 and 2 for the DBF
  // field SUM; text and XML samples give names only, so their type is tfUNKNOWN and their width 0.
  struct Column {
    const char* Caption;
    enumTypeField Type;
    int M, N;
  };
  struct Case {
    const char* File;
    int SkipRows;
    std::vector<Column> Columns;
  };
  const Case cases[] = {
      // One comment row, then the header row; "." becomes "_".
      {"accounts.txt", 2, {{"ACC_NUM", tfUNKNOWN, 0, 0}, {"CL_ID", tfUNKNOWN, 0, 0}, {"OPEN_DATE", tfUNKNOWN, 0, 0}}},
      {"accounts.dbf", 0, {{"NAME", tfSTRING, 20, 0}, {"SUM", tfREAL, 12, 2}, {"OPENED", tfDATE, 8, 0},
                           {"ACTIVE", tfSTRING, 1, 0}}},
      {"accounts.xml", 0, {{"NUM", tfUNKNOWN, 0, 0}, {"CLIENT", tfUNKNOWN, 0, 0}, {"OPENED", tfUNKNOWN, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TSampleProbeSettings s;
    // The count includes the header row itself: one comment row and the header make 2 for
    // accounts.txt.
    s.SkeepHeaderRows = c.SkipRows;
    const TSampleProbe p = ProbeSampleStructure(Sample(c.File), s);
    EXPECT_EQ(p.Reason, "");
    // Guards the indexing below. A failed ASSERT leaves the whole test, so the remaining samples
    // are not tried.
    ASSERT_EQ(p.Columns.size(), c.Columns.size());
    for (size_t i = 0; i < c.Columns.size(); ++i) {
      EXPECT_EQ(p.Columns[i].Caption, c.Columns[i].Caption);
      EXPECT_EQ(p.Columns[i].Type, c.Columns[i].Type) << c.Columns[i].Caption;
      EXPECT_EQ(p.Columns[i].Width.m, c.Columns[i].M) << c.Columns[i].Caption;
      EXPECT_EQ(p.Columns[i].Width.n, c.Columns[i].N) << c.Columns[i].Caption;
    }
  }
}

TEST(SampleProbe, ASampleWithoutAStructureSaysWhy) {
  struct Case {
    const char* File;
    const char* Why;
  };
  const Case cases[] = {
      {"empty.txt", "Файл пуст."},
      {"garbage.txt", "Файл не является текстовым."},
      {"empty_header.txt", "Строка заголовка пуста."},
      {"broken.dbf", "Заголовок DBF-файла поврежден."},
      {"dtd.xml", "Файл XML содержит описание типа документа (DTD)."},
      {"norecord.xml", "В файле XML не найдено ни одной записи."},
      {"missing.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TSampleProbeSettings s;
    // The same setting serves all the cases, the DBF and XML ones included.
    s.SkeepHeaderRows = 2;
    const TSampleProbe p = ProbeSampleStructure(Sample(c.File), s);
    EXPECT_TRUE(p.Columns.empty());
    // rfind with position 0 tests for a prefix: the reason has to open with the general sentence,
    // and the specific cause may stand anywhere in it.
    EXPECT_EQ(p.Reason.rfind(kSampleStructureUnknown, 0), 0u) << p.Reason;
    EXPECT_NE(p.Reason.find(c.Why), std::string::npos) << p.Reason;
  }
}

TEST(SampleProbe, DelimitersAndCodePageOfTheFormatApply) {
  TTempFolder dir("zavek_probe");
  // A tab-delimited UTF-16 sample with line feeds and no comment row.
  const std::u16string text = u"\uFEFFИД\tСУММА\nA\t1\n";
  std::string bytes;
  // Writes the low byte first, which gives UTF-16LE whatever the byte order of the machine. The
  // comma keeps both appends in the loop body.
  for (char16_t u : text) bytes += static_cast<char>(u & 0xFF), bytes += static_cast<char>(u >> 8);
  // Drops the two bytes of the byte order mark, so the encoding can be known only from the
  // PageCode setting below.
  WriteFileAtomic(dir.File("u16.txt"), bytes.substr(2));
  TSampleProbeSettings s;
  s.PageCode = pcUTF16LE;
  // Delimiters are given as plain characters although each takes two bytes in this file.
  s.DelimFields = "\t";
  s.DelimRecords = "\n";
  s.SkeepHeaderRows = 1;
  const TSampleProbe p = ProbeSampleStructure(dir.File("u16.txt"), s);
  ASSERT_EQ(p.Columns.size(), 2u) << p.Reason;
  // The captions come back in UTF-8, not in the encoding of the sample.
  EXPECT_EQ(p.Columns[0].Caption, "ИД");
  EXPECT_EQ(p.Columns[1].Caption, "СУММА");
}

// Counts what the probe reads.
class TCountingStream final : public TByteStream {
 public:
  explicit TCountingStream(TByteStream& inner) : FInner(inner) {}
  size_t Read(void* buf, size_t n) override {
    const size_t got = FInner.Read(buf, n);
    // Adds the bytes delivered, not those asked for; a range read twice counts twice.
    BytesRead += got;
    return got;
  }
  void Write(const void*, size_t) override {}
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return FInner.Seek(offset, origin); }
  int64_t Size() override { return FInner.Size(); }
  void SetSize(int64_t) override {}
  size_t BytesRead = 0;

 private:
  TByteStream& FInner;
};

TEST(SampleProbe, AHugeSampleIsReadOnlyAsFarAsItsHead) {
  TTempFolder dir("zavek_probe_big");
  const std::string path = dir.File("big.txt");
  WriteFileAtomic(path, "A;B;C\r\n1;2;3\r\n");
  // Grows the 14-byte file to 1 GiB; everything behind the two rows reads as zeros.
  std::filesystem::resize_file(path, uint64_t{1} << 30);  // sparse: no disk taken
  TFileByteStream file(path, TFileOpenMode::fmOpenRead);
  TCountingStream counted(file);
  TSampleProbeSettings s;
  const TSampleProbe p = ProbeSampleStructure(counted, path, s);
  ASSERT_EQ(p.Columns.size(), 3u) << p.Reason;
  EXPECT_LE(counted.BytesRead, kSampleHeadLimit);
  // Shows that the probe did read through the counter; without this the upper limit would also
  // hold for a stream left unused.
  EXPECT_GT(counted.BytesRead, 0u);
}

}  // namespace
}  // namespace zavek
