// Base64 texts (the reserved-message file and the hash lists are stored so):
// decoding takes any text; encoding what was decoded, at any line length,
// decodes to the same bytes. The input is also read as a hash-list file
// ("HInfo.dat"), and a list it gives is saved and read back the same.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "Common/Base64FileList.h"
#include "FuzzSupport.h"
#include "platform/Base64.h"
#include "platform/ProgramLog.h"

using namespace zavek;

namespace {

struct TQuietLog : ILogSink {
  void WriteEntry(const std::string&, bool, int) override {}
};

void ReadAsHashList(std::string_view text) {
  static const std::string file = "/tmp/zavek-fuzz-hinfo." + std::to_string(getpid());
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
  TFileHashList list;
  if (fuzz::Completes([&] { LoadStringListBase64(list, file); })) {
    TFileHashList saved = list, back;
    if (!fuzz::Completes([&] {
          SaveStringListBase64(saved, file);
          LoadStringListBase64(back, file);
        }))
      fuzz::Fail("a saved hash list does not read back");
    if (back != list) fuzz::Fail("a saved hash list reads back different");
  }
  std::remove(file.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TQuietLog quiet;
  const std::string_view text = fuzz::Bytes(data, size);
  const std::string bytes = Base64Decode(text);
  if (bytes.size() > text.size()) fuzz::Fail("decoded longer than the text");
  for (size_t line : {size_t{0}, size_t{1}, size_t{3}, kBase64LineLength}) {
    const std::string again = Base64Encode(bytes, line);
    if (Base64Decode(again) != bytes) fuzz::Fail("encoded bytes decode different");
  }
  // The input as bytes, too.
  if (Base64Decode(Base64Encode(text)) != text) fuzz::Fail("a round trip lost bytes");
  SetLogSink(&quiet);
  ReadAsHashList(text);
  SetLogSink(nullptr);
  return 0;
}
