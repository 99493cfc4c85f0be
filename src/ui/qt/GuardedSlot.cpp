/*
 * Runs a command and turns any std::exception it throws into an error message.
 */
#include "ui/qt/GuardedSlot.h"

#include <exception>

#include "platform/DialogPresenter.h"

namespace zavek {

void RunGuarded(const std::function<void()>& Command) {
  try {
    Command();
  } catch (const std::exception& e) {
    ShowError(e.what());
  }
}

}  // namespace zavek
