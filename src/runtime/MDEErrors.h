#pragma once
// Run-time message descriptions of a data set or of one of its instances:
// the wrappers of the model descriptions, and, for the context of a run-time
// data set, the criticality pair the data set uses, the direct table that
// finds a description by its code in one step, and the bindings of the
// variable parts of composite texts to the fields, variables and constants
// they name. The registration agent reads the prepared model descriptions.
//
//   TMDEErrors errors;
//   errors.PrepBy(dataSet.Errors(), context);
//   TMDOError* e = dataSet.Errors().ErrorByCode_Exec(605);
#include <cstdint>

#include "metadata/catalog/MDOErrors.h"
#include "runtime/MDEList.h"

namespace zavek {

class TExpressionContext;

class TMDEError {
 public:
  TMDOError* Error = nullptr;

  void Assign(const TMDEError& src) { Error = src.Error; }
  void PrepBy(TMDOError* rec);
};

class TMDEErrors : public TMDEList<TMDEError> {
 public:
  // The model list the items wrap; Init forgets it.
  TMDOErrors* Errors = nullptr;

  void Init() {
    TMDEList<TMDEError>::Init();
    Errors = nullptr;
  }
  void Assign(const TMDEErrors& src);
  void PrepBy(TMDOErrors& rec, TExpressionContext& context);
  TMDEError* ErrorByCode(int32_t code, TOptionFindByStrIdSet options = {}) const;
  TMDEError* ErrorByNPP(int32_t npp, TOptionFindByStrIdSet options = {}) const;
};

}  // namespace zavek
