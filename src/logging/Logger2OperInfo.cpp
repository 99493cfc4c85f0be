/*
 * Names the logger files of one operation, lends their writers to the operation info and the data
 * sets, and keeps the codes of the delivered files. Init takes the operation and makes the file
 * entries; LogBuffersCreate then opens writers, and BuffPlace stores each raw pointer where its
 * part belongs. LogBuffersFree takes the pointers back, closes the writers and removes empty
 * files. The file owns its writer and the others only borrow it, so unbinding has to come before
 * closing. FileNameKOListFill is a separate step that needs only the operation set by Init.
 */
#include "logging/Logger2OperInfo.h"


#include "Common/kernel/StrUtilsA.h"
#include "logging/Logger2.h"
#include "logging/LoggerDelimiters.h"
#include "datafiles/BufferLibrary.h"
#include "platform/Exception.h"
#include "platform/Files.h"
#include "platform/ProgramLog.h"
#include "platform/SystemError.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

constexpr int32_t kLoggerBufferSize = 10'000'000;

std::string NameWithoutPathAndExt(const std::string& full) {
  // Delivered files may be named the Windows way.
  const size_t slash = full.find_last_of("/\\");
  std::string name = slash == std::string::npos ? full : full.substr(slash + 1);
  // The dot is looked for after the path is cut off, so a dot in a folder name does no harm. Only
  // the last extension goes: "C:\in\data.v1.xml" gives "data.v1".
  const size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string NameWithoutPath(const std::string& full) {
  const size_t slash = full.find_last_of("/\\");
  return slash == std::string::npos ? full : full.substr(slash + 1);
}

bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// ---- TLogger2File: the parts that bind writers to the operation's objects.

TLogger2File::~TLogger2File() {
  // An exception leaving a destructor would end the program, so a failure here is only logged.
  try {
    LogBuffFree(true);
  } catch (...) {
    // The file stays for the next start to delete.
    LogDroppedFailure("Ошибка в методе TLogger2File.LogBuffFree().");
  }
}

std::string TLogger2File::Info() const {
  return "OperationId: " + (FLOI ? FLOI->OperationID() : std::string());
}

void TLogger2File::LogBuffCreate() {
  try {
    if (IsBlank(FFileName)) throw Exception("Имя файла не определено.");
    FBuffWrite = NewBufferWriter(L2FieldDelim().c_str(), L2RowDelim().c_str(), kLoggerBufferSize, FFileName, false);
    BuffPlace(FBuffWrite.get(), true);
  } catch (...) {
    RaiseWrapped("Сбой создания буфера для файла \"" + FFileName + "\".");
  }
}

void TLogger2File::LogBuffFree(bool NilBuffWriteLogKO) {
  try {
    // Unbound first: the writer is gone after its closing, failed or not.
    BuffPlace(nullptr, NilBuffWriteLogKO);
    CloseBufferWriter(FBuffWrite);  // a last flush that fails leaves the file short: that is this failure
    TFileStatus st;
    // The size is read after the closing because the last flush may be what first puts data into
    // the file. A file that is already gone is no failure, but a removal that fails is.
    if (Files().Stat(FFileName, st).Ok() && st.Kind == TFileKind::File && st.Size == 0) Files().Remove(FFileName).Check();
  } catch (...) {
    RaiseWrapped("Сбой освобождения буфера: " + FFileName);
  }
}

// Binds with a writer and unbinds with null through the same search, so the operation and the ids
// of its sets must not change between the two calls. Without an operation the loops over the sets
// do nothing.
void TLogger2File::BuffPlace(TBufferWriter* Writer, bool /*NilBuffWriteLogKO*/) {
  try {
    // The place is required for every part, even for those that bind nothing below.
    if (IsBlank(FBuffPlaceID)) throw Exception("Не указан идентификатор объекта для размещения буфера.");
    ILoggerOperation* op = FLOI ? FLOI->OPI() : nullptr;
    switch (FPartType) {
      case lptControlPhysicalIntegrityFiles:
        if (FLOI) FLOI->PLogWriteBuff_PI = Writer;
        break;
      case lptControlLogicalIntegrityFiles:
        if (FLOI) FLOI->PLogWriteBuff_LF = Writer;
        break;
      case lptControlLogicalIntegrity:
        if (FLOI) FLOI->PLogWriteBuff_LI = Writer;
        break;
      case lptControlByKO:
      case lptControlServiseTags:
        for (int32_t i = 0; op && i < op->DataSetKOCount(); ++i) {
          ILoggerDataSetKO* ko = op->DataSetKO(i);
          // Only the first set with the id is taken; an id that matches no set is passed over
          // without an error.
          if (!ko || ko->Id() != FBuffPlaceID) continue;
          // A service-tag log's writer is reached through its file, which
          // the run binds to the set: freeing the writer unbinds it.
          if (FPartType == lptControlByKO) ko->BuffWriteLogKO() = Writer;
          break;
        }
        break;
      case lptControlByDS:
        for (int32_t i = 0; op && i < op->DataSetCount(); ++i) {
          ILoggerDataSet* ds = op->DataSet(i);
          if (!ds || ds->IdMDEDS() != FBuffPlaceID) continue;
          ds->BuffWriteLog() = Writer;
          break;
        }
        break;
      case lptControlXSD:
        break;  // the validation writes through the file's own writer
      default:
        throw Exception("Неопределенный вид части протокола.");
    }
  } catch (...) {
    RaiseWrapped("Сбой размещения буфера: " + FFileName);
  }
}

// ---- TLogger2OperInfo

TLogger2OperInfo::~TLogger2OperInfo() {
  // Clear forgets the operation first, so the file destructors, which come back here through
  // BuffPlace, reset the three writers of this object and leave the data sets alone. Those are
  // unbound by LogBuffersFree, while the operation is still known. Emptying the list in the body
  // keeps the other members alive during those calls.
  Clear();
  FLogFiles.Clear();
}

void TLogger2OperInfo::Clear() {
  PLogWriteBuff_PI = PLogWriteBuff_LF = PLogWriteBuff_LI = nullptr;
  FFileNamesKO.clear();
  FOperationID.clear();
  FOPI = nullptr;
  FLogger2 = nullptr;
  FDSKORowCount = FDSKOFldCount = FDSKORowErrCount = FDSKORowShowCount = 0;
  FDSKORowErrCurr = -100;
  FDSKOCurr = nullptr;
  LogicalIntegrityFilesStart = LogicalIntegrityFilesFinish = 0;
  LogicalIntegrityStart = LogicalIntegrityFinish = 0;
  OperationStart = OperationFinish = 0;
}

void TLogger2OperInfo::Init(TLogger2* L2, ILoggerOperation* OPI) {
  // Checked before Clear, so a refused call leaves the earlier state as it was.
  if (!OPI) throw Exception("Сбой подготовки протоколирования операции. Операция не определена.");
  Clear();
  FLogger2 = L2;
  FOPI = OPI;
  FOperationID = OPI->UniqueID();
  // Needs the logger and the operation set above: they give the folder, the file numbers and the
  // operation's position.
  LogFilesCreate();
  OperationModeControlProcess.fill(false);
}

TLogger2File& TLogger2OperInfo::AddFile(TLogger2PartType Part, const std::string& Name, const std::string& Place) {
  // Each file takes a new number, from the session's counter or, without a logger, from the list:
  // after three files the next is 4. Thus "a.xml" delivered in two folders still gives two
  // different log names.
  const int64_t number = FLogger2 ? FLogger2->NextFileNumber() : FLogFiles.Count() + 1;
  const std::string folder = FLogger2 ? FLogger2->TempFolder() : std::string();
  std::string name = Logger2FileName(folder, number, FOPI->Position(),
                                     enumTypeOperationInfos[FOPI->TypeOperation()].CodeEN, Part, Name);
  return FLogFiles.Add(std::make_unique<TLogger2File>(std::move(name), Part, Place, this));
}

// The external sets are walked twice so that the logical integrity file stands between the files
// made per delivered file and those made per set. The iterators give the files back in this order.
void TLogger2OperInfo::LogFilesCreate() {
  AddFile(lptControlPhysicalIntegrityFiles, "", kLogOperInfoPlace);
  AddFile(lptControlLogicalIntegrityFiles, "", kLogOperInfoPlace);
  const int32_t koCount = FOPI->DataSetKOCount();
  for (int32_t i = 0; i < koCount; ++i) {
    ILoggerDataSetKO* ko = FOPI->DataSetKO(i);
    if (!ko) continue;
    std::vector<TLoggerKOFile>& files = ko->Files();
    for (TLoggerKOFile& f : files) {
      // The name holds only what is needed to tell files apart: set "K1" among several, with
      // "/in/a.xml" among several files, gives "K1_a"; a single set with a single file gives an
      // empty name.
      std::string name = koCount > 1 ? ko->Id() : std::string();
      if (files.size() > 1) {
        if (!name.empty()) name += '_';
        name += NameWithoutPathAndExt(f.NameFull);
      }
      TLogger2File& st = AddFile(lptControlServiseTags, name, ko->Id());
      st.FileXmlST = f.NameFull;
      TLogger2File& xsd = AddFile(lptControlXSD, name, ko->Id());
      xsd.FileXmlXSD = f.NameFull;
      // These pointers stay good while the list grows, and end when FLogFiles is cleared.
      f.Log2FileST = &st;
      f.Log2FileXSD = &xsd;
    }
  }
  AddFile(lptControlLogicalIntegrity, "", kLogOperInfoPlace);
  for (int32_t i = 0; i < koCount; ++i) {
    ILoggerDataSetKO* ko = FOPI->DataSetKO(i);
    if (!ko) continue;
    AddFile(lptControlByKO, koCount > 1 ? ko->Id() : std::string(), ko->Id()).DataSetKO = ko;
  }
  for (int32_t i = 0; i < FOPI->DataSetCount(); ++i) {
    ILoggerDataSet* ds = FOPI->DataSet(i);
    // The model id goes into the file name, while IdMDEDS is the place BuffPlace searches by; the
    // two are not interchangeable.
    if (ds) AddFile(lptControlByDS, ds->ModelId(), ds->IdMDEDS());
  }
}

void TLogger2OperInfo::LogBuffersCreate() {
  const TLogger2PartTypes parts{lptControlPhysicalIntegrityFiles, lptControlLogicalIntegrityFiles,
                                lptControlLogicalIntegrity, lptControlByKO, lptControlByDS};
  // The first failure ends the loop, and the files opened before it stay open and bound until they
  // are freed.
  for (auto it = FLogFiles.GetLogFilesIterator(parts, lfAll); it.MoveNext();) it.Current().LogBuffCreate();
}

void TLogger2OperInfo::LogBuffersFree() {
  // Service-tag files are included although LogBuffersCreate does not open them, since they can be
  // given a writer separately. XSD files are left out; their destructor frees them at the latest.
  const TLogger2PartTypes parts{lptControlPhysicalIntegrityFiles, lptControlLogicalIntegrityFiles,
                                lptControlServiseTags,            lptControlLogicalIntegrity,
                                lptControlByKO,                   lptControlByDS};
  // Every file is freed; the first that failed is reported.
  std::string firstError;
  for (auto it = FLogFiles.GetLogFilesIterator(parts, lfAll); it.MoveNext();) {
    try {
      it.Current().LogBuffFree(true);
    } catch (const std::exception& e) {
      if (firstError.empty()) firstError = e.what();
    }
  }
  if (!firstError.empty()) throw Exception(firstError);
}

void TLogger2OperInfo::EmptyFilesDelete() {
  // The empty set of parts stands for every part, so the service-tag and XSD files are covered
  // too.
  for (auto it = FLogFiles.GetLogFilesIterator({}, lfExistsEmpty); it.MoveNext();) {
    (void)Files().Remove(it.Current().FileName());  // an empty file left over misleads nobody
  }
}

// Counts file descriptions, not distinct names: a file named by two sets counts twice.
int32_t TLogger2OperInfo::FileCountKO() const {
  int32_t n = 0;
  for (int32_t i = 0; FOPI && i < FOPI->DataSetKOCount(); ++i)
    if (ILoggerDataSetKO* ko = FOPI->DataSetKO(i)) n += static_cast<int32_t>(ko->Files().size());
  return n;
}

void TLogger2OperInfo::FileNameKOListFill() {
  if (!FOPI) throw Exception("Не определена операция для логера.");
  FFileNamesKO.clear();
  // The count is an upper bound for the distinct names, so the vector does not move its entries
  // during the fill.
  FFileNamesKO.reserve(static_cast<size_t>(FileCountKO()));
  for (int32_t i = 0; i < FOPI->DataSetKOCount(); ++i) {
    ILoggerDataSetKO* ko = FOPI->DataSetKO(i);
    if (!ko) continue;
    for (TLoggerKOFile& f : ko->Files()) {
      // Descriptions with the same full name share a code: a.xml, b.xml, a.xml get "0", "1", "0".
      TLogger2KOFileName* e = FileNameKOByNameFull(f.NameFull);
      if (!e) e = FileNameKOListAdd(f.NameFull);
      f.FileNameCode = e->FNameCode;
    }
  }
  FFileNamesKO.shrink_to_fit();
}

TLogger2KOFileName* TLogger2OperInfo::FileNameKOListAdd(const std::string& FileNameFull) {
  TLogger2KOFileName e;
  e.FNameFull = FileNameFull;
  e.FNameOnly = NameWithoutPath(FileNameFull);
  // The size before the append is the index of the new entry, and FileNameKOByCode relies on that,
  // so entries must not be reordered or removed singly. Duplicates are not looked for here; the
  // caller asks FileNameKOByNameFull first.
  e.FNameCode = std::to_string(FFileNamesKO.size());
  FFileNamesKO.push_back(std::move(e));
  // Points into the vector: a later addition that outgrows its capacity makes it invalid.
  return &FFileNamesKO.back();
}

TLogger2KOFileName* TLogger2OperInfo::FileNameKOByNameFull(const std::string& FileNameFull) {
  // The names are compared as exact text, so the same file written with another path or letter
  // case gets a code of its own.
  for (TLogger2KOFileName& e : FFileNamesKO)
    if (e.FNameFull == FileNameFull) return &e;
  return nullptr;
}

TLogger2KOFileName& TLogger2OperInfo::FileNameKOByCode(const std::string& FileCode) {
  const int32_t i = StrToIntA(FileCode);
  // The range is tested before the indexing. Comparing the text as well refuses a code such as
  // "01", which has the value of entry 1 but was never given out.
  if (i < 0 || i >= CountFileNamesKO() || FFileNamesKO[static_cast<size_t>(i)].FNameCode != FileCode)
    throw Exception(
        "Ошибка получения информации об имени файла КО по его коду логера. Кто-то удалил файл из списка. Код: \"" +
        FileCode + "\"");
  return FFileNamesKO[static_cast<size_t>(i)];
}

}  // namespace zavek
