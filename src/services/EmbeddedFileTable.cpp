// The files the program carries inside itself and restores when they are
// missing beside it, by resource name (ResourceNameOf). Each subsystem that
// ships a file adds its row here when that subsystem is built; the files of
// the database upload's "Forms/MDS" set come with the upload.
#include "services/LibraryLoad.h"

namespace zavek {
namespace {

// A table with no row yet: a zero-length array is not standard C++, so the
// span below is simply empty.
constexpr const TEmbeddedFile* kEmbeddedFiles = nullptr;
constexpr size_t kEmbeddedFileCount = 0;

}  // namespace

std::span<const TEmbeddedFile> EmbeddedFiles() { return {kEmbeddedFiles, kEmbeddedFileCount}; }

}  // namespace zavek
