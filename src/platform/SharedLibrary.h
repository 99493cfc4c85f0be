#pragma once
// A shared object loaded by its absolute path. The program loads its own
// libraries only from its own folder, never through the system's search path,
// so a relative name is refused rather than searched for.
#include <string>

namespace zavek {

class TSharedLibrary {
 public:
  TSharedLibrary() = default;
  ~TSharedLibrary();
  TSharedLibrary(TSharedLibrary&& other) noexcept;
  TSharedLibrary& operator=(TSharedLibrary&& other) noexcept;
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  // Loads the library (every symbol bound now, none exported to others).
  // Unloads a library loaded before. False with ErrorText() when the path is
  // not absolute or the library does not load.
  bool Load(const std::string& absolutePath);
  void Unload() noexcept;
  bool IsLoaded() const { return FHandle != nullptr; }
  const std::string& Path() const { return FPath; }

  // The address of an exported symbol; nullptr with ErrorText() when the
  // library is not loaded or does not export the name.
  void* Symbol(const char* name);
  template <class T>
  T SymbolAs(const char* name) {
    return reinterpret_cast<T>(Symbol(name));
  }

  // The text of the last failure of Load or Symbol.
  const std::string& ErrorText() const { return FError; }

 private:
  void* FHandle = nullptr;
  std::string FPath;
  std::string FError;
};

// The folder, with its trailing "/", of the loaded binary that holds the
// address (a plug-in finds the libraries it loads beside itself); "" when no
// loaded binary holds it.
std::string LoadedBinaryFolderOf(const void* address);

}  // namespace zavek
