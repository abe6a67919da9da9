#pragma once

#include "engine/ReservedMemory.h"

/** The memory of a delay ring: address space for the longest ring in each channel, of which only
    the length in use is backed.

    The length changes only while no audio runs (a host thread preparing the processor), and the
    memory of that length is backed then, in full: so the audio thread, whatever the tempo, loop
    length or mode do, writes and reads only memory that is already there, and never takes a page
    fault, waits for the system or copies a sample to make room.
*/
class RingMemory
{
public:
    /** Lengths are whole chunks of 32 768 samples (128 KiB per channel), so they fall on whole
        pages wherever pages are 4 or 16 KiB.
    */
    static constexpr int chunkLength = 1 << 15;

    /** Room for 8 bars at "4x" down to 40 BPM at 192 kHz (about 7 million samples). */
    static constexpr int capacity = 1 << 23;

    /** Backs one chunk at once, the length of a ring that no host has prepared. Throws
        std::bad_alloc when the system has no memory for it.
    */
    RingMemory();

    float* channel (int index) const noexcept { return static_cast<float*> (memory.data()) + (size_t) index * capacity; }

    /** Backs the first length samples of each channel and gives back the rest; length is a whole
        number of chunks. Returns the length now backed: less than asked only where the system
        refuses more (a commit limit on Windows), and never less than one chunk. For a host thread
        while no audio runs.
    */
    int backExactly (int length) noexcept;

    /** Samples per channel that are backed. */
    int backedLength() const noexcept { return backed; }

    /** Memory the ring holds: both channels' backed samples. */
    size_t bytesHeld() const noexcept { return 2 * (size_t) backed * sizeof (float); }

private:
    bool backChunk (int first) noexcept;
    void releaseAbove (int length) noexcept;
    size_t offsetOf (int channelIndex, int sample) const noexcept { return ((size_t) channelIndex * capacity + (size_t) sample) * sizeof (float); }

    ReservedMemory memory { 2 * (size_t) capacity * sizeof (float) };
    int backed = 0;

    RingMemory (const RingMemory&) = delete;
    RingMemory& operator= (const RingMemory&) = delete;
};
