#pragma once

#include "TestProcessor.h"
#include "editor/AudioControl.h"
#include "editor/AudioControlMouseMovableAdapter.h"
#include "editor/AudioEditor.h"
#include <gtest/gtest.h>

/** Records the change gestures and values that reach the host. */
struct HostRecorder : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        log.push_back ("value " + std::to_string (index));
        values.push_back (value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        log.push_back ("begin " + std::to_string (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        log.push_back ("end " + std::to_string (index));
    }

    std::vector<std::string> log;
    std::vector<float> values;
};

/** A processor with an open editor. */
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture()
    {
        editor = &openEditor (processor, holder);
    }

    /** Applies a value as the audio thread would, so it reaches the editor through its ring. */
    void applyFromProcessor (int index, float value)
    {
        processor.applyParameter (index, value);
    }

    TestProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> holder;
    AudioEditor* editor = nullptr;
};

/** The pointer as a drag sees it, moved only by the test. */
struct FakePointer : public MousePointer
{
    juce::ModifierKeys getRealtimeModifiers() const override   { return modifiers; }
    juce::Point<float> getScreenPosition() const override      { return position; }
    void moveTo (juce::Point<int> p) override                  { position = p.toFloat(); ++moves; }
    int getDisplayHeightAt (juce::Point<int>) const override   { return displayHeight; }

    juce::ModifierKeys modifiers { juce::ModifierKeys::leftButtonModifier };
    juce::Point<float> position;
    int displayHeight = 1000;
    int moves = 0;
};

/** A minimal knob: a component bound to a parameter and dragged through the framework. */
class TestKnob : public AudioControl,
                 public juce::Component
{
public:
    TestKnob (AudioEditorBase& owner, int index, FakePointer& pointer)
        : AudioControl (owner, index), adapter (*this, *this)
    {
        adapter.usePointer (pointer);
        setBounds (0, 0, 56, 60);
    }

    void parameterChanged (const ParameterValue& value) override
    {
        adapter.setValue (value.stepped ? getEditor().normalisedValue (value) : value.value);
    }

    AudioControlMouseMovableAdapter adapter;
};

/** A synthesized mouse event on a component that is not on the screen, where screen and local
    positions are the same.
*/
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::Point<float> pressPosition, juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &component, &component, now, pressPosition, now, clicks, false);
}
