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
  if (!Node.Data || Size <= 0 || Index < 0 || Index >= Node.DataLen) return {};
  Size = std::min({Size, TMDXMLHeaderReader::kScratchSize, Node.DataLen - Index});
  return std::string(Node.Data + Index, static_cast<size_t>(Size));
}

constexpr char kSkipHeader[] = "Неверный заголовок файла: \"%s\". Ошибка: %s";

}  // namespace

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

const TXMLNode* TMDXMLHeaderReader::FindNode(std::string_view Name, bool FromEnd) const {
  const auto matches = [&](const TXMLNode& n) {
    return n.NameSize > 0 && static_cast<size_t>(n.NameSize) == Name.size() && n.Data &&
           Cp1251SameText(std::string_view(n.Data + n.NameIndex, Name.size()), Name);
  };
  if (FromEnd) {
    for (auto it = FResultTree.Nodes.rbegin(); it != FResultTree.Nodes.rend(); ++it)
      if (matches(*it)) return &*it;
  } else {
    for (const TXMLNode& n : FResultTree.Nodes)
      if (matches(n)) return &n;
  }
  return nullptr;
}

bool TMDXMLHeaderReader::FindAttrValue(std::string_view Name, const TXMLNode& Node, std::string& Value) const {
  for (size_t i = 0; i < Node.Attributes.size(); ++i) {
    if (Cp1251SameText(TrimBlanks(GetAttrName(Node, i)), Name)) {
      Value = GetAttrValue(Node, i);
      return true;
    }
  }
  return false;
}

bool TMDXMLHeaderReader::SetNodeEnd(int32_t Offset) {
  const std::string name = GetEndTagName();
  const TXMLNode* found = FindNode(name, fSearchingRECMode);
  if (!found) return false;
  auto& node = const_cast<TXMLNode&>(*found);
  node.NameEndIndex = fNameEndIndex;
  node.NameEndSize = fNameEndSize;
  node.TextSize = Offset - node.TextIndex - fNameEndSize - 2;
  return true;
}

void TMDXMLHeaderReader::ClearTree() {
  FResultTree.Init();
  FOwnedData.clear();
}

void TMDXMLHeaderReader::AdoptBuffer(size_t First, const char* Buff, int32_t Len) {
  if (First >= FResultTree.Nodes.size() || Len <= 0) return;
  FOwnedData.emplace_back(Buff, static_cast<size_t>(Len));
  const std::string& own = FOwnedData.back();
  for (size_t i = First; i < FResultTree.Nodes.size(); ++i) {
    FResultTree.Nodes[i].Data = own.data();
    FResultTree.Nodes[i].DataLen = Len;
  }
}

// ---- Building the tree ----------------------------------------------------------

bool TMDXMLHeaderReader::TagEnd(int32_t Pos, int32_t Cur, int64_t& SavedLine, int32_t& TableNode) {
  fHeaderOffset = Pos + 1;
  if (fSearchingRECMode) return true;
  if (Cur < 0) return false;
  TXMLNode& node = FResultTree.Nodes[static_cast<size_t>(Cur)];
  if (node.NameSize == 0 ||
      !Cp1251SameText(std::string_view(node.Data + node.NameIndex, static_cast<size_t>(node.NameSize)), FTableTagName))
    return false;
  fHeaderEnd = true;
  SavedLine = fCounterRowNum;
  node.LineNum = fCounterRowNum;
  node.TextIndex = Pos;
  if (FMDEFileInfoHDR) FMDEFileInfoHDR->SetHeaderRecPath(FCurrTreePath);
  const size_t slash = FCurrTreePath.rfind('/');
  FCurrTreePath.resize(slash == std::string::npos ? 0 : slash);
  fSearchingRECMode = true;
  TableNode = Cur;
  return true;
}

void TMDXMLHeaderReader::BNFXMLTree(const char* Buff, int32_t Len, bool Full) {
  if (Full) {
    ClearTree();
    fHeaderEnd = false;
    FCurrTreePath.clear();
  }
  FResultTree.fData = Buff;
  const size_t firstNew = FResultTree.Nodes.size();
  int state = 0;
  int32_t cur = -1;
  TXMLAttr* attr = nullptr;
  int64_t savedLine = 0;
  int32_t newNodes = 0;
  int32_t tableNode = -1;
  std::vector<int32_t> stack;
  auto node = [&]() -> TXMLNode& { return FResultTree.Nodes[static_cast<size_t>(cur)]; };
  auto newNode = [&](int32_t NameIndex, int32_t NameSize) {
    TXMLNode n;
    n.NameIndex = NameIndex;
    n.NameSize = NameSize;
    n.LineNum = fCounterRowNum;
    n.Data = Buff;
    n.DataLen = Len;
    FResultTree.Nodes.push_back(std::move(n));
    cur = static_cast<int32_t>(FResultTree.Nodes.size()) - 1;
    attr = nullptr;
    ++newNodes;
  };
  auto push = [&]() {
    const int32_t n = cur >= 0 ? node().NameSize : 0;
    FCurrTreePath += '/';
    if (n > 0) FCurrTreePath.append(Buff + node().NameIndex, static_cast<size_t>(n));
    stack.push_back(n);
  };
  auto pop = [&]() {
    if (stack.empty()) return;
    const size_t cut = std::min(FCurrTreePath.size(), static_cast<size_t>(stack.back()) + 1);
    FCurrTreePath.resize(FCurrTreePath.size() - cut);
    stack.pop_back();
  };
  auto attrEntry = [&]() {
    if (!FMDEFileInfoHDR || fSearchingRECMode || !attr) return;
    std::string key = FCurrTreePath + "/@";
    key.append(Buff + attr->NameIndex, static_cast<size_t>(attr->NameSize));
    FMDEFileInfoHDR->AddToDict(key, attr->TextSize > 0 ? Buff + attr->TextIndex : "",
                               attr->TextSize > 0 ? attr->TextSize : 0);
  };
  auto elementEntry = [&]() {
    if (!FMDEFileInfoHDR || fSearchingRECMode || cur < 0) return;
    const std::string text = GetNodeText(node());
    FMDEFileInfoHDR->AddToDict(FCurrTreePath, text.c_str(), static_cast<int>(text.size()));
  };
  auto overflow = [&]() {
    if (attr->TextSize >= kMaxValueLen)
      throw EExceptionSkipBlock(StrFormat("Ошибка в TMDXMLHeaderReader.BNFXMLTree().\r\nПревышен допустимый размер "
                                          "фрагмента заголовка (%d). Проверьте данные и настройки имен тегов.",
                                          kMaxValueLen),
                                true);
  };

  const char* lt = Len > 0 ? static_cast<const char*>(std::memchr(Buff, '<', static_cast<size_t>(Len))) : nullptr;
  if (!lt) return;
  int32_t pos = static_cast<int32_t>(lt - Buff) - 1;
  // However the scan ends, the new nodes keep their own copy of the bytes
  // they refer to: the caller's block may be released before the tree is
  // used again (the header piece at the end of the file, a later lookup).
  struct TAdopt {
    TMDXMLHeaderReader& R;
    size_t First;
    const char* Buff;
    int32_t Len;
    const int32_t& Pos;
    ~TAdopt() { R.AdoptBuffer(First, Buff, std::min(Len, Pos + 1)); }
  } adopt{*this, firstNew, Buff, Len, pos};
  const int32_t limit = std::min(Len, kScanLimit);
  while (pos < limit && !fBreakParser) {
    ++pos;
    if (pos >= Len) break;  // the byte at the limit is read, never one past the buffer
    const char ch = Buff[pos];
    if (Full && fStateNL == stnlYes) ++fCounterRowNum;
    fStateNL = ch == '\n' ? stnlYes : stnlNot;
    try {
      switch (state) {
        case 0:
          if (ch == '<') {
            if (pos + 1 < Len && Buff[pos + 1] == '!') {
              state = 100;
            } else {
              newNode(0, 0);
              state = 1;
            }
          }
          break;
        case 1:
          if (ch == ' ') break;
          if (ch == '/') {
            fNameEndIndex = pos;
            state = 10;
          } else if (ch == '>') {
            if (!TagEnd(pos, cur, savedLine, tableNode)) state = 9;
          } else {
            node().NameIndex = pos;
            node().NameSize = 1;
            state = 2;
          }
          break;
        case 2:
          if (ch == ' ') {
            push();
            state = 3;
          } else if (ch == '/') {
            push();
            fNameEndIndex = pos;
            state = 10;
          } else if (ch == '>') {
            push();
            state = 9;
            TagEnd(pos, cur, savedLine, tableNode);
          } else {
            ++node().NameSize;
            if (fSearchingRECMode && static_cast<size_t>(node().NameSize) == FRowTagName.size() &&
                Cp1251SameText(std::string_view(Buff + node().NameIndex, FRowTagName.size()), FRowTagName)) {
              fBreakParser = true;
              FResultTree.Nodes.pop_back();
              --newNodes;
              cur = -1;
              if (savedLine > 0) fCounterRowNum = savedLine;
            }
          }
          break;
        case 3:
          if (ch == ' ') break;
          if (ch == '/') {
            fNameEndIndex = pos;
            state = 10;
          } else if (ch == '>') {
            TagEnd(pos, cur, savedLine, tableNode);
            state = 9;
          } else {
            node().Attributes.push_back({pos, 1, 0, 0});
            attr = &node().Attributes.back();
            state = 4;
          }
          break;
        case 4:
          if (ch == '=')
            state = 5;
          else
            ++attr->NameSize;
          break;
        case 5:
          if (ch == '"')
            state = 7;
          else if (ch == '\'')
            state = 6;
          break;
        case 6:
        case 7:
          attr->TextIndex = pos;
          if (ch == (state == 6 ? '\'' : '"')) {
            attr->TextSize = 0;
            attrEntry();
            state = 8;
          } else {
            attr->TextSize = 1;
            state = state == 6 ? 61 : 71;
          }
          break;
        case 61:
        case 71:
          if (ch == (state == 61 ? '\'' : '"')) {
            attrEntry();
            state = 8;
          } else {
            ++attr->TextSize;
            overflow();
          }
          break;
        case 8:
          if (ch == '\n' || ch == ' ') {
            state = 3;
          } else if (ch == '/') {
            fNameEndIndex = pos;
            state = 10;
          } else if (ch == '>') {
            state = 9;
            if (!TagEnd(pos, cur, savedLine, tableNode)) {
              node().TextIndex = pos + 1;
              if (AsciiSameText(FCurrTreePath, "/?xml") || AsciiSameText(FCurrTreePath, "/?dcm")) pop();
            }
          }
          break;
        case 9:
          // The table element keeps the offset of the ">" of its opening tag:
          // the record parser measures the table's len from there.
          if (cur == tableNode) {
            state = ch == '<' ? 12 : 11;
            break;
          }
          node().TextIndex = pos;
          if (ch == '<') {
            node().TextSize = 0;
            state = 12;
          } else {
            node().TextSize = 1;
            state = 11;
          }
          break;
        case 11:
          if (ch == '<')
            state = 12;
          else if (cur != tableNode)
            ++node().TextSize;
          break;
        case 12:
          if (ch == '!') {
            state = 100;
          } else if (ch == '/') {
            fNameEndIndex = pos;
            state = 10;
          } else {
            newNode(pos, 1);
            state = 2;
          }
          break;
        case 10:
          if (ch == ' ' || ch == '>') {
            SetNodeEnd(pos);
            fNameEndSize = 0;
            state = 0;
            if (!TagEnd(pos, cur, savedLine, tableNode)) {
              elementEntry();
              pop();
            }
          } else {
            ++fNameEndSize;
          }
          break;
        case 100:
          if (ch == '>') state = 0;
          break;
        default:
          break;
      }
    } catch (const EExceptionSkipBlock&) {
      throw;
    } catch (const Exception& e) {
      if (e.IsCritical()) throw;
      throw EExceptionSkipBlock(StrFormat("Ошибка в TMDXMLHeaderReader.BNFXMLTree().\r\nНеобработанное исключение при "
                                          "чтении заголовка в позиции (%d). %s.",
                                          pos, e.what()),
                                true);
    }
  }
  if (Full)
    FResultTree.NodesCount = newNodes;
  else
    FResultTree.NodesCount += newNodes;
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
  FBuffLen = std::max(BuffLen, 0);
  FFileName = FName;
  FTableTagName = FileSetting ? FileSetting->TableTagName : std::string();
  FRowTagName = FileSetting ? FileSetting->RowTagName : std::string();
  FMDEFileInfoHDR = MDEFileInfoHDR;
  FPageCode = ActualPageCode;
  if ((FPageCode == pcNONE || FPageCode == pcUNKNOWN) && FDSKOI) FPageCode = FDSKOI->DeclaredPageCode();
  const int32_t L = std::min(FBuffLen, kScanLimit);
  const bool esd = FOPI && FOPI->fTypeOperationDataMax() == todESDasESD;
  int32_t N = 0;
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
        if (!hdr.FPBDate.empty() && !hdr.FPLDate.empty() && fi->Attrs() && fi->Attrs()->PCheckInterval())
          *fi->Attrs()->PCheckInterval() = hdr.FPBDate + "-" + hdr.FPLDate;
      }
      if (HeaderIsValid()) CheckHeaderDuplicates(false);
      result = true;
    }
    if (esd && (!fHeaderEnd || !fListParamError.empty() || !fListValueError.empty() ||
                !fListElementContentError.empty() || !fListElementValueError.empty()))
      LogMaskedHeader(FBuffStr, N);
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
  if (FOPI && FOPI->fTypeOperationDataMax() == todESDasESD) return true;
  const TXMLNode* table = FindNode(FTableTagName, false);
  if (!fHeaderEnd || !table) return false;
  const size_t need = Cp1251UpperCopy(FTableTagName) == "TABLE" ? 2 : 1;
  return table->Attributes.size() >= need;
}

TMDEFileInfo* TMDXMLHeaderReader::HeaderFile() const { return FDSKOI ? FDSKOI->HeaderFileInfo() : nullptr; }

void TMDXMLHeaderReader::AddST(TReservedErrorKind Kind, enumErrorMsgPrefix Prefix, bool Critical,
                               const std::string& Msg1, const std::string& Msg2, bool RowNumIsABS,
                               const std::string& Position, int64_t Line) {
  if (!FLAgent) return;
  FLAgent->AddError_ST(FDSKOI ? FDSKOI->ServiceTagWriter() : nullptr, Kind, llDECISION_MAKING, Prefix, Critical, Msg1,
                       Msg2, RowNumIsABS ? Line : 0, Position, Line, inBlockCurr, 0, inBlockCurr);
}

void TMDXMLHeaderReader::CheckHeaderDuplicates(bool ClearMap) {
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
        if (attrs[j] != attrs[i]) continue;
        again = true;
        attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(j));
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
    if (lines.find(", ") != std::string::npos) {
      AddST(errXML_HDR_DUPLICATE_ELEMENTS, empNesootvS, true, Cp1251ToUtf8(name), lines, true, "%s", 0);
      duplicate = true;
    }
  }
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
    AddST(l.Kind, empNesootv, true, StrFormat(ReservedVariant(l.Kind, 0).c_str(), CommaText(*l.List).c_str()), "",
          true, "%s", -1);
  }
}

// ---- The outer reader -------------------------------------------------------------

bool TXMLHeaderReader::Read(const char* BuffStr, int32_t BuffLen, const std::string& FName,
                            const THeaderFileSetting* FileSetting, TMDEFileInfoHDR* MDEFileInfoHDR,
                            enumPageCode RealPageCode) {
  try {
    if (MDEFileInfoHDR) MDEFileInfoHDR->Init();
    return FHeaderReader->Start(BuffStr, BuffLen, FName, FileSetting, MDEFileInfoHDR, RealPageCode);
  } catch (const EExceptionSkipBlock&) {
    throw;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения заголовка XML-файла \"%s\" в TXMLHeaderReader.Read().", FName.c_str()));
  }
}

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
