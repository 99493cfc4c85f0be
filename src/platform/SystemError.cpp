/*
 * Pairs an errno value with its text; ESystemError and LastSystemErrorText format the pair alike.
 */
#include "platform/SystemError.h"

#include <cerrno>
#include <cstring>

#include "platform/StrFormat.h"

namespace zavek {

ESystemError::ESystemError(const TSystemError& error)
    : Exception(StrFormat("%u - %s", error.Code, error.Text.c_str())), FCode(error.Code) {}

TSystemError SystemErrorRec(int code) {
  char buf[256];
  // GNU strerror_r may return a text of its own and leave buf unused.
  const char* text = strerror_r(code, buf, sizeof buf);
  return TSystemError{uint32_t(code), text ? text : ""};
}

TSystemError GetSystemErrorRec() { return SystemErrorRec(errno); }

std::string LastSystemErrorText() {
  const TSystemError e = GetSystemErrorRec();
  return StrFormat("%u - %s", e.Code, e.Text.c_str());
}

}  // namespace zavek
