#include "session/CatalogueText.h"

#include <initializer_list>

namespace zavek {

// A catalogue text with its one "%s" filled (the texts are data, never a
// format of their own).
std::string FillVariant(const std::string& text, const std::string& value) {
  const size_t p = text.find("%s");
  return p == std::string::npos ? text : text.substr(0, p) + value + text.substr(p + 2);
}

// The same with the "%s" of the text filled in turn; a value's own "%s"
// stays as it is.
std::string FillVariants(const std::string& text, std::initializer_list<std::string> values) {
  std::string out;
  size_t from = 0;
  for (const std::string& v : values) {
    const size_t p = text.find("%s", from);
    if (p == std::string::npos) break;
    out.append(text, from, p - from).append(v);
    from = p + 2;
  }
  return out.append(text, from, std::string::npos);
}

}  // namespace zavek
