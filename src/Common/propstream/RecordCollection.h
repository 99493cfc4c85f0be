#pragma once
// A growable array of fixed-size records kept as raw bytes, with a compact
// stream form, and its base: an object that saves itself to a stream, loads
// itself from one and copies another object of its class through that form.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace zavek {

class TByteStream;
class TPropertyStream;

class TStreamedObject {
 public:
  virtual ~TStreamedObject() = default;

  int32_t Tag() const { return FTag; }
  void SetTag(int32_t tag) { FTag = tag; }

  // Drops the contents.
  virtual void FreeData() = 0;
  // To and from one binary item of a property stream.
  virtual void SaveTo(TPropertyStream& ss, std::string_view name) = 0;
  virtual void LoadFrom(TPropertyStream& ss, std::string_view name) = 0;
  virtual void SaveToStream(TByteStream& stream) = 0;
  virtual void LoadFromStream(TByteStream& stream) = 0;
  // Becomes a copy of source through the stream form. True at once for this
  // object itself; false for none, for another class, or when saving or
  // loading fails (the failure is not passed on).
  virtual bool GetCopy(const TStreamedObject* source);

 private:
  int32_t FTag = 0;
};

class TRecordCollection : public TStreamedObject {
 public:
  // A growth step below 2 becomes 1.
  TRecordCollection(int32_t capacity, int32_t deltaCapacity, int32_t elementSize);
  // Raises "Коллекция для копирования не задана" for no source.
  static std::unique_ptr<TRecordCollection> CreateFrom(const TRecordCollection* source);
  ~TRecordCollection() override { TRecordCollection::FreeData(); }
  TRecordCollection(const TRecordCollection&) = delete;
  TRecordCollection& operator=(const TRecordCollection&) = delete;

  int32_t Count() const { return FCount; }
  int32_t Capacity() const { return FCapacity; }
  int32_t DeltaCapacity() const { return FDeltaCapacity; }
  int32_t ElementSize() const { return FElementSize; }

  // Takes source's element size, step and capacity and copies its elements.
  void Assign(const TRecordCollection& source);
  void Clear() { FreeData(); }
  void FreeData() override;

  // Copies the element in at the end; answers its position.
  int32_t Add(const void* value);
  // index in 0..Count.
  void Insert(int32_t index, const void* value);
  virtual void Delete(int32_t index);
  // A count reaching past the end, or negative, deletes up to the end; 0
  // deletes nothing.
  virtual void DeleteSubarray(int32_t index, int32_t count);
  // Inserts before the element at newIndex (clamped to 0..Count), then
  // removes the old place: moving up lands one before newIndex.
  void MoveItem(int32_t curIndex, int32_t newIndex);
  void Put(int32_t index, const void* value);
  void Get(int32_t index, void* value) const;
  void* GetPointer(int32_t index);
  const void* GetPointer(int32_t index) const;
  virtual void Invert();
  // Reallocates to capacity elements, keeping the contents up to the smaller size.
  virtual void SetCapacity(int32_t capacity);

  void SaveTo(TPropertyStream& ss, std::string_view name) override;
  void LoadFrom(TPropertyStream& ss, std::string_view name) override;
  // Form: tag 0xFF, 4 reserved bytes, element size, count, elements. Also
  // reads the older form: a count whose first byte is not 0xFF, then the
  // elements at this collection's size.
  void SaveToStream(TByteStream& stream) override;
  void LoadFromStream(TByteStream& stream) override;

 private:
  void CheckIndex(int32_t index, int32_t limit) const;

  std::unique_ptr<std::byte[]> FMas;
  int32_t FCount = 0;
  int32_t FCapacity = 0;
  int32_t FDeltaCapacity = 1;
  int32_t FElementSize = 0;
};

}  // namespace zavek
