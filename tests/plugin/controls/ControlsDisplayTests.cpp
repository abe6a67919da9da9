/*
 * Checks the text side of the editor: the formatters that turn a parameter value into words, the
 * fonts and labels that show them, and the displays bound to a parameter. The first three tests
 * call their subjects directly, with no editor. The last one uses the fixture's editor and
 * processor and sends values along three routes: from the processor through the editor's timer,
 * through a reset in the editor, and straight into a display.
 */
#include "controls/Label.h"
#include "controls/ParamDisplay.h"
#include "controls/ParamDisplayRastered.h"
#include "controls/ValueFormatters.h"
#include "controls/framework/Fonts.h"
#include "controls/framework/ImagePanel.h"
#include "tests/support/EditorTestSupport.h"

// Neighbouring cases pin where the formatters round and where they cut off. 99.96 rounds to 100.0,
// but 440.9 drops its fraction and stays 440, and 9999.9 becomes 10.00kHz with two decimals while
// 18102 gets one. Percentages are cut, so 0.999 gives 99%, yet 0.29f must still give 29% although
// the float lies just below 0.29.
TEST (Formatters, GiveTheTextsTheUserReads)
{
    struct Case
    {
        juce::String text, expected;
    };
    const Case cases[] = {
        { formatFrequency (25.0), "25.0Hz" },
        { formatFrequency (99.96), "100.0Hz" },
        { formatFrequency (440.9), "440Hz" },
        { formatFrequency (1234.0), "1.23kHz" },
        { formatFrequency (18102.0), "18.1kHz" },
        { formatFrequency (9999.9), "10.00kHz" },
        { formatFrequency (5.0), "5.00Hz" },
        { formatFrequency (0.5), "0.500Hz" },
        { formatSplitLow (0.0f), "Off" },
        { formatSplitLow (1.0f), "18.1kHz" },
        { formatSplitHigh (1.0f), "Off" },
        { formatSplitHigh (0.0f), "25.0Hz" },
        { formatPercent (0.999f), "99%" },
        { formatPercent (1.0f), "100%" },
        { formatPercent (0.29f), "29%" },
        { formatSmooth (0.5f), "Off" },
        { formatSmooth (0.45f), "Off" },
        { formatSmooth (0.0f), "FX\n500ms" },
        { formatSmooth (0.44f), "Perc.\n0.005ms" },
        { formatSmooth (1.0f), "Swell\n500ms" },
        { formatSmooth (0.6f), "Sust.\n0.69ms" },
        { formatSmooth (0.3f), "Perc.\n18ms" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.text, c.expected);
}

TEST (Fonts, UseVerdanaOrTheEmbeddedTypefaceAtTheClassHeights)
{
    const auto name = Fonts::typefaceName();
    EXPECT_TRUE (name == "Verdana" || name == "DejaVu Sans") << name;

    struct Case
    {
        int fontClass;
        float height;
    };   // numbers, so unknown classes are tried too
    // Classes 9 and -1 expect 10.0, the same height as class 0.
    const Case cases[] = { { 0, 10.0f }, { 1, 11.4f }, { 2, 13.8f }, { 5, 31.8f }, { 7, 12.0f }, { 8, 25.0f }, { 9, 10.0f }, { -1, 10.0f } };

    for (const auto& c : cases)
    {
        const auto font = makeFont (FontClass (c.fontClass), 0);
        EXPECT_FLOAT_EQ (font.getHeight(), c.height) << c.fontClass;
        // Asks the typeface that was really resolved, so a silent fallback to another font would
        // show up here.
        EXPECT_EQ (font.getTypefacePtr()->getName(), name);
    }
}

TEST (Label, SizesItselfToItsTextUnlessItIsEmpty)
{
    Label title (FontClass::label, "Fade Out");
    EXPECT_EQ (title.getHeight(), 16);
    EXPECT_EQ (title.getWidth(), title.textWidth());
    // Without this lower bound, a textWidth() of 0 would satisfy the equality above.
    EXPECT_GT (title.getWidth(), 40);
    EXPECT_EQ (title.getJustificationType(), juce::Justification::bottomLeft);
    // Both flags start as true, so the test passes only if the label's settings clear them.
    bool clicks = true, childClicks = true;
    title.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks || childClicks);

    Label empty (FontClass::label, {});
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int>());
}

TEST_F (EditorFixture, ValueDisplaysFollowTheirParameters)
{
    auto& low = editor->addValueDisplay (Placements::of (Placements::Part::lowDisplay), formatSplitLow);
    EXPECT_EQ (low.getBounds(), juce::Rectangle<int> (152, 306, 50, 16));
    EXPECT_EQ (low.getLabel().getBounds(), juce::Rectangle<int> (0, 0, 50, 16));
    EXPECT_EQ (low.getLabel().getText(), "Off") << "a new display shows 0";

    // A change on the processor's side reaches the label through the editor's timer, which is
    // called by hand here. The reset further down needs no timer call before its text is checked.
    applyFromProcessor (24, 1.0f);
    editor->timerCallback();
    EXPECT_EQ (low.getLabel().getText(), "18.1kHz");

    editor->resetToDefault (24);
    EXPECT_EQ (low.getLabel().getText(), "Off") << "the default preset's value, which the display registers";

    const juce::StringArray fades { "Instant", "Fast", "1/16", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars", "16 Bars" };
    ParamDisplayRastered fadeIn (*editor, processor.record (16), fades);
    EXPECT_EQ (fadeIn.getLabel().getText(), "Instant");

    struct Case
    {
        int step;
        juce::String text;
    };
    // The list holds eleven names, so step 10 is the last one. Steps 11 and -1 lie just outside it
    // and must give an empty text.
    const Case cases[] = { { 10, "16 Bars" }, { 1, "Fast" }, { 11, "" }, { -1, "" } };

    for (const auto& c : cases)
    {
        // Calls the display directly, so the steps outside the list arrive at it unchanged.
        fadeIn.parameterChanged (ParameterValue::forChoice (16, c.step));
        EXPECT_EQ (fadeIn.getLabel().getText(), c.text) << c.step;
    }
}
