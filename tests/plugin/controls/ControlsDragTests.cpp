/*
 * Drives a knob's mouse adapter with made-up events and a fake pointer, and checks the value that
 * results. A drag is a sequence of pressKnob(), some dragBy() calls and release(). Heights are
 * given relative to the press point, and 200 pixels cover the whole range, so one pixel is worth
 * 0.005. When the adapter sends the pointer back to the press point, the current value becomes the
 * new anchor, and the next height counts from there. The last tests cover the wheel, resets and a
 * stepped parameter.
 */
#include "tests/support/EditorTestSupport.h"

namespace
{
    const juce::Point<float> press { 20.0f, 500.0f };
    const juce::ModifierKeys noKeys;
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);

    class Drag : public EditorFixture
    {
    protected:
        Drag()
        {
            // Gives each test a known start at 0, whatever value the knob had after construction.
            setValue (0.0f);
        }

        void setValue (float v)
        {
            editor->applyValue (ParameterValue::forValue (knob.getParameterIndex(), v));
        }

        // Reads the adapter's own value, while setValue() goes in through the editor, so the two
        // together also cover the way from editor to adapter.
        float value() const { return knob.adapter.getValue(); }

        void pressKnob (juce::ModifierKeys mods = {})
        {
            pointer.position = press;
            knob.adapter.mouseDown (mouseEventAt (knob, press, press, mods));
        }

        /** Drags to a height relative to the press point (negative is up). */
        void dragBy (float dy, juce::ModifierKeys keys = {})
        {
            // The pointer and the event get the same modifiers, with the left button added as in a
            // real drag, so the adapter finds the same state in either place.
            pointer.modifiers = keys.withFlags (juce::ModifierKeys::leftButtonModifier);
            knob.adapter.mouseDrag (mouseEventAt (knob, press.translated (0.0f, dy), press, pointer.modifiers));
        }

        void release()
        {
            knob.adapter.mouseUp (mouseEventAt (knob, press, press, noKeys));
        }

        // Must stay above the knob, whose initialiser uses it: members are built in the order of
        // their declaration.
        FakePointer pointer;
        TestKnob knob { *editor, 28, pointer };
    };
}

TEST_F (Drag, TwoHundredPixelsUpFromZeroGiveOne)
{
    pressKnob();
    EXPECT_TRUE (knob.adapter.isPointerHidden());

    dragBy (-200.0f);
    EXPECT_FLOAT_EQ (value(), 1.0f);
    EXPECT_EQ (pointer.position, press) << "at the end of the range the pointer goes back to the press point";

    release();
    EXPECT_FALSE (knob.adapter.isPointerHidden());
}

TEST_F (Drag, ShiftSwitchesToFineStepsWithoutAJump)
{
    setValue (0.5f);
    pressKnob();
    dragBy (-20.0f);
    EXPECT_FLOAT_EQ (value(), 0.6f);

    const auto moves = pointer.moves;
    dragBy (-60.0f, shift);   // this movement only switches the mode
    EXPECT_FLOAT_EQ (value(), 0.6f);
    // The mode switch moves the pointer once, back to the press point, so the following heights
    // are measured from there again.
    EXPECT_EQ (pointer.moves, moves + 1);

    dragBy (-200.0f, shift);
    // Fine steps are twenty times smaller: 200 pixels times 0.00025 add 0.05 to 0.6.
    EXPECT_NEAR (value(), 0.65f, 1.0e-6f);

    dragBy (-40.0f);   // shift released: normal steps from the current value
    EXPECT_NEAR (value(), 0.65f, 1.0e-6f);
    // Back at 0.005 a pixel, 20 pixels add 0.1 to 0.65.
    dragBy (-20.0f);
    EXPECT_NEAR (value(), 0.75f, 1.0e-6f);
}

TEST_F (Drag, PastTheEndKeepsOneAndMovingDownLowersAtOnce)
{
    pressKnob();
    dragBy (-300.0f);
    EXPECT_FLOAT_EQ (value(), 1.0f);
    dragBy (-400.0f);
    EXPECT_FLOAT_EQ (value(), 1.0f);

    // The overshoot of the earlier drags is forgotten. The press point stands for 1, so 10 pixels
    // below it give 1 - 0.05 = 0.95.
    dragBy (10.0f);
    EXPECT_NEAR (value(), 0.95f, 1.0e-6f);

    dragBy (400.0f);
    EXPECT_FLOAT_EQ (value(), 0.0f);
    dragBy (-10.0f);
    EXPECT_NEAR (value(), 0.05f, 1.0e-6f) << "below zero the anchor moves to 0 as well";
}

TEST_F (Drag, TheScreenEdgesSendThePointerBackToThePress)
{
    pointer.displayHeight = 600;   // bottom limit 590
    setValue (0.5f);
    pressKnob();

    // The press is at y 500, so 90 pixels down touch the limit of 590, and the value falls by 0.45
    // from 0.5 to 0.05.
    dragBy (90.0f);   // screen y 590
    EXPECT_NEAR (value(), 0.05f, 1.0e-6f);
    EXPECT_EQ (pointer.position, press);

    dragBy (-10.0f);   // the press point now stands for 0.05
    EXPECT_NEAR (value(), 0.1f, 1.0e-6f);
}

TEST_F (Drag, WheelStepsFollowTheModifierKeys)
{
    struct Case
    {
        juce::ModifierKeys mods;
        float step;
    };
    // A plain wheel step is 0.025 times deltaY, here 0.0025. Shift divides it by 20 and ctrl
    // multiplies it by 5.
    const Case cases[] = { { noKeys, 0.0025f }, { shift, 0.000125f }, { ctrl, 0.0125f } };

    for (const auto& c : cases)
    {
        // Starts each case from the middle again, so the steps do not add up.
        setValue (0.5f);
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = 0.1f;
        knob.adapter.mouseWheelMove (mouseEventAt (knob, press, press, c.mods), wheel);
        EXPECT_NEAR (value(), 0.5f + c.step, 1.0e-7f);
    }

    // A full step of 0.025 would lead to 1.024, so the value must stop at 1.
    setValue (0.999f);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 1.0f;
    knob.adapter.mouseWheelMove (mouseEventAt (knob, press, press, noKeys), wheel);
    EXPECT_FLOAT_EQ (value(), 1.0f);
}

TEST_F (Drag, ControlClickResetsAndKeepsTheGestureOpenUntilRelease)
{
    HostRecorder host;
    processor.addListener (&host);
    editor->registerContinuousDefault (28, 0.7f);
    setValue (0.2f);
    // Drops what setValue() may have logged, so the list below holds the calls of the click alone.
    host.log.clear();

    pressKnob (ctrl);
    EXPECT_FLOAT_EQ (value(), 0.7f);
    EXPECT_EQ (host.log, (std::vector<std::string> { "begin 28", "value 28" }));

    release();
    // The recorder is a local object and has to be removed before it goes out of scope, but after
    // the release, whose "end 28" it still has to log.
    processor.removeListener (&host);
    EXPECT_EQ (host.log.back(), "end 28");
    EXPECT_EQ (host.log.size(), 3u);
}

TEST_F (Drag, DoubleClickWithoutARegisteredDefaultGivesZero)
{
    // The editor registers defaults for its own knobs (Mix included); slot 29 has none.
    TestKnob plain (*editor, 29, pointer);
    editor->applyValue (ParameterValue::forValue (29, 0.6f));
    plain.adapter.mouseDoubleClick (mouseEventAt (plain, press, press, noKeys, 2));
    EXPECT_FLOAT_EQ (plain.adapter.getValue(), 0.0f);
    EXPECT_FLOAT_EQ (processor.getParameter (29), 0.0f);

    // For a stepped parameter the reset must arrive as choice 0 and stay stepped, not turn into a
    // plain 0.0.
    TestKnob loop (*editor, 8, pointer);
    editor->applyValue (ParameterValue::forChoice (8, 4));
    loop.adapter.mouseDoubleClick (mouseEventAt (loop, press, press, noKeys, 2));
    EXPECT_EQ (editor->getCachedValue (8).stepped, true);
    EXPECT_EQ (editor->getCachedValue (8).choice, 0);
}

TEST_F (Drag, ARasteredAdapterWritesTheStepOfTheDraggedValue)
{
    struct SteppedKnob : public AudioControl, public juce::Component
    {
        SteppedKnob (AudioEditorBase& e, FakePointer& p)
            : AudioControl (e, 8), adapter (*this, *this, e.getProcessorBase().record (8).steps)
        {
            adapter.usePointer (p);
        }

        // The adapter works with values from 0 to 1, so a choice has to be normalised before it is
        // handed over.
        void parameterChanged (const ParameterValue& v) override { adapter.setValue (getEditor().normalisedValue (v)); }

        AudioControlMouseMovableAdapterRastered adapter;
    };

    SteppedKnob loop (*editor, pointer);
    editor->applyValue (ParameterValue::forChoice (8, 0));

    pointer.position = press;
    loop.adapter.mouseDown (mouseEventAt (loop, press, press, noKeys));
    // 112 pixels times 0.005 give 0.56. Times nine that is 5.04, hence step 5, and the processor
    // receives 5/9 and not the dragged 0.56.
    loop.adapter.mouseDrag (mouseEventAt (loop, press.translated (0.0f, -112.0f), press, pointer.modifiers));
    loop.adapter.mouseUp (mouseEventAt (loop, press, press, noKeys));

    EXPECT_EQ (editor->getCachedValue (8).choice, 5) << "0.56 of nine steps is step 5";
    EXPECT_FLOAT_EQ (processor.getParameter (8), 5.0f / 9.0f);
}
