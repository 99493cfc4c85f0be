#pragma once
// What the metadata facade's session services see of an execution-time
// operation. The run-time objects stand above the facade; they implement
// these interfaces and hand them in, so the facade computes hash sums and
// data-presentation variants without knowing the run-time classes.
#include <memory>
#include <string>

#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class IFileHashTool;

// One data set of an execution-time operation.
class IMDERunDataset {
 public:
  virtual ~IMDERunDataset() = default;
  virtual std::string Id() const = 0;
  // The type of the data set the Id names.
  virtual enumTypeDataset TypeDataset() const = 0;
  virtual void SetTypeOperationData(enumTypeOperationData value) = 0;
  virtual enumTypeOperationData TypeOperationData() const = 0;
  // The output file (UTF-8 path) and its name as the log shows it.
  virtual std::string FileNameSave() const = 0;
  virtual std::string FileNameSave_Log() const = 0;
  virtual void SetOutputFileHash(const std::string& hash, const std::string& versionHash) = 0;
};

// One external data set of an execution-time operation and its files.
class IMDERunDatasetKO {
 public:
  virtual ~IMDERunDatasetKO() = default;
  virtual enumTypeDataset TypeDatasetKO() const = 0;
  virtual int FileCount() const = 0;
  virtual std::string FileName(int index) const = 0;
};

class IMDERunOperation {
 public:
  virtual ~IMDERunOperation() = default;
  virtual enumTypeOperation TypeOperation() const = 0;
  virtual int DatasetCount() const = 0;
  virtual IMDERunDataset& Dataset(int index) = 0;
  virtual int DatasetKOCount() const = 0;
  virtual IMDERunDatasetKO& DatasetKO(int index) = 0;
  virtual void SetTypeOperationDataMax(enumTypeOperationData value) = 0;
  // Recomputes the maximal variant over the data sets.
  virtual void TODMaxUpdate() = 0;
};

// The wait animation the hash sums run under; none until the window program
// installs one.
class IMDWaitIndicator {
 public:
  virtual ~IMDWaitIndicator() = default;
  virtual void StartWait(const std::string& text) = 0;
  virtual void StopWait() = 0;
};

// Installed once at start-up, before any facade computes a hash sum.
std::shared_ptr<IFileHashTool> SetMDFileHashTool(std::shared_ptr<IFileHashTool> tool);
std::shared_ptr<IFileHashTool> MDFileHashTool();
std::shared_ptr<IMDWaitIndicator> SetMDWaitIndicator(std::shared_ptr<IMDWaitIndicator> indicator);
std::shared_ptr<IMDWaitIndicator> MDWaitIndicator();

}  // namespace zavek
