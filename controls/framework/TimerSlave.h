#pragma once

class ControlEditor;

/** A client of the editor's 50 ms timer. It joins the editor's list when it is created and
    leaves it when it is destroyed.
*/
class TimerSlave
{
public:
    explicit TimerSlave (ControlEditor& editor);
    virtual ~TimerSlave();

    virtual void onTimer() = 0;

private:
    ControlEditor* controlEditor;

    TimerSlave (const TimerSlave&) = delete;
    TimerSlave& operator= (const TimerSlave&) = delete;
};
