#pragma once
// A data set to be loaded and the list of them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "metadata/model/MDOConsts.h"
#include "metadata/model/MDODatasetFields.h"
#include "metadata/model/ModelSupport.h"
#include "project/base/CommentedObject.h"

namespace zavek {

class TMDODatasets;

class TMDODataset : public TCommentedAtt {
 public:
  explicit TMDODataset(TCommentedObject* owner);
  ~TMDODataset() override;

  std::string Id;
  std::string Name;
  std::string DateFormat;
  std::string TimeFormat;
  std::string DtTmFormat;

  TMDODatasetFields& Fields() const { return *fFields; }
  TMDOConsts& Consts() const { return *fConsts; }
  TMDODatasets* Parent() const;

  // Readies the data set and its parts for a run.
  void Prep();

  std::string GetCaption() const override { return Id; }
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}

 private:
  std::unique_ptr<TMDODatasetFields> fFields;
  std::unique_ptr<TMDOConsts> fConsts;
};

class TMDODatasets : public TCommentedObject {
 public:
  explicit TMDODatasets(TCommentedObject* owner);

  TMDODataset* Add();
  TMDODataset* Items(int32_t index) const { return fItems.At(index); }
  int32_t GetCount() const override { return fItems.Size(); }
  void Prep();

  std::string GetCaption() const override { return "OLMDATASETMETADATA"; }
  void AddVirtualNode(ICfgTree&, TCfgTreeNode) override {}

 private:
  TMDOItems<TMDODataset> fItems;
};

}  // namespace zavek
