#pragma once

#include <juce_graphics/juce_graphics.h>

/** Every colour of the editor and its controls, named by what it paints. The editor, its popup
    menu, the controls and the picture sheets of tools/images all take their colours from here,
    so a colour is changed in one place.

    The values are read at run time only (never by other static initialisers), so their order of
    construction does not matter.
*/
namespace Palette
{
    // The accent of the controls that show the effect's state. It goes from the "off" greys to the
    // "on" greens with the power fade; the second colour of each pair is the one under the pointer.
    inline const juce::Colour accentOn { 0xff7fcb4b };
    inline const juce::Colour accentOnHot { 0xff8ce053 };
    inline const juce::Colour accentOff { 0xffa3a3a3 };
    inline const juce::Colour accentOffHot { 0xffb8b8b8 };

    /** The first and second accent colour at a power-fade level (0 off, 1 on). */
    inline juce::Colour accentAt (float level) { return accentOff.interpolatedWith (accentOn, level); }
    inline juce::Colour accentHotAt (float level) { return accentOffHot.interpolatedWith (accentOnHot, level); }

    // Text.
    inline const juce::Colour text { 0xffffffff };           // values, lit captions, menu items
    inline const juce::Colour titleText { 0x51ffffff };      // titles, the stopped-transport note, knob names
    inline const juce::Colour titleTextHot { 0x66ffffff };   // a knob's name under the pointer

    // Sliders: the track, the power-fade marker and the handle (shadow, rim and face).
    inline const juce::Colour sliderTrack { 0x19ffffff };
    inline const juce::Colour fadeMarker { 0x7fffffff };
    inline const juce::Colour handleShadow { 0x3f000000 };
    inline const juce::Colour handleRim { 0xff212121 };
    inline const juce::Colour handleFace { 0xffffffff };

    // The knobs' ring over the usable range.
    inline const juce::Colour knobRing { 0xff484848 };
    inline const juce::Colour knobRingHot { 0xff5c5c5c };

    // Button pictures: the grey of an off picture and its grey under the pointer (the choice, power
    // and menu buttons; the solo button's mask is darker), and the grounds a tinted mask lies on.
    inline const juce::Colour buttonPicture { 0xffa8a8a8 };
    inline const juce::Colour buttonPictureHot { 0xffc9c9c9 };
    inline const juce::Colour soloPicture { 0xff565656 };
    inline const juce::Colour soloPictureHot { 0xff707070 };
    inline const juce::Colour buttonHoverGround { 0x1dffffff };
    inline const juce::Colour buttonDownGround { 0x28ffffff };

    // The oscilloscope's traces: the input (not shown by the editor) and the output.
    inline const juce::Colour scopeInput { 0xffff0000 };
    inline const juce::Colour scopeOutput { 0x1effffff };

    // The main popup menu: the header text, the translucent panel, the dark rim inside its edge
    // and the thin light outline (the header's grey, slightly translucent).
    inline const juce::Colour menuHeaderText { 0xff999999 };
    inline const juce::Colour menuPanel { 0xe6111111 };
    inline const juce::Colour menuRim { 0xcc0a0a0a };
    inline const juce::Colour menuOutline { 0xe6999999 };

    // A value display whose colour was never set shows in red, so the omission is seen at once.
    inline const juce::Colour unsetText { 0xffff0000 };
}
