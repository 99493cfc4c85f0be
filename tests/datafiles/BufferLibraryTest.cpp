/*
 * Loads the buffer library at run time and works through the two factory pointers,
 * TFileBufferManagerCreate and TBufferWriterCreate, that a successful BufferLibraryLoad fills. The
 * pointers are shared by the whole process, so a test loads the library itself and the fixture
 * frees it afterwards. The later tests give the loader a library it has to refuse, or one with
 * restricted permissions.
 */
#include "datafiles/BufferLibrary.h"

#include <gtest/gtest.h>

#include "datafiles/TestFiles.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

class BufferLibraryTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too. The readers and writers are locals of the test body, so
  // they are gone before the library that holds their code is freed.
  void TearDown() override { BufferLibraryFree(); }
};

TEST_F(BufferLibraryTest, BindsBothFactoriesOfTheLibraryBesideTheProgram) {
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  EXPECT_NE(TFileBufferManagerCreate, nullptr);
  EXPECT_NE(TBufferWriterCreate, nullptr);

  std::unique_ptr<TFileBufferManager> reader(TFileBufferManagerCreate(nullptr, fbomRead));
  EXPECT_EQ(reader->BuffStat(), fbsClose);
  EXPECT_EQ(reader->ReadMode(), fbmReadSequence);
  EXPECT_EQ(reader->FileInfos.Count(), 0);
  try {
    reader->Open();
    FAIL();
  } catch (const Exception& e) {  // the library's exception class is the program's
    EXPECT_STREQ(e.what(), "Ошибка открытия BufferManager-а в FileBuffManager.Open().\r\nНе указан читаемый файл (файлы).");
  }
}

TEST_F(BufferLibraryTest, ObjectsOfTheLibraryWorkThroughTheSharedClasses) {
  ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError();
  TTempFolder folder;
  const std::string out = folder.File("out.txt");
  {
    // The inner block destroys the writer before the file is read back, so buffered data has
    // reached the disk by then.
    auto writer = NewBufferWriter(nullptr, nullptr, 1000000, out, true);
    writer->WriteData("a", false);
    writer->WriteData("b", true);
  }
  EXPECT_EQ(ReadBytes(out), "ab");

  auto reader = NewFileBufferManager(out, fbomRead);
  reader->Open();
  char* p = nullptr;
  int32_t len = 0;
  reader->GetDataPtr(0, p, len);
  EXPECT_EQ(std::string(p, static_cast<size_t>(len)), "ab");

  // The size 999999 is one below the 1000000 accepted above. rfind at position 0 is a starts-with
  // test.
  try {
    NewBufferWriter(";", "\n", 999999, "", false);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()).rfind("Ошибка создания BufferWriter-а размером 999", 0), 0u) << e.what();
  }
}

TEST_F(BufferLibraryTest, RefusesALibraryWithoutTheWriterFactory) {
  EXPECT_FALSE(BufferLibraryLoad(ProgramFolder() + "libkeelson_only_reader.so"));
  EXPECT_NE(BufferLibraryError().find("TBufferWriterCreate"), std::string::npos) << BufferLibraryError();
  // The reader factory exists in this library, yet its pointer must stay null: a load gives both
  // factories or none.
  EXPECT_EQ(TFileBufferManagerCreate, nullptr);
  EXPECT_EQ(TBufferWriterCreate, nullptr);
  EXPECT_THROW(NewFileBufferManager("", fbomRead), Exception);
}

TEST_F(BufferLibraryTest, RefusesAMissingOrRelativeLibrary) {
  EXPECT_FALSE(BufferLibraryLoad(ProgramFolder() + "libnothing_here.so"));
  // The library of this name does lie in the program folder, so it is the missing path that gets
  // it refused.
  EXPECT_FALSE(BufferLibraryLoad("libkeelson.so"));
  EXPECT_EQ(TBufferWriterCreate, nullptr);
}

TEST_F(BufferLibraryTest, NeedsOnlyReadAccessToTheLibrary) {
  TTempFolder folder;
  const std::string copy = folder.File("libkeelson.so");
  const std::string bytes = ReadBytes(ProgramFolder() + "libkeelson.so");
  WriteBytes(copy, bytes);
  ASSERT_EQ(::chmod(copy.c_str(), 0444), 0);
  EXPECT_TRUE(BufferLibraryLoad(copy)) << BufferLibraryError();
}

}  // namespace
}  // namespace zavek
