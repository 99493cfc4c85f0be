#pragma once
// The event-driven reader of Sy XML files. The parser's events build a tree
// of named nodes:
//  - the root element is the target node (an element with attributes,
//    the root included, becomes a node of its own holding them);
//  - an element with neither attributes nor child elements is a parameter
//    whose value is its text (UTF-16 string kind; empty text gives "");
//  - an element with attributes or child elements is a node; its text is
//    lost;
//  - each attribute is a parameter "#" + name with its text (OLE string kind).
// Warnings, errors and fatal errors of the parser are counted and a failed
// read reports them.
//
// The parser reads windows-1251 (or any encoding the file declares), never
// touches the network, loads no DTD and expands no entity other than the
// predefined ones and character references: a document that uses an entity
// of its own is refused.
#include <cstddef>
#include <string>
#include <vector>

#include "Common/SyTreeNode.h"
#include "platform/Xml.h"

namespace zavek {

class TSimpleSAXParserReader;

// Builds the tree from the parser's events and counts the parser's reports.
class TSAXParserEventHandler : public IXmlSaxHandler {
 public:
  TSAXParserEventHandler(TSimpleSAXParserReader& Owner, TSyTreeNode& Root);

  void StartElement(const char* Name, const TXmlAttributes& Attributes) override;
  void Characters(const char* Text, size_t Length) override;
  void EndElement(const char* Name) override;
  void EndDocument() override;
  void Warning() override { ++FSAXWarningsCount; }
  void Error() override { ++FSAXErrorsCount; }
  void FatalError(int Line, int Column, const std::string& Message) override;

  int SAXWarningsCount() const { return FSAXWarningsCount; }
  int SAXErrorsCount() const { return FSAXErrorsCount; }
  int SAXFatalErrorsCount() const { return FSAXFatalErrorsCount; }
  const std::string& SAXFatalErrorsMessage() const { return FSAXFatalErrorsMessage; }
  // Set when the handler stopped the read for a broken structure.
  const std::string& StopMessage() const { return FStopMessage; }

 private:
  void Stop(std::string Message);

  TSimpleSAXParserReader& FOwner;
  bool FirstElement = true;
  const char* FCurrElemName = nullptr;  // names live in the parser's dictionary for the whole read
  std::string FCurrElemValue;
  bool FDropText = false;
  TSyTreeNode* FCurrNode;
  std::vector<const char*> FStackElements;
  int FSAXWarningsCount = 0;
  int FSAXErrorsCount = 0;
  int FSAXFatalErrorsCount = 0;
  std::string FSAXFatalErrorsMessage;
  std::string FStopMessage;
};

class TSimpleSAXParserReader {
 public:
  // The reader fills ANode only when a read succeeds: it builds the tree
  // aside and then replaces ANode's content with it, so a failed read leaves
  // ANode as it was.
  TSimpleSAXParserReader(std::string AFileName, ISyTreeNode& ANode, bool ParserOldBehavior);
  ~TSimpleSAXParserReader();
  TSimpleSAXParserReader(const TSimpleSAXParserReader&) = delete;
  TSimpleSAXParserReader& operator=(const TSimpleSAXParserReader&) = delete;

  // Reads the file; raises Exception with the parser's or the handler's
  // message when the read fails.
  void Parse();
  // The same over a document already in memory (the file name only names it).
  void ParseBuffer(const char* Data, size_t Size);

  int getSAXWarningCount() const;
  int getSAXErrorCount() const;
  int getSAXFatalErrorCount() const;
  int getTotalErrorsCount() const;
  // "\r\nПредупреждений: %d\r\nОшибок: %d\r\nФатальных ошибок: %d\r\nСообщение: %s"
  std::string getSAXErrorsInfo() const;

  // In the old behaviour the six characters "#13#10" are removed from the
  // start of a text.
  bool OldBehavior() const { return fOldBehavior; }

  // The calling routine of the XML serialiser: reads the file into Node and
  // reports a failure as "Сбой разбора SAX-парсером файла %s." with the
  // parser's message, or with the counters when the parser reported any.
  static void LoadFile(const std::string& FileName, ISyTreeNode& Node, bool ParserOldBehavior);

 private:
  friend class TSAXParserEventHandler;
  void StopParser();

  std::string FFileName;
  ISyTreeNode& FNode;
  TSyRef<TSyTreeNode> FBuilt;
  TSAXParserEventHandler* FSAXEventHandler = nullptr;
  TXmlSaxReader* FParser = nullptr;  // the read in progress
  bool fOldBehavior;
};

}  // namespace zavek
