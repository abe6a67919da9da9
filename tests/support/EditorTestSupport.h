#pragma once

#include "controls/framework/AudioControl.h"
#include "controls/framework/AudioControlMouseMovableAdapter.h"
#include "editor/AudioEditor.h"
#include "tests/support/TestProcessor.h"
#include <dlfcn.h>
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
    juce::ModifierKeys getRealtimeModifiers() const override { return modifiers; }
    juce::Point<float> getScreenPosition() const override { return position; }
    void moveTo (juce::Point<int> p) override
    {
        position = p.toFloat();
        ++moves;
    }
    int getDisplayHeightAt (juce::Point<int>) const override { return displayHeight; }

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

/** A component as it draws itself, at its own size. */
inline juce::Image render (juce::Component& c)
{
    return c.createComponentSnapshot (c.getLocalBounds());
}

/** Whether two pictures have the same size and every pixel the same. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;

    return true;
}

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

/** JUCE 7.0.5 uses window-manager atoms without checking that they exist, and a bare X server
    has no window manager to create them. They are made before JUCE connects (JUCE looks them up
    once, when it connects), on a connection that stays open: an X server forgets the atoms when
    its last client leaves.
*/
inline bool createWindowManagerAtoms()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;

    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (x11 == nullptr)
        return false;

    using OpenDisplay = void* (*) (const char*);
    using InternAtom = unsigned long (*) (void*, const char*, int);

    auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    if (openDisplay == nullptr || internAtom == nullptr)
        return false;

    static void* display = openDisplay (nullptr);
    if (display == nullptr)
        return false;

    for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                        "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                        "_NET_WM_WINDOW_TYPE_NORMAL", "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS" })
        internAtom (display, name, 0);

    return true;
}

/** Made while the program starts, before the test environment brings JUCE up. */
inline const bool windowSystemReady = createWindowManagerAtoms();

inline bool haveWindowSystem()
{
    return windowSystemReady && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

namespace juce
{
    // JUCE's own step of its message loop; the plug-in's build leaves out the modal loops, and
    // with them MessageManager::runDispatchLoopUntil.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Runs every message waiting on JUCE's queue, such as the click that a button posts to itself
    when it is pressed from the keyboard or by an accessibility client.
*/
inline void dispatchWaitingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {}
}
