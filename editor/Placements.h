#pragma once

#include "controls/Button.h"
#include "controls/framework/Fonts.h"
#include "model/ParameterTable.h"
#include "resources/EmbeddedImages.h"
#include <vector>

/** Where Lentamo's editor puts each of its parts, what they show and in which colours. The
    editor builds itself from this table, and the picture sheets of tools/images draw the controls
    at the same places in the same colours.

    The table's order is the stacking order: each part lies over the parts before it.
*/
namespace Placements
{
    static constexpr int editorWidth = 500;

    enum class Part
    {
        oscilloscope,
        leftBridge,
        rightBridge,
        powerButton,
        loopRow,
        modeRow,
        fadeInTitle,
        fadeInSlider,
        fadeInDisplay,
        fadeOutTitle,
        fadeOutSlider,
        fadeOutDisplay,
        smoothKnob,
        mixKnob,
        soloButton,
        bandTitle,
        bandSlider,
        lowDisplay,
        highDisplay,
        menuButton,
        bypassedNote,
        productLogoArea,
        makerLogoArea
    };

    /** A parameter of the table; the editor finds its record through the processor. */
    using Slot = const ParameterTable::Parameter*;

    /** A button's picture strip and how it is cut, or a logo area's picture. */
    struct Picture
    {
        EmbeddedData (*data)() = nullptr;
        Button::ImageKind kind = Button::ImageKind::tintedMask;
    };

    struct Placement
    {
        Part part;

        /** Where the part lies on the background. A zero size: the part's picture or text sizes
            it. A choice row gives the top of its title; a right-aligned title ends at the right.
        */
        juce::Rectangle<int> bounds;

        Slot slot = nullptr;         // the parameter it shows or sets
        Slot secondSlot = nullptr;   // the band slider's upper edge
        juce::String text = {};      // a title, a knob's name, a choice row's title
        Picture picture = {};
        FontClass font = FontClass::label;
        juce::Justification justification = juce::Justification::bottomLeft;

        juce::Colour textColour = {};         // a title or a value; a choice row's title
        juce::Colour pictureColour = {};      // an off button's tinted mask
        juce::Colour pictureHotColour = {};   // the same under the pointer
        juce::Colour fillColour = {};         // a slider's track; the oscilloscope's output trace
    };

    /** Every part of the editor, in stacking order. */
    const std::vector<Placement>& all();

    /** The placement of one part. */
    const Placement& of (Part part);

    /** The buttons of a choice row: 52 x 34, 53 pixels apart, centred in the editor, 9 pixels
        under the top of the row's title.
    */
    static constexpr int choiceSpacing = 53;
    juce::Point<int> choiceButtonPosition (const Placement& row, int numChoices, int step);
}
