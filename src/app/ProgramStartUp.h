#pragma once
// The parts of the start-up that load and install what the program is built
// from, in the order the program needs them. First, before the run
// environment: the built-in catalogues and the CFG structure-version history
// check themselves, the format settings are set, and the buffer library and
// the value-format library are bound. Then, once the command line and the log
// are there: the reserved-message catalogue is loaded from "Errors.info" or
// rebuilt, the areas install their services into the ones below them, and
// the session logger is made.
//
// The seams (platform/Seam.h) are installed here and nowhere else, each
// once; every setter returns what it replaced, so that a test installs its
// own through TScopedInstall and gives the program's back.
//   ProgramServicesInstall:
//     rule engine          SetExpressionTranslator, SetPiCodeLoader (InstallExpressionEngine)
//     CFG reader           SetDefaultMDCreaterFactory (InstallMDCreater)
//     CFG writer           SetCfgLineProducerFactory, SetMDSaverFactory (InstallMDSaver)
//     CFG checker          SetMDCheckerFactory (InstallMDChecker)
//     analytic tables      SetTableFilesClearer (InstallTableFiles)
//     run-time operations  SetMDEOperationsFactory (InstallMDEOperations)
//     archives             SetArchExtrsManager
//     session services     TSessionServices Integrity, Facade (the program's TProjectSessionAdapters)
//     result hashes        SetMDFileHashTool
//     protocols            TSessionServices TableReport, ReportsNew; SetReportStreamFactory
//                          (InstallSessionReports)
//     batch project        SetAppProjectFactory
//     database             SetDBWriteSeam, SetStatementRunnerFactory, TSessionServices DBUpload
//   InitProgramEnvironment: the program's pipeline settings (ProgramMTE
//     renewed with ProgramMTEEnvironment).
//   RunProgram: the program's dialogs (InstallProgramDialogs: SetDialogPresenter).
//   The executable (src/main): the window program (SetWindowProgram), whose
//     GUI application installs, for a mode with windows only, the Qt dialogs
//     (InstallProgramDialogs), SetMainThreadQueue, SetWorkAnimateHook and
//     SetProgramPresenterServices.
// Not installed by the batch program (the window program and the database
// install them when they come): SetProjectMetadataFolderSource,
// SetCurrentProjectCfgPathSource, SetDatasetSectionsDialog, SetMDWaitIndicator,
// SetTableMessagesHook, SetKOFieldSynonymsEditor,
// SetProjectOperationModesSink, SetProjectApplication,
// SetReportApplication, SetScanApplication, SetAddFileWindow,
// SetTemplateMessagePump. The carriers' application is
// the layout's own for the length of a carrier session (SetCarrierApplication).
// The application object installs its database error list for its own
// lifetime (SetErrorListFromBD).
#include "session/MTEParams.h"

namespace zavek {

struct TSessionServices;

// False when a library could not be bound; its message has been shown and
// the program must not go on. A failed self-check of a catalogue or of the
// history raises EProgramStop, which the entry point shows and turns into
// the exit status.
bool ProgramLibrariesLoad();
// The reserved messages, the installed services and the session logger.
void ProgramServicesInstall();
// Unloads what the two loaded.
void ProgramShutDown();
// What the program's pipeline settings read besides the run parameters: the
// machine and the current project's own automatic-count flags.
TMTEEnvironment ProgramMTEEnvironment();
// The program's pipeline settings, which the program's runs read: start-up
// makes them over the program's parameters in the program's environment,
// and every change of those parameters makes them anew. They are the
// program's, as its parameters are, and outlive every run.
TMTESettingsSlot& ProgramMTE();
// The program's session services, which the program's runs take: start-up
// fills them (ProgramServicesInstall) and the window program adds its own
// while its windows run. Only they reach them by name; everything else takes
// the services of its run (TRunContext::Services). They start as those of a
// run of its own (SessionServicesDefaults).
TSessionServices& SessionServices();

}  // namespace zavek
