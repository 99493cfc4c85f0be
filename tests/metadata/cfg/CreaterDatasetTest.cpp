/*
 * Builds the model from the full CFG text with the real TMDCreater and checks the data set branch:
 * fields, constants, rules, instances, tables and indexes. A test creates a TDatasetFixture, whose
 * constructor hooks the creater into the reader, then reads the text as it stands or with one
 * piece edited, and inspects the result through Target(). Failures are checked through the
 * exception text that ReadRaw lets out. The last test also writes parameters into AppINIRoot(),
 * which lives outside the fixture, so those values carry over from one of its cases to the next.
 */
#include <gtest/gtest.h>

#include "platform/Exception.h"

#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MDCreater.h"
#include "metadata/cfg/ReaderTestSupport.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDOVar.h"
#include "services/AppINI.h"
#include "services/AppParams.h"

namespace zavek {
namespace {

struct TDatasetFixture : TReadFixture {
  TDatasetFixture() {
    // The reader's own create procedure is ignored in favour of TMDCreater. It takes the target by
    // reference, so md must not be null here. The factory has to be in place before a read starts.
    Reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* md) {
      return std::unique_ptr<IMDCreater>(new TMDCreater(r, i, *md));
    });
  }
  // The full fixture with one text replaced (windows-1251 bytes).
  bool ReadWith(const std::string& from, const std::string& to) {
    std::string text = FullText();
    // The first occurrence alone is replaced, so from has to be long enough to single out the
    // intended row. Cyrillic text in either argument must be converted with Utf8ToCp1251 by the
    // caller.
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    return ReadBytes(text);
  }
};

TEST(CreaterDataset, FullFixtureBuildsEveryBranch) {
  TDatasetFixture f;
  // ASSERT rather than EXPECT here and on the counts below: the lines that follow dereference list
  // items, which must exist.
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/full31.cfg"))) << f.Error;
  TMDODatasets& list = f.Target()->Datasets();
  ASSERT_EQ(list.GetCount(), 2);
  TMDODataset& ds = *list.Items(0);
  EXPECT_EQ(ds.Id, "CLIENTS");
  EXPECT_EQ(ds.Name, Utf8ToCp1251("Сведения о клиентах"));
  EXPECT_EQ(ds.DelimFields, "\t");
  EXPECT_EQ(ds.DelimFields4Out, ds.DelimFields);
  EXPECT_EQ(ds.DecimalSep, ',');
  EXPECT_EQ(ds.OutDirect(), odrFile);
  EXPECT_EQ(ds.RequestInfo().ID, "REQ-1");
  // The semicolon here belongs to the value, although the same character separates attributes
  // within a CFG row.
  EXPECT_EQ(ds.RequestInfo().Comment, Utf8ToCp1251("Примечание; с точкой с запятой"));

  ASSERT_EQ(ds.Fields().GetCount(), 3);
  // CountInCFG is the number stated in the section header, GetCount the number of objects built.
  // They agree here, but nothing forces them to; see HugeConstantCountIsStoredNotReserved.
  EXPECT_EQ(ds.Fields().CountInCFG(), 3);
  EXPECT_EQ(ds.Fields().Items(1)->Id, "NAME");
  EXPECT_EQ(ds.Fields().Items(1)->Dimension, 255);
  EXPECT_EQ(ds.Fields().Items(0)->Dimension, -999);
  EXPECT_EQ(ds.Fields().Items(0)->WidthRec.m, 10);

  ASSERT_EQ(ds.Vars().GetCount(), 1);
  EXPECT_EQ(ds.Vars().Items(0)->Expression, "SUM(ID)");
  // The escaped semicolon: run-time value a;b, kept as read for the writer
  // to escape once, trailing blanks kept.
  ASSERT_EQ(ds.Consts().GetCount(), 2);
  EXPECT_EQ(ds.Consts().Items(0)->StoredValue(), "a;b  ");
  EXPECT_EQ(ds.Consts().Items(0)->CfgValue, "a;b  ");
  EXPECT_EQ(ds.Consts().Items(1)->TypeConst, tcINT);
  ASSERT_EQ(ds.Rules().GetCount(), 1);
  EXPECT_EQ(ds.Rules().Items(0)->ID, "R_ID");
  EXPECT_EQ(ds.Rules().Items(0)->ErrorCode, 101);
  ASSERT_EQ(ds.Errors().GetCount(), 1);
  EXPECT_EQ(ds.Errors().Item(0)->ErrorCode, 101);

  ASSERT_EQ(ds.Instances().GetCount(), 1);
  // The instance carries request info, rules and errors of its own. Their values differ from those
  // of the data set (REG-7 against REQ-1, R_INST against R_ID, 102 against 101), so a row attached
  // to the wrong parent would show up here. The table and index below use distinct names to the
  // same end.
  TMDODatasetInstance& inst = *ds.Instances().Items(0);
  EXPECT_EQ(inst.ID, "INST-1");
  EXPECT_EQ(inst.RequestInfo().ID, "REG-7");
  EXPECT_EQ(inst.Rules().Items(0)->ID, "R_INST");
  EXPECT_EQ(inst.Errors().Item(0)->ErrorCode, 102);

  ASSERT_EQ(ds.Tables().GetCount(), 1);
  TMDOTable& tab = *ds.Tables().Items(0);
  EXPECT_EQ(tab.Id, "T_SUM");
  ASSERT_EQ(tab.Fields().GetCount(), 1);
  EXPECT_EQ(tab.Consts().Items(0)->Id, "$TCON");
  EXPECT_EQ(tab.Rules().Items(0)->ID, "R_TAB");

  ASSERT_EQ(ds.Indexes().GetCount(), 1);
  TMDOIndex& idx = *ds.Indexes().Items(0);
  EXPECT_EQ(idx.Id, "IDX_ID");
  EXPECT_EQ(idx.KeyExpressions().Items(0)->Expression, "ID");
  EXPECT_EQ(idx.Vars().Items(0)->Id, "$XVAR");
  EXPECT_EQ(idx.Rules().Items(0)->ID, "R_IDX");

  // The second data set holds exactly its own two fields, so nothing spilled over between it and
  // the three fields of CLIENTS.
  EXPECT_EQ(list.Items(1)->Id, "ACCOUNTS");
  EXPECT_EQ(list.Items(1)->Fields().GetCount(), 2);
}

TEST(CreaterDataset, RuleExpressionsOfDataSetsAreUpperCasedOthersKeptAsRead) {
  // Upper case reaches the Cyrillic letters of windows-1251 too.
  TDatasetFixture f;
  ASSERT_TRUE(f.ReadFile(TestDataPath("metadata/cfg/full31.cfg"))) << f.Error;
  TMDODataset& ds = *f.Target()->Datasets().Items(0);
  EXPECT_EQ(ds.Rules().Items(0)->Expression, Utf8ToCp1251("ИДЕНТИФИКАТОР ЗАДАН"));
  EXPECT_EQ(ds.Tables().Items(0)->Rules().Items(0)->Expression, Utf8ToCp1251("Правило выборки"));
  EXPECT_EQ(ds.Indexes().Items(0)->Rules().Items(0)->Expression, Utf8ToCp1251("Правило индекса"));
}

TEST(CreaterDataset, HugeConstantCountIsStoredNotReserved) {
  // A count is what the file says; it never decides how much is allocated.
  TDatasetFixture f;
  // 2147483647 is the largest signed 32-bit value, so the count still fits its type, while
  // reserving that many entries would be hopeless. The two constant rows stay as they were, hence
  // GetCount is still 2.
  ASSERT_TRUE(f.ReadWith("DATASET\\CONSTS;2", "DATASET\\CONSTS;2147483647")) << f.Error;
  TMDOConsts& consts = f.Target()->Datasets().Items(0)->Consts();
  EXPECT_EQ(consts.CountInCFG(), 2147483647);
  EXPECT_EQ(consts.GetCount(), 2);
}

TEST(CreaterDataset, AggregateTexts) {
  struct Case {
    const char* text;
    enumAggrKind kind;
    const char* expression;
  };
  // A recognised aggregate is stored in upper case without blanks, so "summaxfor( a, b )" gives
  // "SUMMAXFOR(A,B)"; it also starts with "sum", so matching that prefix is not enough. An unknown
  // name is kept as read, with its lower case, and blank text counts as no aggregate.
  const Case cases[] = {
      {" sum ", akSUM, "SUM"},
      {"summaxfor( a, b )", akSUMMAXFOR, "SUMMAXFOR(A,B)"},
      {"avg", akUNKNOWN, "avg"},
      {"", akNONE, ""},
      {"   ", akNONE, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TDatasetFixture f;
    // The searched text spans the row up to COUNT, because the last attribute is the one being
    // swapped. The name is converted since the fixture holds windows-1251 bytes.
    ASSERT_TRUE(f.ReadWith("1;CNT;" + Utf8ToCp1251("Количество") + ";INT;ID;COUNT",
                           "1;CNT;" + Utf8ToCp1251("Количество") + ";INT;ID;" + c.text))
        << f.Error;
    TMDOTableField& fld = *f.Target()->Datasets().Items(0)->Tables().Items(0)->Fields().Items(0);
    EXPECT_EQ(fld.AggrKind, c.kind);
    EXPECT_EQ(fld.AggrExpression, c.expression);
  }
}

TEST(CreaterDataset, FailingFieldRowNamesEveryEnclosingSection) {
  TDatasetFixture f;
  struct TBroken final : TMDCreater {
    using TMDCreater::TMDCreater;
    void CreateSect_ODSMD_DS_FLD(TMDODatasetFields& t, PMDRSect s) override {
      TMDCreater::CreateSect_ODSMD_DS_FLD(t, s);
      // The base method runs first, so the failure strikes once exactly two fields stand in the
      // list. That call has returned by then, so the throw gets an MDCSection of its own to be
      // reported under the FIELDS section.
      if (t.GetCount() == 2) MDCSection(mdiSect_ODSMD_DS_FLD, [] { throw Exception("boom"); });
    }
  };
  // Takes the place of the factory set by the fixture's constructor, so it must come before the
  // read.
  f.Reader.SetCreaterFactory([](TMDIMDCreateProc, TMDReader& r, TMDIStructVerInfo& i, TMDOMetadata* md) {
    return std::unique_ptr<IMDCreater>(new TBroken(r, i, *md));
  });
  const std::string err = ErrorOf([&] { f.ReadRaw(TReadFixture::FullText()); });
  // The outermost section comes first. A search is used instead of equality because other lines
  // may surround these three.
  EXPECT_NE(err.find("Сбой создания раздела \"OLMDATASETMETADATA\".\r\n"
                     "Сбой создания раздела \"OLMDATASETMETADATA\\DATASET\".\r\n"
                     "Сбой создания раздела \"OLMDATASETMETADATA\\DATASET\\FIELDS\".\r\n"),
            std::string::npos)
      << err;
}

TEST(CreaterDataset, OutputFormatsAndDirectionFollowTheWorkMode) {
  struct Case {
    const char* name;
    TAppMode mode;
    const char* direction;
    enumOutDirect expected;
    const char* note;  // the log's note on a changed direction, or none
  };
  // The same input "ALL" ends as DBALL in one mode and as FILE in the other, each with a note in
  // the log. "FILE" is accepted unchanged and must leave no note.
  const Case cases[] = {
      {"OLM: ALL becomes DBALL", apmZAVEKOLM, "ALL", odrDBAll,
       "Значение параметра OutDirect \"ALL\" у набора данных \"CLIENTS\" является устаревшим либо недопустимым и "
       "было считано как \"DBALL\"."},
      {"KO: every direction is FILE", apmZAVEKKO, "ALL", odrFile,
       "Значение параметра OutDirect \"ALL\" у набора данных \"CLIENTS\" является устаревшим либо недопустимым и "
       "было считано как \"FILE\"."},
      {"OLM: FILE stays", apmZAVEKOLM, "FILE", odrFile, nullptr},
  };
  TMDAppINIParams& params = AppINIRoot().Params();
  // Defaults are completed before the three overrides, so the overrides are what the reads see.
  AppINIRoot().CompleteDefaults();
  // These values differ from the formats in the file and stay set during the KO case as well. That
  // case expects the output formats to equal the input ones, which shows that the parameters count
  // in OLM mode alone.
  params.GetParamByCode(MPR_ZAVEK_OLM_DELIMFIELDS)->ValS = "#";
  params.GetParamByCode(MPR_ZAVEK_OLM_DATEFORMAT)->ValS = "yyyymmdd";
  params.GetParamByCode(MPR_ZAVEK_OLM_DTTMFORMAT)->ValS = "yyyymmddhhnnss";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh log per case, opened before the read, keeps a note from an earlier case from
    // satisfying this one.
    TCapturedLog log;
    TDatasetFixture f;
    // The mode has to be set before the read, because the direction and output formats are settled
    // while the model is built.
    f.AppParams.SetAppMode(c.mode);
    ASSERT_TRUE(f.ReadWith(";1251;0;FILE;;", std::string(";1251;0;") + c.direction + ";;")) << f.Error;
    const TMDODataset& ds = *f.Target()->Datasets().Items(0);
    EXPECT_EQ(ds.OutDirect(), c.expected);
    if (c.note) {
      EXPECT_TRUE(log.Has(c.note));
    } else {
      // Searching for the bare parameter name rules out a note with whatever wording.
      EXPECT_FALSE(log.Has("OutDirect"));
    }
    // The input formats come from the file in both modes, and the output time format follows the
    // input one in both.
    EXPECT_EQ(ds.DelimFields, "\t");
    EXPECT_EQ(ds.DateFormat, "dd.mm.yyyy");
    EXPECT_EQ(ds.TimeFormat4Out, ds.TimeFormat);
    if (c.mode == apmZAVEKOLM) {
      EXPECT_EQ(ds.DelimFields4Out, "#");
      EXPECT_EQ(ds.DateFormat4Out, "yyyymmdd");
      EXPECT_EQ(ds.DtTmFormat4Out, "yyyymmddhhnnss");
    } else {
      EXPECT_EQ(ds.DelimFields4Out, ds.DelimFields);
      EXPECT_EQ(ds.DateFormat4Out, ds.DateFormat);
      EXPECT_EQ(ds.DtTmFormat4Out, ds.DtTmFormat);
    }
  }
}

}  // namespace
}  // namespace zavek
