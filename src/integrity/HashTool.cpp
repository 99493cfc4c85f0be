/*
 * Runs the hash tool as a child process and exchanges data with it through files: a list file
 * names the file to hash, a result file carries the value back. RunHashTool checks the length,
 * writes the list and hands over to StartHashTool, which polls the process and the stop flag, then
 * reads the value through ReadHashResultFile. The call's TaskFolder must already exist;
 * TToolFileHashTool makes one for each call.
 */
#include "integrity/HashTool.h"

#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "Common/kernel/StrUtilsA.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Guid.h"
#include "platform/Process.h"
#include "platform/StrFormat.h"
#include "services/FileRoutines.h"

namespace zavek {

std::string HashToolSwitch(enumHashSumLEN len) {
  switch (len) {
    case hsLEN256:
      return "/G";
    case hsLEN512:
      return "/g";
    default:
      throw Exception("Не корректный тип для определения госта для расчета хэша");
  }
}

// A value line of 72 characters gives k = 1 to 8, copying from offsets 64, 56 and so on down to 8:
// eight groups, 64 characters, with offsets 0 to 7 skipped. Inside a group the characters keep
// their order; only the groups are reversed.
std::string HashValueFromLine(const std::string& line) {
  const int L = int(line.size());
  if (L < 63) throw Exception("Длина контрольной суммы слишком короткая");
  std::string value;
  value.reserve(size_t(L));
  // Start positions counted from 1: L + 1 - 8k while above 8, so the header
  // and any shorter remainder in front of the groups stay unused.
  for (int k = 1; L + 1 - 8 * k > 8; ++k) value.append(line, size_t(L - 8 * k), 8);
  return value;
}

std::string ReadHashResultFile(const std::string& resultPath, std::string* hashedName) {
  if (!IsExistingFile(resultPath))
    throw Exception(StrFormat("Файл \"%s\" с результатами расчета не найден.", resultPath.c_str()));
  std::string bytes = ReadWholeFile(resultPath);
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) bytes.erase(0, 3);
  const std::vector<std::string> lines = SplitTextLines(bytes);
  if (hashedName) *hashedName = lines.empty() ? std::string() : lines[0];
  if (lines.size() < 2) return {};
  return HashValueFromLine(lines[1]);
}

std::string HashToolListFile(const THashToolCall& call) {
  return call.TaskFolder + std::to_string(call.UniqIndex) + "tallyx.lst";
}

std::string HashToolResultFile(const THashToolCall& call) {
  return call.TaskFolder + std::to_string(call.UniqIndex) + "hash_all.sum";
}

void WriteHashToolList(const THashToolCall& call) {
  const std::string listFile = HashToolListFile(call);
  // The path's own bytes: the tool reads them back unchanged. The file lives
  // in the call's own folder and only the tool reads it, so it is written
  // plainly, without the flush to disk of the program's saved files: that
  // flush would cost more than hashing a small file.
  std::ofstream out(listFile, std::ios::binary | std::ios::trunc);
  out << call.FileName << "\r\n";
  out.close();
  if (!out) throw Exception(StrFormat("Ошибка подготовки файла источника \"%s\".", listFile.c_str()));
}

bool RunHashTool(const THashToolCall& call, std::string& value, std::string* hashedName) {
  value.clear();
  // Called only for its exception: an unsupported length fails here, before a list file is
  // written.
  HashToolSwitch(call.HashLen);
  WriteHashToolList(call);
  return StartHashTool(call, value, hashedName);
}

bool StartHashTool(const THashToolCall& call, std::string& value, std::string* hashedName) {
  value.clear();
  const std::string hashSwitch = HashToolSwitch(call.HashLen);
  const std::string listFile = HashToolListFile(call);
  const std::string resultFile = HashToolResultFile(call);
  std::unique_ptr<TChildProcess> tool;
  try {
    tool = std::make_unique<TChildProcess>(call.ToolPath, std::vector<std::string>{"-F", listFile, resultFile, hashSwitch});
  } catch (const std::exception& e) {
    const std::string commandLine = StrFormat("\"%s\" -F \"%s\" \"%s\" \"%s\"", call.ToolPath.c_str(),
                                              listFile.c_str(), resultFile.c_str(), hashSwitch.c_str());
    throw Exception(StrFormat("Сбой выполнения процесса \"%s\". %s", commandLine.c_str(), e.what()));
  }
  bool stopped = false;
  // After Kill the loop goes on until WaitFor reports the end, so the function does not return
  // while the tool still runs.
  while (!tool->WaitFor(100)) {
    if (call.Stop && call.Stop->load()) {
      tool->Kill(kHashToolStopCode);
      stopped = true;
    }
  }
  // The flag is read once more because the stop may come just as the tool ends by itself; the
  // result is then left unread and value stays empty.
  if (stopped || (call.Stop && call.Stop->load())) return false;
  value = ReadHashResultFile(resultFile, hashedName);
  return true;
}

std::string NewHashTaskFolder(const std::string& tempFolder) {
  std::string folder = tempFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  folder += NewGUIDText() + "/";
  Files().MakeFolders(folder).Check();
  return folder;
}

TToolFileHashTool::TToolFileHashTool(std::string tempFolder)
    : TToolFileHashTool(ProgramFolder() + kHashToolName, std::move(tempFolder)) {}

TToolFileHashTool::TToolFileHashTool(std::string toolPath, std::string tempFolder)
    : FToolPath(std::move(toolPath)), FTempFolder(std::move(tempFolder)) {}

std::string TToolFileHashTool::CalcFileHashByTool(const std::string& filePath, uint8_t hashKind) {
  THashToolCall call;
  call.ToolPath = FToolPath;
  call.TaskFolder = NewHashTaskFolder(FTempFolder);
  call.FileName = filePath;
  // A kind other than 0 or 1 becomes hsLenNONE, which HashToolSwitch refuses inside RunHashTool.
  call.HashLen = hashKind == 0 ? hsLEN256 : hashKind == 1 ? hsLEN512 : hsLenNONE;
  // Removes the folder on return and on an exception alike. It holds references, so call has to be
  // declared before it.
  struct TFolderGuard {
    const std::string& Folder;
    const std::string& Stop;
    ~TFolderGuard() { DeleteFolderChainUpTo(Folder, Stop); }
  } guard{call.TaskFolder, FTempFolder};
  std::string value;
  // The returned flag can be ignored: Stop stays null here, so the call cannot end as stopped. An
  // empty value then means a result file of fewer than two lines.
  RunHashTool(call, value);
  if (value.empty()) throw Exception("Ошибка расчёта хэш-суммы для файла");
  return value;
}

}  // namespace zavek
