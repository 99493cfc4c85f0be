/*
 * Keeps a mutex-guarded list of failures and an atomic pointer through which other areas find the
 * installed list. A reporter takes the pointer from ErrorListFromBD and calls Add, which compares
 * the text with the last record only; readers come back by index, checked in At. Swapping the
 * pointer neither owns nor deletes a list, so the installer keeps it alive while it is installed.
 */
#include "metadata/cfg/ClassFixedError.h"

#include <atomic>

#include "Common/Sy/SyException.h"
#include "platform/StrFormat.h"
#include "vocabulary/EnumText.h"

namespace zavek {

namespace {

// Read by the computing threads as they report, replaced by the start-up
// and by tests.
std::atomic<IClassFixedError*> gErrorList{nullptr};

}  // namespace

IClassFixedError* SetErrorListFromBD(IClassFixedError* list) { return gErrorList.exchange(list); }
IClassFixedError* ErrorListFromBD() { return gErrorList.load(); }

void TClassFixedError::Add(const std::string& Value, const std::string& Type) {
  std::lock_guard lock(FLock);
  if (!fFixedError.empty() && fFixedError.back().ErrorText == Value) {
    ++fFixedError.back().ErrorCount;
    return;
  }
  fFixedError.push_back({Value, 1, Type});
}

int32_t TClassFixedError::Count() const {
  std::lock_guard lock(FLock);
  return static_cast<int32_t>(fFixedError.size());
}

// Takes no lock itself: both callers already hold FLock, and std::mutex is not recursive. The
// reference holds only under that lock, so they copy from it before returning.
const FixedErrorSQL& TClassFixedError::At(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= fFixedError.size())
    throw EListError(StrFormat("List index out of bounds (%d)", index));
  return fFixedError[static_cast<size_t>(index)];
}

std::string TClassFixedError::Strings(int32_t Index) const {
  std::lock_guard lock(FLock);
  return At(Index).ErrorText;
}

FixedErrorSQL TClassFixedError::FixedError(int32_t Index) const {
  std::lock_guard lock(FLock);
  return At(Index);
}

std::string TClassFixedError::Text() const {
  std::lock_guard lock(FLock);
  std::string text;
  for (size_t i = 0; i < fFixedError.size(); ++i) {
    if (i) text += "\r\n";
    text += fFixedError[i].ErrorText;
  }
  return std::string(TrimControl(text));
}

void TClassFixedError::Clear() {
  std::lock_guard lock(FLock);
  fFixedError.clear();
}

}  // namespace zavek
