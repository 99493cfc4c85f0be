// The electronic inventory: document order, the period of a file and of a
// document, the value companions of a field description, and a document that
// survives a deep copy (the merged inventory of a carrier is made of clones).
#include <gtest/gtest.h>

#include "integrity/EDocInventory.h"

namespace zavek {
namespace {

// Gathers the titles in list position order, so one vector comparison checks order and count
// together. It reads through Documents() while the tests add through GetDocs(), so both must reach
// the same documents.
std::vector<std::string> Titles(TEDocList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Documents().Count(); ++i) out.push_back(list.Documents().Document(i).Title);
  return out;
}

TEST(EDocInventory, DocumentsStayOrderedBySortKey) {
  TEDocList list;
  EDocs& docs = list.GetDocs();
  docs.AddDoc("a", -1);
  docs.AddDoc("b", -1);
  docs.AddDoc("c", -1);
  // A key of -1 asks for the next position: the third document added this way gets fIndex 2.
  EXPECT_EQ(list.Documents().Document(2).fIndex, 2);
  docs.AddDoc("key5", 5);
  docs.AddDoc("key2", 2);
  // key2 carries the same key as c, 2, and lands behind it, so equal keys keep the order they were
  // added in. It still goes ahead of key5, which was added earlier.
  EXPECT_EQ(Titles(list), (std::vector<std::string>{"a", "b", "c", "key2", "key5"}));

  TEDocList other;
  other.GetDocs().AddDoc("five", 5);
  other.GetDocs().AddDoc("two", 2);
  EXPECT_EQ(Titles(other), (std::vector<std::string>{"two", "five"}));
}

TEST(EDocInventory, DocumentIsFoundByItsIdentifier) {
  TEDocList list;
  EDoc& doc = list.GetDocs().AddDoc("Счета", -1);
  doc.SetId("ACCOUNTS");
  // The address is compared, not the content: the lookup must return the stored document itself.
  // The identifier is set after the document was added, so the search has to use its present
  // value.
  EXPECT_EQ(list.GetDocs().GetItemById(std::string("ACCOUNTS")), &doc);
  EXPECT_EQ(list.GetDocs().GetItemById(std::string("OTHER")), nullptr);
  EXPECT_EQ(list.Documents().Document(0).IdDoc, "ACCOUNTS");
}

TEST(EDocInventory, FilePeriodAndEncoding) {
  struct Case {
    const char* period;
    const char* encoding;
    const char* first;
    const char* last;
    const char* storedEncoding;
  };
  // The period splits at the dash. Without one, as in "x", the whole text becomes the last date
  // and the first stays empty. The two-character encodings ", " and "ab" are stored as empty,
  // while "abc" and ", WIN" are kept unchanged.
  const Case cases[] = {
      {"01.01.2020-31.12.2020", ", WIN", "01.01.2020", "31.12.2020", ", WIN"},
      {"x", ", ", "", "x", ""},
      {"", "ab", "", "", ""},
      {"01.01.2020-", "abc", "01.01.2020", "", "abc"},
  };
  // One list serves all the cases, so the files pile up for the count at the end.
  TEDocList list;
  TEDocFiles& files = list.Documents().AddDocument("d", -1).FileList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    TEDocFile& f = files.AddFileEDocFile("f.xml", c.period, "ПО", "1.0", c.encoding, "desc", "H", "AH", 7);
    EXPECT_EQ(f.PBDate, c.first);
    EXPECT_EQ(f.PLDate, c.last);
    EXPECT_EQ(f.Encoding, c.storedEncoding);
    EXPECT_EQ(f.SortPos, 7);
  }
  // Four files with the same name count as four: nothing is merged, and a malformed period doesn't
  // keep a file out.
  EXPECT_EQ(list.FileCount(), 4);
}

TEST(EDocInventory, DocumentPeriod) {
  struct Case {
    const char* id;
    std::vector<const char*> periods;
    const char* period;
  };
  // The period runs from the earliest first date to the latest last date: the first row takes
  // 01.01.2020 from its second file and 31.03.2020 from its first. A file without a first date,
  // "x", makes the whole period undefined. With no files the starting bounds are printed as they
  // are, in reverse order. The last two rows show that the identifier can suppress the period, and
  // that letter case matters there.
  const Case cases[] = {
      {"DS", {"01.02.2020-31.03.2020", "01.01.2020-28.02.2020"}, "[01.01.2020 - 31.03.2020]"},
      {"DS", {"01.02.2020-31.03.2020", "01.01.2020-28.02.2020", "x"}, "(Период не определен)"},
      // A text that is no date leaves the bounds as they are.
      {"DS", {"bad-31.03.2020", "01.02.2020-32.13.2020"}, "[01.02.2020 - 31.03.2020]"},
      {"DS", {}, "[01.01.9999 - 30.12.1899]"},
      {"XVDATASET001", {"01.02.2020-31.03.2020"}, ""},
      {"vdataset001", {"01.02.2020-31.03.2020"}, "[01.02.2020 - 31.03.2020]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TEDocList list;
    TEDoc& doc = list.Documents().AddDocument("d", -1);
    doc.SetId(c.id);
    for (const char* p : c.periods) doc.Files().AddFileEDocFile("f", p, "", "", "", "", "", "", 0);
    EXPECT_EQ(doc.GetPeriod(), c.period);
  }
}

TEST(EDocInventory, ValueSettersKeepTheirCompanions) {
  TEDocList list;
  TEDocAttribute& a = list.Attributes().AddAttribute("F1", "Поле", "STRING", "10", "");
  EXPECT_EQ(list.Attributes().Find("F1"), &a);
  EXPECT_EQ(a.Id(), "F1");
  a.SetP_4_2_13("да;Да");
  // The field set first must keep its value and flag when its neighbour is set and later cleared.
  // A lone dash counts as a value.
  a.SetP_4_2_11("-");
  EXPECT_TRUE(a.P_4_2_11_isNotEmpty);
  EXPECT_EQ(a.P_4_2_13, "да;Да");
  EXPECT_TRUE(a.P_4_2_13_isNotEmpty);
  a.SetP_4_2_11("");
  EXPECT_FALSE(a.P_4_2_11_isNotEmpty);
  EXPECT_TRUE(a.P_4_2_13_isNotEmpty);
  // Flags whose setters were never called stay false.
  EXPECT_FALSE(a.P_4_2_10_isNotEmpty || a.P_4_2_12_isNotEmpty || a.P_4_2_14_isNotEmpty);
}

TEST(EDocInventory, NewListHoldsTheBlanksOfThePrintedForm) {
  TEDocList list;
  EXPECT_EQ(list.ListDateDay, "____");
  EXPECT_EQ(list.ListDateMonth, "________");
  EXPECT_EQ(list.AVSoftwareMonth, "_________");
  EXPECT_EQ(list.InformationCarrierNumber, std::string(30, '_'));
  EXPECT_FALSE(list.CarrierMode);
  // Children in the order the templates expect: documents, files, attributes.
  ASSERT_EQ(list.Count(), 3);
  // ClassType() is compared by the address of the class's ClassInfo. The count is asserted first
  // because Get(2) needs three children.
  EXPECT_EQ(list.Get(0)->ClassType(), &TEDocs::ClassInfo);
  EXPECT_EQ(list.Get(1)->ClassType(), &TEDocFiles::ClassInfo);
  EXPECT_EQ(list.Get(2)->ClassType(), &TEDocAttributes::ClassInfo);
}

TEST(EDocInventory, ClonedDocumentKeepsItsFilesOnce) {
  TEDocList list;
  TEDoc& doc = list.Documents().AddDocument("Счета", 3);
  doc.SetId("ACC");
  doc.Files().AddFileEDocFile("b.xml", "01.01.2020-31.01.2020", "", "", "", "", "h1", "", 0);
  doc.Files().AddFileEDocFile("a.xml", "01.02.2020-29.02.2020", "", "", "", "", "h2", "", 1);
  // The clone comes back as a base pointer that owns it; the cast below merely borrows it, so copy
  // has to outlive clone.
  std::unique_ptr<TSyPersistent> copy = doc.Clone();
  auto* clone = dynamic_cast<TEDoc*>(copy.get());
  ASSERT_NE(clone, nullptr);
  // One child, the file list. Two would mean that the source's list was added beside one the clone
  // already had.
  EXPECT_EQ(clone->Count(), 1);
  ASSERT_EQ(clone->FileList().Count(), 2);
  EXPECT_EQ(clone->FileList().File(1).Hash, "h2");
  EXPECT_EQ(clone->IdDoc, "ACC");
  EXPECT_EQ(clone->fIndex, 3);
  // The period comes from the copied files, the first date from b.xml and the last from a.xml, so
  // their dates must survive the copy too.
  EXPECT_EQ(clone->GetPeriod(), "[01.01.2020 - 29.02.2020]");
}

}  // namespace
}  // namespace zavek
