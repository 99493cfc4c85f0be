// The "Добавить секцию …" items of the CFG tree editor's pop-up menus: each
// is offered only while its section is empty, so a second press can never
// add one more item to a section that already exists.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDOTables.h"

namespace zavek {
namespace {

bool IsSectionItem(const TMenuItemDescr& Item) { return Item.Caption.rfind("Добавить секцию", 0) == 0; }

std::vector<TMenuItemDescr> MenuOf(TCommentedObject& Obj) {
  TMenuItemDescr menu;
  Obj.PopUpMenuItems(menu, nullptr, nullptr);
  return menu.Items;
}

struct TCase {
  const char* Node;
  size_t Sections;
  std::function<std::unique_ptr<TCommentedObject>()> Make;
};

TEST(SectionMenus, EachAddSectionItemIsGreyedOnceItsSectionHoldsAnItem) {
  TAppParams appParams;
  const TCase cases[] = {
      {"data set", 8, [&appParams] { return std::make_unique<TMDODataset>(nullptr, appParams); }},
      {"instance", 4, [] { return std::make_unique<TMDODatasetInstance>(nullptr); }},
      {"analytic table", 4, [] { return std::make_unique<TMDOTable>(nullptr); }},
      {"index", 4, [] { return std::make_unique<TMDOIndex>(nullptr); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Node);
    std::unique_ptr<TCommentedObject> node = c.Make();
    std::vector<TMenuItemDescr> items;
    for (const TMenuItemDescr& item : MenuOf(*node))
      if (IsSectionItem(item)) items.push_back(item);
    ASSERT_EQ(items.size(), c.Sections);
    // Sections are filled one by one: the filled ones grey, the rest stay.
    for (size_t filled = 0; filled < items.size(); ++filled) {
      SCOPED_TRACE(items[filled].Caption);
      node->DoPopUpMenuCommand(items[filled]);
      size_t seen = 0;
      for (const TMenuItemDescr& item : MenuOf(*node)) {
        if (!IsSectionItem(item)) continue;
        SCOPED_TRACE(item.Caption);
        EXPECT_EQ(item.Enabled, seen > filled);
        ++seen;
      }
    }
  }
}

}  // namespace
}  // namespace zavek
