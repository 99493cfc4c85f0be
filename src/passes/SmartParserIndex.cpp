#include "passes/SmartParserIndex.h"

#include <algorithm>

#include "logging/Logger2.h"
#include "logging/Logger2File.h"
#include "logging/LoggerAgent.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "datafiles/BufferWriter.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/StrFormat.h"
#include "vocabulary/SessionShow.h"
#include "runtime/MDEDataSet.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEIndex.h"
#include "runtime/MDEOperation.h"

namespace zavek {

namespace {

const TMDEField_UsedKindSet kIndexFieldKinds{fukDSKOFieldIndexB};

TBufferWriter* WriterOf(TLogger2File* File) { return File ? File->BuffWrite() : nullptr; }

// A record rejected while the indexes are built stays out of them, and a
// later look-up of its key finds nothing: the finding names the indexes and
// the key values as delivered, so that the user can tell a missing key from
// a rejected one.
std::string LeftOutOfIndexText(TMDEDataSetKO& KO) {
  std::string ids, key;
  if (auto* xs = dynamic_cast<TMDEIndexes*>(KO.Indexes.get()))
    for (int32_t i = 0; i < xs->GetCount(); ++i) {
      if (!xs->Get(i)->NeedCreate) continue;
      if (!ids.empty()) ids += ", ";
      ids += "\"" + Cp1251ToUtf8(xs->Get(i)->IndexId()) + "\"";
    }
  for (const auto& f : KO.Fields) {
    if (!f->fFieldKO || !f->FieldUsed.Contains(fukDSKOFieldIndexB)) continue;
    const TMDODatasetKOField& k = *f->fFieldKO;
    const size_t len = std::min<size_t>(static_cast<size_t>(std::max(k.ValueStrSrcLen, 0)), k.ValueStrSrc.size());
    if (!key.empty()) key += ", ";
    const std::string_view value = len > 0 ? std::string_view(k.ValueStrSrc.data(), len) : std::string_view();
    key += Cp1251ToUtf8(k.Id) + " = \"" + Cp1251ToUtf8(value) + "\"";
  }
  if (ids.empty()) return {};
  return "Запись не включена в индекс " + ids + ", поиск по ключу (" + key + ") ее не найдет.";
}

}  // namespace

void TFSmartParserIndex::Init(TMDEOperation* ropi, IParserAgent* PLAgent) {
  try {
    if (!ropi || ropi->DataSetsKO().Count() == 0) throw Exception("Операция не содержит наборов ПЛ.");
    TFSmartParserDataSetKO::Init(ropi, ropi->DataSetsKO().Items(0), PLAgent, true);
  } catch (...) {
    RaiseWrapped("Сбой подготовки читателя для операции конвертации.");
  }
}

// One field of the indexed set; ByFormatDef as the file setting says, looked
// up once for a whole record by NewFields.
inline void TFSmartParserIndex::IndexField(TMDEDataSetKO& ds, bool ByFormatDef, int32_t FieldNo, const char* Value,
                                           int32_t Len, int32_t TrimLeftPos, int32_t RealLen) {
  if (FieldNo > ds.Fields.Count()) return;
  if (ByFormatDef) [[unlikely]] {
    NewFieldByFormatDef(Value, Len, fddDetailed, kIndexFieldKinds);
    return;
  }
  if (FieldNo < 1 || FieldNo > static_cast<int32_t>(ds.FieldsUsed.size())) return;
  TMDEField* f = ds.FieldsUsed[static_cast<size_t>(FieldNo - 1)];
  if (!f || !f->fFieldKO || !f->FieldUsed.Contains(fukDSKOFieldIndexB)) return;
  int32_t start = 0, len = Len;
  if (Format() == ffDBF) DBFFieldTextBounds(f->fFieldKO->TypeField, start, len, TrimLeftPos, RealLen);
  TakeFieldTexts(*f, Value + start, len, Value + TrimLeftPos, RealLen < 0 ? 0 : RealLen);
  ConvertField();
}

void TFSmartParserIndex::NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos,
                                  int32_t RealLen) {
  const TFieldRef one{Value, FieldNo, Len, TrimLeftPos, RealLen};
  TFSmartParserIndex::NewFields(&one, 1);
}

// A record's fields at once: one call, the set and its file setting looked
// up once, each field as NewField takes it.
void TFSmartParserIndex::NewFields(const TFieldRef* Fields, int32_t Count) {
  try {
    EachRecordField(Fields, Count, [this](TMDEDataSetKO& ds, bool byFormatDef, const TFieldRef& r) {
      IndexField(ds, byFormatDef, r.FieldNo, r.Value, r.Len, r.TrimLeftPos, r.RealLen);
    });
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения поля. Строка: %lld", static_cast<long long>(FRowNumber)));
  }
}

void TFSmartParserIndex::NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) {
  try {
    if (FDSKOI->HasMappedOrCalcFields) {
      ProcessHeaderDataFields();
      ProcessMapNewFields();
    }
    // The block parser reports offsets in the bytes of the file.
    NewRecordProcess_IndexesB(FieldCount, RecOffset);
    TMDEDataSet* d = FOPI->DataSets().Count() > 0 ? FOPI->DataSets().Items(0) : nullptr;
    auto* agent = d ? dynamic_cast<TLoggerAgent*>(d->FLAgent) : nullptr;
    auto* dsi = d ? dynamic_cast<ILoggerDataSet*>(d) : nullptr;
    if (agent && dsi)
      agent->FlushGreyBuffersIfNeed(*dsi, FDSKOI->RowNumber, d->BuffWriteLog, FDSKOI->BuffWriteLogKO,
                                    WriterOf(FDSKOI->BuffWriteLogST));
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой формирования индексов в методе TFSmartParserIndex.NewRecord(). Строка: %lld.",
                           static_cast<long long>(RowNumber)));
  }
}

void TFSmartParserIndex::NewRecordProcess_IndexesB(int32_t FieldCount, int64_t RecordPos) {
  try {
    FDSKOI->RowNumber = FRowNumber;
    if (FOPI->DataSets().Count() == 0) throw Exception("Операция не содержит наборов данных.");
    TMDEDataSet& d = *FOPI->DataSets().Items(0);
    d.RowErrorNumbCurr = 0;
    d.SetRowState(FOPI->RowStateDSKO());

    const TMDOFileSetting* fs = FileSetting();
    const bool byDelimiters = !fs || fs->FormatDefOn == fdoSetOff;
    if (Format() == ffTXT && byDelimiters &&
        FieldCount + FDSKOI->VirtualFieldsCount() != FDSKOI->Fields.Count()) {
      AddKO(errDSKO_RECORD_FORMAT_TXT_FIELDS_COUNT, llDECISION_MAKING, empNesootvS, true, "",
            std::to_string(FieldCount), std::to_string(FDSKOI->Fields.Count()));
      // The agent has rejected the record when the kind's criticality says so.
      d.SetRowState(FOPI->RowStateDSKO());
    }
    if (d.RowState() == rsNoValid || d.RowState() == rsSkipSaving)
      AddKO(errDSKO_RECORD_IS_NOT_VALID, llDECISION_MAKING, empZakluch, true, LeftOutOfIndexText(*FDSKOI));
    ++d.RowCount;
    if (d.RowState() == rsCorrect)
      if (auto* idx = dynamic_cast<TMDEIndexes*>(FDSKOI->Indexes.get()))
        idx->IndexesMakeKO(RecordPos, FDSKOI->RowNumber, FDSKOI->FileIndex());

    for (const auto& f : FDSKOI->Fields)
      if (f->FieldUsed.Contains(fukDSKOFieldIndexB)) f->InitAfterRow_KO();
    d.SetRowState(rsCorrect);
    FOPI->SetRowStateDSKO(rsCorrect);

    // The logger's bookkeeping of the record: a KO log that grew shows the
    // record, and every log fixes where the next record starts.
    auto* agent = dynamic_cast<TLoggerAgent*>(d.FLAgent);
    for (const auto& k : FOPI->DataSetsKO()) {
      TBufferWriter* ko = k->BuffWriteLogKO;
      TBufferWriter* st = WriterOf(k->BuffWriteLogST);
      if (ko && agent && ko->FPosition != ko->FPositionBlockPrev) agent->KORowShown();
      if (st) st->PositionBlockFix();
      if (ko) ko->PositionBlockFix();
    }
    if (TLogger2* logger = GlobalLogger2(); logger && logger->LAgent && FOPI->StatIndex() >= 0)
      logger->LAgent->StatInfo().Stat02InfoELinkInit(FOPI->StatIndex());
  } catch (...) {
    RaiseWrapped("Сбой процедуры обработки строки набора ПЛ с целью формирования индексов-Б.");
  }
}

void TFSmartParserIndex::ShowProgress(int64_t FileOffset) {
  if (TLogger2* logger = GlobalLogger2(); logger && logger->LAgent) logger->AgentGetInfo(*logger->LAgent, true);
  if (SessionShow && BuffMan() && FileIndexBM() >= 0 && FileIndexBM() < BuffMan()->FileInfos.Count())
    SessionShow->SetFileProgress(BuffMan()->FileInfos.Items[static_cast<size_t>(FileIndexBM())]->FileSize,
                                 FileOffset, 0, 0);
}

}  // namespace zavek
