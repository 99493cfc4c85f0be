/*
 * Checks how TMDEErrors::PrepBy turns the error descriptions of a data set into their run-time
 * form: the table by code, the criticality pointers and the bound parts of composite texts. A test
 * fills the model through ErrorsFixture::Add, calls PrepBy and then looks at two places, the
 * wrappers in TMDEErrors and the model errors, because PrepBy writes into both. How much is
 * prepared depends on the context: without FieldsPrep_DSI the table and the pointers stay empty.
 */
#include "runtime/MDEErrors.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "metadata/model/MDODataset.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDETestFakes.h"

namespace zavek {
namespace {

// The owner's lists: one constant "C1".
struct TOneConst : IContextItemLists {
  // Its value is never read; the tests compare its address with the pointer bound for "C1".
  int Marker = 0;
  const void* VarById(std::string_view) const override { return nullptr; }
  const void* ConstById(std::string_view id) const override { return id == "C1" ? &Marker : nullptr; }
  const void* RuleById(std::string_view) const override { return nullptr; }
  TArrayOfString VarIds() const override { return {}; }
  bool ConstIsAccount(std::string_view) const override { return false; }
  int32_t ItemMaxLength(const TExpressionItem&, const std::string*) const override { return 0; }
};

// The data set is built from AppParams, and the context keeps pointers to the data set and the
// lists, so the context is declared last and destroyed first.
struct ErrorsFixture {
  TAppParams AppParams;
  TMDODataset dataSet{nullptr, AppParams};
  TNoFieldsDataSet runDataSet;
  TOneConst lists;
  TExpressionContext context{MakeTestBuffs};

  explicit ErrorsFixture(bool dataSetContext = true) {
    if (dataSetContext) context.FieldsPrep_DSI(runDataSet);
    context.ModelDataSet = &dataSet;
    context.ModelVars = &dataSet.Vars();
    context.Lists = &lists;
  }
  // The four levels are all different, so a value read later tells which pair was selected and
  // which half of it, ESD or EVI.
  TMDOError* Add(int32_t code) {
    TMDOError* e = dataSet.Errors().Add();
    e->ErrorCode = code;
    e->SetCriticalESD(eclContinue);
    e->CriticalESD2 = eclRowSkeep;
    e->CriticalEVI = eclInformation;
    e->CriticalEVI2 = eclStopOper;
    return e;
  }
};

TEST(MDEErrors, DirectTableHasASlotPerCodeFromSmallestToLargest) {
  ErrorsFixture fx;
  // Added out of order on purpose: slots must follow the code, not the position. Codes 5 to 9 give
  // 9 - 5 + 1 = 5 slots, and those of 6 and 8 stay null.
  TMDOError* e5 = fx.Add(5);
  TMDOError* e9 = fx.Add(9);
  TMDOError* e7 = fx.Add(7);
  TMDEErrors errors;
  errors.PrepBy(fx.dataSet.Errors(), fx.context);
  const TMDOErrors& model = fx.dataSet.Errors();
  EXPECT_EQ(model.CodeMin(), 5);
  EXPECT_EQ(model.CodeMax(), 9);
  EXPECT_EQ(model.ExecTableSize(), 5);
  const std::vector<TMDOError*> slots = {e5, nullptr, e7, nullptr, e9};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(model.ErrorByCode_Exec(5 + i), slots[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(errors.ErrorByCode(7)->Error, e7);
  // Numbers count from 1 in the order of adding, so 2 is e9, although 7 is the second smallest
  // code.
  EXPECT_EQ(errors.ErrorByNPP(2)->Error, e9);
  EXPECT_EQ(ErrorOf([&] { errors.ErrorByCode(6, {fbsExceptionIfNull}); }),
            "Сбой поиска Error, связанного с операцнией по коду \"6\".\r\n"
            "Не найдено Error, связанное с операцией по коду \"6\".");
}

TEST(MDEErrors, CriticalUsesSelectsThePairEveryDescriptionReads) {
  struct Case {
    enumCriticalUses use;
    enumErrorCriticalLevel esd, evi;
  };
  for (const Case& c : {Case{cusGeneral, eclContinue, eclInformation}, Case{cusUserSet, eclRowSkeep, eclStopOper}}) {
    ErrorsFixture fx;
    fx.dataSet.CriticalUses = c.use;
    // Two errors, so that a pointer set for just one of them would be noticed.
    TMDOError* a = fx.Add(1);
    TMDOError* b = fx.Add(2);
    TMDEErrors errors;
    errors.PrepBy(fx.dataSet.Errors(), fx.context);
    for (TMDOError* e : {a, b}) {
      ASSERT_NE(e->CriticalESDPtr, nullptr);
      EXPECT_EQ(*e->CriticalESDPtr, c.esd);
      EXPECT_EQ(*e->CriticalEVIPtr, c.evi);
    }
  }
}

TEST(MDEErrors, UnknownCriticalUsesFailsWithTheAttributeTitle) {
  ErrorsFixture fx;
  fx.dataSet.CriticalUses = cusNONE;
  fx.Add(1);
  TMDEErrors errors;
  EXPECT_EQ(ErrorOf([&] { errors.PrepBy(fx.dataSet.Errors(), fx.context); }),
            "Сбой подготовки ErrorsInfo.\r\n"
            "Некорректное значение атрибута \"4.12 Используемая критичность сообщений\"");
}

TEST(MDEErrors, CompositePartsBindWhatTheyNameAndLeaveTheRestEmpty) {
  ErrorsFixture fx;
  TMDODatasetField* field = fx.dataSet.Fields().Add();
  field->Id = "F1";
  TMDOVar* var = fx.dataSet.Vars().Add();
  var->Id = "V1";
  TMDOError* e = fx.Add(1);
  e->DescrComplex = true;
  // Two of the names, "NOPE" and "C2", exist nowhere. They must leave a null pointer without
  // making PrepBy fail, and a literal text has nothing to bind.
  e->DescrPartArr = {{edpkSTRING, "", 0, "text", nullptr}, {edpkFIELD, "F1", 0, "", nullptr},
                     {edpkFIELD, "NOPE", 0, "", nullptr},  {edpkVAR, "V1", 0, "", nullptr},
                     {edpkCONST, "C1", 0, "", nullptr},    {edpkCONST, "C2", 0, "", nullptr}};
  TMDEErrors errors;
  errors.PrepBy(fx.dataSet.Errors(), fx.context);
  const std::vector<void*> bound = {nullptr, field, nullptr, var, &fx.lists.Marker, nullptr};
  for (size_t i = 0; i < bound.size(); ++i) EXPECT_EQ(e->DescrPartArr[i].Ptr, bound[i]) << i;
}

TEST(MDEErrors, OtherContextsPrepareOnlyTheWrappers) {
  ErrorsFixture fx(false);  // not a run-time data set's context
  fx.dataSet.CriticalUses = cusNONE;  // would fail if it were read
  TMDOError* e = fx.Add(3);
  TMDEErrors errors;
  errors.PrepBy(fx.dataSet.Errors(), fx.context);
  EXPECT_EQ(errors.Count(), 1);
  EXPECT_EQ(errors.Errors, &fx.dataSet.Errors());
  EXPECT_EQ(e->CriticalESDPtr, nullptr);
  EXPECT_EQ(fx.dataSet.Errors().ExecTableSize(), 0);
}

}  // namespace
}  // namespace zavek
