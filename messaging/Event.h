#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
    class Component;
}

/** Ids of the event records that travel between the audio side and the editor. */
namespace EventIds
{
    enum
    {
        loadDefaultPreset = 19,   // the editor's menu asks the processor for the default preset
        transportStarted = 56,    // the host's transport started playing
        transportStopped = 57     // the host's transport stopped
    };
}

/** A small record identified by an id. Records are values: built on the stack, posted by
    reference and copied by the editor's dispatcher into its rings. Receivers read the payload
    only through the virtual getters, so any kind can be accepted for an id and fields that a
    record lacks read as neutral values.
*/
class Event
{
public:
    enum Kind
    {
        actionKind = 1,
        intKind = 2,
        midiLearnKind = 3,
        stringKind = 4
    };

    Event() noexcept = default;
    Event (const Event&) = default;
    Event& operator= (const Event&) = default;
    virtual ~Event() = default;

    virtual int getIntValue() const { return 0; }
    virtual bool getBoolValue() const { return false; }
    virtual int getSecondIntValue() const { return 0; }
    virtual juce::String getStringValue() const { return {}; }
    virtual juce::Component* getComponent() const { return nullptr; }
    /** Justification flags, as juce::Justification takes them (1 = left). */
    virtual int getJustification() const { return 1; }
    virtual int getControllerNumber() const { return 0; }
    virtual int getControllerValue() const { return 0; }
    virtual int getParameterIndex() const { return 0; }

    int kind = actionKind;   // fixed by the record's class
    int id = 0;

protected:
    Event (Kind k, int eventId) noexcept : kind (k), id (eventId) {}
};

class ActionEvent : public Event
{
public:
    ActionEvent() noexcept = default;
    explicit ActionEvent (int eventId) noexcept : Event (actionKind, eventId) {}
};

class IntEvent : public Event
{
public:
    IntEvent() noexcept : Event (intKind, 0) {}
    IntEvent (int eventId, int value, int secondValue = 0, bool flag = false) noexcept
        : Event (intKind, eventId), intValue (value), secondIntValue (secondValue), boolValue (flag) {}

    int getIntValue() const override { return intValue; }
    bool getBoolValue() const override { return boolValue; }
    int getSecondIntValue() const override { return secondIntValue; }

    int intValue = 0;
    int secondIntValue = 0;
    bool boolValue = false;
};

class MidiLearnEvent : public Event
{
public:
    MidiLearnEvent() noexcept : Event (midiLearnKind, 0) {}
    explicit MidiLearnEvent (int eventId) noexcept : Event (midiLearnKind, eventId) {}

    juce::Component* getComponent() const override { return component; }
    int getJustification() const override { return justification; }
    int getControllerNumber() const override { return controllerNumber; }
    int getControllerValue() const override { return controllerValue; }
    int getParameterIndex() const override { return parameterIndex; }

    juce::Component* component = nullptr;   // not owned
    int justification = 8;                  // above the component
    int controllerNumber = -1;
    int controllerValue = -1;
    int parameterIndex = -1;
};

class StringEvent : public Event
{
public:
    StringEvent() noexcept : Event (stringKind, 0) {}
    StringEvent (int eventId, const juce::String& t) : Event (stringKind, eventId), text (t) {}

    juce::String getStringValue() const override { return text; }

    juce::String text;
};
