/*
 * Checks how the exception classes behave when a routine catches one and raises it again with a
 * line of its own. The wrapped text starts with the outer line, followed by CR LF and the inner
 * message. The critical class is the exception to this and comes through every wrapper with its
 * class and text unchanged. The remaining tests cover the extra fields some classes carry and
 * whether they survive being wrapped or re-raised.
 */
#include "vocabulary/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace zavek {
namespace {

// Runs `inner`, catches what it throws and rewraps it with `outer`; returns
// the exception that comes out.
template <class E = Exception, class... Args>
std::exception_ptr WrapThrown(const std::function<void()>& inner, const std::string& outer,
                              Args... args) {
  // Two levels are needed: RaiseWrapped is given no exception, so it has to run inside a handler,
  // where the current one can be found. The outer level then catches what it raises.
  try {
    try {
      inner();
    } catch (...) {
      // The class is named explicitly, and any arguments after the text are those that class takes
      // beyond its message.
      RaiseWrapped<E>(outer, args...);
    }
  } catch (...) {
    return std::current_exception();
  }
  // Reached only if nothing was thrown. Rethrowing a null pointer is undefined, so the callers
  // must pass a function that does throw.
  return nullptr;
}

TEST(Exceptions, OnlyTheCriticalClassIsCritical) {
  EXPECT_TRUE(EZavekException("x").IsCritical());
  // Each class is thrown by its own lambda, because a list of base class objects would slice them
  // and lose the class under test.
  const std::vector<std::function<void()>> others = {
      [] { throw EExceptionSkipBlock("x"); },       [] { throw EParserErrorRead("x"); },
      [] { throw EIndexDublicateException("x"); },  [] { throw EHeaderException("x"); },
      [] { throw EMetadataVersionError("x"); },     [] { throw EMetadataStructureError("x"); },
      [] { throw ExceptionCheckCFG("x"); },         [] { throw ExceptionAccessDenied("x"); },
      [] { throw ESQLBDException("x"); },           [] { throw EDBStructureError("x"); },
      [] { throw EXMLLoadException("x"); },         [] { throw ELogicalConsistencyException("x"); },
      [] { throw EScriptCheckException("x"); },     [] { throw EArchiveException("x"); },
      [] { throw ECarrierCreateException("x"); },   [] { throw EMissingFile("x"); },
  };
  for (const auto& raise : others) {
    try {
      // Handlers are tried in the order they are written, so the narrower class has to come before
      // Exception.
      raise();
    } catch (const EZavekException&) {
      ADD_FAILURE() << "caught as the critical class";
    } catch (const Exception& e) {
      // Gives the class that was actually thrown, so a failure tells which entry of the list it
      // belongs to.
      SCOPED_TRACE(typeid(e).name());
      EXPECT_FALSE(e.IsCritical());
      EXPECT_STREQ(e.what(), "x");
    }
  }
}

TEST(Exceptions, WrappingPutsTheRoutinesLineFirst) {
  auto thrown = WrapThrown([] { throw EHeaderException("Неверный заголовок"); },
                           "Ошибка в методе TOperThreadPool.GetItem().");
  try {
    std::rethrow_exception(thrown);
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Ошибка в методе TOperThreadPool.GetItem().\r\nНеверный заголовок");
  }
}

TEST(Exceptions, CriticalClassPassesEveryWrapperUnchanged) {
  // The wrapper asks for a different class with a flag and a worker, and none of it may take
  // effect. Otherwise a caller that catches EZavekException would no longer see the critical
  // error.
  auto thrown = WrapThrown<EExceptionSkipBlock>(
      [] { throw EZavekException("Критическая ошибка: 501 - текст деталь"); }, "Файл a.txt", true,
      nullptr);
  try {
    std::rethrow_exception(thrown);
  } catch (const EZavekException& e) {
    EXPECT_STREQ(e.what(), "Критическая ошибка: 501 - текст деталь");
  } catch (...) {
    ADD_FAILURE() << "the critical exception was wrapped";
  }
}

TEST(Exceptions, RewrappedSkipBlockKeepsItsSignificanceAndNamesTheWorker) {
  // Only an address to compare with; no worker exists there, so nothing may follow the pointer.
  auto* worker = reinterpret_cast<TOperThreadWorker*>(0x1000);
  for (bool significant : {false, true}) {
    SCOPED_TRACE(significant);
    std::exception_ptr thrown;
    try {
      try {
        throw EExceptionSkipBlock("Длина поля превышает допустимую", significant);
      } catch (const EExceptionSkipBlock& inner) {
        // Wrapping makes a new object, so the flag is read from the caught one and passed on. The
        // loop runs with both values, since a flag that was simply fixed would pass with one of
        // them.
        RaiseWrapped<EExceptionSkipBlock>("Файл: a.txt, размер: 10", inner.IsSignificantException(),
                                          worker);
      }
    } catch (...) {
      // Keeps the exception object alive after the handler ends, so that it can be examined
      // outside.
      thrown = std::current_exception();
    }
    try {
      std::rethrow_exception(thrown);
    } catch (const EExceptionSkipBlock& e) {
      EXPECT_STREQ(e.what(), "Файл: a.txt, размер: 10\r\nДлина поля превышает допустимую");
      EXPECT_EQ(e.IsSignificantException(), significant);
      EXPECT_EQ(e.OTW(), worker);
    }
  }
}

TEST(Exceptions, CarryTheirOwnFields) {
  EExceptionSkipBlock plain("x");
  EXPECT_FALSE(plain.IsSignificantException());
  EXPECT_EQ(plain.OTW(), nullptr);

  // The flag is given to the constructor here and changed afterwards; left out, it is false.
  EParserErrorRead read("В конце файла обнаружен блок некорректных данных.", true);
  EXPECT_TRUE(read.Fictive());
  read.SetFictive(false);
  EXPECT_FALSE(read.Fictive());
  EXPECT_FALSE(EParserErrorRead("x").Fictive());

  EIndexDublicateException dup("Ключ \"7\" уже присутствует в индексе");
  EXPECT_EQ(dup.Key(), "");
  EXPECT_FALSE(dup.ObligatoryChildLink());
  dup.SetKey("\xCA\xEB\xFE\xF7");  // 8-bit key bytes are kept as they are
  dup.SetObligatoryChildLink(true);
  EXPECT_EQ(dup.Key(), "\xCA\xEB\xFE\xF7");
  EXPECT_TRUE(dup.ObligatoryChildLink());
}

// The index maker sets its flag on the exception as it passes and re-raises
// the same object: the caller sees the flag and the original key.
TEST(Exceptions, IndexDuplicateTakesTheLinkFlagOnItsWayOut) {
  try {
    try {
      EIndexDublicateException e("dup");
      e.SetKey("K1");
      // Throws a copy of e, so the key has to be set before this line and must be copied along
      // with the message.
      throw e;
    } catch (EIndexDublicateException& e) {
      // Works because the handler takes a non-const reference. Caught by value, the flag would be
      // set on a copy, and the bare throw would send on the original without it.
      e.SetObligatoryChildLink(true);
      throw;
    }
  } catch (const EIndexDublicateException& e) {
    EXPECT_TRUE(e.ObligatoryChildLink());
    EXPECT_EQ(e.Key(), "K1");
  }
}

}  // namespace
}  // namespace zavek
