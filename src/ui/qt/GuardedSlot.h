#pragma once
// The guard of a window's commands. A slot or an event handler that lets an
// exception leave it hands it to Qt, which cannot carry one: the program
// would end with the user's work. A guarded command shows its failure as
// the program's error message instead, and the window it ran in stays open
// with what was done so far.
//
//   connect(button, &QPushButton::clicked, this, Guarded([this] { FPresenter.AutoLink(); }));
//   RunGuarded([&] { FPresenter.Drop(row); });   // inside an event handler
#include <concepts>
#include <functional>
#include <utility>

namespace zavek {

// Runs the command; a failure it raises is shown and goes no further.
void RunGuarded(const std::function<void()>& Command);

// The slot run under the guard; it takes what the signal gives, or the
// leading part of it that the slot asks for.
template <class TSlot>
auto Guarded(TSlot Slot) {
  return [Slot = std::move(Slot)](auto&&... Args) -> void
    requires std::invocable<const TSlot&, decltype(Args)...>
  { RunGuarded([&] { Slot(std::forward<decltype(Args)>(Args)...); }); };
}

}  // namespace zavek
