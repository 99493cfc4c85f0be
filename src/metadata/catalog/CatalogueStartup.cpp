#include "metadata/catalog/CatalogueStartup.h"

#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/SectionCatalog.h"

namespace zavek {

void InitMetadataCatalogues() {
  CheckSectionsInfoAtStartup();
  BuildMDIAttributes();
}

}  // namespace zavek
