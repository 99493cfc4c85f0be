#pragma once
// Small helpers shared by the fuzz targets. A target reads its input the way
// the program reads a file or a field value; failures the reader documents
// (the program's exceptions) are expected, anything else ends the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/ByteStream.h"
#include "platform/Exception.h"

namespace zavek::fuzz {

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A property that must hold for every input broke: report and stop, so that
// the fuzzer keeps the input as a crash.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz property broken: %s\n", what);
  std::abort();
}

// Runs a read; true when it completed. The failures readers document, the
// program's exceptions and the byte streams' "Unexpected end of stream", are
// expected; any other exception escapes and ends the run.
template <class F>
bool Completes(F&& read) {
  try {
    read();
    return true;
  } catch (const Exception&) {
  } catch (const EStreamError&) {
  }
  return false;
}

// Splits off the text up to the first NUL (the rest stays in text); the
// whole text when there is none.
inline std::string_view Head(std::string_view& text) {
  const size_t at = text.find('\0');
  const std::string_view head = text.substr(0, at);
  text = at == std::string_view::npos ? text.substr(text.size()) : text.substr(at + 1);
  return head;
}

}  // namespace zavek::fuzz
