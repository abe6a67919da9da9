/*
 * Holds the editor's layout as one table, built on first use and then shared by reference. Small
 * lambdas fill in the fields that similar rows have in common, so a row in the table states just
 * its position, parameter and text. Callers walk the whole table with all(), or fetch one row with
 * of(). Choice rows store only their title line; choiceButtonPosition works out where their
 * buttons go.
 */
#include "editor/Placements.h"
#include "controls/framework/Palette.h"

namespace Placements
{
    namespace
    {
        using J = juce::Justification;

        std::vector<Placement> makeTable()
        {
            // Pictures hold functions that return the image data, so building the table loads no
            // images.
            const Picture powerButton { EmbeddedImages::powerButton, Button::ImageKind::toggleFrames };
            const Picture choiceButton { EmbeddedImages::choiceButton, Button::ImageKind::toggleFrames };
            const Picture headphones { EmbeddedImages::headphones, Button::ImageKind::tintedMask };
            const Picture menuIcon { EmbeddedImages::menuIcon, Button::ImageKind::pressFrames };
            const Picture productLogo { EmbeddedImages::productLogo };
            const Picture makerLogo { EmbeddedImages::makerLogo };

            // The fade-out controls mirror the fade-in ones at the right edge.
            constexpr int fadeOutX = editorWidth - 187;

            // A zero width lets the text size the title. "Fade Out" needs a real width to align
            // right: 313 + 173 = 486, which is 14 from the edge, just as "Fade In" starts at 14.
            const auto title = [] (Part part, juce::Rectangle<int> bounds, const char* text, J justification) {
                return Placement { part, bounds, nullptr, nullptr, text, {}, FontClass::label, justification, Palette::titleText };
            };

            // The row spans the full editor width because the title and buttons are centred within
            // these bounds.
            const auto choiceRow = [&choiceButton] (Part part, int rowY, Slot slot, const char* text) {
                return Placement { part, { 0, rowY, editorWidth, 0 }, slot, nullptr, text, choiceButton, FontClass::rowTitle, J::bottomLeft, Palette::titleText, Palette::buttonPicture, Palette::buttonPictureHot };
            };

            // Fields are filled by position, so the empty braces skip text, picture and three
            // colours to reach the track colour. A new field in the middle of Placement would
            // shift these values.
            const auto slider = [] (Part part, juce::Rectangle<int> bounds, Slot slot, Slot secondSlot = nullptr) {
                return Placement { part, bounds, slot, secondSlot, {}, {}, FontClass::label, J::bottomLeft, {}, {}, {}, Palette::sliderTrack };
            };

            const auto display = [] (Part part, juce::Rectangle<int> bounds, Slot slot, J justification) {
                return Placement { part, bounds, slot, nullptr, {}, {}, FontClass::label, justification, Palette::text };
            };

            // Knobs share height and size, so just x varies. Mix sits at 500 - 56 - 77 = 367 and
            // ends at 423, leaving 77 on the right to match Smooth on the left.
            const auto knob = [] (Part part, int x, Slot slot, const char* name) {
                return Placement { part, { x, 272, 56, 60 }, slot, nullptr, name };
            };

            // Bridges come before the fade sliders, which overlap them by 6 pixels: the left
            // bridge spans x 181 to 192 and its slider ends at 187. Moving a bridge below its
            // slider would draw it on top.
            return {
                { Part::oscilloscope, { 200, 121, 100, 64 }, nullptr, nullptr, {}, {}, FontClass::label, J::bottomLeft, {}, {}, {}, Palette::scopeOutput },
                { Part::leftBridge, { 181, 149, 11, 13 } },
                { Part::rightBridge, { 308, 149, 11, 13 } },
                { Part::powerButton, { 181, 104, 0, 0 }, &ParameterTable::powerOn, nullptr, {}, powerButton, FontClass::label, J::bottomLeft, {}, Palette::buttonPicture, Palette::buttonPictureHot },
                choiceRow (Part::loopRow, 54, &ParameterTable::loopLength, "Loop"),
                choiceRow (Part::modeRow, 207, &ParameterTable::mode, "Mode"),
                title (Part::fadeInTitle, { 14, 128, 0, 16 }, "Fade In", J::bottomLeft),
                slider (Part::fadeInSlider, { 7, 144, 180, 23 }, &ParameterTable::fadeIn),
                display (Part::fadeInDisplay, { 14, 163, 50, 16 }, &ParameterTable::fadeIn, J::bottomLeft),
                title (Part::fadeOutTitle, { fadeOutX, 128, 173, 16 }, "Fade Out", J::bottomRight),
                slider (Part::fadeOutSlider, { fadeOutX, 144, 180, 23 }, &ParameterTable::fadeOut),
                display (Part::fadeOutDisplay, { fadeOutX + 123, 163, 50, 16 }, &ParameterTable::fadeOut, J::bottomRight),
                knob (Part::smoothKnob, 77, &ParameterTable::smoothLength, "Smooth"),
                knob (Part::mixKnob, editorWidth - 56 - 77, &ParameterTable::mix, "Mix"),
                { Part::soloButton, { 229, 275, 0, 0 }, &ParameterTable::soloBand, nullptr, {}, headphones, FontClass::label, J::bottomLeft, {}, Palette::soloPicture, Palette::soloPictureHot },
                title (Part::bandTitle, { 245, 273, 0, 16 }, "Band", J::bottomLeft),
                slider (Part::bandSlider, { 145, 287, 210, 23 }, &ParameterTable::splitLow, &ParameterTable::splitHigh),
                display (Part::lowDisplay, { 152, 306, 50, 16 }, &ParameterTable::splitLow, J::bottomLeft),
                display (Part::highDisplay, { 298, 306, 50, 16 }, &ParameterTable::splitHigh, J::bottomRight),
                { Part::menuButton, { 468, 7, 0, 0 }, nullptr, nullptr, {}, menuIcon, FontClass::label, J::bottomLeft, {}, Palette::buttonPicture, Palette::buttonPictureHot },
                { Part::bypassedNote, { 14, 214, 130, 32 }, nullptr, nullptr, "Bypassed while\nplayback is stopped", {}, FontClass::caption, J::bottomLeft, Palette::titleText },
                { Part::productLogoArea, { 170, 15, 0, 0 }, nullptr, nullptr, {}, productLogo },
                { Part::makerLogoArea, { 0, 0, 0, 0 }, nullptr, nullptr, {}, makerLogo },
            };
        }
    }

    const std::vector<Placement>& all()
    {
        // The table is constant after this, so references handed out by of() stay valid as long as
        // it exists.
        static const auto table = makeTable();
        return table;
    }

    const Placement& of (Part part)
    {
        for (const auto& placement : all())
            if (placement.part == part)
                return placement;

        jassertfalse;   // every part has a row
        // With assertions off, an unlisted part gets the first row, the oscilloscope's, so the
        // reference still points at a real row.
        return all().front();
    }

    juce::Point<int> choiceButtonPosition (const Placement& row, int numChoices, int step)
    {
        // The + 1 drops the gap after the last button. Four choices take 4 * 53 - 1 = 211 pixels,
        // so the first starts at (500 - 212 + 1) / 2 = 144 and the last ends at 355.
        const auto firstX = row.bounds.getX() + (row.bounds.getWidth() - choiceSpacing * numChoices + 1) / 2;
        return { firstX + step * choiceSpacing, row.bounds.getY() + 9 };
    }
}
