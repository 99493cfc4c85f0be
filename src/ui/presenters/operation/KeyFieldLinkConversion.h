#pragma once
// The two forms in which an operation joins its external data sets, and the
// conversions between them: key-field links (field of the main set = field
// of the auxiliary set, rows of one pair of sets and one row number forming
// one key) and index links (an index of each set, each index with one key
// expression). Both work on the operation at its position in a project the
// caller owns (the dialogs pass a temporary copy) and raise the program's
// exceptions with the nested texts the user sees.
//
//   TMDProject temp; temp.Assign(&working);
//   ConvertKeyFieldsToIndexes(temp, position);   // then the index-link dialog
#include <functional>
#include <string>
#include <vector>

namespace zavek {

class TMDDSLink;
class TMDItemIndex;
class TMDProject;

// The key-field lists of the operation's external data sets rebuilt from
// its key-field links in order: per link the auxiliary field, then the main
// one, each carrying the link's row number when it is above 0.
void ApplyKeyFields(TMDDSLink& Op);

// The key-field links become indexes "<DS>_INDEX_00n" with the key
// expression "EXPR_001" and obligatory index links; field links that read an
// indexed set are bound to its index; the key-field links and lists go.
void ConvertKeyFieldsToIndexes(TMDProject& Project, int LinkIndex);

// The index links become key-field links and key-field list entries; the
// converted indexes and links go, field links reading them are unbound.
// Failures of deleting one pair are reported through OnDeleteError and the
// conversion goes on.
void ConvertIndexesToKeyFields(TMDProject& Project, int LinkIndex,
                               const std::function<void(const std::string& Text)>& OnDeleteError = {});

// The key expression text an index joins by: its only key expression; of
// several, the first without a rule, else the first. An index without any
// raises the collection's range error.
std::string IndexKeyExpressionText(const TMDItemIndex& Index);

// The outer line added to a failure of the conversion's steps.
inline constexpr const char* kConvertFailedText = "Произошла ошибка конвертации данных.";

}  // namespace zavek
