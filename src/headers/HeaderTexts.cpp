/*
 * Supplies the wording of reserved messages and two small text helpers for the header readers. The
 * text lookups prefer the loaded catalogue entry and fall back on the built-in tables when that
 * entry is not loaded. A built-in text that is absent, or an index out of range, gives an empty
 * string instead of a null pointer.
 */
#include "headers/HeaderTexts.h"

#include "metadata/catalog/ReservedErrors.h"
#include "metadata/catalog/ReservedMessages.h"
#include "platform/Cp1251.h"

namespace zavek {

namespace {

const TReservedMessageTexts* BuiltIn(TReservedErrorKind Kind) {
  for (const TReservedMessageTexts& t : ReservedMessageTextTable)
    if (t.Kind == Kind) return &t;
  return nullptr;
}

const TReservedMessageRow* BuiltInRow(TReservedErrorKind Kind) {
  for (const TReservedMessageRow& r : ReservedMessageTable)
    if (r.Kind == Kind) return &r;
  return nullptr;
}

// The test is made per kind: an entry counts as loaded once its ErrorCode is above zero, so
// catalogue and built-in texts can occur side by side.
bool Loaded(TReservedErrorKind Kind) { return ReservedErrors.Items[Kind].ErrorCode > 0; }

}  // namespace

std::string ReservedDescription(TReservedErrorKind Kind) {
  if (Loaded(Kind)) return ReservedErrors.Items[Kind].Description;
  const TReservedMessageRow* r = BuiltInRow(Kind);
  return r && r->Description ? r->Description : "";
}

std::string ReservedVariant(TReservedErrorKind Kind, int Index) {
  if (Index < 0 || Index >= ReservedVariantCount) return {};
  if (Loaded(Kind)) return ReservedErrors.Items[Kind].TextVariants[static_cast<size_t>(Index)].Text;
  const TReservedMessageTexts* t = BuiltIn(Kind);
  const char* s = t ? t->Variants[static_cast<size_t>(Index)] : nullptr;
  return s ? s : "";
}

std::string ReservedDescrPart(TReservedErrorKind Kind, int Index) {
  if (Index < 0 || Index >= ReservedDescrPartCount) return {};
  if (Loaded(Kind)) return ReservedErrors.Items[Kind].DescrParts[static_cast<size_t>(Index)].Text;
  const TReservedMessageTexts* t = BuiltIn(Kind);
  const char* s = t ? t->Parts[static_cast<size_t>(Index)] : nullptr;
  return s ? s : "";
}

std::string_view TrimBlanks(std::string_view Text) {
  const size_t first = Text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  // For "  ab " first is 2 and the last non-blank is at 3, so the length is 3 - 2 + 1 = 2.
  return Text.substr(first, Text.find_last_not_of(' ') - first + 1);
}

std::string CommaText(const std::vector<std::string>& Entries) {
  std::string out;
  for (const std::string& e : Entries) {
    if (!out.empty()) out += ',';
    if (e.find_first_of(" \"") == std::string::npos) {
      out += Cp1251ToUtf8(e);
      continue;
    }
    // Quoting works on the 8-bit bytes and the finished entry is converted once; a"b becomes
    // "a""b".
    std::string quoted = "\"";
    for (char c : e) {
      if (c == '"') quoted += '"';
      quoted += c;
    }
    quoted += '"';
    out += Cp1251ToUtf8(quoted);
  }
  return out;
}

}  // namespace zavek
