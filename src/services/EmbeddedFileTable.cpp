// The files the program carries inside itself and restores when they are
// missing beside it, by resource name (ResourceNameOf). Each subsystem that
// ships a file adds its row here when that subsystem is built; the files of
// the database upload's "Forms/MDS" set come with the upload. The bytes are
// generated at build time from resources/ (EmbedFiles.cmake).
#include "services/LibraryLoad.h"

namespace zavek {

extern const unsigned char kEmbeddedGLMX[];
extern const size_t kEmbeddedGLMXSize;
extern const unsigned char kEmbeddedF202R[];
extern const size_t kEmbeddedF202RSize;

std::span<const TEmbeddedFile> EmbeddedFiles() {
  // Inside the function: the sizes live in another unit, and a caller
  // during start-up must not see the table before they are set.
  static const TEmbeddedFile files[] = {
      {"GLMXTXT", kEmbeddedGLMX, kEmbeddedGLMXSize},      // Sprav/GLMX.txt
      {"F202_RTXT", kEmbeddedF202R, kEmbeddedF202RSize},  // Sprav/F202_R.txt
  };
  return files;
}

}  // namespace zavek
