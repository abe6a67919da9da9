#pragma once

#include "engine/ReservedMemory.h"
#include "engine/RingPreparer.h"
#include <atomic>
#include <cstdint>

/** The memory of a ring whose length (a whole number of chunks) follows what its reads need.

    The two channels each get address space for the longest ring, one after the other; a ring of
    length L uses the first L samples of each. The audio thread changes the length; the
    preparer (RingPreparer's background thread) backs the memory a longer ring will use before
    the ring grows into it, and gives back what a shorter ring no longer uses. So a ring that
    keeps its length, however fast it is written, takes no page fault and makes no system call.

    Giving memory back is the one thing the audio thread must not meet: while the preparer does
    it, the ring may not grow into those pages. Both sides agree on that through one atomic word
    holding the length in use and the start of any stretch being given back, so neither waits.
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

    /** Backs one chunk at once, so the first blocks find their memory. */
    RingMemory();
    ~RingMemory();

    float* channel (int index) const noexcept { return static_cast<float*> (memory.data()) + (size_t) index * capacity; }

    // The audio thread's side, real-time safe.

    /** Tells the preparer the length the ring is about to need. */
    void want (int length) noexcept { wanted.store (length, std::memory_order_relaxed); }

    /** Changes the length in use; false when memory above the current length is just being
        given back. A ring may grow before the preparer has backed its memory: it then takes
        the page faults itself, which beats losing history.
    */
    bool changeLength (int from, int to) noexcept;

    /** Marks the ring as written, so the preparer keeps looking while audio runs. */
    void noteWritten() noexcept { writes.store (writes.load (std::memory_order_relaxed) + 1, std::memory_order_relaxed); }

    /** Wants a length and backs its memory on the calling thread, never the audio thread. */
    void backNow (int length);

    // The preparer's side.

    /** Backs the memory of the length wanted, or gives back what neither the length in use nor
        the one wanted reaches; true when there was anything to do.
    */
    bool prepare() noexcept;

    /** How often the ring was written, counted round. */
    uint32_t writeCount() const noexcept { return writes.load (std::memory_order_relaxed); }

    /** True when the ring was written since the last call. */
    bool wasWrittenSinceLastLook() noexcept;

    /** Memory the ring holds, or may hold: both channels up to the longer of the length in use
        and the length backed.
    */
    size_t bytesHeld() const noexcept;

private:
    static constexpr uint32_t nothingGivenBack = 0xffff;

    static uint32_t pack (int lengthInUse, uint32_t givenBackFromChunk) noexcept;
    static int lengthInUseOf (uint32_t state) noexcept { return (int) (state & 0xffff) * chunkLength; }
    static uint32_t givenBackFromOf (uint32_t state) noexcept { return state >> 16; }

    bool giveBackAbove (int length) noexcept;
    void setGivenBackFrom (uint32_t chunk) noexcept;
    void forEachChannel (int from, int to, void (ReservedMemory::*action) (size_t, size_t) noexcept) noexcept;

    ReservedMemory memory { 2 * (size_t) capacity * sizeof (float) };
    std::atomic<uint32_t> state;
    std::atomic<int> wanted { chunkLength };   // nothing ahead of need until the ring is told
    std::atomic<int> backed { chunkLength };
    std::atomic<uint32_t> writes { 0 };
    uint32_t writesSeen = 0;   // the preparer's own
    juce::SharedResourcePointer<RingPreparer> preparer;

    RingMemory (const RingMemory&) = delete;
    RingMemory& operator= (const RingMemory&) = delete;
};
