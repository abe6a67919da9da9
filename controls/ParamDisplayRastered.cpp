/*
 * Shows the name that belongs to a parameter's step. parameterChanged() and show() both convert
 * the step with stepValue(), using the step count in the record, so the incoming and the displayed
 * state are compared in the same unit.
 */
#include "controls/ParamDisplayRastered.h"
#include "model/ParameterRecord.h"

ParamDisplayRastered::ParamDisplayRastered (AudioEditorBase& e, const ParameterRecord& record,
                                            const juce::StringArray& names)
    : AudioControl (e, record.index),
      parameterRecord (&record),
      valueNames (names),
      label (FontClass::smallest, {})
{
    label.setJustificationType (juce::Justification::centredBottom);
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);
    colourChanged();
    // Shows the first name until the parameter reports another step; it needs the record and the
    // names to be in place.
    show (0);
}

void ParamDisplayRastered::setJustification (juce::Justification justification)
{
    label.setJustificationType (justification);
}

void ParamDisplayRastered::setFontClass (FontClass fontClass)
{
    label.setFont (makeFont (fontClass, 0));
}

void ParamDisplayRastered::resized()
{
    label.setSize (getWidth(), getHeight());
}

// JUCE calls this after a colour of the display was set. With id 0 unset the label keeps the
// colour it has.
void ParamDisplayRastered::colourChanged()
{
    // The text takes the display's colour id 0.
    if (isColourSpecified (0))
        label.setColour (juce::Label::textColourId, findColour (0));
}

float ParamDisplayRastered::stepValue (int step) const noexcept
{
    return ParameterRecord::stepValue (step, parameterRecord->steps);
}

void ParamDisplayRastered::parameterChanged (const ParameterValue& value)
{
    if (stepValue (value.choice) != displayedValue)
        show (value.choice);
}

void ParamDisplayRastered::show (int step)
{
    // Stored even when the step has no name: with three names, step 3 clears the text and still
    // counts as displayed.
    displayedValue = stepValue (step);

    // A negative step counts as out of range, as an unsigned comparison would have it.
    const auto text = (unsigned) step < (unsigned) valueNames.size() ? valueNames[step] : juce::String();
    label.setText (text, juce::dontSendNotification);
}
