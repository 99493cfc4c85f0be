#pragma once
// The operation preliminary indexing reads through: a conversion built in
// memory over one external data set of a real operation, named
// "INDEXCREATE_" + the set's id. Its one external set mirrors the real one
// field by field (same fields, field usage, indexes, file setting, files and
// reading settings) and feeds one data set of the same fields, so that the
// indexing parser reads the files exactly as the operation would, while
// nothing of the real operation (its counters, states and buffers) is
// touched. Findings of the reading belong to the real operation: the
// virtual one counts them under its statistics entry and writes them into
// the external set's logger file, and the logger names the set by the part
// of the id after "INDEXCREATE_".
//
//   TIndexCreateOperation v(operation, operation.DataSetsKO().Items(1), metadata);
//   parser.Init(&v.Operation(), agent);     // reads v.DataSetKO()'s files
#include <memory>
#include <string>

namespace zavek {

class TAppParams;
class TMDEDataSet;
class TMDEDataSetKO;
class TMDEOperation;
class TMDODataset;
class TMDODatasetKO;
class TMDOFileSetting;
class TMDOMetadata;
class TMDOOperation;

// "INDEXCREATE_" + the external data set's id (8-bit).
std::string IndexCreateOperationId(const std::string& DataSetKOId);

class TIndexCreateOperation {
 public:
  TIndexCreateOperation(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata);
  ~TIndexCreateOperation();
  TIndexCreateOperation(const TIndexCreateOperation&) = delete;
  TIndexCreateOperation& operator=(const TIndexCreateOperation&) = delete;

  const std::string& Id() const { return fId; }
  TMDEOperation& Operation() const { return *fOPIV; }
  TMDEDataSetKO& DataSetKO() const;
  TMDEDataSet& DataSet() const;
  TMDODatasetKO& DescriptionKO() const { return *fKO; }
  TMDODataset& Description() const { return *fDS; }
  TMDOOperation& OperationDescription() const { return *fOp; }

 private:
  // The mirror's data set is described for the run parameters of the
  // metadata the real operation belongs to.
  void BuildDataSet(TMDEDataSetKO& Source, const TAppParams& Params);
  void BuildDataSetKO(TMDEDataSetKO& Source);
  void BuildOperationDescription(TMDEDataSetKO& Source);
  void BuildOperation(TMDEOperation& Real, TMDEDataSetKO& Source, TMDOMetadata& Metadata);
  void WireFields(TMDEDataSetKO& Source);

  std::string fId;
  // The models first: the run-time operation reads them until it goes.
  std::unique_ptr<TMDODataset> fDS;
  std::unique_ptr<TMDOFileSetting> fFS;
  std::unique_ptr<TMDODatasetKO> fKO;
  std::unique_ptr<TMDOOperation> fOp;
  std::unique_ptr<TMDEOperation> fOPIV;
};

}  // namespace zavek
