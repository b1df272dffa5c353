#pragma once
// StreamFusion: the table of instruction sequences that the translated stream runs as one entry.

#include <cstddef>

#include "vm/stream_entry.h"

// Marks every start of a known sequence among entries [from, count) as a
// fused entry (handler from handlers, the old one kept as plain). The parts
// stay as they are behind it. Chosen once, at translation, so the choice
// costs nothing when the stream runs.
void FuseStream(StreamEntry* entries, size_t from, size_t count, const void* const* handlers);
