#pragma once
// The exchange with the integrity-hash tool "tallyx", installed beside the
// program: one list file naming the file to hash, one result file to read the
// value from, and a command line of four arguments:
//
//   tallyx -F <folder>/<n>tallyx.lst <folder>/<n>hash_all.sum /G
//
// Every caller (the hash tasks, the hash lists of carriers and sessions) runs
// the tool through RunHashTool, each call in a folder of its own under the
// service folder of its run, so that calls on several threads never meet.
#include <atomic>
#include <cstdint>
#include <string>

#include "Common/system/Base64FileList.h"
#include "platform/Exception.h"
#include "vocabulary/CfgVocabulary.h"

namespace zavek {

// The tool's file name in the program folder.
inline constexpr const char* kHashToolName = "tallyx";
// The exit code a stopped tool is ended with.
inline constexpr int kHashToolStopCode = 258;

// "/G" for 256-bit codes, "/g" for 512-bit ones; any other length raises
// "Не корректный тип для определения госта для расчета хэша".
std::string HashToolSwitch(enumHashSumLEN len);

// The value of a result file. Line 2 is the value line: its groups of 8
// characters are taken from the end backwards while they start after the 8
// header characters, the last group first. Raises "Файл "%s" с результатами
// расчета не найден." for a missing file and "Длина контрольной суммы слишком
// короткая" for a value line under 63 characters; a file of fewer than two
// lines gives "". hashedName receives line 1.
std::string ReadHashResultFile(const std::string& resultPath, std::string* hashedName = nullptr);
// The reading rule on one value line.
std::string HashValueFromLine(const std::string& line);

struct THashToolCall {
  std::string ToolPath;    // the tool
  std::string TaskFolder;  // the call's own folder, with its trailing "/"
  int UniqIndex = 0;       // the number in front of the exchange file names
  std::string FileName;    // the file to hash
  enumHashSumLEN HashLen = hsLEN256;
  // Looked at while the tool runs; true ends it with kHashToolStopCode.
  const std::atomic<bool>* Stop = nullptr;
};

// The exchange file names of a call.
std::string HashToolListFile(const THashToolCall& call);
std::string HashToolResultFile(const THashToolCall& call);

// Writes the list file, starts the tool, waits for it in 100 ms steps and
// reads the value. Returns false when the call was stopped (value left
// empty). The exchange files stay for the caller to remove with the folder.
// Failures: "Ошибка подготовки файла источника "%s"." (list file), "Сбой
// выполнения процесса "%s". %s" (start, with the command line and the
// system's "%d - %s"), and those of ReadHashResultFile.
bool RunHashTool(const THashToolCall& call, std::string& value, std::string* hashedName = nullptr);
// The two halves of RunHashTool, for a caller that checks the file between
// writing the list and starting the tool.
void WriteHashToolList(const THashToolCall& call);
bool StartHashTool(const THashToolCall& call, std::string& value, std::string* hashedName = nullptr);

// The hash tool as the hash lists of carriers and sessions use it: kind 0
// asks for "/G", 1 for "/g". Each call works in a new folder under the
// service folder it is given and removes it afterwards; a failure raises.
class TToolFileHashTool : public IFileHashTool {
 public:
  // The tool in the program folder, folders under tempFolder (the run's
  // service folder).
  explicit TToolFileHashTool(std::string tempFolder);
  TToolFileHashTool(std::string toolPath, std::string tempFolder);
  std::string CalcFileHashByTool(const std::string& filePath, uint8_t hashKind) override;

 private:
  std::string FToolPath;
  std::string FTempFolder;
};

// A new task folder below the temporary folder: "<temp><GUID in braces>/".
std::string NewHashTaskFolder(const std::string& tempFolder);

}  // namespace zavek
