#pragma once
// Base64 with the standard alphabet (A-Z, a-z, 0-9, "+", "/") and "=" padding.
// The program's Base64 files (the reserved-message file, the hash lists) break
// the text into lines of 76 characters separated by CR LF.
#include <string>
#include <string_view>

namespace zavek {

inline constexpr size_t kBase64LineLength = 76;

// Encodes the bytes. With lineLength > 0 the text is broken into lines of that
// many characters (the last may be shorter) joined by lineBreak; no break
// follows the last line. lineLength 0 gives one line.
std::string Base64Encode(std::string_view bytes, size_t lineLength = kBase64LineLength,
                         std::string_view lineBreak = "\r\n");

// Decodes the text, skipping every character outside the alphabet (line
// breaks, blanks, padding). A final group of one character carries fewer than
// eight bits and yields nothing.
std::string Base64Decode(std::string_view text);

}  // namespace zavek
