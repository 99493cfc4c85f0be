/*
 * Declares the two adapters that stand between the header readers and the run-time objects. Each
 * holds a reference to its object and owns none of it, so the object must outlive the view. The
 * data set view also carries the file whose header is being read, which is set separately from
 * construction.
 */
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "headers/HeaderSeams.h"

namespace zavek {

class TMDEDataSetKO;
class TMDEFileInfo;
class TMDEOperation;

// The run-time external data set as the header readers see it.
class THeaderDataSetKOView final : public IHeaderDataSetKO {
 public:
  explicit THeaderDataSetKOView(TMDEDataSetKO& KO);

  // The pointer is only stored, not owned. Call it before a reader asks for HeaderFileInfo, which
  // otherwise returns null.
  void SetHeaderFile(TMDEFileInfo* File) { fHeaderFile = File; }

  int32_t FieldCount() const override;
  int32_t DBFFieldCount() const override;
  int32_t DBFFieldLen(int32_t Index) const override;
  enumPageCode DeclaredPageCode() const override;
  TLogger2File* ServiceTagWriter() override;
  void AddProcessedFileSize(int64_t Size) override;
  TMDEFileInfo* HeaderFileInfo() override { return fHeaderFile; }
  int32_t DescrFieldCount() const override { return static_cast<int32_t>(fFields.size()); }
  // Index must lie between 0 and DescrFieldCount() - 1, as nothing checks it here. The reference
  // points into the view's own list and ends with the view.
  const THeaderFieldDescr& DescrField(int32_t Index) const override { return fFields[static_cast<size_t>(Index)]; }
  std::string DelimFields() const override;
  std::string DelimRecords() const override;
  int32_t SkeepHeaderRows() const override;
  int32_t HeaderRowPos() const override;
  std::vector<std::string> CalendarFormats(enumTypeField Type) const override;
  // Only the description's own columns are taken; a column it lacks keeps
  // no field.
  void FieldsUsedPrepare(const std::vector<TDBFUsedField>& Columns) override;
  IParserDataSetKO* FindingsOwner() override;

 private:
  TMDEDataSetKO& fKO;
  std::vector<THeaderFieldDescr> fFields;
  TMDEFileInfo* fHeaderFile = nullptr;
};

// The run-time operation as the header readers see it.
class THeaderOperationView final : public IHeaderOperation {
 public:
  explicit THeaderOperationView(TMDEOperation& Op) : fOp(Op) {}
  enumTypeOperationData fTypeOperationDataMax() const override;
  enumTypeOperation TypeOperation() const override;
  void SetRowStateDSKO(enumRowState State) override;
  bool IsThreadMode() const override;
  // Hands out a reference to the counter, not a copy of its value, so a reader's update reaches
  // whatever the operation exposes.
  std::atomic<int64_t>& FDepRecsInLog() override;
  void TypeOperationDataDowngrade() override;
  IParserOperation* FindingsOwner() override;

 private:
  TMDEOperation& fOp;
};

}  // namespace zavek
