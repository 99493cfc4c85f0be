#include "Common/Sy/SyTreeNode.h"

#include <gtest/gtest.h>

#include "Common/Sy/SyException.h"
#include "Common/Sy/SyObject.h"

namespace zavek {
namespace {

TEST(SyTreeNode, GetNodeByNameAddsAMissingChildOnceAndFindsItAfterwards) {
  auto root = TSyTreeNode::Create("root");
  ISyTreeNode& a = root->GetNodeByName("Fields");
  ISyTreeNode& b = root->GetNodeByName("FIELDS");
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(root->NodesCount(), 1);
  EXPECT_EQ(a.Parent(), root.get());
  EXPECT_EQ(a.Name(), "Fields");
}

TEST(SyTreeNode, EmptyValuesNeverCreateParametersAndRemoveExistingOnes) {
  auto node = TSyTreeNode::Create();
  node->AddParam("A", TSyValue());
  EXPECT_FALSE(node->ParamExists("A"));
  node->SetParamValueByName("B", TSyValue());
  EXPECT_EQ(node->ParamsCount(), 0);
  node->SetParamValueByName("B", TSyValue::FromInteger(5));
  EXPECT_EQ(node->GetParamValueByName("b").AsInt64(), 5);
  node->SetParamValueByName("b", TSyValue());
  EXPECT_FALSE(node->ParamExists("B"));
  node->AddParam("C", TSyValue::FromText("x"));
  node->SetParamValue(0, TSyValue());
  EXPECT_EQ(node->ParamsCount(), 0);
}

TEST(SyTreeNode, RepeatedNamesAreKeptAndTheFirstIsFound) {
  auto node = TSyTreeNode::Create();
  node->AddParam("Id", TSyValue::FromText("first"));
  node->AddParam("Id", TSyValue::FromText("second"));
  EXPECT_EQ(node->ParamsCount(), 2);
  EXPECT_EQ(node->GetParamValueByName("Id").AsText(), "first");
  node->SetParamValueByName("ID", TSyValue::FromText("changed"));
  EXPECT_EQ(node->GetParamValue(0).AsText(), "changed");
  EXPECT_EQ(node->GetParamValue(1).AsText(), "second");
}

TEST(SyTreeNode, NamesFoldOnlyAsciiLetters) {
  struct Case {
    const char* stored;
    const char* asked;
    bool found;
  };
  const Case cases[] = {
      {"Id", "ID", true},     {"Id", "id", true},        {"Id", "iD", true},
      {"Имя", "Имя", true},   {"Имя", "ИМЯ", false},     {"Имя", "имя", false},
      {"", "", true},         {"A_1", "a_1", true},      {"[", "{", false},
      {"@", "`", false},      {"Name", "Names", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored) + " / " + c.asked);
    auto node = TSyTreeNode::Create();
    node->AddParam(c.stored, TSyValue::FromInteger(1));
    node->AddNode(c.stored);
    EXPECT_EQ(node->ParamExists(c.asked), c.found);
    EXPECT_EQ(node->NodeExists(c.asked), c.found);
  }
}

TEST(SyTreeNode, MissingNamesAndIndexesRaiseTheirMessages) {
  auto node = TSyTreeNode::Create();
  node->AddParam("P", TSyValue::FromInteger(1));
  auto expectMessage = [](auto&& f, const std::string& text) {
    try {
      f();
      ADD_FAILURE() << "no exception, expected " << text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.what(), text);
    }
  };
  expectMessage([&] { node->GetParamValueByName("Q"); }, "Parameter \"Q\" is not found");
  expectMessage([&] { node->DeleteParam("Q"); }, "Parameter \"Q\" is not found");
  expectMessage([&] { node->DeleteNode("N"); }, "Node \"N\" is not found");
  expectMessage([&] { node->GetNode(0); }, "List index out of bounds (0)");
  expectMessage([&] { node->GetParamValue(-1); }, "List index out of bounds (-1)");
  EXPECT_EQ(node->ParamsCount(), 1);
}

TEST(SyTreeNode, DeletingANodeOfAnotherParentIsRefused) {
  auto a = TSyTreeNode::Create("a");
  auto b = TSyTreeNode::Create("b");
  ISyTreeNode& child = b->AddNode("child");
  a->AddNode("child");
  try {
    a->DeleteNode(child);
    FAIL();
  } catch (const ESyException& e) {
    EXPECT_EQ(e.what(), "Node \"" + SyPointerToText(&child) + "\" is not found");
  }
  EXPECT_EQ(a->NodesCount(), 1);
  EXPECT_EQ(b->NodesCount(), 1);
  b->DeleteNode(child);
  EXPECT_EQ(b->NodesCount(), 0);
}

TEST(SyTreeNode, AssignMakesAnIndependentDeepCopy) {
  auto src = TSyTreeNode::Create("src");
  src->AddParam("A", TSyValue::FromText("1"));
  src->AddParam("B", TSyValue::FromDouble(2.5));
  for (const char* name : {"X", "Y", "X"}) src->AddNode(name).AddNode("Inner").AddParam("V", TSyValue::FromText(name));

  auto copy = TSyTreeNode::Create("copy");
  copy->AddParam("Old", TSyValue::FromInteger(7));
  copy->Assign(*src);
  EXPECT_EQ(copy->Name(), "copy");
  ASSERT_EQ(copy->ParamsCount(), 2);
  ASSERT_EQ(copy->NodesCount(), 3);
  EXPECT_EQ(copy->GetParamName(1), "B");
  EXPECT_EQ(copy->GetParamValue(1), TSyValue::FromDouble(2.5));
  EXPECT_EQ(copy->GetNode(2).GetName(), "X");
  EXPECT_EQ(copy->GetNode(2).GetNode(0).GetParamValueByName("V").AsText(), "X");
  EXPECT_EQ(copy->GetNode(1).Parent(), copy.get());

  copy->GetNode(0).GetNode(0).SetParamValueByName("V", TSyValue::FromText("changed"));
  copy->DeleteNode(1);
  EXPECT_EQ(src->NodesCount(), 3);
  EXPECT_EQ(src->GetNode(0).GetNode(0).GetParamValueByName("V").AsText(), "X");
}

TEST(SyTreeNode, AssignFromOwnDescendantCopiesItBeforeClearing) {
  auto root = TSyTreeNode::Create("root");
  ISyTreeNode& child = root->AddNode("child");
  child.AddParam("V", TSyValue::FromInteger(3));
  child.AddNode("grand").AddParam("W", TSyValue::FromInteger(4));
  root->Assign(child);
  EXPECT_EQ(root->GetParamValueByName("V").AsInt64(), 3);
  EXPECT_EQ(root->GetNodeByName("grand").GetParamValueByName("W").AsInt64(), 4);
}

TEST(SyTreeNode, ClearKeepsTheNameAndAChildHeldElsewhereOutlivesItsParent) {
  auto root = TSyTreeNode::Create("root");
  TSyNodeRef kept(&root->AddNode("kept"));
  kept->AddParam("V", TSyValue::FromInteger(1));
  root->AddParam("P", TSyValue::FromInteger(2));
  root->Clear();
  EXPECT_EQ(root->Name(), "root");
  EXPECT_EQ(root->NodesCount(), 0);
  EXPECT_EQ(root->ParamsCount(), 0);
  // Deleted from its parent: the subtree is released, the node itself lives on.
  EXPECT_EQ(kept->Parent(), nullptr);
  EXPECT_EQ(kept->ParamsCount(), 0);

  TSyNodeRef orphan;
  {
    auto parent = TSyTreeNode::Create("p");
    orphan = TSyNodeRef(&parent->AddNode("c"));
  }
  EXPECT_EQ(orphan->Parent(), nullptr);
  EXPECT_EQ(orphan->Name(), "c");
}

TEST(SyTreeNode, BinaryParametersCopyOrReferTheBytes) {
  char bytes[3] = {1, 2, 3};
  auto node = TSyTreeNode::Create();
  node->AddBinaryParam("copied", bytes, 3, false);
  node->AddBinaryParam("referred", bytes, 3, true);
  bytes[0] = 9;
  EXPECT_EQ(node->GetParamValueRef(0).RawBinary().Ptr[0], 1);
  EXPECT_EQ(node->GetParamValueRef(1).RawBinary().Ptr[0], 9);
  EXPECT_EQ(node->GetParamValueRef(1).RawBinary().Ptr, bytes);
}

}  // namespace
}  // namespace zavek
