#pragma once
// Writing and reading trees and persistent objects in one of the two Sy
// formats. Serialisers are used as classes, never as instances: a format
// class supplies the two tree operations
//   static std::string TreeBytes(const ISyTreeNode& Node);     // the whole file
//   static void ReadTree(ISyTreeNode& Node, TByteStream& Stream);
// and inherits the stream, file and object forms from TSyBaseSerializer.
//
// Files are written to a temporary sibling and renamed over the target, so a
// save that fails while the content is produced or written leaves an
// existing file whole.
#include <string>

#include "Common/SyPersistent.h"
#include "Common/SyTreeNode.h"
#include "platform/ByteStream.h"
#include "platform/FileIO.h"

namespace zavek {

template <class TFormat>
class TSyBaseSerializer {
 public:
  static void SaveToStream(const ISyTreeNode& Node, TByteStream& Stream) { Stream.Write(TFormat::TreeBytes(Node)); }
  static void LoadFromStream(ISyTreeNode& Node, TByteStream& Stream) { TFormat::ReadTree(Node, Stream); }
  static void SaveToFile(const ISyTreeNode& Node, const std::string& FileName) {
    WriteFileAtomic(FileName, TFormat::TreeBytes(Node));
  }
  static void LoadFromFile(ISyTreeNode& Node, const std::string& FileName) {
    TFileByteStream stream(FileName, TFileOpenMode::fmOpenRead);
    TFormat::ReadTree(Node, stream);
  }

  // The object forms: a temporary root node named by the object's class.
  static std::string ObjectBytes(TSyPersistent& AObject) {
    TObjectRoot root(AObject);
    AObject.SaveToTree(*root.Node);
    return TFormat::TreeBytes(*root.Node);
  }
  static void SaveToStream(TSyPersistent& AObject, TByteStream& Stream) { Stream.Write(ObjectBytes(AObject)); }
  static void LoadFromStream(TSyPersistent& AObject, TByteStream& Stream) {
    TObjectRoot root(AObject);
    TFormat::ReadTree(*root.Node, Stream);
    AObject.LoadFromTree(*root.Node);
  }
  static void SaveToFile(TSyPersistent& AObject, const std::string& FileName) {
    WriteFileAtomic(FileName, ObjectBytes(AObject));
  }
  static void LoadFromFile(TSyPersistent& AObject, const std::string& FileName) {
    TFileByteStream stream(FileName, TFileOpenMode::fmOpenRead);
    LoadFromStream(AObject, stream);
  }

 private:
  struct TObjectRoot {
    explicit TObjectRoot(const TSyPersistent& o) : Node(TSyTreeNode::Create(o.ClassName())) {}
    ~TObjectRoot() { Node->Clear(); }
    TSyRef<TSyTreeNode> Node;
  };
};

}  // namespace zavek
