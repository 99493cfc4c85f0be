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

// The program cannot go on (a built-in catalogue failed its self-check, a
// resource the program needs is missing). Library code raises it in place of
// ending the process; only the program's entry point shows it, under its
// caption, and ends with its exit status. Critical, so no wrapper changes it.
class EProgramStop : public Exception {
 public:
  EProgramStop(const std::string& caption, const std::string& message, int exitCode)
      : Exception(message), FCaption(caption), FExitCode(exitCode) {}
  bool IsCritical() const noexcept override { return true; }
  const std::string& Caption() const noexcept { return FCaption; }
  // Never 0: a script that runs the program must see the failure.
  int ExitCode() const noexcept { return FExitCode; }

 private:
  std::string FCaption;
  int FExitCode;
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
