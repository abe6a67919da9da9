#pragma once

/** JUCE's message loop run on the host's main thread, which CLAP calls the main thread and
    where the host calls everything but the audio: the processor's timer, the editor's painting,
    its mouse and the asynchronous updates then run where the host expects the plug-in's GUI work.

    On Linux the host gives no loop of its own to join, only timers; the plug-in's timer
    dispatches what waits, as JUCE's VST 2.4 client does when the host calls its idle function.
    On Windows the host's own message loop dispatches JUCE's messages (ClapPlatform).
*/
class ClapMessageLoop
{
public:
    /** [main-thread] The calling thread becomes JUCE's message thread. */
    ClapMessageLoop();

    /** [main-thread] Runs the messages and window events that wait, then returns. */
    void dispatchPending();

    /** How often the host's timer calls dispatchPending: about once a frame at 60 Hz. */
    static constexpr unsigned int periodMs = 16;

private:
    // A message that posts itself again would otherwise keep the host's thread here for ever.
    static constexpr int maxMessagesPerCall = 1000;
};
