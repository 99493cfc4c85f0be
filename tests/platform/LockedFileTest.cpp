/*
 * Exercises the lock through two TLockedFile objects on one path: while the first holds the file
 * the second is turned away, and after Close it can open, append and truncate.
 */
#include "platform/LockedFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

TEST(LockedFile, SecondOpenerFindsTheFileHeldAndChangesNothing) {
  TTempFolder dir;
  const std::string path = dir.File("held.log");
  TLockedFile first;
  ASSERT_EQ(first.Open(path, true), TLockedFile::orOpened);
  first.Write("one\r\n");
  EXPECT_TRUE(IsFileLockHeld(path));

  TLockedFile second;
  // Create is asked for here too, yet the refused open must leave the holder's text intact.
  EXPECT_EQ(second.Open(path, true), TLockedFile::orHeld);
  EXPECT_FALSE(second.IsOpen());
  EXPECT_EQ(ReadWholeFile(path), "one\r\n");

  first.Write("two");
  EXPECT_EQ(ReadWholeFile(path), "one\r\ntwo");
  first.Close();
  EXPECT_FALSE(IsFileLockHeld(path));
  ASSERT_EQ(second.Open(path, false), TLockedFile::orOpened);
  second.Write("+");  // appends
  EXPECT_EQ(ReadWholeFile(path), "one\r\ntwo+");
  second.Truncate();
  EXPECT_EQ(ReadWholeFile(path), "");
}

TEST(LockedFile, MissingFileWithoutCreateRaisesTheSystemText) {
  TTempFolder dir;
  TLockedFile f;
  // rfind with position 0 can match only at the start, so this checks that the message begins with
  // error number 2, ENOENT.
  EXPECT_EQ(ErrorOf([&] { f.Open(dir.File("none.log"), false); }).rfind("2 - ", 0), 0u);
  EXPECT_FALSE(IsFileLockHeld(dir.File("none.log")));
}

}  // namespace
}  // namespace zavek
