#pragma once
// windows-1251 <-> UTF-8. Data values on the processing path are windows-1251
// bytes; messages and user-interface texts are UTF-8. The conversion uses the
// project's own table so that it never depends on the machine's locale.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

// The Unicode code point of a windows-1251 byte. The one undefined byte (0x98)
// maps to U+0098 so that every byte survives a round trip.
char32_t Cp1251ToUnicode(unsigned char b);

// The windows-1251 byte of a code point, or -1 when the code page has none.
int UnicodeToCp1251(char32_t cp);

std::string Cp1251ToUtf8(std::string_view text);

// Characters without a windows-1251 byte become '?'; malformed UTF-8 bytes
// become '?' one byte at a time.
std::string Utf8ToCp1251(std::string_view text);

// One UTF-16 code unit per byte and back; a unit the code page lacks (a
// surrogate among them) becomes '?'.
std::u16string Cp1251ToUtf16(std::string_view text);
std::string Utf16ToCp1251(std::u16string_view text);
// Decodes one UTF-8 sequence at p (at most n bytes). Returns the number of
// bytes used (at least 1 when n > 0); cp receives U+FFFD for a malformed one.
size_t DecodeUtf8(const char* p, size_t n, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);
// The characters of a UTF-8 text, each as its bytes (a stray continuation
// byte stays with the character before it).
std::vector<std::string> Utf8Characters(std::string_view text);

}  // namespace zavek
