// The Identify scan as rows of text, port by port.

#include "identify/cidentify_controller.h"

#include "device/identify_scan.h"

namespace {

const char* YesNo(bool b) { return b ? "Yes" : "No"; }

CIdentifyRowText RowText(const IdentifyRow& row, std::string port)
{
    return CIdentifyRowText{port.empty() ? row.port : std::move(port), row.deviceType, row.version,
                            YesNo(row.loopback), YesNo(row.echo), YesNo(row.gotStatus)};
}

}  // namespace

CIdentifyController::CIdentifyController(PortSource port, SettingsSource settings, Describe describe)
    : port_(std::move(port)), settings_(std::move(settings)), describe_(std::move(describe))
{
}

void CIdentifyController::Refresh(CIdentifyView& view)
{
    view.ScanStarted();
    // The view hears the end of the scan even when a probe fails in a way
    // the link does not turn into a row (an allocation failure).
    struct Ender {
        CIdentifyView& view;
        ~Ender() { view.ScanEnded(); }
    } ender{view};

    CommPort* port = port_ ? port_() : nullptr;
    if (!port)
        return;
    const DeviceLinkSettings settings = settings_ ? settings_() : DeviceLinkSettings();
    // One port at a time, so that each row is drawn before the next probe
    // starts; every probe resets the link's results first, so this finds
    // what one link going through the whole list finds.
    for (int number : settings.knownPorts) {
        for (const IdentifyRow& row : IdentifyScan(*port, {number}, settings, *clock_))
            view.RowFound(RowText(row, describe_ ? describe_(number) : std::string()));
    }
}
