// The written file: its bytes, and a failed write that keeps the old file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>

#include "TestSupport.h"
#include "metadata/cfg/MDSaver.h"
#include "metadata/model/MDOVar.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

TEST(WriterFile, WritesTheLinesWithCrLfAfterEach) {
  TTempFolder dir("writer");
  const std::string path = dir.Path() + "/m.cfg";
  // Longer or shorter, the old content must be gone completely after the save.
  WriteFileAtomic(path, "old");
  TMDSaver saver;
  saver.Init(MDIHist().StructVerLast(), path);
  TMDOVars vars(nullptr);
  vars.Add();
  saver.SaveSect_Vars(cloDataset, vars, saver.Sect(mdiSect_ODSMD_DS_VAR));
  saver.AddEmptyLine();
  saver.SaveToFile();
  // A new variable gets number 1 and its default values. The two CR LF pairs at the end are the
  // end of the row and the added empty line, which has a line end of its own.
  EXPECT_EQ(ReadWholeFile(path), "OLMDATASETMETADATA\\DATASET\\VARS;1\r\n1;;NONE;;;;;;;;;NONE;0;NONE\r\n\r\n");
}

TEST(WriterFile, AFailedWriteKeepsTheOldFileAndSaysWhy) {
  if (::geteuid() == 0) GTEST_SKIP() << "a folder without rights does not stop root";
  TTempFolder dir("writer");
  const std::string path = dir.Path() + "/m.cfg";
  WriteFileAtomic(path, "old");
  // Taking the write right from the folder, not from the file, stops new files from being created
  // in it. The old file must be written before this, and the rights are given back before the
  // folder object cleans up.
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0500), 0);
  TMDSaver saver;
  saver.Init(MDIHist().StructVerLast(), path);
  saver.AddLine("NEW");
  const std::string error = ErrorOf([&] { saver.SaveToFile(); });
  EXPECT_EQ(error, "Сбой сохранения метаданных в файл \"" + path + "\".\r\nОшибка: \"13 - Permission denied\".");
  ::chmod(dir.Path().c_str(), 0700);
  EXPECT_EQ(ReadWholeFile(path), "old");
}

TEST(WriterFile, ATargetThatCannotBeReplacedIsReportedWithTheSystemError) {
  TTempFolder dir("writer");
  const std::string path = dir.Path() + "/m.cfg";
  ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);  // a folder of that name
  TMDSaver saver;
  saver.Init(MDIHist().StructVerLast(), path);
  saver.AddLine("NEW");
  EXPECT_EQ(ErrorOf([&] { saver.SaveToFile(); }),
            "Сбой сохранения метаданных в файл \"" + path + "\".\r\nОшибка: \"21 - Is a directory\".");
  EXPECT_TRUE(std::filesystem::is_directory(path));
  // The one entry left is the folder m.cfg itself, so the temporary file of the failed write is
  // gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);  // no sibling left
}

}  // namespace
}  // namespace zavek
