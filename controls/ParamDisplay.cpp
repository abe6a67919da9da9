/*
 * Turns a parameter's value into text in a child label that fills the component. New values go
 * through show(), which remembers them, so a repeated value is not formatted again.
 */
#include "controls/ParamDisplay.h"

ParamDisplay::ParamDisplay (AudioEditorBase& e, int index, ValueText text)
    : AudioControl (e, index),
      label (FontClass::smallest, {}),
      valueText (std::move (text))
{
    label.setJustificationType (juce::Justification::centredBottom);
    label.setInterceptsMouseClicks (false, false);
    label.setColour (juce::Label::textColourId, textColour);
    addAndMakeVisible (label);
    // Writes the text for 0 now: displayedValue already starts at 0, so a first report of 0 would
    // count as no change.
    show (0.0f);
}

void ParamDisplay::setTextColour (juce::Colour colour)
{
    textColour = colour;
    label.setColour (juce::Label::textColourId, colour);
}

void ParamDisplay::setJustification (juce::Justification justification)
{
    label.setJustificationType (justification);
}

void ParamDisplay::setFontClass (FontClass fontClass)
{
    label.setFont (makeFont (fontClass, 0));
}

void ParamDisplay::setFont (const juce::Font& font)
{
    label.setFont (font);
}

void ParamDisplay::resized()
{
    label.setSize (getWidth(), getHeight());
}

void ParamDisplay::parameterChanged (const ParameterValue& value)
{
    // A NaN compares unequal, so it is shown too.
    if (value.value != displayedValue)
        show (value.value);
}

void ParamDisplay::show (float value)
{
    displayedValue = value;
    // Without a formatter the text is empty; calling an empty std::function would throw.
    label.setText (valueText != nullptr ? valueText (value) : juce::String(), juce::dontSendNotification);
}
