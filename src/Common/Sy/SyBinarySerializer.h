#pragma once
// The Sy binary tree format (all integers little-endian):
//   node:  int32 child count, then per child: name, the child's node;
//          int32 parameter count, then per parameter: name, value.
//   name:  int32 length in UTF-16 code units, then UTF-16LE.
//   value: uint16 kind code, then the payload of the kind (fixed-size numbers,
//          a Boolean as one byte, strings as a length and UTF-16LE, a binary
//          block as its int32 size and the bytes, any other kind as its text).
// The root node's own name is not stored. Used to compare objects.
#include <string>

#include "Common/Sy/SySerializer.h"

namespace zavek {

class TSyBinarySerializer : public TSyBaseSerializer<TSyBinarySerializer> {
 public:
  using TSyBaseSerializer<TSyBinarySerializer>::WriteTree;
  static void WriteTree(const ISyTreeNode& Node, TSyOutput& Out);
  // Clears Node and rebuilds it from the stream; stops at the end of the tree.
  static void ReadTree(ISyTreeNode& Node, TByteStream& Stream);

  // An object's binary form, written as the object saves itself instead of
  // through a tree built first; byte for byte the tree form's bytes.
  static std::string ObjectBytes(TSyPersistent& AObject);
  // The same into a buffer of the caller's, whose room is reused: a form
  // taken again and again (the editor's modified check) then costs no new
  // memory. Out is left empty when the object cannot be written.
  static void ObjectBytes(TSyPersistent& AObject, std::string& Out);

  // One value in the binary form; ESyException "Invalid variant type" for a
  // value the format cannot hold (null).
  static void AppendValue(const TSyValue& Value, std::string& Out);
};

}  // namespace zavek
