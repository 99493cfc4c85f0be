// The statistics plug-in as the program meets it: liborrery.so loaded by
// path, reached only through its three entries and the counted interfaces,
// without any GUI application.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "Common/Sy/SyRegistry.h"
#include "TestSupport.h"
#include "platform/FileIO.h"
#include "platform/SharedLibrary.h"
#include "plugins/abi/StatOperations.h"
#include "vocabulary/MDObj.h"

namespace zavek::testing {
namespace {

using namespace zavek::orrery;

// The library stays loaded for the whole test process, as in the program.
TSharedLibrary& Orrery() {
  // The lambda runs on the first call alone, so a failed load is reported once, in whichever test
  // asks first. ADD_FAILURE is used because the ASSERT macros return without a value and would not
  // compile in a function that returns the library.
  static TSharedLibrary lib = [] {
    TSharedLibrary l;
    if (!l.Load(ZAVEK_ORRERY_PATH)) ADD_FAILURE() << l.ErrorText();
    return l;
  }();
  return lib;
}

// One counted reference, released at the end of the scope.
template <class I>
struct TRef {
  I* P = nullptr;
  // Takes over a reference the callee has already counted and adds none. The conversion is
  // implicit, so the result of an interface call can initialise a TRef directly.
  TRef(I* p = nullptr) : P(p) {}
  // The source is emptied, or both objects would release the same reference. Copying is deleted
  // for the same reason.
  TRef(TRef&& o) noexcept : P(o.P) { o.P = nullptr; }
  TRef(const TRef&) = delete;
  ~TRef() {
    if (P) P->Release();
  }
  I* operator->() const { return P; }
  explicit operator bool() const { return P != nullptr; }
};

// Creates a model bound to a path. The file need not exist: nothing is read until a load is asked
// for, and several tests use a folder that is not there. If the entry is missing, the failure is
// recorded and the reference comes back empty.
TRef<IStatOperations> NewModel(const std::string& path) {
  auto make = Orrery().SymbolAs<TGetOperationsClass>("GetOperationsClass");
  EXPECT_NE(make, nullptr);
  return TRef<IStatOperations>(make ? make(0, 0, path.c_str()) : nullptr);
}

// Shared content for the file tests. The first operation has a fatal message, its breakdown by
// field and a warning; the second has its session flag set and one plain error. The total of the
// first is 3, made of 2 and 1, because the breakdown's 2 is part of the message above it.
void FillTwoOperations(IStatOperations& ops) {
  TRef<IStatOperation> op = ops.AddOperation("Контроль файла CL");
  op->AddErrorByPrfx_New(2, empNesootvS, 20001, "Сумма не сходится", "D:\\Data\\Out\\2024.01.01\\ProtocolSP.txt",
                         0, 1, "", "Сумма");
  op->AddErrorByPrfx_New(2, empNesootvS, 20001, "Поле SUM", "D:\\Data\\Out\\2024.01.01\\ProtocolSP.txt", 0, 1,
                         "SUM$1", "Сумма");
  // Angle brackets, an ampersand and quotes have to be escaped when written as XML and come back
  // unchanged.
  op->AddErrorByPrfx(1, empPredupr, 510, "Дата <в будущем> & \"кавычки\"", "", 1, 0, "");
  TRef<IStatOperation> op2 = ops.AddOperation("Контроль файла ACC");
  op2->SetISKOSESSION(1);
  op2->AddErrorByPrfx(5, empNesootv, 7, "Пустое поле %s", "\\Out\\s\\P.txt", 1, 0, "");
}

TEST(OrreryExports, OnlyTheThreeEntriesLeaveTheLibraryAndNoUniqueSymbol) {
  // Needs readelf on the search path. Its error output is merged into the text, so a failure to
  // run shows up in the message of the final check. The deleter closes the pipe on every way out
  // of the test.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(
      ::popen((std::string("readelf --dyn-syms -W '") + ZAVEK_ORRERY_PATH + "' 2>&1").c_str(), "r"), ::pclose);
  ASSERT_TRUE(pipe);
  std::string out;
  char buf[4096];
  // Blocks do not end at line ends, so the output is collected whole before it is split.
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe.get())) > 0;) out.append(buf, n);
  std::vector<std::string> defined;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // A last line without a line break moves to the end of the text, which stops the loop.
    at = end == std::string::npos ? out.size() : end + 1;
    // The dynamic linker keeps a single definition of such a symbol for the whole process and does
    // not unload a library that defines one, so the plug-in must not have any.
    EXPECT_EQ(line.find("UNIQUE"), std::string::npos) << line;
    // Num: Value Size Type Bind Vis Ndx Name
    char type[32], bind[32], vis[32], ndx[32], name[512];
    unsigned long long value, size;
    int num;
    // Headings, blank lines and the nameless symbol 0 yield fewer than eight fields and are
    // skipped. The widths 31 and 511 leave room for the terminating zero in the buffers.
    if (sscanf(line.c_str(), " %d: %llx %llu %31s %31s %31s %31s %511s", &num, &value, &size, type, bind, vis, ndx,
               name) != 8)
      continue;
    // An index of UND marks a symbol the library imports; any other index marks one it defines.
    if (std::string(ndx) != "UND") defined.push_back(name);
  }
  // The order of the symbol table is not fixed, so both sides are compared in alphabetical order.
  std::sort(defined.begin(), defined.end());
  EXPECT_EQ(defined, (std::vector<std::string>{"FreeOperationsClass", "GetHandleWindow", "GetOperationsClass"}))
      << out;
}

TEST(OrreryExports, WithoutAGuiApplicationThereIsNoWindowButTheModelWorks) {
  auto handle = Orrery().SymbolAs<TGetHandleWindow>("GetHandleWindow");
  auto free = Orrery().SymbolAs<TFreeOperationsClass>("FreeOperationsClass");
  ASSERT_TRUE(handle && free);
  // This process has no QApplication, so the window calls below must answer zero instead of
  // creating a widget.
  TRef<IStatOperations> ops = NewModel("/nowhere/StatInfo.xml");
  ASSERT_TRUE(ops);
  EXPECT_EQ(handle(), 0u);
  EXPECT_EQ(ops->GenerateTree(), 0);
  EXPECT_EQ(ops->ShowStatWindow(0, 0), 0);
  ops->BeginUpdate();
  ops->EndUpdate();
  // Freeing the entry's state must not affect a model whose reference is still held; the next
  // lines go on reading from it and adding to it.
  free();
  EXPECT_STREQ(ops->GetPath(), "/nowhere/StatInfo.xml");
  TRef<IStatOperation> op = ops->AddOperation("Операция");
  EXPECT_STREQ(op->GetDescr(), "Операция");
}

// The counting rules of adding, one table: each row adds one entry to one
// fresh operation after the rows before it.
TEST(OrreryModel, AddingCountsTopLevelEntriesOnceAndBreakdownsUnderTheirCode) {
  struct Case {
    const char* what;
    enumErrorMsgPrefix prefix;
    int32_t code, count;
    const char* virtualCode;
    bool found;                      // the lookup finds it (breakdowns are not looked into)
    int64_t countItems, countVirt;  // of the prefix's collection afterwards
    int64_t total;                   // of the operation afterwards
    int32_t directItems, childItems;  // of the collection and of code 100
  };
  // The rows build on each other, so their order matters. Counts of 3 and then 4 under code 100
  // leave the collection at 3 but bring the operation to 7. Breakdowns of 2 and 1 raise just the
  // breakdown count, to 3. Code 50 with a count of 1 then gives 4 and 8. The orphan under code 999
  // changes nothing, as it has no entry to belong to.
  const Case cases[] = {
      {"first entry", empNesootv, 100, 3, "", true, 3, 0, 3, 1, 0},
      {"duplicate: the first item answers, uncounted but totalled", empNesootv, 100, 4, "", true, 3, 0, 7, 1, 0},
      {"breakdown under its code", empNesootv, 100, 2, "FLD$A", false, 3, 2, 7, 1, 1},
      {"two equal breakdowns are both kept", empNesootv, 100, 1, "FLD$A", false, 3, 3, 7, 1, 2},
      {"orphan breakdown is dropped", empNesootv, 999, 5, "FLD", false, 3, 3, 7, 1, 2},
      {"another code", empNesootv, 50, 1, "", true, 4, 3, 8, 2, 2},
      {"empNONE adds and counts nothing", empNONE, 1, 9, "", false, 0, 0, 8, 0, 0},
  };
  TRef<IStatOperations> ops = NewModel("/nowhere/StatInfo.xml");
  TRef<IStatOperation> op = ops->AddOperation("Операция");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    op->AddErrorByPrfx_New(c.count, c.prefix, c.code, "Описание", "", 0, 0, c.virtualCode, "");
    EXPECT_EQ(op->GetTotalMsgCount(), c.total);
    // This prefix has no collection to look into, so the zeros in its row are never compared; the
    // unchanged total of 8 is its whole check.
    if (c.prefix == empNONE) continue;
    TRef<IErrorStatItemCollect> errs = op->GetErrs();
    EXPECT_EQ(errs->GetCountItems(), c.countItems);
    EXPECT_EQ(errs->GetCountVirtItems(), c.countVirt);
    TRef<IErrorStatItem> found = errs->GetItemByCode(c.code, c.virtualCode);
    EXPECT_EQ(static_cast<bool>(found), c.found);
    // Code 100 is looked up again after every row to show that neither the duplicate nor the
    // breakdowns change its own count of 3.
    TRef<IErrorStatItem> parent = errs->GetItemByCode(100, "");
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->GetCount(), 3);
    TRef<IErrorStatItemCollect> childs = parent->GetChilds();
    // Items are counted by asking for rising indexes until a null comes back. Each temporary TRef
    // releases its reference before the next request.
    int32_t n = 0;
    while (TRef<IErrorStatItem>(childs->GetItemError(n))) ++n;
    EXPECT_EQ(n, c.childItems);
    n = 0;
    while (TRef<IErrorStatItem>(errs->GetItemError(n))) ++n;
    EXPECT_EQ(n, c.directItems);
  }
}

TEST(OrreryModel, AttachmentsAreCutBeforeTheOutFolderOnly) {
  struct Case {
    const char* stored;
    const char* read;
  };
  // The cut falls at the separator before a folder named Out in any letter case, with either kind
  // of slash, even at the very end of the path. "Outils" merely begins with the name, and a
  // leading "Out" has no separator before it, so both stay whole. A path that was cut before comes
  // through unchanged.
  const Case cases[] = {
      {"D:\\Data\\Out\\2024.01.01 10.00.00.000\\ProtocolSP.txt", "\\Out\\2024.01.01 10.00.00.000\\ProtocolSP.txt"},
      {"D:\\Outils\\x.txt", "D:\\Outils\\x.txt"},
      {"/home/u/zavek/out/2024/P.txt", "/out/2024/P.txt"},
      {"D:/Data/OUT", "/OUT"},
      {"Out\\2024\\P.txt", "Out\\2024\\P.txt"},
      {"\\Out\\2024\\P.txt", "\\Out\\2024\\P.txt"},
      {"", ""},
  };
  TRef<IStatOperations> ops = NewModel("/nowhere/StatInfo.xml");
  TRef<IStatOperation> op = ops->AddOperation("Операция");
  // Each row gets a code of its own; with a repeated code the lookup would answer with the first
  // row's item and its attachment.
  int32_t code = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    op->AddErrorByPrfx(1, empPredupr, code, "", c.stored, 0, 0, "");
    TRef<IErrorStatItemCollect> warns = op->GetWarns();
    // The code moves on here, after the add above and this lookup have used the same value.
    TRef<IErrorStatItem> item = warns->GetItemByCode(code++, "");
    ASSERT_TRUE(item);
    EXPECT_STREQ(item->GetAttachment(), c.read);
  }
}

TEST(OrreryModel, AnInterfaceOfAFreedObjectAnswersEmptyValues) {
  TRef<IStatOperations> ops = NewModel("/nowhere/StatInfo.xml");
  TRef<IStatOperation> op = ops->AddOperation("Операция");
  op->AddErrorByPrfx(2, empNesootv, 5, "Текст", "", 0, 0, "");
  TRef<IErrorStatItemCollect> errs = op->GetErrs();
  TRef<IErrorStatItem> item = errs->GetItemError(0);
  // A second reference to the same operation: clearing through it has to be visible through op,
  // errs and item as well.
  TRef<IStatOperation> again = ops->GetItemOperation(0);
  // Clearing takes the operation out of the model and frees what lies beneath it, while the
  // interfaces still held stay callable.
  again->Clear();
  EXPECT_FALSE(TRef<IStatOperation>(ops->GetItemOperation(0)));
  EXPECT_STREQ(op->GetDescr(), "");
  EXPECT_EQ(item->GetCount(), 0);
  EXPECT_EQ(errs->GetCountItems(), 0);
  // Adding through the interface of a freed operation is ignored; the collection still answers
  // with no item at index 0.
  op->AddErrorByPrfx(1, empNesootv, 6, "", "", 0, 0, "");
  EXPECT_FALSE(TRef<IErrorStatItem>(errs->GetItemError(0)));
}

TEST(OrreryModel, QueryInterfaceAnswersOnlyTheObjectsOwnInterface) {
  TRef<IStatOperations> ops = NewModel("/nowhere/StatInfo.xml");
  void* p = nullptr;
  EXPECT_EQ(ops->QueryInterface(IID_IStatOperations, &p), 0);
  EXPECT_EQ(p, ops.P);
  // A successful query adds a reference. It came back through a raw pointer that no TRef owns, so
  // it is released by hand.
  static_cast<IStatOperations*>(p)->Release();
  // p still holds the address from the first query, so the null check below shows that a refusal
  // clears the output.
  EXPECT_EQ(ops->QueryInterface(IID_IErrorStatItem, &p), kStatNoInterface);
  EXPECT_EQ(p, nullptr);
}

class OrreryFile : public ::testing::Test {
 protected:
  TTempFolder dir{"orrery"};
  // Uses dir in its initializer and therefore has to be declared after it.
  std::string file = dir.File("StatInfo.xml");
};

TEST_F(OrreryFile, ASavedFileLoadsBackEqualAndLoadingOnlyReads) {
  {
    // The writing model ends with this block, so whatever is read later can have come from the
    // file alone.
    TRef<IStatOperations> ops = NewModel(file);
    FillTwoOperations(*ops.P);
    EXPECT_STREQ(ops->SaveAppSettingsSilence("STATINFO"), "");
  }
  const std::string saved = ReadWholeFile(file);
  EXPECT_EQ(saved.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", 0), 0u) << saved;
  EXPECT_NE(saved.find("<STATINFO>"), std::string::npos);
  // The drive and folders before Out are already gone in the file, not just in what the getter
  // returns.
  EXPECT_NE(saved.find("<Attachment>\\Out\\2024.01.01\\ProtocolSP.txt</Attachment>"), std::string::npos) << saved;
  // Equal contents would not reveal a rewrite with the same bytes, so the modification time is
  // compared too, down to the nanoseconds.
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);

  TRef<IStatOperations> back = NewModel(file);
  EXPECT_STREQ(back->LoadAppSettingsSafe(), "");
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_EQ(ReadWholeFile(file), saved);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  TRef<IStatOperation> op = back->GetItemOperation(0);
  EXPECT_STREQ(op->GetDescr(), "Контроль файла CL");
  // The fatal message counts 2 and the warning 1. The breakdown must not be added on loading,
  // which would give 5.
  EXPECT_EQ(op->GetTotalMsgCount(), 3);
  TRef<IErrorStatItemCollect> warns = op->GetWarns();
  TRef<IErrorStatItem> warn = warns->GetItemError(0);
  EXPECT_STREQ(warn->GetDescription(), "Дата <в будущем> & \"кавычки\"");
  EXPECT_EQ(warn->GetSearchByDescr(), 1);
  TRef<IErrorStatItemCollect> fatal = op->GetFErrs();
  TRef<IErrorStatItem> byField = fatal->GetItemByCode(20001, "SUM$1");
  ASSERT_FALSE(byField);  // a breakdown is no direct entry of the kind
  TRef<IErrorStatItem> sum = fatal->GetItemByCode(20001, "");
  TRef<IErrorStatItemCollect> childs = sum->GetChilds();
  TRef<IErrorStatItem> child = childs->GetItemError(0);
  EXPECT_STREQ(child->GetVirtualErrorCode(), "SUM$1");
  EXPECT_EQ(child->GetSearchByDescr(), 0);
  TRef<IStatOperation> op2 = back->GetItemOperation(1);
  EXPECT_EQ(op2->GetISKOSESSION(), 1);

  // Saved again under the default root, the file differs only in its root.
  const std::string copy = dir.File("copy.xml");
  // Redirects the save, so the first file remains available for comparison.
  back->SetPath(copy.c_str());
  EXPECT_STREQ(back->SaveAppSettingsSilence(""), "");
  std::string expected = saved;
  // Turns the root tags of the saved text into the default ones; the second character tells the
  // closing tag from the opening one. If everything else is equal byte for byte, loading and
  // saving lost nothing.
  for (const char* tag : {"<STATINFO>", "</STATINFO>"}) {
    const std::string t = tag;
    expected.replace(expected.find(t), t.size(), t[1] == '/' ? "</TStatOperations>" : "<TStatOperations>");
  }
  EXPECT_EQ(ReadWholeFile(copy), expected);
}

TEST_F(OrreryFile, AFileThatDoesNotReadLeavesTheModelAndTheFileAsTheyWere) {
  struct Case {
    const char* what;
    const char* content;  // nullptr: no file
    const char* error;    // the start of the answer
  };
  // The three rows are checked differently: a missing file by its complete message, broken XML by
  // the start of the parser's message, and an unknown element, marked by an empty error text, by
  // the class name inside the answer.
  const Case cases[] = {
      {"missing", nullptr, "Файл "},
      {"broken", "<?xml version=\"1.0\"?><STATINFO><OPERATION>", "Сбой разбора SAX-парсером файла "},
      {"foreign element", "<?xml version=\"1.0\"?><STATINFO><FOREIGN><X>1</X></FOREIGN></STATINFO>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share one path, so what the previous row left is removed first; otherwise the
    // missing-file case would depend on its place in the table.
    std::remove(file.c_str());
    if (c.content) WriteFileAtomic(file, c.content);
    TRef<IStatOperations> ops = NewModel(file);
    // The returned reference is released at once. The operation lives on because the model holds
    // it, and it serves as the mark that a failed load changed nothing.
    TRef<IStatOperation>(ops->AddOperation("Оставшаяся"));
    const std::string error = ops->LoadAppSettingsSafe();
    if (!c.content) {
      EXPECT_EQ(error, "Файл " + file + " не найден");
    } else if (*c.error) {
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    } else {
      EXPECT_NE(error.find("Class FOREIGN not found"), std::string::npos) << error;
    }
    TRef<IStatOperation> kept = ops->GetItemOperation(0);
    ASSERT_TRUE(kept);
    EXPECT_STREQ(kept->GetDescr(), "Оставшаяся");
    if (c.content) {
      EXPECT_EQ(ReadWholeFile(file), c.content);
    }
  }
}

TEST_F(OrreryFile, SavingOverAnUnreadableFileFailsAndKeepsIt) {
  WriteFileAtomic(file, "not xml at all");
  TRef<IStatOperations> ops = NewModel(file);
  FillTwoOperations(*ops.P);
  // The error comes back as text, where an empty string means success. Just its fixed beginning is
  // compared, since the cause follows it.
  const std::string error = ops->SaveAppSettingsSilence("STATINFO");
  EXPECT_EQ(error.rfind("Сбой сохранения модели в файл. ", 0), 0u) << error;
  EXPECT_EQ(ReadWholeFile(file), "not xml at all");
}

TEST_F(OrreryFile, FreeingOneRootLeavesTheNamesToTheOthersAndTheProgramsOwn) {
  // The program's own element of the same name, in its own registry.
  RegisterSyClass(&TMDObj::ClassInfo, "OPERATION");
  {
    TRef<IStatOperations> ops = NewModel(file);
    FillTwoOperations(*ops.P);
    ASSERT_STREQ(ops->SaveAppSettingsSilence("STATINFO"), "");
  }
  // Both roots use the same element names. Destroying the second must not remove them, or this
  // load could no longer resolve the elements of the file.
  TRef<IStatOperations> first = NewModel(file);
  { TRef<IStatOperations> second = NewModel(file); }
  EXPECT_STREQ(first->LoadAppSettingsSafe(), "");
  TRef<IStatOperation> op = first->GetItemOperation(1);
  ASSERT_TRUE(op);
  EXPECT_STREQ(op->GetDescr(), "Контроль файла ACC");
  // The program's registry still maps the name to its own class, although the library used the
  // same name for another one.
  EXPECT_EQ(GetSyClass("OPERATION"), &TMDObj::ClassInfo);
  // The registry lives as long as the process, so the entry is taken out again for the tests that
  // follow.
  UnRegisterSyClass(&TMDObj::ClassInfo, "OPERATION");
}

}  // namespace
}  // namespace zavek::testing
