#pragma once
// The contract with the file viewer plug-in ("liblantern.so" beside the
// program, and beside the statistics plug-in that opens protocol parts in
// it): three C entries bound by name. The rules of StatOperations.h hold
// here too: fixed-width integers, UTF-8 texts and opaque window handles (a
// QWidget* held in a uintptr_t) cross; nothing is allocated on one side and
// freed on the other, and no exception leaves an entry.
//
// The viewer gets a list of "KEY" 0x1D "value" texts; the key is exactly the
// text before the first 0x1D, and an entry without 0x1D is a file name:
//
//   "FILENAME" a file to open, "CFGNAME" the CFG of the shown data, "STRING"
//   a text line, "FINSSTR" a text to find at once, "FINFLD" a field to find.
#include <cstdint>

namespace zavek::lantern {

inline constexpr char kViewerKeySeparator = '\x1D';

// Shows the listed files, one page each, and returns when the user has
// closed the viewer: 0 when it was shown; any other value when it was not
// (the viewer has shown why over the owner, or the host has no GUI
// application). ownerWindow is the host's QWidget*, or 0; it is never a
// native window id. params holds count UTF-8 texts;
// pageCode is the expected code page (enumPageCode, pcUNKNOWN: no check and
// no file information).
using TViewerShowFiles = int32_t (*)(uintptr_t appWindow, uintptr_t ownerWindow, const char* const* params,
                                     int32_t count, int32_t pageCode);
// Frees the viewer window if there is one.
using TViewerFreeForm = void (*)();
// Makes the viewer window when there is none (on the monitor of the owner)
// and answers it; 0 without the host's GUI application.
using TViewerGetHandleWindow = uintptr_t (*)(uintptr_t ownerWindow);

}  // namespace zavek::lantern
