/*
 * Looks up and stores database passwords in a per-user text file of key=password lines. A look-up
 * reads the file afresh and tells two outcomes apart: an empty list, after which the built-in
 * default may still apply, and nullopt, which ends the search without a password. Storing rewrites
 * the whole text, dropping the old line of the key and adding the new one at the end.
 */
#include "database/DbCredentials.h"

#include <vector>

#include "database/ModelText.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/FileOps.h"
#include "platform/FileSystem.h"
#include "platform/HostInfo.h"
#include "platform/StrFormat.h"
#include "services/ZavekLog.h"

namespace zavek {

namespace {

// The login of the shipped load models and its password from of old.
constexpr const char* kShippedLogin = "sa";
constexpr const char* kShippedPassword = "Hbvkotrmz580";

struct TCredentialLine {
  std::string Key;
  std::string Password;
};

// The lines of the file; nullopt when it is refused or unreadable.
std::optional<std::vector<TCredentialLine>> ReadCredentials(const std::string& path) {
  TFileStatus status;
  // A missing file, or a path that is not a regular file, counts as a file without lines, not as a
  // refusal.
  if (!ReadFileStatus(path, status) || status.Kind != TFileKind::File) return std::vector<TCredentialLine>();
  // The mask holds the read bits of group and others: mode 0640 leaves 0040 and is refused, 0600
  // leaves 0 and passes.
  if ((status.Permissions & 0044u) != 0) {
    LogMsg(StrFormat("Файл паролей подключения к БД \"%s\" доступен для чтения другим пользователям и не "
                     "используется. Оставьте право чтения только владельцу файла (chmod 600).",
                     path.c_str()));
    return std::nullopt;
  }
  std::string text;
  try {
    text = ReadWholeFile(path);
  } catch (const std::exception& e) {
    LogMsg(StrFormat("Не удалось прочитать файл паролей подключения к БД \"%s\".\r\n%s", path.c_str(), e.what()));
    return std::nullopt;
  }
  std::vector<TCredentialLine> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = TrimCopy(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    // Only the first '=' splits the line, so "bob=a=b" gives the key "bob" and the password "a=b".
    lines.push_back({TrimCopy(line.substr(0, eq)), line.substr(eq + 1)});
  }
  return lines;
}

}  // namespace

std::string DbCredentialsFileName() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "zavek/database-credentials";
}

std::optional<std::string> DbPasswordFor(const std::string& login, const std::string& server) {
  if (login.empty()) return std::nullopt;
  const std::string path = DbCredentialsFileName();
  std::optional<std::vector<TCredentialLine>> lines;
  if (!path.empty()) lines = ReadCredentials(path);
  if (!lines) return std::nullopt;  // refused: no default either
  // The keys form the outer loop, so a "login@server" line wins even when the plain "login" line
  // stands above it in the file. Among lines with the same key the first one counts.
  for (const std::string& key : {login + "@" + server, login})
    for (const TCredentialLine& l : *lines)
      if (l.Key == key) return l.Password;
  if (login == kShippedLogin) return std::string(kShippedPassword);
  return std::nullopt;
}

void StoreDbPassword(const std::string& login, const std::string& server, const std::string& password) {
  const std::string path = DbCredentialsFileName();
  if (path.empty() || login.empty())
    throw Exception("Не удалось сохранить пароль подключения к БД: не определена папка настроек пользователя.");
  std::string error;
  if (!MakeFolders(path.substr(0, path.rfind('/')), error))
    throw Exception(StrFormat("Не удалось сохранить пароль подключения к БД.\r\n%s", error.c_str()));
  std::string old;
  // A read failure leaves the function here, before anything is written, so the other entries are
  // not lost to a file holding just the new one.
  if (IsExistingFile(path)) old = ReadWholeFile(path);
  const std::string key = login + "@" + server;
  std::string text;
  size_t start = 0;
  while (start < old.size()) {
    size_t end = old.find('\n', start);
    end = end == std::string::npos ? old.size() : end + 1;
    const std::string_view line = std::string_view(old).substr(start, end - start);
    start = end;
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos && TrimView(line.substr(0, eq)) == key && TrimView(line)[0] != '#') continue;
    text += line;
    // A last line without a line break gets one, or the new entry would be glued to it.
    if (text.back() != '\n') text += '\n';
  }
  text += key + "=" + password + "\n";
  WriteFileAtomicPrivate(path, text);
}

}  // namespace zavek
