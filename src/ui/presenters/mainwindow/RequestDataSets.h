#pragma once
// The request data sets of the linking page: a virtual data set that stands
// for an information request. "Добавить" makes one, "Сделать копию" copies
// one with its request, both shown in the request dialog first (anything
// but OK there leaves the project as it was); "Удалить" takes one out with
// its file links and its link.
#include <functional>
#include <string>

namespace zavek {

class TMDDatasetBase;
class TMDDatasetURL;
class TMDItemInstance;
class TMDProject;

// The copy: the next free virtual name, the source's caption with
// " - копия", its version and kind, the request's number, dates and file
// path (its name and identifier the new name with "_RI"); then Dialog on
// its instance (1: OK) and, after OK, a virtual link with its two
// references. The new data set, or none after a cancel.
TMDDatasetBase* DuplicateRequestDataSet(TMDProject& Project, const TMDDatasetBase& Source,
                                        const std::function<int(TMDItemInstance&)>& Dialog);


// A new request: the next free virtual name, the version of decision making,
// a data set of unknown structure, its request named after it with "_RI";
// then Dialog as for the copy. The new data set, or none after a cancel.
TMDDatasetBase* AddRequestDataSet(TMDProject& Project, const std::function<int(TMDItemInstance&)>& Dialog);

// The data set a request reference names; none when the project has none.
TMDDatasetBase* RequestDataSetOf(const TMDProject& Project, const TMDDatasetURL& Reference);

// After "Да" to "Удалить набор данных \"<caption>\"?": the reference's file
// links, its link and the data set go. False when the user said no or the
// reference names no data set.
bool DeleteRequestDataSet(TMDProject& Project, TMDDatasetURL& Reference,
                          const std::function<bool(const std::string& Question)>& Confirm);

}  // namespace zavek
