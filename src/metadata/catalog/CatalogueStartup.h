#pragma once
// The start-up of the metadata catalogues, in the order the program needs
// them: the section table checks itself, then the attribute catalogue is
// built and checked (before the structure-version history is built on it).
// A failure raises EProgramStop (SelfCheck.h). The reserved-message
// catalogue starts later, through InitReservedErrors, once the run
// parameters are set up.

namespace zavek {

void InitMetadataCatalogues();

}  // namespace zavek
