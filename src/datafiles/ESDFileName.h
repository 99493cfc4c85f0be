#pragma once
// What the name of an electronic-document data file tells before its parts
// are checked: the edition of the name, which later editions mark by an
// eighth word (the code page of the file).
#include <cstdint>
#include <string_view>

namespace zavek {

// 2 when the name, without its folder ("\" or "/"), has exactly 8 words
// separated by "_" (runs of "_" count as one separator, the extension stays
// in the last word), else 1.
int32_t ESDFileNameKind(std::string_view FileName);

// Whether the name, without its folder, is one of the document kind whose
// XML header is dcm/RSHEADER (letters, "_", four digits twice, the F, L and C
// dates, a four-digit number, a last word and "xml"; letter case ignored).
bool IsRSHeaderFileName(std::string_view FileName);

}  // namespace zavek
