/*  Draws the editor's buttons, the flat knob and the oscilloscope view in their main states onto
    one sheet, for the documentation and for looking at changes to their drawing.

        lentamo-button-gallery <file.png> [scale]

    Each control is drawn over the piece of the editor's background it sits on, with the colours
    the editor gives it while the effect is on.
*/

#include "EditorSnapshot.h"
#include "controls/ButtonToggleParameter.h"
#include "controls/Fonts.h"
#include "controls/KnobFlat.h"
#include "controls/Oscilloscope.h"
#include "controls/ValueFormatters.h"
#include "editor/AudioEditor.h"
#include "engine/AudioProcessorMixin.h"
#include "resources/EmbeddedImages.h"
#include <cmath>

namespace
{
    constexpr int powerIndex = 4, loopIndex = 8, smoothIndex = 20, soloIndex = 26, mixIndex = 28;

    const juce::Colour sheetColour { 0xff1c1c1c };
    const juce::Colour captionColour { 0xb3ffffff };
    const juce::Colour hoverGround { 0x1dffffff }, downGround { 0x28ffffff };

    enum class Pointer { away, over, down };

    juce::MouseEvent pointerOn (juce::Component& c)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> p (4.0f, 4.0f);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
    }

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
        bool isHot() const override   { return hot; }
        bool hot = false;
    };

    /** Pictures of controls with their captions, in titled sections, each row as high as its
        tallest picture.
    */
    class Sheet
    {
    public:
        explicit Sheet (float sheetScale)
            : scale (sheetScale), background (EmbeddedImages::background().decodeImage()) {}

        void section (const juce::String& title)   { sections.push_back ({ title, {} }); }

        /** The control as it sits in the editor at place, over the background around it; the
            companions (drawn first) are controls that lie under it there.
        */
        void add (juce::Component& control, juce::Point<int> place, const juce::String& caption,
                  std::vector<std::pair<juce::Component*, juce::Point<int>>> companions = {})
        {
            auto area = control.getLocalBounds().withPosition (place);
            for (auto& [c, p] : companions)
                area = area.getUnion (c->getLocalBounds().withPosition (p));
            area = area.expanded (4);

            juce::Image picture (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * scale),
                                 juce::roundToInt ((float) area.getHeight() * scale), true);
            {
                juce::Graphics g (picture);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.drawImage (background, 0, 0, area.getWidth(), area.getHeight(),
                             area.getX(), area.getY(), area.getWidth(), area.getHeight());

                companions.push_back ({ &control, place });
                for (auto& [c, p] : companions)
                {
                    const auto snapshot = c->createComponentSnapshot (c->getLocalBounds(), true, scale);
                    g.drawImage (snapshot, c->getLocalBounds().withPosition (p - area.getPosition()).toFloat());
                }
            }

            sections.back().items.push_back ({ picture, area.getWidth(), area.getHeight(), caption });
        }

        juce::Image compose() const
        {
            constexpr int margin = 10, gap = 14, titleHeight = 26, captionHeight = 18, width = 760;
            juce::Image sheet (juce::Image::ARGB, juce::roundToInt ((float) width * scale),
                               juce::roundToInt ((float) layout (width, margin, gap, titleHeight, captionHeight, nullptr) * scale), true);
            juce::Graphics g (sheet);
            g.fillAll (sheetColour);
            g.addTransform (juce::AffineTransform::scale (scale));
            layout (width, margin, gap, titleHeight, captionHeight, &g);
            return sheet;
        }

    private:
        struct Item { juce::Image picture; int width, height; juce::String caption; };
        struct Section { juce::String title; std::vector<Item> items; };

        /** Places every section and item; draws them when given a graphics context. Returns the height. */
        int layout (int width, int margin, int gap, int titleHeight, int captionHeight, juce::Graphics* g) const
        {
            int y = 0;

            for (const auto& s : sections)
            {
                if (g != nullptr)
                {
                    g->setColour (juce::Colours::white);
                    g->setFont (makeFont (2, juce::Font::bold));
                    g->drawText (s.title, margin, y, width - 2 * margin, titleHeight - 4, juce::Justification::bottomLeft);
                }

                y += titleHeight;
                int x = margin, rowHeight = 0;

                for (const auto& item : s.items)
                {
                    const auto cellWidth = juce::jmax (item.width, 104);

                    if (x > margin && x + cellWidth > width - margin)
                    {
                        y += rowHeight + captionHeight + gap;
                        x = margin;
                        rowHeight = 0;
                    }

                    if (g != nullptr)
                    {
                        g->setOpacity (1.0f);
                        g->drawImage (item.picture, juce::Rectangle<int> (x, y + 4, item.width, item.height).toFloat());
                        g->setColour (captionColour);
                        g->setFont (makeFont (7));
                        g->drawText (item.caption, x, y + 6 + item.height, cellWidth + gap - 2, captionHeight,
                                     juce::Justification::topLeft);
                    }

                    x += cellWidth + gap;
                    rowHeight = juce::jmax (rowHeight, item.height + 4);
                }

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
        void setImages (Button& button, const EmbeddedData& picture, juce::Colour normal, juce::Colour hover)
        {
            button.setImages (picture.data, picture.size, editor.accentOn, normal, hoverGround, downGround, hover);
            button.setVisible (true);
        }

        struct ButtonState { bool on; Pointer pointer; const char* caption; };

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

            for (const auto& s : states)
            {
                ButtonToggleParameter button (editor, loopIndex, 6, 5);
                setImages (button, EmbeddedImages::choiceButton(), juce::Colour (0xffa8a8a8), juce::Colour (0xffc9c9c9));
                button.setText ("1 Bar", editor.white);
                button.getLabel()->setJustificationType (juce::Justification::centredBottom);
                button.getLabel()->setBounds (0, 7, button.getWidth(), 16);
                button.setLockedWhenOn (true);
                editor.applyValue (ParameterValue::forChoice (loopIndex, s.on ? 5 : 0));
                putPointer (button, s.pointer);
                sheet.add (button, { 277, 63 }, s.caption);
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

            for (const auto& s : states)
            {
                ButtonToggleParameter button (editor, powerIndex, 6, 1);
                setImages (button, EmbeddedImages::powerButton(), juce::Colour (0xffa8a8a8), juce::Colour (0xffc9c9c9));
                editor.applyValue (ParameterValue::forChoice (powerIndex, s.on ? 1 : 0));
                putPointer (button, s.pointer);
                sheet.add (button, { 181, 104 }, s.caption);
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

            for (const auto& s : states)
            {
                ButtonToggleParameter button (editor, soloIndex, 1, 1);
                setImages (button, EmbeddedImages::headphones(), juce::Colour (0xff565656), juce::Colour (0xff707070));
                editor.applyValue (ParameterValue::forChoice (soloIndex, s.on ? 1 : 0));
                putPointer (button, s.pointer);
                sheet.add (button, { 229, 275 }, s.caption);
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

            for (const auto& s : states)
            {
                Button button (editor, 4);
                setImages (button, EmbeddedImages::menuIcon(), juce::Colour (0xffa8a8a8), juce::Colour (0xffc9c9c9));
                putPointer (button, s.pointer);
                sheet.add (button, { 468, 7 }, s.caption);
            }
        }

        struct KnobState { bool isSmooth; float value; bool hot; const char* caption; };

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
            const auto index = s.isSmooth ? smoothIndex : mixIndex;
            ShownKnob knob (editor, index, s.isSmooth ? KnobFlat::ValueText (formatSmooth) : KnobFlat::ValueText (formatPercent), s.isSmooth);
            knob.getNameLabel().setText (s.isSmooth ? "Smooth" : "Mix", juce::dontSendNotification);
            knob.setSize (56, 60);
            knob.setColour (KnobFlat::ringColourId, juce::Colour (0xff484848));
            knob.setColour (KnobFlat::ringHotColourId, juce::Colour (0xff5c5c5c));
            knob.setColour (KnobFlat::arcColourId, editor.accentOn);
            knob.setColour (KnobFlat::arcHotColourId, editor.accentOn2);
            knob.setColour (KnobFlat::valueTextColourId, editor.white);
            knob.setColour (KnobFlat::valueTextHotColourId, editor.white);
            knob.setColour (KnobFlat::nameTextColourId, editor.dimText);
            knob.setColour (KnobFlat::nameTextHotColourId, editor.softText);
            editor.applyValue (ParameterValue::forValue (index, s.value));

            knob.hot = s.hot;
            if (s.hot)
                knob.mouseEnter (pointerOn (knob));

            sheet.add (knob, { s.isSmooth ? 77 : 367, 272 }, s.caption);
        }

        /** Two bars of a sine of two cycles a bar, right channel softer, written through the
            capture as the audio thread writes it; the write position left at column 37.
        */
        void captureSine (ScopeTraceSet& traces)
        {
            constexpr int samplesPerColumn = 40;
            constexpr float barsPerSecond = 44100.0f / (100.0f * samplesPerColumn);

            for (int i = ScopeTraceSet::outputLeft; i <= ScopeTraceSet::outputRight; ++i)
            {
                auto& trace = *traces.traces[i];
                const auto gain = i == ScopeTraceSet::outputLeft ? 0.8f : 0.55f;
                std::vector<float> samples;

                for (int n = 0; n <= 2 * 100 * samplesPerColumn; ++n)
                    samples.push_back (gain * std::sin (juce::MathConstants<float>::twoPi * 2.0f * (float) n / (100.0f * samplesPerColumn)));

                trace.startSegment (0.0f, barsPerSecond);
                trace.capture (samples.data(), (int) samples.size());
                trace.startSegment (0.37f, barsPerSecond);
            }
        }

        void drawOscilloscope()
        {
            sheet.section ("Oscilloscope view: output of one bar, write position at column 37");

            auto* traces = processor.getCapture() != nullptr ? processor.getCapture()->getTraceSet (0) : nullptr;
            if (traces == nullptr)
                return;

            OscilloscopeSettings settings;
            struct ScopeState { juce::Colour output; bool withPowerButton; const char* caption; };
            const ScopeState states[] = {
                { juce::Colour (0x1effffff), false, "editor colours" },
                { juce::Colour (0xffffffff), false, "opaque white" },
                { juce::Colour (0x1effffff), true, "under the power button" },
            };

            for (const auto& s : states)
            {
                Oscilloscope view (editor, settings, traces);
                view.setSize (100, 64);
                captureSine (*traces);
                view.setColours (juce::Colours::red, s.output);
                view.onTimer();

                if (! s.withPowerButton)
                {
                    sheet.add (view, { 200, 121 }, s.caption);
                    continue;
                }

                ButtonToggleParameter power (editor, powerIndex, 6, 1);
                setImages (power, EmbeddedImages::powerButton(), juce::Colour (0xffa8a8a8), juce::Colour (0xffc9c9c9));
                editor.applyValue (ParameterValue::forChoice (powerIndex, 1));
                sheet.add (power, { 181, 104 }, s.caption, { { &view, { 200, 121 } } });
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

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::File file (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto scale = argc > 2 ? juce::jlimit (0.25f, 4.0f, juce::String (argv[2]).getFloatValue()) : 2.0f;

    AudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    auto& lentamoEditor = dynamic_cast<AudioEditor&> (*editor);

    const auto image = Gallery (lentamoEditor, processor, scale).draw();
    editor.reset();

    return EditorSnapshot::writePngAndReport (image, file);
}
