/*
 * A text view of one parameter that takes no input itself: values arrive in parameterChanged() and
 * end up in the label, whose look the owner sets.
 */
#pragma once

#include "controls/Label.h"
#include "controls/framework/AudioControl.h"
#include "controls/framework/Palette.h"
#include <functional>

/** Shows a continuous parameter's value as text through a formatter. */
class ParamDisplay : public AudioControl,
                     public juce::Component
{
public:
    using ValueText = std::function<juce::String (float)>;

    ParamDisplay (AudioEditorBase& editor, int parameterIndex, ValueText valueText);

    void setTextColour (juce::Colour colour);
    void setJustification (juce::Justification justification);
    void setFontClass (FontClass fontClass);
    /* Replaces the font that setFontClass() chose, and the other way round: the later call wins. */
    void setFont (const juce::Font& font);

    void resized() override;
    void parameterChanged (const ParameterValue& value) override;

    const juce::Label& getLabel() const noexcept { return label; }
    float getDisplayedValue() const noexcept { return displayedValue; }

private:
    void show (float value);

    Label label;
    juce::Colour textColour { Palette::unsetText };
    /* May be empty; the display then shows no text. */
    ValueText valueText;
    /* The value behind the current text, compared by parameterChanged() to skip repeats. */
    float displayedValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamDisplay)
};
