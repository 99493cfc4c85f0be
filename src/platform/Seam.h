#pragma once
// Seams: the few replaceable pieces of behaviour (a factory, a source, a
// hook) that a lower area owns and a higher area fills, because the lower one
// may not call up. The program installs every seam once, at start-up, in one
// list (src/app/ProgramStartUp.cpp); a test installs its own for its
// lifetime and gives back what was there, so that it never changes what
// another test sees.
//
//   // the owning area
//   TSeam<TMakerFactory> gMaker;
//   TMakerFactory SetMakerFactory(TMakerFactory f) { return gMaker.Exchange(std::move(f)); }
//
//   // a test
//   TScopedInstall<TMakerFactory> maker(&SetMakerFactory, [] { return MakeFake(); });
#include <functional>
#include <mutex>
#include <utility>

#include "platform/Mutex.h"

namespace zavek {

// One installed value, read and replaced under its own lock.
template <class T>
class TSeam {
 public:
  TSeam() = default;
  TSeam(const TSeam&) = delete;
  TSeam& operator=(const TSeam&) = delete;

  T Get() const {
    std::lock_guard lock(FLock);
    return FValue;
  }
  // Installs the value; returns the one it replaces.
  T Exchange(T value) {
    std::lock_guard lock(FLock);
    std::swap(FValue, value);
    return value;
  }

 private:
  mutable TMutex FLock;
  T FValue{};
};

// Installs a value through a setter that returns what it replaced, and
// installs that again when it goes. A setter with more arguments is bound
// in a lambda: [](T f) { return SetStreamFactory(kind, std::move(f)); }.
template <class T>
class TScopedInstall {
 public:
  using TSetter = std::function<T(T)>;
  TScopedInstall(TSetter setter, T value) : FSetter(setter), FPrevious(setter(std::move(value))) {}
  ~TScopedInstall() { FSetter(std::move(FPrevious)); }
  TScopedInstall(const TScopedInstall&) = delete;
  TScopedInstall& operator=(const TScopedInstall&) = delete;

 private:
  TSetter FSetter;
  T FPrevious;
};

}  // namespace zavek
