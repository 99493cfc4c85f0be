#pragma once
// The table protocol: one short document per analytic table of a data set
// (its identity, fields, text file and record count), rendered from the
// template "tabtempl.dat". The source objects a template reads are one
// TRepTableInfo per table with its fields and, on demand, the fixed-width
// rows of the table's text file, read one at a time into one reused row:
//
//   ${for TableField in TRepTableInfo.TRepTableFields do}$TableField.Id$ ...}
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "reports/ReportObjects.h"
#include "session/SessionSeams.h"

namespace zavek {

class TMDEDataSet;
class TMDETable;
class TMDReport;

// What a table protocol shows of a run-time table.
struct TRepTableSource {
  struct TField {
    std::string Id, Name;
    int32_t TextSize = 0;    // width in a data row
    int32_t HeaderSize = 0;  // width in the header row
  };
  std::string Id, Name;
  std::vector<TField> Fields;
  int64_t RowCount = 0;
  std::string TextFileName;  // full name of the table's text file
  std::string DataSetId, DataSetName;
  std::string DelimRecords, DelimFields;
  // The protocol's file: the text file's name ending "_REP.TXT".
  std::string ProtocolFileName() const;
};
TRepTableSource RepTableSourceOf(const TMDETable& Table);

class TRepTableField : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  // The field's own identifier is what a template reads as "Id".
  std::string GetId() const override { return FFieldId; }
  void SetId(const std::string& Value) override { FFieldId = Value; }
  std::string Name;

 private:
  std::string FFieldId;
};
class TRepTableFields : public TMDSource {
  ZAVEK_REPORT_CLASS
};
class TRepTableRow : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  std::string Text;
};

// The rows of the table's text file: the header row first, then the data
// rows, each followed by the record delimiter.
class TRepTableRows : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  TRepTableRows() { FCommonIteratorType = citMDSourceIteratorCustom; }
  // No iterator for a table without records.
  TMDSourceIteratorRef GetCommonIterator() override;
  std::string TableId;
  std::string TextFileName;
  int64_t RowCount = 0;
  int32_t HeaderRowLen = 0, TextRowLen = 0, DelimRecordsLen = 0;
};

class TRowValuesIterator final : public IMDSourceCommonIterator {
 public:
  explicit TRowValuesIterator(const TRepTableRows& Rows);
  ~TRowValuesIterator() override;
  TRowValuesIterator(const TRowValuesIterator&) = delete;
  TRowValuesIterator& operator=(const TRowValuesIterator&) = delete;
  bool HasNext() override;
  TMDSource* MDSource() override;

 private:
  const TRepTableRows& FRows;
  TRepTableRow FTableRow;
  std::FILE* FStream = nullptr;
  int64_t FSize = 0, FPosition = 0;
};

class TRepTableInfo : public TMDSource {
  ZAVEK_REPORT_CLASS
 public:
  static std::unique_ptr<TRepTableInfo> CreateInst(const TRepTableSource& Table);
  std::string GetId() const override { return FTableId; }
  void SetId(const std::string& Value) override { FTableId = Value; }
  std::string Name;
  int32_t FieldCount = 0;
  int64_t RowCount = 0;
  std::string FileNameTableTxt, NameZND, IDZND;

 private:
  std::string FTableId;
};

// Renders one table's protocol into the file; it takes the table object.
using TTableTemplateRender =
    std::function<void(std::unique_ptr<TRepTableInfo> Table, const std::string& ProtocolFile)>;

class TTableReport {
 public:
  // One protocol per table, in order; the first failure stops the rest.
  static void MakeReport(const std::vector<TRepTableSource>& Tables, const TTableTemplateRender& Render);
  // The same from "tabtempl.dat" of the forms folder (with its trailing
  // separator), parsed once for all tables.
  static void MakeReport(const std::vector<TRepTableSource>& Tables, const std::string& FormsFolder);
};

// The template side of the table protocols: the template is parsed once;
// each table object is put alone under the report's root and rendered.
class TTableTemplateRenderer {
 public:
  // A missing or unreadable template raises.
  explicit TTableTemplateRenderer(const std::string& TemplateFile);
  ~TTableTemplateRenderer();
  void operator()(std::unique_ptr<TRepTableInfo> Table, const std::string& ProtocolFile);

 private:
  std::unique_ptr<TMDReport> FReport;
};

// The table protocols of a finished data set, as the session asks for them:
// one per analytic table, from the program's forms folder.
class TSessionTableReport final : public ISessionTableReport {
 public:
  TSessionTableReport();
  void MakeReport(TMDEDataSet& DataSet) override;
  std::string FormsFolder;
};

}  // namespace zavek
