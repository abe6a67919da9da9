#pragma once

#include <clap/ext/gui.h>

/** What the CLAP layer needs from the operating system: the kind of host window the editor
    embeds in, and whether JUCE's message loop needs the host's timers to run.
*/
struct ClapPlatform
{
    /** CLAP_WINDOW_API_WIN32 on Windows, CLAP_WINDOW_API_X11 on Linux. */
    static const char* const windowApi;

    /** On Linux JUCE's loop runs only when the plug-in turns it, from the host's timer. On Windows
        JUCE's messages go through a hidden window of the host's main thread, which the host's own
        message loop serves, as it does for JUCE's VST 2.4 and VST3 clients.
    */
    static const bool messageLoopNeedsHostTimer;

    /** The host's window as JUCE takes a parent window: an HWND, or an X11 window id. */
    static void* nativeParent (const clap_window_t& window) noexcept;
};
