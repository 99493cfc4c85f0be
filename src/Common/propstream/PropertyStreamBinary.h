#pragma once
// The binary property-stream format. Small values of a directory live in its
// table; binary blocks, images and sub-directories are laid out in the byte
// stream in the order written, and a directory's table follows its content
// when the directory is closed. A table lists its names once, as comma text
// in the order of a sorted name pack, with an offset per name into a record
// area; counts and lengths are packed integers.
//
// Layout: "PrpStrmKormaline", a packed version (0), then the root block:
// R (4 bytes: distance from the end of R to the table), the content, the
// table (N, L, names, W, W-byte offsets, D, records).
//
// Writing is sequential: a writer builds the stream depth-first in
// directories it created itself; a directory that was opened for reading is
// never written to. Reading trusts nothing stored: every count, length,
// width, offset and position is checked against the stream's end and the
// directory it belongs to, and a stream that fails is refused with the
// stream-structure message and the position of the fault.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/propstream/PropertyStream.h"

namespace zavek {

inline constexpr char PropertyStreamBinarySignature[] = "PrpStrmKormaline";
inline constexpr uint32_t MaxPackedInteger = 0x0FFFFFFF;

// 1 to 4 bytes, most significant 7-bit group first, bit 7 set on every byte
// but the last. A value above MaxPackedInteger (a negative one included)
// raises "Слишком большое число для упаковки".
std::string PackInteger(uint32_t value);
// Reads one packed integer from bytes at pos, advancing pos. Refuses a value
// cut off by the end or running into a fifth byte (the stream-structure
// message with base + the position of its first byte).
uint32_t UnpackInteger(std::string_view bytes, size_t& pos, int64_t base = 0);

class TPropertyStreamTable;

class TPropertyStreamBinary final : public TPropertyStream {
 public:
  // Opens a stream that carries the signature at its position, or starts a
  // new one there. owned, when set, is the stream and lives as long as this.
  TPropertyStreamBinary(TByteStream& stream, std::string streamType, std::unique_ptr<TByteStream> owned = nullptr);
  ~TPropertyStreamBinary() override;

  static bool IsValidStream(TByteStream& stream, std::string_view streamType);

  int32_t GetCount() override;
  void OpenRoot() override;
  void CreateDir(std::string_view name) override;
  bool OpenDir(std::string_view name) override;
  bool Close() override;
  // Every item is gone; the signature and version stay.
  void Clear() override;

  void WriteInteger(std::string_view name, int32_t value, int32_t defaultValue) override;
  int32_t ReadInteger(std::string_view name, int32_t defaultValue) override;
  void WriteInt64(std::string_view name, uint64_t value, uint64_t defaultValue) override;
  uint64_t ReadInt64(std::string_view name, uint64_t defaultValue) override;
  void WriteBoolean(std::string_view name, bool value, bool defaultValue) override;
  bool ReadBoolean(std::string_view name, bool defaultValue) override;
  void WriteString(std::string_view name, std::string_view value, std::string_view defaultValue) override;
  std::string ReadString(std::string_view name, std::string_view defaultValue) override;
  void WriteWideString(std::string_view name, std::string_view value, std::string_view defaultValue) override;
  std::string ReadWideString(std::string_view name, std::string_view defaultValue) override;
  void WriteDoubleDirect(std::string_view name, double value) override;
  double ReadDouble(std::string_view name, double defaultValue) override;
  void WriteImage(std::string_view name, const TGraphicData& graphic) override;
  bool ReadImage(std::string_view name, TGraphicData& graphic) override;
  void WriteBinary(std::string_view name, const void* data, int32_t size) override;
  bool ReadBinary(std::string_view name, void* data, int32_t size) override;
  void WriteGUID(std::string_view name, const TGuidBytes& guid) override;
  bool ReadGUID(std::string_view name, TGuidBytes& guid) override;
  void WriteDate(std::string_view name, double value, double defaultValue) override;
  double ReadDate(std::string_view name, double defaultValue) override;
  void WriteXYint(std::string_view name, int32_t x, int32_t y) override;
  bool ReadXYint(std::string_view name, int32_t& x, int32_t& y) override;

  bool GetItemInfo(int32_t index, uint8_t& kind, std::string& name) override;
  // 0 while the current directory is being written.
  int32_t GetItemSize(std::string_view name) override;
  bool ItemExists(std::string_view name) override;

 protected:
  void WriteCoordinates(std::string_view name, uint8_t kind, const int32_t* id, const double* v, int n) override;
  bool ReadCoordinates(std::string_view name, uint8_t kind, int32_t* id, double* v, int n) override;

 private:
  struct TStackElement {
    std::unique_ptr<TPropertyStreamTable> Table;
    int64_t DirectoryPosition = 0;  // its R field
  };

  // The current table in writing mode; refuses any other state.
  TPropertyStreamTable& Writable();
  // The record of a name and kind (pikUnknown: any), or null.
  const char* Find(std::string_view name, uint8_t kind, uint8_t* storedKind = nullptr);
  void AddRecord(std::string_view name, uint8_t kind, std::string_view payload);
  void StartNewRoot();
  // Reads the block at position as the current directory, in reading mode.
  void LoadDirectory(int64_t position, int64_t contentFrom, int64_t contentTo);
  void Push();
  void WriteR(int64_t at, int64_t value);

  std::unique_ptr<TByteStream> FOwned;
  TByteStream& FBaseStream;
  int64_t FPositionOfRootDirectory = 0;
  int32_t FLevel = 0;
  std::vector<TStackElement> FStack;
  TStackElement FCurrentStackElement;
};

// The registry entry of the binary format.
extern const TPropertyStreamClass PropertyStreamBinaryClass;

}  // namespace zavek
