#pragma once
// The logger files of an operation: one per protocol part, and for the parts
// that depend on a data set or a delivered file one per data set or file.
// They lie in the program's "Temp" folder and are named
//   L2_<file number>_<operation position>_<operation type>_<part>[_<name>].LOG
// so the readers find every file of an operation and part by its name.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "logging/Logger2Vocabulary.h"
#include "datafiles/BufferWriter.h"

namespace zavek {

class ILoggerDataSetKO;
class TLogger2OperInfo;

// The full name of a logger file. A file without a part cannot be named:
// "Неопределенный вид части протокола." is raised for lptUnknown.
std::string Logger2FileName(const std::string& TempFolder, int64_t FileNumber, int OperPosition,
                            std::string_view OperTypeCode, TLogger2PartType PartType, std::string_view Name);

// The validator's message as a 7XD record keeps it: on one line (every CR LF
// pair one blank), without the trailing blank and then the trailing dot, so
// the protocol can put its own punctuation after it.
std::string Logger2XsdMessage(std::string_view Msg);

class TLogger2File {
 public:
  TLogger2File(std::string FileName, TLogger2PartType PartType, std::string BuffPlaceId,
               TLogger2OperInfo* LOI = nullptr)
      : FFileName(std::move(FileName)), FPartType(PartType), FBuffPlaceID(std::move(BuffPlaceId)), FLOI(LOI) {}
  ~TLogger2File();
  TLogger2File(const TLogger2File&) = delete;
  TLogger2File& operator=(const TLogger2File&) = delete;

  const std::string& FileName() const { return FFileName; }
  TLogger2PartType PartType() const { return FPartType; }
  const std::string& BuffPlaceId() const { return FBuffPlaceID; }
  TLogger2OperInfo* LOI() const { return FLOI; }
  // "OperationId: %s"
  std::string Info() const;

  // Opens the writer (appending to an existing file) and binds it to the
  // object the file belongs to. "Имя файла не определено." for a blank name,
  // every failure under "Сбой создания буфера для файла "%s".".
  void LogBuffCreate();
  // Closes the writer, unbinds it and removes the file when it stayed empty.
  void LogBuffFree(bool NilBuffWriteLogKO);
  // Binds the writer (or none) to the operation, external data set or data
  // set of the file's place. A service-tag file's writer is bound to no
  // place: the set reaches it through the file the run binds, so there is
  // nothing to unbind, whatever NilBuffWriteLogKO says.
  void BuffPlace(TBufferWriter* Writer, bool NilBuffWriteLogKO);
  TBufferWriter* BuffWrite() const { return FBuffWrite.get(); }
  // A writer made by the owner (a pipeline worker's own buffer, which the
  // ordered save appends to the file's writer).
  void SetBuffWrite(std::unique_ptr<TBufferWriter> Writer) { FBuffWrite = std::move(Writer); }

  // For a 5KO file: the external data set it belongs to.
  ILoggerDataSetKO* DataSetKO = nullptr;
  // The delivered file a 3ST or 7XD logger file belongs to.
  std::string FileXmlST;
  std::string FileXmlXSD;

  // Service-tag counters of the delivered file, copied in when it is done.
  int64_t CounterSTParamLenAll = 0;
  int64_t CounterSTParamNRcAll = 0;
  int64_t CounterSTParamRIdAll = 0;
  TLogger2File_CounterSTErrArr CounterSTErrArr{};
  int64_t CounterSTErrALL = 0;
  int64_t CounterSTErrDupALL = 0;

 private:
  std::string FFileName;
  TLogger2PartType FPartType;
  std::string FBuffPlaceID;
  TLogger2OperInfo* FLOI;
  std::unique_ptr<TBufferWriter> FBuffWrite;
};

enum TLogger2FileFilter : uint8_t { lfAll, lfNotExists, lfExists, lfExistsEmpty, lfExistsNotEmpty };

class TLogger2FileList;

// Walks the files of a list that are of the given parts (every part for the
// empty set) and pass the filter, in creation order:
//   for (auto it = list.GetLogFilesIterator({lptControlByKO}, lfExistsNotEmpty); it.MoveNext();) use(it.Current());
class TLogger2FilesIterator {
 public:
  TLogger2FilesIterator(const TLogger2FileList& List, TLogger2PartTypes Parts, TLogger2FileFilter Filter)
      : FList(List), FL2PT(Parts), FL2FF(Filter) {}
  bool MoveNext();
  TLogger2File& Current() const;

 private:
  const TLogger2FileList& FList;
  TLogger2PartTypes FL2PT;
  TLogger2FileFilter FL2FF;
  int Index = -1;
};

class TLogger2FileList {
 public:
  TLogger2File& Add(std::unique_ptr<TLogger2File> File);
  void Clear() { FList.clear(); }
  void Reset() { Clear(); }
  int Count() const { return static_cast<int>(FList.size()); }
  TLogger2File* Item(int i) const { return FList[static_cast<size_t>(i)].get(); }
  TLogger2FilesIterator GetLogFilesIterator(TLogger2PartTypes Parts, TLogger2FileFilter Filter) const {
    return TLogger2FilesIterator(*this, Parts, Filter);
  }

 private:
  std::vector<std::unique_ptr<TLogger2File>> FList;
};

}  // namespace zavek
