/*
 * Holds the message descriptions of a data set, splits their texts into literal parts and
 * references, and finds a description by its code. A control run needs Prep for the texts,
 * SelectCriticals for the level pointers and BuildExecTable for the codes before it uses them. The
 * list owns the descriptions and the code table only points at them, so the table is emptied when
 * descriptions go. The tree methods share the item numbers 1 to 9 for the rows under a
 * description.
 */
#include "metadata/catalog/MDOErrors.h"

#include <algorithm>
#include <climits>

#include "Common/kernel/StrUtilsA.h"
#include "metadata/catalog/AttributeCatalog.h"
#include "platform/Cp1251.h"
#include "platform/DialogPresenter.h"
#include "platform/Exception.h"
#include "platform/Regex.h"
#include "platform/StrFormat.h"

namespace zavek {

namespace {

// A reference in a message text: FIELD, VAR or CONST in capitals, "[", an
// identifier that starts with "$", "_" or a capital Latin letter, and the
// first "]".
constexpr char kReferencePattern[] = "(FIELD|VAR|CONST)\\[([$A-Z_]{1}[(,)A-Z0-9\\-_]*?){1}\\]{1}?";

const TRegex& ReferenceRegex() {
  static const TRegex regex(kReferencePattern);
  return regex;
}

std::string To8(std::string_view utf8) { return Utf8ToCp1251(utf8); }

// The catalogue title of an attribute, as the tree shows it (8-bit).
std::string AttrTitle8(const char* key) {
  const TMDIAttrInfo* info = MDIAttributes().GetAttrInfoByKind(key);
  return info ? To8(info->Name) : std::string();
}

std::string AttrTitle(const char* key) {
  const TMDIAttrInfo* info = MDIAttributes().GetAttrInfoByKind(key);
  return info ? info->Name : std::string();
}

// The attributes of the rows under a description, items 1 to 9.
constexpr const char* kRowAttributes[9] = {attrKey_ODSMD_DS_ERR_03, attrKey_ODSMD_DS_ERR_04, attrKey_ODSMD_DS_ERR_05,
                                           attrKey_ODSMD_DS_ERR_06, attrKey_ODSMD_DS_ERR_07, attrKey_ODSMD_DS_ERR_08,
                                           attrKey_ODSMD_DS_ERR_09, attrKey_ODSMD_DS_ERR_10, attrKey_ODSMD_DS_ERR_11};

// Maps rows 4 to 7 to the level each one edits, for example 6 to CriticalEVI. The main ESD level
// is private to TMDOError, so row 4 yields the caller's copy esd, which the caller must write back
// after a change. Other rows give null.
enumErrorCriticalLevel* CriticalField(TMDOError& e, int32_t index, enumErrorCriticalLevel& esd) {
  switch (index) {
    case 4: return &esd;
    case 5: return &e.CriticalESD2;
    case 6: return &e.CriticalEVI;
    case 7: return &e.CriticalEVI2;
    default: return nullptr;
  }
}

// The target test and the conversion share one try block, so a missing target and a bad value
// reach the caller in the same form, with the attribute title and the value.
template <class F>
void ApplyCritical(std::string_view value, TMDOError* target, const char* attrKey, F&& apply) {
  try {
    if (!target) throw Exception("Не указан объект.");
    apply(*target);
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой чтения атрибута \"%s\". Значение: \"%s\".", AttrTitle(attrKey).c_str(),
                           Cp1251ToUtf8(value).c_str()));
  }
}

enumErrorCriticalLevel NumericLevel(std::string_view value) {
  int32_t n = 0;
  // A failed conversion counts as 0, whatever it left in n: "abc" gives eclContinue, "2" gives
  // eclRowSkeep.
  if (!TryStrToIntA(value, n)) n = 0;
  return n == 0 ? eclContinue : eclRowSkeep;
}

}  // namespace

// ---- Part kinds

const TErrorDescr_PartInfos& ErrorDescrPartInfos() {
  // The rows stand in the order of TErrorDescr_PartKind, so a kind indexes its own row; keep both
  // in step.
  static const TErrorDescr_PartInfos infos{
      {{{"S", "String"}, {"F", "Field"}, {"V", "Value"}, {"C", "Const"}, {"U", "Unknown"}}}};
  return infos;
}

TErrorDescr_PartKind ErrorDescrPartKindByCode(std::string_view code) {
  if (code == "S") return edpkSTRING;
  if (code == "F") return edpkFIELD;
  if (code == "V") return edpkVAR;
  if (code == "C") return edpkCONST;
  return edpkUNKNOWN;
}

void CopyErrorDescrPartInfos(TErrorDescr_PartInfos& dest, const TErrorDescr_PartInfos& source) {
  for (size_t i = 0; i < dest.Items.size(); ++i) {
    dest.Items[i].Code = source.Items[i].Code;
    dest.Items[i].Name = source.Items[i].Name;
  }
}

// ---- TMDOError

TMDOError::TMDOError(TCommentedObject* owner) : TCommentedAtt(owner), fOwner(dynamic_cast<TMDOErrors*>(owner)) {
  Init();
}

void TMDOError::Init() {
  ErrorCode = -1;
  fCriticalESD = eclNONE;
  CriticalESD2 = eclNONE;
  CriticalEVI = eclNONE;
  CriticalEVI2 = eclNONE;
  LogLevelESD = llNONE;
  LogLevelEVI = llNONE;
  UnPrep_Descr();
  ErrorState = esError;
  ErrorLimited = true;
  L2PartType = lptControlByDS;
  StatIndex = -1;
}

// The split text is dropped, not copied, so the copy needs its own Prep_Descr. CriticalESDPtr and
// CriticalEVIPtr are not taken over either, as they would point into the source object.
void TMDOError::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOError*>(&source);
  if (!src || src == this) return;
  TCommentedAtt::Assign(source);
  Init();
  NPP = src->NPP;
  ErrorCode = src->ErrorCode;
  Description = src->Description;
  HintCorrect = src->HintCorrect;
  fCriticalESD = src->fCriticalESD;
  CriticalESD2 = src->CriticalESD2;
  CriticalEVI = src->CriticalEVI;
  CriticalEVI2 = src->CriticalEVI2;
  LogLevelESD = src->LogLevelESD;
  LogLevelEVI = src->LogLevelEVI;
  Id = src->Id;
}

void TMDOError::UnPrep_Descr() {
  DescrPartArr.clear();
  DescrComplex = false;
}

// Walks the matches from left to right; p is the end of the last reference, and the text between p
// and the next match becomes a literal part. "Поле FIELD[ABC,2] пусто" gives the literal "Поле ",
// a field reference with Id "ABC" and IdIndex 2, and the literal " пусто". Parts are appended to
// DescrPartArr, so call UnPrep_Descr before preparing a text again.
void TMDOError::Prep_Descr() {
  if (Description.empty()) return;
  const TRegex& re = ReferenceRegex();
  TRegexMatch m;
  const size_t length = Description.size();
  // Collected apart from the member, so that an EConvertError halfway leaves DescrPartArr and
  // DescrComplex as they were.
  TErrorDescr_PartArr parts;
  size_t p = 0;
  size_t start = 0;
  bool any = false;
  while (re.Search(Description, start, m)) {
    const size_t mStart = m.Start(0), mEnd = m.End(0);
    any = true;
    if (p < mStart) parts.push_back({edpkSTRING, {}, 0, Description.substr(p, mStart - p), nullptr});
    const std::string_view keyword = m.Group(1);
    const std::string_view content = m.Group(2);
    TErrorDescr_PartItem ref;
    ref.Kind = keyword == "FIELD" ? edpkFIELD : keyword == "VAR" ? edpkVAR : keyword == "CONST" ? edpkCONST : edpkUNKNOWN;
    // The first comma ends the name and all after it must be an integer: CONST[A,7] gives IdIndex
    // 7, VAR[A,B] raises. Without a comma IdIndex stays 0.
    const size_t comma = content.find(',');
    if (comma == std::string_view::npos) {
      ref.Id = std::string(content);
    } else {
      ref.Id = std::string(content.substr(0, comma));
      const std::string_view number = content.substr(comma + 1);
      if (!TryStrToIntA(number, ref.IdIndex))
        throw EConvertError(StrFormat("'%s' is not a valid integer value", Cp1251ToUtf8(number).c_str()));
    }
    parts.push_back(std::move(ref));
    p = mEnd;
    // An empty match would be found again at the same place without end; the extra step keeps the
    // loop moving.
    start = mEnd > mStart ? mEnd : mEnd + 1;
  }
  if (!any) return;
  if (p < length) parts.push_back({edpkSTRING, {}, 0, Description.substr(p), nullptr});
  DescrPartArr.insert(DescrPartArr.end(), std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
  DescrComplex = true;
}

// The pointers refer to fields of this object, so a level changed later is seen through them. They
// are null until the first call.
void TMDOError::SelectCriticals(bool alternative) {
  CriticalESDPtr = alternative ? &CriticalESD2 : &fCriticalESD;
  CriticalEVIPtr = alternative ? &CriticalEVI2 : &CriticalEVI;
}

enumErrorCriticalLevel TMDOError::GetCritical(enumTypeDataset typeDataset, enumCriticalUses use) const {
  if (typeDataset == tdESD) return use == cusGeneral ? fCriticalESD : use == cusUserSet ? CriticalESD2 : eclNONE;
  if (typeDataset == tdEVI) return use == cusGeneral ? CriticalEVI : use == cusUserSet ? CriticalEVI2 : eclNONE;
  return eclNONE;
}

std::string TMDOError::GetCaption() const { return StrFormat("Error%d", Id); }

// Item 0 is the description's own node. The row numbers come back as index in SetValuesToTree,
// AddControlEdit and SetValueFromTree, so a new row has to be added in all of them and in
// kRowAttributes.
void TMDOError::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, GetCaption(), this);
  for (int32_t i = 1; i <= 9; ++i) AddTreeNode(tree, own, i, AttrTitle8(kRowAttributes[i - 1]), this);
}

std::string TMDOError::SetValuesToTree(int32_t column, int32_t index) {
  if (column == 0) {
    if (index == 0) return std::to_string(ErrorCode);
    if (index >= 1 && index <= 9) return AttrTitle8(kRowAttributes[index - 1]);
    return {};
  }
  if (column != 1) return {};
  switch (index) {
    case 1: return std::to_string(ErrorCode);
    case 2: return Description;
    case 3: return HintCorrect;
    case 4: case 5: case 6: case 7: {
      enumErrorCriticalLevel esd = fCriticalESD;
      const enumErrorCriticalLevel* level = CriticalField(*this, index, esd);
      // A level above eclUNKNOWN is shown as eclUNKNOWN, which keeps the index inside the table.
      return To8(enumErrorCriticalLevelInfos[std::min<int>(*level, eclUNKNOWN)].Name);
    }
    case 8: return To8(enumLogLevelInfos[std::min<int>(LogLevelESD, llUNKNOWN)].Note);
    case 9: return To8(enumLogLevelInfos[std::min<int>(LogLevelEVI, llUNKNOWN)].Note);
    default: return {};
  }
}

std::optional<TEditControlDescr> TMDOError::AddControlEdit(int32_t index) {
  if (index == 1) return CreateSpinEdit();
  if (index == 2 || index == 3) return CreateEdit();
  if (index >= 4 && index <= 7) {
    TEditControlDescr d = CreateComboBox();
    d.Items.clear();
    // The texts are built the same way as SetValueFromTree compares them, so a chosen text finds
    // its row again.
    for (const TErrorCriticalLevelInfo& row : enumErrorCriticalLevelInfos)
      if (!row.Name.empty()) d.Items.push_back({To8(row.Name), row.Kind});
    return d;
  }
  if (index == 8 || index == 9) {
    TEditControlDescr d = CreateComboBox();
    d.Items.clear();
    for (const TenumLogLevelInfo& row : enumLogLevelInfos)
      if (!row.Note.empty()) d.Items.push_back({To8(row.Note), row.Kind});
    return d;
  }
  return std::nullopt;
}

// A level text that matches no row leaves the level as it was. A new code reaches the owner's code
// table only when BuildExecTable runs again, and a new message text has to be split anew.
void TMDOError::SetValueFromTree(int32_t index, std::string_view newText) {
  switch (index) {
    case 1: {
      ErrorCode = StrToIntA(newText);
      return;
    }
    case 2: Description = std::string(newText); return;
    case 3: HintCorrect = std::string(newText); return;
    case 4: case 5: case 6: case 7: {
      enumErrorCriticalLevel esd = fCriticalESD;
      enumErrorCriticalLevel* level = CriticalField(*this, index, esd);
      for (const TErrorCriticalLevelInfo& row : enumErrorCriticalLevelInfos)
        if (To8(row.Name) == newText) *level = row.Kind;
      fCriticalESD = esd;
      return;
    }
    case 8: case 9: {
      enumLogLevel& level = index == 8 ? LogLevelESD : LogLevelEVI;
      for (const TenumLogLevelInfo& row : enumLogLevelInfos)
        if (To8(row.Note) == newText) level = row.Kind;
      return;
    }
    default: return;
  }
}

void TMDOError::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedAtt::PopUpMenuItems(menuItem, tree, node);
  menuItem.Items.push_back({"Удалить сообшение", 1, {}});
}

TFormNotices TMDOError::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  // The removed description stays alive until its own handling is done.
  std::unique_ptr<TMDOError> removed;
  if (menuItem.Command == 1 && fOwner) {
    removed = fOwner->Delete(this);
    if (auto* removal = dynamic_cast<ICfgTreeRemoval*>(VirtualTree()); removal && Node()) removal->DeleteNode(Node());
  }
  return TCommentedAtt::DoPopUpMenuCommand(menuItem);
}

// ---- TMDOErrors

TMDOErrors::TMDOErrors(TCommentedObject* owner) : TCommentedObject(owner) { Init(); }

TMDOErrors::~TMDOErrors() { Init(); }

void TMDOErrors::Init() {
  Clear();
  fCodeMin = 0;
  fCodeMax = 0;
}

// The code tables go with the items, because they hold plain pointers to them. The code range is
// left alone here; Init resets it as well.
void TMDOErrors::Clear() {
  fItems.clear();
  fItemsExec.clear();
  fExecSorted.clear();
}

// The number is the new list size. The item's address survives later growth, since the vector
// holds unique_ptr, but the code table does not learn of the item until it is rebuilt.
TMDOError* TMDOErrors::Add() {
  fItems.push_back(std::make_unique<TMDOError>(this));
  TMDOError* e = fItems.back().get();
  e->NPP = static_cast<int32_t>(fItems.size());
  return e;
}

void TMDOErrors::Assign(const TCommentedObject& source) {
  const auto* src = dynamic_cast<const TMDOErrors*>(&source);
  if (!src || src == this) return;
  TCommentedObject::Assign(source);
  Init();
  for (const auto& item : src->fItems) Add()->Assign(*item);
}

int32_t TMDOErrors::IndexOf(const TMDOError* description) const {
  for (size_t i = 0; i < fItems.size(); ++i)
    if (fItems[i].get() == description) return static_cast<int32_t>(i);
  return -1;
}

void TMDOErrors::Renumber() {
  for (size_t i = 0; i < fItems.size(); ++i) fItems[i]->NPP = static_cast<int32_t>(i + 1);
}

std::unique_ptr<TMDOError> TMDOErrors::Delete(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= fItems.size()) return nullptr;
  // Ownership is moved out before the erase, which then removes an empty pointer and destroys
  // nothing.
  std::unique_ptr<TMDOError> removed = std::move(fItems[static_cast<size_t>(index)]);
  fItems.erase(fItems.begin() + index);
  // The code table points at descriptions; it is rebuilt before the next run.
  fItemsExec.clear();
  fExecSorted.clear();
  Renumber();
  return removed;
}

std::unique_ptr<TMDOError> TMDOErrors::Delete(const TMDOError* description) { return Delete(IndexOf(description)); }

void TMDOErrors::Prep() {
  for (const auto& item : fItems) item->Prep_Descr();
}

// Searches the list itself, so it works without BuildExecTable. For a repeated code it returns the
// first description, while ErrorByCode_Exec returns the last. The not-found error is thrown inside
// the try block and so passes through RaiseWrapped too.
TMDOError* TMDOErrors::ErrorByCode(int32_t code, TOptionFindByIntIdSet options) const {
  try {
    for (const auto& item : fItems)
      if (item->ErrorCode == code) return item.get();
    if (options.Contains(fbiExceptionIfNull))
      throw Exception(StrFormat("Не найдено сообщение с кодом \"%d\".", code));
    return nullptr;
  } catch (...) {
    RaiseWrapped(StrFormat("Сбой поиска сообщения с кодом \"%d\".", code));
  }
}

// Chooses the table by the width of the code range. Codes 100 and 105 span 6 codes and take a
// direct table with slots 0 and 5 filled. Codes 1 and 1000000 in a list of two span 1000000, above
// the limit of 65538, and take the sorted index. Run it again after a change of the list or of a
// code.
void TMDOErrors::BuildExecTable() {
  fItemsExec.clear();
  fExecSorted.clear();
  fCodeMin = 0;
  fCodeMax = 0;
  if (fItems.empty()) return;
  fCodeMin = INT32_MAX;
  fCodeMax = INT32_MIN;
  for (const auto& item : fItems) {
    fCodeMin = std::min(fCodeMin, item->ErrorCode);
    fCodeMax = std::max(fCodeMax, item->ErrorCode);
  }
  // Computed in 64 bits: the full int32_t range holds 4294967296 codes, too many for 32-bit
  // arithmetic.
  const int64_t span = static_cast<int64_t>(fCodeMax) - fCodeMin + 1;
  if (span <= kMaxDirectSlots + static_cast<int64_t>(fItems.size())) {
    fItemsExec.assign(static_cast<size_t>(span), nullptr);
    for (const auto& item : fItems)
      fItemsExec[static_cast<size_t>(static_cast<int64_t>(item->ErrorCode) - fCodeMin)] = item.get();
    return;
  }
  for (const auto& item : fItems) fExecSorted.emplace_back(item->ErrorCode, item.get());
  // Equal codes keep list order: the later description wins, as in the direct table.
  std::stable_sort(fExecSorted.begin(), fExecSorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
}

TMDOError* TMDOErrors::ErrorByCode_Exec(int32_t code) const {
  try {
    if (code < fCodeMin || code > fCodeMax) return nullptr;
    if (!fExecSorted.empty()) {
      // upper_bound stops at the first greater code, so the entry before it is the last one with
      // the wanted code, if there is one. With codes 5, 7, 7 a search for 7 returns the second 7;
      // a search for 6 steps back to 5 and gives null.
      auto it = std::upper_bound(fExecSorted.begin(), fExecSorted.end(), code,
                                 [](int32_t c, const auto& e) { return c < e.first; });
      if (it == fExecSorted.begin() || std::prev(it)->first != code) return nullptr;
      return std::prev(it)->second;
    }
    const size_t slot = static_cast<size_t>(static_cast<int64_t>(code) - fCodeMin);
    // The size check also covers a table emptied by Clear or Delete while the code range is still
    // the old one.
    return slot < fItemsExec.size() ? fItemsExec[slot] : nullptr;
  } catch (...) {
    RaiseWrapped(
        StrFormat("Сбой получения описания ошибки с кодом \"%d\" для загружаемого набора данных.", code));
  }
}

void TMDOErrors::AddVirtualNode(ICfgTree& tree, TCfgTreeNode node) {
  TCfgTreeNode own = AddTreeNode(tree, node, 0, "ERRORS", this);
  for (const auto& item : fItems) item->AddVirtualNode(tree, own);
}

std::string TMDOErrors::SetValuesToTree(int32_t column, int32_t) { return column == 0 ? "ERRORS" : std::string(); }

void TMDOErrors::PopUpMenuItems(TMenuItemDescr& menuItem, ICfgTree* tree, TCfgTreeNode node) {
  TCommentedObject::PopUpMenuItems(menuItem, tree, node);
  menuItem.Items.push_back({"Добавить соощение", 0, {}});
  menuItem.Items.push_back({"-", -1, {}});
  menuItem.Items.push_back({"Удалить все сообшения", 1, {}});
}

TFormNotices TMDOErrors::DoPopUpMenuCommand(const TMenuItemDescr& menuItem) {
  if (menuItem.Command == 0) {
    int32_t highest = -2147483647;
    for (const auto& item : fItems) highest = std::max(highest, item->ErrorCode);
    TMDOError* e = Add();
    // The new code is one above the highest: 10 and 25 give 26. At INT32_MAX the code is repeated
    // instead of overflowing.
    e->ErrorCode = highest == INT32_MAX ? highest : highest + 1;
    if (VirtualTree() && Node()) e->AddVirtualNode(*VirtualTree(), Node());
  } else if (menuItem.Command == 1) {
    if (ShowTaskMessage("Подтверждение", "Удалить все сообщения из набора?", tmkConfirmation, tbYes | tbNo) == mrYes) {
      Clear();
      if (auto* removal = dynamic_cast<ICfgTreeRemoval*>(VirtualTree()); removal && Node())
        removal->DeleteChildren(Node());
    }
  }
  return TCommentedObject::DoPopUpMenuCommand(menuItem);
}

// ---- Criticality appliers

void ApplyCriticalESDNumeric(std::string_view value, TMDOError* target) {
  // Like the other three appliers, this sets a main level; CriticalESD2 and CriticalEVI2 are not
  // touched.
  ApplyCritical(value, target, attrKey_ODSMD_DS_ERR_06,
                [&](TMDOError& e) { e.SetCriticalESD(NumericLevel(value)); });
}

void ApplyCriticalEVINumeric(std::string_view value, TMDOError* target) {
  ApplyCritical(value, target, attrKey_ODSMD_DS_ERR_08, [&](TMDOError& e) { e.CriticalEVI = NumericLevel(value); });
}

void ApplyCriticalESD(std::string_view value, TMDOError* target) {
  ApplyCritical(value, target, attrKey_ODSMD_DS_ERR_06,
                [&](TMDOError& e) { e.SetCriticalESD(StrToErrorCriticalLevel(value)); });
}

void ApplyCriticalEVI(std::string_view value, TMDOError* target) {
  ApplyCritical(value, target, attrKey_ODSMD_DS_ERR_08,
                [&](TMDOError& e) { e.CriticalEVI = StrToErrorCriticalLevel(value); });
}

}  // namespace zavek
