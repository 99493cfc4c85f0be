// The passes over real run-time objects: which fields each pass takes and
// what raw and working texts it converts, rows cut by block edges, the
// exception element, record-format findings, the index pass's row step,
// the B-set reader's link filter and its read across a block end, and the
// readers an operation pass takes from the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "PassRig.h"
#include "parsing/ControlTag.h"
#include "datafiles/BufferLibrary.h"
#include "passes/FileBufferManagersWork.h"
#include "runtime/MDEFieldLinks.h"

namespace zavek::test {
namespace {

using zavek::testing::TMemoryReader;

const TMDEField_UsedKindSet kData{fukDSKOFieldData}, kA{fukDSKOFieldIndexA}, kB{fukDSKOFieldIndexB}, kNone{};

constexpr char kRows[] =
    " 1 |b1| c1 |d1| e1 \r\n"
    "2|b2|c2|d2|e2\r\n";

// Reads kRows through a reader that hands out 1 to 5 bytes at a time.
template <class TPass>
std::string ReadRows(TPassRig& rig, TPass& p, const std::string& data = kRows) {
  p.InitFF(ffTXT);
  p.SetHdrRowsCntTXT(0);  // the header reader's part
  TMemoryReader reader(data, 5, 7);
  p.OpenBuffMan(&reader);
  p.InitRead();
  EXPECT_EQ(p.Execute(), "");
  (void)rig;
  return p.Log;
}

TEST(Passes, EachPassTakesTheFieldsOfItsUseWholeAcrossBlockEdges) {
  TPassRig rig;
  rig.SetUses({kData, kB, kA, kNone, kData + kB});
  TRecordingPass<TFSmartParserOper> oper(rig.Md.get());
  oper.Init(rig.Op, rig.KO, &rig.Agent, false);
  EXPECT_EQ(ReadRows(rig, oper),
            "F1[ 1 ](1) F3[ c1 ](c1) F5[ e1 ](e1) #1\n"
            "F1[2](2) F3[c2](c2) F5[e2](e2) #2\n");

  TPassRig rig2;
  rig2.SetUses({kData, kB, kA, kNone, kData + kB});
  TRecordingPass<TFSmartParserIndex> index(rig2.Md.get());
  index.Init(rig2.Op, &rig2.Agent);
  EXPECT_EQ(ReadRows(rig2, index),
            "F2[b1](b1) F5[ e1 ](e1) #1\n"
            "F2[b2](b2) F5[e2](e2) #2\n");
  EXPECT_EQ(rig2.Op->DataSets().Items(0)->RowCount, 2);
  EXPECT_TRUE(rig2.Agent.Findings.empty());
}

TEST(Passes, IndexPassReportsAShortRowAndKeepsItOutOnlyWhenTheKindRejects) {
  struct Case {
    bool rejecting;
    std::vector<TReservedErrorKind> kinds;
  } cases[] = {
      {false, {errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT}},
      {true, {errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, errDSKO_RECORD_IS_NOT_VALID}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rejecting);
    TPassRig rig;
    rig.Agent.Rejecting = c.rejecting;
    rig.SetUses({kB, kB, kB, kB, kB});
    TRecordingPass<TFSmartParserIndex> index(rig.Md.get());
    index.Init(rig.Op, &rig.Agent);
    ReadRows(rig, index, "1|2|3|4\r\n");
    EXPECT_EQ(rig.Agent.Kinds(), c.kinds);
    ASSERT_FALSE(rig.Agent.Findings.empty());
    EXPECT_EQ(rig.Agent.Findings[0].Part1, "4");
    EXPECT_EQ(rig.Agent.Findings[0].Part2, "5");
    // Counted either way; the states are back at the start of a record.
    EXPECT_EQ(rig.Op->DataSets().Items(0)->RowCount, 1);
    EXPECT_EQ(rig.Op->DataSets().Items(0)->RowState(), rsCorrect);
    EXPECT_EQ(rig.Op->RowStateDSKO(), rsCorrect);
  }
}

TEST(Passes, RecordFormatFindingsPerRecordAndAMissingParameterPerUsedField) {
  struct Case {
    const char* def;
    std::vector<TReservedErrorKind> kinds;
    const char* log;
  } cases[] = {
      // A wrong description: three findings, one per protocol level, no values.
      {"(!1;!2",
       {errDSKO_RECORD_FORMAT_METALANG_FMT, errDSKO_RECORD_FORMAT_METALANG_FMT, errDSKO_RECORD_FORMAT_METALANG_FMT},
       "#1\n"},
      // A record that does not fit.
      {"!1;!2;'x'",
       {errDSKO_RECORD_FORMAT_METALANG_DAT, errDSKO_RECORD_FORMAT_METALANG_DAT, errDSKO_RECORD_FORMAT_METALANG_DAT},
       "#1\n"},
      // Two parameters for five used fields: three missing.
      {"!1;!2",
       {errDSKO_RECORD_FORMAT_METALANG_FIELDS_NOTFOUND, errDSKO_RECORD_FORMAT_METALANG_FIELDS_NOTFOUND,
        errDSKO_RECORD_FORMAT_METALANG_FIELDS_NOTFOUND},
       "F1[ a ](a) F2[b](b) #1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.def);
    TPassRig rig;
    rig.FileSetting().FormatDefOn = fdoSetOn;
    rig.SetUses({kData, kData, kData, kData, kData});
    TRecordingPass<TFSmartParserOper> oper(rig.Md.get());
    oper.Init(rig.Op, rig.KO, &rig.Agent, false);
    oper.SetHdrRowsCntTXT(0);
    rig.KO->FormatDef = c.def;
    rig.KO->FormatDefLen = static_cast<int32_t>(rig.KO->FormatDef.size());
    EXPECT_EQ(ReadRows(rig, oper, " a ;b\r\n"), c.log);
    EXPECT_EQ(rig.Agent.Kinds(), c.kinds);
    const std::vector<bool> critical = {false, false, true};
    if (c.kinds[0] != errDSKO_RECORD_FORMAT_METALANG_FIELDS_NOTFOUND) {
      for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rig.Agent.Findings[i].Critical, critical[i]);
    }
  }
}

TEST(Passes, TheExceptionElementStopsTheRecordInsteadOfBeingIgnored) {
  TPassRig rig;
  for (const auto& f : rig.KO->Fields) f->fFieldKO->FieldKind = fkFieldElement;
  rig.SetUses({kData, kData, kData, kData, kData});
  TRecordingPass<TFSmartParserOper> oper(rig.Md.get());
  oper.Init(rig.Op, rig.KO, &rig.Agent, true);
  oper.InitFF(ffXML);
  const std::string xml =
      "<Table><Rec><F1>1</F1><F2>x</F2></Rec>"
      "<Rec><F1>2</F1><RCR_EXCEPTION>no export</RCR_EXCEPTION></Rec></Table>";
  TMemoryReader reader(xml, 0);
  oper.OpenBuffMan(&reader);
  oper.InitRead();
  try {
    oper.Execute();
    FAIL() << oper.Log;
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find("ОШИБКА: RCR_EXCEPTION - специальный технический элемент. Номер строки: "),
              std::string::npos)
        << e.what();
  }
  EXPECT_EQ(oper.Log.substr(0, oper.Log.find('\n') + 1), "F1[1](1) F2[x](x) #1\n");
}

// ---- The B-set reader -------------------------------------------------------------------

struct TBReaderRig : TPassRig {
  TRecordingPass<TFSmartParserOperBReader> Reader{Md.get()};
  TMDEFieldLink L2, L5;
  TMDEIndex Index;

  TBReaderRig() {
    SetUses({kData, kData, kData, kData, kData});
    Reader.Init(Op, KO, 0, &Agent);
    Reader.InitFF(ffTXT);
    L2.FieldKO = &Field(1);
    L5.FieldKO = &Field(4);
  }
};

TEST(BReader, ConvertsOnlyTheFieldsItsLinksNeed) {
  TBReaderRig rig;
  const std::string data = "1|2|3|4|5\r\n6|7|8|9|10\r\n";
  TMemoryReader reader(data, 3);
  rig.Reader.BindReader(&reader, nullptr);
  rig.Reader.ArrayLinks = {&rig.L2, &rig.L5};
  rig.Reader.ReadRecord(rig.Index, 11, 42, 0);  // the second row
  EXPECT_EQ(rig.Reader.Log, "F2[7](7) F5[10](10) #1\n");
  EXPECT_EQ(rig.L2.CalcStatus(), lcsCalcDone);
  EXPECT_EQ(rig.L5.CalcStatus(), lcsCalcDone);
  EXPECT_EQ(rig.KO->RowNumber, 42);
  EXPECT_EQ(rig.Reader.FRowCounter, 1);

  // Without links nothing is read.
  rig.Reader.Log.clear();
  rig.Reader.ArrayLinks.clear();
  rig.Reader.ReadRecord(rig.Index, 0, 1, 0);
  EXPECT_EQ(rig.Reader.Log, "");
  EXPECT_EQ(rig.Reader.FRowCounter, 1);
}

TEST(BReader, ReadsARecordAcrossTheEndOfAReadersBlockWhole) {
  TBReaderRig rig;
  TTempFolder dir("breader");
  // A record that starts 40 bytes before the block end and carries on 60
  // bytes into the next block.
  constexpr int64_t kBlock = 983040;
  std::string data = "F1|F2|F3|F4|F5\r\n";
  const std::string filler = "0|" + std::string(30, 'f') + "|x|y|z\r\n";
  while (static_cast<int64_t>(data.size() + filler.size()) < kBlock - 40) data += filler;
  data += std::string(static_cast<size_t>(kBlock - 40 - static_cast<int64_t>(data.size()) - 2), 'p') + "\r\n";
  const int64_t at = static_cast<int64_t>(data.size());
  const std::string longName(90, 'N');
  data += "77|" + longName + "|c|d|e\r\n1|2|3|4|5\r\n";
  const std::string path = dir.File("b.txt");
  WriteFileAtomic(path, data);
  std::unique_ptr<TFileBufferManager> bm = NewFileBufferManager(path, fbomRead);
  bm->SetReadMode(fbmReadRundom);  // blocks of 983,040 bytes
  bm->Open();
  char* block = nullptr;
  int32_t blockLen = 0;
  bm->GetDataPtr(0, 0, block, blockLen);
  ASSERT_EQ(blockLen, kBlock);
  rig.Reader.BindReader(bm.get(), nullptr);
  rig.Reader.ArrayLinks = {&rig.L2};
  ASSERT_LT(at, kBlock);
  ASSERT_GT(at + 95, kBlock);
  rig.Reader.ReadRecord(rig.Index, at, 9, 0);
  EXPECT_EQ(rig.Reader.Log, "F2[" + longName + "](" + longName + ") #1\n");
  rig.Reader.BindReader(nullptr, nullptr);
}

// ---- Readers of an operation pass ---------------------------------------------------------

struct TPrepRig : TPassRig {
  TTempFolder Dir{"operprep"};
  TFileBufferManagersWork Pool;
  std::string Path;

  TPrepRig() {
    Path = Dir.File("CL_1.TXT");
    WriteFileAtomic(Path, kRows);
    TMDEFileInfo* fi = KO->Files.Add();
    fi->Attrs()->SetFullName(Path);
    fi->Attrs()->SetFileName("CL_1.TXT");
    fi->Attrs()->FileSize = static_cast<int64_t>(sizeof kRows - 1);
  }
};

TEST(OperPrep, CreatesTheMissingReaderAndFreesOnlyWhatItCreated) {
  TPrepRig rig;
  TFSmartParserOper p(rig.Md.get());
  p.Pool = &rig.Pool;
  p.Init(rig.Op, rig.KO, &rig.Agent, false);
  p.OperPrep();
  ASSERT_EQ(rig.Pool.Count(), 1);
  EXPECT_EQ(p.OwnReaders().size(), 1u);
  EXPECT_EQ(rig.Pool.Items(0)->BuffStat(), fbsOpen);
  p.OperReset();
  EXPECT_EQ(rig.Pool.Count(), 0);

  // A reader another pass made for the same files is used and left alone.
  TFSmartParserOper q(rig.Md.get());
  q.Pool = &rig.Pool;
  rig.Pool.ItemAdd(NewFileBufferManager(rig.Path, fbomRead));
  q.Init(rig.Op, rig.KO, &rig.Agent, false);
  q.OperPrep();
  EXPECT_TRUE(q.OwnReaders().empty());
  q.OperReset();
  EXPECT_EQ(rig.Pool.Count(), 1);
  rig.Pool.Reset();
}

// The files the visor unpacks before reading them are read one after the
// other, without a reader of their own: those the archive manager holds
// and a carrier's packed members, which name their archive and are not on
// disk as they stand. A member already on disk keeps its reader.
TEST(OperPrep, FilesUnpackedBeforeReadingAreReadInSequence) {
  struct Case {
    const char* name;
    bool archiveManager, namesArchive, onDisk, sequence;
  };
  const Case cases[] = {
      {"a file of the archive manager", true, true, false, true},
      {"a carrier's packed member", false, true, false, true},
      {"a member already on disk", false, true, true, false},
      {"a plain file", false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPrepRig rig;
    TMDEFileAttributes& a = *rig.KO->Files[0]->Attrs();
    a.UseArchExtrsManager = c.archiveManager;
    if (c.namesArchive) a.ArchFileName = rig.Dir.File("CL_1.zip");
    if (!c.onDisk) a.SetFullName(rig.Dir.File("[CL_1.zip]/CL_1.TXT"));
    TFSmartParserOper p(rig.Md.get());
    p.Pool = &rig.Pool;
    p.Init(rig.Op, rig.KO, &rig.Agent, false);
    ASSERT_NO_THROW(p.OperPrep());
    EXPECT_EQ(p.SequenceMode(), c.sequence);
    EXPECT_EQ(rig.Pool.Count(), c.sequence ? 0 : 1);
    p.OperReset();
  }
}

TEST(OperPrep, RefusesADrivingSetWithoutReaderUnlessFilesAreReadInSequence) {
  TPassRig rig;  // no files
  TFileBufferManagersWork pool;
  TFSmartParserOper p(rig.Md.get());
  p.Pool = &pool;
  p.Init(rig.Op, rig.KO, &rig.Agent, false);
  try {
    p.OperPrep();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Сбой подготовки парсера к выполнению.\r\nНе найден BM для файлов набора \"KO_CL\".");
  }
  rig.Md->SessionParams().FileProcessingMode = fpmSequence;
  EXPECT_NO_THROW(p.OperPrep());
  EXPECT_TRUE(p.SequenceMode());
  p.OperReset();
}

}  // namespace
}  // namespace zavek::test

namespace zavek::test {
namespace {

TEST(Passes, TheOperationPassConvertsEachFieldItTakes) {
  TPassRig rig;
  rig.SetUses({kData, kNone, kNone, kNone, kNone});
  TFSmartParserOper oper(rig.Md.get());
  oper.Init(rig.Op, rig.KO, &rig.Agent, false);
  oper.InitFF(ffTXT);
  oper.SetHdrRowsCntTXT(0);
  TMemoryReader reader("12,0|b\r\nx7|b\r\n", 0);
  oper.OpenBuffMan(&reader);
  oper.InitRead();
  EXPECT_EQ(oper.Execute(), "");
  // F1 is an INT: "12,0" is normalised to "12", a finding of the row; the
  // second row's value is no number at all.
  ASSERT_EQ(rig.Agent.Findings.size(), 2u);
  EXPECT_EQ(rig.Agent.Findings[0].Kind, errDSKO_FIELD_VALUE_NORMALIZE_NUMBER);
  EXPECT_EQ(rig.Agent.Findings[0].Message, "12");
  EXPECT_EQ(rig.Agent.Findings[1].Message, "x7");
  EXPECT_EQ(rig.Op->ControlTehnologyStep(), ctsControlByKO);
  const TMDODatasetKOField& f1 = *rig.Field(0).fFieldKO;
  EXPECT_EQ(std::string(f1.ValueStrSrc.data(), static_cast<size_t>(f1.ValueStrSrcLen)), "x7");
}

// A block read whole hands a record's fields over at once, one read of a
// few bytes one by one: the operation pass takes the same fields either way,
// and keeps a longer record's surplus fields, after their delimiters, for
// the negative output.
TEST(Passes, TheOperationPassTakesARecordAlikeWholeOrFieldByField) {
  struct Case {
    const char* name;
    int32_t blockMax;
  };
  const Case cases[] = {{"the block whole", 0}, {"a few bytes a read", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPassRig rig;
    rig.SetUses({kData, kNone, kData, kNone, kData});
    TRecordingPass<TFSmartParserOper> oper(rig.Md.get());
    oper.Init(rig.Op, rig.KO, &rig.Agent, false);
    oper.InitFF(ffTXT);
    oper.SetHdrRowsCntTXT(0);
    TMemoryReader reader("1|b|c|d|e|x6|x7\r\n", c.blockMax, 3);
    oper.OpenBuffMan(&reader);
    oper.InitRead();
    EXPECT_EQ(oper.Execute(), "");
    EXPECT_EQ(oper.Log, "F1[1](1) F3[c](c) F5[e](e) #1\n");
    TMDEDataSets& out = rig.Op->DataSets();
    EXPECT_EQ(out.SourceFieldsExtra, out.SourceDelim + "x6" + out.SourceDelim + "x7");
    // A field not taken keeps its source text for that output too.
    const TMDODatasetKOField& f4 = *rig.Field(3).fFieldKO;
    EXPECT_EQ(std::string(f4.ValueStrSrc.data(), static_cast<size_t>(f4.ValueStrSrcLen)), "d");
  }
}

// The header readers and the block passes rebuild the set's used-field list
// in its own storage when a file opens, and a parser may be bound to another
// set of the same shape: the next record takes its fields by the list it is
// bound to as that list is now, never by the one it read before.
TEST(Passes, TheOperationPassTakesFieldsByTheUsedListAsItIsNow) {
  TPassRig rig, other;
  for (TPassRig* r : {&rig, &other}) r->SetUses({kData, kNone, kData, kNone, kData});
  TRecordingPass<TFSmartParserOper> oper(rig.Md.get());
  const auto read = [&oper](const char* text) {
    oper.Log.clear();
    oper.SetHdrRowsCntTXT(0);
    TMemoryReader reader(text, 0);
    oper.OpenBuffMan(&reader);
    oper.InitRead();
    EXPECT_EQ(oper.Execute(), "");
    return oper.Log;
  };
  const auto source = [](TPassRig& r, int32_t i) {
    const TMDODatasetKOField& k = *r.Field(i).fFieldKO;
    return std::string(k.ValueStrSrc.data(), static_cast<size_t>(k.ValueStrSrcLen));
  };
  oper.Init(rig.Op, rig.KO, &rig.Agent, false);
  oper.InitFF(ffTXT);
  EXPECT_EQ(read("1|b|c|d|e\r\n"), "F1[1](1) F3[c](c) F5[e](e) #1\n");

  // Another set, its list made the same way as the first one's.
  oper.Init(other.Op, other.KO, &other.Agent, false);
  EXPECT_EQ(read("7|b|c|d|e\r\n"), "F1[7](7) F3[c](c) F5[e](e) #1\n");
  EXPECT_EQ(source(other, 0), "7");
  EXPECT_EQ(source(rig, 0), "1");

  // The file's columns in the opposite order, the first describing no
  // field: the list as long as before, in the same storage.
  TMDEFieldsUsed& used = other.KO->FieldsUsed;
  std::vector<TMDEField*> columns(used.begin(), used.end());
  std::reverse(columns.begin(), columns.end());
  columns[0] = nullptr;
  used.clear();
  for (TMDEField* f : columns) used.push_back(f);
  EXPECT_EQ(read("1|b|c|d|e\r\n"), "F3[c](c) F1[e](e) #1\n");
  EXPECT_EQ(source(other, 3), "b");  // kept for the negative output
}

// The converter's buffers may be made ahead, on the thread that prepares the
// parser: set up by the file's format, it converts as one made with the file
// (the file setting's decimal separators decide the amount).
TEST(Passes, AConverterMadeAheadConvertsAsOneMadeWithTheFile) {
  struct Case {
    const char* name;
    bool madeAhead;
  };
  const Case cases[] = {
      {"made with the file", false},
      {"made ahead", true},
  };
  std::string first;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TPassRig rig;
    rig.SetUses({kData, kNone, kNone, kData, kNone});
    TFSmartParserOper oper(rig.Md.get());
    oper.Init(rig.Op, rig.KO, &rig.Agent, false);
    if (c.madeAhead) oper.MakeConverter();
    oper.InitFF(ffTXT);
    oper.SetHdrRowsCntTXT(0);
    TMemoryReader reader("12,0|b|c|10,5|d\r\nx7|b|c|1;5|d\r\n", 0);
    oper.OpenBuffMan(&reader);
    oper.InitRead();
    EXPECT_EQ(oper.Execute(), "");
    // F1 is an INT: "12,0" is normalised to "12", a finding of the row; the
    // second row's value is no number at all; nor is its amount.
    std::string findings;
    for (const TKOFinding& f : rig.Agent.Findings) findings += std::to_string(f.Kind) + ":" + f.Message + " ";
    if (first.empty()) first = findings;
    EXPECT_EQ(findings, first);
    ASSERT_GE(rig.Agent.Findings.size(), 2u);
    EXPECT_EQ(rig.Agent.Findings[0].Kind, errDSKO_FIELD_VALUE_NORMALIZE_NUMBER);
    EXPECT_EQ(rig.Agent.Findings[0].Message, "12");
    EXPECT_EQ(rig.Op->ControlTehnologyStep(), ctsControlByKO);
    const TMDODatasetKOField& f4 = *rig.Field(3).fFieldKO;
    EXPECT_EQ(std::string(f4.ValueStrSrc.data(), static_cast<size_t>(f4.ValueStrSrcLen)), "1;5");
  }
  EXPECT_NE(first.find(":x7 "), std::string::npos) << first;
  EXPECT_NE(first.find(":1;5 "), std::string::npos) << first;
}

// A converted field sets the control step of the operation the parser was
// given last: the converter sets it in place, and a parser given another
// operation without a new file must not set the old one's.
TEST(Passes, AConvertedFieldSetsTheStepOfTheParsersCurrentOperation) {
  TPassRig first, second;
  for (TPassRig* r : {&first, &second}) r->SetUses({kData, kNone, kNone, kData, kNone});
  TFSmartParserOper oper(first.Md.get());
  const auto read = [&oper](const char* text) {
    TMemoryReader reader(text, 0);
    oper.OpenBuffMan(&reader);
    oper.InitRead();
    EXPECT_EQ(oper.Execute(), "");
  };
  oper.Init(first.Op, first.KO, &first.Agent, false);
  oper.InitFF(ffTXT);
  oper.SetHdrRowsCntTXT(0);
  read("12|b|c|10.5|d\r\n");
  EXPECT_EQ(first.Op->ControlTehnologyStep(), ctsControlByKO);

  first.Op->SetControlTehnologyStep(ctsNone);
  oper.Init(second.Op, second.KO, &second.Agent, false);
  oper.SetHdrRowsCntTXT(0);
  read("13|b|c|11.5|d\r\n");
  EXPECT_EQ(second.Op->ControlTehnologyStep(), ctsControlByKO);
  EXPECT_EQ(first.Op->ControlTehnologyStep(), ctsNone);
}

// The operation pass takes the plain text course in line; a pass whose own
// ConvertField goes through the converter's entry must be left with the same
// texts, states, findings and control step, record by record: plain texts of
// one to thirty-two characters and past them, blanks at an end or in a pair,
// a dash, a tab, an empty field, numbers.
TEST(Passes, TheInLinePlainCourseLeavesWhatTheConvertersEntryLeaves) {
  struct TThroughEntry : TFSmartParserOper {
    using TFSmartParserOper::TFSmartParserOper;
    void ConvertField() override { TFSmartParserDataSetKO::ConvertField(); }
  };
  const char* const records[] = {
      "12|b|c|10.5|d\r\n",
      "7|abcdefghijklmnop|abcdefghijklmnopq|3|x y\r\n",
      "8|abcdefghijklmnopqrstuvwxyz012345|abcdefghijklmnopqrstuvwxyz0123456|4|z\r\n",
      "9| lead|trail |5|two  blanks\r\n",
      "10|-|tab\there|6|\r\n",
      "11|ok||x7|-\r\n",
  };
  const auto states = [](TPassRig& rig) {
    std::string out;
    for (int32_t i = 0; i < 5; ++i) {
      const TMDODatasetKOField& k = *rig.Field(i).fFieldKO;
      char value[32];
      std::snprintf(value, sizeof value, "%Lg", k.ValueCurrency.Value());
      out += StrFormat("[%s](%s) %d/%d n%d e%d p%d i%d none%d add%d sep%d zero%d pos%d v%s\n",
                       std::string(k.ValueStrSrc.data(), static_cast<size_t>(std::max(k.ValueStrSrcLen, 0))).c_str(),
                       std::string(k.ValueString.data(), static_cast<size_t>(std::max(k.ValueStringLen, 0))).c_str(),
                       k.ValueStrSrcLen, k.ValueStringLen, k.FieldIsNull, k.FieldIsEmpty, k.FieldIsNepred,
                       k.FieldIsIgnoreVal, k.FieldIsNone, k.BeforeAddValueStringLen, k.DecimalSepAct, k.isZeroINN,
                       k.FormatConvPos, value);
    }
    out += StrFormat("step %d\n", static_cast<int>(rig.Op->ControlTehnologyStep()));
    for (const TKOFinding& f : rig.Agent.Findings) out += std::to_string(f.Kind) + ":" + f.Message + " ";
    return out;
  };
  const auto run = [&](TFSmartParserOper& oper, TPassRig& rig) {
    std::vector<std::string> seen;
    oper.Init(rig.Op, rig.KO, &rig.Agent, false);
    oper.InitFF(ffTXT);
    for (const char* r : records) {
      rig.Op->SetControlTehnologyStep(ctsNone);
      rig.Agent.Findings.clear();
      oper.SetHdrRowsCntTXT(0);
      TMemoryReader reader(r, 0);
      oper.OpenBuffMan(&reader);
      oper.InitRead();
      EXPECT_EQ(oper.Execute(), "");
      seen.push_back(states(rig));
    }
    return seen;
  };
  TPassRig inLine, entry;
  for (TPassRig* r : {&inLine, &entry}) r->SetUses({kData, kData, kData, kData, kData});
  TFSmartParserOper oper(inLine.Md.get());
  TThroughEntry through(entry.Md.get());
  const std::vector<std::string> a = run(oper, inLine), b = run(through, entry);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << records[i];
}

}  // namespace
}  // namespace zavek::test
