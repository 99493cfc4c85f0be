// "Errors.info" as an administrator may have edited it: the file is read into
// the catalogue, checked, and every text that feeds a format is formatted
// with arguments of the kinds its directives ask for, as registering code
// does. A text that passes the placeholder guard must format quickly and
// into a text of sensible size.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "Common/FormatA.h"
#include "FuzzSupport.h"
#include "metadata/catalog/ReservedErrors.h"
#include "platform/Cp1251.h"
#include "platform/ProgramLog.h"

using namespace zavek;

namespace {

struct TQuietLog : ILogSink {
  void WriteEntry(const std::string&, bool, int) override {}
};

// Arguments for the directives of the text, in order: an integer for each
// "*", then one value of the type letter's kind.
std::vector<TFmtArg> ArgumentsFor(const std::string& text) {
  static const TSyValue variant = TSyValue::FromText("v");
  std::vector<TFmtArg> args;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (i + 1 < text.size() && text[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < text.size() && std::string_view("0123456789:-.*").find(text[j]) != std::string_view::npos) {
      if (text[j] == '*') args.emplace_back(int32_t{3});
      ++j;
    }
    if (j >= text.size()) break;
    switch (text[j] | 0x20) {
      case 'd':
      case 'u':
      case 'x': args.emplace_back(int32_t{-42}); break;
      case 'e':
      case 'f':
      case 'g':
      case 'm':
      case 'n': args.emplace_back(1.5L); break;
      case 'p': args.emplace_back(static_cast<const void*>(&variant)); break;
      default: args.emplace_back("text"); break;
    }
    i = j;
  }
  return args;
}

void FormatText(const std::string& utf8) {
  if (utf8.empty()) return;
  const std::string text = Utf8ToCp1251(utf8);
  const std::vector<TFmtArg> args = ArgumentsFor(text);
  try {
    const std::string out = FormatA(text, TFmtArgs(args.data(), args.size()));
    if (out.size() > text.size() + 4096) fuzz::Fail("a guarded message text formats into a huge text");
  } catch (const Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TQuietLog quiet;
  static const std::string file = "/tmp/zavek-fuzz-errors-info." + std::to_string(getpid());
  SetLogSink(&quiet);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                 static_cast<std::streamsize>(size));
  TReservedErrorsArr items;
  ReservedErrorsInit(items);
  TReservedErrorsFileInfo info;
  // As at start-up, a file read only in part is replaced by the built-in
  // catalogue: only a complete read puts its texts to use.
  bool loaded = false;
  fuzz::Completes([&] { loaded = LoadReservedErrors(file, items, info); });
  std::remove(file.c_str());
  if (!loaded) {
    SetLogSink(nullptr);
    return 0;
  }
  fuzz::Completes([&] { CheckReservedErrors(items); });
  for (const TReservedError& e : items) {
    FormatText(e.Description);
    for (const auto& v : e.TextVariants) FormatText(v.Text);
    for (const auto& p : e.DescrParts) FormatText(p.Text);
  }
  SetLogSink(nullptr);
  return 0;
}
