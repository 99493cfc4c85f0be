#pragma once
// The legacy property-stream format, the default one: a sequential chain of
// items, each a small header and its payload; a directory's payload is its
// own chain, prefixed by its size and item count. A reader scans a directory
// once when it enters it and keeps a cache from name to kind and data
// position; a writer only appends to the directory it created last.
//
// Layout: the 16-byte signature, the top level's size and count, the one
// top-level item "Root" (kind 3), whose items are the root directory of the
// interface. Integers little-endian, names windows-1251 of at most 255 bytes.
//
// Stored counts and sizes are never trusted beyond the stream's end: a
// damaged or foreign stream ends its scan with EPropertyStream.
#include <memory>
#include <string>
#include <vector>

#include "Common/propstream/PropertyStream.h"

namespace zavek {

// The signature written, {7770C003-170B-11D7-A13A-0050BF5A903A} in storage order.
inline constexpr TGuidBytes PropertyStreamOldSignature = {0x03, 0xC0, 0x70, 0x77, 0x0B, 0x17, 0xD7, 0x11,
                                                          0xA1, 0x3A, 0x00, 0x50, 0xBF, 0x5A, 0x90, 0x3A};

class TPropertyStreamCache;

class TPropertyStreamOld final : public TPropertyStream {
 public:
  // Opens the stream at its position, or starts a new one there when the
  // position is its end (an empty stream through the open functions).
  // owned, when set, is the stream and lives as long as this object.
  TPropertyStreamOld(TByteStream& stream, std::string streamType, std::unique_ptr<TByteStream> owned = nullptr);
  ~TPropertyStreamOld() override;

  static bool IsValidStream(TByteStream& stream, std::string_view streamType);

  int32_t GetCount() override;
  void OpenRoot() override;
  void CreateDir(std::string_view name) override;
  bool OpenDir(std::string_view name) override;
  bool Close() override;
  // Cuts the stream to length 0; the directory state stays as it was.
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
  int32_t GetItemSize(std::string_view name) override;
  bool ItemExists(std::string_view name) override;

  // Starts a binary block and makes it current; the caller writes its bytes
  // to Stream() and calls Close. False, and nothing written, when the name exists.
  bool CreateFile(std::string_view name);
  // Makes an existing binary block current, positioned at its first byte.
  bool OpenFile(std::string_view name);
  // Kind-12 items: a picture's own bytes with its extents, kept as stored.
  bool WriteIPicture(std::string_view name, const TGraphicData& picture);
  bool ReadIPicture(std::string_view name, TGraphicData& picture);

  TByteStream& Stream() { return FStream; }

 protected:
  void WriteCoordinates(std::string_view name, uint8_t kind, const int32_t* id, const double* v, int n) override;
  bool ReadCoordinates(std::string_view name, uint8_t kind, int32_t* id, double* v, int n) override;

 private:
  struct TState {
    int32_t Count = 0;       // items, as stored in the directory's count field
    int64_t LocalRoot = 0;   // first item (directory) or first data byte (block)
    bool IsDirectory = false;
    bool NeedUpdateSeekTo = false;  // write the size field when closed
    std::unique_ptr<TPropertyStreamCache> Cache;
  };

  // The kind of the item with bit 7 cleared, positioned at its data; -1 when
  // absent, positioned at the end of the directory's known content.
  int Lookup(const std::string& name8);
  std::string Name8(std::string_view name) const;
  // Appends an item header to the current directory.
  void WriteHeader(uint8_t kind, const std::string& name8);
  void NoteEnd();
  void Scan();
  void ResetTopLevel(bool needUpdate);
  void StartNewStream();
  void Push(TState next);
  [[noreturn]] void RaiseDamaged(int64_t position) const;
  // Reads a stored size or length and checks that many bytes follow.
  int32_t ReadBoundedSize(int64_t remainingFrom);

  int32_t ReadI32();
  void WriteI32(int32_t v);
  double ReadF64();
  void WriteF64(double v);
  uint8_t ReadU8();
  void WriteU8(uint8_t v);

  std::unique_ptr<TByteStream> FOwned;
  TByteStream& FStream;
  std::vector<TState> FStack;
  TState FLD;
  bool FWritten = false;
};

// The registry entry of the legacy format.
extern const TPropertyStreamClass PropertyStreamOldClass;

}  // namespace zavek
