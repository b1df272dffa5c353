#pragma once
// Save Desktop and its restore: the placement of the main, debugger and terminal windows.

#include "app/window_placement.h"

class QWidget;
class SettingsStore;

// The placement of the three windows now; a window that does not exist
// (nullptr) keeps the placement the settings gave it.
TDesktopPlacement CurrentDesktopPlacement(const QWidget* main, const QWidget* debug, const QWidget* message,
                                          const TDesktopPlacement& otherwise);

// Puts each existing window where the placement says (left, top, width, height).
void ApplyDesktopPlacement(const TDesktopPlacement& placement, QWidget* main, QWidget* debug, QWidget* message);

// "Save Desktop": writes the twelve placement values; false when a write failed.
bool SaveDesktopExecute(SettingsStore& store, const QWidget* main, const QWidget* debug, const QWidget* message);
