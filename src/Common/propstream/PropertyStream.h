#pragma once
// A property stream: named, typed items in nested directories inside one byte
// stream. Three formats share this interface (binary, legacy, XML); the
// format of an existing stream is detected from its first bytes, and an empty
// stream is written in the legacy format.
//
// Names are UTF-8 in this interface and stored as windows-1251 bytes. String
// values of WriteString/ReadString are 8-bit (windows-1251) bytes as they
// stand; wide strings are UTF-8 here and stored as UTF-16.
//
// Graphic, picture and font items are kept as the bytes and numbers that were
// stored: nothing here decodes an image; a window that shows one decodes it.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/propstream/Geometry.h"
#include "Common/Sy/SyValue.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"

namespace zavek {

// The kind byte of an item, as the binary and legacy formats store it.
enum TPropertyItemKind : uint8_t {
  pikDirectory = 3,
  pikBinary = 4,
  pikInteger = 5,
  pikDouble = 6,
  pikString = 7,
  pikImage = 8,
  pikBoolean = 9,
  pikDate = 10,
  pikInt64 = 11,
  pikOlePicture = 12,
  pikLongString = 13,
  pikGUID = 14,
  pikXY = 15,
  pikXYZ = 16,
  pikXYZM = 17,
  pikIDXY = 18,
  pikIDXYZ = 19,
  pikIDXYZM = 20,
  pikXYint = 21,
  pikWideString = 22,
  pikUnknown = 255,  // the XML format records no kinds
};

class EPropertyStream : public Exception {
 public:
  using Exception::Exception;
};

// A damaged or foreign stream: "Нарушена структура потока свойств в позиции
// <position>." Every format refuses bad structure with it.
[[noreturn]] void RaisePropertyStreamDamaged(int64_t position);

// A GUID in its storage order (the first three fields little-endian).
using TGuidBytes = std::array<uint8_t, 16>;

// A graphic's saved bytes with its width and height, as stored; decoded only
// by the window that shows it.
struct TGraphicData {
  int32_t Width = 0;
  int32_t Height = 0;
  std::string Bytes;
  bool operator==(const TGraphicData&) const = default;
};

// A font as the stream keeps it.
struct TFontData {
  std::string Name = "Arial";  // UTF-8
  int32_t Size = 10;           // points
  int32_t Color = 0;
  uint8_t Style = 0;           // bit 0 bold, 1 italic, 2 underline, 3 strike-out
  int32_t Charset = 1;
  bool operator==(const TFontData&) const = default;
};

// The memory stream that BeginWriteStream hands out, remembering the item
// name (windows-1251) under which EndWriteStream stores it.
class TMemoryStream2 final : public TByteStream {
 public:
  explicit TMemoryStream2(std::string name) : FName(std::move(name)) {}
  size_t Read(void* buf, size_t n) override { return FData.Read(buf, n); }
  void Write(const void* buf, size_t n) override { FData.Write(buf, n); }
  using TByteStream::Write;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override { return FData.Seek(offset, origin); }
  int64_t Size() override { return FData.Size(); }
  void SetSize(int64_t size) override { FData.SetSize(size); }
  const std::string& Name() const { return FName; }
  TMemoryByteStream& Memory() { return FData; }

 private:
  std::string FName;
  TMemoryByteStream FData;
};

class TPropertyStream;

// One format: its detection test and its constructor.
struct TPropertyStreamClass {
  const char* Name;
  // Must leave the stream's position as it found it and never raise.
  bool (*IsValidStream)(TByteStream& stream, std::string_view streamType);
  // Opens the stream (positioned at 0) or starts a new one when it is empty.
  // owned, when set, is the stream itself, kept alive by the result.
  std::unique_ptr<TPropertyStream> (*Create)(TByteStream& stream, std::string_view streamType,
                                             std::unique_ptr<TByteStream> owned);
};

class TPropertyStream {
 public:
  explicit TPropertyStream(std::string streamType) : FStreamType(std::move(streamType)) {}
  // Derived classes close every open directory in their own destructor: a
  // written stream is complete only after CloseAll.
  virtual ~TPropertyStream() = default;
  TPropertyStream(const TPropertyStream&) = delete;
  TPropertyStream& operator=(const TPropertyStream&) = delete;

  // The stream type given at creation, or "PropertyStream" when it is empty.
  std::string ValidStreamType() const { return FStreamType.empty() ? "PropertyStream" : FStreamType; }

  // ---- Directories
  virtual int32_t GetCount() = 0;
  virtual void OpenRoot() = 0;
  virtual void CreateDir(std::string_view name) = 0;
  virtual bool OpenDir(std::string_view name) = 0;
  // Back to the parent; false when no directory was open.
  virtual bool Close() = 0;
  virtual void Clear() = 0;
  void CloseAll();

  // ---- Values. Writes take a default and write nothing when the value
  // equals it; reads answer the default for an absent item or another kind.
  virtual void WriteInteger(std::string_view name, int32_t value, int32_t defaultValue) = 0;
  virtual int32_t ReadInteger(std::string_view name, int32_t defaultValue) = 0;
  virtual void WriteInt64(std::string_view name, uint64_t value, uint64_t defaultValue) = 0;
  virtual uint64_t ReadInt64(std::string_view name, uint64_t defaultValue) = 0;
  virtual void WriteBoolean(std::string_view name, bool value, bool defaultValue) = 0;
  virtual bool ReadBoolean(std::string_view name, bool defaultValue) = 0;
  // 8-bit text.
  virtual void WriteString(std::string_view name, std::string_view value, std::string_view defaultValue) = 0;
  virtual std::string ReadString(std::string_view name, std::string_view defaultValue) = 0;
  // UTF-8 text stored as UTF-16.
  virtual void WriteWideString(std::string_view name, std::string_view value, std::string_view defaultValue) = 0;
  virtual std::string ReadWideString(std::string_view name, std::string_view defaultValue) = 0;
  virtual void WriteDoubleDirect(std::string_view name, double value) = 0;
  virtual double ReadDouble(std::string_view name, double defaultValue) = 0;
  virtual void WriteImage(std::string_view name, const TGraphicData& graphic) = 0;
  virtual bool ReadImage(std::string_view name, TGraphicData& graphic) = 0;
  virtual void WriteBinary(std::string_view name, const void* data, int32_t size) = 0;
  // Reads size bytes of the block (the caller passes GetItemSize); true when
  // that many were read.
  virtual bool ReadBinary(std::string_view name, void* data, int32_t size) = 0;
  virtual void WriteGUID(std::string_view name, const TGuidBytes& guid) = 0;
  virtual bool ReadGUID(std::string_view name, TGuidBytes& guid) = 0;
  // Coordinates: the base stores them through WriteCoordinates and
  // ReadCoordinates of the format.
  virtual void WriteXY(std::string_view name, double x, double y);
  virtual bool ReadXY(std::string_view name, double& x, double& y);
  virtual void WriteXYZ(std::string_view name, double x, double y, double z);
  virtual bool ReadXYZ(std::string_view name, double& x, double& y, double& z);
  virtual void WriteXYZM(std::string_view name, double x, double y, double z, double m);
  virtual bool ReadXYZM(std::string_view name, double& x, double& y, double& z, double& m);
  virtual void WriteIDXY(std::string_view name, int32_t id, double x, double y);
  virtual bool ReadIDXY(std::string_view name, int32_t& id, double& x, double& y);
  virtual void WriteIDXYZ(std::string_view name, int32_t id, double x, double y, double z);
  virtual bool ReadIDXYZ(std::string_view name, int32_t& id, double& x, double& y, double& z);
  virtual void WriteIDXYZM(std::string_view name, int32_t id, double x, double y, double z, double m);
  virtual bool ReadIDXYZM(std::string_view name, int32_t& id, double& x, double& y, double& z, double& m);
  virtual void WriteDate(std::string_view name, double value, double defaultValue) = 0;
  virtual double ReadDate(std::string_view name, double defaultValue) = 0;
  virtual void WriteXYint(std::string_view name, int32_t x, int32_t y) = 0;
  virtual bool ReadXYint(std::string_view name, int32_t& x, int32_t& y) = 0;

  // ---- Records stored as binary blocks (a format may replace them).
  virtual void WriteRect(std::string_view name, const TRect& r);
  virtual TRect ReadRect(std::string_view name);
  virtual void WriteModelRect(std::string_view name, const TModelRect& r);
  virtual TModelRect ReadModelRect(std::string_view name);
  virtual void WriteParallelogram(std::string_view name, const TParallelogram& p);
  virtual TParallelogram ReadParallelogram(std::string_view name);
  virtual void WriteModelParallelogram(std::string_view name, const TModelParallelogram& p);
  virtual TModelParallelogram ReadModelParallelogram(std::string_view name);

  // ---- Directory listing
  // The index-th item of the current directory (0-based); false outside.
  virtual bool GetItemInfo(int32_t index, uint8_t& kind, std::string& name) = 0;
  // A size figure of the item; for a binary block its byte count. 0 when absent.
  virtual int32_t GetItemSize(std::string_view name) = 0;
  virtual bool ItemExists(std::string_view name) = 0;

  // ---- Operations built on the ones above, the same for every format.
  // Copies the items of the current directory into target's current one.
  void CopyTo(TPropertyStream* target, bool processSubDirs);
  // Writes unless the value counts as the default (two NaNs are equal).
  void WriteDouble(std::string_view name, double value, double defaultValue);
  void WriteByte(std::string_view name, uint8_t value, uint8_t defaultValue);
  uint8_t ReadByte(std::string_view name, uint8_t defaultValue);
  // The whole content of the stream as one binary block.
  void WriteStream(std::string_view name, TByteStream* stream);
  bool ReadStream(std::string_view name, TByteStream* stream);
  std::unique_ptr<TMemoryStream2> BeginWriteStream(std::string_view name);
  void EndWriteStream(std::unique_ptr<TMemoryStream2> stream);
  // On true the caller owns the filled stream; on false it is null.
  bool BeginReadStream(std::string_view name, std::unique_ptr<TMemoryByteStream>& stream);
  void EndReadStream(std::unique_ptr<TMemoryByteStream> stream) { stream.reset(); }
  void WritePoint(std::string_view name, const TIntegerPoint& p) { WriteXYint(name, p.X, p.Y); }
  TIntegerPoint ReadPoint(std::string_view name);
  void WriteFlatPoint(std::string_view name, const TFlatPoint& p) { WriteXY(name, p.X, p.Y); }
  TFlatPoint ReadFlatPoint(std::string_view name);
  void WriteModelPoint(std::string_view name, const TModelPoint& p) { WriteXY(name, p.X, p.Y); }
  TModelPoint ReadModelPoint(std::string_view name);
  void WritePoint3D(std::string_view name, const TIntegerPoint3D& p) { WriteBinary(name, &p, sizeof p); }
  TIntegerPoint3D ReadPoint3D(std::string_view name);
  void WriteSinglePoint3D(std::string_view name, const TSinglePoint3D& p) { WriteBinary(name, &p, sizeof p); }
  TSinglePoint3D ReadSinglePoint3D(std::string_view name);
  void WriteDoublePoint3D(std::string_view name, const TDoublePoint3D& p) { WriteXYZ(name, p.X, p.Y, p.Z); }
  TDoublePoint3D ReadDoublePoint3D(std::string_view name);
  void WriteXYM(std::string_view name, double x, double y, double m) { WriteXYZM(name, x, y, 0, m); }
  bool ReadXYM(std::string_view name, double& x, double& y, double& m);
  void WriteFlatRect(std::string_view name, const TFlatRect& r) { WriteModelRect(name, r); }
  TFlatRect ReadFlatRect(std::string_view name) { return ReadModelRect(name); }
  // A tagged value: its kind as the integer item name + "_VarDataType", then
  // the value for the kinds a stream can hold (integers, floats, currency,
  // dates, strings, Booleans, bytes); other kinds store only their kind and
  // read back as empty.
  void WriteVariant(std::string_view name, const TSyValue& value);
  TSyValue ReadVariant(std::string_view name);
  // A directory with "Count" and "Value_<i>" (8-bit texts; the list is UTF-8).
  void WriteStrings(std::string_view name, const std::vector<std::string>* value);
  bool ReadStrings(std::string_view name, std::vector<std::string>* value);
  void WriteFont(std::string_view name, const TFontData* value);
  bool ReadFont(std::string_view name, TFontData* value);

 protected:
  // One coordinate item: kind pikXY to pikIDXYZM, the identifier (null for
  // the kinds without one) and n floats in the order X, Y, Z, M.
  virtual void WriteCoordinates(std::string_view name, uint8_t kind, const int32_t* id, const double* v, int n) = 0;
  // False, and the outputs untouched, when there is no such item.
  virtual bool ReadCoordinates(std::string_view name, uint8_t kind, int32_t* id, double* v, int n) = 0;

 private:
  std::string FStreamType;
};

// ---- Format registry and open functions

// Registers the three formats in the order detection asks them: legacy,
// binary, XML. The program calls it at start-up, with the catalogues.
void RegisterPropertyStreamFormats();
// Appends the format unless it is listed already.
void RegisterPropertyStreamClass(const TPropertyStreamClass* cls);
const TPropertyStreamClass* DefaultPropertyStreamClass();
// The first registered format (in registration order) that recognises the
// stream; with none registered, the legacy format is asked alone.
const TPropertyStreamClass* FindPropertyStreamClass(TByteStream& stream, std::string_view streamType);
// Opens a property stream over stream, which must outlive the result unless
// loadToMemory makes the result read from its own copy. Detection works from
// the start of the stream; a stream no format recognises (an empty one above
// all) is opened with defaultClass, or the legacy format. Null for no stream.
std::unique_ptr<TPropertyStream> OpenPropertyStream(TByteStream* stream, std::string_view streamType = {},
                                                    bool loadToMemory = false,
                                                    const TPropertyStreamClass* defaultClass = nullptr);
// Opens the file read-only and asks the format whether it holds its streams.
bool IsValidPropertyStreamFile(const TPropertyStreamClass& cls, const std::string& fileName,
                               std::string_view streamType);

// ---- Progress of long directory scans. The observers are optional; with
// none attached only the counters move.
struct TProgressObservers {
  std::function<void(int32_t max, const std::string& caption, bool abortAllowed)> Begin;
  std::function<void(int32_t position)> Position;
  std::function<void()> End;
  std::function<void()> Idle;
};
void SetProgressObservers(TProgressObservers observers);
void ProgressBegin(int32_t max, const std::string& caption, int32_t steps);
void ProgressStep(int32_t position);
void ProgressSetPosition(int32_t position);
void ProgressEnd();
// State of the progress service, for tests.
struct TProgressState {
  int32_t Depth = 0;
  std::string Caption;
  int32_t Max = 0;
  int32_t Position = 0;
  int32_t LastShown = 0;
  int32_t Step = 0;
};
TProgressState ProgressState();

// ---- Text helpers of the stream layer
// Name as stored: UTF-8 converted to windows-1251.
std::string PropertyNameTo8Bit(std::string_view name);

}  // namespace zavek
