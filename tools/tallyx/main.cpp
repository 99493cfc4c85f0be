// tallyx: GOST R 34.11-2012 values of the files of a list (see Tally.h).
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "tools/tallyx/Tally.h"

int main(int argc, char** argv) {
  using namespace zavek::tallyx;
  // The program's own name, argv[0], is left out, so the parser gets just the arguments that
  // follow it.
  std::vector<std::string> args(argv + 1, argv + argc);
  TTallyOptions options;
  const std::string problem = ParseTallyArguments(args, options);
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\nВызов: tallyx -F <файл списка> <файл результата> /G|/g [/T:<потоков>]\n",
                 problem.c_str());
    return 2;
  }
  try {
    const std::vector<TTallyFailure> failures = RunTally(options);
    for (const TTallyFailure& f : failures)
      std::fprintf(stderr, "Не удалось прочитать файл \"%s\": %s\n", f.Path.c_str(), f.Reason.c_str());
    // Unreadable files are listed and give exit status 1; status 2 is kept for wrong arguments and
    // for an exception that ended the run.
    return failures.empty() ? 0 : 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
}
