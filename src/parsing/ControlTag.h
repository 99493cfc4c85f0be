#pragma once
// The XML structure control of a parser. The character parser asks it at
// every opening and closing tag what the tag is (the row tag that opens and
// closes a record, a known field tag, a parent tag that carries field
// attributes, the table tag, or something unexpected); it keeps the record's
// state and registers the structure findings of the service parameters:
// RecID order, row and table len and nRec, repeated elements and attributes,
// unknown tags, rows and tables left open.
//
// The KO data-set parser fills the node lists and the tag names from the
// data set's description; the XML header reader fills the table tag's
// attributes. TMDControlTagNoLog is the same control without findings, for
// re-reading a record to depersonalise it.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Common/kernel/FastHashedStringList.h"
#include "parsing/ParserBuff.h"
#include "parsing/ParserSeams.h"
#include "platform/AsciiCase.h"

namespace zavek {

class TFSmartParser;

enum TParserStates : uint8_t {
  prNoneState,
  prStartReadBlock,
  prReadBlock,
  prBadBlockInStart,
  prStartRead,
  prSkipEmptyData,
  prStartRec,
  prStartReadAttr,
  prCheckReadAttrValue,
  prFindStartValueAttr,
  prStartDoubleQuotes,
  prStartReadValueAttr,
  prStopReadTag,
  prGotoReadData,
  prCheckEndTag,
  prFindBeginTag,
  prOpenTag,
  prCloseTag,
  prStopReadValueAttr,
  prReadValueAttr,
  prCheckCorrectTagName
};

enum StatusReadXML : uint8_t {
  srxNone,
  srxNewRecAttr,
  srxNewFieldAttr,
  srxNewField,
  srxEndRecord,
  srxEndTable,
  srxInvalidBlock,
  srxReturnFromInvalidBlock
};

enum TStatusRec : uint8_t { srNone, srStartRecord, srReadField };

struct TMDTableTagInfo {
  bool Exists = false;
  std::string AttrLen, AttrNRec;  // 8-bit, empty when absent
  int32_t TableStart = 0;
  int32_t TableTagLen = 0;
  int64_t TableEnd = 0, TableEndNL = 0;
  int64_t RecNum = 0;
  int32_t XMLEdition = -1;  // 1 lets "<" stand inside values; 2 has no len control
};

// One attribute slot of the tag being read.
struct TMDItemAttr {
  TMDItemAttr(const char* CurrCH, TMDControlTag* Owner) : fNameAttr(CurrCH, nullptr), fTextAttr(CurrCH, Owner) {}
  TFSmartParserBuff fNameAttr;
  TFSmartParserBuff fTextAttr;
};

class TMDControlTag {
 public:
  // Usable attribute slots; a 21st and further attributes are read and
  // ignored.
  static constexpr int32_t kAttrSlots = 20;

  TMDControlTag(TFSmartParser& Owner, IParserOperation* Operation, IParserAgent* Agent, IParserDataSetKO* DataSet);
  virtual ~TMDControlTag();
  TMDControlTag(const TMDControlTag&) = delete;
  TMDControlTag& operator=(const TMDControlTag&) = delete;

  // The description: the row and table tag names (8-bit), the field tags
  // (a name, "parent/name" or "parent/parent_name") with their field index,
  // the tags that may carry field attributes, and mapped attributes (a row
  // attribute's name, or "tag/@name") with their field index.
  void SetTagNames(std::string_view TableTag, std::string_view RowTag);
  void AddNode(std::string_view Name, int32_t FieldIndex);
  void AddParentNode(std::string_view Name);
  void AddMappedAttr(std::string_view Key, int32_t FieldIndex);
  void ClearCollections();
  // After the lists are filled: their look-up hashes.
  void CollectionsReady();

  TMDTableTagInfo TableTagInfo;
  bool fControlTagParam = true;

  // Block start: the line counter and record ids of a worker block start
  // afresh; Execute keeps them from block to block within one call.
  void InitBlockState(TOperThreadBlockDescriptor* Dscr);
  void ResetReadFileOrBlock();
  // After every field: in line.
  void ResetReedField() {
    fOpenTagName.Reset();
    fCloseTagName.Reset();
    fField.Reset();
    fTextSize = fRealLength = 0;
    fTrimLeftFPos = -1;
    fIndexTagField = -1;
    fFlagStartReadField = false;
  }
  void ResetReedRecord();

  virtual void ControlRecLen(int32_t Slot);
  virtual void ControlRecID(int32_t Slot);
  virtual void ExecControlAttrNRec();
  virtual void ExecControlAttrLen();
  virtual void ExecControlNRecTag_RecID(int64_t PrevId, int64_t CurId, int64_t PrevLine, enumInBlock PrevBlock,
                                        int64_t CurLine, enumInBlock CurBlock, bool CheckFirst);
  virtual void ExecControlTagTable(int64_t RecordsRead);
  // The table's stated record count ('nRec') against the records read; also
  // for a table that never closed, whose document broke off.
  void ExecControlTableNRec(int64_t RecordsRead);
  // An opening tag's name read into fOpenTagName; ParentTag: attributes
  // follow it. Mostly it is a known field's tag in the open record, met for
  // the first time in it, which is decided here in line; every other tag
  // goes to CheckOtherTagName. True for the row tag opening a record.
  bool CheckTagName(bool ParentTag, bool FullParse) {
    if (fTagNewRecIsOpen && !ParentTag && FullParse && !fFlagStartReadField && fOpenTagName.Len() <= kNodeSlotBytes) {
      const char* name = fOpenTagName.ResultField();
      const int32_t len = fOpenTagName.Len();
      if (!SameRowTag(name, len, false)) {
        const int32_t node = LookupNode(name, len);
        if (node >= 0 && OpenFieldOfNode(node, true)) {
          fCanGetAttr = false;
          return false;
        }
      }
    }
    return CheckOtherTagName(ParentTag, FullParse);
  }
  bool CheckOtherTagName(bool ParentTag, bool FullParse);
  bool CheckFieldStart(bool ParentTag, bool DuplicateControl);
  // A closing tag read into fCloseTagName. Mostly it closes the field
  // open in the record, which is decided here in line; every other tag
  // goes to CheckOtherFieldEnd.
  StatusReadXML CheckFieldEnd(int64_t RowNumber) {
    const char* close = fCloseTagName.ResultField();
    const int32_t closeLen = fCloseTagName.Len();
    if (fFlagStartReadField && fTagNewRecIsOpen && closeLen == fOpenTagName.Len() &&
        SameNameBytes(close, fOpenTagName.Data(), closeLen) && !SameRowTag(close, closeLen, true)) {
      fField.Shrink(closeLen + 3);
      return srxNewField;
    }
    return CheckOtherFieldEnd(RowNumber);
  }
  StatusReadXML CheckOtherFieldEnd(int64_t RowNumber);
  virtual void ExecuteEndXML(int64_t RowsInSess);

  // After the last block of a file read by Execute.
  void ExecuteEndOfFileTable(int64_t RecordsRead);
  void CheckAttrHasCopy();
  void RegisterDuplicates();
  StatusReadXML MapAttribute();

  int64_t FileOffset() const;
  // The file offset of the character Chars characters before the current
  // one; in a UTF-16 file each of them is two bytes.
  int64_t FileOffsetBack(int32_t Chars) const;
  int32_t LookupNodePublic(const char* Name, int32_t Len) { return LookupNode(Name, Len); }
  // The field index of a node entry (LookupNodePublic's result).
  int32_t NodeField(int32_t Entry) const { return fNodeField.at(static_cast<size_t>(Entry)); }
  bool InParentListPublic(const char* Name, int32_t Len) { return InParentList(Name, Len); }
  void AddKOPublic(TReservedErrorKind Kind, int64_t Row, const std::string& Message) { AddKO(Kind, Row, Message); }
  void SetState(TParserStates State) {
    fPrevState = fState;
    fState = State;
  }
  TMDItemAttr* CurrAttr() {
    return fIndexCurrAttr >= 0 && fIndexCurrAttr < kAttrSlots ? fCollectAttr[static_cast<size_t>(fIndexCurrAttr)].get()
                                                               : nullptr;
  }
  void ResetAttrs();
  void IncAttrIndex();

  // The character parser's state, kept across the blocks of one call.
  TFSmartParser& FOwner;
  IParserOperation* FOPI;
  IParserAgent* FLAgent;
  IParserDataSetKO* fDSKOInfo;
  TParserStates fState = prStartRead, fPrevState = prNoneState;
  TStatusRec FStatusRec = srNone;
  TFSmartParserBuff fOpenTagName, fCloseTagName, fField;
  int32_t fTextSize = 0, fRealLength = 0, fTrimLeftFPos = -1;
  bool fFlagStartReadField = false;
  bool fTagNewRecIsOpen = false;
  bool fTagHasOneMoreRec = false;
  bool fRecHasDuplicates = false;
  bool fTableIsEnd = false;
  bool OpenedTagWillClosed = false;
  bool fCanGetAttr = false;
  int32_t fIndexCurrAttr = -1;
  int32_t fIndexTagField = -1;
  int32_t fFldNumber = 0;
  int32_t FErrorCount = 0;
  int32_t IndexLen = -1, IndexRec = -1;
  int64_t fCounterRowNum = 0;
  int64_t fRecOffset = 0;
  int64_t fRecId = -1, fRecIdRowNumbNL = 0, fRecIdFirst = -1, fRecIdLast = -1, fRecIdLastNL = 0;
  int64_t fRecIdFirstNL = 0;  // block line of the first RecID
  // The records of the block that carried a RecID or a len parameter: the
  // run adds them to the file's counters when it saves the block.
  int64_t fCounterParamRId = 0, fCounterParamLen = 0;
  int64_t fRowStartOffset = 0, fRowEndOffset = 0;  // row content, for its len
  int64_t fRowLine = 0;
  std::string fRowTagName, fTableTagName;  // 8-bit; the row tag takes the data's spelling

 protected:
  bool ServiceFindings() const { return FOPI && FOPI->fTypeOperationDataMax() == todESDasESD; }
  // A service-tag finding into the data set's writer.
  virtual void AddST(TReservedErrorKind Kind, enumErrorMsgPrefix Prefix, bool Critical, const std::string& Part1,
                     const std::string& Part2, const std::string& Position, int64_t Line, bool Always = false);
  virtual void AddKO(TReservedErrorKind Kind, int64_t Row, const std::string& Message);
  void RowStructureError(const std::string& Part1, int64_t Line, int64_t Id);
  std::string RecPosition(int64_t Id) const;
  // The node entry of a tag spelling, -1 for none; the short spellings met
  // before are found in line.
  [[gnu::always_inline]] int32_t LookupNode(const char* Name, int32_t Len) {
    if (Len <= 0 || Len > kNodeSlotBytes) return LookupNodeInLists(Name, Len);
    // The key: the bytes in two words, read as two overlapping moves from
    // both ends; with the length beside them they tell every spelling apart.
    uint64_t lo = 0, hi = 0;
    if (Len >= 8) {
      std::memcpy(&lo, Name, 8);
      std::memcpy(&hi, Name + Len - 8, 8);
    } else if (Len >= 4) {
      uint32_t a, b;
      std::memcpy(&a, Name, 4);
      std::memcpy(&b, Name + Len - 4, 4);
      lo = a | static_cast<uint64_t>(b) << 32;
    } else {
      for (int32_t i = 0; i < Len; ++i) lo |= static_cast<uint64_t>(static_cast<unsigned char>(Name[i])) << (8 * i);
    }
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    const size_t h = static_cast<size_t>(((lo ^ (hi * kMix) ^ static_cast<uint64_t>(Len)) * kMix) >> 57) & ~size_t{1};
    TNodeSlot* const pair = &fNodeSlots[h];
    for (int i = 0; i < 2; ++i)
      if (pair[i].Len == Len && pair[i].Lo == lo && pair[i].Hi == hi) return pair[i].Node;
    return LookupNodeSlotMissed(pair, lo, hi, Name, Len);
  }
  // The field of node entry Node starts, unless duplicates are controlled
  // and the record had it already: false then, with nothing changed.
  bool OpenFieldOfNode(int32_t Node, bool DuplicateControl) {
    const int32_t field = fNodeField[static_cast<size_t>(Node)];
    if (DuplicateControl && field >= 0) {
      uint8_t& seen = fProcessedIndexTagFields[static_cast<size_t>(field)];
      if (seen) return false;
      seen = 1;
    }
    fIndexTagField = field;
    fField.Reset();
    fTextSize = fRealLength = 0;
    fTrimLeftFPos = -1;
    fFlagStartReadField = true;
    return true;
  }
  int32_t LookupNodeInLists(const char* Name, int32_t Len);
  void ForgetNodeSlots();
  bool InParentList(const char* Name, int32_t Len);
  // Whether the name is the row tag's, in any case of its letters. Most
  // names asked are field tags, which a length or a first letter tells
  // apart without the comparison's call.
  bool SameRowTag(const char* Name, int32_t Len, bool AdoptSpelling) {
    if (static_cast<size_t>(Len) != fRowTagName.size()) return false;
    if (Len > 0 && AsciiUpper(Name[0]) != AsciiUpper(fRowTagName[0])) return false;
    return SameRowTagSpelled(Name, Len, AdoptSpelling);
  }
  bool SameRowTagSpelled(const char* Name, int32_t Len, bool AdoptSpelling);

  std::vector<std::unique_ptr<TMDItemAttr>> fCollectAttr;
  TFastHashedStringList fNodeList{false}, fParentNodeList{false}, fMappedRecAttrList{false};
  std::vector<std::string> fNodeNames;           // spelling of each node entry
  std::vector<int32_t> fNodeField;               // field index of each node entry
  // The look-up's guess: per node entry (shifted by one, the first for "none
  // yet"), the entry found after it the last time.
  std::vector<int> fNodeAfter;
  int fNodeLast = -1;
  // The node entry of each short tag spelling met since the lists last
  // changed: a record repeats a few tags, so each distinct spelling is looked
  // up in the lists once. Keyed by the bytes (see LookupNode), two slots a
  // key; Len 0 is free.
  struct TNodeSlot {
    uint64_t Lo = 0, Hi = 0;
    int32_t Len = 0;
    int32_t Node = -1;
  };
  static constexpr int32_t kNodeSlotBytes = 16;
  // LookupNode's spelling not in its slots: looked up in the lists, and kept.
  int32_t LookupNodeSlotMissed(TNodeSlot* Pair, uint64_t Lo, uint64_t Hi, const char* Name, int32_t Len);
  std::array<TNodeSlot, 128> fNodeSlots{};
  std::vector<std::string> fNodeDupLines;        // "*line*, " per repeated occurrence
  std::vector<int32_t> fNodeDupTouched;
  std::vector<uint8_t> fProcessedIndexTagFields;  // sized by the data set's fields
  std::vector<std::pair<std::string, std::string>> fDuplicatedRecAttrs;  // tag -> "name, "
  std::vector<int32_t> fMappedField;
};

class TMDControlTagNoLog : public TMDControlTag {
 public:
  using TMDControlTag::TMDControlTag;

 protected:
  void AddST(TReservedErrorKind, enumErrorMsgPrefix, bool, const std::string&, const std::string&, const std::string&,
             int64_t, bool) override {}
  void AddKO(TReservedErrorKind, int64_t, const std::string&) override {}
};

}  // namespace zavek
