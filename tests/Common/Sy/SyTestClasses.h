#pragma once
// Persistent classes for the persistence and serialiser tests: one property
// of every persisted kind, an owned object, and a collection.
#include <functional>
#include <memory>
#include <string>

#include "Common/Sy/SyCollection.h"
#include "Common/Sy/SyPersistent.h"
#include "Common/Sy/SyRegistry.h"

namespace zavek::sytest {

// With its underlying type fixed, a number outside its names (as a file may
// hold) is a value of the type, not undefined.
enum TAlign : int { taLeft, taRight, taCenter };

class TTestFormat : public TSyPersistent {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string FMask;
};

class TTestField : public TSyPersistent {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  int32_t GetWidth() const { return FWidth; }
  void SetWidth(int32_t v) { FWidth = v; }
  bool HasHint() const { return FHint != "-"; }

  std::string FName;   // UTF-16 string kind
  std::string FCode;   // 8-bit: windows-1251 bytes
  int32_t FWidth = 0;  // through accessors
  int64_t FBig = 0;
  uint8_t FSmall = 0;
  bool FRequired = false;
  TAlign FAlign = taLeft;
  double FScale = 0;
  double FCreated = 0;  // a date-time
  char FFill = 0;
  uint32_t FFlags = 0;  // a set
  TSyValue FExtra;
  std::string FHint;  // stored unless "-"
  std::unique_ptr<TTestFormat> FFormat;
  std::function<void()> FOnChange;  // listed, never persisted
};

class TTestTable : public TSyCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  std::string FTableName;
};

// A collection without properties of its own.
class TTestBag : public TSyCollection {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};

// Registers the element names around a test, as the system's files do.
class TRegistration {
 public:
  TRegistration() {
    RegisterSyClass(&TTestTable::ClassInfo, "TABLEINFO");
    RegisterSyClass(&TTestField::ClassInfo, "FIELD");
    RegisterSyClass(&TTestFormat::ClassInfo, "FORMAT");
    RegisterSyClass(&TTestBag::ClassInfo, "BAG");
  }
  ~TRegistration() {
    for (const char* name : {"TABLEINFO", "FIELD", "FORMAT", "BAG"}) UnRegisterSyClass(&TTestTable::ClassInfo, name);
  }
};

TTestField& AddField(TSyCollection& c, const std::string& name, int width);

}  // namespace zavek::sytest
