#pragma once
// The linking page's commands that take files and folders out of the
// session: "Исключить" for the chosen free files (a folder left without
// files and without links may go too), "Исключить каталог" (its links are
// undone first, after one question) and Ctrl+Delete on a carrier. Every
// removal asks first; "Нет" leaves everything as it was.
//
//   linking_commands::ExcludeFiles(carriers, selected, confirm);
//   linking_commands::ExcludeFolder(carriers, carrier, project, confirm);
#include <functional>
#include <string>
#include <vector>

namespace zavek {

class TMDCarrier;
class TMDCollectCarrier;
class TMDFile;
class TMDProject;

namespace linking_commands {

using TConfirm = std::function<bool(const std::string& Question)>;

inline constexpr const char* kExcludeFiles =
    "Выбранные файлы будут исключены из списка для контроля.\r\n\r\nИсключить?";
inline constexpr const char* kEmptyFolder =
    "Каталог \"%s\" более не содержит файлы и будет исключён из списка для контроля.\r\n\r\nИсключить?";
inline constexpr const char* kUnlinkFolder =
    "Внимание! Файлы из каталога \"%s\" будут отвязаны от соответствующих наборов данных.\r\nКаталог будет "
    "исключён из списка для контроля. \r\n\r\nИсключить?";
inline constexpr const char* kExcludeFolder = "Каталог \"%s\" будет исключён из списка для контроля.\r\n\r\nИсключить?";
inline constexpr const char* kDeleteCarrier = "Удалить носитель \"%s\"?";

// "Исключить": after the question, the chosen free files leave their
// carriers; then each carrier left without a free file and with no file
// linked is offered for removal. The number of files removed.
int ExcludeFiles(TMDCollectCarrier& Carriers, const std::vector<TMDFile*>& Selected, const TConfirm& Confirm);
// "Исключить каталог": the carrier's linked files are unlinked after one
// question and the carrier goes; without links it goes after its own
// question. True when it went.
bool ExcludeFolder(TMDCollectCarrier& Carriers, TMDCarrier& Carrier, TMDProject* Project, const TConfirm& Confirm);
// Ctrl+Delete on a carrier (Caption: its first column's text).
bool DeleteCarrier(TMDCollectCarrier& Carriers, TMDCarrier& Carrier, const std::string& Caption,
                   const TConfirm& Confirm);
// "Очистить значения хэш": the computed hashes of the files given go;
// "Очистить все значения хэш": those of every file not linked.
void ClearHashes(const std::vector<TMDFile*>& Files);
void ClearUnlinkedHashes(TMDCollectCarrier& Carriers);
// "Скопировать в буфер значения хэш-функций выбранных файлов": each
// computed hash of the files followed by CR LF; files without one are left
// out.
std::string HashesText(const std::vector<TMDFile*>& Files);

}  // namespace linking_commands
}  // namespace zavek
