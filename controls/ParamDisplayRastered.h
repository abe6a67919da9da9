/*
 * A text view for a stepped parameter that looks up each step's name by its index in a list.
 */
#pragma once

#include "controls/Label.h"
#include "controls/framework/AudioControl.h"

struct ParameterRecord;

/** Shows a stepped parameter's value as the name of its step. */
class ParamDisplayRastered : public AudioControl,
                             public juce::Component
{
public:
    ParamDisplayRastered (AudioEditorBase& editor, const ParameterRecord& record, const juce::StringArray& valueNames);

    void setJustification (juce::Justification justification);
    void setFontClass (FontClass fontClass);

    void resized() override;
    void parameterChanged (const ParameterValue& value) override;
    void colourChanged() override;

    const juce::Label& getLabel() const noexcept { return label; }

private:
    void show (int step);
    float stepValue (int step) const noexcept;

    /* Kept as a pointer and read at each conversion, so the record must outlive the display. */
    const ParameterRecord* parameterRecord;
    /* The display's own copy, so the caller's list may go away. */
    juce::StringArray valueNames;
    Label label;
    /* The result of stepValue() for the shown step, not the step number. */
    float displayedValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParamDisplayRastered)
};
