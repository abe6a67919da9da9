#include "engine/RingChunks.h"

namespace
{
    constexpr size_t chunkBytes = ReservedMemory::granularity;
}

RingChunks::RingChunks (ReservedMemory& m, int length)
    : memory (m),
      channelLength (length),
      numChunks (length / chunkLength),
      states (new std::atomic<State>[(size_t) (length / chunkLength)])
{
    jassert (length % chunkLength == 0 && juce::isPowerOfTwo (numChunks));

    for (int chunk = 0; chunk < numChunks; ++chunk)
        stateOf (chunk).store (released, std::memory_order_relaxed);

    // The first blocks find their memory backed even before the preparer's first pass.
    prepare();
    preparer->add (*this);
}

RingChunks::~RingChunks()
{
    preparer->remove (*this);
}

bool RingChunks::claim (int64_t first) noexcept
{
    return stateOf (chunkOf (first)).exchange (writers, std::memory_order_acq_rel) != releasing;
}

void RingChunks::handOver (int64_t first) noexcept
{
    stateOf (chunkOf (first)).store (handedOver, std::memory_order_release);
}

void RingChunks::publishWritten (int64_t samples) noexcept
{
    written.store (samples, std::memory_order_release);
}

bool RingChunks::prepare() noexcept
{
    const auto backed = prepareAhead();
    const auto givenBack = releaseHandedOver();
    return backed || givenBack;
}

int64_t RingChunks::writerChunk() const noexcept
{
    return written.load (std::memory_order_acquire) / chunkLength;
}

bool RingChunks::prepareAhead() noexcept
{
    const auto first = writerChunk();
    auto changed = false;

    for (int ahead = 0; ahead < chunksAhead; ++ahead)
    {
        const auto chunk = (int) ((first + ahead) & (numChunks - 1));

        // A chunk handed over is still backed: it only changes hands.
        if (moveState (chunk, handedOver, ready))
        {
            changed = true;
        }
        else if (moveState (chunk, released, populating))
        {
            populateChunk (chunk);
            moveState (chunk, populating, ready);
            changed = true;
        }
    }

    return changed;
}

bool RingChunks::releaseHandedOver() noexcept
{
    auto changed = false;

    for (int chunk = 0; chunk < numChunks; ++chunk)
    {
        // A chunk that the writer may reach within half a ring stays backed until it comes:
        // giving memory back just as the writer enters it is the one way to lose samples, and
        // this leaves the preparer the time of half a ring's audio for each chunk it gives back.
        const auto ahead = (chunk - writerChunk()) & (numChunks - 1);

        if (ahead >= numChunks / 2 && moveState (chunk, handedOver, releasing))
        {
            releaseChunk (chunk);
            moveState (chunk, releasing, released);
            changed = true;
        }
    }

    return changed;
}

bool RingChunks::moveState (int chunk, State from, State to) noexcept
{
    return stateOf (chunk).compare_exchange_strong (from, to, std::memory_order_acq_rel);
}

void RingChunks::releaseChunk (int chunk) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
        memory.release (offsetOf (channel, chunk), chunkBytes);
}

void RingChunks::populateChunk (int chunk) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
        memory.populate (offsetOf (channel, chunk), chunkBytes);
}

size_t RingChunks::offsetOf (int channel, int chunk) const noexcept
{
    return ((size_t) channel * (size_t) channelLength + (size_t) chunk * (size_t) chunkLength) * sizeof (float);
}

size_t RingChunks::bytesHeld() const noexcept
{
    size_t held = 0;

    for (int chunk = 0; chunk < numChunks; ++chunk)
        if (stateOf (chunk).load (std::memory_order_relaxed) != released)
            held += 2 * chunkBytes;

    return held;
}
