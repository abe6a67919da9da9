/*
 * Turns rows of the placement table into live controls on the editor's background. The functions
 * that add a control look up the parameter through the row's slot, build the control with
 * makePart, and copy colours, font and position from the row. A choice row is built from
 * addToggleButton, one call for each text, with setPictures and setChoiceCaption dressing the
 * buttons. Pictures go on first, because later steps rely on the size they give a button.
 */
#include "editor/AudioEditorHelpers.h"
#include "controls/ButtonToggleParameter.h"
#include "controls/KnobFlat.h"
#include "controls/Label.h"
#include "controls/framework/ImagePanel.h"
#include "controls/framework/Palette.h"
#include "processor/AudioProcessorBase.h"

const ParameterRecord& AudioEditorHelpers::recordOf (Placements::Slot slot) const noexcept
{
    // The slot must not be null, so rows without a parameter, such as plain titles and bridges,
    // can't be passed here.
    return getProcessorBase().record (slot->index);
}

std::vector<juce::Button*> AudioEditorHelpers::addChoiceRow (const Placements::Placement& row,
                                                             const juce::StringArray& texts, int radioGroupId)
{
    auto& panel = getBackground();
    const auto& record = recordOf (row.slot);

    auto* titleLabel = &makePart<Label> (row.font, row.text);
    titleLabel->setColour (juce::Label::textColourId, row.textColour);
    // The label's own text width decides its left edge: in a row from 0 to 500, a label 30 wide
    // starts at 0 + 470 / 2 + 1 = 236.
    titleLabel->setTopLeftPosition (row.bounds.getX() + (row.bounds.getWidth() - titleLabel->getWidth()) / 2 + 1,
                                    row.bounds.getY());
    panel.addAndMakeVisible (titleLabel);

    const auto numChoices = texts.size();
    // Reads the parameter's value now, so the row opens with the right button lit.
    const auto currentStep = ParameterRecord::choiceIndex (getProcessorBase().getParameter (record.index), record.steps);

    std::vector<juce::Button*> buttons;

    // The loop index is both the button's place in the row and the step it sets, so texts must be
    // in step order.
    for (int i = 0; i < numChoices; ++i)
    {
        auto& button = addToggleButton (row, Placements::choiceButtonPosition (row, numChoices, i), i);

        setChoiceCaption (button, texts[i]);
        // No notification is sent while building, so opening the editor doesn't count as a choice
        // by the user.
        button.setToggleState (i == currentStep, juce::dontSendNotification);
        button.refreshLabelColour();
        button.setRadioGroupId (radioGroupId, juce::dontSendNotification);
        button.setLockedWhenOn (true);
        buttons.push_back (&button);
    }

    return buttons;
}

ButtonToggleParameter& AudioEditorHelpers::addToggleButton (const Placements::Placement& placement,
                                                            juce::Point<int> position, int stepValue)
{
    auto* button = &makePart<ButtonToggleParameter> (*this, recordOf (placement.slot).index, placement.picture.kind,
                                                     stepValue);
    setPictures (*button, placement);
    // This moves the button without sizing it; width and height must already have come from its
    // pictures.
    button->setTopLeftPosition (position);
    getBackground().addAndMakeVisible (button);
    return *button;
}

void AudioEditorHelpers::setChoiceCaption (Button& button, const juce::String& text)
{
    button.setText (text, Palette::text);
    auto* caption = button.getLabel();
    caption->setJustificationType (juce::Justification::centredBottom);
    // Needs the button's final width. The caption covers y 7 to 23, leaving the lower part of a 34
    // pixel high button free.
    caption->setBounds (0, 7, button.getWidth(), 16);
}

void AudioEditorHelpers::setPictures (Button& button, const Placements::Placement& placement)
{
    // The row stores a function that yields the image data, so a row with no picture must not
    // reach this call.
    const auto picture = placement.picture.data();
    button.setImages (picture.data, picture.size, Palette::accentOn, placement.pictureColour,
                      Palette::buttonHoverGround, Palette::buttonDownGround, placement.pictureHotColour);
}

KnobFlat& AudioEditorHelpers::addKnob (const Placements::Placement& placement,
                                       std::function<juce::String (float)> valueText, bool isBipolar)
{
    const auto parameterIndex = recordOf (placement.slot).index;
    auto* knob = &makePart<KnobFlat> (*this, parameterIndex, std::move (valueText), isBipolar);
    knob->getNameLabel().setText (placement.text, juce::dontSendNotification);
    setKnobColours (*knob);
    knob->setBounds (placement.bounds);
    getBackground().addAndMakeVisible (knob);
    registerPresetDefault (parameterIndex);
    return *knob;
}

// The value text has the same colour with and without the pointer over it, while ring and name
// change.
void AudioEditorHelpers::setKnobColours (KnobFlat& knob)
{
    knob.setColour (KnobFlat::ringColourId, Palette::knobRing);
    knob.setColour (KnobFlat::ringHotColourId, Palette::knobRingHot);
    knob.setColour (KnobFlat::valueTextColourId, Palette::text);
    knob.setColour (KnobFlat::valueTextHotColourId, Palette::text);
    knob.setColour (KnobFlat::nameTextColourId, Palette::titleText);
    knob.setColour (KnobFlat::nameTextHotColourId, Palette::titleTextHot);
}

ParamDisplay& AudioEditorHelpers::addValueDisplay (const Placements::Placement& placement,
                                                   ParamDisplay::ValueText valueText)
{
    const auto parameterIndex = recordOf (placement.slot).index;
    auto* display = &makePart<ParamDisplay> (*this, parameterIndex, std::move (valueText));
    display->setFontClass (placement.font);
    display->setJustification (placement.justification);
    display->setTextColour (placement.textColour);
    display->setBounds (placement.bounds);

    // The value is set with the control above; a press here goes to the background.
    display->setInterceptsMouseClicks (false, false);
    getBackground().addAndMakeVisible (display);
    registerPresetDefault (parameterIndex);
    return *display;
}
