// The chart library's entry points, which the IDE looks up by name when it loads the library.

#include <QtGlobal>

#include "charts/view/tchart_view.h"

extern "C" {

Q_DECL_EXPORT int corvane_chart_panel_version() { return TChartPanel::kInterfaceVersion; }

Q_DECL_EXPORT TChartPanel* corvane_make_chart_panel(QWidget* parent) { return new TChartView(parent); }

}
