#pragma once
// The description written beside the text file of an analytic table
// ("<result>_TABLE_<id>_INF.XML"): the table, its separators (escaped),
// date, time and number conventions, its row count and per column the field
// id, name, type and size. A small object tree saved through the program's
// XML tree serialisation:
//
//   <TABLEINFO>
//     <FIELDS><FIELD><FieldId>G</FieldId>…</FIELD>…</FIELDS>
//     <TableId>T</TableId> … <RowCount>2</RowCount>
//   </TABLEINFO>
//
// Texts are windows-1251 (the file's encoding); an empty property is not
// written.
#include <cstdint>
#include <memory>
#include <string>

#include "vocabulary/MDObj.h"

namespace zavek {

class TMDETable;
class TMDETableField;

class TMDTableInfo : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
};

class TMDTableInfoField : public TMDTableInfo {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  static std::unique_ptr<TMDTableInfoField> CreateInst(const TMDETable& table, const TMDETableField& field);

  std::string FieldId;
  std::string FieldName;
  std::string FieldType;
  std::string FieldSize;
};

class TMDTableInfoFields : public TMDTableInfo {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  static std::unique_ptr<TMDTableInfoFields> CreateInst(const TMDETable& table);
  // The child at a position; nullptr past the end.
  TMDTableInfoField* GetField(int32_t Id) const;
};

class TMDTableInfoRoot : public TMDTableInfo {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // The tree of a run-time table whose text file holds RowCount rows.
  static std::unique_ptr<TMDTableInfoRoot> CreateInst(const TMDETable& ATableInfo);

  // Writes the file; the separators are escaped while it is written and
  // come back unescaped afterwards, also after a failure.
  void SaveTableInfo();
  // Reads a description back; false when the file does not exist.
  bool LoadTableInfo(const std::string& XMLFileName);
  TMDTableInfoFields* Fields() const;

  std::string TableId;
  std::string TableName;
  std::string FieldDelimiter;
  std::string RowDelimiter;
  std::string DateFormat;
  std::string TimeFormat;
  std::string DateTimeFormat;
  std::string DecimalSep;
  int64_t RowCount = 0;
  std::string FXMLFileName;

 private:
  void Init(const TMDETable& ATableInfo);
  void EscapeSeparators(bool escape);
};

// The three classes under their element names, for one save or load.
void RegisterTableInfoSyClasses();
void UnRegisterTableInfoSyClasses();

}  // namespace zavek
