#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Hides the pointer while a control is pressed and brings the previous cursor back afterwards. */
class CursorHider
{
public:
    explicit CursorHider (juce::Component& owner) noexcept : component (owner) {}

    /** Saves the current cursor and hides the pointer; does nothing while it is hidden. */
    void hide();

    /** Shows the cursor that was there before hide(). */
    void restore();

    bool isHidden() const noexcept { return hidden; }

private:
    juce::Component& component;
    bool hidden = false;

#if JUCE_WINDOWS
    void* savedCursor = nullptr;   // the system cursor (HCURSOR) before hiding
#else
    juce::MouseCursor savedCursor;   // the component's cursor before hiding
#endif
};
