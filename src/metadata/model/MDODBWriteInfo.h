#pragma once
// Where the control results go into a database: the path of the database
// description (the CFG's DBWRITEINFO section). A non-empty path makes the
// root report that it writes to a database. The database upload is not part
// of the model: the connection test and the clearing of an automation
// client's settings go through a seam that the upload installs.
#include <functional>
#include <string>
#include <string_view>

#include "services/AppParams.h"
#include "services/DbConnectionState.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

class TMDODBWriteInfo;

// What the database upload offers this object; until it is installed both
// operations fail with our own message.
struct TDBWriteSeam {
  // Opens a connection with the description's parameters and closes it;
  // raises the upload's connection error when the database is not reached.
  // The run's connection state follows the answer.
  std::function<bool(TMDODBWriteInfo&, TDbConnectionState&)> CheckConnect;
  // Clears the database settings that automation clients set.
  std::function<void()> ClearAutomationSettings;
};
TDBWriteSeam SetDBWriteSeam(TDBWriteSeam seam);

// The folder of the current project's metadata file (with its trailing
// delimiter), where a bare description name is looked for; the project
// installs it. No source, or an empty answer, means there is no application
// object: relative names resolve against the program's metadata folder.
std::function<std::string()> SetProjectMetadataFolderSource(std::function<std::string()> source);

class TMDODBWriteInfo : public TCommentedAtt {
 public:
  using TCommentedAtt::TCommentedAtt;

  const std::string& MetaDB_XML() const { return fMetaDB_XML; }
  void SetMetaDB_XML(std::string_view value) { fMetaDB_XML = std::string(value); }

  // Comments, then the path.
  void Assign(const TCommentedObject& source) override;
  // The path of the description: absolute paths unchanged; a bare name
  // beside the project's metadata file; with absolutePath, expanded against
  // the program folder.
  std::string GetFullPathName(bool absolutePath) const;
  // The database name of the description's connection line ("dbconnectparams",
  // item "database=..."); empty when there is none.
  std::string GetDBName() const;
  // The connection test of the run whose connection state is given.
  bool GetCheckConnect(TDbConnectionState& Connection);
  // Clears the path, and in an automation server the clients' settings.
  void ClearSession(const TAppParams& params);

  std::string GetCaption() const override { return "DBWRITEINFO"; }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  std::string fMetaDB_XML;
};

}  // namespace zavek
