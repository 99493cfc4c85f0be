/*
 * Reads an XML document into a tree of nodes and parameters, driven by the parser's events. An
 * element's role is unknown at its start tag, so the handler keeps its name pending in
 * FCurrElemName: a child's start tag turns it into a node, its own end tag into a parameter.
 * ParseBuffer runs the parser and, once it has succeeded, moves the result to the target. The
 * handler ends a broken read through StopParser and leaves a message, which ParseBuffer throws
 * after the parser has returned.
 */
#include "Common/SimpleSAXParserReader.h"

#include <cstring>

#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/StrFormat.h"

namespace zavek {
namespace {

constexpr std::string_view kOldLineBreak = "#13#10";

}  // namespace

// ---- TSAXParserEventHandler ----

TSAXParserEventHandler::TSAXParserEventHandler(TSimpleSAXParserReader& Owner, TSyTreeNode& Root)
    : FOwner(Owner), FCurrNode(&Root) {}

void TSAXParserEventHandler::Stop(std::string Message) {
  // The first message is kept, so a later stop can't hide the original cause.
  if (FStopMessage.empty()) FStopMessage = std::move(Message);
  FOwner.StopParser();
}

void TSAXParserEventHandler::StartElement(const char* Name, const TXmlAttributes& Attributes) {
  const int AttributeCount = Attributes.Count();
  FStackElements.push_back(Name);
  // A root named differently from the target counts as a warning and the read goes on.
  if (FirstElement && std::strcmp(Name, FCurrNode->GetName().c_str()) != 0) ++FSAXWarningsCount;
  // The pending element has a child, so it becomes a node: in <r><a><b>5</b></a></r> the start of
  // b adds node a, and b=5 later goes into it.
  if (FCurrElemName) FCurrNode = &FCurrNode->AddNode(FCurrElemName);
  if (AttributeCount > 0) {
    FCurrNode = &FCurrNode->AddNode(Name);
    std::string paramName;
    for (int i = 0; i < AttributeCount; ++i) {
      paramName.clear();
      paramName.push_back('#');
      paramName.append(Attributes.Name(i));
      FCurrNode->AddParam(paramName, TSyValue::FromOleText(Attributes.Value(i)));
    }
  }
  // Null means that the open element already has its node, so its end tag climbs to the parent
  // instead of adding a parameter.
  FCurrElemName = (FirstElement || AttributeCount > 0) ? nullptr : Name;
  FCurrElemValue.clear();
  FDropText = false;
  FirstElement = false;
}

void TSAXParserEventHandler::Characters(const char* Text, size_t Length) {
  if (FDropText) return;
  std::string_view piece(Text, Length);
  // The start of a text is examined only while nothing is stored; later pieces are appended
  // unchanged.
  if (FCurrElemValue.empty()) {
    if (FOwner.fOldBehavior && piece.find(kOldLineBreak) != std::string_view::npos) {
      std::string cleaned;
      // Copies what lies between the markers: "#13#10ab#13#10c" becomes "abc".
      for (size_t pos = 0;;) {
        size_t hit = piece.find(kOldLineBreak, pos);
        cleaned.append(piece.substr(pos, hit == std::string_view::npos ? std::string_view::npos : hit - pos));
        if (hit == std::string_view::npos) break;
        pos = hit + kOldLineBreak.size();
      }
      // Tested after the markers are gone, so "#13#10--x" is dropped as well.
      if (cleaned.size() >= 2 && cleaned[0] == '-' && cleaned[1] == '-') {
        FDropText = true;
        return;
      }
      FCurrElemValue = std::move(cleaned);
      return;
    }
    // A text that begins with "--" reads as empty, whatever pieces the
    // parser delivers it in.
    if (piece.size() >= 2 && piece[0] == '-' && piece[1] == '-') {
      FDropText = true;
      return;
    }
  }
  FCurrElemValue.append(piece);
}

void TSAXParserEventHandler::EndElement(const char* Name) {
  const char* expected = FStackElements.empty() ? "" : FStackElements.back();
  if (!FStackElements.empty()) FStackElements.pop_back();
  if (std::strcmp(expected, Name) != 0) {
    // The innermost element is already popped, so this finds a tag closed too early: with a and b
    // open, closing a stops the read.
    for (const char* open : FStackElements) {
      if (std::strcmp(open, Name) == 0) {
        Stop(StrFormat("Нарушена структура документа. Ожидалось закрытие тэга %s, но был закрыт %s.", expected, Name));
        return;
      }
    }
  }
  if (!FCurrElemName) {
    // The tree's root has no parent, so the end of a root without attributes leaves FCurrNode in
    // place.
    if (auto* parent = static_cast<TSyTreeNode*>(FCurrNode->GetParent())) FCurrNode = parent;
  } else {
    FCurrNode->AddParam(FCurrElemName, TSyValue::FromText(std::move(FCurrElemValue)));
    FCurrElemValue.clear();
  }
  // The enclosing element is a node by now, so its own end tag must take the climbing branch.
  FCurrElemName = nullptr;
  FDropText = false;
}

void TSAXParserEventHandler::EndDocument() {
  if (!FStackElements.empty()) Stop("Нарушена структура документа. Найдены не закрытые тэги элементов.");
}

void TSAXParserEventHandler::FatalError(int Line, int Column, const std::string& Message) {
  ++FSAXFatalErrorsCount;
  FSAXFatalErrorsMessage = StrFormat("Фатальная ошибка разбора в строке %d, столбце %d(%s)", Line, Column, Message.c_str());
}

// ---- TSimpleSAXParserReader ----

TSimpleSAXParserReader::TSimpleSAXParserReader(std::string AFileName, ISyTreeNode& ANode, bool ParserOldBehavior)
    : FFileName(std::move(AFileName)), FNode(ANode), fOldBehavior(ParserOldBehavior) {
  try {
    // Takes the target's name, which StartElement compares with the document's root.
    FBuilt = TSyTreeNode::Create(FNode.GetName());
    FSAXEventHandler = new TSAXParserEventHandler(*this, *FBuilt);
  } catch (...) {
    RaiseWrapped("Ошибка в методе TSimpleSAXParserReader.Create().");
  }
}

TSimpleSAXParserReader::~TSimpleSAXParserReader() {
  // The handler points into FBuilt, so it goes before the tree is cleared.
  delete FSAXEventHandler;
  if (FBuilt) FBuilt->Clear();
}

void TSimpleSAXParserReader::StopParser() {
  if (FParser) FParser->Stop();
}

void TSimpleSAXParserReader::Parse() {
  const std::string data = ReadWholeFile(FFileName);
  ParseBuffer(data.data(), data.size());
}

// The handler's state and counters aren't reset here, so a reader object serves one read.
void TSimpleSAXParserReader::ParseBuffer(const char* Data, size_t Size) {
  TXmlSaxReader parser(*FSAXEventHandler);
  // Points to a local object, so it is set back to null on both ways out; StopParser does nothing
  // outside a read.
  FParser = &parser;
  bool ok = false;
  try {
    ok = parser.Parse(Data, Size, FFileName);
  } catch (...) {
    FParser = nullptr;
    throw;
  }
  FParser = nullptr;
  // Checked before ok, so the handler's own reason wins over the parser's message.
  if (!FSAXEventHandler->StopMessage().empty()) throw Exception(FSAXEventHandler->StopMessage());
  if (!ok) throw Exception(parser.ErrorMessage());
  // Only a complete read replaces the target's content.
  SyReplaceContent(FNode, *FBuilt);
}

int TSimpleSAXParserReader::getSAXWarningCount() const { return FSAXEventHandler->SAXWarningsCount(); }
int TSimpleSAXParserReader::getSAXErrorCount() const { return FSAXEventHandler->SAXErrorsCount(); }
int TSimpleSAXParserReader::getSAXFatalErrorCount() const { return FSAXEventHandler->SAXFatalErrorsCount(); }
int TSimpleSAXParserReader::getTotalErrorsCount() const {
  return getSAXWarningCount() + getSAXErrorCount() + getSAXFatalErrorCount();
}

std::string TSimpleSAXParserReader::getSAXErrorsInfo() const {
  return StrFormat("\r\nПредупреждений: %d\r\nОшибок: %d\r\nФатальных ошибок: %d\r\nСообщение: %s",
                   getSAXWarningCount(), getSAXErrorCount(), getSAXFatalErrorCount(),
                   FSAXEventHandler->SAXFatalErrorsMessage().c_str());
}

void TSimpleSAXParserReader::LoadFile(const std::string& FileName, ISyTreeNode& Node, bool ParserOldBehavior) {
  // Declared outside the try so that the counters can still be read in the catch block.
  TSimpleSAXParserReader reader(FileName, Node, ParserOldBehavior);
  try {
    reader.Parse();
  } catch (...) {
    // With no counted reports the cause lies elsewhere, such as an unreadable file, so the current
    // exception is wrapped; otherwise the counters and the last fatal message make up the text.
    if (reader.getTotalErrorsCount() == 0) RaiseWrapped(StrFormat("Сбой разбора SAX-парсером файла %s.", FileName.c_str()));
    throw Exception(StrFormat("Сбой разбора SAX-парсером файла %s.\r\nИнформация об ошибках: %s", FileName.c_str(),
                              reader.getSAXErrorsInfo().c_str()));
  }
}

}  // namespace zavek
