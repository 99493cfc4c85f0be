#pragma once
// The binary-block kind of tree values (kind code 0x0401): a block of bytes
// shared between copies of a value, or memory owned by someone else that the
// value only refers to. It converts to and from hexadecimal text and writes
// itself into the binary tree format as a 32-bit size and the bytes.
#include <cstdint>
#include <string>
#include <string_view>

#include "Common/Sy/SyValue.h"

namespace zavek {

class TByteStream;

class TSyBinaryVariantType {
 public:
  static constexpr uint16_t VarType = varSyBinary;

  // An owned block of Size zero bytes, reference count 1.
  static void Create(TSyValue& target, int32_t size);
  // By reference: the value points at the caller's memory, which the caller
  // keeps alive while any copy of the value exists. Otherwise the bytes are
  // copied into an owned block.
  static void CreateFrom(TSyValue& target, const void* ptr, int32_t size, bool byReference);

  // The reference count of an owned block changed by one; -1 for a block
  // that is not owned. For code that shares a block by hand: a value already
  // releases its block when it is cleared.
  static int32_t AddRef(const TSyValue& v);
  static int32_t Release(const TSyValue& v);
  static int32_t GetRefCount(const TSyValue& v);
  // The start of an owned block's allocation (four bytes before the data);
  // nullptr for a block that is not owned.
  static const void* GetPtr(const TSyValue& v);

  // Two upper-case hexadecimal digits per byte.
  static std::string BinToHex(const TSyValue& v);
  // (length div 2) bytes from pairs of hexadecimal digits; the bytes from the
  // first pair that is not hexadecimal on stay zero.
  static TSyValue HexToBin(std::string_view text);

  // The binary tree format's payload: the 32-bit size, then the bytes.
  static void StreamOut(const TSyValue& v, TByteStream& stream);
  static void AppendStreamForm(const TSyValue& v, std::string& out);
  static TSyValue StreamIn(TByteStream& stream);

 private:
  friend class TSyValue;
  // Lowers the count of an owned block and frees it at zero.
  static void ReleaseBlock(TSyValue& v) noexcept;
};

}  // namespace zavek
