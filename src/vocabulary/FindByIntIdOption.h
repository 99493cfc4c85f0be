#pragma once
// The option of the model's lookups by number or code: raise instead of
// answering none when nothing is found.
#include <cstdint>

#include "vocabulary/EnumSet.h"

namespace zavek {

enum TOptionFindByIntId : uint8_t { fbiExceptionIfNull = 0 };
using TOptionFindByIntIdSet = TEnumSet<TOptionFindByIntId, uint8_t>;

}  // namespace zavek
