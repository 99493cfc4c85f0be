/*
 * Exercises the comment lists, owner look-ups, tree nodes and edit controls of the commented
 * objects, and then the copying of a file settings list. Small subclasses override just enough to
 * make each base behaviour visible: a fixed count, a caption, a set of message descriptions.
 * Owners are passed as raw pointers to the constructor, so the tests declare an owner before what
 * it owns, and the owner is destroyed last. A tree that only records what is added to it takes the
 * place of the form's tree. The last test pins the numbers of the notices.
 */
#include "vocabulary/CommentedObject.h"

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "vocabulary/FileSettingsDOP.h"

namespace zavek {

// Stands in for the message descriptions of the catalogue; only its address
// is compared here.
class TMDOErrors {};

namespace {

// A section object that overrides nothing but what it must.
class TPlainSection : public TCommentedObject {
 public:
  using TCommentedObject::TCommentedObject;
  // A number unlike the -1 that an object without its own count reports, so the test of Count()
  // can tell that the override is reached.
  int32_t GetCount() const override { return 3; }
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}
};

// Puts two nodes under the same parent, numbered 0 and 1, and both carry this object. The index is
// therefore the one thing that tells them apart when the tree later asks for a value.
class TCaptioned : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;
  std::string GetCaption() const override { return "Поле"; }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override {
    AddTreeNode(tree, node, 0, "FIELD1", this);
    AddTreeNode(tree, node, 1, "FIELD2", this);
  }
};

// An owner that holds message descriptions for what it owns (a data set).
class TOwnerWithErrors : public TPlainSection {
 public:
  using TPlainSection::TPlainSection;
  TMDOErrors errors;
  // Points into this object, so the answer is valid only as long as the owner lives.
  TMDOErrors* OwnedErrors() override { return &errors; }
};

// A rule list: what applies to its rules is what applies to the list itself.
class TRuleList : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;
  // Passes the question on upwards. For a list in a section of a data set, GetOwnerErrors goes
  // list, section, data set and returns the data set's descriptions.
  TMDOErrors* OwnedErrors() override { return GetOwnerErrors(); }
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}
};

// Keeps each added node with its parent in the order of the calls, so a test can read back what an
// object put into the tree.
class TRecordingTree : public ICfgTree {
 public:
  struct Added {
    TCfgTreeNode parent;
    TStateInfo info;
  };
  std::vector<Added> added;
  TCfgTreeNode AddChild(TCfgTreeNode parent, const TStateInfo& info) override {
    added.push_back({parent, info});
    // The handle is the number of nodes so far: the first node gets 1, the second 2, and none is
    // null. It is not a real address and must not be dereferenced.
    return reinterpret_cast<TCfgTreeNode>(added.size());
  }
};

TEST(CommentedObject, CommentedTextRoundTripsThroughTheLines) {
  struct Case {
    const char* text;
    int lines;
  };
  // Line counts follow the CR LF breaks: a trailing break opens one more, empty line, so two
  // breaks alone make three lines. Empty text is the exception and gives no line at all. Without
  // these rules the text would not come back exactly as it was set.
  const Case cases[] = {
      {"first\r\nsecond", 2},
      {"ends with a break\r\n", 2},
      {"\r\n\r\n", 3},
      {"one", 1},
      {"", 0},
      {"a\nb\rc", 1},  // only CR LF separates lines
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TCaptioned att(nullptr);
    // A section comment is put in first to show that setting the text of an attribute replaces its
    // attribute comments only.
    att.AddMDComments({"section line"}, ecdSect);
    att.SetCommented(c.text);
    EXPECT_EQ(att.Commented(), c.text);
    EXPECT_EQ(att.AttrCommentCount(), c.lines);
    EXPECT_EQ(att.SectCommentCount(), 1);  // untouched
    EXPECT_EQ(att.GetComments(ecdAttr), c.text);

    // The same call on a section object fills the section comments instead: the class of the
    // object decides which of the two lists is meant.
    TPlainSection section(nullptr);
    section.SetCommented(c.text);
    EXPECT_EQ(section.SectCommentCount(), c.lines);
    EXPECT_EQ(section.GetComments(ecdSect), c.text);
    EXPECT_EQ(section.AttrCommentCount(), 0);
  }
}

TEST(CommentedObject, CommentsAreAppendedPerDestinationAndCopiedByAssign) {
  TPlainSection a(nullptr);
  a.AddMDComments({"# one", "# two"}, ecdSect);
  a.AddMDComments({"# three"}, ecdSect);
  a.AddMDComments({"# attr"}, ecdAttr);
  a.SetCountInCFG(7);
  EXPECT_EQ(a.GetComments(ecdSect), "# one\r\n# two\r\n# three");
  EXPECT_EQ(a.GetComments(ecdAttr), "# attr");

  TPlainSection owner(nullptr);
  TPlainSection b(&owner);
  // Would still be there if Assign appended to the comments. The result has to equal the source,
  // so the old lines must go.
  b.AddMDComments({"old"}, ecdSect);
  b.Assign(a);
  EXPECT_EQ(b.GetComments(ecdSect), a.GetComments(ecdSect));
  EXPECT_EQ(b.GetComments(ecdAttr), "# attr");
  EXPECT_EQ(b.Owner(), &owner);  // neither owner nor count is copied
  EXPECT_EQ(b.CountInCFG(), 0);
}

TEST(CommentedObject, BaseOperationsRaiseOrDescribeAsTheClassesExpect) {
  TPlainSection plain(nullptr);
  try {
    plain.Caption();
    ADD_FAILURE() << "no error for a missing caption";
  } catch (const Exception& e) {
    // The text names the actual class of the object, here the test's own subclass, and not the
    // base class that raises the error.
    EXPECT_STREQ(e.what(), "Отсутствует Cpation в TPlainSection");
  }
  try {
    plain.SetValueFromTree(0, "x");
    ADD_FAILURE() << "no error for an unhandled edit";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Error Message");
  }
  EXPECT_FALSE(plain.AddControlEdit(0).has_value());
  EXPECT_EQ(plain.Count(), 3);

  TCaptioned att(nullptr);
  // Node 0 shows the caption and node 1 shows nothing, because the base class has no value of its
  // own for further nodes.
  EXPECT_EQ(att.SetValuesToTree(0, 5), "Поле");
  EXPECT_EQ(att.SetValuesToTree(1, 5), "");
  EXPECT_EQ(att.Count(), -1);

  // The command comes back as a notice for the form to act on. It carries a pointer to the object,
  // which must still exist when the notice is handled.
  const TFormNotices notices = att.DoPopUpMenuCommand(TMenuItemDescr{"Удалить", 1, {}});
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].Message, 1032u);
  EXPECT_EQ(notices[0].Obj, &att);
  EXPECT_EQ(notices[0].Param, 0);

  const TEditControlDescr combo = att.CreateComboBox();
  EXPECT_EQ(combo.Kind, TEditControlDescr::ecComboBox);
  EXPECT_TRUE(combo.AutoSize);
  EXPECT_FALSE(combo.Visible);
  // A new combo box already holds one empty entry with the value -1, so that "nothing chosen" can
  // be shown and told apart from the entries added later.
  ASSERT_EQ(combo.Items.size(), 1u);
  EXPECT_EQ(combo.Items[0].Text, "");
  EXPECT_EQ(combo.Items[0].Value, -1);
  const TEditControlDescr buttoned = att.CreateButtonedEdit();
  EXPECT_TRUE(buttoned.RightButtonVisible);
  EXPECT_EQ(buttoned.RightButtonImageIndex, 12);
  EXPECT_FALSE(att.CreateEdit().AutoSize);
  EXPECT_EQ(att.CreateSpinEdit().Kind, TEditControlDescr::ecSpinEdit);
  EXPECT_EQ(att.CreateCheckBox().Kind, TEditControlDescr::ecCheckBox);
}

TEST(CommentedObject, TreeNodesCarryTheirStateAndThePopUpRemembersTheTree) {
  TRecordingTree tree;
  TCaptioned att(nullptr);
  // An invented handle. The recording tree stores and compares it but never follows it.
  auto* root = reinterpret_cast<TCfgTreeNode>(100);
  att.AddVirtualNode(tree, root);
  ASSERT_EQ(tree.added.size(), 2u);
  EXPECT_EQ(tree.added[1].parent, root);
  EXPECT_EQ(tree.added[1].info.Descr, "FIELD2");
  EXPECT_EQ(tree.added[1].info.Obj, &att);
  EXPECT_EQ(tree.added[1].info.Index, 1);

  TMenuItemDescr menu;
  att.PopUpMenuItems(menu, &tree, root);
  EXPECT_EQ(att.VirtualTree(), &tree);
  EXPECT_EQ(att.Node(), root);
}

TEST(CommentedObject, ValueListsJoinWithDoubleSlash) {
  EXPECT_EQ(TCommentedObject::JoinValueList({}), "");
  EXPECT_EQ(TCommentedObject::JoinValueList({"A"}), "A");
  // An empty element keeps its place: "A", "" and "C" are joined by two separators, which gives
  // four slashes in a row.
  EXPECT_EQ(TCommentedObject::JoinValueList({"A", "", "C"}), "A////C");
}

TEST(CommentedObject, OwnerLookupWalksUpByClass) {
  TOwnerWithErrors dataset(nullptr);
  TRuleList rules(&dataset);
  TCaptioned rule(&rules);
  // The search starts at the owner and goes up: the rule's owner is the rule list, which is no
  // TOwnerWithErrors, and the next owner is the data set.
  EXPECT_EQ(rule.GetOwnerClass<TOwnerWithErrors>(), &dataset);
  EXPECT_EQ(rule.GetOwnerClass<TPlainSection>(), &dataset);  // a descendant counts
  EXPECT_EQ(rule.GetOwnerClass<TCommentedAtt>(), &rules);
  EXPECT_EQ(dataset.GetOwnerClass<TPlainSection>(), nullptr);  // the object itself is not looked at
}

TEST(CommentedObject, OwnerErrorsComeFromTheOwnerOfTheOwner) {
  TOwnerWithErrors dataset(nullptr);
  TPlainSection fields(&dataset);
  TCaptioned field(&fields);
  // Two steps up: the owner of the field is the section, and the section's owner is the data set,
  // which is asked for its descriptions.
  EXPECT_EQ(field.GetOwnerErrors(), &dataset.errors);

  // Below a rule list the list answers with what applies to the list itself.
  TPlainSection section(&dataset);
  TRuleList rules(&section);
  TCaptioned rule(&rules);
  TCaptioned partOfRule(&rule);
  EXPECT_EQ(rules.GetOwnerErrors(), &dataset.errors);
  // The owner's owner here is the rule list. Its OwnedErrors calls its own GetOwnerErrors, which
  // goes over the section to the data set, so the answer comes from four levels above the part.
  EXPECT_EQ(partOfRule.GetOwnerErrors(), &dataset.errors);
  EXPECT_EQ(rule.GetOwnerErrors(), nullptr);  // its owner's owner is a plain section

  TPlainSection index(nullptr);
  TCaptioned key(&index);
  // The chain ends early here, since the index has no owner. The result is null and not an error,
  // as it is for an object with no owner at all.
  EXPECT_EQ(key.GetOwnerErrors(), nullptr);
  TCaptioned orphan(nullptr);
  EXPECT_EQ(orphan.GetOwnerErrors(), nullptr);
}

TEST(FileSettingsDOP, AssignAppendsCopiesAfterTheItemsAlreadyThere) {
  TMDOFileSettingsDOP source(nullptr);
  source.PhysControl = fpcControlOn;
  source.LogicControl = flcControlOff;
  source.AddMDComments({"# OB"}, ecdAttr);
  for (int i = 1; i <= 3; ++i) {
    TMDOFilesettingDOP& item = source.Add();
    item.NPP = i;
    item.FileMask = "MASK" + std::to_string(i);
    item.AddMDComments({"# item"}, ecdAttr);
  }
  TMDOFileSettingsDOP target(nullptr);
  // Two items are there beforehand, so after the copy the list reads 10, 11, 1, 2, 3: index 2 is
  // the first copy and index 4 the last.
  target.Add().NPP = 10;
  target.Add().NPP = 11;
  target.Assign(source);
  ASSERT_EQ(target.Count(), 5);
  EXPECT_EQ(target.Items[0]->NPP, 10);
  EXPECT_EQ(target.Items[2]->NPP, 1);
  EXPECT_EQ(target.Items[4]->FileMask, "MASK3");
  EXPECT_EQ(target.Items[4]->GetComments(ecdAttr), "# item");
  // The copies must belong to the list that holds them; with the source as owner, every look-up
  // through the owner would go to the wrong list.
  EXPECT_EQ(target.Items[4]->Owner(), &target);
  EXPECT_EQ(target.PhysControl, fpcControlOn);
  EXPECT_EQ(target.LogicControl, flcControlOff);
  EXPECT_EQ(target.Commented(), "# OB");

  target.Assign(target);  // onto itself: nothing changes
  EXPECT_EQ(target.Count(), 5);

  // Init drops the items as well as the two control settings, while the source of the copy keeps
  // its own items.
  target.Init();
  EXPECT_EQ(target.Count(), 0);
  EXPECT_EQ(target.PhysControl, fpcNONE);
  EXPECT_EQ(target.LogicControl, flcNONE);
  EXPECT_EQ(source.Items[0]->Count(), -1);

  TMDOFilesettingDOP& item = *source.Items[1];
  item.Init();
  EXPECT_EQ(item.NPP, 0);
  EXPECT_EQ(item.FileMask, "");
}

// The form and the logs name the notices by the window messages' numbers.
TEST(FormNotice, TheThreeNoticesKeepTheWindowMessageNumbers) {
  const struct {
    uint32_t notice;
    uint32_t number;
  } cases[] = {{TFormNotice::kRepaint, 1032}, {TFormNotice::kItemAdded, 1033}, {TFormNotice::kDeleteRequest, 1034}};
  for (const auto& c : cases) EXPECT_EQ(c.notice, c.number);
}

}  // namespace
}  // namespace zavek
