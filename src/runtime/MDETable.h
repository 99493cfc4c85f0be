#pragma once
// The run-time copy of an analytic table of a data set: its fields with
// their current texts and values, which every accepted record recomputes,
// and the record-file manager all copies of the table share.
//
// A field keeps its current result twice: as text in a buffer of its width
// (texts left-aligned, numbers and dates right-aligned, blanks around) and
// as an 80-bit value. The record file takes the text of text fields and of
// the grouping key, and the value of every other slot.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FormatSettings.h"
#include "rules/ContextSeams.h"
#include "runtime/MDEList.h"
#include "runtime/MDERules.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

class IRunDataSet;
class TExpressionContext;
class TMDODataset;
class TMDODatasetField;
class TMDORule;
class TMDOTable;
class TMDOTableField;
class TMDOTables;
class TModelItemLists;
class TStrDll;
class TTableFileManager;

// The integer part of a value as an Int64; false when it has none that fits
// (not finite, or beyond the 64-bit range).
bool IntegerPartOf(long double v, int64_t& out);

class TMDETableField {
 public:
  // An argument of SUMMAXFOR/SUMMINFOR: the data-set field it names.
  struct TFuncArgFieldVal {
    std::string Id;
    TMDODatasetField* FieldDS = nullptr;
  };

  TMDETableField();
  ~TMDETableField();
  TMDETableField(const TMDETableField&) = delete;
  TMDETableField& operator=(const TMDETableField&) = delete;

  // The model field and the width of its text; the buffer becomes that many
  // blanks.
  void Bind(const TMDOTableField* field, int32_t width);
  const TMDOTableField* TableField() const { return fTableField; }

  enumTypeField TypeField() const;
  enumAggrKind AggrKind() const;
  const std::string& Id() const;
  bool IsAggrField() const { return AggrKind() < akNONE; }
  // Decimal places of numbers.
  int32_t Decimals() const { return FmtSettings.CurrencyDecimals; }
  int32_t Precision() const;
  int32_t Scale() const;

  // Prepares the field of a table of the data set: width, buffer, formats
  // and, but for akCNT, the compiled expression.
  void PrepBy(const TMDOTableField* Rec, TExpressionContext& Context, const TMDODataset& DataSet);
  // The field's value and text for the current record (FieldMake).
  void MakeNewRecord(TExpressionContext& Context, TStrDll* StrDll);
  // What FieldMake does with the expression's result: a number given as
  // text is checked and converted, then value and text are placed.
  void FieldMakeResult(const char* text, int32_t len, bool textResult, long double numeric);
  TMDORule& ExprRule();

  // Places a text at the start of the buffer and blanks after it (text
  // fields), or at its end with blanks before it (numbers and dates). A text
  // longer than the width is refused, never written before the buffer.
  void PutText(const char* text, int32_t len, bool leftAligned);

  // The current text and value of argument n of SUMMAXFOR/SUMMINFOR: those
  // of its data-set field, or those held with a row stored later.
  void ArgText(size_t n, const char*& p, int32_t& len) const;
  long double ArgValue(size_t n) const;
  // The arguments' values of a held row, until ReleaseArgs.
  void HoldArg(size_t n, const char* p, int32_t len, long double value);
  void ReleaseArgs() { fArgsHeld = false; }

  int32_t MaxExprResultLen = 0;
  std::vector<char> StrExprResultBuff;  // MaxExprResultLen bytes
  long double CurrExprResultVal = 0;
  std::vector<TFuncArgFieldVal> FuncArgFieldVals;
  std::string DateTimeFormat;
  TFormatSettings FmtSettings;
  std::string FloatFormat;

 private:
  struct THeldArg {
    std::string Text;
    long double Value = 0;
  };

  const TMDOTableField* fTableField = nullptr;
  std::unique_ptr<TMDORule> fExprRule;
  std::vector<THeldArg> fHeldArgs;
  bool fArgsHeld = false;
};

class TMDETableFields {
 public:
  TMDETableField* Add();
  void Init() { Items.clear(); }
  void PrepBy(const TMDOTable& Rec, TExpressionContext& Context, const TMDODataset& DataSet);
  // Options: bit 0 raises when nothing is found, bit 1 also ignores case.
  TMDETableField* FieldByID(std::string_view Id, int32_t Options) const;
  TMDETableField* FieldByNPP(int32_t npp, int32_t Options) const;
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  TMDETableField& Item(int32_t i) const { return *Items[static_cast<size_t>(i)]; }

  std::vector<std::unique_ptr<TMDETableField>> Items;
};

class TMDETable {
 public:
  TMDETable();
  ~TMDETable();
  TMDETable(const TMDETable&) = delete;
  TMDETable& operator=(const TMDETable&) = delete;

  // Builds the table for a run-time data set (its fields, its model data
  // set and result file name) as operation number npp, and finds or makes
  // its record-file manager in the pool.
  void PrepBy(TMDOTable* Rec, const IRunDataSet& PDataSetInfo, const TMDODataset* DataSet,
              const std::string* FileNameSave, int32_t npp, const TBuffListFactory& buffLists = {});
  // Computes and stores a row for the current record when the selection
  // rules take it.
  void MakeNewRecord(int32_t BlockNum);
  // The text file from the record file, RowCount, and the description when
  // there are rows.
  void SaveTableData();
  TExpressionContext* Context() const { return fContext.get(); }
  // Fields, variables, constants, rules and the mode of another copy; the
  // model reference and the manager stay.
  void Assign(const TMDETable& source);
  TMDEVars& Vars() { return fVars; }
  TMDEConsts& Consts() { return fConsts; }
  TMDERules& Rules() { return fRules; }

  // The model table, the data set whose records it selects (separators and
  // formats) and the data set's result file name, which names the table's
  // files; the name is read when a file name is asked for.
  void Bind(const TMDOTable* table, const TMDODataset* dataSet, const std::string* fileNameSave);

  TMDETableFields& Fields() { return fFields; }
  const TMDETableFields& Fields() const { return fFields; }
  const TMDOTable* TableRec() const { return fTableRec; }
  const TMDODataset* DataSet() const { return fDataSet; }
  const std::string& Id() const;
  int64_t RowCount() const { return FRowCount; }

  // The width of a field's text in the text file: the length of the date or
  // time format for dates and times, otherwise the field's width; for the
  // header row at least the length of the field id.
  int32_t FieldTextSize(const TMDETableField& field, bool ForHeaderRow) const;
  // The result file name with its extension replaced by "_TABLE_<id>.DAT"
  // (".TXT", ".IDX"); empty without a data set.
  std::string BinFileName() const;
  std::string TextFileName() const;
  std::string IndexFileName() const;
  // "_TABLE_<id>_INF.XML": the table's description.
  std::string InfoFileName() const;

  // A pipeline worker's copy holds the rows it accepts until the ordered
  // save of their block: every table then receives its rows in file and
  // block order, as a single-threaded run gives them, so the order of a
  // plain table and the first and last values of a group do not depend on
  // which worker finished first.
  void SetHoldRows(bool Hold) { fHoldRows = Hold; }
  // The held rows into the record file, in the order they were accepted, as
  // rows of block Order. Order grows with every block stored over the whole
  // operation: a block number restarts with every file, and the last value
  // of a group would keep an earlier file's row.
  void StoreHeldRows(int32_t Order);
  // The held rows forgotten: their block's results are dropped.
  void DropHeldRows() { fHeld.clear(); }
  bool HasHeldRows() const { return !fHeld.empty(); }

  // Releases the manager's files; an aggregate-mode record file, grown
  // ahead while rows were stored, is cut to its used length.
  void FlushFileBuffers();

  bool InAggrMode = false;
  int32_t RawResultRecLen = 0;
  TTableFileManager* TableFileManager = nullptr;  // owned by the pool

 protected:
  std::string FileNameWith(const char* ext) const;

  bool RowTaken();
  void HoldRow();

  std::unique_ptr<TExpressionContext> fContext;
  std::unique_ptr<TModelItemLists> fLists;
  std::unique_ptr<TStrDll> StrDll;
  TMDETableFields fFields;
  TMDEVars fVars;
  TMDEConsts fConsts;
  TMDERules fRules;
  TMDOTable* fModel = nullptr;
  const TMDOTable* fTableRec = nullptr;
  const TMDODataset* fDataSet = nullptr;
  const std::string* fFileNameSave = nullptr;
  int64_t FRowCount = 0;
  bool fHoldRows = false;
  // Held rows, one after another: per field its text (its width), its value
  // and the texts and values of its arguments.
  std::vector<char> fHeld;
};

// The analytic tables of a run-time data set, one per table of its model.
class TMDETables : public TMDEList<TMDETable> {
 public:
  // Every model table, prepared for the data set as operation number npp.
  void PrepBy(TMDOTables& Recs, const IRunDataSet& PDataSetInfo, const TMDODataset* DataSet,
              const std::string* FileNameSave, int32_t npp, const TBuffListFactory& buffLists = {});
  // The first table of the id (options as the list pattern's).
  TMDETable* TableByID(std::string_view Id, TOptionFindByStrIdSet Options = {}) const;
  // Frees the table at Idx; an index outside the list raises.
  void Del(int32_t Idx);
  // Every table computes and stores a row for the current record.
  void MakeNewRecord(int32_t BlockNum);
  // Every table converts its record file into its text file.
  void SaveTablesData();
  // Every table holds its rows (or stores them at once again); stores or
  // forgets what it holds.
  void SetHoldRows(bool Hold);
  void StoreHeldRows(int32_t Order);
  void DropHeldRows();
  // Copies of the tables of another data set (fields, variables, rules).
  void Assign(const TMDETables& src) { AssignItems(src); }
};

}  // namespace zavek
