// The parameters file's external data-set entries against an operation that
// reads two external data sets of one identifier.
#include <gtest/gtest.h>

#include "app/BatchMode.h"
#include "metadata/model/MDOMetadata.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEOperations.h"
#include "session/SessionFakes.h"

namespace zavek::testing {
namespace {

TEST(BatchDataSetKO, EntriesOfOneIdentifierBindItsSetsInTurnAndSurplusOnesTheLast) {
  test::EnsureBufferLibrary();
  CatalogueForTests();
  const auto md = test::LoadPreparedMetadata(TestDataPath("session/conv.cfg"), GetAppParams());
  TMDEOperation& op = *dynamic_cast<TMDEOperations*>(md->OperationsExec())->Items(0);
  TMDEDataSetKO* first = op.DataSetsKO().Items(0);
  TMDEDataSetKO* second = op.DataSetsKO().Add();
  second->PrepBy(*first->DataSetKO());

  TAppAutoInit init;
  struct Case {
    const char* Id;
    TMDEDataSetKO* Bound;
  };
  const Case cases[] = {{"ko_cl", first}, {"KO_CL", second}, {"Ko_Cl", second}, {"KO_XX", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Id);
    EXPECT_EQ(init.FindDataSetKO(op, c.Id), c.Bound);
  }
}

}  // namespace
}  // namespace zavek::testing
