#pragma once
// The failure rule of the session's routines: a routine names the kinds of
// failure it lets pass unchanged; any other failure becomes its own message
// with the caught one below it ("%s\r\n%s"), of the database's kind when
// the caught one is.
//
//   try { ... } catch (...) {
//     WrapUnless<EZavekException, EExceptionSkipBlock>("Сбой ...");
//   }
#include <exception>
#include <string>

#include "platform/Exception.h"
#include "vocabulary/Exceptions.h"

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
  // A failure of the database stays one under the added context: the
  // session ends it with the database's texts, not as a program error.
  if (FailureIs<ESQLBDException>(e)) RaiseWrapped<ESQLBDException>(message);
  RaiseWrapped(message);
}

}  // namespace zavek
