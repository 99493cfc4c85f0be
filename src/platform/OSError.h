#pragma once
// Operating-system failures as the program reports them: the error number and
// the system's text for it.
#include <string>

#include "platform/Exception.h"

namespace zavek {

// A failed system call; Code() is the errno value.
class EOSError : public Exception {
 public:
  EOSError(const std::string& message, int code) : Exception(message), FCode(code) {}
  int Code() const noexcept { return FCode; }

 private:
  int FCode;
};

// The system's text for an error number ("No such file or directory").
std::string SystemErrorMessage(int code);

// "%d - %s": the error number and its text.
std::string SystemErrorText(int code);

// Raises EOSError "Системная ошибка. Код: %d.\r\n%s" for the error number.
[[noreturn]] void RaiseOSError(int code);
// The same for the current errno.
[[noreturn]] void RaiseLastOSError();

}  // namespace zavek
