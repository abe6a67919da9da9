#pragma once

#include "controls/framework/Control.h"
#include "controls/framework/ParameterListener.h"

class AudioEditorBase;

/** A control bound to one parameter slot: it listens to the slot and writes it through the
    editor, which mirrors the value, tells the slot's listeners and hands it to the processor.
*/
class AudioControl : public Control,
                     public ParameterListener
{
public:
    /** An index of -1 makes a control without a parameter of its own. */
    AudioControl (AudioEditorBase& editor, int parameterIndex);

    /** Writes a continuous value, passed on as it is (callers keep it within 0..1). */
    void setParameterValue (int index, float value);

    /** Writes a step of this control's parameter. */
    void setParameterStep (int step);

    void beginParameterGesture();
    void endParameterGesture();

    AudioEditorBase& getEditor() const noexcept { return editor; }
    int getParameterIndex() const noexcept { return parameterIndex; }

protected:
    AudioEditorBase& editor;
    int parameterIndex;
};
