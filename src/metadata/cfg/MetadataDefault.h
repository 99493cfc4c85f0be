#pragma once
// The key "-MDEF": the working metadata file "Metadata/Metadata.cfg" of the
// program folder prepared from the default one, "Metadata/Default.cfg". Without
// a version, or with one whose structure version is the newest, the default
// file is copied as it stands; with an older program version it is read and
// written again in the structure version valid for that program, so that the
// older program can use it. A "Default.cfg" that an installation put into the
// program folder first replaces the default file.
//
// Every target is replaced through a temporary sibling: a failed preparation
// leaves the file that was there.
#include <string>

#include "metadata/cfg/MDIHist.h"
#include "services/AppParams.h"

namespace zavek {

// The three files, for a program folder with a trailing "/".
std::string NewDefaultMetadataPath(const std::string& programFolder);
std::string DefaultMetadataPath(const std::string& programFolder);
std::string WorkingMetadataPath(const std::string& programFolder);

// Prepares the working file, read for the run parameters given, when
// metadataDef is set (the key was given) and answers whether it stays set: a
// version that names no structure version, or one closed for saving, clears
// it. Never raises: a failure is written to
// the program log as the developer block with the text of MER_00006 and the
// cause, and "Ошибка подготовки метаданных по умолчанию." is shown.
bool PrepareMetadataDefault(const TAppParams& params, bool metadataDef, const std::string& metadataVer,
                            const std::string& programFolder);

// The steps, each raising its own wrapped failure.
void MoveMetadataDefaultFile(const std::string& programFolder);
void CopyMetadataDefault(const std::string& programFolder, const std::string& target);
void SaveMetadataDefaultByVersion(const TAppParams& params, const std::string& programFolder, const std::string& target,
                                  PMDIStructVer version);

}  // namespace zavek
