#include "platform/Guid.h"

#include <uuid/uuid.h>

namespace zavek {

std::string NewGUIDText() {
  uuid_t id;
  uuid_generate_random(id);
  char text[37];
  uuid_unparse_upper(id, text);
  return std::string("{") + text + "}";
}

std::string NewGuidHex() {
  uuid_t id;
  uuid_generate_random(id);
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(32);
  for (unsigned char b : id) {
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 15]);
  }
  return out;
}

}  // namespace zavek
