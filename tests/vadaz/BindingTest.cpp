// The program's binding of the library: loading from the program folder, the
// start-up message when it is missing, and the blocks the callers read.
#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "VadazTestSupport.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"

namespace zavek {
namespace {

using testing::BoundVadaz;

// Keeps each message and answers mrOk straight away, so the start-up error can be checked without
// anyone closing a window.
class RecordingPresenter : public DialogPresenter {
 public:
  std::vector<TTaskMessage> Shown;
  int ShowTaskMessage(const TTaskMessage& msg) override {
    Shown.push_back(msg);
    return mrOk;
  }
};

// Runs after every test of this file: the library is bound again from the
// program folder for the tests that follow.
class Binding : public ::testing::Test {
 protected:
  void TearDown() override {
    // The presenter is a local of the test body and no longer exists here, so the pointer to it
    // must not stay installed.
    SetDialogPresenter(nullptr);
    if (!CoverDllBound()) BindCoverDll();
  }
};

TEST_F(Binding, BindsFromTheProgramFolderAndCreatesTheGlobalInstance) {
  ASSERT_TRUE(BindCoverDll());
  EXPECT_TRUE(CoverDllBound());
  TStrDll& global = GlobalStrDll();
  EXPECT_EQ(global.BufferMax(), 8002);
  // The format has no numbered "!" group, so a value that matches it still yields 0 parameters;
  // success is read from err.
  EXPECT_EQ(global.ResultStringFormat("123", "#{3}"), 0);
  EXPECT_EQ(global.fStrFmt->err, 0);
}

TEST_F(Binding, MissingLibraryShowsTheStartupMessage) {
  RecordingPresenter presenter;
  SetDialogPresenter(&presenter);
  EXPECT_FALSE(BindCoverDllAtStartup(ProgramFolder() + "no-such-libvadaz.so"));
  EXPECT_FALSE(CoverDllBound());
  // With nothing bound, asking for the global instance throws instead of handing out an unusable
  // object.
  EXPECT_THROW(GlobalStrDll(), Exception);
  ASSERT_EQ(presenter.Shown.size(), 1u);
  EXPECT_EQ(presenter.Shown[0].Caption, "ZAVEK.exe - Системная ошибка");
  EXPECT_EQ(presenter.Shown[0].Kind, tmkError);
  EXPECT_EQ(presenter.Shown[0].Text,
            "Не удается продолжить выполнение кода, поскольку система не обнаружила Vadaz.dll. Для устранения "
            "этой проблемы попробуйте переустановить программу.");
  EXPECT_FALSE(BindCoverDll("relative/libvadaz.so"));  // never searched for on the system path
}

TEST_F(Binding, LibraryWithoutTheEntryTableIsRefused) {
  Dl_info info{};
  // dladdr names the library that holds strlen. That file does load, so the refusal comes from the
  // absent entry table and not from a bad path.
  ASSERT_TRUE(dladdr(reinterpret_cast<void*>(&::strlen), &info));  // some library without the table
  EXPECT_FALSE(BindCoverDll(info.dli_fname));
  EXPECT_FALSE(CoverDllBound());
}

// Strict fakes of the entry points: the binding's own duties, not the
// library's.
int32_t gInitCode = 0;
// The entry points are plain function pointers and cannot carry state, so the fakes share these
// globals with the tests, which set them before use.
int gReleased = 0;
const char* FakeStrError(int32_t) { return "fake"; }
// Checks the blocks TStrDll prepares before it calls Init: the buffers are already attached and
// the first value buffer starts as an empty string. The returned code decides whether construction
// succeeds.
int32_t FakeInit(STRFMT_COMMON_PRM_* c, int32_t size, int32_t parts, strfmt_lstprm* list) {
  EXPECT_EQ(size, 8002);
  EXPECT_EQ(parts, 300);
  EXPECT_EQ(c->pBfr, list);
  EXPECT_NE(c->pLstPrt, nullptr);
  EXPECT_NE(c->BuffParamValue[0], nullptr);
  EXPECT_EQ(c->BuffParamValue[0][0], 0);
  return gInitCode;
}
void FakeRelease(STRFMT_COMMON_PRM_*) { ++gReleased; }
// Writes the received lengths into i_s and i_f, where the test can read them back. The value's
// length must come in both places alike, and nPrm is what ResultStringFormat returns, hence the 7.
void FakeParse(const char* v, int32_t n, int32_t n2, const char* f, int32_t nf, STRFMT_* st, strfmt_lstprm* l,
               STRFMT_COMMON_PRM_*) {
  EXPECT_EQ(n, n2);
  st->err = 0;
  st->i_s = n;
  st->i_f = nf;
  l->nPrm = (v && f) ? 7 : -1;
}
// Answers for item 1 alone, which exposes the shift in numbering: the caller's ParamItem(0) must
// arrive here as 1, and its ParamItem(1) gets the default.
const char* FakeParamItem(strfmt_lstprm*, int32_t item, const char* def) { return item == 1 ? "first" : def; }

TEST_F(Binding, InstanceInitialisesReleasesAndPassesLengths) {
  const TVadazEntries fake{FakeStrError, FakeInit, FakeRelease, FakeParse, FakeParamItem};
  gReleased = 0;
  gInitCode = 0;
  {
    // The inner block ends the instance's life before the counter is read: destruction must
    // release exactly once.
    TStrDll dll(fake, kFieldBufferSize);
    // Only the value's length is given, so "abcd" counts as 2 characters and the format's length
    // is measured as 3. The call further down gives both, and the format then counts as 1.
    EXPECT_EQ(dll.ResultStringFormat("abcd", 2, "xyz"), 7);
    EXPECT_EQ(dll.fStrFmt->i_s, 2);
    EXPECT_EQ(dll.fStrFmt->i_f, 3);
    EXPECT_EQ(dll.ResultStringFormat("abcd", 4, "xyz", 1), 7);
    EXPECT_EQ(dll.fStrFmt->i_f, 1);
    EXPECT_STREQ(dll.ParamItem(0, "d"), "first");
    EXPECT_STREQ(dll.ParamItem(1, "d"), "d");
  }
  EXPECT_EQ(gReleased, 1);
}

TEST_F(Binding, RefusedInitialisationRaisesWithTheCode) {
  const TVadazEntries fake{FakeStrError, FakeInit, FakeRelease, FakeParse, FakeParamItem};
  gInitCode = 5;
  try {
    // A nonzero code from Init makes the constructor throw, with the number at the end of the
    // message.
    TStrDll dll(fake, kFieldBufferSize);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Ошибка инициализации Vadaz.dll: 5");
  }
  // The code is a global, so it is put back to 0 for whichever test constructs an instance next.
  gInitCode = 0;
}

class Blocks : public BoundVadaz {};

TEST_F(Blocks, ParseLeavesTheFormatTextAndCountsForTheCallers) {
  TStrDll dll;
  const char value[] = "AB-12;rest";
  // Nine of the value's ten characters are parsed, "AB-12;res", so the third parameter is "res".
  // The 20 is the full length of the format.
  const int n = dll.ResultStringFormat(value, 9, "!1(@{2})-!2(#{2});!3", 20);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(dll.fStrFmt->err, 0);
  EXPECT_EQ(dll.fStrFmt->nvf, 3);
  EXPECT_STREQ(dll.fStrFmt_common_prm->f_in, "!1(@{2})-!2(#{2});!3");
  EXPECT_STREQ(dll.ParamItem(0, nullptr), "AB");
  EXPECT_STREQ(dll.ParamItem(2, nullptr), "res");  // the length given is what is parsed
  EXPECT_STREQ(dll.ParamItem(3, "absent"), "absent");
  EXPECT_STREQ(dll.ParamItem(-1, "absent"), "absent");

  // a value error leaves no parameters, but says how many were found on the way
  dll.ResultStringFormat("AB-1x;", "!1(@{2})-!2(#{2});!3");
  // The x in "AB-1x;" stands where the second digit is due. i_s counts from 1 and so gives 5; only
  // the first group was complete by then, hence nvf is 1 while nPrm is 0.
  EXPECT_EQ(dll.fStrFmt->err, 102);
  EXPECT_EQ(dll.fStrFmt->i_s, 5);
  EXPECT_EQ(dll.fStrFmt->nvf, 1);
  EXPECT_EQ(dll.fStrfmt_lstprm->nPrm, 0);
  EXPECT_STREQ(dll.ParamItem(0, "none"), "none");
}

TEST_F(Blocks, LongFormatsKeepTheirTextWhole) {
  TStrDll dll;
  std::string format;
  // 1200 groups of 4 characters make a format of 4800, which the kept copy must hold without being
  // cut.
  for (int i = 0; i < 1200; ++i) format += "#{1}";
  const std::string value(1200, '7');
  dll.ResultStringFormat(value.c_str(), format.c_str());
  EXPECT_EQ(dll.fStrFmt->err, 0);
  EXPECT_EQ(std::string(dll.fStrFmt_common_prm->f_in), format);
}

TEST_F(Blocks, InstancesDoNotDisturbEachOther) {
  TStrDll a, b;
  a.ResultStringFormat("12", "!1(#{2})");
  b.ResultStringFormat("xy", "!1(@{2})");
  // a is read only after b has parsed. If the two shared their blocks, this would give "xy".
  EXPECT_STREQ(a.ParamItem(0, nullptr), "12");
  EXPECT_STREQ(b.ParamItem(0, nullptr), "xy");
}

TEST_F(Blocks, EveryCodeHasARussianTextIn1251) {
  TStrDll dll;
  // A code without a text of its own returns the general one. Every listed code is compared with
  // it, so a missing entry shows up as equal.
  const std::string unknown = dll.StrError(12345);
  EXPECT_EQ(Cp1251ToUtf8(unknown), "Неизвестный код ошибки");
  for (int code : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 99, 100, 101, 102, 103,
                   104, 105, 106, 107}) {
    SCOPED_TRACE(code);
    EXPECT_NE(dll.StrError(code), unknown);
  }
  EXPECT_EQ(Cp1251ToUtf8(dll.StrError(102)), "Ожидается цифра");
}

}  // namespace
}  // namespace zavek
