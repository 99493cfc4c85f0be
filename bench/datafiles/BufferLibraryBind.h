#pragma once
// Benchmarks that work through the buffer library bind it beside themselves,
// as the program does; without it there is nothing to measure.
#include <cstdio>
#include <cstdlib>

#include "datafiles/BufferLibrary.h"

namespace zavek {

inline void BindBufferLibraryOrAbort() {
  if (!TFileBufferManagerCreate && !BufferLibraryLoad()) {
    std::fprintf(stderr, "%s\n", BufferLibraryError().c_str());
    std::abort();
  }
}

}  // namespace zavek
