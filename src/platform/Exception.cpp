/*
 * Supplies the message joining and exception inspection that RaiseWrapped builds on.
 */
#include "platform/Exception.h"

#include <exception>

namespace zavek {

std::string WrapMessage(const std::string& message, const std::string& inner) {
  return message + "\r\n" + inner;
}

namespace detail {

std::pair<std::string, bool> CurrentExceptionText() {
  try {
    // With no exception being handled, this bare throw ends in std::terminate.
    throw;
  } catch (const Exception& e) {
    return {e.what(), e.IsCritical()};
  } catch (const std::exception& e) {
    return {e.what(), false};
  } catch (...) {
    return {"Unknown exception", false};
  }
}

}  // namespace detail
}  // namespace zavek
