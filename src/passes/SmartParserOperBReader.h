#pragma once
// The reader of single records of a B data set: for each record of the main
// external data set that a B index matched, the join reads exactly the B
// record at the offset the index gave and converts only the B fields that
// the operation's field links of that index need; their values stay in the
// B data set's fields for the link calculation.
//
// A B-reader belongs to the operation pass of one thread and reads through a
// reader no other thread uses.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "passes/SmartParserDataSetKO.h"
#include "runtime/MDEIndex.h"

namespace zavek {

class TMDEFieldLink;

class TFSmartParserOperBReader : public TFSmartParserDataSetKO, public IJoinBReader {
 public:
  explicit TFSmartParserOperBReader(TMDOMetadata* Metadata);
  ~TFSmartParserOperBReader() override;

  // One record per read, random reading; BfSize > 0 sets the reader's
  // buffer size once a reader is bound.
  void Init(TMDEOperation* ropi, TMDEDataSetKO* dskoi, int64_t BfSize, IParserAgent* PLAgent);
  // Reads through BM, or through OwnBM, which the B-reader then frees (the
  // operation pass gives every B-reader a reader of its own).
  void BindReader(TFileBufferManager* BM, std::unique_ptr<TFileBufferManager> OwnBM);
  TFileBufferManager* Reader() const { return fBM; }

  // The links of the current main record whose B fields are read; not
  // owned. Empty: nothing is read.
  std::vector<TMDEFieldLink*> ArrayLinks;
  int64_t FRowCounter = 0;

  void NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos, int32_t RealLen) override;
  void NewFields(const TFieldRef* Fields, int32_t Count) override;
  void NewRecord(int64_t, int32_t, int64_t) override {}
  void ShowProgress(int64_t) override {}

  // IJoinBReader
  void ReadRecord(TMDEIndex& BIndex, int64_t Ref1, int64_t Ref2, int64_t Ref3) override;
  std::string DataSetId() const override;
  std::string DataSetName() const override;
  std::string CurrentFileName() const override { return FileName(); }

 private:
  TFileBufferManager* fBM = nullptr;
  std::unique_ptr<TFileBufferManager> fOwnBM;
  int64_t fBfSize = 0;
};

}  // namespace zavek
