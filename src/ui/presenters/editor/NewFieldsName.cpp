/*
 * Proposes an unused identifier and name for a copied data set and keeps asking until the
 * confirmed pair clashes with no row. The presenter holds the pair twice, as the edits' texts and
 * as the accepted fields, and only a confirmed dialog copies the first into the second. Both
 * workflows then test the accepted fields against the rows and show the dialog again on a clash.
 * MainChangeName searches for a free pair before the first showing, while RunCopy shows what an
 * earlier InitParams put into the edits.
 */
#include "ui/presenters/editor/NewFieldsName.h"

#include <charconv>

#include "platform/AsciiCase.h"
#include "ui/presenters/designer/DesignerShared.h"

namespace zavek {

namespace {

constexpr std::string_view kCopyMark = "_COPY";
constexpr std::string_view kCopyNameMark = " (КОПИЯ";

// The integer at the start of the text (optional sign, digits up to the
// first non-digit), -1 when there is none.
long long CopyLeadingNumberOr(std::string_view text, long long fallback) {
  long long n = 0;
  const char* first = text.data();
  // from_chars accepts a minus but no plus, so a leading plus is stepped over first.
  if (!text.empty() && text[0] == '+') ++first;
  const auto [end, ec] = std::from_chars(first, text.data() + text.size(), n);
  // Empty text, a missing number and one too large for long long all give the fallback. Text after
  // the digits is ignored, so "12)" gives 12 and the callers compare the whole tail themselves.
  return ec == std::errc() && end != first ? n : fallback;
}

bool CopyIdentEndsWith(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

int CountNameDuplicates(const std::vector<TDataSetNames>& Rows, const std::string& Ident, const std::string& Name) {
  for (const TDataSetNames& row : Rows) {
    // A row with both gives 1 + 2 = 3. When two rows each hold one half, just the earlier one is
    // reported, so callers must test again after changing that half.
    const int count = (row.Ident == Ident ? 1 : 0) + (row.Caption == Name ? 2 : 0);
    if (count != 0) return count;
  }
  return 0;
}

std::string NextCopyIdent(const std::string& Ident) {
  const size_t at = Ident.rfind(kCopyMark);
  if (at == std::string::npos) return Ident + std::string(kCopyMark);
  const size_t p = at + kCopyMark.size();
  if (p == Ident.size()) return Ident + "2";
  const std::string tail = Ident.substr(p);
  const long long n = CopyLeadingNumberOr(tail, -1);
  // The tail is counted on only if it prints back exactly as its number: X_COPY9 becomes X_COPY10,
  // but X_COPY07 gets a fresh mark and becomes X_COPY07_COPY.
  if (n == -1 || tail != std::to_string(n)) return Ident + std::string(kCopyMark);
  return Ident.substr(0, p) + std::to_string(n + 1);
}

std::string NextCopyName(const std::string& Name) {
  const size_t at = Name.rfind(kCopyNameMark);
  if (at == std::string::npos) return Name + std::string(kCopyNameMark) + ")";
  const size_t p = at + kCopyNameMark.size();
  const std::string tail = Name.substr(p);
  if (tail == ")") return Name.substr(0, p) + "2)";
  const long long n = CopyLeadingNumberOr(tail, -1);
  // The closing bracket is part of the comparison: N (КОПИЯ2) becomes N (КОПИЯ3), while any text
  // after the bracket leads to a whole new mark at the end.
  if (n == -1 || tail != std::to_string(n) + ")") return Name + std::string(kCopyNameMark) + ")";
  return Name.substr(0, p) + std::to_string(n + 1) + ")";
}

std::string CopySuffixIdent(const std::string& Ident, int TargetKind) {
  if (TargetKind == 1) {
    // The length test leaves at least one character: A_PL becomes A, while a bare _PL is returned
    // as it is instead of turning empty.
    if (Ident.size() >= 4 && (CopyIdentEndsWith(Ident, "_PL") || CopyIdentEndsWith(Ident, "_KO"))) return Ident.substr(0, Ident.size() - 3);
    if (Ident == "_PL" || Ident == "_KO") return Ident;
    return Ident + "_TORV";
  }
  if (TargetKind == 2) {
    if (Ident.size() >= 6 && CopyIdentEndsWith(Ident, "_TORV")) return Ident.substr(0, Ident.size() - 5);
    if (Ident == "_TORV") return Ident;
    return Ident + "_PL";
  }
  return Ident;
}

void TNewFieldsNamePresenter::SetErrorLook(int Count) {
  FCountErrors = Count;
  if (Count > 0) {
    FFormCaption = kErrorCaption;
    FHeading = kTakenHeading;
    FGroupCaption = kOtherGroup;
  } else {
    // The heading is not touched in this branch; InitParams or SetCaption supplies it.
    FFormCaption = kInfoCaption;
    FGroupCaption = kNewGroup;
  }
  FIdentRed = Count == 1 || Count == 3;
  FNameRed = Count == 2 || Count == 3;
}

void TNewFieldsNamePresenter::InitParams(int CountErrors, int TargetKind, const std::string& Ident,
                                         const std::string& Name) {
  FFieldIdent = Ident;
  FFieldName = Name;
  FTargetKind = TargetKind;
  SetErrorLook(CountErrors);
  if (CountErrors <= 0) FHeading = TargetKind == 1 ? kCopyToZNDHeading : kCopyToVNDHeading;
  // Only a first proposal gets the suffix. RunCopy comes back here with a positive count, and the
  // identifier the user typed must then stay as it is.
  if (CountErrors == 0) FFieldIdent = CopySuffixIdent(Ident, TargetKind);
  FIdentText = FFieldIdent;
  FNameText = FFieldName;
}

void TNewFieldsNamePresenter::SetIdentText(const std::string& Text) {
  // Compared before the assignment, since afterwards the texts would always be equal. Setting the
  // same text again keeps the error colour.
  if (Text != FIdentText) FIdentRed = false;
  FIdentText = Text;
}

void TNewFieldsNamePresenter::SetNameText(const std::string& Text) {
  if (Text != FNameText) FNameRed = false;
  FNameText = Text;
}

bool TNewFieldsNamePresenter::TypeIdentKey(const std::string& Key, bool AllSelected) {
  // With everything selected the key replaces the text, so it is filtered as a first character.
  const bool atStart = FIdentText.empty() || AllSelected;
  const std::optional<std::string> c = FilterIdentifierKey(Key, atStart);
  if (!c) return false;
  SetIdentText(AllSelected ? *c : FIdentText + *c);
  return true;
}

bool TNewFieldsNamePresenter::ShowOnce() {
  // With no show function the dialog counts as cancelled, and a cancel leaves the accepted fields
  // as they were.
  if (!FShow || !FShow(*this)) return false;
  FFieldIdent = FIdentText;
  FFieldName = FNameText;
  return true;
}

bool TNewFieldsNamePresenter::MainChangeName(const std::string& Ident, const std::string& Name,
                                            const std::vector<TDataSetNames>& Rows) {
  FCountErrors = 0;
  FFieldIdent = Ident;
  FFieldName = Name;
  int count = CountNameDuplicates(Rows, FFieldIdent, FFieldName);
  // The source is a row of the list, so at least one suffix is added.
  while (count != 0) {
    // Only the clashing half moves on. With rows X/N and X_COPY/M, the pair X/N first becomes
    // X_COPY/N (КОПИЯ), then just the identifier clashes and becomes X_COPY2.
    if (count == 1 || count == 3) FFieldIdent = NextCopyIdent(FFieldIdent);
    if (count == 2 || count == 3) FFieldName = NextCopyName(FFieldName);
    count = CountNameDuplicates(Rows, FFieldIdent, FFieldName);
  }
  // ShowOnce reads the edits back, so the proposal has to be in them before the dialog opens.
  FIdentText = FFieldIdent;
  FNameText = FFieldName;
  if (!ShowOnce()) return false;
  for (count = CountNameDuplicates(Rows, FFieldIdent, FFieldName); count != 0;
       count = CountNameDuplicates(Rows, FFieldIdent, FFieldName)) {
    SetErrorLook(count);
    if (!ShowOnce()) return false;
  }
  return true;
}

bool TNewFieldsNamePresenter::RunCopy(const std::vector<TDataSetNames>& TargetRows) {
  if (!ShowOnce()) return false;
  for (int count = CountNameDuplicates(TargetRows, FFieldIdent, FFieldName); count != 0;
       count = CountNameDuplicates(TargetRows, FFieldIdent, FFieldName)) {
    InitParams(count, FTargetKind, FFieldIdent, FFieldName);
    if (!ShowOnce()) return false;
  }
  return true;
}

}  // namespace zavek
