/*  Draws the editor's sliders in their main states onto one sheet, for the documentation and
    for looking at changes to their drawing.

        LentamoControlGallery <file.png> [scale]

    Each control is drawn over the piece of the editor's background it sits on, with the
    colours the editor gives it for the power state shown.
*/

#include "EditorSnapshot.h"
#include "SheetLook.h"
#include "controls/ColouredRect.h"
#include "controls/FadeSlider.h"
#include "controls/RangeSlider.h"
#include "controls/framework/Palette.h"
#include "editor/AudioEditor.h"
#include "resources/EmbeddedImages.h"

namespace
{
    using Placements::Part;

    /** A slider drawn as if the pointer were over it. */
    template <class Slider>
    struct Shown : public Slider
    {
        using Slider::Slider;
        // Stands in for the slider's own test, so the real pointer cannot change a picture. It
        // stays false unless a state asks for hovering.
        bool isHot() const override { return hot; }
        bool hot = false;
    };

    // Only x chooses what the pointer is on; the height is fixed at 11 units. The event is meant
    // for mouseMove and mouseEnter, with no button held.
    juce::MouseEvent pointerAt (juce::Component& c, int x)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> p ((float) x, 11.0f);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
    }

    /** Pictures of controls with their captions, three to a row, in titled sections. */
    class Sheet
    {
    public:
        static constexpr int columns = 3, cellWidth = 230, cellHeight = 62, titleHeight = 26;

        // The image is made before anything is drawn, so the caller must count sections and rows
        // in advance. Three sections and six rows give 700 by 456 units, or 1400 by 912 pixels at
        // scale 2. Anything added beyond those counts falls below the edge and is lost.
        Sheet (int sections, int rows, float sheetScale)
            : scale (sheetScale),
              image (juce::Image::ARGB, juce::roundToInt ((float) (columns * cellWidth + 10) * scale),
                     juce::roundToInt ((float) (sections * titleHeight + rows * cellHeight + 6) * scale), true),
              g (image),
              background (EmbeddedImages::background().decodeImage())
        {
            g.fillAll (SheetLook::ground);
            g.addTransform (juce::AffineTransform::scale (scale));
        }

        void section (const juce::String& text)
        {
            // Ends a row left partly filled. After a full row add has already moved down, so no
            // empty row appears.
            if (column > 0)
                nextRow();

            g.setColour (SheetLook::title);
            g.setFont (SheetLook::titleFont());
            g.drawText (text, 10, y, columns * cellWidth, titleHeight - 4, juce::Justification::bottomLeft);
            y += titleHeight;
        }

        /** Draws the control as it sits in the editor, over the background around it; a
            companion (the bridge of a fade slider) is drawn under it at its own place.
        */
        void add (juce::Component& control, juce::Point<int> place, const juce::String& caption,
                  juce::Component* companion = nullptr, juce::Point<int> companionPlace = {})
        {
            // In the editor's coordinates, with 4 units of background on each side. The union with
            // the companion keeps the two in the same positions to each other as in the editor.
            auto area = control.getLocalBounds().withPosition (place).expanded (4);

            if (companion != nullptr)
                area = area.getUnion (companion->getLocalBounds().withPosition (companionPlace).expanded (4));

            // The left margin is 10 and the pictures start 4 below the row's top, so the second
            // column begins at x 240.
            const juce::Point<int> origin (column * cellWidth + 10, y + 4);
            g.setOpacity (1.0f);   // images take the opacity of the last colour
            g.drawImage (background, origin.x, origin.y, area.getWidth(), area.getHeight(),
                         area.getX(), area.getY(), area.getWidth(), area.getHeight());

            if (companion != nullptr)
                paintAt (*companion, origin + (companionPlace - area.getPosition()));

            // Painted after the companion, so that the control lies over it where they meet.
            paintAt (control, origin + (place - area.getPosition()));

            g.setColour (SheetLook::caption);
            g.setFont (SheetLook::captionFont());
            // Cells do not grow with their content. The caption ends 22 units plus the area's
            // height below the row's top, so an area higher than 40, margins included, would push
            // it into the next row.
            g.drawText (caption, origin.x, origin.y + area.getHeight() + 2, cellWidth - 12, 16,
                        juce::Justification::topLeft);

            if (++column == columns)
                nextRow();
        }

        const juce::Image& getImage() const noexcept { return image; }

    private:
        void nextRow() noexcept
        {
            column = 0;
            y += cellHeight;
        }

        void paintAt (juce::Component& c, juce::Point<int> p)
        {
            // Snapshots at the sheet's scale keep the drawing sharp when the sheet is enlarged.
            const auto picture = c.createComponentSnapshot (c.getLocalBounds(), true, scale);
            g.drawImage (picture, c.getLocalBounds().withPosition (p).toFloat());
        }

        // The order of these members matters: the image is sized with the scale, and the graphics
        // context is opened on the image, so each must be built before the next.
        float scale;
        juce::Image image;
        juce::Graphics g;
        juce::Image background;
        int column = 0, y = 0;
    };

    class Gallery
    {
    public:
        // Each of the three sections has six states, which fill two rows of three. A seventh state
        // in a section needs another row in this count.
        Gallery (AudioEditor& e, AudioProcessorBase& p, float scale)
            : editor (e), processor (p), sheet (3, 6, scale) {}

        juce::Image draw()
        {
            drawFades (true);
            drawFades (false);
            drawBand();
            return sheet.getImage();
        }

    private:
        struct FadeState
        {
            int step;
            bool hovered;
            float level;
            const char* caption;
        };

        void drawFades (bool isFadeIn)
        {
            sheet.section (isFadeIn ? "Fade In slider and its bridge" : "Fade Out slider and its bridge");

            const FadeState states[] = {
                { 0, false, 1.0f, "step 0 (Instant)" },
                { 1, false, 1.0f, "step 1 (Fast, the default)" },
                { 10, false, 1.0f, "step 10 (16 Bars)" },
                { 5, false, 1.0f, "step 5" },
                { 5, true, 1.0f, "step 5, pointer on the handle" },
                { 8, false, 0.4f, isFadeIn ? "step 8, fading in, level 0.4" : "step 8, fading out, level 0.4" },
            };

            for (const auto& s : states)
                drawFade (isFadeIn, s);
        }

        void drawFade (bool isFadeIn, const FadeState& s)
        {
            const auto& place = Placements::of (isFadeIn ? Part::fadeInSlider : Part::fadeOutSlider);
            const auto& bridgePlace = Placements::of (isFadeIn ? Part::leftBridge : Part::rightBridge);
            const auto& record = editor.recordOf (place.slot);
            auto& power = processor.record (editor.recordOf (Placements::of (Part::powerButton).slot).index);
            // Only a fade-out below full level counts: the fade-out state at level 0.4 turns the
            // power off, while the fade-in state at 0.4 keeps it on.
            const auto fadingOut = ! isFadeIn && s.level < 1.0f;

            // A running fade-out means the power is off; the other states show it on.
            level = s.level;
            power.setChoice (fadingOut ? 0 : 1);

            // The level and the power are set before this, so the slider already finds the state
            // to be shown when it is made. The step follows through the editor, once the slider
            // exists.
            Shown<FadeSlider> slider (editor, record.index, record.steps, isFadeIn, level, power);
            slider.setSize (place.bounds.getWidth(), place.bounds.getHeight());
            slider.setColour (FadeSlider::trackColourId, place.fillColour);
            slider.setColour (FadeSlider::rampColourId, Palette::accentAt (level));
            slider.setColour (FadeSlider::hotRampColourId, Palette::accentHotAt (level));
            editor.applyValue (ParameterValue::forChoice (record.index, s.step));

            ColouredRect bridge;
            bridge.setSize (bridgePlace.bounds.getWidth(), bridgePlace.bounds.getHeight());
            // Takes its colours from the same level as the slider's ramp, so that the two look
            // like one piece.
            bridge.setColour (ColouredRect::fillColourId, Palette::accentAt (level));
            bridge.setColour (ColouredRect::hoverColourId, Palette::accentHotAt (level));

            if (s.hovered)
            {
                // Asked for only after the step has been applied, so that the pointer lands on the
                // handle where it is now. The bridge gets the same event, to light up together
                // with the slider.
                const auto handle = pointerAt (slider, (int) slider.getHandleX());
                slider.hot = true;
                slider.mouseMove (handle);
                bridge.mouseEnter (handle);
            }

            sheet.add (slider, place.bounds.getPosition(), s.caption, &bridge, bridgePlace.bounds.getPosition());
        }

        struct BandState
        {
            // The two values need not be in order. pointerAt is an x position inside the slider,
            // and a negative one means that the pointer is away.
            float low, high;
            int pointerAt;
            float level;
            const char* caption;
        };

        void drawBand()
        {
            sheet.section ("Band range slider");

            // The captions tell of a least gap of 0.025. A high value below the low one is drawn
            // at 0.6 + 0.025 = 0.625; near the top the low one gives way instead, to 1 - 0.025 =
            // 0.975.
            const BandState states[] = {
                { 0.2f, 0.7f, -1, 1.0f, "0.2 to 0.7" },
                { 0.2f, 0.7f, 45, 1.0f, "pointer on the low handle" },
                { 0.2f, 0.7f, 144, 1.0f, "pointer on the high handle" },
                { 0.6f, 0.3f, -1, 1.0f, "stored 0.6 and 0.3: drawn 0.6, 0.625" },
                { 0.99f, 1.0f, -1, 1.0f, "stored 0.99 and 1: drawn 0.975, 1" },
                { 0.0f, 1.0f, -1, 0.0f, "full band, effect off" },
            };

            for (const auto& s : states)
                drawBandState (s);
        }

        void drawBandState (const BandState& s)
        {
            const auto& place = Placements::of (Part::bandSlider);
            const auto lowIndex = editor.recordOf (place.slot).index;
            const auto highIndex = editor.recordOf (place.secondSlot).index;

            Shown<RangeSlider> slider (editor, lowIndex, highIndex);
            slider.setSize (place.bounds.getWidth(), place.bounds.getHeight());
            slider.setColour (RangeSlider::trackColourId, place.fillColour);
            slider.setColour (RangeSlider::bandColourId, Palette::accentAt (s.level));
            slider.setColour (RangeSlider::hotBandColourId, Palette::accentHotAt (s.level));
            // Low and high are separate parameters and are sent just as the table has them, so the
            // crossed pair 0.6 and 0.3 reaches the slider unsorted.
            editor.applyValue (ParameterValue::forValue (lowIndex, s.low));
            editor.applyValue (ParameterValue::forValue (highIndex, s.high));

            // Comes after both values, so that the move is judged against handles already in their
            // places.
            if (s.pointerAt >= 0)
            {
                slider.hot = true;
                slider.mouseMove (pointerAt (slider, s.pointerAt));
            }

            sheet.add (slider, place.bounds.getPosition(), s.caption);
        }

        AudioEditor& editor;
        AudioProcessorBase& processor;
        Sheet sheet;
        // A member and not a local, so that it outlives every fade slider it is handed to.
        std::atomic<float> level { 1.0f };
    };
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: LentamoControlGallery <file.png> [scale]" << std::endl;
        return 2;
    }

    // Has to exist before any component is made, and as the first local it is destroyed last.
    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Without a second argument the scale is 2. Others are held to 0.25 to 4, and text that is not
    // a number counts as 0, so it gives 0.25.
    const auto scale = argc > 2 ? juce::jlimit (0.25f, 4.0f, juce::String (argv[2]).getFloatValue()) : 2.0f;

    AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    // Casting to a reference throws if the editor is of another type, so the gallery never runs
    // with a wrong one.
    auto& lentamoEditor = dynamic_cast<AudioEditor&> (*editor);

    const auto image = Gallery (lentamoEditor, processor, scale).draw();
    // The image no longer depends on the editor, which must go before the processor it belongs to.
    editor.reset();

    return EditorSnapshot::writePngAndReport (image, file);
}
