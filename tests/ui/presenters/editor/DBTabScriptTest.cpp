// The CREATE TABLE script the database tab keeps per data set: built from
// the field links, column names stepped around reserved words, and the
// check a hand-edited script passes before a CFG goes out.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "database/MDBTable.h"
#include "database/MetaDBInfo.h"
#include "project/DataSet.h"
#include "project/FieldAttribute.h"
#include "ui/presenters/editor/DBTabScript.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

// One column of a case: M is the width and N the scale. Types without a width, such as dates, pass
// zeros.
struct TScriptColumn {
  const char* Name;
  enumTypeField Type;
  int M, N;
  bool Mandatory;
};

// A data set and its load operation's links, one per column.
struct TScriptFixture {
  TMDDatasetBase DataSet;
  TMDBOperation Operation;
  TScriptFixture(const char* name, const std::vector<TScriptColumn>& columns) {
    DataSet.SetMDName(name);
    DataSet.SetMDCaption("Набор");
    for (const TScriptColumn& c : columns) {
      TMDField* f = DataSet.AddField();
      f->SetMDName(c.Name);
      f->TypeField = c.Type;
      f->WidthRecM = c.M;
      f->WidthRecN = c.N;
      // EmptyValue is set from Mandatory, and true gives "not null" in the script, the opposite of
      // what the name may suggest.
      f->AttributeDS()->EmptyValue = c.Mandatory;
      // The link is added once the field has its name, type and widths; its column name starts out
      // equal to the field's name.
      Operation.AddFieldLink(*f, c.Name);
    }
  }
  std::string Script() { return CreateTableScript(DataSet, Operation.MDBFieldLinks()); }
};

TEST(DBTabScript, BuildsOneIndentedColumnPerLink) {
  // The set DEMANDS gives a table name beginning with OS and accounts one beginning with OZ, in
  // either case of letters. The macros between @ signs stay unreplaced in the built script.
  TScriptFixture f("DEMANDS", {{"NAME", tfSTRING, 100, 0, true}, {"N", tfINT, 5, 0, false}});
  EXPECT_EQ(f.Script(),
            "create table OS_@CheckingNum@_@KORegNum@ (\r\n\t\tNAME VARCHAR(100) not null,\r\n\t\tN INT null)\r\n");
}

TEST(DBTabScript, ColumnTypesFollowTheLinks) {
  struct Case {
    TScriptColumn Column;
    const char* Definition;
  };
  // The boundaries matter here: a whole number of 17 digits is still INT, one of 18 becomes
  // NUMERIC(18), and a real of width 25 is cut down to 18 with its scale of 4 kept.
  const Case cases[] = {
      {{"A", tfINT, 17, 0, false}, "A INT null"},
      {{"A", tfINT, 18, 0, false}, "A NUMERIC(18) null"},
      {{"A", tfREAL, 25, 4, false}, "A NUMERIC(18,4) null"},
      {{"A", tfREAL, 10, 2, true}, "A NUMERIC(10,2) not null"},
      {{"A", tfDATE, 0, 0, false}, "A DATE null"},
      {{"A", tfTIME, 0, 0, false}, "A TIME null"},
      {{"A", tfDATETIME, 0, 0, false}, "A DATETIME2 null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Definition);
    TScriptFixture f("accounts", {c.Column});
    EXPECT_EQ(f.Script(), std::string("create table OZ_@CheckingNum@_@KORegNum@ (\r\n\t\t") + c.Definition + ")\r\n");
    // Every built script passes the check, date-time columns included.
    TMDBTable table;
    table.SetCreateSQL(f.Script());
    // The parameters give a value to each macro of the table name, which the check puts in before
    // it looks at the script.
    EXPECT_NO_THROW(CheckCreateTableScript(table, "CheckingNum=1;KORegNum=2"));
  }
}

TEST(DBTabScript, RefusesWhatCannotBecomeAColumn) {
  struct Case {
    const char* DataSet;
    TScriptColumn Column;
    const char* Cause;
  };
  // Three sources of refusal: a field without a type, a column name with a space, and a data set
  // name that cannot be part of a table name. The first message names the table by its caption,
  // "Набор".
  const Case cases[] = {
      {"DS", {"A", tfNONE, 0, 0, false}, "Тип данных для поля A таблицы Набор не поддерживается."},
      {"DS", {"A B", tfINT, 1, 0, false}, "\"A B\""},
      {"DS;drop", {"A", tfINT, 1, 0, false}, "DS;drop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Cause);
    TScriptFixture f(c.DataSet, {c.Column});
    try {
      f.Script();
      // Reached only if nothing was thrown. It records a failure without throwing, so the handler
      // below cannot hide it.
      ADD_FAILURE() << "built";
    } catch (const Exception& e) {
      const std::string text = e.what();
      // rfind with position 0 can match only at the very start, so this tests the prefix that
      // comes before the cause.
      EXPECT_EQ(text.rfind("Ошибка в CreateSQLText.\r\n", 0), 0u) << text;
      EXPECT_NE(text.find(c.Cause), std::string::npos) << text;
    }
  }
  TScriptFixture none("DS", {});
  // A set without links is no error: it gives an empty script.
  EXPECT_EQ(none.Script(), "");
}

TEST(DBTabScript, ReservedWordsAreSteppedAroundInAnyCase) {
  struct Case {
    const char* In;
    const char* Out;
  };
  // The letter D is appended and the case of the rest is kept. Words that are not reserved, OPEND
  // among them, come back unchanged, so applying the function again to a result does nothing.
  for (const Case& c : {Case{"ORDER", "ORDERD"}, Case{"order", "orderD"}, Case{"Group", "GroupD"},
                        Case{"ACCOUNT", "ACCOUNT"}, Case{"OPEND", "OPEND"}}) {
    EXPECT_EQ(ReplacereserverWord(c.In), c.Out) << c.In;
    EXPECT_FALSE(IsSQLReservedWord(ReplacereserverWord(c.In)));
  }
  EXPECT_TRUE(IsSQLReservedWord("select"));
  EXPECT_TRUE(IsSQLReservedWord("WITHIN"));
  // The renamed column of a lower-case reserved word passes the check.
  TScriptFixture f("DS", {{"order", tfINT, 1, 0, false}});
  // Only the link's column is renamed; the field of the set is still called "order". The script
  // takes its column names from the links.
  f.Operation.MDBFieldLinks().GetItem(0)->TableFieldId = ReplacereserverWord("order");
  TMDBTable table;
  table.SetCreateSQL(f.Script());
  EXPECT_NO_THROW(CheckCreateTableScript(table, ""));
}

TEST(DBTabScript, TheCheckAcceptsOrRefusesScripts) {
  // Verdicts are read from the beginning of the message. kPattern means the statement as a whole
  // has the wrong form, kColumn that one column is at fault. kWords stands for any other message;
  // no case expects it, so such a message fails the test and is printed.
  constexpr int kPasses = 0, kPattern = 1, kColumn = 2, kWords = 3;
  struct Case {
    const char* Script;
    int Verdict;
  };
  // Pairs at the limits show the ranges: precision 38 passes and 39 does not, TIME(7) passes and
  // TIME(8) does not, a scale of 5 exceeds a precision of 2, and a length of 0 is refused. A
  // one-letter table name or an unknown type already fails the pattern, while a reserved word as a
  // column name is a column error.
  const Case cases[] = {
      {"create table T_@CheckingNum@ (A INT null, D DATE not null)", kPasses},
      {"CREATE TABLE TT (A VARCHAR null)\r\n", kPasses},
      {"CREATE TABLE TT (A DECIMAL(38,2) null)", kPasses},
      {"CREATE TABLE TT (A TIME(7) null)", kPasses},
      {"CREATE TABLE TT (A DATETIME null)", kPasses},
      {"CREATE TABLE T (A INT null)", kPattern},
      {"CREATE TABLE TT (A INT null) go", kPattern},
      {"CREATE TABLE TT (A TIMESTAMP null)", kPattern},
      {"CREATE TABLE TT (A VARCHAR(0) null)", kColumn},
      {"CREATE TABLE TT (A DECIMAL(39,2) null)", kColumn},
      {"CREATE TABLE TT (A DECIMAL(2,5) null)", kColumn},
      {"CREATE TABLE TT (A TIME(8) null)", kColumn},
      {"CREATE TABLE TT (ORDER VARCHAR(5) null)", kColumn},
      {"CREATE TABLE TT (select VARCHAR(5) null)", kColumn},
      {"CREATE TABLE TT (A VARCHAR(5) not null, B INT null)", kPasses},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    TMDBTable table;
    table.SetCreateSQL(c.Script);
    try {
      CheckCreateTableScript(table, "CheckingNum=0000001");
      // A script that gets here was accepted, so its case must say kPasses.
      EXPECT_EQ(c.Verdict, kPasses);
    } catch (const EScriptCheckException& e) {
      const std::string text = e.what();
      const int got = text.rfind("Некорректный синтаксис в скрипте", 0) == 0              ? kPattern
                      : text.rfind("Некорректный синтаксис или недопустимое имя", 0) == 0 ? kColumn
                                                                                           : kWords;
      EXPECT_EQ(got, c.Verdict) << text;
    }
  }
  TMDBTable named;
  // The trailing x breaks the pattern. The message must name the table with its macro replaced,
  // T_0000001, not as it was written.
  named.SetCreateSQL("create table T_@CheckingNum@ (A INT null) x");
  try {
    CheckCreateTableScript(named, "CheckingNum=0000001");
    ADD_FAILURE();
  } catch (const EScriptCheckException& e) {
    EXPECT_STREQ(e.what(), "Некорректный синтаксис в скрипте создания таблицы \"T_0000001\"");
  }
}

}  // namespace
}  // namespace zavek
