/*
 * Follows an operation's logger files through their life: Init plans the list from the external
 * sets, their files and the data sets, LogBuffersCreate opens the writers and hands them to their
 * owners, and LogBuffersFree flushes them and takes them back. Names are checked through the
 * list's iterator, contents by the sizes on disk. Delivered files get codes from
 * FileNameKOListFill, which FileNameKOByCode resolves later. The buffer library is loaded once for
 * the whole run, before the first test.
 */
#include "logging/Logger2OperInfo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "LoggingFakes.h"
#include "TestSupport.h"
#include "logging/Logger2.h"
#include "logging/LoggerDelimiters.h"
#include "datafiles/BufferLibrary.h"
#include "platform/SystemError.h"

namespace zavek::testing {
namespace {

class BufferLibraryEnv : public ::testing::Environment {
 public:
  // A fatal failure here keeps GoogleTest from running the tests, so a library that does not load
  // is reported once with its own error text.
  void SetUp() override { ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError(); }
  void TearDown() override { BufferLibraryFree(); }
};
// The registration has to happen before RUN_ALL_TESTS, so it is done while statics are
// initialised. GoogleTest owns the object and deletes it.
const ::testing::Environment* const kLibrary = ::testing::AddGlobalTestEnvironment(new BufferLibraryEnv);

std::vector<std::string> BaseNames(TLogger2OperInfo& loi) {
  std::vector<std::string> names;
  // The empty part set with lfAll yields files that are not on disk too, so the names planned by
  // Init can be checked before anything is written.
  for (auto it = loi.LogFileList().GetLogFilesIterator({}, lfAll); it.MoveNext();)
    names.push_back(std::filesystem::path(it.Current().FileName()).filename().string());
  return names;
}

TEST(Logger2OperInfo, OneExternalSetAndFileGivesOneFilePerPartWithoutNames) {
  TTempFolder dir;
  TLogger2 logger;
  logger.SetTempFolder(dir.Path());
  TFakeLoggerOperation op("U1");
  op.AddKO("KO", {"/in/data.txt"});
  op.AddDS("ACCOUNTS");
  op.AddDS("CLIENTS");
  TLogger2OperInfo loi;
  loi.Init(&logger, &op);
  // The first number counts the files in list order, the second is the operation's. With one set
  // and one file the external parts need no suffix, while a 6DS name carries its data set.
  EXPECT_EQ(BaseNames(loi),
            (std::vector<std::string>{"L2_1_1_CONV_1PI.LOG", "L2_2_1_CONV_2LF.LOG", "L2_3_1_CONV_3ST.LOG",
                                      "L2_4_1_CONV_7XD.LOG", "L2_5_1_CONV_4LI.LOG", "L2_6_1_CONV_5KO.LOG",
                                      "L2_7_1_CONV_6DS_ACCOUNTS.LOG", "L2_8_1_CONV_6DS_CLIENTS.LOG"}));
  // The logger files keep the full delivered path, which their own names do not show here.
  EXPECT_EQ(op.KO[0]->Files()[0].Log2FileST->FileXmlST, "/in/data.txt");
  EXPECT_EQ(op.KO[0]->Files()[0].Log2FileXSD->FileXmlXSD, "/in/data.txt");
  EXPECT_EQ(loi.OperationID(), "U1");
}

TEST(Logger2OperInfo, SeveralSetsAndFilesNameTheirFilesBySetAndFile) {
  TTempFolder dir;
  TLogger2 logger;
  logger.SetTempFolder(dir.Path());
  TFakeLoggerOperation op("U2", toJOIN, 2);
  op.AddKO("A", {"C:\\in\\x.xml", "/in/y.xml"});
  op.AddKO("B", {"/in/x.xml", "/in/y.xml"});
  TLogger2OperInfo loi;
  loi.Init(&logger, &op);
  // Each external file gives a 3ST and 7XD pair, so four files take numbers 3 to 10. The suffix is
  // the set and the file name without folder and extension, and both kinds of slash end a folder:
  // C:\in\x.xml of set A becomes A_x.
  EXPECT_EQ(BaseNames(loi), (std::vector<std::string>{
                                "L2_1_2_JOIN_1PI.LOG", "L2_2_2_JOIN_2LF.LOG", "L2_3_2_JOIN_3ST_A_x.LOG",
                                "L2_4_2_JOIN_7XD_A_x.LOG", "L2_5_2_JOIN_3ST_A_y.LOG", "L2_6_2_JOIN_7XD_A_y.LOG",
                                "L2_7_2_JOIN_3ST_B_x.LOG", "L2_8_2_JOIN_7XD_B_x.LOG", "L2_9_2_JOIN_3ST_B_y.LOG",
                                "L2_10_2_JOIN_7XD_B_y.LOG", "L2_11_2_JOIN_4LI.LOG", "L2_12_2_JOIN_5KO_A.LOG",
                                "L2_13_2_JOIN_5KO_B.LOG"}));
}

TEST(Logger2OperInfo, WritersAreBoundWhileOpenAndUnusedOnesLeaveNoFile) {
  TTempFolder dir;
  TLogger2 logger;
  logger.SetTempFolder(dir.Path());
  TFakeLoggerOperation op("U3");
  op.AddKO("KO", {"/in/data.txt"});
  op.AddDS("ACCOUNTS");
  TLogger2OperInfo loi;
  loi.Init(&logger, &op);
  loi.LogBuffersCreate();
  ASSERT_NE(loi.PLogWriteBuff_PI, nullptr);
  ASSERT_NE(loi.PLogWriteBuff_LF, nullptr);
  ASSERT_NE(loi.PLogWriteBuff_LI, nullptr);
  ASSERT_NE(op.KO[0]->BuffWriteLogKO(), nullptr);
  ASSERT_NE(op.DS[0]->BuffWriteLog(), nullptr);
  op.KO[0]->BuffWriteLogKO()->WriteData("x", 1, true);
  loi.LogBuffersFree();
  EXPECT_EQ(loi.PLogWriteBuff_PI, nullptr);
  EXPECT_EQ(op.KO[0]->BuffWriteLogKO(), nullptr);
  EXPECT_EQ(op.DS[0]->BuffWriteLog(), nullptr);
  // Writers that got no record leave nothing behind, so the folder holds the 5KO file alone.
  ASSERT_EQ(dir.Entries(), 1);
  EXPECT_TRUE(std::filesystem::exists(dir.File("L2_6_1_CONV_5KO.LOG")));
  // A second control mode appends to the same file.
  loi.LogBuffersCreate();
  // The writer is asked for again because the first freeing unbound it; a pointer kept from before
  // would be stale.
  op.KO[0]->BuffWriteLogKO()->WriteData("y", 1, true);
  loi.LogBuffersFree();
  // Two records of one byte, each with a one-byte row delimiter, make 4. A reopening that
  // truncated the file would leave 2.
  EXPECT_EQ(std::filesystem::file_size(dir.File("L2_6_1_CONV_5KO.LOG")), 4u);
}

// A logger file whose last flush does not fit on the disk: freeing the
// operation's files says which file and why, where the file was left short
// without a word; the other files are freed and unbound all the same, and one
// that fits is written whole.
TEST(Logger2OperInfo, ALoggerFileTheDiskCannotHoldFailsTheFreeingWithItsCause) {
  TSmallFileSystem disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
  TLogger2 logger;
  logger.SetTempFolder(disk.Path());
  TFakeLoggerOperation op("U5");
  op.AddKO("KO", {"/in/data.txt"});
  op.AddDS("ACCOUNTS");
  TLogger2OperInfo loi;
  loi.Init(&logger, &op);
  loi.LogBuffersCreate();
  // 96 KiB cannot fit on a disk of 64 KiB. The write call itself still has to go through; the
  // failure is expected from the freeing, when the buffer is flushed.
  const std::string record(96 * 1024, 'x');
  op.KO[0]->BuffWriteLogKO()->WriteData(record.data(), static_cast<int32_t>(record.size()), true);
  op.DS[0]->BuffWriteLog()->WriteData("y", 1, true);
  const std::string ko = disk.File("L2_6_1_CONV_5KO.LOG");
  const std::string error = ErrorOf([&] { loi.LogBuffersFree(); });
  // Searching backwards from position 0 can match only at the start, so this checks how the text
  // begins and leaves the system's part free.
  EXPECT_EQ(error.rfind("Сбой освобождения буфера: " + ko + "\r\nОшибка записи данных из буфера в файл \"" + ko + "\".", 0),
            0u)
      << error;
  EXPECT_NE(error.find(SystemErrorRec(ENOSPC).Text), std::string::npos) << error;
  EXPECT_EQ(op.KO[0]->BuffWriteLogKO(), nullptr);
  EXPECT_EQ(op.DS[0]->BuffWriteLog(), nullptr);
  // The data set's file comes after the failed one in the list and is still flushed: one byte and
  // the row delimiter.
  EXPECT_EQ(std::filesystem::file_size(disk.File("L2_7_1_CONV_6DS_ACCOUNTS.LOG")), 1u + L2RowDelim().size());
}

TEST(Logger2OperInfo, DeliveredFilesGetOneCodePerFullName) {
  TFakeLoggerOperation op("U4");
  op.AddKO("A", {"/in/x.xml", "/in/y.xml"});
  op.AddKO("B", {"/in/y.xml"});
  TLogger2OperInfo loi;
  loi.Init(nullptr, &op);
  // Three deliveries hold two different full names. Codes count from 0 in order of first
  // appearance, so x.xml gets 0 and y.xml gets 1 in both sets.
  loi.FileNameKOListFill();
  EXPECT_EQ(loi.CountFileNamesKO(), 2);
  EXPECT_EQ(op.KO[0]->Files()[1].FileNameCode, "1");
  EXPECT_EQ(op.KO[1]->Files()[0].FileNameCode, "1");
  EXPECT_EQ(loi.FileNameKOByCode("1").FNameOnly, "y.xml");
  const std::string gone =
      "Ошибка получения информации об имени файла КО по его коду логера. Кто-то удалил файл из списка. Код: ";
  // A code is read as a number first: a1 fails there with the conversion's message, while 7 and x1
  // pass it and fail as unknown codes.
  EXPECT_EQ(ErrorOf([&] { loi.FileNameKOByCode("7"); }), gone + "\"7\"");
  EXPECT_EQ(ErrorOf([&] { loi.FileNameKOByCode("x1"); }), gone + "\"x1\"");  // 1, but not its code
  EXPECT_EQ(ErrorOf([&] { loi.FileNameKOByCode("a1"); }), "'a1' is not a valid integer value");
}

TEST(Logger2OperInfo, AnOperationIsNeeded) {
  TLogger2OperInfo loi;
  EXPECT_EQ(ErrorOf([&] { loi.Init(nullptr, nullptr); }),
            "Сбой подготовки протоколирования операции. Операция не определена.");
  EXPECT_EQ(ErrorOf([&] { loi.FileNameKOListFill(); }), "Не определена операция для логера.");
  // A name of blanks counts as no name. The error has two lines, the step with its file and then
  // the cause.
  TLogger2File noName("  ", lptControlByKO, "KO", &loi);
  EXPECT_EQ(ErrorOf([&] { noName.LogBuffCreate(); }),
            "Сбой создания буфера для файла \"  \".\r\nИмя файла не определено.");
  // Here the name is good and the object identifier is empty, so there is no owner to give the
  // buffer to.
  TLogger2File noPlace("/tmp/x.LOG", lptControlByKO, "", &loi);
  EXPECT_EQ(ErrorOf([&] { noPlace.BuffPlace(nullptr, true); }),
            "Сбой размещения буфера: /tmp/x.LOG\r\nНе указан идентификатор объекта для размещения буфера.");
}

}  // namespace
}  // namespace zavek::testing
