/*
 * Paints a 500 x 335 unit plug-in screen and its button frames into software images with JUCE. The
 * constructor loads two typefaces and keeps the pixel scale. Each picture method then makes a
 * canvas of scaled size, puts the scale on its graphics context once, and lets the drawing helpers
 * work in plain units. The layout constants and outline helpers are shared by the button strips,
 * the help picture and the contact sheet, so moving a control means changing them here and the
 * literal coordinates beside them. Helpers leave their colour and font set on the context, so the
 * order of calls inside a method matters.
 */
#include "EditorArtwork.h"
#include <cmath>

namespace
{
    using juce::Colour;
    using juce::Point;
    using juce::Rectangle;

    // Palette. The accent greens are the editor's "effect on" colours.
    const Colour surfaceTop (0xff2b2d31);
    const Colour surfaceBottom (0xff1b1c1f);
    // Colours are written as alpha, red, green, blue. The alpha here is 0x0b, or 11 of 255, so the
    // hexagons lighten the surface by only about four percent.
    const Colour hexLine (0x0bffffff);
    const Colour lightLine (0x38ffffff);
    const Colour logoText (0xffa9abae);
    const Colour logoTextBright (0xfff4f6f8);
    const Colour logoMark (0xff6d8f58);
    const Colour accent (0xff7fcb4b);
    const Colour accentBright (0xff8ce053);
    const Colour helpText (0xdde4e4e4);
    const Colour sketch (0x80ffffff);

    // Where the editor puts its controls (top-left corners and sizes in pixels).
    const Rectangle<int> productLogoArea (170, 15, 161, 34);
    const Rectangle<int> makerLogoArea (0, 0, 69, 35);
    const Rectangle<float> powerButtonArea (181.0f, 104.0f, 138.0f, 100.0f);
    // Choice frames are 52 wide, so a step of 53 leaves one unit between them. Nine loop buttons
    // from x 12 end at 12 + 8 * 53 + 52 = 488, and three mode buttons from x 171 end at 329; both
    // rows are therefore centred on x 250, the middle of the editor.
    constexpr int loopRowY = 63, modeRowY = 216, choiceStep = 53;
    // The half units name the centre of a one-unit line: a line drawn from 60.5 - 0.5 fills
    // exactly the row from 60 to 61 and stays sharp.
    constexpr float headerLineY = 60.5f, footerLineY = 265.5f;

    const juce::File fontFolder ("/usr/share/fonts/truetype/dejavu");

    // Returns nullptr when the file can't be read, after a message on stderr. The run goes on,
    // because regular() and bold() check for the null pointer and fall back to a default font.
    juce::Typeface::Ptr loadTypeface (const juce::String& fileName)
    {
        juce::MemoryBlock data;

        if (! fontFolder.getChildFile (fileName).loadFileAsData (data))
        {
            std::cerr << "missing font " << fileName << " (Debian package fonts-dejavu-core)" << std::endl;
            return nullptr;
        }

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }

    // Sizes are in pixels here, not units. The fourth argument clears the image, so a picture with
    // alpha starts fully transparent; the button strips rely on that, as they paint only part of
    // each frame.
    juce::Image makeImage (bool withAlpha, int w, int h)
    {
        // Software images, so the output does not depend on a graphics driver.
        return juce::Image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, w, h, true, juce::SoftwareImageType());
    }

    // Copies by drawing the whole source shifted left and up, so that the corner of the area lands
    // on 0, 0 and the rest falls outside the new image. The area is in pixels of the source, and
    // the result has no alpha channel.
    juce::Image crop (const juce::Image& source, Rectangle<int> area)
    {
        auto result = makeImage (false, area.getWidth(), area.getHeight());
        juce::Graphics g (result);
        g.drawImageAt (source, -area.getX(), -area.getY());
        return result;
    }

    /** A rounded body whose sides bulge outwards a little, like a barrel. */
    juce::Path barrel (Rectangle<float> r, float cornerRadius, float bulge)
    {
        const auto x0 = r.getX(), x1 = r.getRight(), y0 = r.getY(), y1 = r.getBottom(), cy = r.getCentreY();
        const auto c = cornerRadius;

        juce::Path p;
        p.startNewSubPath (x0 + c, y0);
        p.lineTo (x1 - c, y0);
        // Each side is two curves meeting at mid-height. The control points share y0 with the flat
        // edge and x1 + bulge with the meeting point, so the tangent is horizontal at the top and
        // vertical at the middle, and the joins show no kink. The shape is wider than r by the
        // bulge on both sides.
        p.cubicTo (x1 - c * 0.15f, y0, x1 + bulge, y0 + c * 0.55f, x1 + bulge, cy);
        p.cubicTo (x1 + bulge, y1 - c * 0.55f, x1 - c * 0.15f, y1, x1 - c, y1);
        p.lineTo (x0 + c, y1);
        p.cubicTo (x0 + c * 0.15f, y1, x0 - bulge, y1 - c * 0.55f, x0 - bulge, cy);
        p.cubicTo (x0 - bulge, y0 + c * 0.55f, x0 + c * 0.15f, y0, x0 + c, y0);
        p.closeSubPath();
        return p;
    }

    // Draws in the colour already set on the context. Angles run clockwise from twelve o'clock, so
    // the ring starts 0.22 * 180 = 39.6 degrees right of the top and stops as far left of it,
    // which leaves an opening of about 79 degrees for the stem.
    void strokePowerSymbol (juce::Graphics& g, Point<float> centre, float radius, float thickness)
    {
        juce::Path ring;
        const auto gap = juce::MathConstants<float>::pi * 0.22f;
        ring.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, gap, juce::MathConstants<float>::twoPi - gap, true);
        // The stem needs its own sub-path, otherwise a line would join it to the end of the arc.
        // For a radius of 9.5 it runs from 11.2 above the centre to 1.9 above it.
        ring.startNewSubPath (centre.x, centre.y - radius * 1.18f);
        ring.lineTo (centre.x, centre.y - radius * 0.2f);
        g.strokePath (ring, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    /** A soft green light spreading from a horizontal edge of the power button. */
    void fillGlow (juce::Graphics& g, Point<float> centre, float radiusX, float radiusY, float alpha)
    {
        const juce::ColourGradient glow (accent.withAlpha (alpha), centre.x, centre.y,
                                         accent.withAlpha (0.0f), centre.x + radiusX, centre.y, true);
        g.saveState();
        // The gradient and the ellipse below are both circles of radiusX; squashing the vertical
        // axis about the centre turns them into a flat glow together. With radii 56 and 12 the
        // factor is about 0.21, giving 112 x 24 units. The saved state keeps the squash away from
        // later drawing.
        g.addTransform (juce::AffineTransform::scale (1.0f, radiusY / radiusX, centre.x, centre.y));
        g.setGradientFill (glow);
        g.fillEllipse (centre.x - radiusX, centre.y - radiusX, radiusX * 2.0f, radiusX * 2.0f);
        g.restoreState();
    }

    /** The corner marks of a lit choice button. */
    void strokeCornerMarks (juce::Graphics& g, Rectangle<float> r, float length, float thickness)
    {
        juce::Path marks;
        const auto l = length;
        marks.startNewSubPath (r.getX(), r.getY() + l);
        marks.lineTo (r.getX(), r.getY());
        marks.lineTo (r.getX() + l, r.getY());
        marks.startNewSubPath (r.getRight() - l, r.getY());
        marks.lineTo (r.getRight(), r.getY());
        marks.lineTo (r.getRight(), r.getY() + l);
        marks.startNewSubPath (r.getRight(), r.getBottom() - l);
        marks.lineTo (r.getRight(), r.getBottom());
        marks.lineTo (r.getRight() - l, r.getBottom());
        marks.startNewSubPath (r.getX() + l, r.getBottom());
        marks.lineTo (r.getX(), r.getBottom());
        marks.lineTo (r.getX(), r.getBottom() - l);
        // Square caps lengthen both free ends of a mark by half the thickness, and the mitred
        // joints keep the corners sharp.
        g.strokePath (marks, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    }

    /** The outline of a choice button inside its 52 x 34 frame. */
    Rectangle<float> choiceOutline (float frameX, float frameY)
    {
        // The stroke is centred on this rectangle, so the half units make a one-unit outline cover
        // whole pixels: the left side fills x 1 to 2 of the frame. The help picture uses the same
        // rectangle, which keeps its sketched buttons on top of the real positions.
        return { frameX + 1.5f, frameY + 4.5f, 49.0f, 26.0f };
    }

    /** The body of the power button inside its 138 x 100 frame. */
    Rectangle<float> powerBody (float frameX, float frameY)
    {
        // The margins of 19 and 16 are room for the glow and the bulge. The glow reaches 12 above
        // and below the body, from 4 to 96 in a frame 100 high, so it doesn't spill into the
        // neighbouring frame of the strip.
        return { frameX + 19.0f, frameY + 16.0f, 100.0f, 68.0f };
    }

    void drawHeadphones (juce::Graphics& g, Rectangle<float> r)
    {
        // The icon is laid out on a 16 x 16 grid and scaled by the width alone, so r is expected
        // to be square.
        const auto s = r.getWidth() / 16.0f;
        juce::Path band;
        band.addCentredArc (r.getX() + 8.0f * s, r.getY() + 9.0f * s, 6.0f * s, 6.0f * s, 0.0f,
                            -juce::MathConstants<float>::halfPi, juce::MathConstants<float>::halfPi, true);
        g.strokePath (band, juce::PathStrokeType (1.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.fillRoundedRectangle (r.getX() + 1.2f * s, r.getY() + 8.5f * s, 3.8f * s, 6.5f * s, 1.2f * s);
        g.fillRoundedRectangle (r.getX() + 11.0f * s, r.getY() + 8.5f * s, 3.8f * s, 6.5f * s, 1.2f * s);
    }

    // The heads point outwards as long as x0 is left of x1, and they are 5 units long each, so the
    // ends need to be more than 10 apart to keep them from meeting.
    void drawDoubleArrow (juce::Graphics& g, float x0, float x1, float y)
    {
        juce::Path arrow;
        arrow.startNewSubPath (x0, y);
        arrow.lineTo (x1, y);
        arrow.startNewSubPath (x0 + 5.0f, y - 4.0f);
        arrow.lineTo (x0, y);
        arrow.lineTo (x0 + 5.0f, y + 4.0f);
        arrow.startNewSubPath (x1 - 5.0f, y - 4.0f);
        arrow.lineTo (x1, y);
        arrow.lineTo (x1 - 5.0f, y + 4.0f);
        g.strokePath (arrow, juce::PathStrokeType (1.3f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }

    void strokeKnob (juce::Graphics& g, Point<float> centre, float radius, float position)
    {
        const auto start = -juce::MathConstants<float>::pi * 0.75f;
        const auto end = juce::MathConstants<float>::pi * 0.75f;
        juce::Path arc;
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, start, end, true);
        g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // The position runs from 0 to 1 over a sweep of 270 degrees and isn't clamped. 0 points to
        // -135 degrees, 0.5 straight up, and 0.7 gives -135 + 270 * 0.7 = 54 degrees to the right
        // of the top.
        const auto angle = start + (end - start) * position;
        const auto tip = centre.getPointOnCircumference (radius - 5.0f, angle);
        g.drawLine ({ centre, tip }, 1.6f);
    }
}

//==============================================================================
EditorArtwork::EditorArtwork (int pixels)
    : pixelsPerUnit (pixels),
      regularTypeface (loadTypeface ("DejaVuSans.ttf")),
      boldTypeface (loadTypeface ("DejaVuSans-Bold.ttf"))
{
}

// The fallback has the same height but may have other letter widths, so a missing font file
// changes the look of the pictures without stopping the run.
juce::Font EditorArtwork::regular (float h) const
{
    return regularTypeface != nullptr ? juce::Font (regularTypeface).withHeight (h) : juce::Font (h);
}

juce::Font EditorArtwork::bold (float h) const
{
    return boldTypeface != nullptr ? juce::Font (boldTypeface).withHeight (h) : juce::Font (h, juce::Font::bold);
}

std::vector<EditorArtwork::Picture> EditorArtwork::drawAll() const
{
    // The double-size twin of "name.png" is "name@2x.png".
    const juce::String suffix = pixelsPerUnit == 1 ? ".png" : "@" + juce::String (pixelsPerUnit) + "x.png";

    // Each entry is drawn from scratch. The two logo pictures each paint a complete highlighted
    // background and cut a piece out of it, so one call paints the surface four times.
    return {
        { "background" + suffix, drawBackground (false) },
        { "help" + suffix, drawHelpScreen() },
        { "power_button" + suffix, drawPowerButtonStrip() },
        { "choice_button" + suffix, drawChoiceButtonStrip() },
        { "headphones" + suffix, drawHeadphonesIcon() },
        { "menu_icon" + suffix, drawMenuIconStrip() },
        { "product_logo" + suffix, drawProductLogoHighlight() },
        { "maker_logo" + suffix, drawMakerLogoHighlight() },
    };
}

// Turns units into pixels: 500 x 335 units at a scale of 2 become 1000 x 670 pixels. The context
// on the canvas still needs drawInUnits(), or the drawing would fill only the top left quarter of
// it.
juce::Image EditorArtwork::makeCanvas (bool withAlpha, int w, int h) const
{
    return makeImage (withAlpha, w * pixelsPerUnit, h * pixelsPerUnit);
}

// Call it once per context and before any drawing. The transform adds to what is already there, so
// a second call at a scale of 2 would draw four times as large.
void EditorArtwork::drawInUnits (juce::Graphics& g) const
{
    // The 1x pictures are drawn without any transform, exactly as they always were.
    if (pixelsPerUnit != 1)
        g.addTransform (juce::AffineTransform::scale ((float) pixelsPerUnit));
}

//==============================================================================
void EditorArtwork::drawSurface (juce::Graphics& g) const
{
    g.setGradientFill (juce::ColourGradient (surfaceTop, 0.0f, 0.0f, surfaceBottom, 0.0f, (float) height, false));
    g.fillAll();

    // A faint field of large flat-topped hexagons.
    const auto radius = 34.0f;
    // Flat-topped hexagons of radius 34 repeat every 34 * 1.5 = 51 units across and every 34 *
    // sqrt (3), about 58.9 units, down.
    const auto rowStep = radius * std::sqrt (3.0f);
    g.setColour (hexLine);

    // Starts one column left of the edge and ends past the right one, so cut hexagons fill the
    // borders too: columns -1 to 10 have centres from x -45 to 516.
    for (int column = -1; column * radius * 1.5f < width + radius; ++column)
    {
        const auto cx = (float) column * radius * 1.5f + 6.0f;
        // Odd columns sit half a row lower, which makes the hexagons interlock. Column -1 counts
        // as odd here as well.
        const auto offset = (column & 1) != 0 ? rowStep * 0.5f : 0.0f;

        for (auto cy = offset - rowStep; cy < height + rowStep; cy += rowStep)
        {
            juce::Path hexagon;
            // A start angle of 30 degrees puts corners at the far left and right, and so flat
            // edges at the top and bottom. Taking 1.5 off the radius keeps neighbours from sharing
            // an edge; their outlines run about 2.6 units apart.
            hexagon.addPolygon ({ cx, cy }, 6, radius - 1.5f, juce::MathConstants<float>::pi / 6.0f);
            g.strokePath (hexagon, juce::PathStrokeType (1.0f));
        }
    }

    // Darker edges pull the eye to the middle.
    const juce::ColourGradient vignette (juce::Colours::transparentBlack, width * 0.5f, height * 0.45f,
                                         juce::Colour (0x66000000), 0.0f, 0.0f, true);
    // The gradient is radial and reaches its full 40 percent black at the top left corner, about
    // 292 units from its centre. The lower corners are farther away and keep that end colour.
    g.setGradientFill (vignette);
    g.fillAll();

    // The header band is a shade darker than the surface.
    g.setColour (juce::Colour (0x1a000000));
    g.fillRect (0.0f, 0.0f, (float) width, headerLineY);
}

void EditorArtwork::drawHeaderAndFooterLines (juce::Graphics& g) const
{
    // Each line leaves a gap in the middle: for the "Loop" title and for the band's title and solo button.
    g.setColour (lightLine);
    // Both lines keep 14 units from the editor's sides. The header gap runs from 225 to 275 and
    // the footer gap from 220 to 280, each centred on x 250.
    g.fillRect (14.0f, headerLineY - 0.5f, 211.0f, 1.0f);
    g.fillRect (275.0f, headerLineY - 0.5f, 211.0f, 1.0f);
    g.fillRect (14.0f, footerLineY - 0.5f, 206.0f, 1.0f);
    g.fillRect (280.0f, footerLineY - 0.5f, 206.0f, 1.0f);
}

void EditorArtwork::drawPowerWell (juce::Graphics& g) const
{
    // A negative expansion shrinks the area by 2 on the left and right. With the trimmed top and
    // bottom, the 138 x 100 frame gives a well of 134 x 96 with an even margin.
    const auto well = powerButtonArea.expanded (-2.0f, 0.0f).withTrimmedTop (2.0f).withTrimmedBottom (2.0f);
    g.setColour (juce::Colour (0x59000000));
    g.fillRoundedRectangle (well, 18.0f);
    g.setColour (juce::Colour (0x0fffffff));
    // Pulled in by half the line's thickness, so the outline lies inside the filled well.
    g.drawRoundedRectangle (well.reduced (0.5f), 18.0f, 1.0f);
}

void EditorArtwork::drawProductLogo (juce::Graphics& g, bool highlighted) const
{
    const auto area = productLogoArea.toFloat();

    // The mark: a wave whose periods grow longer, slowing down inside a ring.
    const Point<float> centre (area.getX() + 17.0f, area.getCentreY());
    const auto markColour = highlighted ? accentBright : logoMark;

    // The glow goes under the ring. Its radius of 17 around x 187, y 32 spans 170 to 204 and 15 to
    // 49, which just fits the logo area; a larger one would be cut off in the highlight picture.
    if (highlighted)
        fillGlow (g, centre, 17.0f, 17.0f, 0.35f);

    g.setColour (markColour);
    g.drawEllipse (centre.x - 12.5f, centre.y - 12.5f, 25.0f, 25.0f, 1.6f);

    juce::Path wave;
    const auto x0 = centre.x - 9.0f, x1 = centre.x + 9.0f;
    // The range of 18 units in steps of 0.25 gives 73 points. All these values are exact in binary
    // floating point, so the last point on x1 is included.
    for (auto x = x0; x <= x1; x += 0.25f)
    {
        const auto t = (x - x0) / (x1 - x0);
        // The number of periods passed at t is 2.2 t - 0.9 t * t, so the rate falls from 2.2 at
        // the left to 0.4 at the right, and the wave ends after 1.3 periods.
        const auto phase = juce::MathConstants<float>::twoPi * (2.2f * t - 0.9f * t * t);
        const auto y = centre.y - 5.5f * std::sin (phase);
        if (x == x0)
            wave.startNewSubPath (x, y);
        else
            wave.lineTo (x, y);
    }
    g.strokePath (wave, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // The word mark, spaced out.
    auto font = regular (21.0f);
    // The factor is a share of the font's height: 0.16 * 21 adds about 3.4 units after each
    // letter. It changes this local copy of the font only.
    font.setExtraKerningFactor (0.16f);
    g.setFont (font);
    g.setColour (highlighted ? logoTextBright : logoText);
    g.drawText ("LENTAMO", Rectangle<float> (area.getX() + 36.0f, area.getY(), area.getWidth() - 38.0f, area.getHeight()),
                juce::Justification::centredLeft, false);
}

void EditorArtwork::drawMakerLogo (juce::Graphics& g, bool highlighted) const
{
    const auto area = makerLogoArea.toFloat();
    const auto colour = highlighted ? logoTextBright : logoText.withMultipliedBrightness (0.78f);

    // A peak above a lake, with the name under it.
    const auto cx = area.getCentreX();
    g.setColour (highlighted ? accentBright : logoMark);
    juce::Path peak;
    // The y axis points down, so the stroke dips from 6 to its point at 16 and rises again, ending
    // 2.5 units above the line at 18.5.
    peak.startNewSubPath (cx - 7.0f, area.getY() + 6.0f);
    peak.lineTo (cx, area.getY() + 16.0f);
    peak.lineTo (cx + 7.0f, area.getY() + 6.0f);
    g.strokePath (peak, juce::PathStrokeType (1.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    g.fillRect (cx - 8.0f, area.getY() + 18.5f, 16.0f, 1.2f);

    auto font = bold (7.6f);
    font.setExtraKerningFactor (0.14f);
    g.setFont (font);
    g.setColour (colour);
    g.drawText ("VORNLAKE", Rectangle<float> (area.getX(), area.getY() + 21.0f, area.getWidth(), 11.0f),
                juce::Justification::centred, false);
}

juce::Image EditorArtwork::drawBackground (bool highlightedLogos) const
{
    auto image = makeCanvas (false, width, height);
    juce::Graphics g (image);
    drawInUnits (g);

    // The surface comes first because it fills the whole canvas and would cover anything drawn
    // before it. It also makes every pixel opaque, which is why this canvas needs no alpha
    // channel.
    drawSurface (g);
    drawHeaderAndFooterLines (g);
    drawPowerWell (g);
    drawProductLogo (g, highlightedLogos);
    drawMakerLogo (g, highlightedLogos);
    return image;
}

juce::Image EditorArtwork::drawProductLogoHighlight() const
{
    // Cutting from a complete background keeps the gradient and hexagons around the logo aligned
    // with the normal picture. The area is scaled to pixels first: at 2 it becomes 340, 30 with a
    // size of 322 x 68. Both logos are lit in that background, but their areas don't overlap, so
    // each cut shows one.
    return crop (drawBackground (true), productLogoArea * pixelsPerUnit);
}

juce::Image EditorArtwork::drawMakerLogoHighlight() const
{
    return crop (drawBackground (true), makerLogoArea * pixelsPerUnit);
}

//==============================================================================
juce::Image EditorArtwork::drawPowerButtonStrip() const
{
    // The frame size has to match powerButtonArea and the source rectangle in drawContactSheet().
    // The four frames are stacked downwards, making a strip of 138 x 400 units.
    constexpr int frameWidth = 138, frameHeight = 100;
    auto image = makeCanvas (true, frameWidth, frameHeight * 4);
    juce::Graphics g (image);
    drawInUnits (g);

    for (int frame = 0; frame < 4; ++frame)
    {
        const auto top = (float) (frame * frameHeight);
        // The frame number holds two flags: 2 stands for on and 1 for under the pointer. The order
        // is thus off, off and hot, on, on and hot, the same as in the choice button strip.
        const bool on = frame >= 2;
        const bool hot = (frame & 1) != 0;
        const auto body = powerBody (0.0f, top);
        const auto shape = barrel (body, 14.0f, 4.0f);

        if (on)
        {
            // Painted before the body, whose fill lets part of the inner half of each glow through
            // while the outer half stays clear around the edge.
            fillGlow (g, { body.getCentreX(), body.getY() }, 56.0f, 12.0f, hot ? 0.75f : 0.6f);
            fillGlow (g, { body.getCentreX(), body.getBottom() }, 56.0f, 12.0f, hot ? 0.75f : 0.6f);
        }

        // Semi-transparent, so the oscilloscope behind the button shows through.
        const auto fillTop = on ? Colour (0xa0101113) : Colour (hot ? 0x9a4a4d52 : 0x8c3e4145);
        const auto fillBottom = on ? Colour (0x8a060607) : Colour (hot ? 0x8a34373b : 0x7a2c2e31);
        // The gradient runs between the top and bottom of this frame's own body. Fixed coordinates
        // would give the lower frames of the strip a single flat colour.
        g.setGradientFill (juce::ColourGradient (fillTop, 0.0f, body.getY(), fillBottom, 0.0f, body.getBottom(), false));
        g.fillPath (shape);

        g.setColour (on ? Colour (0xe6ffffff) : Colour (hot ? 0x40ffffff : 0x26ffffff));
        g.strokePath (shape, juce::PathStrokeType (on ? 1.4f : 1.0f));

        // A thin sheen along the top edge gives the barrel its roundness.
        g.setColour (Colour (on ? 0x14ffffff : 0x10ffffff));
        g.fillRoundedRectangle (body.getX() + 12.0f, body.getY() + 3.0f, body.getWidth() - 24.0f, 2.0f, 1.0f);

        // The symbol's colour follows the pointer alone; the glow, the fill and the outline tell
        // on from off.
        g.setColour (hot ? Colour (0xf2ffffff) : Colour (0xb3979a9e));
        strokePowerSymbol (g, body.getCentre(), 9.5f, 2.4f);
    }

    return image;
}

juce::Image EditorArtwork::drawChoiceButtonStrip() const
{
    constexpr int frameWidth = 52, frameHeight = 34;
    auto image = makeCanvas (true, frameWidth, frameHeight * 4);
    juce::Graphics g (image);
    drawInUnits (g);

    struct Look
    {
        juce::uint32 outline, fill, corners;
    };
    // Indexed by the frame number, so the order of the rows is the order of the frames in the
    // strip. A corner colour of 0 means that no marks are drawn.
    const Look looks[] = {
        { 0x29ffffff, 0x00000000, 0 },            // off
        { 0x52ffffff, 0x0affffff, 0 },            // off, under the pointer
        { 0x38ffffff, 0x08ffffff, 0xccffffff },   // on
        { 0x66ffffff, 0x10ffffff, 0xffffffff },   // on, under the pointer
    };

    for (int frame = 0; frame < 4; ++frame)
    {
        const auto outline = choiceOutline (0.0f, (float) (frame * frameHeight));
        const auto& look = looks[frame];

        g.setColour (Colour (look.fill));
        g.fillRoundedRectangle (outline, 4.0f);
        g.setColour (Colour (look.outline));
        g.drawRoundedRectangle (outline, 4.0f, 1.0f);

        if (look.corners != 0)
        {
            g.setColour (Colour (look.corners));
            // Half a unit outwards, the marks sit over the outer part of the outline. With their
            // thickness they reach from 0.25 to 51.75 across, still inside the 52-unit frame.
            strokeCornerMarks (g, outline.expanded (0.5f), 5.0f, 1.5f);
        }
    }

    return image;
}

juce::Image EditorArtwork::drawHeadphonesIcon() const
{
    auto image = makeCanvas (true, 16, 16);
    juce::Graphics g (image);
    drawInUnits (g);
    g.setColour (juce::Colours::white);
    drawHeadphones (g, { 0.0f, 0.0f, 16.0f, 16.0f });
    return image;
}

juce::Image EditorArtwork::drawMenuIconStrip() const
{
    constexpr int frameWidth = 26, frameHeight = 23;
    auto image = makeCanvas (true, frameWidth, frameHeight * 3);
    juce::Graphics g (image);
    drawInUnits (g);
    const float alphas[] = { 0.45f, 0.7f, 0.95f };   // normal, under the pointer, pressed

    for (int frame = 0; frame < 3; ++frame)
    {
        g.setColour (juce::Colours::white.withAlpha (alphas[frame]));

        for (int line = 0; line < 3; ++line)
        {
            // The bars start at 6.5, 11 and 15.5 below the top of the frame, and x 6 to 20 leaves
            // 6 units free on both sides of the 26.
            const auto y = (float) (frame * frameHeight) + 6.5f + (float) line * 4.5f;
            g.fillRoundedRectangle (6.0f, y, 14.0f, 2.0f, 1.0f);
        }
    }

    return image;
}

//==============================================================================
void EditorArtwork::drawLines (juce::Graphics& g, const juce::StringArray& lines, Rectangle<float> area,
                               juce::Justification justification) const
{
    g.setFont (regular (10.4f));
    g.setColour (helpText);

    // Lines are set from the top of the area at a fixed pitch of 12, and the area's height isn't
    // read. Callers should still pass 12 per line, such as 48 for four lines, to show the space
    // that is taken.
    auto y = area.getY();
    for (const auto& line : lines)
    {
        g.drawText (line, Rectangle<float> (area.getX(), y, area.getWidth(), 12.0f), justification, false);
        y += 12.0f;
    }
}

void EditorArtwork::drawHeading (juce::Graphics& g, const juce::String& text, Rectangle<float> area,
                                 juce::Justification justification) const
{
    // Leaves the bold font and the accent colour on the context, so a caller that goes on
    // sketching has to set its own colour again.
    g.setFont (bold (11.6f));
    g.setColour (accent);
    g.drawText (text, area, justification, false);
}

void EditorArtwork::drawHelpTitle (juce::Graphics& g) const
{
    g.setFont (bold (14.0f));
    g.setColour (Colour (0xe6ffffff));
    // The box ends at x 154, before the product logo at 170, and the closing hint starts at 346,
    // after the logo's end at 331. The title takes the corner of the maker's logo, which the help
    // picture leaves out.
    g.drawText ("Quick Guide", Rectangle<float> (14.0f, 14.0f, 140.0f, 22.0f), juce::Justification::centredLeft, false);

    g.setFont (regular (9.6f));
    g.setColour (Colour (0x8cffffff));
    g.drawText ("Click anywhere to close", Rectangle<float> (346.0f, 14.0f, 140.0f, 22.0f), juce::Justification::centredRight, false);
}

void EditorArtwork::drawHelpLoopRow (juce::Graphics& g) const
{
    // The loop below counts to nine, so a change to this list needs the same change there and in
    // drawContactSheet().
    const char* names[] = { "1/16", "1/8 T", "1/8", "1/4", "1/2", "1 Bar", "2 Bars", "4 Bars", "8 Bars" };
    g.setFont (regular (10.0f));

    for (int i = 0; i < 9; ++i)
    {
        const auto outline = choiceOutline ((float) (12 + i * choiceStep), (float) loopRowY);
        g.setColour (sketch);
        g.drawRoundedRectangle (outline, 4.0f, 1.0f);
        g.setColour (Colour (0x99ffffff));
        g.drawText (names[i], outline, juce::Justification::centred, false);
    }

    // The box is 15 high from y 53, so its middle is 60.5, the height of the header line; the word
    // stands in the gap left there.
    drawHeading (g, "Loop", { 200.0f, 53.0f, 100.0f, 15.0f }, juce::Justification::centred);
    drawLines (g, { "Short loops keep the input's tempo", "Medium loops chop up the groove" },
               { 14.0f, 101.0f, 168.0f, 24.0f }, juce::Justification::centredLeft);
    drawLines (g, { "Long loops slow the rhythm down", "Automate the loop for new grooves" },
               { 318.0f, 101.0f, 168.0f, 24.0f }, juce::Justification::centredRight);
}

void EditorArtwork::drawHelpPower (juce::Graphics& g) const
{
    const auto body = powerBody (powerButtonArea.getX(), powerButtonArea.getY());
    g.setColour (sketch);
    g.strokePath (barrel (body, 14.0f, 4.0f), juce::PathStrokeType (1.0f));
    // Smaller and higher than on the button itself, where the symbol is centred with a radius of
    // 9.5. The stem starts about 21 below the body's top, clear of the heading that ends at 17.
    strokePowerSymbol (g, { body.getCentreX(), body.getY() + 30.0f }, 7.5f, 1.8f);

    drawHeading (g, "Power", { body.getX(), body.getY() + 3.0f, body.getWidth(), 14.0f }, juce::Justification::centred);
    drawLines (g, { "Switches the", "effect on; it can", "be automated" },
               { body.getX(), body.getY() + 41.0f, body.getWidth(), 36.0f }, juce::Justification::centred);
}

void EditorArtwork::drawHelpFades (juce::Graphics& g) const
{
    const float trackY = 155.5f;

    for (const auto side : { 0, 1 })
    {
        // The offsets mirror the two sides about x 250: the left track spans 11 to 183 and the
        // right one 317 to 489.
        const auto x = side == 0 ? 7.0f : 313.0f;
        // Set again on each pass, because the heading and the text of the first side change the
        // colour.
        g.setColour (sketch);
        g.drawRoundedRectangle (x + 4.0f, trackY - 6.0f, 172.0f, 12.0f, 6.0f, 1.0f);
        drawDoubleArrow (g, x + 22.0f, x + 158.0f, trackY);

        const auto justification = side == 0 ? juce::Justification::centredLeft : juce::Justification::centredRight;
        drawHeading (g, side == 0 ? "Fade In" : "Fade Out", { x + 7.0f, 128.0f, 166.0f, 15.0f }, justification);
        drawLines (g, { "Smooth transition as the", side == 0 ? "effect switches on" : "effect switches off" },
                   { x + 7.0f, 170.0f, 166.0f, 24.0f }, justification);
    }
}

void EditorArtwork::drawHelpModeRow (juce::Graphics& g) const
{
    const char* names[] = { "1.5x", "2x", "4x" };
    g.setFont (regular (10.0f));

    for (int i = 0; i < 3; ++i)
    {
        const auto outline = choiceOutline ((float) (171 + i * choiceStep), (float) modeRowY);
        g.setColour (sketch);
        g.drawRoundedRectangle (outline, 4.0f, 1.0f);
        g.setColour (Colour (0x99ffffff));
        g.drawText (names[i], outline, juce::Justification::centred, false);
    }

    drawHeading (g, "Mode", { 200.0f, 205.0f, 100.0f, 14.0f }, juce::Justification::centred);
    drawLines (g, { "1.5x, 2x or 4x slower" }, { 175.0f, 249.0f, 150.0f, 12.0f }, juce::Justification::centred);
}

void EditorArtwork::drawHelpKnobs (juce::Graphics& g) const
{
    g.setColour (sketch);
    strokeKnob (g, { 105.0f, 296.0f }, 16.0f, 0.7f);
    strokeKnob (g, { 395.0f, 296.0f }, 16.0f, 1.0f);

    drawHeading (g, "Smooth", { 14.0f, 204.0f, 150.0f, 14.0f }, juce::Justification::centredLeft);
    drawLines (g, { "Low: percussive, keeps", "the transients", "High: sustained, avoids", "clicks" },
               { 14.0f, 218.0f, 150.0f, 48.0f }, juce::Justification::centredLeft);

    drawHeading (g, "Mix", { 336.0f, 204.0f, 150.0f, 14.0f }, juce::Justification::centredRight);
    drawLines (g, { "Blends the dry and", "the slowed-down", "signal" },
               { 336.0f, 218.0f, 150.0f, 36.0f }, juce::Justification::centredRight);
}

void EditorArtwork::drawHelpBand (juce::Graphics& g) const
{
    g.setColour (sketch);
    g.drawRoundedRectangle (152.0f, 293.0f, 196.0f, 9.0f, 4.5f, 1.0f);
    g.fillRoundedRectangle (190.0f, 289.0f, 4.0f, 17.0f, 2.0f);
    g.fillRoundedRectangle (306.0f, 289.0f, 4.0f, 17.0f, 2.0f);
    // Uses the sketch colour set above, so it has to come before drawHeading(). The position is
    // the one at which drawContactSheet() places the icon.
    drawHeadphones (g, { 229.0f, 275.0f, 16.0f, 16.0f });

    drawHeading (g, "Band", { 248.0f, 274.0f, 60.0f, 16.0f }, juce::Justification::centredLeft);
    drawLines (g, { "Limits the frequency range that is slowed", "down; the headphones solo the band" },
               { 120.0f, 308.0f, 260.0f, 24.0f }, juce::Justification::centred);
}

juce::Image EditorArtwork::drawHelpScreen() const
{
    auto image = makeCanvas (false, width, height);
    juce::Graphics g (image);
    drawInUnits (g);

    drawSurface (g);

    // A shade darker than the editor, so it reads as a layer above it.
    g.setColour (Colour (0x73000000));
    // Dims the surface by 45 percent. It has to follow drawSurface() and precede everything else,
    // or the lines and text would be darkened or covered too.
    g.fillAll();

    drawHeaderAndFooterLines (g);
    drawProductLogo (g, false);
    drawHelpTitle (g);
    drawHelpLoopRow (g);
    drawHelpPower (g);
    drawHelpFades (g);
    drawHelpModeRow (g);
    drawHelpKnobs (g);
    drawHelpBand (g);
    return image;
}

//==============================================================================
juce::Image EditorArtwork::drawContactSheet() const
{
    const auto background = drawBackground (false);
    // The sheet is made without the unit scale, and all positions and source rectangles below are
    // plain pixels. They match the strips only when this object was made with one pixel per unit.
    auto sheet = makeImage (false, width * 2, height * 2);
    juce::Graphics g (sheet);

    const auto power = drawPowerButtonStrip();
    const auto choice = drawChoiceButtonStrip();
    const auto menu = drawMenuIconStrip();
    const auto headphones = drawHeadphonesIcon();

    // One editor-sized tile per frame of the power button and the choice buttons.
    for (int frame = 0; frame < 4; ++frame)
    {
        // Frames 0 and 1 fill the upper row and 2 and 3 the lower one; frame 3, for example,
        // starts at 500, 335.
        const auto origin = juce::Point<int> ((frame % 2) * width, (frame / 2) * height);
        g.saveState();
        // The new origin is relative to the current one, so without the restored state at the end
        // of each pass the offsets would add up.
        g.setOrigin (origin);
        g.drawImageAt (background, 0, 0);

        // A stand-in trace where the oscilloscope sits under the power button.
        g.setColour (juce::Colour (0x80ffffff));
        juce::Path trace;
        for (int x = 0; x <= 100; ++x)
        {
            // A sine that fades with distance: its height falls from 22 to about 6.6 at x 100. It
            // spans 200 to 300, the width of the button's body, and is drawn first so that the
            // translucent fill can be judged over it.
            const auto y = 153.0f + 22.0f * std::sin ((float) x * 0.21f) * std::exp (-(float) x * 0.012f);
            if (x == 0)
                trace.startNewSubPath (200.0f, y);
            else
                trace.lineTo (200.0f + (float) x, y);
        }
        g.strokePath (trace, juce::PathStrokeType (1.0f));

        // The first four numbers place the picture and the last four pick the frame out of the
        // strip, here the one starting at row frame * 100.
        g.drawImage (power, 181, 104, 138, 100, 0, frame * 100, 138, 100);

        for (int i = 0; i < 9; ++i)
            g.drawImage (choice, 12 + i * choiceStep, loopRowY, 52, 34, 0, frame * 34, 52, 34);

        for (int i = 0; i < 3; ++i)
            g.drawImage (choice, 171 + i * choiceStep, modeRowY, 52, 34, 0, frame * 34, 52, 34);

        // This strip has three frames, so tile 3 repeats the pressed look. Without the limit it
        // would read from row 69, just past the end of the strip.
        g.drawImage (menu, 468, 7, 26, 23, 0, juce::jmin (frame, 2) * 23, 26, 23);
        g.drawImageAt (headphones, 229, 275);
        g.restoreState();
    }

    return sheet;
}
