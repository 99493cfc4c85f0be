#pragma once
// The header of a controlled data file, read from its first block before the
// records: the header row of a delimited-text file (compared with the data
// set's fields here), the DBF header and the XML service header (handed to
// their readers). The reader records in the file's description whether the
// header is valid and where the data begin, registers the header findings,
// and then sets each parser that reads the file: its start offset, the
// column order of a text file, the record geometry of a DBF file and the
// table-tag information of an XML file.
//
//   TFReadHeader h(&session, &oper, &dataSet, &agent);
//   h.SetBlockDescr(&block);                       // the worker's first block
//   if (h.ReadHeader(p, len, ffTXT, name, nullptr, nullptr, pcUNKNOWN)) {
//     h.SetParserOffset(parser, TEncoding::Ansi());
//     h.SetParserInfo(parser, &dataSet);
//   }
//
// One reader per worker (or per single-pass parser), file after file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "parsing/SmartParser.h"
#include "headers/DBFHeaderReader.h"
#include "headers/XMLHeaderReader.h"

namespace zavek {

class TEncoding;

class TFReadHeader {
 public:
  TFReadHeader(THeaderSessionInfo* SessionInfo, IHeaderOperation* OPI, IHeaderDataSetKO* DSKOI,
               IParserAgent* LAgent);

  void Reset();
  // Reads the header of the block's file; true when it was read. The file
  // setting, the dictionary and the code page serve XML files only; the
  // whole file's size (-1 when not known) serves DBF files.
  bool ReadHeader(const char* BuffStr, int32_t BuffLen, enumFormatFile FileFmt, const std::string& FileName,
                  const THeaderFileSetting* FileSetting, TMDEFileInfoHDR* MDEFileInfoHDR, enumPageCode RealPageCode,
                  int64_t FileSize = -1);
  // The parser's start offset: the header's length in the file's encoding.
  void SetParserOffset(TFSmartParser& SP, const TEncoding& Encod) const;
  // What the parser must know of the file's structure.
  void SetParserInfo(TFSmartParser& SP, IHeaderDataSetKO* DSKOI);
  // After a header was read: the structure information, the column order of
  // a text file and the line state of an XML file, for the reader's own
  // data set.
  void SetParserFromHeader(TFSmartParser& Parser);

  const std::vector<TIndexField>& IndexFieldList() const { return fIndexFieldList; }
  TOperThreadBlockDescriptor* BlockDescr() const { return fBlockDescr; }
  void SetBlockDescr(TOperThreadBlockDescriptor* Value) { fBlockDescr = Value; }
  TXMLHeaderReader& XMLHeader() { return *FXMLHeader; }
  TDBFHeaderReader& DBFHeader() { return *FDBFHeader; }

  bool FHeaderReaded = false;
  bool FHeaderCheck = true;     // the DBF header is compared with the description
  int32_t FPosition = 0;        // the first data byte behind the header
  int32_t FCounterRowNum = 0;   // XML: the line counter at the header's end
  enumXMLParseStateNL FStateNL = stnlYes;

 private:
  bool ReadHeaderTXT();
  bool ReadHeaderDBF(int64_t FileSize);
  bool ReadHeaderXML(const THeaderFileSetting* FileSetting, TMDEFileInfoHDR* MDEFileInfoHDR,
                     enumPageCode RealPageCode);
  int32_t SkipRecord(int32_t Pos, const std::string& DelimRec) const;
  void AddKO(TReservedErrorKind Kind, enumLogLevel Level, bool Critical, int64_t Row, const std::string& Message);
  void BrokenHeaderRow(int32_t RowStart, int32_t RowEnd);

  const char* FBuffStr = nullptr;
  int32_t FBuffLen = 0;
  std::string FFileName;
  enumFormatFile FFileFormat = ffNONE;
  IHeaderOperation* FOPI;
  IHeaderDataSetKO* FDSKOI;
  IParserAgent* FLAgent;
  std::vector<TIndexField> fIndexFieldList;
  TOperThreadBlockDescriptor* fBlockDescr = nullptr;
  std::unique_ptr<TXMLHeaderReader> FXMLHeader;
  std::unique_ptr<TDBFHeaderReader> FDBFHeader;
};

// The header reader of a single-pass parser (ReadHeader of TFSmartParser):
// the file's head read with the data set's file setting, the parser set from
// it, the column order of a text file handed over by file position.
class TParserHeaderReader final : public IParserHeaderReader {
 public:
  TParserHeaderReader(THeaderSessionInfo* SessionInfo, IHeaderOperation* OPI, IHeaderDataSetKO* DSKOI,
                      IParserAgent* LAgent, THeaderFileSetting FileSetting)
      : FReader(SessionInfo, OPI, DSKOI, LAgent), FDSKOI(DSKOI), FFileSetting(std::move(FileSetting)) {}
  int32_t ReadHeader(TFSmartParser& Parser, const char* Block, int32_t Len, bool XMLHdrCheck,
                     TMDEFileInfoHDR* MDEFileInfoHDR) override;
  TFReadHeader& Reader() { return FReader; }

 private:
  TFReadHeader FReader;
  IHeaderDataSetKO* FDSKOI;
  THeaderFileSetting FFileSetting;
};

}  // namespace zavek
