#pragma once
// Stand-ins for the run-time tests: the index side as an external data set
// sees it (an index named "HEAD" heads a chain, any other reads through its
// own copy of the set; each index keeps the copy it is given and counts the
// copies it frees), and a run-time data set without fields with the scratch
// buffers of its context.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/Seam.h"
#include "rules/ExpressionContext.h"
#include "runtime/MDEDataSetKO.h"

namespace zavek {

struct TTestBuffs : IBuffList {
  std::vector<char> Buff = std::vector<char>(TExpressionContext::kBuffSize);
  char* BuffFirst() override { return BuffNext(); }
  char* BuffNext() override {
    std::fill(Buff.begin(), Buff.end(), '\0');
    return Buff.data();
  }
};
inline std::unique_ptr<IBuffList> MakeTestBuffs(int32_t, int32_t) { return std::make_unique<TTestBuffs>(); }

struct TNoFieldsDataSet : IRunDataSet {
  std::string DescriptionId() const override { return "D"; }
  std::string IdMDEDS() const override { return "ID1"; }
  std::vector<IRunField*> Fields() const override { return {}; }
  char DecimalSep() const override { return '.'; }
  enumTypeSUBD SUBD() const override { return tsubdMSSQL; }
};

struct TFakeIndex final : IMDEIndexKO {
  TFakeIndex(std::string id, bool head, int* freed) : Id(std::move(id)), Head(head), Freed(freed) {}
  ~TFakeIndex() override { FreeOwnDataSetKO(); }
  std::string IndexId() const override { return Id; }
  bool HeadsChain() const override { return Head; }
  IRunDataSetKO* OwnCopy() const override { return Copy ? &Copy->RunView() : nullptr; }
  TMDEDataSetKO* OwnDataSetKO() const override { return Copy.get(); }
  void SetOwnDataSetKO(std::unique_ptr<TMDODatasetKO> model, std::unique_ptr<TMDEDataSetKO> copy) override {
    FreeOwnDataSetKO();
    Model = std::move(model);
    Copy = std::move(copy);
  }
  void FreeOwnDataSetKO() override {
    if (Copy) ++*Freed;
    Copy.reset();
    Model.reset();
  }
  std::string Id;
  bool Head;
  int* Freed;
  std::unique_ptr<TMDODatasetKO> Model;
  std::unique_ptr<TMDEDataSetKO> Copy;
};

struct TFakeIndexes final : IMDEIndexesKO {
  explicit TFakeIndexes(int* freed) : Freed(freed) {}
  void Init() override { Items.clear(); }
  void PrepBy_KO(TMDOIndexes& rec, TMDEDataSetKO&) override {
    Init();
    for (int32_t i = 0; i < rec.GetCount(); ++i)
      Items.push_back(std::make_unique<TFakeIndex>(rec.Items(i)->Id, rec.Items(i)->Id == "HEAD", Freed));
  }
  void Assign(const IMDEIndexesKO&) override {}
  int32_t Count() const override { return static_cast<int32_t>(Items.size()); }
  IMDEIndexKO* Item(int32_t index) const override { return Items[static_cast<size_t>(index)].get(); }
  IMDEIndexKO* IndexByID(std::string_view id) const override {
    for (const auto& i : Items)
      if (i->Id == id) return i.get();
    return nullptr;
  }
  int* Freed;
  std::vector<std::unique_ptr<TFakeIndex>> Items;
};

// Installs the fake index side for the life of a test.
struct TFakeIndexSide {
  int Freed = 0;
  TScopedInstall<TMDEIndexesKOFactory> Side{&InstallMDEIndexesKOFactory,
                                            [this] { return std::make_unique<TFakeIndexes>(&Freed); }};
};

}  // namespace zavek
