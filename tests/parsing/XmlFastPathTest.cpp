// The XML parser's fast path against its character path: over edge cases and
// generated documents, read as one worker block and in reads of random
// sizes, both give the same hooks, findings, failure and parser state.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "ParserFakes.h"
#include "parsing/ControlTag.h"
#include "platform/AsciiCase.h"

namespace zavek {
namespace {

using testing::TFakeAgent;
using testing::TFakeDataSetKO;
using testing::TFakeOperation;
using testing::TMemoryReader;
using testing::TRecordingParser;

class TStateParser final : public TRecordingParser {
 public:
  // What the next byte's handling may depend on.
  std::string State() const {
    const TMDControlTag& x = *RecXMLControl();
    auto text = [](const TFSmartParserBuff& b) { return std::string(b.Data(), static_cast<size_t>(b.Len())); };
    // The attribute being read: its slot, name and value.
    TMDItemAttr* a = const_cast<TMDControlTag&>(x).CurrAttr();
    const std::string attr = StrFormat("attr %d %d [", x.fIndexCurrAttr, x.fCanGetAttr) +
                             (a ? text(a->fNameAttr) + "=" + text(a->fTextAttr) : std::string()) + "] ";
    return attr + StrFormat("state %d/%d text %d/%d trim %d field %d[", x.fState, x.fPrevState, x.fTextSize, x.fRealLength,
                     x.fTrimLeftFPos, x.fFlagStartReadField) +
           text(x.fField) + "] open [" + text(x.fOpenTagName) + "] parent [" +
           std::string(x.fOpenTagName.ParentTagName(), static_cast<size_t>(x.fOpenTagName.ParentTagLen())) +
           "] close [" + text(x.fCloseTagName) +
           StrFormat("] line %lld nl %d rows %lld at %d chars %d %d %d", static_cast<long long>(x.fCounterRowNum),
                     FStateNL, static_cast<long long>(FRowNumber), FCurrPos, FCurrCH, FNextCH, FPrevCH);
  }
};

struct TSettings {
  bool Fast;
  bool WholeTags;
  int32_t Edition;
  bool TrimLeft;
  int32_t BlockMax;  // -1: one worker block; 0: one read; else reads of 1..BlockMax bytes
  uint32_t Seed;
};

std::string Parse(const std::string& text, const TSettings& s) {
  TStateParser p;
  TFakeAgent agent;
  TFakeOperation oper;
  TFakeDataSetKO ds;
  ds.Fields = 4;
  p.InitFF(ffXML);
  p.fFLAgent = &agent;
  p.FOperation = &oper;
  p.FXMLRuns = s.Fast;
  p.FXMLWholeTags = s.WholeTags;
  p.FTrimLeft = s.TrimLeft;
  auto control = std::make_unique<TMDControlTag>(p, &oper, &agent, &ds);
  control->SetTagNames("Table", "Rec");
  control->AddNode("Name", 0);
  control->AddNode("Sum", 1);
  control->AddNode("P/Q", 2);
  control->AddParentNode("P");
  control->AddParentNode("Name");
  control->AddMappedAttr("Name/@b", 3);
  control->AddMappedAttr("a", 3);
  control->CollectionsReady();
  control->TableTagInfo.XMLEdition = s.Edition;
  p.SetRecXML(std::move(control));
  std::string error;
  int32_t pos = 0;
  try {
    if (s.BlockMax < 0) {
      p.ExecuteBlock(text.data(), static_cast<int32_t>(text.size()), pos, 0, true);
    } else {
      TMemoryReader reader(text, s.BlockMax, s.Seed);
      p.OpenBuffMan(&reader);
      error = p.Execute();
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  std::string out = p.Log + "\nerror [" + error + StrFormat("] pos %d\n", pos) + p.State() + "\n";
  for (const auto& f : agent.Findings) out += StrFormat("%d %lld ", f.Kind, static_cast<long long>(f.Row)) + f.Text + "\n";
  for (enumRowState r : oper.RowStates) out += StrFormat("row state %d\n", r);
  return out;
}

void ExpectSameOnBothPaths(const std::string& text) {
  SCOPED_TRACE(text.size() < 200 ? text : text.substr(0, 200) + "...");
  for (int32_t edition : {-1, 1})
    for (bool trimLeft : {true, false})
      for (int32_t blockMax : {-1, 0, 3, 17}) {
        const TSettings slow{false, false, edition, trimLeft, blockMax, 7};
        const std::string reference = Parse(text, slow);
        // The fast path alone, and with whole tags taken at once.
        for (bool wholeTags : {false, true}) {
          TSettings fast = slow;
          fast.Fast = true;
          fast.WholeTags = wholeTags;
          ASSERT_EQ(Parse(text, fast), reference)
              << "edition " << edition << " trim " << trimLeft << " blocks " << blockMax << " whole tags " << wholeTags;
        }
      }
}

TEST(XmlFastPathTest, EdgeCasesGoAsOnTheCharacterPath) {
  const std::string big(8001, 'v');
  const std::string cases[] = {
      "<Table><Rec><Name>Ivan</Name><Sum> 1 0 </Sum></Rec>\r\n<Rec><Name></Name></Rec></Table>",
      "<?xml version=\"1.0\"?>\r\n<!-- note -->\n<Table>\r<Rec>\n<Name>\r\n a\r\nb \r</Name>\n\n</Rec></Table>",
      "<Table><Rec RecID=\"1\" len='4'><Name b=\"x\" c='y'>v</Name><P><Q>q</Q></P></Rec></Table>",
      "<Table><Rec><Name>a<b</Name><Name>a < b</Name><Sum>1<!x</Sum></Rec></Table>",
      "<Table><Rec><X/><X /><Name/><Y>t</Y></Rec><Rec><Name>1</Sum></Rec></Table>",
      "<Table><Rec><Rec><Name>1</Name></Rec></Rec><Name>2</Name></Table></Table>",
      "<Table><Rec><P><P_Q>1</P_Q></P><P><Q>2</Q><Q>3</Q></P></Rec></Table>",
      "<Table><Rec><Name><![CDATA[<a>]]></Name><Name>&amp;&lt;</Name></Rec></Table>",
      "<Table><Rec><Name>\t lead</Name><Sum>    </Sum><Name> </Name></Rec></Table>",
      "<Table><Rec></></Rec><Rec><></Rec></Table>",
      "<Table><Rec><Name>" + big + "</Name></Rec></Table>",
      "<Table><Rec><Name>" + big.substr(1) + "</Name></Rec></Table>",
      "<Table><Rec><" + big + ">a</" + big + "></Rec></Table>",
      "<Table><Rec><Name>a</" + big + "x></Rec></Table>",
      "text before<Table><Rec><Name>1</Name></Rec></Table>trailing",
      "<Table><Rec><Name>1</Name></Rec></Table><Table>",
      "<Table><ERR>x</ERR></Table>",
      "\r\n\r\n\n\r<Table>\r\n</Table>\r\n",
      "<Table><Rec><Name>1</Name><Sum>2",
  };
  for (const std::string& text : cases) ExpectSameOnBothPaths(text);
}

TEST(XmlFastPathTest, GeneratedDocumentsGoAsOnTheCharacterPath) {
  const char* const pieces[] = {
      "<Rec>", "</Rec>", "<Rec RecID=\"2\" len=\"9\">", "<Name>", "</Name>", "<Sum>", "</Sum>", "<P>", "</P>",
      "<Q>", "</Q>", "<X/>", "<X />", "<!-- c -->", "<?pi x?>", "<![CDATA[a<b]]>", "text", " ", "  a b  ", "\r\n",
      "\r", "\n", "\t", "&amp;", "<", ">", "/", "!", "?", "\"", "'", "=", "<Table>", "</Table>", "<Name b=\"1\">",
      "<Rec a='x' a='y'>", "<name>", "</NAME>", "</>", "<>", "<P\r\n>", "</Rec\t>",
  };
  std::mt19937 rng(2024);
  for (int doc = 0; doc < 400; ++doc) {
    std::string text = rng() % 4 ? "<Table>" : "";
    const int count = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) text += pieces[rng() % std::size(pieces)];
    if (rng() % 2) text += "</Table>\r\n";
    ExpectSameOnBothPaths(text);
    if (HasFatalFailure()) return;
  }
}

// Records of elements, the shape whole tags are taken in, and every way a
// tag may leave that shape: blanks and lines in texts and tags, case and
// spelling of the closing name, "<" in a text, empty and long texts and
// names, repeated and unknown elements, markup, and records cut by reads.
TEST(XmlFastPathTest, RecordsOfElementsGoAsOnTheCharacterPath) {
  const std::string longText(7990, 't'), longName(300, 'N');
  const char* const elements[] = {
      "<Name>Ivan</Name>", "<Sum>12.5</Sum>", "<Name></Name>", "<Sum>  1 2  </Sum>", "<Name>\ta b\t</Name>",
      "<Name> </Name>", "<name>x</name>", "<Name>x</NAME>", "<Name>x</Sum>", "<Name>x</Name >", "<Name>x</Name\t>",
      "<Name>a\r\nb</Name>", "<Name>a<b</Name>", "<Name>a</b</Name>", "<Name><!-- c --></Name>", "<Name/>",
      "<Sum >3</Sum>", "<Sum\r\n>3</Sum>", "<Other>o</Other>", "<Rec>", "</Rec>", "<P><Q>q</Q></P>", "<Q>q</Q>",
      "<Name>x</>", "<Name>x</", "<>", "</>", "<Name b=\"1\">v</Name>", "<?pi?>", "<!x>", "\r\n", "  ",
      "</Table>", "<Table>",
  };
  std::mt19937 rng(6606);
  for (int doc = 0; doc < 300; ++doc) {
    std::string text = rng() % 8 ? "<Table>\r\n" : "";
    const int records = 1 + static_cast<int>(rng() % 6);
    for (int r = 0; r < records; ++r) {
      text += rng() % 5 ? "<Rec>" : "<Rec RecID=\"1\">";
      const int count = static_cast<int>(rng() % 8);
      for (int e = 0; e < count; ++e)
        text += rng() % 3 ? (rng() % 2 ? "<Name>v</Name>" : "<Sum>1</Sum>") : elements[rng() % std::size(elements)];
      text += rng() % 6 ? "</Rec>\r\n" : "</rec>";
    }
    text += rng() % 4 ? "</Table>\r\n" : "";
    ExpectSameOnBothPaths(text);
    if (HasFatalFailure()) return;
  }
  // Texts and names at the buffers' bounds, and a name too long to hold.
  for (const std::string& t : {longText, longText + "tttttttttt", longText + "ttttttttttt", longText + "tttt"})
    ExpectSameOnBothPaths("<Table><Rec><Name>" + t + "</Name><Sum>1</Sum></Rec></Table>");
  ExpectSameOnBothPaths("<Table><Rec><" + longName + ">v</" + longName + "><Sum>1</Sum></Rec></Table>");
  ExpectSameOnBothPaths("<Table><Rec><Name>v</" + longName + "><Sum>1</Sum></Rec></Table>");
  ExpectSameOnBothPaths("<Table><Rec><Name>v</Name><Sum>" + std::string(8001, 's') + "</Sum></Rec></Table>");
}

// Attribute lists are read on the fast path up to each decision: their
// names, blanks, both kinds of quotes, lines and values cut by the reads.
TEST(XmlFastPathTest, AttributeListsGoAsOnTheCharacterPath) {
  const std::string longValue(8001, 'w');
  const char* const opens[] = {"<Rec", "<Name", "<P", "<X", "<Sum"};
  const char* const pieces[] = {" RecID=\"7\"", " len='12'", "\tlen = \"3\"", " a=\"x\"", " a='y z'", " b=\"\"",
                                " b=''",       "\r\n",       " c=\"1\r\n2\"", " d=\"<>\"", " e='\"'",   " f=\"'\"",
                                " g",          " h=",        " i=v",      " =\"k\"",  "  ",       "/",
                                " j=\"a<b\""};
  const char* const ends[] = {">", " >", "/>", " />", "\r\n>"};
  const char* const inner[] = {"v", "", "<Name>n</Name>", "<Q>q</Q>", " t "};
  std::mt19937 rng(66);
  for (int doc = 0; doc < 300; ++doc) {
    std::string text = "<Table>";
    const int tags = 1 + static_cast<int>(rng() % 6);
    for (int t = 0; t < tags; ++t) {
      const std::string open = opens[rng() % std::size(opens)];
      text += open;
      const int attrs = static_cast<int>(rng() % 5);
      for (int a = 0; a < attrs; ++a) text += pieces[rng() % std::size(pieces)];
      const std::string end = ends[rng() % std::size(ends)];
      text += end;
      if (end.find('/') == std::string::npos) text += std::string(inner[rng() % std::size(inner)]) + "</" + open.substr(1) + ">";
    }
    text += rng() % 3 ? "</Table>\r\n" : "";
    ExpectSameOnBothPaths(text);
    if (HasFatalFailure()) return;
  }
  // Values and names too long to hold fail at the same byte on both paths.
  ExpectSameOnBothPaths("<Table><Rec RecID=\"" + longValue + "\"><Name>1</Name></Rec></Table>");
  ExpectSameOnBothPaths("<Table><Rec a='" + longValue + "'><Name>1</Name></Rec></Table>");
  ExpectSameOnBothPaths("<Table><Rec " + longValue + "=\"1\"><Name>1</Name></Rec></Table>");
}

TEST(XmlFastPathTest, TagLookUpGivesTheHashsEntry) {
  TStateParser p;
  TMDControlTag x(p, nullptr, nullptr, nullptr);
  // The reference: the upper-cased names of the entries the hash holds.
  std::vector<std::string> known;
  auto reference = [&](const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = AsciiUpper(c);
    for (size_t i = 0; i < known.size(); ++i)
      if (known[i] == upper) return static_cast<int32_t>(i);
    return -1;
  };
  const std::string names[] = {"Name", "NAME", "name", "Sum", "sum ", "P/Q", "p/q", "Q", "X", "Name2", "\xC6\xC6",
                               "\xE6\xE6", "Late", "B", "A"};
  std::mt19937 rng(5);
  auto lookUps = [&](int count) {
    for (int i = 0; i < count; ++i) {
      const std::string& name = names[rng() % std::size(names)];
      ASSERT_EQ(x.LookupNodePublic(name.data(), static_cast<int32_t>(name.size())), reference(name)) << name;
    }
  };
  for (const char* n : {"Name", "Sum", "P/Q", "Name2", "\xC6\xC6"}) x.AddNode(n, 0);
  known = {"NAME", "SUM", "P/Q", "NAME2", "\xC6\xC6"};
  x.CollectionsReady();
  lookUps(500);
  // A node added behind the built hash is not in it.
  x.AddNode("Late", 1);
  lookUps(200);
  // New lists in another order: the guesses of the old ones are stale.
  x.ClearCollections();
  for (const char* n : {"B", "Sum", "A", "Name"}) x.AddNode(n, 0);
  known = {"B", "SUM", "A", "NAME"};
  x.CollectionsReady();
  lookUps(500);
}

// Each spelling met is remembered by its bytes: many spellings (more than
// the remembered slots, of every length up to and past the short keys,
// alike but for one byte anywhere) still give what the lists give, and a
// change of the lists forgets the remembered answers.
TEST(XmlFastPathTest, RememberedTagsGiveTheListsEntry) {
  TStateParser p;
  TMDControlTag x(p, nullptr, nullptr, nullptr);
  std::vector<std::string> names;
  for (int len = 1; len <= 19; ++len) {
    const std::string base = std::string("ABCDEFGHIJKLMNOPQRS").substr(0, static_cast<size_t>(len));
    names.push_back(base);
    for (int at = 0; at < len; ++at) {
      std::string other = base;
      other[static_cast<size_t>(at)] = 'z';
      names.push_back(other);
    }
  }
  // The entries: every third spelling, upper-cased.
  std::vector<std::string> known;
  auto fill = [&](size_t first) {
    x.ClearCollections();
    known.clear();
    for (size_t i = first; i < names.size(); i += 3) {
      std::string upper = names[i];
      for (char& c : upper) c = AsciiUpper(c);
      if (std::find(known.begin(), known.end(), upper) != known.end()) continue;
      x.AddNode(upper, 0);
      known.push_back(upper);
    }
    x.CollectionsReady();
  };
  auto reference = [&](const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = AsciiUpper(c);
    const auto it = std::find(known.begin(), known.end(), upper);
    return it == known.end() ? -1 : static_cast<int32_t>(it - known.begin());
  };
  std::mt19937 rng(11);
  for (size_t first : {0u, 1u, 2u}) {
    fill(first);
    for (int i = 0; i < 4000; ++i) {
      const std::string& name = names[rng() % names.size()];
      ASSERT_EQ(x.LookupNodePublic(name.data(), static_cast<int32_t>(name.size())), reference(name))
          << "[" << name << "] lists from " << first;
    }
  }
  // A node added behind the built hash: what the lists then give.
  const std::string late = "LATE";
  ASSERT_EQ(x.LookupNodePublic(late.data(), 4), -1);
  x.AddNode(late, 1);
  x.CollectionsReady();
  EXPECT_EQ(x.LookupNodePublic(late.data(), 4), static_cast<int32_t>(known.size()));
}

// The control's decisions on a record's usual tags are taken in line, the
// rest by its general decisions: the same tags, in any order and in any
// state, give the same answers, states and findings either way.
TEST(XmlFastPathTest, InLineTagDecisionsMatchTheGeneralOnes) {
  const std::string longName = "LongFieldNameOfMoreThan16";
  const std::string names[] = {"Rec",  "REC",      "rec",   "Name", "NAME", "name", "Sum",    "Q",    "P",
                               "X",    "Xy",       "Table", "R",    "Re",   "Recs", "\xC6\xC6", "P_Q", longName,
                               "LongFieldNameOfMoreThan1X", "ERR", ""};
  struct TSide {
    TStateParser P;
    TFakeAgent Agent;
    TFakeOperation Oper;
    TFakeDataSetKO DS;
    std::unique_ptr<TMDControlTag> X;
    std::string Error;
    TSide() {
      DS.Fields = 5;
      X = std::make_unique<TMDControlTag>(P, &Oper, &Agent, &DS);
      X->SetTagNames("Table", "Rec");
      X->AddNode("Name", 0);
      X->AddNode("Sum", 1);
      X->AddNode("P/Q", 2);
      X->AddNode("\xC6\xC6", 3);
      X->AddNode("LongFieldNameOfMoreThan16", 4);
      X->AddParentNode("P");
      X->CollectionsReady();
    }
    std::string State() const {
      auto text = [](const TFSmartParserBuff& b) { return std::string(b.Data(), static_cast<size_t>(b.Len())); };
      const TFSmartParserBuff& open = X->fOpenTagName;
      std::string s = StrFormat("field %d/%d open %d more %d attr %d/%d dup %d closed %d [", X->fFlagStartReadField,
                                X->fIndexTagField, X->fTagNewRecIsOpen, X->fTagHasOneMoreRec, X->fCanGetAttr,
                                X->fIndexCurrAttr, X->fRecHasDuplicates, X->OpenedTagWillClosed) +
                      text(X->fField) + "] row [" + X->fRowTagName + "] parent [" +
                      std::string(open.ParentTagName(), static_cast<size_t>(open.ParentTagLen())) +
                      StrFormat("] text %d/%d trim %d error [", X->fTextSize, X->fRealLength, X->fTrimLeftFPos) +
                      Error + "]\n";
      for (const auto& f : Agent.Findings)
        s += StrFormat("%d %lld ", f.Kind, static_cast<long long>(f.Row)) + f.Text + "\n";
      for (enumRowState r : Oper.RowStates) s += StrFormat("row state %d\n", r);
      return s;
    }
  };
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    TSide inLine, general;
    std::mt19937 rng(seed);
    for (int i = 0; i < 3000; ++i) {
      const std::string& name = names[rng() % std::size(names)];
      const bool close = rng() % 2 == 0;
      const bool parentTag = rng() % 5 == 0, fullParse = rng() % 10 != 0, keepParent = rng() % 3 == 0;
      const std::string text = rng() % 4 == 0 ? "" : "v" + std::to_string(i);
      int answer[2] = {-1, -1};
      for (TSide* side : {&inLine, &general}) {
        TMDControlTag& x = *side->X;
        side->Error.clear();
        try {
          if (close) {
            // A value collects its text and the closing tag, as the parser reads them.
            if (x.fFlagStartReadField) {
              const std::string bytes = text + "</" + name + ">";
              x.fField.AppendBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
            }
            x.fCloseTagName.Reset();
            x.fCloseTagName.AppendBytes(name.data(), static_cast<int32_t>(name.size()));
            answer[side == &general] = side == &inLine ? x.CheckFieldEnd(7) : x.CheckOtherFieldEnd(7);
            // The parser hands a value over and starts afresh.
            if (answer[side == &general] == srxNewField) x.ResetReedField();
          } else {
            if (keepParent && x.fOpenTagName.Len() > 0 && x.fOpenTagName.ParentTagLen() == 0)
              x.fOpenTagName.SetParentTagName(x.fOpenTagName.Data(), x.fOpenTagName.Len());
            x.fOpenTagName.Reset();
            x.fOpenTagName.AppendBytes(name.data(), static_cast<int32_t>(name.size()));
            answer[side == &general] = side == &inLine ? x.CheckTagName(parentTag, fullParse)
                                                       : x.CheckOtherTagName(parentTag, fullParse);
          }
        } catch (const std::exception& e) {
          side->Error = e.what();
        }
      }
      ASSERT_EQ(answer[0], answer[1]) << i << (close ? " </" : " <") << name << "> parent " << parentTag;
      ASSERT_EQ(inLine.State(), general.State()) << i << (close ? " </" : " <") << name << "> parent " << parentTag;
      for (TSide* side : {&inLine, &general}) {
        side->Agent.Findings.clear();
        side->Oper.RowStates.clear();
      }
    }
  }
}

}  // namespace
}  // namespace zavek
