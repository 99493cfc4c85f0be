// The CFG tree editor's rows of the model classes: one row per class, each
// class answers with its own, and what a list's menu does matches its row.
#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDORules.h"
#include "metadata/model/MDOTables.h"
#include "metadata/model/MDOVar.h"
#include "metadata/model/ModelClassTable.h"

namespace zavek {
namespace {

// Pairs a class code with a factory, so that each test works on a fresh object and no state passes
// between tests.
struct TClassCase {
  TModelClass Class;
  std::function<std::unique_ptr<TCommentedObject>(const TAppParams&)> Make;
};

// Applied to a reference, typeid gives the class the object was really made as, not the base. The
// demangled name is allocated with malloc and must go back through free; if demangling fails the
// pointer is null, the raw name is used, and free accepts the null.
std::string ClassNameOf(const TCommentedObject& Obj) {
  int status = 0;
  char* name = abi::__cxa_demangle(typeid(Obj).name(), nullptr, nullptr, &status);
  std::string out = name ? name : typeid(Obj).name();
  std::free(name);
  return out;
}

// Picks the constructor at compile time: classes that accept an owner and the parameters get both,
// the others get the owner alone. The branch not taken is not instantiated for T, so a class needs
// only one of the two constructors.
template <class T>
TClassCase Of(TModelClass c) {
  return {c, [](const TAppParams& params) -> std::unique_ptr<TCommentedObject> {
            if constexpr (std::is_constructible_v<T, std::nullptr_t, const TAppParams&>)
              return std::make_unique<T>(nullptr, params);
            else
              return std::make_unique<T>(nullptr);
          }};
}

// A new model class needs a line here as well as its row in the table; otherwise the comparison
// with mcCount fails.
const std::vector<TClassCase>& Classes() {
  static const std::vector<TClassCase> cases = {
      Of<TMDODatasets>(mcDatasets),
      Of<TMDODataset>(mcDataset),
      Of<TMDODatasetFields>(mcDatasetFields),
      Of<TMDODatasetField>(mcDatasetField),
      Of<TMDOVars>(mcVars),
      Of<TMDOVar>(mcVar),
      Of<TMDOConsts>(mcConsts),
      Of<TMDOConst>(mcConst),
      Of<TMDORules>(mcRules),
      Of<TMDORule>(mcRule),
      Of<TMDODatasetInstances>(mcDatasetInstances),
      Of<TMDODatasetInstance>(mcDatasetInstance),
      Of<TMDOIndexes>(mcIndexes),
      Of<TMDOIndex>(mcIndex),
      Of<TMDOTables>(mcTables),
      Of<TMDOTable>(mcTable),
      Of<TMDOTableFields>(mcTableFields),
      Of<TMDOTableField>(mcTableField),
      Of<TMDOIndexKeyExpressions>(mcIndexKeyExpressions),
      Of<TMDOIndexKeyExpression>(mcIndexKeyExpression),
      Of<TMDODatasetsKO>(mcDatasetsKO),
      Of<TMDODatasetKO>(mcDatasetKO),
      Of<TMDODatasetKOFields>(mcDatasetKOFields),
      Of<TMDODatasetKOField>(mcDatasetKOField),
      Of<TMDOFileSettings>(mcFileSettings),
      Of<TMDOFileSetting>(mcFileSetting),
      Of<TMDOOperations>(mcOperations),
      Of<TMDOOperation>(mcOperation),
      Of<TMDOFieldLinks>(mcFieldLinks),
      Of<TMDOFieldLink>(mcFieldLink),
      Of<TMDOIndexLinks>(mcIndexLinks),
      Of<TMDOIndexLink>(mcIndexLink),
      Of<TMDOFieldKeyLinks>(mcFieldKeyLinks),
      Of<TMDOFieldKeyLink>(mcFieldKeyLink),
  };
  return cases;
}

TEST(ModelClassTable, EveryClassAnswersWithItsOwnRowAndEveryRowHasItsClass) {
  const TAppParams params;
  std::set<TModelClass> seen;
  for (const TClassCase& c : Classes()) {
    const TModelClassRow& row = ModelClassRow(c.Class);
    SCOPED_TRACE(row.ClassName);
    const std::unique_ptr<TCommentedObject> obj = c.Make(params);
    // Addresses are compared, so ClassRow must return the table's own row and not an equal copy.
    EXPECT_EQ(obj->ClassRow(), &row);
    // The row's name has to equal the C++ class name without its namespace, so renaming a class
    // means changing its row too.
    EXPECT_EQ(ClassNameOf(*obj), std::string("zavek::") + row.ClassName);
    // The insertion fails if a class code is listed twice, which the final count alone could not
    // tell from a missing class.
    EXPECT_TRUE(seen.insert(c.Class).second);
  }
  EXPECT_EQ(seen.size(), size_t(mcCount)) << "a row without its class";
}

TEST(ModelClassTable, AListsSectionMenuAndNoticesAreItsRows) {
  const TAppParams params;
  for (const TClassCase& c : Classes()) {
    const TModelClassRow& row = ModelClassRow(c.Class);
    // Rows without a section caption have no list menu to compare, so they are skipped.
    if (!row.Section) continue;
    SCOPED_TRACE(row.ClassName);
    const std::unique_ptr<TCommentedObject> list = c.Make(params);
    EXPECT_EQ(list->GetCaption(), row.Section);
    TMenuItemDescr menu;
    list->PopUpMenuItems(menu, nullptr, nullptr);
    // This stops the test at once, since the next lines read the first item and would otherwise go
    // past the end of an empty menu.
    ASSERT_FALSE(menu.Items.empty());
    EXPECT_EQ(menu.Items[0].Caption, row.AddCaption);
    EXPECT_EQ(menu.Items[0].Command, 0);
    // Lists whose row has no delete caption are checked for their add command only.
    if (!row.DeleteCaption) continue;
    // Adding stands at position 0 and deleting at position 2, so the exact size is settled before
    // the third item is read and executed.
    ASSERT_EQ(menu.Items.size(), 3u);
    EXPECT_EQ(menu.Items[2].Caption, row.DeleteCaption);
    EXPECT_EQ(menu.Items[2].ImageIndex, row.DeleteImage);
    // Delete asks the form about the list itself, with the row's code.
    const TFormNotices notices = list->DoPopUpMenuCommand(menu.Items[2]);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].Message, TFormNotice::kDeleteRequest);
    EXPECT_EQ(notices[0].Obj, list.get());
    // The notice carries the row's code, which ties the delete request to the same table entry
    // that supplied the captions.
    EXPECT_EQ(notices[0].Param, row.Notice);
  }
}

TEST(ModelClassTable, DeleteQuestionsNameTheObjectAsTheEditorAsks) {
  TMDOVar var(nullptr);
  var.Id = "$X";
  TMDOFieldLink link(nullptr);
  link.NPP = 7;
  TAppParams appParams;
  TMDODataset ds(nullptr, appParams);
  ds.Id = "D";
  struct Case {
    // Held by reference, so the objects above must outlive the table of cases. Fields() and Vars()
    // likewise refer to lists inside ds.
    const TCommentedObject& Obj;
    const char* Question;
  };
  // What the question names depends on the class: a variable gives its Id, a link its number, and
  // the field list the Id of the data set that owns it. The question for the variable list names
  // no owner.
  const Case cases[] = {
      {var, "Удалить переменную \"$X\" из набора?"},
      {link, "Удалить связь №7?"},
      {ds.Fields(), "Удалить все поля из набора \"D\"?"},
      {ds.Vars(), "Удалить все переменные?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Question);
    // The row is dereferenced on the next line, so a null must end the test here.
    ASSERT_NE(c.Obj.ClassRow(), nullptr);
    EXPECT_EQ(DeleteQuestion(*c.Obj.ClassRow(), c.Obj), c.Question);
  }
}

}  // namespace
}  // namespace zavek
