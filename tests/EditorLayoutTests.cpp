/*
 * Checks the editor's layout and its controls' behaviour on a live editor and processor supplied
 * by the fixture. One table of expected placements drives the layout test, while the others
 * collect controls by type from the background and call their mouse handlers or the editor's timer
 * callback directly, so no message loop or real mouse is needed. Results are read back from the
 * controls' colours, the editor's cached values, the processor's parameters or a recording host
 * listener.
 */
#include "EditorTestSupport.h"
#include "controls/ColouredRect.h"
#include "controls/FadeSlider.h"
#include "controls/ImagePanel.h"
#include "controls/Label.h"
#include "controls/ParamDisplay.h"
#include "controls/ParamDisplayRastered.h"
#include "controls/RangeSlider.h"
#include "controls/SplashClickArea.h"
#include <functional>

namespace
{
    /** One control as the layout places it: what it is, where, and what it shows. */
    struct Placement
    {
        // Used only in failure messages, to tell which entry did not match.
        juce::String what;
        std::function<bool (juce::Component&)> matches;
        // Relative to the background, as getBounds() gives a child's position within its parent.
        juce::Rectangle<int> bounds;
    };

    template <typename Type>
    std::function<bool (juce::Component&)> is()
    {
        // The cast also accepts classes derived from Type, so this tests what a control can be
        // used as, not its exact class.
        return [] (juce::Component& c) { return dynamic_cast<Type*> (&c) != nullptr; };
    }

    std::function<bool (juce::Component&)> labelWith (const juce::String& text)
    {
        // The text is captured by value because the returned function is called after the argument
        // has gone.
        return [text] (juce::Component& c)
        {
            auto* label = dynamic_cast<Label*> (&c);
            return label != nullptr && label->getText() == text;
        };
    }

    /** A title's own width, as the editor measures it. */
    int widthOf (const juce::String& title)
    {
        // Text widths depend on the typeface in use, so the expected width is measured from a
        // temporary label, not written down as a number.
        return Label (7, title).getWidth();
    }

    /** The controls on the background, in the order they lie on top of one another. */
    std::vector<Placement> expectedPlacements()
    {
        // The order matters as much as the bounds: entry i is compared with child i, and later
        // children lie on top. The two sides mirror each other across the 500-pixel width: the
        // left bridge ends at 181 + 11 = 192, and the right one starts at 500 - 192 = 308. The
        // "Fade Out" title is set from its right edge, 486, which is 14 pixels from the border
        // like the left edge of "Fade In".
        return {
            { "left bridge", is<ColouredRect>(), { 181, 149, 11, 13 } },
            { "right bridge", is<ColouredRect>(), { 308, 149, 11, 13 } },
            { "fade-in title", labelWith ("Fade In"), { 14, 128, widthOf ("Fade In"), 16 } },
            { "fade-in slider", is<FadeSlider>(), { 7, 144, 180, 23 } },
            { "fade-in display", is<ParamDisplayRastered>(), { 14, 163, 50, 16 } },
            { "fade-out title", labelWith ("Fade Out"), { 486 - widthOf ("Fade Out"), 128, widthOf ("Fade Out"), 16 } },
            { "fade-out slider", is<FadeSlider>(), { 313, 144, 180, 23 } },
            { "fade-out display", is<ParamDisplayRastered>(), { 436, 163, 50, 16 } },
            { "band title", labelWith ("Band"), { 245, 273, widthOf ("Band"), 16 } },
            { "band slider", is<RangeSlider>(), { 145, 287, 210, 23 } },
            { "low frequency display", is<ParamDisplay>(), { 152, 306, 50, 16 } },
            { "high frequency display", is<ParamDisplay>(), { 298, 306, 50, 16 } },
            { "bypassed label", labelWith ("Bypassed while\nplayback is stopped"), { 14, 214, 130, 32 } },
            { "product logo area", is<SplashClickArea>(), { 170, 15, 161, 34 } },
            { "corner logo area", is<SplashClickArea>(), { 0, 0, 69, 35 } },
        };
    }

    template <typename Type>
    std::vector<Type*> childrenOfType (juce::Component& parent)
    {
        // The pointers stay owned by the parent and come in stacking order, from back to front.
        std::vector<Type*> found;
        for (auto* child : parent.getChildren())
            if (auto* c = dynamic_cast<Type*> (child))
                found.push_back (c);
        return found;
    }

    void doubleClick (juce::Component& c, juce::Point<float> p)
    {
        // Calls the double-click handler alone, without the presses and releases that a real mouse
        // would send first; the point is in the control's own coordinates.
        c.mouseDoubleClick (mouseEventAt (c, p, p, {}, 2));
    }
}

TEST_F (EditorFixture, EveryControlLiesAtItsPlaceInStackingOrder)
{
    const auto expected = expectedPlacements();
    const auto& children = editor->getBackground().getChildren();
    // An assertion that stops the test, since the loop below indexes the children by the table's
    // size.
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
    // Holds the power envelope at fully off, so that the colours are those of the end of the fade
    // and not of a moment within it.
    processor.getEngineContext().data().powerEnvelope.setConstant (0.0f);
    // Called by hand so that the editor picks up the envelope now, without waiting for its timer.
    editor->timerCallback();

    // The plain grey and the lighter one for the hover or hot state; both are opaque, so they
    // compare exactly.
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
        // White at alpha 0x19, which is 25 of 255 or about a tenth.
        EXPECT_EQ (slider->findColour (FadeSlider::trackColourId).getARGB(), 0x19ffffffu);
    }

    auto* band = childrenOfType<RangeSlider> (editor->getBackground()).front();
    EXPECT_EQ (band->findColour (RangeSlider::bandColourId), off);
    EXPECT_EQ (band->findColour (RangeSlider::hotBandColourId), off2);
    EXPECT_EQ (band->findColour (RangeSlider::trackColourId).getARGB(), 0x19ffffffu);
}

TEST_F (EditorFixture, DoubleClicksResetSlidersToTheirDefaults)
{
    auto& background = editor->getBackground();

    for (auto* slider : childrenOfType<FadeSlider> (background))
    {
        const auto index = slider->isFadeInSlider() ? 16 : 17;
        // Moves the slider away from its default first, so that the reset has something to change.
        editor->applyValue (ParameterValue::forChoice (index, 7));
        // The middle of the 180-pixel slider: the reset must not take its value from where the
        // click lands.
        doubleClick (*slider, { 90.0f, 10.0f });
        // Both sides are checked: the editor's cached choice here, and below the processor's
        // normalised value, where choice 1 is 1/11, about 0.091.
        EXPECT_EQ (editor->getCachedValue (index).choice, 1) << "\"Fast\"";
        EXPECT_FLOAT_EQ (processor.getParameter (index), 1.0f / 11.0f);
    }

    auto* band = childrenOfType<RangeSlider> (background).front();
    editor->applyValue (ParameterValue::forValue (24, 0.3f));
    editor->applyValue (ParameterValue::forValue (25, 0.6f));
    // One double-click must reset both ends of the band, from 0.3 to 0.6 back to the full range of
    // 0 to 1.
    doubleClick (*band, { 105.0f, 10.0f });
    EXPECT_FLOAT_EQ (processor.getParameter (24), 0.0f);
    EXPECT_FLOAT_EQ (processor.getParameter (25), 1.0f);

    // The readouts hold the band's reset values too.
    struct Case { int index; float reset; };
    for (const auto& c : { Case { 24, 0.0f }, Case { 25, 1.0f } })
    {
        // 0.45 differs from both reset values, so neither slot can pass by already holding the
        // right one.
        editor->applyValue (ParameterValue::forValue (c.index, 0.45f));
        editor->resetToDefault (c.index);
        EXPECT_FLOAT_EQ (processor.getParameter (c.index), c.reset) << c.index;
    }
}

TEST_F (EditorFixture, APressOnAValueDisplayReachesOnlyTheBackground)
{
    editor->setVisible (true);   // as in its window: hidden components take no clicks
    HostRecorder host;
    processor.addListener (&host);

    // The centres of the four displays in the placement table: the fade-in display at (14, 163),
    // sized 50 by 16, gives (14 + 25, 163 + 8) = (39, 171).
    const juce::Point<int> displays[] = { { 39, 171 }, { 461, 171 }, { 177, 314 }, { 323, 314 } };

    for (auto p : displays)
    {
        // Hit-tests as a real click would, so a display that took mouse clicks would be returned
        // here in place of the background.
        auto* target = editor->getComponentAt (p);
        ASSERT_EQ (target, &editor->getBackground()) << p.toString();

        // Mouse events carry positions relative to the component that receives them, so the point
        // is converted from the editor's coordinates.
        const auto local = target->getLocalPoint (editor, p).toFloat();
        target->mouseDown (mouseEventAt (*target, local, local, juce::ModifierKeys::leftButtonModifier));
        target->mouseUp (mouseEventAt (*target, local, local, {}));
    }

    // The processor outlives this local listener and keeps only a pointer to it, so it has to be
    // removed before the test ends.
    processor.removeListener (&host);
    EXPECT_TRUE (host.log.empty());
}
