#pragma once
// The application object's progress, as the main window shows it, for work
// on other threads.
//
// The extractions of the program-wide archive manager (a session's archive
// members, the carrier layout's) in the application object's progress, as
// the main window shows it. Each begin, step and end is posted to the main
// queue, never waited for: the extracting thread holds the archive lock,
// which the main thread may be waiting for. Steps that pile up while one is
// on its way are shown as the latest; amounts past 32 bits are shown in
// thousands. Nothing is shown without a main queue or application object.
//
//   archives.SetExtractProgress(ApplicationExtractProgress(&MainThreadQueue, &ApplicationInitInstance));
#include <functional>

#include <memory>

#include "archive/ArchiveManager.h"
#include "integrity/HashSeams.h"

namespace zavek {

class TMDApplicationInit;

TExtractProgress ApplicationExtractProgress(std::function<TMessageQueue*()> Main,
                                            std::function<TMDApplicationInit*()> App);

// A hash run without the physical-integrity window ("Расчёт хэш-функции  "
// and a step a file), posted the same way; it must outlive the run.
std::shared_ptr<IHashProgress> ApplicationHashProgress(std::function<TMessageQueue*()> Main,
                                                       std::function<TMDApplicationInit*()> App);

}  // namespace zavek
