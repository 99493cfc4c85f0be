// The comparison of two metadata structures asks the writer for single lines
// by producer; this table binds each producer of the comparison to the
// writer's operation of the same name.
#include <array>
#include <memory>

#include "metadata/cfg/MDSaver.h"
#include "metadata/catalog/MDOErrors.h"
#include "metadata/model/MDODBWriteInfo.h"
#include "metadata/model/MDODataset.h"
#include "metadata/model/MDOInstances.h"
#include "metadata/model/MDODatasetKO.h"
#include "metadata/model/MDODatasetKOFields.h"
#include "metadata/model/MDOFieldLinks.h"
#include "metadata/model/MDOFileSettings.h"
#include "metadata/model/MDOIndexLinks.h"
#include "metadata/model/MDOMetadata.h"
#include "metadata/model/MDOOperationModes.h"
#include "metadata/model/MDOOperations.h"
#include "metadata/model/MDOSession.h"

namespace zavek {
namespace {

using TProduceFn = std::string (*)(const TMDSaver&, const TCommentedObject&);
// Lookup goes by position in the table, so Producer takes no part in it; the field is there for
// the compile-time check of the order.
struct TProducerEntry {
  TSectProducer Producer;
  TProduceFn Fn;
};

// The object arrives as the comparison holds it; a producer given an object
// of another class fails like any producer, naming nothing but the class.
template <class T, std::string (TMDSaver::*F)(const T&) const>
std::string Produce(const TMDSaver& saver, const TCommentedObject& object) {
  // The cast is to a reference, so a wrong class throws std::bad_cast here, before the writer's
  // operation is entered; there is no null result to test.
  return (saver.*F)(dynamic_cast<const T&>(object));
}

// The producers of the comparison carry the names of the writer's operations.
#define P(T, F) \
  TProducerEntry { TSectProducer::F, &Produce<T, &TMDSaver::F> }
// The position of an entry is its key: entry n must belong to the producer whose enumerator has
// the value n, so a new producer goes into the same place here and in TSectProducer. The class
// alone does not identify an entry: TMDOVars, for one, stands under data sets, instances, tables
// and indexes, each time with the operation of the section the line belongs to.
constexpr TProducerEntry kProducers[] = {
    P(TMDOOperationModes, GetSect_OM),
    P(TMDODatasets, GetSect_ODSMD),
    P(TMDODataset, GetSect_ODSMD_DS),
    P(TMDORequestInfo, GetSect_ODSMD_DS_REQINFO),
    P(TMDODatasetFields, GetSect_ODSMD_DS_FLDS), P(TMDODatasetField, GetSect_ODSMD_DS_FLD),
    P(TMDOVars, GetSect_ODSMD_DS_VARS), P(TMDOVar, GetSect_ODSMD_DS_VAR),
    P(TMDOConsts, GetSect_ODSMD_DS_CONSTS), P(TMDOConst, GetSect_ODSMD_DS_CONST),
    P(TMDORules, GetSect_ODSMD_DS_RULES), P(TMDORule, GetSect_ODSMD_DS_RULE),
    P(TMDOErrors, GetSect_ODSMD_DS_ERRORS), P(TMDOError, GetSect_ODSMD_DS_ERROR),
    P(TMDODatasetInstances, GetSect_ODSMD_DS_INSTANCES), P(TMDODatasetInstance, GetSect_ODSMD_DS_INSTANCE),
    P(TMDORequestInfo, GetSect_ODSMD_DS_INST_REQINFO),
    P(TMDOVars, GetSect_ODSMD_DS_INST_VARS), P(TMDOVar, GetSect_ODSMD_DS_INST_VAR),
    P(TMDOConsts, GetSect_ODSMD_DS_INST_CONSTS), P(TMDOConst, GetSect_ODSMD_DS_INST_CONST),
    P(TMDORules, GetSect_ODSMD_DS_INST_RULES), P(TMDORule, GetSect_ODSMD_DS_INST_RULE),
    P(TMDOErrors, GetSect_ODSMD_DS_INST_ERRORS), P(TMDOError, GetSect_ODSMD_DS_INST_ERROR),
    P(TMDOTables, GetSect_ODSMD_DS_TABLES), P(TMDOTable, GetSect_ODSMD_DS_TABLE),
    P(TMDOTableFields, GetSect_ODSMD_DS_TAB_FLDS), P(TMDOTableField, GetSect_ODSMD_DS_TAB_FLD),
    P(TMDOVars, GetSect_ODSMD_DS_TAB_VARS), P(TMDOVar, GetSect_ODSMD_DS_TAB_VAR),
    P(TMDOConsts, GetSect_ODSMD_DS_TAB_CONSTS), P(TMDOConst, GetSect_ODSMD_DS_TAB_CONST),
    P(TMDORules, GetSect_ODSMD_DS_TAB_RULES), P(TMDORule, GetSect_ODSMD_DS_TAB_RULE),
    P(TMDOIndexes, GetSect_ODSMD_DS_INDEXES), P(TMDOIndex, GetSect_ODSMD_DS_INDEX),
    P(TMDOIndexKeyExpressions, GetSect_ODSMD_DS_IND_KEXPRS), P(TMDOIndexKeyExpression, GetSect_ODSMD_DS_IND_KEXPR),
    P(TMDOVars, GetSect_ODSMD_DS_IND_VARS), P(TMDOVar, GetSect_ODSMD_DS_IND_VAR),
    P(TMDOConsts, GetSect_ODSMD_DS_IND_CONSTS), P(TMDOConst, GetSect_ODSMD_DS_IND_CONST),
    P(TMDORules, GetSect_ODSMD_DS_IND_RULES), P(TMDORule, GetSect_ODSMD_DS_IND_RULE),
    P(TMDODatasetsKO, GetSect_ODSKOMD),
    P(TMDODatasetKO, GetSect_ODSKOMD_DSKO),
    P(TMDODatasetKOFields, GetSect_ODSKOMD_DSKO_FLDS), P(TMDODatasetKOField, GetSect_ODSKOMD_DSKO_FLD),
    P(TMDOIndexes, GetSect_ODSKOMD_DSKO_INDEXES), P(TMDOIndex, GetSect_ODSKOMD_DSKO_INDEX),
    P(TMDOIndexKeyExpressions, GetSect_ODSKOMD_DSKO_IND_KEXPRS),
    P(TMDOIndexKeyExpression, GetSect_ODSKOMD_DSKO_IND_KEXPR),
    P(TMDOVars, GetSect_ODSKOMD_DSKO_IND_VARS), P(TMDOVar, GetSect_ODSKOMD_DSKO_IND_VAR),
    P(TMDOConsts, GetSect_ODSKOMD_DSKO_IND_CONSTS), P(TMDOConst, GetSect_ODSKOMD_DSKO_IND_CONST),
    P(TMDORules, GetSect_ODSKOMD_DSKO_IND_RULES), P(TMDORule, GetSect_ODSKOMD_DSKO_IND_RULE),
    P(TMDOFileSettings, GetSect_DFMD),
    P(TMDOFileSetting, GetSect_DFMD_FS),
    P(TMDOFileSettingsOB, GetSect_DFMD_FS_OB_HDR), P(TMDOFilesettingDOP, GetSect_DFMD_FS_OB),
    P(TMDOFileSettingsVO, GetSect_DFMD_FS_VO_HDR), P(TMDOFilesettingDOP, GetSect_DFMD_FS_VO),
    P(TMDOOperations, GetSect_OMD),
    P(TMDOOperation, GetSect_OMD_DS),
    P(TMDOFieldLink, GetSect_OMD_DS_FL),
    P(TMDOVars, GetSect_OMD_ODS_VARS), P(TMDOVar, GetSect_OMD_ODS_VAR),
    P(TMDOConsts, GetSect_OMD_ODS_CONSTS), P(TMDOConst, GetSect_OMD_ODS_CONST),
    P(TMDORules, GetSect_OMD_ODS_RULES), P(TMDORule, GetSect_OMD_ODS_RULE),
    P(TMDOFieldKeyLinks, GetSect_OMD_ODS_FKLINKS), P(TMDOFieldKeyLink, GetSect_OMD_ODS_FKLINK),
    P(TMDOIndexLinks, GetSect_OMD_ODS_FIndLinks), P(TMDOIndexLink, GetSect_OMD_ODS_FIndLink),
    P(TMDOSessionInfo, GetSect_SI),
};
#undef P
// Holds when entry 0 has producer 0, entry 1 has producer 1 and so on. Two swapped entries, or one
// left out in the middle, make some position differ from its enumerator and give false.
constexpr bool InProducerOrder() {
  for (size_t i = 0; i < std::size(kProducers); ++i)
    if (static_cast<size_t>(kProducers[i].Producer) != i) return false;
  // The loop cannot notice entries missing at the end, since those that remain still match; the
  // length does. If GetSect_SI had the value 9, ten entries would be required. An enumerator added
  // after GetSect_SI must take its place in this line.
  return std::size(kProducers) == static_cast<size_t>(TSectProducer::GetSect_SI) + 1;
}
// GetSect indexes the table without a range check and rests on this: a table out of step with the
// enumeration does not build.
static_assert(InProducerOrder(), "one writer operation per producer of the comparison, in its order");

// A writer bound to the newest structure version, without a file.
class TSaverLineProducer : public ICfgLineProducer {
 public:
  // The empty file name is enough, as this class calls only the GetSect operations and never Save.
  TSaverLineProducer() { FSaver.Init(MDIHist().StructVerLast(), ""); }
  std::string GetSect(TSectProducer producer, const TCommentedObject& object) override {
    return kProducers[static_cast<size_t>(producer)].Fn(FSaver, object);
  }

 private:
  // Set up once in the constructor and reused for each line; the operations called on it are const
  // member functions.
  TMDSaver FSaver;
};

}  // namespace

// The metadata is not used: each call of GetSect brings the object its line is made from.
std::unique_ptr<ICfgLineProducer> MakeSaverLineProducer(const TMDOMetadata&) {
  return std::make_unique<TSaverLineProducer>();
}

// Registers one factory for the single lines of the comparison and one for whole files. The second
// hands out a default-constructed writer, which still needs Init with metadata, version and file
// name before Save.
void InstallMDSaver() {
  SetCfgLineProducerFactory(&MakeSaverLineProducer);
  SetMDSaverFactory([] { return std::unique_ptr<IMDSaver>(std::make_unique<TMDSaver>()); });
}

}  // namespace zavek
