#pragma once
// The IDE's start-up and shutdown: single instance, windows in their order, settings, command line, loop.

// Runs the IDE and returns the process exit code. Environment for tools and
// tests: CORVANE_INSTANCE_NAME (the single-instance name),
// CORVANE_SETTINGS_FILE (an INI file in place of the per-user settings),
// CORVANE_IDE_QUIT_AFTER_SHOW=1 (print the time to the first painted window and
// the peak memory, then quit; with CORVANE_IDE_GRAB=file.png the window is
// saved as a picture first).
int RunIde(int argc, char** argv);
