#pragma once

#include "editor/AudioEditorBase.h"
#include "controls/ParamDisplay.h"
#include <vector>

class ButtonToggleParameter;
class KnobFlat;

/** The operations with which an editor builds its controls; it adds no data. Each creates the
    control, configures and places it, makes it visible and adds it to its parent.
*/
class AudioEditorHelpers : public AudioEditorBase
{
public:
    using AudioEditorBase::AudioEditorBase;

    /** The editor's colours and radio group for one row of choice buttons. */
    struct ChoiceRowLook
    {
        juce::Colour titleColour;   // the row's title
        juce::Colour onColour;      // a lit button's picture
        juce::Colour textColour;    // a lit button's caption
        int radioGroupId;
    };

    /** A title centred over a row of 52 x 34 buttons 53 pixels apart, one for each step of a
        stepped parameter, centred in the editor at rowY + 9. The button of the parameter's
        current step is lit, and a lit button stays lit when clicked. Returns the buttons in
        step order.
    */
    std::vector<juce::Button*> addChoiceRow (const ParameterRecord& record, const juce::String& title,
                                             const juce::StringArray& texts, int rowY, const ChoiceRowLook& look);

    /** A picture button (four frames: off, off hovered, on, on hovered) that stands for one
        step of a parameter, at (x, y) in the size of one frame.
    */
    ButtonToggleParameter& addToggleButton (juce::Component& parent, int x, int y, const void* imageData,
                                            int imageSize, int parameterIndex, juce::Colour onColour, int stepValue);

    /** A 56 x 60 knob at (x, 272) on the background, with its name under it; a double-click
        restores the default preset's value. Its accent colours (ids 2 and 3) are left to the caller.
    */
    KnobFlat& addKnob (int parameterIndex, int x, const juce::String& name, std::function<juce::String (float)> valueText,
                       bool isBipolar);

    /** A value readout under a control: small text, bottom-left, at (x, 306), 50 x 16; a reset
        restores the default preset's value.
    */
    ParamDisplay& addValueDisplay (const ParameterRecord& record, juce::Component& parent, int x,
                                   ParamDisplay::ValueText valueText);

    static constexpr juce::uint32 hoverBackground = 0x1dffffff;
    static constexpr juce::uint32 downBackground = 0x28ffffff;
};
