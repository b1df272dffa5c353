// corvane-ide: the IDE's entry; everything else lives in the corvane_ide library.
#include "ide_app.h"

int main(int argc, char** argv) { return RunIde(argc, argv); }
