/*
 * Binds an expression context to fake descriptions and fake run-time objects and checks what it
 * then lists, finds and refuses. The FieldsPrep calls fill the field list and set the context's
 * id; names are looked up in that list, and at run time the getters go on to the bound field's
 * StateItem for an address. The fakes give out addresses of their own members, so comparing
 * pointers shows which object and which side answered. Errors are compared as whole texts, one
 * line for each level that added its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "TestSupport.h"
#include "rules/ExpressionContext.h"
#include "platform/AsciiCase.h"
#include "rules/RuleParser.h"

namespace zavek {
namespace {

using ::testing::StrictMock;

// Used only under StrictMock and without expectations, so a call to either method fails the test:
// nothing here may take a buffer.
class MockBuffList : public IBuffList {
 public:
  MOCK_METHOD(char*, BuffFirst, (), (override));
  MOCK_METHOD(char*, BuffNext, (), (override));
};

// Holds the sizes of the latest request to the factory; contexts that share one overwrite each
// other's.
struct TBuffListSeen {
  int32_t Size = 0, Count = 0;
};

TBuffListFactory StrictBuffLists(TBuffListSeen& seen) {
  // The lambda keeps a reference, so seen has to be alive whenever the factory is called; the
  // tests declare it ahead of their contexts.
  return [&seen](int32_t size, int32_t count) {
    seen = {size, count};
    return std::make_unique<StrictMock<MockBuffList>>();
  };
}

// Design-time descriptions.
struct TFakeDescription : IContextDescription {
  std::string FId;
  std::vector<TContextFieldDescription> FFields;
  TArrayOfString FIndexes;
  std::string Id() const override { return FId; }
  std::vector<TContextFieldDescription> Fields() const override { return FFields; }
  TArrayOfString IndexIds() const override { return FIndexes; }
  // Differs from the '.' of an unbound context, so a ',' in DecSep() proves that it came from the
  // description.
  char DecimalSep() const override { return ','; }
  enumTypeSUBD SUBD() const override { return tsubdORACLE; }
};

struct TFakeOperation : IContextOperation {
  int32_t FNPP = 7;
  TArrayOfString FLinked;
  std::map<std::string, const IContextDescription*> FRoot;
  int32_t NPP() const override { return FNPP; }
  TArrayOfString LinkedDataSetKOIds() const override { return FLinked; }
  const IContextDescription* DSKOByID(std::string_view id) const override {
    // The map is keyed by std::string and its default comparison takes no string_view, hence the
    // temporary. An unknown id gives nullptr, which is how a linked set without a description is
    // acted out.
    const auto it = FRoot.find(std::string(id));
    return it == FRoot.end() ? nullptr : it->second;
  }
  enumTypeSUBD SUBD() const override { return tsubdMSSQL; }
};

// Execution-time objects with live state the getters point into.
struct TFakeRunField : IRunField {
  explicit TFakeRunField(std::string id, int32_t npp) : FId(std::move(id)), FNPP(npp) {}
  std::string FId;
  int32_t FNPP;
  // Two members for one item, so the address returned tells the data-set side from the external
  // side.
  long double ValueDS = 0, ValueKO = 0;
  char NepredMSSQL[4] = "M", NepredORACLE[4] = "O";
  const TMDODatasetField* FieldDS() const override { return nullptr; }
  const TMDODatasetKOField* FieldKO() const override { return nullptr; }
  std::string Id() const override { return FId; }
  int32_t NPP() const override { return FNPP; }
  enumTypeField TypeField() const override { return tfREAL; }
  // Hands out addresses of live members, not copies. Only three items are acted out: the value by
  // side, the not-provided text by DBMS type, and the separator array, which throws to give the
  // getters a cause to pass on. The rest give nullptr.
  void* StateItem(TFieldStateItem item, bool externalSide, enumTypeSUBD subd) override {
    if (item == fsiValue) return externalSide ? &ValueKO : &ValueDS;
    if (item == fsiValIsNepredStr) return subd == tsubdMSSQL ? NepredMSSQL : NepredORACLE;
    if (item == fsiDecimalSepArr) throw Exception("Не определен набор-родитель для поля.");
    return nullptr;
  }
};

struct TFakeRunDataSet : IRunDataSet {
  std::vector<IRunField*> FFields;
  // Can be changed after the binding, to show when the context reads it.
  enumTypeSUBD FSUBD = tsubdMSSQL;
  std::string DescriptionId() const override { return "DS1"; }
  std::string IdMDEDS() const override { return "E1"; }
  std::vector<IRunField*> Fields() const override { return FFields; }
  char DecimalSep() const override { return ','; }
  enumTypeSUBD SUBD() const override { return FSUBD; }
};

struct TFakeRunDataSetKO;
struct TFakeRunIndex : IRunIndex {
  std::string FId;
  // Under the reference set, an index with FHeads lists the reference's own fields; another lists
  // those of FCopy.
  bool FHeads = false;
  IRunDataSetKO* FCopy = nullptr;
  std::string IndexId() const override { return FId; }
  bool HeadsChain() const override { return FHeads; }
  IRunDataSetKO* OwnCopy() const override { return FCopy; }
};

struct TFakeRunDataSetKO : IRunDataSetKO {
  std::string FId;
  std::vector<IRunField*> FFields;
  std::vector<IRunIndex*> FIndexes;
  std::string DescriptionId() const override { return FId; }
  std::string IdMDEKO() const override { return "K1"; }
  std::vector<IRunField*> Fields() const override { return FFields; }
  std::vector<IRunIndex*> Indexes() const override { return FIndexes; }
  enumTypeSUBD SUBD() const override { return tsubdORACLE; }
};

struct TFakeRunOperation : IRunOperation {
  // Null until a test sets it, and FieldsPrep_OPI refuses such an operation.
  const IRunDataSetKO* FReference = nullptr;
  std::vector<IRunDataSetKO*> FItems;
  std::string CalcUniqueID() const override { return "U"; }
  std::string OperID() const override { return "O1"; }
  const IRunDataSetKO* DSKOI_A() const override { return FReference; }
  std::vector<IRunDataSetKO*> Items() const override { return FItems; }
  enumTypeSUBD SUBD() const override { return tsubdORACLE; }
};

struct TFakeLists : IContextItemLists {
  // "F" is also a field name in the tests, to see which of the two wins.
  TArrayOfString Vars{"Abc", "F"};
  const void* Find(const TArrayOfString& list, std::string_view id) const {
    // Sizes are compared first, as std::equal takes its length from v alone and would read past a
    // shorter id. The result is the address of the element in the list, so it holds only while the
    // list is not changed.
    for (const auto& v : list)
      if (v.size() == id.size() && std::equal(v.begin(), v.end(), id.begin(), [](char a, char b) {
            return AsciiUpper(a) == AsciiUpper(b);
          }))
        return &v;
    return nullptr;
  }
  const void* VarById(std::string_view id) const override { return Find(Vars, id); }
  const void* ConstById(std::string_view) const override { return nullptr; }
  const void* RuleById(std::string_view) const override { return nullptr; }
  TArrayOfString VarIds() const override { return Vars; }
  bool ConstIsAccount(std::string_view) const override { return false; }
  int32_t ItemMaxLength(const TExpressionItem&, const std::string*) const override { return 0; }
};

std::vector<std::string> Names(TExpressionContext& c) {
  TArrayOfString names;
  c.FieldNamesAsArray(names);
  return names;
}

TEST(ExpressionContext, FreshContextIsUnbound) {
  TBuffListSeen seen;
  TExpressionContext c(StrictBuffLists(seen));
  // The context has asked for its buffers by the time the constructor returns.
  EXPECT_EQ(seen.Size, 8002);
  EXPECT_EQ(seen.Count, 10);
  EXPECT_EQ(c.Kind(), eckNone);
  EXPECT_EQ(c.Id(), "");
  EXPECT_EQ(c.DecSep(), '.');
  EXPECT_EQ(c.InstIndex, -1);
  EXPECT_EQ(c.ContextFields().Count(), 0);
  // With nothing bound the getter answers nullptr; on a bound run-time context an unknown field
  // throws instead.
  EXPECT_EQ(c.FieldValuePtrGet("A"), nullptr);
  EXPECT_EQ(c.GetSUBD(), tsubdMSSQL);
}

// The rule chain finds a finding's description by its code; the table the
// run's context builds must find what the walk over the list finds: the
// first description of a code, none for an unknown code, and a description
// added after the table was made. Codes of a narrow range and codes far
// apart are looked up in two different ways.
TEST(ExpressionContext, FindsTheFirstDescriptionOfACodeWithOrWithoutItsTable) {
  for (const bool farApart : {false, true}) {
    SCOPED_TRACE(farApart ? "codes far apart" : "codes of a narrow range");
    TBuffListSeen seen;
    TExpressionContext c(StrictBuffLists(seen));
    // No list of errors is set yet, and the lookup has to cope with that.
    EXPECT_EQ(c.ErrorByCode(5), nullptr);
    TMDOErrors errors(nullptr);
    std::vector<TMDOError*> made;
    // 5 and 7 occur twice, so a table that let the later one win would return made[3] or made[4].
    // The last code sets the range: 5 to 12, or 5 to 900000.
    for (int32_t code : {7, 5, 12, 5, 7, farApart ? 900000 : 9}) {
      made.push_back(errors.Add());
      made.back()->ErrorCode = code;
    }
    c.Errors = &errors;
    // 6 is a gap inside the range, 4 lies just below it and 13 just above the narrow one. The two
    // INT32 limits would overflow a plain subtraction of the lowest code from the highest or the
    // other way round.
    const struct {
      int32_t code;
      TMDOError* found;
    } cases[] = {{7, made[0]},   {5, made[1]},      {12, made[2]},    {farApart ? 900000 : 9, made[5]},
                 {6, nullptr},   {-1, nullptr},     {13, nullptr},    {4, nullptr},
                 {899999, nullptr}, {INT32_MIN, nullptr}, {INT32_MAX, nullptr}};
    // The walk has to come first, since IndexErrors is called on the same context and stays in
    // force for what follows.
    for (bool indexed : {false, true}) {
      if (indexed) c.IndexErrors();
      for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.code) + (indexed ? " by the table" : " by the walk"));
        EXPECT_EQ(c.ErrorByCode(k.code), k.found);
      }
    }
    TMDOError* later = errors.Add();
    // The code is set after Add has returned, so it cannot be known at the moment of adding. 6 was
    // a miss in the table a few lines up and must be found now.
    later->ErrorCode = 6;
    EXPECT_EQ(c.ErrorByCode(6), later);
  }
}

TEST(ExpressionContext, IdsOfTheDesignTimeKinds) {
  TBuffListSeen seen;
  TFakeDescription ko;
  ko.FId = "KO1";
  // One context for each kind of binding, so no id can be left over from an earlier one.
  TExpressionContext a(StrictBuffLists(seen)), b(StrictBuffLists(seen)), d(StrictBuffLists(seen));
  a.FieldsPrep_KO(ko);
  EXPECT_EQ(a.Id(), "KO_KO1");
  TFakeOperation op;
  b.FieldsPrep_OP(op);
  // An operation has no text id here; its number, FNPP = 7, makes the second half.
  EXPECT_EQ(b.Id(), "OP_7");
  d.FieldsPrep_DS(ko);
  EXPECT_EQ(d.Id(), "DS_KO1");
  EXPECT_EQ(d.DecSep(), ',');
}

TEST(ExpressionContext, OperationListsEachLinkedDataSetOnceInIdOrderAndPerIndex) {
  TFakeDescription a, b;
  a.FId = "A";
  a.FFields = {{"F1", 1}, {"F2", 2}};
  b.FId = "B";
  b.FFields = {{"G", 1}};
  b.FIndexes = {"IDX1", "IDX2"};
  TFakeOperation op;
  // B is linked twice and ahead of A, yet the list below starts with A and has B's field once for
  // each index, not four times.
  op.FLinked = {"B", "A", "B", "Z"};  // Z has no description and is passed over
  op.FRoot = {{"A", &a}, {"B", &b}};
  TBuffListSeen seen;
  TExpressionContext c(StrictBuffLists(seen));
  c.FieldsPrep_OP(op);
  EXPECT_EQ(Names(c), (std::vector<std::string>{"A.F1", "A.F2", "B.IDX1:G", "B.IDX2:G"}));
  std::string msg;
  // G comes from one description field but stands in the list under two indexes, which is enough
  // to make the bare name ambiguous.
  EXPECT_FALSE(c.FieldNameValid("G", msg, {}));
  EXPECT_EQ(msg, "Поле \"G\" в текущем контексте имеет неоднозначную адресацию.");
  EXPECT_TRUE(c.FieldNameValid("b.idx1:g", msg, {}));
  EXPECT_EQ(c.FieldNameByNPP(2), "A.F2");
}

TEST(ExpressionContext, RunTimeInformationIsRefusedAtDesignTime) {
  TFakeDescription ds;
  ds.FId = "DS1";
  ds.FFields = {{"F", 1}};
  TBuffListSeen seen;
  TExpressionContext c(StrictBuffLists(seen));
  c.FieldsPrep_DS(ds);
  // A description has no live field behind it, so asking for one throws, while the value getter
  // below only answers nullptr.
  EXPECT_EQ(ErrorOf([&] { c.FieldInfoByName("F"); }),
            "Сбой получения поля \"F\" в контесте.\r\nКонтекст находится в состоянии \"eckDataSet\". Запрашиваемая "
            "информация не доступна.");
  EXPECT_EQ(c.FieldValuePtrGet("F"), nullptr);
  // The number is checked before the state: 0 gives the text about the number, not the one about
  // "eckDataSet".
  EXPECT_EQ(ErrorOf([&] { c.FieldInfoByNPP(0); }), "Сбой получения поля №\"0\" в контесте.\r\nНе корректный номер.");
}

TEST(ExpressionContext, GettersPointIntoTheLiveStateOfTheirSide) {
  TFakeRunField f("F", 1);
  TFakeRunDataSet dsi;
  dsi.FFields = {&f};
  TBuffListSeen seen;
  TExpressionContext c(StrictBuffLists(seen));
  c.FieldsPrep_DSI(dsi);
  EXPECT_EQ(c.Id(), "DSI_DS1_E1");
  // The name is folded, and a data-set instance leads to ValueDS, not ValueKO.
  EXPECT_EQ(c.FieldValuePtrGet("f"), &f.ValueDS);
  EXPECT_EQ(c.FieldInfoByNPP(1), &f);
  // The not-provided text follows the DBMS type.
  EXPECT_EQ(c.FieldValIsNepredStrPtrGet("F"), f.NepredMSSQL);
  // Switched without a new binding: the getter has to ask the data set at each call, not keep the
  // type it saw in FieldsPrep_DSI.
  dsi.FSUBD = tsubdORACLE;
  EXPECT_EQ(c.FieldValIsNepredStrPtrGet("F"), f.NepredORACLE);
  // Three lines: the getter called, the step for this kind of context, and the cause. The order
  // belongs to the expected text.
  EXPECT_EQ(ErrorOf([&] { c.FieldValuePtrGet("X"); }),
            "Сбой получения указателя на численное значение для поля \"X\" в контексте.\r\n"
            "Сбой получения указателя числовое значение поля \"X\" в контексте ЗНД.\r\nПоле не найдено.");
  // Here the last line is the one StateItem throws.
  EXPECT_EQ(ErrorOf([&] { c.FieldDecimalSepArrPtrGet("F"); }),
            "Сбой получения указателя на массви ожидаемых десятичных разделителей для поля \"F\" в контексте.\r\n"
            "Сбой получения указателя на массив десятичных указателей поля \"F\" в контексте ЗНД.\r\n"
            "Не определен набор-родитель для поля.");
  // An empty name is turned down before the kind of context matters, so the middle line is absent.
  EXPECT_EQ(ErrorOf([&] { c.FieldBuffLenPtrGet(""); }),
            "Сбой получения указателя на длину буфера для поля \"\" в контексте.\r\nИмя поля не определено.");
}

TEST(ExpressionContext, ExternalContextsRebindInPlaceAndLackTheDataSetOnlyItems) {
  TFakeRunField f("F", 1), g("G", 2);
  TFakeRunDataSetKO koi;
  koi.FId = "KO1";
  koi.FFields = {&f, &g};
  TBuffListSeen seen;
  TExpressionContext c(StrictBuffLists(seen));
  c.FieldsPrep_KOI(koi);
  // Taken before the second binding: the entries must be replaced in the same storage, neither
  // added to the old ones nor moved.
  const auto* storage = c.ContextFields().Fields().data();
  c.FieldsPrep_KOI(koi);
  EXPECT_EQ(c.ContextFields().Count(), 2);
  EXPECT_EQ(c.ContextFields().Fields().data(), storage);
  EXPECT_EQ(c.Id(), "KOI_KO1_K1");
  // The same getter now leads to ValueKO, the external side.
  EXPECT_EQ(c.FieldValuePtrGet("KO1.G"), &g.ValueKO);
  EXPECT_EQ(ErrorOf([&] { c.FieldVariantValuePtrGet("F"); }),
            "Сбой получения указателя на признак \"Вариант значения\" поля \"F\" в контексте.\r\n"
            "Отсутсвует в данном контексте.");
}

TEST(ExpressionContext, OperationInstancesListTheReferenceBuffersUnderChainHeads) {
  // r1 and c1 agree in name and number and differ only in address, which shows whose buffer an
  // index leads to.
  TFakeRunField r1("F", 1), c1("F", 1), n1("F", 1);
  TFakeRunDataSetKO copy, reference, plain;
  copy.FId = reference.FId = "KO1";
  copy.FFields = {&c1};
  reference.FFields = {&r1};
  plain.FId = "KO2";
  plain.FFields = {&n1};
  TFakeRunIndex head, other;
  head.FId = "IDX1";
  head.FHeads = true;
  // The head has a copy too, so the check on IDX1 shows that FHeads outweighs it.
  head.FCopy = &copy;
  other.FId = "IDX2";
  other.FCopy = &copy;
  reference.FIndexes = {&head, &other};
  TFakeRunOperation op;
  op.FItems = {&reference, &plain};
  TBuffListSeen seen;
  TExpressionContext c(StrictBuffLists(seen));
  EXPECT_EQ(ErrorOf([&] { c.FieldsPrep_OPI(op); }),
            "Сбой подготовки списка полей для ВНД операции.\r\nНе определен опорный ВНД.");
  // The failed call does not spoil the context: the same one is bound once the reference is there.
  op.FReference = &reference;
  c.FieldsPrep_OPI(op);
  // The reference's single field appears once per index; plain has no indexes and gives a name
  // without the index part.
  EXPECT_EQ(Names(c), (std::vector<std::string>{"KO1.IDX1:F", "KO1.IDX2:F", "KO2.F"}));
  // IDX1 heads the chain and leads into the reference itself, IDX2 into its copy.
  EXPECT_EQ(c.FieldValuePtrGet("IDX1:F"), &r1.ValueKO);
  EXPECT_EQ(c.FieldValuePtrGet("IDX2:F"), &c1.ValueKO);
  EXPECT_EQ(ErrorOf([&] { c.FieldVariantValuePtrGet("KO2.F"); }),
            "Сбой получения указателя на признак \"Вариант значения\" поля \"KO2.F\" в контексте.\r\n"
            "Пока не реализовано.");
}

TEST(ExpressionContext, ItemsByIdAndTheSyntaxControlOverThem) {
  TFakeDescription ds;
  ds.FId = "DS1";
  ds.FFields = {{"F", 1}, {"A", 2}};
  TFakeLists lists;
  TBuffListSeen seen;
  TExpressionContext c(StrictBuffLists(seen));
  c.FieldsPrep_DS(ds);
  TExpressionItemKind kind;
  std::string msg;
  EXPECT_EQ(c.ItemById("F", kind, msg), &c.ContextFields().Fields()[0]);  // the field hides the variable
  EXPECT_EQ(kind, eikFieldContextInfo);
  EXPECT_EQ(c.ItemById("ABC", kind, msg), nullptr);  // no lists set
  c.Lists = &lists;
  // "ABC" finds "Abc", and the result is the list's own element, not a copy.
  EXPECT_EQ(c.ItemById("ABC", kind, msg), &lists.Vars[0]);
  EXPECT_EQ(kind, eikVar);
  EXPECT_EQ(c.ItemById("X1", kind, msg), nullptr);
  EXPECT_EQ(kind, eikUnknown);
  EXPECT_EQ(msg, "Обнаружен неизвестный идентификатор \"X1\".");
  TArrayOfString vars;
  c.VarsIdAsArray(vars);
  EXPECT_EQ(vars, lists.Vars);
  int32_t pos, len;
  EXPECT_TRUE(RuleSyntaxCheckInfix("A + abc", false, pos, len, msg, &c));
  EXPECT_FALSE(RuleSyntaxCheckInfix("A + X1", false, pos, len, msg, &c));
  // The position counts from 1: in "A + X1" the X is the fifth character.
  EXPECT_EQ(pos, 5);
  c.SetMDHdrVarsPrfxs({"HDR"});
  // XHDR1 is neither field nor variable; it passes because it contains the set text "HDR", which
  // need not stand at its start.
  EXPECT_TRUE(RuleSyntaxCheckInfix("A + XHDR1", false, pos, len, msg, &c));
}

TEST(ExpressionContext, ComponentDirectoryHoldsEachItemOnce) {
  // Only the addresses matter: two ints give two distinct field pointers, which are compared but
  // not read through.
  int fieldA = 0, fieldF = 0;
  TFakeDescription ds;
  ds.FId = "DS1";
  ds.FFields = {{"F", 1, reinterpret_cast<const TMDODatasetField*>(&fieldF)},
                {"A", 2, reinterpret_cast<const TMDODatasetField*>(&fieldA)}};
  TFakeLists lists;
  lists.Vars = {"V"};
  TBuffListSeen seen;
  TExpressionContext c(StrictBuffLists(seen));
  c.FieldsPrep_DS(ds);
  c.Lists = &lists;
  c.SetMDHdrVarsPrfxs({"HDR"});
  TExpressionSpr spr;
  // The null entry must be gone after the build, or the check of Vars below would see two entries.
  spr.Vars = {nullptr};  // emptied first
  ASSERT_TRUE(ExpressionSprBuild("A + V * A - F + XHDR1 + V", &c, spr, false));
  // Order of first appearance in the expression, A before F, although the description lists F
  // first; the second A adds nothing.
  EXPECT_EQ(spr.FieldsDS, (std::vector<const TMDODatasetField*>{ds.FFields[1].FieldDS, ds.FFields[0].FieldDS}));
  EXPECT_TRUE(spr.FieldsKO.empty());
  // V occurs twice and is held once; XHDR1 passes the control but enters no list checked here.
  EXPECT_EQ(spr.Vars, (std::vector<const void*>{&lists.Vars[0]}));
  EXPECT_FALSE(ExpressionSprBuild("++ A V", &c, spr, false));
  // After the failed build there is still one V, not a second one beside it.
  EXPECT_EQ(spr.Vars.size(), 1u);
}

}  // namespace
}  // namespace zavek
