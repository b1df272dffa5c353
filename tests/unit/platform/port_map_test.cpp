// The port map: port 1 the virtual module, stable numbers for serial devices across runs.
#include <gtest/gtest.h>

#include "app/memory_settings_store.h"
#include "app/port_list.h"
#include "platform/port_map.h"

namespace {

using Devices = std::vector<std::string>;

// Builds an enumerator over a device list owned by the test. It keeps the pointer and makes no
// copy, so a changed list is seen at the next enumeration, and the vector must outlive the map.
// Entries carry number 0 because the map does the numbering.
PortMap::Enumerator Present(const Devices* devices)
{
    return [devices] {
        std::vector<PortEntry> entries;
        for (const std::string& d : *devices)
            entries.push_back(PortEntry{0, d, "USB serial"});
        return entries;
    };
}

// Keeps the order of ListPorts, so comparisons with the result check the order as well as the
// numbers.
std::vector<std::pair<int, std::string>> Numbers(PortMap& map)
{
    std::vector<std::pair<int, std::string>> out;
    for (const PortEntry& e : map.ListPorts())
        out.emplace_back(e.number, e.location);
    return out;
}

using NumberList = std::vector<std::pair<int, std::string>>;

TEST(PortMap, PortOneIsAlwaysTheVirtualModule)
{
    Devices none;
    // A null store is allowed: the map then works without stored numbers.
    PortMap map(nullptr, Present(&none));
    EXPECT_EQ(Numbers(map), (NumberList{{1, "virtual"}}));
    EXPECT_EQ(map.PortLocation(1), "virtual");
    // Numbers that name no port, 0 included, resolve to an empty location.
    EXPECT_EQ(map.PortLocation(2), "");
    EXPECT_EQ(map.PortLocation(0), "");
}

TEST(PortMap, DevicesKeepTheirNumbersAcrossRunsAndChanges)
{
    MemorySettingsStore store;
    Devices devices{"/dev/ttyUSB0", "/dev/ttyACM0"};
    {
        // The inner scope ends this map before the next is built, so its numbers can reach the
        // next one only through the store.
        PortMap first(&store, Present(&devices));
        EXPECT_EQ(Numbers(first), (NumberList{{1, "virtual"}, {2, "/dev/ttyUSB0"}, {3, "/dev/ttyACM0"}}));
    }
    // The key is "PortMap" followed by the number, and the value is the location as text.
    EXPECT_EQ(std::get<std::string>(store.Values().at("PortMap2")), "/dev/ttyUSB0");

    // Next run: the first device is gone, the list is reported in another order, a new one appears.
    devices = {"/dev/ttyS4", "/dev/ttyACM0"};
    PortMap second(&store, Present(&devices));
    // /dev/ttyACM0 finds its stored 3 although it is now reported second. /dev/ttyS4 is new and
    // gets 4, because 2 is still held for the absent /dev/ttyUSB0. The list runs by number, not in
    // the order reported.
    EXPECT_EQ(Numbers(second), (NumberList{{1, "virtual"}, {3, "/dev/ttyACM0"}, {4, "/dev/ttyS4"}}));
    // A number stays bound to its device while it is away.
    EXPECT_EQ(second.PortLocation(2), "/dev/ttyUSB0");
    EXPECT_EQ(second.PortLocation(4), "/dev/ttyS4");

    devices = {"/dev/ttyUSB0"};
    PortMap third(&store, Present(&devices));
    // The returning device gets its 2 back, and the absent holders of 3 and 4 are not listed.
    EXPECT_EQ(Numbers(third), (NumberList{{1, "virtual"}, {2, "/dev/ttyUSB0"}}));
}

TEST(PortMap, AnUnwritableStoreStillNumbersForTheRun)
{
    MemorySettingsStore store;
    // Switched on before the map exists, so no number it assigns can be stored.
    store.FailAllWrites(true);
    Devices devices{"/dev/ttyUSB0"};
    PortMap map(&store, Present(&devices));
    EXPECT_EQ(Numbers(map), (NumberList{{1, "virtual"}, {2, "/dev/ttyUSB0"}}));
    EXPECT_EQ(map.PortLocation(2), "/dev/ttyUSB0");
    EXPECT_TRUE(store.Values().empty());
}

TEST(PortMap, StoredEntriesThatMakeNoSenseAreIgnored)
{
    MemorySettingsStore store;
    store.Set("PortMap1", std::string("/dev/ttyUSB9"));  // port 1 is never a device
    store.Set("PortMap2", std::string("virtual"));
    store.Set("PortMap3", std::string("/dev/ttyUSB0"));
    store.Set("PortMap4", std::string("/dev/ttyUSB0"));  // the same device twice
    store.Set("PortMap5", 17);                           // not a text
    Devices devices{"/dev/ttyUSB0", "/dev/ttyUSB9", "virtual"};
    PortMap map(&store, Present(&devices));
    // Only entry 3 counts: 1 is reserved, 2 names the virtual module, 4 repeats the device of 3
    // and 5 is a number. /dev/ttyUSB9 therefore has no valid entry and takes the free 2, and the
    // device reported as "virtual" gets no second line.
    EXPECT_EQ(Numbers(map), (NumberList{{1, "virtual"}, {2, "/dev/ttyUSB9"}, {3, "/dev/ttyUSB0"}}));
    EXPECT_EQ(map.PortLocation(4), "");
}

TEST(PortMap, AddedLocationsAreListedAndResolved)
{
    Devices none;
    PortMap map(nullptr, Present(&none));
    map.AddLocation("rfc2217://bench:4000", "network serial");
    // Adding a known location again creates no second entry; it keeps number 2.
    map.AddLocation("rfc2217://bench:4000");
    EXPECT_EQ(Numbers(map), (NumberList{{1, "virtual"}, {2, "rfc2217://bench:4000"}}));
    EXPECT_EQ(map.PortLocation(2), "rfc2217://bench:4000");
}

TEST(PortMap, StoredRemotePortsAreListedThoughNothingDetectsThem)
{
    MemorySettingsStore store;
    Devices none;
    {
        PortMap first(&store, Present(&none));
        EXPECT_EQ(first.AddLocation("rfc2217://bench:4000"), 2);
    }
    store.Set("PortMap3", std::string("/dev/ttyUSB0"));  // a device that is not plugged in
    PortMap next(&store, Present(&none));
    const std::vector<PortEntry> ports = next.ListPorts();
    // The remote port is listed from the store alone, while the stored /dev/ttyUSB0 stays out
    // because the enumerator does not report it.
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[1].location, "rfc2217://bench:4000");
    EXPECT_EQ(PortDisplayName(ports[1]), "COM2 \u2014 rfc2217://bench:4000, remote serial port");
}

TEST(PortMap, ServesTheProcessWideListAndTheComNames)
{
    Devices devices{"/dev/ttyUSB0", "/dev/ttyUSB1"};
    PortMap map(nullptr, Present(&devices));
    // The free functions below go through the installed list. The previous one is kept so that it
    // can be put back before map goes out of scope.
    PortList* previous = SetPortList(&map);
    std::vector<std::string> names{"keep"};
    ListSerialPorts(names);
    // ListSerialPorts appends, so what the vector already held stays in front.
    EXPECT_EQ(names, (std::vector<std::string>{"keep", "COM1", "COM2", "COM3"}));
    EXPECT_EQ(PortLocation(3), "/dev/ttyUSB1");
    SetPortList(previous);
    // Without a map only the virtual module remains.
    SetPortList(nullptr);
    EXPECT_EQ(PortLocation(1), "virtual");
    EXPECT_EQ(PortLocation(2), "");
    EXPECT_EQ(ListPorts().size(), 1u);
    SetPortList(previous);
}

TEST(PortMap, RunsOverTheSystemsSerialDevices)
{
    MemorySettingsStore store;
    // Without an enumerator argument the map looks at the real machine, so the checks cover only
    // what holds with any set of devices: port 1 comes first, numbers rise strictly, and each
    // further number resolves to its listed location.
    PortMap map(&store);
    const std::vector<PortEntry> ports = map.ListPorts();
    // Must stop the test when empty, since ports[0] is read next.
    ASSERT_FALSE(ports.empty());
    EXPECT_EQ(ports[0].number, 1);
    for (size_t i = 1; i < ports.size(); ++i) {
        EXPECT_GT(ports[i].number, ports[i - 1].number);
        EXPECT_EQ(map.PortLocation(ports[i].number), ports[i].location);
    }
}

} // namespace
