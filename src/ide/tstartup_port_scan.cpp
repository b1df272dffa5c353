// The port listing of every start, after the first paint unless the settings' load needed it.

#include "tstartup_port_scan.h"

#include "app/port_list.h"
#include "teditor_form.h"

TStartupPortScan::TStartupPortScan(PortMap::Enumerator enumerate) : enumerate_(std::move(enumerate)) {}

PortMap::Enumerator TStartupPortScan::Enumerator() const
{
    return [enumerate = enumerate_, listed = listed_] {
        listed->store(true);
        return enumerate ? enumerate() : std::vector<PortEntry>{};
    };
}

void TStartupPortScan::ListOnceShown(TEditorForm& form, PortList& list) const
{
    QObject::connect(&form, &TEditorForm::FirstShown, &form, [listed = listed_, &list] {
        if (!listed->load())
            list.ListPorts();
    });
}
