/*  Draws the editor's buttons, the flat knob and the oscilloscope view in their main states onto
    one sheet, for the documentation and for looking at changes to their drawing.

        lentamo-button-gallery <file.png> [scale]

    Each control is drawn over the piece of the editor's background it sits on, with the colours
    the editor gives it while the effect is on.
*/

#include "EditorSnapshot.h"
#include "SheetLook.h"
#include "controls/ButtonToggleParameter.h"
#include "controls/KnobFlat.h"
#include "controls/Oscilloscope.h"
#include "controls/ValueFormatters.h"
#include "controls/framework/Palette.h"
#include "editor/AudioEditor.h"
#include "engine/AudioProcessorMixin.h"
#include "resources/EmbeddedImages.h"
#include <cmath>

namespace
{
    using Placements::Part;

    enum class Pointer
    {
        away,
        over,
        down
    };

    // Builds an event by hand, since no real pointer is moved. The point (4, 4) lies just inside
    // the control's corner and is also given as the place of the press, with one click and no
    // drag, so the same event serves for entering and for pressing.
    juce::MouseEvent pointerOn (juce::Component& c)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> p (4.0f, 4.0f);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
    }

    // Calls the mouse handlers directly. A press also enters first, as a real pointer would, and
    // away sends nothing, so the control keeps its fresh state. No exit or release is ever sent,
    // so use a new control for each state.
    void putPointer (juce::Component& c, Pointer pointer)
    {
        if (pointer != Pointer::away)
            c.mouseEnter (pointerOn (c));

        if (pointer == Pointer::down)
            c.mouseDown (pointerOn (c));
    }

    /** A knob drawn as if the pointer were over it. */
    struct ShownKnob : public KnobFlat
    {
        using KnobFlat::KnobFlat;
        // Answers from the flag in place of the base class's own test, so the picture depends on
        // the state table and not on where the real pointer happens to be.
        bool isHot() const override { return hot; }
        bool hot = false;
    };

    /** Pictures of controls with their captions, in titled sections, each row as high as its
        tallest picture.
    */
    class Sheet
    {
    public:
        // The background is decoded once here, and each picture then copies its own piece out of
        // it.
        explicit Sheet (float sheetScale)
            : scale (sheetScale), background (EmbeddedImages::background().decodeImage()) {}

        // Has to come before the first add, which appends to the last section and would otherwise
        // call back() on an empty vector.
        void section (const juce::String& title) { sections.push_back ({ title, {} }); }

        /** The control as it sits in the editor at place, over the background around it; the
            companions (drawn first) are controls that lie under it there.
        */
        void add (juce::Component& control, juce::Point<int> place, const juce::String& caption,
                  std::vector<std::pair<juce::Component*, juce::Point<int>>> companions = {})
        {
            // Works in the editor's coordinates. The area covers the control and its companions
            // with 4 units of background on each side: a 20 by 20 control at (100, 50) alone gives
            // 28 by 28 at (96, 46).
            auto area = control.getLocalBounds().withPosition (place);
            for (auto& [c, p] : companions)
                area = area.getUnion (c->getLocalBounds().withPosition (p));
            area = area.expanded (4);

            // The image has real pixels, so an area 28 wide is 56 pixels at scale 2. The transform
            // set below lets the drawing code go on in unscaled units.
            juce::Image picture (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * scale),
                                 juce::roundToInt ((float) area.getHeight() * scale), true);
            {
                // The inner block ends this graphics context before the picture is stored.
                juce::Graphics g (picture);
                g.addTransform (juce::AffineTransform::scale (scale));
                // Copies the area's piece of the background to the picture's origin. The same
                // numbers serve as source pixels and as editor units, so this relies on a
                // background image with one pixel for each unit.
                g.drawImage (background, 0, 0, area.getWidth(), area.getHeight(),
                             area.getX(), area.getY(), area.getWidth(), area.getHeight());

                // The list was passed by value, so the caller's is not changed. Added last, the
                // control is painted over its companions.
                companions.push_back ({ &control, place });
                for (auto& [c, p] : companions)
                {
                    // The snapshot is taken at the sheet's scale and drawn into the unscaled
                    // bounds, where the transform enlarges it again, so its pixels land one to one
                    // and stay sharp. Subtracting the area's position turns editor coordinates
                    // into picture coordinates: (4, 4) for a control without companions.
                    const auto snapshot = c->createComponentSnapshot (c->getLocalBounds(), true, scale);
                    g.drawImage (snapshot, c->getLocalBounds().withPosition (p - area.getPosition()).toFloat());
                }
            }

            // The size is kept in unscaled units, so rows break at the same places at every scale.
            sections.back().items.push_back ({ picture, area.getWidth(), area.getHeight(), caption });
        }

        // Runs layout twice: first without a graphics context, to learn how high the image must
        // be, then to draw into it. Both calls must get the same measures, or the drawing would
        // not fit the height.
        juce::Image compose() const
        {
            constexpr int margin = 10, gap = 14, titleHeight = 26, captionHeight = 18, width = 760;
            juce::Image sheet (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                               juce::roundToInt ((float) layout (width, margin, gap, titleHeight, captionHeight, nullptr) * scale), true);
            juce::Graphics g (sheet);
            g.fillAll (SheetLook::ground);
            g.addTransform (juce::AffineTransform::scale (scale));
            layout (width, margin, gap, titleHeight, captionHeight, &g);
            return sheet;
        }

    private:
        struct Item
        {
            juce::Image picture;
            int width, height;
            juce::String caption;
        };
        struct Section
        {
            juce::String title;
            std::vector<Item> items;
        };

        /** Places every section and item; draws them when given a graphics context. Returns the height. */
        int layout (int width, int margin, int gap, int titleHeight, int captionHeight, juce::Graphics* g) const
        {
            // Walks down the sheet in unscaled units. Every step that moves x or y stays outside
            // the tests of g, so the measuring pass and the drawing pass agree.
            int y = 0;

            for (const auto& s : sections)
            {
                if (g != nullptr)
                {
                    g->setColour (SheetLook::title);
                    g->setFont (SheetLook::titleFont());
                    g->drawText (s.title, margin, y, width - 2 * margin, titleHeight - 4, juce::Justification::bottomLeft);
                }

                y += titleHeight;
                int x = margin, rowHeight = 0;

                for (const auto& item : s.items)
                {
                    // Narrow pictures still get 104 units, to leave room for the caption. A
                    // picture 28 wide at x 10 is followed by the next at 10 + 104 + 14 = 128.
                    const auto cellWidth = juce::jmax (item.width, 104);

                    // Starts a new row when the cell would cross the right margin. With a width of
                    // 760 and cells of 104, the sixth starts at 600 and ends at 704, while a
                    // seventh would end at 822, past 750, and wraps. The test of x keeps an item
                    // too wide for any row from leaving an empty row before it.
                    if (x > margin && x + cellWidth > width - margin)
                    {
                        y += rowHeight + captionHeight + gap;
                        x = margin;
                        rowHeight = 0;
                    }

                    if (g != nullptr)
                    {
                        // Images are drawn with the opacity of the current colour, so it is put
                        // back to full after the title or the previous caption has set one.
                        g->setOpacity (1.0f);
                        g->drawImage (item.picture, juce::Rectangle<int> (x, y + 4, item.width, item.height).toFloat());
                        g->setColour (SheetLook::caption);
                        g->setFont (SheetLook::captionFont());
                        // The caption may run on into the gap, up to 2 units before the next cell:
                        // 116 units for a cell of 104.
                        g->drawText (item.caption, x, y + 6 + item.height, cellWidth + gap - 2, captionHeight,
                                     juce::Justification::topLeft);
                    }

                    x += cellWidth + gap;
                    // Includes the 4 units by which the picture is set down from the top of the
                    // row.
                    rowHeight = juce::jmax (rowHeight, item.height + 4);
                }

                // Closes the last row, which the wrapping above leaves open. A section with one
                // row of pictures 28 high takes 26 + 32 + 18 + 14 = 90 units; one without pictures
                // still takes 58.
                y += rowHeight + captionHeight + gap;
            }

            return y;
        }

        float scale;
        juce::Image background;
        std::vector<Section> sections;
    };

    class Gallery
    {
    public:
        Gallery (AudioEditor& e, AudioProcessor& p, float scale)
            : editor (e), processor (p), sheet (scale) {}

        // The sections appear in the order of these calls. Each control lives only until its
        // picture is taken, so compose works from the stored images alone.
        juce::Image draw()
        {
            drawChoiceButtons();
            drawPowerButtons();
            drawHeadphones();
            drawMenuButtons();
            drawKnobs();
            drawOscilloscope();
            return sheet.compose();
        }

    private:
        int indexOf (const Placements::Placement& place) const { return editor.recordOf (place.slot).index; }

        /** A button of the placement in the editor's pictures and colours, standing for step. */
        std::unique_ptr<ButtonToggleParameter> makeToggle (const Placements::Placement& place, int step)
        {
            // The button is given no parent. JUCE components start hidden, so it has to be made
            // visible here.
            auto button = std::make_unique<ButtonToggleParameter> (editor, indexOf (place), place.picture.kind, step);
            AudioEditor::setPictures (*button, place);
            button->setVisible (true);
            return button;
        }

        struct ButtonState
        {
            bool on;
            Pointer pointer;
            const char* caption;
        };

        void drawChoiceButtons()
        {
            sheet.section ("Choice button (kind 6, a loop row button with its caption)");

            const ButtonState states[] = {
                { false, Pointer::away, "off" },
                { false, Pointer::over, "off, pointer over" },
                { true, Pointer::away, "on (the lit choice)" },
                { true, Pointer::over, "on, pointer over" },
                { true, Pointer::down, "on, pressed (locked)" },
            };

            // The "1 Bar" button of the loop row.
            const auto& row = Placements::of (Part::loopRow);
            constexpr int step = 5;
            // The placement describes the whole row, so the place of this one button is worked out
            // from the row's number of steps.
            const auto place = Placements::choiceButtonPosition (row, editor.recordOf (row.slot).steps, step);

            for (const auto& s : states)
            {
                auto button = makeToggle (row, step);
                AudioEditor::setChoiceCaption (*button, "1 Bar");
                button->setLockedWhenOn (true);
                // Choosing step 5 lights this button, and choosing step 0 leaves it unlit. The
                // value goes in before the pointer, so that hovering and pressing act on a button
                // already in the state shown.
                editor.applyValue (ParameterValue::forChoice (indexOf (row), s.on ? step : 0));
                putPointer (*button, s.pointer);
                sheet.add (*button, place, s.caption);
            }
        }

        void drawPowerButtons()
        {
            sheet.section ("Power button (kind 6) over the oscilloscope view");

            const ButtonState states[] = {
                { false, Pointer::away, "off" },
                { false, Pointer::over, "off, pointer over" },
                { true, Pointer::away, "on" },
                { true, Pointer::over, "on, pointer over" },
            };

            const auto& place = Placements::of (Part::powerButton);

            for (const auto& s : states)
            {
                // The button stands for step 1 of its parameter, so choice 1 shows it on and
                // choice 0 off.
                auto button = makeToggle (place, 1);
                editor.applyValue (ParameterValue::forChoice (indexOf (place), s.on ? 1 : 0));
                putPointer (*button, s.pointer);
                sheet.add (*button, place.bounds.getPosition(), s.caption);
            }
        }

        void drawHeadphones()
        {
            sheet.section ("Solo Band button (kind 1, the headphones mask tinted)");

            const ButtonState states[] = {
                { false, Pointer::away, "off" },
                { false, Pointer::over, "off, over" },
                { false, Pointer::down, "off, pressed" },
                { true, Pointer::away, "on" },
                { true, Pointer::over, "on, over" },
                { true, Pointer::down, "on, pressed" },
            };

            // The only toggle here shown pressed in both states, so the table has all six pairings
            // of on and off with the pointer.
            const auto& place = Placements::of (Part::soloButton);

            for (const auto& s : states)
            {
                auto button = makeToggle (place, 1);
                editor.applyValue (ParameterValue::forChoice (indexOf (place), s.on ? 1 : 0));
                putPointer (*button, s.pointer);
                sheet.add (*button, place.bounds.getPosition(), s.caption);
            }
        }

        void drawMenuButtons()
        {
            sheet.section ("Menu button (kind 4, three frames)");

            const ButtonState states[] = {
                { false, Pointer::away, "normal" },
                { false, Pointer::over, "pointer over" },
                { false, Pointer::down, "pressed" },
            };

            const auto& place = Placements::of (Part::menuButton);

            for (const auto& s : states)
            {
                // A plain button without a parameter: no value is applied, and the on flag of the
                // states is not read.
                Button button (editor, place.picture.kind);
                AudioEditor::setPictures (button, place);
                button.setVisible (true);
                putPointer (button, s.pointer);
                sheet.add (button, place.bounds.getPosition(), s.caption);
            }
        }

        struct KnobState
        {
            bool isSmooth;
            float value;
            bool hot;
            const char* caption;
        };

        void drawKnobs()
        {
            sheet.section ("Flat knobs: Smooth (bipolar) and Mix");

            const KnobState states[] = {
                { true, 0.0f, false, "Smooth 0" },
                { true, 0.5f, false, "Smooth 0.5 (Off)" },
                { true, 1.0f, false, "Smooth 1" },
                { true, 0.7f, true, "Smooth 0.7, hovered" },
                { false, 0.0f, false, "Mix 0" },
                { false, 0.5f, false, "Mix 0.5" },
                { false, 1.0f, false, "Mix 1" },
                { false, 0.75f, true, "Mix 0.75, hovered" },
            };

            for (const auto& s : states)
                drawKnob (s);
        }

        void drawKnob (const KnobState& s)
        {
            const auto& place = Placements::of (s.isSmooth ? Part::smoothKnob : Part::mixKnob);
            const auto index = indexOf (place);
            // One function draws both knobs; isSmooth picks the placement, the text formatter and
            // the bipolar arc. Wrapping both formatters in ValueText gives the conditional a
            // single type.
            ShownKnob knob (editor, index, s.isSmooth ? KnobFlat::ValueText (formatSmooth) : KnobFlat::ValueText (formatPercent), s.isSmooth);
            knob.getNameLabel().setText (place.text, juce::dontSendNotification);
            knob.setSize (place.bounds.getWidth(), place.bounds.getHeight());
            AudioEditor::setKnobColours (knob);
            // Set after setKnobColours, so that these colours win if it sets the same ones. They
            // are the accents for the effect being on.
            knob.setColour (KnobFlat::arcColourId, Palette::accentOn);
            knob.setColour (KnobFlat::arcHotColourId, Palette::accentOnHot);
            editor.applyValue (ParameterValue::forValue (index, s.value));

            // Both are needed for a hovered picture: the flag answers isHot, while mouseEnter runs
            // the knob's own handling of the pointer's arrival.
            knob.hot = s.hot;
            if (s.hot)
                knob.mouseEnter (pointerOn (knob));

            sheet.add (knob, place.bounds.getPosition(), s.caption);
        }

        /** Two bars of a sine of two cycles a bar, right channel softer, written through the
            capture as the audio thread writes it; the write position left at column 37.
        */
        void captureSine (ScopeTraceSet& traces)
        {
            // With 100 columns to a bar, a bar is 4000 samples, so the rate is 44100 / 4000 =
            // 11.025 bars a second. At that rate a column is 40 samples long.
            constexpr int samplesPerColumn = 40;
            constexpr float barsPerSecond = 44100.0f / (100.0f * samplesPerColumn);

            // Relies on the two output traces having neighbouring indices; the other traces in the
            // set are left as they are.
            for (int i = ScopeTraceSet::outputLeft; i <= ScopeTraceSet::outputRight; ++i)
            {
                auto& trace = *traces.traces[i];
                const auto gain = i == ScopeTraceSet::outputLeft ? 0.8f : 0.55f;
                std::vector<float> samples;

                // Runs from 0 to 8000 inclusive: two bars and the first sample of the next. A
                // cycle takes 2000 samples, so the peak of the left channel, 0.8, first comes at
                // sample 500.
                for (int n = 0; n <= 2 * 100 * samplesPerColumn; ++n)
                    samples.push_back (gain * std::sin (juce::MathConstants<float>::twoPi * 2.0f * (float) n / (100.0f * samplesPerColumn)));

                // The first segment starts the capture at the beginning of a bar. The second
                // captures nothing and only moves the write position to 0.37 of a bar, which is
                // column 37.
                trace.startSegment (0.0f, barsPerSecond);
                trace.capture (samples.data(), (int) samples.size());
                trace.startSegment (0.37f, barsPerSecond);
            }
        }

        void drawOscilloscope()
        {
            sheet.section ("Oscilloscope view: output of one bar, write position at column 37");

            // The section is already open here, so without a trace set the sheet keeps its title
            // with no pictures under it.
            auto* traces = processor.getCapture() != nullptr ? processor.getCapture()->getTraceSet (0) : nullptr;
            if (traces == nullptr)
                return;

            const auto& place = Placements::of (Part::oscilloscope);
            const auto& powerPlace = Placements::of (Part::powerButton);
            OscilloscopeSettings settings;
            struct ScopeState
            {
                juce::Colour output;
                bool withPowerButton;
                const char* caption;
            };
            const ScopeState states[] = {
                { place.fillColour, false, "editor colours" },
                { juce::Colours::white, false, "opaque white" },
                { place.fillColour, true, "under the power button" },
            };

            for (const auto& s : states)
            {
                Oscilloscope view (editor, settings, traces);
                view.setSize (place.bounds.getWidth(), place.bounds.getHeight());
                // Written afresh for each view, so that all three start from the same trace and
                // write position. It has to come before onTimer, which is called by hand because
                // this program runs no message loop to fire timers.
                captureSine (*traces);
                view.setColours (Palette::scopeInput, s.output);
                view.onTimer();

                if (! s.withPowerButton)
                {
                    sheet.add (view, place.bounds.getPosition(), s.caption);
                    continue;
                }

                auto power = makeToggle (powerPlace, 1);
                editor.applyValue (ParameterValue::forChoice (indexOf (powerPlace), 1));
                // The button is the control and the view its companion, so the view is painted
                // first and the picture grows to take in all of it.
                sheet.add (*power, powerPlace.bounds.getPosition(), s.caption, { { &view, place.bounds.getPosition() } });
            }
        }

        AudioEditor& editor;
        AudioProcessor& processor;
        Sheet sheet;
    };
}

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: lentamo-button-gallery <file.png> [scale]" << std::endl;
        return 2;
    }

    // Declared first, so that JUCE is running before the processor and editor are made and is shut
    // down only after they are gone.
    const juce::ScopedJuceInitialiser_GUI juce;
    // A relative path is taken from the working directory; an absolute one is used as it is.
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Held to 0.25 to 4, so 10 becomes 4. Text that is not a number reads as 0 and becomes 0.25.
    const auto scale = argc > 2 ? juce::jlimit (0.25f, 4.0f, juce::String (argv[2]).getFloatValue()) : 2.0f;

    AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& lentamoEditor = dynamic_cast<AudioEditor&> (*editor);

    // The gallery is a temporary that holds references to the editor and processor. It is gone at
    // the end of this statement, while the image shares its pixels by reference count and lives
    // on.
    const auto image = Gallery (lentamoEditor, processor, scale).draw();
    // JUCE needs an editor to be deleted before its processor.
    editor.reset();

    return EditorSnapshot::writePngAndReport (image, file);
}
