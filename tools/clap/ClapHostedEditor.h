#pragma once

#include <clap/ext/gui.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

/** A CLAP plug-in's editor shown inside a JUCE window: the plug-in's X11 window is embedded in a
    window of the host's own, which it is given as its parent once the editor is on the screen.
    The plug-in's editor was created before this; it is destroyed with this.
*/
class ClapHostedEditor : public juce::AudioProcessorEditor
{
public:
    ClapHostedEditor (juce::AudioProcessor& owner, const clap_plugin_t& plugin, const clap_plugin_gui_t& gui, int width, int height);
    ~ClapHostedEditor() override;

    /** The X11 window that the plug-in's window lives in. */
    unsigned long parentWindow() { return embedded.getHostWindowID(); }

    /** The plug-in asked for a new size. */
    void resizeRequested (int width, int height);

    void resized() override;
    void visibilityChanged() override { attachWhenShowing(); }
    void parentHierarchyChanged() override { attachWhenShowing(); }

private:
    void attachWhenShowing();

    const clap_plugin_t& plugin;
    const clap_plugin_gui_t& gui;
    juce::XEmbedComponent embedded { false, false };
    bool attached = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClapHostedEditor)
};
