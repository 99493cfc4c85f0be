// The lines of the list and table sections as the writer builds them in the
// newest structure version: values, codes, escapes and the layout of blocks.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/catalog/AttributeKeys.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDOVar.h"
#include "platform/Cp1251.h"

namespace zavek {
namespace {

// The saver's lines hold CP1251 bytes while the literals here are UTF-8, so an expected row with
// Cyrillic text has to be converted before it is compared.
std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

// Versions count from 1 and the history from 0, so Version(5) is element 4. The index is not
// checked: n must be at least 1 and no more than the length of the history. The pointer leads into
// the history itself, so the caller doesn't free it.
PMDIStructVer Version(int n) { return &MDIHist().Hist()[static_cast<size_t>(n - 1)]; }

// googletest builds a new fixture for each test, so Lines() starts without rows left by another
// test. The GetSect calls return one line to compare, while the SaveSect calls write whole
// sections that are then read back through Lines() or Text().
class WriterSections : public ::testing::Test {
 protected:
  // Init binds the saver to a structure version, which decides the columns. Without it a section
  // call fails with an error, as FailuresNameTheSectionChain shows.
  WriterSections() { saver.Init(MDIHist().StructVerLast(), ""); }
  TMDSaver saver;
};

TEST_F(WriterSections, VariableLinesCarryCodesAndEscapes) {
  TMDOVars vars(nullptr);
  TMDOVar* fresh = vars.Add();  // as the model makes it
  // NPP was never set, yet the row starts with 1, the place in the list; the third variable below
  // starts with 3 in the same way. Unset codes are not uniform: the flag, the kind and the error
  // output print NONE, while the directory column stays empty.
  EXPECT_EQ(saver.GetSect_ODSMD_DS_VAR(*fresh), "1;;NONE;;;;;;;;;NONE;0;NONE");

  TMDOVar* acc = vars.Add();
  // This variable is second in the list, but an NPP set by hand wins, so its row starts with 1 and
  // not 2.
  acc->NPP = 1;
  acc->Id = "$ACC1";
  acc->FlagSetValue = fsvSetOff;
  acc->IdSprav = vsNONE;
  acc->Expression = "ACCOUNT{1, 3}";
  acc->VarKind = vkVarExpression;
  // Minus one stands for no error code and leaves column 13 empty. Zero is a value of its own and
  // is printed as 0, which the second expectation pins down.
  acc->ErrorCode = -1;
  acc->ErrorOut = veoErrorOutByTrue;
  EXPECT_EQ(saver.GetSect_ODSMD_DS_VAR(*acc), "1;$ACC1;0;;;;;;;;ACCOUNT{1, 3};1;;1");
  acc->ErrorCode = 0;
  EXPECT_EQ(saver.GetSect_ODSMD_DS_VAR(*acc), "1;$ACC1;0;;;;;;;;ACCOUNT{1, 3};1;0;1");

  // The rule of a variable takes every escape; its identifier the standard ones.
  TMDOVar* odd = vars.Add();
  // In the identifier just the semicolon gains a backslash, and the tab and slash go out raw. The
  // expression below has the same three characters, and there the slash, the semicolon and the tab
  // are all escaped.
  odd->Id = "$A;B\t/";
  odd->IdSprav = vsGLMX;
  odd->Expression = "A/B;C\t";
  odd->VarKind = vkVarMetalang;
  odd->IdFieldSprVal = "SIGN";  // a directory field left from an earlier kind is written
  EXPECT_EQ(saver.GetSect_ODSMD_DS_VAR(*odd), "3;$A\\;B\t/;NONE;GLMX;SIGN;;;;;;A\\/B\\;C\\t;2;0;NONE");

  vars.Add();
  // The fourth variable makes the count in the header 4. The same list is then passed to another
  // header function: the path changes with the function, the count comes from the list.
  EXPECT_EQ(saver.GetSect_ODSMD_DS_VARS(vars), "OLMDATASETMETADATA\\DATASET\\VARS;4");
  EXPECT_EQ(saver.GetSect_ODSMD_DS_IND_VARS(vars), "OLMDATASETMETADATA\\DATASET\\INDEXES\\INDEX\\VARS;4");
  EXPECT_EQ(saver.GetSect_OMD_ODS_VARS(TMDOVars(nullptr)), "OPERATIONSMETADATA\\OPERATIONSONDATASET\\VARS;0");
}

TEST_F(WriterSections, ConstantRuleAndMessageLines) {
  TMDOConsts consts(nullptr);
  TMDOConst* c = consts.Add();
  c->Id = "$C";
  // A new constant has neither type nor value, but both columns keep their separators, so the row
  // still has four columns.
  EXPECT_EQ(saver.GetSect_ODSMD_DS_CONST(*c), "1;$C;;");
  // In the fourth case the value holds one backslash before the semicolon and the row two, so one
  // is added and not two. In the last, the literal is a single byte of value 1, which is written
  // as a backslash and the digit 1.
  struct Case {
    enumTypeConst type;
    const char* value;
    const char* row;
  } constCases[] = {
      {tcDATE, "$NOW", "1;$C;DATE;$NOW"},
      {tcSTRING, "a;b", "1;$C;STRING;a\\;b"},
      {tcSTRING, "a/b", "1;$C;STRING;a\\/b"},
      {tcSTRING, "x\\;y", "1;$C;STRING;x\\\\;y"},
      {tcINT, "\x01", "1;$C;INT;\\1"},
  };
  for (const Case& k : constCases) {
    SCOPED_TRACE(k.row);
    c->TypeConst = k.type;
    c->CfgValue = k.value;
    EXPECT_EQ(saver.GetSect_ODSMD_DS_INST_CONST(*c), k.row);
  }

  TMDORules rules(nullptr);
  TMDORule* r = rules.Add();
  r->NPP = 1;
  r->ID = "RULE001";
  r->Expression = "A > 0";
  r->IsActive = raActiveOn;
  r->VarErrorRS = rveOFF;
  // The last two columns are IsActive and VarErrorRS, so active with the error flag off ends in
  // 1;0. The five empty columns before them belong to values the rule has not been given yet, the
  // error code among them.
  EXPECT_EQ(saver.GetSect_ODSMD_DS_RULE(*r), "1;RULE001;A > 0;;;;;;1;0");
  r->ErrorCode = 20001;
  // A list goes into one column with its items joined by a double slash, and this separator is not
  // escaped: $A and $B give $A//$B.
  r->VarIDOutList = {"$A", "$B"};
  r->ActionTrue = "STOP";
  r->ActionFalse = "RULE005";
  r->VarErrorRS = rveON;
  // A rule's expression escapes the semicolon but leaves the slash alone, unlike the expression of
  // a variable, where A/B gets a backslash before the slash.
  r->Expression = "A / B; C";
  EXPECT_EQ(saver.GetSect_OMD_ODS_RULE(*r), "1;RULE001;A / B\\; C;;20001;$A//$B;STOP;RULE005;1;1");
  EXPECT_EQ(saver.GetSect_ODSMD_DS_TAB_RULES(rules), "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\RULES;1");

  TMDOErrors errors(nullptr);
  TMDOError* e = errors.Add();
  e->NPP = 4;
  e->ErrorCode = 10004;
  e->Description = Cp("Отсутствует ИНН (КИО) клиента кредитной организации (ее филиала)");
  e->SetCriticalESD(eclContinue);
  // After the description and one empty column come the criticalities in the order ESD, ESD2, EVI,
  // EVI2, then the log levels ESD and EVI. The later expectations change some of them and show
  // which column moves.
  e->CriticalESD2 = e->CriticalEVI = e->CriticalEVI2 = eclContinue;
  e->LogLevelESD = e->LogLevelEVI = llDECISION_MAKING;
  EXPECT_EQ(saver.GetSect_ODSMD_DS_ERROR(*e),
            Cp("4;10004;Отсутствует ИНН (КИО) клиента кредитной организации (ее филиала);;1;1;1;1;1;1"));
  // An error's code of -1 is printed as it is, although the same number in a variable gives an
  // empty column.
  e->ErrorCode = -1;
  // The two kinds of "none" are written differently: an unset criticality leaves its column empty,
  // an unset log level prints NONE.
  e->SetCriticalESD(eclNONE);
  e->LogLevelEVI = llNONE;
  EXPECT_EQ(saver.GetSect_ODSMD_DS_INST_ERROR(*e),
            Cp("4;-1;Отсутствует ИНН (КИО) клиента кредитной организации (ее филиала);;;1;1;1;1;NONE"));
  // The changed criticality columns admit no "4": the information level an
  // empty one reads as goes back empty; the main columns keep their code.
  e->SetCriticalESD(eclInformation);
  // With all four set to information the columns read 4, empty, 4, empty: ESD and EVI keep the
  // code, ESD2 and EVI2 drop it.
  e->CriticalESD2 = e->CriticalEVI = e->CriticalEVI2 = eclInformation;
  EXPECT_EQ(saver.GetSect_ODSMD_DS_INST_ERROR(*e),
            Cp("4;-1;Отсутствует ИНН (КИО) клиента кредитной организации (ее филиала);;4;;4;;1;NONE"));
}

TEST_F(WriterSections, ConstantsSectionLeavesTheVirtualConstantOut) {
  TMDOConsts consts(nullptr);
  consts.Add()->Id = "$A";
  consts.Add()->Id = "$B";
  // The lookup finds $NOW although the test never added it. It must come before the save, because
  // the point is that after such a lookup the header still counts 2 and just $A and $B get rows.
  ASSERT_NE(consts.ConstByID("$NOW"), nullptr);
  saver.SaveSect_Consts(cloDataset, consts, saver.Sect(mdiSect_ODSMD_DS_CON));
  EXPECT_EQ(saver.Lines(),
            (std::vector<std::string>{"OLMDATASETMETADATA\\DATASET\\CONSTS;2", "1;$A;;", "2;$B;;"}));
}

TEST_F(WriterSections, DatasetFieldLines) {
  TMDODatasetFields fields(nullptr);
  TMDODatasetField* f = fields.Add();
  f->NPP = 1;
  f->Id = "OPEN";
  f->Name = Cp("дата открытия счета");
  f->TypeField = tfDATE;
  // False is printed as 0 in column 12, not left empty, and a new field starts with true: the
  // untouched field in OlderVersionsWriteTheirOwnColumns prints 1 there.
  f->EmptyValue = false;
  f->IgnoreInDS = efafSetOff;
  EXPECT_EQ(saver.GetSect_ODSMD_DS_FLD(*f), Cp("1;OPEN;дата открытия счета;DATE;;;;;;;;0;;;;;;;;;0"));

  // Zero is a real dimension and appears as 0 in column 6. The row above, with the dimension
  // unset, has that column empty.
  f->Dimension = 0;
  f->VariantValue = vvACCOUNT;
  f->SetLegalValue = {"A", "B"};
  // Each item is escaped, but the separator between items is not: a;b becomes a\;b, while A and B
  // become A//B.
  f->NeDopZnach = {"a;b"};
  f->EmptyValue = true;
  // The length has to be given, since a plain literal would end at the zero byte and yield an
  // empty string. The byte comes out as a backslash and the digit 0.
  f->ValIsNull = std::string(1, '\0');
  f->Maska = "a/b";
  f->IgnoreInDS = efafNONE;
  EXPECT_EQ(saver.GetSect_ODSMD_DS_FLD(*f),
            Cp("1;OPEN;дата открытия счета;DATE;;0;a\\/b;;ACCOUNT;A//B;a\\;b;1;;;\\0;;;;;;NONE"));
  EXPECT_EQ(saver.GetSect_ODSMD_DS_FLDS(fields), "OLMDATASETMETADATA\\DATASET\\FIELDS;1");
}

TEST_F(WriterSections, TableFieldAggregateAndKeyExpressionLines) {
  TMDOTableFields fields(nullptr);
  TMDOTableField* f = fields.Add();
  f->NPP = 2;
  f->Id = "SUM";
  f->Expression = "A+B";
  f->AggrExpression = "SUM(A)";
  // The aggregate expression is set on the field in all three cases, and the kind decides whether
  // it is written. Just akNONE drops it; akUNKNOWN keeps it. A type of tfNONE gives an empty
  // column, not the word NONE.
  struct Case {
    enumAggrKind kind;
    enumTypeField type;
    const char* row;
  } cases[] = {
      {akNONE, tfREAL, "2;SUM;;REAL;A+B;"},
      {akSUM, tfREAL, "2;SUM;;REAL;A+B;SUM(A)"},
      {akUNKNOWN, tfNONE, "2;SUM;;;A+B;SUM(A)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    f->AggrKind = c.kind;
    f->TypeField = c.type;
    EXPECT_EQ(saver.GetSect_ODSMD_DS_TAB_FLD(*f), c.row);
  }

  TMDOIndexKeyExpressions keys(nullptr);
  TMDOIndexKeyExpression* k = keys.Add();
  k->NPP = 1;
  k->Expression = "ACC";
  EXPECT_EQ(saver.GetSect_ODSMD_DS_IND_KEXPR(*k), "1;ACC;");
  keys.Add();
  EXPECT_EQ(saver.GetSect_ODSKOMD_DSKO_IND_KEXPRS(keys),
            "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\KEYEXPRESSIONS;2");
  TMDOTables tables(nullptr);
  tables.Add();
  tables.Add();
  // Unlike the headers of fields or variables, this one has no count, even with two tables in the
  // list. In a saved section the count stands on a line of its own, as the next test shows.
  EXPECT_EQ(saver.GetSect_ODSMD_DS_TABLES(tables), "OLMDATASETMETADATA\\DATASET\\TABLES");
}

TEST_F(WriterSections, BlocksOfTablesAndIndexes) {
  TMDOTables tables(nullptr);
  TMDOTable* bare = tables.Add();
  bare->Id = "T1";
  bare->Name = "x";
  TMDOTable* full = tables.Add();
  full->Id = "T2";
  full->Fields().Add()->Id = "F";
  full->Consts().Add()->Id = "$C";
  // A table's comment stands between its header and its row. It stays one entry in Lines() with
  // its line breaks inside, so counting entries is not the same as counting lines of text.
  full->SetCommented("# a\r\n#b\r\n#");
  // Both tables get a FIELDS header, even T1 with its count of 0, but CONSTS appears just for T2,
  // which has a constant. An empty entry closes each table's block, the last one included.
  saver.SaveSect_ODSMD_DS_TABS(tables, saver.Sect(mdiSect_ODSMD_DS_TABS));
  EXPECT_EQ(saver.Lines(), (std::vector<std::string>{
                               "OLMDATASETMETADATA\\DATASET\\TABLES",
                               "2",
                               "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE",
                               "T1;x",
                               "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\FIELDS;0",
                               "",
                               "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE",
                               "# a\r\n#b\r\n#",
                               "T2;",
                               "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\FIELDS;1",
                               "1;F;;;;",
                               "OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\CONSTS;1",
                               "1;$C;;",
                               "",
                           }));

  // A second saver is needed because Lines() of the first already holds the table blocks.
  TMDSaver idx;
  idx.Init(MDIHist().StructVerLast(), "");
  TMDOIndexes indexes(nullptr);
  TMDOIndex* index = indexes.Add();
  index->Id = "I1";
  index->Vars().Add()->Id = "$V";
  // Index blocks follow the same layout as tables: the count on its own line, KEYEXPRESSIONS
  // written even when empty, VARS following since there is a variable, and an empty entry at the
  // end.
  idx.SaveSect_Indexes(true, indexes, idx.Sect(mdiSect_ODSKOMD_DSKO_IDXS));
  EXPECT_EQ(idx.Lines(), (std::vector<std::string>{
                             "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES",
                             "1",
                             "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX",
                             "I1;",
                             "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\KEYEXPRESSIONS;0",
                             "OLMDATASETKOMETADATA\\DATASETKO\\INDEXES\\INDEX\\VARS;1",
                             "1;$V;NONE;;;;;;;;;NONE;0;NONE",
                             "",
                         }));
}

TEST_F(WriterSections, CommentsStandBeforeTheirHeaderAndRows) {
  TMDOVars vars(nullptr);
  // ecdSect comments go above the section's header and are joined into one entry with CR LF
  // between them. The ecdAttr comment of a variable goes above that variable's own row.
  vars.AddMDComments({"# a", "#b", "#"}, ecdSect);
  TMDOVar* v = vars.Add();
  v->AddMDComments({"# row"}, ecdAttr);
  saver.SaveSect_Vars(cloOperation, vars, saver.Sect(mdiSect_OMD_ODS_VAR));
  EXPECT_EQ(saver.Lines(), (std::vector<std::string>{"# a\r\n#b\r\n#", "OPERATIONSMETADATA\\OPERATIONSONDATASET\\VARS;1",
                                                     "# row", "1;;NONE;;;;;;;;;NONE;0;NONE"}));
  // Text() ends each entry with CR LF, the last one too, so three hashed lines, a header, a row
  // comment and a row make six lines.
  EXPECT_EQ(saver.Text(), "# a\r\n#b\r\n#\r\nOPERATIONSMETADATA\\OPERATIONSONDATASET\\VARS;1\r\n# row\r\n"
                          "1;;NONE;;;;;;;;;NONE;0;NONE\r\n");
}

TEST_F(WriterSections, OnlyKnownAttributesMakeColumns) {
  const TMDIAttributes& cat = MDIAttributes();
  auto attr = [&](const char* key) {
    TMDIAttrVer a;
    a.AttrInfo = cat.GetAttrInfoByKind(key);
    return a;
  };
  TMDOConsts consts(nullptr);
  TMDOConst* c = consts.Add();
  c->Id = "$C";
  // A key from another section in the middle, and the last known value empty.
  TMDIAttrVerArr row = {attr(attrKey_ODSMD_DS_CON_03), attr(attrKey_ODSMD_DS_16), attr(attrKey_ODSMD_DS_CON_05)};
  // The foreign key adds neither a value nor a separator. The last known attribute is empty but
  // still counts as a column, so the line is $C; and not $C.
  EXPECT_EQ(TMDSaver::BuildLine<TMDOConst>(row, kCfgConstSections[cloDataset].Row, *c), "$C;");
  TMDIAttrVerArr none = {attr(attrKey_ODSMD_DS_16)};
  EXPECT_EQ(TMDSaver::BuildLine<TMDOConst>(none, kCfgConstSections[cloDataset].Row, *c), "");
}

// An older version writes its own columns: the rules of version 5 have no
// identifier and no chain control, its fields no ignore flag.
TEST_F(WriterSections, OlderVersionsWriteTheirOwnColumns) {
  TMDORules rules(nullptr);
  TMDORule* r = rules.Add();
  r->ID = "RULE001";
  r->Expression = "A > 0";
  r->ErrorCode = 20001;
  r->VarIDOutList = {"$A", "$B"};
  r->IsActive = raActiveOn;
  TMDODatasetFields fields(nullptr);
  TMDODatasetField* f = fields.Add();
  f->Id = "F";
  f->IgnoreInDS = efafSetOn;
  TMDSaver v5;
  v5.Init(Version(5), "");
  // IsActive is set on the rule, yet version 5 has no column for it, so the value is dropped
  // without an error and the row ends after the variable list.
  EXPECT_EQ(v5.GetSect_ODSMD_DS_RULE(*r), "1;A > 0;;20001;$A//$B");
  // Version 5 gives 20 columns and the newest 21. The flag set above is the last value of the
  // newer row, and the other columns are the same in both.
  EXPECT_EQ(v5.GetSect_ODSMD_DS_FLD(*f), "1;F;;;;;;;;;;1;;;;;;;;");
  EXPECT_EQ(saver.GetSect_ODSMD_DS_FLD(*f), "1;F;;;;;;;;;;1;;;;;;;;;1");
}

TEST_F(WriterSections, FailuresNameTheSectionChain) {
  // Init is left out on purpose: the failure must first name the section being built and then give
  // the cause on the next line.
  TMDSaver unbound;
  EXPECT_EQ(ErrorOf([&] { unbound.GetSect_ODSMD_DS_VARS(TMDOVars(nullptr)); }),
            "Сбой формирования секции \"OLMDATASETMETADATA\\DATASET\\VARS\".\r\n"
            "Версия структуры метаданных не определена.");

  // The oldest version has no analytic tables: the missing description
  // fails inside the writer whose section it is.
  TMDSaver old;
  old.Init(Version(1), "");
  EXPECT_EQ(ErrorOf([&] { old.GetSect_ODSMD_DS_TAB_CONSTS(TMDOConsts(nullptr)); }),
            "Сбой формирования секции \"OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\CONSTS\".\r\n"
            "Секция \"OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\CONSTS\" отсутствует в выбранной версии "
            "структуры метаданных.");
  TMDOTables tables(nullptr);
  tables.Add();
  // A null description is how a section missing from the version reaches the writer, and it must
  // end in the named error.
  EXPECT_EQ(ErrorOf([&] { old.SaveSect_ODSMD_DS_TABS(tables, nullptr); }),
            "Сбой формирования секции \"OLMDATASETMETADATA\\DATASET\\TABLES\".\r\n"
            "Секция \"OLMDATASETMETADATA\\DATASET\\TABLES\" отсутствует в выбранной версии структуры метаданных.");

  // A child failing inside a block arrives wrapped by the block too.
  TMDOTable* t = tables.Items(0);
  // The constant is needed to make the writer reach the CONSTS section, which is skipped for a
  // table without constants.
  t->Consts().Add();
  TMDSaver noTabConsts;
  noTabConsts.Init(MDIHist().StructVerLast(), "");
  // The version is copied before a section is erased from it, so the shared history that other
  // tests read stays whole.
  TMDIStructVer custom = *MDIHist().StructVerLast();
  std::erase_if(custom.SectionArr,
                [](const TMDISectVer& s) { return s.SectInf->Kind == mdiSect_ODSMD_DS_TABS_TAB_CON; });
  noTabConsts.Init(&custom, "");
  // The messages run from the outermost block inwards: TABLES, then TABLE, then CONSTS, and the
  // cause last. Each writer adds its own line in front of what it caught.
  EXPECT_EQ(ErrorOf([&] { noTabConsts.SaveSect_ODSMD_DS_TABS(tables, noTabConsts.Sect(mdiSect_ODSMD_DS_TABS)); }),
            "Сбой формирования секции \"OLMDATASETMETADATA\\DATASET\\TABLES\".\r\n"
            "Сбой формирования секции \"OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\".\r\n"
            "Сбой формирования секции \"OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\CONSTS\".\r\n"
            "Секция \"OLMDATASETMETADATA\\DATASET\\TABLES\\TABLE\\CONSTS\" отсутствует в выбранной версии "
            "структуры метаданных.");
}

}  // namespace
}  // namespace zavek
