/*
 * Lets the user edit the catalogue of reserved messages as a two-level tree. Four states stand
 * side by side: FRows holds what is on screen, FLive the catalogue in use, FSaved what RowCancel
 * goes back to, and FBuiltIn the messages registered in code. Edits change FRows and usually move
 * the row's status; SaveMessageList checks the rows, copies them to FLive and writes the file. A
 * message's kind is its index in these arrays, and its row key is the kind plus one, as key 0
 * means no row. The detail lists show and edit the variants and parts of the focused row through
 * the presenter.
 */
#include "ui/presenters/common/ErrorManager.h"

#include <algorithm>

#include "platform/DialogPresenter.h"
#include "services/FileRoutines.h"
#include "ui/presenters/common/PresenterServices.h"

namespace zavek {

namespace {

struct TErrMgrLevelItem {
  enumErrorCriticalLevel Level;
  const char* Text;
};
// A level without an entry here, such as the eclNONE of a cleared slot, is shown as an empty text.
constexpr TErrMgrLevelItem kErrMgrLevelItems[] = {
    {eclContinue, "Можно продолжать выполнение операции."},
    {eclRowSkeep, "Следует \"отбраковать\" текущую запись."},
    {eclStopOper, "Необходимо прервать выполнение текущей операции."},
    {eclSkipFile, "Необходимо отбраковать данные текущего блока или файла целиком."},
};

// The position in this table is the value of TLogger2PartType: SetText casts the index found here
// to the enum, so the order of the lines must not change. The type table below is tied to
// enumErrorState in the same way.
constexpr const char* kErrMgrPartItems[] = {
    "Неопределенная часть протокола",
    "П. 1. Сверка описи информации с соответствующим ей носителем информации",
    "П. 2.N.1. Контроль вариантов формата файла для ЭВИ, контроль состава файлов и соблюдения требований к "
    "форматам их наименований для ЭСД",
    "П. 2.N.2. Контроль соблюдения требований к форматам строк и составу служебных параметров информации",
    "П. 2.N.3.1. Контроль соответствия описаний форматов предоставленных параметров описаниям форматов "
    "запрошенных параметров",
    "П. 2.N.3.2. Контроль соответствия значений параметров в записях предоставленной информации их описанию в "
    "полученных расшифровках",
    "П. 2.N.3.3. Контроль соответствия значений параметров в записях предоставленной информации их описанию в "
    "запрошенных расшифровках",
    "Протокол. Проверка по XSD схемам",
};

constexpr const char* kErrMgrTypeItems[] = {"Сообщение об ошибке контроля", "Информационное сообщение для протокола."};

// Indexed by a row's status, 0 to 5, so a new status needs an entry here, in IconId's table and in
// the clamps.
constexpr const char* kErrMgrStatusHints[] = {"Действующее сообщение",           "Проектируемое сообщение",
                                        "Пользовательское сообщение",      "Измененное действующее сообщение",
                                        "Редактируемое пользовательское сообщение",
                                        "Редактируемое действующее сообщение"};

const char* ErrMgrLevelText(enumErrorCriticalLevel Level) {
  for (const TErrMgrLevelItem& i : kErrMgrLevelItems)
    if (i.Level == Level) return i.Text;
  return "";
}

// A single blank counts as no description, but two blanks pass.
bool ErrMgrEmptyDescription(const std::string& Text) { return Text.empty() || Text == " "; }

bool ErrMgrAllVariantsEmpty(const std::array<std::string, ReservedVariantCount>& Variants) {
  return std::all_of(Variants.begin(), Variants.end(), [](const std::string& v) { return v.empty(); });
}

int AskErrorManager(const std::string& Text, int Kind, unsigned Buttons) {
  return ShowTaskMessage("", Text, Kind, Buttons);
}

}  // namespace

const char* TErrorManagerPresenter::StatusHint(int Status) {
  return Status >= 0 && Status <= 5 ? kErrMgrStatusHints[Status] : "";
}

// The tree has two levels and its shape is fixed here: kinds 43 and 44 stand under 42, for
// instance, and -1 marks a top-level row. SaveMessageList looks only at a parent's first and last
// shown child, which is enough while a parent has two.
int TErrorManagerPresenter::ParentKind(int Kind) {
  switch (Kind) {
    case 43:
    case 44: return 42;
    case 46:
    case 47: return 45;
    case 50:
    case 51: return 49;
    default: return -1;
  }
}

TErrorManagerPresenter::TErrorManagerPresenter(TReservedErrorsArr& Live, std::string FileName, ISettings* UserSettings)
    : FLive(Live), FFileName(std::move(FileName)), FUserSettings(UserSettings) {
  if (FileExists(FFileName)) {
    // A damaged file loads what it can, by the catalogue's own rules.
    TReservedErrorsArr loaded;
    // The file is read into a copy that replaces the live catalogue only once LoadReservedErrors
    // has returned. An exception halfway therefore leaves FLive untouched.
    CopyReservedErrors(loaded, FLive);
    TReservedErrorsFileInfo info;
    try {
      LoadReservedErrors(FFileName, loaded, info);
      CopyReservedErrors(FLive, loaded);
    } catch (const std::exception&) {
      // An unreadable file leaves the live catalogue as the program runs it.
    }
  }
  ReservedErrorsInit(FBuiltIn);
  BuildReservedErrors(FBuiltIn);
  // Taken after the file was read, so RowCancel goes back to the messages as they were on opening,
  // or as RowSave or RowRestore last left that row.
  CopyReservedErrors(FSaved, FLive);
  FillMessageRows();
}

// The status is not copied, so a row keeps its edited status after its values are replaced.
// FillMessageRows, RowCancel and RowRestore each settle the status themselves.
void TErrorManagerPresenter::RowFromRecord(TMessageRow& Row, const TReservedError& Entry) const {
  Row.Code = Entry.ErrorCode;
  Row.Description = Entry.Description;
  Row.HintCorrect = Entry.HintCorrect;
  Row.Limited = Entry.ErrorLimited;
  Row.Part = Entry.L2PartType;
  Row.State = Entry.ErrorState;
  for (size_t i = 0; i < 3; ++i) Row.Critical[i] = Entry.Critical[i].Level;
  for (size_t i = 0; i < Row.Parts.size(); ++i) Row.Parts[i] = Entry.DescrParts[i].Text;
  for (size_t i = 0; i < Row.Variants.size(); ++i) Row.Variants[i] = Entry.TextVariants[i].Text;
}

// ErrorCode and NoLogic of the record stay as they are; code that changes the status has to write
// NoLogic on its own.
void TErrorManagerPresenter::RowToRecord(const TMessageRow& Row, TReservedError& Entry) {
  Entry.Description = Row.Description;
  Entry.HintCorrect = Row.HintCorrect;
  Entry.ErrorLimited = Row.Limited;
  Entry.L2PartType = Row.Part;
  Entry.ErrorState = Row.State;
  for (size_t i = 0; i < 3; ++i) Entry.Critical[i].Level = Row.Critical[i];
  for (size_t i = 0; i < Row.Parts.size(); ++i) Entry.DescrParts[i].Text = Row.Parts[i];
  for (size_t i = 0; i < Row.Variants.size(); ++i) Entry.TextVariants[i].Text = Row.Variants[i];
}

void TErrorManagerPresenter::FillMessageRows() {
  NotifyBeginReset();
  FInVisibleCount = 0;
  FCanRestore = false;
  for (int k = 0; k < ReservedErrorKindCount; ++k) {
    TMessageRow& r = FRows[static_cast<size_t>(k)];
    r = TMessageRow{};
    r.Kind = k;
    r.Parent = ParentKind(k);
    const TReservedError& e = FLive[static_cast<size_t>(k)];
    RowFromRecord(r, e);
    // A NoLogic outside the known statuses is pulled to the nearest one, 9 to 5 or -3 to 0,
    // because the status serves as a table index later.
    r.Status = std::clamp(e.NoLogic, 0, 5);
    // A user slot can start only as a user message or as a free slot. A free slot stays in FRows
    // but hidden, which is how Add finds it.
    if (IsSlot(k) && r.Status != stUser) r.Status = stDesigned;
    if (r.Status == stDesigned) {
      r.Hidden = true;
      ++FInVisibleCount;
    }
    if (r.Status == stUser) r.Saved = true;
    if (r.Status == stUser || r.Status == stChanged) FCanRestore = true;
  }
  FTop = TopRows();
  NotifyEndReset();
  FFocused = FTop.empty() ? 0 : static_cast<TRowKey>(FTop.front() + 1);
}

std::vector<int> TErrorManagerPresenter::TopRows() const {
  std::vector<int> top;
  for (const TMessageRow& r : FRows)
    if (r.Parent < 0 && !r.Hidden) top.push_back(r.Kind);
  SortKinds(top);
  return top;
}

std::vector<int> TErrorManagerPresenter::ShownChildren(int Kind) const {
  std::vector<int> kids;
  for (const TMessageRow& r : FRows)
    if (r.Parent == Kind && !r.Hidden) kids.push_back(r.Kind);
  SortKinds(kids);
  return kids;
}

// The kinds arrive in ascending order and the sort is stable, so rows with equal keys stay in kind
// order. Descending swaps the operands instead of reversing the result, which keeps that order for
// equal rows too.
void TErrorManagerPresenter::SortKinds(std::vector<int>& Kinds) const {
  if (FSortColumn < 0) return;
  const bool numeric = FSortColumn == colKind || FSortColumn == colCode;
  // Only one half of the pair carries the key and the other is the same for all rows, so a single
  // comparison serves numbers and texts. Numbers need their own half: as texts, "10" would come
  // before "9".
  auto key = [this, numeric](int Kind) -> std::pair<int64_t, std::string> {
    const TMessageRow& r = FRows[static_cast<size_t>(Kind)];
    if (numeric) return {FSortColumn == colKind ? r.Kind : r.Code, {}};
    if (FSortColumn == colLimited) return {r.Limited ? 1 : 0, {}};
    if (FSortColumn == colStatus) return {r.Status, {}};
    return {0, Text(static_cast<TRowKey>(Kind + 1), FSortColumn)};
  };
  std::stable_sort(Kinds.begin(), Kinds.end(), [&](int a, int b) {
    return FSortAscending ? key(a) < key(b) : key(b) < key(a);
  });
}

void TErrorManagerPresenter::Sort(int Column, bool Ascending) {
  if (Column < 0 || Column >= colActions) return;
  FSortColumn = Column;
  FSortAscending = Ascending;
  Reshow();
}

void TErrorManagerPresenter::Reshow() {
  NotifyBeginReset();
  // FTop is what the view is told about the top level, so it is replaced between the two
  // notifications and not outside them.
  FTop = TopRows();
  NotifyEndReset();
}

TErrorManagerPresenter::TMessageRow* TErrorManagerPresenter::Focused() {
  return FFocused ? &FRows[static_cast<size_t>(FFocused - 1)] : nullptr;
}
const TErrorManagerPresenter::TMessageRow* TErrorManagerPresenter::Focused() const {
  return FFocused ? &FRows[static_cast<size_t>(FFocused - 1)] : nullptr;
}

void TErrorManagerPresenter::Focus(TRowKey Row) {
  if (Row == 0 || Row > FRows.size()) return;
  FFocused = Row;
}

bool TErrorManagerPresenter::RowDiffersFromBuiltIn(const TMessageRow& Row) const {
  const TReservedError& b = FBuiltIn[static_cast<size_t>(Row.Kind)];
  if (Row.Description != b.Description || Row.HintCorrect != b.HintCorrect || Row.Limited != b.ErrorLimited ||
      Row.Part != b.L2PartType || Row.State != b.ErrorState)
    return true;
  for (size_t i = 0; i < 3; ++i)
    if (Row.Critical[i] != b.Critical[i].Level) return true;
  // Parts and variants are compared as joined text, so only the whole counts: "ab" followed by an
  // empty cell equals "a" followed by "b".
  std::string rowParts, builtParts, rowVariants, builtVariants;
  for (size_t i = 0; i < kPartRows; ++i) {
    rowParts += Row.Parts[i];
    builtParts += b.DescrParts[i].Text;
  }
  for (size_t i = 0; i < Row.Variants.size(); ++i) {
    rowVariants += Row.Variants[i];
    builtVariants += b.TextVariants[i].Text;
  }
  return rowParts != builtParts || rowVariants != builtVariants;
}

void TErrorManagerPresenter::SetStatusByBuiltIn(TMessageRow& Row) {
  // A row edited back to its built-in values becomes stBuiltIn again and not stChanged. NoLogic is
  // set along with it, as it carries the status into the catalogue.
  Row.Status = RowDiffersFromBuiltIn(Row) ? stChanged : stBuiltIn;
  FLive[static_cast<size_t>(Row.Kind)].NoLogic = Row.Status;
}

void TErrorManagerPresenter::CountEdited() {
  // Counted afresh from the rows, so editing the same row twice cannot count it twice. Close asks
  // about saving by this number.
  FNewErrorsEdited = 0;
  for (const TMessageRow& r : FRows)
    if (r.Parent < 0 && r.Unsaved) ++FNewErrorsEdited;
}

void TErrorManagerPresenter::MarkRowEdited(TMessageRow& Row, bool FromDetail) {
  // A first edit turns a free or user slot into stUserEdited and a built-in or changed row into
  // stBuiltInEdited; further edits leave the status alone. A free slot is not marked Unsaved here,
  // because Add has already done that.
  const int before = Row.Status;
  if (before == stDesigned || before == stUser)
    Row.Status = stUserEdited;
  else if (before == stBuiltIn || before == stChanged)
    Row.Status = stBuiltInEdited;
  if (before == stBuiltIn || before == stUser || before == stChanged) Row.Unsaved = true;
  CountEdited();
  if (FromDetail) FCanRestore = true;
  NotifyChanged(static_cast<TRowKey>(Row.Kind + 1), 0, colCount - 1);
}

// Kind, parent, code and Hidden survive, so the slot keeps its identity and the caller decides
// whether it is shown.
void TErrorManagerPresenter::ClearSlotRow(TMessageRow& Row) {
  Row.Description.clear();
  Row.HintCorrect.clear();
  for (std::string& p : Row.Parts) p.clear();
  for (std::string& v : Row.Variants) v.clear();
  Row.Limited = false;
  Row.Part = lptUnknown;
  Row.State = esError;
  Row.Critical = {eclNONE, eclNONE, eclNONE};
  Row.Status = stDesigned;
  Row.Saved = Row.Added = Row.Unsaved = false;
}

TErrorManagerPresenter::TButtons TErrorManagerPresenter::RowButtons() const {
  const TMessageRow* r = Focused();
  if (!r) return {};
  switch (r->Status) {
    case stDesigned: return {true, false, false, true};
    case stUser: return {false, false, false, true};
    case stChanged: return {false, false, true, false};
    // A slot that Add has just opened has nothing to go back to until it is saved once, so the
    // second button depends on Saved.
    case stUserEdited: return {true, r->Saved, false, true};
    case stBuiltInEdited: return {true, true, true, false};
    default: return {};
  }
}

bool TErrorManagerPresenter::DeleteEnabled() const {
  const TMessageRow* r = Focused();
  return r && (r->Status == stDesigned || r->Status == stUser || r->Status == stUserEdited);
}

// ---- Detail lists

bool TErrorManagerPresenter::VariantsEnabled() const {
  const TMessageRow* r = Focused();
  return r && r->Parent < 0;
}

std::string TErrorManagerPresenter::Variant(int Index) const {
  const TMessageRow* r = Focused();
  return r && Index >= 0 && Index < ReservedVariantCount ? r->Variants[static_cast<size_t>(Index)] : std::string();
}

std::string TErrorManagerPresenter::Part(int Index) const {
  const TMessageRow* r = Focused();
  return r && Index >= 0 && Index < kPartRows ? r->Parts[static_cast<size_t>(Index)] : std::string();
}

bool TErrorManagerPresenter::ParamsKept(const std::string& Old, const std::string& New, bool FreeSlot) {
  const std::vector<std::string> now = Placeholders(New);
  // The run-time formatter is safe with these alone: anything else ("%x",
  // "%n", a width, a lone "%") could read arguments that are not there.
  for (const std::string& p : now)
    if (p != "s" && p != "d") return false;
  // A user's own message starts with no text and so takes no arguments: the
  // catalogue's reader would put back the built-in (empty) text of a slot
  // whose text asks for arguments that no registering code hands in.
  (void)FreeSlot;
  // Both number and order must match: turning "%s: %d" into "%d: %s" gives d, s against s, d and
  // is refused.
  return now == Placeholders(Old);
}

bool TErrorManagerPresenter::SetVariant(int Index, const std::string& Text) {
  TMessageRow* r = Focused();
  if (!r || r->Parent >= 0 || Index < 0 || Index >= ReservedVariantCount) return false;
  std::string& cell = r->Variants[static_cast<size_t>(Index)];
  // An unchanged text is accepted before the parameter check and does not mark the row as edited.
  if (cell == Text) return true;
  if (!ParamsKept(cell, Text, IsSlot(r->Kind))) {
    AskErrorManager("Нельзя менять количество и порядок следования параметров(%s, %d) в строке. Возвращаю старый "
                    "вариант",
                    tmkInformation, tbOk);
    return false;
  }
  cell = Text;
  MarkRowEdited(*r, true);
  return true;
}

bool TErrorManagerPresenter::SetPart(int Index, const std::string& Text) {
  TMessageRow* r = Focused();
  // Parts can also be edited on a child row, while SetVariant accepts only a top-level one.
  if (!r || Index < 0 || Index >= kPartRows) return false;
  std::string& cell = r->Parts[static_cast<size_t>(Index)];
  if (cell == Text) return true;
  if (!ParamsKept(cell, Text, IsSlot(r->Kind))) {
    AskErrorManager("Нельзя менять количество и порядок следования параметров(%s, %d) в строке. Возвращаю старый "
                    "вариант",
                    tmkInformation, tbOk);
    return false;
  }
  cell = Text;
  MarkRowEdited(*r, true);
  return true;
}

// ---- The save routine

int TErrorManagerPresenter::SaveMessageList(bool WholeList) {
  // The wait cursor for the duration, taken off also when a failure escapes.
  struct TBusy {
    const std::function<void(bool)>& Show;
    explicit TBusy(const std::function<void(bool)>& S) : Show(S) {
      if (Show) Show(true);
    }
    ~TBusy() {
      if (Show) Show(false);
    }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;
  } busy(OnBusy);
  const TMessageRow* focused = Focused();
  // When one row is saved, built-in rows still being edited are left out, so their unfinished
  // edits do not reach the catalogue; RowSave writes the focused one itself. Rows with status
  // stBuiltIn are included because SetText changes a description or hint without moving the
  // status.
  auto builtInSet = [WholeList](int status) {
    return status == stBuiltIn || status == stChanged || (WholeList && status == stBuiltInEdited);
  };
  // Hidden slots are missing from this list, so free slots are not asked for a description or a
  // text.
  const std::vector<int> top = TopRows();
  // Every description must be there.
  bool descriptionsMissing = false;
  if (WholeList) {
    for (int k : top) {
      if (ErrMgrEmptyDescription(FRows[static_cast<size_t>(k)].Description)) descriptionsMissing = true;
      const std::vector<int> kids = ShownChildren(k);
      if (!kids.empty() && (ErrMgrEmptyDescription(FRows[static_cast<size_t>(kids.front())].Description) ||
                            ErrMgrEmptyDescription(FRows[static_cast<size_t>(kids.back())].Description)))
        descriptionsMissing = true;
    }
  } else {
    descriptionsMissing = focused && ErrMgrEmptyDescription(focused->Description);
  }
  if (descriptionsMissing) {
    AskErrorManager("Перед сохранением необходимо заполнить все поля с описанием.", tmkConfirmation, tbOk);
    return kRefused;
  }
  // Every message needs a text.
  if (WholeList) {
    // Only top-level rows are checked, as the variants of a child cannot be edited.
    for (int k : top) {
      const TMessageRow& r = FRows[static_cast<size_t>(k)];
      if (!ErrMgrAllVariantsEmpty(r.Variants)) continue;
      AskErrorManager("Ошибка в записи с кодом " + std::to_string(r.Code) + ". " +
                          "Необходимо заполнить хотя бы один вариант текста сообщения",
                      tmkConfirmation, tbOk);
      return kRefused;
    }
  } else if (focused && focused->Parent < 0 && ErrMgrAllVariantsEmpty(focused->Variants)) {
    FocusCell(fpVariantText);
    AskErrorManager("Необходимо заполнить хотя бы один вариант текста сообщения", tmkConfirmation, tbOk);
    return kRefused;
  }
  // The built-in rows, with the first and last shown child of a parent.
  for (int k : top) {
    TMessageRow& r = FRows[static_cast<size_t>(k)];
    if (IsSlot(k) || !builtInSet(r.Status)) continue;
    std::vector<int> handled{k};
    const std::vector<int> kids = ShownChildren(k);
    if (!kids.empty()) {
      handled.push_back(kids.front());
      // With a single shown child, first and last are the same row and must not be handled twice.
      if (kids.back() != kids.front()) handled.push_back(kids.back());
    }
    for (int h : handled) {
      TMessageRow& row = FRows[static_cast<size_t>(h)];
      RowToRecord(row, FLive[static_cast<size_t>(h)]);
      // Compares after the values were copied, so an edited row leaves a whole-list save as
      // stChanged or stBuiltIn.
      SetStatusByBuiltIn(row);
    }
  }
  // The user slots.
  for (int k = errReserved1; k <= errReserved40; ++k) {
    TMessageRow& r = FRows[static_cast<size_t>(k)];
    TReservedError& e = FLive[static_cast<size_t>(k)];
    // Edited user slots are written in both modes, not just the focused one. A hidden slot is
    // marked stDesigned in the catalogue, which is what makes a deletion last.
    if (!r.Hidden && (r.Status == stUser || r.Status == stUserEdited)) {
      RowToRecord(r, e);
      e.NoLogic = stUser;
      r.Status = stUser;
    } else {
      e.NoLogic = stDesigned;
      r.Status = stDesigned;
    }
  }
  // The catalogue's writer replaces the file whole.
  SaveReservedErrors(FFileName, FLive);
  // A save can change the status of many rows, so the view is told to read everything again.
  NotifyBeginReset();
  NotifyEndReset();
  return kSaved;
}

void TErrorManagerPresenter::SaveAll() {
  // A refused save leaves the Unsaved marks and the count alone, so Close will still ask.
  if (SaveMessageList(true) != kSaved) return;
  for (TMessageRow& r : FRows)
    if (r.Parent < 0) r.Unsaved = false;
  FNewErrorsEdited = 0;
}

void TErrorManagerPresenter::RowSave() {
  TMessageRow* r = Focused();
  if (!r) return;
  if (r->Description.empty()) {
    AskErrorManager("Перед сохранением необходимо заполнить все поля с описанием.", tmkConfirmation, tbOk);
    return;
  }
  if (SaveMessageList(false) == kSaved) {
    // From here on RowCancel returns to these values.
    RowToRecord(*r, FSaved[static_cast<size_t>(r->Kind)]);
    // Read after the save, which matters: a user slot is already stUser by now, while an edited
    // built-in row was passed over by the one-row save and is still stBuiltInEdited, so it is
    // copied to FLive below.
    const int status = r->Status;
    if (status == stUserEdited || status == stBuiltInEdited) {
      r->Unsaved = false;
      RowToRecord(*r, FLive[static_cast<size_t>(r->Kind)]);
      if (status == stBuiltInEdited) r->Status = stChanged;
      // The row now stands in the catalogue as saved: the file holds it too,
      // or a close without another save would lose what the row shows.
      SaveReservedErrors(FFileName, FLive);
    }
    if (status == stDesigned || status == stUserEdited) {
      r->Status = stUser;
      r->Saved = true;
    }
    if (status == stUser) {
      r->Unsaved = false;
      r->Saved = true;
    }
    CountEdited();
  }
  FocusCell(fpDescription);
  FCanRestore = true;
}

void TErrorManagerPresenter::RowCancel() {
  TMessageRow* r = Focused();
  if (!r) return;
  RowFromRecord(*r, FSaved[static_cast<size_t>(r->Kind)]);
  if (SaveMessageList(false) == kSaved) {
    if (r->Status == stUserEdited) {
      r->Status = stUser;
      r->Unsaved = false;
    } else if (r->Status == stBuiltInEdited) {
      r->Unsaved = false;
      // The restored values may be the built-in ones or an earlier saved change, so the status has
      // to be found by comparison.
      SetStatusByBuiltIn(*r);
    }
  }
  CountEdited();
  FCanRestore = true;
  FocusCell(fpDescription);
}

void TErrorManagerPresenter::RowRestore() {
  TMessageRow* r = Focused();
  if (!r) return;
  RowFromRecord(*r, FBuiltIn[static_cast<size_t>(r->Kind)]);
  if (r->Status == stChanged || r->Status == stBuiltInEdited) {
    r->Status = stBuiltIn;
    r->Unsaved = false;
  }
  // FSaved takes the built-in values as well; otherwise a later RowCancel would bring the replaced
  // text back.
  RowToRecord(*r, FSaved[static_cast<size_t>(r->Kind)]);
  CountEdited();
  FCanRestore = true;
  NotifyChanged(FFocused, 0, colCount - 1);
  FocusCell(fpDescription);
}

void TErrorManagerPresenter::FocusCell(TFocusPlace Place) const {
  if (OnFocusCell) OnFocusCell(Place);
}

void TErrorManagerPresenter::Add() {
  for (int k = errReserved1; k <= errReserved40; ++k) {
    TMessageRow& r = FRows[static_cast<size_t>(k)];
    // Rows are not created: the first hidden slot in kind order is put to use, so the number of
    // user messages is limited by the reserved range.
    if (!r.Hidden) continue;
    // Clearing comes first because it also resets Unsaved and Added, which are set just below.
    ClearSlotRow(r);
    r.Hidden = false;
    --FInVisibleCount;
    r.Unsaved = true;
    r.Added = true;
    FCanRestore = true;
    Reshow();
    // The new row takes the focus, so the detail lists and RowSave now work on it.
    FFocused = static_cast<TRowKey>(k + 1);
    CountEdited();
    return;
  }
  // Every slot holds a message: nothing to add, nothing to say.
}

void TErrorManagerPresenter::Delete() {
  TMessageRow* r = Focused();
  if (!r || AskErrorManager("Удалить выбранное сообщение?", tmkConfirmation, tbYes | tbNo) != mrYes) return;
  if (r->Status != stDesigned && r->Status != stUser && r->Status != stUserEdited) {
    SaveMessageList(false);
    return;
  }
  const std::vector<int> before = TopRows();
  const auto at = std::find(before.begin(), before.end(), r->Kind);
  // The neighbour is looked up while the row is still listed. With kinds 10, 12 and 15 shown,
  // deleting 12 moves the focus to 10.
  const int above = at == before.begin() || at == before.end() ? -1 : *(at - 1);
  ++FInVisibleCount;
  ClearSlotRow(*r);
  r->Hidden = true;
  // The cleared slot goes into both copies, so neither RowCancel nor the catalogue keeps the
  // deleted text.
  RowToRecord(*r, FSaved[static_cast<size_t>(r->Kind)]);
  RowToRecord(*r, FLive[static_cast<size_t>(r->Kind)]);
  FCanRestore = true;
  CountEdited();
  Reshow();
  // Has to come before the save: a one-row save checks the focused row, and the cleared one has no
  // description.
  if (above >= 0) FFocused = static_cast<TRowKey>(above + 1);
  SaveMessageList(false);
}

void TErrorManagerPresenter::RestoreAll() {
  if (AskErrorManager("Загрузить зарезервированные сообщения об ошибках, встроенные в программу?", tmkConfirmation,
                      tbOk | tbCancel) != mrOk)
    return;
  ReservedErrorsInit(FLive);
  BuildReservedErrors(FLive);
  SaveReservedErrors(FFileName, FLive);
  // The rows are rebuilt from FLive, so edits not yet saved are dropped.
  FillMessageRows();
  SaveMessageList(true);
  for (TMessageRow& r : FRows) r.Unsaved = false;
  FNewErrorsEdited = 0;
}

bool TErrorManagerPresenter::Close(const std::map<std::string, int>& Layout) {
  // The layout is kept even when the close is then cancelled.
  if (FUserSettings) {
    try {
      for (const auto& [key, value] : Layout) FUserSettings->Write(kLayoutGroup, key, std::to_string(value));
      FUserSettings->Flush();
    } catch (const std::exception&) {
      // A settings file that cannot be written keeps nothing, as a key that
      // cannot be opened.
    }
  }
  // True lets the window close. "No" closes without saving, while "Cancel" or a save refused by
  // the checks keeps it open with the edits in place.
  if (FNewErrorsEdited <= 0) return true;
  const int answer = AskErrorManager("Сохранить все несохраненные изменения в файл с зарезервированными сообщениями?",
                                     tmkConfirmation, tbYes | tbNo | tbCancel);
  if (answer == mrNo) return true;
  if (answer != mrYes) return false;
  if (SaveMessageList(true) == kSaved) {
    for (TMessageRow& r : FRows)
      if (r.Parent < 0) r.Unsaved = false;
    FNewErrorsEdited = 0;
    return true;
  }
  ShowTaskMessage("", "Ошибка сохранения данных!", tmkError, tbOk);
  return false;
}

// ---- IViewRows

TViewColumn TErrorManagerPresenter::Column(int Column) const {
  // The order must follow the column constants, since the column number is the index. A number
  // outside the range gets the nearest column.
  static const TViewColumn kColumns[colCount] = {
      {"Код ошибки", caRight, 90},          {"Код сообщения", caRight, 105}, {"Статус сообщения", caLeft, 180},
      {"Описание сообщения", caLeft, 260},  {"Рекомендации по исправлению", caLeft, 200},
      {"Лимит", caCenter, 45},              {"Раздел протокола", caLeft, 160}, {"Тип сообщения", caLeft, 160},
      {"для ЭВИ", caLeft, 120},             {"для ЭСД", caLeft, 120},        {"для ЭСД как ЭВИ", caLeft, 120},
      {"Действия", caLeft, 90}};
  return kColumns[std::clamp(Column, 0, colCount - 1)];
}

std::vector<TViewBand> TErrorManagerPresenter::Bands() const {
  return {{"", colKind, colType}, {"Уровень критичности", colCriticalEvi, colCriticalEVIESD}, {"", colActions, colActions}};
}

int TErrorManagerPresenter::RowCount(TRowKey Parent) const {
  // The top level is answered from FTop, which stays the same between resets, so counts and
  // indexes given to the view agree. Children are few and are worked out on each call.
  if (Parent == kRootRow) return static_cast<int>(FTop.size());
  return static_cast<int>(ShownChildren(static_cast<int>(Parent) - 1).size());
}

TRowKey TErrorManagerPresenter::Row(TRowKey Parent, int Index) const {
  if (Parent == kRootRow) return static_cast<TRowKey>(FTop[static_cast<size_t>(Index)] + 1);
  return static_cast<TRowKey>(ShownChildren(static_cast<int>(Parent) - 1)[static_cast<size_t>(Index)] + 1);
}

TRowKey TErrorManagerPresenter::ParentOf(TRowKey Row) const {
  const int parent = FRows[static_cast<size_t>(Row - 1)].Parent;
  return parent < 0 ? kRootRow : static_cast<TRowKey>(parent + 1);
}

int TErrorManagerPresenter::IndexOf(TRowKey Row) const {
  const int kind = static_cast<int>(Row) - 1;
  const int parent = FRows[static_cast<size_t>(kind)].Parent;
  const std::vector<int> siblings = parent < 0 ? FTop : ShownChildren(parent);
  const auto at = std::find(siblings.begin(), siblings.end(), kind);
  // A row that is not shown at present, such as a hidden slot, gives 0.
  return at == siblings.end() ? 0 : static_cast<int>(at - siblings.begin());
}

std::string TErrorManagerPresenter::Text(TRowKey Row, int Column) const {
  const TMessageRow& r = FRows[static_cast<size_t>(Row - 1)];
  switch (Column) {
    case colKind: return std::to_string(r.Kind);
    case colCode: return std::to_string(r.Code);
    case colStatus: return StatusHint(r.Status);
    case colDescription: return r.Description;
    case colHint: return r.HintCorrect;
    // A part value beyond the table is shown as an empty text instead of reading past its end.
    case colPart: return r.Part < std::size(kErrMgrPartItems) ? kErrMgrPartItems[r.Part] : "";
    case colType: return r.State <= esMessage ? kErrMgrTypeItems[r.State] : "";
    case colCriticalEvi:
    case colCriticalESD:
    // The three level columns stand side by side, so the distance from colCriticalEvi is the index
    // into Critical.
    case colCriticalEVIESD: return ErrMgrLevelText(r.Critical[static_cast<size_t>(Column - colCriticalEvi)]);
    default: return std::string();
  }
}

TCellCheck TErrorManagerPresenter::Check(TRowKey Row, int Column) const {
  if (Column != colLimited) return ccNone;
  return FRows[static_cast<size_t>(Row - 1)].Limited ? ccChecked : ccUnchecked;
}

int TErrorManagerPresenter::IconId(TRowKey Row, int Column) const {
  if (Column != colStatus) return -1;
  // Statuses 1 and 4 share one icon.
  static constexpr int kIcons[] = {0, 1, 2, 3, 1, 4};
  return kIcons[std::clamp(FRows[static_cast<size_t>(Row - 1)].Status, 0, 5)];
}

std::string TErrorManagerPresenter::Hint(TRowKey Row, int Column) const {
  return Column == colStatus ? StatusHint(FRows[static_cast<size_t>(Row - 1)].Status) : std::string();
}

void TErrorManagerPresenter::LongTextButton(TEditControlDescr& Descr, TLongTextList List, TRowKey Row,
                                            int Column) const {
  Descr.RightButtonVisible = true;
  // The text is copied when the button is set up, so Descr.Text must be filled before this call.
  // The handler returns that same text, so the button itself changes nothing; the editing is left
  // to OnLongText. It also holds this, so the presenter must outlive the editor description.
  Descr.OnRightButton = [this, List, Row, Column, text = Descr.Text](const TEditControlDescr::TCellRect&) {
    if (OnLongText) OnLongText(List, Row, Column);
    return text;
  };
}

std::optional<TEditControlDescr> TErrorManagerPresenter::Editor(TRowKey Row, int Column) const {
  const TMessageRow& r = FRows[static_cast<size_t>(Row - 1)];
  TEditControlDescr d;
  switch (Column) {
    case colDescription:
    case colHint:
      d.Kind = TEditControlDescr::ecButtonedEdit;
      d.Text = Column == colDescription ? r.Description : r.HintCorrect;
      LongTextButton(d, ltMessages, Row, Column);
      return d;
    case colPart:
      d.Kind = TEditControlDescr::ecComboBox;
      d.DropDownList = true;
      for (size_t i = 0; i < std::size(kErrMgrPartItems); ++i) d.Items.push_back({kErrMgrPartItems[i], static_cast<int64_t>(i)});
      // An unknown part selects no item, so the list does not show a wrong one.
      d.ItemIndex = r.Part < std::size(kErrMgrPartItems) ? r.Part : -1;
      return d;
    case colType:
      d.Kind = TEditControlDescr::ecComboBox;
      d.DropDownList = true;
      for (size_t i = 0; i < std::size(kErrMgrTypeItems); ++i) d.Items.push_back({kErrMgrTypeItems[i], static_cast<int64_t>(i)});
      d.ItemIndex = r.State;
      return d;
    case colCriticalEvi:
    case colCriticalESD:
    case colCriticalEVIESD: {
      d.Kind = TEditControlDescr::ecComboBox;
      d.DropDownList = true;
      const enumErrorCriticalLevel level = r.Critical[static_cast<size_t>(Column - colCriticalEvi)];
      for (const TErrMgrLevelItem& i : kErrMgrLevelItems) {
        d.Items.push_back({i.Text, i.Level});
        if (i.Level == level) d.ItemIndex = static_cast<int32_t>(d.Items.size()) - 1;
      }
      return d;
    }
    default: return std::nullopt;
  }
}

bool TErrorManagerPresenter::SetCheck(TRowKey Row, int Column, bool Checked) {
  if (Column != colLimited) return false;
  TMessageRow& r = FRows[static_cast<size_t>(Row - 1)];
  // The focus follows the click even when the tick does not change.
  FFocused = Row;
  if (r.Limited == Checked) return true;
  r.Limited = Checked;
  MarkRowEdited(r, false);
  return true;
}

bool TErrorManagerPresenter::SetText(TRowKey Row, int Column, const std::string& Text) {
  TMessageRow& r = FRows[static_cast<size_t>(Row - 1)];
  FFocused = Row;
  switch (Column) {
    case colDescription:
    case colHint:
      // Texts do not move the status; the whole-list save compares them.
      (Column == colDescription ? r.Description : r.HintCorrect) = Text;
      FCanRestore = true;
      NotifyChanged(Row, Column, Column);
      return true;
    case colPart:
      // The combo hands back the item's text, so the value is found by searching the table. A text
      // that is not in it is refused, and choosing the current value again does not mark the row
      // as edited.
      for (size_t i = 0; i < std::size(kErrMgrPartItems); ++i)
        if (Text == kErrMgrPartItems[i]) {
          if (r.Part == static_cast<TLogger2PartType>(i)) return true;
          r.Part = static_cast<TLogger2PartType>(i);
          MarkRowEdited(r, false);
          return true;
        }
      return false;
    case colType:
      for (size_t i = 0; i < std::size(kErrMgrTypeItems); ++i)
        if (Text == kErrMgrTypeItems[i]) {
          if (r.State == static_cast<enumErrorState>(i)) return true;
          r.State = static_cast<enumErrorState>(i);
          // The answer decides only about the three levels: on "Cancel" they stay, but the new
          // type is kept and the row still counts as edited.
          if (r.State == esMessage &&
              AskErrorManager("Для информационного сообщения уровень критичности возможен только \"можно продолжать "
                              "выполнение операции.\" Заменить?",
                              tmkConfirmation, tbOk | tbCancel) == mrOk)
            r.Critical = {eclContinue, eclContinue, eclContinue};
          MarkRowEdited(r, false);
          return true;
        }
      return false;
    case colCriticalEvi:
    case colCriticalESD:
    case colCriticalEVIESD:
      for (const TErrMgrLevelItem& i : kErrMgrLevelItems)
        if (Text == i.Text) {
          enumErrorCriticalLevel& level = r.Critical[static_cast<size_t>(Column - colCriticalEvi)];
          if (level == i.Level) return true;
          level = i.Level;
          MarkRowEdited(r, false);
          return true;
        }
      return false;
    default: return false;
  }
}

// ---- The detail lists

int TErrorManagerDetailRows::FlatCount() const {
  // The number of rows is fixed and does not depend on the focus; without a focused row the cells
  // are empty.
  return FList == dlVariants ? ReservedVariantCount : TErrorManagerPresenter::kPartRows;
}

TViewColumn TErrorManagerDetailRows::Column(int Column) const {
  if (Column == 0) return {"№", caRight, 40};
  return {FList == dlVariants ? "Вариант текста сообщения" : "Дополнительная часть текста сообщения", caLeft, 400};
}

std::string TErrorManagerDetailRows::Text(TRowKey Row, int Column) const {
  const int i = IndexOfKey(Row);
  if (Column == 0) return std::to_string(i + 1);
  return FList == dlVariants ? FPresenter.Variant(i) : FPresenter.Part(i);
}

bool TErrorManagerDetailRows::Enabled() const { return FList == dlParts || FPresenter.VariantsEnabled(); }

std::optional<TEditControlDescr> TErrorManagerDetailRows::Editor(TRowKey Row, int Column) const {
  // Without a focused row there is nothing to write to, so no editor is offered; for variants the
  // same holds on a child row.
  if (Column != 1 || !Enabled() || !FPresenter.FocusedRow()) return std::nullopt;
  TEditControlDescr d;
  d.Kind = TEditControlDescr::ecButtonedEdit;
  d.Text = Text(Row, 1);
  FPresenter.LongTextButton(d, FList == dlVariants ? TErrorManagerPresenter::ltVariants
                                                   : TErrorManagerPresenter::ltParts,
                            Row, 1);
  return d;
}

bool TErrorManagerDetailRows::SetText(TRowKey Row, int Column, const std::string& Text) {
  if (Column != 1) return false;
  const int i = IndexOfKey(Row);
  const bool ok = FList == dlVariants ? FPresenter.SetVariant(i, Text) : FPresenter.SetPart(i, Text);
  // Sent after a refusal too, so that the view drops the rejected input and shows the kept text.
  NotifyChanged(Row, 1, 1);
  return ok;
}

void TErrorManagerDetailRows::Refill() {
  // The row count stays the same when the presenter's focus moves, but the texts belong to another
  // message, so the view must be made to read them again.
  NotifyBeginReset();
  NotifyEndReset();
}

}  // namespace zavek
