#include "platform/OSError.h"

#include <cerrno>
#include <cstring>

#include "platform/StrFormat.h"

namespace zavek {

std::string SystemErrorMessage(int code) {
  char buf[256];
  // The GNU strerror_r returns the text, which may or may not be in buf.
  return ::strerror_r(code, buf, sizeof buf);
}

std::string SystemErrorText(int code) {
  return StrFormat("%d - %s", code, SystemErrorMessage(code).c_str());
}

void RaiseOSError(int code) {
  throw EOSError(StrFormat("Системная ошибка. Код: %d.\r\n%s", code, SystemErrorMessage(code).c_str()), code);
}

void RaiseLastOSError() { RaiseOSError(errno); }

}  // namespace zavek
