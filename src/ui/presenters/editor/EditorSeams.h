#pragma once
// The designers and the database tab that the metadata editor opens, as the
// editor sees them. Each is installed by the window that builds it; until
// then the editor gets a strict answer: opening a designer raises
// ENotBuiltDesigner (the editor says so and counts the command as
// cancelled), and the database tab holds no settings: a project that names
// a settings file keeps the name, and nothing is loaded or written.
//
//   TScopedInstall<IOperationDesigner*> d{&SetOperationDesigner, &mine};
#include <string>
#include <vector>

#include "vocabulary/Exceptions.h"

namespace zavek {

class TMDDatasetBase;
class TMDDataSetKO;
class TMDProject;

// A designer that is not part of this program yet.
class ENotBuiltDesigner : public Exception {
 public:
  using Exception::Exception;
};

// The loaded data-set designer.
class IDatasetBaseDesigner {
 public:
  virtual ~IDatasetBaseDesigner() = default;
  // Edits the data set in place; 1 (OK) when the user kept the changes,
  // otherwise the data set is as it was.
  virtual int ExecuteDesignerDatasetBase(TMDDatasetBase& DataSet, bool ShowTabs) = 0;
};

// The external data-set designer.
class IDatasetKODesigner {
 public:
  virtual ~IDatasetKODesigner() = default;
  // Makes a new data set "NEW" with its description and appends it to the
  // project only when the user confirms; 1 then.
  virtual int CreateNewDatasetKO(TMDProject& Project) = 0;
  virtual int EditDatasetKO(TMDDataSetKO& DataSet, bool ShowFieldsTab) = 0;
};

// The database tab ("Работа с БД"): the load settings of a project.
class IDBTabPresenter {
 public:
  virtual ~IDBTabPresenter() = default;
  // The settings file named on the tab ("FileName"); empty: none.
  virtual std::string FileName() const = 0;
  virtual void SetFileName(const std::string& Name) = 0;
  // Settings are loaded (the editor's FMetaDBInfo).
  virtual bool HasSettings() const = 0;
  virtual void FreeSettings() = 0;
  // Clears the parameters of the database model the tab works on, then
  // frees the settings: nothing of a file opened before stays.
  virtual void ClearSettings() { FreeSettings(); }
  // The fields of the connection panel: server, database, user.
  virtual std::string Server() const = 0;
  virtual std::string DataBase() const = 0;
  virtual std::string UserName() const = 0;
  // The tab's text fields that go into ";"-separated connection and macro
  // texts, in the window's order: the control's name, its caption, its text.
  struct TLabelledText {
    const char* Control;
    const char* Caption;
    std::string Text;
  };
  virtual std::vector<TLabelledText> LabelledTexts() const { return {}; }
  // Raises when the settings do not fit the project.
  virtual void CheckDBFieldLinks(TMDProject& Project) = 0;
  virtual void LoadMetaDBInfo(const std::string& Path) = 0;
  virtual void FillDBDefault(TMDProject& Project) = 0;
  // The tab's values into the held settings.
  virtual void DateToXML() = 0;
  virtual void SaveDBParamToFile(const std::string& Path) = 0;
  // The settings file alone, for a trial (the check's temporary copy): a
  // password typed on the tab waits for a real save.
  virtual void SaveDBParamCopy(const std::string& Path) { (void)Path; }
  // Saves after asking whether an existing file is to be replaced; false:
  // the file was left as it was.
  virtual bool SaveDBParamToFileDialog(const std::string& Path) {
    SaveDBParamToFile(Path);
    return true;
  }
  virtual void UpdateDBInfo() = 0;
  virtual void ClearControls() = 0;
  // The loaded data set of that identifier has left the project: its table
  // and load operation go with it.
  virtual void DataSetRemoved(const std::string& DatasetId) { (void)DatasetId; }
  // The editor's title of the document, which the tab's messages quote as
  // the configuration file.
  virtual void SetProjectTitle(const std::string& Title) { (void)Title; }
};

// The operation designer.
class IOperationDesigner {
 public:
  virtual ~IOperationDesigner() = default;
  // Opens the designer on the operation at Position; true when the user
  // closed it with OK (the edited project is written back by then).
  virtual bool ShowOperationDesigner(TMDProject& Project, int Position, const std::string& Caption) = 0;
};

// The installed ones (not owned); the strict stand-ins while none is.
IDatasetBaseDesigner& DatasetBaseDesigner();
IDatasetBaseDesigner* SetDatasetBaseDesigner(IDatasetBaseDesigner* Designer);
IDatasetKODesigner& DatasetKODesigner();
IDatasetKODesigner* SetDatasetKODesigner(IDatasetKODesigner* Designer);
IOperationDesigner& OperationDesigner();
IOperationDesigner* SetOperationDesigner(IOperationDesigner* Designer);

// A database tab without settings: it keeps the file name it is given and
// loads, builds, checks and saves nothing.
class TNoDBTab final : public IDBTabPresenter {
 public:
  std::string FileName() const override { return FFileName; }
  void SetFileName(const std::string& Name) override { FFileName = Name; }
  bool HasSettings() const override { return false; }
  void FreeSettings() override {}
  std::string Server() const override { return {}; }
  std::string DataBase() const override { return {}; }
  std::string UserName() const override { return {}; }
  void CheckDBFieldLinks(TMDProject&) override {}
  void LoadMetaDBInfo(const std::string&) override {}
  void FillDBDefault(TMDProject&) override {}
  void DateToXML() override {}
  void SaveDBParamToFile(const std::string&) override {}
  void UpdateDBInfo() override {}
  void ClearControls() override {}

 private:
  std::string FFileName;
};

}  // namespace zavek
