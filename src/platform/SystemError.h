#pragma once
// The operating system's error numbers as the program reports them: the code
// and the system's text, raised as ESystemError with the text "%u - %s".
#include <cstdint>
#include <string>

#include "platform/Exception.h"

namespace zavek {

struct TSystemError {
  uint32_t Code = 0;  // errno
  std::string Text;   // the system's message for it
};

// A failed system call; the message is LastSystemErrorText's form.
class ESystemError : public Exception {
 public:
  ESystemError(const TSystemError& error);
  uint32_t Code() const { return FCode; }

 protected:
  // A message of the caller's own that names the system's text.
  ESystemError(const std::string& message, uint32_t code) : Exception(message), FCode(code) {}

 private:
  uint32_t FCode;
};

// The calling thread's last system error (errno), and its text "%d - %s".
// Call right after the failing call.
TSystemError GetSystemErrorRec();
TSystemError SystemErrorRec(int code);
std::string LastSystemErrorText();

}  // namespace zavek
