#include "platform/ZlibCodec.h"

#include <zlib.h>

#include "platform/Exception.h"

namespace zavek {

std::string ZlibCompress(std::string_view bytes, int level) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                static_cast<uLong>(bytes.size()), level) != Z_OK)
    throw Exception("zlib compression failed");
  out.resize(size);
  return out;
}

bool ZlibInflate(std::string_view stream, size_t expectedSize, std::string& out) {
  out.assign(expectedSize, '\0');
  // One byte more than expected shows a stream that holds more.
  std::string buffer(expectedSize + 1, '\0');
  uLongf size = static_cast<uLongf>(buffer.size());
  const int rc = uncompress(reinterpret_cast<Bytef*>(buffer.data()), &size,
                            reinterpret_cast<const Bytef*>(stream.data()), static_cast<uLong>(stream.size()));
  if (rc != Z_OK || size != expectedSize) return false;
  out.assign(buffer.data(), expectedSize);
  return true;
}

}  // namespace zavek
