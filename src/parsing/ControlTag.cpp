/*
 * Works out what a tag met by the character parser means for the record being read, and reports
 * where the file departs from its service parameters. The description lists are filled first and
 * closed with CollectionsReady; a look-up then turns a tag's spelling into a node entry, and the
 * entry gives a field index. An opening row tag resets the record's state, a field tag starts a
 * value, and a closing tag ends a value, the record or the table. The state is shared with the
 * parser through public fields, so the order of calls matters: the closing row tag sets the offset
 * that the len check subtracts from, and repeats must be registered before the next row tag wipes
 * them.
 */
#include "parsing/ControlTag.h"

#include <algorithm>
#include <cstring>

#include "Common/kernel/StrUtilsA.h"
#include "parsing/SmartParser.h"
#include "datafiles/XMLServiceNames.h"
#include "platform/AsciiCase.h"
#include "platform/StrFormat.h"
#include "vocabulary/Exceptions.h"

namespace zavek {

namespace {

// Tag names are a few bytes long: compared in place, which costs less than
// a call into the library for every tag.
inline bool SameTagBytes(const char* a, int32_t aLen, const char* b, size_t bLen) {
  return static_cast<size_t>(aLen) == bLen && SameNameBytes(a, b, aLen);
}

}  // namespace

TMDControlTag::TMDControlTag(TFSmartParser& Owner, IParserOperation* Operation, IParserAgent* Agent,
                             IParserDataSetKO* DataSet)
    : FOwner(Owner),
      FOPI(Operation),
      FLAgent(Agent),
      fDSKOInfo(DataSet),
      fOpenTagName(&Owner.FCurrCH, nullptr),
      fCloseTagName(&Owner.FCurrCH, nullptr),
      fField(&Owner.FCurrCH, this) {
  // One item more than kAttrSlots is made, but CurrAttr gives null for index kAttrSlots, so an
  // attribute past the limit has no slot to land in.
  for (int32_t i = 0; i <= kAttrSlots; ++i) fCollectAttr.push_back(std::make_unique<TMDItemAttr>(&Owner.FCurrCH, this));
  // The set of fields seen in a record holds every field of the data set.
  fProcessedIndexTagFields.assign(static_cast<size_t>(DataSet ? std::max(DataSet->FieldCount(), 1) : 256), 0);
  ResetReadFileOrBlock();
}

TMDControlTag::~TMDControlTag() = default;

void TMDControlTag::SetTagNames(std::string_view TableTag, std::string_view RowTag) {
  fTableTagName = TableTag;
  fRowTagName = RowTag;
  TableTagInfo.TableTagLen = static_cast<int32_t>(TableTag.size());
}

// The list object is the entry's ordinal, not a pointer: it indexes fNodeNames, fNodeField and
// fNodeDupLines, which must therefore grow together. A negative FieldIndex is accepted; such an
// entry is never marked as seen in a record.
void TMDControlTag::AddNode(std::string_view Name, int32_t FieldIndex) {
  fNodeList.AddObject(Name, reinterpret_cast<void*>(static_cast<intptr_t>(fNodeNames.size())), false);
  fNodeNames.emplace_back(Name);
  fNodeField.push_back(FieldIndex);
  fNodeDupLines.emplace_back();
  // A slot may hold -1 for a spelling that this entry has just made known.
  ForgetNodeSlots();
  // Field indexes may run past the size taken from the data set; OpenFieldOfNode indexes the flags
  // without a bounds check, so they are widened here.
  if (FieldIndex >= static_cast<int32_t>(fProcessedIndexTagFields.size()))
    fProcessedIndexTagFields.resize(static_cast<size_t>(FieldIndex) + 1, 0);
}

void TMDControlTag::AddParentNode(std::string_view Name) { fParentNodeList.Add(Name, false); }

// As with nodes, the object stored is an ordinal, here into fMappedField, so a hit in the list
// leads to the field index.
void TMDControlTag::AddMappedAttr(std::string_view Key, int32_t FieldIndex) {
  fMappedRecAttrList.AddObject(Key, reinterpret_cast<void*>(static_cast<intptr_t>(fMappedField.size())), false);
  fMappedField.push_back(FieldIndex);
}

void TMDControlTag::CollectionsReady() {
  fNodeList.UpdateValueHash();
  fParentNodeList.UpdateValueHash();
  fMappedRecAttrList.UpdateValueHash();
  fNodeList.InnerCopy();
  fParentNodeList.InnerCopy();
  ForgetNodeSlots();
}

// The tag names and the seen flags stay. fNodeDupTouched has to be emptied with fNodeDupLines,
// since ResetReedRecord uses its entries as indexes into that vector.
void TMDControlTag::ClearCollections() {
  fNodeList.Clear();
  fParentNodeList.Clear();
  fMappedRecAttrList.Clear();
  fNodeNames.clear();
  fNodeField.clear();
  fNodeAfter.clear();
  fNodeLast = -1;
  ForgetNodeSlots();
  fNodeDupLines.clear();
  fNodeDupTouched.clear();
  fMappedField.clear();
  fDuplicatedRecAttrs.clear();
}

// TableTagInfo is left alone, so what was read from the table's tag outlives the block. A null
// Dscr means an ordinary start.
void TMDControlTag::InitBlockState(TOperThreadBlockDescriptor* Dscr) {
  ResetReadFileOrBlock();
  ResetReedRecord();
  fCounterParamRId = fCounterParamLen = 0;
  fTagNewRecIsOpen = false;
  fTableIsEnd = false;
  fState = prStartRead;
  fPrevState = prStartRead;
  if (Dscr && Dscr->BlockStartsFromBad) fState = prBadBlockInStart;
}

// With fRecIdLast at -1 the next RecID has no predecessor, so the sequence check accepts any
// number for it.
void TMDControlTag::ResetReadFileOrBlock() {
  fCounterRowNum = 0;
  fRecId = fRecIdFirst = fRecIdLast = -1;
  fRecIdRowNumbNL = 0;
  fRecIdLastNL = 0;
  fRecIdFirstNL = 0;
  fRecHasDuplicates = false;
  fTagHasOneMoreRec = false;
}

// Runs when a row tag opens a record, and at block start. The seen flags are cleared here and not
// after a field, which is what lets a second occurrence in the same record be noticed. Repeats not
// yet passed to RegisterDuplicates are lost.
void TMDControlTag::ResetReedRecord() {
  ResetReedField();
  fOpenTagName.ResetParentTagName();
  fCloseTagName.ResetParentTagName();
  fTagNewRecIsOpen = false;
  fFldNumber = 0;
  FErrorCount = 0;
  std::fill(fProcessedIndexTagFields.begin(), fProcessedIndexTagFields.end(), 0);
  // Only the entries with text are cleared, which spares a walk over all nodes for every record.
  for (int32_t i : fNodeDupTouched) fNodeDupLines[static_cast<size_t>(i)].clear();
  fNodeDupTouched.clear();
  fDuplicatedRecAttrs.clear();
  fRecHasDuplicates = false;
}

void TMDControlTag::ResetAttrs() {
  fIndexCurrAttr = 0;
  fCollectAttr[0]->fNameAttr.Reset();
  fCollectAttr[0]->fTextAttr.Reset();
}

void TMDControlTag::IncAttrIndex() {
  // The index stops at kAttrSlots: from 19 it goes to 20, where CurrAttr is null, and stays there
  // until ResetAttrs.
  if (fIndexCurrAttr < kAttrSlots) ++fIndexCurrAttr;
  if (TMDItemAttr* a = CurrAttr()) {
    a->fNameAttr.Reset();
    a->fTextAttr.Reset();
  }
}

int64_t TMDControlTag::FileOffset() const { return FOwner.PosOffset(FOwner.FBlockOffs, FOwner.FCurrPos); }

int64_t TMDControlTag::FileOffsetBack(int32_t Chars) const {
  return FOwner.PosOffsetBack(FOwner.FBlockOffs, FOwner.FCurrPos, Chars);
}

// The doubled percent sign leaves a placeholder in the result: Id 7 gives "RecID=7(%s)".
std::string TMDControlTag::RecPosition(int64_t Id) const { return StrFormat("RecID=%lld(%%s)", static_cast<long long>(Id)); }

void TMDControlTag::AddST(TReservedErrorKind Kind, enumErrorMsgPrefix Prefix, bool Critical, const std::string& Part1,
                          const std::string& Part2, const std::string& Position, int64_t Line, bool Always) {
  if (!FLAgent || (!Always && !ServiceFindings())) return;
  ++FErrorCount;
  FLAgent->AddError_ST({.Writer = fDSKOInfo ? fDSKOInfo->ServiceTagWriter() : nullptr,
                        .Kind = Kind,
                        .Level = llDECISION_MAKING,
                        .Prefix = Prefix,
                        .Critical = Critical,
                        .Part1 = Part1,
                        .Part2 = Part2,
                        .RowFromFileStart = Line != 0,
                        .Position = Position,
                        .Row1 = Line,
                        .Row2 = Line});
}

// Unlike AddST this does not ask ServiceFindings, so an unknown tag is reported in any mode that
// has an agent.
void TMDControlTag::AddKO(TReservedErrorKind Kind, int64_t Row, const std::string& Message) {
  if (!FLAgent) return;
  ++FErrorCount;
  FLAgent->AddError_KO({.Oper = FOPI,
                        .DSKO = fDSKOInfo,
                        .Kind = Kind,
                        .Level = llDECISION_MAKING,
                        .Prefix = empNesootv,
                        .RowNumber = Row,
                        .Message = Message});
}

void TMDControlTag::RowStructureError(const std::string& Part1, int64_t Line, int64_t Id) {
  AddST(errXML_SERVICETAG_CONTENT_ROW_ERROR, empNesootvS, true, Part1, "", RecPosition(Id), Line);
}

// Length 0 marks a slot free. LookupNode never searches the slots for a length of 0, so the stale
// words left in them cannot match.
void TMDControlTag::ForgetNodeSlots() {
  for (TNodeSlot& s : fNodeSlots) s.Len = 0;
}

// A result of -1 is kept too, so an unknown tag costs one search of the lists. The second slot is
// taken only when the first is used and the second is free; once both are full, the first is
// replaced.
int32_t TMDControlTag::LookupNodeSlotMissed(TNodeSlot* Pair, uint64_t Lo, uint64_t Hi, const char* Name,
                                            int32_t Len) {
  const int32_t node = LookupNodeInLists(Name, Len);
  Pair[Pair[0].Len != 0 && Pair[1].Len == 0 ? 1 : 0] = {Lo, Hi, Len, node};
  return node;
}

// Returns the entry's ordinal, not its position in the list. Names longer than the list's key
// limit count as unknown without a search.
int32_t TMDControlTag::LookupNodeInLists(const char* Name, int32_t Len) {
  if (Len <= 0 || Len > TFastHashedStringList::kMaxStackKeyLen) return -1;
  // Records repeat their tags in one order: the entry that followed the last
  // one found is tried first. The keys of a built hash are upper-cased and
  // unique, so a match is the entry the hash would give.
  int i = -1;
  const int count = fNodeList.Count();
  // The guesses are list positions, so they hold only for a built hash and an unchanged count;
  // otherwise the table starts again with no guesses.
  if (fNodeList.IsHashValid() && fNodeAfter.size() == static_cast<size_t>(count) + 1) {
    // Example: after position 4 was found, position 7 was. fNodeAfter[5] is then 7, and the next
    // time 4 is the last one found, 7 is compared first. With nothing found yet fNodeLast is -1
    // and element 0 is used.
    const int guess = fNodeAfter[static_cast<size_t>(fNodeLast + 1)];
    if (guess >= 0 && guess < count) {
      const std::string& key = fNodeList.Strings(guess);
      if (key.size() == static_cast<size_t>(Len)) {
        int32_t k = 0;
        while (k < Len && AsciiUpper(Name[k]) == key[static_cast<size_t>(k)]) ++k;
        if (k == Len) i = guess;
      }
    }
  } else {
    fNodeAfter.assign(static_cast<size_t>(count) + 1, -1);
    fNodeLast = -1;
  }
  if (i < 0) {
    i = fNodeList.CaseInsensIndexOf(const_cast<char*>(Name), Len, true);
    // A miss leaves fNodeLast as it was, so an unknown tag between two known ones does not break
    // the chain of guesses.
    if (i < 0) return -1;
    if (fNodeAfter.size() == static_cast<size_t>(count) + 1) fNodeAfter[static_cast<size_t>(fNodeLast + 1)] = i;
  }
  fNodeLast = i;
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(fNodeList.Objects(i)));
}

bool TMDControlTag::InParentList(const char* Name, int32_t Len) {
  if (Len <= 0 || Len > TFastHashedStringList::kMaxStackKeyLen) return false;
  return fParentNodeList.CaseInsensIndexOf(const_cast<char*>(Name), Len, true) >= 0;
}

// The exact comparison comes first because it is the usual case once the spelling is adopted.
// Adopting changes only the case of letters, not the length, so offsets worked out from
// fRowTagName.size() stay right.
bool TMDControlTag::SameRowTagSpelled(const char* Name, int32_t Len, bool AdoptSpelling) {
  if (SameTagBytes(Name, Len, fRowTagName.data(), fRowTagName.size())) return true;
  const std::string_view name(Name, static_cast<size_t>(Len));
  if (!AsciiSameText(name, fRowTagName)) return false;
  if (AdoptSpelling) fRowTagName = name;  // the data's spelling from now on
  return true;
}

// Takes the opening tags that CheckTagName did not settle in line. Inside a record it starts a
// field or allows a parent tag's attributes; outside one only the row tag opens anything. Without
// FullParse a field is merely flagged as started: no look-up, no findings.
bool TMDControlTag::CheckOtherTagName(bool ParentTag, bool FullParse) {
  const char* name = fOpenTagName.ResultField();
  const int32_t len = fOpenTagName.Len();
  if (fTagNewRecIsOpen) {
    // A row tag inside an open record is a finding, and the record already open goes on: its state
    // is not reset and false is returned.
    if (SameRowTag(name, len, false)) {
      if (FullParse) RowStructureError(fRowTagName, fCounterRowNum, fRecId);
      return false;
    }
    if (FullParse)
      CheckFieldStart(ParentTag, true);
    else
      fFlagStartReadField = true;
    // Attributes of a tag inside a record are collected only when the tag is listed as a parent;
    // for others the flag stays off.
    fCanGetAttr = ParentTag && InParentList(name, len);
    if (fCanGetAttr) ResetAttrs();
    return false;
  }
  if (!SameRowTag(name, len, true)) {
    fCanGetAttr = false;
    // A tag spelled exactly ERR outside a record ends the reading with an exception that carries
    // the message for the user.
    if (len == 3 && std::memcmp(name, "ERR", 3) == 0)
      throw EParserErrorRead("В конце файла обнаружен блок некорректных данных. Данный блок удалён из логического контроля.",
                             true);
    return false;
  }
  // Must come before the assignments below: it clears fTagNewRecIsOpen, and it also resets
  // fOpenTagName, so name is not used after it.
  ResetReedRecord();
  fRowLine = fRecIdRowNumbNL = fCounterRowNum;
  fTagNewRecIsOpen = true;
  fTagHasOneMoreRec = true;
  fCanGetAttr = true;
  ResetAttrs();
  // Steps back over "<", the name and the character that ended it: 5 characters for a row tag ROW.
  fRecOffset = FileOffsetBack(static_cast<int32_t>(fRowTagName.size()) + 2);
  fRowStartOffset = FileOffset();
  return true;
}

// True only when a field was started. A value already being read is not disturbed. A tag with
// attributes never starts a field here; under service control it is a finding unless it is a
// listed parent.
bool TMDControlTag::CheckFieldStart(bool ParentTag, bool DuplicateControl) {
  if (fFlagStartReadField) return false;
  const char* name = fOpenTagName.ResultField();
  const int32_t len = fOpenTagName.Len();
  if (ParentTag) {
    if (!fControlTagParam || InParentList(name, len)) return false;
    RowStructureError(fRowTagName, fCounterRowNum, fRecId);
    return false;
  }
  int32_t node = LookupNode(name, len);
  // The plain name has priority; the two spellings that include the parent tag are tried only when
  // it is unknown.
  if (node < 0 && fOpenTagName.ParentTagLen() > 0) {
    int32_t n = 0;
    const char* full = fOpenTagName.FullTagName(n);
    node = LookupNode(full, n);
    if (node < 0) {
      full = fOpenTagName.FullTagName2(n);
      node = LookupNode(full, n);
    }
  }
  if (node < 0) {
    if (DuplicateControl) RowStructureError(fRowTagName, fCounterRowNum, fRecId);
    return false;
  }
  // False here means the field was seen before. The flag belongs to the field, not the node, so
  // two tags mapped to one field count as a repeat of each other.
  if (OpenFieldOfNode(node, DuplicateControl)) return true;
  // A field the record had already: registered, and read again.
  fRecHasDuplicates = true;
  if (FOPI) FOPI->SetRowStateDSKO(rsNoValid);
  std::string& lines = fNodeDupLines[static_cast<size_t>(node)];
  if (lines.empty()) fNodeDupTouched.push_back(node);
  lines += StrFormat("*%lld*, ", static_cast<long long>(fCounterRowNum));
  // Opened without duplicate control, so this call cannot be refused: the later value is read as
  // well, though the row has been marked not valid.
  return OpenFieldOfNode(node, false);
}

// The order of the tests matters: the row tag first, since it ends the record even with a field
// left open; then tags outside a record, where only the table's end counts; then fields and
// parents.
StatusReadXML TMDControlTag::CheckOtherFieldEnd(int64_t RowNumber) {
  const char* close = fCloseTagName.ResultField();
  const int32_t closeLen = fCloseTagName.Len();
  if (SameRowTag(close, closeLen, true)) {
    if (fFlagStartReadField) RowStructureError(fRowTagName, fCounterRowNum, fRecId);
    fFlagStartReadField = false;
    fOpenTagName.ResetParentTagName();
    if (fTagNewRecIsOpen) {
      // Steps back over the whole closing tag, "</", name and ">", to the end of the row's
      // content: 6 characters for ROW. ControlRecLen needs this offset.
      fRowEndOffset = FileOffsetBack(static_cast<int32_t>(fRowTagName.size()) + 3);
      fTagNewRecIsOpen = false;
      return srxEndRecord;
    }
    // No record is open, so there is no RecID to name and -1 is passed.
    RowStructureError(fRowTagName, fCounterRowNum, -1);
    return srxNone;
  }
  if (!fTagNewRecIsOpen) {
    fIndexTagField = -1;
    if (SameTagBytes(close, closeLen, fTableTagName.data(), fTableTagName.size()) ||
        AsciiSameText(std::string_view(close, static_cast<size_t>(closeLen)), fTableTagName))
      return srxEndTable;
    return srxNone;
  }
  const bool sameAsOpen =
      SameTagBytes(close, closeLen, fOpenTagName.Data(), static_cast<size_t>(fOpenTagName.Len()));
  if (fFlagStartReadField) {
    if (sameAsOpen) {
      // The length of the closing tag is taken off the value: "</SUM>" is 3 + 3 = 6 characters.
      fField.Shrink(closeLen + 3);
      return srxNewField;
    }
    // A value closed by some other tag is dropped, not handed over: the reset clears the field
    // index and the caller gets srxNone.
    RowStructureError(fRowTagName, fCounterRowNum, fRecId);
    ResetReedField();
    return srxNone;
  }
  if (sameAsOpen) OpenedTagWillClosed = true;
  // With no value being read, a closing name is accepted if it is a node, a parent or a service
  // tag; anything else is reported, and reading goes on.
  if (LookupNode(close, closeLen) < 0 && !InParentList(close, closeLen) &&
      !IsServiceTag(std::string_view(close, static_cast<size_t>(closeLen)))) {
    AddKO(errUNKNOWN_XML_TAG, RowNumber,
          StrFormat("Обнаружен неизвестный тег данных %s.", std::string(close, static_cast<size_t>(closeLen)).c_str()));
  }
  if (!sameAsOpen && fOpenTagName.ParentTagLen() > 0) {
    const bool isParent =
        SameTagBytes(close, closeLen, fOpenTagName.ParentTagName(), static_cast<size_t>(fOpenTagName.ParentTagLen()));
    if (!isParent) {
      if (!fTagHasOneMoreRec) return srxNone;
      RowStructureError(fRowTagName, fCounterRowNum, fRecId);
    } else if (fFlagStartReadField) {
      RowStructureError(fRowTagName, fCounterRowNum, fRecId);
    }
    fOpenTagName.ResetParentTagName();
  }
  ResetReedField();
  return srxNone;
}

// Looks for RecID among the filled slots, in any case of letters, and the first match wins. fRecId
// goes back to -1 first, so a record without the attribute does not carry the previous record's
// number into its findings.
void TMDControlTag::ExecControlAttrNRec() {
  IndexRec = -1;
  fRecId = -1;
  fRecIdRowNumbNL = fCounterRowNum;
  for (int32_t i = 0; i <= fIndexCurrAttr && i < kAttrSlots; ++i) {
    TFSmartParserBuff& name = fCollectAttr[static_cast<size_t>(i)]->fNameAttr;
    if (AsciiSameText(std::string_view(name.Data(), static_cast<size_t>(name.Len())), "RecID")) {
      IndexRec = i;
      break;
    }
  }
  if (IndexRec >= 0)
    ControlRecID(IndexRec);
  else if (fControlTagParam)
    AddST(errXML_SERVICETAG_PARAMVS_CONTENT_RECID, empNesootv, true, "", "", RecPosition(fRecId), fRowLine);
  ++fCounterParamRId;
}

// An unreadable number becomes -1, the same value as for an absent one.
void TMDControlTag::ControlRecID(int32_t Slot) {
  TFSmartParserBuff& value = fCollectAttr[static_cast<size_t>(Slot)]->fTextAttr;
  int64_t id = -1;
  if (!TryStrToInt64A(std::string_view(value.Data(), static_cast<size_t>(value.Len())), id)) id = -1;
  fRecId = id;
  fRecIdRowNumbNL = fRowLine;
  // Without service control the ids are only remembered, with no sequence check and no findings.
  if (!fControlTagParam) {
    if (fRecIdFirst == -1) fRecIdFirst = id, fRecIdFirstNL = fRowLine;
    fRecIdLast = id;
    return;
  }
  if (id == -1) {
    AddST(errXML_SERVICETAG_PARAMVS_FORMAT_RECID, empNesootv, true, "", "", RecPosition(fRecId), fRowLine);
    // Leaves fRecIdLast at the last readable id. After 5 and an unreadable id, 6 passes as the
    // successor of 5, while 7 is reported.
    return;
  }
  if (fRecIdFirst == -1) fRecIdFirst = id, fRecIdFirstNL = fRowLine;
  // Has to run before fRecIdLast and its line are overwritten, as it compares the new id with
  // them.
  ExecControlNRecTag_RecID(fRecIdLast, id, fRecIdLastNL, inBlockCurr, fRowLine, inBlockCurr, false);
  fRecIdLast = id;
  fRecIdLastNL = fRowLine;
}

// Reports a RecID that is not the previous one plus 1: 7 then 9 is a finding, and so is 7 then 7.
// A previous id of -1 means there is nothing to compare with.
void TMDControlTag::ExecControlNRecTag_RecID(int64_t PrevId, int64_t CurId, int64_t PrevLine, enumInBlock PrevBlock,
                                             int64_t CurLine, enumInBlock CurBlock, bool CheckFirst) {
  if (PrevId == -1 || CurId == PrevId + 1) return;
  if (!fDSKOInfo || !fDSKOInfo->ServiceTagWriter()) return;
  // In thread mode a break at the parser's first row is passed over unless the caller sets
  // CheckFirst.
  if (FOPI && FOPI->IsThreadMode() && FOwner.FRowNumber <= 1 && !CheckFirst) return;
  if (!FLAgent || !ServiceFindings()) return;
  ++FErrorCount;
  FLAgent->AddError_ST({.Writer = fDSKOInfo->ServiceTagWriter(),
                        .Kind = errXML_SERVICETAG_PARAMVS_RECID,
                        .Level = llDECISION_MAKING,
                        .Prefix = empNesootv,
                        .Critical = true,
                        .RowFromFileStart = CurLine != 0,
                        .Position = StrFormat("за RecID=%lld(%%s) следует RecID=%lld(%%s)",
                                              static_cast<long long>(PrevId), static_cast<long long>(CurId)),
                        .Row1 = PrevLine,
                        .Block1 = PrevBlock,
                        .Row2 = CurLine,
                        .Block2 = CurBlock});
}

// Call it after the record's closing tag, because ControlRecLen measures up to the offset stored
// there.
void TMDControlTag::ExecControlAttrLen() {
  IndexLen = -1;
  for (int32_t i = 0; i <= fIndexCurrAttr && i < kAttrSlots; ++i) {
    TFSmartParserBuff& name = fCollectAttr[static_cast<size_t>(i)]->fNameAttr;
    if (AsciiSameText(std::string_view(name.Data(), static_cast<size_t>(name.Len())), "len")) {
      IndexLen = i;
      break;
    }
  }
  if (IndexLen >= 0)
    ControlRecLen(IndexLen);
  else
    AddST(errXML_SERVICETAG_PARAMVS_CONTENT_LEN, empNesootv, true, "", "", RecPosition(fRecId), fRowLine);
  ++fCounterParamLen;
}

void TMDControlTag::ControlRecLen(int32_t Slot) {
  if (!fControlTagParam) return;
  TFSmartParserBuff& value = fCollectAttr[static_cast<size_t>(Slot)]->fTextAttr;
  int64_t stated = 0;
  if (!TryStrToInt64A(std::string_view(value.Data(), static_cast<size_t>(value.Len())), stated)) {
    AddST(errXML_SERVICETAG_PARAMVS_FORMAT_LEN, empNesootv, true, "", "", RecPosition(fRecId), fRowLine);
    return;
  }
  // The difference of two file offsets, so bytes and not characters: content from 1000 to 1250
  // must state len 250. The finding carries the measured size first, then the stated one.
  const int64_t size = fRowEndOffset - fRowStartOffset;
  if (stated != size)
    AddST(errXML_SERVICETAG_PARAMVS_LEN_REC, empNesootv, true, std::to_string(size), std::to_string(stated),
          RecPosition(fRecId), fRowLine);
}

// Checks the table's len, then its record count. Without a table tag one finding is made and the
// rest is skipped, as there are no attributes to compare.
void TMDControlTag::ExecControlTagTable(int64_t RecordsRead) {
  if (!fControlTagParam) return;
  if (!TableTagInfo.Exists) {
    AddST(errXML_SERVICETAG_CONTENT_ROW_ERROR, empNesootvS, true, fTableTagName, "", "(Тег не найден)", 0);
    return;
  }
  const std::string position = StrFormat("%s(%%s)", fTableTagName.c_str());
  if (TableTagInfo.XMLEdition != 2) {
    // TableEnd lies past the closing tag, so "</", the name and ">" are taken off: for a 5-letter
    // tag, start 100 and end 1108, the size is 1108 - 100 - 8 = 1000.
    const int64_t size = TableTagInfo.TableEnd - TableTagInfo.TableStart - (TableTagInfo.TableTagLen + 3);
    int64_t stated = 0;
    // At most one len finding is made: absent, else unreadable, else unequal to the measured size.
    if (TableTagInfo.AttrLen.empty())
      AddST(errXML_SERVICETAG_PARAMVS_CONTENT_LEN, empNesootv, true, "", "", position, TableTagInfo.RecNum);
    else if (!TryStrToInt64A(TableTagInfo.AttrLen, stated))
      AddST(errXML_SERVICETAG_PARAMVS_FORMAT_LEN, empNesootv, true, "", "", position, TableTagInfo.RecNum);
    else if (stated != size)
      AddST(errXML_SERVICETAG_PARAMVS_LEN_TABLE, empNesootv, true, std::to_string(size), std::to_string(stated),
            position, TableTagInfo.RecNum);
  }
  ExecControlTableNRec(RecordsRead);
}

void TMDControlTag::ExecControlTableNRec(int64_t RecordsRead) {
  // Tested again because this is also called without ExecControlTagTable, for a table that never
  // closed.
  if (!fControlTagParam || !TableTagInfo.Exists) return;
  const std::string position = StrFormat("%s(%%s)", fTableTagName.c_str());
  int64_t nrec = 0;
  if (TableTagInfo.AttrNRec.empty())
    AddST(errXML_SERVICETAG_PARAMVS_CONTENT_NREC, empNesootv, true, "", "", position, TableTagInfo.RecNum);
  else if (!TryStrToInt64A(TableTagInfo.AttrNRec, nrec))
    AddST(errXML_SERVICETAG_PARAMVS_FORMAT_NREC, empNesootv, true, "", "", position, TableTagInfo.RecNum);
  else if (nrec != RecordsRead)
    AddST(errXML_SERVICETAG_PARAMVS_NREC, empNesootv, true, std::to_string(RecordsRead), std::to_string(nrec),
          position, TableTagInfo.RecNum);
}

void TMDControlTag::ExecuteEndOfFileTable(int64_t RecordsRead) {
  if (fControlTagParam && fTableIsEnd) ExecControlTagTable(RecordsRead);
}

// An open field or record is reported at the line of its row tag, and only otherwise an unclosed
// table at the current line. A run with no rows and no table end adds a finding that names the
// table tag.
void TMDControlTag::ExecuteEndXML(int64_t RowsInSess) {
  if (fFlagStartReadField || fTagNewRecIsOpen)
    RowStructureError(fRowTagName, fRowLine, fRecId);
  else if (!fTableIsEnd)
    RowStructureError(fRowTagName, fCounterRowNum, fRecId);
  if (RowsInSess == 0 && fControlTagParam && !fTableIsEnd)
    AddST(errXML_SERVICETAG_CONTENT_ROW_ERROR, empNesootvS, true, fTableTagName, "",
          StrFormat("%s(%%s)", fTableTagName.c_str()), fCounterRowNum);
}

// Compares the newest attribute name with the earlier ones byte by byte, so names differing only
// in case are not repeats. The first attribute has nothing before it, and one past the slot limit
// is not looked at.
void TMDControlTag::CheckAttrHasCopy() {
  if (!fCanGetAttr || fIndexCurrAttr <= 0 || fIndexCurrAttr >= kAttrSlots) return;
  TFSmartParserBuff& cur = fCollectAttr[static_cast<size_t>(fIndexCurrAttr)]->fNameAttr;
  for (int32_t i = 0; i < fIndexCurrAttr; ++i) {
    TFSmartParserBuff& other = fCollectAttr[static_cast<size_t>(i)]->fNameAttr;
    if (other.Len() != cur.Len() || std::memcmp(other.Data(), cur.Data(), static_cast<size_t>(cur.Len())) != 0) continue;
    fRecHasDuplicates = true;
    if (FOPI) FOPI->SetRowStateDSKO(rsNoValid);
    const std::string tag = fOpenTagName.Len() > 0 ? std::string(fOpenTagName.Data(), static_cast<size_t>(fOpenTagName.Len()))
                                                   : fRowTagName;
    auto it = std::find_if(fDuplicatedRecAttrs.begin(), fDuplicatedRecAttrs.end(),
                           [&](const auto& e) { return e.first == tag; });
    if (it == fDuplicatedRecAttrs.end()) {
      fDuplicatedRecAttrs.emplace_back(tag, StrFormat("%lld|", static_cast<long long>(fCounterRowNum)));
      it = fDuplicatedRecAttrs.end() - 1;
    }
    it->second.append(cur.Data(), static_cast<size_t>(cur.Len())).append(", ");
    // One match is enough: going on would list the name again for every earlier copy.
    break;
  }
}

// Turns the repeats gathered in the record into at most one finding for each tag with repeated
// attributes and one for all repeated elements, then empties the stores. fRecId should be set by
// then, as it gives the findings their position.
void TMDControlTag::RegisterDuplicates() {
  if (!fRecHasDuplicates) return;
  for (auto& [tag, entry] : fDuplicatedRecAttrs) {
    const size_t bar = entry.find('|');
    std::string names = entry.substr(bar + 1);
    if (names.size() >= 2) names.resize(names.size() - 2);
    // From "12|A, B, " on tag ROW this makes "ROW(*12*)" and the names "A, B"; the last comma and
    // space were cut off above.
    AddST(errXML_REC_PARAMS_DUPLICATE_ELEMENTS, empNesootvS, false,
          StrFormat("%s(*%s*)", tag.c_str(), entry.substr(0, bar).c_str()), names, RecPosition(fRecId), fRowLine, true);
  }
  fDuplicatedRecAttrs.clear();
  std::string text;
  for (int32_t node : fNodeDupTouched) {
    std::string& lines = fNodeDupLines[static_cast<size_t>(node)];
    if (lines.size() >= 2) lines.resize(lines.size() - 2);
    if (!text.empty()) text += ", ";
    // Gives, for example, "SUM(*14*, *15*)", with the tag spelled as in the description rather
    // than as in the data.
    text += fNodeNames[static_cast<size_t>(node)] + "(" + lines + ")";
    lines.clear();
  }
  fNodeDupTouched.clear();
  if (!text.empty())
    AddST(errXML_REC_DUPLICATE_ELEMENTS, empNesootvS, false, text, "", RecPosition(fRecId), fRowLine, true);
  fRecHasDuplicates = false;
}

// Finds the field that the current attribute feeds and leaves its index in fIndexTagField; the
// status tells a row attribute from a field one. On srxNone the index is unchanged.
StatusReadXML TMDControlTag::MapAttribute() {
  if (fMappedField.empty()) return srxNone;
  TMDItemAttr* a = CurrAttr();
  if (!a) return srxNone;
  std::string key;
  // An empty open tag name counts as the row tag, whose attributes are looked up by their bare
  // name.
  if (fOpenTagName.Len() == 0 || !fTagNewRecIsOpen || SameRowTag(fOpenTagName.Data(), fOpenTagName.Len(), false)) {
    key.assign(a->fNameAttr.Data(), static_cast<size_t>(a->fNameAttr.Len()));
    const int i = key.empty() ? -1 : fMappedRecAttrList.CaseInsensIndexOf(key.data(), static_cast<int>(key.size()), true);
    if (i < 0) return srxNone;
    fIndexTagField = fMappedField[static_cast<size_t>(reinterpret_cast<intptr_t>(fMappedRecAttrList.Objects(i)))];
    return srxNewRecAttr;
  }
  // An attribute of any other tag is looked up together with it: attribute cur of tag SUM becomes
  // "SUM/@cur". A key over the list's limit counts as not mapped.
  key.assign(fOpenTagName.Data(), static_cast<size_t>(fOpenTagName.Len()));
  key += "/@";
  key.append(a->fNameAttr.Data(), static_cast<size_t>(a->fNameAttr.Len()));
  const int i = static_cast<int>(key.size()) > TFastHashedStringList::kMaxStackKeyLen
                    ? -1
                    : fMappedRecAttrList.CaseInsensIndexOf(key.data(), static_cast<int>(key.size()), true);
  if (i < 0) return srxNone;
  fIndexTagField = fMappedField[static_cast<size_t>(reinterpret_cast<intptr_t>(fMappedRecAttrList.Objects(i)))];
  return srxNewFieldAttr;
}

}  // namespace zavek
