// Resume Debug's read-back of the module's image against a scripted module whose replies may come garbled.

#include "device/module_holds_image.h"
#include "device_test_support.h"

namespace {

// A module that answers memory requests from the memory it holds; the replies it sends
// garbled (their checksum broken) are the first `garbled` ones.
struct MemoryScript {
    explicit MemoryScript(FakePort& p) : port(p) {}
    FakePort& port;
    Bytes memory;
    int garbled = 0;
    Bytes request;
    bool escape = false;
    int replies = 0;

    void operator()(uint8_t b)
    {
        if (b == kComEscape) {
            escape = true;
            return;
        }
        request.push_back(escape ? b ^ 0x20 : b);
        escape = false;
        if (request.size() < 5)
            return;
        const int address = request[1] << 8 | request[2];
        const int length = request[3] << 8 | request[4];
        request.clear();
        Bytes payload{0x89, 0x70, 0x00};
        payload.insert(payload.end(), memory.begin() + address, memory.begin() + address + length);
        payload.push_back(TSXComm::PacketChecksum(payload.data(), payload.size()));
        if (replies++ < garbled)
            payload.back() ^= 0x01;
        port.Push(ReplyPacket(payload, false), 5);
    }
};

class ImageReadBack : public DeviceTest {
protected:
    ImageReadBack()
    {
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<uint8_t>(i * 7);
        script.memory = image;
        script.memory[0] = 0x1D;  // the download's debug mark
        port.Line(1).onWrite = [this](uint8_t b) { script(b); };
    }
    // More than one read's worth, so that a garbled reply can come after a good one.
    Bytes image = Bytes(kImageCompareChunk + 700);
    MemoryScript script{port};
};

// A reply whose checksum fails is read again: once garbled, the comparison goes on and the
// module holds the image; garbled at every attempt, the read fails with IDE 9 (a fault on
// the line), not with a verdict on the program.
TEST_F(ImageReadBack, AGarbledReplyIsReadAgainAndOneThatStaysGarbledIsACommunicationError)
{
    script.garbled = 1;
    EXPECT_TRUE(ModuleHoldsImage(comm, image));
    EXPECT_EQ(script.replies, 3);  // two pieces, the first of them twice

    script.replies = 0;
    script.garbled = kImageReadAttempts;
    EXPECT_EQ(ErrorOf([&] { ModuleHoldsImage(comm, image); }), 9);
    EXPECT_EQ(script.replies, kImageReadAttempts);

    // A good reply that differs is the verdict, read once.
    script.replies = 0;
    script.garbled = 0;
    script.memory[kImageCompareChunk + 5] ^= 0x10;
    EXPECT_FALSE(ModuleHoldsImage(comm, image));
    EXPECT_EQ(script.replies, 2);
}

}  // namespace
