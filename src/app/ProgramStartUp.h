#pragma once
// The start-up of the program, in the order the program needs its parts:
// the built-in catalogues check themselves, the format settings are set, the
// buffer library and the value-format library are bound, and the
// reserved-message catalogue is loaded from "Errors.info" or rebuilt.

namespace zavek {

// False when a step failed; its message has been shown and logged and the
// program must not go on. A failed self-check of a catalogue raises
// EProgramStop, which the entry point shows and turns into the exit status.
bool ProgramStartUp();
// Unloads what ProgramStartUp loaded.
void ProgramShutDown();

}  // namespace zavek
