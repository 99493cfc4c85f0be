/*
 * Runs the XML header reader over headers built in memory and compares what it leaves behind: the
 * node tree, the path dictionary, the table tag's details, the findings and the skip messages.
 * Start passes a block to the inner reader and turns a skip exception into text; the accessors
 * then inspect that reader's state. The derived fixture switches the data type to electronic
 * documents, which brings in the strict pre-check and the tag checks. The service tag list is
 * process-wide, so that fixture resets it around its tests. The last test works one level up,
 * handing the table tag on to a parser.
 */
#include <gtest/gtest.h>

#include "HeaderFakes.h"
#include "TestSupport.h"
#include "parsing/ControlTag.h"
#include "datafiles/ESDFileName.h"
#include "datafiles/XMLServiceNames.h"
#include "headers/ReadHeader.h"
#include "platform/Cp1251.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"

namespace zavek {
namespace {

using testing::FindingLines;
using testing::TFakeAgent;
using testing::THeaderDataSet;
using testing::THeaderOperation;

// The base name f.xml equals the file attribute that THeaderText writes by default, so the
// file-name comparison has nothing to report. Its lack of underscores makes it a name of the first
// kind.
constexpr const char* kFile = "/data/in/f.xml";

// A header of the first kind: declaration, TRANSPORT, THEADER with the given
// attributes and the three service elements, then TABLE and two rows.
struct THeaderText {
  std::string Decl = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>";
  // The defaults pass the tag checks; a test spoils single fields to provoke single findings. The
  // file value has to follow the base name given to Start, and the comparison is case-sensitive.
  std::string TheaderAttrs = "date=\"01.02.2020\" time=\"10:20:30\" nmbbank=\"1234/56/7\" vsp=\"x\" file=\"f.xml\"";
  std::string Bank = "044525000", PLDate = "01.01.2020", PBDate = "31.01.2020";
  std::string Table = "<TABLE len=\"10\" nRec=\"2\">";
  std::string Text() const {
    // The len of THEADER counts everything between its opening and closing tags, line breaks
    // included. With the defaults that is 24 for Bank, 29 for PLDate, 29 for PBDate and 2 for the
    // last line break, so len is 84. Computing it here keeps it right when a test changes a value.
    const std::string content = "\r\n<Bank>" + Bank + "</Bank>\r\n<PLDate>" + PLDate + "</PLDate>\r\n<PBDate>" + PBDate +
                                "</PBDate>\r\n";
    return Decl + "\r\n<TRANSPORT verspo=\"1.0\">\r\n<THEADER len=\"" + std::to_string(content.size()) + "\" " +
           TheaderAttrs + ">" + content + "</THEADER>\r\n" + Table + "\r\n<REC RecID=\"1\">a</REC>\r\n</TABLE>\r\n" +
           "</TRANSPORT>\r\n";
  }
};

// One reader serves all Start calls of a test, as it would a series of files, so state that
// survives from one file to the next is visible here. Findings pile up in the agent as well: a
// test that loops over cases and compares findings has to clear them first.
class XMLHeaderReaderTest : public ::testing::Test {
 protected:
  // The tag that ends the header and the tag that begins a row. Tests with another table name
  // overwrite TableTagName before they call Start.
  XMLHeaderReaderTest() { setting = {"TABLE", "REC"}; }

  // Start over the text; the message of a skip, else "".
  std::string Start(const std::string& Text, const char* FileName = kFile) {
    // A member holds the text so that a test can look up positions in it after the call, or
    // release it to prove that the tree does not depend on it.
    buffer = Text;
    // As the file's header reader does before each file: the first line is 1.
    r().fCounterRowNum = 0;
    r().fStateNL = stnlYes;
    // Only a skip becomes a return value; another exception escapes and fails the test. The prefix
    // matters because a skip can have an empty message: it then returns "skip: ", which still
    // differs from the "" of a normal return.
    try {
      result = r().Start(buffer.data(), static_cast<int32_t>(buffer.size()), FileName, &setting, &hdr, actualPage);
    } catch (const EExceptionSkipBlock& e) {
      result = false;
      return std::string("skip: ") + e.what();
    }
    return "";
  }
  // Start, the tree and the table tag accessors belong to the inner reader; ReadEnd is called on
  // the outer object.
  TMDXMLHeaderReader& r() { return reader.Reader(); }
  std::string Dict(const char* Key) const {
    const char* v = hdr.GetDictKeyVal(Key, 0);
    return v ? v : "<none>";
  }

  // The reader is built from the addresses of these four objects, so they must stay declared
  // before it: members are constructed in this order and destroyed in reverse.
  TFakeAgent agent;
  THeaderOperation oper;
  THeaderDataSet ds;
  THeaderSessionInfo session;
  TXMLHeaderReader reader{&session, &oper, &ds, &agent};
  THeaderFileSetting setting;
  TMDEFileInfoHDR hdr;
  std::string buffer;
  // The code page the file's byte-order mark gave, if any.
  enumPageCode actualPage = pcUNKNOWN;
  // What the last Start returned, or false after a skip. False alone does not mean a skip, since a
  // header that was not found also gives false with an empty message.
  bool result = false;
  TCapturedLog log;
};

TEST_F(XMLHeaderReaderTest, ReadsTheHeadUpToTheTableIntoTreeAndDictionary) {
  const std::string text = THeaderText().Text();
  ASSERT_EQ(Start(text), "");
  EXPECT_TRUE(result);
  EXPECT_TRUE(r().HeaderEnd());
  const size_t table = text.find("<TABLE");
  const size_t gt = text.find('>', table);
  // Reading resumes one past the closing bracket of the table tag, so the line break before the
  // first row still belongs to what follows.
  EXPECT_EQ(r().HeaderOffset(), static_cast<int32_t>(gt) + 1);
  EXPECT_TRUE(r().TableTagExists());
  EXPECT_EQ(r().TableTagAttrLen(), "10");
  EXPECT_EQ(r().TableTagAttrNRec(), "2");
  // The table start is the index of the bracket itself, one less than the header offset.
  EXPECT_EQ(r().TableTagTableStart(), static_cast<int32_t>(gt));
  EXPECT_EQ(r().TableTagRecNum(), 8);
  EXPECT_EQ(Dict("/TRANSPORT/@verspo"), "1.0");
  EXPECT_EQ(Dict("/TRANSPORT/THEADER/@nmbbank"), "1234/56/7");
  EXPECT_EQ(Dict("/TRANSPORT/THEADER/Bank"), "044525000");
  EXPECT_EQ(Dict("/TRANSPORT/THEADER"), "");  // a container's entry is empty
  // The path hangs off TRANSPORT and not THEADER, because THEADER was closed before the table
  // opened.
  EXPECT_EQ(hdr.HeaderRecPath(), "/TRANSPORT/TABLE");
  EXPECT_TRUE(r().HeaderIsValid());
  // The first row element stops the reading; it never enters the tree.
  EXPECT_EQ(r().FindNode("REC", false), nullptr);
  // Outside electronic documents the tag checks do nothing.
  EXPECT_TRUE(agent.Findings.empty());
}

TEST_F(XMLHeaderReaderTest, TreeLookupsSkipClosingTagNodes) {
    // A table without attributes: the header is not valid, so the repeated
  // element is not a finding here.
  ASSERT_EQ(Start("<a><b x=' 1 '>t</b></a><b  y=\"2\"/><TABLE>"), "");
  // Names match without regard to case, and the flag picks the last match instead of the first.
  // The two b elements differ in depth and attributes, so each result can be told apart.
  const TXMLNode* first = r().FindNode("B", false);
  const TXMLNode* last = r().FindNode("b", true);
  ASSERT_TRUE(first && last);
  EXPECT_NE(first, last);
  EXPECT_EQ(r().GetNodeText(*first), "t");
  std::string v;
  EXPECT_TRUE(r().FindAttrValue("x", *first, v));
  EXPECT_EQ(v, " 1 ");  // as written
  EXPECT_TRUE(r().FindAttrValue("Y", *last, v));
  EXPECT_EQ(v, "2");
  EXPECT_FALSE(r().FindAttrValue("z", *first, v));
  EXPECT_EQ(r().FindNode("", false), nullptr);
  EXPECT_EQ(Dict("/a/b"), "t");
  EXPECT_EQ(Dict("/a/b/@x"), " 1 ");
  EXPECT_EQ(Dict("/a"), "");
  // The second b is keyed from the root: closing b and a has taken both names off the current
  // path.
  EXPECT_EQ(Dict("/b/@y"), "2");
}

// The configured row tag is REC, yet RECORD ends the header too, because the comparison covers
// only the beginning of the name. X does not begin that way and enters the tree as an ordinary
// node.
TEST_F(XMLHeaderReaderTest, RowTagStopsAtTheFirstNameThatBeginsLikeIt) {
  ASSERT_EQ(Start("<TABLE len='1' nRec='1'>\r\n<X/>\r\n<RECORD a='1'>"), "");
  EXPECT_TRUE(result);
  EXPECT_EQ(r().Tree().Nodes.size(), 2u);  // TABLE and X
  // The offset stays right behind the X element, two characters before the row because of the line
  // break.
  EXPECT_EQ(r().HeaderOffset(), static_cast<int32_t>(buffer.find("<RECORD")) - 2);
}

TEST_F(XMLHeaderReaderTest, HeadersWithoutTableOrTagsAreNotRead) {
  // The third text does contain a complete table tag, but 100000 blanks stand before it and the
  // reader gives up without reaching it. All three cases end quietly, with a false result and no
  // skip.
  for (const std::string& text : {std::string("no tags at all"), std::string("<a><b>x</b></a>"),
                                 "<a>" + std::string(100000, ' ') + "<TABLE len='1' nRec='1'>"}) {
    EXPECT_EQ(Start(text), "");
    EXPECT_FALSE(result);
    EXPECT_FALSE(r().HeaderEnd());
    EXPECT_FALSE(r().TableTagExists());
  }
}

// A table named TABLE needs both len and nRec, while one configured under another name passes with
// len alone.
TEST_F(XMLHeaderReaderTest, HeaderValidityNeedsTheTableAttributes) {
  struct Case {
    const char* table;
    const char* tag;
    bool valid;
  } cases[] = {{"<TABLE len='1' nRec='1'>", "TABLE", true},
               {"<TABLE len='1'>", "TABLE", false},
               {"<ROWS len='1'>", "ROWS", true},
               {"<ROWS>", "ROWS", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    setting.TableTagName = c.tag;
    ASSERT_EQ(Start(std::string("<?xml version='1'?>") + c.table), "");
    EXPECT_EQ(r().HeaderIsValid(), c.valid);
  }
  // The tree still comes from the last case, a ROWS tag without attributes, which was just judged
  // invalid. Changing the data type alone flips the answer, so validity is worked out at the time
  // of the call.
  oper.DataType = todESDasESD;  // always valid for electronic documents
  EXPECT_TRUE(r().HeaderIsValid());
}

// The limit is exclusive: a value of 8001 characters is read, one of 8002 is refused, and the
// message names 8002 as the size exceeded.
TEST_F(XMLHeaderReaderTest, AttributeValuesAreBoundedBelowTheFragmentSize) {
  EXPECT_EQ(Start("<a v=\"" + std::string(8001, 'x') + "\"/><TABLE len='1' nRec='1'>"), "");
  EXPECT_TRUE(result);
  EXPECT_EQ(Start("<a v=\"" + std::string(8002, 'x') + "\"/><TABLE len='1' nRec='1'>"),
            "skip: Ошибка в TMDXMLHeaderReader.BNFXMLTree().\r\n"
            "Превышен допустимый размер фрагмента заголовка (8002). Проверьте данные и настройки имен тегов.");
  // The nodes read before the refusal outlive the block.
  buffer = std::string();
  // Dropping the block makes a node that still pointed into it read freed memory, which the
  // lookups below would then run into.
  buffer.shrink_to_fit();
  ASSERT_NE(r().FindNode("a", false), nullptr);
  EXPECT_EQ(r().GetAttrName(*r().FindNode("a", false), 0), "v");
}

TEST_F(XMLHeaderReaderTest, RepeatedElementsAndAttributesSkipTheFile) {
  const std::string text =
      "<?xml version='1.0'?>\r\n<TRANSPORT>\r\n<THEADER a='1' b='2' a='3' a='4'>\r\n</THEADER>\r\n<X/>\r\n\r\n"
      "<THEADER/>\r\n<TABLE len='1' nRec='1'>";
  // This skip has no message of its own; the findings carry the explanation.
  EXPECT_EQ(Start(text), "skip: ");
  // Attribute a occurs three times but yields one finding, which gives the element and its line.
  // The element finding comes after it and lists both lines.
  EXPECT_EQ(FindingLines(agent),
            (std::vector<std::string>{"609 dm: THEADER(3)|a|%s", "608 dm crit: THEADER|3, 7|%s"}));
  // The map holds the line of an element, here 5 for X, and is filled although the file is
  // skipped.
  EXPECT_EQ(hdr.GetMapKeyVal("X"), 5);
}

TEST_F(XMLHeaderReaderTest, ReadEndContinuesTheTreeBehindTheTable) {
  ASSERT_EQ(Start("<?xml version='1.0'?>\r\n<TABLE len='1' nRec='1'>\r\n<REC>"), "");
  buffer = std::string();  // the first block is gone before the end is read
  buffer.shrink_to_fit();
  std::string tail = "</TABLE>\r\n<FOOTER n='1'>x</FOOTER>\r\n";
  EXPECT_TRUE(reader.ReadEnd(tail.data(), static_cast<int32_t>(tail.size())));
  const TXMLNode* footer = r().FindNode("FOOTER", false);
  ASSERT_NE(footer, nullptr);
  // Overwriting the tail in place shows that the footer's text was copied: a node pointing into
  // the tail would now read as a hash sign.
  tail.assign(tail.size(), '#');
  EXPECT_EQ(r().GetNodeText(*footer), "x");
  EXPECT_EQ(r().GetNodeName(*r().FindNode("TABLE", false)), "TABLE");
}

// ---- Electronic documents: the pre-check, the masked header, the tag checks.

class ESDHeaderTest : public XMLHeaderReaderTest {
 protected:
  ESDHeaderTest() {
    oper.DataType = todESDasESD;
    ServiceTagsInit();
  }
  // The reset sits in the destructor so that it runs even when a failed assertion leaves the test
  // early. Otherwise a tag added by one test would be accepted in the next.
  ~ESDHeaderTest() override { ServiceTagsInit(); }
  const TMDEFileInfoHDR& Info() { return ds.File.FileInfoHDR(); }
};

TEST_F(ESDHeaderTest, AWellFormedHeaderPassesAndFillsTheHeaderInformation) {
  session.FNeedFillSessionInfoByXML = true;
  // The data set is given the address of this string, so it has to outlive the Start call that
  // fills it.
  std::string interval;
  ds.File.Attrs()->SetPCheckInterval(&interval);
  ASSERT_EQ(Start(THeaderText().Text()), "");
  EXPECT_TRUE(result);
  EXPECT_EQ(FindingLines(agent), std::vector<std::string>{});
  EXPECT_EQ(Info().FDate, "01.02.2020");
  EXPECT_EQ(Info().FTime, "10:20:30");
  // The bank number is split at its first slash only: 1234/56/7 gives 1234 and 56/7. The session
  // receives the same parts because its fill flag is set above.
  EXPECT_EQ(Info().FBankRegN, "1234");
  EXPECT_EQ(Info().FBankFilN, "56/7");
  EXPECT_EQ(session.FKORegN, "1234");
  EXPECT_EQ(session.FFilNumb, "56/7");
  EXPECT_EQ(Info().FBank, "044525000");
  // PBDate is written first and PLDate second; the differing defaults would expose a swap.
  EXPECT_EQ(interval, "31.01.2020-01.01.2020");
  EXPECT_EQ(ds.File.FCounterSTParamLenAll, 1);
}

// The pre-check is stricter than the tree reader, which takes unknown and nested tags in the tests
// above. Here the opening name must be a service name, its closing tag must match apart from case,
// and an element inside Bank or a self-closed Bank is refused. Comments are allowed if they end
// within the block.
TEST_F(ESDHeaderTest, PreCheckRefusesWhatTheStrictSyntaxForbids) {
  const std::string decl = "<?xml version=\"1.0\"?>\r\n";
  struct Case {
    std::string body;
    const char* reason;  // "" = passes
  } cases[] = {
      {"<THEADER a='1'>\r\n<Bank>1</Bank>\r\n<!-- note -->\r\n</THEADER>\r\n<TABLE len='1' nRec='1'>", ""},
      {"<THEADER a='1'>\r\n<BANK>1</bank>\r\n</theader>\r\n<TABLE len='1' nRec='1'>", ""},
      {"<FOO a='1'>\r\n</FOO>\r\n<TABLE len='1' nRec='1'>", "Имя открывающего тега недопустимо."},
      {"<THEADER a='1'>\r\n<Bank><B>1</B></Bank>\r\n</THEADER>",
       "Имя закрывающего тега недопустимо, либо не совпадает с именем открывающего."},
      {"<THEADER a='1'>\r\n<Bank/>\r\n</THEADER>",
       "Имя закрывающего тега-контейнера недопустимо, либо не совпадает с именем открывающего."},
      {"<THEADER a='1'>\r\n<!-- open", "Прочитан весь буфер, но конец комментария не найден."},
      {"<THEADER a='1'>\r\n<Bank>1</Bank>\r\n", "Выход за границу буфера при разборе заголовка."},
      {"<THEADER a='1'>" + std::string(9000, ' ') + "</THEADER>", "Превышение максимальной длины строки."},
  };
  for (const Case& c : cases) {
    // The cut keeps the case with 9000 blanks from flooding the failure output.
    SCOPED_TRACE(c.body.substr(0, 60));
    const std::string skip = Start(decl + c.body);
    if (*c.reason == 0) {
      EXPECT_EQ(skip, "");
    } else {
      EXPECT_EQ(skip, std::string("skip: Неверный заголовок файла: \"/data/in/f.xml\". Контроль заголовка процедурой "
                                  "CheckHeader() не пройден.\r\nПричина: ") +
                          c.reason);
    }
  }
}

TEST_F(ESDHeaderTest, PreCheckAcceptsAddedServiceTagsAndReportsBlanksBeforeTheEnd) {
  // Adding returns false for a name already listed, compared without regard to case, and true for
  // a new one. Without the second call the pre-check would refuse the ROWS tag.
  EXPECT_FALSE(ServiceTagAdd("theader"));
  EXPECT_TRUE(ServiceTagAdd("ROWS"));
  setting.TableTagName = "ROWS";
  ASSERT_EQ(Start("<?xml version=\"1.0\"?>\r\n<THEADER a='1'>\r\n<Bank >1</Bank >\r\n</THEADER>\r\n<ROWS n='1'>"), "");
  EXPECT_EQ(FindingLines(agent)[0],
            "611 dm: Состав и структура строк электронного документа (информации) не соответствуют установленным "
            "требованиям (открывающий тэг:Bank, строка:3 - убраны завершающие пробелы).||");
  EXPECT_EQ(FindingLines(agent)[1].substr(0, 130),
            std::string("611 dm: Состав и структура строк электронного документа (информации) не соответствуют "
                        "установленным требованиям (закрывающий тэг:Bank")
                .substr(0, 130));
  // The reset drops added names and brings back the 14 built-in ones.
  ServiceTagsInit();
  EXPECT_EQ(ServiceTagCount(), 14u);
  EXPECT_FALSE(IsServiceTag("ROWS"));
}

TEST_F(ESDHeaderTest, MaskedHeaderKeepsServiceNamesAndMasksData) {
  // The reader is given windows-1251 text, where a Cyrillic letter is a single byte, so the masked
  // text keeps the length of every word.
  const std::string in = Utf8ToCp1251(
      "lead <THEADER date=\"01.02.2020\" vsp=\"Иванов\" version=\"1.2\" empty=\"\" foo=\"ab1\">\r\n"
      "<Zed>Текст 12</Zed><!-- as is -->\r\n</THEADER>");
  const std::string out = Cp1251ToUtf8(r().ChangeSourceHeaderXML(in.data(), static_cast<int32_t>(in.size())));
  // Digits become 0, Latin letters z and Cyrillic letters д, with capitals kept: ab1 turns into
  // zz0. Names outside the service lists are masked too, so foo becomes zzz and Zed becomes Zzz.
  // The version value, the comment and the text before THEADER pass unchanged.
  EXPECT_EQ(out,
            "lead <THEADER date=\"00.00.0000\" vsp=\"Дддддд\" version=\"1.2\" zzzzz=\"\" zzz=\"zz0\">\r\n"
            "<Zzz>Ддддд 00</Zzz><!-- as is -->\r\n</THEADER>");
  // An empty block gives a fixed explanation instead of an empty string.
  EXPECT_EQ(Cp1251ToUtf8(r().ChangeSourceHeaderXML(in.data(), 0)),
            "Не определена. Возможно, находится в другом блоке данных, либо отсутствует.");
}

TEST_F(ESDHeaderTest, ARefusedHeaderElementSkipsTheFile) {
  EXPECT_EQ(Start("<?xml version=\"1.0\"?>\r\n<FOO a='1'>\r\n</FOO>\r\n<TABLE len='1' nRec='1'>", "/data/in/x.xml"),
            "skip: Неверный заголовок файла: \"/data/in/x.xml\". Контроль заголовка процедурой CheckHeader() не "
            "пройден.\r\nПричина: Имя открывающего тега недопустимо.");
}

TEST_F(ESDHeaderTest, TagChecksCollectMalformedValuesAndReportThem) {
  THeaderText h;
  h.Decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  h.TheaderAttrs = "date=\"31.02.2024\" time=\"25:00\" nmbbank=\"1234\" vsp=\"x\" file=\"F.xml\"";
  h.PLDate = "31.02.2024";
  h.Bank = "";
  // Critical findings from the tag checks do not skip the file; reading goes on and the caller
  // sees a normal return.
  ASSERT_EQ(Start(h.Text()), "");
  EXPECT_EQ(Info().FBankRegN, "1234");
  // Without a slash the whole value is the first part and the second stays empty; this is not
  // reported as a format error.
  EXPECT_EQ(Info().FBankFilN, "");
  EXPECT_EQ(Info().FPLDate, "");
  // A date that does not exist in the calendar, such as 31.02.2024, is reported and leaves its
  // field empty.
  EXPECT_EQ(Info().FDate, "");
  // The encoding and file name mismatches are reported first. Malformed attributes, absent or
  // empty elements and malformed elements are each collected into one list, and those three
  // findings follow. An empty Bank counts as a missing value and not as a malformed one.
  EXPECT_EQ(FindingLines(agent),
            (std::vector<std::string>{
                "536 dm crit: Указанные в расшифровке (описании форматов) и в служебном параметре 'encoding' "
                "электронного документа (информации) кодировки (кодовые страницы) для представления электронного "
                "документа не идентичны: \"1251\" (по расшифровке), \"UTF-8\" (по документу).||?XML(%s)",
                "537 dm crit: Действительное имя файла электронного документа (информации) и указанное в служебном "
                "параметре 'file' электронного документа (информации) не идентичны: \"f.xml\" (действительное имя "
                "файла), \"F.xml\" (по документу).||THEADER(%s)",
                "535 dm crit: Требования к форматам значений служебных параметров электронного документа "
                "(информации) не соблюдены в полном объеме (для параметров: \"encoding = UTF-8\",\"THEADER(3) "
                "date=31.02.2024\",\"THEADER(3) time=25:00\").||%s",
                "538 dm crit: Требования к составу элементов данных заголовка электронного документа (информации) и "
                "(или) наличию их значений не соблюдены в полном объеме (для элементов: Bank).||%s",
                "539 dm crit: Требования к форматам значений элементов данных заголовка электронного документа "
                "(информации) не соблюдены в полном объеме (для элементов: PLDate).||%s"}));
}

// "UTF-16" names no byte order: a document so declared begins with the
// byte-order mark, and the mark decides which of the two pages it is.
TEST_F(ESDHeaderTest, EncodingUtf16TakesTheByteOrderOfTheMark) {
  // A plain UTF-16 passes only if the mark's page equals the declared one. With little-endian
  // declared and a big-endian mark it is reported, and the finding names the declared page, 1200.
  // UTF-16LE spells out the order itself and passes with the matching page.
  struct Case {
    enumPageCode declared, marked;
    const char* encoding;
    const char* expected;  // the code page the finding names; "" = none
  } cases[] = {{pcUTF16LE, pcUTF16LE, "UTF-16", ""},
               {pcUTF16LE, pcUTF16LE, "utf-16", ""},
               {pcUTF16LE, pcUTF16LE, "UTF-16LE", ""},
               {pcUTF16LE, pcUTF16BE, "UTF-16", "1200"},
               {pcWIN1251, pcWIN1251, "UTF-16", "1251"},
               {pcUTF16LE, pcUTF16LE, "UTF-8", "1200"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.encoding) + " in " + std::string(enumPageCodeInfos[c.marked].Code));
    agent.Findings.clear();
    ds.PageCode = c.declared;
    actualPage = c.marked;
    THeaderText h;
    h.Decl = std::string("<?xml version=\"1.0\" encoding=\"") + c.encoding + "\"?>";
    ASSERT_EQ(Start(h.Text()), "");
    std::vector<std::string> expected;
    // A mismatch gives two findings: the comparison of the code pages and the list of malformed
    // parameters. The doubled percent sign leaves a literal %s in the expected text, as the agent
    // records it.
    if (*c.expected)
      expected = {StrFormat("536 dm crit: Указанные в расшифровке (описании форматов) и в служебном параметре "
                            "'encoding' электронного документа (информации) кодировки (кодовые страницы) для "
                            "представления электронного документа не идентичны: \"%s\" (по расшифровке), \"%s\" (по "
                            "документу).||?XML(%%s)",
                            c.expected, c.encoding),
                  StrFormat("535 dm crit: Требования к форматам значений служебных параметров электронного "
                            "документа (информации) не соблюдены в полном объеме (для параметров: \"encoding = "
                            "%s\").||%%s",
                            c.encoding)};
    EXPECT_EQ(FindingLines(agent), expected);
    ServiceTagsInit();
  }
}

// The content is 76 characters long, so $4C and a leading blank before 76 are both accepted. A
// trailing blank, letters or a negative number give finding 546, while a readable but different
// length gives 549 with the actual and the stated value.
TEST_F(ESDHeaderTest, LengthOfTheHeaderElementIsCheckedAsAnInteger) {
  const std::string content = "\r\n<Bank>1</Bank>\r\n<PLDate>01.01.2020</PLDate>\r\n<PBDate>01.01.2020</PBDate>\r\n";
  const std::string size = std::to_string(content.size());
  struct Case {
    std::string len;
    std::string finding;  // "" = none
  } cases[] = {{StrFormat("$%X", static_cast<unsigned>(content.size())), ""},
               {" " + size, ""},
               {size + " ", "546 dm crit: ||THEADER(%s)"},
               {"abc", "546 dm crit: ||THEADER(%s)"},
               {"-9999", "546 dm crit: ||THEADER(%s)"},
               {"5", "549 dm crit: " + size + "|5|THEADER(%s)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    agent.Findings.clear();
    const std::string text = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT verspo=\"1\">\r\n"
                             "<THEADER len=\"" + c.len + "\" date=\"01.02.2020\" time=\"10:20:30\" "
                             "nmbbank=\"1\" vsp=\"x\" file=\"f.xml\">" + content + "</THEADER>\r\n<TABLE len='1' nRec='1'>";
    ASSERT_EQ(Start(text), "");
    EXPECT_EQ(FindingLines(agent), c.finding.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.finding});
  }
}

// A dollar sign, 0x or X introduces hexadecimal digits, which may fill all 32 bits: $FFFFFFFF
// reads as -1, and one digit more is refused. Decimal text must fit the signed range, so
// 2147483648 fails while -2147483648 reads. Leading blanks are skipped, trailing ones are an
// error, and a sign or prefix without digits does not read.
TEST_F(ESDHeaderTest, ServiceIntegersReadAsTheHeaderWritesThem) {
  struct Case {
    const char* text;
    bool reads;
    int32_t value;
  } cases[] = {{"$1F", true, 31},          {" 12", true, 12},          {"12 ", false, 0},
               {"0x10", true, 16},         {"X7fffffff", true, INT32_MAX}, {"$FFFFFFFF", true, -1},
               {"$100000000", false, 0},   {"2147483648", false, 0},   {"-2147483648", true, INT32_MIN},
               {"+7", true, 7},            {"", false, 0},             {"-", false, 0},
               {"1a", false, 0},           {"$", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int32_t v = 0;
    EXPECT_EQ(ReadHeaderInt(c.text, v), c.reads);
    // The value is compared only after a successful read; nothing is demanded of it after a
    // refusal.
    if (c.reads) {
      EXPECT_EQ(v, c.value);
    }
  }
}

// Declaration, TRANSPORT and TABLE: three nodes, so only the declaration is
// checked by position; the service elements are still looked up by name.
TEST_F(ESDHeaderTest, ShortTreesMissTheirElementsByPosition) {
  ASSERT_EQ(Start("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n<TRANSPORT verspo='1'>\r\n</TRANSPORT>"
                  "<TABLE len='1' nRec='1'>"),
            "");
  EXPECT_EQ(r().fListElementContentError,
            (std::vector<std::string>{"TRANSPORT", "THEADER", "Bank", "PLDate", "PBDate"}));
}

TEST_F(ESDHeaderTest, SecondKindIsChosenByFileNameAndKeepsTheEditionBetweenFiles) {
  // The seven underscores in the base name select the second kind, whose header uses dcm,
  // RSHEADER, B, PB and PE. The file attribute in the text below repeats this base name.
  const std::string name = "/in/ABC_0001_0002_F20240101_L20240131_C20240201_0001_X1.xml";
  auto text = [](const char* decl, const char* id) {
    return std::string("<?xml version=\"1.0\" ") + decl + " encoding=\"windows-1251\"?>\r\n<dcm id=\"" + id +
           "\" verpo=\"1\">\r\n<RSHEADER date=\"01.02.2020\" time=\"10:20:30\" bkbh=\"1/2\" BIC=\"1\" SWIFT=\"2\" "
           "isu=\"i\" spa=\"s\" file=\"ABC_0001_0002_F20240101_L20240131_C20240201_0001_X1.xml\">\r\n<B>1</B>\r\n"
           "<PB>01.01.2024</PB>\r\n<PE>31.01.2024</PE>\r\n</RSHEADER>\r\n<TABLE len='1' nRec='1'>";
  };
  ASSERT_EQ(Start(text("edition=\"2\"", "ABC"), name.c_str()), "");
  EXPECT_EQ(FindingLines(agent), std::vector<std::string>{});
  EXPECT_EQ(r().XMLEdition(), 2);
  // PB and PE of this kind fill the same two fields that PLDate and PBDate fill in the first kind.
  EXPECT_EQ(Info().FPLDate, "01.01.2024");
  EXPECT_EQ(Info().FPBDate, "31.01.2024");
  EXPECT_EQ(Info().FBankFilN, "2");
  // No edition in the next file: the reader keeps the one it read.
  ASSERT_EQ(Start(text("", "XYZ"), name.c_str()), "");
  EXPECT_EQ(r().XMLEdition(), 2);
  ASSERT_FALSE(agent.Findings.empty());
  // The first file left no findings, as checked above, so the first entry belongs to this one. The
  // id ABC, with which the file name begins, passed there; XYZ is reported.
  EXPECT_EQ(FindingLines(agent)[0].substr(0, 12), "604 dm crit:");
  EXPECT_EQ(r().fListValueError, std::vector<std::string>{"id = XYZ"});
  ASSERT_EQ(Start(text("edition=\"two\"", "ABC"), name.c_str()), "");
  // An edition that is present but not a number sets 1, unlike an absent one, which keeps the
  // earlier value.
  EXPECT_EQ(r().XMLEdition(), 1);
}

TEST(XMLServiceNames, ListsAndFileNameKind) {
  ServiceTagsInit();
  EXPECT_EQ(ServiceTagCount(), 14u);
  EXPECT_EQ(ServiceTagAt(0), "?XML");
  EXPECT_EQ(ServiceTagAt(13), "DED");
  EXPECT_TRUE(IsServiceTag("rsheader"));
  // The whole name has to match: a beginning of THEADER is not enough, though case does not
  // matter.
  EXPECT_FALSE(IsServiceTag("THEADE"));
  EXPECT_TRUE(IsServiceAttribute("nrec"));
  EXPECT_TRUE(IsServiceAttribute("Swift"));
  EXPECT_FALSE(IsServiceAttribute("nmb"));
  struct Case {
    const char* name;
    int32_t kind;
  } cases[] = {{"LSOZ_1234_0001_F20200101_L20201231_C20210115_001.xml", 1},
               {"C:\\in\\LSOZ_1234_0001_F20200101_L20201231_C20210115_0001_WIN.xml", 2},
               {"/in/a__b_c_d_e_f_g_h.xml", 2},
               {"/in_1_2_3_4_5_6_7/short.xml", 1}};
  // Six underscores in the base name give kind 1, while seven or eight give kind 2, even with two
  // of them in a row. The folder in the last case has seven, but folders are not counted.
  for (const Case& c : cases) EXPECT_EQ(ESDFileNameKind(c.name), c.kind) << c.name;
}

TEST(ReadHeaderXML, ParserGetsTheTableTagOrTheEditionOfTheFileName) {
  TFakeAgent agent;
  THeaderOperation oper;
  THeaderDataSet ds;
  TFReadHeader reader(nullptr, &oper, &ds, &agent);
  const THeaderFileSetting setting{"TABLE", "REC"};
  TMDEFileInfoHDR hdr;
  const std::string text = "<?xml version='1.0'?>\r\n<TABLE len='5' nRec='2'>\r\n<REC>";
  const std::string name = "/in/LSOZ_1234_0001_F20200101_L20201231_C20210115_0001_WIN.xml";
  ASSERT_TRUE(reader.ReadHeader(text.data(), static_cast<int32_t>(text.size()), ffXML, name, &setting, &hdr,
                                pcUNKNOWN));
  // The position is the end of the table tag, two characters before the row because of the line
  // break.
  EXPECT_EQ(reader.FPosition, static_cast<int32_t>(text.find("<REC")) - 2);
  EXPECT_EQ(reader.FCounterRowNum, 2);
  TFSmartParser parser;
  // The control object must be in place before SetParserInfo, which delivers the table tag's
  // details into it. The parser takes ownership, so the info reference below is valid only while
  // the parser lives.
  parser.SetRecXML(std::make_unique<TMDControlTag>(parser, &oper, &agent, &ds));
  reader.SetParserInfo(parser, &ds);
  const TMDTableTagInfo& info = parser.RecXMLControl()->TableTagInfo;
  EXPECT_TRUE(info.Exists);
  EXPECT_EQ(info.AttrLen, "5");
  EXPECT_EQ(info.AttrNRec, "2");
  EXPECT_EQ(info.RecNum, 2);
  EXPECT_EQ(info.TableTagLen, 5);
  // The declaration gives no edition, so the second-kind file name, with its seven underscores,
  // decides.
  EXPECT_EQ(info.XMLEdition, 2);  // from the file name
}

}  // namespace
}  // namespace zavek
