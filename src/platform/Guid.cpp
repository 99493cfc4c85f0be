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

}  // namespace zavek
