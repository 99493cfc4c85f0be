#pragma once
// Small metadata structures built in code for the checker's tests: a data
// set whose every section passes, which a test then spoils in one place.
#include <string>
#include <vector>

#include "metadata/catalog/MDOErrors.h"
#include "metadata/cfg/MDChecker.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOMetadata.h"
#include "platform/Cp1251.h"
#include "services/AppParams.h"

namespace zavek::checkertest {

// The run parameters of a run in the given work mode.
struct TWorkMode : TAppParams {
  explicit TWorkMode(TAppMode mode = apmZAVEKKO) { SetAppMode(mode); }
};

// The root's own run parameters, made before the root that reads them.
struct TOwnRunParams {
  explicit TOwnRunParams(TAppMode mode) : OwnParams(mode) {}
  TWorkMode OwnParams;
};

// A UTF-8 literal as a model text.
inline std::string W(const char* utf8) { return Utf8ToCp1251(utf8); }

// An optional STRING field of width 10 that passes every field step.
inline TMDODatasetField* AddField(TMDODataset& ds, const char* id) {
  TMDODatasetField* f = ds.Fields().Add();
  f->NPP = ds.Fields().GetCount();
  f->Id = id;
  f->Name = std::string("name of ") + id;
  f->TypeField = tfSTRING;
  f->Width = "10";
  f->WidthRec = {10, 0};
  f->IgnoreInDS = efafSetOff;
  ds.Fields().SetCountInCFG(ds.Fields().GetCount());
  return f;
}

// A root whose sections pass as long as the data sets added to it do.
class TCheckRoot : private TOwnRunParams, public TMDOMetadata {
 public:
  explicit TCheckRoot(TAppMode mode = apmZAVEKKO) : TOwnRunParams(mode), TMDOMetadata(OwnParams) {
    Version = "1.17.12.0088";
  }
};

inline TMDODataset* AddDataset(TMDODatasets& list, const char* id, int fields) {
  TMDODataset* ds = list.Add();
  list.SetCountInCFG(list.GetCount());
  ds->Id = id;
  ds->Name = id;
  ds->UsingVersion = uvDECISION_MAKING;
  ds->TypeDataset = tdESD;
  ds->DelimRecords = "\r\n";
  ds->DelimFields = ";";
  ds->DateFormat = "dd.mm.yyyy";
  ds->TimeFormat = "hh:nn:ss";
  ds->DtTmFormat = "dd.mm.yyyy hh:nn:ss";
  for (int i = 1; i <= fields; ++i) AddField(*ds, ("F" + std::to_string(i)).c_str());
  return ds;
}
inline TMDODataset* AddDataset(TMDOMetadata& md, const char* id, int fields) {
  return AddDataset(md.Datasets(), id, fields);
}

inline TMDODatasetInstance* AddInstance(TMDODataset& ds, const char* id) {
  TMDODatasetInstance* inst = ds.Instances().Add();
  ds.Instances().SetCountInCFG(ds.Instances().GetCount());
  inst->ID = id;
  inst->Name = id;
  inst->UsingVersion = uvSPECIFICATION;
  inst->TypeDataset = tdEVI;
  return inst;
}

inline TMDOVar* AddVar(TMDOVars& vars, const char* id, enumVarKind kind, const char* expression) {
  TMDOVar* v = vars.Add();
  v->NPP = vars.GetCount();
  v->Id = id;
  v->FlagSetValue = fsvSetOff;
  v->ErrorOut = veoErrorOutByFalse;
  v->VarKind = kind;
  v->Expression = expression;
  v->ErrorCode = -1;
  vars.SetCountInCFG(vars.GetCount());
  return v;
}

inline TMDORule* AddRule(TMDORules& rules, const char* id, const char* expression) {
  TMDORule* r = rules.Add();
  r->NPP = rules.GetCount();
  r->ID = id;
  r->Expression = expression;
  r->Description = "d";
  r->IsActive = raActiveOn;
  r->VarErrorRS = rveOFF;
  rules.SetCountInCFG(rules.GetCount());
  return r;
}

inline TMDOError* AddError(TMDOErrors& errors, int32_t code, const char* text = "t") {
  TMDOError* e = errors.Add();
  e->ErrorCode = code;
  e->Description = text;
  e->SetCriticalESD(eclContinue);
  e->CriticalESD2 = eclContinue;
  e->CriticalEVI = eclContinue;
  e->CriticalEVI2 = eclContinue;
  e->LogLevelESD = llSPECIFICATION;
  e->LogLevelEVI = llSPECIFICATION;
  errors.SetCountInCFG(errors.GetCount());
  return e;
}

// The messages a check of the list records, in order (empty when it passes).
inline std::vector<std::string> Findings(TMDOMetadata& md, bool withoutExpressionControl = false) {
  TMDChecker checker;
  try {
    checker.Check(&md, withoutExpressionControl);
  } catch (const std::exception&) {
    if (checker.CheckErrs().empty()) throw;
  }
  return checker.CheckErrs();
}

}  // namespace zavek::checkertest
