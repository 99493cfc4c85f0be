/*
 * Gives three helpers bodies that produce no result: each raises an Exception carrying its own
 * name.
 */
#include "metadata/model/ServicesSeam.h"

#include "platform/Exception.h"

namespace zavek {

namespace {

// Being noreturn lets the callers, which have non-void results, end without a return.
[[noreturn]] void RaiseNotLinked(const char* service) {
  throw Exception(std::string("Служба программы \"") + service + "\" не подключена.");
}

}  // namespace

TDateTime ParseDateDDMMYYYY(std::string_view) { RaiseNotLinked("ParseDateDDMMYYYY"); }
std::string IntToStr3(int) { RaiseNotLinked("IntToStr3"); }
std::vector<std::string> SplitByDoubleSlash(std::string_view) { RaiseNotLinked("SplitByDoubleSlash"); }

}  // namespace zavek
