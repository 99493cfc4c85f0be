#pragma once
// The template language of the protocols, table protocols and inventories.
//
// A template is windows-1251 text with macros:
//   $Name$                      a user variable, or an attribute of the loop
//                               item named Name
//   $Obj.Attr$                  an attribute of a loop item or of the root
//                               object of class Obj
//   ${for X in Coll do ... }    a loop over the items of a collection
//   ${iif Cond then ... }       a condition ("True"/"False"), optionally
//                               followed by "else { ... }"
//   ${* comment *}              dropped, with the character after it
//   ${exit }                    renders nothing
// A CR LF right after a block's "}" is not output; a "}" at the top level
// ends the template. Keywords and attribute names are case-sensitive, user
// variable names are not.
//
// LoadReportText parses the text once into a tree of commands; the owner
// attaches the objects the template names under Resource() and defines user
// variables; SaveResultToFile renders the tree, as often as needed. Parse
// faults never stop the parse: they go to the program log and the faulty
// macro is dropped. Render faults are written into the output at the place
// of the macro.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/BufferWriter.h"
#include "reports/TemplateSource.h"
#include "reports/TemplateText.h"
#include "reports/TemplateUserVariables.h"

namespace zavek {

class TReport;
class TMDReport;
class TMDCycleFor;

// Where the commands of one rendering write: the record writer of the
// target file and a buffer reused for attribute values. A write is a copy
// into the writer's buffer, done inline: a loop writes every constant and
// value of every row.
class TTemplateOutput {
 public:
  explicit TTemplateOutput(TBufferWriter& Writer) : FWriter(Writer) {}
  void Write(std::string_view Bytes) { FWriter.Write(Bytes.data(), static_cast<int32_t>(Bytes.size())); }
  std::string& ValueBuffer() { return FValue; }

 private:
  TBufferWriter& FWriter;
  std::string FValue;
};

// Rendering runs on the main thread and lets the user interface process its
// pending messages between loop items; the hook is called at most once per
// 100 ms. No hook: nothing is called.
std::function<void()> SetTemplateMessagePump(std::function<void()> Hook);

class TMDMacroCommand : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // Renders this command; nothing in the base.
  virtual void SaveResult(TTemplateOutput& Out) { (void)Out; }
  // The source object the command refers to; nothing in the base.
  virtual TMDSource* GetResultObjSource() { return nullptr; }

  // Renders the sub-commands in order.
  void RenderCommands(TTemplateOutput& Out);
  // The nearest report above, or this one; raises "Объект TMDReport не
  // найден" when there is none.
  TMDReport& OwnerReport() const;

  // Makes Owner this object's owner without making it one of Owner's
  // commands (a loop's container, a condition's operand, a report's root).
  void AttachTo(TMDObj* Owner) { FParent = Owner; }
};

class TMDReportConst final : public TMDMacroCommand {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  void SaveResult(TTemplateOutput& Out) override { Out.Write(fText); }

  std::string fText;  // windows-1251
};

class TMDVariable final : public TMDMacroCommand {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  void SaveResult(TTemplateOutput& Out) override;
  // The object the name starts with: the current item of the enclosing loop
  // of that identifier, else the root object of that class.
  TMDSource* GetResultObjSource() override;

  // The dotted name: reading gives the last part of a name of several
  // parts, else the whole name; writing splits at every ".".
  const std::string& NameTargetObj() const { return fTreeObj.empty() ? kNoName : fTreeObj.back(); }
  void SetNameTargetObj(std::string_view Name);
  const std::vector<std::string>& TreeNamesObjs() const { return fTreeObj; }
  bool IsComplex() const { return fTreeObj.size() > 1; }
  const std::string& FirstName() const { return fTreeObj.empty() ? kNoName : fTreeObj.front(); }

  // The text the reference stands for: the attribute of the object it
  // names, else the user variable (empty when undefined). The view holds
  // until the object, the variable or Scratch changes.
  std::string_view ValueText(std::string& Scratch) {
    if (TMDSource* source = GetResultObjSource()) return SourceValueView(*source, NameTargetObj(), Scratch, fAttribute);
    return UserVariableText();
  }

 private:
  TMDSource* ResolveResultObjSource();
  std::string_view UserVariableText() const;

  static inline const std::string kNoName;
  std::vector<std::string> fTreeObj;
  // The enclosing command whose identifier is the first part of the name,
  // found once: the tree does not change after the parse.
  TMDMacroCommand* fScope = nullptr;
  TMDCycleFor* fScopeLoop = nullptr;  // fScope when it is a loop
  bool fScopeResolved = false;
  TAttributeCache fAttribute;
};

// A command with an operand: the container of a loop, the condition of an
// iif. The operand's owner is the command, though it is not one of the
// command's sub-commands.
class TMDTargetedCommand : public TMDMacroCommand {
 public:
  TMDVariable* TargetVariable() const { return fTargetVariable.get(); }
  void SetTargetVariable(std::unique_ptr<TMDVariable> Variable) {
    fTargetVariable = std::move(Variable);
    if (fTargetVariable) fTargetVariable->AttachTo(this);
  }

 protected:
  std::unique_ptr<TMDVariable> fTargetVariable;
};

class TMDCycleFor : public TMDTargetedCommand {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  void SaveResult(TTemplateOutput& Out) override;

  TMDSource* CurrObj() const { return fCurrObj; }
  int64_t CurrIndex() const { return fCurrIndex; }
  // Step over the children of the container found by the last rendering
  // ("Ошибка! Выход за пределы цикла" past the last one).
  bool IsNextObjExists() const;
  TMDSource* NextObj();

 private:
  TMDSource* FindContainer();

  TMDSource* fTargetSourceObj = nullptr;
  // The body's commands, taken once per rendering of the loop rather than
  // looked up again for every item. Constants and values, most of a row,
  // are told apart there, so that each item calls them directly.
  struct TBodyStep {
    TMDMacroCommand* Command;
    TMDReportConst* Text;
    TMDVariable* Value;
  };
  std::vector<TBodyStep> fBody;
  TMDSource* fCurrObj = nullptr;
  int64_t fCurrIndex = -1;
};

inline TMDSource* TMDVariable::GetResultObjSource() {
  if (fScopeLoop) return fScopeLoop->CurrObj();
  return ResolveResultObjSource();
}

class TMDBlockTrue : public TMDMacroCommand {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  void SaveResult(TTemplateOutput& Out) override { RenderCommands(Out); }
};

class TMDBlockFalse : public TMDMacroCommand {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  void SaveResult(TTemplateOutput& Out) override { RenderCommands(Out); }
};

class TMDConditionIif : public TMDTargetedCommand {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // "True" renders the true block, "False" the false block (when there is
  // one); any other text writes "{Error: Некорректный результат условия: %s}".
  // A condition without a true block raises.
  void SaveResult(TTemplateOutput& Out) override;
};

class TMDOperatorExit : public TMDMacroCommand {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  void SaveResult(TTemplateOutput& Out) override { (void)Out; }
};

class TMDReport : public TMDMacroCommand {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TMDReport();
  ~TMDReport() override;

  // Parses the text (windows-1251) and appends its commands to those
  // already present. Parse faults are logged, never raised.
  void LoadReportText(std::string Text, ITemplateMemo* Memo = nullptr);
  // The same for a file read as lines: every line break (CR, LF or CR LF)
  // becomes CR LF, and the last line ends with one too. A missing or
  // unreadable file raises.
  void LoadReportTextFromFile(const std::string& FileName);
  // Renders the commands into the file (rewritten) through a record writer
  // of the buffer library. The program log is off while any protocol but
  // "ProtocolDM.txt" renders, and back on afterwards, also after a failure.
  void SaveResultToFile(const std::string& FileName);
  // Renders into a writer the caller owns.
  void SaveResult(TTemplateOutput& Out) override { RenderCommands(Out); }

  TMDResource& Resource() const { return *fResource; }
  TUserVariables& UserVariables() const { return *fUserVariable; }
  TMDText* SourceReportText() const { return fSourceReportText.get(); }

  // Set by the owner, read by the source objects through MDReport(): the
  // protocol builder and the appendix it is building.
  TReport* Report = nullptr;
  TMDSource* ReportPart = nullptr;

  std::unique_ptr<TUserVariables> fUserVariable;

 private:
  std::unique_ptr<TMDResource> fResource;
  std::unique_ptr<TMDText> fSourceReportText;
};

// Registers the template classes under their element names ("Report",
// "VAR", "FOR", "UserVariables", ...), so that user-variable files load
// through the XML tree reader.
void RegisterTemplateSyClasses();
void UnRegisterTemplateSyClasses();

}  // namespace zavek
