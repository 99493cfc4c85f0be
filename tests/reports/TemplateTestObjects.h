#pragma once
// Small source objects for the template tests: a row with one attribute of
// each kind a template prints, a collection of rows, and a collection whose
// iterator also yields empty steps.
#include <memory>
#include <stdexcept>
#include <string>

#include "Common/Sy/SyProperty.h"
#include "reports/TemplateSource.h"

namespace zavek::test {

enum class TRowKind { rkFirst, rkSecond, rkThird };

class TTestRow : public TMDSource {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string Name;   // windows-1251
  std::string Title;  // UTF-8
  int64_t Size = 0;
  bool Flag = false;
  TRowKind Kind = TRowKind::rkFirst;
  std::string Note;  // published only while Size > 1
  bool HasNote() const { return Size > 1; }
  // A getter that fails, as a reader of a damaged file would.
  std::string GetBroken() const { throw std::runtime_error("row unreadable"); }
};

class TTestRows : public TMDSource {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TTestRow& AddRow(const std::string& name, int64_t size) {
    auto& row = AddNew<TTestRow>();
    row.Name = name;
    row.Size = size;
    return row;
  }
};

// Yields its children with an empty step before each.
class TGappedRows : public TTestRows {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDSourceIteratorRef GetCommonIterator() override {
    class TGapped final : public IMDSourceCommonIterator {
     public:
      explicit TGapped(const TGappedRows& rows) : FRows(rows) {}
      bool HasNext() override { return FStep + 1 < 2 * FRows.Count(); }
      TMDSource* MDSource() override {
        ++FStep;
        return FStep % 2 == 0 ? nullptr : dynamic_cast<TMDSource*>(FRows.Get(FStep / 2));
      }

     private:
      const TGappedRows& FRows;
      int FStep = -1;
    };
    return std::make_shared<TGapped>(*this);
  }
};

// Redefines "Number" as its note, published only while Size > 1; otherwise
// the base's number answers.
class TRenumberedRow : public TTestRow {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};

class TRenumberedRows : public TTestRows {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TRenumberedRow& AddRow(int64_t size, const std::string& note) {
    auto& row = AddNew<TRenumberedRow>();
    row.Size = size;
    row.Note = note;
    return row;
  }
};

inline constexpr const char* kRowKindNames[] = {"rkFirst", "rkSecond", "rkThird"};

inline constexpr TSyPropInfo kTestRowProps[] = {
    SyProp<&TTestRow::Name>("Name", tkLString),
    SyProp<&TTestRow::Title>("Title"),
    SyProp<&TTestRow::Size>("Size"),
    SyProp<&TTestRow::Flag>("Flag"),
    SyEnumProp<&TTestRow::Kind>("Kind", kRowKindNames),
    SyStored<&TTestRow::HasNote>(SyProp<&TTestRow::Note>("Note", tkLString)),
    SyProp<&TTestRow::GetBroken>("Broken", tkLString),
};

inline constinit const TSyClassInfo TTestRow::ClassInfo = SyClassInfo<TTestRow, TMDSource>("TTestRow", kTestRowProps);
inline constexpr TSyPropInfo kRenumberedRowProps[] = {
    SyStored<&TTestRow::HasNote>(SyProp<&TTestRow::Note>("Number", tkLString)),
};

inline constinit const TSyClassInfo TRenumberedRow::ClassInfo =
    SyClassInfo<TRenumberedRow, TTestRow>("TRenumberedRow", kRenumberedRowProps);
inline constinit const TSyClassInfo TRenumberedRows::ClassInfo =
    SyClassInfo<TRenumberedRows, TTestRows>("TRenumberedRows");
inline constinit const TSyClassInfo TTestRows::ClassInfo = SyClassInfo<TTestRows, TMDSource>("TTestRows");
inline constinit const TSyClassInfo TGappedRows::ClassInfo = SyClassInfo<TGappedRows, TTestRows>("TGappedRows");

}  // namespace zavek::test
