/*
 * Feeds whole data files to one indexing parser, which is set up once per operation and reused
 * from file to file. Start must come first: it binds the parser and the two header views to the
 * operation and its external set. Each ReadFile then opens a file, reads its header, runs the
 * parser over the records and stores the row count in the file's header info. Finish releases the
 * parser, after which ReadFile throws until Start is called again.
 */
#include "session/OperIndexReader.h"

#include "logging/Logger2.h"
#include "logging/LoggerAgent.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOSession.h"
#include "headers/ReadHeader.h"
#include "passes/SmartParserIndex.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"
#include "runtime/MDEDataSetKO.h"
#include "runtime/MDEOperation.h"
#include "session/ArchiveMember.h"
#include "session/HeaderViews.h"

namespace zavek {

TOperIndexReader::TOperIndexReader(TLogger2& Logger, bool XmlHeaderCheck)
    : fLogger(Logger), fXmlHeaderCheck(XmlHeaderCheck) {}

// Finish is the caller's, on the normal path; after a failure the parser
// goes with its own clean-up, which detaches it and closes its reader.
TOperIndexReader::~TOperIndexReader() = default;

// The views and the parser refer to the passed objects without owning them, so the operation and
// data set must outlive the reading.
void TOperIndexReader::Start(TMDEOperation& Operation, TMDEDataSetKO& DataSetKO, TMDOMetadata& Metadata) {
  // Checked before any member changes, so a refused start leaves the reader as it was.
  if (!fLogger.LAgent) throw Exception("Логер сеанса контроля не запущен.");
  fOp = &Operation;
  fKO = &DataSetKO;
  fSessionInfo.FNeedFillSessionInfoByXML = Metadata.SessionInfo().NeedFillSessionInfoByXML;
  fKOView = std::make_unique<THeaderDataSetKOView>(DataSetKO);
  fOpView = std::make_unique<THeaderOperationView>(Operation);
  fParser = std::make_unique<TFSmartParserIndex>(&Metadata);
  fParser->SessionShow = Metadata.SessionParams().FSessionShow().get();
  // The indexing parser binds the operation's first (here: only) external set.
  fParser->Init(&Operation, fLogger.LAgent);
}

void TOperIndexReader::ReadFile(int32_t FileIndex, TMDEFileInfo& File) {
  if (!fParser) throw Exception("Чтение для индексирования не начато.");
  TFSmartParserIndex& p = *fParser;
  TMDEFileAttributes& a = *File.Attrs();
  fKO->SetFileIndex(FileIndex);
  fKOView->SetHeaderFile(&File);
  p.SetFileIndexBM(FileIndex);
  const enumFormatFile fmt = a.FileFmt();
  // Files in formats DBF, DBF, XML switch the format at the third, not at the second.
  if (p.Format() != fmt) p.InitFF(fmt);
  p.InitRead();
  // A non-empty temporary name takes precedence over the file's own full name.
  p.OpenFile(a.TempFileName.empty() ? a.FullName() : a.TempFileName);
  TMDODatasetKO* model = fKO->DataSetKO();
  const TMDOFileSetting* fs = model ? model->FileSetting : nullptr;
  TParserHeaderReader header(&fSessionInfo, fOpView.get(), fKOView.get(), fLogger.LAgent,
                             THeaderFileSetting{fs ? fs->TableTagName() : std::string(),
                                                fs ? fs->RowTagName : std::string()});
  p.ReadHeader(header, fXmlHeaderCheck, &File.FileInfoHDR());
  // Fields mapped into the header or onto the file take their values now.
  if (model) model->CalcExprFields(&File);
  const std::string failure = p.Execute();
  // Execute returns its failure as text, so the file is closed before that text is thrown, and
  // FRowCount is set only on success.
  p.CloseRead();
  if (!failure.empty()) throw Exception(failure);
  File.FileInfoHDR().FRowCount = p.RecordsRead();
}

// Does nothing before Start or when called twice.
void TOperIndexReader::Finish() {
  if (!fParser) return;
  fParser->Reset();
  fParser.reset();
}

std::string TOperIndexReader::ExtractFile(TMDEFileInfo& File, const std::string& Folder) {
  return ExtractArchiveMember(File, Folder);
}

}  // namespace zavek
