#pragma once
// The modes in which a control runs (the CFG's OPERATIONMODES section): the
// error limit per code, the workstation's database kind, which output files
// are written, hash values, XSD and logical control, the date added to time
// values, extended statistics and late reading of the XML header.
//
// The date prefixes: with a date added to time values the parser writes time
// values as date-times of 01.01.1900. The two texts are process-wide, as
// every data set of every session formats with them; the reader sets them
// through PrepareParams once per loaded CFG.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/CommentedObject.h"

namespace zavek {

// The shared date prefixes of time values, Oracle and MS SQL Server output.
std::string& GlobalDateOraclePrefix();
std::string& GlobalDateMSSQLPrefix();

class TMDOOperationModes;

// The operation modes as automation clients see them. Booleans are the
// automation kind: -1 true, 0 false.
class IMDOOperationModes {
 public:
  virtual ~IMDOOperationModes() = default;
  virtual int16_t GetFlagGenFile() const = 0;
  virtual void SetFlagGenFile(int16_t value) = 0;
  virtual int16_t GetFlagBadFile() const = 0;
  virtual void SetFlagBadFile(int16_t value) = 0;
  virtual int16_t GetFlagExclFile() const = 0;
  virtual void SetFlagExclFile(int16_t value) = 0;
  virtual int16_t GetFlagNegativeFile() const = 0;
  virtual void SetFlagNegativeFile(int16_t value) = 0;
  virtual int32_t GetMaxErrors() const = 0;
  virtual void SetMaxErrors(int32_t value) = 0;
  virtual std::string GetCurrentPathDSKO() const = 0;
  virtual void SetCurrentPathDSKO(std::string_view value) = 0;
};

// What an automation client's change also tells the current project's
// operation modes; the project installs it.
struct TProjectOperationModesSink {
  std::function<void(bool)> SetFlagGenFile;
  std::function<void(bool)> SetFlagBadFile;
  std::function<void(bool)> SetFlagExclFile;
  std::function<void(bool)> SetFlagNegativeFile;
  std::function<void(int64_t)> SetErrorLimit;
};
TProjectOperationModesSink SetProjectOperationModesSink(TProjectOperationModesSink sink);

class TMDOOperationModes : public TCommentedAtt {
 public:
  explicit TMDOOperationModes(TCommentedObject* owner);
  ~TMDOOperationModes() override;

  int64_t ErrorLimit = 10;
  enumTypeSUBD SUBD = tsubdMSSQL;
  enumFlagGenerateFile FlagGenFile = fgfSetOn;
  enumFlagBadFile FlagBadFile = fbfSetOn;
  enumFlagExclFile FlagExclFile = fxfSetOn;
  enumFlagHashSum FlagHashSum = fhsSetOff;
  enumHashSumGOST HashSumGOST = hsGOST2012;
  enumFlagXSDControl FlagXSDControl = fxsdSetOn;
  enumFlagLogicControl FlagLogicControl = eflcSetOn;
  enumFlagDateAdd FlagAddDateToTime = efdaSetOff;
  enumFlagNegativeFile FlagNegativeFile = fngSetOn;
  enumFlagExtendedStat FlagExtendedStat = fesSetOff;
  enumFlagReadHeaderEnd FlagReadHeaderInEnd = frheSetOff;
  // Called with this object before it goes, so that a linked project's
  // modes drop their link.
  std::function<void(TMDOOperationModes&)> OnBeforeDestroy;

  enumHashSumLEN HashSumLEN() const { return fHashSumLEN; }
  void SetHashSumLEN(enumHashSumLEN value) { fHashSumLEN = value; }
  // "ORACLE", "MSSQL" or empty.
  std::string SUBD_Name() const;

  // Every value to its default.
  void Clear();
  // Comments, Clear, the fourteen values; not the event nor the wrapper.
  void Assign(const TCommentedObject& source) override;
  // The shared date prefixes: "01.01.1900" with a date added, else empty.
  void PrepareParams();
  // The automation face, made on first use, then always the same.
  std::shared_ptr<IMDOOperationModes> Com();

  std::string GetCaption() const override { return "OPERATIONMODES"; }
  void AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) override;
  std::string SetValuesToTree(int32_t column, int32_t index) override;
  std::optional<TEditControlDescr> AddControlEdit(int32_t index) override;
  void SetValueFromTree(int32_t index, std::string_view newText) override;
  void PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) override;
  TFormNotices DoPopUpMenuCommand(const TMenuItemDescr& menuItem) override;

 private:
  enumHashSumLEN fHashSumLEN = hsLEN256;
  std::shared_ptr<IMDOOperationModes> fCom;
};

}  // namespace zavek
