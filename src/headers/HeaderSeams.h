#pragma once
// What the header readers need of the run-time objects above them, beyond
// what the block parsers already reach (ParserSeams.h): the controlled data
// set's description fields and file settings, the file whose header is read,
// the operation's downgrade of electronic documents, and the metadata's
// session information. The run-time area implements them.
#include <cstdint>
#include <string>
#include <vector>

#include "parsing/ParserSeams.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/SharedTypes.h"

namespace zavek {

class TMDEFileInfo;

// One field of the data set's description, as the header readers compare it.
struct THeaderFieldDescr {
  std::string Id;    // 8-bit identifier
  std::string Name;  // 8-bit caption
  enumTypeField TypeField = tfSTRING;
  TWidthRec WidthRec;
  std::string Note;      // 8-bit format note of protocol messages ("'число'{12.2}")
  bool Virtual = false;  // computed, never in the file
};

// One column of a DBF file handed to the data set's list of fields in use:
// the description field it fills (-1: a column the description lacks, which
// the data set adds as an extra field of the header's type and width).
struct TDBFUsedField {
  int32_t DescrIndex = -1;
  std::string Id;
  enumTypeField TypeField = tfSTRING;
  TWidthRec WidthRec;
  int32_t MaxSize = 0;  // the column's length in the file
};

class IHeaderDataSetKO : public IParserDataSetKO {
 public:
  // The description of the file whose header is read (the data set's header
  // file); nullptr when there is none.
  virtual TMDEFileInfo* HeaderFileInfo() = 0;
  virtual int32_t DescrFieldCount() const = 0;
  virtual const THeaderFieldDescr& DescrField(int32_t Index) const = 0;
  // The delimited-text file settings (8-bit delimiters).
  virtual std::string DelimFields() const = 0;
  virtual std::string DelimRecords() const = 0;
  virtual int32_t SkeepHeaderRows() const = 0;
  virtual int32_t HeaderRowPos() const = 0;  // 1-based; 0 = no header row
  // The parse formats of the file setting for tfDATE, tfTIME or tfDATETIME.
  virtual std::vector<std::string> CalendarFormats(enumTypeField Type) const = 0;
  // Replaces the list of fields in use by one entry per DBF column.
  virtual void FieldsUsedPrepare(const std::vector<TDBFUsedField>& Columns) = 0;
};

class IHeaderOperation : public IParserOperation {
 public:
  // Every data set of the operation delivered as an electronic document is
  // controlled as an information extract from now on.
  virtual void TypeOperationDataDowngrade() = 0;
};

// The metadata's session information that a header may fill.
struct THeaderSessionInfo {
  bool FNeedFillSessionInfoByXML = false;
  std::string FKORegN, FFilNumb, FPodrName;
};

// The table and row tag names of the data set's file setting (8-bit).
struct THeaderFileSetting {
  std::string TableTagName;
  std::string RowTagName;
};

}  // namespace zavek
