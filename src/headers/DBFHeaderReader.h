#pragma once
// The header of a DBF data file: the 32-byte file header and one 32-byte
// descriptor per field, closed by a terminator byte. The reader takes it from
// the first block, compares the field list with the data set's description,
// registers every difference and builds the list of fields in use that the
// record parser walks column by column.
//
//   TDBFHeaderReader r(&oper, &dataSet, &agent);
//   r.Read(block, len, fileName, fileSize);  // a refused header is registered, not raised
//   bool valid = r.Check();
//   parser.SetDBFInfo(r.Header().RecordsCount, r.Header().RecordSize, r.Header().LanguageDriver);
//   r.FieldsUsedPrepare(&dataSet);
#include <cstdint>
#include <string>
#include <vector>

#include "headers/HeaderSeams.h"

namespace zavek {

// The fields of the file header that are used; all little-endian.
struct TDBFHeader {
  uint8_t TableType = 0;
  uint32_t RecordsCount = 0;
  uint16_t HeaderSize = 0;  // offset of the first record
  uint16_t RecordSize = 0;  // the deletion flag and every field
  uint8_t LanguageDriver = 0;
};

struct TDBFFieldInfo {
  std::string Id;  // 8-bit, blanks and control characters trimmed
  enumTypeField TypeField = tfUNKNOWN;
  TWidthRec WidthRec;  // m = length, n = decimals
};

// Language-driver byte -> code page text.
class TDBFCodePages {
 public:
  // "" for a byte the table does not hold.
  static std::string GetPCodeByIndexDBF(int32_t Index);
};

class TDBFHeaderReader {
 public:
  static constexpr int32_t kMaxFields = 1000;

  TDBFHeaderReader(IHeaderOperation* OPI, IHeaderDataSetKO* DSKOI, IParserAgent* LAgent);

  void Reset();
  // Reads the header at the start of the block, never past its end. A refused
  // header is logged and registered; Read then returns normally. FileSize,
  // when known (not negative), refuses a header whose first record would lie
  // past the end of the file.
  void Read(const char* BuffStr, int32_t BuffLen, const std::string& FileName, int64_t FileSize = -1);
  // True when no described field is missing and every format matches.
  bool Check();
  // The fields in use of DSKOI, one per column of the file.
  void FieldsUsedPrepare(IHeaderDataSetKO* DSKOI);

  const TDBFHeader& Header() const { return FHeader; }
  const std::vector<TDBFFieldInfo>& FieldInfos() const { return FFieldInfos; }

  // "'текст'{10}", "'число'{12.2}" (UTF-8).
  static std::string FieldFormatToStr(enumTypeField Type, const TWidthRec& Width);

 private:
  void ReadFields();
  void AddField(const char* Descriptor);
  void RegisterHeaderRead();
  // A finding of the header (row 0 of the file); none without an agent.
  void AddKO(TReservedErrorKind Kind, enumLogLevel Level, enumErrorMsgPrefix Prefix, bool Critical,
             const std::string& Message);
  int32_t FieldIndexInHeader(const std::string& Id) const;
  int32_t FieldIndexInDescription(const std::string& Id) const;
  std::string DuplicateIdsList() const;
  std::string ExtraFieldsList() const;
  std::string MissingFieldsList() const;
  std::string FormatMismatchList() const;
  bool CalendarLengthCheck(const THeaderFieldDescr& Field, int32_t Length) const;
  void Downgrade();

  const char* FBuffStr = nullptr;
  int32_t FBuffLen = 0;
  IHeaderOperation* FOPI;
  IHeaderDataSetKO* FDSKOI;
  IParserAgent* FLAgent;
  std::vector<TDBFFieldInfo> FFieldInfos;
  std::string FFileName;
  int64_t FFileSize = -1;  // -1: not known
  TDBFHeader FHeader;
};

}  // namespace zavek
