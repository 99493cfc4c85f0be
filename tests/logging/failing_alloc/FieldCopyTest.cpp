// The copy of a logger field into the reader's buffer when memory runs out.
// The test executable replaces the global allocation function, so that a
// test can make one allocation fail: its own executable, so that no other
// test runs with the replacement.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "TestSupport.h"
#include "datafiles/BufferLibrary.h"
#include "logging/Logger2.h"
#include "logging/Logger2Read.h"
#include "logging/LoggingFakes.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "platform/FileIO.h"

namespace {
// Armed: the allocation that counts this down to 0 fails. Only allocations
// of gFailSize bytes count (any size when 0).
std::atomic<long> gFailIn{0};
std::atomic<size_t> gFailSize{0};
std::atomic<bool> gFailed{false};
}  // namespace

void* operator new(std::size_t n) {
  if (gFailIn.load() > 0 && (gFailSize.load() == 0 || gFailSize.load() == n) && --gFailIn == 0) {
    gFailed.store(true);
    throw std::bad_alloc();
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Kept out of line: inlined into a delete expression, the compiler would
// see a free of what it takes for a new-expression's memory.
__attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }
__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// The library's no-throw forms must come from the same heap as the frees
// above; they never fail on purpose.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return std::malloc(n ? n : 1); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace zavek::testing {
namespace {

// The logger files are read through the buffer library beside the tests.
class BufferLibraryEnv : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(BufferLibraryLoad()) << BufferLibraryError(); }
  void TearDown() override { BufferLibraryFree(); }
};
const ::testing::Environment* const kLibrary = ::testing::AddGlobalTestEnvironment(new BufferLibraryEnv);

// The Nth allocation (of Size bytes) fails while the call runs; every other
// allocation, and every one before and after the call, succeeds. The text
// of the failure the call raises.
std::string ErrorWithFailingAllocation(long N, size_t Size, const std::function<void()>& Call) {
  struct TArmed {
    TArmed(long N, size_t Size) {
      gFailed.store(false);
      gFailSize.store(Size);
      gFailIn.store(N);
    }
    ~TArmed() {
      gFailIn.store(0);
      gFailSize.store(0);
    }
  };
  std::string err = ErrorOf([&] {
    TArmed armed(N, Size);
    Call();
  });
  EXPECT_TRUE(gFailed.load()) << "the allocation was made";
  return err;
}

class ServiceTagFieldCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    CatalogueForTests();
    file = dir.Path() + "/L2_3_1_CONV_3ST.LOG";
    L2.FMetadata = &md;
    reader.Init(file, &op, nullptr, [&](TLogger2Read_ControlServiseTagsItem& i) { items.push_back(i); });
  }
  // A service-tag record whose first message is Msg1.
  static std::string Record(const std::string& Msg1) {
    return Rec({"", Code(errXML_REC_DUPLICATE_ELEMENTS), "0", "1", Msg1, "", "1", "%s", "3", "0", "0", "2", "0"});
  }

  TTempFolder dir;
  std::string file;
  TAppParams AppParams;
  TMDOMetadata md{AppParams};
  TLogger2 L2;
  TFakeLoggerOperation op{"U1"};
  TLogger2Read_ControlServiceTags reader{L2};
  std::vector<TLogger2Read_ControlServiseTagsItem> items;
};

// The field's buffer cannot be had: the failure says which field of what
// length and text failed, in the program's texts (the value in UTF-8), the
// cause behind it; the reader stays usable.
TEST_F(ServiceTagFieldCopy, AFieldWithoutMemoryForItsBufferFailsWithItsLengthNumberAndText) {
  const std::string value = Utf8ToCp1251("поле");
  const std::string err = ErrorWithFailingAllocation(
      1, 0, [&] { reader.FieldStore(5, value.data(), static_cast<int32_t>(value.size())); });
  EXPECT_EQ(err, "Сбой передачи даных из буфера в список значений: BuffLen=4, NumbField=5, BuffStr^=поле\r\n" +
                     std::string(std::bad_alloc().what()));
  reader.FieldStore(5, value.data(), static_cast<int32_t>(value.size()));
}

// Read from the logger file, a field longer than a buffer whose buffer
// cannot be had fails the reading: the field hook's text names the logger
// file, the copy's text the field; no record is passed on.
TEST_F(ServiceTagFieldCopy, ALongFieldWithoutMemoryFailsTheReadingOfItsFile) {
  const std::string longText(40'000, '\xE4');  // "д" in windows-1251
  WriteFileAtomic(file, Record(longText));
  // The buffer of the field, its first value, is the first allocation of
  // its length and the terminating zero.
  const std::string err = ErrorWithFailingAllocation(1, longText.size() + 1, [&] { reader.Execute(); });
  std::string shown;
  for (int i = 0; i < 40'000; ++i) shown += "д";
  // The parser's own texts stand before, naming the file too.
  const std::string expected =
      "\r\nСбой парсинга блока Log-файла в TFSmartParserReadLog2.ExecuteBlockTXTDirt.\r\n"
      "Сбой чтения поля протокола (файл: " + file +
      ").\r\nСбой передачи даных из буфера в список значений: BuffLen=40000, NumbField=5, BuffStr^=" + shown + "\r\n" +
      std::bad_alloc().what();
  // Not printed whole: the field alone is 80,000 bytes.
  EXPECT_TRUE(err.starts_with("Ошибка парсинга файла \"" + file + "\"") && err.ends_with(expected))
      << err.substr(0, 600) << " … " << err.substr(err.size() > 100 ? err.size() - 100 : 0);
  EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace zavek::testing
