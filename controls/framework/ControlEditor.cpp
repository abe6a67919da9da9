#include "controls/framework/ControlEditor.h"
#include "controls/framework/TimerSlave.h"
#include <algorithm>

ControlEditor::ControlEditor (EventDispatcherAudio& processorDispatcher)
    : EventHandler (&guiDispatcher), peer (&processorDispatcher)
{
    EventDispatcher::link (*peer, guiDispatcher);
}

ControlEditor::~ControlEditor()
{
    unlinkDispatchers();
    timerSlaves.clear();

    // The dispatcher goes before this object's own handler part; leave it cleanly.
    guiDispatcher.unsubscribe (this);
    forgetDispatcher();
}

void ControlEditor::unlinkDispatchers() noexcept
{
    if (peer == nullptr)
        return;

    EventDispatcher::unlink (*peer, guiDispatcher);
    peer = nullptr;
}

void ControlEditor::addTimerSlave (TimerSlave& slave)
{
    timerSlaves.push_back (&slave);
}

void ControlEditor::removeTimerSlave (TimerSlave& slave)
{
    removingSlave = true;
    timerSlaves.erase (std::remove (timerSlaves.begin(), timerSlaves.end(), &slave), timerSlaves.end());
    removingSlave = false;
}

void ControlEditor::tickTimerSlaves()
{
    if (removingSlave)
        return;

    // A slave may delete itself or another one while it runs; only live slaves are called.
    const auto slaves = timerSlaves;

    for (auto* slave : slaves)
        if (std::find (timerSlaves.begin(), timerSlaves.end(), slave) != timerSlaves.end())
            slave->onTimer();
}
