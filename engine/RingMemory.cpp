/*
 * Keeps an equally long leading stretch of both channels backed, with its length per channel in
 * backed. The constructor backs the first chunk; backExactly() then shrinks or grows the stretch
 * at its end.
 */
#include "engine/RingMemory.h"
#include <new>

RingMemory::RingMemory()
{
    static_assert (chunkLength * sizeof (float) % ReservedMemory::granularity == 0, "lengths fall on whole pages");

    if (! backChunk (0))
        throw std::bad_alloc();

    backed = chunkLength;
}

int RingMemory::backExactly (int length) noexcept
{
    // Even a length of 0 keeps the first chunk.
    const auto kept = length < chunkLength ? chunkLength : length;

    if (kept < backed)
        releaseAbove (kept);

    // Chunk by chunk, so that a system that refuses part-way still leaves a ring of whole chunks.
    while (backed < length && backChunk (backed))
        backed += chunkLength;

    return backed;
}

bool RingMemory::backChunk (int first) noexcept
{
    constexpr auto bytes = (size_t) chunkLength * sizeof (float);

    if (! memory.back (offsetOf (0, first), bytes))
        return false;

    if (memory.back (offsetOf (1, first), bytes))
        return true;

    // Both channels must stay equally long, so when the right one is refused, the left one's chunk
    // goes back too.
    memory.release (offsetOf (0, first), bytes);
    return false;
}

void RingMemory::releaseAbove (int length) noexcept
{
    const auto bytes = (size_t) (backed - length) * sizeof (float);
    memory.release (offsetOf (0, length), bytes);
    memory.release (offsetOf (1, length), bytes);
    backed = length;
}
