#pragma once

#include "controls/ParamDisplay.h"
#include "controls/framework/AudioEditorBase.h"
#include "editor/Placements.h"
#include <vector>

class ButtonToggleParameter;
class KnobFlat;

/** The operations with which an editor builds its controls from their placements; it adds no
    data. Each creates the control, configures and places it, makes it visible and adds it to the
    background.
*/
class AudioEditorHelpers : public AudioEditorBase
{
public:
    using AudioEditorBase::AudioEditorBase;

    /** The parameter record of a placement's slot. */
    const ParameterRecord& recordOf (Placements::Slot slot) const noexcept;

    /** The row's title centred over a row of buttons, one for each step of its stepped parameter
        and captioned with its text (see Placements::choiceButtonPosition). The button of the
        parameter's current step is lit, and a lit button stays lit when clicked. Returns the
        buttons in step order.
    */
    std::vector<juce::Button*> addChoiceRow (const Placements::Placement& row, const juce::StringArray& texts,
                                             int radioGroupId);

    /** A picture button that stands for one step of the placement's parameter, lit in the accent
        colour, at position in the size of one frame.
    */
    ButtonToggleParameter& addToggleButton (const Placements::Placement& placement, juce::Point<int> position,
                                            int stepValue);

    /** A knob with its name under it; a double-click restores the default preset's value. Its
        accent colours (ids 2 and 3) are left to the caller.
    */
    KnobFlat& addKnob (const Placements::Placement& placement, std::function<juce::String (float)> valueText,
                       bool isBipolar);

    /** A value readout that the pointer passes through; a reset restores the default preset's value. */
    ParamDisplay& addValueDisplay (const Placements::Placement& placement, ParamDisplay::ValueText valueText);

    /** A button picture in the placement's greys over the editor's hover and press grounds, lit
        in the accent colour.
    */
    static void setPictures (Button& button, const Placements::Placement& placement);

    /** A choice button's caption: centred at its bottom, lit in the editor's text colour. */
    static void setChoiceCaption (Button& button, const juce::String& text);

    /** The colours of a knob but its accent arcs. */
    static void setKnobColours (KnobFlat& knob);
};
