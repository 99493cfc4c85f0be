#pragma once
// The two ways the load model reads its "name=value;name=value" strings.
//
// The lenient way (the connection string's parts, the macro expansion): ";"
// ends an item, and so does any blank or control character; blanks and
// control characters between items are dropped, a ";" at the very end adds
// an empty item, and an item that begins with a double quote runs to the
// closing quote (a doubled quote inside stands for one) and keeps its
// blanks. So "Server=my host" reads as the two items "Server=my" and "host",
// while "\"Server=my host\"" stays one item.
//
// The plain way (the connection handed to the driver): split at ";" only,
// each item trimmed, empty items left out.
#include <string>
#include <string_view>
#include <vector>

namespace zavek {

std::vector<std::string> SplitLenient(std::string_view text, char delimiter = ';');
// An item as the lenient split reads it back whole: in double quotes, with
// each quote inside doubled, when it holds a blank, a control character or
// the delimiter or begins with a quote; as it stands otherwise.
std::string QuoteLenientItem(std::string_view item, char delimiter = ';');
std::vector<std::string> SplitPlain(std::string_view text, char delimiter = ';');

// The name of an item: the text before its first "=" (empty without one).
std::string_view ItemName(std::string_view item);
// The value of an item: the text after its first "=" (empty without one).
std::string_view ItemValue(std::string_view item);
// The value of the first item whose name equals the name, ASCII case
// ignored; empty when there is none.
std::string ValueOfName(const std::vector<std::string>& items, std::string_view name);

}  // namespace zavek
