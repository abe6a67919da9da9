#pragma once

#include "engine/ReservedMemory.h"
#include "engine/RingPreparer.h"
#include <atomic>
#include <cstdint>

/** The memory of a ring whose length (a power of two) follows what its reads need.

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
    static constexpr int shortestLength = 1 << 15;
    static constexpr int longestLength = 1 << 22;

    /** Backs a ring of the shortest length at once, so the first blocks find their memory. */
    RingMemory();
    ~RingMemory();

    float* channel (int index) const noexcept { return static_cast<float*> (memory.data()) + (size_t) index * longestLength; }

    // The audio thread's side, real-time safe.

    /** Tells the preparer the length the ring is about to need. */
    void want (int length) noexcept { wanted.store (length, std::memory_order_relaxed); }

    /** Changes the length in use; false when memory above the current length is just being
        given back. A ring may grow before the preparer has backed its memory: it then takes
        the page faults itself, which beats losing history.
    */
    bool changeLength (int from, int to) noexcept;

    // The preparer's side.

    /** Backs the memory of the length wanted, or gives back what neither the length in use nor
        the one wanted reaches; true when there was anything to do.
    */
    bool prepare() noexcept;

    /** Memory the ring holds, or may hold: both channels up to the longer of the length in use
        and the length backed.
    */
    size_t bytesHeld() const noexcept;

private:
    static constexpr uint32_t nothingGivenBack = 31;

    static uint32_t pack (int lengthInUse, uint32_t givenBackFrom) noexcept;
    static int lengthInUseOf (uint32_t state) noexcept { return 1 << (state & 0xff); }
    static uint32_t givenBackFromOf (uint32_t state) noexcept { return state >> 8; }

    bool giveBackAbove (int length) noexcept;
    void setGivenBackFrom (uint32_t log2) noexcept;
    void forEachChannel (int from, int to, void (ReservedMemory::*action) (size_t, size_t) noexcept) noexcept;

    ReservedMemory memory { 2 * (size_t) longestLength * sizeof (float) };
    std::atomic<uint32_t> state;
    std::atomic<int> wanted { shortestLength };   // nothing ahead of need until the ring is told
    std::atomic<int> backed { shortestLength };
    juce::SharedResourcePointer<RingPreparer> preparer;

    RingMemory (const RingMemory&) = delete;
    RingMemory& operator= (const RingMemory&) = delete;
};
