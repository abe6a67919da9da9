#pragma once

#include "clap/ClapHost.h"
#include <clap/ext/gui.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

/** The gui extension: the processor's editor embedded in the host's window (X11 on Linux, Win32
    on Windows: ClapPlatform).

    The editor sits in a window component of its own that is always the size of the editor as
    drawn (its own size times the host's scale), as in JUCE's VST3 client: when the editor
    changes its size from its menu, the window follows and asks the host for the new size. The
    host cannot resize it otherwise.
*/
class ClapEditor
{
public:
    ClapEditor (juce::AudioProcessor& processor, ClapHost& host);
    ~ClapEditor();

    /** Embedded in the platform's windows only, and on Linux only with a host that has timers to
        run JUCE's message loop.
    */
    bool isApiSupported (const char* api, bool isFloating) const;

    bool create (const char* api, bool isFloating);
    void destroy();
    bool setScale (double scale);
    bool getSize (uint32_t& width, uint32_t& height) const;

    /** The only size there is is the editor's own. */
    bool setSize (uint32_t width, uint32_t height) const;
    bool setParent (const clap_window_t& window);
    bool show();
    bool hide();

private:
    class Window;

    juce::AudioProcessor& processor;
    ClapHost& host;
    std::unique_ptr<Window> window;
    float scale = 1.0f;
};
