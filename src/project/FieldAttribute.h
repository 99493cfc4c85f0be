#pragma once
// The small objects that carry CFG attributes on behalf of larger ones: the
// attribute child of a field (value checks of a requested field, external
// formatting and synonyms of an external one), the request info of a data
// set or instance, and the options of a data-set reference. Each writes its
// own CFG row or row part; texts written there are windows-1251.
#include <cstdint>
#include <string>
#include <vector>

#include "Common/kernel/ValueVariant.h"
#include "vocabulary/CfgVocabulary.h"
#include "vocabulary/MDObj.h"

namespace zavek {

class TMDODatasetField;
class TMDODatasetKOField;
class TMDORequestInfo;

// A text that stands for a special value, paired with a code: a code of 0 or
// more means the single character with that code and wins over the text.
struct TCodedValue {
  std::string Text;
  int32_t Code = -1;
  std::string Get() const { return Code >= 0 ? std::string(1, static_cast<char>(Code)) : Text; }
  // One character below 32 sets the code; anything else the text.
  void Set(const std::string& Value);
};

class TMDFieldAttributeDS : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string InitValue;
  EnumVariantValue VariantValue = vvNONE;
  bool EmptyValue = false;
  std::vector<std::string> SetIgnoreSVal, NeDopZnach, SetLegalValue;
  std::string MaskDopust;
  TCodedValue ValNeizv, ValPusto, ValNeobjazatORACLE, ValNeobjazatMSSQL;
  std::string MaskIzvlObSost;
  std::string ValObSost;
  enumFlagIgnoreField IgnoreInDS = efafSetOff;

  void InitRecord(const TMDODatasetField& Field);
  // The part appended to the field's CFG row, starting with ";".
  std::string GetResultMDInfo() const;

  // The saved forms: escaped on reading, only "\0" undone on writing.
  std::string InitValueXML() const;
  void SetInitValueXML(std::string V);
  std::string MaskDopustXML() const;
  void SetMaskDopustXML(std::string V);
  std::string MaskIzvlObSostXML() const;
  void SetMaskIzvlObSostXML(std::string V);
  std::string ValObSostXML() const;
  void SetValObSostXML(std::string V);
  std::string ValNeizvXML() const;
  void SetValNeizvXML(std::string V);
  std::string ValPustoXML() const;
  void SetValPustoXML(std::string V);
  std::string ValNeobjazatORACLEXML() const;
  void SetValNeobjazatORACLEXML(std::string V);
  std::string ValNeobjazatMSSQLXML() const;
  void SetValNeobjazatMSSQLXML(std::string V);
  int32_t ValNeizvCode() const { return ValNeizv.Code; }
  void SetValNeizvCode(int32_t V) { ValNeizv.Code = V; }
  int32_t ValPustoCode() const { return ValPusto.Code; }
  void SetValPustoCode(int32_t V) { ValPusto.Code = V; }
  int32_t ValNeobjazatORACLECode() const { return ValNeobjazatORACLE.Code; }
  void SetValNeobjazatORACLECode(int32_t V) { ValNeobjazatORACLE.Code = V; }
  int32_t ValNeobjazatMSSQLCode() const { return ValNeobjazatMSSQL.Code; }
  void SetValNeobjazatMSSQLCode(int32_t V) { ValNeobjazatMSSQL.Code = V; }

  void SaveItemsToTree(ISyTreeNode& Node) override;
  void LoadItemsFromTree(ISyTreeNode& Node) override;

 private:
  friend struct TMDFieldAttributeDSAccess;
};

class TMDFieldAttributeDSKO : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string MaskExternalFormatting;
  std::string ValNeizv;
  TCodedValue ValPusto;  // 8-bit
  std::string ValNeobjazat;
  std::string MappingXML;
  std::string Expression;
  std::string Synonym;  // 8-bit
  std::string DelimitedSynonym = "//";

  // A value replaces text and code; an empty one clears both.
  void SetValPusto(std::string Value);
  std::string GetValPusto() const { return ValPusto.Get(); }
  void InitRecord(const TMDODatasetKOField& Field);
  std::string GetResultMDInfo() const;

  void SaveItemsToTree(ISyTreeNode& Node) override;
  void LoadItemsFromTree(ISyTreeNode& Node) override;

 private:
  friend struct TMDFieldAttributeDSKOAccess;
};

class TMDRequestInfo : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string RequestID, RequestNumber, RequestDate, RequestNumPoint, PlanEndDate, FactEndDate, FilePathInfo,
      Comment;

  void InitRecord(const TMDORequestInfo& Info);
  bool IsEmpty() const { return RequestNumber.empty() && RequestDate.empty() && RequestNumPoint.empty(); }
  std::string GetCaption() const;
  // The row after the REQUESTINFO keyword; an empty identifier is written as
  // a new unique one, which is not kept.
  std::string GetResultMDInfo() const;
};

class TMDDatasetOptions : public TMDObj {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  std::string DatasetID, InstanceId;
  void Clear() { DatasetID.clear(); InstanceId.clear(); }
};

// Registers the classes of the data-set model, the wizard step and the
// thread settings with the persistence layer.
void RegisterDataSetClasses();

}  // namespace zavek
