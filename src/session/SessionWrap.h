#pragma once
// The failure rule of the session's routines: a routine names the kinds of
// failure it lets pass unchanged; any other failure becomes its own message
// with the caught one below it ("%s\r\n%s").
//
//   try { ... } catch (...) {
//     WrapUnless<EZavekException, EExceptionSkipBlock>("Сбой ...");
//   }
#include <exception>
#include <string>

#include "platform/Exception.h"

namespace zavek {

template <class P>
bool FailureIs(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const P&) {
    return true;
  } catch (...) {
    return false;
  }
}

// To be called inside a catch block.
template <class... Pass>
[[noreturn]] void WrapUnless(const std::string& message) {
  const std::exception_ptr e = std::current_exception();
  if ((FailureIs<Pass>(e) || ...)) throw;
  RaiseWrapped(message);
}

}  // namespace zavek
