#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A filled rectangle that continues a fade slider's track towards the power button. It is also
    a mouse listener of its slider, so it brightens while the pointer is over the slider.
*/
class ColouredRect : public juce::Component
{
public:
    enum ColourIds
    {
        fillColourId = 0,
        hoverColourId = 1   // used while the pointer is over it or its slider, when set
    };

    ColouredRect() = default;

    bool isLit() const noexcept { return mouseIsOver; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

private:
    bool mouseIsOver = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ColouredRect)
};
