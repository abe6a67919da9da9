#pragma once

#include "messaging/EventDispatcher.h"
#include "messaging/EventHandler.h"
#include <vector>

class TimerSlave;

/** The editor's end of the event link: its own dispatcher, linked with the processor's while
    the editor exists, and the clients of the editor's 50 ms timer.
*/
class ControlEditor : public EventHandler
{
public:
    explicit ControlEditor (EventDispatcherAudio& processorDispatcher);
    ~ControlEditor() override;

    EventDispatcherGui& getEventDispatcher() noexcept { return guiDispatcher; }

    /** Clears the processor's link to this editor and waits until no thread posts through it.
        Safe to call more than once.
    */
    void unlinkDispatchers() noexcept;

    void addTimerSlave (TimerSlave& slave);
    void removeTimerSlave (TimerSlave& slave);
    int getNumTimerSlaves() const noexcept { return (int) timerSlaves.size(); }

    /** Calls onTimer on every slave, in the order they were added. */
    void tickTimerSlaves();

private:
    EventDispatcherAudio* peer;
    EventDispatcherGui guiDispatcher;

    // Not a juce::ListenerList: JUCE 7.0.5's list calls the last-added client first, and the
    // timer's clients tick in the order they were added (the controls in the order the editor
    // made them, its colour updater after them).
    std::vector<TimerSlave*> timerSlaves;
    bool removingSlave = false;

    JUCE_DECLARE_NON_COPYABLE (ControlEditor)
};
