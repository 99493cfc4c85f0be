#pragma once
// A set over the values of one enumeration, bit v standing for value v. The
// storage type fixes the width where a set is kept in a file or a record (a
// set of up to eight values in one byte).
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace zavek {

template <class E, class Bits = uint64_t>
class TEnumSet {
  static_assert(std::is_enum_v<E>);
  static_assert(std::is_unsigned_v<Bits>);

 public:
  constexpr TEnumSet() = default;
  constexpr TEnumSet(std::initializer_list<E> values) {
    for (E v : values) Include(v);
  }
  static constexpr TEnumSet FromBits(Bits bits) {
    TEnumSet s;
    s.FBits = bits;
    return s;
  }

  constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
  constexpr void Include(E v) { FBits |= Bit(v); }
  constexpr void Exclude(E v) { FBits &= static_cast<Bits>(~Bit(v)); }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr Bits ToBits() const { return FBits; }

  constexpr TEnumSet operator+(TEnumSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TEnumSet operator-(TEnumSet o) const { return FromBits(FBits & static_cast<Bits>(~o.FBits)); }
  constexpr TEnumSet operator*(TEnumSet o) const { return FromBits(FBits & o.FBits); }
  constexpr bool operator==(const TEnumSet&) const = default;

 private:
  static constexpr Bits Bit(E v) { return static_cast<Bits>(Bits{1} << static_cast<unsigned>(v)); }
  Bits FBits = 0;
};

}  // namespace zavek
