#include "app/ProgramStartUp.h"

#include "Common/strdll/StrDll.h"
#include "metadata/catalog/CatalogueStartup.h"
#include "metadata/catalog/ReservedErrors.h"
#include "metadata/cfg/MDIHist.h"
#include "metadata/cfg/MDSaver.h"
#include "parsing/buffers/BufferLibrary.h"
#include "platform/DialogPresenter.h"
#include "platform/FormatSettings.h"
#include "rules/ModelEngine.h"
#include "runtime/MDEIndex.h"
#include "runtime/TableFileManager.h"

namespace zavek {

bool ProgramStartUp() {
  InitMetadataCatalogues();
  InitMDIHist();
  SetProgramFormatSettings();
  if (!BufferLibraryLoad()) {
    ShowTaskMessage("ZAVEK.exe - Системная ошибка",
                    "Не удается продолжить выполнение кода, поскольку система не обнаружила Keelson.dll. Для "
                    "устранения этой проблемы попробуйте переустановить программу.",
                    tmkError, tbOk);
    return false;
  }
  if (!BindCoverDllAtStartup()) {
    BufferLibraryFree();
    return false;
  }
  InitReservedErrors();
  // The model compiles rules and variables through the rule engine, and the
  // facade and the comparison write CFG text through the writer.
  InstallExpressionEngine();
  InstallMDSaver();
  // A metadata load empties the pool of analytic-table files.
  InstallTableFiles();
  // External data sets build their indexes through the run-time indexes.
  InstallMDEIndexes();
  return true;
}

void ProgramShutDown() {
  UnbindCoverDll();
  BufferLibraryFree();
}

}  // namespace zavek
