#pragma once
#include <string>

namespace zavek {

class TMDEFileInfo;
class TMDEOperation;

// The header values of a data file as variables of the operation's first
// data set (and of its instance): every dictionary key of the header that
// lies under the file setting's header block b gives "$<b>_<rest of the
// path>". Variables the expressions take from the header start each file
// without a value. The result lists those the file's header lacks (UTF-8,
// ", " between them), for TBlockStartRecords::HeaderVars.
std::string PrepareHeaderVARS(TMDEOperation& Operation, TMDEFileInfo& File);

}  // namespace zavek
