#pragma once

namespace zavek {

class TMDEDataSetKO;
class TMDEOperation;
class TMDOFileSetting;

// The operation's main external data set, its first: the one whose files a
// run reads block by block. An operation without one is refused.
TMDEDataSetKO& MainKO(TMDEOperation& op);

// The file setting the external data set's files follow; none for a set
// without a description.
const TMDOFileSetting* FileSettingOf(const TMDEDataSetKO& ko);

}  // namespace zavek
