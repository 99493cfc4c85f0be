#pragma once
// The common reader of one controlled data file. It reads the file block by
// block through a reader of the buffer library, turns a file that is not
// windows-1251 into windows-1251, cuts delimited-text, XML and DBF records
// into fields and reports them through virtual hooks: the KO data-set parser
// and its passes and the logger-file readers override them.
//
// Values are reported by position and length, in a reused buffer or straight
// in the block being read, and are not zero-terminated: a hook takes what it
// needs before it returns.
//
// Execute reads the blocks of a whole file; they are not record-aligned, so a
// record, a quoted value or a delimiter that crosses a block edge goes on in
// the next block, and a row closes at a block end only at the end of the file
// or on a stop. ExecuteBlock parses one record-aligned block of the worker
// pipeline.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/BuffList.h"
#include "Common/strdll/FieldBuffer.h"
#include "parsing/BlockDescriptor.h"
#include "parsing/PlainScan.h"
#include "parsing/ParserBuff.h"
#include "parsing/ParserSeams.h"
#include "datafiles/FileBufferManager.h"
#include "datafiles/FormatFile.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/Mutex.h"
#include "services/AppParams.h"
#include "vocabulary/RunVocabulary.h"
#include "vocabulary/SharedTypes.h"

namespace zavek {

class TEncoding;
class TMDControlTag;
enum StatusReadXML : uint8_t;

// A delimiter of delimited text: up to 100 characters, matched one
// character at a time.
struct TDelimiterTXT {
  static constexpr int32_t kMaxLen = 100;
  char Chars[kMaxLen] = {};
  int32_t Len = 0;
  int32_t Nmb = 1;  // index (from 1) of the character expected next
};

// The delimited-text state; it survives from one block to the next.
struct TRecTXT {
  int32_t FFldNumber = 0;
  TDelimiterTXT FDelimFld, FDelimRow;
  int32_t FFieldChPos = -1;
  int64_t FRecOffset = 0;
  int64_t FHdrRowsCnt = 0;
  bool FNewRecordCall = false;
  bool FIsHeaderRow = false;
  bool FQuoted = false;
  bool FOnlyBlanks = true;  // only blanks stored in the value so far
  int32_t FQuoteCount = 0;
  // Empty rows read but not yet reported: trailing empty lines of a file give
  // no rows, so an empty row is reported only when data follows it.
  int32_t FPendingEmptyRows = 0;
  int64_t FPendingEmptyOffset = 0;
};

// The DBF state; a block starts in the state the previous one left.
struct TRecDBF {
  int64_t FRecCount = 0;   // records the header states from the block on
  int64_t FRecStated = 0;  // records the header states for the whole file
  bool FEndReported = false;  // the file's early end is registered
  int32_t FRecLen = 0;
  uint8_t FCodePage = 0;
  int32_t FFldNumber = 0;
  int64_t FRecNum = 0;
  int32_t FCharNum = 0;
  int32_t FState = 0;  // 0 record start, 1 inside a field, 2 next field
  int64_t FRecOffset = 0;
  int32_t FTrimLeftFPos = -1;
  int32_t fRealLength = 0;
  int32_t FSkip = 0;  // bytes of a deleted record still to skip
};

// One field as NewField has it.
struct TFieldRef {
  const char* Value;
  int32_t FieldNo;
  int32_t Len;
  int32_t TrimLeftPos;
  int32_t RealLen;
};

// The XML edition of a file whose header is not read: a file named as a
// document of the second kind takes the edition its XML declaration states
// (a value that is no number: the first), else the kind its name gives.
// The edition decides whether "<" may stand inside a value.
int32_t XMLEditionOfDeclaration(const char* Block, int32_t Len, std::string_view FileName);

class TFSmartParser {
 public:
  static constexpr int32_t kFieldBuffSize = kFieldBufferSize;

  TFSmartParser();
  virtual ~TFSmartParser();
  TFSmartParser(const TFSmartParser&) = delete;
  TFSmartParser& operator=(const TFSmartParser&) = delete;

  // Hooks, in slot order.
  virtual void NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos, int32_t RealLen);
  virtual void NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset);
  virtual void ReservedHook() {}
  virtual void ShowProgress(int64_t FileOffset);
  virtual bool ExecuteBlockTXTDirt(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs);
  // A record is abandoned (a value too long for the field buffer, an XML
  // block of a conversion restarting): the per-record state goes back to the
  // start of a record. A KO data-set parser without per-record processing
  // only resets the operation's KO row state.
  virtual void RecordReset();
  // A record the reading passed over as unreadable: it was read, and it
  // counts with the records read that never pass the control.
  virtual void RecordPassedOver() {}
  // Several fields of the record being read at once, in their order, as
  // NewField would have had them one by one (which the default does). A
  // record's fields all come before its NewRecord.
  virtual void NewFields(const TFieldRef* Fields, int32_t Count);

  // What the parser works for; none of them is owned.
  IParserAgent* fFLAgent = nullptr;
  IParserOperation* FOperation = nullptr;
  IParserDataSetKO* FDataSetKO = nullptr;  // set = a KO data-set parser
  IParserLogger* FLogger = nullptr;
  TParserSessionControl* FSession = nullptr;
  TFailedBlockWriter* fFailedXMLBlockWriter = nullptr;

  void InitFF(enumFormatFile Format) { FormatFile = Format; }
  enumFormatFile Format() const { return FormatFile; }
  // Opens the parser's own reader on the file.
  void OpenFile(const std::string& FileName);
  void OpenHandle(TFileHandle Handle, const std::string& FileName);
  // Reads through the caller's reader until CloseRead.
  void OpenBuffMan(TFileBufferManager* BM);
  void CloseRead();
  // Back to the parser's own reader; a reader of the caller's stays open
  // (it may be shared), the parser's own one closes.
  void ReleaseReader();
  // The file of the reader the parser reads (a B record names its file).
  int32_t FileIndexBM() const { return FFileIndexBM; }
  void SetFileIndexBM(int32_t Value) { FFileIndexBM = Value; }
  TFileBufferManager* BuffMan() const { return FBuffMan; }
  void InitRead();

  // A KO data-set parser reads the file's head first: the code page is
  // decided from the first bytes (a page that differs from the declared one
  // is a finding), the header reader reads the head, and the parser moves
  // behind it. Nothing happens for an empty file.
  void ReadHeader(IParserHeaderReader& Reader, bool XMLHdrCheck, TMDEFileInfoHDR* MDEFileInfoHDR);
  // The code page and encoding of the file from its first bytes.
  void ReadForEncoding();

  // Reads the file from the current offset; the message of a skip-block
  // failure, else empty text.
  std::string Execute();
  bool ExecuteBlock(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs, bool IsLastBlock);
  bool ExecuteEnd();

  // Delimiters are 8-bit texts of at most 100 characters.
  void SetDelimFldTXT(std::string_view Value);
  void SetDelimRowTXT(std::string_view Value);
  std::string DelimFldTXT() const;
  std::string DelimRowTXT() const;
  void SetHdrRowsCntTXT(int64_t Value);
  int64_t HdrRowsCntTXT() const { return RecTXT.FHdrRowsCnt; }
  void SetRowsInSess(int64_t Value);
  // The most bytes of a read that one step decodes when the file is not
  // windows-1251 (0: the whole read). A reader of single records sets it:
  // otherwise every record it fetches decodes the reader's whole block.
  void SetDecodeLimit(int32_t Bytes) { FDecodeLimit = Bytes; }
  int64_t RowsInSess() const { return FRowsInSess.load(std::memory_order_relaxed); }
  char QuoteCH() const { return FormatFile == ffTXT ? FQuoteCH : 0; }
  void SetQuoteCH(char Value) { FQuoteCH = Value; }
  bool IsEOF() const;
  std::string FileName() const;
  // The size of the file being read; -1 when no file is open.
  int64_t FileSize() const;
  int64_t NumBlock() const { return FBlockDscr ? FBlockDscr->BlockNum : 0; }
  void SetBlockDscr(TOperThreadBlockDescriptor* Value) { FBlockDscr = Value; }
  TOperThreadBlockDescriptor* BlockDscr() const { return FBlockDscr; }
  enumPageCode PageCode() const { return FPageCode; }
  void SetPageCode(enumPageCode Value) { FPageCode = Value; }
  // A record's bytes (Len from Start in Block) with every data value masked,
  // for the program log; the note that the record is not in the block when
  // it is not.
  std::string ChangeSourceXML(const char* Block, int32_t Start, int32_t Len) const;

  // The DBF header's facts (the header reader sets them). RecCount counts
  // the records from the block on; RecBefore, those of the file before it.
  void SetDBFInfo(int64_t RecCount, int32_t RecLen, uint8_t CodePage = 0, int64_t RecBefore = 0);
  // A delimited-text header's field list (the header reader sets it).
  void SetIndexFieldList(std::vector<TIndexField> List, int32_t CountField);
  // The XML control; the KO data-set parser creates it.
  void SetRecXML(std::unique_ptr<TMDControlTag> Control);
  TMDControlTag* RecXMLControl() const { return RecXML.get(); }

  // The records the last block (or Execute call) delivered. XML counts its
  // records in FRowNumber as it meets them; text and DBF number the record
  // being read from 1, so their FRowNumber ends one past the last record
  // (DBF pulls it back only when the header's count was met, and a file
  // nothing was read from still says 1): their records are counted aside.
  int64_t RecordsRead() const { return FormatFile == ffXML ? FRowNumber : FCurRowInSess; }

  // XML bytes between two decisions of the tag control go a fast path; off,
  // every byte goes the character path (the reference the fast path is
  // checked against).
  bool FXMLRuns = true;
  // With the fast path: a record's plain opening and closing tags are taken
  // whole, each with its decision; off, only the fast path runs.
  bool FXMLWholeTags = true;
  // Delimited fields and DBF records that lie whole in a read go out as
  // views into the block, a record's fields in one NewFields call; off,
  // every field goes the byte-by-byte course (the reference the views are
  // checked against).
  bool FFieldRuns = true;
  int64_t FFileOffset = 0;
  int64_t FRowNumber = 0;
  int64_t FRowNumberCorr = 0;
  int64_t FCurRowInSess = 0;
  bool FTrimLeft = true;
  bool FTrimRight = true;
  bool FIsCheckLastNullString = true;
  enumXMLParseStateNL FStateNL = stnlYes;
  int32_t fHeaderOffset = 0;

 protected:
  friend class TMDControlTag;
  friend class TXMLBlockReader;

  // The run parameters of the metadata a derived parser reads for; a bare
  // parser has none and writes no depersonalised records into the log.
  const TAppParams* FRunParams = nullptr;

  bool InitBlockRead();
  bool ExecuteBlockByFormat(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs);
  bool ExecuteBlockDBFDirt(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs);
  // A DBF file that ends (at its end-of-file byte or at its last byte)
  // before the records its header states.
  void RegisterDBFEarlyEnd();
  // A DBF file whose structure is broken: the message for the user, then
  // its cause for the developer.
  void RegisterDBFBroken(const std::string& Cause);
  bool ExecuteBlockXMLDirt(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs);
  void XMLFastForward(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos);
  bool XMLWholeTags(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos);
  [[gnu::always_inline]] inline void XMLTagBytesTaken(TMDControlTag& x, const char* BuffStr, int32_t BuffLen,
                                                      int32_t& CurrPos, int32_t Gt);
  // The steps of the XML character path. Those taken at every byte, field
  // or tag are inline (defined where they are used).
  bool XMLReadBlock(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos);
  [[gnu::always_inline]] inline StatusReadXML XMLStep(TMDControlTag& x, char c, const char* BuffStr, int32_t BuffLen,
                                                      int32_t& CurrPos);
  [[gnu::always_inline]] inline void XMLTagNameByte(TMDControlTag& x, char c, const char* BuffStr, int32_t BuffLen,
                                                    int32_t CurrPos);
  [[gnu::always_inline]] inline void XMLTextByte(TMDControlTag& x, char c);
  [[gnu::always_inline]] inline StatusReadXML XMLTagByte(TMDControlTag& x, char c);
  [[gnu::always_inline]] inline void XMLAttributeNameByte(TMDControlTag& x, char c);
  [[gnu::always_inline]] inline StatusReadXML XMLAttributeValueByte(TMDControlTag& x, char c);
  [[gnu::always_inline]] inline void XMLFinishTagAttributes(TMDControlTag& x);
  StatusReadXML XMLEmptyElementEnd(TMDControlTag& x, int32_t& CurrPos);
  [[gnu::always_inline]] inline bool XMLApplyStatus(TMDControlTag& x, StatusReadXML Status, const char* BuffStr,
                                                    int32_t BuffLen, int32_t CurrPos);
  [[gnu::always_inline]] inline void XMLNewElementField(TMDControlTag& x);
  bool XMLEndRecord(TMDControlTag& x, const char* BuffStr, int32_t CurrPos);
  bool XMLEndTable(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t CurrPos);
  void ShowFinalProgress();
  // A record with findings, masked, into the extended program log: at most
  // 100 per operation unless the limit is lifted.
  void LogDepersonalizedRecord(const char* Block, int32_t Start, int32_t Len);
  // Behind the table's end in a worker block: the header's service elements
  // that stand again in the rest of the block are findings. False when an
  // element the header does not know follows (the block then goes on).
  bool CheckHeaderDuplicates(const char* Block, int32_t Len, int32_t Pos);
  bool Broken() const { return FSession && FSession->Break.load(std::memory_order_relaxed); }
  void WaitWhilePaused() const {
    if (FSession && FSession->Paused.load(std::memory_order_relaxed)) FSession->Running.Wait();
  }
  bool RowLimitReached() const {
    const int64_t limit = FRowsInSess.load(std::memory_order_relaxed);
    return limit > 0 && FCurRowInSess >= limit;
  }

  // The delimited-text steps.
  void TXTFieldEnd();
  bool TXTWholeFields(const char* BuffStr, int32_t& CurrPos, int64_t BuffOffs, TStopBits& Bits);
  // A whole field while empty rows wait or a header's field list applies:
  // queued at Next (unless the list leaves it out); the next free place.
  // The record's field count goes to RecTXT.FFldNumber.
  TFieldRef* TXTWholeFieldSlow(const char* Value, int32_t Len, TFieldRef* Next, int32_t FldNo);
  void TXTReportField(const char* Value, int32_t Len);
  // The field's number and blanks as its report has them; false when the
  // header's field list leaves it out.
  bool TXTFieldRef(const char* Value, int32_t Len, TFieldRef& Ref);
  void TXTRowEnd(int64_t BuffOffs, int32_t Pos);
  void TXTFieldReset();
  void TXTFlushEmptyRows();
  void TXTCloseAtEnd(int64_t BuffOffs, int32_t Pos);
  // A delimited-text block behind rejected blocks begins with the rest of the
  // record they held: the rest is passed over, and the record is counted.
  void SkipRejectedRecordRest(int64_t BuffOffs, int32_t& CurrPos);
  bool PassOverRecord(TMDControlTag& x, const char* BuffStr, int32_t BuffLen, int32_t& CurrPos);

  // The current block (after conversion) and where its parsing must stop:
  // the characters from FParseLimit to FBuffLen are only looked ahead at,
  // they belong to the next read.
  const char* FBuffStr = nullptr;
  int32_t FBuffLen = 0;
  int32_t FBuffLenNativ = 0;
  int32_t FParseLimit = 0;
  bool FAtFileEnd = true;
  bool FStopRead = false;  // the format found the end of the data (DBF count reached, XML table closed)  // the block ends the data (file end or a worker's last block)
  char FCurrCH = 0, FNextCH = 0, FPrevCH = 0;
  char FQuoteCH = 0;
  std::array<char, kFieldBuffSize + 1> FBuffFld{};
  // The fields of whole records in a block, gathered for one NewFields call.
  static constexpr int32_t kFieldQueue = 64;
  std::array<TFieldRef, kFieldQueue> FFieldQueue{};
  TRecTXT RecTXT;
  // Bytes that may start a delimiter or a quote: a run of other bytes is
  // copied into the value at once.
  TTXTStopBytes FTXTStops;
  // The field delimiter when it is one byte and not the quote, else -1: such
  // a byte ends the value without the general matching.
  int32_t FTXTFldCH = -1;
  // The row delimiter shares no byte with that field delimiter nor with the
  // quote: after data it ends the row without the general matching.
  bool FTXTRowFast = false;
  TRecDBF RecDBF;
  std::unique_ptr<TFSmartParserBuff> FDBFField;
  std::vector<int32_t> FDBFFieldLens;  // the field widths of the block being parsed
  // A whole DBF record's fields for one NewFields call (numbers and widths
  // set once a block), and the bits of the record's bytes that are not
  // blanks, 64 a word, from which each field's blanks are measured.
  std::vector<TFieldRef> FDBFRecord;
  std::vector<uint64_t> FDBFNonBlank;
  // Where each field's bits lie in that map, found once a block: the word
  // and the shift of its first byte and the mask of its width (a field wider
  // than a word: no mask, it is measured word by word).
  struct TDBFFieldCut {
    uint64_t Mask;
    int32_t Word, Shift, Off;
  };
  std::vector<TDBFFieldCut> FDBFCuts;
  std::unique_ptr<TMDControlTag> RecXML;
  TBuffList FBuffList{32008, 10};
  std::vector<TIndexField> fIndexFieldList;
  int32_t fCountField = 0;
  // Whether the header's list leaves every field it covers in its place
  // (none left out): a field then keeps its number up to the list's end.
  bool fIndexFieldsInPlace = false;
  TOperThreadBlockDescriptor* FBlockDscr = nullptr;
  // Set from the writer thread as well when a running block loses its
  // validity: the parser then stops after the record it is on.
  std::atomic<int64_t> FRowsInSess = 0;
  enumFormatFile FormatFile = ffNONE;
  enumPageCode FPageCode = pcWIN1251;
  int32_t FStartRec = 0;
  int32_t fRecStartInBlock = -1;  // the "<" of the open record in this block, -1: not in it
  TMutex fCriticalDepers;
  int32_t FPosOpenTag = 0;
  int32_t fBuffStrLen = 0;
  int64_t FBlockOffs = 0;  // file offset of the block being parsed
  int32_t FCurrPos = 0;    // position in it
  // The file offset of a position in the block: a converted block maps its
  // windows-1251 positions back to the bytes of the file.
  int64_t PosOffset(int64_t BuffOffs, int32_t Pos) const {
    return BuffOffs + (FConverted ? LNativeOff[static_cast<size_t>(Pos)] : Pos);
  }
  // The file offset of the character Back characters before Pos. In a
  // converted block a character takes its own number of the file's bytes
  // (two in UTF-16), so the step back goes through the block's positions;
  // characters before the block's start, which only a tag's name cut by the
  // read can reach, are ASCII and take one code unit each.
  int64_t PosOffsetBack(int64_t BuffOffs, int32_t Pos, int32_t Back) const {
    if (!FConverted) return BuffOffs + Pos - Back;
    if (Back <= Pos) return PosOffset(BuffOffs, Pos - Back);
    return PosOffset(BuffOffs, 0) - int64_t{Back - Pos} * CodeUnitBytes();
  }
  // The bytes of one code unit of the file being read: 2 in UTF-16, else 1.
  int32_t CodeUnitBytes() const;

 private:
  // DecodeLimit: the most bytes of the read decoded (0: all of them).
  const char* GetDataBlock(int32_t& BOMLen, int32_t DecodeLimit);
  std::unique_ptr<TFileBufferManager> FOwnBuffMan;
  TFileBufferManager* FBuffMan = nullptr;
  int32_t FFileIndexBM = -1;
  const TEncoding* fCurrEncoding = nullptr;
  // Conversion of a non-ANSI block: the windows-1251 bytes and, per byte, the
  // offset of its character in the read (one more entry for the end).
  std::vector<char> LDecodeBuffer;
  std::vector<int32_t> LNativeOff;
  bool FConverted = false;
  int32_t FDecodeLimit = 0;
  // A few bytes carried from one block into the next when a block is too
  // short to leave room for the look-ahead.
  std::vector<char> FJoinBuff;
};

}  // namespace zavek
