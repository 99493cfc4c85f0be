#include "ui/presenters/editor/EditorSeams.h"

namespace zavek {

namespace {

constexpr const char* kDatasetBaseDesignerMissing = "Проектировщик загружаемых наборов данных недоступен.";
constexpr const char* kDatasetKODesignerMissing = "Проектировщик внешних наборов данных недоступен.";
constexpr const char* kOperationDesignerMissing = "Проектировщик операций контроля недоступен.";

class TNoDatasetBaseDesigner final : public IDatasetBaseDesigner {
 public:
  int ExecuteDesignerDatasetBase(TMDDatasetBase&, bool) override { throw ENotBuiltDesigner(kDatasetBaseDesignerMissing); }
};

class TNoDatasetKODesigner final : public IDatasetKODesigner {
 public:
  int CreateNewDatasetKO(TMDProject&) override { throw ENotBuiltDesigner(kDatasetKODesignerMissing); }
  int EditDatasetKO(TMDDataSetKO&, bool) override { throw ENotBuiltDesigner(kDatasetKODesignerMissing); }
};

class TNoOperationDesigner final : public IOperationDesigner {
 public:
  bool ShowOperationDesigner(TMDProject&, int, const std::string&) override {
    throw ENotBuiltDesigner(kOperationDesignerMissing);
  }
};

TNoDatasetBaseDesigner gNoBaseDesigner;
TNoDatasetKODesigner gNoKODesigner;
TNoOperationDesigner gNoOperationDesigner;
// Not owned: whoever installs a designer must replace it here before destroying it.
IDatasetBaseDesigner* gBaseDesigner = nullptr;
IDatasetKODesigner* gKODesigner = nullptr;
IOperationDesigner* gOperationDesigner = nullptr;

template <class T>
T* ReplaceInstalledDesigner(T*& slot, T* value) {
  T* old = slot;
  slot = value;
  return old;
}

}  // namespace

// The slot is read on each call, so a reference kept from before does not follow a later
// installation.
IDatasetBaseDesigner& DatasetBaseDesigner() { return gBaseDesigner ? *gBaseDesigner : gNoBaseDesigner; }
IDatasetBaseDesigner* SetDatasetBaseDesigner(IDatasetBaseDesigner* Designer) {
  return ReplaceInstalledDesigner(gBaseDesigner, Designer);
}
IDatasetKODesigner& DatasetKODesigner() { return gKODesigner ? *gKODesigner : gNoKODesigner; }
IDatasetKODesigner* SetDatasetKODesigner(IDatasetKODesigner* Designer) {
  return ReplaceInstalledDesigner(gKODesigner, Designer);
}
IOperationDesigner& OperationDesigner() { return gOperationDesigner ? *gOperationDesigner : gNoOperationDesigner; }
IOperationDesigner* SetOperationDesigner(IOperationDesigner* Designer) {
  return ReplaceInstalledDesigner(gOperationDesigner, Designer);
}

}  // namespace zavek
