// The sorted string packs behind the property streams' name tables: order
// with and without letter case, positions, duplicates, the text forms, and
// the tree's own invariants checked against a reference multiset.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Common/propstream/StringPack.h"
#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

std::vector<std::u16string> Strings(const TStringPack& p) {
  std::vector<std::u16string> out;
  for (TPackNode n = p.FirstNode(); n; n = p.NextNode(n)) out.push_back(p.NodeValue(n));
  return out;
}

// Red-black rules and subtree sizes of the whole tree; the black height.
int CheckSubtree(TPackNode x, TPackNode end, int& size) {
  // One shared end node stands for every missing child. It has size 0 and counts 1 towards the
  // black height, so a lone black root gives 2.
  if (x == end) {
    size = 0;
    return 1;
  }
  int ls = 0, rs = 0;
  // The end node is skipped here because it serves many parents at once and its own Parent can't
  // name them all.
  if (x->Left != end) {
    EXPECT_EQ(x->Left->Parent, x);
  }
  if (x->Right != end) {
    EXPECT_EQ(x->Right->Parent, x);
  }
  // The colour of the end node is read as well, so it has to be black for a red node without
  // children to pass.
  if (x->Red) {
    EXPECT_TRUE(!x->Left->Red && !x->Right->Red);
  }
  const int lh = CheckSubtree(x->Left, end, ls);
  const int rh = CheckSubtree(x->Right, end, rs);
  // Every path down to the end node must meet the same number of black nodes. With both sides
  // equal, either height can be passed up.
  EXPECT_EQ(lh, rh);
  size = 1 + ls + rs;
  EXPECT_EQ(x->Size, size);
  return lh + (x->Red ? 0 : 1);
}

void CheckTree(const TStringPack& p) {
  TPackNode root = p.FirstNode();
  if (!root) {
    EXPECT_EQ(p.Count(), 0);
    return;
  }
  // Climbing starts from the smallest node, which gives access to the end node without help from
  // the pack. The root is the node whose Parent is that end node.
  TPackNode end = root->Left;  // the smallest node has no left child
  while (root->Parent != end) root = root->Parent;
  EXPECT_FALSE(root->Red);
  int size = 0;
  CheckSubtree(root, end, size);
  EXPECT_EQ(size, p.Count());
}

TEST(StringPackTest, KeepsOrderSizesAndPositionsThroughRandomChanges) {
  // The fixed seed gives the same run of changes each time, so a failure can be repeated.
  std::mt19937 rng(21);
  TStringPack pack(true, true);
  std::multiset<std::u16string> reference;
  for (int step = 0; step < 3000; ++step) {
    // Only 40 different strings occur in 3000 steps, so duplicates are frequent. The last
    // character runs from "a" past "z" up to U+0088.
    const std::u16string v = u"k" + std::u16string(1, static_cast<char16_t>(u'a' + rng() % 40));
    // About two steps in three add and the rest delete, so the pack keeps growing while nodes are
    // removed throughout.
    if (rng() % 3 != 0 || reference.empty()) {
      pack.AddObject(v, PackObjectOf(static_cast<uintptr_t>(step)), true);
      reference.insert(v);
    } else {
      // One position serves both containers: the case-sensitive pack and the multiset sort by the
      // same character codes. The string is compared before Delete, as the position then belongs
      // to the next one.
      const int32_t at = static_cast<int32_t>(rng() % reference.size());
      auto it = reference.begin();
      std::advance(it, at);
      EXPECT_EQ(pack.GetStrings(at), *it);
      pack.Delete(at);
      reference.erase(it);
    }
    // The check walks the whole tree, so it runs on every hundredth step and once more after the
    // loop.
    if (step % 100 == 0) CheckTree(pack);
  }
  CheckTree(pack);
  EXPECT_EQ(Strings(pack), std::vector<std::u16string>(reference.begin(), reference.end()));
  for (int32_t i = 0; i < pack.Count(); ++i) {
    EXPECT_EQ(pack.NodeIndex(pack.GetNodes(i)), i);
    EXPECT_TRUE(pack.HasNode(pack.GetNodes(i)));
  }
  TStringPack other(true, false);
  other.Add(u"x", false);
  EXPECT_FALSE(pack.HasNode(other.FirstNode()));
  EXPECT_EQ(pack.PrevNode(pack.FirstNode()), nullptr);
  // A null node at either end is also what stops the loop in Strings.
  EXPECT_EQ(pack.NextNode(pack.LastNode()), nullptr);
}

// Equal strings keep their order of arrival: the later one comes after.
TEST(StringPackTest, CaseInsensitivePackKeepsTheFirstOrBothInArrivalOrder) {
  TStringPack pack(false, true);
  pack.AddObject(u"Name", PackObjectOf(1), false);
  // The last argument says whether a duplicate may be added. With false the pack keeps "Name" and
  // drops "NAME"; with true "nAmE" goes in behind it.
  pack.AddObject(u"NAME", PackObjectOf(2), false);
  EXPECT_EQ(Strings(pack), (std::vector<std::u16string>{u"Name"}));
  pack.AddObject(u"nAmE", PackObjectOf(3), true);
  pack.AddObject(u"a", PackObjectOf(4), true);
  EXPECT_EQ(Strings(pack), (std::vector<std::u16string>{u"a", u"Name", u"nAmE"}));
  // Object 3 came with "nAmE", now at index 2 because "a" was sorted in front: objects move with
  // their strings.
  EXPECT_EQ(pack.GetObjects(2), PackObjectOf(3));
  EXPECT_TRUE(pack.Exists(u"NAME"));
  // Only A-Z fold: Cyrillic letters compare as they are.
  pack.Add(u"я", true);
  EXPECT_FALSE(pack.Exists(u"Я"));
  EXPECT_EQ(pack.IndexOf(u"missing"), -1);

  TStringPack exact(true, false);
  exact.Add(u"b", false);
  exact.Add(u"B", false);
  exact.Add(u"a", false);
  // Ordered by character code: B is 0x42, a is 0x61 and b is 0x62.
  EXPECT_EQ(Strings(exact), (std::vector<std::u16string>{u"B", u"a", u"b"}));
  EXPECT_EQ(exact.GetObjects(0), nullptr);  // objects are not stored
}

TEST(StringPackTest, TextFormsReadAndWriteAsTheirRulesSay) {
  struct Case {
    const char* what;
    std::vector<std::u16string> in;  // added first; empty: the pack stays empty
    std::u16string_view text;        // read with SetCommaText, or SetText for text cases
    bool commaText;
    std::vector<std::u16string> read;  // the pack's strings after reading
    const char16_t* written;           // CommaText() or Text() of "in"
  };
  // Results are listed in sorted order, so the empty line of "x, empty, y" comes first. An empty
  // pack and a pack with one empty string both write a pair of quotes, and reading that pair gives
  // one empty string; only blank text gives none.
  const Case cases[] = {
      {"blank is quoted", {u"a", u"c d"}, u" a , \"c d\" ,\"x\"\"y\"", true, {u"a", u"c d", u"x\"y"}, u"a,\"c d\""},
      {"quote and comma are quoted", {u"q\"", u"p,r"}, u"\"p,r\",\"q\"\"\"", true, {u"p,r", u"q\""},
       u"\"p,r\",\"q\"\"\""},
      {"control bytes are quoted", {u"t\tu"}, u"\"t\tu\"", true, {u"t\tu"}, u"\"t\tu\""},
      {"empty pack", {}, u"\"\"", true, {u""}, u"\"\""},
      {"one empty string", {u""}, u"", true, {}, u"\"\""},
      {"trailing delimiter adds nothing", {u"a", u"b"}, u"a,b, ", true, {u"a", u"b"}, u"a,b"},
      {"text ends with CR LF", {u"x", u"y"}, u"x\r\n\r\ny", false, {u"", u"x", u"y"}, u"x\r\ny\r\n"},
      {"LF and CR alone", {}, u"b\na\rc\n", false, {u"a", u"b", u"c"}, u""},
      {"empty lines between LFs", {}, u"x\n\ny", false, {u"", u"x", u"y"}, u""},
      {"unquoted item ends at NUL", {}, std::u16string_view(u"a\0b", 3), true, {u"a"}, u"\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TStringPack pack(true, false);
    for (const auto& s : c.in) pack.Add(s, true);
    // Taken before the text is read, because reading replaces the strings added above.
    EXPECT_EQ(c.commaText ? pack.CommaText() : pack.Text(), std::u16string(c.written));
    if (c.commaText)
      pack.SetCommaText(c.text);
    else
      pack.SetText(c.text);
    EXPECT_EQ(Strings(pack), c.read);
  }
}

TEST(StringPackTest, RefusesBadPositionsUnbalancedUpdatesAndDeletionWhileEnumerating) {
  TStringPack pack(true, false);
  pack.Add(u"a", true);
  pack.Add(u"b", true);
  int notified = 0;
  // Attached after the two additions, so the counter sees only what the calls below cause.
  pack.OnChange = [&](TValuePack&) { ++notified; };
  struct Case {
    const char* what;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"Delete(-1)", [&] { pack.Delete(-1); }, "Недопустимый номер элемента в дереве"},
      {"Delete(Count)", [&] { pack.Delete(pack.Count()); }, "Недопустимый номер элемента в дереве"},
      {"EndUpdate alone", [&] { pack.EndUpdate(); },
       "Метод EndUpdate нельзя вызывать без\rпредшествующего парного вызова BeginUpdate"},
      {"DeleteNode inside Enumerate",
       [&] { pack.Enumerate([&](const std::u16string&, TPackObject) { pack.DeleteNode(pack.FirstNode()); }); },
       "Удаление элементов из дерева невозможно,\rпока выполняется метод Enumerate"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorOf(c.call), c.message);
    // A refused call must leave the content as it was, which also lets all the cases share one
    // pack.
    EXPECT_EQ(Strings(pack), (std::vector<std::u16string>{u"a", u"b"}));
  }
  EXPECT_EQ(notified, 0);
  // The enumeration depth came back: deletion works again.
  pack.Delete(0);
  EXPECT_EQ(notified, 1);
}

TEST(StringPackTest, RemovingAllDuplicatesNotifiesOnceAndOwnedObjectsAreFreed) {
  static int freed = 0;
  // The initializer of a static runs once per process, so the counter is reset for a repeated run
  // of the test.
  freed = 0;
  {
    TStringPack pack(false, true, [](TPackObject o) { freed += static_cast<int>(PackObjectValue(o)); });
    int notified = 0;
    // Each object has the value 1, so the sum in freed is the number of objects released. Without
    // regard to case, x, X and x are equal: removing them all frees three and leaves y.
    for (const char16_t* s : {u"x", u"X", u"y", u"x"}) pack.AddObject(s, PackObjectOf(1), true);
    pack.OnChange = [&](TValuePack&) { ++notified; };
    EXPECT_TRUE(pack.Remove(u"x", true));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(freed, 3);
    EXPECT_FALSE(pack.Remove(u"x", false));
    EXPECT_EQ(pack.Count(), 1);
  }
  EXPECT_EQ(freed, 4);  // the last one goes with the pack
}

TEST(StringPackTest, SavesAndLoadsItsTextAsUtf16) {
  TTempFolder folder;
  TStringPack pack(true, false);
  pack.Add(u"Имя", true);
  pack.Add(u"b", true);
  pack.SaveToFile(folder.File("names.txt"));
  // UTF-16 with the low byte first, no byte order mark, and CR LF after every string: 2 + 4 bytes
  // for "b" and 6 + 4 for the Cyrillic name make 16. "b" comes first because its code is the
  // smaller.
  EXPECT_EQ(ReadWholeFile(folder.File("names.txt")), std::string("b\0\r\0\n\0\x18\x04\x3C\x04\x4F\x04\r\0\n\0", 16));
  TStringPack loaded(true, false);
  loaded.LoadFromFile(folder.File("names.txt"));
  EXPECT_TRUE(loaded.Equals(pack));
}

}  // namespace
}  // namespace zavek
