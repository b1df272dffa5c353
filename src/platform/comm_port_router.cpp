// Routing of port numbers to the virtual module or the hardware port, through the port list.

#include "comm_port_router.h"

#include "app/port_list.h"
#include "device/remote_port_location.h"
#include "rfc2217_port.h"
#include "serial_port_posix.h"

CommPortRouter::CommPortRouter(Factory makeVirtual, Factory makeSerial, Factory makeRemote)
    : makeVirtual_(std::move(makeVirtual)), makeSerial_(std::move(makeSerial)), makeRemote_(std::move(makeRemote))
{
    // Only the serial and remote factories get a default. An empty makeVirtual_ stays empty, and
    // VirtualBackend then returns null.
    if (!makeSerial_)
        makeSerial_ = [] { return std::make_unique<SerialPortPosix>(); };
    if (!makeRemote_)
        makeRemote_ = [] { return std::make_unique<Rfc2217Port>(); };
}

CommPortRouter::~CommPortRouter() { Close(); }

CommPort* CommPortRouter::VirtualBackend()
{
    // The check and the making share one lock, so two threads asking at the same time get the same
    // port instead of building two.
    std::lock_guard<std::mutex> lock(virtualMutex_);
    if (!virtual_ && makeVirtual_)
        virtual_ = makeVirtual_();
    return virtual_.get();
}

void CommPortRouter::SelectPort(int number)
{
    number_ = number;
    CommPort* next = nullptr;
    const std::string location = PortLocation(number);
    hardware_ = location != kVirtualPortLocation;
    if (location == kVirtualPortLocation) {
        next = VirtualBackend();
    } else if (RemotePortLocation::IsRemote(location)) {
        if (!remote_)
            remote_ = makeRemote_();
        next = remote_.get();
    } else {
        if (!serial_)
            serial_ = makeSerial_();
        next = serial_.get();
    }
    // Numbers of the same kind share one back end. Going from one serial device to another leaves
    // next equal to active_, so nothing is closed or attached here and the back end only hears the
    // new number below.
    if (next != active_) {
        if (active_) {
            // Detached before closing, so the back end being left no longer holds the handler
            // while it shuts down.
            active_->DetachChunkHandler();
            active_->Close();
        }
        active_ = next;
        // handler_ outlives a switch of ports: a handler attached before any port was selected, or
        // while another back end was active, reaches the new one here.
        if (active_ && handler_)
            active_->AttachChunkHandler(handler_);
    }
    if (active_)
        active_->SelectPort(number);
}

bool CommPortRouter::Open()
{
    if (!active_) {
        error_ = number_ == kVirtualPortNumber ? "the virtual module is not built in" : "no port selected";
        return false;
    }
    return active_->Open();
}

bool CommPortRouter::OpenForSearch()
{
    // Without a back end, Open is called for its failure path, which sets the text that ErrorText
    // returns and answers false.
    if (!active_)
        return Open();
    return active_->OpenForSearch();
}

void CommPortRouter::Close()
{
    if (active_)
        active_->Close();
}

bool CommPortRouter::IsOpen() const { return active_ && active_->IsOpen(); }

std::string CommPortRouter::ErrorText() const
{
    if (!active_)
        return error_;
    // A serial device's error names the device the port number leads to.
    std::string why = active_->ErrorText();
    // The virtual module has no device path to name, so its error text goes out without a prefix.
    std::string location = number_ == kVirtualPortNumber ? std::string() : PortLocation(number_);
    // The prefix is added once at most: with location "/dev/ttyUSB0" the text "busy" becomes
    // "/dev/ttyUSB0: busy", while a text that already begins with the path is returned as it is.
    // An empty text stays empty, so it still means no error text.
    if (location.empty() || why.empty() || why.compare(0, location.size(), location) == 0)
        return why;
    return location + ": " + why;
}

int CommPortRouter::LastErrorCode() const { return active_ ? active_->LastErrorCode() : 0; }

size_t CommPortRouter::Write(const uint8_t* data, size_t size) { return active_ ? active_->Write(data, size) : 0; }

size_t CommPortRouter::BytesWaiting() { return active_ ? active_->BytesWaiting() : 0; }

bool CommPortRouter::ReadByte(uint8_t& byte) { return active_ && active_->ReadByte(byte); }

bool CommPortRouter::WaitForData(int timeoutMs) { return active_ && active_->WaitForData(timeoutMs); }

void CommPortRouter::SetDTR(bool on)
{
    if (active_)
        active_->SetDTR(on);
}

void CommPortRouter::SetRTS(bool on)
{
    if (active_)
        active_->SetRTS(on);
}

bool CommPortRouter::DSR() { return active_ && active_->DSR(); }

bool CommPortRouter::LineLost() { return active_ && active_->LineLost(); }

void CommPortRouter::AttachChunkHandler(ChunkHandler handler)
{
    handler_ = std::move(handler);
    if (active_)
        active_->AttachChunkHandler(handler_);
}

void CommPortRouter::DetachChunkHandler()
{
    // The kept copy must go too, or the next SelectPort that changes the back end would attach the
    // handler again.
    handler_ = nullptr;
    if (active_)
        active_->DetachChunkHandler();
}

void CommPortRouter::PollEvents()
{
    if (active_)
        active_->PollEvents();
}
