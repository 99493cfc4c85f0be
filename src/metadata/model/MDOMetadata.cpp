#include "metadata/model/MDOMetadata.h"

#include <algorithm>

#include "parsing/buffers/MDEFileInfos.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "services/SharedHelpers.h"

namespace zavek {

namespace {

TMDEOperationsFactory gMDEOperationsFactory = nullptr;

// The automation face over one root; it does not own the root.
class TCMetadata final : public IMetadata {
 public:
  explicit TCMetadata(TMDOMetadata& metadata) : fMetadata(metadata) {}
  TMDOOperationModes& MDOOperationModes() override { return fMetadata.OperationModes(); }
  TMDODatasets& MDODataSets() override { return fMetadata.Datasets(); }

 private:
  TMDOMetadata& fMetadata;
};

}  // namespace

void SetMDEOperationsFactory(TMDEOperationsFactory factory) { gMDEOperationsFactory = factory; }

TMDOMetadata::TMDOMetadata(TCommentedObject* owner)
    : TCommentedAtt(owner),
      fDatasetsKO(std::make_unique<TMDODatasetsKO>(this)),
      fOperations(std::make_unique<TMDOOperations>(this)),
      fFilesUnknown(std::make_unique<TMDEFileInfos>()),
      fDatasets(std::make_unique<TMDODatasets>(this)) {
  if (gMDEOperationsFactory) fOperationsExec = gMDEOperationsFactory();
}

TMDOMetadata::~TMDOMetadata() = default;

IMetadata& TMDOMetadata::Com() {
  if (!fCom) fCom = std::make_unique<TCMetadata>(*this);
  return *fCom;
}

}  // namespace zavek
