#pragma once
// The texts of the library's result codes.
namespace zavek::vadaz {

struct TErrorText {
  int Code;
  const char* Text;  // UTF-8
};

// The table, in code order; its size.
const TErrorText* ErrorTextTable();
int ErrorTextCount();

// The UTF-8 text of a code; the text for an unknown code when the table has none.
const char* ErrorTextUtf8(int code);
// The same in windows-1251, as the library hands it out (NUL-terminated,
// valid for the life of the process).
const char* ErrorText1251(int code);

}  // namespace zavek::vadaz
