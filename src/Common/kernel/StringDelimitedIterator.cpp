/*
 * Cuts a text into a stored item list and hands it out behind a shared interface; the index starts
 * before the first item, so MoveNext must return true before Current is read.
 */
#include "Common/kernel/StringDelimitedIterator.h"

#include <algorithm>

namespace zavek {

TStringDelimitedIterator::TStringDelimitedIterator(std::string_view source, std::string_view delim,
                                                   TStringDelimitedIteratorModeSet modes, TConvertStrKindSet kinds)
    : FStrSrc(source), FStrDlm(delim), FModes(modes), FCSFilter(kinds) {
  // When the split is skipped, FStrArr stays empty and the first MoveNext returns false.
  if (!(FStrSrc.empty() && FModes.Contains(sdiNoStrNoItems)))
    SplitEscapedA(FStrSrc, FStrDlm, FStrArr, FModes.Contains(sdiEkranOn), FCSFilter);
  if (FModes.Contains(sdiSkeepEmpty)) std::erase_if(FStrArr, [](const std::string& s) { return s.empty(); });
  // Counted after the removal, so positions have no gaps: of the items "a", "" and "b", the kept
  // "b" has Position 2.
  FCount = static_cast<int>(FStrArr.size());
}

std::shared_ptr<IStringDelimitedIterator> NewStringDelimitedIterator(std::string_view source, std::string_view delim,
                                                                     TStringDelimitedIteratorModeSet modes,
                                                                     TConvertStrKindSet kinds) {
  return std::make_shared<TStringDelimitedIterator>(source, delim, modes, kinds);
}

}  // namespace zavek
