#include "integrity/ArchRun.h"

#include <memory>
#include <utility>

#include "Common/Sy/SyProperty.h"
#include "Common/Sy/SyRegistry.h"
#include "platform/AsciiCase.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Path.h"
#include "platform/Process.h"
#include "platform/SystemError.h"

namespace zavek {

namespace {

constexpr const char* kManualLine = "\r\nОзнакомьтесь c инструкцией по настройке архиватора";

std::string Trim(const std::string& s) {
  const size_t from = s.find_first_not_of(" \t\r\n");
  if (from == std::string::npos) return {};
  return s.substr(from, s.find_last_not_of(" \t\r\n") - from + 1);
}

bool ContainsNoCase(const std::string& text, std::string_view what) {
  return AsciiUpperCopy(text).find(what) != std::string::npos;
}

// Both placeholders in one pass, so a name that itself holds a placeholder's
// text is never filled again.
std::string FillPlaceholders(const std::string& text, const std::string& in, const std::string& out) {
  static constexpr std::string_view kIn = "%FILEIN", kOut = "%FILEOUT";
  const std::string upper = AsciiUpperCopy(text);
  std::string filled;
  for (size_t i = 0; i < text.size();) {
    if (upper.compare(i, kIn.size(), kIn) == 0) {
      filled += in, i += kIn.size();
    } else if (upper.compare(i, kOut.size(), kOut) == 0) {
      filled += out, i += kOut.size();
    } else {
      filled += text[i++];
    }
  }
  return filled;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

void RemoveIfThere(const std::string& path) { (void)Files().Remove(path); }

// The archiver's output file: private to this run, in its service folder,
// removed whatever happens.
std::unique_ptr<TPrivateFile> ArchiverOutputFile(const std::string& TempFolder) {
  // A folder that cannot be made fails the private file below, with its text.
  (void)Files().MakeFolders(TempFolder);
  try {
    return std::make_unique<TPrivateFile>(TempFolder, "archout_");
  } catch (const ESystemError& e) {
    throw Exception(std::string("Ошибка запуска CMD: ") + e.what());
  }
}

}  // namespace

TArchRun::TArchRun(const std::string& _PathArch, const std::string& _ParamToArch, const std::string& _ParamFromArch,
                   std::string TempFolder)
    : fTempFolder(std::move(TempFolder)) {
  // The configuration given is kept even when it would fail: the caller's
  // test must report on the archiver the user named, not on the default.
  if (_PathArch.empty()) {
    SetDefaultParam();
    return;
  }
  SetPathArch(_PathArch);
  fArchRunCMDtoRAR = Trim(_ParamToArch);
  fArchRunCMDfromRAR = Trim(_ParamFromArch);
}

void TArchRun::SetDefaultParam() {
  SetPathArch(ProgramFolder() + "Rar.exe");
  fArchRunCMDtoRAR = "a %FileOut %FileIn";
  fArchRunCMDfromRAR = "e %FileIn %FileOut";
}

void TArchRun::SetPathArch(const std::string& Path) {
  fChkParamRun = false;
  fPathArch.clear();
  fFileNameArch.clear();
  std::string failure;
  // Only a full path names the archiver: a bare name would be looked for
  // wherever the program happens to run.
  if (Path.empty())
    failure = "путь к архиватору не указан";
  else if (!IsAbsolutePath(Path))
    failure = "путь к архиватору не полный: " + IncludeTrailingPathDelimiter(Path);
  else if (ExtractFilePath(Path).empty())
    failure = "ошибка извлечения пути к архиватору";
  else if (ExtractFileName(Path).empty())
    failure = "ошибка извлечения имени файла из пути к архиватору";
  if (!failure.empty()) {
    fResultText.push_back(failure);
    return;
  }
  fPathArch = IncludeTrailingPathDelimiter(ExtractFilePath(Path));
  fFileNameArch = ExtractFileName(Path);
  fChkParamRun = true;
}

std::string TArchRun::ResultStr() const {
  std::string text;
  for (const std::string& line : fResultText) text += line + "\r\n";
  return text;
}

void TArchRun::SetResultText(const std::string& Text) { fResultText = SplitLines(Text); }

std::vector<std::string> TArchRun::BuildArguments(const std::string& Params, const std::string& FileIn,
                                                  const std::string& FileOut) {
  std::vector<std::string> args;
  size_t at = 0;
  while ((at = Params.find_first_not_of(" \t", at)) != std::string::npos) {
    size_t end = Params.find_first_of(" \t", at);
    if (end == std::string::npos) end = Params.size();
    args.push_back(FillPlaceholders(Params.substr(at, end - at), FileIn, FileOut));
    at = end;
  }
  return args;
}

void TArchRun::ExecuteToArch(const std::string& _FileNameIn, const std::string& _FileNameOut) {
  Execute(fArchRunCMDtoRAR, false, _FileNameIn, _FileNameOut);
}

void TArchRun::ExecuteFromArch(const std::string& _FileNameIn, const std::string& _FileNameOut) {
  Execute(fArchRunCMDfromRAR, true, _FileNameIn, _FileNameOut);
}

void TArchRun::Execute(const std::string& Params, bool Unpacking, const std::string& In, const std::string& Out) {
  fPathFileIn = In;
  fPathFileOut = Out;
  if (!fChkParamRun) throw Exception("Параметры запуска не были определены");
  const std::string tail = Unpacking ? kManualLine : "";
  if (!ContainsNoCase(Params, "%FILEIN"))
    throw Exception("Ошибка. В строке запуска архиватора не найден параметр %FILEIN" + tail);
  if (!ContainsNoCase(Params, "%FILEOUT"))
    throw Exception("Ошибка. В строке запуска архиватора не найден параметр %FILEOUT" + tail);
  if (!IsExistingFile(fPathArch + fFileNameArch))
    throw Exception("Исполняемый файл архиватора не найден не найден по указанному пути:" + fPathArch +
                    fFileNameArch);
  fResultBoolean = RunArchiver(Params, BuildArguments(Params, In, Out));
}

bool TArchRun::RunArchiver(const std::string& Params, const std::vector<std::string>& Arguments) {
  const std::unique_ptr<TPrivateFile> output = ArchiverOutputFile(fTempFolder);
  TChildProcessOptions options;
  options.WorkingFolder = fTempFolder;
  options.OutputFile = output->Path();
  options.NoInput = true;
  options.LowestPriority = true;
  std::unique_ptr<TChildProcess> archiver;
  try {
    archiver = std::make_unique<TChildProcess>(fPathArch + fFileNameArch, Arguments, options);
  } catch (const ESystemError& e) {
    throw Exception("Ошибка запуска CMD: " + SystemErrorRec(static_cast<int>(e.Code())).Text +
                    "\r\nСтрока запуска: " + Params);
  }
  const int exitCode = archiver->Wait();
  SetResultText(output->ReadAll());
  return exitCode == 0;
}

bool TArchRun::TestArch() {
  const std::string testFile = ProgramFolder() + "testIn.dat";
  const std::string testArch = ProgramFolder() + "testOut.rar";
  struct TCleanUp {
    const std::string &File, &Arch;
    ~TCleanUp() {
      RemoveIfThere(File);
      RemoveIfThere(Arch);
    }
  } cleanUp{testFile, testArch};
  SetResultText("test");
  try {
    WriteFileAtomic(testFile, ResultStr());
  } catch (const std::exception&) {
  }
  if (!IsExistingFile(testFile)) throw Exception("Тестовый файл (" + testFile + ") не сформировался. ");
  ExecuteToArch(testFile, testArch);
  RemoveIfThere(testFile);
  if (!fResultBoolean) throw Exception(ResultStr());
  ExecuteFromArch(testArch, ExtractFilePath(testFile));
  if (!fResultBoolean) throw Exception(ResultStr());
  if (!IsExistingFile(testFile)) throw Exception("Не удалось восстановить файл (" + testArch + ") из архива");
  fResultText.clear();
  return true;
}

std::string TArchRun::GetArchFileExt() {
  const std::string folder = ProgramFolder();
  const std::string input = folder + "ZZZtestIn.dat";
  struct TCleanUp {
    const std::string& File;
    ~TCleanUp() { RemoveIfThere(File); }
  } cleanUp{input};
  SetResultText("test");
  try {
    WriteFileAtomic(input, ResultStr());
  } catch (const std::exception&) {
  }
  if (!IsExistingFile(input)) throw Exception("Тестовый файл (" + input + ") не сформировался. ");
  ExecuteToArch(input, folder + "ZZZtestOut");
  RemoveIfThere(input);
  if (!fResultBoolean) throw Exception(ResultStr());
  std::string found;
  for (const std::string& name : ListFolder(folder))
    if (name.rfind("ZZZtestOut.", 0) == 0) {
      found = name;
      break;
    }
  if (found.empty()) throw Exception("Ошибка архивирования тестового файла");
  RemoveIfThere(folder + found);
  fResultText.clear();
  return ExtractFileExt(found);
}

// ---- The list of archivers

namespace {
constexpr TSyPropInfo kItemProps[] = {
    SyProp<&TItemArchSettings::Description>("Description"),
    SyProp<&TItemArchSettings::FileNameArch>("FileNameArch"),
    SyProp<&TItemArchSettings::ArchRunCMDtoRAR>("ArchRunCMDtoRAR"),
    SyProp<&TItemArchSettings::ArchRunCMDfromRAR>("ArchRunCMDfromRAR"),
};
}  // namespace

constinit const TSyClassInfo TItemArchSettings::ClassInfo =
    SyClassInfo<TItemArchSettings, TMDObj>("TItemArchSettings", kItemProps);
constinit const TSyClassInfo TArchSettings::ClassInfo = SyClassInfo<TArchSettings, TMDObj>("TArchSettings");

TItemArchSettings& TArchSettings::AddItemArchSettings() {
  TItemArchSettings& item = AddNew<TItemArchSettings>();
  item.Description = "Новый элемент справочника. Требуется указать путь и параметры!";
  item.ArchRunCMDtoRAR = "param_A %FileOut %FileIn";
  item.ArchRunCMDfromRAR = "param_E %FileIn %FileOut";
  return item;
}

TItemArchSettings* TArchSettings::GetItemArchSettings(int Index) const {
  return dynamic_cast<TItemArchSettings*>(Items(Index));
}

void RegisterArchSettingsClasses() {
  for (TSyClass c : {&TItemArchSettings::ClassInfo, &TArchSettings::ClassInfo})
    if (!GetSyClass(c->Name)) RegisterSyClass(c);
}

std::string ArchSettingsFileName() { return ProgramFolder() + "ArchSettings.dat"; }

}  // namespace zavek
