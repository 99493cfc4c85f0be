/*
 * Follows an index key through its whole life: made from the fields of a record, stored in a
 * B-tree file with the record's position, and looked up again to join a record of another file.
 * IndexARun chooses a key expression by its rules, evaluates it and leaves the digest in
 * KeyStrBuff; IndexMakeDS writes such a key to the tree, and IndexesARun searches the trees of the
 * child indexes with it. Expressions and rules must be added before PrepBy_DS, which must come
 * before the first key. The join tests record the callbacks, because their order is part of the
 * contract.
 */
#include "runtime/MDEIndex.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestSupport.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDORules.h"
#include "datafiles/BufferLibrary.h"
#include "platform/FileIO.h"
#include "platform/Hash.h"
#include "platform/StrFormat.h"
#include "rules/ModelRig.h"
#include "index/BTreeTestSupport.h"
#include "index/IndexesManager.h"

namespace zavek {
namespace {

using Calls = std::vector<std::string>;

// An index of the rig's data set: key expressions (text, rule id) and rules
// (id, expression, next rule for false).
struct TIndexRig {
  test::TModelRig Rig;
  TMDOIndex Model{nullptr};
  TMDEIndex Index;

  TIndexRig() {
    Model.Id = "I1";
    test::TModelField& a = Rig.AddField("A", tfSTRING);
    // Both fields are 6 characters wide. The longest key allowed is derived from these widths, so
    // changing them changes the limit in the length test.
    a.Description.WidthRec.m = 6;
    a.Set("");
    Rig.AddField("B", tfSTRING).Description.WidthRec.m = 6;
    Rig.Field("B").Set("");
  }
  // An empty rule id makes this the expression that serves when the rule that holds has none of
  // its own.
  void Key(const char* expression, const char* ruleId = "") {
    TMDOIndexKeyExpression* k = Model.KeyExpressions().Add();
    k->Expression = expression;
    k->RuleID = ruleId;
  }
  // actionFalse is the id of the rule to try when this one does not hold.
  TMDORule& Rule(const char* id, const char* expression, const char* actionFalse = "") {
    TMDORule* r = Model.Rules().Add();
    r->ID = id;
    r->Expression = expression;
    r->IsActive = raActiveOn;
    r->ActionFalse = actionFalse;
    return *r;
  }
  void Prepare() { Index.PrepBy_DS(&Model, Rig.DataSet); }
  // The digest has a fixed length of 128 hexadecimal digits, so the buffer is read by length and
  // not up to a terminator.
  std::string Key() const { return std::string(Index.KeyStrBuff.data(), 128); }
};

// Field values are Windows-1251 but the digest is taken over UTF-8, so the expected value needs
// the same conversion.
std::string Digest(const std::string& cp1251) { return Sha512Hex(Cp1251ToUtf8(cp1251)); }

TEST(MDEIndexTest, KeyIsTheDigestOfTheChosenExpression) {
  struct Case {
    const char* Name;
    const char* A;
    bool Evaluated;
    const char* Key;  // the key text digested
  };
  // For "x", R1 fails (length 1, not 2) and passes on to R2, which holds and selects A+A, giving
  // "xx". For "yy", R1 holds but has no expression, so B is used. For "zzz" both fail and the
  // chain ends at STOP.
  const Case cases[] = {
      {"first rule fails, its next rule holds with a key expression", "x", true, "xx"},
      {"a rule holds without key expression: the expression without rule", "yy", true, "b"},
      {"every rule fails: no key", "zzz", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TIndexRig t;
    // Added first and without a rule, yet it does not win over "A+A" when R2 holds: the rule
    // decides, not the position.
    t.Key("B");
    t.Key("A+A", "R2");
    t.Rule("R1", "STRLEN(A) = 2", "R2");
    t.Rule("R2", "STRLEN(A) = 1", "STOP");
    t.Prepare();
    t.Rig.Field("A").Set(c.A);
    t.Rig.Field("B").Set("b");
    EXPECT_EQ(t.Index.IndexARun(), c.Evaluated);
    EXPECT_EQ(t.Index.KeyStrRes, c.Evaluated);
    if (c.Evaluated) {
      EXPECT_EQ(t.Key(), Digest(c.Key));
      EXPECT_EQ(t.Index.KeyStrLen, 128);
      EXPECT_EQ(t.Index.KeyStrBuff[128], '\0');
      // The text before hashing is kept beside the digest; the join quotes it in its messages.
      EXPECT_EQ(std::string(t.Index.KeyStrSrcBuff.data()), c.Key);
    }
  }
}

TEST(MDEIndexTest, DigestsTheUtf8FormOfTheKeyText) {
  TIndexRig t;
  t.Key("A");
  t.Prepare();
  // Four bytes in the field but eight in UTF-8. Hashing the field's bytes directly would give
  // another key.
  t.Rig.Field("A").Set(Utf8ToCp1251("Ключ"));
  ASSERT_TRUE(t.Index.IndexARun());
  EXPECT_EQ(t.Key(), Sha512Hex("Ключ"));
}

TEST(MDEIndexTest, RefusesAKeyLongerThanItsExpressionsAllow) {
  TIndexRig t;
  t.Key("A+B");
  t.Prepare();
  // A+B can give at most 6 + 6 = 12 characters. A text of exactly 12 passes; 13 raises an error,
  // and the text is not cut to fit.
  ASSERT_EQ(t.Index.KeysLenMax, 12);
  t.Rig.Field("A").Set("aaaaaa");
  t.Rig.Field("B").Set("bbbbbb");
  EXPECT_TRUE(t.Index.IndexARun());
  t.Rig.Field("B").Set("bbbbbbb");  // one more than the field widths
  EXPECT_EQ(ErrorOf([&] { t.Index.IndexARun(); }),
            "Сбой вычисления индекса \"I1\" в TMDEIndex.IndexCalc().\r\n"
            "Длина результата вычисления выражения \"A+B\" больше допустимой длины: \"13\" при максимуме \"12\".");
}

TEST(MDEIndexTest, AnEmptyKeyOfANullFieldIsNull) {
  TIndexRig t;
  t.Key("A");
  t.Prepare();
  t.Rig.Field("A").IsNull = 1;
  // True here does not mean that there is a key: KeyStrRes is false and KeyStrNULL is set, so a
  // caller has to look at these before using the buffer.
  EXPECT_TRUE(t.Index.IndexARun());
  EXPECT_TRUE(t.Index.KeyStrNULL);
  EXPECT_FALSE(t.Index.KeyStrRes);
  // The next record with a value is not NULL any more.
  t.Rig.Field("A").IsNull = 0;
  t.Rig.Field("A").Set("v");
  EXPECT_TRUE(t.Index.IndexARun());
  EXPECT_FALSE(t.Index.KeyStrNULL);
  EXPECT_EQ(t.Key(), Digest("v"));
}

// Registered while static objects are initialized, so it is in place before the tests run.
// GoogleTest takes ownership of the object and deletes it.
const ::testing::Environment* const kLibrary = ::testing::AddGlobalTestEnvironment(new testing::BufferLibraryEnv);

TEST(MDEIndexTest, DataSetIndexFileHoldsEachKeyWithItsPosition) {
  TTempFolder dir;
  TIndexRig t;
  t.Key("A");
  t.Prepare();
  // The name of the index file comes from the result file and the index id: RES.TXT with I1 gives
  // RES_INDEX_I1.IDX in the same folder.
  t.Index.InitIndexObject(dir.File("RES.TXT"));
  EXPECT_EQ(t.Index.IndexFileName, dir.File("RES_INDEX_I1.IDX"));
  EXPECT_EQ(OpenBTrees().Count(), 1);
  t.Index.IndexMakeDS(17, 1);  // an empty text
  t.Rig.Field("A").IsNull = 1;
  t.Index.IndexMakeDS(40, 2);  // NULL: no entry
  // Closed before the file is read, so that the tree is completely on disk. Closing also takes it
  // off the list of open trees.
  t.Index.CloseIndexObject();
  EXPECT_EQ(OpenBTrees().Count(), 0);
  const std::string file = ReadWholeFile(t.Index.IndexFileName);
  ASSERT_EQ(file.size(), 131072u);
  EXPECT_EQ(testing::I32At(file, 65536), 1);        // one key in the root
  EXPECT_EQ(testing::I64At(file, 68668), 17);       // Ref1: the record's offset
  // The length takes four bytes at offset 24 of the entry, so the key itself starts at offset 28.
  EXPECT_EQ(testing::I32At(file, 68668 + 24), 128);  // KeyLen
  const std::string key = file.substr(68668 + 28, 128);
  EXPECT_EQ(key.substr(0, 12), "cf83e1357eef");
  EXPECT_EQ(key.substr(128 - 16), "a538327af927da3e");
}

// The position of a record's key is its byte offset in the result file,
// also after the writer has flushed.
TEST(MDEIndexTest, RecordOffsetCountsTheBytesAlreadyInTheFile) {
  TTempFolder dir;
  const std::string path = dir.File("RES.TXT");
  std::vector<std::pair<int64_t, std::string>> rows;
  {
    // The writer lives in its own block: it must be gone, with its remaining text written, before
    // the file is read below.
    std::unique_ptr<TBufferWriter> w = NewBufferWriter("", "", 1000000, path, true);
    w->Write("A;B\r\n");
    for (int i = 0; i < 300; ++i) {
      const std::string row = StrFormat("row %d;%s\r\n", i, std::string(static_cast<size_t>(i % 97), 'x').c_str());
      // The offset is taken before the row is written, since it marks where the row begins. The
      // header "A;B" with its line end takes 5 bytes, so the first row is at 5.
      rows.emplace_back(ResultRecordOffset(*w), row);
      w->Write(row.data(), static_cast<int32_t>(row.size()));
      // Flushing after every 50th row gives offsets taken with text waiting in the buffer as well
      // as right after it was emptied; both must count from the start of the file.
      if (i % 50 == 49) w->FlushBuffer(true);
    }
  }
  const std::string file = ReadWholeFile(path);
  for (const auto& [offset, row] : rows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(file.substr(static_cast<size_t>(offset), row.size()), row);
  }
}

TEST(MDEIndexTest, CompetitorsTakeTurnsPerRecord) {
  TFieldInfoList list;
  list.Add(std::make_unique<TMDEFieldIndInfo>("K1", "D1"));
  list.Add(std::make_unique<TMDEFieldIndInfo>("K2", "D2"));
  list.Add(std::make_unique<TMDEFieldIndInfo>("K1", "D3"));  // a second field from K1
  list.Add(std::make_unique<TMDEFieldIndInfo>("K1", "D4"));
  // D1, D3 and D4 are all fed from K1 and so compete. D2 is the only one from K2 and forms no
  // group, which leaves one group in the list.
  ASSERT_EQ(list.CompCount(), 1);
  EXPECT_EQ(list.GetItemComp(0)->fListCompetitors, (std::vector<std::string>{"D1", "D3", "D4"}));
  EXPECT_TRUE(list.FieldIsReadyForLink("D2"));  // in no group
  EXPECT_FALSE(list.FieldIsReadyForLink("D1"));  // no active member yet
  // D9 is not in the list at all. It is not ready, unlike D2, which is known and has no
  // competitors.
  EXPECT_FALSE(list.FieldIsReadyForLink("D9"));
  const char* turns[] = {"D1", "D3", "D4", "D1"};
  for (const char* active : turns) {
    // Each call passes the turn to the next member. After D4 it starts again with D1, so three
    // records serve the whole group.
    list.NextComp();
    EXPECT_TRUE(list.FieldIsReadyForLink(active)) << active;
    EXPECT_EQ(list.GetItemComp(0)->GetCompetitor(), active);
  }
  // Back to the state before the first turn, with no active member.
  list.ClearStat();
  EXPECT_EQ(list.GetItemComp(0)->GetCompetitor(), "");
  EXPECT_EQ(list.GetItemComp(1), nullptr);
}

// ---- the join ----------------------------------------------------------------------------------

// The parser of the A record and the B reader, recording every call.
class TRecordingJoin final : public IJoinParser, public IJoinBReader {
 public:
  // One list for both interfaces, so the order of parser calls and reads relative to each other
  // can be checked.
  Calls Seen;
  // The answer of FieldLinksOfIndex. Zero means that no link uses the index, and the join then
  // skips the read.
  int32_t LinksOfB = 1;
  int64_t RowNumber() const override { return 42; }
  void FieldLinksClearCalc() override { Seen.push_back("links clear"); }
  void FieldLinksSetCalculated(TMDEIndex& b) override { Seen.push_back("links calculated " + b.IndexId()); }
  int32_t FieldLinksOfIndex(TMDEIndex& b) override {
    Seen.push_back("links of " + b.IndexId());
    return LinksOfB;
  }
  void FieldLinksNoteFailure(TMDEIndex& a, TMDEIndex& b) override {
    Seen.push_back("links failed " + a.IndexId() + " " + b.IndexId());
  }
  void SetRowStateDSKO(enumRowState s) override { Seen.push_back(StrFormat("row state %d", s)); }
  // Records the numbers as well as the text, so a changed level or prefix fails the comparison
  // too.
  void AddError_KO(TReservedErrorKind kind, enumLogLevel level, enumErrorMsgPrefix prefix, bool apply, int64_t row,
                   const std::string& text) override {
    Seen.push_back(StrFormat("KO %d L%d P%d %s row %lld: %s", kind, level, prefix, apply ? "apply" : "-",
                             static_cast<long long>(row), text.c_str()));
  }
  void ReadRecord(TMDEIndex& b, int64_t r1, int64_t r2, int64_t r3) override {
    Seen.push_back(StrFormat("read %s %lld %lld %lld", b.IndexId().c_str(), static_cast<long long>(r1),
                             static_cast<long long>(r2), static_cast<long long>(r3)));
  }
  std::string DataSetId() const override { return "KOB"; }
  std::string DataSetName() const override { return Utf8ToCp1251("Набор Б"); }
  std::string CurrentFileName() const override { return "b.txt"; }
};

struct TJoinRig {
  TTempFolder Dir;
  TIndexRig A;
  TMDOIndex BModel{nullptr};
  TIndexManHndl Handle;
  TMDEIndexes Indexes;
  TMDEIndex* B = nullptr;
  TRecordingJoin Join;

  // B's tree holds the digests of the given texts (Ref1 = 100 + position).
  explicit TJoinRig(std::initializer_list<const char*> bKeys, bool obligatory) {
    // The table of reserved errors is shared by the whole process, so only a rig that finds it
    // empty builds it.
    if (ReservedErrors.Items[errDSKO_INDEX_KEY_NOT_FOUND].TextVariants[1].Text.empty())
      BuildReservedErrors(ReservedErrors.Items);
    A.Key("A");
    A.Prepare();
    const std::string idx = Dir.File("B.IDX");
    {
      TBTree tree;
      tree.Init(idx, 0, 128, testing::kTestBuffer);
      int64_t n = 0;
      for (const char* k : bKeys) {
        const std::string d = Digest(k);
        // The text at position n gets the references 100 + n, 7 + n and 2. A text given twice is
        // stored twice, which is how the ambiguous case is made.
        tree.KeyAdd(d.data(), 128, 100 + n, 7 + n, 2);
        ++n;
      }
      // Closed here because the same file is opened again below through the handle, as the join
      // would find it.
      tree.Close();
    }
    Handle.IndexBT = std::make_unique<TBTree>();
    Handle.IndexBT->Open(idx, testing::kTestBuffer);
    BModel.Id = "IB";
    B = Indexes.Add();
    // B is wired by hand in place of being prepared. It needs a model, a tree, a reader and its
    // parent, and it must also be entered among the parent's children, from where the join reaches
    // it.
    B->IndexRec = &BModel;
    B->IndexManHndl = &Handle;
    B->SPJBReader = &Join;
    B->ObligatoryChildLink = obligatory;
    B->IndexParent = &A.Index;
    // "DF" is the parameter that the join's messages name.
    B->fZndFieldList.Add(Indexes.AddFieldInfo("KF", "DF"));
    A.Index.IndexChilds.push_back(B);
    Indexes.IndexAStart = &A.Index;
    Indexes.IndexAExists = true;
  }
};

TEST(MDEIndexTest, JoinReadsTheOneBRecordWithTheKey) {
  TJoinRig j({"k1", "k2"}, true);
  j.A.Rig.Field("A").Set("k2");
  EXPECT_TRUE(j.Indexes.IndexesARun(j.Join));
  // "k2" is at position 1 of the tree, hence the references 101, 8 and 2. The old link state is
  // cleared first, and the record is read last.
  EXPECT_EQ(j.Join.Seen, (Calls{"links clear", "links calculated IB", "links of IB", "read IB 101 8 2"}));
  EXPECT_EQ(j.B->fZndFieldList.GetItemComp(0), nullptr);

  // Without links that use B, nothing is read.
  j.Join.Seen.clear();
  j.Join.LinksOfB = 0;
  EXPECT_TRUE(j.Indexes.IndexesARun(j.Join));
  EXPECT_EQ(j.Join.Seen, (Calls{"links clear", "links calculated IB", "links of IB"}));
}

TEST(MDEIndexTest, JoinReportsAMissingOrAmbiguousBRecord) {
  struct Case {
    const char* Name;
    std::initializer_list<const char*> BKeys;
    bool Obligatory;
    bool Result;
    Calls Seen;
  };
  // The field, the file and the name of the set in this text come from the rig and the recording
  // reader.
  const std::string v3 = "Не удалось установить однозначно соответствующую запись для параметра «DF» (файл: «b.txt» – «Набор Б»).";
  // Both failures give two messages, a general one that is not applied and a second one with the
  // key text that is. The obligatory link also marks the row to be skipped and makes the result
  // false; the optional one lets the record pass.
  const Case cases[] = {
      {"ambiguous, obligatory",
       {"k1", "k1"},
       true,
       false,
       {"links clear", "links failed I1 IB", StrFormat("row state %d", rsSkipSaving),
        StrFormat("KO %d L0 P0 - row 42: %s", errDSKO_INDEX_KEY_NOT_FOUND, v3.c_str()),
        StrFormat("KO %d L1 P0 apply row 42: Неоднозначный поиск записи по ключу – «k1».",
                  errDSKO_INDEX_KEY_NOT_FOUND)}},
      {"missing, optional",
       {"k2"},
       false,
       true,
       {"links clear", "links failed I1 IB", StrFormat("KO %d L0 P0 - row 42: %s", errDSKO_INDEX_KEY_NOT_FOUND, v3.c_str()),
        StrFormat("KO %d L1 P0 apply row 42: Неудачный поиск записи по ключу – «k1».", errDSKO_INDEX_KEY_NOT_FOUND)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TJoinRig j(c.BKeys, c.Obligatory);
    j.A.Rig.Field("A").Set("k1");
    EXPECT_EQ(j.Indexes.IndexesARun(j.Join), c.Result);
    EXPECT_EQ(j.Join.Seen, c.Seen);
  }
}

TEST(MDEIndexTest, JoinOfANullKeyReportsTheEmptyValueForObligatoryLinks) {
  TJoinRig j({"k1"}, true);
  j.A.Rig.Field("A").IsNull = 1;
  // The result is true although an error was reported. A null key is not searched for: after the
  // clearing call there is one message and neither a read nor a failed link.
  EXPECT_TRUE(j.Indexes.IndexesARun(j.Join));
  ASSERT_EQ(j.Join.Seen.size(), 2u);
  EXPECT_EQ(j.Join.Seen[1], StrFormat("KO %d L0 P1 apply row 42: Отсутствует значение параметра, используемое согласно "
                                      "расшифровке формата записи для установления соответствия записей при слиянии "
                                      "предоставляемых файлов.",
                                      errDSKO_JOIN_KEYFIELD_VALUE_EMPTY));
}

TEST(MDEIndexTest, JoinFailsWhenABIndexHasNoTree) {
  TJoinRig j({"k1"}, true);
  // Takes away the tree after the rig was wired, so the failure appears in the middle of the join,
  // when the key is already made.
  j.B->IndexManHndl = nullptr;
  j.A.Rig.Field("A").Set("k1");
  const std::string e = ErrorOf([&] { j.Indexes.IndexesARun(j.Join); });
  // rfind from position 0 tests whether the text starts this way. The part between this start and
  // the cause checked below is left open.
  EXPECT_EQ(e.rfind("Ошибка в TMDEIndexes.IndexesARun().\r\nKey=" + Digest("k1") + "\r\nKeyLen=128\r\n", 0), 0u) << e;
  EXPECT_NE(e.find("Получена ссылка на индекс из менеджера индексов равная nil."), std::string::npos);
}

TEST(MDEIndexTest, OwnsTheCopyOfItsExternalDataSet) {
  TMDEIndex index;
  // The index takes over both halves, the model and its run-time side. OwnCopy is a view into the
  // run-time side and is valid only as long as the index holds it.
  index.SetOwnDataSetKO(std::make_unique<TMDODatasetKO>(nullptr), std::make_unique<TMDEDataSetKO>());
  ASSERT_NE(index.OwnDataSetKO(), nullptr);
  EXPECT_EQ(index.OwnCopy(), &index.OwnDataSetKO()->RunView());
  // A second pair replaces the first; Init frees what the index holds.
  index.SetOwnDataSetKO(std::make_unique<TMDODatasetKO>(nullptr), std::make_unique<TMDEDataSetKO>());
  index.Init();
  EXPECT_EQ(index.OwnDataSetKO(), nullptr);
  EXPECT_EQ(index.OwnCopy(), nullptr);
}

TEST(MDEIndexTest, ListLookupsAndTheirFailures) {
  TMDEIndexes list;
  TMDOIndex m1{nullptr}, m2{nullptr};
  m1.Id = "Idx";
  m2.Id = "Second";
  list.Add()->IndexRec = &m1;
  list.Add()->IndexRec = &m2;
  // The second argument holds the options: 0 compares exactly and gives null on a miss, 2 ignores
  // case, and 1 raises when nothing is found.
  EXPECT_EQ(list.IndexByID("Idx", 0), list.Get(0));
  EXPECT_EQ(list.IndexByID("IDX", 0), nullptr);
  EXPECT_EQ(list.IndexByID("IDX", 2), list.Get(0));
  EXPECT_EQ(ErrorOf([&] { list.IndexByID("X", 1); }),
            "Сбой поиска Index, связанного с операцией по идентификатору \"X\".\r\n"
            "Не найдено описание индекса, связанного с операцией по идентификатору \"X\".");
  EXPECT_EQ(list.IndexIndexOf(list.Get(1), 0), 1);
  // With two entries, 2 is the first position out of range. The call raises and leaves the list as
  // it was, so the next deletion still finds both.
  EXPECT_EQ(ErrorOf([&] { list.Del(2); }),
            "Сбой удаления информации об индексе из списка.\r\nИндекс элемента AMDEIndexes[2] выходит за границы списка.");
  list.Del(0);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.IndexByID("Idx", 0), nullptr);
}

}  // namespace
}  // namespace zavek
