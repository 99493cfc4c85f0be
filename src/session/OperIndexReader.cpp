#include "session/OperIndexReader.h"

#include "logging/Logger2.h"
#include "logging/LoggerAgent.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "parsing/headers/ReadHeader.h"
#include "parsing/pass/SmartParserIndex.h"
#include "platform/StrFormat.h"
#include "project/base/Exceptions.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "session/OperRunAdapters.h"

namespace zavek {

TOperIndexReader::TOperIndexReader(TLogger2& Logger) : fLogger(Logger) {}

TOperIndexReader::~TOperIndexReader() {
  try {
    Finish();
  } catch (...) {
  }
}

void TOperIndexReader::Start(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata) {
  if (!fLogger.LAgent) throw Exception("Логер сеанса контроля не запущен.");
  fOp = &Operation;
  fKO = &DataSetKO;
  fMetadata = &Metadata;
  TMDEDataSet* first = Operation.DataSets().Count() > 0 ? Operation.DataSets().Items(0) : nullptr;
  fRowCount = first ? first->RowCount : 0;
  fSessionInfo.FNeedFillSessionInfoByXML = Metadata.SessionInfo().NeedFillSessionInfoByXML;
  fKOView = std::make_unique<THeaderDataSetKOView>(DataSetKO);
  fOpView = std::make_unique<THeaderOperationView>(Operation);
  fParser = std::make_unique<TFSmartParserIndex>(&Metadata);
  fParser->SessionShow = Metadata.SessionParams().FSessionShow().get();
  fParser->TFSmartParserDataSetKO::Init(&Operation, &DataSetKO, fLogger.LAgent, true);
}

void TOperIndexReader::ReadFile(int32_t FileIndex, TMDEFileInfo& File) {
  if (!fParser) throw Exception("Чтение для индексирования не начато.");
  TFSmartParserIndex& p = *fParser;
  TMDEFileAttributes& a = *File.Attrs();
  fKO->SetFileIndex(FileIndex);
  fKOView->SetHeaderFile(&File);
  p.SetFileIndexBM(FileIndex);
  const enumFormatFile fmt = a.FileFmt();
  if (p.Format() != fmt) p.InitFF(fmt);
  p.InitRead();
  p.OpenFile(a.TempFileName.empty() ? a.FullName() : a.TempFileName);
  const TMDOFileSetting* fs = fKO->DataSetKO() ? fKO->DataSetKO()->FileSetting : nullptr;
  TParserHeaderReader header(&fSessionInfo, fOpView.get(), fKOView.get(), fLogger.LAgent,
                             THeaderFileSetting{fs ? fs->TableTagName() : std::string(),
                                                fs ? fs->RowTagName : std::string()});
  const bool xmlCheck =
      fOp->fTypeOperationDataMax() == todESDasESD || fMetadata->SessionParams().ForceReadHeader;
  p.ReadHeader(header, xmlCheck, &File.FileInfoHDR());
  const std::string failure = p.Execute();
  p.CloseRead();
  if (!failure.empty()) throw Exception(failure);
  File.FileInfoHDR().FRowCount = p.RecordsRead();
}

void TOperIndexReader::Finish() {
  if (!fParser) return;
  fParser->Reset();
  fParser.reset();
  if (fOp && fOp->DataSets().Count() > 0) {
    TMDEDataSet& first = *fOp->DataSets().Items(0);
    first.RowCount = fRowCount;
    first.SetRowState(rsCorrect);
  }
  fOp->SetRowStateDSKO(rsCorrect);
}

std::string TOperIndexReader::ExtractFile(TMDEFileInfo& File, const std::string& Folder) {
  throw Exception(StrFormat("Не удалось распаковать файл \"%s\" в директорию \"%s\".",
                            File.Attrs()->FullName().c_str(), Folder.c_str()));
}

}  // namespace zavek
