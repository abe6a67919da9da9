#include "controls/ButtonToggleParameter.h"
#include "editor/AudioEditorBase.h"

ButtonToggleParameter::ButtonToggleParameter (AudioEditorBase& editor, int parameterIndex, int kind, int step)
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
    Button::mouseUp (e);
    parameterControl->setParameterStep (getToggleState() ? stepValue : 0);
}

void ButtonToggleParameter::parameterChanged (const ParameterValue& value)
{
    if (! value.stepped)
        return;

    setToggleState (value.choice == stepValue, juce::dontSendNotification);
    refreshLabelColour();
}
