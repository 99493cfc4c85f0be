#include "parsing/SmartParser.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>

#include "parsing/ControlTag.h"
#include "parsing/PlainScan.h"
#include "datafiles/BufferLibrary.h"
#include "datafiles/ESDFileName.h"
#include "datafiles/MDEFileInfos.h"
#include "platform/Cp1251.h"
#include "platform/Encoding.h"
#include "platform/ProgramLog.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

// Characters beyond the parse limit that the formats look ahead at ("/>",
// a doubled quote); a read leaves them to the next read unless the data ends.
constexpr int32_t kLookAhead = 2;
// A read shorter than this is joined with the following bytes, so that every
// read holds whole characters of any encoding and room for the look-ahead.
constexpr int32_t kMinRead = 16;

}  // namespace

TFSmartParser::TFSmartParser() : FDBFField(std::make_unique<TFSmartParserBuff>(&FCurrCH, nullptr)) {
  InitRead();
}

TFSmartParser::~TFSmartParser() {
  // A caller's reader may be gone already: only the own one is closed here.
  try {
    if (FOwnBuffMan) FOwnBuffMan->Close();
  } catch (...) {
    // A reader that fails to close has nothing left to give back.
    LogDroppedFailure("Ошибка при закрытии файла парсером.");
  }
}

void TFSmartParser::NewField(int32_t, const char*, int32_t, int32_t, int32_t) {}
void TFSmartParser::NewRecord(int64_t, int32_t, int64_t) {}
void TFSmartParser::NewFields(const TFieldRef* Fields, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i)
    NewField(Fields[i].FieldNo, Fields[i].Value, Fields[i].Len, Fields[i].TrimLeftPos, Fields[i].RealLen);
}
void TFSmartParser::ShowProgress(int64_t) {}

void TFSmartParser::OpenFile(const std::string& FileName) {
  if (FormatFile == ffNONE) throw Exception("Ошибка, необходимо предварительно вызвать Init");
  if (!FBuffMan) {
    // The own reader is made on first use, so that a parser that only reads
    // through a caller's reader or worker blocks needs no buffer library.
    FOwnBuffMan = NewFileBufferManager("", fbomRead);
    FOwnBuffMan->LogMsgAdd = ProgramLogMsgAdd;
    FBuffMan = FOwnBuffMan.get();
  }
  FBuffMan->OpenFileName(FileName, fbomRead);
  FFileIndexBM = 0;
}

void TFSmartParser::OpenHandle(TFileHandle Handle, const std::string& FileName) {
  if (Handle == 0 || Handle == static_cast<TFileHandle>(-1)) throw Exception("Не указан FileHandle.");
  if (!FBuffMan) {
    FOwnBuffMan = NewFileBufferManager("", fbomRead);
    FOwnBuffMan->LogMsgAdd = ProgramLogMsgAdd;
    FBuffMan = FOwnBuffMan.get();
  }
  FBuffMan->OpenFileHndl(Handle, FileName);
  FFileIndexBM = 0;
}

void TFSmartParser::OpenBuffMan(TFileBufferManager* BM) {
  if (!BM) throw Exception("Не указан BuffMan.");
  FBuffMan = BM;
  FFileIndexBM = 0;
}

void TFSmartParser::CloseRead() {
  TFileBufferManager* bm = FBuffMan;
  FBuffMan = FOwnBuffMan.get();
  if (bm) bm->Close();
}

void TFSmartParser::ReleaseReader() {
  const bool own = FBuffMan && FBuffMan == FOwnBuffMan.get();
  FBuffMan = FOwnBuffMan.get();
  if (own) FBuffMan->Close();
}

void TFSmartParser::RecordReset() {
  if (FOperation) FOperation->SetRowStateDSKO(rsCorrect);
}

void TFSmartParser::InitRead() {
  FBuffLen = 0;
  FFileOffset = 0;
  FBuffFld.fill(0);
  RecTXT.FIsHeaderRow = RecTXT.FHdrRowsCnt > 0;
  FStateNL = stnlYes;
}

void TFSmartParser::SetDelimFldTXT(std::string_view Value) {
  if (Value.size() > TDelimiterTXT::kMaxLen)
    throw Exception(StrFormat("Указанный разделитель слишком длинный.(Максимальная длина: %d  Длина указанного "
                              "разделителя:%d  Указанный разделитель: %s).",
                              TDelimiterTXT::kMaxLen, static_cast<int>(Value.size()), std::string(Value).c_str()));
  std::memcpy(RecTXT.FDelimFld.Chars, Value.data(), Value.size());
  RecTXT.FDelimFld.Len = static_cast<int32_t>(Value.size());
}

void TFSmartParser::SetDelimRowTXT(std::string_view Value) {
  if (Value.size() > TDelimiterTXT::kMaxLen)
    throw Exception(StrFormat("Указанный разделитель слишком длинный.(Максимальная длина: %d  Длина указанного "
                              "разделителя:%d  Указанный разделитель: %s).",
                              TDelimiterTXT::kMaxLen, static_cast<int>(Value.size()), std::string(Value).c_str()));
  std::memcpy(RecTXT.FDelimRow.Chars, Value.data(), Value.size());
  RecTXT.FDelimRow.Len = static_cast<int32_t>(Value.size());
}

std::string TFSmartParser::DelimFldTXT() const { return {RecTXT.FDelimFld.Chars, static_cast<size_t>(RecTXT.FDelimFld.Len)}; }
std::string TFSmartParser::DelimRowTXT() const { return {RecTXT.FDelimRow.Chars, static_cast<size_t>(RecTXT.FDelimRow.Len)}; }

void TFSmartParser::SetHdrRowsCntTXT(int64_t Value) {
  RecTXT.FHdrRowsCnt = Value;
  if (Value > 0) RecTXT.FIsHeaderRow = true;
}

void TFSmartParser::SetRowsInSess(int64_t Value) {
  if (Value < 0) throw Exception(StrFormat("Некорректное количество читаемых за сеанс строк (%lld).", static_cast<long long>(Value)));
  FRowsInSess.store(Value, std::memory_order_relaxed);
}

void TFSmartParser::SetDBFInfo(int64_t RecCount, int32_t RecLen, uint8_t CodePage, int64_t RecBefore) {
  RecDBF.FRecCount = RecCount;
  RecDBF.FRecStated = RecBefore + RecCount;
  RecDBF.FEndReported = false;
  RecDBF.FRecLen = RecLen;
  RecDBF.FCodePage = CodePage;
}

void TFSmartParser::SetIndexFieldList(std::vector<TIndexField> List, int32_t CountField) {
  fIndexFieldList = std::move(List);
  fCountField = CountField;
  const int32_t covered = std::min(fCountField, static_cast<int32_t>(fIndexFieldList.size()));
  fIndexFieldsInPlace = true;
  for (int32_t i = 0; i < covered; ++i) {
    const TIndexField& f = fIndexFieldList[static_cast<size_t>(i)];
    if (f.NotUsed || f.NumPosInMeta != i) fIndexFieldsInPlace = false;
  }
}

void TFSmartParser::SetRecXML(std::unique_ptr<TMDControlTag> Control) { RecXML = std::move(Control); }

bool TFSmartParser::IsEOF() const {
  if (!FBuffMan || FFileIndexBM < 0 || FFileIndexBM >= FBuffMan->FileInfos.Count()) return true;
  return FFileOffset >= FBuffMan->FileInfos.Items[static_cast<size_t>(FFileIndexBM)]->FileSize;
}

std::string TFSmartParser::FileName() const {
  if (fFailedXMLBlockWriter) return fFailedXMLBlockWriter->FileName();
  if (FBlockDscr) return FBlockDscr->FileName();
  if (!FBuffMan || FFileIndexBM < 0 || FFileIndexBM >= FBuffMan->FileInfos.Count()) return {};
  return FBuffMan->FileInfos.Items[static_cast<size_t>(FFileIndexBM)]->FileName;
}

int64_t TFSmartParser::FileSize() const {
  if (!FBuffMan || FFileIndexBM < 0 || FFileIndexBM >= FBuffMan->FileInfos.Count()) return -1;
  return FBuffMan->FileInfos.Items[static_cast<size_t>(FFileIndexBM)]->FileSize;
}

// ---- Block start -------------------------------------------------------------

bool TFSmartParser::InitBlockRead() {
  FStopRead = false;
  switch (FormatFile) {
    case ffTXT: {
      FCurrCH = 0;
      TRecTXT& r = RecTXT;
      r.FDelimFld.Nmb = r.FDelimRow.Nmb = 1;
      r.FFieldChPos = -1;
      r.FFldNumber = 0;
      r.FRecOffset = FFileOffset;
      r.FOnlyBlanks = true;
      r.FQuoted = false;
      r.FQuoteCount = 0;
      r.FPendingEmptyRows = 0;
      FTXTStops.Clear();
      if (r.FDelimFld.Len > 0) FTXTStops.Add(r.FDelimFld.Chars[0]);
      if (r.FDelimRow.Len > 0) FTXTStops.Add(r.FDelimRow.Chars[0]);
      if (FQuoteCH != 0) FTXTStops.Add(FQuoteCH);
      FTXTFldCH = r.FDelimFld.Len == 1 && r.FDelimFld.Chars[0] != FQuoteCH
                      ? static_cast<unsigned char>(r.FDelimFld.Chars[0])
                      : -1;
      FTXTRowFast = FTXTFldCH >= 0 && r.FDelimRow.Len > 0;
      for (int32_t i = 0; i < r.FDelimRow.Len; ++i)
        if (static_cast<unsigned char>(r.FDelimRow.Chars[i]) == FTXTFldCH ||
            (FQuoteCH != 0 && r.FDelimRow.Chars[i] == FQuoteCH))
          FTXTRowFast = false;
      FCurRowInSess = 0;
      FRowNumber = 1;
      return true;
    }
    case ffDBF:
      FCurrCH = 0;
      RecDBF.FFldNumber = RecDBF.FCharNum = RecDBF.fRealLength = 0;
      RecDBF.FTrimLeftFPos = -1;
      FCurRowInSess = 0;
      FRowNumber = 1;
      return true;
    case ffXML:
      try {
        FCurrCH = 0;
        FCurRowInSess = 0;
        FRowNumber = 0;
        if (RecXML) RecXML->InitBlockState(FBlockDscr);
        if (fFailedXMLBlockWriter && FBlockDscr && FBlockDscr->BlockStartsFromBad)
          fFailedXMLBlockWriter->SetCanWrite(!FBlockDscr->Fictive());
      } catch (...) {
        RaiseWrapped("Сбой инициализации парсинга XML-блока.");
      }
      return true;
    default:
      return false;
  }
}

bool TFSmartParser::ExecuteBlockByFormat(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs) {
  FBlockOffs = BuffOffs;
  switch (FormatFile) {
    case ffTXT:
      return ExecuteBlockTXTDirt(BuffStr, BuffLen, CurrPos, BuffOffs);
    case ffDBF:
      return ExecuteBlockDBFDirt(BuffStr, BuffLen, CurrPos, BuffOffs);
    case ffXML:
      return ExecuteBlockXMLDirt(BuffStr, BuffLen, CurrPos, BuffOffs);
    default:
      return false;
  }
}

// ---- Reading a whole file ------------------------------------------------------

const char* TFSmartParser::GetDataBlock(int32_t& BOMLen, int32_t DecodeLimit) {
  BOMLen = 0;
  try {
    const TFileBufferFileInfo& fi = *FBuffMan->FileInfos.Items[static_cast<size_t>(FFileIndexBM)];
    const int64_t size = fi.FileSize;
    char* p = nullptr;
    int32_t len = 0;
    FBuffMan->GetDataPtr(FFileIndexBM, FFileOffset, p, len);
    if (len <= 0) throw Exception(StrFormat("Нет данных по смещению %lld.", static_cast<long long>(FFileOffset)));
    if (len < kMinRead && FFileOffset + len < size) {
      // Too short for whole characters and the look-ahead: copy it and a few
      // following bytes (the next read may release this block).
      FJoinBuff.assign(p, p + len);
      int64_t at = FFileOffset + len;
      while (static_cast<int32_t>(FJoinBuff.size()) < kMinRead && at < size) {
        char* q = nullptr;
        int32_t qlen = 0;
        FBuffMan->GetDataPtr(FFileIndexBM, at, q, qlen);
        if (qlen <= 0) break;
        const int32_t take = std::min<int32_t>(qlen, kMinRead - static_cast<int32_t>(FJoinBuff.size()));
        FJoinBuff.insert(FJoinBuff.end(), q, q + take);
        at += take;
      }
      p = FJoinBuff.data();
      len = static_cast<int32_t>(FJoinBuff.size());
    }
    FBuffStr = p;
    FBuffLen = FBuffLenNativ = len;
    FConverted = false;
    FAtFileEnd = FFileOffset + len >= size;
    if (!FDataSetKO) return FBuffStr;

    if (FFileOffset == 0) {
      bool mismatch = false;
      const std::string_view first(p, static_cast<size_t>(std::min<int32_t>(len, 4)));
      FPageCode = DetectPageCodeByBOM(first, FDataSetKO->DeclaredPageCode(), mismatch, true);
      const TEncoding* enc = nullptr;
      const int bom = PageCodeToEncoding(FPageCode, enc);
      fCurrEncoding = enc;
      const std::string_view pre = enc ? enc->Preamble() : std::string_view();
      if (!pre.empty() && first.substr(0, pre.size()) == pre) BOMLen = bom;
    }
    if (!fCurrEncoding || fCurrEncoding == &TEncoding::Ansi() || fCurrEncoding->CodePage() == kCodePage1251) {
      FBuffStr += BOMLen;
      FBuffLen -= BOMLen;
      FBuffLenNativ -= BOMLen;
      return FBuffStr;
    }
    // Decode character by character, counting each one's bytes in the file,
    // so that the offset of the next read is exact; a character cut at the
    // end of the read is left to the next read.
    const char* s = p + BOMLen;
    int32_t n = len - BOMLen;
    if (DecodeLimit > 0 && n > std::max(DecodeLimit, kMinRead)) {
      // A reader of single records decodes only a piece: the record it
      // fetches is rarely longer, and a longer one goes on in the next piece.
      // A piece holds whole characters and the look-ahead, as a read does.
      n = std::max(DecodeLimit, kMinRead);
      FAtFileEnd = false;
    }
    LDecodeBuffer.resize(static_cast<size_t>(n));
    LNativeOff.resize(static_cast<size_t>(n) + 1);
    int32_t out = 0, i = 0;
    const int cp = fCurrEncoding->CodePage();
    while (i < n) {
      char32_t u = 0;
      int32_t used = 0;
      if (cp == kCodePageUtf8) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        const int32_t need = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
        if (i + need > n && !FAtFileEnd) break;
        used = static_cast<int32_t>(DecodeUtf8(s + i, static_cast<size_t>(n - i), u));
      } else if (IsUtf16CodePage(cp)) {
        if (i + 2 > n) {
          if (!FAtFileEnd) break;
          u = 0xFFFD;
          used = 1;
        } else {
          const auto lo = static_cast<unsigned char>(s[i + (cp == kCodePageUtf16LE ? 0 : 1)]);
          const auto hi = static_cast<unsigned char>(s[i + (cp == kCodePageUtf16LE ? 1 : 0)]);
          u = static_cast<char32_t>(lo | (hi << 8));
          used = 2;
          if (u >= 0xD800 && u < 0xDC00) {
            if (i + 4 > n && !FAtFileEnd) break;
            used = i + 4 <= n ? 4 : 2;
            u = 0xFFFD;  // no windows-1251 character outside the basic plane
          }
        }
      } else {
        // Code page 866: one byte, one character.
        const std::string utf8 = fCurrEncoding->ToUtf8(std::string_view(s + i, 1));
        DecodeUtf8(utf8.data(), utf8.size(), u);
        used = 1;
      }
      const int b1251 = UnicodeToCp1251(u);
      LDecodeBuffer[static_cast<size_t>(out)] = b1251 < 0 ? '?' : static_cast<char>(b1251);
      LNativeOff[static_cast<size_t>(out)] = i;
      ++out;
      i += used;
    }
    LNativeOff[static_cast<size_t>(out)] = i;
    FConverted = true;
    FBuffStr = LDecodeBuffer.data();
    FBuffLen = out;
    FBuffLenNativ = i;  // native bytes behind the converted ones
    if (i < n) FAtFileEnd = false;
    return FBuffStr;
  } catch (...) {
    RaiseWrapped("Ощибка в TFSmartParser.GetDataBlock");
  }
}

int32_t TFSmartParser::CodeUnitBytes() const {
  const int cp = fCurrEncoding ? fCurrEncoding->CodePage() : 0;
  return IsUtf16CodePage(cp) ? 2 : 1;
}

void TFSmartParser::ReadForEncoding() {
  if (!FDataSetKO || !FBuffMan || FFileIndexBM < 0 || FFileIndexBM >= FBuffMan->FileInfos.Count()) return;
  char* p = nullptr;
  int32_t len = 0;
  FBuffMan->GetDataPtr(FFileIndexBM, 0, p, len);
  bool mismatch = false;
  FPageCode = DetectPageCodeByBOM(std::string_view(p, static_cast<size_t>(std::clamp(len, 0, 4))),
                                  FDataSetKO->DeclaredPageCode(), mismatch, true);
  const TEncoding* enc = nullptr;
  PageCodeToEncoding(FPageCode, enc);
  fCurrEncoding = enc;
}

void TFSmartParser::ReadHeader(IParserHeaderReader& Reader, bool XMLHdrCheck, TMDEFileInfoHDR* MDEFileInfoHDR) {
  if (!FDataSetKO || !FBuffMan || FFileIndexBM < 0 || FFileIndexBM >= FBuffMan->FileInfos.Count()) return;
  if (FBuffMan->FileInfos.Items[static_cast<size_t>(FFileIndexBM)]->FileSize <= 0) return;
  FFileOffset = 0;
  int32_t bom = 0;
  const char* block = GetDataBlock(bom, 0);  // the header reader needs the whole read
  if (FPageCode != pcWIN1251 && FPageCode != pcDOS866 && FPageCode != pcUTF16LE && FPageCode != pcUTF8)
    throw Exception(StrFormat("Кодировка \"%s\" файла \"%s\" не поддерживается.",
                              std::string(enumPageCodeInfos[FPageCode].Value).c_str(), FileName().c_str()));
  const enumPageCode declared = FDataSetKO->DeclaredPageCode();
  if (FPageCode != declared && fFLAgent)
    fFLAgent->AddError_KO(
        {.Oper = FOperation,
         .DSKO = FDataSetKO,
         .Kind = errCODE_PAGE_MISMATCH,
         .Level = llDECISION_MAKING,
         .Prefix = empNesootv,
         .ApplyCritical = true,
         .RowNumber = 0,
         .Message = StrFormat(
             "Установленная расшифровкой предоставленных файлов кодировка (кодовая страница) отличается от "
             "кодировки (кодовой страницы) информации предоставленого файла: \"%s\" (по расшифровке), \"%s\" "
             "(по информации предоставленного файла).",
             std::string(enumPageCodeInfos[declared].Value).c_str(),
             std::string(enumPageCodeInfos[FPageCode].Value).c_str())});
  if (FormatFile == ffXML && RecXML) {
    RecXML->ResetReadFileOrBlock();
    RecXML->ResetReedRecord();
  }
  const int32_t pos = std::clamp(Reader.ReadHeader(*this, block, FBuffLen, XMLHdrCheck, MDEFileInfoHDR), 0, FBuffLen);
  // Unread, the header still decides whether "<" may stand inside a value:
  // the file is read as the control pass reads it.
  if (FormatFile == ffXML && RecXML && !XMLHdrCheck)
    RecXML->TableTagInfo.XMLEdition = XMLEditionOfDeclaration(block, FBuffLen, FileName());
  // The bytes of the file behind the header: the mark, then the header's
  // characters in the file's own encoding, exact for every character.
  FFileOffset = PosOffset(bom, pos);
  fHeaderOffset = pos;
  ShowProgress(FFileOffset);
}

int32_t XMLEditionOfDeclaration(const char* Block, int32_t Len, std::string_view FileName) {
  const int32_t kind = ESDFileNameKind(FileName);
  if (kind != 2 || !Block || Len <= 0) return kind;
  const std::string_view head(Block, static_cast<size_t>(std::min(Len, 1024)));
  const size_t open = head.find("<?xml");
  const size_t close = open == std::string_view::npos ? open : head.find("?>", open);
  if (close == std::string_view::npos) return kind;
  const std::string_view decl = head.substr(open, close - open);
  for (size_t at = decl.find("edition"); at != std::string_view::npos; at = decl.find("edition", at + 7)) {
    size_t p = at + 7;
    while (p < decl.size() && decl[p] == ' ') ++p;
    if (p >= decl.size() || decl[p] != '=') continue;
    ++p;
    while (p < decl.size() && decl[p] == ' ') ++p;
    if (p >= decl.size() || (decl[p] != '"' && decl[p] != '\'')) continue;
    const char quote = decl[p++];
    const size_t end = decl.find(quote, p);
    if (end == std::string_view::npos) return kind;
    // A value that is no number counts as the first edition, as the header
    // reader takes it.
    int32_t edition = 0;
    const std::string_view text = decl.substr(p, end - p);
    const auto [last, ec] = std::from_chars(text.data(), text.data() + text.size(), edition);
    return ec == std::errc() && last == text.data() + text.size() ? edition : 1;
  }
  return kind;
}

std::string TFSmartParser::Execute() {
  std::string result;
  if (Broken()) return result;
  int32_t pos = 0;
  try {
    if (InitBlockRead() && FBuffMan && FBuffMan->BuffStat() == fbsOpen && FFileIndexBM >= 0 &&
        FFileIndexBM < FBuffMan->FileInfos.Count()) {
      const int64_t size = FBuffMan->FileInfos.Items[static_cast<size_t>(FFileIndexBM)]->FileSize;
      while (FFileOffset < size) {
        WaitWhilePaused();
        int32_t bom = 0;
        const char* block = GetDataBlock(bom, FDecodeLimit);
        pos = 0;
        FParseLimit = FAtFileEnd ? FBuffLen : FBuffLen - kLookAhead;
        const int64_t blockOffs = FFileOffset + bom;
        // The first row starts behind the byte-order mark.
        if (FFileOffset == 0 && FormatFile == ffTXT) RecTXT.FRecOffset = blockOffs;
        bool skip = false;
        try {
          ExecuteBlockByFormat(block, FBuffLen, pos, blockOffs);
        } catch (const EExceptionSkipBlock& e) {
          result = e.what();
          skip = true;
        }
        ShowProgress(FFileOffset);
        // The bytes the parse consumed, in the file's encoding.
        FFileOffset = PosOffset(blockOffs, pos);
        if (skip || FStopRead || Broken() || RowLimitReached()) break;
      }
      if (FFileOffset >= size) {
        // The end of the file: what is still open closes, the end checks run.
        FParseLimit = 0;
        if (FormatFile == ffTXT) TXTCloseAtEnd(FFileOffset, 0);
        if (FormatFile == ffXML && RecXML) RecXML->ExecuteEndOfFileTable(FRowNumber);
        ExecuteEnd();
        ShowFinalProgress();
        if (FDataSetKO) FDataSetKO->AddProcessedFileSize(size);
      }
    }
  } catch (...) {
    RaiseWrapped(StrFormat("Ошибка парсинга файла \"%s\" размером %lld (размером блока %d и текущей позицией %d) в "
                           "TFSmartParser.Execute().",
                           FileName().c_str(), static_cast<long long>(FBuffMan ? FBuffMan->FileInfos.GetAllFilSize() : 0),
                           FBuffLen, pos));
  }
  return result;
}

bool TFSmartParser::ExecuteBlock(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs,
                                 bool IsLastBlock) {
  if (!InitBlockRead()) return false;
  FBuffStr = BuffStr;
  FBuffLen = FBuffLenNativ = BuffLen;
  FConverted = false;
  FParseLimit = BuffLen;
  FAtFileEnd = IsLastBlock;
  if (FBlockDscr) {
    FBlockDscr->RejectedRows.clear();
    FBlockDscr->Skipped = {};
  }
  bool result = false;
  const enumFormatFile fmt = FBlockDscr ? FBlockDscr->FileFmt() : FormatFile;
  if (fmt == ffDBF || fmt == ffXML) {
    result = ExecuteBlockByFormat(BuffStr, BuffLen, CurrPos, BuffOffs);
  } else if (FBlockDscr && FBlockDscr->FileInfo() && FBlockDscr->FileInfo()->FileDataIsEmpty()) {
    if (FLogger && FDataSetKO) {
      const bool esd = FOperation && FOperation->fTypeOperationDataMax() == todESDasESD;
      FLogger->LAgent().AddError_ST(
          {.Writer = FDataSetKO->ServiceTagWriter(),
           .Kind = errXML_SERVICETAG_EMPTYFILE,
           .Level = llDECISION_MAKING,
           .Prefix = empInformation,
           .Critical = true,
           .Part1 = esd ? "Предоставлен «пустой» файл электронного документа (информации)."
                        : "Предоставлен «пустой» файл электронного документа (информации)/ выборки информации "
                          "(набора записей).",
           .RowFromFileStart = true,
           .Position = "%s"});
    }
  } else {
    if (FormatFile == ffTXT && FBlockDscr && FBlockDscr->BlockStartsFromBad) SkipRejectedRecordRest(BuffOffs, CurrPos);
    result = ExecuteBlockByFormat(BuffStr, BuffLen, CurrPos, BuffOffs);
    if (FormatFile == ffTXT) TXTCloseAtEnd(BuffOffs, CurrPos);
  }
  if (result && IsLastBlock) result = ExecuteEnd();
  return result;
}

void TFSmartParser::SkipRejectedRecordRest(int64_t BuffOffs, int32_t& CurrPos) {
  const TRecTXT& r = RecTXT;
  const std::string_view block(FBuffStr + CurrPos, static_cast<size_t>(std::max(FParseLimit - CurrPos, 0)));
  const size_t at = r.FDelimRow.Len > 0 ? block.find(std::string_view(r.FDelimRow.Chars, r.FDelimRow.Len))
                                        : std::string_view::npos;
  CurrPos += at == std::string_view::npos ? static_cast<int32_t>(block.size())
                                          : static_cast<int32_t>(at) + r.FDelimRow.Len;
  // The record keeps its place, so that the records behind it keep their
  // numbers; the save of the block reports it, where the file's rows before
  // the block are known.
  RecordReset();
  RecordPassedOver();
  ++FRowNumber;
  ++FCurRowInSess;
  RecTXT.FRecOffset = PosOffset(BuffOffs, CurrPos);
}

bool TFSmartParser::ExecuteEnd() {
  try {
    switch (FormatFile) {
      case ffTXT:
        return true;
      case ffDBF:
        // A file cut short at a record's boundary (or inside a record) has
        // no end-of-file byte to tell it: the records read are checked
        // against the header's count here.
        if (FRowNumber - 1 < RecDBF.FRecCount) RegisterDBFEarlyEnd();
        if (FRowNumber == RecDBF.FRecCount + 1) FRowNumber = RecDBF.FRecCount;
        return true;
      case ffXML:
        if (RecXML) RecXML->ExecuteEndXML(RowsInSess());
        return true;
      default:
        return false;
    }
  } catch (...) {
    RaiseWrapped("Ошибка в TFSmartParser.ExecuteEnd");
  }
}

void TFSmartParser::ShowFinalProgress() {
  if (RowsInSess() != 0) return;
  if (FormatFile == ffXML)
    ShowProgress(FFileOffset);
  else if (FormatFile == ffTXT || FormatFile == ffDBF)
    ShowProgress(FFileOffset - 1);
}

// ---- Delimited text ------------------------------------------------------------

namespace {

// Matches c against the delimiter's expected character. On a mismatch the
// longest tail of the partial match that, followed by c, begins the
// delimiter becomes the new partial match (stored holds the value, its last
// character at last). True when the delimiter is complete.
inline bool MatchDelim(TDelimiterTXT& d, char c, const char* stored, int32_t last) {
  if (d.Len == 0) return false;
  if (c == d.Chars[d.Nmb - 1]) {
    if (d.Nmb == d.Len) return true;
    ++d.Nmb;
    return false;
  }
  if (d.Nmb == 1) return false;
  for (int32_t k = d.Nmb - 1; k >= 1; --k) {
    if (d.Chars[k - 1] != c) continue;
    if (k == 1 || std::memcmp(stored + last - (k - 2), d.Chars, static_cast<size_t>(k - 1)) == 0) {
      d.Nmb = k + 1;
      return false;
    }
  }
  d.Nmb = 1;
  return false;
}

// The blanks before a delimited value and the length of its data, as
// its report has them: blanks are measured, not removed.
struct TTXTBlanks {
  int32_t Left = 0, Real = 0;
};
inline TTXTBlanks MeasureTXTBlanks(const char* Value, int32_t Len, bool TrimLeft, bool TrimRight) {
  TTXTBlanks b;
  if (Len <= 0) return b;
  int32_t first = 0;
  if (TrimLeft)
    while (first < Len && Value[first] == ' ') ++first;
  if (first < Len) {
    int32_t lastNb = Len - 1;
    if (TrimRight)
      while (lastNb > first && Value[lastNb] == ' ') --lastNb;
    b.Left = first;
    b.Real = lastNb - first + 1;
  }
  return b;
}

}  // namespace

inline void TFSmartParser::TXTFieldReset() {
  TRecTXT& r = RecTXT;
  r.FFieldChPos = -1;
  r.FDelimFld.Nmb = r.FDelimRow.Nmb = 1;
  r.FOnlyBlanks = true;
  r.FQuoteCount = 0;
}

inline bool TFSmartParser::TXTFieldRef(const char* Value, int32_t Len, TFieldRef& Ref) {
  TRecTXT& r = RecTXT;
  ++r.FFldNumber;
  const TTXTBlanks blanks = MeasureTXTBlanks(Value, Len, FTrimLeft, FTrimRight);
  int32_t no = r.FFldNumber;
  if (!fIndexFieldList.empty()) [[unlikely]] {
    if (no > fCountField || no > static_cast<int32_t>(fIndexFieldList.size())) return false;
    const TIndexField& f = fIndexFieldList[static_cast<size_t>(no - 1)];
    if (f.NotUsed) return false;
    no = f.NumPosInMeta + 1;
  }
  Ref = {Value, no, Len, blanks.Left, blanks.Real};
  return true;
}

inline void TFSmartParser::TXTReportField(const char* Value, int32_t Len) {
  TFieldRef f;
  if (TXTFieldRef(Value, Len, f)) NewField(f.FieldNo, f.Value, f.Len, f.TrimLeftPos, f.RealLen);
}

void TFSmartParser::TXTFlushEmptyRows() {
  TRecTXT& r = RecTXT;
  for (int32_t i = 0; i < r.FPendingEmptyRows; ++i) {
    r.FFldNumber = 0;
    TXTReportField("", 0);  // the value being read stays in the field buffer
    NewRecord(FRowNumber, r.FFldNumber, r.FPendingEmptyOffset + static_cast<int64_t>(i) * r.FDelimRow.Len);
    FRowNumberCorr = FRowNumber;
    ++FRowNumber;
    ++FCurRowInSess;
  }
  r.FPendingEmptyRows = 0;
  r.FFldNumber = 0;
}

inline void TFSmartParser::TXTFieldEnd() {
  TRecTXT& r = RecTXT;
  if (r.FPendingEmptyRows > 0) {
    const int32_t fld = r.FFldNumber;
    TXTFlushEmptyRows();
    r.FFldNumber = fld;
  }
  TXTReportField(FBuffFld.data(), r.FFieldChPos + 1);
  r.FQuoteCount = 0;
}

// From the start of a field: every field that lies whole in the block up to
// its one-byte field delimiter or its row delimiter (with data before it) is
// reported straight from the block, a record's fields in one NewFields call.
// Stops at the start of the first field that needs the general way (a quote,
// another stop byte, the parse limit, a value too long, an empty line);
// true when the reading stops (a break, the row limit).
bool TFSmartParser::TXTWholeFields(const char* BuffStr, int32_t& CurrPos, int64_t BuffOffs, TStopBits& Bits) {
  TRecTXT& r = RecTXT;
  // The scan state, the field count and the queue's fill stay in locals
  // that nothing outside this function sees (the stores into the queue could
  // otherwise alias them); they go back to the parser before anything is
  // reported. What the general way keeps per field (the record-start flag)
  // is set once, when the walk stops. The fields up to a field delimiter
  // take the inner loop; a row delimiter, or anything else, the outer one.
  TStopBits bits = Bits;
  const char fld = static_cast<char>(FTXTFldCH);
  const int32_t limit = FParseLimit;
  TFieldRef* const queue = FFieldQueue.data();
  TFieldRef* const queueEnd = queue + kFieldQueue;
  TFieldRef* q = queue;
  int32_t fldNo = r.FFldNumber;
  int32_t recFirst = fldNo;  // the record's fields taken before this walk
  // Empty rows waiting for data: the first field goes through
  // TXTWholeFieldSlow. A header's field list renumbers the fields and
  // leaves some out, as TXTFieldRef does.
  const TIndexField* const map = fIndexFieldList.data();
  const bool mapped = !fIndexFieldList.empty();
  // A list that keeps the fields in place only ends them: one compare.
  const bool remapped = mapped && !fIndexFieldsInPlace;
  const int32_t mapCount =
      mapped ? std::min(fCountField, static_cast<int32_t>(fIndexFieldList.size())) : INT32_MAX;
  const bool trimLeft = FTrimLeft, trimRight = FTrimRight;
  bool slow = r.FPendingEmptyRows > 0;
  int32_t pos = CurrPos;
  bool stopped = false;
  // A field from the block, measured as TXTFieldRef measures it; a value
  // with no blank at either end is all data. In line at both places: called,
  // it would keep the walk's state in memory instead of in registers.
  auto take = [&](const char* v, int32_t n) __attribute__((always_inline)) {
    if (slow) [[unlikely]] {
      q = TXTWholeFieldSlow(v, n, q, fldNo);
      fldNo = r.FFldNumber;
      slow = false;
      return;
    }
    int32_t no = ++fldNo;
    if (no > mapCount) [[unlikely]]
      return;
    if (remapped) [[unlikely]] {
      const TIndexField& f = map[no - 1];
      if (f.NotUsed) return;
      no = f.NumPosInMeta + 1;
    }
    q->Value = v;
    q->FieldNo = no;
    q->Len = n;
    if (n == 0 || v[0] == ' ' || v[n - 1] == ' ') [[unlikely]] {
      const TTXTBlanks blanks = MeasureTXTBlanks(v, n, trimLeft, trimRight);
      q->TrimLeftPos = blanks.Left;
      q->RealLen = blanks.Real;
    } else {
      // No blank at either end: all of it is data.
      q->TrimLeftPos = 0;
      q->RealLen = n;
    }
    ++q;
  };
  bits.Seek(pos);
  for (;;) {
    int32_t at;
    for (;;) {
      at = bits.Take(limit);
      if (at >= limit || BuffStr[at] != fld) break;
      const int32_t n = at - pos;
      if (n > kFieldBuffSize) [[unlikely]] {
        bits.Untake(at);
        at = limit;
        break;
      }
      take(BuffStr + pos, n);
      pos = at + 1;
      if (q == queueEnd) [[unlikely]] {
        r.FFldNumber = fldNo;
        q = queue;
        NewFields(queue, kFieldQueue);
      }
    }
    if (at >= limit) break;
    // A whole row delimiter after data (an empty line and a value near the
    // size limit take the general way).
    const int32_t n = at - pos;
    const int32_t rowLen = r.FDelimRow.Len;
    const char* const row = r.FDelimRow.Chars;
    if (!FTXTRowFast || (fldNo == 0 && n == 0) || at + rowLen > limit || n + rowLen > kFieldBuffSize ||
        (rowLen == 2 ? BuffStr[at] != row[0] || BuffStr[at + 1] != row[1]
                     : std::memcmp(BuffStr + at, row, static_cast<size_t>(rowLen)) != 0)) {
      bits.Untake(at);
      break;
    }
    take(BuffStr + pos, n);
    CurrPos = pos = at + rowLen;
    bits.Seek(pos);
    r.FFldNumber = fldNo;
    if (q != queue) {
      const int32_t k = static_cast<int32_t>(q - queue);
      q = queue;
      NewFields(queue, k);
    }
    FCurrCH = BuffStr[pos - 1];
    r.FNewRecordCall = false;
    TXTRowEnd(BuffOffs, pos);
    fldNo = recFirst = 0;
    WaitWhilePaused();
    if (Broken() || RowLimitReached()) {
      stopped = true;
      break;
    }
  }
  CurrPos = pos;
  r.FFldNumber = fldNo;
  if (q != queue) NewFields(queue, static_cast<int32_t>(q - queue));
  if (fldNo != recFirst) r.FNewRecordCall = false;
  if (pos > 0) FCurrCH = BuffStr[pos - 1];
  Bits = bits;
  return stopped;
}

TFieldRef* TFSmartParser::TXTWholeFieldSlow(const char* Value, int32_t Len, TFieldRef* Next, int32_t FldNo) {
  TRecTXT& r = RecTXT;
  if (r.FPendingEmptyRows > 0) {
    // Empty rows before data: reported before its first field (the queue
    // is empty until then).
    r.FFldNumber = FldNo;
    TXTFlushEmptyRows();
  }
  r.FFldNumber = FldNo;
  TFieldRef f;
  if (TXTFieldRef(Value, Len, f)) *Next++ = f;
  return Next;
}

inline void TFSmartParser::TXTRowEnd(int64_t BuffOffs, int32_t Pos) {
  TRecTXT& r = RecTXT;
  NewRecord(FRowNumber, r.FFldNumber, r.FRecOffset);
  FRowNumberCorr = FRowNumber;
  ++FRowNumber;
  ++FCurRowInSess;
  r.FNewRecordCall = true;
  r.FQuoted = false;
  TXTFieldReset();
  r.FFldNumber = 0;
  r.FRecOffset = PosOffset(BuffOffs, Pos);
}

void TFSmartParser::TXTCloseAtEnd(int64_t BuffOffs, int32_t Pos) {
  TRecTXT& r = RecTXT;
  if (r.FFldNumber > 0 || r.FFieldChPos >= 0) {
    // A last row without its delimiter; a partial delimiter match left in
    // the value is data.
    TXTFieldEnd();
    TXTRowEnd(BuffOffs, Pos);
  }
  // Empty lines at the very end of the data give no rows; a worker block that
  // is not the file's last holds whole rows, its empty lines included.
  if (FAtFileEnd)
    r.FPendingEmptyRows = 0;
  else
    TXTFlushEmptyRows();
  r.FQuoted = false;
}

bool TFSmartParser::ExecuteBlockTXTDirt(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs) {
  TRecTXT& r = RecTXT;
  char* buf = FBuffFld.data();
  const char* const bufEnd = buf + FBuffFld.size();
  const TPlainScan scan(FTXTStops);
  TStopBits bits(FTXTStops, BuffStr, BuffLen);
  try {
    while (CurrPos < FParseLimit) {
      if (!r.FQuoted && r.FDelimFld.Nmb == 1 && r.FDelimRow.Nmb == 1) {
        // Runs of plain bytes go into the value at once, and a one-byte field
        // delimiter that is not the quote ends the value without the general
        // matching below. Stops at any other stop byte or a full value.
        int32_t len = r.FFieldChPos + 1;  // bytes in the value
        for (;;) {
          if (len == 0 && FTXTFldCH >= 0 && FFieldRuns) {
            if (TXTWholeFields(BuffStr, CurrPos, BuffOffs, bits)) return true;
            if (CurrPos >= FParseLimit) break;
          }
          const int32_t start = CurrPos;
          const int32_t stop = std::min(FParseLimit, start + (kFieldBuffSize - len));
          const int32_t at = scan.Copy(BuffStr, start, stop, BuffLen, buf + len, bufEnd);
          if (at > start) {
            if (r.FOnlyBlanks)
              for (int32_t i = start; i < at && r.FOnlyBlanks; ++i) r.FOnlyBlanks = BuffStr[i] == ' ';
            len += at - start;
            r.FNewRecordCall = false;
            FCurrCH = BuffStr[at - 1];
          }
          CurrPos = at;
          if (at >= FParseLimit) break;
          if (static_cast<unsigned char>(BuffStr[at]) == FTXTFldCH) {
            FCurrCH = BuffStr[at];
            CurrPos = at + 1;
            r.FNewRecordCall = false;
            r.FFieldChPos = len - 1;
            TXTFieldEnd();
            TXTFieldReset();
            len = 0;
            continue;
          }
          // A whole row delimiter after data (an empty line and a value near
          // the size limit take the general way).
          const int32_t rowLen = r.FDelimRow.Len;
          if (!FTXTRowFast || (r.FFldNumber == 0 && len == 0) || at + rowLen > FParseLimit ||
              len + rowLen > kFieldBuffSize || std::memcmp(BuffStr + at, r.FDelimRow.Chars, static_cast<size_t>(rowLen)))
            break;
          CurrPos = at + rowLen;
          FCurrCH = BuffStr[CurrPos - 1];
          r.FNewRecordCall = false;
          r.FFieldChPos = len - 1;
          TXTFieldEnd();
          TXTRowEnd(BuffOffs, CurrPos);
          len = 0;
          WaitWhilePaused();
          if (Broken() || RowLimitReached()) return true;
        }
        r.FFieldChPos = len - 1;
        if (CurrPos >= FParseLimit) break;
      }
      r.FNewRecordCall = false;
      const char c = BuffStr[CurrPos++];
      FCurrCH = c;
      if (FQuoteCH != 0 && c == FQuoteCH) {
        ++r.FQuoteCount;
        if (!r.FQuoted) {
          if (r.FOnlyBlanks && r.FQuoteCount == 1) r.FQuoted = true;
        } else if (r.FQuoteCount % 2 == 0) {
          const char next = CurrPos < BuffLen ? BuffStr[CurrPos] : 0;
          if (next != FQuoteCH) r.FQuoted = false;
        }
      }
      if (!r.FQuoted) {
        if (MatchDelim(r.FDelimFld, c, buf, r.FFieldChPos)) {
          r.FFieldChPos -= r.FDelimFld.Len - 1;
          TXTFieldEnd();
          TXTFieldReset();
          continue;
        }
        if (MatchDelim(r.FDelimRow, c, buf, r.FFieldChPos)) {
          r.FFieldChPos -= r.FDelimRow.Len - 1;
          if (r.FFldNumber == 0 && r.FFieldChPos < 0) {
            // An empty line: reported when data follows it.
            if (r.FPendingEmptyRows++ == 0) r.FPendingEmptyOffset = r.FRecOffset;
            TXTFieldReset();
            r.FNewRecordCall = true;
            r.FRecOffset = PosOffset(BuffOffs, CurrPos);
            continue;
          }
          TXTFieldEnd();
          TXTRowEnd(BuffOffs, CurrPos);
          WaitWhilePaused();
          if (Broken() || RowLimitReached()) return true;
          continue;
        }
      }
      if (r.FFieldChPos + 1 >= kFieldBuffSize) {
        RecordReset();
        throw EExceptionSkipBlock(StrFormat(
            "Превышен допустимый размер строкового фрагмента (%d). Проверьте разделители.", kFieldBuffSize));
      }
      buf[++r.FFieldChPos] = c;
      if (c != ' ') r.FOnlyBlanks = false;
    }
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (...) {
    const std::string row = StrFormat("\r\n Строка %lld", static_cast<long long>(FRowNumber));
    try {
      RaiseWrapped("Сбой парсинга TXT-блока в TFSmartParser.ExecuteBlockTXTDirt().");
    } catch (const Exception& e) {
      if (e.IsCritical()) throw;
      throw Exception(e.what() + row);
    }
  }
  return true;
}

// ---- DBF -----------------------------------------------------------------------

namespace {

// The index of the last byte from First to Len - 1 that is not a blank, or
// First - 1; padded DBF values end in long runs of blanks, taken eight at a
// time.
inline int32_t LastNonBlank(const char* v, int32_t First, int32_t Len) {
  constexpr uint64_t kBlanks = 0x2020202020202020ULL;
  int32_t last = Len - 1;
  while (last - 7 >= First) {
    uint64_t w;
    std::memcpy(&w, v + last - 7, sizeof w);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);  // the last byte highest
    w ^= kBlanks;  // a byte that is not a blank is not zero
    if (w != 0) return last - 7 + (63 - __builtin_clzll(w)) / 8;
    last -= 8;
  }
  while (last >= First && v[last] == ' ') --last;
  return last;
}

// The longest record the run course takes (a record is at most 64 KB as
// its header writes it; longer ones are cut byte by byte).
constexpr int64_t kMaxRunRecord = 1 << 20;

// The bits of the bytes of a record that are not blanks, 64 a word, the
// first byte lowest; the words behind the record are zero. Groups of 64
// bytes are compared at once where the block's memory (MemAvail bytes from
// p) holds them; bits of bytes behind the record are cleared.
inline void MapDBFNonBlanks(const char* p, int32_t Len, int32_t MemAvail, uint64_t* Out, int32_t Words) {
  int32_t w = 0;
  for (int32_t i = 0; i < Len; i += 64, ++w) {
    uint64_t bits = 0;
#if defined(__SSE2__)
    if (i + 64 <= MemAvail) {
      const __m128i blank = _mm_set1_epi8(' ');
      for (int k = 0; k < 4; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 16 * k));
        bits |= static_cast<uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, blank)))) << (16 * k);
      }
      bits = ~bits;
      if (Len - i < 64) bits &= (uint64_t{1} << (Len - i)) - 1;
      Out[w] = bits;
      continue;
    }
#endif
    const int32_t n = std::min(64, Len - i);
    for (int32_t k = 0; k < n; ++k)
      if (p[i + k] != ' ') bits |= uint64_t{1} << k;
    Out[w] = bits;
  }
  // One or two words follow the record's (stored one by one: a loop here
  // would become a library call per record).
  if (w < Words) Out[w++] = 0;
  if (w < Words) Out[w] = 0;
}

// The non-blank bits of N (at most 64) bytes from Off, the first lowest.
inline uint64_t DBFNonBlankRun(const uint64_t* Map, int32_t Off, int32_t N) {
  const int32_t wi = Off >> 6, sh = Off & 63;
  // The second word's share: none when the run starts on a word (a shift
  // by 64 would be undefined, so it goes in two steps).
  const uint64_t w = (Map[wi] >> sh) | ((Map[wi + 1] << 1) << (63 - sh));
  const uint64_t mask = ((uint64_t{1} << (N & 63)) - 1) | (uint64_t{0} - static_cast<uint64_t>(N >> 6));
  return w & mask;
}

// The first and the last byte of a field that are not blanks (from the
// field's start); false when it is all blanks.
inline bool DBFFieldData(const uint64_t* Map, int32_t Off, int32_t N, int32_t& First, int32_t& Last) {
  if (N <= 64) [[likely]] {
    const uint64_t w = DBFNonBlankRun(Map, Off, N);
    if (w == 0) return false;
    First = __builtin_ctzll(w);
    Last = 63 - __builtin_clzll(w);
    return true;
  }
  int32_t c = 0;
  for (; c < N; c += 64) {
    const uint64_t w = DBFNonBlankRun(Map, Off + c, std::min(64, N - c));
    if (w != 0) {
      First = c + __builtin_ctzll(w);
      break;
    }
  }
  if (c >= N) return false;
  for (int32_t e = (N - 1) / 64 * 64;; e -= 64) {
    const uint64_t w = DBFNonBlankRun(Map, Off + e, std::min(64, N - e));
    if (w != 0) {
      Last = e + 63 - __builtin_clzll(w);
      return true;
    }
  }
}

}  // namespace

bool TFSmartParser::ExecuteBlockDBFDirt(const char* BuffStr, int32_t BuffLen, int32_t& CurrPos, int64_t BuffOffs) {
  TRecDBF& r = RecDBF;
  try {
    if (!FDataSetKO || FDataSetKO->DBFFieldCount() <= 0) throw Exception("Не задан список полей 'dbf'-файла.");
    const int32_t fieldCount = FDataSetKO->DBFFieldCount();
    // The field widths, asked once a block; a negative width reads nothing.
    FDBFFieldLens.resize(static_cast<size_t>(fieldCount));
    int64_t liveLen = 1;  // the bytes of a live record: its mark and its fields
    for (int32_t i = 0; i < fieldCount; ++i) {
      FDBFFieldLens[static_cast<size_t>(i)] = std::max(0, FDataSetKO->DBFFieldLen(i));
      liveLen += FDBFFieldLens[static_cast<size_t>(i)];
    }
    const int32_t* lens = FDBFFieldLens.data();
    // Whole records go the run course unless a field is too wide for the
    // field buffer: the byte walk raises its overflow where it meets it.
    bool runs = FFieldRuns && liveLen <= kMaxRunRecord;
    for (int32_t i = 0; i < fieldCount; ++i)
      if (lens[i] > TFSmartParserBuff::kCapacity - 1) runs = false;
    const int32_t mapWords = runs ? static_cast<int32_t>(liveLen - 1) / 64 + 2 : 0;
    if (runs) {
      FDBFRecord.resize(static_cast<size_t>(fieldCount));
      FDBFCuts.resize(static_cast<size_t>(fieldCount));
      int32_t off = 0;
      for (int32_t i = 0; i < fieldCount; ++i) {
        const int32_t n = lens[i];
        FDBFRecord[static_cast<size_t>(i)].FieldNo = i + 1;
        FDBFRecord[static_cast<size_t>(i)].Len = n;
        FDBFCuts[static_cast<size_t>(i)] = {
            n <= 64 ? ((uint64_t{1} << (n & 63)) - 1) | (uint64_t{0} - static_cast<uint64_t>(n >> 6)) : 0,
            off >> 6, off & 63, off};
        off += n;
      }
      FDBFNonBlank.resize(static_cast<size_t>(mapWords));
    }
    auto reportField = [&](int32_t fieldNo, const char* v) {
      // Blanks around the value are measured, not removed.
      const int32_t n = r.FCharNum;
      int32_t first = 0;
      if (FTrimLeft)
        while (first < n && v[first] == ' ') ++first;
      const int32_t last = LastNonBlank(v, first, n);
      if (first >= n || last < first) {
        r.FTrimLeftFPos = 0;
        r.fRealLength = 0;
      } else {
        r.FTrimLeftFPos = FTrimLeft ? first : 0;
        r.fRealLength = FTrimLeft ? last - first + 1 : last + 1;
      }
      const int32_t real = FTrimRight ? r.fRealLength : r.FCharNum - r.FTrimLeftFPos;
      NewField(fieldNo, v, r.FCharNum, r.FTrimLeftFPos, real);
    };
    // A field of no width needs no byte: one that closes the record at the
    // end of the data is still read, or the record would be lost.
    auto closesWithoutBytes = [&] {
      if (r.FState == 1) return r.FFldNumber < fieldCount && lens[r.FFldNumber] <= r.FCharNum;
      return r.FState == 2 && r.FFldNumber + 1 < fieldCount && lens[r.FFldNumber + 1] == 0;
    };
    while (CurrPos < FParseLimit || closesWithoutBytes()) {
      if (r.FSkip > 0) {
        // The rest of a deleted record, possibly over several reads.
        const int32_t take = std::min(r.FSkip, FParseLimit - CurrPos);
        CurrPos += take;
        r.FSkip -= take;
        continue;
      }
      if (runs && r.FState == 0 && BuffStr[CurrPos] == ' ' && liveLen <= FParseLimit - CurrPos) {
        // A whole live record in this read: its fields cut by the widths
        // and measured from one map of its blanks, handed out in one call
        // straight from the block. The parser's per-field state is that of
        // the record's last field, as the byte walk leaves it.
        r.FRecOffset = PosOffset(BuffOffs, CurrPos);
        const char* const rec = BuffStr + CurrPos + 1;
        uint64_t* const map = FDBFNonBlank.data();
        MapDBFNonBlanks(rec, static_cast<int32_t>(liveLen - 1), BuffLen - CurrPos - 1, map, mapWords);
        TFieldRef* const out = FDBFRecord.data();
        const TDBFFieldCut* const cuts = FDBFCuts.data();
        const bool trimLeft = FTrimLeft, trimRight = FTrimRight;
        int32_t tl = 0, rl = 0;
        for (int32_t f = 0; f < fieldCount; ++f) {
          const TDBFFieldCut& c = cuts[f];
          const int32_t n = lens[f];
          // The second word's share goes in two shifts: none when the field
          // starts on a word (a shift by 64 would be undefined).
          const uint64_t w =
              ((map[c.Word] >> c.Shift) | ((map[c.Word + 1] << 1) << (63 - c.Shift))) & c.Mask;
          int32_t first = 0, last = 0;
          bool data = w != 0;
          if (data) {
            first = __builtin_ctzll(w);
            last = 63 - __builtin_clzll(w);
          } else if (n > 64) [[unlikely]] {
            data = DBFFieldData(map, c.Off, n, first, last);
          }
          if (data) {
            tl = trimLeft ? first : 0;
            rl = trimLeft ? last - first + 1 : last + 1;
          } else {
            tl = rl = 0;
          }
          out[f].Value = rec + c.Off;
          out[f].TrimLeftPos = tl;
          out[f].RealLen = trimRight ? rl : n - tl;
        }
        CurrPos += static_cast<int32_t>(liveLen);
        FCurrCH = BuffStr[CurrPos - 1];
        r.FFldNumber = fieldCount - 1;
        r.FCharNum = lens[fieldCount - 1];
        r.FTrimLeftFPos = tl;
        r.fRealLength = rl;
        NewFields(out, fieldCount);
      } else {
        if (r.FState == 0) {
          FCurrCH = BuffStr[CurrPos++];
          if (FCurrCH == ' ') {
            r.FRecOffset = PosOffset(BuffOffs, CurrPos - 1);
            r.FCharNum = r.fRealLength = 0;
            FDBFField->Reset();
            r.FTrimLeftFPos = -1;
            r.FFldNumber = 0;
            r.FState = 1;
          } else if (FCurrCH == '*') {
            r.FSkip = std::max(r.FRecLen - 1, 0);
            --r.FRecCount;
          } else {
            const int64_t read = FRowNumber - 1;
            if (FCurrCH == 26 && read >= r.FRecCount) {
              FStopRead = true;
              return true;
            }
            if (FCurrCH == 26) {
              RegisterDBFEarlyEnd();
            } else if (fFLAgent) {
              RegisterDBFBroken(StrFormat("В начале строки обнаружен символ ASCII(%d).",
                                          static_cast<int>(static_cast<unsigned char>(FCurrCH))));
            }
          }
          continue;
        }
        if (r.FState == 2) {
          // The first byte of the next field.
          r.FCharNum = 0;
          FDBFField->Reset();
          ++r.FFldNumber;
          r.FState = 1;
        }
        // The field's bytes, as many as this read holds, at once.
        const int32_t width =
            r.FFldNumber < fieldCount ? lens[r.FFldNumber] : FDataSetKO->DBFFieldLen(r.FFldNumber);
        const int32_t need = width - r.FCharNum;
        const int32_t take = std::max(0, std::min(need, FParseLimit - CurrPos));
        FDBFField->AppendBytes(BuffStr + CurrPos, take);
        CurrPos += take;
        r.FCharNum += take;
        if (take > 0) FCurrCH = BuffStr[CurrPos - 1];
        if (take < need) continue;
        if (r.FFldNumber + 1 < fieldCount) {
          reportField(r.FFldNumber + 1, FDBFField->ResultField());
          r.FState = 2;
          continue;
        }
        reportField(fieldCount, FDBFField->ResultField());
      }
      r.FFldNumber = 0;
      r.FState = 0;
      NewRecord(FRowNumber, fieldCount, r.FRecOffset);
      ++FRowNumber;
      ++FCurRowInSess;
      WaitWhilePaused();
      if (Broken() || RowLimitReached()) return true;
      if (FRowNumber - 1 >= r.FRecCount) {
        // Every stated record is read: what follows is the end-of-file byte.
        FStopRead = true;
        return true;
      }
    }
  } catch (const EExceptionSkipBlock&) {
    RecordReset();
    throw;
  } catch (...) {
    RaiseWrapped("Сбой парсинга DBF-блока в TFSmartParser.ExecuteBlockDBFDirt().");
  }
  return true;
}

void TFSmartParser::RegisterDBFEarlyEnd() {
  TRecDBF& r = RecDBF;
  if (r.FEndReported || !fFLAgent) return;
  r.FEndReported = true;
  // The counts are the file's: the records before this block, the deleted
  // ones included, count as read.
  const int64_t missing = r.FRecCount - (FRowNumber - 1);
  RegisterDBFBroken(StrFormat("Обнаружен неожиданный конец 'dbf'-файла. Прочитано строк %lld из %lld.",
                              static_cast<long long>(r.FRecStated - missing), static_cast<long long>(r.FRecStated)));
}

void TFSmartParser::RegisterDBFBroken(const std::string& Cause) {
  TParserKOFinding f{.Oper = FOperation,
                     .DSKO = FDataSetKO,
                     .Kind = errDBF_READ,
                     .Level = llDECISION_MAKING,
                     .Prefix = empNesootvS,
                     .RowNumber = FRowNumber,
                     .Message = "Нарушена структура предоставленного 'dbf'-файла."};
  fFLAgent->AddError_KO(f);
  f.Level = llDEVELOPER;
  f.ApplyCritical = true;
  f.Message = Cause;
  fFLAgent->AddError_KO(f);
}

}  // namespace zavek
