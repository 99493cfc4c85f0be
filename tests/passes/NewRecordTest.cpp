// The control of one record of an operation pass: field count, A-index
// look-ups, the control in every data set with its variables and rules, the
// output each data set writes the record to, and the failure texts.
#include "passes/NewRecord.h"

#include <gtest/gtest.h>

#include <set>

#include "NewRecordRig.h"
#include "vocabulary/Exceptions.h"
#include "index/BTree.h"
#include "index/IndexesManager.h"

namespace zavek::test {
namespace {

// The parser side. A KO finding whose kind is listed in RejectKO rejects the
// external record, as the agent does for a kind of criticality eclRowSkeep.
class TRecordingHost : public INewRecordHost {
 public:
  Calls Seen;
  std::set<TReservedErrorKind> RejectKO;
  TMDEOperation* Op = nullptr;
  TMDODatasetKO* KO = nullptr;

  void ProcessHeaderAndMapFields() override { Seen.push_back("mapped fields"); }
  void DataSetFieldValues(TMDEDataSet& DS) override { ValuesByPosition(*KO, DS); }
  void RefreshSavedVarFields(TMDEDataSet&) override {}
  void AddError_KO(TReservedErrorKind kind, enumLogLevel, enumErrorMsgPrefix, bool critical, const std::string& p1,
                   const std::string& p2) override {
    Seen.push_back(StrFormat("KO %d [%s] [%s]", CodeOf(kind), p1.c_str(), p2.c_str()));
    if (critical && RejectKO.count(kind)) Op->SetRowStateDSKO(rsSkipSaving);
  }
  void FlushGreyBuffersIfNeed(TMDEDataSet&, int64_t) override {}
  void AddKORowShown(TMDEDataSet&) override { Seen.push_back("KO shown"); }
};

// The record rig driven record by record, as the parser would.
struct TDrivenRig : TRecordRig {
  TRecordingHost Host;
  TNewRecordPass Pass;
  int64_t Row = 0;

  TDrivenRig(TAppMode mode, const char* cfg, const char* secondDataSet) : TRecordRig(mode, cfg, secondDataSet) {
    Host.Op = Op;
    Host.KO = KO;
    Pass.Oper = Op;
    Pass.DSKO = Op->DataSetsKO().DSKOI_A;
    Pass.Host = &Host;
    Pass.StrDll = Op->FieldLinks().StrDll();
  }

  // A record of which the parser read the given fields; the others stay
  // empty.
  void Record(std::vector<std::string> fields) {
    for (int32_t i = 0; i < KO->Fields().GetCount(); ++i) {
      TMDODatasetKOField& f = *KO->Fields().Items(i);
      const std::string text = i < static_cast<int32_t>(fields.size()) ? fields[static_cast<size_t>(i)] : "";
      for (TValueBuffer* v : {&f.ValueStrSrc, &f.ValueString}) {
        v->assign(text.begin(), text.end());
        v->resize(TMDODatasetKOField::kValueBufferSize, '\0');
      }
      f.ValueStrSrcLen = f.ValueStringLen = static_cast<int32_t>(text.size());
    }
    NewRecord(Pass, ++Row, static_cast<int32_t>(fields.size()));
  }
};



// The field count of a delimited record: one field short is reported once
// and the record still controlled and saved in both data sets; a record of
// one field is reported twice and goes to the first data set's NEGATIVE
// file alone, the second data set saving it as usual.
TEST(NewRecord, FieldCountOfADelimitedRecord) {
  TDrivenRig r(apmZAVEKTORV, "passes/record.cfg", "COPY");
  r.Record({"1", "A", "n"});
  r.Record({"2", "B"});
  r.Record({"9"});
  EXPECT_EQ(r.Host.Seen, (Calls{"KO 564 [2] [3]", "KO 564 [1] [3]", "KO 581 [] []"}));
  r.Finish();
  EXPECT_EQ(r.Out("result1.txt"), std::string(kHeader) + "1|A|n\r\n2|B|\r\n");
  // The NEGATIVE file holds the record as delivered, not padded to the
  // described fields.
  EXPECT_EQ(r.Out("negative1.txt"), std::string(kKOHeader) + "9\r\n");
  EXPECT_EQ(r.Out("result2.txt"), std::string(kHeader) + "1|A|n\r\n2|B|\r\n9||\r\n");
  EXPECT_EQ(r.Out("negative2.txt"), "-");
  EXPECT_EQ(r.DS(0).RowCount, 3);
  EXPECT_EQ(r.DS(0).RowCountPassControl, 2);
  EXPECT_EQ(r.DS(0).RowCountSkiped, 1);
  EXPECT_EQ(r.DS(1).RowCountPassControl, 3);
  // The next record starts afresh.
  EXPECT_EQ(r.Op->RowStateDSKO(), rsCorrect);
  EXPECT_EQ(r.DS(0).RowState(), rsCorrect);
}

// When the field-count finding rejects the record, every data set gets it
// as NEGATIVE, and nothing of it is controlled.
TEST(NewRecord, RejectingFieldCountSendsTheRecordToEveryNegativeFile) {
  TDrivenRig r(apmZAVEKTORV, "passes/record.cfg", "COPY");
  r.Host.RejectKO = {errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT};
  r.Record({"2", "B"});
  EXPECT_EQ(r.Host.Seen, (Calls{"KO 564 [2] [3]", "KO 581 [] []"}));
  r.Finish();
  for (const char* n : {"1", "2"}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(r.Out(std::string("negative") + n + ".txt"), std::string(kKOHeader) + "2|B\r\n");
    EXPECT_EQ(r.Out(std::string("result") + n + ".txt"), "-");
  }
  EXPECT_EQ(r.DS(1).RowCountPassControlDSKO, 0);
}

// A record a critical field check rejected: by default its rules still run
// (the first data set's rule excludes it), with "-RCRO" they do not and it
// is rejected. Either way a rejected record registers 601 under the number
// it will have in its data set.
TEST(NewRecord, RulesOfARejectedRecordFollowTheRunParameter) {
  struct Case {
    bool correctOnly;
    const char* excl1;
    const char* bad1;
    Calls seen;
  };
  const std::string row = "3|BAD|x\r\n";
  const Case cases[] = {
      {true, "3|BAD|x\r\n", "-", {"COPY: 601 critical row 1"}},
      {false, "-", "3|BAD|x\r\n", {"CLIENTS: 601 critical row 1", "COPY: 601 critical row 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.correctOnly);
    TDrivenRig r(apmZAVEKTORV, "passes/record.cfg", "COPY");
    r.Params.RulesCheckRSCorrectOnly = c.correctOnly;
    r.Record({"3", "BAD", "x"});
    EXPECT_EQ(r.Agent.Seen, c.seen);
    r.Finish();
    EXPECT_EQ(r.Out("excl1.txt"), c.excl1 == std::string("-") ? "-" : std::string(kHeader) + c.excl1);
    EXPECT_EQ(r.Out("bad1.txt"), c.bad1 == std::string("-") ? "-" : std::string(kHeader) + c.bad1);
    EXPECT_EQ(r.Out("bad2.txt"), std::string(kHeader) + row);
  }
}

// A correct record with the excluding rule's key goes to the excluded file
// of the first data set only; other records pass.
TEST(NewRecord, ExcludingRuleOfOneDataSet) {
  TDrivenRig r(apmZAVEKTORV, "passes/record.cfg", "COPY");
  r.Record({"3", "C", "x"});
  r.Record({"4", "D", "y"});
  EXPECT_TRUE(r.Agent.Seen.empty());
  r.Finish();
  EXPECT_EQ(r.Out("excl1.txt"), std::string(kHeader) + "3|C|x\r\n");
  EXPECT_EQ(r.Out("result1.txt"), std::string(kHeader) + "4|D|y\r\n");
  EXPECT_EQ(r.Out("result2.txt"), std::string(kHeader) + "3|C|x\r\n4|D|y\r\n");
  EXPECT_EQ(r.DS(0).RowCountPassControl, 1);
}

// The parser of the A record for the index look-ups: the operation's field
// links and row state, findings recorded.
class TJoinParser final : public IJoinParser {
 public:
  explicit TJoinParser(TMDEOperation& op) : fOp(op) {}
  Calls Seen;
  int64_t RowNumber() const override { return 1; }
  void FieldLinksClearCalc() override { fOp.FieldLinks().FieldLinksStatusClear(); }
  void FieldLinksSetCalculated(TMDEIndex& b) override { fOp.FieldLinks().SetIsCalcForLink(b.IndexId()); }
  int32_t FieldLinksOfIndex(TMDEIndex& b) override {
    return static_cast<int32_t>(fOp.FieldLinks().GetLinksByIndexName(b).size());
  }
  void FieldLinksNoteFailure(TMDEIndex& a, TMDEIndex& b) override { fOp.FieldLinks().HasLinkedField(a, b); }
  void SetRowStateDSKO(enumRowState s) override { fOp.SetRowStateDSKO(s); }
  void AddError_KO(TReservedErrorKind kind, enumLogLevel level, enumErrorMsgPrefix, bool, int64_t,
                   const std::string&) override {
    Seen.push_back(StrFormat("KO %d L%d", CodeOf(kind), level));
  }

 private:
  TMDEOperation& fOp;
};

// An obligatory B record that is not found: the record goes as NEGATIVE to
// every data set, reported once, with no field control and no rules.
TEST(NewRecord, FailedAIndexSendsTheRecordToEveryNegativeFile) {
  TDrivenRig r(apmZAVEKTORV, "runtime/join.cfg", "D");
  TMDEIndex* ib = IndexesOf(*r.Op->DataSetsKO().DSKOByDSKOId("KB"))->IndexByID("IB", 0);
  ASSERT_NE(ib, nullptr);
  // B's index holds no key at all.
  TIndexManHndl handle;
  const std::string idx = r.Dir.File("B.IDX");
  {
    TBTree tree;
    tree.Init(idx, 0, 128, 256 * 65536);
    tree.Close();
  }
  handle.IndexBT = std::make_unique<TBTree>();
  handle.IndexBT->Open(idx, 256 * 65536);
  ib->IndexManHndl = &handle;
  TJoinParser join(*r.Op);
  r.Pass.Join = &join;

  r.Record({"5", "A", "1"});
  EXPECT_EQ(join.Seen.size(), 2u);  // the missing record, for two levels of detail
  EXPECT_EQ(r.Host.Seen, (Calls{"KO 581 [] []"}));
  EXPECT_FALSE(r.Op->IsIndexesMode());
  r.Finish();
  for (const char* n : {"1", "2"}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(r.Out(std::string("negative") + n + ".txt"), "KEY|NAME|AFLAG\r\n5|A|1\r\n");
    EXPECT_EQ(r.Out(std::string("result") + n + ".txt"), "-");
    EXPECT_EQ(r.DS(n[0] - '1').RowCountPassControlDSKO, 0);
  }
  handle.IndexBT->Close();
}

// A data set whose control fails names the record's values, masked unless
// the run keeps them; the failure of the record names its row.
TEST(NewRecord, FailureTextNamesTheRowAndTheMaskedValues) {
  struct TThrowingHost : TRecordingHost {
    void DataSetFieldValues(TMDEDataSet& DS) override {
      TRecordingHost::DataSetFieldValues(DS);
      throw Exception("inner");
    }
  };
  struct Case {
    bool undep;
    const char* values;
  };
  const Case cases[] = {
      {false, "ID = 0\r\nNAME = Дддддд\r\nNOTE = zz-0\r\n"},
      {true, "ID = 7\r\nNAME = Иванов\r\nNOTE = ab-1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.undep);
    TDrivenRig r(apmZAVEKTORV, "passes/record.cfg", "COPY");
    r.Params.LogUndepSave = c.undep;
    TThrowingHost host;
    host.Op = r.Op;
    host.KO = r.KO;
    r.Pass.Host = &host;
    const std::string error = ErrorOf([&] { r.Record({"7", Utf8ToCp1251("Иванов"), "ab-1"}); });
    EXPECT_EQ(error, std::string("Сбой процедуры чтения/разбора строки. Строка: 1\r\n"
                                 "Сбой процедуры контроля строки набора КО.\r\nПоля и значения ЗНД\r\n") +
                         c.values + "\r\ninner");
    r.Pass.Host = &r.Host;
    r.Finish();
  }
}

// A critical failure is not wrapped, and the record's logger bookkeeping
// still runs; a skipped block passes as it is.
TEST(NewRecord, CriticalAndSkipFailuresPassUnchanged) {
  struct TFailingHost : TRecordingHost {
    bool Skip = false;
    void ProcessHeaderAndMapFields() override {
      if (Skip) throw EExceptionSkipBlock("skip");
      throw EZavekException("stop");
    }
  };
  TDrivenRig r(apmZAVEKTORV, "passes/record.cfg", "COPY");
  TFailingHost host;
  host.Op = r.Op;
  r.Pass.Host = &host;
  r.Pass.DSKO->HasMappedOrCalcFields = true;
  r.DS(0).CurrRecHasError = true;
  EXPECT_EQ(ErrorOf([&] { r.Record({"1", "A", "n"}); }), "stop");
  EXPECT_EQ(r.DS(0).RowDSShowCount, 1);  // the bookkeeping ran
  host.Skip = true;
  try {
    r.Record({"1", "A", "n"});
    ADD_FAILURE() << "no skip";
  } catch (const EExceptionSkipBlock& e) {
    EXPECT_STREQ(e.what(), "skip");
  }
  r.Pass.DSKO->HasMappedOrCalcFields = false;
  r.Pass.Host = &r.Host;
  r.Finish();
}

}  // namespace
}  // namespace zavek::test
