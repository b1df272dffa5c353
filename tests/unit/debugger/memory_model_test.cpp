// The stack snapshot and the memory cache over memory recorded from a stopped program.

#include <gtest/gtest.h>

#include "app/eerror.h"
#include "debugger/tjvm_heap.h"
#include "debugger/tjvm_stack.h"
#include "recorded_module.h"

namespace {

// Checks how the debugger's heap cache and stack snapshot read a stopped module, with one recorded
// stop in place of a live link. The fixture copies the shared recording for each test, so a test
// may change it, and gives the cache a pointer to that copy. The tests then compare heapReads
// before and after a call: a hit adds no entry, a miss adds one.
class MemoryCache : public ::testing::Test {
protected:
    MemoryCache() : memory(SharedStop("Watched", "// stop: back in main").memory) { heap.SetReader(&memory); }

    RecordedMemory memory;
    TJVMHeap heap;
};

TEST_F(MemoryCache, MissReadsFiveBelowToFourteenAboveOnceForTheWholeRange)
{
    EXPECT_EQ(heap.WordAt(100), memory.WordAt(100));
    for (int a = 101; a <= 114; ++a)
        EXPECT_EQ(heap.ByteAt(a), memory.memory[a]) << a;
    EXPECT_EQ(memory.heapReads, (std::vector<std::pair<int, int>>{{95, 20}}));
    // Byte 115 is the first one past the cached block 95 to 114, so it starts a new read at 115 -
    // 5 = 110.
    heap.ByteAt(115);
    EXPECT_EQ(memory.heapReads.back(), std::make_pair(110, 20));
}

TEST_F(MemoryCache, MissNearAddressZeroReadsFromZero)
{
    // 2 - 5 would be negative, so the start is held at 0 while the length stays 20.
    heap.ByteAt(2);
    EXPECT_EQ(memory.heapReads, (std::vector<std::pair<int, int>>{{0, 20}}));
}

TEST_F(MemoryCache, FiftyFirstMissRecyclesOnlyTheLastSlot)
{
    for (int i = 0; i < 51; ++i)
        heap.ByteAt(1000 + 100 * i);
    ASSERT_EQ(memory.heapReads.size(), 51u);
    EXPECT_EQ(heap.BlockCount(), TJVMHeap::kMaxBlocks);
    // The 51st miss is for address 6000, so the last slot, index 49, now holds the block from
    // 5995.
    EXPECT_EQ(heap.BlockAt(49).start, 1000 + 100 * 50 - 5);

    heap.ByteAt(1000);              // the first block stays
    heap.ByteAt(1000 + 100 * 48);   // and the 49th
    EXPECT_EQ(memory.heapReads.size(), 51u);
    EXPECT_EQ(heap.ByteAt(1000 + 100 * 49), memory.memory[1000 + 100 * 49]);  // the 50th was replaced
    EXPECT_EQ(memory.heapReads.size(), 52u);

    heap.Clear();
    EXPECT_EQ(heap.BlockCount(), 0);
    heap.ByteAt(1000);
    EXPECT_EQ(memory.heapReads.size(), 53u);
}

TEST_F(MemoryCache, HeapInUseIsTheMemoryTopLessTheHeapPointer)
{
    memory.heapPointer = 30000;
    // 32768 - 30000 = 2768; the second call must answer without another read.
    EXPECT_EQ(heap.HeapInUse(), 2768);
    EXPECT_EQ(heap.HeapInUse(), 2768);
    EXPECT_EQ(memory.heapReads.size(), 1u);
}

// A reader whose first reads fail, as a module that does not answer.
class FailingReader : public RecordedMemory {
public:
    int QueryHeap(int address, int length, uint8_t* destination) override
    {
        // Throwing before the base call leaves heapReads and destination untouched; with failures
        // at 1, the second call already goes through.
        if (failures-- > 0)
            throw EError(ecIDE, 22);
        return RecordedMemory::QueryHeap(address, length, destination);
    }
    int failures = 1;
};

TEST(MemoryCacheErrors, FailedReadPropagatesAndLeavesNoBlockBehind)
{
    FailingReader reader;
    reader.memory = SharedStop("Watched", "// stop: back in main").memory.memory;
    TJVMHeap heap;
    heap.SetReader(&reader);
    try {
        heap.ByteAt(200);
        FAIL() << "no error";
    } catch (const EError& e) {
        EXPECT_EQ(e.Number(), 22);
    }
    EXPECT_EQ(heap.BlockCount(), 0);
    EXPECT_EQ(heap.ByteAt(200), reader.memory[200]);
}

TEST(StackSnapshot, BytesOutsideTheSnapshotAreInternalError98)
{
    const RecordedStop& stop = SharedStop("Watched", "// stop: back in main");
    RecordedMemory memory = stop.memory;
    TJVMStack stack;
    // The base must be set before the query; using the recorded one keeps the pointers unshifted.
    stack.StackBase = memory.stackBase;
    stack.QueryStack(memory);
    ASSERT_GT(stack.size(), 8);
    EXPECT_EQ(stack.FramePointer, 0);
    EXPECT_EQ(stack.WordAt(stack.size() - 2), memory.stack.memory[stack.size() - 2] * 256 + memory.stack.memory.back());
    // These are the nearest offsets beyond either end of the snapshot.
    for (int offset : {-1, stack.size()}) {
        try {
            stack.ByteAt(offset);
            ADD_FAILURE() << offset;
        } catch (const EError& e) {
            EXPECT_EQ(e.Number(), 1);
            EXPECT_EQ(e.Message(), "Internal IDE error (98).");
        }
    }
}

}  // namespace
