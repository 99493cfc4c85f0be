#pragma once
// tallyx: the integrity-hash tool the program starts for delivered files.
//
//   tallyx -F <list file> <result file> /G|/g [/T:<threads>]
//
// The list file names one file per line (CR LF or LF; the bytes of each path
// are used as they stand, no code page is applied). "/G" asks for
// GOST R 34.11-2012 with a 256-bit code, "/g" for the 512-bit code. The files
// are hashed on several threads (as many as the machine has processors, or
// the number after "/T:"), and the result file gets, in list order, two lines
// per file: its path, then the value line — 8 header characters followed by
// the upper-case hex digits in groups of 8, the last group first. The program
// reads the value back group by group from the line's end, so it receives
// the digest in its usual order. A file that cannot be read gets an empty
// value line, its reason goes to standard error, and the exit status is 1.
#include <string>
#include <vector>

#include "platform/Hash.h"

namespace zavek::tallyx {

struct TTallyOptions {
  std::string ListFile;
  std::string ResultFile;
  THashAlgorithm Algorithm = THashAlgorithm::Gost12_256;
  unsigned Threads = 0;  // 0: one per processor
};

// The arguments after the program name. An empty result means they were
// understood; otherwise it is the reason.
std::string ParseTallyArguments(const std::vector<std::string>& args, TTallyOptions& options);

// The value line of a digest given as hex digits.
std::string TallyValueLine(THashAlgorithm algorithm, const std::string& hex);

struct TTallyFailure {
  std::string Path;
  std::string Reason;
};

// Hashes every file of the list and writes the result file. Returns the
// files that could not be hashed; raises Exception when the list cannot be
// read or the result cannot be written.
std::vector<TTallyFailure> RunTally(const TTallyOptions& options);

}  // namespace zavek::tallyx
