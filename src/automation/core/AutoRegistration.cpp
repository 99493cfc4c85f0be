/*
 * Writes, removes and checks the service file that lets the session bus start this program.
 * HandleAutomationRegistration runs first and yields an exit status when a registration switch is
 * present; otherwise RefreshAutomationRegistration may update an existing file. Both build the
 * contents with AutomationServiceText, and the ownership test quotes the path the same way, so a
 * change to the quoting affects recognition of files already written.
 */
#include "automation/core/AutoRegistration.h"

#include <cstdio>
#include <cstdlib>

#include "app/ProgramRun.h"
#include "automation/core/AutoTypeLibrary.h"
#include "platform/FileIO.h"
#include "platform/Files.h"
#include "platform/Path.h"

namespace zavek {
namespace {

// The D-Bus service file quotes its Exec line as a shell would.
std::string ServiceQuoted(const std::string& s) {
  // A path without special characters stays bare. Otherwise it is wrapped in double quotes, with
  // quote, backslash and dollar escaped: /opt/a$b becomes "/opt/a\$b", while a space needs only
  // the quotes.
  if (s.find_first_of(" \t\"'\\$") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\' || c == '$') out += '\\';
    out += c;
  }
  return out + "\"";
}

bool WriteServiceFile(const std::string& executable) {
  const std::string file = AutomationServiceFile();
  try {
    Files().MakeFolders(ExtractFileDir(file)).Check();
    WriteFileAtomic(file, AutomationServiceText(executable));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Не удалось зарегистрировать сервер автоматизации: %s\n", e.what());
    return false;
  }
  return true;
}

}  // namespace

std::string AutomationServiceFile() {
  std::string data;
  // An empty variable counts as unset, so an empty XDG_DATA_HOME falls back to HOME.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    data = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    data = std::string(home) + "/.local/share";
  }
  return data + "/dbus-1/services/" + kAutoServiceName + ".service";
}

std::string AutomationServiceText(const std::string& executable) {
  return std::string("[D-BUS Service]\nName=") + kAutoServiceName + "\nExec=" + ServiceQuoted(executable) +
         " -Embedding\n";
}

std::optional<int> HandleAutomationRegistration(const std::vector<std::string>& args, const std::string& executable) {
  const bool perUser = HasSwitch(args, "REGSERVERPERUSER"), unPerUser = HasSwitch(args, "UNREGSERVERPERUSER");
  const bool machine = HasSwitch(args, "REGSERVER"), unMachine = HasSwitch(args, "UNREGSERVER");
  if (!perUser && !unPerUser && !machine && !unMachine) return std::nullopt;
  if (machine || unMachine)
    std::printf("Регистрация сервера автоматизации выполняется для текущего пользователя; "
                "общесистемные файлы D-Bus устанавливает пакет программы.\n");
  // Removal is tested first, so it wins when switches for both are given.
  if (unPerUser || unMachine) {
    return Files().Remove(AutomationServiceFile()).Ok() ? 0 : 1;
  }
  return WriteServiceFile(executable) ? 0 : 1;
}

namespace {

// The Exec line of the user's service file; nothing without a readable file.
std::optional<std::string> RegisteredExecLine() {
  const std::string file = AutomationServiceFile();
  if (FilesKindOf(file) == TFileKind::None) return std::nullopt;
  std::string text;
  try {
    text = ReadWholeFile(file);
  } catch (const std::exception&) {
    return std::nullopt;  // a file we cannot read is left as it is
  }
  // The leading newline ties the match to the start of a line. It and "Exec=" make six characters,
  // hence the offset below.
  const size_t at = text.find("\nExec=");
  // An empty string means a readable file without an Exec line, which still counts as registered
  // to something else; nullopt means there is no file to judge.
  if (at == std::string::npos) return std::string();
  const size_t from = at + 6, to = text.find('\n', from);
  return text.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

}  // namespace

bool AutomationRegisteredTo(const std::string& executable) {
  const std::optional<std::string> exec = RegisteredExecLine();
  // The trailing space ends the path, so /opt/zavek does not match a line starting with
  // /opt/zavek2.
  const std::string own = ServiceQuoted(executable) + " ";
  return exec && exec->compare(0, own.size(), own) == 0;
}

void RefreshAutomationRegistration(const std::string& executable) {
  const std::optional<std::string> exec = RegisteredExecLine();
  if (!exec) return;
  if (!AutomationRegisteredTo(executable)) {
    std::fprintf(stderr,
                 "Сервер автоматизации зарегистрирован для другой программы (%s); регистрацию передаёт этой "
                 "программе ключ -REGSERVERPERUSER.\n",
                 exec->c_str());
    return;
  }
  try {
    // Equal text is not rewritten. A difference here lies outside the start of the Exec line, such
    // as changed arguments after the path.
    if (ReadWholeFile(AutomationServiceFile()) != AutomationServiceText(executable)) WriteServiceFile(executable);
  } catch (const std::exception&) {
    // gone or unreadable since: left as it is
  }
}

}  // namespace zavek
