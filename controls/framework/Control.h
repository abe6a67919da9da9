#pragma once

#include "controls/framework/ControlEditor.h"
#include "messaging/EventHandler.h"

namespace juce
{
    class Component;
}

/** Something in the editor that can post and receive event records through the editor's
    dispatcher. The concrete control is also a juce::Component; it is found on first use.
*/
class Control : public EventHandler
{
public:
    explicit Control (ControlEditor& editor) noexcept;
    ~Control() override = default;

    /** The control as a component, or null for a control that is none. */
    juce::Component* getComponent();

    ControlEditor& getControlEditor() const noexcept { return controlEditor; }

private:
    ControlEditor& controlEditor;
    juce::Component* component = nullptr;
};
