#include "editor/AudioEditorHelpers.h"
#include "controls/Fonts.h"

ParamDisplay& AudioEditorHelpers::addValueDisplay (const ParameterRecord& record, juce::Component& parent, int x,
                                                   ParamDisplay::ValueText valueText, float resetValue)
{
    auto* display = new ParamDisplay (*this, record.index, std::move (valueText));
    display->setFont (makeFontWithHeight (11.4f));
    display->setJustification (juce::Justification::bottomLeft);
    display->setBounds (x, 306, 50, 16);
    parent.addAndMakeVisible (display);
    registerContinuousDefault (record.index, resetValue);
    return *display;
}
