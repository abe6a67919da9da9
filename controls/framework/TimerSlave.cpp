/*
 * Joins and leaves the editor's timer list, so the editor must outlive the object.
 */
#include "controls/framework/TimerSlave.h"
#include "controls/framework/ControlEditor.h"

TimerSlave::TimerSlave (ControlEditor& editor)
    : controlEditor (&editor)
{
    controlEditor->addTimerSlave (*this);
}

TimerSlave::~TimerSlave()
{
    controlEditor->removeTimerSlave (*this);
}
