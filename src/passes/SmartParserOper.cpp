#include "passes/SmartParserOper.h"

#include <typeinfo>

#include "logging/Logger2.h"
#include "logging/LoggerAgent.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexes.h"
#include "metadata/model/MDOMetadata.h"
#include "parsing/ControlTag.h"
#include "passes/FieldConvertHead.h"
#include "datafiles/BufferLibrary.h"
#include "passes/FileBufferManagersWork.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "vocabulary/SessionShow.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEFieldLinks.h"
#include "runtime/MDEOperation.h"
#include "index/IndexesManager.h"

namespace zavek {

namespace {

const TMDEField_UsedKindSet kOperFieldKinds{fukDSKOFieldData, fukDSKOFieldIndexA};

TMDEIndexes* RunIndexes(const TMDEDataSetKO& DSKOI) { return dynamic_cast<TMDEIndexes*>(DSKOI.Indexes.get()); }

std::string SetId(const TMDEDataSetKO& DSKOI) {
  return DSKOI.DataSetKO() ? Cp1251ToUtf8(DSKOI.DataSetKO()->Id) : std::string();
}

}  // namespace

TFSmartParserOper::TFSmartParserOper(TMDOMetadata* Metadata)
    : TFSmartParserDataSetKO(Metadata), Pool(&FileBufferManagers()) {}

TFSmartParserOper::~TFSmartParserOper() {
  BReadersFree();
  // A reader the pass created and did not free stays in the pool, which
  // frees it at its Reset; the parser only forgets it.
  ReleaseReader();
}

bool TFSmartParserOper::ExistsIndexB(const TMDEDataSetKO& DSKOI) {
  const TMDEIndexes* idx = RunIndexes(DSKOI);
  if (!idx) return false;
  for (const auto& x : idx->Items)
    if (x->StateUsing() & isuIndexB) return true;
  return false;
}

// ---- Preparation ------------------------------------------------------------------------

namespace {

// A file the visor unpacks before reading: one the archive manager holds,
// or an archive member (a carrier's packed file) that is not on disk as it
// stands. Such files have no buffer manager of their own: they are read one
// after the other as the visor unpacks them.
bool ReadFromArchive(const TMDEFileAttributes& A) {
  return A.UseArchExtrsManager || (!A.ArchFileName.empty() && !IsExistingFile(A.FullName()));
}

}  // namespace

void TFSmartParserOper::OperPrep() {
  try {
    if (!FOPI || !FDSKOI) throw Exception("Парсер не инициализирован.");
    fSequenceMode = false;
    if (FMetadata) {
      TMDOSessionParams& sp = FMetadata->SessionParams();
      if (sp.FileProcessingMode != fpmSequence)
        for (int32_t i = 0; i < FDSKOI->Files.Count(); ++i)
          if (const TMDEFileAttributes* a = FDSKOI->Files[i]->Attrs(); a && ReadFromArchive(*a))
            sp.FileProcessingMode = fpmSequence;
      fSequenceMode = sp.FileProcessingMode == fpmSequence;
    }
    BReadersPrep();
    BuffManPrep();

    fDrivingReader = Pool->ItemByFiles(FDSKOI->Files.FileOSNamesAsStr());
    for (const auto& info : FBReaders) {
      TMDEDataSetKO* bSet = info->IndexInfo->PDataSetKOInfo ? info->IndexInfo->PDataSetKOInfo : info->DSKOI;
      info->Reader->Init(FOPI, bSet, 0, fFLAgent);
      TFileBufferManager* bm = Pool->ItemByFiles(info->DSKOI->Files.FileOSNamesAsStr());
      if (!bm) throw Exception(StrFormat("Не найден BM для файлов набора \"%s\".", SetId(*info->DSKOI).c_str()));
      // A B-reader reads through a reader of its own, in a worker and in
      // the single-threaded run alike: a reader serves one thread, replacing
      // a block unmaps it under whoever else reads there, and the pooled
      // reader of the driving set's files (the same one where a B set reads
      // those files) is closed after each file of a sequential pass.
      std::unique_ptr<TFileBufferManager> own = NewFileBufferManager(bm->FileInfos.GetAsString(), fbomRead);
      own->LogMsgAdd = ProgramLogMsgAdd;
      own->SetReadMode(fbmReadRundom);
      if (bm->BuffSize() > 0) own->SetBuffSize(bm->BuffSize());
      own->Open();
      BuffCap.Apply(*own);
      info->Reader->BindReader(nullptr, std::move(own));
      info->ReadsDrivingFiles = bm == fDrivingReader;
      // A tree another worker opened has its cap already and may be read
      // by that worker now.
      PIndexManHndl hndl = info->IndexInfo->IndexManHndl;
      const bool wasOpen = hndl && hndl->IndexBT && hndl->IndexBT->BTMode() != btmClose;
      IndexesManager().Open(hndl, 0);
      if (!wasOpen) BuffCap.Apply(*hndl->IndexBT);
    }

    if (fDrivingReader)
      OpenBuffMan(fDrivingReader);
    else if (!fSequenceMode)
      throw Exception(StrFormat("Не найден BM для файлов набора \"%s\".", SetId(*FDSKOI).c_str()));
    if (fSequenceMode) {
      SetFileIndexBM(0);
      FDSKOI->SetFileIndex(0);
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки парсера к выполнению.");
  }
}

void TFSmartParserOper::BuffManPrep() {
  try {
    for (const auto& s : FOPI->DataSetsKO()) {
      const std::string names = s->Files.FileOSNamesAsStr();
      if (names.empty()) continue;
      TFileBufferManager* bm = Pool->ItemByFiles(names);
      if (!bm) {
        std::unique_ptr<TFileBufferManager> created = NewFileBufferManager(names, fbomRead);
        created->LogMsgAdd = ProgramLogMsgAdd;
        bm = created.get();
        Pool->ItemAdd(std::move(created));
        FBMS.push_back(bm);
      }
      // B look-ups jump around in the files.
      if (ExistsIndexB(*s) && bm->ReadMode() != fbmReadRundom) bm->SetReadMode(fbmReadRundom);
    }
    for (TFileBufferManager* bm : FBMS) {
      bm->Open();
      BuffCap.Apply(*bm);
    }
  } catch (...) {
    RaiseWrapped("Сбой подготовки BuffMan-ов для файлов операции.");
  }
}

int32_t TFSmartParserOper::BReadersOf(TMDEOperation& Op) {
  int32_t n = 0;
  for (const auto& s : Op.DataSetsKO())
    if (const TMDEIndexes* idx = RunIndexes(*s))
      for (const auto& x : idx->Items)
        if (x->StateUsing() & isuIndexB) ++n;
  return n;
}

int32_t TFSmartParserOper::PoolReadersToAdd(TMDEOperation& Op, const TFileBufferManagersWork& Pool) {
  std::vector<std::string> sets;
  for (const auto& s : Op.DataSetsKO()) sets.push_back(s->Files.FileOSNamesAsStr());
  return Pool.CountMissing(sets);
}

void TFSmartParserOper::BReadersPrep() {
  // Each B index has one B-reader, whatever ran before: a preparation that
  // failed half-way and runs again with the worker's next block would
  // otherwise add a second one beside the first, each holding a reader of
  // its own, while the index reads through the newer one only.
  BReadersFree();
  for (const auto& s : FOPI->DataSetsKO()) {
    TMDEIndexes* idx = RunIndexes(*s);
    if (!idx) continue;
    for (const auto& x : idx->Items)
      if (x->StateUsing() & isuIndexB) BReaderAdd(*s, *x);
  }
}

void TFSmartParserOper::BReaderAdd(TMDEDataSetKO& DSKOI, TMDEIndex& IndexInfo) {
  try {
    auto info = std::make_unique<TFSmartParserOperBReaderInfo>();
    info->Reader = std::make_unique<TFSmartParserOperBReader>(FMetadata);
    info->DSKOI = &DSKOI;
    info->IndexInfo = &IndexInfo;
    IndexInfo.SPJBReader = info->Reader.get();
    FBReaders.push_back(std::move(info));
    if (TMDEDataSetKO* own = IndexInfo.PDataSetKOInfo) {
      own->BuffWriteLogKO = DSKOI.BuffWriteLogKO;
      own->AssignFiles(DSKOI.Files);
    }
    const std::string setId = DSKOI.DataSetKO() ? DSKOI.DataSetKO()->Id : std::string();
    IndexInfo.IndexManHndl = IndexesManager().Find(setId, IndexInfo.IndexId(), &DSKOI.Files);
    if (!IndexInfo.IndexManHndl)
      throw Exception(StrFormat("Требуемый операции индекс не найден. \"%s.%s\".", Cp1251ToUtf8(setId).c_str(),
                                Cp1251ToUtf8(IndexInfo.IndexId()).c_str()));
    if (!IndexInfo.IndexManHndl->IndexCreated)
      throw Exception(StrFormat("Требуемый операции индекс не был корректно завершен. \"%s.%s\".",
                                Cp1251ToUtf8(setId).c_str(), Cp1251ToUtf8(IndexInfo.IndexId()).c_str()));
  } catch (...) {
    RaiseWrapped("Сбой подготовки списка читателей-Б.");
  }
}

void TFSmartParserOper::BReadersFree() {
  while (!FBReaders.empty()) {
    TFSmartParserOperBReaderInfo& info = *FBReaders.back();
    if (info.IndexInfo && info.IndexInfo->SPJBReader == info.Reader.get()) info.IndexInfo->SPJBReader = nullptr;
    info.Reader.reset();
    info.DSKOI = nullptr;
    info.IndexInfo = nullptr;
    FBReaders.pop_back();
  }
}

void TFSmartParserOper::BuffInFree() {
  try {
    // The parser reads through one of them: back to its own first.
    ReleaseReader();
    for (TFileBufferManager* bm : FBMS) Pool->ItemDel(bm).reset();
    FBMS.clear();
  } catch (...) {
    RaiseWrapped("Сбой освобождения файловых буферов в TFSmartParserOper.BuffInFree().");
  }
}

// Closing releases a reader's blocks and files; opening marks it open again
// (a closed reader reads nothing) without mapping anything, so the next
// file's reading maps what it needs anew.
void TFSmartParserOper::FileReadersRelease() {
  if (!fSequenceMode) return;
  try {
    auto release = [](TFileBufferManager& R) {
      R.Close();
      R.Open();
    };
    if (fDrivingReader) release(*fDrivingReader);
    for (const auto& info : FBReaders)
      if (info->ReadsDrivingFiles && info->Reader && info->Reader->Reader()) release(*info->Reader->Reader());
  } catch (...) {
    RaiseWrapped("Сбой освобождения файловых буферов набора после файла.");
  }
}

void TFSmartParserOper::OperReset() {
  try {
    // The B-readers read through the readers freed below.
    BReadersFree();
    fDrivingReader = nullptr;
    BuffInFree();
    Reset();
  } catch (...) {
    RaiseWrapped("Сбой завершения парсера после выполнения.");
  }
}

// ---- Hooks ------------------------------------------------------------------------------

// One field of the driving set; the batch's shape holds the file setting's
// format definition switch, looked up once for a whole record by NewFields.
// A delimited text file's field (Delimited: neither XML nor DBF, and not
// split by a format definition) needs none of the other formats' steps:
// NewFields runs that case through a loop of its own.
template <bool Delimited>
[[gnu::always_inline]] inline void TFSmartParserOper::OperField(const TBatchShape& S, int32_t FieldNo,
                                                                const char* Value, int32_t Len, int32_t TrimLeftPos,
                                                                int32_t RealLen) {
  TMDEDataSetKO& ds = S.DS;
  if (FieldNo > S.FieldCount) [[unlikely]] {
    if (S.Format == ffXML && RecXML &&
        AsciiSameText(std::string_view(RecXML->fOpenTagName.Data(), static_cast<size_t>(RecXML->fOpenTagName.Len())),
                      kRcrExceptionTag))
      throw Exception(StrFormat("ОШИБКА: RCR_EXCEPTION - специальный технический элемент. Номер строки: %lld",
                                static_cast<long long>(RecXML->fCounterRowNum)));
    // A delimited record longer than described keeps its surplus fields
    // for the negative output, which writes the record as delivered.
    if (S.Format == ffTXT && ds.FormatDefOn == fdoSetOff && FOPI) {
      TMDEDataSets& out = FOPI->DataSets();
      out.SourceFieldsExtra.append(out.SourceDelim).append(Value, static_cast<size_t>(std::max(Len, 0)));
    }
    return;
  }
  if (!Delimited && S.ByFormatDef) [[unlikely]] {
    NewFieldByFormatDef(Value, Len, fddOperation, kOperFieldKinds);
    return;
  }
  if (FieldNo < 1 || FieldNo > S.UsedCount) return;
  const TUsedFieldPlan& p = S.Plan[FieldNo - 1];
  if (!p.KO) return;
  TMDODatasetKOField& k = *p.KO;
  const bool used = p.Converted;
  int32_t start = 0, len = Len;
  if (!Delimited && S.Format == ffXML) [[unlikely]] {
    if (used && RecXML && k.FieldKind == fkTableAttr && RecXML->fTagNewRecIsOpen) {
      // Read inside the record: the attribute belongs to the record.
      k.FieldKind = fkRecAttr;
      k.ExternalCalcLen = 0;
      k.ExternalCalcVal.ClearText();
    }
  } else if (!Delimited && S.Format == ffDBF) [[unlikely]] {
    // Bounds of their own: the call takes them by reference, which would
    // keep every field's start and length in memory.
    int32_t dbfStart = 0, dbfLen = Len;
    DBFFieldTextBounds(k.TypeField, dbfStart, dbfLen, TrimLeftPos, RealLen);
    start = dbfStart;
    len = dbfLen;
  }
  if (!used) {
    TakeSourceText(k, Value + start, len);
    return;
  }
  char* work = TakeFieldTexts(*p.Field, k, Value + start, len, Value + TrimLeftPos, RealLen < 0 ? 0 : RealLen);
  if (!S.InLine) {
    ConvertCurrentField();
  } else if (!S.InLine->ConvertPlainHead(k, fTakenText, work)) {
    ConvertCurrentFieldWhole(*S.InLine, k);
  }
}

template <bool Delimited>
[[gnu::always_inline]] inline void TFSmartParserOper::OperFields(const TBatchShape& S, const TFieldRef* Fields,
                                                                 int32_t Count) {
  for (int32_t i = 0; i < Count; ++i) {
    const TFieldRef& r = Fields[i];
    OperField<Delimited>(S, r.FieldNo, r.Value, r.Len, r.TrimLeftPos, r.RealLen);
  }
}

void TFSmartParserOper::NewField(int32_t FieldNo, const char* Value, int32_t Len, int32_t TrimLeftPos,
                                 int32_t RealLen) {
  const TFieldRef one{Value, FieldNo, Len, TrimLeftPos, RealLen};
  TFSmartParserOper::NewFields(&one, 1);
}

// A record's fields at once: one call, the set and its file setting looked
// up once, each field as NewField takes it.
void TFSmartParserOper::NewFields(const TFieldRef* Fields, int32_t Count) {
  try {
    TMDEDataSetKO* ds = FDSKOI;
    if (!ds) return;
    const TBatchShape shape{*ds,
                            FieldsByFormatDef(),
                            Format(),
                            ds->Fields.Count(),
                            static_cast<int32_t>(ds->FieldsUsed.size()),
                            UsedFieldPlan(kOperFieldKinds),
                            // Only this class's own conversion is taken in line.
                            typeid(*this) == typeid(TFSmartParserOper) ? ReadyConverter() : nullptr};
    if (shape.Format == ffTXT && !shape.ByFormatDef)
      OperFields<true>(shape, Fields, Count);
    else
      OperFields<false>(shape, Fields, Count);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой обработки значения очередного поля. Строка: %lld", static_cast<long long>(FRowNumber)));
  }
}

void TFSmartParserOper::NewRecord(int64_t RowNumber, int32_t FieldCount, int64_t RecOffset) {
  if (RecordProcess) RecordProcess->NewRecord(*this, RowNumber, FieldCount, RecOffset);
}

void TFSmartParserOper::RecordReset() {
  if (RecordProcess)
    RecordProcess->InitAfterRow(*this);
  else
    TFSmartParserDataSetKO::RecordReset();
}

void TFSmartParserOper::ShowProgress(int64_t FileOffset) {
  if (auto* agent = dynamic_cast<TLoggerAgent*>(fFLAgent); agent && agent->Logger2())
    agent->Logger2()->AgentGetInfo(*agent, false);
  if (SessionShow && FDSKOI && FOPI)
    SessionShow->SetFileProgress(FDSKOI->FTotalFileSizeSum, FileOffset + FDSKOI->FProcessedFileSizeSum,
                                 FOPI->FStartTime, 0);
}

// ---- The join's view of the parser --------------------------------------------------------

void TFSmartParserOper::FieldLinksClearCalc() {
  if (FOPI) FOPI->FieldLinks().FieldLinksStatusClear();
}

void TFSmartParserOper::FieldLinksSetCalculated(TMDEIndex& BIndex) {
  if (FOPI) FOPI->FieldLinks().SetIsCalcForLink(BIndex.IndexId());
}

int32_t TFSmartParserOper::FieldLinksOfIndex(TMDEIndex& BIndex) {
  auto* reader = dynamic_cast<TFSmartParserOperBReader*>(BIndex.SPJBReader);
  std::vector<TMDEFieldLink*> none;
  std::vector<TMDEFieldLink*>& links = reader ? reader->ArrayLinks : none;
  links.clear();
  if (!FOPI) return 0;
  const std::string id = BIndex.IndexId();
  TMDEFieldLinks& all = FOPI->FieldLinks();
  for (int32_t i = 0; i < all.Count(); ++i) {
    TMDEFieldLink* l = all.Items(i);
    if (l->FieldLink && l->FieldLink->DatasetKOIndexId == id) links.push_back(l);
  }
  return static_cast<int32_t>(links.size());
}

void TFSmartParserOper::FieldLinksNoteFailure(TMDEIndex& AIndex, TMDEIndex& BIndex) {
  if (RecordProcess) RecordProcess->HasLinkedField(*this, AIndex, BIndex);
}

void TFSmartParserOper::SetRowStateDSKO(enumRowState state) {
  if (FOPI) FOPI->SetRowStateDSKO(state);
}

void TFSmartParserOper::AddError_KO(TReservedErrorKind kind, enumLogLevel level, enumErrorMsgPrefix prefix,
                                    bool criticalApply, int64_t rowNumber, const std::string& text) {
  if (fFLAgent)
    fFLAgent->AddError_KO({.Oper = FOPI,
                           .DSKO = FDSKOI,
                           .Kind = kind,
                           .Level = level,
                           .Prefix = prefix,
                           .ApplyCritical = criticalApply,
                           .RowNumber = rowNumber,
                           .Message = text});
}

}  // namespace zavek
