#pragma once
// Every operation of the history names itself when it fails: its own text,
// a line break and the inner message, so that a failure shown at start-up
// reads from the outermost operation down to its cause.
#include "platform/Exception.h"

namespace zavek {

// Runs f; a failure is re-raised as the operation's text over the inner one.
template <class F>
auto Wrapped(const char* operation, F&& f) -> decltype(f()) {
  try {
    return f();
  } catch (...) {
    RaiseWrapped(operation);
  }
}

}  // namespace zavek
