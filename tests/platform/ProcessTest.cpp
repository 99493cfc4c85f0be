#include "platform/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cerrno>
#include <memory>
#include <thread>
#include <filesystem>

#include "TestSupport.h"
#include "platform/FileIO.h"
#include "platform/SystemError.h"

namespace zavek::testing {
namespace {

namespace fs = std::filesystem;

// Standard output and standard error share the output file, which is emptied
// first; the program runs in its working folder and reads nothing.
TEST(ChildProcess, OutputFileTakesBothStreamsInTheWorkingFolder) {
  for (const bool ends : {false, true}) {
    SCOPED_TRACE(ends);
    TTempFolder dir{"process"};
    fs::create_directory(dir.File("work"));
    const std::string out = dir.File("out.txt");
    WriteFileAtomic(out, "an older and much longer content that must not survive\n");
    TChildProcessOptions options;
    options.WorkingFolder = dir.File("work");
    options.OutputFile = out;
    options.NoInput = true;
    options.EndsWithStarter = ends;
    TChildProcess child("/bin/sh", {"-c", "pwd; echo to-error >&2; cat; echo done; exit 3"}, options);
    EXPECT_EQ(child.Wait(), 3);
    EXPECT_FALSE(child.Running());
    EXPECT_EQ(ReadWholeFile(out), fs::canonical(dir.File("work")).string() + "\nto-error\ndone\n");
  }
}

// Whatever keeps the program from starting is the system's error, raised by
// the start, never a program that fails later.
TEST(ChildProcess, AStartThatCannotHappenRaisesTheSystemsError) {
  TTempFolder dir{"process"};
  struct Case {
    const char* name;
    std::string program, folder, output;
  };
  const Case cases[] = {
      {"missing program", dir.File("none"), "", ""},
      {"missing working folder", "/bin/sh", dir.File("none"), ""},
      {"output file in a missing folder", "/bin/sh", "", dir.File("none/out.txt")},
  };
  for (const bool ends : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (ends ? ", ending with the starter" : ""));
      TChildProcessOptions options;
      options.EndsWithStarter = ends;
      options.WorkingFolder = c.folder;
      options.OutputFile = c.output;
      try {
        TChildProcess child(c.program, {"-c", "exit 0"}, options);
        ADD_FAILURE() << "started";
      } catch (const ESystemError& e) {
        EXPECT_EQ(e.Code(), static_cast<uint32_t>(ENOENT)) << e.what();
      }
    }
  }
}

// A bounded wait ends with the program's end and its status, runs out while
// the program goes on, and sees the end of a program it stopped.
TEST(ChildProcess, BoundedWaitSeesTheEndOrRunsOut) {
  TChildProcess quick("/bin/sh", {"-c", "exit 4"});
  while (!quick.WaitFor(1000)) {
  }
  EXPECT_FALSE(quick.Running());
  EXPECT_EQ(quick.ExitCode(), 4);
  TChildProcess slow("/bin/sleep", {"30"});
  EXPECT_FALSE(slow.WaitFor(1));
  EXPECT_TRUE(slow.Running());
  slow.Kill(7);
  while (!slow.WaitFor(1000)) {
  }
  EXPECT_EQ(slow.ExitCode(), 7);
}

// A program started to end with its starter is killed once the thread that
// started it is gone, though nothing of the starter stops it: the kernel
// does, as it does when the whole starter is killed.
TEST(ChildProcess, AProgramThatEndsWithItsStarterIsKilledWhenTheStartingThreadEnds) {
  std::unique_ptr<TChildProcess> child;
  std::thread([&] {
    TChildProcessOptions options;
    options.EndsWithStarter = true;
    child = std::make_unique<TChildProcess>("/bin/sleep", std::vector<std::string>{"30"}, options);
  }).join();
  EXPECT_EQ(child->Wait(), 128 + SIGKILL);
}

}  // namespace
}  // namespace zavek::testing
