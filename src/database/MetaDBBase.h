#pragma once
// The base of the load model's classes. A load model is saved and read as
// an XML tree through the objects' published properties; its objects keep
// the identifier and name they are given (none by default), so that a file
// holds "Id" and "MDName" only where it had them.
#include <string>

#include "vocabulary/MDObj.h"

namespace zavek {

class TBaseMetaDB : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string GetId() const override { return FBaseId; }
  void SetId(const std::string& Value) override { FBaseId = Value; }
  std::string GetMDName() const override { return FBaseName; }
  void SetMDName(const std::string& Value) override { FBaseName = Value; }

  // The element names of a load-model file: the nine model classes under
  // their names without the leading "T", in this order.
  virtual void RegisterClasses();
  virtual void UnRegisterClasses();

 private:
  std::string FBaseId;
  std::string FBaseName;
};

// Registers the load model's element names for one load or save and
// unregisters them when it goes, on failure too.
class TMetaDBClassesScope {
 public:
  explicit TMetaDBClassesScope(TBaseMetaDB& model) : FModel(model) { FModel.RegisterClasses(); }
  ~TMetaDBClassesScope() { FModel.UnRegisterClasses(); }
  TMetaDBClassesScope(const TMetaDBClassesScope&) = delete;
  TMetaDBClassesScope& operator=(const TMetaDBClassesScope&) = delete;

 private:
  TBaseMetaDB& FModel;
};

}  // namespace zavek
