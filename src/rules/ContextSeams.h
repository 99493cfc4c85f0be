#pragma once
// What the evaluation context reads of the objects it is bound to. The
// data-set model sits below this library and the execution-time objects above
// it, so the context sees both through these small interfaces: adapters over
// the model's descriptions implement the design-time ones, the execution-time
// data sets, indexes and operations implement the run-time ones, and the
// data-file parsing implements the scratch buffer list.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/SharedTypes.h"
#include "rules/ExpressionItems.h"

namespace zavek {

class TMDODatasetField;
class TMDODatasetKOField;

// ---- Design time: descriptions of the data-set model

struct TContextFieldDescription {
  std::string Id;
  int32_t NPP = 0;
  const TMDODatasetField* FieldDS = nullptr;    // a data-set field
  const TMDODatasetKOField* FieldKO = nullptr;  // an external data-set field
  enumTypeField TypeField = tfUNKNOWN;          // of FieldDS
};

// A data-set or external data-set description.
class IContextDescription {
 public:
  virtual ~IContextDescription() = default;
  virtual std::string Id() const = 0;
  virtual std::vector<TContextFieldDescription> Fields() const = 0;  // field-list order
  virtual TArrayOfString IndexIds() const = 0;                        // external data sets; index-list order
  virtual char DecimalSep() const = 0;
  virtual enumTypeSUBD SUBD() const = 0;  // of the metadata root that owns it
};

// An operation description with the metadata root that holds it.
class IContextOperation {
 public:
  virtual ~IContextOperation() = default;
  virtual int32_t NPP() const = 0;
  // The external data-set ids its links name: each field link's, each field
  // key link's first then second, each index link's first then second.
  virtual TArrayOfString LinkedDataSetKOIds() const = 0;
  // The root's external data-set description of that id (exact), or null.
  virtual const IContextDescription* DSKOByID(std::string_view id) const = 0;
  virtual enumTypeSUBD SUBD() const = 0;
};

// The variables, constants and rules of the context's owner (the lists the
// creator sets), with what the syntax control asks of them.
class IContextItemLists {
 public:
  virtual ~IContextItemLists() = default;
  // Ids compare with the Latin letters folded; null when absent.
  virtual const void* VarById(std::string_view id) const = 0;
  virtual const void* ConstById(std::string_view id) const = 0;
  virtual const void* RuleById(std::string_view id) const = 0;  // exact
  virtual TArrayOfString VarIds() const = 0;
  virtual bool ConstIsAccount(std::string_view constId) const = 0;
  // The longest text an item contributes to a concatenation (field widths
  // and date formats, constant lengths); substringLength as the syntax
  // control found it after a field, or null.
  virtual int32_t ItemMaxLength(const TExpressionItem& item, const std::string* substringLength) const = 0;
};

// ---- Execution time

// The items of a field's live per-record state that loaded programs bind to.
enum TFieldStateItem : uint8_t {
  fsiBuffStr,          // the value buffer variable (ValueStrOut / ValueString)
  fsiBuffFCh,          // its first character as allocated now; null without storage
  fsiBuffLen,          // int32_t
  fsiValue,            // long double
  fsiIsNone,           // bool
  fsiIsNull,           // uint8_t
  fsiValIsNullStr,     // char
  fsiValIsNullLen,     // int32_t
  fsiIsEmpty,          // uint8_t
  fsiValIsEmptyStr,    // char
  fsiValIsEmptyLen,    // int32_t
  fsiIsNepred,         // uint8_t
  fsiValIsNepredStr,   // char: by the DBMS type on the data-set side
  fsiValIsNepredLen,   // int32_t
  fsiVariantValue,     // EnumVariantValue; data-set side only
  fsiDecimalSepArr,    // TDecimalSepArrayOfBoolean of the parent data set; data-set side only
};

// An execution-time field. The buffers it hands out must not move while a
// program is bound to them.
class IRunField {
 public:
  virtual ~IRunField() = default;
  virtual const TMDODatasetField* FieldDS() const = 0;
  virtual const TMDODatasetKOField* FieldKO() const = 0;
  virtual std::string Id() const = 0;  // of its description field
  virtual int32_t NPP() const = 0;
  virtual enumTypeField TypeField() const = 0;
  // The address of an item on the data-set side (of FieldDS) or the external
  // side (of FieldKO); raises the program's exception when it cannot give one
  // ("Не определен набор-родитель для поля.").
  virtual void* StateItem(TFieldStateItem item, bool externalSide, enumTypeSUBD subd) = 0;
};

class IRunDataSet {
 public:
  virtual ~IRunDataSet() = default;
  virtual std::string DescriptionId() const = 0;  // Id of its DataSet
  virtual std::string IdMDEDS() const = 0;
  virtual std::vector<IRunField*> Fields() const = 0;
  virtual char DecimalSep() const = 0;
  virtual enumTypeSUBD SUBD() const = 0;
};

class IRunDataSetKO;
class IRunIndex {
 public:
  virtual ~IRunIndex() = default;
  virtual std::string IndexId() const = 0;  // fId of its IndexRec
  virtual bool HeadsChain() const = 0;      // StateUsing holds 2: children, no parent
  virtual IRunDataSetKO* OwnCopy() const = 0;  // PDataSetKOInfo
};

class IRunDataSetKO {
 public:
  virtual ~IRunDataSetKO() = default;
  virtual std::string DescriptionId() const = 0;  // Id of its fDataSetKO
  virtual std::string IdMDEKO() const = 0;
  virtual std::vector<IRunField*> Fields() const = 0;
  virtual std::vector<IRunIndex*> Indexes() const = 0;
  virtual enumTypeSUBD SUBD() const = 0;
};

class IRunOperation {
 public:
  virtual ~IRunOperation() = default;
  virtual std::string CalcUniqueID() const = 0;
  virtual std::string OperID() const = 0;
  virtual const IRunDataSetKO* DSKOI_A() const = 0;  // the reference instance, or null
  virtual std::vector<IRunDataSetKO*> Items() const = 0;
  virtual enumTypeSUBD SUBD() const = 0;
};

// ---- Scratch string buffers of the interpreter, the rule chain and the
// variable evaluation.
class IBuffList {
 public:
  virtual ~IBuffList() = default;
  virtual char* BuffFirst() = 0;  // cleared
  virtual char* BuffNext() = 0;   // cleared
};
// Creates a buffer list of count buffers of size bytes each.
using TBuffListFactory = std::function<std::unique_ptr<IBuffList>(int32_t size, int32_t count)>;

}  // namespace zavek
