#include "engine/RingPreparer.h"
#include "engine/RingChunks.h"

RingPreparer::RingPreparer()
    : juce::Thread ("Lentamo ring preparer")
{
    startThread();
}

RingPreparer::~RingPreparer()
{
    stopThread (2000);
}

void RingPreparer::add (RingChunks& ring)
{
    const juce::ScopedLock scope (lock);
    rings.addIfNotAlreadyThere (&ring);
}

void RingPreparer::remove (RingChunks& ring)
{
    const juce::ScopedLock scope (lock);
    rings.removeFirstMatchingValue (&ring);
}

void RingPreparer::prepareAll()
{
    const juce::ScopedLock scope (lock);

    for (auto* ring : rings)
        ring->prepare();
}

void RingPreparer::run()
{
    while (! threadShouldExit())
    {
        prepareAll();
        wait (intervalMilliseconds);
    }
}
