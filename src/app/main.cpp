// ZAVEK's entry point: the whole life of the program is ProgramMain.
#include "app/ProgramRun.h"

int main(int argc, char** argv) { return zavek::ProgramMain(zavek::CommandLineArgs(argc, argv)); }
