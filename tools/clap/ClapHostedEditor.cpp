#include "ClapHostedEditor.h"

ClapHostedEditor::ClapHostedEditor (juce::AudioProcessor& owner, const clap_plugin_t& p, const clap_plugin_gui_t& g, int width, int height)
    : juce::AudioProcessorEditor (owner), plugin (p), gui (g)
{
    addAndMakeVisible (embedded);
    setSize (juce::jmax (1, width), juce::jmax (1, height));
}

ClapHostedEditor::~ClapHostedEditor()
{
    // JUCE's embedding adopts the plug-in's window when it appears in the host window; it lets go
    // of it while the window still exists, before the plug-in destroys it.
    embedded.removeClient();

    if (attached)
        gui.hide (&plugin);

    gui.destroy (&plugin);
}

void ClapHostedEditor::resizeRequested (int width, int height)
{
    setSize (juce::jmax (1, width), juce::jmax (1, height));
}

void ClapHostedEditor::resized()
{
    embedded.setBounds (getLocalBounds());

    if (attached && gui.can_resize (&plugin))
        gui.set_size (&plugin, (uint32_t) getWidth(), (uint32_t) getHeight());
}

void ClapHostedEditor::attachWhenShowing()
{
    // The host window has a place on the screen only once the editor is in a window there.
    if (attached || getPeer() == nullptr || embedded.getHostWindowID() == 0)
        return;

    clap_window_t window {};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = embedded.getHostWindowID();
    attached = gui.set_parent (&plugin, &window);

    if (attached)
        gui.show (&plugin);
}
