#pragma once
// Strict fakes of what the parsers reach through their interfaces, a parser
// that records its hooks as text, and a reader that hands a file out in
// blocks of 1 to 64 bytes, so that every record, quoted value and delimiter
// crosses block edges somewhere.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "parsing/SmartParser.h"
#include "platform/StrFormat.h"

namespace zavek::testing {

struct TFinding {
  TReservedErrorKind Kind;
  enumLogLevel Level;
  bool Critical;
  int64_t Row;
  std::string Text;  // message, or the parts and the position of a service-tag finding
};

class TFakeAgent final : public IParserAgent {
 public:
  void AddError_KO(const TParserKOFinding& F) override {
    Findings.push_back({F.Kind, F.Level, F.ApplyCritical, F.RowNumber, std::string(F.Message)});
  }
  void AddError_ST(const TParserSTFinding& F) override {
    Findings.push_back({F.Kind, F.Level, F.Critical, F.Row1,
                        std::string(F.Part1) + "|" + std::string(F.Part2) + "|" + std::string(F.Position)});
  }
  std::vector<TFinding> Findings;
};

class TFakeLogger final : public IParserLogger {
 public:
  IParserAgent& LAgent() override { return Agent; }
  TFakeAgent Agent;
};

class TFakeOperation final : public IParserOperation {
 public:
  enumTypeOperationData fTypeOperationDataMax() const override { return DataType; }
  enumTypeOperation TypeOperation() const override { return toSPLIT; }
  void SetRowStateDSKO(enumRowState State) override { RowStates.push_back(State); }
  bool IsThreadMode() const override { return ThreadMode; }
  std::atomic<int64_t>& FDepRecsInLog() override { return DepRecs; }

  enumTypeOperationData DataType = todESDasESD;
  bool ThreadMode = false;
  std::atomic<int64_t> DepRecs{0};
  std::vector<enumRowState> RowStates;
};

class TFakeDataSetKO final : public IParserDataSetKO {
 public:
  int32_t FieldCount() const override { return Fields; }
  int32_t DBFFieldCount() const override { return static_cast<int32_t>(DBFLens.size()); }
  int32_t DBFFieldLen(int32_t Index) const override { return DBFLens.at(static_cast<size_t>(Index)); }
  enumPageCode DeclaredPageCode() const override { return PageCode; }
  // A writer the parsers only pass on; never dereferenced.
  TLogger2File* ServiceTagWriter() override { return reinterpret_cast<TLogger2File*>(&Processed); }
  void AddProcessedFileSize(int64_t Size) override { Processed += Size; }

  int32_t Fields = 300;
  std::vector<int32_t> DBFLens;
  enumPageCode PageCode = pcWIN1251;
  int64_t Processed = 0;
};

// Records the hooks: a field as "[bytes](trim-left,real)", a record end as
// " #row:fields@offset\n".
class TRecordingParser : public TFSmartParser {
 public:
  // The run parameters the parser reads for, as a data-set parser takes its
  // metadata's.
  void ReadFor(const TAppParams& Params) { FRunParams = &Params; }
  void NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos, int32_t RealLen) override {
    Log += StrFormat("%d[", FieldNo) + std::string(Value, static_cast<size_t>(Len)) +
           StrFormat("](%d,%d)", TrimLeftPos, RealLen);
  }
  void NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) override {
    Log += StrFormat(" #%lld:%d@%lld\n", static_cast<long long>(RowNumber), FieldCount,
                     static_cast<long long>(RecOffset));
    ++Rows;
  }
  std::string Log;
  int64_t Rows = 0;
};

// Takes the fields through the batch hook and records them as
// TRecordingParser does; counts the batches and the fields in them.
class TBatchRecordingParser : public TRecordingParser {
 public:
  void NewFields(const TFieldRef* Fields, int32_t Count) override {
    ++Batches;
    BatchedFields += Count;
    for (int32_t i = 0; i < Count; ++i)
      TRecordingParser::NewField(Fields[i].FieldNo, Fields[i].Value, Fields[i].Len, Fields[i].TrimLeftPos,
                                 Fields[i].RealLen);
  }
  int64_t Batches = 0, BatchedFields = 0;
};

// A reader over bytes in memory. BlockMax 0 gives the whole rest of the file
// at once; otherwise every read gets 1 to BlockMax bytes, chosen by the seed.
class TMemoryReader final : public TFileBufferManager {
 public:
  TMemoryReader(std::string Data, int32_t BlockMax, uint32_t Seed = 1) : FData(std::move(Data)), FMax(BlockMax), FRng(Seed) {
    TFileBufferFileInfo* fi = FileInfos.Add();
    fi->FileIndx = 0;
    fi->FileName = "memory.dat";
    fi->FileSize = static_cast<int64_t>(FData.size());
    FBufStat = fbsOpen;
  }
  void SetBuffSize(int64_t) override {}
  void SetBlockSize(int32_t) override {}
  void SetReadMode(TFileBufferReadMode) override {}
  void CreateDestFile(const std::string&) override {}
  void OpenFileName(const std::string&, TFileBufferOpenMode) override {}
  void OpenFileHndl(TFileHandle, const std::string&) override {}
  void FileSizeUp(int64_t) override {}
  bool SkipLastPermBlock() override { return false; }
  void Open() override { FBufStat = fbsOpen; }
  void Close() override {}
  void PermBlckAdd(char*) override {}
  void PermBlckDel(char*) override {}
  void BlockRelease(char*) override {}
  void ReleaseBlocks(int32_t) override {}
  void GetDataPtr(int64_t FOffset, char*& DPtr, int32_t& DLen) override { GetDataPtr(0, FOffset, DPtr, DLen); }
  void GetDataPtr(int32_t, int64_t FOffset, char*& DPtr, int32_t& DLen) override {
    const auto rest = static_cast<int64_t>(FData.size()) - FOffset;
    if (rest <= 0) {
      DPtr = nullptr;
      DLen = 0;
      return;
    }
    int64_t n = rest;
    if (FMax > 0) n = std::min<int64_t>(rest, 1 + static_cast<int64_t>(FRng() % static_cast<uint32_t>(FMax)));
    // Every block is its own copy, so a read past the block shows under ASan.
    FBlocks.emplace_back(FData.data() + FOffset, FData.data() + FOffset + n);
    DPtr = FBlocks.back().data();
    DLen = static_cast<int32_t>(n);
  }

 private:
  std::string FData;
  int32_t FMax;
  std::mt19937 FRng;
  std::vector<std::vector<char>> FBlocks;
};

}  // namespace zavek::testing
