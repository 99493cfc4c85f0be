#include "project/ProjectRoot.h"

namespace zavek {

IMDProjectRoot* ParentProjectOf(const TMDObj& Obj) {
  for (TMDObj* p = Obj.ParMDObj(); p; p = p->ParMDObj())
    if (auto* root = dynamic_cast<IMDProjectRoot*>(p)) return root;
  return nullptr;
}

namespace {
// The owner pointer is the collection's to set; a part is not an item, so
// it is set here the one way the language allows a non-item to reach it.
struct TPartOwnerAccess : TSyPersistent {
  static void Set(TSyPersistent& Part, TSyPersistent* Owner) { Part.*(&TPartOwnerAccess::FParent) = Owner; }
};
}  // namespace

void AttachPart(TSyPersistent& Part, TMDObj& Owner) { TPartOwnerAccess::Set(Part, &Owner); }

}  // namespace zavek
