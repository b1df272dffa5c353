// The fusion table of the translated stream and the pass that applies it.
#include "vm/stream_fusion.h"

#include <array>
#include <cstdint>

namespace {

// A sequence of entry kinds and the fused kind that runs it. The first rule
// that matches at an entry wins, so longer sequences come first.
struct FusionRule {
    // Slots past length are zero, which equals kStreamNop, so only length says where the sequence
    // ends.
    std::array<uint8_t, 6> parts;
    uint8_t length;
    // Also the index into the handlers table, which therefore has to be in StreamKind order.
    uint8_t fused;
};

constexpr FusionRule kRules[] = {
    {{kStreamLoad, kStreamLoad, kStreamConst, kStreamShl, kStreamAdd, kStreamStore}, 6, kStreamLoadLoadConstShlAddStore},
    {{kStreamLoad, kStreamLoad, kStreamConst, kStreamShl, kStreamXor, kStreamStore}, 6, kStreamLoadLoadConstShlXorStore},
    {{kStreamLoad, kStreamLoad, kStreamConst, kStreamShl, kStreamOr, kStreamStore}, 6, kStreamLoadLoadConstShlOrStore},
    {{kStreamLoad, kStreamLoad, kStreamLoad, kStreamArrayStore}, 4, kStreamLoadLoadLoadArrayStore},
    {{kStreamLoad, kStreamLoad, kStreamArrayLoad, kStreamStore}, 4, kStreamLoadLoadArrayLoadStore},
    {{kStreamLoad, kStreamLoad, kStreamAdd, kStreamStore}, 4, kStreamLoadLoadAddStore},
    {{kStreamLoad, kStreamLoad, kStreamSub, kStreamStore}, 4, kStreamLoadLoadSubStore},
    {{kStreamLoad, kStreamLoad, kStreamXor, kStreamStore}, 4, kStreamLoadLoadXorStore},
    {{kStreamLoad, kStreamLoad, kStreamAnd, kStreamStore}, 4, kStreamLoadLoadAndStore},
    {{kStreamLoad, kStreamLoad, kStreamOr, kStreamStore}, 4, kStreamLoadLoadOrStore},
    {{kStreamLoad, kStreamConst, kStreamCmpLt}, 3, kStreamLoadConstCmpLt},
    {{kStreamLoad, kStreamConst, kStreamCmpGe}, 3, kStreamLoadConstCmpGe},
    {{kStreamLoad, kStreamConst, kStreamCmpGt}, 3, kStreamLoadConstCmpGt},
    {{kStreamLoad, kStreamConst, kStreamCmpLe}, 3, kStreamLoadConstCmpLe},
    {{kStreamLoad, kStreamConst, kStreamCmpEq}, 3, kStreamLoadConstCmpEq},
    {{kStreamLoad, kStreamConst, kStreamCmpNe}, 3, kStreamLoadConstCmpNe},
    {{kStreamLoad, kStreamLoad}, 2, kStreamLoadLoad},
    {{kStreamConst, kStreamShl}, 2, kStreamConstShl},
    {{kStreamConst, kStreamAdd}, 2, kStreamConstAdd},
    {{kStreamConst, kStreamSub}, 2, kStreamConstSub},
    {{kStreamConst, kStreamAnd}, 2, kStreamConstAnd},
    {{kStreamAdd, kStreamStore}, 2, kStreamAddStore},
    {{kStreamSub, kStreamStore}, 2, kStreamSubStore},
    {{kStreamXor, kStreamStore}, 2, kStreamXorStore},
    {{kStreamAnd, kStreamStore}, 2, kStreamAndStore},
    {{kStreamOr, kStreamStore}, 2, kStreamOrStore},
    {{kStreamShl, kStreamStore}, 2, kStreamShlStore},
};

}  // namespace

// Tries the rules at each entry in turn and moves on by one entry, not by the matched length, so
// the parts inside a sequence can start shorter ones. With Load, Load, Add, Store at 10 to 13,
// entry 10 becomes the four-part form and entry 12 becomes Add with Store. From must lie past
// entries already fused: kind stays unchanged, so they would match again and plain would receive
// the fused handler, which then jumps to itself when its checks fail.
void FuseStream(StreamEntry* entries, size_t from, size_t count, const void* const* handlers)
{
    for (size_t i = from; i < count; ++i) {
        StreamEntry& e = entries[i];
        for (const FusionRule& rule : kRules) {
            // A rule reaching past count is skipped, but shorter ones still get their turn: two
            // Loads at the very end can pair.
            if (i + rule.length > count)
                continue;
            bool match = true;
            for (uint8_t k = 0; k < rule.length && match; ++k)
                match = entries[i + k].kind == rule.parts[k];
            if (!match)
                continue;
            // Saved before handler is overwritten, since the runner jumps here when the whole
            // sequence may not run.
            e.plain = e.handler;
            e.handler = handlers[rule.fused];
            // The runner charges the budget by this: one at dispatch, then parts - 1 more, so five
            // more for a six-part entry.
            e.parts = rule.length;
            break;
        }
    }
}
