#pragma once
// What the CFG tree editor knows of a model class, as data: the section its
// node shows, the add and delete commands of its pop-up menu with their
// pictures, the code its notices carry, how a new item of a list is named
// and how the editor deletes an object of the class and what it asks first.
// The rows themselves belong to the model (metadata/model/ModelClassTable);
// every class that has one returns it from TCommentedObject::ClassRow, so the
// editor asks the object for its row instead of testing its class.
#include <cstdint>
#include <string>

namespace zavek {

class TCommentedObject;

// The codes the model's notices carry (TFormNotice::Param) and the owners'
// "Добавить секцию …" commands that name a section. The numbers are the ones
// the editor has always used: several classes share one, and an owner names
// some sections by another class's code.
enum TCfgNotice : intptr_t {
  ncNone = 0,             // a data set, an instance or a table asking to be deleted
  ncDatasets = 1,         // DATASETS received a data set
  ncConst = 1,            // a constant next to another; the table's and index's constants section command
  ncVars = 2,             // the variables (an owner's section, the list)
  ncRules = 3,            // the rules
  ncFields = 4,           // a data set's or table's fields
  ncErrors = 5,           // a data set's or instance's messages
  ncInstances = 6,        // the data set's instances section
  ncIndex = 7,            // an index; the data set's indexes section
  ncTables = 8,           // the data set's tables section
  ncDatasetField = 9,     // a field of a data set
  ncVar = 10,             // a variable
  ncConsts = 11,          // the constants
  ncRule = 12,            // a rule
  ncInstanceList = 14,    // the instances list itself
  ncIndexes = 15,         // the indexes list; the external data set's indexes section
  ncTableParts = 16,      // the tables list, a table's fields and a table field
  ncOperations = 17,      // the operations list
  ncOperation = 18,       // an operation
  ncKeyExpression = 19,   // an index key expression
  ncKeyExpressions = 20,  // the key expressions (the index's section, the list)
  ncDatasetKO = 21,       // an external data set
  ncDatasetsKO = 22,      // the external data sets list
  ncKOFields = 23,        // an external data set's fields (its section, the list)
  ncKOField = 24,         // a field of an external data set
  ncFileSettings = 25,    // the external file identifiers list
  ncFileSetting = 26,     // an external file identifier
  ncFieldLink = 27,       // a field link
  ncFieldLinks = 28,      // the field links (the operation's section, the list)
  ncFieldKeyLinks = 30,   // the merge's key links (the operation's section, the list)
  ncIndexLinks = 32,      // the index links (the operation's section, the list, a link)
};

// How the editor deletes an object once the user has said yes.
enum TCfgDeleteKind : uint8_t {
  dkNone,            // not deleted from the tree
  dkSingle,          // the item; its list's section too when it is then empty
  dkItemKeepList,    // the item; the list's section stays
  dkListRemoveNode,  // the list emptied, its section removed
  dkListKeepNode,    // the list emptied, its section stays
};

struct TModelClassRow {
  const char* ClassName;      // "TMDOVars"
  const char* Section;        // the CFG section a list's node shows ("VARS"); "" for an item
  const char* AddCaption;     // the add command of its menu; nullptr: the class builds its own menu
  const char* DeleteCaption;  // the delete command beside it
  int32_t DeleteImage;        // its picture (the add command's is always kAddImage)
  TCfgNotice Notice;          // the code the class's add and delete notices carry
  const char* NewId;          // a list's name for a new item, %d its number from 1; nullptr: unnamed
  TCfgDeleteKind DeleteKind;
  // The question before a delete; %s stands for the object's own text.
  const char* DeleteQuestion;
  // The object's text in the question (8-bit); nullptr: the question has none.
  std::string (*QuestionText)(const TCommentedObject& Obj);
  // A delete request counts only when it carries the class's own code.
  bool DeleteNeedsOwnCode;

  static constexpr int32_t kAddImage = 6;
  static constexpr int32_t kDeleteOneImage = 8;
  static constexpr int32_t kDeleteAllImage = 7;
};

}  // namespace zavek
