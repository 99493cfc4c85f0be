/*
 * Converts bytes to Base64 text and back, with one alphabet string behind both directions: the
 * encoder indexes it and the decoder uses its inverse, built at compile time. No state survives a
 * call, so a text cut inside a group of four characters and decoded in pieces loses the bits at
 * the cut.
 */
#include "platform/Base64.h"

#include <array>
#include <cstdint>

namespace zavek {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> MakeDecodeTable() {
  std::array<int8_t, 256> t{};
  for (auto& v : t) v = -1;
  for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr std::array<int8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes, size_t lineLength, std::string_view lineBreak) {
  const size_t chars = (bytes.size() + 2) / 3 * 4;
  std::string out;
  // A break goes in only before a further character: 76 characters at length 76 give (76 - 1) / 76
  // = 0 breaks, 80 give one.
  const size_t breaks = (lineLength > 0 && chars > 0) ? (chars - 1) / lineLength : 0;
  out.reserve(chars + breaks * lineBreak.size());
  size_t col = 0;
  auto put = [&](char c) {
    if (lineLength > 0 && col == lineLength) {
      out.append(lineBreak);
      col = 0;
    }
    out.push_back(c);
    ++col;
  };
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t v = (uint32_t(p[i]) << 16) | (uint32_t(p[i + 1]) << 8) | p[i + 2];
    put(kAlphabet[(v >> 18) & 63]);
    put(kAlphabet[(v >> 12) & 63]);
    put(kAlphabet[(v >> 6) & 63]);
    put(kAlphabet[v & 63]);
  }
  const size_t rest = bytes.size() - i;
  if (rest > 0) {
    // A single last byte 0x41 gives the sextets 16 and 16, hence "QQ==".
    uint32_t v = uint32_t(p[i]) << 16;
    if (rest == 2) v |= uint32_t(p[i + 1]) << 8;
    put(kAlphabet[(v >> 18) & 63]);
    put(kAlphabet[(v >> 12) & 63]);
    put(rest == 2 ? kAlphabet[(v >> 6) & 63] : '=');
    put('=');
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char c : text) {
    const int v = kDecode[c];
    if (v < 0) continue;
    // Bits shifted off the top are already written out; at most 12 are pending here.
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace zavek
