#pragma once
// The root of the program's exception classes, and the one rule for adding
// context to a failure: the new text is the routine's own message, a line
// break "\r\n" and the inner message. A critical exception passes through
// every wrapper unchanged.
#include <stdexcept>
#include <string>
#include <utility>

namespace zavek {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  // Critical failures stop the operation; wrappers never change them.
  virtual bool IsCritical() const noexcept { return false; }
};

// A text that cannot be converted to the value asked for.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// "%s\r\n%s" of the two texts.
std::string WrapMessage(const std::string& message, const std::string& inner);

// To be called inside a catch block: rethrows a critical exception unchanged,
// otherwise raises E with WrapMessage(message, inner text).
template <class E = Exception, class... Args>
[[noreturn]] void RaiseWrapped(const std::string& message, Args&&... args);

namespace detail {
// The text and criticality of the exception being handled.
std::pair<std::string, bool> CurrentExceptionText();
}  // namespace detail

template <class E, class... Args>
[[noreturn]] void RaiseWrapped(const std::string& message, Args&&... args) {
  auto [inner, critical] = detail::CurrentExceptionText();
  if (critical) throw;
  throw E(WrapMessage(message, inner), std::forward<Args>(args)...);
}

}  // namespace zavek
