#pragma once
// The rows of the CFG tree editor's facts about the model classes
// (vocabulary/ModelClassRow.h), one per class the editor adds or deletes, in
// the order of TModelClass. A class returns its row from ClassRow; the lists,
// their items and the editor read the captions, codes and names from it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "vocabulary/ModelClassRow.h"

namespace zavek {

enum TModelClass : uint8_t {
  mcDatasets,
  mcDataset,
  mcDatasetFields,
  mcDatasetField,
  mcVars,
  mcVar,
  mcConsts,
  mcConst,
  mcRules,
  mcRule,
  mcDatasetInstances,
  mcDatasetInstance,
  mcIndexes,
  mcIndex,
  mcTables,
  mcTable,
  mcTableFields,
  mcTableField,
  mcIndexKeyExpressions,
  mcIndexKeyExpression,
  mcDatasetsKO,
  mcDatasetKO,
  mcDatasetKOFields,
  mcDatasetKOField,
  mcFileSettings,
  mcFileSetting,
  mcOperations,
  mcOperation,
  mcFieldLinks,
  mcFieldLink,
  mcIndexLinks,
  mcIndexLink,
  mcFieldKeyLinks,
  mcFieldKeyLink,
  mcCount
};

const TModelClassRow& ModelClassRow(TModelClass Class);

// A list's name for its next item: the row's pattern with the number the
// item gets (the list's count once it is in).
std::string NewItemId(const TModelClassRow& ListRow, int32_t Number);

// The question a row asks before the object is deleted (UTF-8).
std::string DeleteQuestion(const TModelClassRow& Row, const TCommentedObject& Obj);

}  // namespace zavek
