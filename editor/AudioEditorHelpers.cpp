#include "editor/AudioEditorHelpers.h"
#include "controls/ButtonToggleParameter.h"
#include "controls/Fonts.h"
#include "controls/ImagePanel.h"
#include "controls/KnobFlat.h"
#include "controls/Label.h"
#include "processor/AudioProcessorBase.h"
#include "resources/EmbeddedImages.h"

std::vector<juce::Button*> AudioEditorHelpers::addChoiceRow (const ParameterRecord& record, const juce::String& title,
                                                             const juce::StringArray& texts, int rowY,
                                                             const ChoiceRowLook& look)
{
    auto& panel = getBackground();
    const auto editorWidth = getWidth();

    auto* titleLabel = &makePart<Label> (1, title);
    titleLabel->setColour (juce::Label::textColourId, look.titleColour);
    titleLabel->setTopLeftPosition ((editorWidth - titleLabel->getWidth()) / 2 + 1, rowY);
    panel.addAndMakeVisible (titleLabel);

    constexpr int spacing = 53;
    const auto numChoices = texts.size();
    const auto firstX = (editorWidth - spacing * numChoices + 1) / 2;
    const auto currentStep = ParameterRecord::choiceIndex (getProcessorBase().getParameter (record.index), record.steps);
    const auto picture = EmbeddedImages::choiceButton();

    std::vector<juce::Button*> buttons;

    for (int i = 0; i < numChoices; ++i)
    {
        auto& button = addToggleButton (panel, firstX + i * spacing, rowY + 9, picture.data, picture.size,
                                        record.index, look.onColour, i);

        button.setText (texts[i], look.textColour);
        auto* caption = button.getLabel();
        caption->setJustificationType (juce::Justification::centredBottom);
        caption->setBounds (0, 7, button.getWidth(), 16);

        button.setToggleState (i == currentStep, juce::dontSendNotification);
        button.refreshLabelColour();
        button.setRadioGroupId (look.radioGroupId, juce::dontSendNotification);
        button.setLockedWhenOn (true);
        buttons.push_back (&button);
    }

    return buttons;
}

ButtonToggleParameter& AudioEditorHelpers::addToggleButton (juce::Component& parent, int x, int y, const void* imageData,
                                                            int imageSize, int parameterIndex, juce::Colour onColour,
                                                            int stepValue)
{
    auto* button = &makePart<ButtonToggleParameter> (*this, parameterIndex, 6, stepValue);
    button->setImages (imageData, imageSize, onColour, juce::Colour (0xffa8a8a8), juce::Colour (hoverBackground),
                       juce::Colour (downBackground), juce::Colour (0xffc9c9c9));
    button->setTopLeftPosition (x, y);
    parent.addAndMakeVisible (button);
    return *button;
}

KnobFlat& AudioEditorHelpers::addKnob (int parameterIndex, int x, const juce::String& name,
                                       std::function<juce::String (float)> valueText, bool isBipolar)
{
    auto* knob = &makePart<KnobFlat> (*this, parameterIndex, std::move (valueText), isBipolar);
    knob->getNameLabel().setText (name, juce::dontSendNotification);

    knob->setColour (KnobFlat::ringColourId, juce::Colour (0xff484848));
    knob->setColour (KnobFlat::ringHotColourId, juce::Colour (0xff5c5c5c));
    knob->setColour (KnobFlat::valueTextColourId, juce::Colours::white);
    knob->setColour (KnobFlat::valueTextHotColourId, juce::Colours::white);
    knob->setColour (KnobFlat::nameTextColourId, juce::Colour (0x51ffffff));
    knob->setColour (KnobFlat::nameTextHotColourId, juce::Colour (0x66ffffff));

    knob->setBounds (x, 272, 56, 60);
    getBackground().addAndMakeVisible (knob);
    registerPresetDefault (parameterIndex);
    return *knob;
}

ParamDisplay& AudioEditorHelpers::addValueDisplay (const ParameterRecord& record, juce::Component& parent, int x,
                                                   ParamDisplay::ValueText valueText)
{
    auto* display = &makePart<ParamDisplay> (*this, record.index, std::move (valueText));
    display->setFont (makeFontWithHeight (11.4f));
    display->setJustification (juce::Justification::bottomLeft);
    display->setBounds (x, 306, 50, 16);
    parent.addAndMakeVisible (display);
    registerPresetDefault (record.index);
    return *display;
}
