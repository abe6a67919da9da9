#pragma once

#include "engine/ReservedMemory.h"
#include "engine/RingPreparer.h"
#include <atomic>
#include <cstdint>
#include <memory>

/** Which stretches (chunks) of a ring's memory are backed, and which thread may touch each.

    The ring's two channels lie one after the other in one reservation; chunk k is samples
    k * chunkLength .. (k + 1) * chunkLength - 1 of both channels. Each chunk belongs either to
    the writer (the audio thread) or to the preparer (RingPreparer's background thread):

    - the writer claims a chunk when its write position enters it, and hands it over once no read
      can reach the samples in it any more;
    - the preparer gives the memory of handed-over chunks back to the system, and backs the
      chunks just ahead of the write position again before the writer gets there.

    Ownership moves through one atomic state per chunk, so the writer never waits: a claim always
    succeeds at once. Should the preparer be giving a chunk's memory back at the very moment the
    writer claims it (it would have to stall for half a ring's worth of audio), the claim says so,
    and the ring treats everything up to the end of that chunk as older than a restart.
*/
class RingChunks
{
public:
    static constexpr int chunkLength = (int) (ReservedMemory::granularity / sizeof (float));

    /** channelLength samples per channel, a multiple of chunkLength; the left channel starts the
        reservation and the right one follows it. Backs the first chunks to be written at once.
    */
    RingChunks (ReservedMemory& memory, int channelLength);
    ~RingChunks();

    // The writer's side, real-time safe. Samples are counted from the ring's construction on.

    /** Takes the chunk that holds sample first; false when samples written to it now may be lost. */
    bool claim (int64_t first) noexcept;

    /** Gives the chunk that holds sample first to the preparer: nothing in it is read again. */
    void handOver (int64_t first) noexcept;

    /** Tells the preparer how far the writer has come. */
    void publishWritten (int64_t written) noexcept;

    // The preparer's side.

    /** Backs the chunks ahead of the write position and gives back the handed-over ones that
        lie far enough from it; true when there was anything to do.
    */
    bool prepare() noexcept;

    /** Memory of the chunks that are, or may be, backed: an upper bound of what the ring holds. */
    size_t bytesHeld() const noexcept;

    /** Chunks backed ahead of the write position: about two thirds of a second at 48 kHz. */
    static constexpr int chunksAhead = 4;

private:
    enum State : uint8_t
    {
        writers,      // the writer's: it holds samples that may be read, or is being written
        handedOver,   // the preparer's, still backed
        releasing,    // the preparer is giving its memory back
        released,     // not backed
        populating,   // the preparer is backing it
        ready         // backed, waiting for the writer
    };

    int chunkOf (int64_t sample) const noexcept { return (int) ((sample / chunkLength) & (numChunks - 1)); }
    std::atomic<State>& stateOf (int chunk) const noexcept { return states[(size_t) chunk]; }
    int64_t writerChunk() const noexcept;
    bool prepareAhead() noexcept;
    bool releaseHandedOver() noexcept;
    bool moveState (int chunk, State from, State to) noexcept;
    void releaseChunk (int chunk) noexcept;
    void populateChunk (int chunk) noexcept;
    size_t offsetOf (int channel, int chunk) const noexcept;

    ReservedMemory& memory;
    const int channelLength;
    const int numChunks;
    std::unique_ptr<std::atomic<State>[]> states;
    std::atomic<int64_t> written { 0 };
    juce::SharedResourcePointer<RingPreparer> preparer;

    RingChunks (const RingChunks&) = delete;
    RingChunks& operator= (const RingChunks&) = delete;
};
