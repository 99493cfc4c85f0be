#include "session/InputCopy.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ByteStream.h"
#include "platform/Exception.h"
#include "platform/FileSystem.h"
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
  std::error_code ec;
  std::filesystem::create_hard_link(temp, target, ec);
  if (!ec) {
    std::filesystem::remove(temp, ec);
    return true;
  }
  if (ec == std::errc::file_exists) return false;
  // A file system without hard links: check, then rename.
  if (std::filesystem::exists(target)) return false;
  std::filesystem::rename(temp, target, ec);
  return !ec;
}

void CopyChunked(const std::string& source, const std::string& target, ISessionShow& show) {
  TFileByteStream in(source, TFileOpenMode::fmOpenRead);
  const int64_t total = in.Size();
  const std::string temp = target + "." + NewGuidHex() + ".tmp";
  bool placed = false;
  try {
    {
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
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    throw;
  }
  if (!placed) {
    std::error_code ec;
    std::filesystem::remove(temp, ec);
    throw Exception("the target exists");
  }
}

}  // namespace

std::string CopyInputFile(const std::string& Name, const std::string& Folder, const std::string& ResultsFolder,
                          ISessionShow& Show) {
  std::string target = ResultsFolder + Name;
  if (std::filesystem::exists(target)) target = MakeUniqueFileName(target, "_", 1);
  const std::string source = Folder + Name;
  try {
    TFileStatus status;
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
          const std::filesystem::path full(files[f]->Attrs()->FullName());
          std::string folder = full.parent_path().string();
          if (!folder.empty() && folder.back() != '/') folder += '/';
          CopyInputFile(full.filename().string(), folder, ResultsFolder, Show);
        }
      }
    }
  } catch (...) {
    RaiseWrapped("Сбой копирования входных файлов в каталог с результатом.");
  }
  return true;
}

}  // namespace zavek
