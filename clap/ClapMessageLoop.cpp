#include "clap/ClapMessageLoop.h"
#include <juce_events/juce_events.h>

namespace juce
{
    // JUCE's Linux message loop, one step of it; its plug-in clients call it the same way.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

ClapMessageLoop::ClapMessageLoop()
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

void ClapMessageLoop::dispatchPending()
{
    // The thread that runs the host's timers owns the loop, whichever thread made the first
    // instance (JUCE's host-driven loop claims it the same way on every call).
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    for (int i = 0; i < maxMessagesPerCall; ++i)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            return;
}
