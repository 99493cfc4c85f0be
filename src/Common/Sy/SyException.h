#pragma once
// The exception classes of the Sy object framework.
#include "platform/Exception.h"

namespace zavek {

// Every failure of the Sy classes other than a refused copy.
class ESyException : public Exception {
 public:
  using Exception::Exception;
};

// An object that cannot be copied into another.
class ESyConvertError : public Exception {
 public:
  using Exception::Exception;
};

// An index outside a list's items ("List index out of bounds (%d)").
class EListError : public Exception {
 public:
  using Exception::Exception;
};

[[noreturn]] void RaiseListIndexError(int index);

}  // namespace zavek
