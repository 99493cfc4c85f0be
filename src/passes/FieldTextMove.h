#pragma once
// The short moves of a field's texts between the block and the value
// buffers: most texts are a few characters of any count, and two
// overlapping words of one width cost less than a call of memmove.
#include <cstdint>
#include <cstring>

namespace zavek {

// Moves N bytes from S to Out, which may overlap S, and to Out2 unless it
// is null (a buffer apart from both): up to thirty-two (most field texts)
// as two overlapping words, both read before either is written, longer
// ones by memmove.
template <typename W>
[[gnu::always_inline]] inline void MoveFieldTextWords(char* Out, char* Out2, const char* S, size_t N) {
  W a, b;
  std::memcpy(&a, S, sizeof(W));
  std::memcpy(&b, S + N - sizeof(W), sizeof(W));
  std::memcpy(Out, &a, sizeof(W));
  std::memcpy(Out + N - sizeof(W), &b, sizeof(W));
  if (!Out2) return;
  std::memcpy(Out2, &a, sizeof(W));
  std::memcpy(Out2 + N - sizeof(W), &b, sizeof(W));
}
struct TFieldTextWord16 {
  uint64_t Lo, Hi;
};
[[gnu::always_inline]] inline void MoveFieldText(char* Out, char* Out2, const char* S, int32_t N) {
  const auto n = static_cast<size_t>(N);
  if (N > 32) {
    std::memmove(Out, S, n);
    if (Out2) std::memcpy(Out2, Out, n);
  } else if (N > 16) {
    MoveFieldTextWords<TFieldTextWord16>(Out, Out2, S, n);
  } else if (N >= 8) {
    MoveFieldTextWords<uint64_t>(Out, Out2, S, n);
  } else if (N >= 4) {
    MoveFieldTextWords<uint32_t>(Out, Out2, S, n);
  } else if (N >= 2) {
    MoveFieldTextWords<uint16_t>(Out, Out2, S, n);
  } else if (N == 1) {
    const char c = S[0];
    Out[0] = c;
    if (Out2) Out2[0] = c;
  }
}

}  // namespace zavek
