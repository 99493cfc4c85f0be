#pragma once
// The head of an XML data file, read in place out of the file's first block
// without an XML library (its lines and offsets are findings of their own):
// the declaration, the service elements (TRANSPORT/THEADER, or dcm/RSHEADER
// in the other file kind) and the table element whose children are the
// records. The reader builds a flat tree of offsets, fills the file's header
// dictionary, finds where the data begin, checks the service elements and,
// for files delivered as electronic documents, runs a strict pre-check of the
// header and logs a masked copy of a faulty header.
//
//   TXMLHeaderReader r(&session, &oper, &dataSet, &agent);
//   if (r.Read(block, len, fileName, &setting, &hdr, pcUNKNOWN))
//     parser.fHeaderOffset = r.Reader().HeaderOffset();
//
// A reader serves one thread, file after file. Names are windows-1251 bytes;
// messages are UTF-8.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/strdll/FieldBuffer.h"
#include "datafiles/MDEFileInfos.h"
#include "headers/HeaderSeams.h"

namespace zavek {

// One attribute: offsets and lengths of its name and of its value without
// the quotes.
struct TXMLAttr {
  int32_t NameIndex = 0, NameSize = 0;
  int32_t TextIndex = 0, TextSize = 0;
};

// One element met while reading. A node with an empty name stands for a "<"
// that opened a closing tag; lookups by name skip it.
struct TXMLNode {
  int32_t NameIndex = 0, NameSize = 0;
  int32_t NameEndIndex = 0, NameEndSize = 0;  // the "/" of the closing tag and its name's length
  std::vector<TXMLAttr> Attributes;
  int32_t TextIndex = 0;  // the content (for the table element: the ">" of its opening tag)
  int64_t LineNum = 0;
  const char* Data = nullptr;  // the bytes the offsets refer to
  int32_t DataLen = 0;
  int32_t TextSize = 0;
};

// The header tree: the elements in the order they were met; nesting is only
// implied by the offsets.
struct TXMLTree {
  const char* fData = nullptr;
  int32_t NodesCount = 0;
  std::vector<TXMLNode> Nodes;
  void Init() {
    Nodes.clear();
    fData = nullptr;
    NodesCount = 0;
  }
};

class TMDXMLHeaderReader {
 public:
  static constexpr int32_t kScanLimit = 100000;
  static constexpr int32_t kScratchSize = 32008;
  static constexpr int32_t kMaxValueLen = kFieldBufferSize;

  TMDXMLHeaderReader(THeaderSessionInfo* SessionInfo, IHeaderOperation* OPI, IHeaderDataSetKO* DSKOI,
                     IParserAgent* LAgent);
  TMDXMLHeaderReader(const TMDXMLHeaderReader&) = delete;
  TMDXMLHeaderReader& operator=(const TMDXMLHeaderReader&) = delete;

  // Reads the head of a file; true when the table element was reached.
  // Faults of the header end as EExceptionSkipBlock.
  bool Start(const char* ABuffStr, int32_t BuffLen, const std::string& FName, const THeaderFileSetting* FileSetting,
             TMDEFileInfoHDR* MDEFileInfoHDR, enumPageCode ActualPageCode);
  // Reads a header piece that follows the table at the end of the file.
  bool StartReadEnd(const char* ABuffStr, int32_t BuffLen);
  bool HeaderIsValid() const;

  // Tree helpers.
  std::string GetNodeName(const TXMLNode& Node) const;
  std::string GetNodeText(const TXMLNode& Node) const;
  std::string GetEndTagName() const;
  std::string GetAttrName(const TXMLNode& Node, size_t Index) const;
  std::string GetAttrValue(const TXMLNode& Node, size_t Index) const;
  const TXMLNode* FindNode(std::string_view Name, bool FromEnd) const;
  bool FindAttrValue(std::string_view Name, const TXMLNode& Node, std::string& Value) const;
  bool SetNodeEnd(int32_t Offset);
  void ClearTree();
  const TXMLTree& Tree() const { return FResultTree; }

  // The strict pre-check of a header (electronic documents): the verdict,
  // the reason of a refusal and the header length N.
  [[nodiscard]] bool CheckHeader(const char* Buff, int32_t L, int32_t& N, std::string& Reason);
  // The first N bytes with names and values that are not service ones masked.
  std::string ChangeSourceHeaderXML(const char* Buff, int32_t N) const;
  // The tag checks of the two header kinds.
  void ControlHeaderTag();
  void ControlHeaderTag2();

  bool HeaderEnd() const { return fHeaderEnd; }
  int32_t HeaderOffset() const { return fHeaderOffset; }
  const std::string& FileName() const { return FFileName; }
  bool TableTagExists() const { return FTableTagExists; }
  const std::string& TableTagAttrLen() const { return FTableTagAttrLen; }
  const std::string& TableTagAttrNRec() const { return FTableTagAttrNRec; }
  int32_t TableTagTableStart() const { return FTableTagTableStart; }
  int64_t TableTagRecNum() const { return FTableTagLineNum; }
  const std::string& TableTagName() const { return FTableTagName; }
  const std::string& RowTagName() const { return FRowTagName; }
  int32_t XMLEdition() const { return FXMLEdition; }
  enumPageCode PageCode() const { return FPageCode; }

  std::vector<std::string> fListParamError, fListValueError, fListElementContentError, fListElementValueError;
  int64_t fCounterRowNum = 0;
  enumXMLParseStateNL fStateNL = stnlUNKNOWN;

 private:
  void BNFXMLTree(const char* Buff, int32_t Len, bool Full);
  bool TagEnd(int32_t Pos, int32_t Cur, int64_t& SavedLine, int32_t& TableNode);
  // The steps of building the tree, one byte at a time. Those read at every
  // byte are inline (defined where they are used).
  struct TTreeScan;
  [[gnu::always_inline]] inline void TreeStep(TTreeScan& S, int32_t Pos, char Ch);
  [[gnu::always_inline]] inline void TreeTagNameByte(TTreeScan& S, int32_t Pos, char Ch);
  [[gnu::always_inline]] inline void TreeAttributeByte(TTreeScan& S, int32_t Pos, char Ch);
  [[gnu::always_inline]] inline void TreeContentByte(TTreeScan& S, int32_t Pos, char Ch);
  [[gnu::always_inline]] inline TXMLNode& CurNode(const TTreeScan& S);
  void TreeNewNode(TTreeScan& S, int32_t NameIndex, int32_t NameSize);
  void TreePush(TTreeScan& S);
  void TreePop(TTreeScan& S);
  void TreeAttrEntry(const TTreeScan& S);
  void TreeElementEntry(const TTreeScan& S);
  void CheckHeaderDuplicates(bool ClearMap);
  void LogMaskedHeader(const char* Buff, int32_t N) const;
  // Keeps a copy of the bytes the nodes from First on refer to: the caller's
  // block may be released before the tree is used again.
  void AdoptBuffer(size_t First, const char* Buff, int32_t Len);
  void AddST(TReservedErrorKind Kind, enumErrorMsgPrefix Prefix, bool Critical, const std::string& Msg1,
             const std::string& Msg2, bool RowNumIsABS, const std::string& Position, int64_t Line);
  TMDEFileInfo* HeaderFile() const;

  // The pre-check.
  struct TCheckState;
  void CheckHeaderStep(TCheckState& S, int State, int32_t Start);
  void CheckClosingTag(TCheckState& S, int32_t Start, bool Container);
  int32_t HeaderEndAfterFailure(const char* Buff, int32_t L) const;

  // The tag checks.
  bool ControlElementName(const TXMLNode& Node, const char* Expected, size_t MaxAttrs);
  void ControlNodeXML(const TXMLNode& Node, bool SecondKind);
  void ControlNodeTransport(const TXMLNode& Node);
  void ControlNodeDcm(const TXMLNode& Node);
  void ControlNodeTheader(const TXMLNode& Node);
  void ControlNodeRSHEADER(const TXMLNode& Node);
  void ControlServiceElements(const char* Bank, const char* FirstDate, const char* SecondDate);
  void ControlDateTime(const TXMLNode& Node, const char* Kind, const std::string& Value, bool IsTime);
  void ControlBankNumber(const std::string& Value);
  void ControlDepartment(const std::string& Value);
  void ControlFileAttr(const TXMLNode& Node, const std::string& Value, const char* Position);
  void ControlHeaderTagCommon(bool SecondKind);

  const char* FBuffStr = nullptr;
  int32_t FBuffLen = 0;
  bool fHeaderEnd = false;
  int32_t fHeaderOffset = -1;
  int32_t fNameEndIndex = 0, fNameEndSize = 0;
  THeaderSessionInfo* FSessionInfo;
  IHeaderOperation* FOPI;
  IHeaderDataSetKO* FDSKOI;
  IParserAgent* FLAgent;
  std::string FFileName;
  std::string FCurrTreePath;
  TXMLTree FResultTree;
  std::deque<std::string> FOwnedData;
  std::string FTableTagName, FRowTagName;
  TMDEFileInfoHDR* FMDEFileInfoHDR = nullptr;
  bool FTableTagExists = false;
  std::string FTableTagAttrLen, FTableTagAttrNRec;
  int32_t FTableTagTableStart = 0;
  int64_t FTableTagLineNum = 0;
  bool fBreakParser = false;
  bool fSearchingRECMode = false;
  enumPageCode FPageCode = pcWIN1251;
  int32_t FXMLEdition = -1;
};

// A service-parameter integer: leading blanks, a sign, then decimal digits
// that fit 32 bits, or up to eight hexadecimal digits after "$", "x" or "0x"
// taken as a 32-bit pattern; nothing may follow the digits.
bool ReadHeaderInt(std::string_view Text, int32_t& Value);

// The outer reader: the error wrapping around TMDXMLHeaderReader.
class TXMLHeaderReader {
 public:
  TXMLHeaderReader(THeaderSessionInfo* SessionInfo, IHeaderOperation* OPI, IHeaderDataSetKO* DSKOI,
                   IParserAgent* LAgent)
      : FHeaderReader(std::make_unique<TMDXMLHeaderReader>(SessionInfo, OPI, DSKOI, LAgent)) {}
  bool Read(const char* BuffStr, int32_t BuffLen, const std::string& FName, const THeaderFileSetting* FileSetting,
            TMDEFileInfoHDR* MDEFileInfoHDR, enumPageCode RealPageCode);
  bool ReadEnd(const char* BuffStr, int32_t BuffLen);
  bool HeaderIsValid() const { return FHeaderReader->HeaderIsValid(); }
  void Reset() {}
  TMDXMLHeaderReader& Reader() { return *FHeaderReader; }

 private:
  std::unique_ptr<TMDXMLHeaderReader> FHeaderReader;
};

}  // namespace zavek
