#pragma once
// The statistics model of one control session, as the statistics plug-in
// keeps it: the operations of the run, under each the messages of four
// prefix kinds, each message code with its count, description and the
// protocol part that lists it, and under a code its breakdown by virtual
// codes (a field or a value). The model saves itself as the session's
// "StatInfo.xml" through the Sy persistence of its property tables:
//
//   <STATINFO>
//     <OPERATION>
//       <FatalErrors> <ERRORITEM> <Childs>…</Childs> <ErrorCode>…</ErrorCode> … </ERRORITEM>
//                     <CountItems/> <CountVirtItems/> <Prefix/> </FatalErrors>
//       <Errors/> <Warnings/> <Infos/>             (always present)
//       <OperationDescr/> <TotalMsgCount/> <ISKOSESSION/>
//     </OPERATION>
//   </STATINFO>
//
//   TStatOperations root("…/StatInfo.xml");
//   TStatOperation& op = root.AddOperation("Контроль файла");
//   op.AddErrorByPrfx(3, orrery::empNesootv, 101, "Пустое поле", attachment, true, false, "", "");
//   root.Save("STATINFO");                       // raises on failure
#include <cstdint>
#include <memory>
#include <string>

#include "plugins/abi/StatOperations.h"
#include "vocabulary/MDObj.h"

namespace zavek::orrery {

class TErrorStatItemCollect;
class TCStatOperation;
class TCErrorStatItemCollect;
class TCErrorStatItem;

// The attachment relative to the program folder: an absolute path is cut
// before its first path component "out" (ASCII case ignored, "\" or "/"
// before it); a path without one, or a relative one, stays as it is.
std::string NormalizedAttachment(const std::string& Stored);

// The base of the statistics objects: a row of the statistics tree, and no
// identity of its own in the file.
class TStatMDObj : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string GetId() const override { return {}; }
  // The text of the object's row in a column of the statistics window (0:
  // type or code, 1: count, 2: description, 3: protocol part).
  virtual std::string GetNodeDescription(int Column) const = 0;
};

class TErrorStatItem final : public TStatMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TErrorStatItem();
  TErrorStatItem(int32_t Code, std::string Description, std::string Attachment, bool SearchByDescr,
                 bool ShowWithCode, std::string VirtualCode, std::string SearchString);
  ~TErrorStatItem() override;

  std::string GetNodeDescription(int Column) const override;

  int32_t ErrorCode = 0;
  int64_t CountIt = 0;
  std::string Description;
  bool SearchByDescr = false;
  bool ShowWithCode = false;
  std::string VirtualErrorCode;

  const std::string& SearchString() const { return FSearchString; }
  // A non-empty search string turns the search by description off.
  void SetSearchString(const std::string& Value);
  // Normalised on every read, and kept so (the file holds the short form).
  const std::string& Attachment() const;
  void SetAttachment(const std::string& Value) { FAttachment = Value; }
  TErrorStatItemCollect& Childs() const { return *FChilds; }
  // The collection that holds the item.
  TErrorStatItemCollect* Owner() const;

  // The item's interface, made on first request and cached.
  TCErrorStatItem& Com();

 private:
  friend struct TStatProps;
  std::string FSearchString;
  mutable std::string FAttachment;
  std::unique_ptr<TErrorStatItemCollect> FChilds;
  TCErrorStatItem* FCom = nullptr;
};

class TErrorStatItemCollect final : public TStatMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TErrorStatItemCollect() = default;
  explicit TErrorStatItemCollect(enumErrorMsgPrefix Prefix) : Prefix(Prefix) {}
  ~TErrorStatItemCollect() override;

  std::string GetNodeDescription(int Column) const override;

  enumErrorMsgPrefix Prefix = empNesootv;
  int64_t CountItems = 0;
  int64_t CountVirtItems = 0;

  TErrorStatItem& Item(int Index) const;
  // A top-level entry (empty virtual code) is added once per code: a second
  // one answers the first, uncounted. A virtual-code entry goes under its
  // code's top-level item, nullptr when there is none.
  TErrorStatItem* AddStatErrors(int64_t Count, int32_t Code, const std::string& Description,
                                const std::string& Attachment, bool SearchByDescr, bool ShowWithCode,
                                const std::string& VirtualCode, const std::string& SearchString);
  // The first item in list order with this code and exactly this virtual
  // code, looking into child collections that count items of their own.
  TErrorStatItem* FindItem(int32_t Code, const std::string& VirtualCode) const;
  // Frees every item; the counters keep their values.
  void ClearItems();

  TCErrorStatItemCollect& Com();

 private:
  TCErrorStatItemCollect* FCom = nullptr;
};

class TStatOperation final : public TStatMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TStatOperation();
  explicit TStatOperation(std::string Descr);
  ~TStatOperation() override;

  std::string GetNodeDescription(int Column) const override;

  std::string OperationDescr;
  int64_t TotalMsgCount = 0;
  bool ISKOSESSION = false;

  TErrorStatItemCollect& FatalErrors() const { return *FFatalErrors; }
  TErrorStatItemCollect& Errors() const { return *FErrors; }
  TErrorStatItemCollect& Warnings() const { return *FWarnings; }
  // Made on its first read (saving reads it too).
  TErrorStatItemCollect& Infos() const;
  bool HasInfos() const { return FInfos != nullptr; }
  // The collection of a prefix kind; nullptr for empNONE and unknown kinds.
  TErrorStatItemCollect* CollectionOf(enumErrorMsgPrefix Prefix) const;

  // Adds a message statistic; never raises. The operation's total grows by
  // every top-level entry, duplicates included.
  void AddErrorByPrfx(int64_t Count, enumErrorMsgPrefix Prefix, int32_t Code, const std::string& Description,
                      const std::string& Attachment, bool SearchByDescr, bool ShowWithCode,
                      const std::string& VirtualCode, const std::string& SearchString) noexcept;

  TCStatOperation& Com();

 private:
  friend struct TStatProps;
  TErrorStatItemCollect* InfosForTree() const { return &Infos(); }
  std::unique_ptr<TErrorStatItemCollect> FFatalErrors, FErrors, FWarnings;
  mutable std::unique_ptr<TErrorStatItemCollect> FInfos;
  TCStatOperation* FCom = nullptr;
};

// Kept by every root, never saved, loaded or reached through the interfaces.
class TSessionInfo final : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }
  bool ISKOSESSION = false;
};

// The model root. While any root lives, the element names of the statistics
// file are registered; the registrations are counted, so freeing one root
// leaves them for the others.
class TStatOperations final : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TStatOperations();
  explicit TStatOperations(std::string Path);
  ~TStatOperations() override;

  std::string GetId() const override { return {}; }

  std::string Path;
  TSessionInfo SessionInfo;

  int OperationCount() const { return Count(); }
  TStatOperation& GetItemOperation(int Index) const;
  TStatOperation& AddOperation(const std::string& Descr);
  // Frees every operation.
  void ClearOperations();
  // Frees one operation of this root.
  void RemoveOperation(TStatOperation& Op);

  // Reads the file at Path; empty when read, "Файл %s не найден" when there
  // is none, else the reader's text. The file is only read, and a file that
  // fails to read leaves the model as it was.
  std::string Load();
  // Writes the model to Path under the root element (the class name when
  // empty). An existing file is read first: one that cannot be read is not
  // replaced. Raises "Сбой сохранения модели в файл. %s".
  void Save(const std::string& RootName);

 private:
  void Register();
};

}  // namespace zavek::orrery
