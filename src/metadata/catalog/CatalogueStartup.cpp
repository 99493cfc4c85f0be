/*
 * Registers the property stream formats before the section check and the attribute build, which
 * run in that order.
 */
#include "metadata/catalog/CatalogueStartup.h"

#include "Common/propstream/PropertyStream.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "metadata/catalog/SectionCatalog.h"

namespace zavek {

void InitMetadataCatalogues() {
  RegisterPropertyStreamFormats();
  CheckSectionsInfoAtStartup();
  BuildMDIAttributes();
}

}  // namespace zavek
