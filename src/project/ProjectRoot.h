#pragma once
// What the objects of an operation ask of the project they sit in: the data
// sets by identifier or name and the views that show field links. The
// project root implements it; references and field links find it as their
// nearest owner that does.
#include <string>

#include "vocabulary/ControlView.h"
#include "vocabulary/MDObj.h"

namespace zavek {

class TMDDataSet;
class TMDDataSetKO;
class TSyPersistent;

// What happened to an object a view list shows.
using TViewUpdateAction = TActUpdate;

class IMDProjectRoot {
 public:
  virtual ~IMDProjectRoot() = default;
  // A requested data set (virtual ones included) by its Id; nullptr when none.
  virtual TMDDataSet* FindDS(const std::string& Id) const = 0;
  // An external data set by its Id; nullptr when none.
  virtual TMDDataSetKO* GetItemDSKOByID(const std::string& Id) const = 0;
  // An external data set by its metadata name (MDName); nullptr when none.
  virtual TMDDataSetKO* GetItemsDSKOByName(const std::string& MDName) const = 0;
  // The view list of field links is told that a link changed or goes away.
  virtual void UpdateFieldLinkView(TMDObj& Link, TViewUpdateAction Action) = 0;
};

// The nearest owner of the object (the object itself excluded) that is a
// project; nullptr outside a project.
IMDProjectRoot* ParentProjectOf(const TMDObj& Obj);

// The part answers Owner as its owner (ParMDObj), as a child would, while it
// stays a published property of its own rather than a child: the owner's
// children are of one kind (fields, field links) and parts are saved under
// their property names.
void AttachPart(TSyPersistent& Part, TMDObj& Owner);

}  // namespace zavek
