/*
 * A background thread runs prepare() on each registered ring, pausing briefly between passes while
 * there is work or recent writing. After a quiet spell it notes the rings' write count and sleeps
 * until notified. The lock guards the ring list and that count.
 */
#include "engine/RingPreparer.h"
#include "engine/RingMemory.h"

RingPreparer::RingPreparer()
    : juce::Thread ("Lentamo ring preparer")
{
    // The ordinary priority: at the lowest (SCHED_IDLE) a busy machine would starve it, and the
    // audio thread would take the page faults it is there to spare.
    startThread();
}

RingPreparer::~RingPreparer()
{
    stopThread (2000);
}

void RingPreparer::add (RingMemory& ring)
{
    const juce::ScopedLock scope (lock);
    rings.addIfNotAlreadyThere (&ring);
}

// Waits for a pass under way, so the thread no longer touches the ring once this returns.
void RingPreparer::remove (RingMemory& ring)
{
    const juce::ScopedLock scope (lock);
    rings.removeFirstMatchingValue (&ring);
}

RingPreparer::Pass RingPreparer::prepareAll()
{
    const juce::ScopedLock scope (lock);
    Pass pass;

    for (auto* ring : rings)
    {
        // The call stands left of ||, so a ring is still prepared when an earlier one was busy.
        pass.busy = ring->prepare() || pass.busy;
        pass.written = ring->wasWrittenSinceLastLook() || pass.written;
    }

    return pass;
}

void RingPreparer::prepareNow (RingMemory& ring)
{
    const juce::ScopedLock scope (lock);
    ring.prepare();
}

void RingPreparer::wake()
{
    notify();
}

void RingPreparer::wakeIfRingsWereWritten()
{
    if (! sleeping.load())
        return;

    const juce::ScopedLock scope (lock);

    if (writesOfAllRings() != writesWhenAsleep)
        notify();
}

// The caller holds the lock. The sum may wrap round, as it is only compared for inequality.
uint32_t RingPreparer::writesOfAllRings() const
{
    uint32_t sum = 0;

    for (auto* ring : rings)
        sum += ring->writeCount();

    return sum;
}

void RingPreparer::run()
{
    auto lastSeenWriting = juce::Time::getMillisecondCounter();

    while (! threadShouldExit())
    {
        const auto pass = prepareAll();
        const auto now = juce::Time::getMillisecondCounter();

        if (pass.busy || pass.written)
            lastSeenWriting = now;

        if (pass.busy)
        {
            wait (busyIntervalMilliseconds);
        }
        else if (now - lastSeenWriting < (juce::uint32) lookForMilliseconds)
        {
            wait (lookIntervalMilliseconds);
        }
        else
        {
            {
                // The count is stored before the flag, so whoever sees the flag set compares
                // against this sleep's count. A notify() that arrives before the wait below stays
                // pending and ends it at once.
                const juce::ScopedLock scope (lock);
                writesWhenAsleep = writesOfAllRings();
                sleeping = true;
            }

            wait (-1);
            sleeping = false;
            lastSeenWriting = juce::Time::getMillisecondCounter();
        }
    }
}
