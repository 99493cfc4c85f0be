// What each model list does on Assign (append to what it holds, or replace
// it) and on Delete (renumber the rest, or leave their numbers), one row per
// list family.
#include <gtest/gtest.h>

#include <functional>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOOperations.h"

namespace zavek {
namespace {

// One row of the table. The std::function members hide the concrete list type behind
// TCommentedObject, so a single loop in the test can drive lists that have different Add, Delete
// and item accessors.
struct TFamily {
  const char* name;
  // Must return a fresh, empty list on each call: the test makes three per family and counts items
  // from zero.
  std::function<std::unique_ptr<TCommentedObject>()> make;
  std::function<void(TCommentedObject&)> add;
  // Left empty for a family whose items have no NPP. Calling an empty std::function throws
  // std::bad_function_call, so the test checks it before use.
  std::function<int32_t(TCommentedObject&, int32_t)> npp;  // NPP of the item at a position
  std::function<void(TCommentedObject&, int32_t)> remove;
  // 5 says that Assign appends to the three items already there, 2 that it drops them and keeps
  // just the two from the source.
  int32_t countAfterAssign;  // 3 held + 2 assigned
  // NPP of the item that was added third and now stands at position 1: 2 if Delete closed the gap
  // in the numbers, 3 if the item kept its own. Not read when npp is empty, so the value in such a
  // row has no effect.
  int32_t lastNppAfterDelete;  // of 3 items, the first deleted
};

// The cast is unchecked. A row's add, npp and remove must name the same list type that its make
// creates; a mismatch still compiles but is undefined behaviour at run time.
template <class TList>
TList& As(TCommentedObject& o) {
  return static_cast<TList&>(o);
}

// Assign and Delete are tried on separate lists, so what a family does on one can't shift the
// numbers expected of the other.
TEST(ModelLists, AssignAppendsOrReplacesAndDeleteRenumbersPerFamily) {
  // Rows are filled by position, and the last two numbers have the same type, so swapping them
  // compiles: the order is count after Assign, then NPP after Delete. The two behaviours are
  // independent: fields (5, 3) append and keep numbers, vars (5, 2) append and renumber, consts
  // (2, 2) replace and renumber, tables (2, 3) replace and keep numbers. A new list family needs a
  // row of its own here.
  const TFamily families[] = {
      {"fields", [] { return std::make_unique<TMDODatasetFields>(nullptr); },
       [](TCommentedObject& l) { As<TMDODatasetFields>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDODatasetFields>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDODatasetFields>(l).Delete(i); }, 5, 3},
      {"vars", [] { return std::make_unique<TMDOVars>(nullptr); }, [](TCommentedObject& l) { As<TMDOVars>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOVars>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOVars>(l).Delete(i); }, 5, 2},
      {"consts", [] { return std::make_unique<TMDOConsts>(nullptr); },
       [](TCommentedObject& l) { As<TMDOConsts>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOConsts>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOConsts>(l).Delete(i); }, 2, 2},
      {"rules", [] { return std::make_unique<TMDORules>(nullptr); },
       [](TCommentedObject& l) { As<TMDORules>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDORules>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDORules>(l).Delete(i); }, 2, 2},
      {"indexes", [] { return std::make_unique<TMDOIndexes>(nullptr); },
       [](TCommentedObject& l) { As<TMDOIndexes>(l).Add(); },
       nullptr,  // indexes carry no number
       [](TCommentedObject& l, int32_t i) { As<TMDOIndexes>(l).Delete(i); }, 5, 2},
      {"key expressions", [] { return std::make_unique<TMDOIndexKeyExpressions>(nullptr); },
       [](TCommentedObject& l) { As<TMDOIndexKeyExpressions>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOIndexKeyExpressions>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOIndexKeyExpressions>(l).Delete(i); }, 2, 3},
      {"table fields", [] { return std::make_unique<TMDOTableFields>(nullptr); },
       [](TCommentedObject& l) { As<TMDOTableFields>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOTableFields>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOTableFields>(l).Delete(i); }, 2, 3},
      {"tables", [] { return std::make_unique<TMDOTables>(nullptr); },
       [](TCommentedObject& l) { As<TMDOTables>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOTables>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOTables>(l).Delete(i); }, 2, 3},
      {"errors", [] { return std::make_unique<TMDOErrors>(nullptr); },
       [](TCommentedObject& l) { As<TMDOErrors>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOErrors>(l).Item(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOErrors>(l).Delete(i); }, 2, 2},
      {"index links", [] { return std::make_unique<TMDOIndexLinks>(nullptr); },
       [](TCommentedObject& l) { As<TMDOIndexLinks>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOIndexLinks>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOIndexLinks>(l).Delete(i); }, 2, 2},
      {"field key links", [] { return std::make_unique<TMDOFieldKeyLinks>(nullptr); },
       [](TCommentedObject& l) { As<TMDOFieldKeyLinks>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOFieldKeyLinks>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOFieldKeyLinks>(l).Delete(i); }, 2, 3},
      {"field links", [] { return std::make_unique<TMDOFieldLinks>(nullptr); },
       [](TCommentedObject& l) { As<TMDOFieldLinks>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOFieldLinks>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOFieldLinks>(l).Delete(i); }, 2, 2},
      {"operations", [] { return std::make_unique<TMDOOperations>(nullptr); },
       [](TCommentedObject& l) { As<TMDOOperations>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDOOperations>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDOOperations>(l).Delete(i); }, 5, 3},
      {"external fields", [] { return std::make_unique<TMDODatasetKOFields>(nullptr); },
       [](TCommentedObject& l) { As<TMDODatasetKOFields>(l).Add(); },
       [](TCommentedObject& l, int32_t i) { return As<TMDODatasetKOFields>(l).Items(i)->NPP; },
       [](TCommentedObject& l, int32_t i) { As<TMDODatasetKOFields>(l).Delete(i); }, 2, 3},
      {"external data sets", [] { return std::make_unique<TMDODatasetsKO>(nullptr); },
       [](TCommentedObject& l) { As<TMDODatasetsKO>(l).Add(); },
       nullptr,  // external data sets carry no number
       [](TCommentedObject& l, int32_t i) { As<TMDODatasetsKO>(l).Delete(i); }, 2, 0},
  };
  for (const TFamily& f : families) {
    // Puts the family's name into a failure message, since the assertions below are shared by the
    // whole table.
    SCOPED_TRACE(f.name);
    auto held = f.make();
    auto source = f.make();
    // The two sizes differ on purpose of telling results apart: 3 and 2 give 5 for an append and 2
    // for a replacement, while an Assign that did nothing would leave 3.
    for (int i = 0; i < 3; ++i) f.add(*held);
    for (int i = 0; i < 2; ++i) f.add(*source);
    held->Assign(*source);
    // A failed EXPECT lets the Delete half of the same family run as well.
    EXPECT_EQ(held->GetCount(), f.countAfterAssign);

    auto list = f.make();
    for (int i = 0; i < 3; ++i) f.add(*list);
    // Deleting the first item leaves two behind the gap, so a list that renumbers has to change
    // them both.
    f.remove(*list, 0);
    // Position 1 is read next and exists only if two items are left. ASSERT leaves the whole test,
    // so the families after this one are not tried.
    ASSERT_EQ(list->GetCount(), 2);
    if (f.npp) {
      // Position 1 now holds the item added third, whose number shows whether Delete renumbered.
      EXPECT_EQ(f.npp(*list, 1), f.lastNppAfterDelete);
    }
  }
}

}  // namespace
}  // namespace zavek
