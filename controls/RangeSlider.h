#pragma once

#include "controls/framework/AudioControl.h"
#include "controls/framework/CursorHider.h"
#include <juce_gui_basics/juce_gui_basics.h>

/** One track with two handles that set the lower and upper edge of a band, kept at least
    minimumGap of the track apart. The part of the track between the handles is filled.
*/
class RangeSlider : public AudioControl,
                    public juce::Component
{
public:
    enum ColourIds
    {
        trackColourId = 0,
        bandColourId = 1,
        hotBandColourId = 2   // the band while the pointer is over the slider or drags it
    };

    RangeSlider (AudioEditorBase& editor, int lowIndex, int highIndex);
    ~RangeSlider() override;

    /** Where the handles are drawn, as fractions of the track: the stored values kept in order,
        on the track and at least minimumGap apart.
    */
    float getLowPosition() const noexcept;
    float getHighPosition() const noexcept;

    bool isLowHovered() const noexcept { return lowHover; }
    bool isHighHovered() const noexcept { return highHover; }
    bool isDragging() const noexcept { return lowDragging || highDragging; }
    bool isPointerHidden() const noexcept { return cursorHider.isHidden(); }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    void parameterChanged (const ParameterValue& value) override;

protected:
    /** Whether the pointer is over the slider or a button is held on it. Pictures drawn without
        a pointer override it.
    */
    virtual bool isHot() const { return isMouseOverOrDragging(); }

private:
    float usableWidth() const noexcept;
    float xOf (float position) const noexcept;
    int distanceToLow (int x) const noexcept;
    int distanceToHigh (int x) const noexcept;
    void startDrag();

    int lowIndex;
    int highIndex;
    float lowValue = 0.0f;
    float highValue = 1.0f;
    bool lowHover = false;
    bool highHover = false;
    bool lowDragging = false;
    bool highDragging = false;
    float minimumGap = 0.025f;
    CursorHider cursorHider { *this };
    int margin = 6;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RangeSlider)
};
