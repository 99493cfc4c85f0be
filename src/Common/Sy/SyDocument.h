#pragma once
// A file of the system opened as a tree: load it, change RootNode (usually
// through a model object's SaveToTree / LoadFromTree), write it back.
//
//   RegisterSyClass(...);                       // the classes of the elements
//   TSyXmlFile doc(path, "PROJECT", false);     // false: do not read the old file
//   project.SaveToTree(doc.RootNode());
//   doc.UpdateFile();                           // raises on failure; the old file stays whole
//
// A document never writes itself when it is destroyed: a save is an explicit
// UpdateFile whose failure reaches the caller.
#include <string>
#include <string_view>

#include "Common/Sy/SyObject.h"
#include "Common/Sy/SyTreeNode.h"

namespace zavek {

class TSyDocument : public TSyObject {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  TSyDocument(std::string AFileName, std::string_view ARootNode);
  ~TSyDocument() override;

  ISyTreeNode& RootNode() { return *FRootNode; }
  const std::string& FileName() const { return FFileName; }

  virtual void LoadFile() = 0;
  virtual void UpdateFile() = 0;

 protected:
  TSyRef<TSyTreeNode> FRootNode;
  std::string FFileName;
};

class TSyXmlFile : public TSyDocument {
 public:
  static const TSyClassInfo ClassInfo;
  TSyClass ClassType() const override { return &ClassInfo; }

  // Reads the file at once when it exists and ALoadExisting is set; a failed
  // read raises and no document is created.
  TSyXmlFile(std::string AFileName, std::string_view ARootNode, bool ALoadExisting = true);

  // Reads the file with the SAX reader into RootNode.
  void LoadFile() override;
  // Writes RootNode in the Sy XML format through a temporary sibling.
  void UpdateFile() override;
};

}  // namespace zavek
