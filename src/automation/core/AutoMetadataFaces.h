#pragma once
// The loaded metadata as automation objects: the facade of a CFG file
// (IMetadataTAMBRIX) with its structure (IMetadata), the structure's
// operation modes (IMDOOperationModes) and data sets (IMDODataSets,
// IMDODataSet), the checker (IMDChecker), the session runner
// (IOperationMetadata) and the execution-time operations (IMDEOperations,
// IMDEOperation, IMDEDataSets, IMDEDataSet).
//
// A model object keeps its wrapper, so a client sees one path per object.
// The structure is replaced by every load (a run loads its CFG copy anew),
// so a wrapper never trusts a plain reference across calls: the model's own
// faces are shared objects the model keeps, and a wrapper holds them weakly;
// once the model is gone, the wrapper fails with our text and drops out, so
// later calls get UnknownObject. An object a client makes through the class
// factory has no model behind it, and each of its members fails.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "automation/core/AutoObject.h"

namespace zavek {

class IMDChecker;
class TAppParams;
class IMDEDataSet;
class IMDEDataSets;
class IMDEOperation;
class IMDEOperationsCom;
class IMDODataSet;
class IMDODataSets;
class IMDOOperationModes;
class IMetadata;
class TMDOMetadata;
class TMetadataTAMBRIX;
class TOperationMetadata;

// The failure of a member of an object the class factory made: no model.
[[noreturn]] void RaiseAutoNoModel(const TAutoObject& object);

// IMDODataSet over a data set of the structure.
class TAutoMDODataSet final : public TAutoObject {
 public:
  explicit TAutoMDODataSet(std::shared_ptr<IMDODataSet> face = {});
  bool Alive() const { return !fFace.expired(); }

 private:
  std::shared_ptr<IMDODataSet> Face() const;
  bool fHasModel;
  std::weak_ptr<IMDODataSet> fFace;
};

// IMDODataSets over the structure's data-set list.
class TAutoMDODataSets final : public TAutoObject {
 public:
  explicit TAutoMDODataSets(std::shared_ptr<IMDODataSets> face = {});
  bool Alive() const { return !fFace.expired(); }
  void DropWithEntries();

 private:
  bool fHasModel;
  std::weak_ptr<IMDODataSets> fFace;
  std::map<const IMDODataSet*, std::shared_ptr<TAutoMDODataSet>> fItems;
};

// IMDOOperationModes over the structure's OPERATIONMODES section.
class TAutoMDOOperationModes final : public TAutoObject {
 public:
  explicit TAutoMDOOperationModes(std::shared_ptr<IMDOOperationModes> face = {});
  bool Alive() const { return !fFace.expired(); }

 private:
  std::shared_ptr<IMDOOperationModes> Face() const;
  bool fHasModel;
  std::weak_ptr<IMDOOperationModes> fFace;
};

// IMetadata over one structure; alive as long as the structure's data-set
// list is.
class TAutoMetadata final : public TAutoObject {
 public:
  explicit TAutoMetadata(TMDOMetadata* root = nullptr);
  bool Alive() const { return fRoot && !fToken.expired(); }
  const TMDOMetadata* Root() const { return fRoot; }
  void DropWithEntries();

 private:
  IMetadata& Face() const;
  TMDOMetadata* fRoot;
  std::weak_ptr<IMDODataSets> fToken;
  std::shared_ptr<TAutoMDOOperationModes> fModes;
  std::shared_ptr<TAutoMDODataSets> fDataSets;
};

// IMDChecker over a checker; its one member is the warning of the version
// search the reader gave it.
class TAutoMDChecker final : public TAutoObject {
 public:
  explicit TAutoMDChecker(IMDChecker* checker = nullptr);

 private:
  IMDChecker* fChecker;
};

// IMetadataTAMBRIX over a facade. A project's facade is shared with the
// project, whose data sets point into the current structure: a client's load
// hands that structure to park (kept until the program ends) instead of
// freeing it under them. The class factory's object owns a facade of its own,
// over the run parameters it is made for.
class TAutoMetadataTAMBRIX final : public TAutoObject {
 public:
  using TPark = std::function<void(std::unique_ptr<TMDOMetadata>)>;
  TAutoMetadataTAMBRIX(TMetadataTAMBRIX& facade, TPark park);
  explicit TAutoMetadataTAMBRIX(const TAppParams& params);
  ~TAutoMetadataTAMBRIX() override;
  TMetadataTAMBRIX& Facade() const { return *fFacade; }
  void DropWithEntries();

 private:
  void Install();
  // The structure the facade holds now goes to park (when given) before a
  // load replaces it; the wrappers over it go.
  void BeforeLoad();
  std::unique_ptr<TMetadataTAMBRIX> fOwned;
  TMetadataTAMBRIX* fFacade;
  TPark fPark;
  TAutoObjectPtr fReader;
  std::shared_ptr<TAutoMetadata> fMetadata;
};

// IOperationMetadata over a session runner: its facade's object, given by
// facadeWrapper (the project's, so both roads give one path).
class TAutoOperationMetadata final : public TAutoObject {
 public:
  using TFacadeWrapper = std::function<TAutoObjectPtr(TMetadataTAMBRIX&)>;
  explicit TAutoOperationMetadata(TOperationMetadata* runner = nullptr, TFacadeWrapper facadeWrapper = {});

 private:
  TOperationMetadata* fRunner;
  TFacadeWrapper fFacadeWrapper;
};

// IMDEDataSet over a data set of an operation: the description's object.
class TAutoMDEDataSet final : public TAutoObject {
 public:
  explicit TAutoMDEDataSet(IMDEDataSet* dataSet = nullptr);
  void DropWithEntries();

 private:
  IMDEDataSet* fDataSet;
  std::shared_ptr<TAutoMDODataSet> fDescription;
};

class TAutoMDEDataSets final : public TAutoObject {
 public:
  explicit TAutoMDEDataSets(IMDEDataSets* dataSets = nullptr);
  void DropWithEntries();

 private:
  IMDEDataSets* fDataSets;
  std::map<const IMDEDataSet*, std::shared_ptr<TAutoMDEDataSet>> fItems;
};

class TAutoMDEOperation final : public TAutoObject {
 public:
  explicit TAutoMDEOperation(IMDEOperation* operation = nullptr);
  void DropWithEntries();

 private:
  IMDEOperation* fOperation;
  std::shared_ptr<TAutoMDEDataSets> fDataSets;
};

// IMDEOperations over the execution-time operations of a structure. No
// member of the library hands it out: a client reaches it through the class
// factory only, without operations behind it.
class TAutoMDEOperations final : public TAutoObject {
 public:
  explicit TAutoMDEOperations(IMDEOperationsCom* operations = nullptr);
  void DropWithEntries();

 private:
  IMDEOperationsCom* fOperations;
  std::map<const IMDEOperation*, std::shared_ptr<TAutoMDEOperation>> fItems;
};

// The class factory's maker of one of the classes above, or null for
// another class; params: the run parameters of the application object whose
// client asks (those a facade of its own is made for).
TAutoObjectPtr MakeAutoMetadataObject(std::string_view className, const TAppParams& params);

}  // namespace zavek
