#pragma once
// zlib streams of whole buffers.
#include <cstddef>
#include <string>
#include <string_view>

namespace zavek {

// A zlib stream of the bytes at the given level (0 to 9).
std::string ZlibCompress(std::string_view bytes, int level = 9);
// Inflates a zlib stream into exactly expectedSize bytes; false when the
// stream is damaged or holds another number of bytes.
bool ZlibInflate(std::string_view stream, size_t expectedSize, std::string& out);

}  // namespace zavek
