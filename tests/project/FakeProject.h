#pragma once
// A project root for the tests of operations: it holds requested and
// external data sets by itself (not as children, as the real root keeps
// them in collections), its links as children, and records what the views
// are told.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "project/DSLink.h"
#include "project/DataSetKO.h"
#include "project/ProjectRoot.h"

namespace zavek {

class TFakeProject final : public TMDObj, public IMDProjectRoot {
 public:
  TFakeProject() { RegisterOperationClasses(); }

  TMDDatasetBase& AddDS(const std::string& Name, const std::string& Caption = {}) {
    auto ds = std::make_unique<TMDDatasetBase>();
    ds->SetMDName(Name);
    ds->SetMDCaption(Caption.empty() ? Name + " caption" : Caption);
    DS.push_back(std::move(ds));
    return *DS.back();
  }
  TMDDataSetKO& AddDSKO(const std::string& Name, const std::vector<std::string>& Fields = {}) {
    auto ko = std::make_unique<TMDDataSetKO>();
    ko->SetMDName(Name);
    ko->SetMDCaption(Name + " caption");
    for (const std::string& f : Fields) {
      TMDField* field = ko->AddField();
      field->SetMDName(f);
      field->SetMDCaption(f + " caption");
      field->TypeField = tfSTRING;
      field->WidthRecM = 10;
    }
    DSKO.push_back(std::move(ko));
    return *DSKO.back();
  }
  static TMDField& AddField(TMDDatasetBase& ds, const std::string& Name) {
    TMDField* f = ds.AddField();
    f->SetMDName(Name);
    f->SetMDCaption(Name + " caption");
    f->TypeField = tfSTRING;
    f->WidthRecM = 5;
    return *f;
  }
  TMDDSLink& AddLink() { return AddNew<TMDDSLink>(); }

  // The project's lists keyed by metadata name, as it hands them to a link.
  TDataSetsByName DSByName() const {
    TDataSetsByName l;
    for (const auto& d : DS) l.emplace_back(d->MDName(), d.get());
    return l;
  }
  TDataSetsByName DSKOByName() const {
    TDataSetsByName l;
    for (const auto& d : DSKO) l.emplace_back(d->MDName(), d.get());
    return l;
  }

  TMDDataSet* FindDS(const std::string& Id) const override {
    for (const auto& d : DS)
      if (d->Id() == Id) return d.get();
    return nullptr;
  }
  TMDDataSetKO* GetItemDSKOByID(const std::string& Id) const override {
    for (const auto& d : DSKO)
      if (d->Id() == Id) return d.get();
    return nullptr;
  }
  TMDDataSetKO* GetItemsDSKOByName(const std::string& MDName) const override {
    for (const auto& d : DSKO)
      if (d->MDName() == MDName) return d.get();
    return nullptr;
  }
  void UpdateFieldLinkView(TMDObj&, TViewUpdateAction Action) override { ViewEvents.push_back(Action); }

  std::vector<std::unique_ptr<TMDDatasetBase>> DS;
  std::vector<std::unique_ptr<TMDDataSetKO>> DSKO;
  std::vector<TViewUpdateAction> ViewEvents;
};

// The key number of every field of the data set, in field order.
inline std::vector<int> KeyValues(const TMDDataSetKO& ko) {
  std::vector<int> v;
  for (int i = 0; i < ko.CountField(); ++i) v.push_back(ko.GetField(i)->KeyValue);
  return v;
}

}  // namespace zavek
