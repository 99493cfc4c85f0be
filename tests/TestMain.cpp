// The main of every test executable: the tests run in a program folder of the
// process's own (see OwnProgramFolder.h), removed when they end.
#include <gmock/gmock.h>

#include "OwnProgramFolder.h"

int main(int argc, char** argv) {
  const std::string folder = zavek::test::EnterOwnProgramFolder(argc, argv);
  testing::InitGoogleMock(&argc, argv);
  const int status = RUN_ALL_TESTS();
  zavek::test::LeaveOwnProgramFolder(folder);
  return status;
}
