#include "Common/Sy/SyBinaryVariant.h"

#include <cstring>

#include "Common/Sy/SyException.h"
#include "Common/kernel/HexDigit.h"
#include "platform/ByteStream.h"

namespace zavek {
namespace {

// An owned block: a 32-bit count in the four bytes in front of the data.
char* AllocBlock(int32_t size) {
  if (size < 0) throw ESyException("Invalid binary block size");
  char* base = new char[static_cast<size_t>(size) + 4]();
  const int32_t one = 1;
  std::memcpy(base, &one, 4);
  return base + 4;
}

int32_t LoadCount(const char* ptr) {
  int32_t n;
  std::memcpy(&n, ptr - 4, 4);
  return n;
}

int32_t AddToCount(char* ptr, int32_t delta) {
  int32_t n = LoadCount(ptr) + delta;
  std::memcpy(ptr - 4, &n, 4);
  return n;
}

}  // namespace

void TSyBinaryVariantType::Create(TSyValue& target, int32_t size) {
  char* ptr = AllocBlock(size);
  target.Clear();
  target.FType = varSyBinary;
  target.FData.Bin = {ptr, size, true};
}

void TSyBinaryVariantType::CreateFrom(TSyValue& target, const void* ptr, int32_t size, bool byReference) {
  if (byReference) {
    if (size < 0) throw ESyException("Invalid binary block size");
    target.Clear();
    target.FType = varSyBinary;
    target.FData.Bin = {static_cast<char*>(const_cast<void*>(ptr)), size, false};
    return;
  }
  Create(target, size);
  if (size > 0) std::memcpy(target.FData.Bin.Ptr, ptr, static_cast<size_t>(size));
}

int32_t TSyBinaryVariantType::AddRef(const TSyValue& v) {
  const TSyBinaryRec& b = v.FData.Bin;
  return b.OwnMemory ? AddToCount(b.Ptr, 1) : -1;
}

int32_t TSyBinaryVariantType::Release(const TSyValue& v) {
  const TSyBinaryRec& b = v.FData.Bin;
  return b.OwnMemory ? AddToCount(b.Ptr, -1) : -1;
}

int32_t TSyBinaryVariantType::GetRefCount(const TSyValue& v) {
  const TSyBinaryRec& b = v.FData.Bin;
  return b.OwnMemory ? LoadCount(b.Ptr) : -1;
}

const void* TSyBinaryVariantType::GetPtr(const TSyValue& v) {
  const TSyBinaryRec& b = v.FData.Bin;
  return b.OwnMemory ? b.Ptr - 4 : nullptr;
}

void TSyBinaryVariantType::ReleaseBlock(TSyValue& v) noexcept {
  TSyBinaryRec& b = v.FData.Bin;
  if (b.OwnMemory && AddToCount(b.Ptr, -1) <= 0) delete[] (b.Ptr - 4);
  b = {};
}

std::string TSyBinaryVariantType::BinToHex(const TSyValue& v) {
  static const char kDigits[] = "0123456789ABCDEF";
  const TSyBinaryRec& b = v.FData.Bin;
  std::string out(static_cast<size_t>(b.Size) * 2, '0');
  for (int32_t i = 0; i < b.Size; ++i) {
    const auto byte = static_cast<unsigned char>(b.Ptr[i]);
    out[static_cast<size_t>(i) * 2] = kDigits[byte >> 4];
    out[static_cast<size_t>(i) * 2 + 1] = kDigits[byte & 15];
  }
  return out;
}

TSyValue TSyBinaryVariantType::HexToBin(std::string_view text) {
  TSyValue v;
  const auto size = static_cast<int32_t>(text.size() / 2);
  Create(v, size);
  for (int32_t i = 0; i < size; ++i) {
    const int hi = HexDigitValue(text[static_cast<size_t>(i) * 2]);
    const int lo = HexDigitValue(text[static_cast<size_t>(i) * 2 + 1]);
    if (hi < 0 || lo < 0) break;
    v.FData.Bin.Ptr[i] = static_cast<char>(hi << 4 | lo);
  }
  return v;
}

void TSyBinaryVariantType::AppendStreamForm(const TSyValue& v, std::string& out) {
  const TSyBinaryRec& b = v.FData.Bin;
  char size[4];
  std::memcpy(size, &b.Size, 4);  // little-endian host
  out.append(size, 4);
  out.append(b.Ptr, static_cast<size_t>(b.Size));
}

void TSyBinaryVariantType::StreamOut(const TSyValue& v, TByteStream& stream) {
  std::string out;
  AppendStreamForm(v, out);
  stream.Write(out);
}

TSyValue TSyBinaryVariantType::StreamIn(TByteStream& stream) {
  int32_t size;
  stream.ReadExact(&size, 4);
  // A stored size is never trusted beyond the stream's end.
  if (size < 0 || size > stream.Size() - stream.Position()) throw EStreamError("Unexpected end of stream");
  TSyValue v;
  Create(v, size);
  stream.ReadExact(v.FData.Bin.Ptr, static_cast<size_t>(size));
  return v;
}

}  // namespace zavek
