// The global settings record and recent-files list.

#include "options.h"

tOptions Options;
std::array<std::string, kRecentFileSlots> RecentFiles;
