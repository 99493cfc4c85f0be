#pragma once
// The Sy XML format: windows-1251 text, CR LF after every line, no
// indentation.
//
//   <?xml version="1.0" encoding="windows-1251"?>
//   <ROOT>                          the root node's name ("document" when empty)
//   <CHILD a="1">                   a child node; its "#" parameters are attributes
//   <Param>text</Param>             every other parameter: one line
//   <Empty></Empty>
//   </CHILD>
//   </ROOT>
//
// Children come before parameters. Parameter texts: integers in decimal,
// floating numbers in the general format with 15 digits and ".", Booleans
// "True"/"False", dates "dd.MM.yyyy[ hh:nn:ss.zzz]"; string values escape
// " < > & ' and write CR as "&#13;" (a reader would turn CR LF into LF), in
// attribute texts also LF as "&#10;" and TAB as "&#9;" (a reader would turn
// them into blanks); other control characters stay as they are, and
// characters outside windows-1251 become "?". Binary
// blocks have no XML form and are left out. Names are written as they are.
#include <atomic>
#include <string>

#include "Common/Sy/SySerializer.h"

namespace zavek {

// The reading mode handed to every SAX read: true (the default) removes the
// six characters "#13#10" from the start of texts. The parameters-file loader
// turns it off while it reads that file.
extern std::atomic<bool> SyXmlParserOldBehavior;

class TSyXmlSerializer : public TSyBaseSerializer<TSyXmlSerializer> {
 public:
  using TSyBaseSerializer<TSyXmlSerializer>::WriteTree;
  static void WriteTree(const ISyTreeNode& Node, TSyOutput& Out);
  // The document reader: every child element of the document element, in
  // order, becomes a parameter (no attributes and text content only: its
  // text) or a child node (read the same way, then one "#" parameter per
  // attribute). Attributes of the document element are not read. A CDATA
  // section "name:HEX" directly inside a node gives a binary parameter.
  static void ReadTree(ISyTreeNode& Node, TByteStream& Stream);
  // Reads the file with the SAX reader (the reader of documents of the
  // system); see SimpleSAXParserReader.h.
  static void LoadFromFile_SAX(ISyTreeNode& Node, const std::string& FileName);
};

}  // namespace zavek
