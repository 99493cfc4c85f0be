/*
 * Wraps dlopen, dlsym and dlclose around one owned handle, which moves hand over and the
 * destructor closes. Load and Symbol clear the error text first, so it describes the latest call.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

namespace zavek {

TSharedLibrary::~TSharedLibrary() { Unload(); }

TSharedLibrary::TSharedLibrary(TSharedLibrary&& other) noexcept
    : FHandle(std::exchange(other.FHandle, nullptr)),
      FPath(std::move(other.FPath)),
      FError(std::move(other.FError)) {}

TSharedLibrary& TSharedLibrary::operator=(TSharedLibrary&& other) noexcept {
  if (this != &other) {
    Unload();
    FHandle = std::exchange(other.FHandle, nullptr);
    FPath = std::move(other.FPath);
    FError = std::move(other.FError);
  }
  return *this;
}

bool TSharedLibrary::Load(const std::string& absolutePath) {
  // The earlier library goes even when the new path is then refused; addresses taken from it must
  // no longer be used.
  Unload();
  FError.clear();
  if (absolutePath.empty() || absolutePath[0] != '/') {
    FError = "not an absolute path: " + absolutePath;
    return false;
  }
  // Discards an older pending error, so that the text read below belongs to this dlopen.
  dlerror();
  FHandle = dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!FHandle) {
    const char* e = dlerror();
    FError = e ? e : ("cannot load " + absolutePath);
    return false;
  }
  FPath = absolutePath;
  return true;
}

void TSharedLibrary::Unload() noexcept {
  if (FHandle) dlclose(FHandle);
  FHandle = nullptr;
  FPath.clear();
}

void* TSharedLibrary::Symbol(const char* name) {
  FError.clear();
  if (!FHandle) {
    FError = "library not loaded";
    return nullptr;
  }
  dlerror();
  void* p = dlsym(FHandle, name);
  if (!p) {
    const char* e = dlerror();
    // A symbol may exist with a null address; dlerror then has no text.
    FError = e ? e : (std::string("symbol is null: ") + name);
  }
  return p;
}

std::string LoadedBinaryFolderOf(const void* address) {
  Dl_info info{};
  if (!::dladdr(address, &info) || !info.dli_fname || info.dli_fname[0] != '/') return {};
  std::string path = info.dli_fname;
  // "/opt/app/libx.so" has its last slash at 8, so nine characters remain: "/opt/app/".
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace zavek
