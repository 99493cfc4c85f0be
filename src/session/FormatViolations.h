#pragma once
#include <cstdint>
#include <string>

namespace zavek {

class TLoggerAgent;
class TMDEOperation;
class TOperThreadBlockDescriptor;

// The significant format violation of a file whose reading failed: at level
// DM with the detail (none for the single-threaded run) and at level DV with
// the full text, both on the row the parser reached.
void RegisterFileFormatViolation(TLoggerAgent& Agent, TMDEOperation& Operation, int64_t Row,
                                 const std::string& Detail, const std::string& FullText);

// Records the reading passed over and sent to the rejected-block file: a
// delimited-text record longer than a block (the block after it begins with
// its rest), and the records the block notes as unreadable. Told by the save
// of the block, with the file's rows before it: each record is reported at
// its own number in the file, and the reading went on behind it.
void RegisterRejectedRecord(TLoggerAgent& Agent, TMDEOperation& Operation, const TOperThreadBlockDescriptor& Block,
                            int64_t RowsBefore, int64_t LinesBefore);

}  // namespace zavek
