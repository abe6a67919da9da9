/*
 * Keeps an object registered with its ControlEditor from construction to destruction, so the
 * editor must outlive it.
 */
#include "editor/TimerSlave.h"
#include "editor/ControlEditor.h"

TimerSlave::TimerSlave (ControlEditor& editor)
    : controlEditor (&editor)
{
    controlEditor->addTimerSlave (*this);
}

TimerSlave::~TimerSlave()
{
    controlEditor->removeTimerSlave (*this);
}
