#pragma once
// The value of one hexadecimal digit: 0-9, A-F and a-f give 0 to 15, any
// other byte -1 (the letters of the windows-1251 upper half included), so a
// reader tells a digit from the end of its number without a second test.
namespace zavek {

constexpr int HexDigitValue(char c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace zavek
