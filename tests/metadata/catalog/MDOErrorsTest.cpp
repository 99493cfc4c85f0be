/*
 * Exercises message descriptions and the list that owns them: splitting a text into parts, picking
 * a criticality, finding a message by code, and the tree and menu hooks. Tests build their own
 * lists and descriptions; what they share is the global dialog presenter, which one test installs
 * and takes out again. Parts makes prepared descriptions comparable, AddCode fills lists, and
 * TRecordingTree and TAnswer play the tree and the user. Several Cyrillic texts are converted
 * between UTF-8 and code page 1251 on the way in or out.
 */
#include "metadata/catalog/MDOErrors.h"

#include <gtest/gtest.h>

#include <map>

#include "TestSupport.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"

namespace zavek {
namespace {

struct TPart {
  TErrorDescr_PartKind kind;
  std::string text;  // Val of a literal, Id of a reference
  int32_t index;
};

// A literal has its text in Val and a reference in Id; folding both into one field lets a single
// comparison serve both kinds. The field that a kind does not use is not checked.
std::vector<TPart> Parts(const TMDOError& e) {
  std::vector<TPart> out;
  for (const auto& p : e.DescrPartArr) out.push_back({p.Kind, p.Kind == edpkSTRING ? p.Val : p.Id, p.IdIndex});
  return out;
}

// EXPECT_EQ on two vectors of TPart needs this operator. Vector equality also compares sizes, so a
// missing or extra part fails.
bool operator==(const TPart& a, const TPart& b) {
  return a.kind == b.kind && a.text == b.text && a.index == b.index;
}

TEST(MDOError, PrepDescrSplitsTextIntoLiteralsAndReferences) {
  struct Case {
    const char* text;
    std::vector<TPart> parts;  // empty: stays unprepared
  };
  // VAR[$K,2] gives Id "$K" with index 2, and a reference without an index gets 0. Names may begin
  // with "$" or "_" and contain "-", but "field[A]" and "FIELD[1A]" stay plain text. No word
  // boundary is needed: "XFIELD[A]" yields the literal "X" and then a reference.
  const Case cases[] = {
      {"Поле FIELD[INN] не заполнено, VAR[$K,2] ошибочна",
       {{edpkSTRING, "Поле ", 0}, {edpkFIELD, "INN", 0}, {edpkSTRING, " не заполнено, ", 0}, {edpkVAR, "$K", 2},
        {edpkSTRING, " ошибочна", 0}}},
      {"Текст без ссылок", {}},
      {"FIELD[A]", {{edpkFIELD, "A", 0}}},
      {"До CONST[_C1]", {{edpkSTRING, "До ", 0}, {edpkCONST, "_C1", 0}}},
      {"VAR[X-Y] после", {{edpkVAR, "X-Y", 0}, {edpkSTRING, " после", 0}}},
      {"field[A] и FIELD[1A]", {}},
      {"XFIELD[A]", {{edpkSTRING, "X", 0}, {edpkFIELD, "A", 0}}},
      {"FIELD[A]]", {{edpkFIELD, "A", 0}, {edpkSTRING, "]", 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TMDOError e(nullptr);
    e.Description = Utf8ToCp1251(c.text);
    e.Prep_Descr();
    std::vector<TPart> expected = c.parts;
    // Description went in as code page 1251, so the expected parts must be converted too or
    // Cyrillic literals would differ byte by byte.
    for (auto& p : expected) p.text = Utf8ToCp1251(p.text);
    EXPECT_EQ(Parts(e), expected);
    // A text without references gets no parts at all, not even one literal, and the flag stays
    // false.
    EXPECT_EQ(e.DescrComplex, !c.parts.empty());
  }
}

TEST(MDOError, ReferenceWithANonIntegerIndexFailsThePreparation) {
  TMDOError e(nullptr);
  // "B" is not an integer, so the conversion throws. Neither the literal nor the valid FIELD[C]
  // after it may leave a part behind.
  e.Description = "VAR[A,B] и FIELD[C]";
  EXPECT_THROW(e.Prep_Descr(), EConvertError);
  EXPECT_TRUE(e.DescrPartArr.empty());
  EXPECT_FALSE(e.DescrComplex);
}

TEST(MDOError, InitKeepsIdentityAndAssignLeavesPreparationBehind) {
  TMDOError src(nullptr);
  src.NPP = 3;
  src.Id = 9;
  src.ErrorCode = 77;
  src.Description = "FIELD[A]";
  src.HintCorrect = "hint";
  src.SetCriticalESD(eclStopOper);
  src.CriticalEVI2 = eclRowSkeep;
  src.LogLevelEVI = llDEVELOPER;
  // Prepared before the copy is made; otherwise the empty part list in the copy would prove
  // nothing about Assign.
  src.Prep_Descr();
  TMDOError copy(nullptr);
  copy.Assign(src);
  EXPECT_EQ(copy.NPP, 3);
  EXPECT_EQ(copy.Id, 9);
  EXPECT_EQ(copy.ErrorCode, 77);
  EXPECT_EQ(copy.CriticalESD(), eclStopOper);
  EXPECT_EQ(copy.CriticalEVI2, eclRowSkeep);
  EXPECT_EQ(copy.LogLevelEVI, llDEVELOPER);
  EXPECT_TRUE(copy.DescrPartArr.empty());
  // Init goes back to defaults such as code -1 and drops the preparation, but NPP and the
  // description text survive it.
  src.Init();
  EXPECT_EQ(src.ErrorCode, -1);
  EXPECT_EQ(src.NPP, 3);
  EXPECT_EQ(src.Description, "FIELD[A]");
  EXPECT_FALSE(src.DescrComplex);
  EXPECT_TRUE(src.ErrorLimited);
  EXPECT_EQ(src.L2PartType, lptControlByDS);
  EXPECT_EQ(src.StatIndex, -1);
}

TEST(MDOError, CriticalityFollowsDataSetTypeAndUse) {
  TMDOError e(nullptr);
  // Four different levels, so a lookup that reads the wrong field shows up. Paper data sets and
  // the use cusNONE must give eclNONE whatever is set here.
  e.SetCriticalESD(eclContinue);
  e.CriticalESD2 = eclRowSkeep;
  e.CriticalEVI = eclStopOper;
  e.CriticalEVI2 = eclInformation;
  struct Case {
    enumTypeDataset type;
    enumCriticalUses use;
    enumErrorCriticalLevel level;
  };
  for (const Case& c : {Case{tdESD, cusGeneral, eclContinue}, Case{tdESD, cusUserSet, eclRowSkeep},
                        Case{tdESD, cusNONE, eclNONE}, Case{tdEVI, cusGeneral, eclStopOper},
                        Case{tdEVI, cusUserSet, eclInformation}, Case{tdPaper, cusGeneral, eclNONE}})
    EXPECT_EQ(e.GetCritical(c.type, c.use), c.level) << int(c.type) << " " << int(c.use);
}

TEST(MDOError, CriticalityAppliersReadNumbersAndLevels) {
  struct Case {
    void (*apply)(std::string_view, TMDOError*);
    const char* value;
    bool esd;
    enumErrorCriticalLevel level;
  };
  // The numeric appliers give eclContinue for "0", an empty text and "abc", and eclRowSkeep for
  // "1" and "$10". The other two read level numbers: "2" is eclRowSkeep, "3" is eclStopOper, an
  // empty text is eclInformation and "9" ends as eclUNKNOWN.
  const Case cases[] = {
      {ApplyCriticalESDNumeric, "0", true, eclContinue},   {ApplyCriticalESDNumeric, "1", true, eclRowSkeep},
      {ApplyCriticalESDNumeric, "  1", true, eclRowSkeep}, {ApplyCriticalESDNumeric, "", true, eclContinue},
      {ApplyCriticalESDNumeric, "abc", true, eclContinue}, {ApplyCriticalEVINumeric, "$10", false, eclRowSkeep},
      {ApplyCriticalESD, "3", true, eclStopOper},          {ApplyCriticalEVI, "2", false, eclRowSkeep},
      {ApplyCriticalEVI, "", false, eclInformation},       {ApplyCriticalESD, "9", true, eclUNKNOWN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TMDOError e(nullptr);
    c.apply(c.value, &e);
    EXPECT_EQ(c.esd ? e.CriticalESD() : e.CriticalEVI, c.level);
  }
  // Without a target object the applier throws, and the message names the attribute and quotes the
  // value being read.
  EXPECT_EQ(ErrorOf([] { ApplyCriticalESDNumeric("1", nullptr); }),
            "Сбой чтения атрибута \"9.6 Предопределенная критичность сообщения для ЭСД\". Значение: \"1\".\r\n"
            "Не указан объект.");
}

TEST(MDOError, PartKindTableAndCodes) {
  TErrorDescr_PartInfos copy;
  CopyErrorDescrPartInfos(copy, ErrorDescrPartInfos());
  const char* expected[5][2] = {{"S", "String"}, {"F", "Field"}, {"V", "Value"}, {"C", "Const"}, {"U", "Unknown"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(copy.Items[static_cast<size_t>(i)].Code, expected[i][0]);
    EXPECT_EQ(copy.Items[static_cast<size_t>(i)].Name, expected[i][1]);
  }
  EXPECT_EQ(ErrorDescrPartKindByCode("V"), edpkVAR);
  // Codes are case-sensitive. An unmatched code gives edpkUNKNOWN, the same answer as the table's
  // own "U", so callers cannot tell the two apart.
  EXPECT_EQ(ErrorDescrPartKindByCode("v"), edpkUNKNOWN);
  EXPECT_EQ(ErrorDescrPartKindByCode("U"), edpkUNKNOWN);
}

// The list owns the new object; the returned pointer is only borrowed.
TMDOError* AddCode(TMDOErrors& list, int32_t code) {
  TMDOError* e = list.Add();
  e->ErrorCode = code;
  return e;
}

TEST(MDOErrors, ErrorByCodeFindsTheFirstAndWrapsAMissingOne) {
  TMDOErrors list(nullptr);
  TMDOError* first = AddCode(list, 5);
  AddCode(list, 5);
  // Among equal codes this search returns the earlier item, whereas ErrorByCode_Exec below returns
  // the later one.
  EXPECT_EQ(list.ErrorByCode(5), first);
  EXPECT_EQ(list.ErrorByCode(7), nullptr);
  EXPECT_EQ(ErrorOf([&] { list.ErrorByCode(7, {fbiExceptionIfNull}); }),
            "Сбой поиска сообщения с кодом \"7\".\r\nНе найдено сообщение с кодом \"7\".");
}

TEST(MDOErrors, ExecTableAnswersInsideItsRangeOnly) {
  struct Case {
    // The smallest code must stand first and the largest third, because the checks below use
    // positions 0 and 2 as the range limits.
    std::vector<int32_t> codes;
    bool direct;
  };
  // The second list spans two billion codes: it gets a sorted index, not a slot per code.
  for (const Case& c : {Case{{10, 12, 15, 12}, true}, Case{{-2000000000, 12, 2000000000, 12}, false}}) {
    TMDOErrors list(nullptr);
    std::vector<TMDOError*> items;
    for (int32_t code : c.codes) items.push_back(AddCode(list, code));
    list.BuildExecTable();
    EXPECT_EQ(list.ExecTableIsDirect(), c.direct);
    EXPECT_EQ(list.CodeMin(), c.codes[0]);
    EXPECT_EQ(list.CodeMax(), c.codes[2]);
    EXPECT_EQ(list.ErrorByCode_Exec(c.codes[0]), items[0]);
    EXPECT_EQ(list.ErrorByCode_Exec(12), items[3]);  // the later of two equal codes
    EXPECT_EQ(list.ErrorByCode_Exec(c.codes[2]), items[2]);
    // In the first list 13 lies inside the range 10 to 15 but has no item, so an empty slot must
    // answer null too.
    EXPECT_EQ(list.ErrorByCode_Exec(13), nullptr);
    // The first list is asked for 9 and, below, 16. In the second list both neighbours still fit
    // into int32_t, so the arithmetic does not overflow.
    EXPECT_EQ(list.ErrorByCode_Exec(c.codes[0] - 1), nullptr);
    EXPECT_EQ(list.ErrorByCode_Exec(c.codes[2] + 1), nullptr);
  }
  TMDOErrors empty(nullptr);
  empty.BuildExecTable();
  EXPECT_EQ(empty.ErrorByCode_Exec(0), nullptr);
}

TEST(MDOErrors, DeleteRenumbersAndAssignCopiesInOrder) {
  TMDOErrors list(nullptr);
  AddCode(list, 1);
  TMDOError* second = AddCode(list, 2);
  AddCode(list, 3);
  // Delete passes ownership to the caller, which keeps the object alive for the pointer comparison
  // that follows.
  std::unique_ptr<TMDOError> removed = list.Delete(second);
  EXPECT_EQ(removed.get(), second);
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.Item(0)->NPP, 1);
  // NPP counts from 1 while Item counts from 0: the description with code 3 moves from NPP 3 to 2.
  EXPECT_EQ(list.Item(1)->NPP, 2);
  EXPECT_EQ(list.Item(1)->ErrorCode, 3);
  EXPECT_EQ(list.Delete(5), nullptr);
  TMDOErrors copy(nullptr);
  copy.Assign(list);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_EQ(copy.Item(1)->ErrorCode, 3);
  EXPECT_EQ(copy.Item(1)->Owner(), &copy);
}

// Keeps what the code under test adds to the tree. Nodes sit behind unique_ptr because their
// addresses serve as handles and must stay valid when the vector grows.
struct TRecordingTree final : ICfgTree, ICfgTreeRemoval {
  struct TNode {
    TCfgTreeNode parent;
    TStateInfo info;
  };
  std::vector<std::unique_ptr<TNode>> nodes;
  std::vector<TCfgTreeNode> deletedChildrenOf;
  TCfgTreeNode AddChild(TCfgTreeNode parent, const TStateInfo& info) override {
    nodes.push_back(std::make_unique<TNode>(TNode{parent, info}));
    return nodes.back().get();
  }
  void DeleteNode(TCfgTreeNode) override {}
  // Only notes the request; recorded nodes stay, so nodes.size() counts additions.
  void DeleteChildren(TCfgTreeNode node) override { deletedChildrenOf.push_back(node); }
};

TEST(MDOErrors, TreeShowsListDescriptionsAndTheirNineRows) {
  TMDOErrors list(nullptr);
  TMDOError* e = AddCode(list, 501);
  e->Id = 4;
  e->Description = "Текст";
  e->SetCriticalESD(eclRowSkeep);
  e->LogLevelEVI = llSPECIFICATION;
  TRecordingTree tree;
  list.AddVirtualNode(tree, nullptr);
  // One node for the list, one for the description and nine rows make 11, so row n is at nodes[n +
  // 1].
  ASSERT_EQ(tree.nodes.size(), 11u);
  EXPECT_EQ(tree.nodes[0]->info.Descr, "ERRORS");
  EXPECT_EQ(tree.nodes[1]->info.Descr, "Error4");
  EXPECT_EQ(tree.nodes[1]->parent, tree.nodes[0].get());
  EXPECT_EQ(Cp1251ToUtf8(tree.nodes[2]->info.Descr), "9.3 Код сообщения");
  EXPECT_EQ(Cp1251ToUtf8(tree.nodes[10]->info.Descr), "9.11 Детализация протокола для ЭВИ");
  EXPECT_EQ(tree.nodes[10]->info.Index, 9);
  EXPECT_EQ(e->SetValuesToTree(1, 1), "501");
  EXPECT_EQ(e->SetValuesToTree(1, 2), "Текст");
  EXPECT_EQ(Cp1251ToUtf8(e->SetValuesToTree(1, 4)), "Следует \"отбраковать\" текущую запись.");
  EXPECT_EQ(e->SetValuesToTree(0, 0), "501");
  EXPECT_EQ(list.SetValuesToTree(0, 0), "ERRORS");

  // A level is set by its display text. A text that matches no level, as in the next call, leaves
  // the old value in place.
  e->SetValueFromTree(7, Utf8ToCp1251("Необходимо прервать выполнение текущей операции."));
  EXPECT_EQ(e->CriticalEVI2, eclStopOper);
  e->SetValueFromTree(7, "no such level");
  EXPECT_EQ(e->CriticalEVI2, eclStopOper);
  e->SetValueFromTree(1, "777");
  EXPECT_EQ(e->ErrorCode, 777);
  // A number with trailing characters is refused as a whole, not read as 7.
  EXPECT_THROW(e->SetValueFromTree(1, "7x"), EConvertError);
  auto combo = e->AddControlEdit(4);
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->Items.size(), 6u);
  EXPECT_FALSE(e->AddControlEdit(10));
}

struct TAnswer final : DialogPresenter {
  int answer;
  explicit TAnswer(int a) : answer(a) {}
  int ShowTaskMessage(const TTaskMessage&) override { return answer; }
};

TEST(MDOErrors, PopUpCommandsAddAndClearDescriptions) {
  TMDOErrors list(nullptr);
  TRecordingTree tree;
  TMenuItemDescr menu;
  // The handle points to no node; the recording tree merely stores it.
  list.PopUpMenuItems(menu, &tree, reinterpret_cast<TCfgTreeNode>(0x10));
  ASSERT_EQ(menu.Items.size(), 3u);
  EXPECT_EQ(menu.Items[0].Caption, "Добавить соощение");
  EXPECT_EQ(menu.Items[2].Caption, "Удалить все сообшения");
  list.DoPopUpMenuCommand(menu.Items[0]);
  ASSERT_EQ(list.GetCount(), 1);
  // A new code is one above the code present, so 40 leads to 41. In an empty list it is
  // -2147483646, two above the smallest int32_t.
  EXPECT_EQ(list.Item(0)->ErrorCode, -2147483646);
  list.Item(0)->ErrorCode = 40;
  list.DoPopUpMenuCommand(menu.Items[0]);
  EXPECT_EQ(list.Item(1)->ErrorCode, 41);
  EXPECT_EQ(tree.nodes.size(), 20u);  // two descriptions with nine rows each

  TAnswer no(mrNo), yes(mrYes);
  SetDialogPresenter(&no);
  list.DoPopUpMenuCommand(menu.Items[2]);
  EXPECT_EQ(list.GetCount(), 2);
  SetDialogPresenter(&yes);
  list.DoPopUpMenuCommand(menu.Items[2]);
  // The presenter is held by pointer, so it is taken out before the local answers go out of scope.
  SetDialogPresenter(nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  // Two deletions were requested, but the refused one must not touch the tree.
  EXPECT_EQ(tree.deletedChildrenOf.size(), 1u);

  TMDOError* e = list.Add();
  TMenuItemDescr own;
  e->PopUpMenuItems(own, &tree, nullptr);
  ASSERT_EQ(own.Items.size(), 1u);
  // The description removes itself from its list, so e is not used after this call.
  e->DoPopUpMenuCommand(own.Items[0]);
  EXPECT_EQ(list.GetCount(), 0);
}

}  // namespace
}  // namespace zavek
