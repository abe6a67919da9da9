/*
 * Passes a control's writes and gestures on to the editor, and listens to the control's own slot
 * from construction on.
 */
#include "controls/framework/AudioControl.h"
#include "controls/framework/AudioEditorBase.h"

AudioControl::AudioControl (AudioEditorBase& e, int index)
    : Control (e), ParameterListener (e.getListenerTable()), editor (e), parameterIndex (index)
{
    if (parameterIndex >= 0)
        listenTo (parameterIndex);
}

void AudioControl::setParameterValue (int index, float value)
{
    // The slot is an argument here, so one control can write several slots, while steps and
    // gestures use parameterIndex.
    editor.applyValue (ParameterValue::forValue (index, value));
}

void AudioControl::setParameterStep (int step)
{
    editor.applyValue (ParameterValue::forChoice (parameterIndex, step));
}

void AudioControl::beginParameterGesture()
{
    editor.beginParameterGesture (parameterIndex);
}

void AudioControl::endParameterGesture()
{
    editor.endParameterGesture (parameterIndex);
}
