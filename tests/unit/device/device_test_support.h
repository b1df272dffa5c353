#pragma once
// Shared fixture of the device-link tests: a fake line, a link on it, recorded status lines and clean options.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/eerror.h"
#include "app/options.h"
#include "app/status.h"
#include "device/tsxcomm.h"
#include "fake_port.h"

// Keeps every status line.
class RecordingSink : public StatusSink {
public:
    void AppendStatusLine(const std::string& text, std::unique_ptr<TLinInfo> info) override
    {
        lines.push_back(text);
        infos.push_back(std::move(info));
    }
    bool Has(const std::string& part) const
    {
        for (auto& l : lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> lines;
    std::vector<std::unique_ptr<TLinInfo>> infos;
};

class DeviceTest : public ::testing::Test {
protected:
    DeviceTest() : port(clock), comm(port, clock)
    {
        Options = tOptions();
        previous_ = SetStatusSink(&sink);
        port.SelectPort(1);
        port.Open();
    }
    ~DeviceTest() override
    {
        SetStatusSink(previous_);
        Options = tOptions();
    }

    // Runs f and returns the IDE number it raised, or 0.
    template <class F>
    int ErrorOf(F f)
    {
        try {
            f();
        } catch (const EError& e) {
            return e.Number();
        }
        return 0;
    }

    FakeClock clock;
    FakePort port;
    TSXComm comm;
    RecordingSink sink;

private:
    StatusSink* previous_ = nullptr;
};

using Bytes = std::vector<uint8_t>;

// The wire form of a reply packet with the given payload (checksum appended when asked).
inline Bytes ReplyPacket(Bytes payload, bool addChecksum = true)
{
    if (addChecksum)
        payload.push_back(TSXComm::PacketChecksum(payload.data(), payload.size()));
    Bytes wire{kComFlag};
    for (uint8_t b : payload) {
        if (b == kComFlag || b == kComEscape) {
            wire.push_back(kComEscape);
            wire.push_back(b ^ 0x20);
        } else {
            wire.push_back(b);
        }
    }
    wire.push_back(kComFlag);
    return wire;
}
