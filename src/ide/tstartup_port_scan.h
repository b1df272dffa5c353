#pragma once
// TStartupPortScan: every start numbers the serial devices present, at the latest once the first window is out.

#include <atomic>
#include <memory>

#include "platform/port_map.h"

class PortList;
class TEditorForm;

// A device seen for the first time gets its port number when the ports are
// listed. The settings' load lists them only when it works out the default
// port list (a first start); otherwise this lists them once the window has
// painted, so the start does not wait for the system's enumeration and a new
// device is numbered at every start as before.
class TStartupPortScan {
public:
    explicit TStartupPortScan(PortMap::Enumerator enumerate);

    // The enumerator to give the port map: the one given, noting each use.
    PortMap::Enumerator Enumerator() const;
    // When form is first shown: lists the ports through list unless they were listed by then.
    void ListOnceShown(TEditorForm& form, PortList& list) const;

private:
    PortMap::Enumerator enumerate_;
    std::shared_ptr<std::atomic<bool>> listed_ = std::make_shared<std::atomic<bool>>(false);
};
