/*
 * Turns a list of paths into a result file of hash values. RunTally reads the whole list, lets its
 * threads fill one value or reason slot per path, and joins them before it assembles the output,
 * so the list order survives whichever thread finishes first. An empty string from
 * ParseTallyArguments means the options are ready for it.
 */
#include "tools/tallyx/Tally.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <thread>

#include "platform/FileIO.h"
#include "platform/HostInfo.h"

namespace zavek::tallyx {
namespace {

// Names the algorithm in the value line; always 8 characters.
const char* ValueHeader(THashAlgorithm algorithm) {
  return algorithm == THashAlgorithm::Gost12_512 ? "GOST512 " : "GOST256 ";
}

std::vector<std::string> ListedPaths(const std::string& text) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    size_t stop = end;
    if (stop > start && text[stop - 1] == '\r') --stop;
    // Blank lines give no path and so no entry in the result.
    if (stop > start) paths.emplace_back(text, start, stop - start);
    start = end + 1;
  }
  return paths;
}

}  // namespace

std::string ParseTallyArguments(const std::vector<std::string>& args, TTallyOptions& options) {
  options = TTallyOptions{};
  bool haveAlgorithm = false;
  size_t i = 0;
  if (args.empty() || args[0] != "-F") return "Ожидается ключ -F со списком файлов и файлом результата.";
  if (args.size() < 3) return "Не указаны файл со списком файлов и файл результата.";
  options.ListFile = args[1];
  options.ResultFile = args[2];
  for (i = 3; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "/G" || a == "/g") {
      // Case matters here, unlike in "/T:" and "/t:". If the switch is repeated, the last one
      // wins.
      options.Algorithm = a == "/G" ? THashAlgorithm::Gost12_256 : THashAlgorithm::Gost12_512;
      haveAlgorithm = true;
    } else if (a.rfind("/T:", 0) == 0 || a.rfind("/t:", 0) == 0) {
      unsigned n = 0;
      const char* first = a.data() + 3;
      const char* last = a.data() + a.size();
      auto [end, ec] = std::from_chars(first, last, n);
      // Comparing end with last refuses trailing characters, as in "/T:4x". An explicit 0 is
      // refused too, although it is the default meaning one thread per processor.
      if (ec != std::errc() || end != last || n == 0 || n > 1024) return "Неверное число потоков: \"" + a + "\".";
      options.Threads = n;
    } else {
      return "Неизвестный ключ \"" + a + "\".";
    }
  }
  if (!haveAlgorithm) return "Не указана длина хэш-кода (/G или /g).";
  return {};
}

std::string TallyValueLine(THashAlgorithm algorithm, const std::string& hex) {
  std::string line = ValueHeader(algorithm);
  // Groups are cut from the end, so 20 digits give positions 12-19, 4-11 and then the short rest
  // 0-3.
  for (size_t groupEnd = hex.size(); groupEnd > 0;) {
    const size_t groupStart = groupEnd >= 8 ? groupEnd - 8 : 0;
    line.append(hex, groupStart, groupEnd - groupStart);
    groupEnd = groupStart;
  }
  for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return line;
}

std::vector<TTallyFailure> RunTally(const TTallyOptions& options) {
  const std::vector<std::string> paths = ListedPaths(ReadWholeFile(options.ListFile));
  std::vector<std::string> values(paths.size());
  std::vector<std::string> reasons(paths.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    // Each index goes to exactly one thread, and the vectors already have their full size, so the
    // slots need no lock.
    for (size_t k; (k = next.fetch_add(1)) < paths.size();) {
      std::string hex;
      if (HashFileHex(paths[k], options.Algorithm, hex, reasons[k], true))
        values[k] = TallyValueLine(options.Algorithm, hex);
    }
  };
  unsigned threads = options.Threads ? options.Threads : static_cast<unsigned>(ProcessorCount());
  // With 8 processors and 3 paths this gives 3: two pool threads and the calling one, which also
  // works. An empty list still leaves 1.
  threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(paths.size(), 1)));
  std::vector<std::thread> pool;
  for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();

  std::string result;
  std::vector<TTallyFailure> failures;
  for (size_t k = 0; k < paths.size(); ++k) {
    result += paths[k];
    result += "\r\n";
    result += values[k];
    result += "\r\n";
    // An empty value marks a failure reliably because TallyValueLine returns at least its header.
    if (values[k].empty()) failures.push_back({paths[k], reasons[k]});
  }
  WriteFileAtomic(options.ResultFile, result);
  return failures;
}

}  // namespace zavek::tallyx
