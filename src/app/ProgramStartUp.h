#pragma once
// The parts of the start-up that load and install what the program is built
// from, in the order the program needs them. First, before the run
// environment: the built-in catalogues and the CFG structure-version history
// check themselves, the format settings are set, and the buffer library and
// the value-format library are bound. Then, once the command line and the log
// are there: the reserved-message catalogue is loaded from "Errors.info" or
// rebuilt, the areas install their services into the ones below them, and
// the session logger is made.

namespace zavek {

// False when a library could not be bound; its message has been shown and
// the program must not go on. A failed self-check of a catalogue or of the
// history raises EProgramStop, which the entry point shows and turns into
// the exit status.
bool ProgramLibrariesLoad();
// The reserved messages, the installed services and the session logger.
void ProgramServicesInstall();
// Unloads what the two loaded.
void ProgramShutDown();

}  // namespace zavek
