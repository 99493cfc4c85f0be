/*
 * Scans the first block of an XML data file byte by byte, without an XML library, and keeps the
 * elements up to the first record as a flat list of offsets. Start resets the per-file state, runs
 * the pre-check where the operation asks for it, builds the tree through BNFXMLTree, then checks
 * tags and duplicates and picks up the table's attributes. TreeStep drives a state machine whose
 * position lives in TTreeScan, while line counter, path and header offset live in the reader.
 * StartReadEnd appends the piece behind the table to the same tree and path, so it has to follow
 * Start for the same file. TXMLHeaderReader wraps both calls and turns unexpected exceptions into
 * described ones.
 */
#include "headers/XMLHeaderReader.h"

#include <algorithm>
#include <cstring>

#include "datafiles/ESDFileName.h"
#include "headers/HeaderTexts.h"
#include "platform/AsciiCase.h"
#include "platform/Cp1251.h"
#include "platform/Cp1251Case.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

// Bytes of a node's data, cut to the scratch area and to the data.
std::string Slice(const TXMLNode& Node, int32_t Index, int32_t Size) {
  // A size of zero or below and an index outside the data give an empty string, so callers may
  // pass a node whose text was never measured.
  if (!Node.Data || Size <= 0 || Index < 0 || Index >= Node.DataLen) return {};
  // With DataLen 100, Index 90 and Size 50, the result is the 10 bytes that are left.
  Size = std::min({Size, TMDXMLHeaderReader::kScratchSize, Node.DataLen - Index});
  return std::string(Node.Data + Index, static_cast<size_t>(Size));
}

// Takes two C strings in this order: the file name and the text of the caught exception.
constexpr char kSkipHeader[] = "Неверный заголовок файла: \"%s\". Ошибка: %s";

}  // namespace

// The four pointers are borrowed and must outlive the reader. The code here tests the operation,
// the data set and the agent for null before it uses them.
TMDXMLHeaderReader::TMDXMLHeaderReader(THeaderSessionInfo* SessionInfo, IHeaderOperation* OPI,
                                       IHeaderDataSetKO* DSKOI, IParserAgent* LAgent)
    : FSessionInfo(SessionInfo), FOPI(OPI), FDSKOI(DSKOI), FLAgent(LAgent) {}

// ---- Tree helpers -------------------------------------------------------------

std::string TMDXMLHeaderReader::GetNodeName(const TXMLNode& Node) const {
  return Slice(Node, Node.NameIndex, Node.NameSize);
}

std::string TMDXMLHeaderReader::GetNodeText(const TXMLNode& Node) const {
  return Slice(Node, Node.TextIndex, Node.TextSize);
}

// Reads from the block being scanned, not from a node, so it works only while a scan runs: Start
// and StartReadEnd reset fData when they leave. The + 1 steps over the "/" that fNameEndIndex
// points to.
std::string TMDXMLHeaderReader::GetEndTagName() const {
  if (fNameEndSize <= 0 || !FResultTree.fData) return {};
  const int32_t size = std::min({fNameEndSize, kScratchSize, FBuffLen - fNameEndIndex - 1});
  if (size <= 0) return {};
  return std::string(FResultTree.fData + fNameEndIndex + 1, static_cast<size_t>(size));
}

std::string TMDXMLHeaderReader::GetAttrName(const TXMLNode& Node, size_t Index) const {
  if (Index >= Node.Attributes.size()) return {};
  return Slice(Node, Node.Attributes[Index].NameIndex, Node.Attributes[Index].NameSize);
}

std::string TMDXMLHeaderReader::GetAttrValue(const TXMLNode& Node, size_t Index) const {
  if (Index >= Node.Attributes.size()) return {};
  return Slice(Node, Node.Attributes[Index].TextIndex, Node.Attributes[Index].TextSize);
}

// Lengths are compared first, so the view never runs past the node's own name, and an empty Name
// finds nothing. The result points into the Nodes vector and is invalid once a node is added or
// the tree is cleared.
const TXMLNode* TMDXMLHeaderReader::FindNode(std::string_view Name, bool FromEnd) const {
  const auto matches = [&](const TXMLNode& n) {
    return n.NameSize > 0 && static_cast<size_t>(n.NameSize) == Name.size() && n.Data &&
           Cp1251SameText(std::string_view(n.Data + n.NameIndex, Name.size()), Name);
  };
  // With several elements of one name, the direction decides which is returned: the last one met
  // or the first.
  if (FromEnd) {
    for (auto it = FResultTree.Nodes.rbegin(); it != FResultTree.Nodes.rend(); ++it)
      if (matches(*it)) return &*it;
  } else {
    for (const TXMLNode& n : FResultTree.Nodes)
      if (matches(n)) return &n;
  }
  return nullptr;
}

// The scan takes every byte up to the "=" into an attribute's name, so `len ="5"` is stored with a
// trailing blank; hence the trim before the comparison. Value stays untouched when nothing
// matches.
bool TMDXMLHeaderReader::FindAttrValue(std::string_view Name, const TXMLNode& Node, std::string& Value) const {
  for (size_t i = 0; i < Node.Attributes.size(); ++i) {
    if (Cp1251SameText(TrimBlanks(GetAttrName(Node, i)), Name)) {
      Value = GetAttrValue(Node, i);
      return true;
    }
  }
  return false;
}

// Offset is the byte that ended the closing tag. Before the table opens, the first element of that
// name is completed, afterwards the last one. A self-closing tag has an empty end name, finds no
// node and returns false.
bool TMDXMLHeaderReader::SetNodeEnd(int32_t Offset) {
  const std::string name = GetEndTagName();
  const TXMLNode* found = FindNode(name, fSearchingRECMode);
  if (!found) return false;
  // The cast is legal because the node belongs to this object's own non-const vector; FindNode is
  // const merely for its other callers.
  auto& node = const_cast<TXMLNode&>(*found);
  node.NameEndIndex = fNameEndIndex;
  node.NameEndSize = fNameEndSize;
  // The 2 stands for the "</". In `<a>xyz</a>` Offset is 9, TextIndex 3 and the name length 1,
  // which gives 9 - 3 - 1 - 2 = 3.
  node.TextSize = Offset - node.TextIndex - fNameEndSize - 2;
  return true;
}

// Nodes and bytes go together, because the nodes' Data pointers lead into FOwnedData.
void TMDXMLHeaderReader::ClearTree() {
  FResultTree.Init();
  FOwnedData.clear();
}

// The copies sit in a deque because appending to it leaves the existing strings where they are. In
// a vector they could move and break the Data pointers of nodes from an earlier scan.
void TMDXMLHeaderReader::AdoptBuffer(size_t First, const char* Buff, int32_t Len) {
  if (First >= FResultTree.Nodes.size() || Len <= 0) return;
  FOwnedData.emplace_back(Buff, static_cast<size_t>(Len));
  const std::string& own = FOwnedData.back();
  // The copy starts at the same byte as the block did, so the offsets in the nodes stay right and
  // just the base pointer changes.
  for (size_t i = First; i < FResultTree.Nodes.size(); ++i) {
    FResultTree.Nodes[i].Data = own.data();
    FResultTree.Nodes[i].DataLen = Len;
  }
}

// ---- Building the tree ----------------------------------------------------------

bool TMDXMLHeaderReader::TagEnd(int32_t Pos, int32_t Cur, int64_t& SavedLine, int32_t& TableNode) {
  // Called at the end of a tag; the offset therefore ends up behind the last tag completed before
  // the scan stopped. The result is true when the table is open, which tells the caller to leave
  // path and dictionary alone, and false for an ordinary tag.
  fHeaderOffset = Pos + 1;
  if (fSearchingRECMode) return true;
  if (Cur < 0) return false;
  TXMLNode& node = FResultTree.Nodes[static_cast<size_t>(Cur)];
  // The nameless node of a closing tag can't open the table, nor can any tag when FTableTagName is
  // empty.
  if (node.NameSize == 0 ||
      !Cp1251SameText(std::string_view(node.Data + node.NameIndex, static_cast<size_t>(node.NameSize)), FTableTagName))
    return false;
  fHeaderEnd = true;
  SavedLine = fCounterRowNum;
  node.LineNum = fCounterRowNum;
  node.TextIndex = Pos;
  // The path still ends with the table's name here, so it must be handed on before the cut below.
  if (FMDEFileInfoHDR) FMDEFileInfoHDR->SetHeaderRecPath(FCurrTreePath);
  // "/a/TABLE" becomes "/a". The path outlives this scan, and StartReadEnd goes on from the parent
  // of the table.
  const size_t slash = FCurrTreePath.rfind('/');
  FCurrTreePath.resize(slash == std::string::npos ? 0 : slash);
  fSearchingRECMode = true;
  TableNode = Cur;
  return true;
}

// The scan that builds the tree: the state of the byte machine, the node and
// attribute being read, and the path of the elements open around them.
struct TMDXMLHeaderReader::TTreeScan {
  enum TState {
    kOutside,          // at the start or behind a closing tag, before a "<"
    kTagStart,         // behind a "<" met there
    kTagName,          // in an opening tag's name
    kAttrGap,          // between attributes
    kAttrName,         // in an attribute's name
    kAttrEquals,       // behind its "=", before the quote
    kValueStartApos,   // the first byte of a value in '
    kValueStartQuote,  // the first byte of a value in "
    kValueApos,        // further bytes of a value in '
    kValueQuote,       // further bytes of a value in "
    kAfterValue,       // behind a value's closing quote
    kTagClosed,        // behind an opening tag's ">"
    kText,             // in an element's text
    kTagOpen,          // behind a "<" in an element's content
    kCloseName,        // in a closing tag's name
    kComment           // in "<!...>"
  };
  TTreeScan(const char* B, int32_t L) : Buff(B), Len(L) {}
  const char* const Buff;
  const int32_t Len;
  TState State = kOutside;
  int32_t Cur = -1;  // the node being read; -1 when none
  // Points into the current node's Attributes and is valid until the next attribute is added.
  TXMLAttr* Attr = nullptr;
  // Zero means that this scan has not opened the table.
  int64_t SavedLine = 0;
  int32_t NewNodes = 0;
  int32_t TableNode = -1;
  // A length is enough to undo a step of the path, since the name itself is the path's tail.
  std::vector<int32_t> Stack;  // the name lengths of the open elements
};

// Needs S.Cur to be 0 or more. The reference must not be kept across TreeNewNode, which may move
// the nodes.
TXMLNode& TMDXMLHeaderReader::CurNode(const TTreeScan& S) { return FResultTree.Nodes[static_cast<size_t>(S.Cur)]; }

void TMDXMLHeaderReader::TreeNewNode(TTreeScan& S, int32_t NameIndex, int32_t NameSize) {
  TXMLNode n;
  n.NameIndex = NameIndex;
  n.NameSize = NameSize;
  n.LineNum = fCounterRowNum;
  // Refers to the caller's block for the time of the scan; AdoptBuffer later redirects it to the
  // reader's copy.
  n.Data = S.Buff;
  n.DataLen = S.Len;
  FResultTree.Nodes.push_back(std::move(n));
  // Kept as an index because a pointer would not survive the growth of the vector.
  S.Cur = static_cast<int32_t>(FResultTree.Nodes.size()) - 1;
  S.Attr = nullptr;
  ++S.NewNodes;
}

// An element opens: its name joins the path.
void TMDXMLHeaderReader::TreePush(TTreeScan& S) {
  const int32_t n = S.Cur >= 0 ? CurNode(S).NameSize : 0;
  FCurrTreePath += '/';
  if (n > 0) FCurrTreePath.append(S.Buff + CurNode(S).NameIndex, static_cast<size_t>(n));
  S.Stack.push_back(n);
}

void TMDXMLHeaderReader::TreePop(TTreeScan& S) {
  // The piece at the end of a file closes elements that an earlier scan opened, and this scan's
  // stack knows nothing of them.
  if (S.Stack.empty()) return;
  // The + 1 is the slash: "/a/bc" with a stored length of 2 loses 3 bytes and becomes "/a".
  const size_t cut = std::min(FCurrTreePath.size(), static_cast<size_t>(S.Stack.back()) + 1);
  FCurrTreePath.resize(FCurrTreePath.size() - cut);
  S.Stack.pop_back();
}

// The header dictionary learns an attribute ("path/@name") or an element's
// text (by its path); the records' part of the file adds nothing.
void TMDXMLHeaderReader::TreeAttrEntry(const TTreeScan& S) {
  // The table's own attributes still get in, because the records' mode starts at the ">" of its
  // tag, after its values were read.
  if (!FMDEFileInfoHDR || fSearchingRECMode || !S.Attr) return;
  std::string key = FCurrTreePath + "/@";
  key.append(S.Buff + S.Attr->NameIndex, static_cast<size_t>(S.Attr->NameSize));
  // The value is passed as pointer and length, as it ends at a quote in the block and not at a
  // zero byte.
  FMDEFileInfoHDR->AddToDict(key, S.Attr->TextSize > 0 ? S.Buff + S.Attr->TextIndex : "",
                             S.Attr->TextSize > 0 ? S.Attr->TextSize : 0);
}

// For an element with children, the current node at its closing tag is the nameless one of that
// tag, so its path is entered with an empty text.
void TMDXMLHeaderReader::TreeElementEntry(const TTreeScan& S) {
  if (!FMDEFileInfoHDR || fSearchingRECMode || S.Cur < 0) return;
  const std::string text = GetNodeText(CurNode(S));
  FMDEFileInfoHDR->AddToDict(FCurrTreePath, text.c_str(), static_cast<int>(text.size()));
}

void TMDXMLHeaderReader::TreeStep(TTreeScan& S, int32_t Pos, char Ch) {
  switch (S.State) {
    case TTreeScan::kOutside:
      if (Ch != '<') break;
      // Looking one byte ahead keeps a "<!" from leaving a node in the tree; the length test
      // covers a "<" that is the last byte.
      if (Pos + 1 < S.Len && S.Buff[Pos + 1] == '!') {
        S.State = TTreeScan::kComment;
      } else {
        // Whether the tag opens or closes is not known yet. The name is filled in later, or stays
        // empty for a closing tag.
        TreeNewNode(S, 0, 0);
        S.State = TTreeScan::kTagStart;
      }
      break;
    case TTreeScan::kTagStart:
    case TTreeScan::kTagName:
      TreeTagNameByte(S, Pos, Ch);
      break;
    case TTreeScan::kAttrGap:
    case TTreeScan::kAttrName:
    case TTreeScan::kAttrEquals:
    case TTreeScan::kValueStartApos:
    case TTreeScan::kValueStartQuote:
    case TTreeScan::kValueApos:
    case TTreeScan::kValueQuote:
    case TTreeScan::kAfterValue:
      TreeAttributeByte(S, Pos, Ch);
      break;
    case TTreeScan::kTagClosed:
    case TTreeScan::kText:
    case TTreeScan::kTagOpen:
      TreeContentByte(S, Pos, Ch);
      break;
    case TTreeScan::kCloseName:
      // For `</a >` the blank already completes the element, and the ">" is then passed over as a
      // byte outside.
      if (Ch == ' ' || Ch == '>') {
        SetNodeEnd(Pos);
        // Must follow SetNodeEnd, which needs the length, and must precede the next closing tag,
        // which counts up from zero.
        fNameEndSize = 0;
        S.State = TTreeScan::kOutside;
        if (!TagEnd(Pos, S.Cur, S.SavedLine, S.TableNode)) {
          // The entry uses the path as its key, so it has to be made before the element is popped.
          TreeElementEntry(S);
          TreePop(S);
        }
      } else {
        ++fNameEndSize;
      }
      break;
    case TTreeScan::kComment:
      if (Ch == '>') S.State = TTreeScan::kOutside;
      break;
  }
}

// A tag's start behind a "<" met outside, and an opening tag's name. Once
// the table is open, the first row tag ends the scan: the records are not
// the header's.
void TMDXMLHeaderReader::TreeTagNameByte(TTreeScan& S, int32_t Pos, char Ch) {
  if (S.State == TTreeScan::kTagStart) {
    if (Ch == ' ') return;
    if (Ch == '/') {
      // Position of the "/", not of the name; GetEndTagName and the text length in SetNodeEnd both
      // rely on that.
      fNameEndIndex = Pos;
      S.State = TTreeScan::kCloseName;
    } else if (Ch == '>') {
      if (!TagEnd(Pos, S.Cur, S.SavedLine, S.TableNode)) S.State = TTreeScan::kTagClosed;
    } else {
      CurNode(S).NameIndex = Pos;
      CurNode(S).NameSize = 1;
      S.State = TTreeScan::kTagName;
    }
    return;
  }
  if (Ch == ' ') {
    TreePush(S);
    S.State = TTreeScan::kAttrGap;
  } else if (Ch == '/') {
    TreePush(S);
    fNameEndIndex = Pos;
    S.State = TTreeScan::kCloseName;
  } else if (Ch == '>') {
    // The push comes before TagEnd, which needs the table's name at the end of the path and then
    // removes it.
    TreePush(S);
    S.State = TTreeScan::kTagClosed;
    TagEnd(Pos, S.Cur, S.SavedLine, S.TableNode);
  } else {
    TXMLNode& node = CurNode(S);
    ++node.NameSize;
    // The name is tested as soon as it is as long as the row tag, without waiting for its end:
    // with "ROW" the scan stops on the "W".
    if (fSearchingRECMode && static_cast<size_t>(node.NameSize) == FRowTagName.size() &&
        Cp1251SameText(std::string_view(S.Buff + node.NameIndex, FRowTagName.size()), FRowTagName)) {
      fBreakParser = true;
      // The row's node was added at its first byte and is taken back, with the count and the
      // current index, so that nothing refers to the removed node.
      FResultTree.Nodes.pop_back();
      --S.NewNodes;
      S.Cur = -1;
      // Line breaks between the table's tag and the first row are taken back from the counter. A
      // scan that did not open the table has no saved line and leaves the counter alone.
      if (S.SavedLine > 0) fCounterRowNum = S.SavedLine;
    }
  }
}

// An opening tag's attributes: each value goes to the header dictionary.
void TMDXMLHeaderReader::TreeAttributeByte(TTreeScan& S, int32_t Pos, char Ch) {
  switch (S.State) {
    case TTreeScan::kAttrGap:
      if (Ch == ' ') break;
      // In `<a x="1" />` the "/" starts a closing name of length zero, so the ">" after it ends
      // the element like a closing tag.
      if (Ch == '/') {
        fNameEndIndex = Pos;
        S.State = TTreeScan::kCloseName;
      } else if (Ch == '>') {
        TagEnd(Pos, S.Cur, S.SavedLine, S.TableNode);
        S.State = TTreeScan::kTagClosed;
      } else {
        CurNode(S).Attributes.push_back({Pos, 1, 0, 0});
        // Taken anew for each attribute, since adding one may move the others.
        S.Attr = &CurNode(S).Attributes.back();
        S.State = TTreeScan::kAttrName;
      }
      break;
    case TTreeScan::kAttrName:
      if (Ch == '=')
        S.State = TTreeScan::kAttrEquals;
      else
        ++S.Attr->NameSize;
      break;
    case TTreeScan::kAttrEquals:
      // Bytes between the "=" and the opening quote are passed over.
      if (Ch == '"')
        S.State = TTreeScan::kValueStartQuote;
      else if (Ch == '\'')
        S.State = TTreeScan::kValueStartApos;
      break;
    case TTreeScan::kValueStartApos:
    case TTreeScan::kValueStartQuote: {
      const bool apos = S.State == TTreeScan::kValueStartApos;
      // The start states exist to record this offset once; for an empty value it is the offset of
      // the closing quote.
      S.Attr->TextIndex = Pos;
      if (Ch == (apos ? '\'' : '"')) {
        S.Attr->TextSize = 0;
        TreeAttrEntry(S);
        S.State = TTreeScan::kAfterValue;
      } else {
        S.Attr->TextSize = 1;
        S.State = apos ? TTreeScan::kValueApos : TTreeScan::kValueQuote;
      }
      break;
    }
    case TTreeScan::kValueApos:
    case TTreeScan::kValueQuote:
      // Just the kind of quote that opened the value ends it, so "it's" is read whole. The length
      // check stops a value whose quote is never closed: reaching kMaxValueLen bytes already
      // throws, so the longest accepted value is one byte shorter.
      if (Ch == (S.State == TTreeScan::kValueApos ? '\'' : '"')) {
        TreeAttrEntry(S);
        S.State = TTreeScan::kAfterValue;
      } else if (++S.Attr->TextSize >= kMaxValueLen) {
        throw EExceptionSkipBlock(StrFormat("Ошибка в TMDXMLHeaderReader.BNFXMLTree().\r\nПревышен допустимый размер "
                                            "фрагмента заголовка (%d). Проверьте данные и настройки имен тегов.",
                                            kMaxValueLen),
                                  true);
      }
      break;
    case TTreeScan::kAfterValue:
      // Other bytes are ignored here, which lets the "?" of a declaration's "?>" pass.
      if (Ch == '\n' || Ch == ' ') {
        S.State = TTreeScan::kAttrGap;
      } else if (Ch == '/') {
        fNameEndIndex = Pos;
        S.State = TTreeScan::kCloseName;
      } else if (Ch == '>') {
        S.State = TTreeScan::kTagClosed;
        if (!TagEnd(Pos, S.Cur, S.SavedLine, S.TableNode)) {
          CurNode(S).TextIndex = Pos + 1;
          // A declaration has no closing tag. Without this pop, the paths of the elements after it
          // would start with "/?xml".
          if (AsciiSameText(FCurrTreePath, "/?xml") || AsciiSameText(FCurrTreePath, "/?dcm")) TreePop(S);
        }
      }
      break;
    default:
      break;
  }
}

// An element's text, up to the next "<" and what that "<" opens.
void TMDXMLHeaderReader::TreeContentByte(TTreeScan& S, int32_t Pos, char Ch) {
  switch (S.State) {
    case TTreeScan::kTagClosed:
      // The table element keeps the offset of the ">" of its opening tag:
      // the record parser measures the table's len from there.
      if (S.Cur == S.TableNode) {
        S.State = Ch == '<' ? TTreeScan::kTagOpen : TTreeScan::kText;
        break;
      }
      CurNode(S).TextIndex = Pos;
      // A "<" right behind the tag means no leading text; its state must be kTagOpen, because that
      // byte already belongs to the next tag.
      if (Ch == '<') {
        CurNode(S).TextSize = 0;
        S.State = TTreeScan::kTagOpen;
      } else {
        CurNode(S).TextSize = 1;
        S.State = TTreeScan::kText;
      }
      break;
    case TTreeScan::kText:
      // Counts the text up to the first "<". When the closing tag is matched, SetNodeEnd replaces
      // the count by the whole span, children included.
      if (Ch == '<')
        S.State = TTreeScan::kTagOpen;
      else if (S.Cur != S.TableNode)
        ++CurNode(S).TextSize;
      break;
    case TTreeScan::kTagOpen:
      if (Ch == '!') {
        S.State = TTreeScan::kComment;
      } else if (Ch == '/') {
        fNameEndIndex = Pos;
        S.State = TTreeScan::kCloseName;
      } else {
        TreeNewNode(S, Pos, 1);
        S.State = TTreeScan::kTagName;
      }
      break;
    default:
      break;
  }
}

// Full starts a new tree and path and counts lines. Otherwise the nodes are appended and carry the
// line number the counter already has. The counter is not reset here; it goes on from the value it
// holds.
void TMDXMLHeaderReader::BNFXMLTree(const char* Buff, int32_t Len, bool Full) {
  if (Full) {
    ClearTree();
    fHeaderEnd = false;
    FCurrTreePath.clear();
  }
  FResultTree.fData = Buff;
  const size_t firstNew = FResultTree.Nodes.size();
  TTreeScan scan(Buff, Len);
  const char* lt = Len > 0 ? static_cast<const char*>(std::memchr(Buff, '<', static_cast<size_t>(Len))) : nullptr;
  if (!lt) return;
  // One byte before the first "<", because the loop advances before it reads. Line breaks ahead of
  // that "<" are not counted.
  int32_t pos = static_cast<int32_t>(lt - Buff) - 1;
  // However the scan ends, the new nodes keep their own copy of the bytes
  // they refer to: the caller's block may be released before the tree is
  // used again (the header piece at the end of the file, a later lookup).
  struct TAdopt {
    TMDXMLHeaderReader& R;
    size_t First;
    const char* Buff;
    int32_t Len;
    // A reference, so that the destructor sees the position at which the scan really ended, also
    // after an exception.
    const int32_t& Pos;
    ~TAdopt() { R.AdoptBuffer(First, Buff, std::min(Len, Pos + 1)); }
  } adopt{*this, firstNew, Buff, Len, pos};
  const int32_t limit = std::min(Len, kScanLimit);
  while (pos < limit && !fBreakParser) {
    ++pos;
    if (pos >= Len) break;  // the byte at the limit is read, never one past the buffer
    const char ch = Buff[pos];
    // A line counts when the byte after its break is read, so the "\n" itself still belongs to the
    // line it ends. fStateNL holds a break met on the last byte.
    if (Full && fStateNL == stnlYes) ++fCounterRowNum;
    fStateNL = ch == '\n' ? stnlYes : stnlNot;
    try {
      TreeStep(scan, pos, ch);
    } catch (const EExceptionSkipBlock&) {
      throw;
    } catch (const Exception& e) {
      // Critical exceptions pass unchanged; others become a skip of this file with the position
      // added.
      if (e.IsCritical()) throw;
      throw EExceptionSkipBlock(StrFormat("Ошибка в TMDXMLHeaderReader.BNFXMLTree().\r\nНеобработанное исключение при "
                                          "чтении заголовка в позиции (%d). %s.",
                                          pos, e.what()),
                                true);
    }
  }
  if (Full)
    FResultTree.NodesCount = scan.NewNodes;
  else
    FResultTree.NodesCount += scan.NewNodes;
}

// ---- Reading ------------------------------------------------------------------

bool TMDXMLHeaderReader::Start(const char* ABuffStr, int32_t BuffLen, const std::string& FName,
                               const THeaderFileSetting* FileSetting, TMDEFileInfoHDR* MDEFileInfoHDR,
                               enumPageCode ActualPageCode) {
  FTableTagAttrLen.clear();
  FTableTagAttrNRec.clear();
  FTableTagExists = false;
  fBreakParser = false;
  fSearchingRECMode = false;
  FBuffStr = ABuffStr;
  // A negative length is treated as an empty block, in which the scan finds nothing.
  FBuffLen = std::max(BuffLen, 0);
  FFileName = FName;
  // Without a setting both names stay empty, no tag can open the table, and the result is false.
  FTableTagName = FileSetting ? FileSetting->TableTagName : std::string();
  FRowTagName = FileSetting ? FileSetting->RowTagName : std::string();
  FMDEFileInfoHDR = MDEFileInfoHDR;
  FPageCode = ActualPageCode;
  // The code declared by the data set is a fallback for a caller that could not tell the page
  // code.
  if ((FPageCode == pcNONE || FPageCode == pcUNKNOWN) && FDSKOI) FPageCode = FDSKOI->DeclaredPageCode();
  const int32_t L = std::min(FBuffLen, kScanLimit);
  const bool esd = FOPI && FOPI->fTypeOperationDataMax() == todESDasESD;
  int32_t N = 0;
  // Runs on each way out, exceptions included, so no pointer to the caller's block remains. The
  // nodes stay usable through their own copies.
  struct TClear {
    TMDXMLHeaderReader* R;
    ~TClear() {
      R->FBuffStr = nullptr;
      R->FResultTree.fData = nullptr;
    }
  } clear{this};
  try {
    if (esd) {
      std::string reason;
      if (!CheckHeader(FBuffStr, L, N, reason)) {
        // Logged before the throw, as nothing below is reached for a refused header.
        LogMaskedHeader(FBuffStr, N);
        throw EExceptionSkipBlock(StrFormat("Неверный заголовок файла: \"%s\". Контроль заголовка процедурой "
                                            "CheckHeader() не пройден.\r\nПричина: %s",
                                            FFileName.c_str(), reason.c_str()),
                                  true);
      }
    }
    BNFXMLTree(FBuffStr, L, true);
    bool result = false;
    if (fHeaderEnd) {
      // The second header kind is told by the file name.
      if (IsRSHeaderFileName(FFileName))
        ControlHeaderTag2();
      else
        ControlHeaderTag();
      if (TMDEFileInfo* fi = HeaderFile()) {
        TMDEFileInfoHDR& hdr = fi->FileInfoHDR();
        // The interval is written when both dates are present, joined by a hyphen; with one
        // missing, the old value stays.
        if (!hdr.FPBDate.empty() && !hdr.FPLDate.empty() && fi->Attrs() && fi->Attrs()->PCheckInterval())
          *fi->Attrs()->PCheckInterval() = hdr.FPBDate + "-" + hdr.FPLDate;
      }
      // Comes after the tag checks because it also reports the four error lists. It throws on a
      // duplicate, and then the table's attributes below are not read.
      if (HeaderIsValid()) CheckHeaderDuplicates(false);
      result = true;
    }
    if (esd && (!fHeaderEnd || !fListParamError.empty() || !fListValueError.empty() ||
                !fListElementContentError.empty() || !fListElementValueError.empty()))
      LogMaskedHeader(FBuffStr, N);
    // Does not depend on fHeaderEnd: a table tag whose ">" lies beyond the scanned bytes is still
    // found, while the result is false.
    if (const TXMLNode* table = FindNode(FTableTagName, false)) {
      FTableTagExists = true;
      if (!FindAttrValue("len", *table, FTableTagAttrLen)) FTableTagAttrLen.clear();
      if (!FindAttrValue("nRec", *table, FTableTagAttrNRec)) FTableTagAttrNRec.clear();
      FTableTagTableStart = table->TextIndex;
      FTableTagLineNum = table->LineNum;
    } else {
      FTableTagExists = false;
    }
    return result;
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (const Exception& e) {
    if (e.IsCritical()) throw;
    throw EExceptionSkipBlock(StrFormat(kSkipHeader, FFileName.c_str(), e.what()), true);
  } catch (const std::exception& e) {
    throw EExceptionSkipBlock(StrFormat(kSkipHeader, FFileName.c_str(), e.what()), true);
  }
}

// Tree, path, dictionary and fHeaderEnd are kept from Start. Turning the records' mode off lets
// the elements behind the table reach the dictionary again. The result is false if Start never
// reached the table.
bool TMDXMLHeaderReader::StartReadEnd(const char* ABuffStr, int32_t BuffLen) {
  fBreakParser = false;
  fSearchingRECMode = false;
  FBuffStr = ABuffStr;
  FBuffLen = std::max(BuffLen, 0);
  struct TClear {
    TMDXMLHeaderReader* R;
    ~TClear() {
      R->FBuffStr = nullptr;
      R->FResultTree.fData = nullptr;
    }
  } clear{this};
  try {
    BNFXMLTree(FBuffStr, std::min(FBuffLen, kScanLimit), false);
    if (!fHeaderEnd) return false;
    if (HeaderIsValid()) CheckHeaderDuplicates(true);
    return true;
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (const Exception& e) {
    if (e.IsCritical()) throw;
    throw EExceptionSkipBlock(StrFormat(kSkipHeader, FFileName.c_str(), e.what()), true);
  }
}

bool TMDXMLHeaderReader::HeaderIsValid() const {
  // For this kind of operation Start has already thrown if CheckHeader refused the header.
  if (FOPI && FOPI->fTypeOperationDataMax() == todESDasESD) return true;
  const TXMLNode* table = FindNode(FTableTagName, false);
  if (!fHeaderEnd || !table) return false;
  // A table tag spelled TABLE in any letter case needs two attributes, another name needs one:
  // `<table len="5">` alone is not enough.
  const size_t need = Cp1251UpperCopy(FTableTagName) == "TABLE" ? 2 : 1;
  return table->Attributes.size() >= need;
}

TMDEFileInfo* TMDXMLHeaderReader::HeaderFile() const { return FDSKOI ? FDSKOI->HeaderFileInfo() : nullptr; }

void TMDXMLHeaderReader::AddST(TReservedErrorKind Kind, enumErrorMsgPrefix Prefix, bool Critical,
                               const std::string& Msg1, const std::string& Msg2, bool RowNumIsABS,
                               const std::string& Position, int64_t Line) {
  if (!FLAgent) return;
  // A Line of 0 means that no line is given, so the row is not marked as counted from the file's
  // start even when RowNumIsABS is set.
  FLAgent->AddError_ST({.Writer = FDSKOI ? FDSKOI->ServiceTagWriter() : nullptr,
                        .Kind = Kind,
                        .Level = llDECISION_MAKING,
                        .Prefix = Prefix,
                        .Critical = Critical,
                        .Part1 = Msg1,
                        .Part2 = Msg2,
                        .RowFromFileStart = RowNumIsABS && Line != 0,
                        .Position = Position,
                        .Row1 = Line});
}

// Reports repeated attributes within an element and repeated element names, then throws if there
// were any. The error lists are therefore reported just for headers without duplicates.
void TMDXMLHeaderReader::CheckHeaderDuplicates(bool ClearMap) {
  // After the end piece the loop walks the whole tree again, including nodes entered after Start,
  // so the map is emptied first.
  if (ClearMap && FMDEFileInfoHDR) FMDEFileInfoHDR->ClearMap(true);
  bool duplicate = false;
  std::vector<const TXMLNode*> elements;
  for (const TXMLNode& n : FResultTree.Nodes) {
    if (n.NameSize == 0) continue;
    const std::string name = GetNodeName(n);
    elements.push_back(&n);
    if (FMDEFileInfoHDR) FMDEFileInfoHDR->AddToMap(name, n.LineNum);
    std::vector<std::string> attrs;
    for (size_t i = 0; i < n.Attributes.size(); ++i) attrs.push_back(GetAttrName(n, i));
    std::string list;
    for (size_t i = 0; i < attrs.size(); ++i) {
      bool again = false;
      for (size_t j = i + 1; j < attrs.size(); ++j) {
        // Names are compared byte for byte here, unlike in FindAttrValue, which ignores case.
        if (attrs[j] != attrs[i]) continue;
        again = true;
        attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(j));
        // Erasing moves the next name into place j, so the step is repeated there. For a, b, a, a
        // both later "a" go and the list gets "a" once.
        --j;
      }
      if (!again) continue;
      if (!list.empty()) list += ", ";
      list += attrs[i];
    }
    if (!list.empty()) {
      AddST(errXML_HDR_PARAMS_DUPLICATE_ELEMENTS, empNesootvS, false,
            StrFormat("%s(%lld)", Cp1251ToUtf8(name).c_str(), static_cast<long long>(n.LineNum)), Cp1251ToUtf8(list),
            true, "%s", 0);
      duplicate = true;
    }
  }
  while (!elements.empty()) {
    const std::string name = GetNodeName(*elements.front());
    std::string lines;
    for (size_t i = 0; i < elements.size();) {
      if (GetNodeName(*elements[i]) != name) {
        ++i;
        continue;
      }
      if (!lines.empty()) lines += ", ";
      lines += std::to_string(elements[i]->LineNum);
      elements.erase(elements.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // A separator is there only when at least two lines were joined, as the numbers contain none.
    if (lines.find(", ") != std::string::npos) {
      AddST(errXML_HDR_DUPLICATE_ELEMENTS, empNesootvS, true, Cp1251ToUtf8(name), lines, true, "%s", 0);
      duplicate = true;
    }
  }
  // The text is empty because the details have already gone out through AddST.
  if (duplicate) throw EExceptionSkipBlock("", true);
  const struct {
    const std::vector<std::string>* List;
    TReservedErrorKind Kind;
  } lists[] = {{&fListParamError, errXML_SERVICETAG_PARAMST_CONTENT},
               {&fListValueError, errXML_SERVICETAG_PARAMST_FORMAT},
               {&fListElementContentError, errXML_SERVICETAG_ELEMENT_CONTENT},
               {&fListElementValueError, errXML_SERVICETAG_ELEMENT_FORMAT}};
  for (const auto& l : lists) {
    if (l.List->empty()) continue;
    // The reserved text serves as the format into which the joined list is put.
    AddST(l.Kind, empNesootv, true, StrFormat(ReservedVariant(l.Kind, 0).c_str(), CommaText(*l.List).c_str()), "",
          true, "%s", -1);
  }
}

// ---- The outer reader -------------------------------------------------------------

bool TXMLHeaderReader::Read(const char* BuffStr, int32_t BuffLen, const std::string& FName,
                            const THeaderFileSetting* FileSetting, TMDEFileInfoHDR* MDEFileInfoHDR,
                            enumPageCode RealPageCode) {
  try {
    // Emptied before the scan starts to add entries, so nothing of a previous file stays in it.
    if (MDEFileInfoHDR) MDEFileInfoHDR->Init();
    return FHeaderReader->Start(BuffStr, BuffLen, FName, FileSetting, MDEFileInfoHDR, RealPageCode);
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (...) {
    // No return statement follows, so the method relies on RaiseWrapped not coming back.
    RaiseWrapped(StrFormat("Сбой чтения заголовка XML-файла \"%s\" в TXMLHeaderReader.Read().", FName.c_str()));
  }
}

// The dictionary is not initialised again, because this piece adds to what Read collected; the
// name in the message is the one given to Read.
bool TXMLHeaderReader::ReadEnd(const char* BuffStr, int32_t BuffLen) {
  try {
    return FHeaderReader->StartReadEnd(BuffStr, BuffLen);
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения заголовка XML-файла \"%s\" в TXMLHeaderReader.ReadEnd().",
                           FHeaderReader->FileName().c_str()));
  }
}

}  // namespace zavek
