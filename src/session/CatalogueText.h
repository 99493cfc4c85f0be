#pragma once
#include <initializer_list>
#include <string>

namespace zavek {

// A catalogue text with its one "%s" filled (the texts are data, never a
// format of their own).
std::string FillVariant(const std::string& text, const std::string& value);

// The same with the "%s" of the text filled in turn; a value's own "%s"
// stays as it is.
std::string FillVariants(const std::string& text, std::initializer_list<std::string> values);

}  // namespace zavek
