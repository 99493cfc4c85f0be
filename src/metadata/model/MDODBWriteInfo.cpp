#include "metadata/model/MDODBWriteInfo.h"

#include <utility>
#include <mutex>

#include "metadata/catalog/AttributeKeys.h"
#include "metadata/model/ModelSupport.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Path.h"
#include "services/AppParams.h"
#include "services/FileRoutines.h"

namespace zavek {

namespace {

std::mutex gSeamLock;
TDBWriteSeam gSeam;
std::function<std::string()> gMetadataFolder;

TDBWriteSeam Seam() {
  std::lock_guard<std::mutex> lock(gSeamLock);
  return gSeam;
}

const char* const kNoUpload = "Выгрузка в базу данных в этой сборке программы недоступна.";

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

}  // namespace

TDBWriteSeam SetDBWriteSeam(TDBWriteSeam seam) {
  std::lock_guard<std::mutex> lock(gSeamLock);
  return std::exchange(gSeam, std::move(seam));
}

std::function<std::string()> SetProjectMetadataFolderSource(std::function<std::string()> source) {
  std::lock_guard<std::mutex> lock(gSeamLock);
  return std::exchange(gMetadataFolder, std::move(source));
}

void TMDODBWriteInfo::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDODBWriteInfo*>(&source);
  TCommentedAtt::Assign(source);
  if (src && src != this) fMetaDB_XML = src->fMetaDB_XML;
}

std::string TMDODBWriteInfo::GetFullPathName(bool absolutePath) const {
  const std::string& p = fMetaDB_XML;
  if (IsAbsolutePath(p)) return p;
  std::function<std::string()> source;
  {
    std::lock_guard<std::mutex> lock(gSeamLock);
    source = gMetadataFolder;
  }
  if (!source) return Utf8ToCp1251(ProgramFolder() + "Metadata/") + p;
  std::string result;
  if (p.empty()) result.clear();
  else if (!ExtractFilePath(p).empty()) result = p;
  else result = Utf8ToCp1251(source()) + p;
  if (absolutePath) result = Utf8ToCp1251(ExpandRelativePath(ProgramFolder(), Cp1251ToUtf8(p)));
  return result;
}

std::string TMDODBWriteInfo::GetDBName() const {
  const std::string text = ReadWholeFile(Cp1251ToUtf8(GetFullPathName(false)));
  size_t from = 0;
  while (from <= text.size()) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + from, end - from);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    from = end + 1;
    if (Lower(line).find("dbconnectparams") == std::string::npos) continue;
    size_t pieceFrom = 0;
    for (;;) {
      const size_t semi = line.find(';', pieceFrom);
      const std::string_view piece = line.substr(pieceFrom, semi == std::string_view::npos ? semi : semi - pieceFrom);
      if (Lower(piece).find("database") != std::string::npos) {
        // A piece without "=" names no database.
        const size_t eq = piece.find('=');
        if (eq == std::string_view::npos) return std::string();
        std::string_view value = piece.substr(eq + 1);
        value = value.substr(0, value.find('='));
        // The last item of the line carries the element's closing tag; the
        // name ends before it.
        value = value.substr(0, value.find('<'));
        return std::string(value);
      }
      if (semi == std::string_view::npos) break;
      pieceFrom = semi + 1;
    }
  }
  return std::string();
}

bool TMDODBWriteInfo::GetCheckConnect(TDbConnectionState& Connection) {
  const TDBWriteSeam seam = Seam();
  if (!seam.CheckConnect) throw Exception(kNoUpload);
  return seam.CheckConnect(*this, Connection);
}

void TMDODBWriteInfo::ClearSession(const TAppParams& params) {
  fMetaDB_XML.clear();
  if (!params.Embedding) return;
  const TDBWriteSeam seam = Seam();
  if (!seam.ClearAutomationSettings) throw Exception(kNoUpload);
  seam.ClearAutomationSettings();
}

void TMDODBWriteInfo::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  AddTreeNode(tree, node, 1, AttrTitle8(attrKey_DBWRI_01), this);
}

std::string TMDODBWriteInfo::SetValuesToTree(int32_t column, int32_t) {
  if (column == 0) return AttrTitle8(attrKey_DBWRI_01);
  return column == 1 ? fMetaDB_XML : std::string();
}

std::optional<TEditControlDescr> TMDODBWriteInfo::AddControlEdit(int32_t index) {
  if (index != 1) return std::nullopt;
  TEditControlDescr d = CreateEdit();
  d.Text = fMetaDB_XML;
  return d;
}

void TMDODBWriteInfo::SetValueFromTree(int32_t, std::string_view newText) { fMetaDB_XML = std::string(newText); }

void TMDODBWriteInfo::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  menuItem.Items.push_back({"Убрать подключение к БД", 0, {}, -1});
}

TFormNotices TMDODBWriteInfo::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // The repaint that follows makes the editor drop the node of an empty path.
  fMetaDB_XML.clear();
  return TCommentedAtt::DoPopUpMenuCommand(menuItem);
}

}  // namespace zavek
