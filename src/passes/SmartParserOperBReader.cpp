#include "passes/SmartParserOperBReader.h"

#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEFieldLinks.h"

namespace zavek {

namespace {
constexpr int32_t kBRecordDecodePiece = 4096;
}  // namespace

TFSmartParserOperBReader::TFSmartParserOperBReader(TMDOMetadata* Metadata) : TFSmartParserDataSetKO(Metadata) {}

TFSmartParserOperBReader::~TFSmartParserOperBReader() {
  // The parser must not keep a reader that goes before it.
  ReleaseReader();
}

void TFSmartParserOperBReader::Init(TMDEOperation* ropi, TMDEDataSetKO* dskoi, int64_t BfSize, IParserAgent* PLAgent) {
  SetRowsInSess(1);
  // A record is short beside the reader's block: a fetch from a file in
  // another encoding decodes a piece of this size, not the block's rest.
  SetDecodeLimit(kBRecordDecodePiece);
  fBfSize = BfSize;
  if (fBM) {
    if (fBM->BuffStat() != fbsOpen && fBM->ReadMode() != fbmReadRundom) fBM->SetReadMode(fbmReadRundom);
    if (BfSize > 0) fBM->SetBuffSize(BfSize);
  }
  TFSmartParserDataSetKO::Init(ropi, dskoi, PLAgent, true);
  dskoi->XMLRecIdRowNumbNL_SetDef();
}

void TFSmartParserOperBReader::BindReader(TFileBufferManager* BM, std::unique_ptr<TFileBufferManager> OwnBM) {
  ReleaseReader();
  fOwnBM = std::move(OwnBM);
  fBM = fOwnBM ? fOwnBM.get() : BM;
  if (!fBM) return;
  // An open reader keeps its mode: the pass switched it before opening.
  if (fBM->BuffStat() != fbsOpen && fBM->ReadMode() != fbmReadRundom) fBM->SetReadMode(fbmReadRundom);
  if (fBfSize > 0) fBM->SetBuffSize(fBfSize);
  OpenBuffMan(fBM);
  SetHdrRowsCntTXT(0);
}

std::string TFSmartParserOperBReader::DataSetId() const {
  const TMDEDataSetKO* ds = DataSetKO();
  return ds && ds->DataSetKO() ? ds->DataSetKO()->Id : std::string();
}

std::string TFSmartParserOperBReader::DataSetName() const {
  const TMDEDataSetKO* ds = DataSetKO();
  return ds && ds->DataSetKO() ? ds->DataSetKO()->Name : std::string();
}

void TFSmartParserOperBReader::ReadRecord(TMDEIndex& BIndex, int64_t Ref1, int64_t Ref2, int64_t Ref3) {
  try {
    if (ArrayLinks.empty()) return;
    TMDEDataSetKO* ds = DataSetKO();
    if (!ds || !fBM) throw Exception("Не определен читатель набора-Б.");
    ds->RowNumber = 0;
    const int32_t fileIndex = static_cast<int32_t>(Ref3);
    if (fileIndex < 0 || fileIndex >= fBM->FileInfos.Count())
      throw Exception(StrFormat("Некорректный индекс файла набора-Б (%d).", fileIndex));
    // The B files of a set may come in different formats.
    const enumFormatFile fmt = fBM->FileInfos.Items[static_cast<size_t>(fileIndex)]->FileExtn;
    // A name without a known extension keeps the format of the set.
    if (fmt != Format() && fmt != ffNONE && fmt != ffUNKNOWN) {
      InitFF(fmt);
      if (fmt == ffTXT) SetHdrRowsCntTXT(0);
    }
    SetFileIndexBM(fileIndex);
    ds->SetFileIndex(fileIndex);
    FFileOffset = Ref1;
    ReadForEncoding();
    FFileOffset = Ref1;
    Execute();
    ++FRowCounter;
    ds->RowNumber = Ref2;
  } catch (...) {
    RaiseWrapped<EZavekException>(
        StrFormat("Ошибка чтения набора-Б \"%s\" по индексу \"%s\".", Cp1251ToUtf8(DataSetId()).c_str(),
                  Cp1251ToUtf8(BIndex.IndexId()).c_str()));
  }
}

void TFSmartParserOperBReader::NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos,
                                        int32_t RealLen) {
  try {
    TMDEDataSetKO* ds = DataSetKO();
    if (!ds || FieldNo > ds->Fields.Count()) return;
    // Only the fields a link of the current record needs.
    TMDEFieldLink* match = nullptr;
    for (TMDEFieldLink* link : ArrayLinks) {
      if (link && link->FieldKO && link->FieldKO->NPP() == FieldNo) {
        link->SetCalcStatus(lcsCalcDone);
        match = link;
        break;
      }
    }
    if (!ArrayLinks.empty() && !match) return;

    const TMDOFileSetting* fs = FileSetting();
    if (fs && fs->FormatDefOn != fdoSetOff) {
      NewFieldByFormatDef(Value, Len, fddDetailed, {fukDSKOFieldData});
      return;
    }
    TMDEField* f = match ? match->FieldKO : ds->Fields.Items(FieldNo - 1);
    if (!f || !f->fFieldKO || !f->FieldUsed.Contains(fukDSKOFieldData)) return;
    int32_t start = 0, len = Len;
    if (Format() == ffDBF) DBFFieldTextBounds(f->fFieldKO->TypeField, start, len, TrimLeftPos, RealLen);
    TakeFieldTexts(*f, Value + start, len, Value + TrimLeftPos, RealLen < 0 ? 0 : RealLen);
    ConvertCurrentField();
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения поля. Строка: %lld", static_cast<long long>(FRowNumber)));
  }
}

// A record's fields at once: one virtual call, each field as NewField takes
// it (the call below is bound at compile time).
void TFSmartParserOperBReader::NewFields(const TFieldRef* Fields, int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) {
    const TFieldRef& r = Fields[i];
    TFSmartParserOperBReader::NewField(r.FieldNo, r.Value, r.Len, r.TrimLeftPos, r.RealLen);
  }
}

}  // namespace zavek
