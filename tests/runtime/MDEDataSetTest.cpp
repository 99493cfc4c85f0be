// Record output of a run-time data set: the record text, the choice of the
// writer by the record's state, header rows, counters and UTF-16 output.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <regex>

#include "MDEOperationRig.h"

namespace zavek::test {
namespace {

std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

// Four records of every state through the fixture's operation, written by
// the work mode that makes every writer.
TEST(MDEDataSetOutput, GoldenFilesOfEveryRecordState) {
  TOutputRig r(apmZAVEKTORV);
  r.Field("INDB").PresentInDB = true;
  r.DS->DataSet->NormDelimArr = {"\"", "~"};
  r.Prep();
  for (int i = 0; i < 5; ++i) r.Bind(std::vector<const char*>{"ID", "NAME", "NOTE", "AMOUNT", "OPENED"}[i], i);

  // 1: correct; the date-time conversion added milliseconds, which leave
  // the text again with their separator.
  r.SetOut("ID", "1", 1);
  r.SetOut("NAME", W("Иванов"));
  r.SetOut("NOTE", "n1");
  r.SetOut("AMOUNT", "10.50", 10.5L);
  r.SetOut("OPENED", "01.02.2025 10:11:12.000");
  r.Field("OPENED").BeforeAddValueStringLen = 19;
  r.DS->SetRowState(rsCorrect);
  r.Op->DataSets().SaveRec(1);

  // 2: rejected; the empty linked name shows the source text without the
  // normalisation texts, the rest their output.
  r.SetSource(1, W("\"Пет~ров\""));
  r.SetOut("ID", "2", 2);
  r.SetOut("NAME", "");
  r.SetOut("NOTE", "");
  r.SetOut("AMOUNT", "", 7);
  r.SetOut("OPENED", "");
  r.SetSource(2, "");
  r.DS->SetRowState(rsNoValid);
  r.Op->DataSets().SaveRec(1);

  // 3: excluded; an unlinked numeric field without text writes its value.
  r.Field("AMOUNT").PFieldKOAssigned = false;
  r.SetOut("ID", "3", 3);
  r.SetOut("NAME", "C");
  r.SetOut("AMOUNT", "", 12.5L);
  r.DS->SetRowState(rsExclude);
  r.Op->DataSets().SaveRec(2);

  // 4: negative; the source record as it was read.
  for (int i = 0; i < 5; ++i) r.SetSource(i, std::vector<std::string>{"4", W("Сидоров"), "", "1.00", "x"}[i]);
  r.DS->SetRowState(rsSkipSaving);
  r.Op->DataSets().SaveRec(2);

  EXPECT_EQ(r.DS->RowCountSaved, 1);
  EXPECT_EQ(r.DS->RowCountBAD, 1);
  EXPECT_EQ(r.DS->RowCountEXCL, 1);
  EXPECT_EQ(r.DS->RowCountSkiped, 1);
  TCapturedLog log;
  const bool ext = GetAppParams().LogExtSave;
  GetAppParams().LogExtSave = true;
  r.Op->BuffOutFree();
  GetAppParams().LogExtSave = ext;
  ExpectGoldenBytes("runtime/output_result.txt", r.Read("result.txt"));
  ExpectGoldenBytes("runtime/output_bad.txt", r.Read("bad.txt"));
  ExpectGoldenBytes("runtime/output_excl.txt", r.Read("excl.txt"));
  ExpectGoldenBytes("runtime/output_negative.txt", r.Read("negative.txt"));
  EXPECT_TRUE(log.Has("Сформирован файл с отклонёнными записями  \"" + r.Dir.File("bad.txt") +
                      "\" [CLIENTS, записей: 1, размер: "));
  EXPECT_TRUE(log.Has("Всего сформировано файлов с исключенными записями: 2, общий размер: "));
}

TEST(MDEDataSetOutput, RejectedRowsForTheDatabaseCarryARowId) {
  TOutputRig r(apmZAVEKOLM);
  r.DS->DataSet->SetOutDirect(odrAll);
  r.Prep();
  r.SetOut("ID", "5", 5);
  r.DS->SetRowState(rsNoValid);
  r.Op->DataSets().SaveRec(1);
  r.Op->BuffOutFree();
  const std::string text = r.Read("bad.txt");
  // The work mode's own output separator.
  const std::regex row("ROWGUID#\\$ID#\\$NAME#\\$NOTE#\\$AMOUNT#\\$OPENED\r\n"
                       "ID[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{8}#\\$5#\\$0#\\$0#\\$0#\\$0\r\n");
  EXPECT_TRUE(std::regex_match(text, row)) << text;
}

TEST(MDEDataSetOutput, MissingRejectedOrExcludedWriterCountsOnly) {
  TOutputRig r(apmZAVEKOLM);
  r.Md->OperationModes().FlagBadFile = fbfSetOff;
  r.Md->OperationModes().FlagExclFile = fxfSetOff;
  r.Prep();
  ASSERT_EQ(r.DS->BuffWriteBad, nullptr);
  for (enumRowState s : {rsNoValid, rsNoValid, rsExclude}) {
    r.DS->SetRowState(s);
    r.Op->DataSets().SaveRec(1);
  }
  EXPECT_EQ(r.DS->RowCountBAD, 2);
  EXPECT_EQ(r.DS->RowCountEXCL, 1);
  EXPECT_TRUE(r.DS->FileSaveBadIsEmpty);
  EXPECT_EQ(r.DS->BuffWrite->FPosition, 0);  // the header went out, nothing since
  r.Op->BuffOutFree();
  EXPECT_FALSE(FileExists(r.Dir.File("bad.txt")));
  // The result had no record: its file is gone, and so is the empty
  // negative file.
  EXPECT_FALSE(FileExists(r.Dir.File("result.txt")));
  EXPECT_FALSE(FileExists(r.Dir.File("negative.txt")));
}

TEST(MDEDataSetOutput, ControlOnlyWorkModeWritesNegativeRecordsAlone) {
  TOutputRig r;  // apmZAVEKKO
  r.Prep();
  EXPECT_EQ(r.DS->BuffWrite, nullptr);
  EXPECT_EQ(r.DS->BuffWriteBad, nullptr);
  EXPECT_EQ(r.DS->BuffWriteExcl, nullptr);
  ASSERT_NE(r.DS->BuffNegative, nullptr);
  for (enumRowState s : {rsCorrect, rsNoValid, rsSkipSaving}) {
    r.DS->SetRowState(s);
    r.Op->DataSets().SaveRec(1);
  }
  EXPECT_EQ(r.DS->RowCountSaved, 1);
  EXPECT_EQ(r.DS->RowCountBAD, 1);
  EXPECT_EQ(r.DS->RowCountSkiped, 1);
  r.Op->BuffOutFree();
  // Five empty source fields still make a record of four delimiters.
  EXPECT_EQ(r.Read("negative.txt"), "F1|F2|F3|F4|F5\r\n||||\r\n");
}

TEST(MDEDataSetOutput, Utf16FileGetsThePreambleOnce) {
  TOutputRig r(apmZAVEKTORV);
  r.DS->DataSet->PageCode = pcUTF16LE;
  r.Prep();
  for (int i = 0; i < 5; ++i) r.Bind(std::vector<const char*>{"ID", "NAME", "NOTE", "AMOUNT", "OPENED"}[i], i);
  for (const char* id : {"7", "8"}) {
    r.SetOut("ID", id, 7);
    r.SetOut("NAME", W("Я"));
    r.SetOut("AMOUNT", "7", 7);
    r.Op->DataSets().SaveRec(1);
    r.DS->FlushOutBuffer(r.DS->BuffWrite.get(), true);
  }
  r.Op->BuffOutFree();
  const std::u16string text = u"\uFEFFID|NAME|NOTE|AMOUNT|OPENED\r\n7|Я||7|\r\n8|Я||7|\r\n";
  EXPECT_EQ(r.Read("result.txt"), std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
}

// Records beyond one buffer: the writer must never flush the 8-bit bytes
// itself, so the file is the UTF-16LE form of every byte, preamble once.
TEST(MDEDataSetOutput, Utf16OutputOverSeveralBuffersIsConvertedWhole) {
  TOutputRig r(apmZAVEKTORV);
  r.DS->DataSet->PageCode = pcUTF16LE;
  r.Prep(kBuffOutSizePipeline);  // the smallest writer buffer
  for (int i = 0; i < 5; ++i) r.Bind(std::vector<const char*>{"ID", "NAME", "NOTE", "AMOUNT", "OPENED"}[i], i);
  std::string expected = "ID|NAME|NOTE|AMOUNT|OPENED\r\n";
  const std::string name = W("ЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯЯ");
  // The record that no longer fits behind the buffered ones is the one the
  // writer would have flushed by itself.
  const std::string note(20, 'n');
  for (int i = 0; i < 30000; ++i) {
    const std::string id = std::to_string(i);
    r.SetOut("ID", id, i);
    r.SetOut("NAME", name);
    r.SetOut("NOTE", note);
    r.SetOut("AMOUNT", "7", 7);
    r.DS->SetRowState(rsCorrect);
    r.Op->DataSets().SaveRec(1);
    expected += id + "|" + name + "|" + note + "|7|\r\n";
  }
  r.Op->BuffOutFree();
  ASSERT_GT(expected.size(), static_cast<size_t>(kBuffOutSizePipeline));
  const std::u16string text = u"\uFEFF" + Cp1251ToUtf16(expected);
  const std::string got = r.Read("result.txt");
  ASSERT_EQ(got.size(), text.size() * 2);
  EXPECT_TRUE(got == std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2));
}

TEST(MDEDataSetOutput, RecordBeyondTheBufferFailsWithItsText) {
  TOutputRig r(apmZAVEKOLM);
  r.Prep();
  TMDODatasetField& name = r.Field("NAME");
  name.ValueStrOutNotDB.assign(TMDEDataSets::kTempStrSize + 10, 'x');
  name.ValueStrOutNotDBLen = TMDEDataSets::kTempStrSize;
  EXPECT_EQ(ErrorOf([&] { r.Op->DataSets().SaveRec(1); }),
            "Сбой сохранения информации в файл в процедуре TMDEDataSets.SaveRec().\r\n"
            "Сбой формрования строки данных.");
  EXPECT_EQ(r.DS->RowCountSaved, 0);
}

// A value text ends at its first NUL, whatever its length and wherever the
// NUL stands: the file is the same as for the texts cut there.
TEST(MDEDataSetOutput, ValueTextsEndAtTheirFirstNul) {
  std::vector<std::string> withNul, cut;
  for (int len = 1; len <= 70; ++len) {
    std::string v;
    for (int i = 0; i < len; ++i) v.push_back(static_cast<char>('a' + i % 26));
    withNul.push_back(v);
    cut.push_back(v);
    for (int at = 0; at < len; at += len > 20 ? 7 : 1) {
      withNul.push_back(v);
      withNul.back()[static_cast<size_t>(at)] = '\0';
      cut.push_back(v.substr(0, static_cast<size_t>(at)));
    }
  }
  auto write = [](const std::vector<std::string>& notes) {
    TOutputRig r(apmZAVEKTORV);
    r.Prep();
    for (const std::string& note : notes) {
      r.SetOut("NOTE", note);
      r.DS->SetRowState(rsCorrect);
      r.Op->DataSets().SaveRec(1);
    }
    r.Op->BuffOutFree();
    return r.Read("result.txt");
  };
  const std::string got = write(withNul);
  EXPECT_EQ(got, write(cut));
  size_t at = 0;
  for (const std::string& note : cut) {
    if (note.empty()) continue;
    at = got.find(note, at);
    ASSERT_NE(at, std::string::npos) << note;
  }
}

// One record's field values as the conversion and the links leave them.
struct TFieldValues {
  std::string NotDB, DB;  // the output texts for files and for the database
  bool Linked = true;
  int32_t Before = 0;     // the text's length before the conversion extended it
  uint8_t IsNull = 1;
  long double Value = 0.0L;
};
struct TRecord {
  enumRowState State = rsCorrect;
  std::vector<TFieldValues> Fields;  // in output order
  std::vector<std::string> Sources;  // the external fields' texts
};

// Texts of every kind a record meets: empty, short and long, 8-bit letters,
// a NUL anywhere, the separators and the normalisation texts.
std::string RandomText(std::mt19937& rnd) {
  static constexpr char kChars[] = "0123456789.:-| #$\"~abcXYZ\xC0\xDF\xE0\xFF";
  const uint32_t kind = rnd() % 20;
  size_t len = kind < 3 ? 0 : kind < 17 ? 1 + rnd() % 24 : 25 + rnd() % 60;
  std::string s;
  for (size_t i = 0; i < len; ++i) s.push_back(kChars[rnd() % (sizeof kChars - 1)]);
  if (!s.empty() && rnd() % 8 == 0) s[rnd() % s.size()] = '\0';
  return s;
}

TRecord RandomRecord(std::mt19937& rnd, size_t fieldCount, size_t sourceCount) {
  TRecord rec;
  static constexpr enumRowState kStates[] = {rsCorrect, rsCorrect, rsCorrect, rsCorrect, rsCorrect,
                                             rsCorrect, rsNoValid, rsExclude, rsSkipSaving};
  rec.State = kStates[rnd() % std::size(kStates)];
  for (size_t i = 0; i < fieldCount; ++i) {
    TFieldValues v;
    v.NotDB = RandomText(rnd);
    v.DB = rnd() % 2 ? v.NotDB : RandomText(rnd);
    v.Linked = rnd() % 4 != 0;
    if (rnd() % 6 == 0) v.Before = static_cast<int32_t>(rnd() % (v.NotDB.size() + 2));
    v.IsNull = static_cast<uint8_t>(rnd() % 2);
    v.Value = rnd() % 5 == 0 ? std::numeric_limits<long double>::infinity()
                             : static_cast<long double>(static_cast<int32_t>(rnd() % 200001) - 100000) / 100.0L;
    rec.Fields.push_back(v);
  }
  for (size_t i = 0; i < sourceCount; ++i) rec.Sources.push_back(RandomText(rnd));
  return rec;
}

// Puts a record into the rig. Roomy value buffers are the parser's, with
// room behind every text; tight ones end right after the text, which keeps
// each field on the general steps of the record text.
void FillRecord(TOutputRig& r, const TRecord& rec, bool tight) {
  auto put = [tight](TValueBuffer& buf, int32_t& len, const std::string& text) {
    if (tight) {
      buf.assign(text.begin(), text.end());
      buf.resize(text.size() + 1, '\0');
    } else {
      // As the parser keeps them: the size stays, bytes of earlier records
      // lie behind the text's closing NUL.
      const size_t room = std::max<size_t>(TMDODatasetField::kValueBufferSize, text.size() + 64);
      if (buf.size() < room) buf.resize(room);
      std::copy(text.begin(), text.end(), buf.begin());
      buf[text.size()] = '\0';
    }
    len = static_cast<int32_t>(text.size());
  };
  for (size_t i = 0; i < rec.Fields.size(); ++i) {
    TMDODatasetField& f = *r.DS->OutFields[i];
    const TFieldValues& v = rec.Fields[i];
    put(f.ValueStrOut, f.ValueStrOutLen, v.NotDB);
    put(f.ValueStrOutNotDB, f.ValueStrOutNotDBLen, v.NotDB);
    put(f.ValueStrOutDB, f.ValueStrOutLenDB, v.DB);
    f.PFieldKOAssigned = v.Linked && f.PValueStrSrc != nullptr;
    f.BeforeAddValueStringLen = v.Before;
    f.FieldIsNull = v.IsNull;
    f.ValueCurrency = TExtendedX87(v.Value);
  }
  for (size_t k = 0; k < rec.Sources.size(); ++k) r.SetSource(static_cast<int32_t>(k), rec.Sources[k]);
  r.DS->SetRowState(rec.State);
}

// The record text gives the same bytes whichever way each field takes: the
// same random records through the parser's roomy value buffers and through
// tight ones, over writer buffers that fill and flush, with a record too
// long for any buffer on the way.
TEST(MDEDataSetOutput, RoomyAndTightValueBuffersGiveTheSameFiles) {
  struct Case {
    const char* name;
    TAppMode mode;
    enumOutDirect direction;  // the database texts, and rejected rows with a row id
    enumPageCode page;
  };
  const Case cases[] = {
      {"file texts", apmZAVEKTORV, odrFile, pcWIN1251},
      {"database texts", apmZAVEKOLM, odrAll, pcWIN1251},
      {"UTF-16LE", apmZAVEKTORV, odrFile, pcUTF16LE},
  };
  const std::string tooLong = "Сбой сохранения информации в файл в процедуре TMDEDataSets.SaveRec().\r\n"
                              "Сбой формрования строки данных.";
  const char* ids[] = {"ID", "NAME", "NOTE", "AMOUNT", "OPENED"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TOutputRig roomy(c.mode), tight(c.mode);
    for (TOutputRig* r : {&roomy, &tight}) {
      r->Field("INDB").PresentInDB = true;
      r->DS->DataSet->NormDelimArr = {"\"", "~"};
      r->DS->DataSet->SetOutDirect(c.direction);
      r->DS->DataSet->PageCode = c.page;
      r->Prep();
      for (int i = 0; i < 5; ++i) {
        r->SetSource(i, "");
        r->Bind(ids[i], i);
      }
    }
    std::mt19937 rnd(20251217);
    const int32_t kRecords = 30000;  // past the writer's buffer
    for (int32_t n = 0; n < kRecords; ++n) {
      TRecord rec = RandomRecord(rnd, roomy.DS->OutFields.size(), 5);
      const bool huge = n == kRecords / 2;
      if (huge) {
        rec.State = rsCorrect;
        rec.Fields[1].NotDB = rec.Fields[1].DB = std::string(TMDEDataSets::kTempStrSize, 'x');
        rec.Fields[1].Before = 0;
      }
      FillRecord(roomy, rec, false);
      FillRecord(tight, rec, true);
      const std::string e1 = ErrorOf([&] { roomy.Op->DataSets().SaveRec(1); });
      const std::string e2 = ErrorOf([&] { tight.Op->DataSets().SaveRec(1); });
      ASSERT_EQ(e1, e2) << "record " << n;
      EXPECT_EQ(e1, huge ? tooLong : "(no exception)") << "record " << n;
    }
    EXPECT_EQ(roomy.DS->RowCountSaved, tight.DS->RowCountSaved);
    EXPECT_EQ(roomy.DS->RowCountBAD, tight.DS->RowCountBAD);
    EXPECT_EQ(roomy.DS->RowCountEXCL, tight.DS->RowCountEXCL);
    EXPECT_EQ(roomy.DS->RowCountSkiped, tight.DS->RowCountSkiped);
    roomy.Op->BuffOutFree();
    tight.Op->BuffOutFree();
    const std::regex rowId("ID[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{8}");
    for (const char* file : {"result.txt", "bad.txt", "excl.txt", "negative.txt"}) {
      SCOPED_TRACE(file);
      std::string a = roomy.Read(file), b = tight.Read(file);
      // Row ids are new for every rejected row.
      if (std::string(file) == "bad.txt") {
        a = std::regex_replace(a, rowId, "ID-");
        b = std::regex_replace(b, rowId, "ID-");
      }
      EXPECT_TRUE(a == b) << a.size() << " and " << b.size() << " bytes";
    }
    EXPECT_GT(roomy.Read("result.txt").size(), static_cast<size_t>(kBuffOutSizePipeline));
  }
}

TEST(MDEDataSetOutput, TableOutputKeepsEveryRecordCorrect) {
  TOutputRig r;
  r.DS->SetRowState(rsExclude);
  EXPECT_EQ(r.DS->RowState(), rsExclude);
  r.DS->DataSet->SetOutDirect(odrTable);
  for (enumRowState s : {rsNoValid, rsSkipSaving}) {
    r.DS->SetRowState(rsCorrect);
    r.DS->SetRowState(s);
    EXPECT_EQ(r.DS->RowState(), rsCorrect);
    r.Op->SetRowStateDSKO(s);
    EXPECT_EQ(r.Op->RowStateDSKO(), rsCorrect);
  }
}

}  // namespace
}  // namespace zavek::test
