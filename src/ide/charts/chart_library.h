#pragma once
// The chart library (Qt Charts and the OpenGL libraries under it), loaded the first time a window makes a chart.

#include <QString>

class QWidget;
class TChartPanel;

// The library's base name; QLibrary adds the platform's prefix and suffix.
inline constexpr const char* kChartLibraryName = "corvane_charts";

// A new chart view, a child of parent. The first call loads the library from
// its folder; IDE 64 (EError) when it cannot be loaded or is not the one this
// IDE was built with. A failed load is tried again on the next call.
TChartPanel* MakeChartPanel(QWidget* parent);

// The folder the library is loaded from: the executable's folder unless set
// (an empty text sets it back). For programs that are not in that folder,
// such as tests.
void SetChartLibraryFolder(const QString& folder);

// Whether the library is loaded into this process by now.
bool ChartLibraryLoaded();
