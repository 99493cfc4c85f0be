#pragma once
// An iterator over the items of a delimited text: the source is split once on
// creation (honouring backslash escapes when asked), then walked item by item.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "Common/kernel/EscapeCodec.h"
#include "Common/kernel/StrUtilsA.h"

namespace zavek {

enum TStringDelimitedIteratorMode : uint8_t {
  sdiNoStrNoItems = 0,  // an empty source gives no items
  sdiSkeepEmpty = 1,    // empty items are removed
  sdiEkranOn = 2,       // backslash escapes are honoured while splitting
};

class TStringDelimitedIteratorModeSet {
 public:
  constexpr TStringDelimitedIteratorModeSet() = default;
  constexpr TStringDelimitedIteratorModeSet(std::initializer_list<TStringDelimitedIteratorMode> modes) {
    for (auto m : modes) FBits = static_cast<uint8_t>(FBits | (1u << m));
  }
  constexpr bool Contains(TStringDelimitedIteratorMode m) const { return (FBits >> m) & 1u; }

 private:
  uint8_t FBits = 0;
};

class IStringDelimitedIterator {
 public:
  virtual ~IStringDelimitedIterator() = default;
  // Moves to the next item; false when there is none.
  virtual bool MoveNext() = 0;
  virtual const std::string& Current() const = 0;
  // 1-based number of the current item.
  virtual int Position() const = 0;
};

class TStringDelimitedIterator final : public IStringDelimitedIterator {
 public:
  TStringDelimitedIterator(std::string_view source, std::string_view delim, TStringDelimitedIteratorModeSet modes,
                           TConvertStrKindSet kinds);

  bool MoveNext() override { return ++FIndex < FCount; }
  const std::string& Current() const override { return FStrArr[static_cast<size_t>(FIndex)]; }
  int Position() const override { return FIndex + 1; }

 private:
  std::string FStrSrc;
  std::string FStrDlm;
  TStringDelimitedIteratorModeSet FModes;
  TConvertStrKindSet FCSFilter;
  TStringArrayStrFunc FStrArr;
  int FCount = 0;
  int FIndex = -1;
};

// The iterator is shared by its users and freed with its last reference.
std::shared_ptr<IStringDelimitedIterator> NewStringDelimitedIterator(std::string_view source, std::string_view delim,
                                                                     TStringDelimitedIteratorModeSet modes,
                                                                     TConvertStrKindSet kinds);

}  // namespace zavek
