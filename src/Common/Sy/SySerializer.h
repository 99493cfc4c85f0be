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
#include <functional>
#include <string>
#include <string_view>

#include "Common/Sy/SyPersistent.h"
#include "Common/Sy/SyTreeNode.h"
#include "platform/ByteStream.h"
#include "platform/FileIO.h"

namespace zavek {

// What a writer produces: bytes gathered in a buffer and handed to the sink
// in pieces of about 1 MiB at the points the writer marks as final, or kept
// whole when there is no sink. Pieces keep a large file's bytes hot in the
// cache instead of growing one buffer of its full size.
class TSyOutput {
 public:
  using TSink = std::function<void(std::string_view)>;
  explicit TSyOutput(TSink Sink = {}) : FSink(std::move(Sink)) { FBuf.reserve(FSink ? 64 * 1024 : 4096); }
  std::string& Buf() { return FBuf; }
  // The bytes so far are final: hand them over when the piece is full.
  void Boundary() {
    if (FSink && FBuf.size() >= kChunk) Flush();
  }
  void Finish() {
    if (FSink && !FBuf.empty()) Flush();
  }
  std::string Take() { return std::move(FBuf); }
  // For writers that fill a buffer of their own: whether pieces go to a
  // sink, and a finished piece handed over in order (to the sink, or to the
  // whole-file buffer when there is none).
  bool HasSink() const { return static_cast<bool>(FSink); }
  void Put(std::string_view Piece) {
    if (!FSink) {
      FBuf.append(Piece);
      return;
    }
    if (!FBuf.empty()) Flush();
    FSink(Piece);
  }

 private:
  static constexpr size_t kChunk = 1024 * 1024;
  void Flush() {
    FSink(FBuf);
    FBuf.clear();
  }
  TSink FSink;
  std::string FBuf;
};

template <class TFormat>
class TSyBaseSerializer {
 public:
  // The whole file in memory.
  static std::string TreeBytes(const ISyTreeNode& Node) {
    TSyOutput out;
    TFormat::WriteTree(Node, out);
    return out.Take();
  }
  // The file handed to Sink in pieces.
  static void WriteTree(const ISyTreeNode& Node, const TSyOutput::TSink& Sink) {
    TSyOutput out(Sink);
    TFormat::WriteTree(Node, out);
    out.Finish();
  }
  static void SaveToStream(const ISyTreeNode& Node, TByteStream& Stream) {
    WriteTree(Node, [&](std::string_view piece) { Stream.Write(piece); });
  }
  static void LoadFromStream(ISyTreeNode& Node, TByteStream& Stream) { TFormat::ReadTree(Node, Stream); }
  static void SaveToFile(const ISyTreeNode& Node, const std::string& FileName) {
    TAtomicFile file(FileName);
    WriteTree(Node, [&](std::string_view piece) { file.Write(piece); });
    file.Commit();
  }
  static void LoadFromFile(ISyTreeNode& Node, const std::string& FileName) {
    TFileByteStream stream(FileName, TFileOpenMode::fmOpenRead);
    TFormat::ReadTree(Node, stream);
  }

  // The object forms: a temporary root node named by the object's class.
  static std::string ObjectBytes(TSyPersistent& AObject) {
    TObjectRoot root(AObject);
    AObject.SaveToTree(*root.Node);
    return TreeBytes(*root.Node);
  }
  static void SaveToStream(TSyPersistent& AObject, TByteStream& Stream) {
    TObjectRoot root(AObject);
    AObject.SaveToTree(*root.Node);
    SaveToStream(*root.Node, Stream);
  }
  static void LoadFromStream(TSyPersistent& AObject, TByteStream& Stream) {
    TObjectRoot root(AObject);
    TFormat::ReadTree(*root.Node, Stream);
    AObject.LoadFromTree(*root.Node);
  }
  static void SaveToFile(TSyPersistent& AObject, const std::string& FileName) {
    TObjectRoot root(AObject);
    AObject.SaveToTree(*root.Node);
    SaveToFile(*root.Node, FileName);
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
