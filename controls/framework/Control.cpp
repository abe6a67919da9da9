/*
 * Finds the component side of a control by a cast across its base classes.
 */
#include "controls/framework/Control.h"
#include <juce_gui_basics/juce_gui_basics.h>

Control::Control (ControlEditor& editor) noexcept
    : EventHandler (&editor.getEventDispatcher()), controlEditor (editor)
{
}

juce::Component* Control::getComponent()
{
    // This can't be done in the constructor, where the derived object doesn't exist yet and the
    // cast would give null.
    if (component == nullptr)
        component = dynamic_cast<juce::Component*> (this);

    return component;
}
