/*
 * Checks the assembled editor: which controls lie on its background, where and in what stacking
 * order, and how they respond to parameter values, the power fade, clicks and resets. The layout
 * test walks the background's children alongside the list from expectedPlacements(), whose entries
 * pair a predicate with bounds. Other tests find controls by type through childrenOfType() and
 * call timerCallback() by hand where colours or labels are to follow a change. Host recorders are
 * locals, so they are registered and removed within the test that uses them.
 */
#include "controls/ButtonToggleParameter.h"
#include "controls/ColouredRect.h"
#include "controls/FadeSlider.h"
#include "controls/KnobFlat.h"
#include "controls/Label.h"
#include "controls/Oscilloscope.h"
#include "controls/ParamDisplay.h"
#include "controls/ParamDisplayRastered.h"
#include "controls/RangeSlider.h"
#include "controls/SplashClickArea.h"
#include "controls/framework/ImagePanel.h"
#include "tests/support/EditorTestSupport.h"
#include <functional>

namespace
{
    /** One control as the layout places it: what it is, where, and what it shows. */
    struct Placement
    {
        // Used only in failure messages; the check itself rests on the predicate and the bounds.
        juce::String what;
        std::function<bool (juce::Component&)> matches;
        juce::Rectangle<int> bounds;
    };

    template <typename Type>
    std::function<bool (juce::Component&)> is()
    {
        // The cast accepts derived types too. Entries of one type, such as the two bridges, are
        // told apart by their bounds and place in the list.
        return [] (juce::Component& c) { return dynamic_cast<Type*> (&c) != nullptr; };
    }

    std::function<bool (juce::Component&)> labelWith (const juce::String& text)
    {
        // text is captured by value because the predicate outlives this call and the caller's
        // string.
        return [text] (juce::Component& c) {
            auto* label = dynamic_cast<Label*> (&c);
            return label != nullptr && label->getText() == text;
        };
    }

    std::function<bool (juce::Component&)> toggleFor (int index, int step)
    {
        return [index, step] (juce::Component& c) {
            auto* button = dynamic_cast<ButtonToggleParameter*> (&c);
            return button != nullptr && button->getParameterIndex() == index && button->getStepValue() == step;
        };
    }

    std::function<bool (juce::Component&)> choiceButton (int index, int step, const juce::String& text)
    {
        return [index, step, text] (juce::Component& c) {
            auto* button = dynamic_cast<ButtonToggleParameter*> (&c);
            // toggleFor() has to come first: it is false when the cast fails, which keeps the rest
            // of the expression from using a null button.
            return toggleFor (index, step) (c) && button->getLabel() != nullptr && button->getLabel()->getText() == text
                   && button->isLockedWhenOn();
        };
    }

    std::function<bool (juce::Component&)> knobNamed (int index, const juce::String& name)
    {
        return [index, name] (juce::Component& c) {
            auto* knob = dynamic_cast<KnobFlat*> (&c);
            return knob != nullptr && knob->getParameterIndex() == index && knob->getNameLabel().getText() == name;
        };
    }

    std::function<bool (juce::Component&)> menuButton()
    {
        return [] (juce::Component& c) {
            auto* button = dynamic_cast<Button*> (&c);
            // Toggle buttons are ruled out explicitly, so that one with the same image kind and
            // trigger cannot pass for the menu button.
            return button != nullptr && dynamic_cast<ButtonToggleParameter*> (&c) == nullptr
                   && button->getImageKind() == Button::ImageKind::pressFrames && button->getTriggeredOnMouseDown();
        };
    }

    /** A title's own width, as the editor measures it. */
    int widthOf (const juce::String& title, FontClass fontClass = FontClass::label)
    {
        // Measured with a temporary Label, as the width depends on the font and a fixed number
        // would tie the layout test to one.
        return Label (fontClass, title).getWidth();
    }

    /** A row's title centred over the row, then a button for each text, 53 pixels apart. */
    void addRow (std::vector<Placement>& placements, int index, const juce::String& title, const juce::StringArray& texts,
                 int rowY, int firstX)
    {
        // Rows are centred in a width of 500, the title one pixel to the right: a title 30 wide
        // starts at 235 + 1 = 236. The nine loop buttons run from x 12 to 12 + 53 * 8 + 52 = 488
        // and the three mode buttons from 171 to 329, which leaves equal margins on both sides.
        const auto titleWidth = widthOf (title, FontClass::rowTitle);
        placements.push_back ({ title + " title", labelWith (title), { (500 - titleWidth) / 2 + 1, rowY, titleWidth, 16 } });

        // i is both the column and the step its button selects, so the texts must be given in step
        // order.
        for (int i = 0; i < texts.size(); ++i)
            placements.push_back ({ title + " " + texts[i], choiceButton (index, i, texts[i]), { firstX + 53 * i, rowY + 9, 52, 34 } });
    }

    /** The controls on the background, in the order they lie on top of one another. */
    std::vector<Placement> expectedPlacements()
    {
        // The first child lies at the back. The power button's 138 x 100 area covers the
        // oscilloscope and both bridges, so it has to come after them to stay in front.
        std::vector<Placement> placements {
            { "oscilloscope", is<Oscilloscope>(), { 200, 121, 100, 64 } },
            { "left bridge", is<ColouredRect>(), { 181, 149, 11, 13 } },
            { "right bridge", is<ColouredRect>(), { 308, 149, 11, 13 } },
            { "power button", toggleFor (4, 1), { 181, 104, 138, 100 } },
        };

        addRow (placements, 8, "Loop", { "1/16", "1/8 T", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars" }, 54, 12);
        addRow (placements, 12, "Mode", { "1.5x", "2x", "4x" }, 207, 171);

        // The fade sliders and the bridges have to move together. With the slider's 6 pixel inset,
        // the fade-in handle's travel ends at 7 + 174 = 181, where the left bridge starts, and the
        // fade-out's begins at 313 + 6 = 319, where the right bridge ends. The fade-out title is
        // placed from its right edge at 486, which is also the right edge of its display.
        const std::vector<Placement> rest {
            { "fade-in title", labelWith ("Fade In"), { 14, 128, widthOf ("Fade In"), 16 } },
            { "fade-in slider", is<FadeSlider>(), { 7, 144, 180, 23 } },
            { "fade-in display", is<ParamDisplayRastered>(), { 14, 163, 50, 16 } },
            { "fade-out title", labelWith ("Fade Out"), { 486 - widthOf ("Fade Out"), 128, widthOf ("Fade Out"), 16 } },
            { "fade-out slider", is<FadeSlider>(), { 313, 144, 180, 23 } },
            { "fade-out display", is<ParamDisplayRastered>(), { 436, 163, 50, 16 } },
            { "smooth knob", knobNamed (20, "Smooth"), { 77, 272, 56, 60 } },
            { "mix knob", knobNamed (28, "Mix"), { 367, 272, 56, 60 } },
            { "solo band button", toggleFor (26, 1), { 229, 275, 16, 16 } },
            { "band title", labelWith ("Band"), { 245, 273, widthOf ("Band"), 16 } },
            { "band slider", is<RangeSlider>(), { 145, 287, 210, 23 } },
            { "low frequency display", is<ParamDisplay>(), { 152, 306, 50, 16 } },
            { "high frequency display", is<ParamDisplay>(), { 298, 306, 50, 16 } },
            { "menu button", menuButton(), { 468, 7, 26, 23 } },
            { "bypassed label", labelWith ("Bypassed while\nplayback is stopped"), { 14, 214, 130, 32 } },
            { "product logo area", is<SplashClickArea>(), { 170, 15, 161, 34 } },
            { "corner logo area", is<SplashClickArea>(), { 0, 0, 69, 35 } },
        };

        placements.insert (placements.end(), rest.begin(), rest.end());
        return placements;
    }

    // Looks at direct children only and keeps their stacking order, back to front. Callers rely on
    // that order, for instance to get the smooth knob before the mix knob. The pointers still
    // belong to the editor.
    template <typename Type>
    std::vector<Type*> childrenOfType (juce::Component& parent)
    {
        std::vector<Type*> found;
        for (auto* child : parent.getChildren())
            if (auto* c = dynamic_cast<Type*> (child))
                found.push_back (c);
        return found;
    }

    void doubleClick (juce::Component& c, juce::Point<float> p)
    {
        // Sends only the double-click, without the presses that come before a real one, so nothing
        // but the reset acts on the control.
        c.mouseDoubleClick (mouseEventAt (c, p, p, {}, 2));
    }
}

TEST_F (EditorFixture, EveryControlLiesAtItsPlaceInStackingOrder)
{
    const auto expected = expectedPlacements();
    const auto& children = editor->getBackground().getChildren();
    // A different count ends the test here, because the loop uses one index for both lists.
    ASSERT_EQ ((size_t) children.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto& child = *children[(int) i];
        EXPECT_TRUE (expected[i].matches (child)) << expected[i].what;
        EXPECT_EQ (child.getBounds(), expected[i].bounds) << expected[i].what;
    }

    // The help screen lies over the background, and over everything on it.
    EXPECT_EQ (editor->getChildComponent (editor->getNumChildComponents() - 1), &editor->getHelpScreen());
    EXPECT_EQ (editor->getHelpScreen().getBounds(), editor->getLocalBounds());
}

TEST_F (EditorFixture, AccentControlsFollowThePowerFade)
{
    // The level goes in before the timer callback, which carries it on to the controls' colours.
    processor.getEngineContext().data().powerLevel = 0.0f;
    editor->timerCallback();

    // off stands in for the accent and off2 for its brighter hot form. The tracks are not accents,
    // so the fade leaves them white at alpha 0x19.
    const auto off = juce::Colour (0xffa3a3a3), off2 = juce::Colour (0xffb8b8b8);

    for (auto* bridge : childrenOfType<ColouredRect> (editor->getBackground()))
    {
        EXPECT_EQ (bridge->findColour (ColouredRect::fillColourId), off);
        EXPECT_EQ (bridge->findColour (ColouredRect::hoverColourId), off2);
    }

    for (auto* slider : childrenOfType<FadeSlider> (editor->getBackground()))
    {
        EXPECT_EQ (slider->findColour (FadeSlider::rampColourId), off);
        EXPECT_EQ (slider->findColour (FadeSlider::hotRampColourId), off2);
        EXPECT_EQ (slider->findColour (FadeSlider::trackColourId).getARGB(), 0x19ffffffu);
    }

    for (auto* knob : childrenOfType<KnobFlat> (editor->getBackground()))
    {
        EXPECT_EQ (knob->findColour (KnobFlat::arcColourId), off);
        EXPECT_EQ (knob->findColour (KnobFlat::arcHotColourId), off2);
    }

    auto* band = childrenOfType<RangeSlider> (editor->getBackground()).front();
    EXPECT_EQ (band->findColour (RangeSlider::bandColourId), off);
    EXPECT_EQ (band->findColour (RangeSlider::hotBandColourId), off2);
    EXPECT_EQ (band->findColour (RangeSlider::trackColourId).getARGB(), 0x19ffffffu);
}

TEST_F (EditorFixture, OscilloscopeDrawsTheCapturedOutputInFaintWhite)
{
    auto* scope = childrenOfType<Oscilloscope> (editor->getBackground()).front();
    EXPECT_EQ (scope->getInputColour().getARGB(), 0xffff0000u);
    // Alpha 0x1e is 30 of 255, about 12 percent.
    EXPECT_EQ (scope->getOutputColour().getARGB(), 0x1effffffu);

    editor->timerCallback();
    EXPECT_TRUE (scope->isActive()) << "the editor's settings show the output";
}

TEST_F (EditorFixture, KnobsShowTheirParametersInTheEditorsColours)
{
    struct Case
    {
        int index;
        float value;
        juce::String text;
    };
    // 0.999 reads 99% because the percentage is cut, not rounded. The entries follow the knobs'
    // stacking order, as one index serves both lists below.
    const Case cases[] = { { 20, 0.5f, "Off" }, { 28, 0.999f, "99%" } };

    for (const auto& c : cases)
        applyFromProcessor (c.index, c.value);

    editor->timerCallback();

    auto knobs = childrenOfType<KnobFlat> (editor->getBackground());
    ASSERT_EQ (knobs.size(), 2u);

    for (size_t i = 0; i < knobs.size(); ++i)
    {
        EXPECT_EQ (knobs[i]->getValueLabel().getText(), cases[i].text);
        EXPECT_EQ (knobs[i]->isBipolar(), i == 0) << "the smooth knob is bipolar";

        struct ColourCase
        {
            int id;
            juce::uint32 argb;
        };
        for (auto colour : { ColourCase { KnobFlat::ringColourId, 0xff484848 }, ColourCase { KnobFlat::ringHotColourId, 0xff5c5c5c },
                             ColourCase { KnobFlat::valueTextColourId, 0xffffffff }, ColourCase { KnobFlat::valueTextHotColourId, 0xffffffff },
                             ColourCase { KnobFlat::nameTextColourId, 0x51ffffff }, ColourCase { KnobFlat::nameTextHotColourId, 0x66ffffff } })
            EXPECT_EQ (knobs[i]->findColour (colour.id).getARGB(), colour.argb) << i << " colour " << colour.id;
    }
}

TEST (EditorLayout, AStoredLoopLengthOfOneLightsTheNinthButtonAsTheRowIsBuilt)
{
    TestProcessor processor;
    // Both values are stored before the editor exists, so the lit buttons can only come from its
    // construction. A step is stored as step / count, so 1.0 would mean step 9 of 9, one past the
    // last index, and is held at 8. For the mode, 0.34 * 3 = 1.02 gives step 1.
    processor.setParameterFromEditor (8, 1.0f, false);
    processor.setParameterFromEditor (12, 0.34f, false);

    // The rows alone, before the processor hands the editor its values.
    AudioEditor editor (processor);
    const auto& rows = editor.getChoiceButtons();
    ASSERT_EQ (rows.size(), 2u);

    struct Case
    {
        int index;
        size_t buttons;
        int lit;
        int radioGroup;
    };
    // The rows need different radio groups. JUCE switches off the other buttons of a group among
    // siblings, and both rows lie on the background, so a shared id would let a mode button put
    // out the lit loop button.
    for (const auto& c : { Case { 8, 9, 8, 1 }, Case { 12, 3, 1, 2 } })
    {
        const auto& row = rows.at (c.index);
        ASSERT_EQ (row.size(), c.buttons);

        for (size_t i = 0; i < row.size(); ++i)
        {
            EXPECT_EQ (row[i]->getToggleState(), (int) i == c.lit) << c.index << " button " << i;
            EXPECT_EQ (row[i]->getRadioGroupId(), c.radioGroup);
        }
    }
}

TEST_F (EditorFixture, ClickingTheLitLoopButtonChangesNothing)
{
    auto& row = editor->getChoiceButtons().at (8);
    auto* lit = row[5];
    // Checked before the recorder is registered: a failed ASSERT leaves the test at once, and host
    // must not be destroyed while the processor still refers to it.
    ASSERT_TRUE (lit->getToggleState());

    HostRecorder host;
    processor.addListener (&host);

    // The centre of a 52 x 34 button.
    const juce::Point<float> p { 26.0f, 17.0f };
    juce::Component& button = *lit;
    button.mouseDown (mouseEventAt (button, p, p, juce::ModifierKeys::leftButtonModifier));
    button.mouseUp (mouseEventAt (button, p, p, {}));
    editor->timerCallback();
    // Removed before the next ASSERT, which could otherwise return with host still registered.
    processor.removeListener (&host);

    ASSERT_EQ (host.values.size(), 1u) << "the release writes the same step once more";
    EXPECT_FLOAT_EQ (host.values[0], 5.0f / 9.0f);
    EXPECT_EQ (processor.record (8).choice(), 5);
    EXPECT_FLOAT_EQ (processor.getParameter (8), 5.0f / 9.0f);

    for (size_t i = 0; i < row.size(); ++i)
        EXPECT_EQ (row[i]->getToggleState(), i == 5) << i;
}

TEST_F (EditorFixture, EveryResetRestoresTheDefaultPresetAsTheHostsOwnResetDoes)
{
    auto& background = editor->getBackground();
    // Expected values come from the host's side instead of a table, so the test fails as soon as
    // an editor reset and the host's default disagree.
    auto hostDefault = [this] (int index) { return processor.getParameters()[index]->getDefaultValue(); };
    auto* band = childrenOfType<RangeSlider> (background).front();
    const auto knobs = childrenOfType<KnobFlat> (background);
    ASSERT_EQ (knobs.size(), 2u);

    // How each control is reset: a double-click where its drag adapter or the slider hears it.
    auto doubleClickKnob = [] (KnobFlat& knob) {
        // The middle of the 56 x 60 knob.
        const juce::Point<float> centre { 28.0f, 30.0f };
        knob.getDragAdapter().mouseDoubleClick (mouseEventAt (knob, centre, centre, {}, 2));
    };

    struct Case
    {
        const char* what;
        std::vector<int> indices;
        // Called after the loops that build the cases have ended, so each lambda copies the
        // pointer or index it needs instead of referring to the loop variable.
        std::function<void()> reset;
    };
    std::vector<Case> cases;

    for (auto* slider : childrenOfType<FadeSlider> (background))
        cases.push_back ({ slider->isFadeInSlider() ? "fade in" : "fade out", { slider->isFadeInSlider() ? 16 : 17 }, [slider] { doubleClick (*slider, { 90.0f, 10.0f }); } });

    for (auto* knob : knobs)
        cases.push_back ({ knob->getParameterIndex() == 20 ? "smooth" : "mix", { knob->getParameterIndex() }, [knob, doubleClickKnob] { doubleClickKnob (*knob); } });

    // One double-click has to reset both edges. With both at 0.45 the handles are drawn at x 95
    // and x 100, so x 105 is within 7 pixels of the high one, but no mouseMove has come first and
    // neither edge is hovered.
    cases.push_back ({ "band", { 24, 25 }, [band] { doubleClick (*band, { 105.0f, 10.0f }); } });

    // The readouts under the band hold its reset values too.
    for (int index : { 24, 25 })
        cases.push_back ({ "band readout", { index }, [this, index] { editor->resetToDefault (index); } });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        // Gives the reset something to undo. steps is 0 for a continuous parameter, which takes
        // 0.45. The others take step 7, which exists only where there are at least 8 steps; both
        // fades have 11.
        for (int index : c.indices)
            editor->applyValue (processor.record (index).steps != 0 ? ParameterValue::forChoice (index, 7)
                                                                    : ParameterValue::forValue (index, 0.45f));
        c.reset();

        for (int index : c.indices)
        {
            const auto steps = processor.record (index).steps;

            // The host gives a default from 0 to 1. For a choice it is turned into a step first,
            // so a rounding difference in the fraction cannot fail the test.
            if (steps != 0)
                EXPECT_EQ (editor->getCachedValue (index).choice, ParameterRecord::choiceIndex (hostDefault (index), steps)) << index;
            else
                EXPECT_FLOAT_EQ (processor.getParameter (index), hostDefault (index)) << index;
        }
    }
}

TEST_F (EditorFixture, APressOnAValueDisplayReachesOnlyTheBackground)
{
    editor->setVisible (true);   // as in its window: hidden components take no clicks
    HostRecorder host;
    processor.addListener (&host);

    // The centres of the four displays as laid out: 14 + 25 = 39 and 163 + 8 = 171 for the first.
    // They lie below the sliders, which end at y 167 and y 310, so a slider cannot take the press
    // in a display's place.
    const juce::Point<int> displays[] = { { 39, 171 }, { 461, 171 }, { 177, 314 }, { 323, 314 } };

    for (auto p : displays)
    {
        auto* target = editor->getComponentAt (p);
        // The display has to let the hit test through to what lies behind it. So does the help
        // screen, which covers the whole editor as its front child.
        ASSERT_EQ (target, &editor->getBackground()) << p.toString();

        // getComponentAt() takes the editor's coordinates, while a mouse event carries those of
        // the component it goes to.
        const auto local = target->getLocalPoint (editor, p).toFloat();
        target->mouseDown (mouseEventAt (*target, local, local, juce::ModifierKeys::leftButtonModifier));
        target->mouseUp (mouseEventAt (*target, local, local, {}));
    }

    processor.removeListener (&host);
    EXPECT_TRUE (host.log.empty());
}
