#pragma once
// Names and literals that go into the statements of the upload. Table names
// are made from templates, macro values and the numbers that delivered file
// names carry, so every name is checked before a text is built from it: a
// name of Latin letters, digits and "_", at most 128 characters, that does
// not begin with a digit, stands in a statement as it is (the texts stay
// those the servers have always been sent); anything else is refused with
// our message and nothing runs. Values that go in as SQL string literals
// have their quotes doubled.
#include <string>
#include <string_view>

namespace zavek {

inline constexpr size_t kMaxDbNameLength = 128;

// Latin letters, digits and "_", 1 to 128 characters, no leading digit.
bool IsValidDbName(std::string_view name);

// What a checked name names, for the refusal message.
enum class TDbNameKind { Table, Column, Database };

// Raises Exception with our message when the name is not valid; returns it.
const std::string& CheckDbName(const std::string& name, TDbNameKind kind);

// The text as an SQL string literal: in single quotes, inner ones doubled.
std::string SqlQuoted(std::string_view text);
// The text with its single quotes doubled, for a place inside quotes that a
// statement text already has ('%s').
std::string SqlQuoteInner(std::string_view text);

// The text with the value of every "Password=" and "PWD=" item (any letter
// case) replaced by "***", up to the next ";", quote or line break: a text
// bound for the log, a message or the error list never shows a password.
std::string MaskPasswords(std::string_view text);

}  // namespace zavek
