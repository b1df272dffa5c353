// Loading the chart library at the first chart, and making chart views through it.

#include "charts/chart_library.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

#include "app/eerror.h"
#include "charts/tchart_panel.h"

namespace {

QString& ChosenFolder()
{
    static QString folder;
    return folder;
}

// Set once the library is loaded and its entry points check out; the library stays loaded.
MakeChartPanelFunction& Maker()
{
    static MakeChartPanelFunction maker = nullptr;
    return maker;
}

MakeChartPanelFunction LoadMaker()
{
    const QString folder = ChosenFolder().isEmpty() ? QCoreApplication::applicationDirPath() : ChosenFolder();
    QLibrary library(QDir(folder).filePath(QLatin1String(kChartLibraryName)));
    if (!library.load())
        throw EError(ecIDE, 64, library.errorString().toStdString());
    const auto version = reinterpret_cast<ChartPanelVersionFunction>(library.resolve(kChartPanelVersionSymbol));
    const auto make = reinterpret_cast<MakeChartPanelFunction>(library.resolve(kMakeChartPanelSymbol));
    if (!version || !make || version() != TChartPanel::kInterfaceVersion) {
        const QString file = QDir::toNativeSeparators(library.fileName());
        library.unload();
        throw EError(ecIDE, 64, (file + QLatin1String(": built for another version of the IDE")).toStdString());
    }
    return make;
}

}  // namespace

TChartPanel* MakeChartPanel(QWidget* parent)
{
    if (!Maker())
        Maker() = LoadMaker();
    return Maker()(parent);
}

void SetChartLibraryFolder(const QString& folder) { ChosenFolder() = folder; }

bool ChartLibraryLoaded() { return Maker() != nullptr; }
