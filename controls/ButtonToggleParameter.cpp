#include "controls/ButtonToggleParameter.h"
#include "controls/framework/AudioEditorBase.h"

ButtonToggleParameter::ButtonToggleParameter (AudioEditorBase& editor, int parameterIndex, ImageKind kind, int step)
    : Button (editor, kind),
      ParameterListener (editor.getListenerTable()),
      parameterControl (std::make_unique<ParameterControl> (editor, parameterIndex)),
      stepValue (step)
{
    editor.addListener (parameterIndex, *this);
}

ButtonToggleParameter::~ButtonToggleParameter()
{
    parameterControl.reset();
}

void ButtonToggleParameter::mouseUp (const juce::MouseEvent& e)
{
    {
        // The release writes once below, whether or not it made a click, so its click writes nothing.
        const juce::ScopedValueSetter<bool> releasing (releasingMouse, true);
        Button::mouseUp (e);
    }

    writeParameter();
}

void ButtonToggleParameter::clicked (const juce::ModifierKeys& modifiers)
{
    Button::clicked (modifiers);

    // A button of a row switched off by its neighbour writes nothing: the neighbour writes its step.
    if (! releasingMouse && (getRadioGroupId() == 0 || getToggleState()))
        writeParameter();
}

void ButtonToggleParameter::writeParameter()
{
    parameterControl->setParameterStep (getToggleState() ? stepValue : 0);
}

void ButtonToggleParameter::parameterChanged (const ParameterValue& value)
{
    if (! value.stepped)
        return;

    setToggleState (value.choice == stepValue, juce::dontSendNotification);
    refreshLabelColour();
}
