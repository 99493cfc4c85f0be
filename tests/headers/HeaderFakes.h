/*
 * Supplies the data set and the operation that the header readers ask for settings, with public
 * members in place of real metadata. A test fills those members before the read, the overridden
 * getters hand them to the reader, and what the reader reports back stays in Used, File, DepRecs
 * and Downgrades for checking. FindingLines then turns the findings recorded by the agent into
 * plain strings that a test can compare as a list.
 */
#pragma once
// Fakes of the run-time objects the header readers reach: a data set with a
// description of fields and its header file, an operation that records its
// downgrade. Findings go to the parsers' recording agent.
#include <string>
#include <vector>

#include "parsing/ParserFakes.h"
#include "datafiles/MDEFileInfos.h"
#include "metadata/catalog/ReservedMessages.h"
#include "headers/HeaderSeams.h"
#include "platform/Cp1251.h"

namespace zavek::testing {

class THeaderDataSet final : public IHeaderDataSetKO {
 public:
  // A description field; caption and note are given in UTF-8 and kept 8-bit.
  static THeaderFieldDescr Field(const std::string& Id, const std::string& Name, enumTypeField Type, TWidthRec Width,
                                 const std::string& Note, bool Virtual = false) {
    return {Id, Utf8ToCp1251(Name), Type, Width, Utf8ToCp1251(Note), Virtual};
  }

  // The same path that the text header tests pass to ReadHeader and expect in the finding texts.
  THeaderDataSet() { File.Attrs()->SetFullName("/data/in/file.txt"); }

  int32_t FieldCount() const override { return static_cast<int32_t>(Fields.size()); }
  int32_t DBFFieldCount() const override { return 0; }
  int32_t DBFFieldLen(int32_t) const override { return 0; }
  enumPageCode DeclaredPageCode() const override { return PageCode; }
  TLogger2File* ServiceTagWriter() override { return nullptr; }
  void AddProcessedFileSize(int64_t) override {}

  TMDEFileInfo* HeaderFileInfo() override { return &File; }
  int32_t DescrFieldCount() const override { return static_cast<int32_t>(Fields.size()); }
  // A wrong index, a negative one included, throws std::out_of_range instead of reading outside
  // the list.
  const THeaderFieldDescr& DescrField(int32_t Index) const override { return Fields.at(static_cast<size_t>(Index)); }
  std::string DelimFields() const override { return DelimFld; }
  std::string DelimRecords() const override { return DelimRec; }
  int32_t SkeepHeaderRows() const override { return SkipRows; }
  int32_t HeaderRowPos() const override { return HeaderRow; }
  // Formats exist for tfDATE alone; other field types get an empty list.
  std::vector<std::string> CalendarFormats(enumTypeField Type) const override {
    return Type == tfDATE ? DateFormats : std::vector<std::string>{};
  }
  // Keeps the last list only; a second call replaces the first.
  void FieldsUsedPrepare(const std::vector<TDBFUsedField>& Columns) override { Used = Columns; }

  // Fields of the given ids: strings of width 10.
  void SetIds(std::initializer_list<const char*> Ids) {
    Fields.clear();
    for (const char* id : Ids) Fields.push_back(Field(id, std::string("name ") + id, tfSTRING, {10, 0}, "'текст'{10}"));
  }

  std::vector<THeaderFieldDescr> Fields;
  // Files in another encoding, such as UTF-8, produce the code page finding against this default.
  enumPageCode PageCode = pcWIN1251;
  std::string DelimFld = ";", DelimRec = "\r\n";
  // By default the first row is the header. HeaderRow = 0 means there is none, and SkipRows then
  // counts the comment rows to pass over.
  int32_t SkipRows = 1, HeaderRow = 1;
  std::vector<std::string> DateFormats;
  std::vector<TDBFUsedField> Used;
  TMDEFileInfo File;
};

class THeaderOperation final : public IHeaderOperation {
 public:
  enumTypeOperationData fTypeOperationDataMax() const override { return DataType; }
  enumTypeOperation TypeOperation() const override { return toSPLIT; }
  void SetRowStateDSKO(enumRowState) override {}
  bool IsThreadMode() const override { return false; }
  // Returned by reference, so the caller counts directly in this object.
  std::atomic<int64_t>& FDepRecsInLog() override { return DepRecs; }
  void TypeOperationDataDowngrade() override { ++Downgrades; }

  // A starting value only; the corruption test sets the type of its fixture before reading.
  enumTypeOperationData DataType = todESDasEVI;
  std::atomic<int64_t> DepRecs{0};
  int Downgrades = 0;
};

// "code level critical: text" of each finding.
inline std::vector<std::string> FindingLines(const TFakeAgent& Agent) {
  auto code = [](TReservedErrorKind Kind) {
    for (const TReservedMessageRow& r : ReservedMessageTable)
      if (r.Kind == Kind) return r.Code;
    return -1;
  };
  std::vector<std::string> out;
  for (const TFinding& f : Agent.Findings)
    out.push_back(std::to_string(code(f.Kind)) + (f.Level == llDEVELOPER ? " dev" : " dm") +
                  (f.Critical ? " crit: " : ": ") + f.Text);
  return out;
}

}  // namespace zavek::testing
