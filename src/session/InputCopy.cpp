/*
 * Copies input files byte for byte into the results folder. CopyInputFilesToResults walks
 * operations, external sets and files and hands each path, split into name and folder, to
 * CopyInputFile, which picks a free target name. CopyChunked then streams the bytes into a
 * temporary sibling, and PlaceWithoutReplacing gives that file its final name. Failures travel up
 * as exceptions, taking on the two paths in CopyInputFile and the outer text in
 * CopyInputFilesToResults.
 */
#include "session/InputCopy.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <vector>

#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/Guid.h"
#include "platform/StrFormat.h"
#include "vocabulary/SessionShow.h"
#include "runtime/MDEOperations.h"
#include "services/FileRoutines.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

constexpr size_t kCopyChunk = 4 * 1024 * 1024;

// Moves the finished temporary file to the target unless the target exists
// by then: a hard link fails on an existing name, so nothing is replaced.
bool PlaceWithoutReplacing(const std::string& temp, const std::string& target) {
  // The link gives the same file a second name, so removing the temporary one afterwards leaves
  // the data under the target.
  const TFilesResult linked = Files().AddName(temp, target);
  if (linked) {
    (void)Files().Remove(temp);  // the caller removes it again
    return true;
  }
  if (linked.Code() == EEXIST) return false;
  // A file system without hard links: check, then rename.
  if (EntryExists(target)) return false;
  return Files().Rename(temp, target).Ok();
}

void CopyChunked(const std::string& source, const std::string& target, ISessionShow& show) {
  TFileByteStream in(source, TFileOpenMode::fmOpenRead);
  const int64_t total = in.Size();
  // The temporary name lies in the target's own folder, since hard links and renames cannot cross
  // file systems; the GUID keeps parallel copies apart.
  const std::string temp = target + "." + NewGuidHex() + ".tmp";
  bool placed = false;
  try {
    {
      // The inner block ends the output stream's life before the file is linked or renamed.
      TFileByteStream out(temp, TFileOpenMode::fmCreate);
      std::vector<char> buf(kCopyChunk);
      int64_t done = 0;
      for (;;) {
        const size_t n = in.Read(buf.data(), buf.size());
        if (n == 0) break;
        out.Write(buf.data(), n);
        done += static_cast<int64_t>(n);
        show.SetProgress(total, done);
      }
      // A copy the system reports short at its closing is no copy.
      out.Close();
    }
    placed = PlaceWithoutReplacing(temp, target);
  } catch (...) {
    (void)Files().Remove(temp);  // the copy's own failure is the one told
    throw;
  }
  if (!placed) {
    (void)Files().Remove(temp);
    throw Exception("the target exists");
  }
}

}  // namespace

std::string CopyInputFile(const std::string& Name, const std::string& Folder, const std::string& ResultsFolder,
                          ISessionShow& Show) {
  std::string target = ResultsFolder + Name;
  // The free name is settled before the copy starts; should something take it meanwhile, the copy
  // fails and no further name is tried.
  if (EntryExists(target)) target = MakeUniqueFileName(target, "_", 1);
  const std::string source = Folder + Name;
  try {
    TFileStatus status;
    // A source whose status cannot be read starts with a total of 0.
    Show.SetProgress(ReadFileStatus(source, status) ? status.Size : 0, 0);
    Show.SetCaption("Копирование файла: " + Name);
    CopyChunked(source, target, Show);
  } catch (...) {
    throw Exception(StrFormat("Сбой копирования файла \"%s%s\" в файл \"%s\".", Folder.c_str(), Name.c_str(),
                              target.c_str()));
  }
  LogMsg(StrFormat("Входной файл с именем: %s%s скопирован в папку с результатами контроля с именем: %s",
                   Folder.c_str(), Name.c_str(), target.c_str()));
  return target;
}

bool CopyInputFilesToResults(TMDEOperations& Operations, const std::string& ResultsFolder, ISessionShow& Show) {
  try {
    for (int32_t o = 0; o < Operations.Count(); ++o) {
      TMDEDataSetsKO& sets = Operations.Items(o)->DataSetsKO();
      for (int32_t s = 0; s < sets.Count(); ++s) {
        TMDEFileInfos& files = sets.Items(s)->Files;
        for (int32_t f = 0; f < files.Count(); ++f) {
          const std::string full = files[f]->Attrs()->FullName();
          // Two inputs of the same name from different folders both land here, the second under a
          // numbered name.
          CopyInputFile(ExtractFileName(full), IncludeTrailingPathDelimiter(ExtractFileDir(full)), ResultsFolder,
                        Show);
        }
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой копирования входных файлов в каталог с результатом.");
  }
  return true;
}

}  // namespace zavek
