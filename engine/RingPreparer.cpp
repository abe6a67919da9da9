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

void RingPreparer::remove (RingMemory& ring)
{
    const juce::ScopedLock scope (lock);
    rings.removeFirstMatchingValue (&ring);
}

bool RingPreparer::prepareAll()
{
    const juce::ScopedLock scope (lock);
    auto busy = false;

    for (auto* ring : rings)
        busy = ring->prepare() || busy;

    return busy;
}

void RingPreparer::run()
{
    while (! threadShouldExit())
        wait (prepareAll() ? busyIntervalMilliseconds : idleIntervalMilliseconds);
}
