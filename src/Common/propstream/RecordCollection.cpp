#include "Common/propstream/RecordCollection.h"

#include <cstring>
#include <typeinfo>
#include <vector>

#include "Common/propstream/PropertyStream.h"
#include "platform/ByteStream.h"
#include "platform/Exception.h"

namespace zavek {

namespace {

[[noreturn]] void RaiseIndexError() {
  throw Exception("Выход индекса элемента коллекции за допустимый диапазон значений");
}

}  // namespace

bool TStreamedObject::GetCopy(const TStreamedObject* source) {
  if (source == this) return true;
  if (!source || typeid(*source) != typeid(*this)) return false;
  try {
    FreeData();
    TMemoryByteStream buffer;
    const_cast<TStreamedObject*>(source)->SaveToStream(buffer);
    buffer.Seek(0, TSeekOrigin::soBeginning);
    LoadFromStream(buffer);
    return true;
  } catch (...) {
    // The caller learns from the result that nothing was copied.
    return false;
  }
}

TRecordCollection::TRecordCollection(int32_t capacity, int32_t deltaCapacity, int32_t elementSize)
    : FDeltaCapacity(deltaCapacity < 2 ? 1 : deltaCapacity), FElementSize(elementSize < 0 ? 0 : elementSize) {
  SetCapacity(capacity < 0 ? 0 : capacity);
}

std::unique_ptr<TRecordCollection> TRecordCollection::CreateFrom(const TRecordCollection* source) {
  if (!source) throw Exception("Коллекция для копирования не задана");
  auto copy = std::make_unique<TRecordCollection>(0, source->FDeltaCapacity, source->FElementSize);
  copy->Assign(*source);
  return copy;
}

void TRecordCollection::Assign(const TRecordCollection& source) {
  if (&source == this) return;
  FreeData();
  FElementSize = source.FElementSize;
  FDeltaCapacity = source.FDeltaCapacity;
  SetCapacity(source.FCapacity);
  if (source.FCount > 0)
    std::memcpy(FMas.get(), source.FMas.get(), static_cast<size_t>(source.FCount) * static_cast<size_t>(FElementSize));
  FCount = source.FCount;
}

void TRecordCollection::FreeData() {
  FMas.reset();
  FCount = 0;
  FCapacity = 0;
}

void TRecordCollection::SetCapacity(int32_t capacity) {
  if (capacity < 0) capacity = 0;
  if (capacity == FCapacity) return;
  const size_t bytes = static_cast<size_t>(capacity) * static_cast<size_t>(FElementSize);
  std::unique_ptr<std::byte[]> mas;
  if (capacity > 0) {
    try {
      mas.reset(new std::byte[bytes > 0 ? bytes : 1]);
    } catch (const std::bad_alloc&) {
      throw Exception("Ошибка выделения памяти при увеличении размера коллекции");
    }
    std::memset(mas.get(), 0, bytes);
    const int32_t keep = capacity < FCount ? capacity : FCount;
    if (keep > 0 && FMas) std::memcpy(mas.get(), FMas.get(), static_cast<size_t>(keep) * static_cast<size_t>(FElementSize));
  }
  FMas = std::move(mas);
  FCapacity = capacity;
  if (FCount > FCapacity) FCount = FCapacity;
}

void TRecordCollection::CheckIndex(int32_t index, int32_t limit) const {
  if (index < 0 || index > limit) RaiseIndexError();
}

int32_t TRecordCollection::Add(const void* value) {
  Insert(FCount, value);
  return FCount - 1;
}

void TRecordCollection::Insert(int32_t index, const void* value) {
  CheckIndex(index, FCount);
  if (FCount == FCapacity) {
    if (FCapacity > INT32_MAX - FDeltaCapacity) throw Exception("Ошибка выделения памяти при увеличении размера коллекции");
    SetCapacity(FCapacity + FDeltaCapacity);
    if (FCount == FCapacity) throw Exception("Ошибка выделения памяти при увеличении размера коллекции");
  }
  const size_t es = static_cast<size_t>(FElementSize);
  std::byte* at = FMas.get() + static_cast<size_t>(index) * es;
  std::memmove(at + es, at, static_cast<size_t>(FCount - index) * es);
  std::memcpy(at, value, es);
  ++FCount;
}

void TRecordCollection::Delete(int32_t index) {
  CheckIndex(index, FCount - 1);
  const size_t es = static_cast<size_t>(FElementSize);
  std::byte* at = FMas.get() + static_cast<size_t>(index) * es;
  std::memmove(at, at + es, static_cast<size_t>(FCount - index - 1) * es);
  --FCount;
}

void TRecordCollection::DeleteSubarray(int32_t index, int32_t count) {
  CheckIndex(index, FCount - 1);
  if (count == 0) return;
  if (count < 0 || count > FCount - index) count = FCount - index;
  if (count == FCount) {
    FreeData();
    return;
  }
  const size_t es = static_cast<size_t>(FElementSize);
  std::byte* at = FMas.get() + static_cast<size_t>(index) * es;
  std::memmove(at, at + static_cast<size_t>(count) * es, static_cast<size_t>(FCount - index - count) * es);
  FCount -= count;
}

void TRecordCollection::MoveItem(int32_t curIndex, int32_t newIndex) {
  CheckIndex(curIndex, FCount - 1);
  if (newIndex < 0) newIndex = 0;
  if (newIndex > FCount) newIndex = FCount;
  if (newIndex == curIndex) return;
  std::vector<std::byte> element(static_cast<size_t>(FElementSize));
  Get(curIndex, element.data());
  Insert(newIndex, element.data());
  Delete(newIndex < curIndex ? curIndex + 1 : curIndex);
}

void TRecordCollection::Put(int32_t index, const void* value) {
  std::memcpy(GetPointer(index), value, static_cast<size_t>(FElementSize));
}

void TRecordCollection::Get(int32_t index, void* value) const {
  std::memcpy(value, GetPointer(index), static_cast<size_t>(FElementSize));
}

void* TRecordCollection::GetPointer(int32_t index) {
  CheckIndex(index, FCount - 1);
  return FMas.get() + static_cast<size_t>(index) * static_cast<size_t>(FElementSize);
}

const void* TRecordCollection::GetPointer(int32_t index) const {
  CheckIndex(index, FCount - 1);
  return FMas.get() + static_cast<size_t>(index) * static_cast<size_t>(FElementSize);
}

void TRecordCollection::Invert() {
  std::vector<std::byte> tmp(static_cast<size_t>(FElementSize));
  const size_t es = static_cast<size_t>(FElementSize);
  for (int32_t i = 0, j = FCount - 1; i < j; ++i, --j) {
    std::byte* a = FMas.get() + static_cast<size_t>(i) * es;
    std::byte* b = FMas.get() + static_cast<size_t>(j) * es;
    std::memcpy(tmp.data(), a, es);
    std::memcpy(a, b, es);
    std::memcpy(b, tmp.data(), es);
  }
}

void TRecordCollection::SaveToStream(TByteStream& stream) {
  const uint8_t tag = 0xFF;
  const int32_t reserved = 0;
  stream.Write(&tag, 1);
  stream.Write(&reserved, 4);
  stream.Write(&FElementSize, 4);
  stream.Write(&FCount, 4);
  if (FCount > 0) stream.Write(FMas.get(), static_cast<size_t>(FCount) * static_cast<size_t>(FElementSize));
}

void TRecordCollection::LoadFromStream(TByteStream& stream) {
  FreeData();
  uint8_t first = 0;
  stream.ReadExact(&first, 1);
  int32_t storedSize = FElementSize;
  int32_t count = 0;
  if (first != 0xFF) {
    uint8_t rest[3];
    stream.ReadExact(rest, 3);
    count = static_cast<int32_t>(static_cast<uint32_t>(first) | static_cast<uint32_t>(rest[0]) << 8 |
                                 static_cast<uint32_t>(rest[1]) << 16 | static_cast<uint32_t>(rest[2]) << 24);
  } else {
    int32_t reserved = 0;
    stream.ReadExact(&reserved, 4);
    stream.ReadExact(&storedSize, 4);
    stream.ReadExact(&count, 4);
    if (storedSize > FElementSize || storedSize < 0) throw Exception("");
  }
  // The stored count is checked against the bytes that remain before any
  // memory is taken for it.
  const int64_t remaining = stream.Size() - stream.Position();
  if (count < 0 || static_cast<int64_t>(count) * storedSize > remaining)
    throw EStreamError("Stream read error: stored record count exceeds the stream");
  SetCapacity(count);
  if (count == 0) return;
  if (storedSize == FElementSize) {
    stream.ReadExact(FMas.get(), static_cast<size_t>(count) * static_cast<size_t>(FElementSize));
  } else {
    for (int32_t i = 0; i < count; ++i)
      stream.ReadExact(FMas.get() + static_cast<size_t>(i) * static_cast<size_t>(FElementSize),
                       static_cast<size_t>(storedSize));
  }
  FCount = count;
}

void TRecordCollection::SaveTo(TPropertyStream& ss, std::string_view name) {
  TMemoryByteStream buffer;
  SaveToStream(buffer);
  ss.WriteBinary(name, buffer.View().data(), static_cast<int32_t>(buffer.View().size()));
}

void TRecordCollection::LoadFrom(TPropertyStream& ss, std::string_view name) {
  FreeData();
  const int32_t size = ss.GetItemSize(name);
  if (size <= 0) return;
  std::string bytes(static_cast<size_t>(size), '\0');
  if (!ss.ReadBinary(name, bytes.data(), size)) return;
  TMemoryByteStream buffer(bytes);
  LoadFromStream(buffer);
}

}  // namespace zavek
