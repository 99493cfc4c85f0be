#pragma once
// "Сделать копию" of a request data set on the linking page: a virtual data
// set that stands for an information request, copied with its request and
// shown in the request dialog. Anything but OK there leaves the project as
// it was.
#include <functional>

namespace zavek {

class TMDDatasetBase;
class TMDItemInstance;
class TMDProject;

// The copy: the next free virtual name, the source's caption with
// " - копия", its version and kind, the request's number, dates and file
// path (its name and identifier the new name with "_RI"); then Dialog on
// its instance (1: OK) and, after OK, a virtual link with its two
// references. The new data set, or none after a cancel.
TMDDatasetBase* DuplicateRequestDataSet(TMDProject& Project, const TMDDatasetBase& Source,
                                        const std::function<int(TMDItemInstance&)>& Dialog);

}  // namespace zavek
